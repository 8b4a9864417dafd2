#include "strata/Data/Time/Calendar/Month.hpp"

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
  return readprec::bind(Read<Integer>::readPrec(), [p, build](Integer&& y) {
    return readprec::bind(readprec::get(), [p, build, y](Char c) -> ReadPrec<R> {
      if (c != U'-') return readprec::pfail<R>();
      return readprec::fmap([build, y](A&& x) { return build(y, std::move(x)); }, p);
    });
  });
}
}  // namespace time

ReadPrec<time::Month> Read<time::Month>::readPrec() {
  return time::yearDash(Read<Int>::readPrec(), [](const Integer& y, Int k) { return time::YearMonth(y, k); });
}

}  // namespace strata

namespace strata {
ReadPrec<std::vector<time::Month>> Read<time::Month>::readListPrec() {
  return ReadDefaults<Read<time::Month>, time::Month>::readListPrec();
}
}  // namespace strata
