/*
 * Feeds hand-written readers and continuations to the law checks, with observers that run them to
 * comparable values.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

Logged logged(Str s, Int x) { return Logged(std::move(s), x); }

TEST(TransformerLaws, ReaderAndContinuation) {
  using RM = ReaderT<Int, TyMaybe, Int>;
  // Environments 1 and 3 show the second sample both succeeding with 2 and failing.
  laws<TyCon<ReaderT, Int, TyMaybe>>(
      {RM{[](Int e) { return Maybe<Int>(e + 1); }}, RM{[](Int e) { return e > 2 ? Maybe<Int>() : Maybe<Int>(e * 2); }},
       RM{[](Int) { return Maybe<Int>(3); }}},
      [](const RM& m) { return std::vector<Maybe<Int>>{m.runReaderT(1), m.runReaderT(3)}; });
  using CL = ContT<Int, Log, Int>;
  // The samples call k, prefix its log with "c", or drop it and end with "stop".
  laws<TyCon<ContT, Int, Log>>(
      {CL{[](Function<Logged(Int)> k) { return k(2); }}, CL{[](Function<Logged(Int)> k) { auto r = k(1); return logged("c" + r.first, r.second); }},
       CL{[](Function<Logged(Int)>) { return logged("stop", 0); }}},
      [](const CL& m) { return m.runContT([](Int x) { return logged(std::to_string(x), x); }); });
}

}  // namespace
}  // namespace strata::semigroupoids_test
