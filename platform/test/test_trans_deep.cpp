// A million steps through the carriers on an 8 MiB stack: mapM over a
// million elements and left-nested chains of a million binds run in
// constant C++ stack over IO, and the strict state carrier's mapM does over
// Identity too.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata_test/SmallStack.hpp"

namespace strata {
namespace {

constexpr Int kMillion = 1000000;
constexpr std::size_t kStack = std::size_t(8) << 20;
constexpr Int kTotal = kMillion * (kMillion + 1) / 2;

TEST(TransDeep, MapMOverAMillionElements) {
  strata_test::onStackOf(kStack, [] {
    List<Int> xs = rangeFromTo(Int(1), kMillion);
    // Each step yields the state it found and adds its element.
    using TySi = TyCon<strict::StateT, Int, TyIdentity>;
    auto [ys, total] = strict::runState(mapM([](Int x) { return strict::state<Int>([x](Int s) { return std::pair<Int, Int>(s, s + x); }); }, xs), Int(0));
    EXPECT_EQ(total, kTotal);
    EXPECT_EQ(index(ys, kMillion - 1), kTotal - kMillion);
    (void)sizeof(TySi);
    auto [zs, ztotal] = runIO(strict::runStateT(mapM([](Int x) { return strict::state<Int, TyIO>([x](Int s) { return std::pair<Int, Int>(s, s + x); }); }, xs), Int(0)));
    EXPECT_EQ(ztotal, kTotal);
    EXPECT_EQ(length(zs), kMillion);
    using TyLz = TyCon<StateT, Int, TyIO>;
    auto lazyStep = [](Int x) {
      return strata::bind(get<Int, TyIO>(), [x](Int s) { return strata::then(put<Int, TyIO>(s + x), pure<TyLz>(s)); });
    };
    EXPECT_EQ(runIO(execStateT(mapM(lazyStep, xs), Int(0))), kTotal);
    auto rs = runIO(runReaderT(mapM([](Int x) { return asks<Int, TyIO>([x](Int e) { return x * e; }); }, xs), Int(2)));
    EXPECT_EQ(index(rs, kMillion - 1), 2 * kMillion);
    auto [ws, wout] = runIO(strict::runWriterT(mapM([](Int x) { return strict::writer<TyIO>(std::pair<Int, Sum<Int>>(x, Sum<Int>(x))); }, xs)));
    EXPECT_EQ(wout.getSum, kTotal);
    EXPECT_EQ(length(ws), kMillion);
    using TyEx = TyCon<ExceptT, String, TyIO>;
    auto es = runIO(runExceptT(mapM([](Int x) { return pure<TyEx>(x); }, xs)));
    ASSERT_FALSE(es.isLeft());
    EXPECT_EQ(length(es.right()), kMillion);
  });
}

TEST(TransDeep, LeftNestedChainsOfAMillionBinds) {
  strata_test::onStackOf(kStack, [] {
    using TySt = TyCon<strict::StateT, Int, TyIO>;
    strict::StateT<Int, TyIO, Int> st = pure<TySt>(Int(0));
    for (Int i = 0; i < kMillion; ++i)
      st = strata::bind(st, [](Int a) { return strict::state<Int, TyIO>([a](Int s) { return std::pair<Int, Int>(a + 1, s + 2); }); });
    EXPECT_EQ(runIO(strict::runStateT(st, Int(1))), (std::pair<Int, Int>(kMillion, 2 * kMillion + 1)));
    using TyLz = TyCon<StateT, Int, TyIO>;
    StateT<Int, TyIO, Int> lz = pure<TyLz>(Int(0));
    for (Int i = 0; i < kMillion; ++i) lz = strata::bind(lz, [](Int a) { return pure<TyLz>(a + 1); });
    EXPECT_EQ(runIO(evalStateT(lz, Int(0))), kMillion);
    ReaderT<Int, TyIO, Int> rd = ask<Int, TyIO>();
    for (Int i = 0; i < kMillion; ++i) rd = strata::bind(rd, [](Int a) { return asks<Int, TyIO>([a](Int e) { return a + e; }); });
    EXPECT_EQ(runIO(runReaderT(rd, Int(1))), kMillion + 1);
    using TyWr = TyCon<strict::WriterT, Sum<Int>, TyIO>;
    strict::WriterT<Sum<Int>, TyIO, Int> wr = pure<TyWr>(Int(0));
    for (Int i = 0; i < kMillion; ++i) wr = strata::bind(wr, [](Int a) { return strict::writer<TyIO>(std::pair<Int, Sum<Int>>(a + 1, Sum<Int>(1))); });
    EXPECT_EQ(runIO(strict::runWriterT(wr)), (std::pair<Int, Sum<Int>>(kMillion, Sum<Int>(kMillion))));
    using TyEx = TyCon<ExceptT, String, TyIO>;
    ExceptT<String, TyIO, Int> ex = pure<TyEx>(Int(0));
    for (Int i = 0; i < kMillion; ++i) ex = strata::bind(ex, [](Int a) { return pure<TyEx>(a + 1); });
    EXPECT_EQ(runIO(runExceptT(ex)), (Either<String, Int>(Right(kMillion))));
    using TyRw = TyCon<strict::RWST, Int, Sum<Int>, Int, TyIO>;
    strict::RWST<Int, Sum<Int>, Int, TyIO, Int> rw = pure<TyRw>(Int(0));
    for (Int i = 0; i < kMillion; ++i)
      rw = strata::bind(rw, [](Int a) { return strata::then(strict::tell<Int, Int, TyIO>(Sum<Int>(1)), pure<TyRw>(a + 1)); });
    EXPECT_EQ(runIO(strict::runRWST(rw, Int(0), Int(0))), (std::tuple<Int, Int, Sum<Int>>(kMillion, 0, Sum<Int>(kMillion))));
    using TyCt = TyCon<ContT, Int, TyIO>;
    ContT<Int, TyIO, Int> ct = pure<TyCt>(Int(0));
    for (Int i = 0; i < kMillion; ++i) ct = strata::bind(ct, [](Int a) { return pure<TyCt>(a + 1); });
    EXPECT_EQ(runIO(evalContT(ct)), kMillion);
  });
}

}  // namespace
}  // namespace strata
