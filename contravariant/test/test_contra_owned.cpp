// Consumers whose results are made on demand, forced after the function
// objects and the consumers are gone.
#include <gtest/gtest.h>

#include "strata/Data/Functor/Contravariant/Compose.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata::contravariant {
namespace test_contra_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
// A consumer of a list whose result is the list itself, unevaluated.
using CF = ComposeCF<TyCon<Op, L>, TyCon<List>, Int>;
CF passedOn() {
  return CF(Op<L, L>([](L xs) { return xs; }));
}

const strata_test::ForcedLaterCase cases[] = {
    // The two parts of each element are mapped over the list lazily.
    {"DivideOfComposeCFOverList", [] {
       auto r = builtApart([] {
         auto split = [h = Held(10)](Int x) { return std::pair<Int, Int>(x * *h, x + *h * 10); };
         return divide(split, passedOn(), passedOn()).getComposeCF.getOp(L{1, 2, 3});
       });
       EXPECT_EQ(r, (L{10, 20, 30, 101, 102, 103}));
     }},
    {"ContramapOfComposeCFOverList", [] {
       auto r = builtApart([] {
         return contramap([h = Held(10)](Int x) { return x * *h; }, passedOn()).getComposeCF.getOp(L{1, 2, 3});
       });
       EXPECT_EQ(r, (L{10, 20, 30}));
     }},
};
STRATA_FORCED_LATER_SUITE(Contravariant, cases);

}  // namespace test_contra_owned
}  // namespace strata::contravariant
