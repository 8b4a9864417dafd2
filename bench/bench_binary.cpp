// The encoder, the decoder and byte-string transfer against tight hand
// loops over the same data: htobe64 into an output allocated once, the
// reverse with be64toh, and memcpy of 1 MiB. The generic traversals
// (traverse in Get, traverse_ in PutM, each over a list) stand beside the
// decoder's and encoder's own loops.
#include <benchmark/benchmark.h>
#include <endian.h>

#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Binary/Get.hpp"
#include "strata/Data/Binary/Put.hpp"
#include "strata/Data/Traversable.hpp"

using namespace strata;
using namespace strata::binary;

namespace {

constexpr size_t kCount = 1000000;

const std::vector<Word64>& values() {
  static const std::vector<Word64> v = [] {
    std::vector<Word64> r(kCount);
    Word64 x = 0x243F6A8885A308D3ULL;
    for (auto& e : r) e = x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return r;
  }();
  return v;
}

Int walkChunks(const lazy::ByteString& out) {
  Int n = 0;
  for (const ByteString& c : out.chunks()) n += c.length();
  return n;
}

// mapM_ keeps a copy of its container, so the values go in as a view: the
// copy of 8 MB a vector would cost is not the encoder's work.
void EncodeWord64be_Put(benchmark::State& state) {
  std::span<const Word64> xs(values());
  for (auto _ : state) {
    lazy::ByteString out = runPut(mapM_([](Word64 x) { return putWord64be(x); }, xs));
    benchmark::DoNotOptimize(walkChunks(out));
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

// The same values as a list, written run by run (with the 8-byte count).
void EncodeWord64be_PutList(benchmark::State& state) {
  const List<Word64> xs(values());
  for (auto _ : state) {
    lazy::ByteString out = runPut(putList(xs));
    benchmark::DoNotOptimize(walkChunks(out));
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

// The generic traverse_ over the same list: the encoder's record writes it
// in one builder that walks the list.
void EncodeWord64be_Traverse_(benchmark::State& state) {
  const List<Word64> xs(values());
  for (auto _ : state) {
    lazy::ByteString out = runPut(strata::traverse_([](const Word64& x) { return putWord64be(x); }, xs));
    benchmark::DoNotOptimize(walkChunks(out));
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

// The tight hand loop: the output allocated once (uninitialised), each value
// byte-swapped into its place.
void EncodeWord64be_Hand(benchmark::State& state) {
  const auto& xs = values();
  for (auto _ : state) {
    std::unique_ptr<Word8[]> out(new Word8[kCount * 8]);
    Word8* p = out.get();
    for (size_t i = 0; i < kCount; ++i) {
      Word64 b = htobe64(xs[i]);
      std::memcpy(p + i * 8, &b, 8);
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

const lazy::ByteString& encoded() {
  static const lazy::ByteString l = [] {
    lazy::ByteString e = runPut(mapM_(putWord64be, values()));
    e.length();
    return e;
  }();
  return l;
}

void DecodeWord64be_Get(benchmark::State& state) {
  const auto& in = encoded();
  for (auto _ : state) {
    std::vector<Word64> v = runGet(replicateM(Int(kCount), getWord64be()), in);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

// The generic traverse over a list of 10^6 positions, each making the
// decoder of its value: the decoder's record walks the list in one loop.
void DecodeWord64be_Traverse(benchmark::State& state) {
  const auto& in = encoded();
  std::vector<Int> positions(kCount);
  for (size_t i = 0; i < kCount; ++i) positions[i] = Int(i);
  const List<Int> at(std::move(positions));
  const Get<Word64> g = getWord64be();
  for (auto _ : state) {
    List<Word64> v = runGet(strata::traverse([&g](const Int&) { return g; }, at), in);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

// replicateM of a decoder with no run reader of its own (a mapped read):
// the decoder's loop one value at a time, as traverse reads them.
void DecodeWord64be_GetOneByOne(benchmark::State& state) {
  const auto& in = encoded();
  const Get<Word64> g = fmapG([](Word64 x) { return x; }, getWord64be());
  for (auto _ : state) {
    std::vector<Word64> v = runGet(replicateM(Int(kCount), g), in);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

// The values read back as a list, a part per input chunk.
void DecodeWord64be_GetList(benchmark::State& state) {
  const auto& in = encoded();
  for (auto _ : state) {
    List<Word64> v = runGet(getMany<Word64>(Int64(kCount)), in);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

void DecodeWord64be_Hand(benchmark::State& state) {
  std::vector<Word8> flat = encoded().unpack();
  for (auto _ : state) {
    std::unique_ptr<Word64[]> v(new Word64[kCount]);
    const Word8* p = flat.data();
    for (size_t i = 0; i < kCount; ++i) {
      Word64 b;
      std::memcpy(&b, p + i * 8, 8);
      v[i] = be64toh(b);
    }
    benchmark::DoNotOptimize(v.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int(state.iterations()) * Int(kCount * 8));
}

constexpr Int kMiB = 1 << 20;

const ByteString& mib() {
  static const ByteString b = ByteString::pack(std::vector<Word8>(size_t(kMiB), 0x5A));
  return b;
}

// 1 MiB copied through the builder's buffers (as a lazy string of 8 KiB
// chunks, each copied) and joined again by getByteString: two copies of
// every byte. (A strict string this long is inserted as a chunk of its own
// and read back as a slice: no byte moves, so it is not compared.)
void ByteString1MiB_PutGetCopying(benchmark::State& state) {
  std::vector<ByteString> parts;
  for (Int o = 0; o < kMiB; o += 8160) parts.push_back(mib().drop(o).take(8160));
  lazy::ByteString src = lazy::ByteString::fromChunks(parts);
  for (auto _ : state) {
    ByteString r = runGet(getByteString(kMiB), runPut(putLazyByteString(src)));
    benchmark::DoNotOptimize(r.data());
  }
  state.SetBytesProcessed(Int(state.iterations()) * kMiB);
}

// The first of those copies alone: the output chunks walked, not joined.
void ByteString1MiB_PutCopying(benchmark::State& state) {
  std::vector<ByteString> parts;
  for (Int o = 0; o < kMiB; o += 8160) parts.push_back(mib().drop(o).take(8160));
  lazy::ByteString src = lazy::ByteString::fromChunks(parts);
  for (auto _ : state) benchmark::DoNotOptimize(walkChunks(runPut(putLazyByteString(src))));
  state.SetBytesProcessed(Int(state.iterations()) * kMiB);
}

void ByteString1MiB_Memcpy(benchmark::State& state) {
  std::vector<Word8> dst(static_cast<size_t>(kMiB), 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), mib().data(), size_t(kMiB));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int(state.iterations()) * kMiB);
}

}  // namespace

BENCHMARK(EncodeWord64be_Put)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeWord64be_PutList)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeWord64be_Traverse_)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeWord64be_Hand)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWord64be_Get)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWord64be_GetOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWord64be_Traverse)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWord64be_GetList)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWord64be_Hand)->Unit(benchmark::kMillisecond);
BENCHMARK(ByteString1MiB_PutGetCopying)->Unit(benchmark::kMicrosecond);
BENCHMARK(ByteString1MiB_PutCopying)->Unit(benchmark::kMicrosecond);
BENCHMARK(ByteString1MiB_Memcpy)->Unit(benchmark::kMicrosecond);
