// Reading and showing values against what a C++ engineer writes by hand:
// readMaybe of a list of Int against a std::from_chars loop that checks the
// list syntax, of a list of UUIDs against a 256-entry table parser, of a list
// of small derived records against a hand parser of their syntax; readMaybe,
// parseTimeM and formatTime of a date-time against strptime/timegm,
// strftime and fixed-field code; show of a list of Int and of Double against
// std::to_chars. The memory rows report the peak heap over one reading per
// input byte ("peakB/byte") and the bytes allocated per call ("allocB").
// The first-call rows run each side once in a fresh process of this program
// (it re-executes itself) and time that call alone.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "strata/Data/Time/Clock/POSIX.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Time/Format/Parse.hpp"
#include "strata/Data/Uniqueid.hpp"
#include "strata/Describe.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "uuid_table_parse.hpp"

// ---- heap accounting ------------------------------------------------------------

namespace {
// These are zero before dynamic initialization starts, so allocations made by constructors of
// static objects are counted correctly too. allocatedBytes only ever grows; a difference of two
// readings is what was requested in between, whether or not it has been freed.
std::size_t liveBytes = 0, peakBytes = 0, allocatedBytes = 0;
}  // namespace

// The default new[] forwards here, so array allocations count as well; memory taken straight from
// malloc does not. The counters use the block's usable size, not n, because operator delete can
// ask malloc for that same figure and so subtract exactly what was added.
void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  std::size_t u = malloc_usable_size(p);
  liveBytes += u;
  allocatedBytes += u;
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveBytes -= malloc_usable_size(p);
  std::free(p);
}
// The passed size is ignored: it is the size asked for, while liveBytes was raised by the usable
// size.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace bench_records {
using namespace strata;
struct Sample {
  Int count;
  Int offset;
  Maybe<Int> limit;
  friend bool operator==(const Sample&, const Sample&) = default;
};
// Hand::sample spells out this record name and these field names in this order, so a rename or
// reorder here has to be repeated there.
STRATA_DATA_RECORD(Sample, "bench", "Bench.Sample", "Sample", (count, offset, limit))
}  // namespace bench_records

using namespace strata;
using namespace strata::time;
using bench_records::Sample;

namespace {

// ---- inputs ---------------------------------------------------------------------

// n integers of up to six digits, made once for each n.
const std::vector<Int>& intsOf(std::size_t n) {
  static std::vector<std::pair<std::size_t, std::vector<Int>>> made;
  for (auto& [k, v] : made)
    if (k == n) return v;
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<Int> d(-100000, 100000);
  std::vector<Int> xs(n);
  for (auto& x : xs) x = d(rng);
  made.emplace_back(n, std::move(xs));
  return made.back().second;
}

const String& intListText(std::size_t n) {
  static std::vector<std::pair<std::size_t, String>> made;
  for (auto& [k, s] : made)
    if (k == n) return s;
  // The text is made by show from the same integers, and kept, so that building it is paid once
  // and stays outside the timed loops.
  made.emplace_back(n, show(List<Int>(intsOf(n))));
  return made.back().second;
}

// The fixed seed gives both UUID benchmarks the same 10000 values; the text is built on the first
// call and lives until the program ends.
const String& uuidListText() {
  static const String s = [] {
    std::vector<uniqueid::UUID> us;
    List<uniqueid::UUID> xs = randoms<uniqueid::UUID>(mkStdGen(7));
    for (const auto& u : take(Int(10000), xs)) us.push_back(u);
    return show(List<uniqueid::UUID>(us));
  }();
  return s;
}

const String& recordListText() {
  static const String s = [] {
    std::mt19937_64 rng(9);
    std::uniform_int_distribution<Int> d(-5000, 5000);
    std::vector<Sample> xs;
    for (int i = 0; i < 10000; ++i) {
      // The three declarators are evaluated left to right, which fixes the order of draws from
      // rng. About a third of the records get Nothing: l = -6 leaves remainder 0 and gives
      // Nothing, l = -7 leaves -1 and gives Just (-7), so the parenthesized form of negative
      // numbers is covered too.
      Int c = d(rng), o = d(rng), l = d(rng);
      xs.push_back(Sample{c, o, (l % 3 == 0) ? Maybe<Int>() : Maybe<Int>(l)});
    }
    return show(List<Sample>(xs));
  }();
  return s;
}

// Reports the peak heap over the last reading per input byte.
template <class F>
void withPeak(benchmark::State& st, std::size_t inputBytes, F&& once) {
  const std::size_t base = liveBytes;
  peakBytes = liveBytes;
  once();
  st.counters["peakB/byte"] = static_cast<double>(peakBytes - base) / static_cast<double>(inputBytes);
}

// readMaybe<T> of the text, with its peak heap per input byte.
template <class T>
void readRow(benchmark::State& st, const String& s) {
  for (auto _ : st) benchmark::DoNotOptimize(readMaybe<T>(s));
  // The memory reading is a separate call after the timed loop, so it does not disturb the timing,
  // and anything the parser sets up once has already been set up.
  withPeak(st, s.size(), [&] { benchmark::DoNotOptimize(readMaybe<T>(s)); });
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * s.size()));
}
// A hand parser of the text into a vector of V, with the same report.
template <class V, class Parse>
void handRow(benchmark::State& st, const String& s, Parse parse) {
  for (auto _ : st) {
    // A fresh vector in each iteration keeps its growth and release inside the measured work, as
    // the list built by readMaybe is in the other row.
    std::vector<V> v;
    benchmark::DoNotOptimize(parse(s, v));
    benchmark::DoNotOptimize(v.data());
  }
  withPeak(st, s.size(), [&] {
    std::vector<V> v;
    benchmark::DoNotOptimize(parse(s, v));
  });
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * s.size()));
}

// ---- readMaybe<List<Int>> against a std::from_chars loop -----------------------------

bool isAsciiSpace(char c) { return c == ' ' || static_cast<unsigned>(static_cast<unsigned char>(c)) - '\t' < 5u; }
const char* skipWs(const char* p, const char* e) {
  while (p < e && isAsciiSpace(*p)) ++p;
  return p;
}

// "[", numbers separated by ",", "]", white space between tokens.
bool fromCharsList(std::string_view s, std::vector<std::int64_t>& out) {
  const char* p = skipWs(s.data(), s.data() + s.size());
  const char* e = s.data() + s.size();
  if (p == e || *p != '[') return false;
  p = skipWs(p + 1, e);
  // The empty list is settled before the loop, since the loop demands a number after "[" and after
  // each comma. That is also why "[1,]" is refused: from_chars finds no digits at "]".
  if (p < e && *p == ']') return skipWs(p + 1, e) == e;
  for (;;) {
    std::int64_t v;
    auto r = std::from_chars(p, e, v);
    if (r.ec != std::errc()) return false;
    out.push_back(v);
    p = skipWs(r.ptr, e);
    if (p == e) return false;
    // Closing the list succeeds only if nothing but white space follows the bracket.
    if (*p == ']') return skipWs(p + 1, e) == e;
    if (*p != ',') return false;
    p = skipWs(p + 1, e);
  }
}

void BM_ReadMaybe_ListInt(benchmark::State& st) {
  readRow<List<Int>>(st, intListText(static_cast<std::size_t>(st.range(0))));
}
void BM_FromChars_ListInt(benchmark::State& st) {
  handRow<std::int64_t>(st, intListText(static_cast<std::size_t>(st.range(0))), fromCharsList);
}
BENCHMARK(BM_ReadMaybe_ListInt)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FromChars_ListInt)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// ---- readMaybe<List<UUID>> against a table parser loop ----------------------------------

struct RawUuid {
  unsigned char b[16];
};
bool tableParseList(std::string_view s, std::vector<RawUuid>& out) {
  const char* p = skipWs(s.data(), s.data() + s.size());
  const char* e = s.data() + s.size();
  if (p == e || *p != '[') return false;
  p = skipWs(p + 1, e);
  if (p < e && *p == ']') return skipWs(p + 1, e) == e;
  for (;;) {
    // tableParse36 gets no end pointer, so the 36 characters of a UUID's text must be known to be
    // there before the call.
    if (e - p < 36) return false;
    RawUuid u;
    if (!bench_uuid::tableParse36(p, u.b)) return false;
    out.push_back(u);
    p = skipWs(p + 36, e);
    if (p == e) return false;
    if (*p == ']') return skipWs(p + 1, e) == e;
    if (*p != ',') return false;
    p = skipWs(p + 1, e);
  }
}

void BM_ReadMaybe_ListUUID(benchmark::State& st) { readRow<List<uniqueid::UUID>>(st, uuidListText()); }
void BM_TableParse_ListUUID(benchmark::State& st) { handRow<RawUuid>(st, uuidListText(), tableParseList); }
BENCHMARK(BM_ReadMaybe_ListUUID)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableParse_ListUUID)->Unit(benchmark::kMicrosecond);

// ---- readMaybe of a list of derived records against a hand parser --------------------------

struct HandSample {
  std::int64_t count, offset, limit;
  bool hasLimit;
};
// The text form as show writes it, white space between tokens allowed:
// Sample {count = n, offset = n, limit = Nothing | Just n | Just (-n)}.
struct Hand {
  const char* p;
  const char* e;
  bool lit(std::string_view t) {
    p = skipWs(p, e);
    // The length is compared first so that memcmp cannot run past e. On a mismatch p has moved
    // over white space alone, so the caller can try another token at the same place, as
    // handParseList does with "]" and then ",".
    if (static_cast<std::size_t>(e - p) < t.size() || std::memcmp(p, t.data(), t.size()) != 0) return false;
    p += t.size();
    return true;
  }
  bool word(std::string_view t) {
    if (!lit(t)) return false;
    // A name must not run on into more identifier characters: "count" does not match the start of
    // "counter". The end of the text also ends a name. isalnum needs the unsigned char cast, as
    // negative char values are outside its domain.
    return p == e || !(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '\'');
  }
  bool number(std::int64_t& v) {
    p = skipWs(p, e);
    // Parentheses are peeled off by recursion, so "(-7)" goes one level down, reads -7 and then
    // requires the closing bracket. The sign itself is taken by from_chars.
    if (p < e && *p == '(') {
      ++p;
      if (!number(v)) return false;
      return lit(")");
    }
    auto r = std::from_chars(p, e, v);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
  }
  bool sample(HandSample& s) {
    if (!word("Sample") || !lit("{") || !word("count") || !lit("=") || !number(s.count) || !lit(",") ||
        !word("offset") || !lit("=") || !number(s.offset) || !lit(",") || !word("limit") || !lit("="))
      return false;
    // The record arrives uninitialized, so the flag is cleared before the choice and set only once
    // a number has been read after Just.
    s.hasLimit = false;
    if (word("Nothing")) return lit("}");
    if (!word("Just") || !number(s.limit)) return false;
    s.hasLimit = true;
    return lit("}");
  }
};
bool handParseList(std::string_view s, std::vector<HandSample>& out) {
  Hand h{s.data(), s.data() + s.size()};
  if (!h.lit("[")) return false;
  // The empty list has to be tried before the loop, because sample insists on a record.
  if (h.lit("]")) return skipWs(h.p, h.e) == h.e;
  for (;;) {
    HandSample x;
    if (!h.sample(x)) return false;
    out.push_back(x);
    if (h.lit("]")) return skipWs(h.p, h.e) == h.e;
    if (!h.lit(",")) return false;
  }
}

void BM_ReadMaybe_ListRecord(benchmark::State& st) { readRow<List<Sample>>(st, recordListText()); }
void BM_HandParse_ListRecord(benchmark::State& st) { handRow<HandSample>(st, recordListText(), handParseList); }
BENCHMARK(BM_ReadMaybe_ListRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandParse_ListRecord)->Unit(benchmark::kMicrosecond);

// ---- date-times -----------------------------------------------------------------------

constexpr const char* kFormat = "%Y-%m-%dT%H:%M:%S";
constexpr const char* kText = "2024-02-05T10:20:30";
constexpr const char* kShown = "2024-02-05 10:20:30 UTC";

time_t strptimeTimegm(const char* text, const char* format) {
  // strptime writes just the fields its format names, so the struct starts zeroed. timegm then
  // reads it as UTC, independent of the local time zone. A result of -1 stands for failure; the
  // instants parsed here all lie after 1970, so none of them yields it.
  struct tm tm {};
  if (!strptime(text, format, &tm)) return -1;
  return timegm(&tm);
}

// Days from the civil date (proleptic Gregorian, March-based years).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  // 2024-02-05 becomes year 2023, era 5, yoe 23, doy 341 and doe 8741, so the result is 5 * 146097
  // + 8741 - 719468 = 19758 days after 1970-01-01.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted to round down: -1 gives era -1,
  // and yoe stays within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before month m, counted from March: March gives 2 / 5 = 0, April 155 / 5 = 31. Adding -3
  // to an unsigned wraps around to the wanted m - 3.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
// "YYYY-MM-DDTHH:MM:SS" at fixed offsets, every field checked against its
// range (the day against its month), to seconds since the epoch.
bool fixedFieldParse(std::string_view s, std::int64_t& out) {
  // The length test comes first, since it makes all the fixed offsets below valid.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
  auto two = [&](std::size_t i, unsigned& v) {
    // Characters below '0' wrap to large unsigned values, so the single test against 10 rejects
    // non-digits on both sides.
    unsigned a = static_cast<unsigned char>(s[i]) - '0', b = static_cast<unsigned char>(s[i + 1]) - '0';
    v = a * 10 + b;
    return a < 10 && b < 10;
  };
  unsigned y1, y2, mo, d, h, mi, se;
  if (!two(0, y1) || !two(2, y2) || !two(5, mo) || !two(8, d) || !two(11, h) || !two(14, mi) || !two(17, se))
    return false;
  const std::int64_t y = y1 * 100 + y2;
  static constexpr unsigned char len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month is checked before it indexes len. February gains one day in leap years, and second
  // 60 is let through, which counts as the first second of the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > len[mo - 1] + unsigned(mo == 2 && leap) || h > 23 || mi > 59 || se > 60)
    return false;
  // For 2024-02-05T10:20:30 this is 19758 * 86400 + 36000 + 1200 + 30 = 1707128430.
  out = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
  return true;
}

// Texts of a spread of instants, in the parse format and as show writes a
// UTCTime, so that no side parses one constant text.
constexpr std::size_t kInstants = 1024;
// The cast binds before the remainder, so the offset from 1718000000 stays below 315360000 seconds
// (3650 days). The large multiplier scatters neighbouring indexes over that span: i = 1 gives
// 1746563833.
Int64 instant(std::size_t i) { return 1718000000 + static_cast<Int64>(i * 7919 * 3607) % 315360000; }
const std::vector<std::string>& textsIn(const char* format) {
  static std::vector<std::pair<const char*, std::vector<std::string>>> made;
  for (auto& [f, v] : made)
    if (f == format) return v;
  std::vector<std::string> v;
  for (std::size_t i = 0; i < kInstants; ++i) {
    time_t t = static_cast<time_t>(instant(i));
    struct tm tm;
    gmtime_r(&t, &tm);
    char buf[64];
    // strftime fills buf and returns the length before the string is constructed from both,
    // whichever argument is evaluated first.
    v.emplace_back(buf, strftime(buf, sizeof buf, format, &tm));
  }
  made.emplace_back(format, std::move(v));
  return made.back().second;
}
constexpr const char* kShownFormat = "%Y-%m-%d %H:%M:%S UTC";

void BM_ReadMaybe_UTCTime(benchmark::State& st) {
  const auto& ts = textsIn(kShownFormat);
  std::size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(readMaybe<UTCTime>(ts[i]));
    i = (i + 1) % kInstants;
  }
}
void BM_StrptimeTimegm_Shown(benchmark::State& st) {
  const auto& ts = textsIn(kShownFormat);
  std::size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(strptimeTimegm(ts[i].c_str(), kShownFormat));
    i = (i + 1) % kInstants;
  }
}
BENCHMARK(BM_ReadMaybe_UTCTime);
BENCHMARK(BM_StrptimeTimegm_Shown);

void BM_ParseTimeM_UTCTime(benchmark::State& st) {
  const TimeLocale& l = defaultTimeLocale();
  const auto& ts = textsIn(kFormat);
  std::size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(parseTimeM<TyMaybe, UTCTime>(false, l, kFormat, ts[i]));
    i = (i + 1) % kInstants;
  }
  // One extra call on a fixed text, outside the timed loop, so allocB is the cost of a single
  // parse and does not depend on the iteration count.
  const std::size_t a0 = allocatedBytes;
  benchmark::DoNotOptimize(parseTimeM<TyMaybe, UTCTime>(false, l, kFormat, kText));
  st.counters["allocB"] = static_cast<double>(allocatedBytes - a0);
}
void BM_StrptimeTimegm(benchmark::State& st) {
  const auto& ts = textsIn(kFormat);
  std::size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(strptimeTimegm(ts[i].c_str(), kFormat));
    i = (i + 1) % kInstants;
  }
}
void BM_FixedFieldParse(benchmark::State& st) {
  const auto& ts = textsIn(kFormat);
  std::size_t i = 0;
  for (auto _ : st) {
    std::int64_t t = 0;
    benchmark::DoNotOptimize(fixedFieldParse(ts[i], t));
    benchmark::DoNotOptimize(t);
    i = (i + 1) % kInstants;
  }
}
BENCHMARK(BM_ParseTimeM_UTCTime);
BENCHMARK(BM_StrptimeTimegm);
BENCHMARK(BM_FixedFieldParse);

// A day after n spaces, with the accept-white-space flag off (the year's
// space padding takes them) and on: the rate in input bytes stays level
// when the work is linear; allocB is what one call allocates.
void afterSpaces(benchmark::State& st, bool acceptWS) {
  const String s = String(static_cast<std::size_t>(st.range(0)), ' ') + "2024-02-05";
  const TimeLocale& l = defaultTimeLocale();
  for (auto _ : st) benchmark::DoNotOptimize(parseTimeM<TyMaybe, Day>(acceptWS, l, "%Y-%m-%d", s));
  const std::size_t a0 = allocatedBytes;
  benchmark::DoNotOptimize(parseTimeM<TyMaybe, Day>(acceptWS, l, "%Y-%m-%d", s));
  st.counters["allocB"] = static_cast<double>(allocatedBytes - a0);
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * s.size()));
}
void BM_ParseTimeM_Day_AfterSpaces(benchmark::State& st) { afterSpaces(st, false); }
void BM_ParseTimeM_Day_AfterSpaces_AcceptWS(benchmark::State& st) { afterSpaces(st, true); }
// The lengths grow fourfold each time, so quadratic work would cut the byte rate to about a
// quarter from one row to the next.
BENCHMARK(BM_ParseTimeM_Day_AfterSpaces)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseTimeM_Day_AfterSpaces_AcceptWS)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);

// formatTime against strftime and a fixed-field formatter, one instant per
// iteration from a spread of them.
const std::vector<UTCTime>& utcInstants() {
  static const std::vector<UTCTime> v = [] {
    std::vector<UTCTime> r;
    for (std::size_t i = 0; i < kInstants; ++i)
      r.push_back(posixSecondsToUTCTime(NominalDiffTime::fromInteger(Integer(instant(i)))));
    return r;
  }();
  return v;
}

// The civil date of a day count (the inverse of daysFromCivil).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Taking out the leap days passed so far leaves years of exactly 365 days, so the division gives
  // the year of the era, 0 to 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // mp counts months from March, so January and February (10 and 11) belong to the next civil
  // year.
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// Copies the pair at offset 2 * v, so v must be below 100: 7 copies the characters at 14 and 15,
// "07". No terminator is written.
void put2(char* p, unsigned v) { std::memcpy(p, kPairs + 2 * v, 2); }
std::size_t fixedFieldFormat(std::int64_t t, char* out) {
  // Rounds down for times before 1970 so that secs stays within 0 to 86399: t = -1 gives day -1
  // and second 86399.
  std::int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  unsigned secs = static_cast<unsigned>(t - days * 86400);
  std::int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  // Splitting the year into two pairs works for years 0 to 9999. out needs room for 19 characters,
  // and the caller relies on the returned length, as no null is appended.
  put2(out, static_cast<unsigned>(y / 100));
  put2(out + 2, static_cast<unsigned>(y % 100));
  out[4] = '-';
  put2(out + 5, m);
  out[7] = '-';
  put2(out + 8, d);
  out[10] = 'T';
  put2(out + 11, secs / 3600);
  out[13] = ':';
  put2(out + 14, secs / 60 % 60);
  out[16] = ':';
  put2(out + 17, secs % 60);
  return 19;
}

void BM_FormatTime_UTCTime(benchmark::State& st) {
  const auto& xs = utcInstants();
  const TimeLocale& l = defaultTimeLocale();
  std::size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(formatTime(l, kFormat, xs[i]));
    i = (i + 1) % xs.size();
  }
}
void BM_Strftime(benchmark::State& st) {
  std::size_t i = 0;
  for (auto _ : st) {
    time_t t = static_cast<time_t>(instant(i));
    struct tm tm;
    // The split into fields is timed here as well, since the fixed-field formatter also starts
    // from a plain count of seconds.
    gmtime_r(&t, &tm);
    char buf[64];
    benchmark::DoNotOptimize(strftime(buf, sizeof buf, kFormat, &tm));
    benchmark::DoNotOptimize(buf);
    i = (i + 1) % kInstants;
  }
}
void BM_FixedFieldFormat(benchmark::State& st) {
  std::size_t i = 0;
  for (auto _ : st) {
    char buf[32];
    std::int64_t t = instant(i);
    // Hides the value from the optimizer, so the formatting cannot be specialized to what it knows
    // about instant(i).
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(fixedFieldFormat(t, buf));
    benchmark::DoNotOptimize(buf);
    i = (i + 1) % kInstants;
  }
}
BENCHMARK(BM_FormatTime_UTCTime);
BENCHMARK(BM_Strftime);
BENCHMARK(BM_FixedFieldFormat);

// ---- show -------------------------------------------------------------------------------

void BM_Show_ListInt(benchmark::State& st) {
  // The list is made before the loop, so the timing covers show alone.
  const List<Int> xs(intsOf(static_cast<std::size_t>(st.range(0))));
  for (auto _ : st) benchmark::DoNotOptimize(show(xs));
}
void BM_ToChars_ListInt(benchmark::State& st) {
  const std::vector<Int>& xs = intsOf(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    std::string out;
    out.push_back('[');
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (i) out.push_back(',');
      // Room for any 64-bit integer, whose longest text is 20 characters, so the result's error
      // code need not be looked at.
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, xs[i]);
      out.append(buf, r.ptr);
    }
    out.push_back(']');
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Show_ListInt)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToChars_ListInt)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

const std::vector<Double>& doubles() {
  static const std::vector<Double> v = [] {
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<Double> d(-1e6, 1e6);
    // The count is repeated as 1024 in both SetItemsProcessed calls below; change them together or
    // the per-item rates will be off.
    std::vector<Double> xs(1024);
    for (auto& x : xs) x = d(rng);
    return xs;
  }();
  return v;
}
void BM_Show_Double(benchmark::State& st) {
  for (auto _ : st)
    for (Double x : doubles()) benchmark::DoNotOptimize(show(x));
  st.SetItemsProcessed(st.iterations() * 1024);
}
void BM_ToChars_Double(benchmark::State& st) {
  for (auto _ : st)
    for (Double x : doubles()) {
      // The shortest text that reads back as the same double takes at most 24 characters, so this
      // always fits.
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, x);
      benchmark::DoNotOptimize(std::string(buf, r.ptr));
    }
  st.SetItemsProcessed(st.iterations() * 1024);
}
BENCHMARK(BM_Show_Double);
BENCHMARK(BM_ToChars_Double);

// ---- first calls ------------------------------------------------------------------------

// Runs this program again with STRATA_BENCH_FIRST=<side>: the child times its
// side's first call and writes the nanoseconds to stdout.
double firstCallNs(const char* side) {
  int fd[2];
  if (pipe(fd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd[1], 1);
    close(fd[0]);
    setenv("STRATA_BENCH_FIRST", side, 1);
    // The new process image starts with nothing initialized, which a bare fork would not give. If
    // the exec fails, _exit leaves without running the parent's exit handlers or flushing its
    // copied output buffers.
    execl("/proc/self/exe", "bench_readers", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's write end must be closed before the read: otherwise a child that dies silently
  // would never produce end of file and the read would block.
  close(fd[1]);
  char buf[64] = {};
  ssize_t n = read(fd[0], buf, sizeof buf - 1);
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return n > 0 ? std::atof(buf) : -1;
}
void firstCall(benchmark::State& st, const char* side) {
  for (auto _ : st) {
    double ns = firstCallNs(side);
    if (ns < 0) {
      st.SkipWithError("child failed");
      break;
    }
    // Manual time is in seconds, so 1500 ns is passed as 0.0000015. Process start-up is left out
    // of the reported time.
    st.SetIterationTime(ns * 1e-9);
  }
}
void BM_FirstCall_ReadMaybe_UTCTime(benchmark::State& st) { firstCall(st, "read"); }
void BM_FirstCall_StrptimeTimegm(benchmark::State& st) { firstCall(st, "strptime"); }
// The iteration count is fixed because each iteration starts a process that the manual time does
// not show; left to itself the library would launch a great many to fill its minimum time.
BENCHMARK(BM_FirstCall_ReadMaybe_UTCTime)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstCall_StrptimeTimegm)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

// The constructor of the object below runs during static initialization, so a child does its one
// call and exits before main can start any benchmark. Without the variable it returns at once and
// the program runs normally.
struct FirstCallChild {
  FirstCallChild() {
    const char* side = std::getenv("STRATA_BENCH_FIRST");
    if (!side) return;
    using Clock = std::chrono::steady_clock;
    bool read = std::strcmp(side, "read") == 0;
    // The side is chosen before the clock starts, so the interval holds little besides the first
    // call itself.
    auto t0 = Clock::now();
    bool ok = read ? readMaybe<UTCTime>(kShown).has_value() : strptimeTimegm(kShown, "%Y-%m-%d %H:%M:%S UTC") != -1;
    auto t1 = Clock::now();
    std::printf("%.0f\n", ok ? std::chrono::duration<double, std::nano>(t1 - t0).count() : -1.0);
    // _exit does not flush stdio, and output to a pipe is buffered, so without this the parent
    // would read nothing.
    std::fflush(stdout);
    _exit(0);
  }
} firstCallChild;

}  // namespace
