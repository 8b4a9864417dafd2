// The environment capability: its laws over every carrier that holds or
// passes it, what survives a local block, and the continuation carrier's
// restored environment.
#include <vector>

#include "observe.hpp"

namespace strata::effectclasses::testing {
namespace test_reader_class {

using Id = TyIdentity;
using Ei = TyCon<Either, String>;

template <class T>
void readerLaws() {
  auto f = [](Int e) { return e * 2 + 1; };
  auto g = [](Int e) { return e - 3; };
  EXPECT_EQ(observe(local(f, ask<T>())), observe(pure<T>(f(r0))));
  EXPECT_EQ(observe(then(local(f, ask<T>()), ask<T>())), observe(pure<T>(r0)));
  EXPECT_EQ(observe(local(f, local(g, ask<T>()))), observe(pure<T>(g(f(r0)))));
  EXPECT_EQ(observe(reader<T>(g)), observe(pure<T>(g(r0))));
  EXPECT_EQ(observe(asks<T>(g)), observe(reader<T>(g)));
  EXPECT_EQ(observe(local(f, pure<T>(Int(4)))), observe(pure<T>(Int(4))));
}

constexpr auto readers = []<class T>() { readerLaws<T>(); };


template <class B>
using RWSOver = TyCon<RWST, Int, String, Int, B>;
template <class B>
using SRWSOver = TyCon<strict::RWST, Int, String, Int, B>;

TEST(ReaderClass, LawsOverHolders) {
  over(STRATA_ROWS(TyConFn<Int>, TyCon<ReaderT, Int, Ei>, RWSOver<TyIO>, SRWSOver<Id>), readers);
}
using RI = TyCon<ReaderT, Int, Id>;
using RE = TyCon<ReaderT, Int, Ei>;
using RO = TyCon<ReaderT, Int, TyIO>;
TEST(ReaderClass, LawsOverPassers) {
  over(STRATA_ROWS(TyCon<ErrorT, String, RI>, TyCon<ExceptT, String, RE>, TyCon<IdentityT, RO>, TyCon<MaybeT, RI>,
                   TyCon<ListT, RE>, TyCon<StateT, Int, RO>, TyCon<strict::StateT, Int, RI>, TyCon<WriterT, String, RE>,
                   TyCon<strict::WriterT, String, RO>, TyCon<ContT, String, RI>),
       readers);
}

// Inside local: state changes and output survive the block; a failure of
// the inner action passes through it unchanged.
TEST(ReaderClass, WhatLocalKeeps) {
  using S = TyCon<strict::StateT, Int, RI>;
  auto f = [](Int e) { return e + 1; };
  EXPECT_EQ(observe(then(local(f, put<S>(Int(8))), get<S>())), "(8,8)");
  EXPECT_EQ(observe(local(f, then(put<S>(Int(8)), ask<S>()))), "(11,8)");
  using W = TyCon<WriterT, String, RE>;
  EXPECT_EQ(observe(local(f, then(tell<W>("in"), ask<W>()))), "Right (11,\"in\")");
  EXPECT_EQ(observe(local(f, throwE<RI, Int>(String("no")))), "Left \"no\"");
  EXPECT_EQ(observe(local(f, MaybeT<RI, Int>{pure<RI>(Maybe<Int>())})), "Nothing");
  EXPECT_EQ(observe(local(f, ListT<RE, Int>{pure<RE>(List<Int>())})), "Right []");
}

// Through ContT the block sees the changed environment, and everything that
// returns through its continuation sees the outer one, also a second
// return through a continuation captured inside the block.
TEST(ReaderClass, ContinuationReturnsToTheOuterEnvironment) {
  using C = TyCon<ContT, String, RI>;
  std::optional<ContEscape<String, RI, Int>> cell;
  std::vector<Int> seen;
  auto* cellp = &cell;
  auto* seenp = &seen;
  auto block = local([](Int e) { return e * 3; }, strata::bind(ask<C>(), [cellp, seenp](Int inside) {
                       seenp->push_back(inside);
                       return callCC<C, Int>([cellp, inside](auto k) {
                         *cellp = k;
                         return pure<C>(inside);
                       });
                     }));
  auto prog = strata::bind(block, [cellp, seenp](Int v) {
    return strata::bind(ask<C>(), [cellp, seenp, v](Int after) {
      seenp->push_back(after);
      if (v != 1) return (*cellp)->template to<String>(Int(1));
      return pure<C>(show(v) + "/" + show(after));
    });
  });
  EXPECT_EQ(runReader(evalContT(prog), r0), "1/10");
  EXPECT_EQ(seen, (std::vector<Int>{30, 10, 10}));
}


}  // namespace test_reader_class
}  // namespace strata::effectclasses::testing
