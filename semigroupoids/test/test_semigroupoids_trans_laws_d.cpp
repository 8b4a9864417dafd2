/*
 * Runs the law checks on three writer forms: lazy pairs, plain pairs, and functions from the
 * output so far to the extended output. The sample for i has value i + 1 and adds mark(i) to the
 * output, under the inner effect for i.
 */
#include "semigroupoids_trans_laws.hpp"

namespace strata::semigroupoids_test {
namespace {

template <class M>
void lazyWriterLaws() {
  using WL = WriterT<Str, M, Int>;
  using P = LazyPair<Int, Str>;
  laws<TyCon<WriterT, Str, M>>(samples([](Int i) { return WL{Inner<M>::eff(i, P(Lazy<Int>::ready(i + 1), Lazy<Str>::ready(mark(i))))}; }),
                               [](const WL& m) {
                                 // Forcing both halves turns the lazy pair into one that can be
                                 // compared.
                                 return Functor<M>::fmap([](const P& p) { return std::pair<Int, Str>(p.first.force(), p.second.force()); }, m.runWriterT);
                               });
}
template <class M>
void strictWriterLaws() {
  using WS = strict::WriterT<Str, M, Int>;
  laws<TyCon<strict::WriterT, Str, M>>(samples([](Int i) { return WS{Inner<M>::eff(i, std::pair<Int, Str>(i + 1, mark(i)))}; }),
                                       [](const WS& m) { return m.runWriterT; });
}
template <class M>
void cpsWriterLaws() {
  using WC = cps::WriterT<Str, M, Int>;
  // The sample appends to acc itself, as the carrier only threads it; starting from ">" shows
  // whether earlier output is kept.
  laws<TyCon<cps::WriterT, Str, M>>(
      samples([](Int i) { return sg::mkWriterT<Str>([i](const Str& acc) { return Inner<M>::eff(i, std::pair<Int, Str>(i + 1, acc + mark(i))); }); }),
      [](const WC& m) { return sg::unWriterT(m)(Str(">")); });
}

TEST(TransformerLaws, Writer) {
  lazyWriterLaws<TyIdentity>();
  lazyWriterLaws<TyMaybe>();
  lazyWriterLaws<Log>();
  strictWriterLaws<TyIdentity>();
  strictWriterLaws<TyMaybe>();
  strictWriterLaws<Log>();
  cpsWriterLaws<TyIdentity>();
  cpsWriterLaws<TyMaybe>();
  cpsWriterLaws<Log>();
}

}  // namespace
}  // namespace strata::semigroupoids_test
