// The state capability: its laws over every carrier that holds or passes a
// state, the laziness of the lazy forms and of modify against modify', and
// the defaults (long runs of modify': test_state_class_deep.cpp).
#include "observe.hpp"

namespace strata::effectclasses::testing {
namespace test_state_class {

using Id = TyIdentity;
using Ei = TyCon<Either, String>;

template <class T>
void stateLaws() {
  auto f = [](Int s) { return s * 3 + 1; };
  const Int fs = f(s0);
  EXPECT_EQ(observe(then(put<T>(Int(7)), get<T>())), observe(then(put<T>(Int(7)), pure<T>(Int(7)))));
  EXPECT_EQ(observe(then(modify<T>(f), get<T>())), observe(then(put<T>(fs), pure<T>(fs))));
  EXPECT_EQ(observe(then(modifyStrict<T>(f), get<T>())), observe(then(put<T>(fs), pure<T>(fs))));
  EXPECT_EQ(observe(state<T>([](Int s) { return std::pair<Int, Int>(s + 5, s * 2); })),
            observe(then(put<T>(2 * s0), pure<T>(s0 + 5))));
  EXPECT_EQ(observe(gets<T>(f)), observe(pure<T>(fs)));
  EXPECT_EQ(observe(strata::bind(get<T>(), [](Int s) { return put<T>(s); })), observe(pure<T>(unit)));
}

// Every carrier once, the bases taken in turn, so that each form meets
// each base somewhere; the carriers without a state of their own over a
// state carrier.
using Holders = std::tuple<TyCon<StateT, Int, Id>, TyCon<StateT, Int, TyIO>, TyCon<strict::StateT, Int, Ei>,
                           TyCon<RWST, Int, String, Int, Ei>, TyCon<strict::RWST, Int, String, Int, TyIO>,
                           TyCon<strict::RWST, Int, String, Int, Id>>;
using SI = TyCon<strict::StateT, Int, Id>;
using SE = TyCon<strict::StateT, Int, Ei>;
using LO = TyCon<StateT, Int, TyIO>;
using Passers = std::tuple<TyCon<ContT, String, SI>, TyCon<ErrorT, String, SE>, TyCon<ExceptT, String, LO>, TyCon<IdentityT, SI>,
                           TyCon<ListT, SE>, TyCon<MaybeT, LO>, TyCon<ReaderT, Int, SI>, TyCon<WriterT, String, SE>,
                           TyCon<strict::WriterT, String, LO>>;

constexpr auto states = []<class T>() { stateLaws<T>(); };

TEST(StateClass, LawsOverHolders) { over(static_cast<Holders*>(nullptr), states); }
TEST(StateClass, LawsOverPassers) { over(static_cast<Passers*>(nullptr), states); }

// What a passing carrier adds to a lifted step: one success, nothing else;
// through ReaderT the environment plays no part.
TEST(StateClass, LiftingAddsOnlySuccess) {
  using L = TyCon<ListT, SE>;
  EXPECT_EQ(observe(then(put<L>(Int(4)), get<L>())), "Right ([4],4)");
  using Mb = TyCon<MaybeT, LO>;
  EXPECT_EQ(observe(modify<Mb>([](Int s) { return s + 1; })), "(Just (),2)");
  using Ex = TyCon<ExceptT, String, LO>;
  EXPECT_EQ(observe(gets<Ex>([](Int s) { return s * 10; })), "(Right 10,1)");
  using Er = TyCon<ErrorT, String, SE>;
  EXPECT_EQ(observe(get<Er>()), "Right (Right 1,1)");
  using Rd = TyCon<ReaderT, Int, SI>;
  auto step = modify<Rd>([](Int s) { return s + 5; });
  EXPECT_EQ(strict::runState(runReaderT(step, Int(1)), Int(0)), strict::runState(runReaderT(step, Int(99)), Int(0)));
  using Rw = TyCon<RWST, Int, String, Int, Id>;
  EXPECT_EQ(observe(then(put<Rw>(Int(3)), state<Rw>([](Int s) { return std::pair<Int, Int>(s, s + 1); }))), "(3,4,\"\")");
}

Int failing(Int) { throw ErrorCall("transition"); }
std::pair<Int, Int> failingPair(Int) { throw ErrorCall("transition"); }

// Lazy forms take a step apart only when a part is used; strict forms when
// the step runs.
TEST(StateClass, LazyFormsFailOnlyWhenUsed) {
  using LR = TyCon<RWST, Int, String, Int, Id>;
  using SR = TyCon<strict::RWST, Int, String, Int, Id>;
  EXPECT_EQ(observe(then(state<LR>(failingPair), put<LR>(Int(3)))), "((),3,\"\")");
  EXPECT_THROW(observe(then(state<LR>(failingPair), get<LR>())), ErrorCall);
  EXPECT_THROW(observe(state<LR>(failingPair)), ErrorCall);
  EXPECT_THROW(observe(then(state<SR>(failingPair), put<SR>(Int(3)))), ErrorCall);

  using LS = TyCon<StateT, Int, Id>;
  EXPECT_EQ(observe(then(modify<LS>(failing), put<LS>(Int(2)))), "((),2)");
  EXPECT_THROW(observe(then(modify<LS>(failing), get<LS>())), ErrorCall);
  EXPECT_THROW(observe(then(modifyStrict<LS>(failing), put<LS>(Int(2)))), ErrorCall);
  // gets leaves its result pending.
  EXPECT_EQ(observe(then(gets<LS>(failing), pure<LS>(Int(0)))), "(0,1)");
  // Through a passing carrier the pending state reaches the lazy base unexamined.
  using Rd = TyCon<ReaderT, Int, LS>;
  LazyPair<Unit, Int> p = runState(runReaderT(modify<Rd>(failing), r0), s0);
  EXPECT_THROW(p.second.force(), ErrorCall);
}

// Two implementations that lean on the defaults: one gives only get and
// put, the other only state.
struct OnlyGetPut {
  Int v;
};
struct OnlyState {
  Int v;
};
using TyGP = TyCon<StateT, OnlyGetPut, Id>;
using TyOS = TyCon<StateT, OnlyState, Id>;

}  // namespace test_state_class
using namespace test_state_class;
}  // namespace strata::effectclasses::testing

namespace strata::effectclasses {
template <>
struct MonadState<testing::TyGP> : MonadStateDefaults<MonadState<testing::TyGP>, testing::TyGP, testing::OnlyGetPut> {
  using S = testing::OnlyGetPut;
  static StateT<S, TyIdentity, S> get() { return strata::get<S, TyIdentity>(); }
  static StateT<S, TyIdentity, Unit> put(Lazy<S> s1) {
    return {[s1](Lazy<S>) { return ::strata::kiln::pureLazyPair<TyIdentity>(Lazy<Unit>::ready(unit), s1); }};
  }
};
template <>
struct MonadState<testing::TyOS> : MonadStateDefaults<MonadState<testing::TyOS>, testing::TyOS, testing::OnlyState> {
  template <class Fn>
    requires std::invocable<Fn&, const testing::OnlyState&>
  static auto state(Fn f) {
    return strata::state<testing::OnlyState, TyIdentity>(std::move(f));
  }
};
}  // namespace strata::effectclasses

namespace strata::effectclasses::testing {
namespace test_state_class {

struct Incomplete {};
using TyNone = TyCon<StateT, Incomplete, Id>;

TEST(StateClass, Defaults) {
  using GP = OnlyGetPut;
  auto bad = [](const GP&) -> std::pair<Int, GP> { throw ErrorCall("transition"); };
  // The default state never applies a transition whose parts go unused.
  EXPECT_EQ(execState(then(state<TyGP>(bad), put<TyGP>(GP{9})), GP{0}).v, 9);
  EXPECT_THROW(execState(then(state<TyGP>(bad), get<TyGP>()), GP{0}), ErrorCall);
  auto swap = [](const GP& s) { return std::pair<Int, GP>(s.v, GP{s.v * 2}); };
  auto [a, s] = runState(state<TyGP>(swap), GP{4});
  EXPECT_EQ(a.force(), 4);
  EXPECT_EQ(s.force().v, 8);

  using OS = OnlyState;
  EXPECT_EQ(evalState(then(put<TyOS>(OS{6}), get<TyOS>()), OS{0}).v, 6);
  EXPECT_EQ(execState(modifyStrict<TyOS>([](const OS& x) { return OS{x.v + 1}; }), OS{2}).v, 3);
  static_assert(IsMonadState<TyGP> && IsMonadState<TyOS>);
}

}  // namespace test_state_class
using namespace test_state_class;
}  // namespace strata::effectclasses::testing

namespace strata::effectclasses {
template <>
struct MonadState<testing::TyNone> : MonadStateDefaults<MonadState<testing::TyNone>, testing::TyNone, testing::Incomplete> {};
static_assert(!IsMonadState<testing::TyNone>, "neither state nor get and put: not an implementation");
}  // namespace strata::effectclasses
