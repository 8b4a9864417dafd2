// The byte set and the character set: their forms and tables case by case,
// class descriptions, and membership against std::bitset and std::set over
// random sets, colliding home slots included.
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <set>

#include "strata/Data/Scanbuffer/ByteString/FastSet.hpp"
#include "strata/Data/Scanbuffer/Text/FastSet.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace test_scan_fastset {

namespace bs = strata::scanbuffer::bytestring;
namespace ts = strata::scanbuffer::text;
using strata::Char;
using strata::Int;
using strata::String;
using strata::Word8;
using strata::bytestring::ByteString;

// Checks the byte set and the character set against expected tables and against independent
// models. Byte sets are reduced to a 256-bit picture by membersOf and compared with bitsOf,
// whatever form they are stored in. Character sets are flattened by elements into pairs of code
// and home slot, where the home slot is the code masked by the set's mask. An empty slot is the
// pair 0 and M, so M is what tells it from a stored U+0000.
constexpr Int M = std::numeric_limits<Int>::max();

// Asks the member test about all 256 byte values, so a Sorted set and a Table with the same
// members give the same bitset.
std::bitset<256> membersOf(const bs::FastSet& s) {
  std::bitset<256> m;
  for (unsigned b = 0; b < 256; ++b) m[b] = bs::memberWord8(Word8(b), s);
  return m;
}
std::bitset<256> bitsOf(std::string_view bytes) {
  std::bitset<256> m;
  // The loop variable is unsigned so that bytes from 0x80 up index 128 to 255. A signed char would
  // turn negative and fall outside the bitset.
  for (unsigned char c : bytes) m[c] = true;
  return m;
}

// ---- byte sets ------------------------------------------------------------

TEST(ScanByteSet, FormsByInputLength) {
  struct Case {
    std::string_view bytes;
    bool sorted;
    std::string_view stored;  // the Sorted form's bytes
  };
  // The rows put the cut between seven and eight input bytes, counted with repeats: eight copies
  // of a hold one member and still make a Table.
  const Case cases[] = {
      {"", true, ""},
      {"gfedcba", true, "abcdefg"},
      {"aab", true, "aab"},  // repeats kept
      {"\xff\x01\x80", true, "\x01\x80\xff"},
      {"aaaaaaaa", false, ""},
      {"abcdefgh", false, ""},
  };
  for (const Case& c : cases) {
    bs::FastSet s = bs::set(ByteString::fromString(c.bytes));
    SCOPED_TRACE(std::string(c.bytes));
    EXPECT_EQ(s.isSorted(), c.sorted);
    // The form index is 0 for Sorted and 1 for Table.
    EXPECT_EQ(s.index(), c.sorted ? 0 : 1);
    if (c.sorted) {
      EXPECT_EQ(std::string(bs::fromSet(s).view()), c.stored);
    } else {
      // A table is 32 bytes, one bit for each of the 256 byte values.
      EXPECT_EQ(bs::fromSet(s).length(), 32);
    }
    EXPECT_EQ(membersOf(s), bitsOf(c.bytes));
  }
  EXPECT_EQ(bs::fromList(strata::List<Word8>{3, 1, 2}), bs::set(ByteString{1, 2, 3}));
}

TEST(ScanByteSet, TableBitsAndUnsignedOrder) {
  // The zeros repeat only to bring the input to eight bytes and so force the table form.
  bs::FastSet t = bs::set(ByteString{0xFF, 0, 0, 0, 0, 0, 0, 0});
  // Byte value 255 lands in table byte 255 / 8 = 31 at bit 255 % 8 = 7, which is 0x80. Value 0 is
  // the lowest bit of byte 0.
  EXPECT_EQ(bs::fromSet(t)[31], 0x80);
  EXPECT_EQ(bs::fromSet(t)[0], 0x01);
  EXPECT_TRUE(bs::memberWord8(0xFF, t));
  EXPECT_FALSE(bs::memberWord8(0xFE, t));
  // Three bytes stay Sorted, so the search relies on unsigned order 10, 90, F0. Signed order would
  // put 90 and F0 first. The absent probes fall below, between and above the members.
  bs::FastSet s = bs::set(ByteString{0x90, 0x10, 0xF0});
  for (Word8 w : {0x90, 0x10, 0xF0}) EXPECT_TRUE(bs::memberWord8(w, s)) << int(w);
  for (Word8 w : {0x00, 0x11, 0x8F, 0xFF}) EXPECT_FALSE(bs::memberWord8(w, s)) << int(w);
  // Characters are tested by their low 8 bits.
  bs::FastSet a = bs::set(ByteString::fromString("A"));
  // U+0141 has low byte 0x41, which is A, while U+0142 gives 0x42 and misses.
  EXPECT_TRUE(bs::memberChar(U'\u0141', a));
  EXPECT_TRUE(bs::memberChar(U'A', a));
  EXPECT_FALSE(bs::memberChar(U'\u0142', a));
}

TEST(ScanByteSet, CharacterClasses) {
  struct Case {
    std::string_view description;
    std::string_view members;
    bool sorted;
  };
  // A dash makes a range only between two characters. In a-c-e the range a-c is used up first, so
  // the next dash stands for itself and e follows alone. In --/ the first dash is the lower end,
  // giving 0x2D to 0x2F. A reversed range such as z-a adds nothing.
  const Case cases[] = {
      {"a-", "a-", true},
      {"-a", "-a", true},
      {"a-c-e", "abc-e", true},
      {"z-a", "", true},
      {"a-z-", "abcdefghijklmnopqrstuvwxyz-", false},
      {"0-9", "0123456789", false},
      {"ab-", "ab-", true},
      {"--/", "-./", true},
  };
  for (const Case& c : cases) {
    bs::FastSet s = bs::charClass(String(c.description));
    EXPECT_EQ(membersOf(s), bitsOf(c.members)) << c.description;
    EXPECT_EQ(s.isSorted(), c.sorted) << c.description;
  }
  // Characters above U+00FF are cut to their low byte, ranges included.
  bs::FastSet high = bs::charClass(strata::fromChars(U"\u0141\u0241-\u0243"));
  EXPECT_EQ(membersOf(high), bitsOf("ABC"));
  // A range of 256 characters or more covers every byte; the count of the
  // expanded list, repeats included, decides the form.
  EXPECT_EQ(membersOf(bs::charClass(strata::fromChars(U"\u0100-\u01ff"))).count(), 256u);
  EXPECT_FALSE(bs::charClass("aaaaaaaa").isSorted());
  // a-g expands to seven characters and stays Sorted, and a-h to eight and becomes a Table.
  EXPECT_TRUE(bs::charClass("a-g").isSorted());
  EXPECT_FALSE(bs::charClass("a-h").isSorted());
}

TEST(ScanByteSet, EqualityOrderAndTextForm) {
  bs::FastSet aab = bs::set(ByteString::fromString("aab"));
  bs::FastSet ab = bs::set(ByteString::fromString("ab"));
  // Equality compares what is stored, not membership: the repeated a makes the sets differ
  // although they accept the same bytes.
  EXPECT_NE(aab, ab);
  EXPECT_EQ(membersOf(aab), membersOf(ab));
  EXPECT_LT(aab, ab);  // byte by byte: a a b before a b
  bs::FastSet table = bs::set(ByteString::fromString("abcdefgh"));
  // The form is compared before the contents. By contents alone FF FF would come after this table,
  // whose first byte is 0.
  EXPECT_LT(bs::set(ByteString{0xFF, 0xFF}), table);
  EXPECT_LT(bs::Table(ByteString()), table);
  EXPECT_EQ(strata::show(table), "FastSet Table");
  EXPECT_EQ(strata::show(bs::charClass("0-9a-z")), "FastSet Table");
  // The double quote is 0x22 and sorts before the letters, so it is stored first and shown
  // escaped.
  EXPECT_EQ(strata::show(bs::set(ByteString::fromString("b\"a"))), "FastSet Sorted \"\\\"ab\"");
  EXPECT_EQ(bs::match(table, [](const ByteString&) { return 0; }, [](const ByteString& t) { return int(t.length()); }), 32);
}

TEST(ScanByteSet, HandBuiltTablesAreReadOnlyWithinTheirBytes) {
  // A Sorted set out of order answers as bisection does.
  bs::FastSet unsorted = bs::Sorted(ByteString::fromString("ba"));
  // The expected answers are those of a search that probes index 0 first: it meets b at once, and
  // for a it turns to the empty left half.
  EXPECT_TRUE(bs::memberWord8('b', unsorted));
  EXPECT_FALSE(bs::memberWord8('a', unsorted));
  // One byte of table covers values 0 to 7. Values whose table byte lies past the end count as
  // absent.
  bs::FastSet shortTable = bs::Table(ByteString{0xFF});
  std::bitset<256> want;
  for (unsigned b = 0; b < 8; ++b) want[b] = true;
  EXPECT_EQ(membersOf(shortTable), want);
  EXPECT_EQ(membersOf(bs::Table(ByteString())).count(), 0u);
  bs::I i(3, 4);
  EXPECT_EQ(i, bs::I(3, 4));
}

TEST(ScanByteSet, RandomSetsAgainstBitset) {
  // The fixed seed makes a failing trial repeat on the next run.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 400; ++trial) {
    // Lengths run from 0 to 39, so both forms turn up. A quarter of the bytes are drawn from 0x80
    // up, on top of those the full range gives.
    std::string bytes(rng() % 40, '\0');
    for (char& c : bytes) c = char(rng() % 4 == 0 ? 0x80 + rng() % 128 : rng() % 256);
    EXPECT_EQ(membersOf(bs::set(ByteString::fromString(bytes))), bitsOf(bytes)) << trial;
  }
}

// ---- character sets -------------------------------------------------------

std::vector<Int> elements(const ts::FastSet& s) {
  std::vector<Int> out;
  for (Int k = 0; k < s.table().count; ++k) out.push_back(strata::array::unsafeAt(s.table(), k));
  return out;
}

// Two trailing empty slots after the last occupied one, and slots up to the
// mask at least.
void expectTableShape(const ts::FastSet& s) {
  std::vector<Int> e = elements(s);
  ASSERT_EQ(e.size() % 2, 0u);
  // Two elements make a slot, the code first and its home slot second.
  Int slots = Int(e.size()) / 2;
  // The reads below go back to element 2 * slots - 3, which is below zero with fewer than two
  // slots, so this check has to end the helper first.
  ASSERT_GE(slots, 2);
  // Any masked code must be a slot number inside the table.
  EXPECT_GE(slots, s.mask() + 1);
  EXPECT_EQ(e[std::size_t(2 * slots - 1)], M);
  EXPECT_EQ(e[std::size_t(2 * slots - 3)], M);
  EXPECT_EQ(strata::array::bounds(s.table()), (std::pair<Int, Int>{0, 2 * slots - 1}));
}

TEST(ScanCharSet, TablesElementByElement) {
  struct Case {
    std::u32string_view chars;
    Int mask;
    std::vector<Int> table;
  };
  // With mask 7, a and i both have home slot 1 (97 & 7 and 105 & 7). So a takes slot 1, i moves to
  // slot 2, and b and c are pushed to slots 3 and 4, each keeping its own home number beside its
  // code. The shuffled input with repeats must give the same table.
  const Case cases[] = {
      {U"", 0, {0, M, 0, M}},
      {U"a", 0, {97, 0, 0, M, 0, M}},
      {U"abci", 7, {0, M, 97, 1, 105, 1, 98, 2, 99, 3, 0, M, 0, M, 0, M, 0, M, 0, M}},
      {U"icbaaic", 7, {0, M, 97, 1, 105, 1, 98, 2, 99, 3, 0, M, 0, M, 0, M, 0, M, 0, M}},
      {U"ab", 1, {98, 0, 97, 1, 0, M, 0, M}},  // b's home slot 0 comes first
  };
  for (const Case& c : cases) {
    ts::FastSet s = ts::fromList(strata::fromChars(c.chars));
    EXPECT_EQ(s.mask(), c.mask);
    EXPECT_EQ(elements(s), c.table);
  }
}

TEST(ScanCharSet, Walks) {
  ts::FastSet s = ts::fromList("abci");
  struct Case {
    Char c;
    bool in;
  };
  // q shares home slot 1 with a and i, so it must be turned down among them, while i is found one
  // slot past its home. U+0000 has home slot 0, whose empty entry also holds code 0 and must not
  // count as a match.
  for (auto [c, in] : {Case{U'q', false}, {U'b', true}, {U'j', false}, {U'a', true}, {U'i', true},
                       {U'c', true}, {U'\0', false}, {U'\U0010FFFF', false}})
    EXPECT_EQ(ts::member(c, s), in) << int(c);
  ts::FastSet none = ts::fromList("");
  for (Char c : {U'\0', U'a', U'\U0010FFFF'}) EXPECT_FALSE(ts::member(c, none));
  ts::FastSet a = ts::fromList("a");
  EXPECT_TRUE(ts::member(U'a', a));
  EXPECT_FALSE(ts::member(U'b', a));
}

TEST(ScanCharSet, MasksBySize) {
  // The rows from one member up fit this rule: take five quarters of the size, rounded down, go up
  // to a power of two and subtract one. For 7 that is 8 and mask 7, and for 8 it is 10, then 16
  // and mask 15.
  const std::pair<int, Int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 7}, {7, 7}, {8, 15}, {13, 15}, {14, 31}};
  for (auto [l, mask] : cases) {
    std::u32string cs;
    // The step of 3 keeps the codes distinct, so l is the true number of members.
    for (int i = 0; i < l; ++i) cs += Char(0x4E00 + 3 * i);
    ts::FastSet s = ts::fromList(strata::fromChars(cs));
    EXPECT_EQ(s.mask(), mask) << l;
    expectTableShape(s);
  }
}

TEST(ScanCharSet, TextsAndClasses) {
  ts::FastSet greek = ts::set(strata::text::Text::pack("αβγα"));
  EXPECT_TRUE(ts::member(U'β', greek));
  EXPECT_FALSE(ts::member(U'δ', greek));
  // Order and repeats in the input leave no trace in the table.
  EXPECT_EQ(elements(greek), elements(ts::fromList("γβα")));
  ts::FastSet az = ts::charClass("a-z");
  EXPECT_EQ(az.mask(), 31);
  for (Char c = U'a'; c <= U'z'; ++c) EXPECT_TRUE(ts::member(c, az));
  EXPECT_FALSE(ts::member(U'A', az));
  EXPECT_EQ(elements(ts::charClass("z-a")), elements(ts::fromList("")));
  // Codes are kept whole, and the classes read as the byte sets' do.
  ts::FastSet wide = ts::charClass(strata::fromChars(U"\u0141a-c-e-"));
  // The description reads as U+0141, the range a-c, a dash, e and a final dash, so the dash is
  // named twice and the set has six members.
  std::set<Char> want{U'\u0141', U'a', U'b', U'c', U'-', U'e'};
  for (Char c = 0; c < 0x200; ++c) EXPECT_EQ(ts::member(c, wide), want.count(c) == 1) << int(c);
  EXPECT_FALSE(ts::member(U'A', wide));
  // The length is given explicitly because the literal starts with a null character, at which a
  // plain conversion would stop and yield an empty view.
  ts::FastSet all = ts::charClass(strata::fromChars(std::u32string_view(U"\0-\U0010FFFF", 3)));
  for (Char c : {U'\0', U'a', Char(0xD800), U'\U0010FFFF'}) EXPECT_TRUE(ts::member(c, all));
}

TEST(ScanCharSet, HandBuiltSetsStopAtTheTableEnd) {
  using Table = ts::Table;
  // No trailing empty slots, and a mask beyond the table.
  ts::FastSet bare(strata::array::listArray<Table>({0, 1}, std::vector<Int>{97, 0}), 0);
  // The one slot is full, so the search for b has no empty slot to stop it and must end at the
  // table's bound.
  EXPECT_TRUE(ts::member(U'a', bare));
  EXPECT_FALSE(ts::member(U'b', bare));
  ts::FastSet wideMask(strata::array::listArray<Table>({0, 3}, std::vector<Int>{97, 0, 98, 0}), 0xFFFF);
  // z masked by 0xFFFF gives slot 122 in a table of two slots, so the start itself lies past the
  // end.
  EXPECT_FALSE(ts::member(U'z', wideMask));
  ts::FastSet empty(strata::array::listArray<Table>({0, -1}, std::vector<Int>{}), 0);
  EXPECT_FALSE(ts::member(U'\0', empty));
  // A stored code above U+10FFFF raises the invalid-character error.
  ts::FastSet bad(strata::array::listArray<Table>({0, 3}, std::vector<Int>{0x110000, 0, 0, M}), 0);
  EXPECT_THROW(ts::member(U'a', bad), strata::ErrorCall);
  // A negative stored code names no character: the walk passes over it.
  ts::FastSet negative(strata::array::listArray<Table>({0, 7}, std::vector<Int>{-5, 0, 97, 0, 0, M, 0, M}), 0);
  EXPECT_TRUE(ts::member(U'a', negative));
  for (Char c : {U'\0', U'b', Char(0x10FFFF)}) EXPECT_FALSE(ts::member(c, negative));
  ts::Entry e = ts::emptyEntry();
  EXPECT_EQ(e, ts::Entry(0, M, 0));
}

TEST(ScanCharSet, RandomSetsAgainstStdSet) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 300; ++trial) {
    std::set<Char> model;
    std::u32string input;
    int n = int(rng() % 60);
    // Half the trials crowd few home slots: codes that agree in their low bits.
    bool crowd = trial % 2 == 1;
    for (int i = 0; i < n; ++i) {
      // The crowded codes have low six bits of 0 to 3 only, so many members compete for
      // neighbouring slots and are pushed far from home.
      Char c = crowd ? Char(0x40 + (rng() % 4) + 64 * (rng() % 300)) : Char(rng() % 0x110000);
      input += c;
      model.insert(c);
      // Repeats go into the input alone, since the model already holds the character.
      if (rng() % 5 == 0) input += c;  // repeats
    }
    ts::FastSet s = ts::fromList(strata::fromChars(input));
    expectTableShape(s);
    // Both the member test and the plain walk of the table.
    for (Char c : model) ASSERT_TRUE(ts::member(c, s) && s.walk(c)) << trial << " " << int(c);
    for (int probe = 0; probe < 400; ++probe) {
      // Even probes reach low bits 0 to 7 in the crowded area, so some share a home slot with
      // members and others fall just beside them.
      Char c = probe % 2 ? Char(rng() % 0x110000) : Char(0x40 + (rng() % 8) + 64 * (rng() % 300));
      ASSERT_EQ(ts::member(c, s), model.count(c) == 1) << trial << " " << int(c);
      ASSERT_EQ(s.walk(c), model.count(c) == 1) << trial << " " << int(c);
    }
  }
}

}  // namespace test_scan_fastset
