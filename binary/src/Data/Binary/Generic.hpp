// The generic encoding: a type with a generic representation (Generic.hpp of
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

// -- the defaults of Binary -------------------------------------------------------

template <class T>
Put genericPut(const T& x) {
  using R = generics::Rep<T>;
  if constexpr (generics::sumSize<R> == 0) {
    (void)x;
    return Put(Builder());
  } else {
    return GBinaryPut<R>::gput(generics::from(x));
  }
}

template <class T>
Get<T> genericGet() {
  using R = generics::Rep<T>;
  if constexpr (generics::sumSize<R> == 0) {
    return fail<T>(noConstructors);
  } else {
    static const Get<T> g = fmapG([](R r) { return generics::to<T>(r); }, GBinaryGet<R>::gget());
    return g;
  }
}

// Every type with a generic representation and no Binary of its own.
template <class T>
  requires(GenericEncodable<T> && !describe::replaces<Binary, T>)
struct Binary<T> : BinaryDefaults<Binary<T>, T> {};

}  // namespace strata::binary
