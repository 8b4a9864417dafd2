/*
 * Runs the law checks on the lazy writer over three inner monads.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace test_semigroupoids_trans_laws_writer_lazy {

template <class M>
void lazyWriterLaws() {
  using WL = WriterT<Str, M, Int>;
  using P = LazyPair<Int, Str>;
  // Index 2 gives value 3 and output mark(2), both ready from the start.
  laws<TyCon<WriterT, Str, M>>(samples([](Int i) { return WL{Inner<M>::eff(i, P(Lazy<Int>::ready(i + 1), Lazy<Str>::ready(mark(i))))}; }),
                               [](const WL& m) {
                                 // Both halves are forced under fmap, so plain pairs are compared
                                 // inside M.
                                 return Functor<M>::fmap([](const P& p) { return std::pair<Int, Str>(p.first.force(), p.second.force()); }, m.runWriterT);
                               });
}

TEST(TransformerLaws, LazyWriter) {
  lazyWriterLaws<TyIdentity>();
  lazyWriterLaws<TyMaybe>();
  lazyWriterLaws<Log>();
}

}  // namespace test_semigroupoids_trans_laws_writer_lazy
}  // namespace strata::semigroupoids_test
