// The output capability: its laws over every carrier that holds or passes
// it, and what listen and pass do with failures and state changes above it.
#include "observe.hpp"

namespace strata::effectclasses::testing {
namespace test_writer_class {

using Id = TyIdentity;
using Ei = TyCon<Either, String>;

template <class T>
void writerLaws() {
  const String w = "ab";
  // The mark goes at the end, so a changed output is told apart from the plain one: "ab" becomes
  // "ab!".
  auto loud = [](const String& x) { return x + "!"; };
  using P = std::pair<Unit, String>;
  EXPECT_EQ(observe(listen(tell<T>(w))), observe(then(tell<T>(w), pure<T>(P(unit, w)))));
  // An action without output is heard as the empty string, so `listen` still returns a pair.
  EXPECT_EQ(observe(listen(pure<T>(Int(3)))), observe(pure<T>(std::pair<Int, String>(3, ""))));
  EXPECT_EQ(observe(censor(loud, tell<T>(w))), observe(tell<T>(loud(w))));
  // `listens` pairs the result with the length of "ab", which is 2, and the output itself stays as
  // told.
  EXPECT_EQ(observe(listens([](const String& x) { return Int(x.size()); }, tell<T>(w))),
            observe(then(tell<T>(w), pure<T>(std::pair<Unit, Int>(unit, 2)))));
  EXPECT_EQ(observe(writer<T>(std::pair<Int, String>(5, w))), observe(then(tell<T>(w), pure<T>(Int(5)))));
  using F = Function<String(String)>;
  // `pass` takes the function out of the result and applies it to the output, leaving 6 with
  // "ab!". The lambda is wrapped in `F` to give the pair a nameable type.
  EXPECT_EQ(observe(pass(then(tell<T>(w), pure<T>(std::pair<Int, F>(6, F(loud)))))), observe(then(tell<T>(loud(w)), pure<T>(Int(6)))));
  // censor touches only the censored action's output.
  auto drop = [](const String&) { return String(); };
  // Only "ab" is dropped; "x" before it and "y" after it stay, which leaves "xy".
  EXPECT_EQ(observe(then(tell<T>("x"), then(censor(drop, tell<T>(w)), tell<T>("y")))), observe(tell<T>("xy")));
}


constexpr auto writers = []<class T>() { writerLaws<T>(); };

template <class B>
using RWSOver = TyCon<RWST, Int, String, Int, B>;
template <class B>
using SRWSOver = TyCon<strict::RWST, Int, String, Int, B>;

template <class B>
using WOver = TyCon<WriterT, String, B>;
template <class B>
using SWOver = TyCon<strict::WriterT, String, B>;

TEST(WriterClass, LawsOverHolders) {
  over(STRATA_ROWS(TyCon<std::pair, String>, WOver<TyIO>, SWOver<Id>, RWSOver<Ei>, SRWSOver<TyIO>), writers);
}
using WI = SWOver<Id>;
using WE = SWOver<Ei>;
using WO = SWOver<TyIO>;
TEST(WriterClass, LawsOverPassers) {
  over(STRATA_ROWS(TyCon<ErrorT, String, WI>, TyCon<ExceptT, String, WE>, TyCon<IdentityT, WO>, TyCon<MaybeT, WI>,
                   TyCon<ReaderT, Int, WE>, TyCon<StateT, Int, WO>, TyCon<strict::StateT, Int, WI>),
       writers);
}

// The pairs directly, and what listen and pass do with a failure or a
// state change of the carrier above the output.
TEST(WriterClass, PairsAndPassers) {
  using P = TyCon<std::pair, String>;
  // The order turns round here: `writer` takes the value first and the output second, while the
  // pair carrier holds the output first.
  EXPECT_EQ(writer<P>(std::pair<Int, String>(1, "w")), (std::pair<String, Int>("w", 1)));
  EXPECT_EQ(tell<P>("w"), (std::pair<String, Unit>("w", unit)));
  EXPECT_EQ(listen(std::pair<String, Int>("w", 1)), (std::pair<String, std::pair<Int, String>>("w", {1, "w"})));
  using F = Function<String(String)>;
  auto twice = F([](String x) { return x + x; });
  EXPECT_EQ(pass(std::pair<String, std::pair<Int, F>>("w", {1, twice})), (std::pair<String, Int>("ww", 1)));
  EXPECT_EQ(censor(twice, std::pair<String, Int>("w", 1)), (std::pair<String, Int>("ww", 1)));

  using E = TyCon<ExceptT, String, WI>;
  // The output layer lies below `ExceptT`, so "w1" outlives the failure. There is no value for
  // `listen` to pair it with, and `censor` leaves it as "w1", not "w1w1". The empty `MaybeT`
  // result below behaves alike.
  auto failsAfterOutput = then(tell<E>("w1"), ExceptT<String, WI, Int>{pure<WI>(Either<String, Int>(Left(String("e"))))});
  EXPECT_EQ(observe(listen(failsAfterOutput)), "(Left \"e\",\"w1\")");
  EXPECT_EQ(observe(censor(twice, failsAfterOutput)), "(Left \"e\",\"w1\")");
  using Mb = TyCon<MaybeT, WI>;
  auto emptyAfterOutput = then(tell<Mb>("w1"), MaybeT<WI, Int>{pure<WI>(Maybe<Int>())});
  EXPECT_EQ(observe(listen(emptyAfterOutput)), "(Nothing,\"w1\")");
  EXPECT_EQ(observe(censor(twice, emptyAfterOutput)), "(Nothing,\"w1\")");
  using S = TyCon<StateT, Int, WO>;
  // The observed shape is ((result, state), output). `listen` changes only the result, from 2 to
  // (2,"s"), and the state 4 stays. After `censor` doubles the output to "ss", `get` still finds
  // 4.
  auto step = then(put<S>(Int(4)), then(tell<S>("s"), pure<S>(Int(2))));
  EXPECT_EQ(observe(listen(step)), "(((2,\"s\"),4),\"s\")");
  EXPECT_EQ(observe(then(censor(twice, step), get<S>())), "((4,4),\"ss\")");
}

// The lazy state form takes listen's and pass's pairs apart only when used;
// the strict form when the step runs.
TEST(WriterClass, StateFormsAndFailingSteps) {
  auto bad = [](Int) -> std::pair<Int, Int> { throw ErrorCall("step"); };
  using LS = TyCon<StateT, Int, WI>;
  // Running stands outside the throw check on purpose: the lazy form has to finish without
  // applying `bad`, and the exception comes only when the result is forced.
  auto lazyRun = runStateT(listen(state<LS>(bad)), s0);
  EXPECT_THROW(lazyRun.runWriterT.runIdentity.first.first.force(), ErrorCall);
  // `put` replaces the pending state unexamined and the result goes unused, so `bad` never runs
  // and the state is 3.
  EXPECT_EQ(observe(then(listen(state<LS>(bad)), put<LS>(Int(3)))), "(((),3),\"\")");
  using SS = TyCon<strict::StateT, Int, WI>;
  // The same sequence throws in the strict form, because the step takes its pair apart as it runs,
  // whether or not the parts are used later.
  EXPECT_THROW(observe(then(listen(state<SS>(bad)), put<SS>(Int(3)))), ErrorCall);
}

}  // namespace test_writer_class
}  // namespace strata::effectclasses::testing
