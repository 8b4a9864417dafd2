// Whole-value encode and decode through the Binary interface, against
// cereal's portable binary archive on the same values:
//   - a List<Int64> of 10^6 elements against a std::vector<int64_t>;
//   - a described record (Int64, Double, Word32, Bool, String) with the
//     generic encoding against a struct with a serialize member, both as a
//     batch of 1000 per iteration (List of records against a vector of
//     structs, each written with its count, as a program saving a table
//     would) and as one record per iteration (the fixed cost of a call);
//   - a Map<Int64, Int64> of 10^5 random keys against a std::map;
//   - the List<Int64> decode five times in one process (*_Decode5_*, one
//     decode a repetition, run each side in a fresh process with
//     --benchmark_filter): the first decode meets a heap that holds nothing
//     yet, the later ones what the earlier decodes freed.
// Every iteration includes what a caller pays for a whole value: strata's
// encode walks every produced chunk (the encoding is lazy), cereal creates
// its stream and archive; decoding builds and frees the container on both
// sides. cereal reads from a stream buffer over the encoded bytes, so no
// copy of the input is timed.
//
// The formats differ, so time per item is the measure and the encoded size
// is shown as a counter: strata writes counts and values big-endian and a
// Double as its mantissa and exponent; cereal writes native little-endian
// (one bulk copy for a vector of arithmetic values) and a Double's 8 bytes.
// The *_CerealBE variants ask cereal for big-endian output, the byte order
// strata writes, which makes it swap element by element as strata does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "strata/Data/Binary.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Describe.hpp"

#if __has_include(<cereal/archives/portable_binary.hpp>)
#define STRATA_BENCH_CEREAL 1
#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <sstream>
#include <streambuf>
#endif

using namespace strata;
using namespace strata::binary;

namespace benchclass {

struct Rec {
  Int64 id;
  Double score;
  Word32 count;
  Bool flag;
  String name;
  friend bool operator==(const Rec&, const Rec&) = default;
};
STRATA_DATA_RECORD(Rec, "main", "Bench.Rec", "Rec", (id, score, count, flag, name))

}  // namespace benchclass

namespace {

using benchclass::Rec;

constexpr size_t kCount = 1000000;
constexpr size_t kBatch = 1000;

Word64 nextRandom(Word64& x) { return x = x * 6364136223846793005ULL + 1442695040888963407ULL; }

const std::vector<Int64>& int64s() {
  static const std::vector<Int64> v = [] {
    std::vector<Int64> r(kCount);
    Word64 x = 0x243F6A8885A308D3ULL;
    for (auto& e : r) e = Int64(nextRandom(x));
    return r;
  }();
  return v;
}

const std::vector<Rec>& records() {
  static const std::vector<Rec> v = [] {
    std::vector<Rec> r;
    Word64 x = 0x13198A2E03707344ULL;
    for (size_t i = 0; i < kBatch; ++i) {
      Word64 a = nextRandom(x);
      // Names of 6 to 17 ASCII characters, as identifiers and labels are.
      String name = "item-" + std::to_string(a % 100000);
      name.append(size_t(a >> 60) % 8, 'x');
      r.push_back(Rec{Int64(a), double(a >> 11) * 0x1.0p-53 * 1000.0, Word32(a >> 32), (a & 1) != 0, name});
    }
    return r;
  }();
  return v;
}

constexpr size_t kMapCount = 100000;

// 10^5 distinct random keys with their values, ascending.
const std::vector<std::pair<Int64, Int64>>& mapPairs() {
  static const std::vector<std::pair<Int64, Int64>> v = [] {
    std::map<Int64, Int64> m;
    Word64 x = 0xA4093822299F31D0ULL;
    while (m.size() < kMapCount) {
      const Word64 k = nextRandom(x);
      m.emplace(Int64(k), Int64(nextRandom(x)));
    }
    return std::vector<std::pair<Int64, Int64>>(m.begin(), m.end());
  }();
  return v;
}

Int chunkBytes(const lazy::ByteString& s) {
  Int n = 0;
  for (const ByteString& c : s.chunks()) n += c.length();
  return n;
}

// ---------------------------------------------------------------------------
// List<Int64> of 10^6.

void ListInt64_Encode_Strata(benchmark::State& state) {
  const List<Int64> xs(int64s());
  Int bytes = 0;
  for (auto _ : state) {
    bytes = chunkBytes(encode(xs));
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * Int(kCount));
  state.SetBytesProcessed(Int(state.iterations()) * bytes);
}

void ListInt64_Decode_Strata(benchmark::State& state) {
  const lazy::ByteString in = encode(List<Int64>(int64s()));
  const Int bytes = chunkBytes(in);
  for (auto _ : state) {
    List<Int64> ys = decode<List<Int64>>(in);
    benchmark::DoNotOptimize(ys);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * Int(kCount));
  state.SetBytesProcessed(Int(state.iterations()) * bytes);
}

// The floors the container sets, whatever the format: encoding walks the
// list twice (the count, then the elements) and decoding builds the list and
// frees it. A list made from a vector is one packed segment; a decoded one is
// a segment per input chunk.
void ListInt64_Floor_WalkTwice(benchmark::State& state) {
  const List<Int64> xs(int64s());
  for (auto _ : state) {
    Int n = strata::length(xs);
    Word64 sum = 0;
    for (Int64 x : xs) sum += Word64(x);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(Int(state.iterations()) * Int(kCount));
}

void ListInt64_Floor_BuildFree(benchmark::State& state) {
  const std::vector<Int64>& v = int64s();
  for (auto _ : state) {
    List<Int64> ys(v);
    benchmark::DoNotOptimize(ys);
  }
  state.SetItemsProcessed(Int(state.iterations()) * Int(kCount));
}

// ---------------------------------------------------------------------------
// Records, generic encoding.

void Record1000_Encode_Strata(benchmark::State& state) {
  const List<Rec> xs(records());
  Int bytes = 0;
  for (auto _ : state) {
    bytes = chunkBytes(encode(xs));
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * Int(kBatch));
  state.SetBytesProcessed(Int(state.iterations()) * bytes);
}

void Record1000_Decode_Strata(benchmark::State& state) {
  const lazy::ByteString in = encode(List<Rec>(records()));
  const Int bytes = chunkBytes(in);
  if (!(decode<List<Rec>>(in) == List<Rec>(records()))) state.SkipWithError("round trip differs");
  for (auto _ : state) {
    List<Rec> ys = decode<List<Rec>>(in);
    benchmark::DoNotOptimize(ys);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * Int(kBatch));
  state.SetBytesProcessed(Int(state.iterations()) * bytes);
}

// The share of the container: the same bytes read by getVectorWith into a
// vector, and the List's own floor, building and freeing 1000 records as
// cells against a vector copy of them (the difference is the cells).
void Record1000_DecodeVector_Strata(benchmark::State& state) {
  const lazy::ByteString in = encode(List<Rec>(records()));
  const Int bytes = chunkBytes(in);
  const Get<std::vector<Rec>> g = getVectorWith(Binary<Rec>::get());
  if (!(runGet(g, in) == records())) state.SkipWithError("round trip differs");
  for (auto _ : state) {
    std::vector<Rec> ys = runGet(g, in);
    benchmark::DoNotOptimize(ys);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * Int(kBatch));
}

void Record1000_Floor_ListBuildFree(benchmark::State& state) {
  const std::vector<Rec>& v = records();
  for (auto _ : state) {
    List<Rec> ys(v);
    benchmark::DoNotOptimize(ys);
  }
  state.SetItemsProcessed(Int(state.iterations()) * Int(kBatch));
}

void Record1000_Floor_VectorCopyFree(benchmark::State& state) {
  const std::vector<Rec>& v = records();
  for (auto _ : state) {
    std::vector<Rec> ys(v);
    benchmark::DoNotOptimize(ys);
  }
  state.SetItemsProcessed(Int(state.iterations()) * Int(kBatch));
}

void Record1_Encode_Strata(benchmark::State& state) {
  const Rec& r = records()[7];
  Int bytes = 0;
  for (auto _ : state) {
    bytes = chunkBytes(encode(r));
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()));
}

void Record1_Decode_Strata(benchmark::State& state) {
  const lazy::ByteString in = encode(records()[7]);
  const Int bytes = chunkBytes(in);
  for (auto _ : state) {
    Rec r = decode<Rec>(in);
    benchmark::DoNotOptimize(r);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()));
}

// The same decode five times in a process, one a repetition: the input is
// made once, before the first, and walked, so that its chunks exist (the
// encoding is lazy).
const lazy::ByteString& listInput() {
  static const lazy::ByteString in = [] {
    lazy::ByteString s = encode(List<Int64>(int64s()));
    benchmark::DoNotOptimize(chunkBytes(s));
    return s;
  }();
  return in;
}
void ListInt64_Decode5_Strata(benchmark::State& state) {
  const lazy::ByteString& in = listInput();
  for (auto _ : state) {
    List<Int64> ys = decode<List<Int64>>(in);
    benchmark::DoNotOptimize(ys);
  }
  state.SetItemsProcessed(Int(state.iterations()) * Int(kCount));
}

// Map<Int64, Int64> of 10^5.
void MapInt64_Encode_Strata(benchmark::State& state) {
  const Map<Int64, Int64> m = map::fromDistinctAscList(mapPairs());
  Int bytes = 0;
  for (auto _ : state) {
    bytes = chunkBytes(encode(m));
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * Int(kMapCount));
  state.SetBytesProcessed(Int(state.iterations()) * bytes);
}

void MapInt64_Decode_Strata(benchmark::State& state) {
  const Map<Int64, Int64> m = map::fromDistinctAscList(mapPairs());
  const lazy::ByteString in = encode(m);
  const Int bytes = chunkBytes(in);
  if (!(decode<Map<Int64, Int64>>(in) == m)) state.SkipWithError("round trip differs");
  for (auto _ : state) {
    Map<Int64, Int64> ys = decode<Map<Int64, Int64>>(in);
    benchmark::DoNotOptimize(ys);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * Int(kMapCount));
  state.SetBytesProcessed(Int(state.iterations()) * bytes);
}

BENCHMARK(ListInt64_Encode_Strata)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInt64_Decode_Strata)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInt64_Floor_WalkTwice)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInt64_Floor_BuildFree)->Unit(benchmark::kMillisecond);
BENCHMARK(Record1000_Encode_Strata)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1000_Decode_Strata)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1000_DecodeVector_Strata)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1000_Floor_ListBuildFree)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1000_Floor_VectorCopyFree)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1_Encode_Strata);
BENCHMARK(Record1_Decode_Strata);
BENCHMARK(ListInt64_Decode5_Strata)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(MapInt64_Encode_Strata)->Unit(benchmark::kMillisecond);
BENCHMARK(MapInt64_Decode_Strata)->Unit(benchmark::kMillisecond);

// Growth of the container and array readers over input no writer makes, at
// 10^3 to 10^5 entries: keys in a random order (the reader sorts them)
// beside the same keys ascending, and an unboxed array whose count is short
// of its bounds by half beside one whose count is its size. Each should
// grow about 10x per 10x.
lazy::ByteString mapEntries(Int n, bool shuffled) {
  std::vector<std::pair<Int64, Int64>> v(mapPairs().begin(), mapPairs().begin() + n);
  if (shuffled) {
    Word64 x = 0x082EFA98EC4E6C89ULL;
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[nextRandom(x) % i]);
  }
  return encode(List<std::pair<Int64, Int64>>(std::move(v)));
}
void decodeMapEntries(benchmark::State& state, bool shuffled) {
  const Int n = state.range(0);
  const lazy::ByteString in = mapEntries(n, shuffled);
  if (Int(decode<Map<Int64, Int64>>(in).size()) != n) state.SkipWithError("entries lost");
  for (auto _ : state) {
    Map<Int64, Int64> m = decode<Map<Int64, Int64>>(in);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(Int(state.iterations()) * n);
}
void MapInt64_DecodeAscending_Strata(benchmark::State& state) { decodeMapEntries(state, false); }
void MapInt64_DecodeUnordered_Strata(benchmark::State& state) { decodeMapEntries(state, true); }

void decodeArray(benchmark::State& state, bool shortCount) {
  const Int n = state.range(0), c = shortCount ? n / 2 : n;
  std::vector<Int64> xs(int64s().begin(), int64s().begin() + c);
  const lazy::ByteString in = runPut(seqRight(seqRight(put(Int(0)), put(Int(n - 1))), put(List<Int64>(std::move(xs)))));
  using UA = array::UArray<Int, Int64>;
  if (array::numElements(decode<UA>(in)) != n) state.SkipWithError("wrong size");
  for (auto _ : state) {
    UA a = decode<UA>(in);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(Int(state.iterations()) * n);
}
void UArrayInt64_Decode_Strata(benchmark::State& state) { decodeArray(state, false); }
void UArrayInt64_DecodeShortCount_Strata(benchmark::State& state) { decodeArray(state, true); }

BENCHMARK(MapInt64_DecodeAscending_Strata)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapInt64_DecodeUnordered_Strata)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UArrayInt64_Decode_Strata)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UArrayInt64_DecodeShortCount_Strata)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

#ifdef STRATA_BENCH_CEREAL

struct CRec {
  int64_t id;
  double score;
  uint32_t count;
  bool flag;
  std::string name;
  template <class Archive>
  void serialize(Archive& ar) {
    ar(id, score, count, flag, name);
  }
};

const std::vector<CRec>& crecords() {
  static const std::vector<CRec> v = [] {
    std::vector<CRec> out;
    for (const Rec& r : records()) out.push_back(CRec{r.id, r.score, r.count, r.flag, r.name});
    return out;
  }();
  return v;
}

// Reads a byte range in place.
class SpanBuf : public std::streambuf {
 public:
  explicit SpanBuf(const std::string& s) {
    char* p = const_cast<char*>(s.data());
    setg(p, p, p + s.size());
  }
};

using OutOptions = cereal::PortableBinaryOutputArchive::Options;

template <class T>
std::string cerealBytes(const T& x, OutOptions opt = OutOptions::Default()) {
  std::ostringstream os;
  {
    cereal::PortableBinaryOutputArchive ar(os, opt);
    ar(x);
  }
  return std::move(os).str();
}

template <class T>
void cerealEncode(benchmark::State& state, const T& x, Int items, OutOptions opt) {
  Int bytes = 0;
  for (auto _ : state) {
    std::ostringstream os;
    {
      cereal::PortableBinaryOutputArchive ar(os, opt);
      ar(x);
    }
    bytes = Int(os.tellp());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["encoded_bytes"] = double(bytes);
  state.SetItemsProcessed(Int(state.iterations()) * items);
  state.SetBytesProcessed(Int(state.iterations()) * bytes);
}

template <class T>
void cerealDecode(benchmark::State& state, const T& x, Int items, OutOptions opt) {
  const std::string in = cerealBytes(x, opt);
  for (auto _ : state) {
    SpanBuf buf(in);
    std::istream is(&buf);
    T y;
    {
      cereal::PortableBinaryInputArchive ar(is);
      ar(y);
    }
    benchmark::DoNotOptimize(y);
  }
  state.counters["encoded_bytes"] = double(in.size());
  state.SetItemsProcessed(Int(state.iterations()) * items);
  state.SetBytesProcessed(Int(state.iterations()) * Int(in.size()));
}

const std::map<Int64, Int64>& cmap() {
  static const std::map<Int64, Int64> m(mapPairs().begin(), mapPairs().end());
  return m;
}
const std::string& cerealListInput() {
  static const std::string in = cerealBytes(int64s());
  return in;
}

void ListInt64_Decode5_Cereal(benchmark::State& state) {
  const std::string& in = cerealListInput();
  for (auto _ : state) {
    SpanBuf buf(in);
    std::istream is(&buf);
    std::vector<Int64> y;
    {
      cereal::PortableBinaryInputArchive ar(is);
      ar(y);
    }
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(Int(state.iterations()) * Int(kCount));
}
void MapInt64_Encode_Cereal(benchmark::State& state) {
  cerealEncode(state, cmap(), Int(kMapCount), OutOptions::Default());
}
void MapInt64_Decode_Cereal(benchmark::State& state) {
  cerealDecode(state, cmap(), Int(kMapCount), OutOptions::Default());
}
void MapInt64_Encode_CerealBE(benchmark::State& state) {
  cerealEncode(state, cmap(), Int(kMapCount), OutOptions::BigEndian());
}
void MapInt64_Decode_CerealBE(benchmark::State& state) {
  cerealDecode(state, cmap(), Int(kMapCount), OutOptions::BigEndian());
}

void ListInt64_Encode_Cereal(benchmark::State& state) {
  cerealEncode(state, int64s(), Int(kCount), OutOptions::Default());
}
void ListInt64_Decode_Cereal(benchmark::State& state) {
  cerealDecode(state, int64s(), Int(kCount), OutOptions::Default());
}
void ListInt64_Encode_CerealBE(benchmark::State& state) {
  cerealEncode(state, int64s(), Int(kCount), OutOptions::BigEndian());
}
void ListInt64_Decode_CerealBE(benchmark::State& state) {
  cerealDecode(state, int64s(), Int(kCount), OutOptions::BigEndian());
}
void Record1000_Encode_Cereal(benchmark::State& state) {
  cerealEncode(state, crecords(), Int(kBatch), OutOptions::Default());
}
void Record1000_Decode_Cereal(benchmark::State& state) {
  cerealDecode(state, crecords(), Int(kBatch), OutOptions::Default());
}
void Record1000_Encode_CerealBE(benchmark::State& state) {
  cerealEncode(state, crecords(), Int(kBatch), OutOptions::BigEndian());
}
void Record1000_Decode_CerealBE(benchmark::State& state) {
  cerealDecode(state, crecords(), Int(kBatch), OutOptions::BigEndian());
}
void Record1_Encode_Cereal(benchmark::State& state) {
  cerealEncode(state, crecords()[7], 1, OutOptions::Default());
}
void Record1_Decode_Cereal(benchmark::State& state) {
  cerealDecode(state, crecords()[7], 1, OutOptions::Default());
}

BENCHMARK(ListInt64_Encode_Cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInt64_Decode_Cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInt64_Encode_CerealBE)->Unit(benchmark::kMillisecond);
BENCHMARK(ListInt64_Decode_CerealBE)->Unit(benchmark::kMillisecond);
BENCHMARK(Record1000_Encode_Cereal)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1000_Decode_Cereal)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1000_Encode_CerealBE)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1000_Decode_CerealBE)->Unit(benchmark::kMicrosecond);
BENCHMARK(Record1_Encode_Cereal);
BENCHMARK(Record1_Decode_Cereal);
BENCHMARK(ListInt64_Decode5_Cereal)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(MapInt64_Encode_Cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(MapInt64_Decode_Cereal)->Unit(benchmark::kMillisecond);
BENCHMARK(MapInt64_Encode_CerealBE)->Unit(benchmark::kMillisecond);
BENCHMARK(MapInt64_Decode_CerealBE)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
