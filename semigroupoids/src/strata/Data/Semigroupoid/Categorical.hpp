// An identity added to any semigroupoid: a Categorical<S, A, B> is Id (only
// where A and B are one type) or Embed of S's arrow. Composition with Id
// returns the other operand untouched; only two embedded arrows reach S's o.
//
//   namespace sg = strata::semigroupoids;
//   sg::Categorical<TyFunction, Int, Int> i = sg::Id, e = sg::Embed(inc);
//   sg::runCategorical([](TypeEq<Int, Int>) { return 0; }, [](const auto& f) { return f(1); }, e);   // 2
#pragma once

#include "strata/Data/Semigroupoid.hpp"

#include <cstdlib>
#include <variant>

namespace strata::semigroupoids {

// The constructor Id: converts to any Categorical whose ends agree.
struct Id_ {};
inline constexpr Id_ Id{};

template <class S, class A, class B>
class Categorical {
 public:
  Categorical(Id_)  // NOLINT: the constructor Id
    requires std::same_as<A, B>
      : v_(std::in_place_index<0>) {}
  static Categorical embed(App2<S, A, B> f) { return Categorical(std::move(f)); }

  // 0 for Id, 1 for Embed.
  std::size_t index() const noexcept { return v_.index(); }
  bool isId() const noexcept { return v_.index() == 0; }
  const App2<S, A, B>& embedded() const { return std::get<1>(v_); }

 private:
  struct IdCase {};
  explicit Categorical(App2<S, A, B> f) : v_(std::in_place_index<1>, std::move(f)) {}
  std::variant<IdCase, App2<S, A, B>> v_;
};

// The constructor Embed; the tag and ends come from the arrow.
template <class KAB>
Categorical<Tag2Of<KAB>, typename TyCon2Of<KAB>::arg1, typename TyCon2Of<KAB>::arg2> Embed(const KAB& f) {
  return Categorical<Tag2Of<KAB>, typename TyCon2Of<KAB>::arg1, typename TyCon2Of<KAB>::arg2>::embed(f);
}

// forId receives the evidence that A and B agree; forEmbed the held arrow.
template <class OnId, class OnEmbed, class S, class A, class B>
auto runCategorical(OnId&& forId, OnEmbed&& forEmbed, const Categorical<S, A, B>& c) {
  using R = ResultOf<OnEmbed&, const App2<S, A, B>&>;
  if (c.isId()) {
    if constexpr (std::same_as<A, B>)
      return R(std::invoke(forId, TypeEq<A, B>(Refl)));
    else
      std::abort();  // Id exists only where A and B agree
  }
  return R(std::invoke(forEmbed, c.embedded()));
}

template <class S>
  requires IsSemigroupoid<S>
struct Semigroupoid<TyCon2<Categorical, S>> {
  template <class J, class B, class A>
  static Categorical<S, A, B> o(const Categorical<S, J, B>& f, const Categorical<S, A, J>& g) {
    if (f.isId()) {
      if constexpr (std::same_as<J, B>) return g;
      std::abort();
    }
    if (g.isId()) {
      if constexpr (std::same_as<A, J>) return f;
      std::abort();
    }
    return Categorical<S, A, B>::embed(Semigroupoid<S>::o(f.embedded(), g.embedded()));
  }
};

}  // namespace strata::semigroupoids

namespace strata {

template <class S>
  requires semigroupoids::IsSemigroupoid<S>
struct Category<TyCon2<semigroupoids::Categorical, S>> {
  template <class A>
  static semigroupoids::Categorical<S, A, A> id() {
    return semigroupoids::Id;
  }
  template <class C, class B, class A>
  static semigroupoids::Categorical<S, A, C> compose(const semigroupoids::Categorical<S, B, C>& f,
                                                     const semigroupoids::Categorical<S, A, B>& g) {
    return semigroupoids::Semigroupoid<TyCon2<semigroupoids::Categorical, S>>::o(f, g);
  }
};

}  // namespace strata
