// The text readers on arbitrary bytes (fixed points of Maybe among them).
// Whatever reads must show back to text that reads to the same value, a
// repetition's readings hold what they consumed (counted and greedy runs
// the same as the repetition's), and the lexer must only
// ever leave a suffix of its input. The first byte picks the reader so that
// each gets whole inputs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "strata/Data/Recursion.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Data/Tagged.hpp"
#include "strata/Kiln/ParserMachine.hpp"
#include "../liftshim/test/samples.hpp"

namespace {

using namespace strata;

template <class T>
void roundTrip(std::string_view text) {
  Maybe<T> x = readMaybe<T>(text);
  if (!x) return;
  Maybe<T> y = readMaybe<T>(show(*x));
  if (!y || !(*y == *x)) __builtin_trap();
}

void roundTripDouble(std::string_view text) {
  Maybe<Double> x = readMaybe<Double>(text);
  if (!x) return;
  Maybe<Double> y = readMaybe<Double>(show(*x));
  if (!y) __builtin_trap();
  // NaN reads back as a NaN; everything else to the same bits (signed zero too).
  if (std::isnan(*x) ? !std::isnan(*y) : std::memcmp(&*x, &*y, sizeof(Double)) != 0) __builtin_trap();
}

void lexAll(std::string_view text) {
  for (const auto& [lexeme, rest] : readp::readP_to_S(lex::lex(), text)) {
    if (rest.size() > text.size() || text.substr(text.size() - rest.size()) != rest) __builtin_trap();
    if (lexeme.kind() != lex::LexemeKind::EOF_ && rest.size() == text.size()) __builtin_trap();
  }
}

// The generic parser of the sample types: any readings, no error raised.
void readSamples(std::string_view text) {
  for (Int d : {0, 11}) {
    (void)liftshim::readsPrecDefault<TyCon<samples::Sample, samples::MiscRT>, Int>(d, text);
    (void)liftshim::readsPrecDefault<TyCon<samples::Sample, samples::RecordRT>, Int>(d, text);
    (void)liftshim::readsPrecDefault<TyCon<samples::Expr>, Int>(d, text);
  }
}

bool isDigitC(Char c) { return c >= '0' && c <= '9'; }

// Every reading of a repetition holds exactly what it consumed: the numbers
// of a sepBy, joined by commas again, are the text before the rest.
void repetitions(std::string_view text) {
  auto p = readp::sepBy(readp::munch1(isDigitC), readp::char_(','));
  for (const auto& [items, rest] : readp::readP_to_S(p, text)) {
    String joined;
    for (std::size_t i = 0; i < items.size(); ++i) joined += (i ? "," : "") + items[i];
    if (joined.size() + rest.size() != text.size() || text.substr(0, joined.size()) != joined) __builtin_trap();
  }
}

// A count of a one-character parser and a greedy run take their characters
// at once and wait for their end; their readings must be those of the
// general repetition, which steps a character at a time (an fmap hides the
// character test from it).
void countsAndRuns(std::string_view text) {
  if (text.empty()) return;
  auto n = static_cast<Int>(static_cast<unsigned char>(text[0]) % 5);
  auto pred = [](Char c) { return c != ','; };
  auto one = readp::satisfy(pred);
  auto hidden = readp::fmap([](Char c) { return c; }, one);
  if (readp::readP_to_S(readp::count(n, one), text) != readp::readP_to_S(readp::count(n, hidden), text))
    __builtin_trap();
  auto run = readp::readP_to_S(readp::munch(pred), text);
  auto steps = readp::readP_to_S(readp::many(hidden), text);
  if (run.size() != 1 || steps.empty() || run[0].second != steps.back().second) __builtin_trap();
  std::vector<Char> chars;
  Char c;
  for (std::size_t i = 0; int len = kiln::readp::decodeUtf8(run[0].first, i, c); i += std::size_t(len))
    chars.push_back(c);
  if (chars != steps.back().first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 12) {
    case 0: roundTrip<Integer>(text); break;
    case 1: roundTripDouble(text); break;
    case 2: roundTrip<String>(text); break;
    case 3: roundTrip<std::vector<Int>>(text); break;
    case 4:
      // "n % 0" is well formed; building it raises the zero-denominator error.
      try {
        roundTrip<Rational>(text);
      } catch (const ArithException& e) {
        if (e.kind() != ArithError::RatioZeroDenominator) throw;
      }
      break;
    case 5: roundTrip<recursion::Fix<TyMaybe>>(text); break;
    case 6: roundTrip<tagged::Tagged<Bool, Maybe<Int>>>(text); break;
    case 7: readSamples(text); break;
    // Parentheses around a tuple whose first field has its own.
    case 8: roundTrip<std::pair<std::vector<Int>, Either<Int, Maybe<Bool>>>>(text); break;
    case 9: repetitions(text); break;
    case 10: countsAndRuns(text); break;
    default: lexAll(text); break;
  }
  return 0;
}
