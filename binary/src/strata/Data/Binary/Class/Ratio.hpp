// Binary for fractions and complex numbers: the two components one after the
// other in their own format (numerator then denominator; real part then
// imaginary part), nothing else.
//
//   runPut(put(Ratio<Int8>(3, 4)));            // 03 04
//   runPut(put(Complex<Int8>(1, -2)));         // 01 FE
//
// A fraction is rebuilt through the platform's reducing constructor, so
// 02 04 reads as 1/2 and 01 FF as -1/1; a zero denominator fails the decode
// with "Ratio has zero denominator" just after the two components.
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Complex.hpp"
#include "strata/Data/Ratio.hpp"

namespace strata::binary {

template <IsBinary A>
struct Binary<Ratio<A>> : BinaryDefaults<Binary<Ratio<A>>, Ratio<A>> {
  static Put put(const Ratio<A>& r) { return binary::concatPuts(Binary<A>::put(r.numerator()), Binary<A>::put(r.denominator())); }
  static Get<Ratio<A>> get() {
    static const Get<Ratio<A>> g = binary::rebuildOrFail(binary::getSequence(Binary<A>::get(), Binary<A>::get()), [](std::tuple<A, A> t) {
      return Ratio<A>(std::move(std::get<0>(t)), std::move(std::get<1>(t)));
    });
    return g;
  }
};

template <IsBinary A>
struct Binary<Complex<A>> : BinaryDefaults<Binary<Complex<A>>, Complex<A>> {
  static Put put(const Complex<A>& z) { return binary::concatPuts(Binary<A>::put(z.realPart), Binary<A>::put(z.imagPart)); }
  static Get<Complex<A>> get() {
    static const Get<Complex<A>> g = binary::fmapG(
        [](std::tuple<A, A> t) { return Complex<A>(std::move(std::get<0>(t)), std::move(std::get<1>(t))); },
        binary::getSequence(Binary<A>::get(), Binary<A>::get()));
    return g;
  }
};

}  // namespace strata::binary
