// Whole values and files: encode, decode, decodeOrFail and the file forms.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "test_class_support.hpp"

namespace strata::binary::test {
namespace test_class_whole_values {

// Checks whole-value encoding and decoding, in memory and through files, including what each entry
// point reports on failure. The in-memory tests compare offset, message and unread bytes, and
// repeat a decode over many chunk sizes. The file tests share a fixture that supplies a path and
// raw file access, so the file forms are compared with bytes they did not produce or read
// themselves.
TEST(ClassWholeValues, DefaultListWriter) {
  EXPECT_EQ(runPut(defaultPutList(List<Bool>{})).unpack(), Bytes(8, 0));
  EXPECT_EQ(runPut(defaultPutList(List<Bool>{true, false, true})).unpack(), (Bytes{0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 1}));
  List<String> ss{"a", "", "xyz"};
  EXPECT_EQ(runPut(putList(ss)).unpack(), runPut(defaultPutList(ss)).unpack());
}

TEST(ClassWholeValues, DecodeOrFailOutcomes) {
  Outcome empty = decodeOutcome<Int>(Bytes{});
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.offset, 0);
  EXPECT_EQ(empty.message, "not enough bytes");
  EXPECT_TRUE(empty.rest.empty());
  Bytes enc = encodeBytes(std::pair<Int, String>(3, "ab"));
  Bytes extra = enc;
  extra.insert(extra.end(), {9, 8, 7});
  Outcome ok = decodeOutcome<std::pair<Int, String>>(extra);
  EXPECT_TRUE(ok.ok);
  // The encoding is 8 bytes of Int, 8 of count and 2 of text, so the offset is 18. The three extra
  // bytes come back as the rest, while decode below ignores them.
  EXPECT_EQ(ok.offset, Int64(enc.size()));
  EXPECT_EQ(ok.rest, (Bytes{9, 8, 7}));
  EXPECT_EQ((decode<std::pair<Int, String>>(lazyOf(extra))), (std::pair<Int, String>(3, "ab")));
  try {
    decode<std::pair<Int, String>>(lazyOf(Bytes(enc.begin(), enc.end() - 1)));
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_EQ(String(e.what()), "Data.Binary.Get.runGet at position " + std::to_string(enc.size() - 1) + ": not enough bytes");
  }
}

TEST(ClassWholeValues, ChunkingDoesNotChangeTheOutcome) {
  using T = std::tuple<List<Maybe<Either<Int, String>>>, Integer, Double, Char>;
  // The power 7^30 exceeds 64 bits, so the Integer cannot take a machine-word form. The last Char
  // takes four bytes, so cutting three off the encoding leaves just its lead byte.
  T x{List<Maybe<Either<Int, String>>>{Maybe<Either<Int, String>>(Either<Int, String>(Right(String("z\xC3\xA9")))),
                                        Nothing, Maybe<Either<Int, String>>(Either<Int, String>(Left(Int(-3))))},
      power(Integer(7), 30), 0.25, Char(0x1F600)};
  Bytes enc = encodeBytes(x);
  Bytes extra = enc;
  extra.push_back(0x55);
  for (const Bytes& in : {enc, extra, Bytes(enc.begin(), enc.end() - 3)}) {
    Outcome whole = decodeOutcome<T>(in);
    for (size_t size = 1; size <= 7; ++size) {
      Outcome o = decodeOutcome<T>(chunked(in, size));
      EXPECT_EQ(o.ok, whole.ok);
      EXPECT_EQ(o.offset, whole.offset) << size;
      EXPECT_EQ(o.rest, whole.rest);
      EXPECT_EQ(o.message, whole.message);
    }
  }
}

// The process id keeps parallel test processes on separate files. Tests within one process reuse
// the path, so TearDown removes it; the result of the removal is ignored.
class ClassFiles : public ::testing::Test {
 protected:
  void SetUp() override { path_ = "/tmp/strata_class_file_" + std::to_string(::getpid()); }
  void TearDown() override { std::remove(path_.c_str()); }
  Bytes fileBytes() const {
    std::ifstream f(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
  void writeBytes(const Bytes& b) const {
    // Truncation matters because one test writes ten bytes and then three to the same path. The
    // stream closes on return, so the data is there for the next reader.
    std::ofstream f(path_, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  String path_;
};

TEST_F(ClassFiles, EncodeFileHoldsExactlyTheEncoding) {
  std::vector<Int> v;
  for (Int i = 0; i < 20000; ++i) v.push_back(i * i);
  std::pair<List<Int>, String> x{List<Int>(v), "end"};
  encodeFile(path_, x);
  EXPECT_EQ(fileBytes(), encodeBytes(x));
  EXPECT_EQ((decodeFile<std::pair<List<Int>, String>>(path_)), x);
}

TEST_F(ClassFiles, DecodeFileFailures) {
  writeBytes({});
  auto e = decodeFileOrFail<Int>(path_);
  ASSERT_TRUE(e.isLeft());
  EXPECT_EQ(e.left(), (std::pair<Int64, String>(0, "not enough bytes")));
  writeBytes({0, 0, 0, 0, 0, 0, 0, 5, 1, 2});
  // Bytes after the value are accepted: the 1 and 2 are left unread.
  EXPECT_EQ(decodeFile<Int>(path_), 5);
  writeBytes({0, 0, 0});
  try {
    decodeFile<Int>(path_);
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& err) {
    // Unlike decode, the file form gives the bare message without a position.
    EXPECT_STREQ(err.what(), "not enough bytes");
  }
  EXPECT_THROW(decodeFile<Int>(path_ + ".missing"), IOException);
}

}  // namespace test_class_whole_values
}  // namespace strata::binary::test
