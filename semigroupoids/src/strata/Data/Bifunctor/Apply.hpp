// Lifting of ordinary functions over Biapply: a function for each side is
// mapped over the first value and applied side by side to the next ones.
//
//   namespace sg = strata::semigroupoids;
//   sg::bilift2(std::plus<>{}, std::multiplies<>{}, std::pair{1, 3}, std::pair{2, 4});  // (3, 12)
//   sg::biapplyFlipped(std::pair{2, 5}, fns);     // fns' functions applied to 2 and 5
#pragma once

#include "strata/Data/Functor/Bind/Class.hpp"

namespace strata::semigroupoids {

namespace detail {
template <class A, class B, class F>
auto curry2(F f) {
  return [f](const A& x) {
    using R = ResultOf<const F&, const A&, const B&>;
    return Function<R(B)>([f, x](const B& y) { return std::invoke(f, x, y); });
  };
}
template <class A, class B, class C, class F>
auto curry3(F f) {
  return [f](const A& x) {
    using R = ResultOf<const F&, const A&, const B&, const C&>;
    return Function<Function<R(C)>(B)>([f, x](const B& y) {
      return Function<R(C)>([f, x, y](const C& z) { return std::invoke(f, x, y, z); });
    });
  };
}
}  // namespace detail

template <class F, class G, class PX, class PY>
auto bilift2(F f, G g, const PX& x, const PY& y) {
  using P = Tag2Of<PX>;
  using X = TyCon2Of<PX>;
  using Y = TyCon2Of<PY>;
  auto mapped = Bifunctor<P>::bimap(detail::curry2<typename X::arg1, typename Y::arg1>(std::move(f)),
                                    detail::curry2<typename X::arg2, typename Y::arg2>(std::move(g)), x);
  return Biapply<P>::biapply(mapped, y);
}
template <class F, class G, class PX, class PY, class PZ>
auto bilift3(F f, G g, const PX& x, const PY& y, const PZ& z) {
  using P = Tag2Of<PX>;
  using X = TyCon2Of<PX>;
  using Y = TyCon2Of<PY>;
  using Z = TyCon2Of<PZ>;
  auto mapped = Bifunctor<P>::bimap(detail::curry3<typename X::arg1, typename Y::arg1, typename Z::arg1>(std::move(f)),
                                    detail::curry3<typename X::arg2, typename Y::arg2, typename Z::arg2>(std::move(g)), x);
  return Biapply<P>::biapply(Biapply<P>::biapply(mapped, y), z);
}
// x <<..>> fs: the functions of the second operand applied to the values of
// the first; the first is still the first operand of biapply.
template <class PX, class PF>
auto biapplyFlipped(const PX& x, const PF& fs) {
  auto app = [](const auto& v, const auto& h) { return std::invoke(h, v); };
  return bilift2(app, app, x, fs);
}

}  // namespace strata::semigroupoids
