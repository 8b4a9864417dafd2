// The generic encoding: a type with a generic representation (Kiln/Generics.hpp of
// the platform; every Describe.hpp type has one) and no Binary of its own is
// written as a constructor tag, present only with two or more constructors
// and sized by their number (1 byte up to 256 constructors, 2 up to 65536, 4
// up to 2^32, else 8), then the constructor's fields in declaration order,
// each by its own type's put. Nothing else: no names, no field count.
//
//   struct P { Int x; Bool y; ... };  STRATA_DATA_RECORD(P, "main", "M.P", "P", (x, y))
//   runPut(put(P{5, true}));          // 00 .. 05  01  (no tag: one constructor)
//
// The tag of the constructor at position i of n is found by descending the
// balanced constructor tree (left run n >> 1, right run the rest), which
// gives i itself; putConstructorTag and getConstructorTag do the same for a
// count known only at run time.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstring>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "strata/Data/Binary/Class.hpp"
#include "strata/SharedRelease.hpp"

namespace strata::binary {

inline const String unknownConstructor = "Unknown encoding for constructor";
// A type without constructors has no value to read.
inline const String noConstructors = "Data.Binary.Generic: a type without constructors has no values";

// The tag width in bytes for n >= 2 constructors (chosen from n - 1).
constexpr Int tagWidth(Word64 n) { return generics::tagBytes(n); }

// The tag of the constructor at 0-based `index` of `size` >= 2, in the width
// the size gives, reached by the descent of the constructor tree.
Put putConstructorTag(Word64 size, Word64 index);
// Reads a tag of the width `size` gives; fails with unknownConstructor just
// after a tag of `size` or more; else the position the descent reaches.
Get<Word64> getConstructorTag(Word64 size);

// The tag alone: `code` as `width` bytes, big-endian; and its reader.
Builder tagBuilder(Int width, Word64 code);
Get<Word64> getTagOfWidth(Int width);

namespace gen {
template <class R>
struct IsSum : std::false_type {};
template <class F, class G>
struct IsSum<generics::Sum<F, G>> : std::true_type {};
template <class R>
struct IsProduct : std::false_type {};
template <class F, class G>
struct IsProduct<generics::Product<F, G>> : std::true_type {};

// The leaves of a product tree, left to right.
template <class R>
struct Leaves {
  using type = std::tuple<R>;
};
template <class F, class G>
struct Leaves<generics::Product<F, G>> {
  using type = decltype(std::tuple_cat(std::declval<typename Leaves<F>::type>(), std::declval<typename Leaves<G>::type>()));
};
template <class R>
inline constexpr size_t leafCount = std::tuple_size_v<typename Leaves<R>::type>;

template <class R, class Fn>
void forEachLeaf(const R& r, Fn& f) {
  if constexpr (IsProduct<R>::value) {
    forEachLeaf(r.first, f);
    forEachLeaf(r.second, f);
  } else {
    f(r);
  }
}

// The product tree of shape R from its leaves at [Off, ...) of t.
template <class R, size_t Off, class Tup>
R rebuild(Tup& t) {
  if constexpr (IsProduct<R>::value) {
    using F = typename R::left;
    using G = typename R::right;
    return R{rebuild<F, Off>(t), rebuild<G, Off + leafCount<F>>(t)};
  } else {
    return std::move(std::get<Off>(t));
  }
}
}  // namespace gen

template <class Rep>
struct GBinaryPut;
template <class Rep>
struct GBinaryGet;
template <class Rep>
struct GSumPut;
template <class Rep>
struct GSumGet;

// -- V1, U1, K1, M1 -------------------------------------------------------------

template <>
struct GBinaryPut<generics::V1> {
  static Put gput(const generics::V1&) { return Put(Builder()); }
};
template <>
struct GBinaryGet<generics::V1> {
  // Fails where a value was expected, so decodeOrFail reports it.
  static Get<generics::V1> gget() { return fail<generics::V1>(noConstructors); }
};

template <>
struct GBinaryPut<generics::U1> {
  static Put gput(const generics::U1&) { return Put(Builder()); }
};
template <>
struct GBinaryGet<generics::U1> {
  static Get<generics::U1> gget() {
    static const Get<generics::U1> g = pureG(generics::U1{});
    return g;
  }
};

template <IsBinary T>
struct GBinaryPut<generics::K1<T>> {
  static Put gput(const generics::K1<T>& k) { return Binary<T>::put(k.unK1); }
};
template <IsBinary T>
struct GBinaryGet<generics::K1<T>> {
  static Get<generics::K1<T>> gget() {
    return fmapG([](T x) { return generics::K1<T>{std::move(x)}; }, Binary<T>::get());
  }
};

template <class K, class Meta, class F>
struct GBinaryPut<generics::M1<K, Meta, F>> {
  static Put gput(const generics::M1<K, Meta, F>& m) { return GBinaryPut<F>::gput(m.unM1); }
};
template <class K, class Meta, class F>
struct GBinaryGet<generics::M1<K, Meta, F>> {
  static Get<generics::M1<K, Meta, F>> gget() {
    return fmapG([](F x) { return generics::M1<K, Meta, F>{std::move(x)}; }, GBinaryGet<F>::gget());
  }
};

// -- products: the fields in order, read by one sequence node ---------------------

template <class F, class G>
struct GBinaryPut<generics::Product<F, G>> {
  using P = generics::Product<F, G>;
  static Put gput(const P& p) {
    constexpr size_t N = gen::leafCount<P>;
    Builder bs[N];
    size_t i = 0;
    auto each = [&](const auto& leaf) {
      bs[i++] = GBinaryPut<std::decay_t<decltype(leaf)>>::gput(leaf).unPut().builder;
    };
    gen::forEachLeaf(p, each);
    return Put(concatFused(bs, N));
  }
};
template <class F, class G>
struct GBinaryGet<generics::Product<F, G>> {
  using P = generics::Product<F, G>;
  using L = typename gen::Leaves<P>::type;
  static Get<P> gget() {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return fmapG([](L t) { return gen::rebuild<P, 0>(t); },
                   getSequence(GBinaryGet<std::tuple_element_t<I, L>>::gget()...));
    }(std::make_index_sequence<std::tuple_size_v<L>>{});
  }
};

// -- sums: the tag, then the constructor -------------------------------------------

// Writes the alternative x of a run of `size` constructors whose first has
// the tag `code`; the tag is written at the constructor in `width` bytes.
template <class R>
struct GSumPut {
  static Put putSum(Word64 code, Word64, Int width, const R& x) {
    return Put(appendBuilders(tagBuilder(width, code), GBinaryPut<R>::gput(x).unPut().builder));
  }
};
template <class F, class G>
struct GSumPut<generics::Sum<F, G>> {
  static Put putSum(Word64 code, Word64 size, Int width, const generics::Sum<F, G>& s) {
    Word64 half = size >> 1;
    if (s.isL1()) return GSumPut<F>::putSum(code, half, width, s.l1());
    return GSumPut<G>::putSum(code + half, size - half, width, s.r1());
  }
};

// The reader of the alternative with tag `code` in a run of `size`.
template <class R>
struct GSumGet {
  static Get<R> getSum(Word64, Word64) { return GBinaryGet<R>::gget(); }
};
template <class F, class G>
struct GSumGet<generics::Sum<F, G>> {
  using S = generics::Sum<F, G>;
  static Get<S> getSum(Word64 code, Word64 size) {
    Word64 half = size >> 1;
    if (code < half) return fmapG([](F x) { return S(generics::L1<F>{std::move(x)}); }, GSumGet<F>::getSum(code, half));
    return fmapG([](G x) { return S(generics::R1<G>{std::move(x)}); }, GSumGet<G>::getSum(code - half, size - half));
  }
};

template <class F, class G>
struct GBinaryPut<generics::Sum<F, G>> {
  using S = generics::Sum<F, G>;
  static constexpr Word64 n = generics::sumSize<S>;
  static Put gput(const S& s) { return GSumPut<S>::putSum(0, n, tagWidth(n), s); }
};
// Up to this many constructors the reader of each tag is made once (by the
// descent) and kept; above it (a representation written by hand can stand
// for up to 2^64 - 1 constructors with a few shared subtrees) the descent
// runs at each read.
inline constexpr Word64 keptSumReaders = 1024;

template <class F, class G>
struct GBinaryGet<generics::Sum<F, G>> {
  using S = generics::Sum<F, G>;
  static constexpr Word64 n = generics::sumSize<S>;
  static const std::vector<Get<S>>& readers() {
    static const std::vector<Get<S>> rs = [] {
      std::vector<Get<S>> v;
      v.reserve(n);
      for (Word64 code = 0; code < n; ++code) v.push_back(GSumGet<S>::getSum(code, n));
      return v;
    }();
    return rs;
  }
  static Get<S> gget() {
    static const Get<S> g = bindG(getTagOfWidth(tagWidth(n)), [](Word64 tag) {
      static const Get<S> unknown = fail<S>(unknownConstructor);
      if (tag >= n) return unknown;
      if constexpr (n <= keptSumReaders) return readers()[tag];
      else return GSumGet<S>::getSum(tag, n);
    });
    return g;
  }
};

// -- described types: fields by reference, readers in place ----------------------
// A type with a description (and the representation derived from it) is
// written and read through its fields directly, with the same bytes as the
// representation: no copy of the value into a representation tree, no
// reader per node of it, and a value whose bytes lie in the current chunk
// is read in place. The code made per type is one reader and one writer per
// constructor (none for enumerations), so a sum of n constructors costs O(n).

namespace gen {

template <class T>
concept DescribedData = describe::Described<T> && !describe::replaces<generics::Generic, T> &&
                        (describe::conCount<T> >= 1);

template <class T>
constexpr Int dataTagWidth() {
  return describe::conCount<T> >= 2 ? tagWidth(describe::conCount<T>) : 0;
}

template <class T, size_t I>
constexpr bool conStorable() {
  return []<size_t... J>(std::index_sequence<J...>) {
    return (listwrite::Storable<describe::FieldType<T, I, J>> && ...);
  }(std::make_index_sequence<describe::fieldCount<T, I>>{});
}

template <class T>
constexpr bool fieldsStorable() {
  if constexpr (describe::fieldless<T>) {
    return true;
  } else {
    return []<size_t... I>(std::index_sequence<I...>) {
      return (conStorable<T, I>() && ...);
    }(std::make_index_sequence<describe::conCount<T>>{});
  }
}

// Every field of every constructor has the direct store.
template <class T>
concept StorableData = DescribedData<T> && !describe::recursive<T> && fieldsStorable<T>();

inline Word8* storeTag(Word8* p, Int width, Word64 code) {
  switch (width) {
    case 1: *p = Word8(code); return p + 1;
    case 2: { Word16 v = __builtin_bswap16(Word16(code)); std::memcpy(p, &v, 2); return p + 2; }
    case 4: { Word32 v = __builtin_bswap32(Word32(code)); std::memcpy(p, &v, 4); return p + 4; }
    default: listwrite::storeBE64(p, code); return p + 8;
  }
}

template <StorableData T>
Int storeBoundData(const T& x) {
  Int b = dataTagWidth<T>();
  if constexpr (describe::fieldless<T>) {
    (void)x;
    return b;
  } else {
    bool over = false;
    // Stops at the first bound past the limit, so the sum cannot overflow.
    describe::walk(x, [](size_t, size_t) {}, [&](const auto& f) {
      if (!over) over = (b += listwrite::storeBound(f)) > listwrite::storeLimit;
    });
    return over ? listwrite::storeLimit + 1 : b;
  }
}

// The tag (the constructor's position, with two or more), then the fields.
template <StorableData T>
Word8* storeData(Word8* p, const T& x) {
  describe::walk(
      x,
      [&](size_t i, size_t) {
        if constexpr (describe::conCount<T> >= 2) p = storeTag(p, dataTagWidth<T>(), Word64(i));
      },
      [&](const auto& f) { p = listwrite::store(p, f); });
  return p;
}

template <StorableData T>
std::optional<Builder> storedData(const T& x) {
  Int b = storeBoundData(x);
  if (b > listwrite::storeLimit) return std::nullopt;
  if (b == 0) return Builder();
  if (b <= 32) {
    Word8 tmp[32];
    return fixedBytes(tmp, unsigned(storeData(tmp, x) - tmp));
  }
  Word8* out;
  ByteString s = ByteString::create(b, out);
  Int n = storeData(out, x) - out;
  return bytestring::wrappedBytesCopyStep(s.take(n));
}

template <class T>
constexpr size_t maxFields() {
  if constexpr (describe::fieldless<T>) {
    return 0;
  } else {
    return []<size_t... I>(std::index_sequence<I...>) {
      return std::max({describe::fieldCount<T, I>...});
    }(std::make_index_sequence<describe::conCount<T>>{});
  }
}

// The builders of the tag and of each field, appended; the walk keeps a
// recursive value's depth off the C++ stack.
template <DescribedData T>
Put putData(const T& x) {
  auto onCon = [&](auto& out, size_t i) {
    if constexpr (describe::conCount<T> >= 2) out(tagBuilder(dataTagWidth<T>(), Word64(i)));
  };
  if constexpr (!describe::recursive<T>) {
    Builder bs[maxFields<T>() + 1];
    size_t n = 0;
    auto out = [&](Builder b) { bs[n++] = std::move(b); };
    describe::walk(x, [&](size_t i, size_t) { onCon(out, i); },
                   [&](const auto& f) { out(Binary<std::decay_t<decltype(f)>>::put(f).unPut().builder); });
    return Put(concatFused(bs, n));
  } else {
    std::vector<Builder> bs;
    auto out = [&](Builder b) { bs.push_back(std::move(b)); };
    describe::walk(x, [&](size_t i, size_t) { onCon(out, i); },
                   [&](const auto& f) { out(Binary<std::decay_t<decltype(f)>>::put(f).unPut().builder); });
    return Put(concatFused(bs.data(), bs.size()));
  }
}

template <class T, size_t I>
constexpr Int conMinBytes() {
  return []<size_t... J>(std::index_sequence<J...>) {
    return (Int(0) + ... + minBytes<describe::FieldType<T, I, J>>());
  }(std::make_index_sequence<describe::fieldCount<T, I>>{});
}
template <class T>
constexpr Int dataMinBytes() {
  if constexpr (describe::fieldless<T>) {
    return dataTagWidth<T>();
  } else {
    Int least = []<size_t... I>(std::index_sequence<I...>) {
      return std::min({conMinBytes<T, I>()...});
    }(std::make_index_sequence<describe::conCount<T>>{});
    return dataTagWidth<T>() + least;
  }
}
// Whether every value of T takes at least one byte (its tag, or a field
// known to), as far as its description tells.
template <class T>
constexpr bool dataTakesBytes() {
  if constexpr (DescribedData<T>) return dataMinBytes<T>() > 0;
  else return false;
}

// The reader of fields of the types Fields, in order, building with `build`:
// one function per field types, shared by the constructors that have them.
template <class T, class... F>
[[gnu::noinline]] Get<T> fieldsReader(T (*build)(F&&...)) {
  return getSequenceWith<T, F...>(build, Binary<F>::get()...);
}
template <class T>
[[gnu::noinline]] Get<T> pureData(T x) {
  return pureG(std::move(x));
}

// Constructor I's value from its fields: a function template rather than a
// lambda, which would add a closure class and its conversion per constructor.
template <class T, size_t I, class... F>
T buildCon(F&&... f) {
  return describe::make<T, I>(std::move(f)...);
}

// The reader of constructor I's fields, in order, building the value.
template <class T, size_t I, size_t... J>
Get<T> conReader(std::index_sequence<J...>) {
  if constexpr (sizeof...(J) == 0) {
    return pureData<T>(describe::make<T, I>());
  } else {
    return fieldsReader<T, describe::FieldType<T, I, J>...>(&buildCon<T, I, describe::FieldType<T, I, J>...>);
  }
}

template <class T, size_t I>
Get<T> conReaderAt() {
  return conReader<T, I>(std::make_index_sequence<describe::fieldCount<T, I>>{});
}

// The readers of every constructor, made once. They are made through a
// table and a loop: a fold of the calls would inline every constructor's
// reader into one function, whose optimisation grows faster than its size.
template <class T>
const std::vector<Get<T>>& conReaders() {
  static const std::vector<Get<T>> rs = [] {
    std::vector<Get<T>> v;
    v.reserve(describe::conCount<T>);
    if constexpr (describe::DescriptionOf<T>::kind == describe::Kind::Enumeration) {
      for (size_t i = 0; i < describe::conCount<T>; ++i) v.push_back(pureG(static_cast<T>(i)));
    } else {
      [&]<size_t... I>(std::index_sequence<I...>) {
        static constexpr Get<T> (*makers[])() = {&conReaderAt<T, I>...};
        for (auto make : makers) v.push_back(make());
      }(std::make_index_sequence<describe::conCount<T>>{});
    }
    return v;
  }();
  return rs;
}

// The tag, then the constructor it names; one constructor has no tag.
template <class T>
Get<T> dataReader() {
  constexpr size_t N = describe::conCount<T>;
  if constexpr (N == 1) {
    return conReaders<T>()[0];
  } else {
    return bindG(getTagOfWidth(tagWidth(N)), [](Word64 tag) {
      static const Get<T> unknown = fail<T>(unknownConstructor);
      return tag < N ? conReaders<T>()[tag] : unknown;
    });
  }
}

// The tag of a value of N constructors at in.cur, if the chunk holds it and it
// names one; in.cur is left on it.
template <size_t N>
bool peekTag(const Input& in, Word64& code) {
  constexpr Int w = tagWidth(N);
  if (in.length() < w) return false;
  code = w == 1 ? *in.cur
       : w == 2 ? readers::loadBE<Word16>(in.cur)
       : w == 4 ? readers::loadBE<Word32>(in.cur)
                : readers::loadBE<Word64>(in.cur);
  return code < N;
}

}  // namespace gen

// Declared with their types' implementations (Class/Numbers.hpp, Class/Text.hpp).
inline bool readFloatingAt(const Word8*& p, const Word8* end, Double& out);
inline bool readFloatingAt(const Word8*& p, const Word8* end, Float& out);
namespace text {
inline bool readStringAt(const Word8*& p, const Word8* end, String& out);
}

namespace gen {

// Readers straight from the chunk's bytes into a field, for the field types
// whose reader is known here: read(p, end, out) moves p past the value and
// gives true, or gives false (p unchanged, out unspecified) and leaves the
// decision to the type's own reader.
template <class F>
struct InPlace {
  static constexpr bool ok = false;
};
// Explicit specialisations, not partial ones over constrained parameters
// (see STRATA_MACHINE_INTEGRALS): the partial one is the products'.
template <listwrite::FixedWidthInt F>
struct InPlaceInteger {
  static constexpr bool ok = true;
  static bool read(const Word8*& p, const Word8* end, F& out) {
    if (end - p < Int(sizeof(F))) return false;
    if constexpr (sizeof(F) == 1) out = F(*p);
    else out = F(readers::loadBE<std::make_unsigned_t<F>>(p));
    p += sizeof(F);
    return true;
  }
};
#define STRATA_PP_INPLACE_MACHINE(T) template <> struct InPlace<T> : InPlaceInteger<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_INPLACE_MACHINE)
#undef STRATA_PP_INPLACE_MACHINE
template <>
struct InPlace<Bool> {
  static constexpr bool ok = true;
  static bool read(const Word8*& p, const Word8* end, Bool& out) {
    if (p == end || *p > 1) return false;
    out = *p++ == 1;
    return true;
  }
};
template <class F>
struct InPlaceFloating {
  static constexpr bool ok = true;
  static bool read(const Word8*& p, const Word8* end, F& out) { return readFloatingAt(p, end, out); }
};
template <>
struct InPlace<Double> : InPlaceFloating<Double> {};
template <>
struct InPlace<Float> : InPlaceFloating<Float> {};
template <>
struct InPlace<String> {
  static constexpr bool ok = true;
  static bool read(const Word8*& p, const Word8* end, String& out) { return text::readStringAt(p, end, out); }
};

// A product built in place: default-constructed, then each field read into it.
// (Only with the generic format: a type with a Binary of its own reads its own way.)
template <class T>
constexpr bool inPlaceFields() {
  if constexpr (!DescribedData<T>) {
    return false;
  } else if constexpr (!requires { requires Binary<T>::genericEncoding; }) {
    return false;
  } else if constexpr (describe::DescriptionOf<T>::kind != describe::Kind::Product || !std::default_initializable<T>) {
    return false;
  } else {
    return []<size_t... J>(std::index_sequence<J...>) {
      return (InPlace<describe::FieldType<T, 0, J>>::ok && ...);
    }(std::make_index_sequence<describe::fieldCount<T, 0>>{});
  }
}
template <class T>
  requires(inPlaceFields<T>())
struct InPlace<T> {
  static constexpr bool ok = true;
  static bool read(const Word8*& p, [[maybe_unused]] const Word8* end, [[maybe_unused]] T& out) {
    const Word8* start = p;
    bool done = [&]<size_t... J>(std::index_sequence<J...>) {
      return (InPlace<describe::FieldType<T, 0, J>>::read(p, end, out.*describe::memberPtr<T, 0, J>) &&
              ...);
    }(std::make_index_sequence<describe::fieldCount<T, 0>>{});
    if (!done) p = start;
    return done;
  }
};

// Reads a whole value within the chunk when it can (in place, or the tag
// and then the constructor's reader on its fast path); otherwise (a chunk
// border, a failure, a field that must suspend) the general reader runs
// from the start, so failures and offsets are always its own.
template <DescribedData T>
struct DataNode final : GetNode<T> {
  static constexpr size_t N = describe::conCount<T>;
  static constexpr bool enumeration = describe::DescriptionOf<T>::kind == describe::Kind::Enumeration;
  DataNode() : readers_(conReaders<T>()), slow_(dataReader<T>()) {}
  bool fast(Input& in, Slot<T>& out) const override {
    if constexpr (InPlace<T>::ok) {
      out.emplace();
      if (InPlace<T>::read(in.cur, in.end, *out)) return true;
    }
    return fastByReaders(in, out);
  }
  bool fastByReaders(Input& in, Slot<T>& out) const {
    if constexpr (N == 1) {
      return readers_[0].fast(in, out);
    } else {
      Word64 code;
      if (!peekTag<N>(in, code)) return false;
      if constexpr (enumeration) {
        in.cur += tagWidth(N);
        out.emplace(static_cast<T>(code));
        return true;
      } else {
        const Word8* start = in.cur;
        in.cur += tagWidth(N);
        if (readers_[code].fast(in, out)) return true;
        in.cur = start;
        return false;
      }
    }
  }
  // Room for as many values as the chunk can hold (each takes at least
  // dataMinBytes), so a run of records is not moved as the vector grows.
  void fastMany(Input& in, std::vector<T>& acc, size_t n) const override { fastInto(in, acc, n); }
  void fastMany(Input& in, PartVector<T>& acc, size_t n) const override { fastInto(in, acc, n); }
  template <class V>
  void fastInto(Input& in, V& acc, size_t n) const {
    constexpr Int least = std::max<Int>(1, dataMinBytes<T>());
    if (acc.size() < n) {
      size_t fits = size_t(in.length() / least);
      size_t want = std::min(n, acc.size() + std::max<size_t>(fits, 1));
      if (want > acc.capacity()) acc.reserve(want);
    }
    if constexpr (InPlace<T>::ok) {
      while (acc.size() < n) {
        if (acc.size() == acc.capacity()) reserveMore(acc, 1, n);
        T& x = acc.emplace_back();
        if (!InPlace<T>::read(in.cur, in.end, x)) {
          acc.pop_back();
          break;
        }
      }
    }
    Slot<T> o;
    while (acc.size() < n && fastByReaders(in, o)) {
      if (acc.size() == acc.capacity()) reserveMore(acc, 1, n);
      acc.push_back(std::move(*o));
    }
  }
  StepCore step(Input& in, void* out) const override {
    Slot<T> v;
    if (!fast(in, v)) return StepCore::jump(slow_.owner());
    slotOf<T>(out).emplace(std::move(*v));
    return StepCore::done();
  }
  const std::vector<Get<T>>& readers_;
  Get<T> slow_;
};

// -- recursive types: a stack of constructors being read ----------------------------
// A value whose fields hold its own type (Box<T>) is read by a loop of
// decoders, each bound in tail position, over a persistent stack of the
// constructors still open: reading a million levels takes a million heap
// frames and no C++ frame per level, from whole input or from one byte at a
// time. The fields between two self fields are read as one sequence.

namespace recursive {

using Piece = std::shared_ptr<const void>;

// A constructor being read: its position, the runs of fields read so far,
// the values of its self fields read so far, and the constructor it is a
// field of.
template <class T>
struct Frame {
  size_t con = 0;
  std::vector<Piece> runs;
  std::vector<Box<T>> kids;
  std::shared_ptr<const Frame> parent;
  ~Frame() { releaseShared(std::move(parent)); }
};
template <class T>
using FramePtr = std::shared_ptr<const Frame<T>>;

// The layout of constructor I: its fields split into runs by its self
// fields (k self fields make k + 1 runs, run r before self field r).
template <class T, size_t I>
struct Layout {
  static constexpr size_t F = describe::fieldCount<T, I>;
  static constexpr std::array<bool, F + 1> self = [] {
    std::array<bool, F + 1> a{};
    [&]<size_t... J>(std::index_sequence<J...>) {
      ((a[J] = describe::selfField<T, describe::FieldType<T, I, J>>), ...);
    }(std::make_index_sequence<F>{});
    return a;
  }();
  static constexpr size_t runs = [] {
    size_t k = 1;
    for (size_t j = 0; j < F; ++j) k += self[j];
    return k;
  }();
  // The first field of run r, and the run and place of a plain field j.
  static constexpr size_t begin(size_t r) {
    size_t j = 0;
    for (size_t seen = 0; seen < r; ++j) seen += self[j];
    return j;
  }
  static constexpr size_t end(size_t r) {
    size_t j = begin(r);
    while (j < F && !self[j]) ++j;
    return j;
  }
  static constexpr size_t runOf(size_t j) {
    size_t r = 0;
    for (size_t i = 0; i < j; ++i) r += self[i];
    return r;
  }
  static constexpr size_t selfIndex(size_t j) { return runOf(j); }
};

// The fields [B, E) of constructor I as a tuple type.
template <class T, size_t I, size_t B, class Ks>
struct RunFields;
template <class T, size_t I, size_t B, size_t... K>
struct RunFields<T, I, B, std::index_sequence<K...>> {
  using type = std::tuple<describe::FieldType<T, I, B + K>...>;
};

template <class T, size_t I, size_t B, size_t... K>
Get<Piece> runReader(std::index_sequence<K...>) {
  using Fields = std::tuple<describe::FieldType<T, I, B + K>...>;
  Piece (*wrap)(Fields) = [](Fields t) -> Piece { return strata::makeShared<const Fields>(std::move(t)); };
  return fmapG(wrap, getSequence(Binary<describe::FieldType<T, I, B + K>>::get()...));
}

// Constructor I's value from a finished frame.
template <class T, size_t I, size_t... J>
T build(const Frame<T>& f, std::index_sequence<J...>) {
  using L = Layout<T, I>;
  auto fieldAt = [&]<size_t Jx>(std::integral_constant<size_t, Jx>) -> decltype(auto) {
    if constexpr (L::self[Jx]) {
      return f.kids[L::selfIndex(Jx)];
    } else {
      constexpr size_t r = L::runOf(Jx);
      using Fields = typename RunFields<T, I, L::begin(r), std::make_index_sequence<L::end(r) - L::begin(r)>>::type;
      return std::get<Jx - L::begin(r)>(*static_cast<const Fields*>(f.runs[r].get()));
    }
  };
  (void)fieldAt;  // unused by a constructor without fields
  return describe::make<T, I>(fieldAt(std::integral_constant<size_t, J>{})...);
}

// What the loop knows of each constructor.
template <class T>
struct ConPlan {
  std::vector<Get<Piece>> runs;  // an empty run is never read: a placeholder
  std::vector<bool> emptyRun;
  T (*build)(const Frame<T>&);
};

template <class T, size_t I>
ConPlan<T> planOf() {
  using L = Layout<T, I>;
  ConPlan<T> p;
  [&]<size_t... R>(std::index_sequence<R...>) {
    (
        [&] {
          constexpr size_t b = L::begin(R), e = L::end(R);
          p.emptyRun.push_back(b == e);
          if constexpr (b == e) {
            p.runs.push_back(pureG(Piece()));
          } else {
            p.runs.push_back(runReader<T, I, b>(std::make_index_sequence<e - b>{}));
          }
        }(),
        ...);
  }(std::make_index_sequence<L::runs>{});
  p.build = [](const Frame<T>& f) { return build<T, I>(f, std::make_index_sequence<L::F>{}); };
  return p;
}

template <class T>
const std::vector<ConPlan<T>>& plans() {
  static const std::vector<ConPlan<T>> ps = [] {
    std::vector<ConPlan<T>> v;
    [&]<size_t... I>(std::index_sequence<I...>) { (v.push_back(planOf<T, I>()), ...); }(
        std::make_index_sequence<describe::conCount<T>>{});
    return v;
  }();
  return ps;
}

template <class T>
Get<T> open(FramePtr<T> parent);

// Continues frame f, whose runs before `f->runs.size()` are read: the next
// run, or a finished constructor whose value goes to its parent (a loop, so
// closing a million constructors at once takes no stack).
template <class T>
Get<T> proceed(FramePtr<T> f) {
  const auto& ps = plans<T>();
  for (;;) {
    const ConPlan<T>& p = ps[f->con];
    size_t r = f->runs.size();
    if (r < p.runs.size()) {
      // A run is followed by a self field unless it is the last.
      bool last = r + 1 == p.runs.size();
      if (p.emptyRun[r]) {
        auto g = strata::makeShared<Frame<T>>(*f);
        g->runs.emplace_back();
        if (!last) return open<T>(std::move(g));
        f = std::move(g);
        continue;
      }
      return bindG(p.runs[r], [f, last](Piece piece) -> Get<T> {
        auto g = strata::makeShared<Frame<T>>(*f);
        g->runs.push_back(std::move(piece));
        return last ? proceed<T>(std::move(g)) : open<T>(std::move(g));
      });
    }
    T v = p.build(*f);
    if (!f->parent) return pureG(std::move(v));
    // The parent's next run follows the self field just read.
    auto g = strata::makeShared<Frame<T>>(*f->parent);
    g->kids.emplace_back(std::move(v));
    f = std::move(g);
  }
}

// Reads a tag and opens its constructor as a field of `parent`.
template <class T>
Get<T> open(FramePtr<T> parent) {
  constexpr size_t N = describe::conCount<T>;
  auto start = [parent](size_t con) -> Get<T> {
    auto f = strata::makeShared<Frame<T>>();
    f->con = con;
    f->parent = parent;
    return proceed<T>(std::move(f));
  };
  if constexpr (N == 1) {
    // Through a bind all the same, so that open never calls itself.
    static const Get<Unit> none = pureG(unit);
    return bindG(none, [start](Unit) { return start(0); });
  } else {
    return bindG(getTagOfWidth(tagWidth(N)), [start](Word64 tag) -> Get<T> {
      if (tag >= N) return fail<T>(unknownConstructor);
      return start(size_t(tag));
    });
  }
}

}  // namespace recursive

// -- Box: the field of recursive types ---------------------------------------------

// A box is written and read as its value. Its reader asks for the value's
// reader only when it runs, so a type may hold boxes of itself or of types
// that hold it.
template <class A>
struct DelayNode final : GetNode<A> {
  explicit DelayNode(Get<A> (*make)()) : make_(make) {}
  bool fast(Input& in, Slot<A>& out) const override { return make_().fast(in, out); }
  StepCore step(Input&, void*) const override { return StepCore::jump(make_().owner()); }
  Get<A> (*make_)();
};

}  // namespace gen

template <class T>
struct Binary<Box<T>> : BinaryDefaults<Binary<Box<T>>, Box<T>> {
  static Put put(const Box<T>& b) { return Binary<T>::put(*b); }
  static Get<Box<T>> get() {
    static const Get<Box<T>> g = fmapG([](T x) { return Box<T>(std::move(x)); },
                                       binary::makeGet<gen::DelayNode<T>>(&Binary<T>::get));
    return g;
  }
};

// -- the defaults of Binary -------------------------------------------------------

template <class T>
Put genericPut(const T& x) {
  if constexpr (gen::DescribedData<T>) {
    if constexpr (gen::StorableData<T>) {
      if (auto b = gen::storedData(x)) return Put(std::move(*b));
    }
    return gen::putData(x);
  } else {
    using R = generics::Rep<T>;
    if constexpr (generics::sumSize<R> == 0) {
      (void)x;
      return Put(Builder());
    } else {
      return GBinaryPut<R>::gput(generics::from(x));
    }
  }
}

template <class T>
Get<T> genericGet() {
  if constexpr (gen::DescribedData<T>) {
    if constexpr (describe::recursive<T>) {
      static const Get<T> g = gen::recursive::open<T>(nullptr);
      return g;
    } else {
      static const Get<T> g = binary::makeGet<gen::DataNode<T>>();
      return g;
    }
  } else {
    using R = generics::Rep<T>;
    if constexpr (generics::sumSize<R> == 0) {
      return fail<T>(noConstructors);
    } else {
      static const Get<T> g = fmapG([](R r) { return generics::to<T>(r); }, GBinaryGet<R>::gget());
      return g;
    }
  }
}

// Every type with a generic representation and no Binary of its own; the
// direct store when every field has it.
template <class T>
  requires(GenericEncodable<T> && !describe::replaces<Binary, T>)
struct Binary<T> : BinaryDefaults<Binary<T>, T> {
  static constexpr bool genericEncoding = true;
  static constexpr bool takesBytes = gen::dataTakesBytes<T>();
  static Int storeBound(const T& x)
    requires gen::StorableData<T>
  {
    return gen::storeBoundData(x);
  }
  static Word8* store(Word8* p, const T& x)
    requires gen::StorableData<T>
  {
    return gen::storeData(p, x);
  }
};

}  // namespace strata::binary
