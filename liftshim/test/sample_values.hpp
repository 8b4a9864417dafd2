// Values of the sample types and the helpers that show and read them.
#pragma once

#include "samples.hpp"

namespace sample_values {

using namespace samples;
namespace ls = strata::liftshim;

template <class RT>
using Tag = TyCon<Sample, RT>;
using R = Sample<RecordRT, Int>;
using M = Sample<MiscRT, Int>;
using U = Sample<UnboxedRT, Int>;
using MRep = MiscRT::type<Int>;
using MSum = MRep::inner;

// Misc's constructors, in declaration order.
inline M foo() { return {MRep{MSum(L1<MSum::left>{MSum::left(L1<MSum::left::left>{{U1{}}})})}}; }
inline M tup(Int a, Int b) {
  using T = MSum::left::right;
  return {MRep{MSum(L1<MSum::left>{MSum::left(R1<T>{T{{{{Par1<Int>{a}}}, {{K1<Int>{b}}}}}})})}};
}
inline M preOp(Int a, Int b) {
  using S2 = MSum::right;
  using T = S2::left;
  return {MRep{MSum(R1<S2>{S2(L1<T>{T{{{{Par1<Int>{a}}}, {{K1<Int>{b}}}}}})})}};
}
inline M plus(Int a, Int b) {
  using S2 = MSum::right;
  using S3 = S2::right;
  using T = S3::left;
  return {MRep{MSum(R1<S2>{S2(R1<S3>{S3(L1<T>{T{{{{Par1<Int>{a}}}, {{K1<Int>{b}}}}}})})})}};
}
inline M many(Int a, List<Int> xs, Maybe<List<Int>> ys) {
  using S2 = MSum::right;
  using S3 = S2::right;
  using T = S3::right;
  using Rl = Rec1<List<Int>>;
  return {MRep{MSum(R1<S2>{S2(R1<S3>{S3(R1<T>{T{{{{Par1<Int>{a}}},
                                                  {{{Rl{xs}}}, {{Comp1<Maybe<Rl>>{ys ? Maybe<Rl>(Rl{*ys}) : Nothing}}}}}}})})})}};
}
inline R rec(Int f, Int op) { return {RecordRT::type<Int>{{{{{K1<Int>{f}}}, {{Par1<Int>{op}}}}}}}; }
template <class X>
Field<X> fld(X x) {
  return Field<X>{x};
}
// Named, since clang 16 deduces no template arguments for an aggregate.
template <class F, class G>
generics::Product<F, G> prod(F a, G b) {
  return {std::move(a), std::move(b)};
}
inline U unboxed(Int i, Double d, Char c, Word w, Float f) {
  auto fields = prod(prod(fld(Par1<Int>{0}), fld(UInt{i})),
                     prod(fld(UDouble{d}), prod(fld(UChar{c}), prod(fld(UWord{w}), fld(UFloat{f})))));
  return {UnboxedRT::type<Int>{{fields}}};
}
using E = Expr<Int>;

// Storage standing in for a value of the empty type, never read.
inline const EmptyRT::type<Int>& placeholder() {
  alignas(EmptyRT::type<Int>) static const unsigned char storage[sizeof(EmptyRT::type<Int>)]{};
  return *reinterpret_cast<const EmptyRT::type<Int>*>(storage);
}

template <class X>
String showAt(Int p, const X& x, const ls::Options& o = ls::defaultOptions) {
  String out;
  ls::showsPrecOptions<TagOf<X>, ArgOf<X>>(o, p, x, out);
  return out;
}
template <class X>
std::vector<std::pair<X, String>> readAt(Int p, std::string_view s) {
  return ls::readsPrecDefault<TagOf<X>, ArgOf<X>>(p, s);
}
// The one reading of s that leaves only white space, shown back at 0.
template <class X>
Maybe<String> readBack(Int p, std::string_view s) {
  Maybe<String> found;
  for (auto& [x, rest] : readAt<X>(p, s)) {
    if (rest.find_first_not_of(' ') != String::npos) continue;
    if (found) return String("<ambiguous>");
    found = showAt(0, x);
  }
  return found;
}

}  // namespace sample_values
