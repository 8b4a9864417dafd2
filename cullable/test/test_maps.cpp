// Filtering laws and effect order over ordered, integer and hash maps.
#include "laws.hpp"

namespace strata::cullable {
namespace test_maps {

using namespace test;

TEST(FilterLaws, OverEachMap) {
  // Distinct, unsorted keys with a negative and a zero; tripled, they give values of both signs
  // and parities.
  List<Int> xs{6, 3, -4, 9, 12, 1, 0, 8};
  auto kv = [](const List<Int>& ks) {
    std::vector<std::pair<Int, Int>> r;
    for (Int k : ks) r.emplace_back(k, k * 3);
    return r;
  };
  checkLaws(map::fromList(kv(xs)), [](const auto& c) { return elems(c); });
  checkLaws(intmap::fromList(kv(xs)), [](const auto& c) { return elems(c); });
  checkLaws(hashmap::fromList(kv(xs)), [](const auto& c) { return elems(c); });
}

TEST(FilterEffects, MapsRunInKeyOrderSignedForIntMap) {
  std::vector<std::pair<Int, Int>> kv{{3, 30}, {-2, -20}, {1, 10}, {-7, -70}};
  // The key is logged before the verdict on the value counts, so dropped entries show in the log
  // as well: -7 and -2 appear there but not in the result.
  auto step = [](Int k, Int v) { return W<Maybe<Int>>(std::to_string(k) + ",", v > 0 ? Just(v) : Maybe<Int>()); };
  auto m = cullable::iwither(step, map::fromList(kv));
  EXPECT_EQ(m.first, "-7,-2,1,3,");
  EXPECT_EQ(map::toList(m.second), (List<std::pair<Int, Int>>{{1, 10}, {3, 30}}));
  // Were keys ordered by their unsigned bit patterns, the negative ones would come last and the
  // log would read "1,3,-7,-2,".
  auto im = cullable::iwither(step, intmap::fromList(kv));
  EXPECT_EQ(im.first, "-7,-2,1,3,");
  EXPECT_EQ(intmap::toList(im.second), (List<std::pair<Int, Int>>{{1, 10}, {3, 30}}));
}

}  // namespace test_maps
}  // namespace strata::cullable
