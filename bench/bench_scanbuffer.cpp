// Parser buffers and sets against their peers, in one run: 1 MiB appended in
// 4 KiB chunks to a byte buffer and to a text buffer beside
// std::string::append; byte membership over 1 MiB in a Table and in a Sorted
// set beside std::bitset<256>::test; character membership over 1 MiB of
// mixed text (ASCII, Greek, CJK, emoji) beside
// std::unordered_set<char32_t>::count. Appends and class descriptions at
// growing sizes show the linear cost.
#include <benchmark/benchmark.h>

#include <bitset>
#include <cctype>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "strata/Data/Scanbuffer/ByteString/Buffer.hpp"
#include "strata/Data/Scanbuffer/ByteString/FastSet.hpp"
#include "strata/Data/Scanbuffer/Text/Buffer.hpp"
#include "strata/Data/Scanbuffer/Text/FastSet.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace {

namespace sbb = strata::scanbuffer::bytestring;
namespace sbt = strata::scanbuffer::text;
using strata::Char;
using strata::Int64;
using strata::bytestring::ByteString;

constexpr std::size_t MiB = 1 << 20;

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() % 256);
  return s;
}

// ---- appends -----------------------------------------------------------

// Buffer starts empty; each step appends the piece to the previous result.
template <class Buffer, class Piece>
void appendLoop(benchmark::State& state, const Piece& piece) {
  std::size_t chunk = std::size_t(state.range(0)), total = std::size_t(state.range(1));
  for (auto _ : state) {
    Buffer b;
    for (std::size_t n = 0; n < total; n += chunk) b = pappend(b, piece);
    benchmark::DoNotOptimize(b._len);
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(total));
}

void BM_ByteBufferAppend(benchmark::State& state) {
  appendLoop<sbb::Buffer>(state, ByteString::fromString(randomBytes(std::size_t(state.range(0)), 1)));
}

void BM_TextBufferAppend(benchmark::State& state) {
  appendLoop<sbt::Buffer>(state, strata::text::Text::pack(std::string(std::size_t(state.range(0)), 'x')));
}

void BM_StdStringAppend(benchmark::State& state) {
  std::size_t chunk = std::size_t(state.range(0)), total = std::size_t(state.range(1));
  std::string piece = randomBytes(chunk, 1);
  for (auto _ : state) {
    std::string s;
    for (std::size_t n = 0; n < total; n += chunk) s.append(piece);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(total));
}

// ---- byte sets -----------------------------------------------------------

const std::string& input1M() {
  static const std::string s = randomBytes(MiB, 2);
  return s;
}

template <bool Sorted>
void BM_MemberWord8(benchmark::State& state) {
  sbb::FastSet set = Sorted ? sbb::charClass("aeiou\x80\xff") : sbb::charClass("a-zA-Z0-9_\x80-\xff");
  const std::string& in = input1M();
  for (auto _ : state) {
    std::size_t hits = 0;
    for (unsigned char c : in) hits += sbb::memberWord8(c, set);
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(in.size()));
}

template <bool Sorted>
void BM_Bitset256(benchmark::State& state) {
  std::bitset<256> set;
  if (Sorted) {
    for (unsigned char c : std::string("aeiou\x80\xff")) set.set(c);
  } else {
    for (unsigned c = 0; c < 256; ++c) set[c] = std::isalnum(int(c)) || c == '_' || c >= 0x80;
  }
  const std::string& in = input1M();
  for (auto _ : state) {
    std::size_t hits = 0;
    for (unsigned char c : in) hits += set.test(c);
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(in.size()));
}

// ---- character sets -----------------------------------------------------------

// 1 MiB of UTF-8 mixing ASCII words, Greek, CJK and emoji, as characters.
const std::u32string& mixed1M() {
  static const std::u32string cs = [] {
    std::mt19937 rng(3);
    std::string s;
    while (s.size() < MiB) {
      switch (rng() % 8) {
        case 0: strata::encodeChar(Char(0x3B1 + rng() % 25), s); break;     // Greek
        case 1: strata::encodeChar(Char(0x4E00 + rng() % 2000), s); break;  // CJK
        case 2: strata::encodeChar(Char(0x1F600 + rng() % 80), s); break;   // emoji
        case 3: s.push_back(' '); break;
        default: s.push_back(char('a' + rng() % 26));
      }
    }
    return strata::toChars(s);
  }();
  return cs;
}

// Identifier characters: ASCII letters, digits, underscore, Greek letters
// and a block of CJK.
const char* identClass = "a-zA-Z0-9_\u03B1-\u03C9\u4E00-\u4EFF";

// Counts the members of the mixed text by test(c).
template <class Test>
void countMembers(benchmark::State& state, Test&& test) {
  const std::u32string& in = mixed1M();
  for (auto _ : state) {
    std::size_t hits = 0;
    for (Char c : in) hits += test(c);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(Int64(state.iterations()) * Int64(in.size()));
}

void BM_TextMember(benchmark::State& state) {
  sbt::FastSet set = sbt::charClass(identClass);
  countMembers(state, [&set](Char c) { return sbt::member(c, set); });
}

// The same set walked through its slots alone, without the bitmap.
void BM_TextMemberWalk(benchmark::State& state) {
  sbt::FastSet set = sbt::charClass(identClass);
  countMembers(state, [&set](Char c) { return set.walk(c); });
}

// A set without crowded home slots: the ASCII identifier characters.
void BM_TextMemberWalkAscii(benchmark::State& state) {
  sbt::FastSet set = sbt::charClass("a-zA-Z0-9_");
  countMembers(state, [&set](Char c) { return set.walk(c); });
}

// The competent peer: a bitmap of the plane's 65,536 characters.
void BM_BitsetTest(benchmark::State& state) {
  static std::bitset<0x10000> set;  // the same members (none above U+FFFF)
  sbt::FastSet same = sbt::charClass(identClass);
  for (Char c = 0; c < 0x10000; ++c) set[c] = sbt::member(c, same);
  countMembers(state, [](Char c) { return c < 0x10000 && set[c]; });
}

void BM_UnorderedSetCount(benchmark::State& state) {
  std::unordered_set<char32_t> set;  // the same members
  sbt::FastSet same = sbt::charClass(identClass);
  for (Char c = 0; c < 0x10000; ++c)
    if (sbt::member(c, same)) set.insert(c);
  countMembers(state, [&set](Char c) { return set.count(c) != 0; });
}

// ---- growth of the readers ---------------------------------------------------

// A description of n characters: alternating ranges and single characters.
std::string description(std::size_t n) {
  std::mt19937 rng(4);
  std::u32string d;
  while (d.size() + 3 <= n) {
    Char lo = Char(0x100 + rng() % 0x8000);
    d += lo;
    d += U'-';
    d += Char(lo + rng() % 16);
    d += Char(0x20 + rng() % 90);
  }
  return strata::fromChars(d);
}

void BM_TextCharClass(benchmark::State& state) {
  std::string d = description(std::size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sbt::charClass(d).mask());
}

void BM_ByteCharClass(benchmark::State& state) {
  std::string d = description(std::size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sbb::charClass(d).fromSet().data());
}

}  // namespace

BENCHMARK(BM_ByteBufferAppend)->Args({4096, 1 << 20});
BENCHMARK(BM_TextBufferAppend)->Args({4096, 1 << 20});
BENCHMARK(BM_StdStringAppend)->Args({4096, 1 << 20});
BENCHMARK(BM_ByteBufferAppend)->Args({4096, 1 << 18})->Args({4096, 1 << 22});
BENCHMARK(BM_MemberWord8<false>);
BENCHMARK(BM_Bitset256<false>);
BENCHMARK(BM_MemberWord8<true>);
BENCHMARK(BM_Bitset256<true>);
BENCHMARK(BM_TextMember);
BENCHMARK(BM_TextMemberWalk);
BENCHMARK(BM_TextMemberWalkAscii);
BENCHMARK(BM_BitsetTest);
BENCHMARK(BM_UnorderedSetCount);
BENCHMARK(BM_TextCharClass)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_ByteCharClass)->Arg(64)->Arg(512)->Arg(4096);
