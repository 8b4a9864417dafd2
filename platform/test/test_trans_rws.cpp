// The continuation and reader-writer-state carriers: escapes, delimited
// continuations, the three RWS forms against each other, and the
// continuation-passing writer against the strict one.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/RWS/CPS.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/Writer/CPS.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"

namespace strata {
namespace test_trans_rws {

using TyCt = TyCon<ContT, Int, TyIdentity>;

TEST(TransCont, CallCCEscapes) {
  // Escaping drops the rest of the block; not escaping is the block itself.
  auto block = [](Int x) {
    // With x = 5 the call k(50) leaves the block and the bind to x + 1 is skipped; with x = 1 the
    // other arm yields unit and the block goes on to 2. Both arms must have one type, so k's
    // result is an action of Unit here.
    return callCC<Int, TyIdentity, Int>([x](auto k) {
      return strata::bind(x > 2 ? k(x * 10) : pure<TyCt>(unit), [x](Unit) { return pure<TyCt>(x + 1); });
    });
  };
  EXPECT_EQ(evalCont(block(5)), 50);
  EXPECT_EQ(evalCont(block(1)), 2);
  // What follows the block runs with the escaped value.
  auto after = strata::bind(block(3), [](Int v) { return pure<TyCt>(v + 7); });
  // An escape leaves only its own block: block(3) escapes with 30, and the bind outside it still
  // adds 7.
  EXPECT_EQ(evalCont(after), 37);
  EXPECT_EQ(runCont(pure<TyCt>(Int(4)), [](Int a) { return a * a; }), 16);
  // Over IO an effect after the escape never happens.
  using TyCio = TyCon<ContT, Int, TyIO>;
  // Captured by reference and changed only inside the lifted action, so it counts how often that
  // action really runs, not how often it is built.
  Int ran = 0;
  auto io1 = callCC<Int, TyIO, Int>([&ran](auto k) {
    return strata::then(k(Int(1)), strata::then(liftIO<TyCio>(io([&ran] { ++ran; })), pure<TyCio>(Int(2))));
  });
  EXPECT_EQ(runIO(evalContT(io1)), 1);
  EXPECT_EQ(ran, 0);
}

// shiftT hands its body the rest of the computation up to the enclosing resetT as a plain
// function. The body decides how often that function runs: twice in the first case, not at all in
// the second.
TEST(TransCont, ResetDelimitsShift) {
  // reset (1 + shift (\k -> k (k 10))) = 1 + (1 + 10)
  auto inner = strata::bind(shiftT<Int, Int, TyIdentity>([](Function<Identity<Int>(Int)> k) {
                              // k is the x + 1 that follows, ending at the reset. k(10) gives
                              // Identity 11, and binding that to k again gives 12. The Identity
                              // result is lifted because the body must itself be a ContT action.
                              return lift<TyTrans<ContT, Int>>(Monad<TyIdentity>::bind(k(10), k));
                            }),
                            [](Int x) { return pure<TyCt>(x + 1); });
  EXPECT_EQ(evalCont(resetT<Int>(inner)), 12);
  // The continuation may be dropped: shift's own answer is reset's.
  auto dropped = strata::bind(shiftT<Int, Int, TyIdentity>([](const Function<Identity<Int>(Int)>&) { return pure<TyCt>(Int(99)); }),
                              [](Int x) { return pure<TyCt>(x + 1); });
  // The body never calls its continuation, so x + 1 does not run and 99 comes out instead of 100.
  EXPECT_EQ(evalCont(resetT<Int>(dropped)), 99);
  // mapContT works on the final answer, after the continuation has run: 5 becomes 10.
  auto mapped = mapContT([](const Identity<Int>& r) { return Identity<Int>(r.runIdentity * 2); }, pure<TyCt>(Int(5)));
  EXPECT_EQ(evalCont(mapped), 10);
  // withContT works on the continuation before the action gets it: the 5 from pure reaches k as 6.
  auto widened = withContT<Int>([](Function<Identity<Int>(Int)> k) { return Function<Identity<Int>(Int)>([k](Int x) { return k(x + 1); }); },
                                pure<TyCt>(Int(5)));
  EXPECT_EQ(evalCont(widened), 6);
}

// local through ContT: the block sees the changed environment, and what
// returns through its continuation sees the outer one again.
TEST(TransCont, LocalRestoresTheEnvironmentOnReturn) {
  using Rd = TyCon<ReaderT, Int, TyIdentity>;
  using TyCr = TyCon<ContT, Int, Rd>;
  auto askC = lift<TyTrans<ContT, Int>>(ask<Int, TyIdentity>());
  auto localR = [](const auto& f, const auto& m) { return local(f, m); };
  // liftLocal takes the base reader's ask as well as its local, since it needs the outer
  // environment to put back when the block's continuation is entered. Without that, the
  // continuation would run inside local and the second askC would also read 30.
  auto block = liftLocal(ask<Int, TyIdentity>(), localR, [](Int e) { return e * 10; }, askC);
  auto prog = strata::bind(block, [askC](Int inside) {
    return fmap([inside](Int outside) { return inside * 1000 + outside; }, askC);
  });
  auto run = evalContT(prog);
  // inside is 3 * 10 = 30 and outside is 3 again, giving 30003; the factor 1000 keeps the two
  // readings apart in one number.
  EXPECT_EQ(runReader(run, Int(3)), 30 * 1000 + 3);
  (void)sizeof(TyCr);
}

// One program in every RWS form: reads the environment, writes, changes the
// state; results, states and outputs must agree.
TEST(TransRWS, FormsAgreeOnValuesStatesAndOutputs) {
  using W = String;
  auto strictProg = strata::bind(strict::ask<Int, W, Int>(), [](Int r) {
    return strata::then(strict::tell<Int, Int>(W("a")),
                        strata::then(strict::modify<Int, W, Int>([r](Int s) { return s + r; }),
                                     strata::then(strict::tell<Int, Int>(W("b")), strict::gets<Int, W, Int>([](Int s) { return s * 2; }))));
  });
  auto lazyProg = strata::bind(ask<Int, W, Int>(), [](Int r) {
    return strata::then(tell<Int, Int>(W("a")), strata::then(modify<Int, W, Int>([r](Int s) { return s + r; }),
                                                             strata::then(tell<Int, Int>(W("b")), gets<Int, W, Int>([](Int s) { return s * 2; }))));
  });
  auto cpsProg = strata::bind(cps::ask<Int, W, Int>(), [](Int r) {
    return strata::then(cps::tell<Int, Int>(W("a")),
                        strata::then(cps::modify<Int, W, Int>([r](Int s) { return s + r; }),
                                     strata::then(cps::tell<Int, Int>(W("b")), cps::gets<Int, W, Int>([](Int s) { return s * 2; }))));
  });
  // With r = 3 and start state 10 the state becomes 13, gets returns 26 and the output is ab. With
  // r = 0 the modify changes nothing, so the results are 10, 20 and ab.
  for (Int r : {0, 3}) {
    auto expected = std::tuple<Int, Int, W>(2 * (10 + r), 10 + r, W("ab"));
    EXPECT_EQ(strict::runRWS(strictProg, r, Int(10)), expected);
    EXPECT_EQ(cps::runRWS(cpsProg, r, Int(10)), expected);
    // The lazy form returns a tuple of deferred parts, so each is forced before it can be compared
    // with the plain tuple.
    auto [la, ls, lw] = runRWS(lazyProg, r, Int(10));
    EXPECT_EQ(std::tuple(la.force(), ls.force(), lw.force()), expected);
  }
  // listen sees the step's own output; censor and pass rewrite it; local
  // changes only the environment of its block.
  auto inner = strata::then(strict::tell<Int, Int>(W("x")), strict::ask<Int, W, Int>());
  // local raises the environment from 1 to 2 for inner alone. listen pairs that 2 with x, the
  // output of its own step, while the earlier < appears only in the total.
  auto heard = strata::then(strict::tell<Int, Int>(W("<")), strict::listen(strict::local([](Int r) { return r + 1; }, inner)));
  EXPECT_EQ(strict::runRWS(heard, Int(1), Int(0)), (std::tuple(std::pair<Int, W>(2, W("x")), Int(0), W("<x"))));
  auto cinner = strata::then(cps::tell<Int, Int>(W("x")), cps::ask<Int, W, Int>());
  // The same check matters more for the accumulating form, where < is already in the running
  // output when listen starts: it must report x, not <x.
  auto cheard = strata::then(cps::tell<Int, Int>(W("<")), cps::listen(cps::local([](Int r) { return r + 1; }, cinner)));
  EXPECT_EQ(cps::runRWS(cheard, Int(1), Int(0)), (std::tuple(std::pair<Int, W>(2, W("x")), Int(0), W("<x"))));
  auto bang = [](const W& w) { return w + "!"; };
  EXPECT_EQ(std::get<2>(strict::runRWS(strata::then(strict::tell<Int, Int>(W("<")), strict::censor(bang, inner)), Int(1), Int(0))), W("<x!"));
  EXPECT_EQ(std::get<2>(cps::runRWS(strata::then(cps::tell<Int, Int>(W("<")), cps::censor(bang, cinner)), Int(1), Int(0))), W("<x!"));
  EXPECT_EQ(std::get<2>(runRWS(strata::then(tell<Int, Int>(W("<")), censor(bang, strata::then(tell<Int, Int>(W("x")), ask<Int, W, Int>()))), Int(1), Int(0))).force(),
            W("<x!"));
  using Fw = Function<W(W)>;
  // Doubling shows how far pass reaches. Applied to the step's own x it gives <xx; applied to all
  // the output so far it would give <x<x.
  auto passed = cps::pass(fmap([](Int r) { return std::pair<Int, Fw>(r, [](W w) { return w + w; }); }, cinner));
  EXPECT_EQ(cps::runRWS(strata::then(cps::tell<Int, Int>(W("<")), passed), Int(1), Int(0)), (std::tuple(Int(1), Int(0), W("<xx"))));
  auto spassed = strict::pass(fmap([](Int r) { return std::pair<Int, Fw>(r, [](W w) { return w + w; }); }, inner));
  EXPECT_EQ(strict::runRWS(spassed, Int(1), Int(0)), (std::tuple(Int(1), Int(0), W("xx"))));
  // mkRWST and runRWST convert between the plain and the accumulating form.
  auto plain = [](const Int& r, const Int& s) { return Identity(std::tuple<Int, Int, W>(r + s, s * 2, W("p"))); };
  auto made = cps::mkRWST<Int, Int>(plain);
  // The triple made by plain from r = 2 and s = 5 is (7, 10, p), and its output is appended to the
  // < already written.
  EXPECT_EQ(cps::runRWS(strata::then(cps::tell<Int, Int>(W("<")), made), Int(2), Int(5)), (std::tuple(Int(7), Int(10), W("<p"))));
  // Run by itself the action starts from an empty output, so the round trip gives back exactly
  // what plain returns.
  EXPECT_EQ(cps::runRWST(made, Int(2), Int(5)).runIdentity, plain(2, 5).runIdentity);
  EXPECT_EQ(strict::evalRWS(strictProg, Int(0), Int(1)), (std::pair<Int, W>(2, W("ab"))));
  EXPECT_EQ(cps::execRWS(cpsProg, Int(0), Int(1)), (std::pair<Int, W>(1, W("ab"))));
}

// A step whose triple fails: the lazy form survives when nothing reads it.
TEST(TransRWS, LazyAgainstStrictOnAFailingTriple) {
  using W = String;
  // Throws when called, not when the action is built, so each check below shows whether the run
  // needed its result.
  auto boom = [](Int) -> std::pair<Int, Int> { throw ErrorCall("triple"); };
  using TyLz = TyCon<RWST, Int, W, Int, TyIdentity>;
  auto lz = strata::then(state<Int, W, Int>(boom), strata::then(put<Int, W, Int>(Int(4)), pure<TyLz>(Int(1))));
  // The value comes from pure and the output of state is empty without calling boom, so nothing
  // here needs the failing pair.
  EXPECT_EQ(evalRWS(lz, Int(0), Int(0)), (std::pair<Int, W>(1, W())));
  // put ignores the state it is given, so the final 4 does not depend on boom either.
  EXPECT_EQ(execRWS(lz, Int(0), Int(0)).first, 4);
  // With no put after it, the final state is the second half of boom's pair, and reading it
  // throws.
  EXPECT_THROW(execRWS(state<Int, W, Int>(boom), Int(0), Int(0)), ErrorCall);
  auto st = strata::then(strict::state<Int, W, Int>(boom), strict::put<Int, W, Int>(Int(4)));
  // The strict form takes the pair apart before going on, so the later put cannot save the run.
  EXPECT_THROW(strict::execRWS(st, Int(0), Int(0)), ErrorCall);
  // Here the output is part of the failing triple too, unlike with state. The value 3 and the
  // state 2 are set by later steps, but the total output joins every step's and so needs the
  // triple.
  auto failing = rws<Int, W, Int>([](const Int&, const Int&) -> std::tuple<Int, Int, W> { throw ErrorCall("rws"); });
  auto survived = strata::then(failing, strata::then(put<Int, W, Int>(Int(2)), pure<TyLz>(Int(3))));
  EXPECT_EQ(std::get<0>(runRWS(survived, Int(0), Int(0))).force(), 3);
  EXPECT_THROW(std::get<2>(runRWS(survived, Int(0), Int(0))).force(), ErrorCall) << "the output holds the failing triple's";
}

// The continuation-passing writer threads one running output through its steps, so several checks
// put a < in front to show that an operation touches only the output of its own action.
TEST(TransWriterCPS, AgreesWithStrictAndConverts) {
  using W = String;
  using TyS = TyCon<strict::WriterT, W, TyIdentity>;
  using TyC = TyCon<cps::WriterT, W, TyIdentity>;
  // Starts at 1 with a, adds b and returns 2: both forms should give (2, ab).
  auto sm = strata::bind(strict::writer(std::pair<Int, W>(Int(1), W("a"))), [](Int x) {
    return strata::then(strict::tell(W("b")), pure<TyS>(x + 1));
  });
  auto cm = strata::bind(cps::writer(std::pair<Int, W>(Int(1), W("a"))), [](Int x) {
    return strata::then(cps::tell(W("b")), pure<TyC>(x + 1));
  });
  EXPECT_EQ(cps::runWriter(cm), strict::runWriter(sm));
  auto cboth = liftA2([](Int a, Unit) { return a; }, cm, cps::tell(W("c")));
  EXPECT_EQ(cps::execWriter(cboth), W("abc"));
  EXPECT_EQ(cps::runWriter(cps::listen(cm)).first, (std::pair<Int, W>(2, W("ab"))));
  auto pre = [](const auto& m) { return strata::then(cps::tell(W("<")), m); };
  EXPECT_EQ(cps::runWriter(pre(cps::listen(cm))), (std::pair(std::pair<Int, W>(2, W("ab")), W("<ab"))));
  // Only cm's ab is doubled; had the prefix been included, the result would be <ab<ab.
  EXPECT_EQ(cps::execWriter(pre(cps::censor([](const W& w) { return w + w; }, cm))), W("<abab"));
  // Wraps a finished pair whose output knows nothing of earlier steps; running it after pre shows
  // that m is appended, not substituted for the running output.
  auto mk = cps::mkWriterT<W, TyIdentity, Int>(Identity(std::pair<Int, W>(Int(5), W("m"))));
  EXPECT_EQ(cps::runWriter(pre(mk)), (std::pair<Int, W>(5, W("<m"))));
  // The function receives the whole run as one Identity pair, and what it returns sets the new
  // base, here Maybe.
  auto mapped = cps::mapWriterT([](const Identity<std::pair<Int, W>>& p) { return Just(p.runIdentity); }, cm);
  EXPECT_EQ(cps::runWriterT(mapped), Just(std::pair<Int, W>(2, W("ab"))));
  // A lifted action writes nothing, so its value is paired with the empty output.
  auto lifted = lift<TyTrans<cps::WriterT, W>>(Just(Int(3)));
  EXPECT_EQ(cps::runWriterT(lifted), Just(std::pair<Int, W>(3, W())));
}

}  // namespace test_trans_rws
}  // namespace strata
