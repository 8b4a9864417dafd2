/*
 * Holds the enumeration, text and parsing code shared by the two duration types, working on their
 * picosecond counts. List enumerations go from a duration to its integer count, through the
 * integer enumeration, and back to durations by fromCounts. The free functions and Read records at
 * the end only forward to this shared code.
 */
#include "strata/Data/Time/Clock/Internal/DiffTime.hpp"
#include "strata/Data/Time/Clock/Internal/NominalDiffTime.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/Read.hpp"

namespace strata::time::detail::duration {

// The count is scaled by twelve decimal places, so 1500000000000 is written as 1.5; the callers
// add the unit.
void appendSeconds(String& out, const Integer& picos) {
  out += showFixedCount(true, 12, picos);
}

List<Integer> countsFrom(const Integer& a) { return Enum<Integer>::enumFrom(a); }
List<Integer> countsFromThen(const Integer& a, const Integer& b) { return Enum<Integer>::enumFromThen(a, b); }
List<Integer> countsFromTo(const Integer& a, const Integer& e) { return Enum<Integer>::enumFromTo(a, e); }
// The second argument is the next element, not the step: counts 0, 500000000000 and 1000000000000
// give 0 s, 0.5 s and 1 s.
List<Integer> countsFromThenTo(const Integer& a, const Integer& b, const Integer& e) {
  return Enum<Integer>::enumFromThenTo(a, b, e);
}

template <class D>
List<D> fromCounts(List<Integer> ns) {
  return list::map([](const Integer& n) { return D::fromPicoseconds(n); }, std::move(ns));
}
// The template body is visible only in this unit, so each duration type needs its instantiation
// here or its list forms will not link.
template List<DiffTime> fromCounts<DiffTime>(List<Integer>);
template List<NominalDiffTime> fromCounts<NominalDiffTime>(List<Integer>);

// thenLeft keeps the parsed number and drops the suffix. The character parser is lifted directly,
// without a lexer that skips white space, so "1.5s" is read but "1.5 s" is not.
template <class D>
ReadPrec<D> readDuration() {
  return readprec::fmap([](Pico&& p) { return D(std::move(p)); },
                        readprec::thenLeft(Read<Pico>::readPrec(), readprec::lift(readp::char_('s'))));
}

}  // namespace strata::time::detail::duration

namespace strata::time {
// Each form calls the type's Enum record, so the free functions and the generic interface cannot
// drift apart.
#define STRATA_PP_DURATION_ENUM_FORMS(D)                                                                    \
  D succ(const D& x) { return Enum<D>::succ(x); }                                                         \
  D pred(const D& x) { return Enum<D>::pred(x); }                                                         \
  Int fromEnum(const D& x) { return Enum<D>::fromEnum(x); }                                               \
  List<D> enumFrom(const D& a) { return Enum<D>::enumFrom(a); }                                           \
  List<D> enumFromThen(const D& a, const D& b) { return Enum<D>::enumFromThen(a, b); }                    \
  List<D> enumFromTo(const D& a, const D& e) { return Enum<D>::enumFromTo(a, e); }                        \
  List<D> enumFromThenTo(const D& a, const D& b, const D& e) { return Enum<D>::enumFromThenTo(a, b, e); }
STRATA_PP_DURATION_ENUM_FORMS(DiffTime)
STRATA_PP_DURATION_ENUM_FORMS(NominalDiffTime)
#undef STRATA_PP_DURATION_ENUM_FORMS
}  // namespace strata::time

namespace strata {
ReadPrec<time::DiffTime> Read<time::DiffTime>::readPrec() {
  return time::detail::duration::readDuration<time::DiffTime>();
}
ReadPrec<time::NominalDiffTime> Read<time::NominalDiffTime>::readPrec() {
  return time::detail::duration::readDuration<time::NominalDiffTime>();
}
}  // namespace strata

namespace strata {
// The list parser is built by ReadDefaults from the element parser above, so list elements need
// the same "s" suffix.
ReadPrec<std::vector<time::DiffTime>> Read<time::DiffTime>::readListPrec() {
  return ReadDefaults<Read<time::DiffTime>, time::DiffTime>::readListPrec();
}
ReadPrec<std::vector<time::NominalDiffTime>> Read<time::NominalDiffTime>::readListPrec() {
  return ReadDefaults<Read<time::NominalDiffTime>, time::NominalDiffTime>::readListPrec();
}
}  // namespace strata
