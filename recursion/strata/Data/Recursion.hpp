// Recursive data as fixed points of a one-layer functor, with the recursion
// schemes over them. Fix<F> is the nested layers themselves (each layer
// behind one shared pointer, computed when first inspected); Mu<F> is a
// structure that produces its layers again for every fold; Nu<F> is a step
// function with a hidden seed, unfolded on demand.
//
//   // data ListF e r = NilF | ConsF e r, as Maybe<std::pair<Int, R>> here
//   auto nats = unfoldFix([](Int n) { return Just(std::pair(n, n + 1)); }, Int(0));   // endless
//   Int first = foldFix([](const Maybe<std::pair<Int, Lazy<Int>>>& l) { return l ? l->first : -1; }, nats);
//   String s = show(wrapFix(Maybe<Fix<TyMaybe>>()));                                   // "Fix Nothing"
//
// Algebras get their layer's recursive results unforced, as Lazy<A>: an
// algebra that never looks at a child never folds it. The result type A is
// read from the algebra's parameter type, or named: foldFix<A>(alg, x).
// Layer transformations (hoist*) are callables over any element type
// (generic lambdas). Folds, comparisons, hashes and text forms recurse once
// per level through withStackRoom, and a Fix chain is destroyed by a loop,
// so depth is bounded by memory, not by the C++ stack.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "strata/Data/Hashable/Class.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Lazy.hpp"
#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/StackRoom.hpp"

namespace strata::recursion {

// -- Fix -------------------------------------------------------------------------------

template <class F>
class Fix {
 public:
  using Layer = App<F, Fix>;

  // The constructor Fix (wrapFix): the layer moves into the shared node. A
  // template, so that copying a Fix never asks whether a Fix converts to
  // its layer (a question about Fix while it is still incomplete).
  template <class L>
    requires std::same_as<std::remove_cvref_t<L>, Layer>
  explicit Fix(L&& layer)
      : node_(makeShared<const Lazy<Layer>>(Lazy<Layer>::ready(std::forward<L>(layer)))) {}
  // A Fix whose layer make() computes when it is first inspected.
  template <class Make>
  static Fix deferred(Make&& make) {
    return Fix(makeShared<const Lazy<Layer>>(Lazy<Layer>::delay(std::forward<Make>(make))));
  }

  Fix(const Fix&) = default;
  Fix(Fix&&) noexcept = default;
  Fix& operator=(Fix o) noexcept {
    node_.swap(o.node_);
    return *this;
  }
  ~Fix() { releaseShared(std::move(node_)); }

  // The field unFix: the layer, computed on first use.
  const Layer& unFix() const { return node_->force(); }

 private:
  explicit Fix(std::shared_ptr<const Lazy<Layer>> n) : node_(std::move(n)) {}
  std::shared_ptr<const Lazy<Layer>> node_;
};

template <class L>
Fix<TagOf<L>> wrapFix(L layer) {
  return Fix<TagOf<L>>(std::move(layer));
}
template <class F>
const App<F, Fix<F>>& unwrapFix(const Fix<F>& x) {
  return x.unFix();
}

namespace detail {
// The result type a fold names, or reads from its algebra's parameter (a
// layer over Lazy<A>, or over A for the monadic folds).
struct Deduce {};
template <class A, class Alg>
struct FoldResult {
  using type = A;
};
template <class Alg>
struct FoldResult<Deduce, Alg> {
  using type = typename ArgOf<::strata::kiln::ParamOf_t<Alg>>::value_type;
};
template <class A, class Alg>
struct FoldMResult {
  using type = A;
};
template <class Alg>
struct FoldMResult<Deduce, Alg> {
  using type = ArgOf<::strata::kiln::ParamOf_t<Alg>>;
};

// The layer functor of a coalgebra's layers.
template <class Coalg, class Seed>
using CoalgTag = TagOf<std::invoke_result_t<const Coalg&, const Seed&>>;
// The action type and layer functor of a monadic coalgebra's results.
template <class Coalg, class Seed>
using CoalgMonad = TagOf<std::invoke_result_t<const Coalg&, const Seed&>>;
template <class Coalg, class Seed>
using CoalgMTag = TagOf<ArgOf<std::invoke_result_t<const Coalg&, const Seed&>>>;

// The functor a layer transformation n maps F's layers into.
template <class F, class N>
using HoistTarget = TagOf<std::invoke_result_t<const N&, const App<F, Unit>&>>;

template <class A, class F, class Alg>
A foldFixWith(const std::shared_ptr<const Alg>& alg, const Fix<F>& x) {
  return withStackRoom([&] {
    auto layer = Functor<F>::fmap([alg](const Fix<F>& c) { return lazy([alg, c] { return foldFixWith<A>(alg, c); }); },
                                  x.unFix());
    return A(std::invoke(*alg, layer));
  });
}

template <class A, class Alg, class Coalg, class Seed>
A refoldWith(const std::shared_ptr<const std::pair<Alg, Coalg>>& fs, const Seed& seed) {
  return withStackRoom([&] {
    auto layer = std::invoke(fs->second, seed);
    using F = TagOf<decltype(layer)>;
    auto rec = Functor<F>::fmap(
        [fs](const Seed& s) { return lazy([fs, s] { return refoldWith<A, Alg, Coalg, Seed>(fs, s); }); }, layer);
    return A(std::invoke(fs->first, rec));
  });
}
}  // namespace detail

// The bottom-up fold (cata): alg gets the layer with each child folded on demand.
template <class A = detail::Deduce, class Alg, class F>
auto foldFix(Alg alg, const Fix<F>& x) {
  using R = typename detail::FoldResult<A, Alg>::type;
  return detail::foldFixWith<R>(std::make_shared<const Alg>(std::move(alg)), x);
}
// The unfold (ana): each layer is made from its seed when first inspected.
template <class Coalg, class Seed>
Fix<detail::CoalgTag<Coalg, Seed>> unfoldFix(Coalg coalg, Seed seed) {
  using F = detail::CoalgTag<Coalg, Seed>;
  return Fix<F>::deferred([coalg, seed] {
    return Functor<F>::fmap([coalg](const Seed& s) { return unfoldFix(coalg, s); }, std::invoke(coalg, seed));
  });
}
// The fold of the unfold (hylo) without the structure between them.
template <class A = detail::Deduce, class Alg, class Coalg, class Seed>
auto refold(Alg alg, Coalg coalg, const Seed& seed) {
  using R = typename detail::FoldResult<A, Alg>::type;
  return detail::refoldWith<R, Alg, Coalg, Seed>(
      std::make_shared<const std::pair<Alg, Coalg>>(std::move(alg), std::move(coalg)), seed);
}
// The layer functor changed by n: F's fmap first, then n.
template <class N, class F>
Fix<detail::HoistTarget<F, N>> hoistFix(N n, const Fix<F>& x) {
  using G = detail::HoistTarget<F, N>;
  return Fix<G>::deferred([n, x] {
    return std::invoke(n, Functor<F>::fmap([n](const Fix<F>& c) { return hoistFix(n, c); }, x.unFix()));
  });
}
// hoistFix': n first, then the target functor's fmap.
template <class N, class F>
Fix<detail::HoistTarget<F, N>> hoistFixTarget(N n, const Fix<F>& x) {
  using G = detail::HoistTarget<F, N>;
  return Fix<G>::deferred([n, x] {
    return Functor<G>::fmap([n](const Fix<F>& c) { return hoistFixTarget(n, c); }, std::invoke(n, x.unFix()));
  });
}

// -- effectful schemes ----------------------------------------------------------------
// The layer's elements are visited in the order of F's traversal.

// Post-order: every child completely, then the node's alg.
template <class A = detail::Deduce, class Alg, class F, class R = typename detail::FoldMResult<A, Alg>::type,
          class MA = std::invoke_result_t<const Alg&, const App<F, R>&>>
MA foldFixM(Alg alg, const Fix<F>& x) {
  using M = TagOf<MA>;
  return withStackRoom([&] {
    auto kids = Traversable<F>::template traverse<M>([alg](const Fix<F>& c) { return foldFixM<R>(alg, c); },
                                                     x.unFix());
    return MA(Monad<M>::bind(kids, [alg](const App<F, R>& l) { return MA(std::invoke(alg, l)); }));
  });
}
// Pre-order: the node's coalg, then every child completely.
template <class Coalg, class Seed>
App<detail::CoalgMonad<Coalg, Seed>, Fix<detail::CoalgMTag<Coalg, Seed>>> unfoldFixM(Coalg coalg, const Seed& seed) {
  using ML = std::invoke_result_t<const Coalg&, const Seed&>;
  using M = TagOf<ML>;
  using F = TagOf<ArgOf<ML>>;
  using MR = App<M, Fix<F>>;
  return withStackRoom([&] {
    return MR(Monad<M>::bind(std::invoke(coalg, seed), [coalg](const ArgOf<ML>& layer) {
      auto kids = Traversable<F>::template traverse<M>([coalg](const Seed& s) { return unfoldFixM(coalg, s); }, layer);
      return MR(Functor<M>::fmap([](const App<F, Fix<F>>& l) { return Fix<F>(l); }, kids));
    }));
  });
}
// The node's coalg, then every child completely, then the node's alg.
template <class A = detail::Deduce, class Alg, class Coalg, class Seed,
          class R = typename detail::FoldMResult<A, Alg>::type>
App<detail::CoalgMonad<Coalg, Seed>, R> refoldM(Alg alg, Coalg coalg, const Seed& seed) {
  using ML = std::invoke_result_t<const Coalg&, const Seed&>;
  using M = TagOf<ML>;
  using F = TagOf<ArgOf<ML>>;
  using MA = App<M, R>;
  return withStackRoom([&] {
    return MA(Monad<M>::bind(std::invoke(coalg, seed), [alg, coalg](const ArgOf<ML>& layer) {
      auto kids = Traversable<F>::template traverse<M>(
          [alg, coalg](const Seed& s) { return refoldM<R>(alg, coalg, s); }, layer);
      return MA(Monad<M>::bind(kids, [alg](const App<F, R>& l) { return MA(std::invoke(alg, l)); }));
    }));
  });
}

// -- Mu: a structure that is its own fold --------------------------------------------

// C++ cannot store a function polymorphic in its result, so a Mu holds what
// every fold starts from: the producer of its top layer, run again by each
// fold, never before one.
template <class F>
struct Mu {
  Function<App<F, Mu>(Unit)> produce;
};

template <class A = detail::Deduce, class Alg, class F, class R = typename detail::FoldResult<A, Alg>::type>
R foldMu(Alg alg, const Mu<F>& m) {
  auto algp = std::make_shared<const Alg>(std::move(alg));
  return withStackRoom([&] {
    auto layer = Functor<F>::fmap(
        [algp](const Mu<F>& c) { return lazy([algp, c] { return foldMu<R>(*algp, c); }); }, m.produce(unit));
    return R(std::invoke(*algp, layer));
  });
}
template <class Coalg, class Seed>
Mu<detail::CoalgTag<Coalg, Seed>> unfoldMu(Coalg coalg, Seed seed) {
  using F = detail::CoalgTag<Coalg, Seed>;
  return Mu<F>{[coalg, seed](Unit) {
    return Functor<F>::fmap([coalg](const Seed& s) { return unfoldMu(coalg, s); }, std::invoke(coalg, seed));
  }};
}
template <class N, class F>
Mu<detail::HoistTarget<F, N>> hoistMu(N n, const Mu<F>& m) {
  using G = detail::HoistTarget<F, N>;
  return Mu<G>{[n, m](Unit) {
    return std::invoke(n, Functor<F>::fmap([n](const Mu<F>& c) { return hoistMu(n, c); }, m.produce(unit)));
  }};
}
template <class L>
Mu<TagOf<L>> wrapMu(L layer) {
  return {[layer](Unit) { return layer; }};
}
template <class F>
App<F, Mu<F>> unwrapMu(const Mu<F>& m) {
  return m.produce(unit);
}

// -- Nu: a step function and a hidden seed -------------------------------------------

template <class F>
class Nu {
  struct Node {
    virtual ~Node() = default;
    virtual App<F, Nu> unwrap() const = 0;
  };
  template <class Step, class Seed>
  struct Held final : Node {
    Step step;
    Seed seed;
    Held(Step st, Seed se) : step(std::move(st)), seed(std::move(se)) {}
    App<F, Nu> unwrap() const override {
      const Step& st = step;
      return Functor<F>::fmap([st](const Seed& s) { return Nu::from(st, s); }, std::invoke(step, seed));
    }
  };
  // A layer given whole (wrapNu): unwrapping gives it back, so a chain of
  // wraps costs O(1) per layer instead of unwinding the whole chain.
  struct Layer final : Node {
    App<F, Nu> layer;
    explicit Layer(App<F, Nu> l) : layer(std::move(l)) {}
    App<F, Nu> unwrap() const override { return layer; }
  };

 public:
  // The constructor Nu (unfoldNu): step from a seed to a layer over seeds.
  template <class Step, class Seed>
  static Nu from(Step step, Seed seed) {
    return Nu(makeShared<const Held<Step, Seed>>(std::move(step), std::move(seed)));
  }
  // The layer itself, its children already Nu values.
  static Nu wrap(App<F, Nu> layer) { return Nu(makeShared<const Layer>(std::move(layer))); }
  Nu(const Nu&) = default;
  Nu(Nu&&) noexcept = default;
  Nu& operator=(Nu o) noexcept {
    node_.swap(o.node_);
    return *this;
  }
  ~Nu() { releaseShared(std::move(node_)); }

  // The step applied to the seed, each seed of the layer a Nu of its own.
  App<F, Nu> unwrap() const { return node_->unwrap(); }

 private:
  explicit Nu(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;
};

template <class Step, class Seed>
auto unfoldNu(Step step, Seed seed) {
  using F = TagOf<std::invoke_result_t<const Step&, const Seed&>>;
  return Nu<F>::from(std::move(step), std::move(seed));
}
template <class F>
App<F, Nu<F>> unwrapNu(const Nu<F>& n) {
  return n.unwrap();
}
template <class A = detail::Deduce, class Alg, class F>
auto foldNu(Alg alg, const Nu<F>& n) {
  return refold<A>(std::move(alg), [](const Nu<F>& s) { return s.unwrap(); }, n);
}
template <class N, class F>
Nu<detail::HoistTarget<F, N>> hoistNu(N n, const Nu<F>& x) {
  return unfoldNu([n](const Nu<F>& s) { return std::invoke(n, s.unwrap()); }, x);
}
// unfoldNu of the layer by unwrapNu of each child: the children unfold as
// they did, so the layer is kept as it is.
template <class L>
Nu<TagOf<L>> wrapNu(L layer) {
  return Nu<TagOf<L>>::wrap(std::move(layer));
}

// -- the other names of the schemes ----------------------------------------------------

template <class A = detail::Deduce, class Alg, class F>
auto cata(Alg alg, const Fix<F>& x) {
  return foldFix<A>(std::move(alg), x);
}
template <class Coalg, class Seed>
auto ana(Coalg coalg, Seed seed) {
  return unfoldFix(std::move(coalg), std::move(seed));
}
template <class A = detail::Deduce, class Alg, class Coalg, class Seed>
auto hylo(Alg alg, Coalg coalg, const Seed& seed) {
  return refold<A>(std::move(alg), std::move(coalg), seed);
}
template <class A = detail::Deduce, class Alg, class F>
auto cataM(Alg alg, const Fix<F>& x) {
  return foldFixM<A>(std::move(alg), x);
}
template <class Coalg, class Seed>
auto anaM(Coalg coalg, const Seed& seed) {
  return unfoldFixM(std::move(coalg), seed);
}
template <class A = detail::Deduce, class Alg, class Coalg, class Seed>
auto hyloM(Alg alg, Coalg coalg, const Seed& seed) {
  return refoldM<A>(std::move(alg), std::move(coalg), seed);
}

// -- conversions to Fix, on demand (for comparing and showing Mu and Nu) -------------

template <class F>
Fix<F> muToFix(const Mu<F>& m) {
  return Fix<F>::deferred([m] { return Functor<F>::fmap([](const Mu<F>& c) { return muToFix(c); }, m.produce(unit)); });
}
template <class F>
Fix<F> nuToFix(const Nu<F>& n) {
  return Fix<F>::deferred([n] { return Functor<F>::fmap([](const Nu<F>& c) { return nuToFix(c); }, n.unwrap()); });
}

// -- equality and order ------------------------------------------------------------------

template <class F>
  requires IsEq1<F>
bool operator==(const Fix<F>& a, const Fix<F>& b) {
  return withStackRoom([&] {
    return Bool(Eq1<F>::liftEq([](const Fix<F>& x, const Fix<F>& y) { return x == y; }, a.unFix(), b.unFix()));
  });
}
template <class F>
  requires IsOrd1<F>
std::strong_ordering operator<=>(const Fix<F>& a, const Fix<F>& b) {
  return withStackRoom([&] {
    return toStrongOrdering(Ord1<F>::liftCompare(
        [](const Fix<F>& x, const Fix<F>& y) { return strata::compare(x, y); }, a.unFix(), b.unFix()));
  });
}
template <class F>
  requires IsFunctor<F> && IsEq1<F>
bool operator==(const Mu<F>& a, const Mu<F>& b) {
  return muToFix(a) == muToFix(b);
}
template <class F>
  requires IsFunctor<F> && IsOrd1<F>
std::strong_ordering operator<=>(const Mu<F>& a, const Mu<F>& b) {
  return muToFix(a) <=> muToFix(b);
}
template <class F>
  requires IsFunctor<F> && IsEq1<F>
bool operator==(const Nu<F>& a, const Nu<F>& b) {
  return nuToFix(a) == nuToFix(b);
}
template <class F>
  requires IsFunctor<F> && IsOrd1<F>
std::strong_ordering operator<=>(const Nu<F>& a, const Nu<F>& b) {
  return nuToFix(a) <=> nuToFix(b);
}

namespace detail {
// The generic representation's metadata of Fix: one constructor, one field.
struct FixDatatype {
  static constexpr std::string_view datatypeName = "Fix";
  static constexpr std::string_view moduleName = "Data.Recursion";
  static constexpr std::string_view packageName = "recursion";
  static constexpr bool isNewtype = true;
};
struct FixConstructor {
  static constexpr std::string_view conName = "Fix";
  static constexpr generics::Fixity conFixity = generics::Prefix;
  static constexpr bool conIsRecord = true;
};
struct FixSelector {
  static constexpr std::string_view selName = "unFix";
  static constexpr generics::SourceUnpackedness selSourceUnpackedness =
      generics::SourceUnpackedness::NoSourceUnpackedness;
  static constexpr generics::SourceStrictness selSourceStrictness = generics::SourceStrictness::NoSourceStrictness;
  static constexpr generics::DecidedStrictness selDecidedStrictness = generics::DecidedStrictness::DecidedLazy;
};

template <class F>
concept IsRead1 = requires(ReadPrec<Int> rp, ReadPrec<std::vector<Int>> rl) {
  { Read1<F>::liftReadPrec(rp, rl) } -> std::same_as<ReadPrec<App<F, Int>>>;
};
template <class F>
concept IsNFData1 = requires(const App<F, Int>& x) { NFData1<F>::liftRnf([](const Int&) {}, x); };

// The fixed points, for max and min.
template <class T>
struct IsFixedPoint : std::false_type {};
template <class F>
struct IsFixedPoint<Fix<F>> : std::true_type {};
template <class F>
struct IsFixedPoint<Mu<F>> : std::true_type {};
template <class F>
struct IsFixedPoint<Nu<F>> : std::true_type {};

// Text forms: "Fix " and the layer at 11, "unfoldMu unFix " and a Fix at 11.
template <class F>
void showFix(Int d, const Fix<F>& x, String& out);
template <class F>
ReadPrec<Fix<F>> readFix();
}  // namespace detail

}  // namespace strata::recursion

namespace strata {

template <class F>
  requires IsShow1<F>
struct Show<recursion::Fix<F>> : ShowDefaults<Show<recursion::Fix<F>>, recursion::Fix<F>> {
  static void showsPrec(Int d, const recursion::Fix<F>& x, String& out) { recursion::detail::showFix(d, x, out); }
};
template <class F>
  requires IsFunctor<F> && IsShow1<F>
struct Show<recursion::Mu<F>> : ShowDefaults<Show<recursion::Mu<F>>, recursion::Mu<F>> {
  static void showsPrec(Int d, const recursion::Mu<F>& x, String& out) {
    strata::kiln::showParenIn(d >= 11, out, [&] {
      out += "unfoldMu unFix ";
      recursion::detail::showFix(11, recursion::muToFix(x), out);
    });
  }
};
template <class F>
  requires IsFunctor<F> && IsShow1<F>
struct Show<recursion::Nu<F>> : ShowDefaults<Show<recursion::Nu<F>>, recursion::Nu<F>> {
  static void showsPrec(Int d, const recursion::Nu<F>& x, String& out) {
    strata::kiln::showParenIn(d >= 11, out, [&] {
      out += "unfoldNu unFix ";
      recursion::detail::showFix(11, recursion::nuToFix(x), out);
    });
  }
};

template <class F>
  requires recursion::detail::IsRead1<F>
struct Read<recursion::Fix<F>> : ReadDefaults<Read<recursion::Fix<F>>, recursion::Fix<F>> {
  static ReadPrec<recursion::Fix<F>> readPrec() { return recursion::detail::readFix<F>(); }
};
// "unfoldMu unFix" (or "unfoldNu unFix") and a Fix at precedence 11.
template <class F>
  requires recursion::detail::IsRead1<F> && IsFunctor<F>
struct Read<recursion::Mu<F>> : ReadDefaults<Read<recursion::Mu<F>>, recursion::Mu<F>> {
  static ReadPrec<recursion::Mu<F>> readPrec() {
    return readData<recursion::Mu<F>>({readprec::prec(
        appPrec, readprec::then(expectP(lex::Lexeme::Ident("unfoldMu")),
                                readprec::then(expectP(lex::Lexeme::Ident("unFix")),
                                               readprec::fmap(
                                                   [](recursion::Fix<F>&& x) {
                                                     return recursion::unfoldMu(
                                                         [](const recursion::Fix<F>& y) { return y.unFix(); }, x);
                                                   },
                                                   readprec::step(recursion::detail::readFix<F>())))))});
  }
};
template <class F>
  requires recursion::detail::IsRead1<F> && IsFunctor<F>
struct Read<recursion::Nu<F>> : ReadDefaults<Read<recursion::Nu<F>>, recursion::Nu<F>> {
  static ReadPrec<recursion::Nu<F>> readPrec() {
    return readData<recursion::Nu<F>>({readprec::prec(
        appPrec, readprec::then(expectP(lex::Lexeme::Ident("unfoldNu")),
                                readprec::then(expectP(lex::Lexeme::Ident("unFix")),
                                               readprec::fmap(
                                                   [](recursion::Fix<F>&& x) {
                                                     return recursion::unfoldNu(
                                                         [](const recursion::Fix<F>& y) { return y.unFix(); }, x);
                                                   },
                                                   readprec::step(recursion::detail::readFix<F>())))))});
  }
};

template <class F>
  requires recursion::detail::IsNFData1<F>
struct NFData<recursion::Fix<F>> {
  static void rnf(const recursion::Fix<F>& x) {
    withStackRoom([&] { NFData1<F>::liftRnf([](const recursion::Fix<F>& y) { NFData<recursion::Fix<F>>::rnf(y); }, x.unFix()); });
  }
};

template <class F>
struct generics::Generic<recursion::Fix<F>> {
  using Rep = D1<recursion::detail::FixDatatype,
                 C1<recursion::detail::FixConstructor, S1<recursion::detail::FixSelector, K1<App<F, recursion::Fix<F>>>>>>;
  static Rep from(const recursion::Fix<F>& x) { return Rep{{{{x.unFix()}}}}; }
  static recursion::Fix<F> to(const Rep& r) { return recursion::Fix<F>(r.unM1.unM1.unM1.unK1); }
};

namespace recursion::detail {
// The run-time record of the constructor Fix, of kind (Type -> Type) -> Type,
// and its data-type description (one constructor, field unFix): the same for
// every F, built once in libstrata-recursion.
const typeable::TyCon& fixTyCon();
const DataType& fixDataType();
}  // namespace recursion::detail

// Fix applied to f, f's representation read off f at an argument.
template <class F>
  requires IsTypeable<App<F, Unit>>
struct Typeable<recursion::Fix<F>> {
  static TypeRep typeRep() {
    static const TypeRep r(recursion::detail::fixTyCon(), {typeArgRep<F>()});
    return r;
  }
};

// Not constrained on the layer's Data: that constraint would depend on itself.
template <class F>
struct Data<recursion::Fix<F>> : DataDefaults<Data<recursion::Fix<F>>, recursion::Fix<F>> {
  using T = recursion::Fix<F>;
  using Layer = App<F, T>;
  static DataType dataTypeOf() { return recursion::detail::fixDataType(); }
  static Constr toConstr(const T&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const T& x) {
    return k(z(fix()), x.unFix());
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(z(fix()));
  }

 private:
  static auto fix() {
    return constructor<T, Layer>([](Layer l) { return T(std::move(l)); });
  }
};

template <class F>
  requires hashable::IsHashable1<F> && IsEq1<F>
struct hashable::Hashable<recursion::Fix<F>>
    : hashable::HashableDefaults<hashable::Hashable<recursion::Fix<F>>, recursion::Fix<F>> {
  static Int hashWithSalt(Int salt, const recursion::Fix<F>& x) {
    return withStackRoom([&] {
      return Int(hashable::Hashable1<F>::liftHashWithSalt(hashable::HashWithSaltOf<recursion::Fix<F>>{}, salt,
                                                          x.unFix()));
    });
  }
};

namespace recursion::detail {
template <class F>
void showFix(Int d, const Fix<F>& x, String& out) {
  withStackRoom([&] {
    strata::kiln::showParenIn(d >= 11, out, [&] {
      out += "Fix ";
      Show1<F>::liftShowsPrec([](Int e, const Fix<F>& y, String& p) { showFix(e, y, p); },
                              [](const List<Fix<F>>& ys, String& p) { strata::showList(ys, p); }, 11, x.unFix(),
                              out);
    });
  });
}

// The reader refers to itself through a parser built when it runs, so
// building it does not recurse.
template <class F>
ReadPrec<Fix<F>> readFix() {
  ReadPrec<Fix<F>> self([](Int n) { return readFix<F>().at(n); });
  ReadPrec<std::vector<Fix<F>>> selfList([](Int n) { return Read<Fix<F>>::readListPrec().at(n); });
  return readData<Fix<F>>({::strata::kiln::readUnaryWith<Fix<F>>(
      Read1<F>::liftReadPrec(std::move(self), std::move(selfList)), "Fix",
      [](App<F, Fix<F>>&& l) { return Fix<F>(std::move(l)); })});
}
}  // namespace recursion::detail

namespace recursion {
// max yields its second argument unless the first compares greater, min
// its first unless it compares greater.
template <class T>
  requires detail::IsFixedPoint<T>::value
const T& max(const T& a, const T& b) {
  return (a <=> b) > 0 ? a : b;
}
template <class T>
  requires detail::IsFixedPoint<T>::value
const T& min(const T& a, const T& b) {
  return (a <=> b) > 0 ? b : a;
}
}  // namespace recursion

}  // namespace strata
