// The byte and the text buffer seen through one small adapter each, so that
// the append tables, the model property and the thread check run over both.
// Contents are handled as std::string bytes (ASCII in the shared tables, so
// every cut is a character boundary for the text buffer too).
#pragma once

#include <gtest/gtest.h>

#include <barrier>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "strata/Data/Scanbuffer/ByteString/Buffer.hpp"
#include "strata/Data/Scanbuffer/Text/Buffer.hpp"

namespace scan_test {

using strata::Int;

struct ByteOps {
  using B = strata::scanbuffer::bytestring::Buffer;
  static constexpr const char* name = "bytes";
  static B wrap(std::string_view s) {
    return strata::scanbuffer::bytestring::buffer(strata::bytestring::ByteString::fromString(s));
  }
  static B add(const B& b, std::string_view s) {
    return strata::scanbuffer::bytestring::pappend(b, strata::bytestring::ByteString::fromString(s));
  }
  static std::string contents(const B& b) { return std::string(strata::scanbuffer::bytestring::unbuffer(b).view()); }
  static const void* storage(const B& b) { return b._fp.unsafeForeignPtrToPtr().addr; }
};

struct TextOps {
  using B = strata::scanbuffer::text::Buffer;
  static constexpr const char* name = "text";
  static B wrap(std::string_view s) { return strata::scanbuffer::text::buffer(strata::text::Text::pack(s)); }
  static B add(const B& b, std::string_view s) {
    return strata::scanbuffer::text::pappend(b, strata::text::Text::pack(s));
  }
  static std::string contents(const B& b) { return strata::scanbuffer::text::unbuffer(b).unpack(); }
  static const void* storage(const B& b) { return b._arr.data(); }
};

// One append of a table: to the buffer made at step `from` (0 is the wrapped
// start), what it then must be.
struct AppendStep {
  int from;
  const char* bytes;
  bool inPlace;  // the same storage as `from`
  Int gen, cap, len;
};

// From "abc" wrapped: copies when the start is wrapped, the capacity runs
// out or the buffer is stale; in place otherwise (an empty append too).
inline const std::vector<AppendStep> appendSteps = {
    {0, "d", false, 1, 8, 4},     // wrapped: copied into 2 * 4
    {1, "ef", true, 2, 8, 6},     // most recent, room left
    {2, "gh", true, 3, 8, 8},     // fills the block exactly
    {3, "i", false, 1, 18, 9},    // full: copied into 2 * 9
    {2, "XY", false, 1, 16, 8},   // stale (generation 2, counter 3)
    {4, "", true, 2, 18, 9},      // an empty append still takes the block
    {4, "j", false, 1, 20, 10},   // stale after that
    {6, "jk", true, 3, 18, 11},   // the empty append's result is the latest
};
inline const std::vector<std::string> appendResults = {"abc",       "abcd",      "abcdef",     "abcdefgh", "abcdefghi",
                                                       "abcdefXY", "abcdefghi", "abcdefghij", "abcdefghijk"};

template <class Ops>
void checkAppendTable() {
  std::vector<typename Ops::B> bs{Ops::wrap("abc")};
  EXPECT_EQ(bs[0]._gen, 0);
  EXPECT_EQ(bs[0]._cap, 3);
  for (std::size_t i = 0; i < appendSteps.size(); ++i) {
    const AppendStep& s = appendSteps[i];
    SCOPED_TRACE(std::string(Ops::name) + " step " + std::to_string(i + 1));
    const auto& from = bs[std::size_t(s.from)];
    auto r = Ops::add(from, s.bytes);
    EXPECT_EQ(Ops::storage(r) == Ops::storage(from), s.inPlace);
    EXPECT_EQ(r._gen, s.gen);
    EXPECT_EQ(r._cap, s.cap);
    EXPECT_EQ(r._len, s.len);
    EXPECT_EQ(r._off, 8);
    bs.push_back(r);
  }
  // Every earlier buffer keeps its contents, in place or not.
  for (std::size_t i = 0; i < bs.size(); ++i) EXPECT_EQ(Ops::contents(bs[i]), appendResults[i]) << Ops::name << i;
}

// Random appends to random earlier buffers (pieces and whole buffers, empty
// ones included) against std::string values.
template <class Ops>
void checkAgainstModel(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<typename Ops::B> bs;
  std::vector<std::string> ms;
  auto piece = [&] {
    std::string s(rng() % 12, ' ');
    for (char& c : s) c = char('a' + rng() % 26);
    return s;
  };
  std::string p0 = rng() % 4 == 0 ? std::string() : piece();
  bs.push_back(Ops::wrap(p0));
  ms.push_back(p0);
  for (int step = 0; step < 300; ++step) {
    std::size_t i = rng() % bs.size();
    // Mostly the latest buffers, as a parser appends.
    if (rng() % 3 != 0) i = bs.size() - 1 - rng() % std::min<std::size_t>(bs.size(), 2);
    if (rng() % 4 == 0) {
      std::size_t j = rng() % bs.size();
      bs.push_back(strata::sappend(bs[i], bs[j]));
      ms.push_back(ms[i] + ms[j]);
    } else {
      std::string p = piece();
      bs.push_back(Ops::add(bs[i], p));
      ms.push_back(ms[i] + p);
    }
  }
  for (std::size_t i = 0; i < bs.size(); ++i) ASSERT_EQ(Ops::contents(bs[i]), ms[i]) << Ops::name << " seed " << seed << " #" << i;
  // The monoid fold agrees with concatenation.
  std::vector<typename Ops::B> some(bs.begin(), bs.begin() + 20);
  std::string all;
  for (std::size_t i = 0; i < 20; ++i) all += ms[i];
  EXPECT_EQ(Ops::contents(strata::mconcat(strata::List<typename Ops::B>(some))), all);
  EXPECT_EQ(Ops::contents(strata::sconcat(strata::NonEmpty<typename Ops::B>(bs[0], strata::List<typename Ops::B>(std::vector(bs.begin() + 1, bs.begin() + 20))))), all);
}

// Eight threads append to one buffer at once, round after round, each its
// own bytes; a barrier lines them up before every append. Each result holds
// exactly the start and its own bytes, and the start keeps its own.
template <class Ops>
void checkEightThreads() {
  constexpr int threads = 8, rounds = 400;
  std::vector<typename Ops::B> starts;
  std::vector<std::string> bases;
  for (int r = 0; r < rounds; ++r) {
    bases.push_back("round " + std::to_string(r) + std::string(40, '.'));
    // The most recent buffer on a block with room for every thread's bytes.
    starts.push_back(Ops::add(Ops::wrap("round "), bases.back().substr(6)));
  }
  std::vector<std::vector<typename Ops::B>> results(rounds, std::vector<typename Ops::B>(threads));
  std::barrier line(threads);
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&, t] {
      std::string mine(8, char('A' + t));
      for (int r = 0; r < rounds; ++r) {
        line.arrive_and_wait();
        results[std::size_t(r)][std::size_t(t)] = Ops::add(starts[std::size_t(r)], mine);
      }
    });
  for (auto& th : ts) th.join();
  int inPlace = 0;
  for (int r = 0; r < rounds; ++r) {
    ASSERT_EQ(Ops::contents(starts[std::size_t(r)]), bases[std::size_t(r)]) << Ops::name << " round " << r;
    int here = 0;
    for (int t = 0; t < threads; ++t) {
      const auto& got = results[std::size_t(r)][std::size_t(t)];
      ASSERT_EQ(Ops::contents(got), bases[std::size_t(r)] + std::string(8, char('A' + t)))
          << Ops::name << " round " << r << " thread " << t;
      here += Ops::storage(got) == Ops::storage(starts[std::size_t(r)]);
    }
    ASSERT_EQ(here, 1) << "one append per round extends in place; round " << r;
    inPlace += here;
  }
  EXPECT_EQ(inPlace, rounds);
}

}  // namespace scan_test
