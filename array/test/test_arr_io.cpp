// Transfer of byte arrays to and from real files and pipes, and the
// conversions of IO arrays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "strata/Data/Array/IO.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;
using Bytes = A::IOUArray<Int, Word8>;

namespace test_arr_io {
// mkstemp creates the file and overwrites the X characters in place, so the template must be a
// writable array. The descriptor is closed because callers reopen the file by name, and they also
// remove it.
std::string tempPath() {
  char tmpl[] = "/tmp/arr_io_XXXXXX";
  int fd = ::mkstemp(tmpl);
  ::close(fd);
  return tmpl;
}
// Returns the caught exception so that its fields can be checked. If nothing is thrown, it records
// a failure and returns a placeholder, letting the caller's checks run on.
IOException ioFailure(const std::function<void()>& f) {
  try {
    f();
  } catch (const IOException& e) {
    return e;
  }
  ADD_FAILURE() << "no IOException";
  return IOException(IOErrorType::OtherError, "", "");
}
}  // namespace test_arr_io
using namespace test_arr_io;

TEST(ArrIO, FileRoundTrip) {
  std::string path = tempPath();
  auto a = A::newListArray<Bytes>({5, 9}, {1, 2, 3, 4, 5});
  {
    Handle out = openFile(path, IOMode::WriteMode);
    A::hPutArray(out, a, 2);  // indices 5 and 6
    A::hPutArray(out, a, 5);
    // Closing comes before the file is reopened, so that all 2 + 5 = 7 bytes are there to read.
    hClose(out);
  }
  // The 0xEE filler reveals any cell written beyond the bytes actually read.
  auto b = A::newArray<Bytes>({0, 9}, 0xEE);
  Handle in = openFile(path, IOMode::ReadMode);
  EXPECT_EQ(A::hGetArray(in, b, 10), 7);  // fewer left than asked for
  std::vector<Word8> want{1, 2, 1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(A::getElems(b).toVector(), want);
  EXPECT_EQ(A::hGetArray(in, b, 10), 0);  // end of input
  EXPECT_EQ(A::getElems(b).toVector(), want);
  hClose(in);
  // A count of 0 never reaches the handle, closed or not.
  EXPECT_EQ(A::hGetArray(in, b, 0), 0);
  A::hPutArray(in, b, 0);
  ::unlink(path.c_str());
}

TEST(ArrIO, IllegalCounts) {
  auto a = A::newArray_<Bytes>({5, 9});
  Handle h = fdToHandle(0, false);
  struct {
    Int count;
    const char* desc;
  } cases[] = {{6, "illegal buffer size 6"}, {-1, "illegal buffer size (-1)"}};
  // The array has five elements, so 6 is one too many. Both counts are rejected before any
  // transfer, which is why the error carries no errno.
  for (const auto& c : cases) {
    IOException e = ioFailure([&] { A::hGetArray(h, a, c.count); });
    EXPECT_EQ(e.ioeType(), IOErrorType::InvalidArgument);
    EXPECT_EQ(e.ioeLocation(), "hGetArray");
    EXPECT_EQ(e.ioeDescription(), c.desc);
    EXPECT_FALSE(e.ioeErrno().has_value());
    EXPECT_FALSE(e.ioeFileName().has_value());
    IOException p = ioFailure([&] { A::hPutArray(h, a, c.count); });
    EXPECT_EQ(p.ioeLocation(), "hPutArray");
    EXPECT_EQ(p.ioeDescription(), c.desc);
  }
}

TEST(ArrIO, CountIsCheckedAgainstTheByteSize) {
  // A Word8 view of a 2-byte buffer that still claims 16 elements.
  auto small = A::newArray_<A::IOUArray<Int, Word16>>({0, 0});
  // A count of 3 is within the claimed 16 elements but beyond the 2 bytes held, so only a check
  // against the buffer can reject it.
  A::IOUArray<Int, Word8> lying(0, 15, 16, small.payload);
  Handle h = fdToHandle(0, false);
  EXPECT_EQ(ioFailure([&] { A::hGetArray(h, lying, 3); }).ioeDescription(), "illegal buffer size 3");
}

TEST(ArrIO, PipeReadsLoopUntilCountOrEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Handle r = fdToHandle(fds[0]), w = fdToHandle(fds[1]);
  const Int total = 200000;  // beyond one pipe buffer
  // The writer needs its own thread: once the pipe is full, a write blocks until the reader drains
  // it.
  std::thread writer([&] {
    auto src = A::newArray_<Bytes>({0, 999});
    for (Int k = 0; k < 1000; ++k) A::writeArray(src, k, Word8(k % 251));
    for (Int sent = 0; sent < total; sent += 1000) {
      A::hPutArray(w, src, 1000);
      std::this_thread::yield();
    }
    // Closing the write end is what lets the final read below return 0 instead of waiting for
    // more.
    hClose(w);
  });
  auto dst = A::newArray_<Bytes>({0, total - 1});
  Int got = A::hGetArray(r, dst, total);  // one call, many short reads
  writer.join();
  EXPECT_EQ(got, total);
  // Samples the data at varying offsets within the 1000-byte block. For k = 1994 the offset is
  // 994, and 994 % 251 = 241.
  for (Int k = 0; k < total; k += 997) ASSERT_EQ(A::readArray(dst, k), Word8((k % 1000) % 251)) << k;
  EXPECT_EQ(A::hGetArray(r, dst, 10), 0);
  hClose(r);
}

TEST(ArrIO, Conversions) {
  auto u = A::listArray<A::UArray<Int, Word16>>({0, 1}, {0x0102, 0x0304});
  auto m = A::thawIOUArray(u);
  auto s = A::unsafeThawIOUArray(u);
  // m has its own copy, so u keeps its value.
  A::writeArray(m, Int(0), Word16(9));
  EXPECT_EQ(A::at(u, Int(0)), 0x0102);
  auto bytes = A::castIOUArray<Word8>(s);
  // The low byte of 0x0102 comes first, which assumes a little-endian host.
  EXPECT_EQ(A::readArray(bytes, Int(0)), 0x02);
  EXPECT_EQ(A::readArray(bytes, Int(1)), 0x01);
  auto f = A::unsafeFreezeIOUArray(m);
  EXPECT_EQ(A::at(f, Int(0)), 9);
}
