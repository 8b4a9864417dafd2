// What the wrapper of generic defaults implements, with and without a
// representation under it, and which carriers have which representations.
#include <gtest/gtest.h>

#include "samples.hpp"
#include "strata/Control/Monad/Trans/Instances.hpp"
#include "strata/Data/Functor/Classes/Generic.hpp"

namespace liftshim_records {
// A constructor with no representation and no functor.
template <class A>
struct Plain {
  A v;
};
}  // namespace liftshim_records

namespace strata::liftshim {
namespace test_liftshim_records {

using generics::IsGeneric;
using generics::IsGeneric1;
using NoRep = TyCon<liftshim_records::Plain>;

template <class F>
concept Reads1 = requires(ReadPrec<Int> rp, ReadPrec<std::vector<Int>> rl) {
  { Read1<F>::liftReadPrec(rp, rl) } -> std::same_as<ReadPrec<App<F, Int>>>;
};
// The eight interfaces of the wrapper over F, at Int.
template <class F>
constexpr bool allEight() {
  using W = FunctorClassesDefault<F, Int>;
  using T = TyCon<FunctorClassesDefault, F>;
  return std::equality_comparable<W> && std::totally_ordered<W> && IsShow<W> && IsRead<W> && IsEq1<T> && IsOrd1<T> &&
         IsShow1<T> && Reads1<T>;
}
template <class F>
constexpr bool noneOfTheEight() {
  using W = FunctorClassesDefault<F, Int>;
  using T = TyCon<FunctorClassesDefault, F>;
  return !std::equality_comparable<W> && !std::three_way_comparable<W> && !IsShow<W> && !IsRead<W> && !IsEq1<T> &&
         !IsOrd1<T> && !IsShow1<T> && !Reads1<T>;
}

TEST(LiftshimRecords, TheWrapperHasItsInterfacesWhereTheRepresentationIs) {
  static_assert(allEight<TyCon<samples::Sample, samples::MiscRT>>() && allEight<TyExpr>());
  static_assert(noneOfTheEight<NoRep>());
  // It is a wrapper and nothing more.
  static_assert(!IsFunctor<TyCon<FunctorClassesDefault, TyExpr>>);
}

TEST(LiftshimRecords, RepresentationsOfTheCarriers) {
  using I = TyIdentity;
  // Every carrier and wrapper has Generic.
  static_assert(IsGeneric<Constant<Int, Bool>> && IsGeneric<IdentityT<I, Int>> && IsGeneric<Backwards<I, Int>> &&
                IsGeneric<Reverse<I, Int>> && IsGeneric<ReaderT<Int, I, Int>> && IsGeneric<MaybeT<I, Int>> &&
                IsGeneric<ExceptT<String, I, Int>> && IsGeneric<Lift<I, Int>>);
  static_assert(IsGeneric<ContT<Int, I, Int>> && IsGeneric<StateT<Int, I, Int>> &&
                IsGeneric<strict::StateT<Int, I, Int>> && IsGeneric<WriterT<String, I, Int>> &&
                IsGeneric<strict::WriterT<String, I, Int>> && IsGeneric<RWST<Int, String, Int, I, Int>> &&
                IsGeneric<strict::RWST<Int, String, Int, I, Int>> && IsGeneric<AccumT<String, I, Int>> &&
                IsGeneric<SelectT<Int, I, Int>>);
  // Generic1 where the element sits in a representable place.
  static_assert(IsGeneric1<TyCon<Constant, Int>> && IsGeneric1<TyCon<IdentityT, I>> &&
                IsGeneric1<TyCon<Backwards, I>> && IsGeneric1<TyCon<Reverse, I>> &&
                IsGeneric1<TyCon<ReaderT, Int, I>> && IsGeneric1<TyCon<MaybeT, I>> &&
                IsGeneric1<TyCon<ExceptT, String, I>> && IsGeneric1<TyCon<Lift, I>>);
  // The optional and error carriers map inside m, so they need its functor.
  static_assert(!IsGeneric1<TyCon<MaybeT, NoRep>> && !IsGeneric1<TyCon<ExceptT, String, NoRep>>);
  static_assert(IsGeneric1<TyCon<IdentityT, NoRep>> && IsGeneric1<TyCon<ReaderT, Int, NoRep>>);
  // No Generic1 where the element is an argument or sits beside the state.
  static_assert(!IsGeneric1<TyCon<ContT, Int, I>> && !IsGeneric1<TyCon<StateT, Int, I>> &&
                !IsGeneric1<TyCon<strict::StateT, Int, I>> && !IsGeneric1<TyCon<WriterT, String, I>> &&
                !IsGeneric1<TyCon<strict::WriterT, String, I>> && !IsGeneric1<TyCon<RWST, Int, String, Int, I>> &&
                !IsGeneric1<TyCon<strict::RWST, Int, String, Int, I>> && !IsGeneric1<TyCon<AccumT, String, I>> &&
                !IsGeneric1<TyCon<SelectT, Int, I>>);
}

TEST(LiftshimRecords, ReflectionOfConstant) {
  static_assert(IsData<Constant<Int, Bool>> && IsTypeable<Constant<Int, Bool>>);
  static_assert(IsData<Constant<Maybe<String>, Double>>);
  // Both parameters need Data.
  static_assert(!IsData<Constant<liftshim_records::Plain<Int>, Int>> && !IsData<Constant<Int, liftshim_records::Plain<Int>>>);
  // The other carriers get representations only.
  static_assert(!IsData<IdentityT<TyIdentity, Int>>);
}

}  // namespace test_liftshim_records
}  // namespace strata::liftshim
