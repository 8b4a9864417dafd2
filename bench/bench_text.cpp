// Strict and lazy Text against std::string and hand loops, in one run, on
// ASCII and on mixed text (1- to 4-byte characters) of 1 KiB and 16 KiB:
// pack (a validating copy), append, length (code points), the UTF-8
// decoding to code points and the encoding from them, the lenient decoding
// of bytes, and for lazy text packing in chunks, length and the strict copy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "strata/Data/ByteString.hpp"
#include "strata/Data/Text.hpp"
#include "strata/Data/Text/Lazy.hpp"

#include "text_peers.hpp"

namespace {

using namespace strata;
using text::Text;



// At most 16 KiB, so that no result crosses the allocator's threshold for
// mapping fresh pages (the std::string peers would pay page faults).
#define SIZES ->Args({1024, 0})->Args({1024, 1})->Args({16384, 0})->Args({16384, 1})

void bytes(benchmark::State& st) { st.SetBytesProcessed(st.iterations() * st.range(0)); }

// ---- strict Text --------------------------------------------------------------

void BM_TextPack(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    Text t = Text::pack(s);
    benchmark::DoNotOptimize(t);
  }
  bytes(st);
}
BENCHMARK(BM_TextPack) SIZES;
// The peer: the hand check, then a copy into a std::string.
void BM_StdValidatingCopy(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    std::optional<std::string> r;
    if (bench_text_peers::validUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size())) r.emplace(s);
    benchmark::DoNotOptimize(r);
  }
  bytes(st);
}
BENCHMARK(BM_StdValidatingCopy) SIZES;

void BM_TextAppend(benchmark::State& st) {
  const Text a = Text::pack(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1))), b = a;
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    Text r = text::append(a, b);
    benchmark::DoNotOptimize(r);
  }
  bytes(st);
}
BENCHMARK(BM_TextAppend) SIZES;
void BM_StdAppend(benchmark::State& st) {
  const std::string a = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), b = a;
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    std::string r = a + b;
    benchmark::DoNotOptimize(r);
  }
  bytes(st);
}
BENCHMARK(BM_StdAppend) SIZES;

void BM_TextLength(benchmark::State& st) {
  const Text t = Text::pack(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)));
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(t.length());
  }
  bytes(st);
}
BENCHMARK(BM_TextLength) SIZES;
// The hand loop: bytes that are not continuation bytes.
void BM_HandCount(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    benchmark::DoNotOptimize(n);
  }
  bytes(st);
}
BENCHMARK(BM_HandCount) SIZES;

// Decoding to code points.
void BM_TextToChars(benchmark::State& st) {
  const Text t = Text::pack(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)));
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    std::u32string cs = t.toChars();
    benchmark::DoNotOptimize(cs);
  }
  bytes(st);
}
BENCHMARK(BM_TextToChars) SIZES;
// The hand decoder of valid UTF-8, by the lead byte.
void BM_HandDecode(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    std::u32string cs;
    cs.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0, n = s.size(); i < n;) {
      unsigned b = p[i];
      if (b < 0x80) {
        cs.push_back(b);
        ++i;
      } else if (b < 0xE0) {
        cs.push_back(char32_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F)));
        i += 2;
      } else if (b < 0xF0) {
        cs.push_back(char32_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
        i += 3;
      } else {
        cs.push_back(char32_t(((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                              (p[i + 3] & 0x3F)));
        i += 4;
      }
    }
    benchmark::DoNotOptimize(cs);
  }
  bytes(st);
}
BENCHMARK(BM_HandDecode) SIZES;

// Encoding from code points (the bytes processed are the text's).
void BM_TextFromChars(benchmark::State& st) {
  const std::u32string cs = Text::pack(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1))).toChars();
  for (auto _ : st) {
    benchmark::DoNotOptimize(cs);
    Text t = Text::fromChars(cs);
    benchmark::DoNotOptimize(t);
  }
  bytes(st);
}
BENCHMARK(BM_TextFromChars) SIZES;
// The hand encoder into a std::string sized for the worst case.
void BM_HandEncode(benchmark::State& st) {
  const std::u32string cs = Text::pack(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1))).toChars();
  for (auto _ : st) {
    benchmark::DoNotOptimize(cs);
    std::string out;
    out.resize(cs.size() * 4);
    char* w = out.data();
    for (char32_t c : cs) {
      if (c < 0x80) {
        *w++ = char(c);
      } else if (c < 0x800) {
        *w++ = char(0xC0 | (c >> 6));
        *w++ = char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        *w++ = char(0xE0 | (c >> 12));
        *w++ = char(0x80 | ((c >> 6) & 0x3F));
        *w++ = char(0x80 | (c & 0x3F));
      } else {
        *w++ = char(0xF0 | (c >> 18));
        *w++ = char(0x80 | ((c >> 12) & 0x3F));
        *w++ = char(0x80 | ((c >> 6) & 0x3F));
        *w++ = char(0x80 | (c & 0x3F));
      }
    }
    out.resize(std::size_t(w - out.data()));
    benchmark::DoNotOptimize(out);
  }
  bytes(st);
}
BENCHMARK(BM_HandEncode) SIZES;

// The lenient decoding of well-formed bytes: a check, then the bytes shared.
void BM_TextDecodeUtf8Lenient(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  const bytestring::ByteString b = bytestring::ByteString::copy(s.data(), Int(s.size()));
  for (auto _ : st) {
    benchmark::DoNotOptimize(b);
    Text t = text::decodeUtf8Lenient(b);
    benchmark::DoNotOptimize(t);
  }
  bytes(st);
}
BENCHMARK(BM_TextDecodeUtf8Lenient) SIZES;
// The peer: the hand check alone (the result shares the bytes, no copy).
void BM_HandCheck(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(bench_text_peers::validUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
  }
  bytes(st);
}
BENCHMARK(BM_HandCheck) SIZES;

// ---- lazy Text --------------------------------------------------------------------

// Lazy text in chunks of 256 characters against a vector of std::string chunks.
constexpr Int kChunk = 256;

std::vector<std::string> stdChunks(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0, chars = 0, start = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (chars == std::size_t(kChunk)) {
      out.push_back(s.substr(start, i - start));
      start = i;
      chars = 0;
    }
    ++chars;
  }
  if (start < s.size()) out.push_back(s.substr(start));
  return out;
}

void BM_LazyPack(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    text::lazy::Text t = text::lazy::Text::pack(s, kChunk);
    benchmark::DoNotOptimize(t);
  }
  bytes(st);
}
BENCHMARK(BM_LazyPack) SIZES;
void BM_StdChunks(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  for (auto _ : st) {
    benchmark::DoNotOptimize(s);
    std::optional<std::vector<std::string>> r;
    if (bench_text_peers::validUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size())) r.emplace(stdChunks(s));
    benchmark::DoNotOptimize(r);
  }
  bytes(st);
}
BENCHMARK(BM_StdChunks) SIZES;

void BM_LazyLength(benchmark::State& st) {
  const text::lazy::Text t = text::lazy::Text::pack(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), kChunk);
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(t.length());
  }
  bytes(st);
}
BENCHMARK(BM_LazyLength) SIZES;
void BM_StdChunksCount(benchmark::State& st) {
  const std::vector<std::string> cs = stdChunks(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)));
  for (auto _ : st) {
    benchmark::DoNotOptimize(cs);
    std::size_t n = 0;
    for (const std::string& c : cs)
      for (char b : c) n += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    benchmark::DoNotOptimize(n);
  }
  bytes(st);
}
BENCHMARK(BM_StdChunksCount) SIZES;

void BM_LazyToStrict(benchmark::State& st) {
  const text::lazy::Text t = text::lazy::Text::pack(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)), kChunk);
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    Text r = t.toStrict();
    benchmark::DoNotOptimize(r);
  }
  bytes(st);
}
BENCHMARK(BM_LazyToStrict) SIZES;
// The peer: the chunks joined into one std::string, sized first.
void BM_StdChunksJoin(benchmark::State& st) {
  const std::vector<std::string> cs = stdChunks(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1)));
  for (auto _ : st) {
    benchmark::DoNotOptimize(cs);
    std::size_t total = 0;
    for (const std::string& c : cs) total += c.size();
    std::string r;
    r.reserve(total);
    for (const std::string& c : cs) r += c;
    benchmark::DoNotOptimize(r);
  }
  bytes(st);
}
BENCHMARK(BM_StdChunksJoin) SIZES;

void BM_LazyEq(benchmark::State& st) {
  const std::string s = bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1));
  const text::lazy::Text a = text::lazy::Text::pack(s, kChunk), b = text::lazy::Text::pack(s, kChunk);
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a == b);
  }
  bytes(st);
}
BENCHMARK(BM_LazyEq) SIZES;
void BM_StdChunksEq(benchmark::State& st) {
  const std::vector<std::string> a = stdChunks(bench_text_peers::makeText(std::size_t(st.range(0)), st.range(1))), b = a;
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a == b);
  }
  bytes(st);
}
BENCHMARK(BM_StdChunksEq) SIZES;

}  // namespace
