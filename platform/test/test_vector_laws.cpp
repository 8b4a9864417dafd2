// The functor and traversable laws for boxed vectors, over views at
// generated offsets of longer storage.
#include "strata/Data/Vector.hpp"
#include "test_iface_laws.hpp"

namespace strata::iface_laws {
namespace test_vector_laws {

Vector<Int> genVector(Rng& r) {
  Int pad = Int(r() % 3);
  Vector<Int> whole = vector::generate(Int(r() % 6) + 2 * pad, [&r](Int) { return smallInt(r); });
  return vector::slice(pad, whole.size() - 2 * pad, whole);
}

TEST(IfaceLaws, Vector) {
  functorLaws(genVector, 81);
  traversableLaws(genVector, 82);
}

}  // namespace test_vector_laws
}  // namespace strata::iface_laws
