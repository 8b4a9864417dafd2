/*
 * Joins lists of encoders through one builder that walks the list during the run; the Semigroup
 * and Monoid list operations forward here.
 */
#include "strata/Data/Binary/Put.hpp"

#include "strata/Data/List/NonEmpty.hpp"

namespace strata::binary {

Put stimes(Int n, const Put& p) { return Semigroup<Put>::stimes(n, p); }

Put mconcat(const List<Put>& ps) {
  return Put(detail::put::eachBytes([](const Put& p) -> const Put& { return p; }, ps));
}

Put sconcat(const NonEmpty<Put>& ps) {
  // A lone encoder keeps its stored result; the joined form below has none, because mconcat builds
  // from bytes alone.
  if (ps.tail().null()) return ps.head();
  return binary::seqRight(ps.head(), binary::mconcat(ps.tail()));
}

}  // namespace strata::binary

namespace strata {

binary::Put Semigroup<binary::Put>::sconcat(const NonEmpty<binary::Put>& ps) { return binary::sconcat(ps); }
binary::Put Monoid<binary::Put>::mconcat(const List<binary::Put>& ps) { return binary::mconcat(ps); }

}  // namespace strata
