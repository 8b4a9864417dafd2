// These1<F, G, A>: the contents of one container F, of another container G,
// or of both, over one element type A (F and G are tags). It is itself a
// container of A: maps, folds and traversals visit F's elements before G's.
//
//   These1<TyCon<List>, TyCon<List>, Int> v(List<Int>{1, 2}, List<Int>{3});
//   List<Int> xs = toList(v);                    // [1, 2, 3]
//   String s = show(v);                          // These1 [1,2] [3]
#pragma once

#include <functional>
#include <utility>
#include <variant>

#include "strata/Data/Foldable1.hpp"
#include "strata/Basic.hpp"
#include "strata/Control/Applicative.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Describe.hpp"
#include "strata/TyCon.hpp"

namespace strata::binary {
// Holds one or both of two containers in a three-way variant and gives it the operations its
// containers have. The operations look at index() first, then read first() or second() where that
// case has them, and pass the work to the instances of F and G. Where both are present F comes
// first, except that right folds start in G, whose result seeds F's fold. Most instances are
// constrained to tags that have the same instance. The byte-encoding template is merely declared,
// enough to opt out of it.
template <class T>
struct Binary;
}  // namespace strata::binary

namespace strata::these {

// Carries G although no member uses it, so the three cases share one parameter list. Being a type
// of its own, it stays distinct from That1Of even when F and G are the same tag.
template <class F, class G, class A>
struct This1Of {
  App<F, A> x;
  friend bool operator==(const This1Of&, const This1Of&) = default;
  // If the container has no three-way comparison, this defaulted operator is deleted rather than
  // an error, so the case can still hold such containers.
  friend auto operator<=>(const This1Of&, const This1Of&) = default;
};
template <class F, class G, class A>
struct That1Of {
  App<G, A> y;
  friend bool operator==(const That1Of&, const That1Of&) = default;
  friend auto operator<=>(const That1Of&, const That1Of&) = default;
};
// Member order matters: the defaulted comparisons look at x before y.
template <class F, class G, class A>
struct These1Of {
  App<F, A> x;
  App<G, A> y;
  friend bool operator==(const These1Of&, const These1Of&) = default;
  friend auto operator<=>(const These1Of&, const These1Of&) = default;
};
// The quoted names are the constructors as text shows them, without the Of of the C++ types. The
// parentheses list the fields in order.
STRATA_CON1_PLAIN(This1Of, "This1", (x))
STRATA_CON1_PLAIN(That1Of, "That1", (y))
STRATA_CON1_PLAIN(These1Of, "These1", (x, y))

template <class F, class G, class A>
class These1 {
 public:
  // The converting constructors are implicit, so a function can return a bare case struct as a
  // These1, as the mapping code below does. Building by position fixes which index each case gets.
  These1(This1Of<F, G, A> c) : v(std::in_place_index<0>, std::move(c)) {}   // NOLINT
  These1(That1Of<F, G, A> c) : v(std::in_place_index<1>, std::move(c)) {}   // NOLINT
  These1(These1Of<F, G, A> c) : v(std::in_place_index<2>, std::move(c)) {}  // NOLINT
  These1(App<F, A> x, App<G, A> y) : v(std::in_place_index<2>, These1Of<F, G, A>{std::move(x), std::move(y)}) {}

  // 0 for This1, 1 for That1, 2 for These1.
  std::size_t index() const noexcept { return v.index(); }
  // The F container of a This1 or These1; the G container of a That1 or These1.
  const App<F, A>& first() const { return v.index() == 0 ? std::get<0>(v).x : std::get<2>(v).x; }
  // Must not be called on a This1: the index is not 1, so std::get<2> is tried and throws
  // std::bad_variant_access. first() fails the same way on a That1. The reference points into this
  // object and lasts no longer than it.
  const App<G, A>& second() const { return v.index() == 1 ? std::get<1>(v).y : std::get<2>(v).y; }

  friend bool operator==(const These1&, const These1&) = default;
  // Variants compare by alternative before content, so a This1 comes before a That1, and a That1
  // before a These1, whatever they contain.
  friend auto operator<=>(const These1& a, const These1& b)
    requires std::three_way_comparable<App<F, A>> && std::three_way_comparable<App<G, A>>
  {
    return a.v <=> b.v;
  }
  // Of two equal values max gives the second, min the first.
  friend const These1& max(const These1& a, const These1& b)
    requires std::three_way_comparable<App<F, A>> && std::three_way_comparable<App<G, A>>
  {
    return a.v > b.v ? a : b;
  }
  friend const These1& min(const These1& a, const These1& b)
    requires std::three_way_comparable<App<F, A>> && std::three_way_comparable<App<G, A>>
  {
    return a.v > b.v ? b : a;
  }

  // The order of the alternatives is relied on by index(), the constructors, the comparisons and
  // the switches below, so changing it means changing them together.
  std::variant<This1Of<F, G, A>, That1Of<F, G, A>, These1Of<F, G, A>> v;
};
STRATA_DATA1_SUM(These1, "these", "Data.Functor.These.These1", v, (This1Of, That1Of, These1Of))
// No byte format is given for These1, so the derived one is left out.
template <class F, class G, class A>
void strataOmit(const These1<F, G, A>*, describe::Omit<binary::Binary>);

// The constructors This1 and That1 name both tags; the element type is read
// from the container. These1 itself is the C++ constructor.
template <class F, class G, class FA>
These1<F, G, ArgOf<FA>> This1(FA x) {
  return This1Of<F, G, ArgOf<FA>>{std::move(x)};
}
// F cannot be deduced from y and has to be given. G must be the tag of y's own container, because
// the field being filled has type App<G, ArgOf<GA>>.
template <class F, class G, class GA>
These1<F, G, ArgOf<GA>> That1(GA y) {
  return That1Of<F, G, ArgOf<GA>>{std::move(y)};
}

}  // namespace strata::these

namespace strata {

template <class F, class G>
  requires IsFunctor<F> && IsFunctor<G>
struct Functor<TyCon<these::These1, F, G>>
    : FunctorDefaults<Functor<TyCon<these::These1, F, G>>, TyCon<these::These1, F, G>> {
  // The case is kept while the element type changes from A to B. The function is passed on as an
  // lvalue, not forwarded, because the last case uses it for two containers.
  template <class Fn, class A, class B = ResultOf<Fn&, const A&>>
  static these::These1<F, G, B> fmap(Fn&& f, const these::These1<F, G, A>& t) {
    switch (t.index()) {
      case 0: return these::This1Of<F, G, B>{Functor<F>::fmap(f, t.first())};
      case 1: return these::That1Of<F, G, B>{Functor<G>::fmap(f, t.second())};
      default: return these::These1Of<F, G, B>{Functor<F>::fmap(f, t.first()), Functor<G>::fmap(f, t.second())};
    }
  }
};

template <class F, class G>
  requires IsFoldable<F> && IsFoldable<G>
struct Foldable<TyCon<these::These1, F, G>>
    : FoldableDefaults<Foldable<TyCon<these::These1, F, G>>, TyCon<these::These1, F, G>> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const these::These1<F, G, A>& t) {
    switch (t.index()) {
      case 0: return Foldable<F>::foldr(f, std::move(z), t.first());
      case 1: return Foldable<G>::foldr(f, std::move(z), t.second());
      // The seed goes through G and the result through F, so F's elements end up outermost. With
      // subtraction, seed 0, F holding 1, 2 and G holding 3: G gives 3 - 0 = 3, then F gives 1 -
      // (2 - 3) = 2.
      default: return Foldable<F>::foldr(f, Foldable<G>::foldr(f, std::move(z), t.second()), t.first());
    }
  }
  template <class A>
  static bool null(const these::These1<F, G, A>& t) {
    // Emptiness is about elements, not cases: a This1 around an empty list is empty, and a These1
    // is empty when both of its containers are.
    switch (t.index()) {
      case 0: return Foldable<F>::null(t.first());
      case 1: return Foldable<G>::null(t.second());
      default: return Foldable<F>::null(t.first()) && Foldable<G>::null(t.second());
    }
  }
};

template <class F, class G>
  requires IsTraversable<F> && IsTraversable<G>
struct Traversable<TyCon<these::These1, F, G>>
    : TraversableDefaults<Traversable<TyCon<these::These1, F, G>>, TyCon<these::These1, F, G>> {
  // F's effects run before G's.
  template <class H, class Fn, class A>
  static auto traverse(Fn&& f, const these::These1<F, G, A>& t) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    using R = these::These1<F, G, B>;
    // The return type is deduced, so the branches must agree on it; wrapping every result in R
    // makes each an H of the same These1 type.
    if (t.index() == 0)
      return Functor<H>::fmap([](const App<F, B>& x) { return R(these::This1Of<F, G, B>{x}); },
                              Traversable<F>::template traverse<H>(f, t.first()));
    if (t.index() == 1)
      return Functor<H>::fmap([](const App<G, B>& y) { return R(these::That1Of<F, G, B>{y}); },
                              Traversable<G>::template traverse<H>(f, t.second()));
    // The order of effects follows from the argument positions, F's first. With Maybe as H, a
    // missing result in either container makes the whole result missing.
    return Applicative<H>::liftA2(
        [](const App<F, B>& x, const App<G, B>& y) { return R(these::These1Of<F, G, B>{x, y}); },
        Traversable<F>::template traverse<H>(f, t.first()), Traversable<G>::template traverse<H>(f, t.second()));
  }
};

// Tests with Int as a sample element that both tags can be forced; the empty lambdas only give the
// test something to call.
template <class F, class G>
  requires requires(const App<F, Int>& x, const App<G, Int>& y) {
    NFData1<F>::liftRnf([](const Int&) {}, x);
    NFData1<G>::liftRnf([](const Int&) {}, y);
  }
struct NFData1<TyCon<these::These1, F, G>> {
  template <class Fn, class A>
  static void liftRnf(Fn&& r, const these::These1<F, G, A>& t) {
    // Phrased as exclusions so that a These1 passes both tests and has both containers forced,
    // while the other cases pass one.
    if (t.index() != 1) NFData1<F>::liftRnf(r, t.first());
    if (t.index() != 0) NFData1<G>::liftRnf(r, t.second());
  }
};

}  // namespace strata

// Available when F and G both guarantee an element. Every case holds at least one of these
// containers, so the whole is never empty and its folds need no starting value.
template <class F, class G>
  requires strata::reducible::IsFoldable1<F> && strata::reducible::IsFoldable1<G>
struct strata::reducible::Foldable1<strata::TyCon<strata::these::These1, F, G>>
    : strata::reducible::Foldable1Defaults<Foldable1<strata::TyCon<strata::these::These1, F, G>>,
                                           strata::TyCon<strata::these::These1, F, G>> {
  template <class Fn, class A>
  static auto foldMap1(Fn&& f, const these::These1<F, G, A>& t) {
    using M = ResultOf<Fn&, const A&>;
    switch (t.index()) {
      case 0: return M(Foldable1<F>::foldMap1(f, t.first()));
      case 1: return M(Foldable1<G>::foldMap1(f, t.second()));
      // F's result is the left operand, so a combination that depends on order keeps the elements
      // in sequence.
      default: return Semigroup<M>::sappend(Foldable1<F>::foldMap1(f, t.first()), Foldable1<G>::foldMap1(f, t.second()));
    }
  }
  // The first container's plain right fold, seeded with the second's foldrMap1.
  template <class Fn, class Gn, class A>
  static auto foldrMap1(Fn&& f, Gn&& g, const these::These1<F, G, A>& t) {
    using B = ResultOf<Fn&, const A&>;
    // A This1 has to leave here, since the next line reads a second container that it lacks.
    if (t.index() == 0) return B(Foldable1<F>::foldrMap1(f, g, t.first()));
    // In a These1, f is applied to G's last element alone, and every earlier element goes through
    // g. With 1, 2 in F and 3 in G the result is g(1, g(2, f(3))).
    B seed = Foldable1<G>::foldrMap1(f, g, t.second());
    if (t.index() == 1) return seed;
    // g may keep the rest, forced after this returns: the step owns g.
    return B(Foldable<F>::foldr([g = std::forward<Gn>(g)](const A& a, const Lazy<B>& rest) { return B(std::invoke(g, a, rest)); },
                                std::move(seed), t.first()));
  }
  // The first element is F's unless there is no F; last mirrors this with G. For 1, 2 and 3 split
  // as above they give 1 and 3.
  template <class A>
  static A head(const these::These1<F, G, A>& t) {
    return t.index() == 1 ? Foldable1<G>::head(t.second()) : Foldable1<F>::head(t.first());
  }
  template <class A>
  static A last(const these::These1<F, G, A>& t) {
    return t.index() == 0 ? Foldable1<F>::last(t.first()) : Foldable1<G>::last(t.second());
  }
};

// --- Lifted comparison and text ---------------------------------------------------

namespace strata {

template <class F, class G>
  requires IsEq1<F> && IsEq1<G>
struct Eq1<TyCon<these::These1, F, G>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const these::These1<F, G, A>& x, const these::These1<F, G, B>& y) {
    // Different cases are unequal whatever they contain. The test also makes the accessors below
    // valid for y, since the switch looks at x alone.
    if (x.index() != y.index()) return false;
    switch (x.index()) {
      case 0: return Eq1<F>::liftEq(eq, x.first(), y.first());
      case 1: return Eq1<G>::liftEq(eq, x.second(), y.second());
      default: return Eq1<F>::liftEq(eq, x.first(), y.first()) && Eq1<G>::liftEq(eq, x.second(), y.second());
    }
  }
};
template <class F, class G>
  requires IsOrd1<F> && IsOrd1<G>
struct Ord1<TyCon<these::These1, F, G>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const these::These1<F, G, A>& x, const these::These1<F, G, B>& y) {
    // Agrees with the class's own ordering: the lower index is the smaller.
    if (x.index() != y.index()) return x.index() < y.index() ? LT : GT;
    switch (x.index()) {
      case 0: return Ord1<F>::liftCompare(cmp, x.first(), y.first());
      case 1: return Ord1<G>::liftCompare(cmp, x.second(), y.second());
      default: {
        // G's containers are compared only when F's are equal.
        Ordering o = Ord1<F>::liftCompare(cmp, x.first(), y.first());
        return o != EQ ? o : Ord1<G>::liftCompare(cmp, x.second(), y.second());
      }
    }
  }
};
template <class F, class G>
  requires IsShow1<F> && IsShow1<G>
struct Show1<TyCon<these::These1, F, G>> : Show1Defaults<Show1<TyCon<these::These1, F, G>>, TyCon<these::These1, F, G>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const these::These1<F, G, A>& x, String& out) {
    // Constructor application binds at level 10, so parentheses appear when the context is
    // tighter. The containers are shown at 11 for the same reason: an argument that is itself an
    // application gets its own parentheses.
    kiln::showParenIn(d > 10, out, [&] {
      switch (x.index()) {
        case 0:
          out += "This1 ";
          Show1<F>::liftShowsPrec(sp, sl, 11, x.first(), out);
          break;
        case 1:
          out += "That1 ";
          Show1<G>::liftShowsPrec(sp, sl, 11, x.second(), out);
          break;
        default:
          out += "These1 ";
          Show1<F>::liftShowsPrec(sp, sl, 11, x.first(), out);
          out += ' ';
          Show1<G>::liftShowsPrec(sp, sl, 11, x.second(), out);
      }
    });
  }
};
template <class F, class G>
  requires IsRead1<F> && IsRead1<G>
struct Read1<TyCon<these::These1, F, G>> : Read1Defaults<Read1<TyCon<these::These1, F, G>>, TyCon<these::These1, F, G>> {
  template <class A>
  static ReadPrec<these::These1<F, G, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    using T = these::These1<F, G, A>;
    using FA = App<F, A>;
    using GA = App<G, A>;
    // One reader per container, built from the element readers and shared by the alternatives
    // below: rf serves This1 and These1, rg serves That1 and These1.
    ReadPrec<FA> rf = Read1<F>::liftReadPrec(rp, rl);
    ReadPrec<GA> rg = Read1<G>::liftReadPrec(rp, rl);
    // Mirrors the text form: the constructor is accepted at level 10, and step reads each argument
    // one level tighter, so a nested application must be in parentheses.
    auto both = readprec::prec(
        10, readprec::then(expectP(lex::Lexeme::Ident("These1")),
                           readprec::liftA2([](const FA& x, const GA& y) { return T(x, y); }, readprec::step(rf),
                                            readprec::step(rg))));
    // The alternatives start with different names, so a given text can match at most one of them.
    return readData<T>({kiln::readUnaryWith<T>(rf, "This1", [](FA&& x) { return T(these::This1Of<F, G, A>{std::move(x)}); }),
                        kiln::readUnaryWith<T>(rg, "That1", [](GA&& y) { return T(these::That1Of<F, G, A>{std::move(y)}); }),
                        std::move(both)});
  }
};

}  // namespace strata
