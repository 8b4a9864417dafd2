// Long inputs on a host thread's 8 MiB stack: a million appends, joins and
// character steps over both buffers, and sets built from a million members
// or a million-character class description, each checked against a model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Scanbuffer/ByteString/FastSet.hpp"
#include "strata/Data/Scanbuffer/Text/FastSet.hpp"
#include "scan_buffer_support.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"
#include "strata_test/DeepCases.hpp"

namespace test_scan_deep {
using strata::Char;
using strata::Int;
using strata::List;
namespace bs = strata::scanbuffer::bytestring;
namespace ts = strata::scanbuffer::text;

// Runs very large inputs through the buffers and sets and compares the results with plain strings,
// vectors or small equivalents. The two templates take an Ops type that supplies wrap, add and
// contents, so one body drives both the byte and the text buffer. The single test passes labelled
// functions to onHostStackEach, and each function builds its own input and checks it. kN sets the
// scale for all of them.
constexpr Int kN = 1000000;

// The letters cycle with period 26, so a lost, doubled or swapped piece shifts what follows and
// shows up in the comparison.
std::string letters(Int n) {
  std::string s(static_cast<std::size_t>(n), 'a');
  for (Int i = 0; i < n; ++i) s[std::size_t(i)] = char('a' + i % 26);
  return s;
}

// One character at a time onto the most recent buffer: in place but for the
// doublings, so the capacity stays within twice the length plus the header.
template <class Ops>
void appendsOneByOne() {
  SCOPED_TRACE(Ops::name);
  std::string want = letters(kN);
  auto b = Ops::wrap("");
  // b is replaced by each result, so every append starts from the latest buffer. The view points
  // at the loop's own copy of the character and lasts for one step only.
  for (char c : want) b = Ops::add(b, std::string_view(&c, 1));
  EXPECT_EQ(b._len, kN);
  EXPECT_LE(b._cap, 2 * kN + 8);
  EXPECT_EQ(Ops::contents(b), want);
}

// A million one-character buffers joined by mconcat and by a left fold of <>.
template <class Ops>
void joins() {
  SCOPED_TRACE(Ops::name);
  std::string want = letters(kN);
  std::vector<typename Ops::B> ones;
  ones.reserve(std::size_t(kN));
  for (char c : want) ones.push_back(Ops::wrap(std::string_view(&c, 1)));
  // The List is built from a copy of ones, because the fold below still needs the originals.
  EXPECT_EQ(Ops::contents(strata::mconcat(List<typename Ops::B>(ones))), want);
  typename Ops::B acc = strata::mempty<typename Ops::B>();
  for (const auto& one : ones) acc = strata::sappend(acc, one);
  EXPECT_EQ(Ops::contents(acc), want);
}
}  // namespace test_scan_deep
using namespace test_scan_deep;

TEST(ScanDeep, EachFinishesOnAHostStackWithItsResult) {
  strata_test::onHostStackEach({
      {"a million appends to the byte buffer", [] { appendsOneByOne<scan_test::ByteOps>(); }},
      {"a million appends to the text buffer", [] { appendsOneByOne<scan_test::TextOps>(); }},
      {"a million byte buffers joined", [] { joins<scan_test::ByteOps>(); }},
      {"a million text buffers joined", [] { joins<scan_test::TextOps>(); }},
      {"stepping through a million characters of every width",
       [] {
         std::u32string cs;
         for (Int i = 0; i < kN; ++i) {
           // The bases take one, two, three and four UTF-8 code units. Adding 0 to 6 varies the
           // character without leaving its width: U+00E9 + 6 is U+00EF, still two units.
           static const char32_t widths[] = {U'a', U'\u00e9', U'\u20ac', U'\U0001F600'};
           cs.push_back(widths[i % 4] + char32_t(i % 7));
         }
         ts::Buffer b = ts::pappend(ts::Buffer(), strata::text::Text::fromChars(cs));
         // Mismatches are counted and asserted once at the end, not reported a million times over.
         Int k = 0, bad = 0;
         // The step comes from iter_ and the character from iter, so the two must agree on widths.
         // The k >= kN test comes first to keep an overlong walk from reading past cs.
         for (Int i = 0; i < ts::length(b); i += ts::iter_(b, i), ++k)
           if (k >= kN || ts::iter(b, i).c != Char(cs[std::size_t(k)])) ++bad;
         EXPECT_EQ(k, kN);
         EXPECT_EQ(bad, 0);
         EXPECT_EQ(strata::show(ts::unbuffer(b)), strata::show(b));
       }},
      {"show of a million-byte buffer",
       [] {
         std::string s = letters(kN);
         EXPECT_EQ(strata::show(bs::buffer(strata::bytestring::ByteString::fromString(s))), "\"" + s + "\"");
       }},
      {"byte sets from a million-character description and a million bytes",
       [] {
         std::string desc;
         while (desc.size() < std::size_t(kN)) desc += "a-fx0-3";
         bs::FastSet s = bs::charClass(strata::String(desc));
         // One copy of the description already names 11 members (6 + 1 + 4), enough for a table,
         // so both sides have the same form and can compare equal.
         EXPECT_EQ(s, bs::charClass("a-fx0-3"));
         std::string bytes(std::size_t(kN), '\0');
         for (Int i = 0; i < kN; ++i) bytes[std::size_t(i)] = char(i % 7 == 0 ? 'q' : 'b');
         bs::FastSet t = bs::set(strata::bytestring::ByteString::fromString(bytes));
         for (Int w = 0; w < 256; ++w) EXPECT_EQ(bs::memberWord8(strata::Word8(w), t), w == 'q' || w == 'b') << w;
       }},
      {"a character set of a million distinct codes",
       [] {
         std::u32string cs;
         // Surrogates are skipped, so the last code is 999999 + 2048 = U+F4A3F. Its successor and
         // U+D800 are therefore valid probes for absence.
         for (char32_t c = 0; Int(cs.size()) < kN; ++c)
           if (c < 0xD800 || c > 0xDFFF) cs.push_back(c);
         ts::FastSet s = ts::fromList(strata::fromChars(cs));
         Int missing = 0;
         for (char32_t c : cs)
           if (!ts::member(Char(c), s)) ++missing;
         EXPECT_EQ(missing, 0);
         EXPECT_FALSE(ts::member(Char(cs.back() + 1), s));
         EXPECT_FALSE(ts::member(Char(0xD800), s));
       }},
      {"a character set from a million-character class description",
       [] {
         // Four characters a copy make 250000 copies, naming the same 257 characters again and
         // again. The probes below sit on both edges of the range.
         std::u32string desc;
         while (Int(desc.size()) < kN) desc += U"\u0100-\u01ffz";
         ts::FastSet s = ts::charClass(strata::fromChars(desc));
         for (Char c : {Char(0x100), Char(0x1ff), Char('z')}) EXPECT_TRUE(ts::member(c, s));
         for (Char c : {Char(0xff), Char(0x200), Char('y')}) EXPECT_FALSE(ts::member(c, s));
       }},
  });
}
