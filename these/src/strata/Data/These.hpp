// These<A, B>: a first value alone (This), a second value alone (That), or
// one of each (These). The one-parameter interfaces (Functor ... Monad) act
// on the second component; a This counts as empty and passes through. Where
// two first values meet they combine with the first type's Semigroup.
//
//   These<Int, String> t = This(Int(1));
//   auto [x, y] = fromThese(Int(0), String("d"), These<Int, String>(Int(1), String("z")));
//   auto [as, bs, abs] = partitionThese(List<These<Int, Char>>{This(Int(1)), That(Char('q'))});
#pragma once

#include <compare>
#include <concepts>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "strata/Data/Bifoldable1.hpp"
#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/Bifunctor/Regroup.hpp"
#include "strata/Data/Bifunctor/Swap.hpp"
#include "strata/Basic.hpp"
#include "strata/Control/Applicative.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Bifoldable.hpp"
#include "strata/Data/Bifunctor.hpp"
#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Describe.hpp"

namespace strata::these {

// The alternatives of the variant, in constructor order; each is described
// with its constructor name so the derived text form and reflection read it.
template <class A, class B>
struct ThisOf {
  A x;
  friend bool operator==(const ThisOf&, const ThisOf&) = default;
  friend auto operator<=>(const ThisOf&, const ThisOf&) = default;
};
template <class A, class B>
struct ThatOf {
  B y;
  friend bool operator==(const ThatOf&, const ThatOf&) = default;
  friend auto operator<=>(const ThatOf&, const ThatOf&) = default;
};
template <class A, class B>
struct TheseOf {
  A x;
  B y;
  friend bool operator==(const TheseOf&, const TheseOf&) = default;
  friend auto operator<=>(const TheseOf&, const TheseOf&) = default;
};
STRATA_CON1_PLAIN(ThisOf, "This", (x))
STRATA_CON1_PLAIN(ThatOf, "That", (y))
STRATA_CON1_PLAIN(TheseOf, "These", (x, y))

// The constructors This and That: small values converting to any These with
// a matching side.
template <class A>
struct This {
  A value;
  // The constraint also protects copying. For a non-const This<Int> lvalue, U would be This<Int>&,
  // from which no Int can be built, so this template drops out and the copy constructor is chosen.
  template <class U>
    requires std::constructible_from<A, U&&>
  constexpr explicit This(U&& u) : value(std::forward<U>(u)) {}
};
// The constructor's U tells the compiler nothing about A, so This(x) needs this guide to deduce
// its type. The by-value parameter strips references and const from the argument.
template <class A>
This(A) -> This<A>;
template <class B>
struct That {
  B value;
  template <class U>
    requires std::constructible_from<B, U&&>
  constexpr explicit That(U&& u) : value(std::forward<U>(u)) {}
};
template <class B>
That(B) -> That<B>;

template <class A, class B>
class These {
 public:
  using here_type = A;
  using there_type = B;

  // Implicit on purpose of use: a function returning These<A, B> can write return This(x) and have
  // it converted here. The wrapper type, not the value's type, picks the side, so the choice stays
  // unambiguous when A and B are the same type. U may differ from A as long as A can be built from
  // it.
  template <class U>
    requires std::constructible_from<A, U&&>
  These(This<U> t) : v(std::in_place_index<0>, ThisOf<A, B>{A(std::move(t.value))}) {}  // NOLINT
  template <class U>
    requires std::constructible_from<B, U&&>
  These(That<U> t) : v(std::in_place_index<1>, ThatOf<A, B>{B(std::move(t.value))}) {}  // NOLINT
  // Also the constructor reached when the byte readers below emplace two decoded components.
  These(A a, B b) : v(std::in_place_index<2>, TheseOf<A, B>{std::move(a), std::move(b)}) {}
  // These three accept an alternative that is already built. ThisOf<A, B> and ThatOf<A, B> are
  // distinct types even for equal A and B, so overload resolution cannot mix them up.
  These(ThisOf<A, B> c) : v(std::in_place_index<0>, std::move(c)) {}   // NOLINT
  These(ThatOf<A, B> c) : v(std::in_place_index<1>, std::move(c)) {}   // NOLINT
  These(TheseOf<A, B> c) : v(std::in_place_index<2>, std::move(c)) {}  // NOLINT

  // 0 for This, 1 for That, 2 for These.
  std::size_t index() const noexcept { return v.index(); }
  bool isThis() const noexcept { return v.index() == 0; }
  bool isThat() const noexcept { return v.index() == 1; }
  bool isThese() const noexcept { return v.index() == 2; }
  // The first component of a This or These; the second of a That or These.
  const A& here() const { return v.index() == 0 ? std::get<0>(v).x : std::get<2>(v).x; }
  // Precondition: the value is not a This. On a This the test fails, std::get<2> is tried and
  // std::bad_variant_access is thrown; here() does the same on a That. Callers therefore test the
  // index first. The returned reference points into this object and ends with it.
  const B& there() const { return v.index() == 1 ? std::get<1>(v).y : std::get<2>(v).y; }

  friend bool operator==(const These&, const These&) = default;
  // Variant comparison looks at the index first and at the contents after that, so This(9) <
  // That(1) < These(0, 0) for integers. Two These values compare x first and y on a tie: These(1,
  // 5) < These(1, 7).
  friend auto operator<=>(const These& a, const These& b)
    requires std::three_way_comparable<A> && std::three_way_comparable<B>
  {
    return a.v <=> b.v;
  }
  // Of two equal values max gives the second, min the first.
  friend const These& max(const These& a, const These& b)
    requires std::three_way_comparable<A> && std::three_way_comparable<B>
  {
    return a.v > b.v ? a : b;
  }
  // Like max, this returns a reference to one of its arguments, so the result must not outlive
  // them. For equal values the test is false in both functions, so min yields a and max yields b,
  // and together they still cover both objects.
  friend const These& min(const These& a, const These& b)
    requires std::three_way_comparable<A> && std::three_way_comparable<B>
  {
    return a.v > b.v ? b : a;
  }

  // The order of the alternatives is load-bearing. The index() value drives the switches below,
  // the ordering between constructors, the tag in the byte format and the number mixed into the
  // hash. Reordering them would change stored bytes and hashes and send switches to the wrong
  // alternative.
  std::variant<ThisOf<A, B>, ThatOf<A, B>, TheseOf<A, B>> v;
};
template <class A, class B>
These(A, B) -> These<A, B>;
STRATA_DATA1_SUM(These, "these", "Data.These.These", v, (ThisOf, ThatOf, TheseOf))
// Reflection is the derived one but for dataCast2 (below).
template <class A, class B>
void strataOmit(const These<A, B>*, describe::Omit<Data>);

// One function per constructor, in order.
template <class A, class B, class F, class G, class H>
decltype(auto) match(const These<A, B>& t, F&& onThis, G&& onThat, H&& onThese) {
  using R = std::common_type_t<std::invoke_result_t<F&&, const A&>, std::invoke_result_t<G&&, const B&>,
                               std::invoke_result_t<H&&, const A&, const B&>>;
  // The three handlers may return different types: the chosen result is converted to their common
  // type R, so handlers giving int, int and double yield a double. std::common_type_t drops
  // references, so the caller gets a value and not a reference into t. One handler runs per call,
  // which makes forwarding them here harmless.
  switch (t.index()) {
    case 0: return R(std::invoke(std::forward<F>(onThis), std::get<0>(t.v).x));
    case 1: return R(std::invoke(std::forward<G>(onThat), std::get<1>(t.v).y));
    case 2: return R(std::invoke(std::forward<H>(onThese), std::get<2>(t.v).x, std::get<2>(t.v).y));
  }
  __builtin_unreachable();  // the alternatives are never left valueless
}

// The same case split as match, but with the handlers first and the value last.
template <class F, class G, class H, class A, class B>
decltype(auto) these(F&& f, G&& g, H&& h, const These<A, B>& t) {
  return match(t, std::forward<F>(f), std::forward<G>(g), std::forward<H>(h));
}

// The arguments a and b are defaults for a missing side. With defaults 0 and "d", This(1) gives
// (1, "d") and That("z") gives (0, "z"); a These uses neither default. They are taken by value so
// that the one needed can be moved into the result.
template <class A, class B>
std::pair<A, B> fromThese(A a, B b, const These<A, B>& t) {
  switch (t.index()) {
    case 0: return {std::get<0>(t.v).x, std::move(b)};
    case 1: return {std::move(a), std::get<1>(t.v).y};
    default: return {std::get<2>(t.v).x, std::get<2>(t.v).y};
  }
}

template <class F, class A>
A mergeThese(F&& f, const These<A, A>& t) {
  // A lone value is returned as it is, and f runs just when both sides are present: with addition,
  // This(3) gives 3 and These(3, 4) gives 7. Both sides must have the same type A, since either
  // one can be the whole result.
  return match(t, [](const A& x) { return x; }, [](const A& y) { return y; },
               [&f](const A& x, const A& y) { return A(std::invoke(f, x, y)); });
}

// The two mappings are handed to the combining function deferred, so one
// that ignores its arguments never runs them.
template <class F, class G, class H, class A, class B>
auto mergeTheseWith(F f, G g, H&& h, const These<A, B>& t) {
  using C = std::decay_t<std::invoke_result_t<F&, const A&>>;
  // C comes from f's result alone; what g and h return is converted to it. A This or That applies
  // its own mapping at once and leaves h uncalled.
  switch (t.index()) {
    case 0: return C(std::invoke(f, std::get<0>(t.v).x));
    case 1: return C(std::invoke(g, std::get<1>(t.v).y));
    default: {
      const auto& p = std::get<2>(t.v);
      // The signature of h decides the evaluation. If it can be called with two Lazy<C> it gets
      // deferred mappings; otherwise f and g both run before h, even if h then ignores their
      // results.
      if constexpr (std::is_invocable_v<H&, const Lazy<C>&, const Lazy<C>&>) {
        // The deferred computations hold their own copies of the mapping and the field, because h
        // may keep them beyond this call, when t, f and g may be gone.
        return C(std::invoke(h, Lazy<C>::delay([f, x = p.x] { return C(std::invoke(f, x)); }),
                             Lazy<C>::delay([g, y = p.y] { return C(std::invoke(g, y)); })));
      } else {
        return C(std::invoke(h, C(std::invoke(f, p.x)), C(std::invoke(g, p.y))));
      }
    }
  }
}

namespace detail {
template <std::size_t I, class A, class B>
auto fieldsOf(List<These<A, B>> ts) {
  return mapMaybe(
      [](const These<A, B>& t) {
        // The index is tested before a component is read, as here(), there() and std::get throw on
        // the wrong alternative. Both arms of the conditional name the same Maybe type, so the
        // lambda has a single return type for each I.
        if constexpr (I == 0) return t.index() == 0 ? Maybe<A>(std::get<0>(t.v).x) : Maybe<A>();
        else if constexpr (I == 1) return t.index() == 1 ? Maybe<B>(std::get<1>(t.v).y) : Maybe<B>();
        else if constexpr (I == 2)
          return t.index() == 2 ? Maybe<std::pair<A, B>>(std::pair<A, B>(std::get<2>(t.v).x, std::get<2>(t.v).y))
                                : Maybe<std::pair<A, B>>();
        else if constexpr (I == 3) return t.index() != 1 ? Maybe<A>(t.here()) : Maybe<A>();
        else return t.index() != 0 ? Maybe<B>(t.there()) : Maybe<B>();
      },
      std::move(ts));
}
}  // namespace detail

// Each list is produced on demand, so an endless input works.
template <class A, class B>
std::tuple<List<A>, List<B>, List<std::pair<A, B>>> partitionThese(List<These<A, B>> ts) {
  // The input is filtered three separate times, once per result list, so one list can be consumed
  // without the others. Order within each list is that of the input.
  return {detail::fieldsOf<0>(ts), detail::fieldsOf<1>(ts), detail::fieldsOf<2>(ts)};
}
// Unlike partitionThese, a These contributes to both lists here: [These(1, 'a'), This(2)] gives
// ([1, 2], ['a']). The lengths can thus add up to more than the input's, and positions in the two
// lists do not correspond.
template <class A, class B>
std::pair<List<A>, List<B>> partitionHereThere(List<These<A, B>> ts) {
  return {detail::fieldsOf<3>(ts), detail::fieldsOf<4>(ts)};
}

template <class A, class B>
These<NonEmpty<A>, NonEmpty<B>> partitionEithersNE(const NonEmpty<Either<A, B>>& es) {
  using R = These<NonEmpty<A>, NonEmpty<B>>;
  // The tail is split first and the head is then put in front of its own side, so input order is
  // kept. Left 1 followed by [Right 'a', Left 2] gives These([1, 2], ['a']); Left 1 followed by
  // [Left 2] gives This([1, 2]).
  auto [ls, rs] = partitionEithers(es.tail());
  const Either<A, B>& e = es.head();
  if (e.isLeft()) {
    // The head guarantees that its own side is non-empty, so just the other side needs the null
    // test. The answer depends on whether the tail holds a Right, so an endless tail of Lefts
    // yields no result.
    if (rs.null()) return This(NonEmpty<A>(e.left(), ls));
    // rs.head() is valid because the null test above has ruled out an empty list; its first
    // element becomes the head of the second NonEmpty.
    return R(NonEmpty<A>(e.left(), ls), NonEmpty<B>(rs.head(), rs.tail()));
  }
  if (ls.null()) return That(NonEmpty<B>(e.right(), rs));
  return R(NonEmpty<A>(ls.head(), ls.tail()), NonEmpty<B>(e.right(), rs));
}

template <class A, class B, class C>
std::pair<These<A, C>, These<B, C>> distrThesePair(const These<std::pair<A, B>, C>& t) {
  // Splits the pair and copies the C value to both results: These((1, 'a'), z) becomes (These(1,
  // z), These('a', z)). A This gives two This values and a That gives the same z twice.
  switch (t.index()) {
    case 0: {
      const auto& p = std::get<0>(t.v).x;
      return {This(p.first), This(p.second)};
    }
    case 1: {
      const C& z = std::get<1>(t.v).y;
      return {That(z), That(z)};
    }
    default: {
      const auto& [p, z] = std::get<2>(t.v);
      return {These<A, C>(p.first, z), These<B, C>(p.second, z)};
    }
  }
}

// Both elements are examined before the case is chosen; where both carry a
// value of the third type, the first element's wins.
template <class A, class B, class C>
These<std::pair<A, B>, C> undistrThesePair(const std::pair<These<A, C>, These<B, C>>& p) {
  using R = These<std::pair<A, B>, C>;
  // Undoes distrThesePair for each of its three cases. For other inputs it can lose data, because
  // the result has room for one C and for a complete (A, B) pair or none.
  const auto& [l, r] = p;
  // Without an A there can be no pair, so the result is a That whatever r holds; an r.here() value
  // is dropped.
  if (l.index() == 1) return That(l.there());
  // Here l has an A but r has no B, so that A is dropped. The C comes from l if it has one:
  // (These(1, 'p'), That('q')) gives That('p'), while (This(1), That('q')) gives That('q').
  if (r.index() == 1) return That(l.index() == 0 ? r.there() : l.there());
  // Both That cases have returned, so here() is valid on both elements.
  std::pair<A, B> ab(l.here(), r.here());
  // Testing l before r is what gives the first element's C precedence. With (This(1), These(2,
  // 'q')) this test fails, the next one holds and the result is These((1, 2), 'q').
  if (l.index() == 2) return R(std::move(ab), l.there());
  if (r.index() == 2) return R(std::move(ab), r.there());
  return This(std::move(ab));
}

template <class A, class B, class C>
These<std::pair<A, C>, std::pair<B, C>> distrPairThese(const std::pair<These<A, B>, C>& p) {
  using R = These<std::pair<A, C>, std::pair<B, C>>;
  const auto& [t, z] = p;
  // The C value is paired with whichever sides are present, so it is copied twice for a These:
  // (These(1, 'a'), z) becomes These((1, z), ('a', z)).
  switch (t.index()) {
    case 0: return This(std::pair<A, C>(std::get<0>(t.v).x, z));
    case 1: return That(std::pair<B, C>(std::get<1>(t.v).y, z));
    default: return R(std::pair<A, C>(std::get<2>(t.v).x, z), std::pair<B, C>(std::get<2>(t.v).y, z));
  }
}

// For These the first pair's third value wins.
template <class A, class B, class C>
std::pair<These<A, B>, C> undistrPairThese(const These<std::pair<A, C>, std::pair<B, C>>& t) {
  // Reverses distrPairThese, where both pairs carry the same C. In general r.second is lost:
  // These((1, 'p'), (2, 'q')) gives (These(1, 2), 'p').
  switch (t.index()) {
    case 0: return {These<A, B>(This(std::get<0>(t.v).x.first)), std::get<0>(t.v).x.second};
    case 1: return {These<A, B>(That(std::get<1>(t.v).y.first)), std::get<1>(t.v).y.second};
    default: {
      const auto& [l, r] = std::get<2>(t.v);
      return {These<A, B>(l.first, r.first), l.second};
    }
  }
}

}  // namespace strata::these

// --- Interface implementations ------------------------------------------------

namespace strata {

template <class A, class B>
  requires IsSemigroup<A> && IsSemigroup<B>
struct Semigroup<these::These<A, B>> : SemigroupDefaults<Semigroup<these::These<A, B>>, these::These<A, B>> {
  using T = these::These<A, B>;
  static T sappend(const T& l, const T& r) {
    // Three times the left index plus the right one numbers the nine combinations from 0 to 8. A
    // These on the left and a That on the right give 2 * 3 + 1 = 7: the left first value is kept
    // and the second values are combined.
    switch (l.index() * 3 + r.index()) {
      case 0: return these::This(Semigroup<A>::sappend(l.here(), r.here()));
      case 1: return T(l.here(), r.there());
      case 2: return T(Semigroup<A>::sappend(l.here(), r.here()), r.there());
      // A That meets a This: the sides do not overlap, so nothing is combined, and each value goes
      // to its own slot although the operands are crossed. Where values do combine, l stays on the
      // left of sappend, which matters for types such as strings where order counts.
      case 3: return T(r.here(), l.there());
      case 4: return these::That(Semigroup<B>::sappend(l.there(), r.there()));
      case 5: return T(r.here(), Semigroup<B>::sappend(l.there(), r.there()));
      case 6: return T(Semigroup<A>::sappend(l.here(), r.here()), l.there());
      case 7: return T(l.here(), Semigroup<B>::sappend(l.there(), r.there()));
      default: return T(Semigroup<A>::sappend(l.here(), r.here()), Semigroup<B>::sappend(l.there(), r.there()));
    }
  }
};

template <class X>
struct Functor<TyCon<these::These, X>> : FunctorDefaults<Functor<TyCon<these::These, X>>, TyCon<these::These, X>> {
  template <class Fn, class A>
  static these::These<X, ResultOf<Fn&, const A&>> fmap(Fn&& f, const these::These<X, A>& t) {
    using R = these::These<X, ResultOf<Fn&, const A&>>;
    // The first component is copied unchanged and f runs at most once. A This must still be
    // rebuilt, because the result is a different These type when f changes the element type.
    switch (t.index()) {
      case 0: return these::This(t.here());
      case 1: return these::That(std::invoke(f, t.there()));
      default: return R(t.here(), std::invoke(f, t.there()));
    }
  }
};

// A This holds no element; the second component is the only one otherwise.
template <class X>
struct Foldable<TyCon<these::These, X>>
    : FoldableDefaults<Foldable<TyCon<these::These, X>>, TyCon<these::These, X>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const these::These<X, A>& t) {
    if (t.isThis()) return z;
    // f expects its accumulator deferred. Here z is already computed, so it is wrapped as a ready
    // value with nothing left to evaluate.
    return std::invoke(f, t.there(), Lazy<B>::ready(std::move(z)));
  }
  // Gives zero or one element: This(1) gives [], These(1, 'a') gives ['a'].
  template <class A>
  static List<A> toList(const these::These<X, A>& t) {
    return t.isThis() ? List<A>() : List<A>{t.there()};
  }
};

template <class X>
struct Traversable<TyCon<these::These, X>>
    : TraversableDefaults<Traversable<TyCon<these::These, X>>, TyCon<these::These, X>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const these::These<X, A>& t) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    using R = these::These<X, B>;
    // With no element there is no effect to run, so f is not called and the value is lifted with
    // pure. This is the one case that needs Applicative<G>; the other two have a single effect and
    // get by with fmap.
    if (t.isThis()) return Applicative<G>::template pure<R>(these::This(t.here()));
    if (t.isThat()) return Functor<G>::fmap([](const B& b) { return R(these::That(b)); }, std::invoke(f, t.there()));
    // The first component is captured by copy since G may apply the function later, when t no
    // longer exists.
    return Functor<G>::fmap([x = t.here()](const B& b) { return R(x, b); }, std::invoke(f, t.there()));
  }
};

template <>
struct Bifunctor<TyCon2<these::These>> : BifunctorDefaults<Bifunctor<TyCon2<these::These>>, TyCon2<these::These>> {
  // Calls just the mapping whose side is present. For a These, C++ leaves open which of the two
  // constructor arguments is evaluated first, so f and g must not depend on each other's side
  // effects.
  template <class F, class G, class A, class B>
  static these::These<ResultOf<F&, const A&>, ResultOf<G&, const B&>> bimap(F&& f, G&& g,
                                                                           const these::These<A, B>& t) {
    using R = these::These<ResultOf<F&, const A&>, ResultOf<G&, const B&>>;
    switch (t.index()) {
      case 0: return these::This(std::invoke(f, t.here()));
      case 1: return these::That(std::invoke(g, t.there()));
      default: return R(std::invoke(f, t.here()), std::invoke(g, t.there()));
    }
  }
};

template <>
struct Bifoldable<TyCon2<these::These>>
    : BifoldableDefaults<Bifoldable<TyCon2<these::These>>, TyCon2<these::These>> {
  // The result type M is that of f, and g's result has to convert to it. At least one side is
  // present, so no case has to supply an empty M.
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap(F&& f, G&& g, const these::These<A, B>& t) {
    using M = ResultOf<F&, const A&>;
    switch (t.index()) {
      case 0: return std::invoke(f, t.here());
      case 1: return std::invoke(g, t.there());
      // The first component's result is the left operand, which matters when M's combination is
      // not commutative.
      default: return Monoid<M>::mappend(std::invoke(f, t.here()), std::invoke(g, t.there()));
    }
  }
};

template <>
struct Bitraversable<TyCon2<these::These>>
    : BitraversableDefaults<Bitraversable<TyCon2<these::These>>, TyCon2<these::These>> {
  // The first component's effect runs before the second's.
  template <class G, class F, class H, class A, class B>
  static auto bitraverse(F&& f, H&& h, const these::These<A, B>& t) {
    using C = ArgOf<ResultOf<F&, const A&>>;
    using D = ArgOf<ResultOf<H&, const B&>>;
    using R = these::These<C, D>;
    // One side means one effect, so Functor<G> is enough here and in the next case; the combining
    // of two effects is left to the These case.
    if (t.isThis()) return Functor<G>::fmap([](const C& c) { return R(these::This(c)); }, std::invoke(f, t.here()));
    if (t.isThat()) return Functor<G>::fmap([](const D& d) { return R(these::That(d)); }, std::invoke(h, t.there()));
    // The sequence of effects comes from the argument order of liftA2. The calls of f and h that
    // build the two actions may themselves happen in either order.
    return Applicative<G>::liftA2([](const C& c, const D& d) { return R(c, d); }, std::invoke(f, t.here()),
                                  std::invoke(h, t.there()));
  }
};

template <class X>
  requires IsSemigroup<X>
struct Applicative<TyCon<these::These, X>>
    : ApplicativeDefaults<Applicative<TyCon<these::These, X>>, TyCon<these::These, X>> {
  template <class A>
  static these::These<X, A> pure(A x) {
    // A That carries no first value, so a pure result adds nothing to what liftA2 accumulates.
    // This keeps pure neutral without needing an empty X.
    return these::That(std::move(x));
  }
  // A This on the left wins unchanged; first values accumulate left to right.
  template <class Fn, class A, class B>
  static these::These<X, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const these::These<X, A>& a,
                                                                  const these::These<X, B>& b) {
    using R = these::These<X, ResultOf<Fn&, const A&, const B&>>;
    // Nothing of b is looked at here, not even its first value: This("a") combined with This("b")
    // gives This("a") and not This("ab").
    if (a.isThis()) return these::This(a.here());
    // A left That has nothing to accumulate, so b's first value, if there is one, passes through
    // without sappend. f needs both second values and is therefore skipped when b is a This.
    if (a.isThat()) {
      if (b.isThis()) return these::This(b.here());
      if (b.isThat()) return these::That(std::invoke(f, a.there(), b.there()));
      return R(b.here(), std::invoke(f, a.there(), b.there()));
    }
    // a's second value is dropped but its first is kept: These("a", 1) with This("b") gives
    // This("ab"). With These("b", 2) and addition the last case gives These("ab", 3).
    if (b.isThis()) return these::This(Semigroup<X>::sappend(a.here(), b.here()));
    if (b.isThat()) return R(a.here(), std::invoke(f, a.there(), b.there()));
    return R(Semigroup<X>::sappend(a.here(), b.here()), std::invoke(f, a.there(), b.there()));
  }
};

template <class X>
  requires IsSemigroup<X>
struct Monad<TyCon<these::These, X>> : MonadDefaults<Monad<TyCon<these::These, X>>, TyCon<these::These, X>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const these::These<X, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    // f has no input to work on, so it is not called. The This is rebuilt because R may have
    // another second type.
    if (m.isThis()) return these::This(m.here());
    if (m.isThat()) return std::invoke(f, m.there());
    // f runs once, and m's first value is then put in front of whatever it returned. For m =
    // These("a", 1): a result This("b") gives This("ab"), That(2) gives These("a", 2) and
    // These("b", 2) gives These("ab", 2). This agrees with liftA2, so both accumulate alike.
    R r = std::invoke(f, m.there());
    if (r.isThis()) return these::This(Semigroup<X>::sappend(m.here(), r.here()));
    if (r.isThat()) return R(m.here(), r.there());
    return R(Semigroup<X>::sappend(m.here(), r.here()), r.there());
  }
};

// Deep evaluation with given evaluators, the first component before the
// second; rnf itself is the derived one of the description.
template <>
struct NFData2<TyCon2<these::These>> {
  template <class Fn1, class Fn2, class A, class B>
  static void liftRnf2(Fn1&& r1, Fn2&& r2, const these::These<A, B>& t) {
    // Two independent tests rather than a switch: a These passes both, and the statement order
    // fixes which evaluator runs first. Each test also ensures that the accessor after it is
    // valid.
    if (!t.isThat()) std::invoke(r1, t.here());
    if (!t.isThis()) std::invoke(r2, t.there());
  }
};
template <IsNFData X>
struct NFData1<TyCon<these::These, X>> {
  template <class Fn, class A>
  static void liftRnf(Fn&& r, const these::These<X, A>& t) {
    // The first component is evaluated with X's own rnf, since the caller supplies an evaluator
    // for the second one alone.
    NFData2<TyCon2<these::These>>::liftRnf2([](const X& x) { NFData<X>::rnf(x); }, r, t);
  }
};

}  // namespace strata

template <>
struct strata::reducible::Bifoldable1<strata::TyCon2<strata::these::These>>
    : strata::reducible::Bifoldable1Defaults<Bifoldable1<strata::TyCon2<strata::these::These>>,
                                             strata::TyCon2<strata::these::These>> {
  // Same shape as bifoldMap, but a Semigroup suffices for M: a These holds at least one value, so
  // an empty M is not required.
  template <class F, class G, class A, class B>
  static ResultOf<F&, const A&> bifoldMap1(F&& f, G&& g, const these::These<A, B>& t) {
    using M = ResultOf<F&, const A&>;
    switch (t.index()) {
      case 0: return std::invoke(f, t.here());
      case 1: return std::invoke(g, t.there());
      default: return Semigroup<M>::sappend(std::invoke(f, t.here()), std::invoke(g, t.there()));
    }
  }
};

template <>
struct strata::regroup::Swap<strata::TyCon2<strata::these::These>> {
  // Exchanges sides as well as types: This(1) becomes That(1) and These(1, 'a') becomes These('a',
  // 1). Applying it twice gives back the original value.
  template <class A, class B>
  static these::These<B, A> swap(const these::These<A, B>& t) {
    switch (t.index()) {
      case 0: return these::That(t.here());
      case 1: return these::This(t.there());
      default: return these::These<B, A>(t.there(), t.here());
    }
  }
};

template <>
struct strata::regroup::Regroup<strata::TyCon2<strata::these::These>> {
  // Think of three slots a, b and c of which at least one is filled. Regrouping keeps the same
  // slots filled and moves the nesting: These(These(1, 2), 3) becomes These(1, These(2, 3)). That
  // makes seven possible shapes, one return for each, and unregroup maps each of them back.
  template <class A, class B, class C>
  static these::These<A, these::These<B, C>> regroup(const these::These<these::These<A, B>, C>& t) {
    using BC = these::These<B, C>;
    using R = these::These<A, BC>;
    // Handles the shape with c alone. It has to come first, because the inner value read on the
    // next line does not exist in a That.
    if (t.isThat()) return these::That(BC(these::That(t.there())));
    const auto& in = t.here();
    // No c in this branch, so b, if present, ends up as an inner This. With a alone the inner
    // value would be empty, and so the outer result is a This.
    if (t.isThis()) {
      switch (in.index()) {
        case 0: return these::This(in.here());
        case 1: return these::That(BC(these::This(in.there())));
        default: return R(in.here(), BC(these::This(in.there())));
      }
    }
    switch (in.index()) {
      case 0: return R(in.here(), BC(these::That(t.there())));
      // With b and c but no a, the two meet inside: These(That(2), 3) becomes That(These(2, 3)).
      case 1: return these::That(BC(in.there(), t.there()));
      default: return R(in.here(), BC(in.there(), t.there()));
    }
  }
  template <class A, class B, class C>
  static these::These<these::These<A, B>, C> unregroup(const these::These<A, these::These<B, C>>& t) {
    using AB = these::These<A, B>;
    using R = these::These<AB, C>;
    // With a alone there is no inner value to read; returning here makes t.there() on the next
    // line valid.
    if (t.isThis()) return these::This(AB(these::This(t.here())));
    const auto& in = t.there();
    // No a in this branch. A lone c becomes the outer That, since the inner pair of slots a and b
    // would be empty: That(That(3)) becomes That(3).
    if (t.isThat()) {
      switch (in.index()) {
        case 0: return these::This(AB(these::That(in.here())));
        case 1: return these::That(in.there());
        default: return R(AB(these::That(in.here())), in.there());
      }
    }
    switch (in.index()) {
      // With a and b but no c, both go inside and the outer value is a This: These(1, This(2))
      // becomes This(These(1, 2)).
      case 0: return these::This(AB(t.here(), in.here()));
      case 1: return R(AB(these::This(t.here())), in.there());
      default: return R(AB(t.here(), in.here()), in.there());
    }
  }
};

// --- Reflection -----------------------------------------------------------------

// The derived reflection (constructor indices 1, 2, 3; gunfold takes any
// other index for These), and a dataCast2 that succeeds: f is asked for its
// value at These's two arguments, which is the value requested exactly when
// f's type constructor is These.
template <class A, class B>
struct strata::Data<strata::these::These<A, B>>
    : kiln::DescribedData<Data<these::These<A, B>>, these::These<A, B>> {
  using T = these::These<A, B>;
  template <class F>
  static Maybe<T> dataCast2(F&& f) {
    // Both tests happen at compile time. An f that cannot be called with A and B, or whose result
    // is not a T, gives Nothing without being run; decltype inspects the call without evaluating
    // it.
    if constexpr (requires { f.template operator()<A, B>(); }) {
      if constexpr (std::is_same_v<std::decay_t<decltype(f.template operator()<A, B>())>, T>)
        return Maybe<T>(f.template operator()<A, B>());
      else
        return Nothing;
    } else {
      return Nothing;
    }
  }
};

// --- Byte format and hashing ----------------------------------------------------

namespace strata::these::detail {
// The tag is a full 64-bit big-endian word although only 0, 1 and 2 occur.
const String& invalidTheseIndex();
inline constexpr Int hashPrime = Int(0x100000001b3);
// Multiplies on unsigned words so that a large salt wraps around instead of overflowing a signed
// value, then mixes in the constructor index. The starting salt counts: a salt of 0 makes the
// product 0, so the result is i itself.
inline Int saltAfter(Int s, std::size_t i) {
  return Int((Word64(s) * Word64(hashPrime)) ^ Word64(i));
}
}  // namespace strata::these::detail

namespace strata::these::detail {
// Reads a whole value in place when the chunk holds it and both component
// readers can (a list of fixed-width These is then one loop); anything else,
// a bad tag included, goes to the general reader.
template <class A, class B>
struct TheseGetNode final : binary::GetNode<These<A, B>> {
  using T = These<A, B>;
  TheseGetNode(binary::Get<T> general, binary::Get<A> ga, binary::Get<B> gb)
      : general_(std::move(general)), ga_(std::move(ga)), gb_(std::move(gb)) {}
  // Contract: true means one value was placed in out and the cursor stands just past it; false
  // means the cursor is where it was, so another reader can start again from the tag.
  bool fast(binary::Input& in, binary::Slot<T>& out) const override {
    if constexpr (kFixed) {
      // The pack has one element for a This or That and two for a These, matching the constructors
      // of These.
      return fixedFast(in, [&](auto&&... xs) { out.emplace(std::forward<decltype(xs)>(xs)...); });
    } else {
      // The tag alone takes 8 bytes; with fewer left in the chunk it cannot be loaded.
      if (in.end - in.cur < 8) return false;
      // The component readers move the cursor as they succeed, so the starting point is kept for
      // the way back.
      const Word8* start = in.cur;
      const Word64 tag = binary::readers::loadBE<Word64>(in.cur);
      in.cur += 8;
      binary::Slot<A> a;
      binary::Slot<B> b;
      if (tag == 0 && ga_.fast(in, a)) {
        out.emplace(This(std::move(*a)));
        return true;
      }
      if (tag == 1 && gb_.fast(in, b)) {
        out.emplace(That(std::move(*b)));
        return true;
      }
      // The first reader may succeed and the second fail, leaving the cursor in the middle of the
      // value; the reset below covers that case along with unknown tags and short input.
      if (tag == 2 && ga_.fast(in, a) && gb_.fast(in, b)) {
        out.emplace(std::move(*a), std::move(*b));
        return true;
      }
      in.cur = start;
      return false;
    }
  }
  // A virtual function cannot be a template, so there is one overload per container, both sharing
  // fastInto.
  void fastMany(binary::Input& in, std::vector<T>& acc, size_t n) const override { fastInto(in, acc, n); }
  void fastMany(binary::Input& in, binary::PartVector<T>& acc, size_t n) const override { fastInto(in, acc, n); }
  template <class V>
  void fastInto(binary::Input& in, V& acc, size_t n) const {
    // n is the size acc should reach, not the number of values to add. Reading stops early at the
    // first value that fixedFast refuses, keeping what was read so far with the cursor before the
    // refused value. For other component types nothing is read, and acc.size() tells the caller
    // how much remains.
    if constexpr (kFixed) {
      while (acc.size() < n) {
        binary::reserveMore(acc, 1, n);
        if (!fixedFast(in, [&](auto&&... xs) { acc.emplace_back(std::forward<decltype(xs)>(xs)...); })) return;
      }
    }
  }

 private:
  // Fixed-width integers are read here, with no call per field.
  static constexpr bool kFixed = binary::listwrite::FixedWidthInt<A> && binary::listwrite::FixedWidthInt<B>;
  // Checks the length for the given tag before touching the component bytes, and moves the cursor
  // after emit, so a false return has consumed nothing. With a 4-byte A and an 8-byte B, a This
  // needs 12 bytes, a That 16 and a These 20.
  template <class Emit>
  static bool fixedFast(binary::Input& in, Emit&& emit) {
    const Int have = in.end - in.cur;
    if (have < 8) return false;
    const Word64 tag = binary::readers::loadBE<Word64>(in.cur);
    const Word8* p = in.cur + 8;
    // These are lambdas so that the load happens inside the branch whose length check has passed.
    // A starts right after the tag; B takes an offset because it starts there too in a That, but
    // sizeof(A) further on in a These.
    auto a = [&] { return binary::readers::Fixed<A, true>::at(p); };
    auto b = [&](Int off) { return binary::readers::Fixed<B, true>::at(p + off); };
    if (tag == 0 && have >= Int(8 + sizeof(A))) {
      emit(This(a()));
      in.cur = p + sizeof(A);
    } else if (tag == 1 && have >= Int(8 + sizeof(B))) {
      emit(That(b(0)));
      in.cur = p + sizeof(B);
    } else if (tag == 2 && have >= Int(8 + sizeof(A) + sizeof(B))) {
      emit(a(), b(Int(sizeof(A))));
      in.cur = p + sizeof(A) + sizeof(B);
    } else {
      return false;
    }
    return true;
  }

 public:
  // No partial state is kept in this node: the general reader takes over and begins with the tag,
  // which is why the fast path must not leave the cursor moved after a refusal.
  binary::StepCore step(binary::Input&, void*) const override { return binary::StepCore::jump(general_.owner()); }
  binary::Get<T> general_;
  // The two component readers are used by fast when A and B are not both fixed-width integers;
  // fixedFast loads the bytes itself.
  binary::Get<A> ga_;
  binary::Get<B> gb_;
};
}  // namespace strata::these::detail

template <class A, class B>
  requires strata::binary::IsBinary<A> && strata::binary::IsBinary<B>
struct strata::binary::Binary<strata::these::These<A, B>>
    : strata::binary::BinaryDefaults<Binary<strata::these::These<A, B>>, strata::these::These<A, B>> {
  using T = these::These<A, B>;
  // Layout: 8 tag bytes, then the components present, first before second. A These starts with
  // seven zero bytes and a 2. get, store and the node's fast paths rely on this layout, so a
  // change here must be made in all of them.
  static Put put(const T& t) {
    Builder tag = builder::putInt64be(Int64(t.index()));
    switch (t.index()) {
      case 0: return Put(appendBuilders(std::move(tag), Binary<A>::put(t.here()).unPut().builder));
      case 1: return Put(appendBuilders(std::move(tag), Binary<B>::put(t.there()).unPut().builder));
      default:
        return Put(appendBuilders(std::move(tag), appendBuilders(Binary<A>::put(t.here()).unPut().builder,
                                                                 Binary<B>::put(t.there()).unPut().builder)));
    }
  }
  // The direct store, when both components have it: list writers then put
  // each value straight into the buffer.
  static Int storeBound(const T& t)
    requires listwrite::Storable<A> && listwrite::Storable<B>
  {
    switch (t.index()) {
      // The 8 is the tag word that store writes first; the rest bounds the components present.
      case 0: return 8 + listwrite::storeBound(t.here());
      case 1: return 8 + listwrite::storeBound(t.there());
      default: return 8 + listwrite::storeBound(t.here()) + listwrite::storeBound(t.there());
    }
  }
  // p must have room for storeBound(t) bytes. Returns the position after the last byte written, so
  // that consecutive values can be chained. The output has to agree with put, since get reads
  // both.
  static Word8* store(Word8* p, const T& t)
    requires listwrite::Storable<A> && listwrite::Storable<B>
  {
    listwrite::storeBE64(p, Word64(t.index()));
    p += 8;
    if (!t.isThat()) p = listwrite::store(p, t.here());
    if (!t.isThis()) p = listwrite::store(p, t.there());
    return p;
  }
  static Get<T> get() {
    // Built once per type on the first call; C++ makes the initialisation of a local static
    // thread-safe. Later calls return a copy of the same reader.
    static const Get<T> g = [] {
      Get<T> general = binary::bindG(Binary<Int64>::get(), [](Int64 i) -> Get<T> {
        // These readers are static too, so decoding many values does not rebuild them for each
        // tag. The first run sets up all three, whichever tag was read.
        static const Get<T> ga = binary::fmapG([](A x) { return T(these::This(std::move(x))); }, Binary<A>::get());
        static const Get<T> gb = binary::fmapG([](B y) { return T(these::That(std::move(y))); }, Binary<B>::get());
        static const Get<T> gab = binary::liftA2G([](A x, B y) { return T(std::move(x), std::move(y)); },
                                                  Binary<A>::get(), Binary<B>::get());
        // The tag is read as a signed word, so the default covers negative numbers as well as
        // those above 2: both 3 and -1 end in the failure with the shared message.
        switch (i) {
          case 0: return ga;
          case 1: return gb;
          case 2: return gab;
          default: return binary::fail<T>(these::detail::invalidTheseIndex());
        }
      });
      return binary::makeGet<these::detail::TheseGetNode<A, B>>(std::move(general), Binary<A>::get(), Binary<B>::get());
    }();
    return g;
  }
};

template <>
struct strata::hashable::Hashable2<strata::TyCon2<strata::these::These>> {
  template <class H1, class H2, class A, class B>
  static Int liftHashWithSalt2(const H1& h1, const H2& h2, Int s, const these::These<A, B>& t) {
    // Mixing in the index first keeps the constructors apart: This(5) and That(5) pass different
    // salts to the component hash even when A and B are the same type.
    Int s1 = these::detail::saltAfter(s, t.index());
    switch (t.index()) {
      case 0: return h1(s1, t.here());
      case 1: return h2(s1, t.there());
      // The hash of the first component becomes the salt for the second, so swapping two
      // components generally changes the result.
      default: return h2(h1(s1, t.here()), t.there());
    }
  }
};
template <class X>
  requires strata::hashable::IsHashable<X>
struct strata::hashable::Hashable1<strata::TyCon<strata::these::These, X>> {
  template <class H, class B>
  static Int liftHashWithSalt(const H& h, Int s, const these::These<X, B>& t) {
    // X hashes with its own instance and h takes the second component. Going through the same
    // function as Hashable keeps the two results consistent when h is B's own hash.
    return Hashable2<TyCon2<these::These>>::liftHashWithSalt2(HashWithSaltOf<X>{}, h, s, t);
  }
};
template <class A, class B>
  requires strata::hashable::IsHashable<A> && strata::hashable::IsHashable<B>
struct strata::hashable::Hashable<strata::these::These<A, B>> {
  static Int hashWithSalt(Int s, const these::These<A, B>& t) {
    return Hashable2<TyCon2<these::These>>::liftHashWithSalt2(HashWithSaltOf<A>{}, HashWithSaltOf<B>{}, s, t);
  }
  static Int hash(const these::These<A, B>& t) { return hashWithSalt(defaultSalt, t); }
};

// --- Lifted comparison and text -------------------------------------------------

namespace strata {

template <>
struct Eq2<TyCon2<these::These>> {
  template <class E1, class E2, class A, class B, class C, class D>
  static Bool liftEq2(const E1& e1, const E2& e2, const these::These<A, B>& x, const these::These<C, D>& y) {
    // Past this test both values have the same constructor, so the accessors used on x are valid
    // on y too. The component types may differ between the two, which is why the comparisons are
    // passed in.
    if (x.index() != y.index()) return false;
    switch (x.index()) {
      case 0: return e1(x.here(), y.here());
      case 1: return e2(x.there(), y.there());
      default: return e1(x.here(), y.here()) && e2(x.there(), y.there());
    }
  }
};
template <>
struct Ord2<TyCon2<these::These>> {
  template <class C1, class C2, class A, class B, class C, class D>
  static Ordering liftCompare2(const C1& c1, const C2& c2, const these::These<A, B>& x, const these::These<C, D>& y) {
    // Different constructors are ordered by index, as in operator<=>, without calling c1 or c2:
    // This(9) is LT compared with That(1).
    if (x.index() != y.index()) return x.index() < y.index() ? LT : GT;
    switch (x.index()) {
      case 0: return c1(x.here(), y.here());
      case 1: return c2(x.there(), y.there());
      default: {
        // The second components are compared just when the first ones are EQ.
        Ordering o = c1(x.here(), y.here());
        return o != EQ ? o : c2(x.there(), y.there());
      }
    }
  }
};
template <>
struct Show2<TyCon2<these::These>> : Show2Defaults<Show2<TyCon2<these::These>>, TyCon2<these::These>> {
  template <class Sp1, class Sl1, class Sp2, class Sl2, class A, class B>
  static void liftShowsPrec2(const Sp1& sp1, const Sl1&, const Sp2& sp2, const Sl2&, Int d,
                             const these::These<A, B>& x, String& out) {
    // Constructor application binds at level 10, so parentheses appear when the surrounding level
    // is higher. Components are printed at 11, which wraps nested constructors: These(1, This(2))
    // prints as These 1 (This 2) at level 0.
    kiln::showParenIn(d > 10, out, [&] {
      switch (x.index()) {
        case 0:
          out += "This ";
          sp1(11, x.here(), out);
          break;
        case 1:
          out += "That ";
          sp2(11, x.there(), out);
          break;
        default:
          out += "These ";
          sp1(11, x.here(), out);
          out += ' ';
          sp2(11, x.there(), out);
      }
    });
  }
};
template <>
struct Read2<TyCon2<these::These>> : Read2Defaults<Read2<TyCon2<these::These>>, TyCon2<these::These>> {
  template <class A, class B>
  static ReadPrec<these::These<A, B>> liftReadPrec2(ReadPrec<A> ra, ReadPrec<std::vector<A>>, ReadPrec<B> rb,
                                                    ReadPrec<std::vector<B>>) {
    using T = these::These<A, B>;
    // The reading counterpart of the level rule in liftShowsPrec2: the form is accepted up to
    // level 10, and step raises the level for each component, so a nested constructor must be in
    // parentheses.
    auto both = readprec::prec(
        10, readprec::then(expectP(lex::Lexeme::Ident("These")),
                           readprec::liftA2([](const A& x, const B& y) { return T(x, y); },
                                            readprec::step(ra), readprec::step(rb))));
    // Offers one reader per constructor; the leading name tells them apart. The two list readers
    // in the signature are not needed, as no component is read as a list here.
    return readData<T>({kiln::readUnaryWith<T>(ra, "This", [](A&& x) { return T(these::This(std::move(x))); }),
                        kiln::readUnaryWith<T>(rb, "That", [](B&& y) { return T(these::That(std::move(y))); }),
                        std::move(both)});
  }
};

template <class X>
  requires std::equality_comparable<X>
struct Eq1<TyCon<these::These, X>> : Eq1Defaults<Eq1<TyCon<these::These, X>>, TyCon<these::These, X>> {};
template <class X>
  requires std::three_way_comparable<X>
struct Ord1<TyCon<these::These, X>> : Lifted1From2Ord<TyCon2<these::These>> {};
template <class X>
  requires IsShow<X>
struct Show1<TyCon<these::These, X>> : Lifted1From2Show<TyCon2<these::These>, TyCon<these::These, X>> {};
template <class X>
  requires IsRead<X>
struct Read1<TyCon<these::These, X>> : Read1Defaults<Read1<TyCon<these::These, X>>, TyCon<these::These, X>> {
  template <class A>
  static ReadPrec<these::These<X, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // The first component uses X's own readers, while the caller's rp and rl serve the second.
    return Read2<TyCon2<these::These>>::liftReadPrec2(Read<X>::readPrec(), Read<X>::readListPrec(), std::move(rp),
                                                      std::move(rl));
  }
};

}  // namespace strata
