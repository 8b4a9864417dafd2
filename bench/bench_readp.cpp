// The backtracking parser on a fixed date-time text, beside sscanf; and how
// the readers' work grows with hostile text at 10^3, 10^4 and 10^5 levels or
// items: parentheses around a number, a sum and a derived enumeration,
// unmatched ones, the repetitions, and the proxy quoter's list of names. A
// rate of characters per second that stays level means linear work.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "strata/Data/Proxy/Synth.hpp"
#include "strata/System/Console/ANSI/Types.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"
#include "strata/Text/Read.hpp"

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
// Both digits of a two-digit field are read by `two`.
ReadP<DateTime> dateTimeParserWith(const ReadP<Int>& two) {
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

ReadP<DateTime> dateTimeParser() {
  return dateTimeParserWith(fmap([](std::vector<Char>&& ds) { return Int((ds[0] - '0') * 10 + (ds[1] - '0')); },
                                 count(2, satisfy(isDigitC))));
}

// The same, its two-digit fields read as the time parser's digit reader
// reads them: one scanner that takes both digits and gives the number.
ReadP<DateTime> dateTimeParserScanned() {
  return dateTimeParserWith(scanner([](std::string_view s) -> Maybe<std::pair<Int, Int>> {
    if (s.size() < 2 || !isDigitC(Char(s[0])) || !isDigitC(Char(s[1]))) return Nothing;
    return std::pair<Int, Int>(Int((s[0] - '0') * 10 + (s[1] - '0')), 2);
  }));
}

void readDateTime(benchmark::State& state, const ReadP<DateTime>& p) {
  for (auto _ : state) {
    Readings<DateTime> r(p, kText);
    auto v = r.nextValue();
    auto w = r.nextValue();  // as the entry points do: exactly one reading?
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(w);
  }
}
void BM_ReadP_DateTime(benchmark::State& state) {
  static const ReadP<DateTime> p = dateTimeParser();
  readDateTime(state, p);
}
BENCHMARK(BM_ReadP_DateTime);
void BM_ReadP_DateTimeScanned(benchmark::State& state) {
  static const ReadP<DateTime> p = dateTimeParserScanned();
  readDateTime(state, p);
}
BENCHMARK(BM_ReadP_DateTimeScanned);

void BM_Sscanf_DateTime(benchmark::State& state) {
  for (auto _ : state) {
    int y, mo, d, h, mi, s;
    int n = std::sscanf(kText, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(y + mo + d + h + mi + s);
  }
}
BENCHMARK(BM_Sscanf_DateTime);

template <class Make, class Run>
void growth(benchmark::State& st, Make make, Run run) {
  const String text = make(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    auto r = run(text);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
String nested(std::size_t levels, std::string_view inner, bool close) {
  return String(levels, '(') + String(inner) + (close ? String(levels, ')') : String());
}

void BM_Read_Int_Nested(benchmark::State& st) {
  growth(st, [](std::size_t n) { return nested(n, "-5", true); }, [](const String& t) { return readMaybe<Int>(t); });
}
void BM_Read_Either_Nested(benchmark::State& st) {
  growth(st, [](std::size_t n) { return nested(n, "Right (Just 5)", true); },
         [](const String& t) { return readMaybe<Either<Int, Maybe<Int>>>(t); });
}
void BM_Read_SGR_Nested(benchmark::State& st) {
  growth(st, [](std::size_t n) { return nested(n, "SetColor Foreground Vivid Red", true); },
         [](const String& t) { return readMaybe<consolestyle::SGR>(t); });
}
void BM_Read_Pair_Unmatched(benchmark::State& st) {
  growth(st, [](std::size_t n) { return nested(n, "[1,2],", false); },
         [](const String& t) { return readMaybe<std::pair<std::vector<Int>, Int>>(t); });
}
BENCHMARK(BM_Read_Int_Nested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Either_Nested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_SGR_Nested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Pair_Unmatched)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

bool isDigitC2(Char c) { return c >= '0' && c <= '9'; }
void BM_ReadP_Many(benchmark::State& st) {
  static const auto p = thenLeft(many(satisfy(isDigitC2)), eof());
  growth(st, [](std::size_t n) { return String(n, '7'); }, [](const String& t) { return readP_to_S(p, t).size(); });
}
void BM_ReadP_SepBy(benchmark::State& st) {
  static const auto p = thenLeft(sepBy(satisfy(isDigitC2), char_(',')), eof());
  growth(
      st,
      [](std::size_t n) {
        String s = "7";
        while (s.size() < n) s += ",7";
        return s;
      },
      [](const String& t) { return readP_to_S(p, t).size(); });
}
void BM_Read_IntList(benchmark::State& st) {
  growth(
      st,
      [](std::size_t n) {
        String s = "[1";
        while (s.size() < n) s += ",1";
        return s + "]";
      },
      [](const String& t) { return readMaybe<std::vector<Int>>(t); });
}
BENCHMARK(BM_ReadP_Many)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadP_SepBy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_IntList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ProxyQuoter_Names(benchmark::State& st) {
  growth(
      st,
      [](std::size_t n) {
        String s = "A";
        while (s.size() < n) s += ",A";
        return s;
      },
      [](const String& t) { return tagged::pr.quoteType(t).unQ().index(); });
}
BENCHMARK(BM_ProxyQuoter_Names)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
