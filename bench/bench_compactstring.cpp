// Short texts against std::string, in one run, at 16 B and 1 KiB of ASCII
// and of mixed text (1- to 4-byte characters): equality, ordering, prefix
// test, taking half the characters, appending, the validating copy from a
// byte string, and counting code points. The readers of outside bytes
// (fromByteString, the binary decoder, the text-form reader) also run at
// growing sizes to show their linear cost. The validating copy's peer is
// simdjson's UTF-8 validator then a copy into a std::string; a scalar state
// machine with an ASCII fast path is the second peer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include <simdjson.h>

#include "strata/Data/Compactstring.hpp"

#include "text_peers.hpp"

namespace {

using namespace strata;
namespace cs = strata::compactstring;
using cs::ShortText;


ShortText fromStd(const std::string& s) {
  return *cs::fromByteString(bytestring::ByteString::copy(s.data(), Int(s.size())));
}

// The byte length of the first half of the characters.
std::size_t halfOffset(const std::string& s) {
  std::size_t chars = 0;
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  std::size_t want = chars / 2, seen = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == want) break;
      ++seen;
    }
  }
  return i;
}

#define ARGS ->Args({16, 0})->Args({16, 1})->Args({1024, 0})->Args({1024, 1})

void BM_ShortTextEq(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  ShortText a = fromStd(s), b = fromStd(s);
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a == b);
  }
}
BENCHMARK(BM_ShortTextEq) ARGS;
void BM_StdStringEq(benchmark::State& st) {
  std::string a = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), b = a;
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a == b);
  }
}
BENCHMARK(BM_StdStringEq) ARGS;

void BM_ShortTextCompare(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), t = s;
  t.back() = 'y';
  ShortText a = fromStd(s), b = fromStd(t);
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a <=> b);
  }
}
BENCHMARK(BM_ShortTextCompare) ARGS;
void BM_StdStringCompare(benchmark::State& st) {
  std::string a = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), b = a;
  b.back() = 'y';
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a.compare(b));
  }
}
BENCHMARK(BM_StdStringCompare) ARGS;

void BM_ShortTextIsPrefixOf(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  ShortText t = fromStd(s), p = fromStd(s.substr(0, halfOffset(s)));
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(cs::isPrefixOf(p, t));
  }
}
BENCHMARK(BM_ShortTextIsPrefixOf) ARGS;
void BM_StdStringStartsWith(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), p = s.substr(0, halfOffset(s));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(s.starts_with(p));
  }
}
BENCHMARK(BM_StdStringStartsWith) ARGS;

// take of half the characters (a walk to the cut, then a copy) beside
// substr at the same byte offset, known beforehand.
void BM_ShortTextTake(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  ShortText t = fromStd(s);
  Int half = cs::length(t) / 2;
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    ShortText r = cs::take(half, t);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ShortTextTake) ARGS;
void BM_StdStringSubstr(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  std::size_t half = halfOffset(s);
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    std::string r = s.substr(0, half);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_StdStringSubstr) ARGS;

void BM_ShortTextAppend(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  ShortText a = fromStd(s), b = fromStd(s);
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    ShortText r = cs::append(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ShortTextAppend) ARGS;
void BM_StdStringAppend(benchmark::State& st) {
  std::string a = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), b = a;
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    std::string r = a + b;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_StdStringAppend) ARGS;

#define GROW ->Args({16, 0})->Args({16, 1})->Args({1024, 0})->Args({1024, 1})->Args({65536, 1})->Args({1 << 20, 1})
// The validating copies: ASCII (0), mixed (1), 95 % ASCII (2).
#define VALIDATE                                                                                       \
  ->Args({16, 0})->Args({16, 1})->Args({1024, 0})->Args({1024, 1})->Args({1024, 2})->Args({65536, 1}) \
      ->Args({1 << 20, 0})->Args({1 << 20, 1})->Args({1 << 20, 2})

// The validating copy from a strict byte string.
void BM_ShortTextFromByteString(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  bytestring::ByteString b = bytestring::ByteString::copy(s.data(), Int(s.size()));
  for (auto _ : st) {
    benchmark::DoNotOptimize(b);
    Maybe<ShortText> r = cs::fromByteString(b);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ShortTextFromByteString) VALIDATE;

// The peer: simdjson's validator (the kernel it picks for this processor),
// then a copy into a std::string.
void BM_SimdjsonValidatingCopy(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  bytestring::ByteString b = bytestring::ByteString::copy(s.data(), Int(s.size()));
  for (auto _ : st) {
    benchmark::DoNotOptimize(b);
    std::optional<std::string> r;
    const char* p = reinterpret_cast<const char*>(b.data());
    if (simdjson::validate_utf8(p, std::size_t(b.length()))) r.emplace(p, std::size_t(b.length()));
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_SimdjsonValidatingCopy) VALIDATE;

// The second peer: a scalar validating copy into a std::string.
void BM_StdStringValidatingCopy(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  bytestring::ByteString b = bytestring::ByteString::copy(s.data(), Int(s.size()));
  for (auto _ : st) {
    benchmark::DoNotOptimize(b);
    std::optional<std::string> r;
    if (bench_text_peers::validUtf8(b.data(), std::size_t(b.length())))
      r.emplace(reinterpret_cast<const char*>(b.data()), std::size_t(b.length()));
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_StdStringValidatingCopy) VALIDATE;
// A plain copy, for context: what validation adds.
void BM_StdStringConstruct(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  bytestring::ByteString b = bytestring::ByteString::copy(s.data(), Int(s.size()));
  for (auto _ : st) {
    benchmark::DoNotOptimize(b);
    std::string r(reinterpret_cast<const char*>(b.data()), std::size_t(b.length()));
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_StdStringConstruct) VALIDATE;

void BM_ShortTextLength(benchmark::State& st) {
  ShortText t = fromStd(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)));
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(cs::length(t));
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ShortTextLength) GROW;
// The counting loop over std::string: bytes that are not continuation bytes.
void BM_StdStringCountLoop(benchmark::State& st) {
  std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    benchmark::DoNotOptimize(n);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_StdStringCountLoop) GROW;

// Readers of outside bytes at growing sizes.
void BM_ShortTextBinaryGet(benchmark::State& st) {
  ShortText t = fromStd(bench_text_peers::makeText(std::size_t(st.range(0)), true));
  auto bytes = binary::runPut(binary::put(t));
  for (auto _ : st) {
    auto r = binary::runGetOrFail(binary::get<ShortText>(), bytes);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ShortTextBinaryGet)->Arg(16)->Arg(1024)->Arg(65536)->Arg(1 << 20);

void BM_ShortTextRead(benchmark::State& st) {
  std::string shown = show(fromStd(bench_text_peers::makeText(std::size_t(st.range(0)), true)));
  for (auto _ : st) {
    auto r = readsPrec<ShortText>(0, shown);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ShortTextRead)->Arg(64)->Arg(1024)->Arg(16384);

}  // namespace
