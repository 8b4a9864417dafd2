// Tracing to the standard error stream (and the event trace that writes
// nothing), the literal interfaces IsString and IsList, and lifted deep
// evaluation.
#include <gtest/gtest.h>

#include <stdexcept>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Debug/Trace.hpp"
#include "strata/Data/String.hpp"
#include "strata/IsList.hpp"

namespace strata {
namespace test_trace_literals {

TEST(Trace, WritesTheTextThenGivesTheValue) {
  testing::internal::CaptureStderr();
  Int a = trace("first", Int(7));
  Int b = traceShow(List<Int>{1, 2}, a + 1);
  int calls = 0;
  String c = trace([&calls] { return ++calls, String("made on demand"); }, String("x"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\n[1,2]\nmade on demand\n");
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(c, "x");
  EXPECT_EQ(calls, 1);
}

TEST(Trace, EventWritesNothingAndNeverComputesItsText) {
  testing::internal::CaptureStderr();
  int calls = 0;
  Int r = traceEvent([&calls] { return ++calls, String("never"); }, Int(3));
  Int s = traceEvent("also not written", r * 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(s, 6);
}

TEST(Literals, StringAndListConversions) {
  EXPECT_EQ(fromString<String>("a\xC3\xA9"), "a\xC3\xA9");
  EXPECT_EQ(fromString<List<Char>>("a\xC3\xA9\xF0\x9F\x98\x80"), (List<Char>{U'a', U'\u00E9', U'\U0001F600'}));
  EXPECT_TRUE(fromString<List<Char>>("").null());

  auto n = isList::fromList<NonEmpty<Int>>(List<Int>{4, 5, 6});
  EXPECT_EQ(n.head(), 4);
  EXPECT_EQ(isList::toList(n), (List<Int>{4, 5, 6}));
  // The length hint is only a hint, even a wrong one.
  EXPECT_EQ(isList::toList(isList::fromListN<NonEmpty<Int>>(99, List<Int>{1})), List<Int>{1});
  EXPECT_EQ(isList::fromListN<List<Int>>(0, List<Int>{1, 2}), (List<Int>{1, 2}));
  try {
    (void)isList::fromList<NonEmpty<Int>>(List<Int>());
    FAIL() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "NonEmpty.fromList: empty list");
  }
}

TEST(LiftedDeepSeq, TheGivenEvaluatorSeesEveryElementInOrder) {
  using L = Lazy<Int>;
  auto boom = L::delay([]() -> Int { throw std::runtime_error("forced"); });
  std::vector<Int> seen;
  auto see = [&seen](Int x) { seen.push_back(x); };
  liftRnf(see, List<Int>{3, 1, 2});
  liftRnf(see, Maybe<Int>(9));
  liftRnf(see, Maybe<Int>());
  liftRnf(see, Either<String, Int>(Right(Int(5))));
  liftRnf(see, std::pair<String, Int>("x", 6));
  liftRnf2([&seen](Int x) { seen.push_back(-x); }, see, std::pair<Int, Int>(7, 8));
  liftRnf2(see, [](const L& v) { v.force(); }, Either<Int, L>(Left(Int(10))));
  EXPECT_EQ(seen, (std::vector<Int>{3, 1, 2, 9, 5, 6, -7, 8, 10}));
  // An evaluator that does nothing leaves deferred elements alone; rnf and
  // an evaluator that forces reach them.
  liftRnf([](const L&) {}, List<L>{boom});
  EXPECT_THROW(liftRnf([](const L& v) { v.force(); }, List<L>{L::ready(1), boom}), std::runtime_error);
  EXPECT_THROW(rnf(Either<String, L>(Right(boom))), std::runtime_error);
  // The fixed component is evaluated by its own rules.
  EXPECT_THROW(liftRnf([](Int) {}, std::pair<L, Int>(boom, 1)), std::runtime_error);
}

}  // namespace test_trace_literals
}  // namespace strata
