// Splitting against its peers, in one run: splitOn a one-character delimiter
// over text held as a packed List<Char>, every piece consumed, beside
// absl::StrSplit into a vector of its string_view (the peer), into
// std::vector<std::string>, and a memchr loop over the bytes (the limit); chunksOf 64 over a million
// Ints beside a hand loop into std::vector<std::vector<int64_t>>. The text
// is words of 1 to 15 letters between single spaces, or lines of 20 to 100
// characters; sizes grow from 64 KiB to 4 MiB to show the linear cost.
#include <benchmark/benchmark.h>

#include <absl/strings/str_split.h>
#include <absl/strings/string_view.h>

#include <cstdint>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "strata/Data/List/Split.hpp"

namespace {

using strata::Char;
using strata::Int;
using strata::List;

// n characters of pieces of lo..hi letters, each ended by sep.
std::string makeText(std::size_t n, int lo, int hi, char sep) {
  std::mt19937 rng(22);
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    int len = lo + int(rng() % unsigned(hi - lo + 1));
    for (int i = 0; i < len && s.size() < n; ++i) s.push_back(char('a' + rng() % 26));
    if (s.size() < n) s.push_back(sep);
  }
  return s;
}

List<Char> asList(const std::string& s) { return List<Char>(std::vector<Char>(s.begin(), s.end())); }

template <bool Lines>
void BM_SplitOn(benchmark::State& state) {
  const List<Char> text = asList(makeText(std::size_t(state.range(0)), Lines ? 20 : 1, Lines ? 100 : 15,
                                          Lines ? '\n' : ' '));
  const List<Char> delim{Char(Lines ? '\n' : ' ')};
  for (auto _ : state) {
    Int total = 0;
    auto pieces = strata::split::splitOn(delim, text);
    for (auto it = std::move(pieces).begin(); it != strata::ListIterator<List<Char>>(); ++it)
      total += strata::length(*it);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The peer: absl's pieces as views into the text (Piece = absl::string_view),
// or as strings of their own.
template <bool Lines, class Piece>
void BM_AbslStrSplit(benchmark::State& state) {
  const std::string text = makeText(std::size_t(state.range(0)), Lines ? 20 : 1, Lines ? 100 : 15,
                                    Lines ? '\n' : ' ');
  for (auto _ : state) {
    std::vector<Piece> pieces = absl::StrSplit(text, Lines ? '\n' : ' ');
    std::size_t total = 0;
    for (const Piece& p : pieces) total += p.size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The limit: each piece's length from memchr, nothing kept.
void BM_MemchrWords(benchmark::State& state) {
  const std::string text = makeText(std::size_t(state.range(0)), 1, 15, ' ');
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + text.size();
    std::size_t total = 0, pieces = 0;
    for (;;) {
      const char* q = static_cast<const char*>(std::memchr(p, ' ', std::size_t(end - p)));
      if (!q) q = end;
      total += std::size_t(q - p);
      ++pieces;
      if (q == end) break;
      p = q + 1;
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(pieces);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SplitOn<false>)->Name("BM_SplitOnWords")->RangeMultiplier(4)->Range(64 << 10, 4 << 20);
BENCHMARK(BM_AbslStrSplit<false, std::string>)->Name("BM_AbslStrSplitWords")->RangeMultiplier(4)->Range(64 << 10, 4 << 20);
BENCHMARK(BM_AbslStrSplit<false, absl::string_view>)->Name("BM_AbslStrSplitViewWords")->RangeMultiplier(4)->Range(64 << 10, 4 << 20);
BENCHMARK(BM_MemchrWords)->Arg(1 << 20);
BENCHMARK(BM_SplitOn<true>)->Name("BM_SplitOnLines")->Arg(1 << 20);
BENCHMARK(BM_AbslStrSplit<true, std::string>)->Name("BM_AbslStrSplitLines")->Arg(1 << 20);
BENCHMARK(BM_AbslStrSplit<true, absl::string_view>)->Name("BM_AbslStrSplitViewLines")->Arg(1 << 20);

constexpr Int kInts = 1'000'000;

void BM_ChunksOf64(benchmark::State& state) {
  std::vector<Int> v(kInts);
  for (Int i = 0; i < kInts; ++i) v[std::size_t(i)] = i;
  const List<Int> xs(v);
  for (auto _ : state) {
    Int total = 0;
    auto pieces = strata::split::chunksOf(64, xs);
    for (auto it = std::move(pieces).begin(); it != strata::ListIterator<List<Int>>(); ++it)
      total += strata::length(*it);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kInts);
}
BENCHMARK(BM_ChunksOf64);

void BM_HandChunks64(benchmark::State& state) {
  std::vector<std::int64_t> v(kInts);
  for (Int i = 0; i < kInts; ++i) v[std::size_t(i)] = i;
  for (auto _ : state) {
    std::vector<std::vector<std::int64_t>> pieces;
    for (std::size_t i = 0; i < v.size(); i += 64)
      pieces.emplace_back(v.begin() + std::ptrdiff_t(i), v.begin() + std::ptrdiff_t(std::min(v.size(), i + 64)));
    std::size_t total = 0;
    for (const auto& p : pieces) total += p.size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kInts);
}
BENCHMARK(BM_HandChunks64);

}  // namespace
