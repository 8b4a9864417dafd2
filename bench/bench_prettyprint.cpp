// The pretty printers. JSON: encodePretty of a value of about 1 MiB of text
// against nlohmann::json::dump(4) (the ratio's peer) and rapidjson's
// PrettyWriter (context), on the same data in the same run; first the
// outputs are checked to be identical with the peer's on values of
// integers, ASCII strings, booleans and null. Documents: renderPretty and
// displayS of 10^5 lines, in lines per second, with a growing series.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "strata/Data/Jsonic/Encode/Pretty.hpp"
#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"

namespace {

using namespace strata;
namespace js = strata::jsonic;

// Records: id, name, flags, tags, nothing; n of them.
struct Data {
  js::Value ours;
  nlohmann::json peer;
  rapidjson::Document rj;
};

Data makeData(int n) {
  Data d;
  std::vector<js::Value> xs;
  d.peer = nlohmann::json::array();
  d.rj.SetArray();
  auto& al = d.rj.GetAllocator();
  for (int i = 0; i < n; ++i) {
    std::string name = "record number " + std::to_string(i) + " \"quoted\"\t";
    std::vector<js::Value> tags;
    nlohmann::json ptags = nlohmann::json::array();
    rapidjson::Value rtags(rapidjson::kArrayType);
    for (int j = 0; j < 3; ++j) {
      long v = long(i) * 7919 - long(j) * 104729;
      tags.push_back(js::toJSON(Int(v)));
      ptags.push_back(v);
      rtags.PushBack(rapidjson::Value(int64_t(v)), al);
    }
    xs.push_back(js::Object_({{text::Text::pack("id"), js::toJSON(Int(i))},
                              {text::Text::pack("name"), js::toJSON(name)},
                              {text::Text::pack("ok"), js::toJSON(i % 3 == 0)},
                              {text::Text::pack("tags"), js::Array_(std::move(tags))},
                              {text::Text::pack("none"), js::Null}}));
    d.peer.push_back({{"id", i}, {"name", name}, {"ok", i % 3 == 0}, {"tags", ptags}, {"none", nullptr}});
    // rapidjson keeps insertion order: insert in the sorted order the others write.
    rapidjson::Value o(rapidjson::kObjectType);
    o.AddMember("id", i, al);
    o.AddMember("name", rapidjson::Value(name.c_str(), rapidjson::SizeType(name.size()), al), al);
    o.AddMember("none", rapidjson::Value(), al);
    o.AddMember("ok", i % 3 == 0, al);
    o.AddMember("tags", rtags, al);
    d.rj.PushBack(o, al);
  }
  d.ours = js::Array_(std::move(xs));
  return d;
}

std::string oursText(const js::Value& v) {
  std::string out;
  for (const auto& c : jsonlayout::encodePretty(v).chunks()) out.append(c.view());
  return out;
}

const Data& data1MiB() {
  static const Data d = [] {
    Data x = makeData(7000);  // about 1 MiB of text
    if (oursText(x.ours) != x.peer.dump(4)) {
      std::fprintf(stderr, "output differs from the peer's\n");
      std::abort();
    }
    return x;
  }();
  return d;
}

void BM_EncodePretty_Ours(benchmark::State& state) {
  const Data& d = data1MiB();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& c : jsonlayout::encodePretty(d.ours).chunks()) bytes += std::size_t(c.length());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * long(bytes));
}
BENCHMARK(BM_EncodePretty_Ours);

void BM_EncodePretty_Nlohmann(benchmark::State& state) {
  const Data& d = data1MiB();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = d.peer.dump(4);
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(state.iterations() * long(bytes));
}
BENCHMARK(BM_EncodePretty_Nlohmann);

void BM_EncodePretty_RapidJSON(benchmark::State& state) {
  const Data& d = data1MiB();
  std::size_t bytes = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
    w.SetIndent(' ', 4);
    d.rj.Accept(w);
    bytes = sb.GetSize();
    benchmark::DoNotOptimize(sb.GetString());
  }
  state.SetBytesProcessed(state.iterations() * long(bytes));
}
BENCHMARK(BM_EncodePretty_RapidJSON);

// The same value at growing sizes: the time per byte stays flat.
void BM_EncodePretty_Growth(benchmark::State& state) {
  Data d = makeData(int(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& c : jsonlayout::encodePretty(d.ours).chunks()) bytes += std::size_t(c.length());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * long(bytes));
}
BENCHMARK(BM_EncodePretty_Growth)->RangeMultiplier(8)->Range(64, 32768);

// 10^5 lines (or the range) of a key, a grouped list and a filled sentence.
layoutdoc::Doc linesDoc(long n) {
  using namespace strata::layoutdoc;
  return vcat(list::map(
      [](Int i) {
        return hang(4, fillSep({fill(8, int_(i)), layoutdoc::text("items"),
                                layoutdoc::list({int_(i % 10), int_(i % 7), int_(i % 3)}), layoutdoc::text("and"),
                                bold(layoutdoc::text("words"))}));
      },
      rangeFromTo(Int(1), Int(n))));
}

void BM_RenderPrettyDisplay_Lines(benchmark::State& state) {
  const long n = state.range(0);
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out;
    layoutdoc::displayS(layoutdoc::renderPretty(0.4f, 80, linesDoc(n)), out);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_RenderPrettyDisplay_Lines)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPrettyDisplay_Lines)->RangeMultiplier(8)->Range(1000, 64000)->Unit(benchmark::kMillisecond);

}  // namespace
