// Traversals of structures that always hold an element: the effects need only
// Apply (no unit), since there is never an empty structure to answer for.
// Traversable1 is keyed by a constructor tag, Bitraversable1 by a TyCon2 tag;
// the effect's tag comes first among the member's template arguments.
//
//   namespace sg = strata::semigroupoids;
//   auto r = sg::traverse1([](Int x) { return x > 0 ? Just(x) : Maybe<Int>(); }, NonEmpty<Int>{1, 2});
//   auto p = sg::bitraverse1(f, g, std::pair(a, b));   // f's effect, then g's
//
// Interface Traversable1<T> (requires reducible::Foldable1<T>; Traversable<T>
// is its second required record):
//   traverse1<F>(h, xs)    default: sequence1 of fmap(h, xs)
//   sequence1<F>(xs)       default: traverse1 of the identity
// Interface Bitraversable1<P> (requires reducible::Bifoldable1<P>):
//   bitraverse1<F>(h, k, p)  default: bisequence1 of bimap(h, k, p)
//   bisequence1<F>(p)        default: bitraverse1 of the identities
// Minimal complete definition: one operation of each pair; an implementation
// giving neither is not IsTraversable1 (IsBitraversable1) and its defaults
// stop at a static_assert.
// Effects combine only through F's fmap and <.> (apply): never liftF2, .>
// or <., so an Apply whose liftF2 disagrees with its apply is still
// traversed by apply. Left operands' effects come first, except Reverse.
// Laws: traverse1 of Identity is Identity; composition through Compose of two
// Apply effects; naturality; foldMap1Default agrees with foldMap1.
#pragma once

#include "strata/Data/Bifoldable1.hpp"
#include "strata/Data/Foldable1.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Data/Bifunctor/Biff.hpp"
#include "strata/Data/Bifunctor/Clown.hpp"
#include "strata/Data/Bifunctor/Flip.hpp"
#include "strata/Data/Bifunctor/Join.hpp"
#include "strata/Data/Bifunctor/Joker.hpp"
#include "strata/Data/Bifunctor/Product.hpp"
#include "strata/Data/Bifunctor/Tannen.hpp"
#include "strata/Data/Bifunctor/Wrapped.hpp"
#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/SharedFn.hpp"
#include "strata/Kiln/Records.hpp"

#include <cstdlib>
#include <vector>

namespace strata::semigroupoids {

// Maps an effectful element function over a structure and rebuilds the same shape inside effect F,
// using one operation record per type constructor. A call enters through the free functions, which
// work out the structure's tag and F and hand over to the matching specialisation. A record
// inherits from the defaults base, which derives the missing operation of a pair from the one
// given. Records for wrappers, compositions, products and sums call the records of the parts they
// hold and then map their own constructor over the result, so support for a nested type follows
// from its pieces.
template <class T>
struct Traversable1;  // no primary: no implementation
// The two-parameter counterpart, with one function per parameter, both giving effects in the same
// F. It and Traversable1 lean on each other: Biff, Clown, Joker and Tannen call one-parameter
// records from here, while Join's one-parameter record calls this one.
template <class P>
struct Bitraversable1;

namespace detail {
template <class I>
concept KeepsTraverse1 = requires {
  { I::traverse1(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// The inherited sequence1 template also takes one argument, but its F cannot be deduced from a
// plain call, so the probe overload alone answers here.
template <class I>
concept KeepsSequence1 = requires {
  { I::sequence1(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsBitraverse1 = requires {
  { I::bitraverse1(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// Both default operations stay unseen by this call, since their leading F must be named; what is
// tested is whether the probe is still visible.
template <class I>
concept KeepsBisequence1 = requires {
  { I::bisequence1(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};

// g of the results of a and b: fmap of g curried over a, then <.> b.
template <class F, class G, class FA, class FB>
auto combineWith(G g, const FA& a, const FB& b) {
  // The left effect becomes an effect giving functions, which <.> applies to the right one. With g
  // building a pair, a = Just 1 and b = Just 2, the fmap gives Just(y -> (1, y)) and apply gives
  // Just (1, 2). Swapping a and b would change both the effect order and the argument order. Both
  // effects are already computed when this is called, so the order in which the element function
  // runs is settled by the caller.
  return Apply<F>::apply(Functor<F>::fmap(curryFirst<ArgOf<FA>, ArgOf<FB>>(std::move(g)), a), b);
}
// The element type of the effect an element function gives.
template <class Fn, class A>
using EffectArg = ArgOf<ResultOf<Fn&, const A&>>;
}  // namespace detail

// Self is the record deriving from this base. The defaults call through Self, not directly, so
// that they reach the operation the record defines.
template <class Self, class T>
struct Traversable1Defaults {
  using foldable1Record = reducible::Foldable1<T>;
  using traversableRecord = Traversable<T>;
  // Declared without a body because it is named in unevaluated checks alone. A record that pulled
  // this name back in with a using-declaration would look as if it still kept the default.
  static KeepsDefault traverse1(DefaultProbe);
  static KeepsDefault sequence1(DefaultProbe);
  // Evaluated when a default's body needs it, not while the base is being instantiated; at that
  // earlier point Self is still incomplete and its members could not be inspected.
  static constexpr bool complete = !(detail::KeepsTraverse1<Self> && detail::KeepsSequence1<Self>);

  template <class F, class Fn, class TA>
  static auto traverse1(Fn&& h, const TA& xs) {
    // With neither operation defined, the two defaults would call each other without end; this
    // turns that into a readable compile error.
    static_assert(complete, "Traversable1: an implementation must define traverse1 or sequence1");
    // h is applied to the whole structure first, leaving a T of effects, which are then combined.
    // For NonEmpty{1, 2} and h = Just, sequence1 receives NonEmpty{Just 1, Just 2}. The order in
    // which h runs is therefore that of T's fmap; the order of effects is that of sequence1.
    return Self::template sequence1<F>(Functor<T>::fmap(std::forward<Fn>(h), xs));
  }
  template <class F, class TFB>
  static auto sequence1(const TFB& xs) {
    static_assert(complete, "Traversable1: an implementation must define traverse1 or sequence1");
    // The elements are already effects, so the identity is the element function. F is passed on by
    // name, as Self's traverse1 takes it as its first template argument.
    return Self::template traverse1<F>(detail::Ident{}, xs);
  }
};

// The foldable1Record clause is what rejects a T with no record. For an undeclared specialisation
// both Keeps checks are false, so the last clause on its own would accept it. That last clause
// rejects a record which exists but overrides neither operation.
template <class T>
// The required records are part of the answer: a record whose container
// lacks the plain traversal is no implementation.
concept IsTraversable1 = reducible::IsFoldable1<T> && IsTraversable<T> &&
                         requires { typename Traversable1<T>::foldable1Record; } &&
                         !(detail::KeepsTraverse1<Traversable1<T>> && detail::KeepsSequence1<Traversable1<T>>);

// Same arrangement as Traversable1Defaults: Self supplies one operation and the other is derived
// through it.
template <class Self, class P>
struct Bitraversable1Defaults {
  using bifoldable1Record = reducible::Bifoldable1<P>;
  using bitraversableRecord = Bitraversable<P>;
  // Must stay an overload of the same name as the default below it, so that a record's own
  // bitraverse1 hides both together.
  static KeepsDefault bitraverse1(DefaultProbe);
  static KeepsDefault bisequence1(DefaultProbe);
  // False just when both probes are still visible in Self, that is, when the record has overridden
  // nothing.
  static constexpr bool complete = !(detail::KeepsBitraverse1<Self> && detail::KeepsBisequence1<Self>);

  template <class F, class Hn, class Kn, class PAB>
  static auto bitraverse1(Hn&& h, Kn&& k, const PAB& p) {
    static_assert(complete, "Bitraversable1: an implementation must define bitraverse1 or bisequence1");
    // bimap turns the pair-like value into one whose two parameters are effects, and bisequence1
    // joins them. For (1, 2) with both functions Just, the intermediate value is (Just 1, Just 2).
    return Self::template bisequence1<F>(Bifunctor<P>::bimap(std::forward<Hn>(h), std::forward<Kn>(k), p));
  }
  template <class F, class PFF>
  static auto bisequence1(const PFF& p) {
    static_assert(complete, "Bitraversable1: an implementation must define bitraverse1 or bisequence1");
    // Each side is already an effect in F, so one identity per parameter is enough.
    return Self::template bitraverse1<F>(detail::Ident{}, detail::Ident{}, p);
  }
};

// As in IsTraversable1, the record clause is needed in its own right, because a missing record
// passes the final clause.
template <class P>
concept IsBitraversable1 = reducible::IsBifoldable1<P> && IsBitraversable<P> &&
                           requires { typename Bitraversable1<P>::bifoldable1Record; } &&
                           !(detail::KeepsBitraverse1<Bitraversable1<P>> && detail::KeepsBisequence1<Bitraversable1<P>>);

// --- Free operations ---------------------------------------------------------------

// The effect is the element function's result type; the ...At forms name it.
template <class F, class Fn, class TA>
auto traverse1At(Fn&& h, const TA& xs) {
  // Carries no constraint, so a structure without a record fails inside this body instead of
  // dropping out of overload resolution. F is taken as given and not checked against what h
  // returns.
  return Traversable1<TagOf<TA>>::template traverse1<F>(std::forward<Fn>(h), xs);
}
template <class Fn, class TA>
  requires IsTraversable1<TagOf<TA>>
auto traverse1(Fn&& h, const TA& xs) {
  // F is read from the type h gives for a const element. With h from Int to Maybe<Int>, F is
  // Maybe's tag, whatever the result's element type is.
  return traverse1At<TagOf<ResultOf<Fn&, const ArgOf<TA>&>>>(std::forward<Fn>(h), xs);
}
template <class TFB>
  requires IsTraversable1<TagOf<TFB>>
auto sequence1(const TFB& xs) {
  // Here the element type itself is the effect: a NonEmpty<Maybe<Int>> makes F Maybe's tag.
  return Traversable1<TagOf<TFB>>::template sequence1<TagOf<ArgOf<TFB>>>(xs);
}
template <class F, class Hn, class Kn, class PAB>
auto bitraverse1At(Hn&& h, Kn&& k, const PAB& p) {
  // Like traverse1At, this trusts the caller's F and leaves the check of both functions to the
  // record.
  return Bitraversable1<Tag2Of<PAB>>::template bitraverse1<F>(std::forward<Hn>(h), std::forward<Kn>(k), p);
}
template <class Hn, class Kn, class PAB>
  requires IsBitraversable1<Tag2Of<PAB>>
auto bitraverse1(Hn&& h, Kn&& k, const PAB& p) {
  using F = TagOf<ResultOf<Hn&, const typename TyCon2Of<PAB>::arg1&>>;
  // F comes from h's result alone, so k has to give an effect of the same F. This holds even for
  // Tagged, whose record never calls h: h's result type still chooses F.
  return bitraverse1At<F>(std::forward<Hn>(h), std::forward<Kn>(k), p);
}
template <class PFF>
  requires IsBitraversable1<Tag2Of<PFF>>
auto bisequence1(const PFF& p) {
  using F = TagOf<typename TyCon2Of<PFF>::arg2>;
  // F is read from the second type argument, whereas bitraverse1 reads it from the first function.
  // The second parameter must therefore be an effect type even where it is a phantom, as in Const.
  return Bitraversable1<Tag2Of<PFF>>::template bisequence1<F>(p);
}

// --- Fixed types -------------------------------------------------------------------

namespace detail {
// A structure holding exactly one element in its only field.
template <class Self, class T>
struct SingleTraversable1 : Traversable1Defaults<Self, T> {
  // With a single element there is nothing to combine, so this needs F's fmap and no apply. T must
  // be a type whose App can be constructed from one value.
  template <class F, class Fn, class TA>
  static App<F, App<T, EffectArg<Fn, ArgOf<TA>>>> traverse1(Fn&& h, const TA& x) {
    using TB = App<T, EffectArg<Fn, ArgOf<TA>>>;
    // The effect of the one element is kept as it is and the wrapper is put back around its
    // result. For Identity 5 and h(x) = Just(x + 1), the field gives Just 6, and the fmap gives
    // Just (Identity 6).
    return Functor<F>::fmap([](const EffectArg<Fn, ArgOf<TA>>& b) { return TB(b); },
                            std::invoke(h, strata::kiln::onlyField(x)));
  }
};
}  // namespace detail

template <>
struct Traversable1<TyIdentity> : detail::SingleTraversable1<Traversable1<TyIdentity>, TyIdentity> {};
template <>
struct Traversable1<generics::TyPar1> : Traversable1Defaults<Traversable1<generics::TyPar1>, generics::TyPar1> {
  template <class F, class Fn, class A>
  static App<F, generics::Par1<detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const generics::Par1<A>& x) {
    using B = detail::EffectArg<Fn, A>;
    // The same single-element path as SingleTraversable1, with the field read by name and Par1
    // built with braces.
    return Functor<F>::fmap([](const B& b) { return generics::Par1<B>{b}; }, std::invoke(h, x.unPar1));
  }
};
template <class S>
struct Traversable1<TyCon<tagged::Tagged, S>>
    : detail::SingleTraversable1<Traversable1<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {};
// Sum, Product, Dual, First, Last, Min, Max (and Down, Solo).
template <template <class...> class W>
  requires strata::kiln::OneValue<W>
struct Traversable1<TyCon<W>> : detail::SingleTraversable1<Traversable1<TyCon<W>>, TyCon<W>> {};

// The first component stays as it is, unexamined.
template <class X>
struct Traversable1<TyCon<std::pair, X>> : Traversable1Defaults<Traversable1<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class F, class Fn, class A>
  static App<F, std::pair<X, detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const std::pair<X, A>& p) {
    using B = detail::EffectArg<Fn, A>;
    // The first component is captured by copy because F may keep the function and run it after p
    // is gone. For ("k", 2) and h(n) = Just(n * 10) the result is Just ("k", 20).
    return Functor<F>::fmap([x = p.first](const B& b) { return std::pair<X, B>(x, b); }, std::invoke(h, p.second));
  }
};

// The real part's effect first.
template <>
struct Traversable1<TyCon<Complex>> : Traversable1Defaults<Traversable1<TyCon<Complex>>, TyCon<Complex>> {
  template <class F, class Fn, class A>
  static App<F, Complex<detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const Complex<A>& z) {
    using B = detail::EffectArg<Fn, A>;
    // h is invoked in two separate statements to fix its order; as arguments of a single call, the
    // two invocations could run in either order.
    auto re = std::invoke(h, z.realPart);
    auto im = std::invoke(h, z.imagPart);
    // re is the left operand, which is what puts its effect ahead of im's.
    return detail::combineWith<F>([](const B& x, const B& y) { return Complex<B>(x, y); }, re, im);
  }
};

// h x0 <.> (h x1 <.> (... <.> h xn)), nested to the right so the effects
// come in list order. The nest is built from the right end in a loop, so a
// list of any length needs no deep recursion; h runs in list order.
template <>
struct Traversable1<TyCon<NonEmpty>> : Traversable1Defaults<Traversable1<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class F, class Fn, class A>
  static App<F, NonEmpty<detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const NonEmpty<A>& xs) {
    using FB = ResultOf<Fn&, const A&>;
    // All of h's results are collected before any is combined, because the nest has to be started
    // from the last one. h therefore runs on every element even if an early effect fails: for {1,
    // -1, 3}, with h giving Nothing for negatives, it is called three times and the result is
    // Nothing.
    std::vector<FB> effects;
    // The head is pushed unconditionally, which guarantees spine its non-empty vector.
    effects.push_back(std::invoke(h, xs.head()));
    for (const A& x : xs.tail()) effects.push_back(std::invoke(h, x));
    return spine<F>(effects);
  }
  // The right-nested combination of already computed effects.
  template <class F, class FB>
  static App<F, NonEmpty<ArgOf<FB>>> spine(const std::vector<FB>& effects) {
    using B = ArgOf<FB>;
    using R = App<F, NonEmpty<B>>;
    // Curried prepend: given b, it returns a function that puts b in front of an already built
    // rest. b is copied into the inner function, which can outlive this call inside the effect.
    auto step = [](const B& b) {
      return Function<NonEmpty<B>(NonEmpty<B>)>(
          [b](const NonEmpty<B>& rest) { return NonEmpty<B>(b, cons(rest.head(), rest.tail())); });
    };
    // The last effect seeds the accumulator as a one-element list. The vector must not be empty,
    // since back() has no meaning then; both callers, the list traversal and the tree traversal,
    // ensure it.
    R acc = Functor<F>::fmap([](const B& b) { return NonEmpty<B>(b, List<B>()); }, effects.back());
    // Walks from the second-last effect to the first, each becoming the left operand of what is
    // built so far. For effects giving 1, 2, 3, acc goes from [3] to [2, 3] to [1, 2, 3]. Starting
    // at rbegin() + 1 skips the seed, and with a single effect the loop does not run.
    for (auto i = effects.rbegin() + 1; i != effects.rend(); ++i) acc = Apply<F>::apply(Functor<F>::fmap(step, *i), acc);
    return acc;
  }
};

// Pre-order: a node's effect, then its children's left to right, each
// combined as node <.> (child1 <.> (... <.> childk)). Walked with an
// explicit stack, so a tree of any depth needs no deep recursion.
template <>
struct Traversable1<TyCon<tree::Tree>> : Traversable1Defaults<Traversable1<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class F, class Fn, class A>
  static App<F, tree::Tree<detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const tree::Tree<A>& t) {
    using B = detail::EffectArg<Fn, A>;
    using FB = ResultOf<Fn&, const A&>;
    using TB = tree::Tree<B>;
    using R = App<F, TB>;
    // One open node on the path from the root. label is the node's effect, computed when the frame
    // was pushed, and kids holds the finished results of its children so far, left to right.
    struct Frame {
      // Node pointers and child iterators refer to the caller's tree, which stays alive and
      // unchanged throughout the walk.
      const tree::Tree<A>* node;
      typename List<tree::Tree<A>>::const_iterator next;
      FB label;
      std::vector<R> kids;
    };
    std::vector<Frame> stack;
    // The root's h runs before the loop, as a child's does before its own frame is pushed; that
    // gives h its pre-order.
    stack.push_back(Frame{&t, t.subForest.begin(), std::invoke(h, t.rootLabel), {}});
    for (;;) {
      // This reference is valid until the stack changes: a push may move the frames and a pop
      // destroys this one. Both branches below finish with top before they do either.
      Frame& top = stack.back();
      if (top.next != top.node->subForest.end()) {
        const tree::Tree<A>& kid = *top.next;
        // The iterator is advanced before the push, while top can still be used. kid stays valid
        // across the push because it refers to the tree, not to the stack.
        ++top.next;
        FB label = std::invoke(h, kid.rootLabel);
        stack.push_back(Frame{&kid, kid.subForest.begin(), std::move(label), {}});
        continue;
      }
      // Reached once all children are done. A leaf has no kids, and spine cannot take an empty
      // vector, so a leaf is just its label mapped to a childless tree.
      R done = top.kids.empty()
                   ? Functor<F>::fmap([](const B& b) { return TB(b); }, top.label)
                   : Apply<F>::apply(Functor<F>::fmap(
                                         [](const B& b) {
                                           // The label's effect yields a function awaiting the
                                           // children, and the children's combined effect supplies
                                           // them. For root 1 with children 2 (holding 3) and 4,
                                           // nodes finish in the order 3, 2, 4, 1, yet
                                           // label-on-the-left nesting makes the effects come as
                                           // 1, 2, 3, 4.
                                           return Function<TB(NonEmpty<TB>)>([b](const NonEmpty<TB>& ks) {
                                             return TB(b, cons(ks.head(), ks.tail()));
                                           });
                                         },
                                         top.label),
                                     Traversable1<TyCon<NonEmpty>>::spine<F>(top.kids));
      // done has to be complete before this pop, since top.label and top.kids are destroyed with
      // the frame.
      stack.pop_back();
      if (stack.empty()) return done;
      // The frame now on top is the parent. Children finish from left to right, so appending keeps
      // them in sibling order.
      stack.back().kids.push_back(std::move(done));
    }
  }
};

// V1 has no values: nothing here can run.
template <>
struct Traversable1<generics::TyV1> : Traversable1Defaults<Traversable1<generics::TyV1>, generics::TyV1> {
  // The return type is written out because no value exists to deduce it from. Code that inspects
  // just the type, such as the decltype in the generic sum's record, still gets F of V1.
  template <class F, class Fn>
  [[noreturn]] static App<F, generics::V1> traverse1(Fn&&, const generics::V1&) {
    std::abort();
  }
};

// --- Built types -------------------------------------------------------------------

namespace detail {
// W<..., G, ·> holding one G-structure: G's traversal, mapped with W.
template <class Self, class T, class G>
struct WrapTraversable1 : Traversable1Defaults<Self, T> {
  template <class F, class Fn, class WA>
  static auto traverse1(Fn&& h, const WA& w) {
    // h can be forwarded because it is used once, by G's own record, which decides the order and
    // grouping of the effects.
    auto inner = Traversable1<G>::template traverse1<F>(std::forward<Fn>(h), strata::kiln::onlyField(w));
    using GB = ArgOf<decltype(inner)>;
    // gb is a whole G of new elements, and T is re-applied to that new element type. No further
    // effect is added by this step.
    return Functor<F>::fmap([](const GB& gb) { return App<T, ArgOf<GB>>{gb}; }, inner);
  }
};
}  // namespace detail

template <class G>
  requires IsTraversable1<G>
struct Traversable1<generics::TyRec1<G>>
    : detail::WrapTraversable1<Traversable1<generics::TyRec1<G>>, generics::TyRec1<G>, G> {};
template <class Kind, class Meta, class X>
  requires IsTraversable1<X>
struct Traversable1<generics::TyM1<Kind, Meta, X>>
    : detail::WrapTraversable1<Traversable1<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>, X> {
  // The inner form's value type does not show its element: ask X's tag.
  template <class F, class Fn, class W>
  static auto traverse1(Fn&& h, const W& w) {
    // This declaration hides the traverse1 inherited from WrapTraversable1, which would derive the
    // result type from the element of the inner form. Here M1 is rebuilt around the inner result
    // type as a whole.
    auto inner = Traversable1<X>::template traverse1<F>(std::forward<Fn>(h), w.unM1);
    using XB = ArgOf<decltype(inner)>;
    return Functor<F>::fmap([](const XB& x) { return generics::M1<Kind, Meta, XB>{x}; }, inner);
  }
};
template <class G>
  requires IsTraversable1<G>
struct Traversable1<TyCon<IdentityT, G>> : detail::WrapTraversable1<Traversable1<TyCon<IdentityT, G>>, TyCon<IdentityT, G>, G> {};
// Backwards changes its own Apply only: the elements keep G's order.
template <class G>
  requires IsTraversable1<G>
struct Traversable1<TyCon<Backwards, G>> : detail::WrapTraversable1<Traversable1<TyCon<Backwards, G>>, TyCon<Backwards, G>, G> {};
// The strata:: qualification matters: in this namespace, Alt is also the name of the record
// template that offers the alt operation.
template <class G>
  requires IsTraversable1<G>
struct Traversable1<TyCon<strata::Alt, G>>
    : detail::WrapTraversable1<Traversable1<TyCon<strata::Alt, G>>, TyCon<strata::Alt, G>, G> {};
// The first parameter is a phantom: G's traversal of what Joker holds.
template <class G, class X>
  requires IsTraversable1<G>
struct Traversable1<TyCon<Joker, G, X>>
    : detail::WrapTraversable1<Traversable1<TyCon<Joker, G, X>>, TyCon<Joker, G, X>, G> {};

// The outer structure's order, and inside each outer element the inner one's.
template <class G, class K>
  requires IsTraversable1<G> && IsTraversable1<K>
struct Traversable1<TyCon<Compose, G, K>> : Traversable1Defaults<Traversable1<TyCon<Compose, G, K>>, TyCon<Compose, G, K>> {
  // Two levels of traversal in the same F: G's record treats each inner K structure as one element
  // whose effect is that structure's whole traversal. For {{1, 2}, {3}} over NonEmpty, the effects
  // come as 1, 2, 3.
  template <class F, class Fn, class A>
  static App<F, Compose<G, K, detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const Compose<G, K, A>& c) {
    using B = detail::EffectArg<Fn, A>;
    // Each inner traversal, which F may run later, shares h.
    auto outer = Traversable1<G>::template traverse1<F>(
        [g = shareFn(std::forward<Fn>(h))](const App<K, A>& inner) { return Traversable1<K>::template traverse1<F>(g, inner); },
        c.getCompose);
    return Functor<F>::fmap([](const App<G, App<K, B>>& x) { return Compose<G, K, B>(x); }, outer);
  }
};
template <class G, class I>
  requires IsTraversable1<G> && IsTraversable1<I>
struct Traversable1<generics::TyComp1<G, I>>
    : Traversable1Defaults<Traversable1<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  template <class F, class Fn, class C>
  static auto traverse1(Fn&& h, const C& c) {
    using IA = ArgOf<decltype(c.unComp1)>;
    // Works like Compose's record, sharing h between inner traversals. The element type passed to
    // G is the inner form itself, read from the field because C does not spell it out.
    auto outer = Traversable1<G>::template traverse1<F>(
        [g = shareFn(std::forward<Fn>(h))](const IA& inner) { return Traversable1<I>::template traverse1<F>(g, inner); },
        c.unComp1);
    using GIB = ArgOf<decltype(outer)>;
    // GIB is taken from the traversal's result, so the rebuilt Comp1 holds the new element type
    // without naming it.
    return Functor<F>::fmap([](const GIB& x) { return generics::Comp1<GIB>{x}; }, outer);
  }
};

// All effects of the first part before those of the second.
template <class G, class K>
  requires IsTraversable1<G> && IsTraversable1<K>
struct Traversable1<TyCon<functor::Product, G, K>>
    : Traversable1Defaults<Traversable1<TyCon<functor::Product, G, K>>, TyCon<functor::Product, G, K>> {
  template <class F, class Fn, class A>
  static App<F, functor::Product<G, K, detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const functor::Product<G, K, A>& p) {
    using B = detail::EffectArg<Fn, A>;
    // h is passed as an lvalue to both traversals. Forwarding it into the first could leave a
    // moved-from function for the second.
    auto x = Traversable1<G>::template traverse1<F>(h, p.fst);
    auto y = Traversable1<K>::template traverse1<F>(h, p.snd);
    // Each part's effects are already one combined effect here, so one more combination joins them
    // and x stays on the left.
    return detail::combineWith<F>(
        [](const App<G, B>& a, const App<K, B>& b) { return functor::Product<G, K, B>{a, b}; }, x, y);
  }
};
template <class X, class Y>
  requires IsTraversable1<X> && IsTraversable1<Y>
struct Traversable1<generics::TyProduct<X, Y>>
    : Traversable1Defaults<Traversable1<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  template <class F, class Fn, class P>
  static auto traverse1(Fn&& h, const P& p) {
    // The two calls are separate statements, and h is not forwarded for the same reason as in
    // functor::Product: the second call still needs it.
    auto x = Traversable1<X>::template traverse1<F>(h, p.first);
    auto y = Traversable1<Y>::template traverse1<F>(h, p.second);
    using XB = ArgOf<decltype(x)>;
    using YB = ArgOf<decltype(y)>;
    return detail::combineWith<F>([](const XB& a, const YB& b) { return generics::Product<XB, YB>{a, b}; }, x, y);
  }
};

// The side present is traversed; the other's traversal is never built.
template <class G, class K>
  requires IsTraversable1<G> && IsTraversable1<K>
struct Traversable1<TyCon<functor::Sum, G, K>>
    : Traversable1Defaults<Traversable1<TyCon<functor::Sum, G, K>>, TyCon<functor::Sum, G, K>> {
  template <class F, class Fn, class A>
  static App<F, functor::Sum<G, K, detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const functor::Sum<G, K, A>& s) {
    using B = detail::EffectArg<Fn, A>;
    using S = functor::Sum<G, K, B>;
    // Index 0 is the InL side. The returned type names both B-structures in either case, so the
    // absent side contributes a type but no effect.
    if (s.index() == 0)
      return Functor<F>::fmap([](const App<G, B>& x) { return S(functor::InL<App<G, B>>(x)); },
                              Traversable1<G>::template traverse1<F>(h, s.inL()));
    return Functor<F>::fmap([](const App<K, B>& y) { return S(functor::InR<App<K, B>>(y)); },
                            Traversable1<K>::template traverse1<F>(h, s.inR()));
  }
};
template <class X, class Y>
  requires IsTraversable1<X> && IsTraversable1<Y>
struct Traversable1<generics::TySum<X, Y>> : Traversable1Defaults<Traversable1<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  // XB and YB come from unevaluated calls, so neither accessor runs at that point. Both types are
  // needed up front because the two returns must agree on the same Out, whichever side is present.
  template <class F, class Fn, class S>
  static auto traverse1(Fn&& h, const S& s) {
    using XB = ArgOf<decltype(Traversable1<X>::template traverse1<F>(h, s.l1()))>;
    using YB = ArgOf<decltype(Traversable1<Y>::template traverse1<F>(h, s.r1()))>;
    using Out = generics::Sum<XB, YB>;
    // The accessor has to match the side tested: l1() under isL1(), r1() otherwise.
    if (s.isL1())
      return Functor<F>::fmap([](const XB& x) { return Out(generics::L1<XB>{x}); },
                              Traversable1<X>::template traverse1<F>(h, s.l1()));
    return Functor<F>::fmap([](const YB& y) { return Out(generics::R1<YB>{y}); },
                            Traversable1<Y>::template traverse1<F>(h, s.r1()));
  }
};

template <class G>
  requires IsTraversable1<G>
struct Traversable1<TyCon<Lift, G>> : Traversable1Defaults<Traversable1<TyCon<Lift, G>>, TyCon<Lift, G>> {
  template <class F, class Fn, class A>
  static App<F, Lift<G, detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const Lift<G, A>& l) {
    using B = detail::EffectArg<Fn, A>;
    // The pure case holds a bare element, so h is applied to it directly and G's record is not
    // involved. Pure 4 with h(x) = Just(x + 1) gives Just (Pure 5).
    if (l.isPure()) return Functor<F>::fmap([](const B& b) { return Lift<G, B>(Pure<B>(b)); }, std::invoke(h, l.pure()));
    // The other case delegates to G and wraps the whole resulting structure again, so a Lift keeps
    // the case it came in with.
    return Functor<F>::fmap([](const App<G, B>& y) { return Lift<G, B>(Other<App<G, B>>(y)); },
                            Traversable1<G>::template traverse1<F>(h, l.other()));
  }
};

// G's traversal run in Backwards F: each combination runs its right
// operand's effect first, so the effects come in the reverse of G's order
// while every result keeps its position.
template <class G>
  requires IsTraversable1<G>
struct Traversable1<TyCon<Reverse, G>> : Traversable1Defaults<Traversable1<TyCon<Reverse, G>>, TyCon<Reverse, G>> {
  template <class F, class Fn, class A>
  static App<F, Reverse<G, detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const Reverse<G, A>& r) {
    using B = detail::EffectArg<Fn, A>;
    using BF = TyCon<Backwards, F>;
    // Each effect is wrapped in Backwards before G's record combines it, so it is the combination
    // that is reversed and not the calls to h. Over NonEmpty{1, 2}, h is called on 1 and then 2,
    // the effects run as 2 and then 1, and the result still lists 1's value first.
    auto back = Traversable1<G>::template traverse1<BF>(
        [h = std::forward<Fn>(h)](const A& a) { return Backwards<F, B>{std::invoke(h, a)}; }, r.getReverse);
    // forwards takes the finished effect out of Backwards, so this last fmap and the returned
    // value are in plain F.
    return Functor<F>::fmap([](const App<G, B>& x) { return Reverse<G, B>{x}; }, back.forwards);
  }
};

// --- Bitraversable1: fixed types ------------------------------------------------------

template <>
struct Bitraversable1<TyCon2<Arg>> : Bitraversable1Defaults<Bitraversable1<TyCon2<Arg>>, TyCon2<Arg>> {
  template <class F, class Hn, class Kn, class A, class B>
  static App<F, Arg<detail::EffectArg<Hn, A>, detail::EffectArg<Kn, B>>> bitraverse1(Hn&& h, Kn&& k, const Arg<A, B>& p) {
    using C = detail::EffectArg<Hn, A>;
    using D = detail::EffectArg<Kn, B>;
    // Separate statements make h run before k, matching the order of the effects below.
    auto x = std::invoke(h, p.arg);
    auto y = std::invoke(k, p.val);
    return detail::combineWith<F>([](const C& c, const D& d) { return Arg<C, D>(c, d); }, x, y);
  }
};
template <>
struct Bitraversable1<TyCon2<std::pair>> : Bitraversable1Defaults<Bitraversable1<TyCon2<std::pair>>, TyCon2<std::pair>> {
  template <class F, class Hn, class Kn, class A, class B>
  static App<F, std::pair<detail::EffectArg<Hn, A>, detail::EffectArg<Kn, B>>> bitraverse1(Hn&& h, Kn&& k,
                                                                                           const std::pair<A, B>& p) {
    using C = detail::EffectArg<Hn, A>;
    using D = detail::EffectArg<Kn, B>;
    auto x = std::invoke(h, p.first);
    auto y = std::invoke(k, p.second);
    // Left operand first means h's effect precedes k's. If x is Nothing in Maybe, the combination
    // is Nothing, though k has already been called by then.
    return detail::combineWith<F>([](const C& c, const D& d) { return std::pair<C, D>(c, d); }, x, y);
  }
};
// Triples to quintuples: the leading components are kept, unexamined.
template <class... X>
  requires(sizeof...(X) >= 1 && sizeof...(X) <= 3)
struct Bitraversable1<TyCon2<std::tuple, X...>>
    : Bitraversable1Defaults<Bitraversable1<TyCon2<std::tuple, X...>>, TyCon2<std::tuple, X...>> {
  template <class F, class Hn, class Kn, class A, class B>
  static App<F, std::tuple<X..., detail::EffectArg<Hn, A>, detail::EffectArg<Kn, B>>> bitraverse1(
      Hn&& h, Kn&& k, const std::tuple<X..., A, B>& t) {
    using C = detail::EffectArg<Hn, A>;
    using D = detail::EffectArg<Kn, B>;
    // n counts the kept components, so the traversed ones sit at n and n + 1. For a triple n is 1,
    // and the indices are 1 and 2.
    constexpr std::size_t n = sizeof...(X);
    auto x = std::invoke(h, std::get<n>(t));
    auto y = std::invoke(k, std::get<n + 1>(t));
    // The tuple is captured by copy, since F may call the function after the caller's tuple is
    // gone; its last two components are copied along but not used in the result.
    return detail::combineWith<F>(
        [t](const C& c, const D& d) {
          // Called on the spot to expand indices 0 to n - 1, so capturing by reference is fine
          // here. ("id", 1, 2) becomes ("id", c, d).
          return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::tuple<X..., C, D>(std::get<I>(t)..., c, d);
          }(std::make_index_sequence<n>{});
        },
        x, y);
  }
};
template <>
struct Bitraversable1<TyCon2<Either>> : Bitraversable1Defaults<Bitraversable1<TyCon2<Either>>, TyCon2<Either>> {
  template <class F, class Hn, class Kn, class A, class B>
  static App<F, Either<detail::EffectArg<Hn, A>, detail::EffectArg<Kn, B>>> bitraverse1(Hn&& h, Kn&& k,
                                                                                        const Either<A, B>& e) {
    using C = detail::EffectArg<Hn, A>;
    using D = detail::EffectArg<Kn, B>;
    // One function runs, the one for the side present. The other function still matters for its
    // type, because Either<C, D> names both results.
    if (e.isLeft()) return Functor<F>::fmap([](const C& c) { return Either<C, D>(Left(c)); }, std::invoke(h, e.left()));
    return Functor<F>::fmap([](const D& d) { return Either<C, D>(Right(d)); }, std::invoke(k, e.right()));
  }
};
// k is never called: the second parameter is a phantom.
template <>
struct Bitraversable1<TyCon2<Const>> : Bitraversable1Defaults<Bitraversable1<TyCon2<Const>>, TyCon2<Const>> {
  // The second type argument stays B in the result, so k's result type plays no part here, unlike
  // in Either, where both functions shape the type.
  template <class F, class Hn, class Kn, class A, class B>
  static App<F, Const<detail::EffectArg<Hn, A>, B>> bitraverse1(Hn&& h, Kn&&, const Const<A, B>& c) {
    using C = detail::EffectArg<Hn, A>;
    return Functor<F>::fmap([](const C& x) { return Const<C, B>(x); }, std::invoke(h, c.getConst));
  }
};
// h is never called: the first parameter is the phantom tag.
template <>
struct Bitraversable1<TyCon2<tagged::Tagged>>
    : Bitraversable1Defaults<Bitraversable1<TyCon2<tagged::Tagged>>, TyCon2<tagged::Tagged>> {
  template <class F, class Hn, class Kn, class S, class B>
  static App<F, tagged::Tagged<S, detail::EffectArg<Kn, B>>> bitraverse1(Hn&&, Kn&& k, const tagged::Tagged<S, B>& t) {
    using D = detail::EffectArg<Kn, B>;
    // S is carried over in the type alone, so the mapping builds a new Tagged from d without
    // touching any stored tag.
    return Functor<F>::fmap([](const D& d) { return tagged::Tagged<S, D>(d); }, std::invoke(k, t.unTagged));
  }
};

// --- Bitraversable1: the bifunctor wrappers ---------------------------------------------

// p's traversal with the functions swapped: the effects keep p's order.
template <class P>
  requires IsBitraversable1<P>
struct Bitraversable1<TyCon2<Flip, P>> : Bitraversable1Defaults<Bitraversable1<TyCon2<Flip, P>>, TyCon2<Flip, P>> {
  template <class F, class Hn, class Kn, class A, class B>
  static auto bitraverse1(Hn&& h, Kn&& k, const Flip<P, A, B>& x) {
    // The held value is a P of B and A, so k goes in the first position and h in the second. For
    // Flip over a pair holding (b, a), k's effect on b comes before h's effect on a.
    auto inner = Bitraversable1<P>::template bitraverse1<F>(std::forward<Kn>(k), std::forward<Hn>(h), x.runFlip);
    using PDC = ArgOf<decltype(inner)>;
    using D = typename TyCon2Of<PDC>::arg1;
    using C = typename TyCon2Of<PDC>::arg2;
    // The inner result has D first and C second. Reading them back by position and naming Flip<P,
    // C, D> restores the outer order of the parameters.
    return Functor<F>::fmap([](const PDC& y) { return Flip<P, C, D>(y); }, inner);
  }
};
template <class P>
  requires IsBitraversable1<P>
struct Bitraversable1<TyCon2<WrappedBifunctor, P>>
    : Bitraversable1Defaults<Bitraversable1<TyCon2<WrappedBifunctor, P>>, TyCon2<WrappedBifunctor, P>> {
  template <class F, class Hn, class Kn, class A, class B>
  static auto bitraverse1(Hn&& h, Kn&& k, const WrappedBifunctor<P, A, B>& x) {
    // A plain pass-through: the functions keep their places, and the order of effects is whatever
    // P's record gives.
    auto inner = Bitraversable1<P>::template bitraverse1<F>(std::forward<Hn>(h), std::forward<Kn>(k), x.unwrapBifunctor);
    using PCD = ArgOf<decltype(inner)>;
    using C = typename TyCon2Of<PCD>::arg1;
    using D = typename TyCon2Of<PCD>::arg2;
    return Functor<F>::fmap([](const PCD& y) { return WrappedBifunctor<P, C, D>(y); }, inner);
  }
};
template <class P, class Q>
  requires IsBitraversable1<P> && IsBitraversable1<Q>
struct Bitraversable1<TyCon2<bifunctor::Product, P, Q>>
    : Bitraversable1Defaults<Bitraversable1<TyCon2<bifunctor::Product, P, Q>>, TyCon2<bifunctor::Product, P, Q>> {
  template <class F, class Hn, class Kn, class A, class B>
  static auto bitraverse1(Hn&& h, Kn&& k, const bifunctor::Product<P, Q, A, B>& x) {
    // h and k are used again for the second part, so both are passed as lvalues and not forwarded.
    auto l = Bitraversable1<P>::template bitraverse1<F>(h, k, x.fst);
    auto r = Bitraversable1<Q>::template bitraverse1<F>(h, k, x.snd);
    using PCD = ArgOf<decltype(l)>;
    using QCD = ArgOf<decltype(r)>;
    using C = typename TyCon2Of<PCD>::arg1;
    using D = typename TyCon2Of<PCD>::arg2;
    // All of the first part's effects, from both h and k, come before the second part's. C and D
    // are read from the first result and fit the second too, since the same two functions produced
    // both.
    return detail::combineWith<F>(
        [](const PCD& a, const QCD& b) { return bifunctor::Product<P, Q, C, D>(a, b); }, l, r);
  }
};
template <class P, class G, class J>
  requires IsBitraversable1<P> && IsTraversable1<G> && IsTraversable1<J>
struct Bitraversable1<TyCon2<Biff, P, G, J>>
    : Bitraversable1Defaults<Bitraversable1<TyCon2<Biff, P, G, J>>, TyCon2<Biff, P, G, J>> {
  template <class F, class Hn, class Kn, class A, class B>
  static auto bitraverse1(Hn&& h, Kn&& k, const Biff<P, G, J, A, B>& x) {
    using C = detail::EffectArg<Hn, A>;
    using D = detail::EffectArg<Kn, B>;
    // Each parameter of P holds a structure, so P's record receives functions that traverse G and
    // J. shareFn lets the same h or k serve however many inner structures P passes. For a pair of
    // lists ({1, 2}, {3}), h runs on 1 and 2, then k on 3.
    auto inner = Bitraversable1<P>::template bitraverse1<F>(
        [g = shareFn(std::forward<Hn>(h))](const App<G, A>& ga) { return Traversable1<G>::template traverse1<F>(g, ga); },
        [q = shareFn(std::forward<Kn>(k))](const App<J, B>& jb) { return Traversable1<J>::template traverse1<F>(q, jb); },
        x.runBiff);
    return Functor<F>::fmap([](const App2<P, App<G, C>, App<J, D>>& y) { return Biff<P, G, J, C, D>(y); }, inner);
  }
};
template <class G>
  requires IsTraversable1<G>
struct Bitraversable1<TyCon2<Clown, G>> : Bitraversable1Defaults<Bitraversable1<TyCon2<Clown, G>>, TyCon2<Clown, G>> {
  template <class F, class Hn, class Kn, class A, class B>
  static auto bitraverse1(Hn&& h, Kn&&, const Clown<G, A, B>& x) {
    using C = detail::EffectArg<Hn, A>;
    // k is never called, and the second type argument stays B. The held G contains only
    // first-parameter elements, so h goes straight to G's record.
    return Functor<F>::fmap([](const App<G, C>& y) { return Clown<G, C, B>{y}; },
                            Traversable1<G>::template traverse1<F>(std::forward<Hn>(h), x.runClown));
  }
};
template <class G>
  requires IsTraversable1<G>
struct Bitraversable1<TyCon2<Joker, G>> : Bitraversable1Defaults<Bitraversable1<TyCon2<Joker, G>>, TyCon2<Joker, G>> {
  template <class F, class Hn, class Kn, class A, class B>
  static auto bitraverse1(Hn&&, Kn&& k, const Joker<G, A, B>& x) {
    using D = detail::EffectArg<Kn, B>;
    // The mirror image of Clown: h is never called, A stays in the type, and k handles all of G's
    // elements.
    return Functor<F>::fmap([](const App<G, D>& y) { return Joker<G, A, D>{y}; },
                            Traversable1<G>::template traverse1<F>(std::forward<Kn>(k), x.runJoker));
  }
};
template <class G, class P>
  requires IsTraversable1<G> && IsBitraversable1<P>
struct Bitraversable1<TyCon2<Tannen, G, P>>
    : Bitraversable1Defaults<Bitraversable1<TyCon2<Tannen, G, P>>, TyCon2<Tannen, G, P>> {
  template <class F, class Hn, class Kn, class A, class B>
  static auto bitraverse1(Hn&& h, Kn&& k, const Tannen<G, P, A, B>& x) {
    using C = detail::EffectArg<Hn, A>;
    using D = detail::EffectArg<Kn, B>;
    // G's record sees each inner P as one element, whose effect is that P's complete bitraversal.
    auto outer = Traversable1<G>::template traverse1<F>(
        [g = shareFn(std::forward<Hn>(h)), q = shareFn(std::forward<Kn>(k))](const App2<P, A, B>& p) {
          // h and k therefore alternate per inner value instead of h finishing first. For {(a1,
          // b1), (a2, b2)} over NonEmpty and pairs, the effects come as a1, b1, a2, b2.
          return Bitraversable1<P>::template bitraverse1<F>(g, q, p);
        },
        x.runTannen);
    return Functor<F>::fmap([](const App<G, App2<P, C, D>>& y) { return Tannen<G, P, C, D>(y); }, outer);
  }
};

// The diagonal: h on both parameters; sequence1 is p's bisequence1.
template <class P>
  requires IsBitraversable1<P>
struct Traversable1<TyCon<Join, P>> : Traversable1Defaults<Traversable1<TyCon<Join, P>>, TyCon<Join, P>> {
  template <class F, class Fn, class A>
  static App<F, Join<P, detail::EffectArg<Fn, A>>> traverse1(Fn&& h, const Join<P, A>& j) {
    using B = detail::EffectArg<Fn, A>;
    // The same h is passed for both parameters, as an lvalue, because forwarding it twice could
    // move from one object twice. For Join of (1, 2), h's effect on 1 comes before its effect on
    // 2.
    return Functor<F>::fmap([](const App2<P, B, B>& y) { return Join<P, B>(y); },
                            Bitraversable1<P>::template bitraverse1<F>(h, h, j.runJoin));
  }
  template <class F, class FB>
  static App<F, Join<P, ArgOf<FB>>> sequence1(const Join<P, FB>& j) {
    using B = ArgOf<FB>;
    // Defined alongside traverse1, so neither default is in play for Join. P's bisequence1 is used
    // directly, with no pass through identity functions unless P's own record falls back on its
    // default.
    return Functor<F>::fmap([](const App2<P, B, B>& y) { return Join<P, B>(y); },
                            Bitraversable1<P>::template bisequence1<F>(j.runJoin));
  }
};

}  // namespace strata::semigroupoids
