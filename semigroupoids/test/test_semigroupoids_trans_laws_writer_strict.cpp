/*
 * Runs the law checks on the strict writer over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_writer_strict {

template <class M>
void strictWriterLaws() {
  using WS = strict::WriterT<Str, M, Int>;
  // The output is only this sample's own mark(i); joining it to other outputs is left to the
  // carrier.
  laws<TyCon<strict::WriterT, Str, M>>(samples([](Int i) { return WS{Inner<M>::eff(i, std::pair<Int, Str>(i + 1, mark(i)))}; }),
                                       [](const WS& m) { return m.runWriterT; });
}

TEST(TransformerLaws, StrictWriter) {
  strictWriterLaws<TyIdentity>();
  strictWriterLaws<TyMaybe>();
  strictWriterLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_writer_strict
}  // namespace strata::semigroupoids_test
