// The clock records in foreign memory: every Storable operation against the
// system's own struct timespec and struct timeval.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstddef>
#include <ctime>
#include <limits>

#include "strata/Data/Time/Clock/Internal/CTimespec.hpp"
#include "strata/Data/Time/Clock/Internal/CTimeval.hpp"

using namespace strata;
using namespace strata::time;

namespace test_clock_storable {

// R is the record and C the system struct; CSec and CSub are C's fields, RSub
// the record's sub-second field.
template <class R, class C, auto CSec, auto CSub, auto RSub>
void checkLayout() {
  using S = Storable<R>;
  static_assert(IsStorable<R>);
  // The records have no equality of their own: field by field.
  auto same = [](const R& a, const R& b) { return a.tv_sec == b.tv_sec && a.*RSub == b.*RSub; };
  EXPECT_EQ(S::sizeOf(), Int(sizeof(C)));
  EXPECT_EQ(S::alignment(), Int(alignof(C)));
  const R values[] = {R(0, 0), R(-1, 999999), R(std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max()),
                      R(1700000000, -5)};
  for (const R& v : values) {
    C cs[3] = {};
    Ptr<R> p{cs};
    // Writes land in the system's fields of the element they name.
    S::pokeElemOff(p, 2, v);
    EXPECT_EQ(cs[2].*CSec, v.tv_sec);
    EXPECT_EQ(cs[2].*CSub, v.*RSub);
    EXPECT_EQ(cs[1].*CSec, 0);  // the neighbour is untouched
    S::pokeByteOff(p, Int(sizeof(C)), v);
    EXPECT_EQ(cs[1].*CSec, v.tv_sec);
    EXPECT_EQ(cs[1].*CSub, v.*RSub);
    S::poke(p, v);
    EXPECT_EQ(cs[0].*CSub, v.*RSub);
    // Reads take the system's fields back.
    C c{};
    c.*CSec = v.tv_sec;
    c.*CSub = v.*RSub;
    cs[1] = c;
    EXPECT_TRUE(same(S::peekElemOff(p, 1), v));
    EXPECT_TRUE(same(S::peekByteOff(p, Int(sizeof(C))), v));
    EXPECT_TRUE(same(S::peek(Ptr<R>{&c}), v));
  }
  // Byte offsets need no alignment.
  alignas(8) unsigned char raw[40] = {};
  S::pokeByteOff(Ptr<unsigned char>{raw}, 3, values[3]);
  EXPECT_TRUE(same(S::peekByteOff(Ptr<unsigned char>{raw}, 3), values[3]));
}

TEST(ClockStorable, CTimespecIsTheSystemTimespec) {
  static_assert(offsetof(struct timespec, tv_sec) == 0 && offsetof(struct timespec, tv_nsec) == 8);
  checkLayout<CTimespec, struct timespec, &timespec::tv_sec, &timespec::tv_nsec, &CTimespec::tv_nsec>();
  // What clock_gettime wrote, read through the interface.
  struct timespec now;
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
  CTimespec read = Storable<CTimespec>::peek(Ptr<CTimespec>{&now});
  EXPECT_EQ(read.tv_sec, now.tv_sec);
  EXPECT_EQ(read.tv_nsec, now.tv_nsec);
}

TEST(ClockStorable, CTimevalIsTheSystemTimeval) {
  static_assert(offsetof(struct timeval, tv_sec) == 0 && offsetof(struct timeval, tv_usec) == 8);
  checkLayout<CTimeval, struct timeval, &timeval::tv_sec, &timeval::tv_usec, &CTimeval::tv_usec>();
}

}  // namespace test_clock_storable
