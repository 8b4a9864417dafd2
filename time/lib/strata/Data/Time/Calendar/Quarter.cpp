/*
 * Writes and reads the text of quarters, such as "2024-Q1". Both directions split a quarter into
 * its year and its quarter of the year, and leave the second part to the Show or Read of
 * QuarterOfYear.
 */
#include "strata/Data/Time/Calendar/Quarter.hpp"

#include "strata/Text/Read.hpp"

namespace strata {

void Show<time::Quarter>::showsPrec(Int, const time::Quarter& q, String& out) {
  // The split floors, so count -1 is year -1 with remainder 3 and shows as "-0001-Q4".
  auto [y, k] = time::matchYearQuarter(q);
  time::appendPaddedNum(out, time::Pad(4, U'0'), y);
  out += '-';
  Show<time::QuarterOfYear>::showsPrec(0, k, out);
}

ReadPrec<time::QuarterOfYear> Read<time::QuarterOfYear>::readPrec() {
  using time::QuarterOfYear;
  return readData<QuarterOfYear>({
      readNullary("Q1", QuarterOfYear::Q1),
      readNullary("Q2", QuarterOfYear::Q2),
      readNullary("Q3", QuarterOfYear::Q3),
      readNullary("Q4", QuarterOfYear::Q4),
  });
}

ReadPrec<time::Quarter> Read<time::Quarter>::readPrec() {
  return readprec::bind(Read<Integer>::readPrec(), [](Integer&& y) {
    // One raw character is taken here, so a space before the "-" fails. The continuation holds its
    // own copy of y, which belongs to the enclosing lambda.
    return readprec::bind(readprec::get(), [y](Char c) -> ReadPrec<time::Quarter> {
      if (c != U'-') return readprec::pfail<time::Quarter>();
      return readprec::fmap([y](time::QuarterOfYear&& q) { return time::YearQuarter(y, q); },
                            Read<time::QuarterOfYear>::readPrec());
    });
  });
}

}  // namespace strata

namespace strata {
ReadPrec<std::vector<time::QuarterOfYear>> Read<time::QuarterOfYear>::readListPrec() {
  return ReadDefaults<Read<time::QuarterOfYear>, time::QuarterOfYear>::readListPrec();
}
ReadPrec<std::vector<time::Quarter>> Read<time::Quarter>::readListPrec() {
  return ReadDefaults<Read<time::Quarter>, time::Quarter>::readListPrec();
}
}  // namespace strata
