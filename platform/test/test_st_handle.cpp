// State-thread runners, storable values, foreign pointers and handles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "strata/Foreign/ForeignPtr.hpp"
#include "strata/System/IO/Handle.hpp"
#include "strata/Control/Monad/ST.hpp"
#include "strata/Foreign/Storable.hpp"

using namespace strata;

// Runs state-thread actions through several runners, moves values through raw buffers, and checks
// memory held by foreign pointers and transfers through handles. The buffer tests write through
// one form and read back through another or with memcpy, so the layout is checked as well as the
// round trip. No test depends on state left by another.
TEST(StRun, RunsOnceAndGivesTheResult) {
  int runs = 0;
  ST<Int> act = st([&runs] { return Int(++runs * 10); });
  EXPECT_EQ(runs, 0);  // building runs nothing
  // Each run executes the action again, so the counter gives 10, 20, then 30; a remembered result
  // would repeat 10.
  EXPECT_EQ(runST(act), 10);
  EXPECT_EQ(runSTLazy(act), 20);
  EXPECT_EQ(runIO(stToIO(act)), 30);
  EXPECT_EQ(runST([](RealWorld) { return Int(5); }), 5);
}

TEST(StStorable, PeekPokeKeepBits) {
  alignas(8) unsigned char buf[32] = {};
  Ptr<Int32> p{buf};
  Storable<Int32>::pokeElemOff(p, 2, -7);
  EXPECT_EQ(Storable<Int32>::peekElemOff(p, 2), -7);
  Int32 raw;
  std::memcpy(&raw, buf + 8, 4);
  EXPECT_EQ(raw, -7);
  Ptr<Double> d{buf};
  Storable<Double>::pokeElemOff(d, 1, -0.0);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the bits survived.
  EXPECT_TRUE(std::signbit(Storable<Double>::peekElemOff(d, 1)));
  EXPECT_EQ(Storable<Word64>::sizeOf(), 8);
  EXPECT_EQ(Storable<Int16>::alignment(), 2);
  EXPECT_EQ(Storable<Ptr<int>>::sizeOf(), 8);
}

// The byte-offset and address forms reach the same bytes as the element
// forms, at addresses of any alignment.
TEST(StStorable, ByteOffsetAndAddressForms) {
  alignas(8) unsigned char buf[32] = {};
  Ptr<Word8> b{buf};
  Storable<Int32>::pokeByteOff(b, 8, -7);
  EXPECT_EQ(Storable<Int32>::peekElemOff(Ptr<Int32>{buf}, 2), -7);
  // These eight bytes, 3 to 10, overwrite part of the Int32 at 8, which has been checked by now.
  Storable<Word64>::pokeByteOff(b, 3, 0x0102030405060708ull);  // unaligned
  EXPECT_EQ(Storable<Word64>::peekByteOff(b, 3), 0x0102030405060708ull);
  EXPECT_EQ(Storable<Word64>::peek(Ptr<Word64>{buf + 3}), 0x0102030405060708ull);
  Storable<Int16>::poke(Ptr<Int16>{buf + 20}, -2);
  EXPECT_EQ(Storable<Int16>::peekByteOff(b, 20), -2);
  static_assert(IsStorable<Double> && IsStorable<Ptr<int>>);
}

// A record of fields in a row: each field at the sum of the sizes before it.
struct Packed {
  Int32 a;
  Word8 b;
  Int64 c;
  friend bool operator==(const Packed&, const Packed&) = default;
};
// The order of the member pointers sets the offsets, whatever padding the struct itself has: a at
// 0, b at 4, c at 5.
template <>
struct strata::Storable<Packed> : strata::StorableFields<Packed, &Packed::a, &Packed::b, &Packed::c> {};

TEST(StStorable, RecordsOfFields) {
  using S = Storable<Packed>;
  static_assert(S::sizeOf() == 13 && S::alignment() == 8 && IsStorable<Packed>);
  unsigned char buf[40] = {};
  const Packed x{-3, 0xfe, 0x0102030405060708};
  // Element 1 starts at byte 13, which puts a at 13, b at 17 and c at 18 to 25. Bytes 12 and 26
  // lie just outside and must stay zero.
  S::pokeElemOff(Ptr<Packed>{buf}, 1, x);
  Int32 a;
  Int64 c;
  std::memcpy(&a, buf + 13, 4);
  std::memcpy(&c, buf + 18, 8);
  EXPECT_EQ(a, -3);
  EXPECT_EQ(buf[17], 0xfe);
  EXPECT_EQ(c, 0x0102030405060708);
  EXPECT_EQ(buf[12], 0);
  EXPECT_EQ(buf[26], 0);
  EXPECT_EQ(S::peekByteOff(Ptr<unsigned char>{buf}, 13), x);
}

TEST(StForeignPtr, AlignedClearedShared) {
  auto fp = mallocForeignPtrBytes<Word8>(100, 64);
  auto p = fp.unsafeForeignPtrToPtr();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.addr) % 64, 0u);
  for (int k = 0; k < 100; ++k) ASSERT_EQ(p.get()[k], 0);
  auto copy = fp;
  fp = ForeignPtr<Word8>();
  copy.unsafeForeignPtrToPtr().get()[99] = 1;  // still held by the copy
  EXPECT_EQ(withForeignPtr(copy, [](Ptr<Word8> q) { return q.get()[99]; }), 1);
  touchForeignPtr(copy);
  EXPECT_THROW(mallocForeignPtrBytes<Word8>(-1), std::bad_array_new_length);
}

TEST(StHandle, FileAndPipe) {
  char tmpl[] = "/tmp/st_handle_XXXXXX";
  ::close(::mkstemp(tmpl));
  {
    Handle h = openFile(tmpl, IOMode::WriteMode);
    hPutBuf(h, "hello", 5);
    hClose(h);
    EXPECT_TRUE(hIsClosed(h));
    hClose(h);  // closing twice is harmless
  }
  Handle r = openFile(tmpl, IOMode::ReadMode);
  char buf[16] = {};
  EXPECT_EQ(hGetBuf(r, buf, 16), 5);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(hGetBuf(r, buf, 16), 0);
  hClose(r);
  EXPECT_THROW(hGetBuf(r, buf, 1), IOException);
  // A request for no bytes succeeds even on the closed handle, where one byte raises.
  EXPECT_EQ(hGetBuf(r, buf, 0), 0);
  ::unlink(tmpl);
  EXPECT_THROW(openFile("/nonexistent/dir/x", IOMode::ReadMode), IOException);

  // A pipe fed in small pieces: one read gathers the whole count.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Handle in = fdToHandle(fds[0]), out = fdToHandle(fds[1]);
  std::thread w([&] {
    for (int k = 0; k < 10; ++k) {
      char c = static_cast<char>('a' + k);
      hPutBuf(out, &c, 1);
      std::this_thread::yield();
    }
    // Closing the write end gives the reader its end of file; without it the request for 12 bytes
    // would keep waiting after the tenth.
    hClose(out);
  });
  char got[12] = {};
  // The two bytes not filled stay zero and end the string for the comparison below.
  EXPECT_EQ(hGetBuf(in, got, 12), 10);
  w.join();
  EXPECT_STREQ(got, "abcdefghij");
}
