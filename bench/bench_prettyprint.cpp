// The pretty printers against C++ writers of the same bytes. JSON:
// encodePretty of a value of about 1.5 MiB of text (records of numbers,
// escaped strings, booleans, null and arrays) against RapidJSON's
// PrettyWriter with the same indentation (the ratio's peer) and
// nlohmann::json::dump(4) (context); the outputs are checked to be identical
// first. Documents: renderPretty 0.4 80 and displayS, renderCompact and
// displayS, and hPutDoc to a file, of a vcat of 10^5 short lines, each
// against a writer that formats the same bytes with snprintf (into a string,
// or through fwrite to a file); again the bytes are compared before timing.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <unistd.h>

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

std::string rapidText(const rapidjson::Document& d) {
  rapidjson::StringBuffer sb;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
  w.SetIndent(' ', 4);
  d.Accept(w);
  return std::string(sb.GetString(), sb.GetSize());
}

// 10,000 records: about 1.5 MiB of text.
const Data& dataJson() {
  static const Data d = [] {
    Data x = makeData(10000);
    const std::string ours = oursText(x.ours);
    if (ours != rapidText(x.rj) || ours != x.peer.dump(4)) {
      std::fprintf(stderr, "output differs from the peers'\n");
      std::abort();
    }
    return x;
  }();
  return d;
}

// Both into a string of their own: ours appends the lazy text's chunks as
// they are made.
void BM_EncodePretty_Ours(benchmark::State& state) {
  const Data& d = dataJson();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = oursText(d.ours);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * long(bytes));
}
BENCHMARK(BM_EncodePretty_Ours);

void BM_EncodePretty_RapidJSON(benchmark::State& state) {
  const Data& d = dataJson();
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

void BM_EncodePretty_Nlohmann(benchmark::State& state) {
  const Data& d = dataJson();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = d.peer.dump(4);
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(state.iterations() * long(bytes));
}
BENCHMARK(BM_EncodePretty_Nlohmann);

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
BENCHMARK(BM_EncodePretty_Growth)->RangeMultiplier(4)->Range(1000, 64000);

// ---------------------------------------------------------------------------
// Documents: n short lines, each a number filled to 8 columns, words, a
// grouped list and a bold word, hung and filled; every line fits the ribbon.

constexpr long kLines = 100000;

layoutdoc::Doc lineDoc(Int i) {
  using namespace strata::layoutdoc;
  return hang(4, fillSep({fill(8, int_(i)), layoutdoc::text("items"),
                          layoutdoc::list({int_(i % 10), int_(i % 7), int_(i % 3)}), layoutdoc::text("and"),
                          bold(layoutdoc::text("words"))}));
}
layoutdoc::Doc linesDoc(long n) { return layoutdoc::vcat(list::map(&lineDoc, rangeFromTo(Int(1), Int(n)))); }

// The peers: each line formatted by snprintf, as renderPretty lays it out
// (one line each) and as renderCompact does (a break at every softline and
// in the list, no styles).
constexpr const char* kPrettyLine = "%-8ld items [%ld,%ld,%ld] and \x1b[1mwords\x1b[0m";
constexpr const char* kCompactLine = "%-8ld\nitems\n[%ld\n,%ld\n,%ld]\nand\nwords";

template <class Put>
void writeLines(const char* format, long n, Put put) {
  char buf[128];
  for (long i = 1; i <= n; ++i) {
    int len = std::snprintf(buf + (i > 1), sizeof buf - 1, format, i, i % 10, i % 7, i % 3);
    if (i > 1) buf[0] = '\n';
    put(buf, std::size_t(len + (i > 1)));
  }
}
std::string snprintfText(const char* format, long n) {
  std::string out;
  writeLines(format, n, [&out](const char* p, std::size_t len) { out.append(p, len); });
  return out;
}

std::string prettyText(long n) {
  std::string out;
  layoutdoc::displayS(layoutdoc::renderPretty(0.4f, 80, linesDoc(n)), out);
  return out;
}
std::string compactText(long n) {
  std::string out;
  layoutdoc::displayS(layoutdoc::renderCompact(linesDoc(n)), out);
  return out;
}

void checkLines() {
  static const bool checked = [] {
    if (prettyText(1000) != snprintfText(kPrettyLine, 1000) || compactText(1000) != snprintfText(kCompactLine, 1000)) {
      std::fprintf(stderr, "document output differs from the snprintf writer's\n");
      std::abort();
    }
    return true;
  }();
  (void)checked;
}

void BM_Lines_RenderPretty_Strata(benchmark::State& state) {
  checkLines();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out;
    layoutdoc::displayS(layoutdoc::renderPretty(0.4f, 80, linesDoc(kLines)), out);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * long(size));
}
BENCHMARK(BM_Lines_RenderPretty_Strata)->Unit(benchmark::kMillisecond);

void BM_Lines_RenderPretty_Snprintf(benchmark::State& state) {
  checkLines();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out = snprintfText(kPrettyLine, kLines);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * long(size));
}
BENCHMARK(BM_Lines_RenderPretty_Snprintf)->Unit(benchmark::kMillisecond);

void BM_Lines_RenderCompact_Strata(benchmark::State& state) {
  checkLines();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out;
    layoutdoc::displayS(layoutdoc::renderCompact(linesDoc(kLines)), out);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * long(size));
}
BENCHMARK(BM_Lines_RenderCompact_Strata)->Unit(benchmark::kMillisecond);

void BM_Lines_RenderCompact_Snprintf(benchmark::State& state) {
  checkLines();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out = snprintfText(kCompactLine, kLines);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * long(size));
}
BENCHMARK(BM_Lines_RenderCompact_Snprintf)->Unit(benchmark::kMillisecond);

// To a file: hPutDoc on a handle, against fwrite of each formatted line
// through a FILE; both files are truncated before each round and written
// to the end (the FILE flushed, the handle written through).
std::string scratchPath(const char* what) { return "/tmp/bench_prettyprint_" + std::to_string(::getpid()) + what; }

void BM_Lines_HPutDoc_Strata(benchmark::State& state) {
  checkLines();
  const std::string path = scratchPath("_doc");
  for (auto _ : state) {
    Handle h = openFile(path, IOMode::WriteMode);
    layoutdoc::hPutDoc(h, linesDoc(kLines));
    hClose(h);
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  std::remove(path.c_str());
  if (size != long(snprintfText(kPrettyLine, kLines).size())) state.SkipWithError("the file's size differs");
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Lines_HPutDoc_Strata)->Unit(benchmark::kMillisecond);

void BM_Lines_HPutDoc_Fwrite(benchmark::State& state) {
  checkLines();
  const std::string path = scratchPath("_fwrite");
  long size = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    writeLines(kPrettyLine, kLines, [f](const char* p, std::size_t len) { std::fwrite(p, 1, len, f); });
    size = std::ftell(f);
    std::fclose(f);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Lines_HPutDoc_Fwrite)->Unit(benchmark::kMillisecond);

// The documents' share: each line's document built and dropped, no layout.
void BM_Lines_BuildOnly(benchmark::State& state) {
  for (auto _ : state)
    for (long i = 1; i <= kLines; ++i) benchmark::DoNotOptimize(lineDoc(Int(i)).raw());
}
BENCHMARK(BM_Lines_BuildOnly)->Unit(benchmark::kMillisecond);

// renderPretty and displayS at growing sizes: the time per line stays flat.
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
BENCHMARK(BM_RenderPrettyDisplay_Lines)->RangeMultiplier(8)->Range(1000, 64000)->Unit(benchmark::kMillisecond);

}  // namespace
