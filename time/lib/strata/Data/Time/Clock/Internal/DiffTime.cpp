#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/Read.hpp"

namespace strata::time::detail::duration {

void appendSeconds(String& out, const Integer& picos) {
  out += showFixedCount(true, 12, picos);
}

List<Integer> countsFrom(const Integer& a) { return Enum<Integer>::enumFrom(a); }
List<Integer> countsFromThen(const Integer& a, const Integer& b) { return Enum<Integer>::enumFromThen(a, b); }
List<Integer> countsFromTo(const Integer& a, const Integer& e) { return Enum<Integer>::enumFromTo(a, e); }
List<Integer> countsFromThenTo(const Integer& a, const Integer& b, const Integer& e) {
  return Enum<Integer>::enumFromThenTo(a, b, e);
}

template <class D>
List<D> fromCounts(List<Integer> ns) {
  return list::map([](const Integer& n) { return D::fromPicoseconds(n); }, std::move(ns));
}
template List<DiffTime> fromCounts<DiffTime>(List<Integer>);
template List<NominalDiffTime> fromCounts<NominalDiffTime>(List<Integer>);

template <class D>
ReadPrec<D> readDuration() {
  return readprec::fmap([](Pico&& p) { return D(std::move(p)); },
                        readprec::thenLeft(Read<Pico>::readPrec(), readprec::lift(readp::char_('s'))));
}

}  // namespace strata::time::detail::duration

namespace strata {
ReadPrec<time::DiffTime> Read<time::DiffTime>::readPrec() {
  return time::detail::duration::readDuration<time::DiffTime>();
}
ReadPrec<time::NominalDiffTime> Read<time::NominalDiffTime>::readPrec() {
  return time::detail::duration::readDuration<time::NominalDiffTime>();
}
}  // namespace strata

namespace strata {
ReadPrec<std::vector<time::DiffTime>> Read<time::DiffTime>::readListPrec() {
  return ReadDefaults<Read<time::DiffTime>, time::DiffTime>::readListPrec();
}
ReadPrec<std::vector<time::NominalDiffTime>> Read<time::NominalDiffTime>::readListPrec() {
  return ReadDefaults<Read<time::NominalDiffTime>, time::NominalDiffTime>::readListPrec();
}
}  // namespace strata
