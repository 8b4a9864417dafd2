// The backtracking parser on a fixed date-time text, beside sscanf.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "strata/Text/ParserCombinators/ReadP.hpp"

using namespace strata;
using namespace strata::readp;

namespace {

const char* const kText = "2024-02-29 12:34:56";

struct DateTime {
  Int f[6] = {};
};

bool isDigitC(Char c) { return c >= '0' && c <= '9'; }

Int toInt(std::string_view s) {
  Int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Field i of the date-time after `acc`, read by p.
ReadP<DateTime> field(const ReadP<DateTime>& acc, int i, const ReadP<Int>& p) {
  return liftA2(
      [i](const DateTime& d, Int v) {
        DateTime e = d;
        e.f[i] = v;
        return e;
      },
      acc, p);
}

// "%Y-%m-%d %H:%M:%S" the way the time parser reads it: an optional sign and
// a run of digits for the year, exactly two digits for the other fields,
// white space as a greedy run of at least one.
ReadP<DateTime> dateTimeParser() {
  auto two = fmap([](std::vector<Char>&& ds) { return Int((ds[0] - '0') * 10 + (ds[1] - '0')); },
                  count(2, satisfy(isDigitC)));
  auto year = liftA2([](const String& sign, String&& ds) { return sign.empty() ? toInt(ds) : -toInt(ds); },
                     leftBiased(string("-"), pure(String())), munch1(isDigitC));
  auto sep = [&](char c) { return then(char_(c), two); };
  ReadP<DateTime> p = fmap([](Int y) {
    DateTime d;
    d.f[0] = y;
    return d;
  }, year);
  p = field(p, 1, sep('-'));
  p = field(p, 2, sep('-'));
  p = field(p, 3, then(munch1([](Char c) { return c == ' ' || c == '\t'; }), two));
  p = field(p, 4, sep(':'));
  p = field(p, 5, sep(':'));
  return thenLeft(p, eof());
}

void BM_ReadP_DateTime(benchmark::State& state) {
  static const ReadP<DateTime> p = dateTimeParser();
  for (auto _ : state) {
    Readings<DateTime> r(p, kText);
    auto v = r.nextValue();
    auto w = r.nextValue();  // as the entry points do: exactly one reading?
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_ReadP_DateTime);

void BM_Sscanf_DateTime(benchmark::State& state) {
  for (auto _ : state) {
    int y, mo, d, h, mi, s;
    int n = std::sscanf(kText, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(y + mo + d + h + mi + s);
  }
}
BENCHMARK(BM_Sscanf_DateTime);

}  // namespace
