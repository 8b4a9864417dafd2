// The instantiations HashMap.hpp and HashSet.hpp declare extern: the maps and
// sets of Int, which the suite's own code uses most.
#include "strata/Data/HashMap.hpp"
#include "strata/Data/HashSet.hpp"

namespace strata::detail::hamt {

template void destroy(Node<std::pair<Int, Int>>*) noexcept;
template bool equal<map::KeyFirst>(const Node<std::pair<Int, Int>>*, const Node<std::pair<Int, Int>>*);
template void destroy(Node<Int>*) noexcept;
template bool equal<set::KeySelf>(const Node<Int>*, const Node<Int>*);

}  // namespace strata::detail::hamt
