// The pure exception carrier over Identity, a state carrier, a writer, a
// list and IO: throwing and catching as values, choice, the guarded step
// (built on IO's own when the base is IO), folds over carried exceptions.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Control/Monad/Catch/Pure.hpp"
#include "strata_test/ExpectError.hpp"

namespace strata::exceptions {
namespace test_catch_pure {

using C = TyCon<CatchT, TyIdentity>;

template <class A>
String outcome(const Either<std::exception_ptr, A>& x) {
  if (x.isRight()) return "Right " + show(x.right());
  String out = "Left ";
  showsException(x.left(), out);
  return out;
}

TEST(CatchPure, ThrowCatchAndFail) {
  EXPECT_EQ(outcome(runCatch(throwM<C, Int>(ErrorCall("x")))), "Left x");
  EXPECT_EQ(outcome(runCatch(pure<C>(Int(2)))), "Right 2");
  auto onCall = [](const ErrorCall&) { return pure<C>(Int(1)); };
  auto onArith = [](const ArithException&) { return pure<C>(Int(1)); };
  EXPECT_EQ(outcome(runCatch(catch_(throwM<C, Int>(ErrorCall("x")), onCall))), "Right 1");
  auto other = runCatch(throwM<C, Int>(ErrorCall("x")));
  auto passed = runCatch(catch_(Catch<Int>{Identity(other)}, onArith));
  EXPECT_EQ(passed.left(), other.left());
  auto failed = runCatch(fail_<C, Int>("no parse"));
  ASSERT_TRUE(failed.isLeft());
  auto io = fromException<IOException>(failed.left());
  ASSERT_TRUE(io.has_value());
  EXPECT_EQ(io->ioeType(), IOErrorType::UserError);
  EXPECT_EQ(io->ioeDescription(), "no parse");
  auto none = fromException<IOException>(runCatch(empty<C, Int>()).left());
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->ioeDescription(), "");
  EXPECT_EQ(runCatch(empty<C, Int>()).left(), runCatch(empty<C, Int>()).left());
  EXPECT_EQ(outcome(runCatch(catchIOError(fail_<C, Int>("f"), [](const IOException&) { return pure<C>(Int(0)); }))), "Right 0");
  EXPECT_EQ(outcome(runCatch(mask<C>([](const auto& restore) { return restore(pure<C>(Int(4))); }))), "Right 4");
}

TEST(CatchPure, Choice) {
  auto bad = [](const char* w) { return throwM<C, Int>(ErrorCall(w)); };
  EXPECT_EQ(outcome(runCatch(alt(bad("a"), pure<C>(Int(2))))), "Right 2");
  EXPECT_EQ(outcome(runCatch(alt(bad("a"), bad("b")))), "Left b");
  EXPECT_EQ(outcome(runCatch(alt(pure<C>(Int(1)), bad("b")))), "Right 1");
  EXPECT_EQ(outcome(runCatch(many(bad("a")))), "Right []");
  EXPECT_EQ(outcome(runCatch(some(bad("a")))), "Left a");
  // many stops at the first exception: a counter in the state runs out.
  using S = TyCon<CatchT, TyCon<strict::StateT, Int, TyIdentity>>;
  auto step = strata::bind(effectclasses::get<S>(), [](Int n) {
    return n >= 3 ? throwM<S, Int>(ErrorCall("done")) : then(effectclasses::put<S>(n + 1), pure<S>(n));
  });
  auto [xs, n] = strict::runState(runCatchT(many(step)), Int(0));
  EXPECT_EQ(outcome(xs), "Right [0,1,2]");
  EXPECT_EQ(n, 3);
}

TEST(CatchPure, GeneralBracket) {
  std::vector<String> log;
  auto release = [&log](Int, const ExitCase<Int>& ec) {
    log.push_back(show(ec));
    return pure<C>(Int(7));
  };
  auto releaseBad = [&log](Int, const ExitCase<Int>& ec) {
    log.push_back(show(ec));
    return throwM<C, Int>(ErrorCall("release"));
  };
  auto ok = [](Int) { return pure<C>(Int(5)); };
  auto bad = [](Int) { return throwM<C, Int>(ErrorCall("use")); };
  EXPECT_EQ(outcome(runCatch(generalBracket(pure<C>(Int(0)), release, ok))), "Right (5,7)");
  EXPECT_EQ(outcome(runCatch(generalBracket(pure<C>(Int(0)), release, bad))), "Left use");
  EXPECT_EQ(outcome(runCatch(generalBracket(pure<C>(Int(0)), releaseBad, bad))), "Left release");
  EXPECT_EQ(outcome(runCatch(generalBracket(throwM<C, Int>(ErrorCall("acquire")), release, ok))), "Left acquire");
  EXPECT_EQ(log, (std::vector<String>{"ExitCaseSuccess 5", "ExitCaseException use", "ExitCaseException use"}));
}

// Over IO only carried exceptions are the carrier's: one IO raises itself
// in use leaves generalBracket (and finally) at once, without release; a
// carried one reaches release with its exit case and is the result.
TEST(CatchPure, BracketOverIO) {
  using CI = TyCon<CatchT, TyIO>;
  std::vector<String> log;
  auto release = [&log](Unit, const ExitCase<Int>& ec) {
    return lift<TyTrans<CatchT>>(io([&log, ec] { log.push_back(show(ec)); }));
  };
  auto raisedByIO = [](Unit) { return lift<TyTrans<CatchT>>(io([]() -> Int { throw ErrorCall("io"); })); };
  auto carried = [](Unit) { return throwM<CI, Int>(ErrorCall("carried")); };
  EXPECT_THROW(runIO(runCatchT(generalBracket(pure<CI>(unit), release, raisedByIO))), ErrorCall);
  EXPECT_EQ(outcome(runIO(runCatchT(generalBracket(pure<CI>(unit), release, carried)))), "Left carried");
  EXPECT_EQ(log, (std::vector<String>{"ExitCaseException carried"}));
  int finals = 0;
  auto fin = lift<TyTrans<CatchT>>(io([&finals] { ++finals; }));
  EXPECT_THROW(runIO(runCatchT(finally(raisedByIO(unit), fin))), ErrorCall);
  EXPECT_EQ(finals, 0);
  EXPECT_EQ(outcome(runIO(runCatchT(finally(carried(unit), fin)))), "Left carried");
  EXPECT_EQ(finals, 1);
  // IO's own exceptions are not carried: catch and <|> let them pass.
  auto handled = catchAll(raisedByIO(unit), [](const std::exception_ptr&) { return pure<CI>(Int(0)); });
  EXPECT_THROW(runIO(runCatchT(handled)), ErrorCall);
  EXPECT_THROW(runIO(runCatchT(alt(raisedByIO(unit), pure<CI>(Int(1))))), ErrorCall);
}

// State changes and output before an exception stay in the base.
TEST(CatchPure, BaseEffectsBeforeAnException) {
  using S = TyCon<CatchT, TyCon<strict::StateT, Int, TyIdentity>>;
  auto m = catchAll(then(effectclasses::put<S>(Int(8)), throwM<S, Int>(ErrorCall("x"))),
                    [](const std::exception_ptr&) { return effectclasses::get<S>(); });
  auto [r, s] = strict::runState(runCatchT(m), Int(0));
  EXPECT_EQ(outcome(r), "Right 8");
  EXPECT_EQ(s, 8);
  using W = TyCon<CatchT, TyCon<strict::WriterT, String, TyIdentity>>;
  auto wrote = then(effectclasses::tell<W>("w"), throwM<W, Int>(ErrorCall("x")));
  auto [l, out] = strict::runWriter(runCatchT(effectclasses::listen(wrote)));
  EXPECT_EQ(outcome(l.isLeft() ? Either<std::exception_ptr, Int>(Left(l.left())) : Either<std::exception_ptr, Int>(Right(Int(0)))),
            "Left x");
  EXPECT_EQ(out, "w");
  auto [p, out2] = strict::runWriter(runCatchT(effectclasses::censor([](const String& w) { return w + w; }, wrote)));
  EXPECT_TRUE(p.isLeft());
  EXPECT_EQ(out2, "w");
  static_assert(effectclasses::IsMonadRWS<TyCon<CatchT, TyCon<strict::RWST, Int, String, Int, TyIdentity>>>);
}

// Folds see only the values.
TEST(CatchPure, FoldsOverCarriedExceptions) {
  using L = TyCon<CatchT, TyCon<List>>;
  auto bad = toException(ErrorCall("x"));
  CatchT<TyCon<List>, Int> none{List<Either<std::exception_ptr, Int>>{Left(bad), Left(bad)}};
  CatchT<TyCon<List>, Int> some_{List<Either<std::exception_ptr, Int>>{Left(bad), Right(Int(3)), Right(Int(1))}};
  (void)sizeof(L);
  EXPECT_EQ(length(none), 0);
  EXPECT_TRUE(null(none));
  EXPECT_TRUE(toList(none).null());
  strata_test::expectError("maximum: empty structure", [&] { (void)maximum(none); });
  strata_test::expectError("minimum: empty structure", [&] { (void)minimum(none); });
  EXPECT_EQ(length(some_), 2);
  EXPECT_EQ(toList(some_), (List<Int>{3, 1}));
  EXPECT_EQ(sum(some_), 4);
}

// The one-sided folds start from the first (last) value, skipping carried
// exceptions at either end, and raise when only exceptions are carried.
TEST(CatchPure, FoldsWithoutStartingValue) {
  auto bad = toException(ErrorCall("x"));
  using Cell = Either<std::exception_ptr, Int>;
  CatchT<TyCon<List>, Int> none{List<Cell>{Left(bad)}};
  CatchT<TyCon<List>, Int> mixed{List<Cell>{Left(bad), Right(Int(10)), Left(bad), Right(Int(3)), Right(Int(2)), Left(bad)}};
  CatchT<TyCon<List>, Int> one{List<Cell>{Left(bad), Right(Int(7)), Left(bad)}};
  int steps = 0;
  auto minusR = [&steps](Int x, const Lazy<Int>& r) { ++steps; return x - *r; };
  auto minusL = [](Int acc, Int x) { return acc - x; };
  EXPECT_EQ(foldr1(minusR, mixed), 10 - (3 - 2));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(foldl1(minusL, mixed), (10 - 3) - 2);
  EXPECT_EQ(foldr1(minusR, one), 7);
  EXPECT_EQ(foldl1(minusL, one), 7);
  // The rest is folded only when the step asks for it.
  steps = 0;
  EXPECT_EQ(foldr1([&steps](Int x, const Lazy<Int>&) { ++steps; return x; }, mixed), 10);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(foldMapStrict([](Int x) { return List<Int>{x}; }, mixed), (List<Int>{10, 3, 2}));
  strata_test::expectError("foldr1: empty structure", [&] { (void)foldr1(minusR, none); });
  strata_test::expectError("foldl1: empty structure", [&] { (void)foldl1(minusL, none); });
}

// A carried exception is put back unchanged, the function never called for it.
TEST(CatchPure, Traversal) {
  int calls = 0;
  auto half = [&calls](Int x) {
    ++calls;
    return x % 2 == 0 ? Just(x / 2) : Maybe<Int>();
  };
  auto r = traverse(half, pure<C>(Int(8)));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(outcome(runCatch(*r)), "Right 4");
  EXPECT_FALSE(traverse(half, pure<C>(Int(3))).has_value());
  calls = 0;
  auto carried = traverse(half, throwM<C, Int>(ErrorCall("kept")));
  ASSERT_TRUE(carried.has_value());
  EXPECT_EQ(outcome(runCatch(*carried)), "Left kept");
  EXPECT_EQ(calls, 0);
  CatchT<TyCon<List>, Int> mixed{List<Either<std::exception_ptr, Int>>{Right(Int(2)), Left(toException(ErrorCall("x"))), Right(Int(6))}};
  auto all = traverse(half, mixed);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(toList(*all), (List<Int>{1, 3}));
  EXPECT_EQ(calls, 2);
}

// mfix: a function that never looks at its argument gives its result, an
// exception included; one that looks at it then raises the error.
TEST(CatchPure, FixedPoints) {
  auto ignores = [](Lazy<Int>) { return throwM<C, Int>(ErrorCall("own")); };
  EXPECT_EQ(outcome(runCatch(MonadFix<C>::mfix<Int>(ignores))), "Left own");
  EXPECT_EQ(outcome(runCatch(MonadFix<C>::mfix<Int>([](Lazy<Int>) { return pure<C>(Int(3)); }))), "Right 3");
  Lazy<Int> kept = Lazy<Int>::ready(0);
  auto looks = [&kept](Lazy<Int> x) {
    kept = x;
    return throwM<C, Int>(ErrorCall("own"));
  };
  (void)runCatch(MonadFix<C>::mfix<Int>(looks));
  try {
    (void)kept.force();
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "empty mfix argument");
    ASSERT_TRUE(e.callStack().has_value());
    const auto& [fn, at] = e.callStack()->front();
    EXPECT_EQ(fn, "error");
    EXPECT_EQ(at, (SrcLoc{"exceptions", "Control.Monad.Catch.Pure", "exceptions/src/Control/Monad/Catch/Pure", 130, 16, 130, 21}));
  }
}

}  // namespace test_catch_pure
}  // namespace strata::exceptions
