// The interface records of the splitting types, as generic code finds them:
// the policies and chunks have equality and a text form and nothing that
// orders, reads or enumerates them; splitters and delimiters hold
// functions and have none of these. Every interface header is included
// first, so a record missing or extra shows.
#include <concepts>

#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/List/Split.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_split_records {

using namespace strata;
using namespace strata::split;

template <class T>
constexpr bool shownOnly = std::equality_comparable<T> && IsShow<T> && !std::totally_ordered<T> &&
                           !std::three_way_comparable<T> && !IsRead<T> && !IsEnum<T> && !IsBounded<T> && !IsIx<T>;
static_assert(shownOnly<DelimPolicy> && shownOnly<CondensePolicy> && shownOnly<EndPolicy>);
static_assert(shownOnly<Chunk<Char>> && shownOnly<Chunk<Int>>);

template <class T>
constexpr bool holdsFunctions = !std::equality_comparable<T> && !IsShow<T> && !IsRead<T>;
static_assert(holdsFunctions<Splitter<Char>> && holdsFunctions<Delimiter<Char>>);

}  // namespace test_split_records
