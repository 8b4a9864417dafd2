// Conversions between the continuation-passing writer and reader-writer-
// state carriers and the functions they are: no work, nothing evaluated.
//
//   auto w = strata::semigroupoids::mkWriterT([](String out) { return Identity(std::pair(Int(1), out + "x")); });
//   auto f = strata::semigroupoids::unWriterT(w);     // the function again
#pragma once

#include "strata/Control/Monad/Trans/RWS/CPS.hpp"
#include "strata/Control/Monad/Trans/Writer/CPS.hpp"

#include <tuple>
#include <utility>

namespace strata::semigroupoids {

// f: the output so far -> M (a, output).
template <class W, class Fn>
auto mkWriterT(Fn f) {
  using MP = ResultOf<Fn&, const W&>;
  using P = ArgOf<MP>;
  return cps::WriterT<W, TagOf<MP>, typename P::first_type>{std::move(f)};
}
template <class W, class M, class A>
const Function<App<M, std::pair<A, W>>(W)>& unWriterT(const cps::WriterT<W, M, A>& m) {
  return m.unWriterT;
}
// f: environment, state, output so far -> M (a, state, output).
template <class R, class W, class S, class Fn>
auto mkRWST(Fn f) {
  using MT = ResultOf<Fn&, const R&, const S&, const W&>;
  using T = ArgOf<MT>;
  return cps::RWST<R, W, S, TagOf<MT>, std::tuple_element_t<0, T>>{std::move(f)};
}
template <class R, class W, class S, class M, class A>
const Function<App<M, std::tuple<A, S, W>>(R, S, W)>& unRWST(const cps::RWST<R, W, S, M, A>& m) {
  return m.unRWST;
}

}  // namespace strata::semigroupoids
