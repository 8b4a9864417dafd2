/*
 * Runs the law checks on the continuation-passing writer.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_writer_cps {

template <class M>
void cpsWriterLaws() {
  using WC = cps::WriterT<Str, M, Int>;
  // The sample extends acc and returns it whole; the non-empty start ">" makes it visible if a
  // step discards what it was handed.
  laws<TyCon<cps::WriterT, Str, M>>(
      samples([](Int i) { return sg::mkWriterT<Str>([i](const Str& acc) { return Inner<M>::eff(i, std::pair<Int, Str>(i + 1, acc + mark(i))); }); }),
      [](const WC& m) { return sg::unWriterT(m)(Str(">")); });
}

TEST(TransformerLaws, ContinuationWriter) {
  cpsWriterLaws<TyIdentity>();
  cpsWriterLaws<TyMaybe>();
  cpsWriterLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_writer_cps
}  // namespace strata::semigroupoids_test
