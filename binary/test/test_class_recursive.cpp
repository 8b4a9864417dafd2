// A self-recursive described type, `data L = Nil | Cons Int L`: its bytes are
// the generic ones, and a value a million levels deep is encoded, decoded
// (a tenth of it from one-byte chunks) and destroyed on a small stack.
#include "strata/Describe.hpp"
#include "strata_test/SmallStack.hpp"
#include "test_class_support.hpp"

namespace rsample {
using namespace strata;
struct L;
struct Nil {
  friend bool operator==(const Nil&, const Nil&) = default;
};
struct Cons {
  Int head;
  Box<L> tail;
};
struct L {
  std::variant<Nil, Cons> v;
  L(Nil n) : v(n) {}
  L(Cons c) : v(std::move(c)) {}
};
STRATA_CON_PLAIN(Nil, "Nil", ())
STRATA_CON_PLAIN(Cons, "Cons", (head, tail))
STRATA_DATA_SUM(L, "binary", "RSample.L", v, (Nil, Cons))
}  // namespace rsample

namespace strata::binary::test {
namespace test_class_recursive {

using rsample::Cons;
using rsample::L;
using rsample::Nil;

static_assert(describe::recursive<L>);

// The list n-1, n-2, ..., 0 built from its end, without recursion.
L countdown(Int n) {
  L l = Nil{};
  for (Int i = 0; i < n; ++i) l = Cons{i, std::move(l)};
  return l;
}

// Its length and sum, walked by a loop.
std::pair<Int, Int> lengthAndSum(const L& l) {
  Int len = 0, sum = 0;
  for (const L* p = &l; p->v.index() == 1; p = &*std::get<1>(p->v).tail) {
    ++len;
    sum += std::get<1>(p->v).head;
  }
  return {len, sum};
}

TEST(ClassRecursive, BytesOfAShortList) {
  Bytes want{0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00};
  EXPECT_EQ(encodeBytes(countdown(2)), want);
  for (size_t size : {size_t(1), size_t(3), want.size()}) {
    auto r = decodeOrFail<L>(chunked(want, size));
    ASSERT_TRUE(r.isRight()) << size;
    EXPECT_EQ(lengthAndSum(std::get<2>(r.right())), (std::pair<Int, Int>{2, 1}));
    EXPECT_EQ(std::get<1>(r.right()), Int64(want.size()));
  }
  // A tag past the last constructor, and a list cut short, fail at their offsets.
  Outcome bad = decodeOutcome<L>(Bytes{0x01, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x02});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.offset, 10);
  EXPECT_EQ(bad.message, unknownConstructor);
  Outcome cut = decodeOutcome<L>(Bytes(want.begin(), want.end() - 1));
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.offset, Int64(want.size() - 1));
}

// A recursive walk needs at least a return address and a saved frame per
// level, so 10^5 levels already overflow the runner's 1 MiB stack: decoding
// that many from one-byte chunks shows that chunk boundaries cost no stack,
// and the whole million, in larger chunks, that depth costs none either.
TEST(ClassRecursive, AMillionLevelsOnASmallStack) {
  static constexpr Int n = 1000000;
  static constexpr Int m = 100000;
  strata_test::onSmallStack([] {
    Bytes bytes;
    {
      L l = countdown(n);
      bytes = encodeBytes(l);
    }  // destroyed here, a million boxes
    ASSERT_EQ(bytes.size(), size_t(n * 9 + 1));
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes.back(), 0x00);
    {
      auto r = decodeOrFail<L>(chunked(bytes, 4096));
      ASSERT_TRUE(r.isRight());
      const L& back = std::get<2>(r.right());
      EXPECT_EQ(lengthAndSum(back), (std::pair<Int, Int>{n, n * (n - 1) / 2}));
      EXPECT_EQ(encodeBytes(back), bytes);
    }
    Bytes small = encodeBytes(countdown(m));
    auto r = decodeOrFail<L>(chunked(small, 1));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(lengthAndSum(std::get<2>(r.right())), (std::pair<Int, Int>{m, m * (m - 1) / 2}));
    EXPECT_EQ(std::get<1>(r.right()), Int64(small.size()));
  });
}

}  // namespace test_class_recursive
}  // namespace strata::binary::test
