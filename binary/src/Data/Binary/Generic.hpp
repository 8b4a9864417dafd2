// The generic encoding: a type with a generic representation (Kiln/Generics.hpp of
// the platform; every Describe.hpp type has one) and no Binary of its own is
// written as a constructor tag, present only with two or more constructors
// and sized by their number (1 byte up to 256 constructors, 2 up to 65536, 4
// up to 2^32, else 8), then the constructor's fields in declaration order,
// each by its own type's put. Nothing else: no names, no field count.
//
//   struct P { Int x; Bool y; ... };  STRATA_DATA_RECORD(P, "M.P", "P", (x, y))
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

#include "Data/Binary/Class.hpp"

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
template <class F, class G>
struct GBinaryGet<generics::Sum<F, G>> {
  using S = generics::Sum<F, G>;
  static constexpr Word64 n = generics::sumSize<S>;
  // The reader of each tag is made once (by the descent) and kept.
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
      return tag < n ? readers()[tag] : unknown;
    });
    return g;
  }
};

// -- described types: fields by reference, readers in place ----------------------
// A type with a description (and the representation derived from it) is
// written and read through its fields directly, with the same bytes as the
// representation: no copy of the value into a representation tree, and a
// value whose bytes lie in the current chunk is read in place by one node.

namespace gen {

template <class T>
concept DescribedData = describe::Described<T> && !describe::replaces<generics::Generic, T> &&
                        (describe::conCount<T> >= 1);

template <class T, size_t I>
constexpr bool conStorable() {
  return []<size_t... J>(std::index_sequence<J...>) {
    return (listwrite::Storable<describe::FieldType<T, I, J>> && ...);
  }(std::make_index_sequence<describe::fieldCount<T, I>>{});
}

template <class T>
constexpr bool fieldsStorable() {
  return []<size_t... I>(std::index_sequence<I...>) {
    return (conStorable<T, I>() && ...);
  }(std::make_index_sequence<describe::conCount<T>>{});
}

// Every field of every constructor has the direct store.
template <class T>
concept StorableData = DescribedData<T> && fieldsStorable<T>();

// f(integral_constant<I>) for x's constructor; a product needs no dispatch.
template <class T, class F>
decltype(auto) onCon(const T& x, F&& f) {
  if constexpr (describe::conCount<T> == 1) return f(std::integral_constant<size_t, 0>{});
  else return describe::visitCon(x, std::forward<F>(f));
}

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
  constexpr size_t N = describe::conCount<T>;
  return onCon(x, [&](auto ic) -> Int {
    constexpr size_t I = decltype(ic)::value;
    [[maybe_unused]] const auto& a = describe::alternative<I>(x);
    Int b = N >= 2 ? tagWidth(N) : 0;
    bool over = false;
    [&]<size_t... J>(std::index_sequence<J...>) {
      // Stops at the first bound past the limit, so the sum cannot overflow.
      (void)((!(over = (b += listwrite::storeBound(describe::field<T, I, J>(a))) > listwrite::storeLimit)) && ...);
    }(std::make_index_sequence<describe::fieldCount<T, I>>{});
    return over ? listwrite::storeLimit + 1 : b;
  });
}

// The tag (the constructor's position, with two or more), then the fields.
template <StorableData T>
Word8* storeData(Word8* p, const T& x) {
  constexpr size_t N = describe::conCount<T>;
  return onCon(x, [&](auto ic) -> Word8* {
    constexpr size_t I = decltype(ic)::value;
    if constexpr (N >= 2) p = storeTag(p, tagWidth(N), Word64(I));
    [[maybe_unused]] const auto& a = describe::alternative<I>(x);
    [&]<size_t... J>(std::index_sequence<J...>) {
      ((p = listwrite::store(p, describe::field<T, I, J>(a))), ...);
    }(std::make_index_sequence<describe::fieldCount<T, I>>{});
    return p;
  });
}

template <StorableData T>
std::optional<Builder> storedData(const T& x) {
  Int b = storeBoundData(x);
  if (b > listwrite::storeLimit) return std::nullopt;
  if (b <= 32) {
    Word8 tmp[32];
    return fixedBytes(tmp, unsigned(storeData(tmp, x) - tmp));
  }
  Word8* out;
  ByteString s = ByteString::create(b, out);
  Int n = storeData(out, x) - out;
  return bytestring::wrappedBytesCopyStep(s.take(n));
}

// The fewest bytes a value of F takes, as far as it is known here (0 when
// not): a bound on how many values a chunk can hold.
template <class F>
constexpr Int minBytes() {
  if constexpr (listwrite::FixedWidthInt<F>) return Int(sizeof(F));
  else if constexpr (std::is_same_v<F, Bool> || std::is_same_v<F, Ordering> || std::is_same_v<F, Char>) return 1;
  else if constexpr (std::is_same_v<F, Double> || std::is_same_v<F, Float>) return 13;  // zero: 00 00000000, exponent
  else if constexpr (std::is_same_v<F, String>) return 8;
  else return 0;
}
template <class T, size_t I>
constexpr Int conMinBytes() {
  return []<size_t... J>(std::index_sequence<J...>) {
    return (Int(0) + ... + minBytes<describe::FieldType<T, I, J>>());
  }(std::make_index_sequence<describe::fieldCount<T, I>>{});
}
template <class T>
constexpr Int dataMinBytes() {
  constexpr size_t N = describe::conCount<T>;
  Int least = []<size_t... I>(std::index_sequence<I...>) {
    return std::min({conMinBytes<T, I>()...});
  }(std::make_index_sequence<N>{});
  return (N >= 2 ? tagWidth(N) : 0) + least;
}

// The field readers of constructor I, and a place for their values.
template <class T, size_t I, class Js = std::make_index_sequence<describe::fieldCount<T, I>>>
struct ConFields;
template <class T, size_t I, size_t... J>
struct ConFields<T, I, std::index_sequence<J...>> {
  using Gets = std::tuple<Get<describe::FieldType<T, I, J>>...>;
  using Values = std::tuple<std::optional<describe::FieldType<T, I, J>>...>;
  static Gets readers() { return Gets(Binary<describe::FieldType<T, I, J>>::get()...); }
  static bool fast([[maybe_unused]] const Gets& gs, [[maybe_unused]] Input& in, std::optional<T>& out) {
    [[maybe_unused]] Values vals;
    if (!(std::get<J>(gs).fast(in, std::get<J>(vals)) && ...)) return false;
    out.emplace(describe::make<T, I>(std::move(*std::get<J>(vals))...));
    return true;
  }
};

template <class T, class Is = std::make_index_sequence<describe::conCount<T>>>
struct DataReaders;
template <class T, size_t... I>
struct DataReaders<T, std::index_sequence<I...>> {
  using type = std::tuple<typename ConFields<T, I>::Gets...>;
  static type make() { return type(ConFields<T, I>::readers()...); }
};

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
template <listwrite::FixedWidthInt F>
struct InPlace<F> {
  static constexpr bool ok = true;
  static bool read(const Word8*& p, const Word8* end, F& out) {
    if (end - p < Int(sizeof(F))) return false;
    if constexpr (sizeof(F) == 1) out = F(*p);
    else out = F(readers::loadBE<std::make_unsigned_t<F>>(p));
    p += sizeof(F);
    return true;
  }
};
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
  requires(std::is_same_v<F, Double> || std::is_same_v<F, Float>)
struct InPlace<F> {
  static constexpr bool ok = true;
  static bool read(const Word8*& p, const Word8* end, F& out) { return readFloatingAt(p, end, out); }
};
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
      return (InPlace<describe::FieldType<T, 0, J>>::read(p, end, out.*std::get<J>(describe::Con<T, 0>::members)) &&
              ...);
    }(std::make_index_sequence<describe::fieldCount<T, 0>>{});
    if (!done) p = start;
    return done;
  }
};

// Reads a whole value in place when the chunk holds it and every field
// reads in place; otherwise (a chunk border, a failure, a field that must
// suspend) the representation's reader runs from the start.
template <DescribedData T>
struct DataNode final : GetNode<T> {
  static constexpr size_t N = describe::conCount<T>;
  explicit DataNode(Get<T> slow) : gets_(DataReaders<T>::make()), slow_(std::move(slow)) {}
  bool fast(Input& in, std::optional<T>& out) const override {
    if constexpr (InPlace<T>::ok) {
      out.emplace();
      if (InPlace<T>::read(in.cur, in.end, *out)) return true;
    }
    return fastByReaders(in, out);
  }
  bool fastByReaders(Input& in, std::optional<T>& out) const {
    const Word8* start = in.cur;
    bool ok;
    if constexpr (N == 1) {
      ok = ConFields<T, 0>::fast(std::get<0>(gets_), in, out);
    } else {
      constexpr Int w = tagWidth(N);
      if (in.length() < w) return false;
      Word64 code = w == 1 ? *in.cur
                  : w == 2 ? readers::loadBE<Word16>(in.cur)
                  : w == 4 ? readers::loadBE<Word32>(in.cur)
                           : readers::loadBE<Word64>(in.cur);
      if (code >= N) return false;
      in.cur += w;
      ok = describe::withCon<T>(size_t(code), [&](auto ic) {
        constexpr size_t I = decltype(ic)::value;
        return ConFields<T, I>::fast(std::get<I>(gets_), in, out);
      });
    }
    if (!ok) in.cur = start;
    return ok;
  }
  // Room for as many values as the chunk can hold (each takes at least
  // dataMinBytes), so a run of records is not moved as the vector grows.
  void fastMany(Input& in, std::vector<T>& acc, size_t n) const override {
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
    std::optional<T> o;
    while (acc.size() < n && fastByReaders(in, o)) {
      if (acc.size() == acc.capacity()) reserveMore(acc, 1, n);
      acc.push_back(std::move(*o));
    }
  }
  Step<T> run(Input& in) const override {
    std::optional<T> v;
    if (fast(in, v)) return Step<T>::done(std::move(*v));
    return Step<T>::jump(slow_.node());
  }
  typename DataReaders<T>::type gets_;
  Get<T> slow_;
};

}  // namespace gen

// -- the defaults of Binary -------------------------------------------------------

template <class T>
Put genericPut(const T& x) {
  using R = generics::Rep<T>;
  if constexpr (generics::sumSize<R> == 0) {
    (void)x;
    return Put(Builder());
  } else {
    if constexpr (gen::StorableData<T>) {
      if (auto b = gen::storedData(x)) return Put(std::move(*b));
    }
    return GBinaryPut<R>::gput(generics::from(x));
  }
}

template <class T>
Get<T> genericGet() {
  using R = generics::Rep<T>;
  if constexpr (generics::sumSize<R> == 0) {
    return fail<T>(noConstructors);
  } else if constexpr (gen::DescribedData<T>) {
    static const Get<T> g(std::make_shared<gen::DataNode<T>>(
        fmapG([](R r) { return generics::to<T>(r); }, GBinaryGet<R>::gget())));
    return g;
  } else {
    static const Get<T> g = fmapG([](R r) { return generics::to<T>(r); }, GBinaryGet<R>::gget());
    return g;
  }
}

// Every type with a generic representation and no Binary of its own; the
// direct store when every field has it.
template <class T>
  requires(GenericEncodable<T> && !describe::replaces<Binary, T>)
struct Binary<T> : BinaryDefaults<Binary<T>, T> {
  static constexpr bool genericEncoding = true;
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
