// Long payloads on a host thread's 8 MiB stack: a tagged value adds one
// layer to its payload's text form, reader and deep evaluation, each of
// which walks the payload in a loop.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "strata/Data/Proxy/Synth.hpp"
#include "strata/Data/Tagged.hpp"
#include "strata_test/DeepCases.hpp"

namespace strata::tagged {
namespace test_tagged_deep {

constexpr Int kLoop = 1000000;
constexpr Int kRead = 100000;  // text read back through the backtracking reader

List<Int> ones(Int n) { return List<Int>(std::vector<Int>(std::size_t(n), Int(1))); }


TEST(TaggedDeep, EachFinishesOnAHostStackWithItsResult) {
  using T = Tagged<Int, List<Int>>;
  strata_test::onHostStackEach({
      {"text form of a long payload",
       [] {
         String s = show(T(ones(kLoop)));
         EXPECT_EQ(s.size(), std::size_t(8 + 2 * kLoop));  // "Tagged [", the ones and commas, "]"
       }},
      {"reading a long payload back",
       [] {
         T x(ones(kRead));
         EXPECT_EQ(read<T>(show(x)), x);
       }},
      {"deep evaluation and comparison of a long payload",
       [] {
         T x(ones(kLoop)), y(ones(kLoop));
         rnf(x);
         EXPECT_TRUE(x == y);
       }},
  });
}

// A type-level list of many names: one quotation action over all of them,
// compared and released without a frame per element.
TEST(TaggedDeep, ProxyOfALongListOfNames) {
  strata_test::onHostStack([] {
    using namespace syntax;
    const Int n = kRead;
    String text;
    for (Int i = 0; i < n; ++i) text += i ? ",T" + std::to_string(i % 7) : String("T0");
    Type want = promotedNilT();
    for (Int i = n; i-- > 0;) want = appT(appT(promotedConsT(), conT(mkName("T" + std::to_string(i % 7)))), want);
    EXPECT_EQ(pr.quoteType(text).unQ(), appT(conT(proxyTypeName), want));
  });
}

}  // namespace test_tagged_deep
}  // namespace strata::tagged
