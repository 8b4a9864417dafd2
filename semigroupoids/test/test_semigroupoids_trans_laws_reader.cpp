/*
 * Runs the law checks on readers over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_reader {

template <class M>
void readerLaws() {
  using RM = ReaderT<Int, M, Int>;
  // Two environments are tried, as one could hide a wrongly passed e: for i = 1 they give 4 and
  // 13.
  laws<TyCon<ReaderT, Int, M>>(samples([](Int i) { return RM{[i](Int e) { return Inner<M>::eff(i, e * 3 + i); }}; }),
                               [](const RM& m) { return std::pair(m.runReaderT(1), m.runReaderT(4)); });
}

TEST(TransformerLaws, Reader) {
  readerLaws<TyIdentity>();
  readerLaws<TyMaybe>();
  readerLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_reader
}  // namespace strata::semigroupoids_test
