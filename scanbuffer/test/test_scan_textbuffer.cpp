// The text input buffer: the same append rules as the byte buffer over
// text arrays, character iteration by code unit, slices and the text form.
#include <gtest/gtest.h>

#include <new>

#include "scan_buffer_support.hpp"
#include "strata/Control/Exception.hpp"

namespace test_scan_textbuffer {

using namespace strata::scanbuffer::text;
using strata::Char;
using strata::Int;
using strata::List;
using scan_test::TextOps;

Text T(std::string_view s) { return Text::pack(s); }
std::string str(const Text& t) { return t.unpack(); }

TEST(ScanTextBuffer, AppendTableInPlaceAndCopying) { scan_test::checkAppendTable<TextOps>(); }

TEST(ScanTextBuffer, RandomAppendsAgainstStrings) {
  for (unsigned seed = 1; seed <= 20; ++seed) scan_test::checkAgainstModel<TextOps>(seed);
}

TEST(ScanTextBuffer, WrappedTextsAndEmptyOperands) {
  Buffer e = buffer(Text());
  EXPECT_EQ(e._cap, 0);
  Text t = T("héllo").drop(1);  // a slice at offset 1 of its array
  Buffer w = pappend(e, t);
  EXPECT_EQ(w._gen, 0);
  EXPECT_EQ(w._off, 1);
  EXPECT_EQ(w._len, 5);
  EXPECT_EQ(w._arr.data(), t.arrayData());
  EXPECT_EQ(strata::sappend(w, strata::mempty<Buffer>())._arr.data(), t.arrayData());
  EXPECT_EQ(strata::sappend(e, w)._arr.data(), t.arrayData());
  EXPECT_EQ(lengthCodeUnits(t), 5);
  Buffer c = pappend(w, Text());
  EXPECT_EQ(c._gen, 1);
  EXPECT_EQ(c._off, 8);
  EXPECT_EQ(c._cap, 10);
  EXPECT_EQ(str(unbuffer(c)), "éllo");
  EXPECT_EQ(str(t), "éllo");
}

TEST(ScanTextBuffer, TwoInPlaceThenAStaleCopy) {
  Buffer g = pappend(buffer(T("ab")), T("c"));  // gen 1, cap 6
  Buffer g1 = pappend(g, T("d"));
  Buffer g2 = pappend(g1, T("e"));
  EXPECT_EQ(g1._gen, 2);
  EXPECT_EQ(g2._gen, 3);
  EXPECT_EQ(g2._arr.data(), g._arr.data());
  Buffer h = pappend(g1, T("X"));
  EXPECT_NE(h._arr.data(), g._arr.data());
  EXPECT_EQ(h._gen, 1);
  EXPECT_EQ(str(unbuffer(g2)), "abcde");
  EXPECT_EQ(str(unbuffer(h)), "abcdX");
}

TEST(ScanTextBuffer, IterationByCodeUnit) {
  // Characters of one to four code units, in a buffer of owned storage.
  Buffer b = pappend(buffer(T("a")), T("é€\U0001F600z"));
  struct Case {
    Int at;
    Char c;
    Int n;
  };
  const Case cases[] = {{0, U'a', 1}, {1, U'é', 2}, {3, U'€', 3}, {6, U'\U0001F600', 4}, {10, U'z', 1}};
  for (const Case& k : cases) {
    EXPECT_EQ(iter(b, k.at), (strata::text::Iter{k.c, k.n})) << k.at;
    EXPECT_EQ(iter_(b, k.at), k.n) << k.at;
  }
  // Walking by iter_ visits exactly the characters.
  std::u32string seen;
  for (Int i = 0; i < length(b); i += iter_(b, i)) seen += iter(b, i).c;
  EXPECT_EQ(seen, U"aé€\U0001F600z");
}

TEST(ScanTextBuffer, SlicesShareTheArray) {
  Buffer b = pappend(buffer(T("λx")), T(" → y"));
  Int n = length(b);
  EXPECT_EQ(str(substring(0, n, b)), str(unbuffer(b)));
  EXPECT_TRUE(unbufferAt(n, b).null());
  EXPECT_TRUE(dropCodeUnits(n, b).null());
  EXPECT_EQ(str(unbufferAt(3, b)), " → y");
  EXPECT_EQ(str(dropCodeUnits(3, b)), " → y");
  EXPECT_EQ(str(substring(4, 3, b)), "→");
  EXPECT_EQ(unbufferAt(3, b).units(), unbuffer(b).units() + 3);
  Text keep = unbufferAt(3, b);
  b = Buffer();
  EXPECT_EQ(str(keep), " → y");
}

TEST(ScanTextBuffer, TextForm) {
  for (std::string_view s : {"", "plain", "quote \" and\nnew line", "λ → \U0001F600"}) {
    Buffer b = pappend(buffer(T("")), T(s));
    Buffer o = pappend(buffer(T("<")), T(s));
    EXPECT_EQ(strata::show(b), strata::show(unbuffer(b)));
    EXPECT_EQ(strata::show(o), strata::show(T("<" + std::string(s))));
  }
  strata::String list;
  strata::showList(std::vector<Buffer>{buffer(T("a"))}, list);
  EXPECT_EQ(list, "[\"a\"]");
}

TEST(ScanTextBuffer, ErrorsAndHandBuiltBuffers) {
  Buffer b = pappend(buffer(T("ab")), T("cd"));
  for (auto [off, len] : {std::pair<Int, Int>{-1, 1}, {0, -2}}) {
    EXPECT_THROW(append(b, b._arr, off, len), strata::ErrorCall) << off << " " << len;
  }
  Text abc = T("abc");
  Buffer huge = Buf(strata::text::arrayOf(abc), 0, Int(1) << 62, Int(1) << 62, 0);
  EXPECT_THROW(pappend(huge, T("d")), std::bad_array_new_length);
  // A capacity beyond the array: copied, the array's counter untouched.
  Buffer liar = Buf(b._arr, 8, 4, 500, 1);
  Buffer r = pappend(liar, T(std::string(64, 'q')));
  EXPECT_NE(r._arr.data(), b._arr.data());
  // The latest generation with shorter contents copies, keeping the units.
  Buffer latest = pappend(b, T("e"));  // in place: b's array, generation 2
  ASSERT_EQ(latest._arr.data(), b._arr.data());
  Buffer shorter = Buf(b._arr, 8, 1, b._cap, latest._gen);
  EXPECT_EQ(str(unbuffer(pappend(shorter, T("Z")))), "aZ");
  EXPECT_EQ(str(unbuffer(latest)), "abcde");
  // A text's own array is never written, whatever the generation says.
  Text ten = T("0123456789");
  Buffer f = Buf(strata::text::arrayOf(ten), 8, 0, 2, 1);
  EXPECT_NE(pappend(f, T("xy"))._arr.data(), ten.arrayData());
  EXPECT_EQ(str(ten), "0123456789");
}

}  // namespace test_scan_textbuffer
