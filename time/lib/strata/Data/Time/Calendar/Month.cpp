/*
 * Gives months their text form, parser, enumeration and indexing. Text goes through the year and
 * month number, while enumeration and indexing work on the bare month count and leave the stepping
 * and bounds handling to the Integer instances. Both views agree because consecutive months have
 * consecutive counts.
 */
#include "strata/Data/Time/Calendar/Month.hpp"

#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/List.hpp"

#include "strata/Text/Read.hpp"

namespace strata {

void Show<time::Month>::showsPrec(Int, const time::Month& m, String& out) {
  auto [y, k] = time::matchYearMonth(m);
  time::appendPaddedNum(out, time::Pad(4, U'0'), y);
  out += '-';
  time::appendPaddedNum(out, time::Pad(2, U'0'), k);
}

namespace time {
// The year, then "-" with nothing skipped before it, then p.
template <class A, class Build>
ReadPrec<std::invoke_result_t<Build&, const Integer&, A&&>> yearDash(ReadPrec<A> p, Build build) {
  using R = std::invoke_result_t<Build&, const Integer&, A&&>;
  // p and build are captured by value because the parser runs after yearDash has returned. get
  // takes the very next character, so a space before the dash fails the parse.
  return readprec::bind(Read<Integer>::readPrec(), [p, build](Integer&& y) {
    return readprec::bind(readprec::get(), [p, build, y](Char c) -> ReadPrec<R> {
      if (c != U'-') return readprec::pfail<R>();
      return readprec::fmap([build, y](A&& x) { return build(y, std::move(x)); }, p);
    });
  });
}
}  // namespace time

ReadPrec<time::Month> Read<time::Month>::readPrec() {
  // YearMonth clips k instead of failing, so "2020-13" reads as 2020-12.
  return time::yearDash(Read<Int>::readPrec(), [](const Integer& y, Int k) { return time::YearMonth(y, k); });
}

}  // namespace strata

namespace strata {
ReadPrec<std::vector<time::Month>> Read<time::Month>::readListPrec() {
  return ReadDefaults<Read<time::Month>, time::Month>::readListPrec();
}
}  // namespace strata

namespace strata {
namespace {
List<time::Month> months(List<Integer> ns) {
  return list::map([](const Integer& n) { return time::Month(n); }, std::move(ns));
}
// Shifting both bounds and the index to counts keeps positions: 2024-03 within 2024-01..2024-12 is
// 24290 within 24288..24299, index 2.
Bounds<Integer> monthCounts(const Bounds<time::Month>& b) { return {b.first.count, b.second.count}; }
}  // namespace

List<time::Month> Enum<time::Month>::enumFrom(const M& a) { return months(Enum<Integer>::enumFrom(a.count)); }
List<time::Month> Enum<time::Month>::enumFromThen(const M& a, const M& b) {
  return months(Enum<Integer>::enumFromThen(a.count, b.count));
}
List<time::Month> Enum<time::Month>::enumFromTo(const M& a, const M& e) {
  return months(Enum<Integer>::enumFromTo(a.count, e.count));
}
List<time::Month> Enum<time::Month>::enumFromThenTo(const M& a, const M& b, const M& e) {
  // The step is the difference of the first two counts: 2024-01, 2024-04 up to 2024-12 gives
  // January, April, July and October.
  return months(Enum<Integer>::enumFromThenTo(a.count, b.count, e.count));
}

List<time::Month> Ix<time::Month>::range(const B& b) { return Enum<M>::enumFromTo(b.first, b.second); }
Int Ix<time::Month>::index(const B& b, const M& i) { return Ix<Integer>::index(monthCounts(b), i.count); }
Int Ix<time::Month>::rangeSize(const B& b) { return Ix<Integer>::rangeSize(monthCounts(b)); }
Int Ix<time::Month>::unsafeRangeSize(const B& b) { return Ix<Integer>::unsafeRangeSize(monthCounts(b)); }
}  // namespace strata
