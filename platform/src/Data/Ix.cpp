/*
 * Reports array index errors and enumerates Integer bounds as a lazy list. The range owns copies
 * of its bounds, so it does not depend on the pair passed in.
 */
#include "strata/Data/Ix.hpp"

namespace strata {

void hopelessIndexError() { error("Error in array index"); }

void indexErrorShown(std::string_view lo, std::string_view hi, std::string_view i,
                     std::string_view typeName) {
  String s = "Ix{";
  s += typeName;
  s += "}.index: Index (";
  s += i;
  s += ") out of range ((";
  s += lo;
  s += ',';
  s += hi;
  s += "))";
  error(std::move(s));
}

List<Integer> Ix<Integer>::range(const Bounds<Integer>& b) {
  struct Go {
    static List<Integer> from(Integer x, Integer e) {
      return List<Integer>::lazy([x = std::move(x), e = std::move(e)]() -> List<Integer> {
        // The upper bound is inclusive: (2,4) gives 2, 3, 4, and a lower bound above the upper
        // gives an empty list.
        if (x > e) return {};
        Integer next = x + 1;
        return cons(x, from(std::move(next), e));
      });
    }
  };
  return Go::from(b.first, b.second);
}

}  // namespace strata
