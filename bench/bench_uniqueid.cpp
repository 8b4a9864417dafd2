// UUID text side by side with the system's UUID library, in one run, on the
// same random UUIDs and texts: toASCIIBytes against uuid_unparse_lower (into
// a caller's buffer), fromASCIIBytes against a 256-entry hex-table parser
// (and, for context, uuid_parse). Each benchmark
// reports the heap allocations per UUID ("allocs"): toASCIIBytes makes its
// result and nothing else (bufferOnly: the same bytes into a caller's
// buffer, the peer's contract); the parser makes none. The readers of outside
// text (the lazy-bytes parser and the text-form reader) also run on inputs
// of growing length, to show that they look at a bounded prefix.
// First, so that its warning setting covers every header after it.
#include "count_allocations.hpp"

#include <benchmark/benchmark.h>
#include <uuid/uuid.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "strata/Data/Uniqueid.hpp"
#include "uuid_table_parse.hpp"


namespace {

using namespace strata;
using namespace strata::uniqueid;

constexpr std::size_t kCount = 1024;

const std::vector<UUID>& randomUuids() {
  static const std::vector<UUID> v = [] {
    std::vector<UUID> out;
    List<UUID> xs = randoms<UUID>(mkStdGen(42));
    for (const UUID& u : take(Int(kCount), xs)) out.push_back(u);
    return out;
  }();
  return v;
}
// The same UUIDs as text, half of them in upper case.
const std::vector<std::string>& randomTexts() {
  static const std::vector<std::string> v = [] {
    std::vector<std::string> out;
    std::size_t i = 0;
    for (const UUID& u : randomUuids()) {
      std::string s = toString(u);
      if (i++ % 2) for (char& c : s) c = char(std::toupper(c));
      out.push_back(s);
    }
    return out;
  }();
  return v;
}

// The same UUIDs as the peer's 16-byte arrays.
const std::vector<std::array<unsigned char, 16>>& peerBytes() {
  static const std::vector<std::array<unsigned char, 16>> v = [] {
    std::vector<std::array<unsigned char, 16>> out(randomUuids().size());
    for (std::size_t i = 0; i < out.size(); ++i) toBytes16(randomUuids()[i], out[i].data());
    return out;
  }();
  return v;
}

void perUuid(benchmark::State& st, std::size_t allocs0) {
  const double n = double(st.iterations()) * double(kCount);
  st.SetItemsProcessed(int64_t(n));
  st.counters["allocs"] = double(allocations - allocs0) / n;
}

void BM_toASCIIBytes(benchmark::State& st) {
  const auto& us = randomUuids();
  const std::size_t a0 = allocations;
  for (auto _ : st)
    for (const UUID& u : us) benchmark::DoNotOptimize(toASCIIBytes(u));
  perUuid(st, a0);
}
BENCHMARK(BM_toASCIIBytes);

// The same 36 bytes written into a caller's buffer, as the peer writes them:
// the cost of toASCIIBytes beyond making its result.
void BM_toASCIIBytes_bufferOnly(benchmark::State& st) {
  const auto& us = randomUuids();
  char out[36];
  const std::size_t a0 = allocations;
  for (auto _ : st)
    for (const UUID& u : us) {
      uniqueid::detail::writeText(u, out);
      benchmark::DoNotOptimize(out);
    }
  perUuid(st, a0);
}
BENCHMARK(BM_toASCIIBytes_bufferOnly);

void BM_peer_uuid_unparse_lower(benchmark::State& st) {
  const auto& raw = peerBytes();
  char out[37];
  const std::size_t a0 = allocations;
  for (auto _ : st)
    for (const auto& r : raw) {
      uuid_unparse_lower(r.data(), out);
      benchmark::DoNotOptimize(out);
    }
  perUuid(st, a0);
}
BENCHMARK(BM_peer_uuid_unparse_lower);

// The peer's text made into the same result, a byte string of its own.
void BM_peer_uuid_unparse_lower_toByteString(benchmark::State& st) {
  const auto& raw = peerBytes();
  char out[37];
  const std::size_t a0 = allocations;
  for (auto _ : st)
    for (const auto& r : raw) {
      uuid_unparse_lower(r.data(), out);
      benchmark::DoNotOptimize(bytestring::ByteString::copy(out, 36));
    }
  perUuid(st, a0);
}
BENCHMARK(BM_peer_uuid_unparse_lower_toByteString);

void BM_fromASCIIBytes(benchmark::State& st) {
  std::vector<bytestring::ByteString> bs;
  for (const auto& s : randomTexts()) bs.push_back(bytestring::ByteString::fromString(s));
  const std::size_t a0 = allocations;
  for (auto _ : st)
    for (const auto& b : bs) benchmark::DoNotOptimize(fromASCIIBytes(b));
  perUuid(st, a0);
}
BENCHMARK(BM_fromASCIIBytes);

// The competent hand parser (uuid_table_parse.hpp), on texts of any length.
bool tableParse(const char* s, std::size_t n, unsigned char out[16]) {
  return n == 36 && bench_uuid::tableParse36(s, out);
}

void BM_peer_tableParse(benchmark::State& st) {
  const auto& ts = randomTexts();
  unsigned char out[16];
  const std::size_t a0 = allocations;
  for (auto _ : st)
    for (const auto& s : ts) {
      benchmark::DoNotOptimize(tableParse(s.data(), s.size(), out));
      benchmark::DoNotOptimize(out);
    }
  perUuid(st, a0);
}
BENCHMARK(BM_peer_tableParse);

// The system library's parser, for context (it checks the text with a
// character-class call per byte).
void BM_peer_uuid_parse(benchmark::State& st) {
  const auto& ts = randomTexts();
  uuid_t out;
  const std::size_t a0 = allocations;
  for (auto _ : st)
    for (const auto& s : ts) {
      benchmark::DoNotOptimize(uuid_parse(s.c_str(), out));
      benchmark::DoNotOptimize(out);
    }
  perUuid(st, a0);
}
BENCHMARK(BM_peer_uuid_parse);

// A valid text followed by n more bytes. The lazy-bytes parser stops at the
// 37th byte, so its time stays flat; the reader parses 36 characters and its
// only cost that grows is the copy of the rest into its result.
void BM_fromLazyASCIIBytes_growing(benchmark::State& st) {
  const std::string s = randomTexts()[0] + std::string(std::size_t(st.range(0)), 'a');
  std::vector<bytestring::ByteString> chunks;
  for (std::size_t i = 0; i < s.size(); i += 32) chunks.push_back(bytestring::ByteString::fromString(s.substr(i, 32)));
  const auto lz = bytestring::lazy::ByteString::fromChunks(chunks);
  for (auto _ : st) benchmark::DoNotOptimize(fromLazyASCIIBytes(lz));
}
BENCHMARK(BM_fromLazyASCIIBytes_growing)->RangeMultiplier(16)->Range(16, 1 << 20);

void BM_read_growing(benchmark::State& st) {
  const std::string s = randomTexts()[0] + std::string(std::size_t(st.range(0)), 'a');
  const auto p = readPrec<UUID>();
  for (auto _ : st) benchmark::DoNotOptimize(readprec::readPrec_to_S(p, 0)(s));
}
BENCHMARK(BM_read_growing)->RangeMultiplier(16)->Range(16, 1 << 20);

}  // namespace
