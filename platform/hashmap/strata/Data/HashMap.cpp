// The instantiations HashMap.hpp and HashSet.hpp declare extern: the maps and
// sets of Int, which the suite's own code uses most.
#include "strata/Data/HashMap.hpp"
#include "strata/Data/HashSet.hpp"

namespace strata::hashmap::detail::hamt {
using namespace strata::kiln;

template void destroy(Node<std::pair<Int, Int>>*) noexcept;
template bool equal<strata::map::KeyFirst>(const Node<std::pair<Int, Int>>*, const Node<std::pair<Int, Int>>*);
template void destroy(Node<Int>*) noexcept;
template bool equal<strata::set::KeySelf>(const Node<Int>*, const Node<Int>*);

}  // namespace strata::hashmap::detail::hamt
