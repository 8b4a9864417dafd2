// The container and consumer interfaces of a carrier whose one field is an
// M structure of G structures (ExceptT and ErrorT over Either, MaybeT over
// Maybe, ListT over List): folds, traversals and lifted comparisons are
// those of Compose<M, G>, Show1 shows the carrier's name and its field, and
// Contravariant maps the field with M's contramap. A carrier specialises
// the interface by deriving from the piece here.
//
//   template <class E, class M> struct Foldable<TyCon<ExceptT, E, M>>
//       : detail::ComposedFoldable<TyCon<ExceptT, E, M>, M, TyCon<Either, E>> {};
#pragma once

#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Function.hpp"

namespace strata::platform::detail {

// The carrier's one field (every carrier is a one-member aggregate).
template <class TA>
const auto& carrierField(const TA& x) {
  const auto& [inner] = x;
  return inner;
}

template <class Tag, class M, class G>
struct ComposedFoldable : FoldableDefaults<Foldable<Tag>, Tag> {
  template <class Fn, class TA>
  static auto foldMap(Fn&& f, const TA& x) {
    return Foldable<TyCon<Compose, M, G>>::foldMap(std::forward<Fn>(f), Compose<M, G, ArgOf<TA>>(carrierField(x)));
  }
};
template <class Tag, class M, class G>
struct ComposedTraversable : TraversableDefaults<Traversable<Tag>, Tag> {
  template <class H, class Fn, class TA>
  static auto traverse(Fn&& f, const TA& x) {
    using A = ArgOf<TA>;
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    auto r = Traversable<TyCon<Compose, M, G>>::template traverse<H>(std::forward<Fn>(f), Compose<M, G, A>(carrierField(x)));
    return Functor<H>::fmap([](const Compose<M, G, B>& c) { return App<Tag, B>{c.getCompose}; }, r);
  }
};
template <class M, class G>
struct ComposedEq1 {
  template <class Eq, class TA, class TB>
  static Bool liftEq(const Eq& eq, const TA& a, const TB& b) {
    return Eq1<TyCon<Compose, M, G>>::liftEq(eq, Compose<M, G, ArgOf<TA>>(carrierField(a)), Compose<M, G, ArgOf<TB>>(carrierField(b)));
  }
};
template <class M, class G>
struct ComposedOrd1 {
  template <class Cmp, class TA, class TB>
  static Ordering liftCompare(const Cmp& cmp, const TA& a, const TB& b) {
    return Ord1<TyCon<Compose, M, G>>::liftCompare(cmp, Compose<M, G, ArgOf<TA>>(carrierField(a)),
                                                   Compose<M, G, ArgOf<TB>>(carrierField(b)));
  }
};
// Self::name is the carrier's constructor name.
template <class Self, class Tag, class M, class G>
struct ComposedShow1 : Show1Defaults<Self, Tag> {
  template <class Sp, class Sl, class TA>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const TA& x, String& out) {
    using A = ArgOf<TA>;
    auto spG = [&](Int e, const App<G, A>& g, String& o) { Show1<G>::liftShowsPrec(sp, sl, e, g, o); };
    auto slG = [&](const List<App<G, A>>& gs, String& o) { Show1<G>::liftShowList(sp, sl, gs, o); };
    showParenIn(d > 10, out, [&] {
      out += Self::name;
      out += ' ';
      Show1<M>::liftShowsPrec(spG, slG, 11, carrierField(x), out);
    });
  }
};
template <class Tag, class M, class G>
struct ComposedContravariant {
  template <class Fn, class TA>
  static auto contramap(Fn&& f, const TA& x) {
    using A = ArgOf<TA>;
    using B = ParamOf_t<Fn>;
    Function<App<G, A>(App<G, B>)> inner = [f = std::decay_t<Fn>(std::forward<Fn>(f))](App<G, B> y) { return App<G, A>(Functor<G>::fmap(f, y)); };
    return App<Tag, B>{Contravariant<M>::contramap(inner, carrierField(x))};
  }
};

}  // namespace strata::platform::detail
