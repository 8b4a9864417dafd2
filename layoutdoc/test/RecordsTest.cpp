// The interface records of documents, as generic code finds them: a Doc is
// shown, combined (Semigroup, Monoid), made from a literal and pretty, and
// is not compared, ordered or read; the laid-out stream has none of these;
// the Pretty table's types are pretty and others are not. Every interface
// header is included first, so a record missing or extra shows.
#include <concepts>
#include <tuple>
#include <utility>

#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/String.hpp"
#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace layoutdoc_records {

using namespace strata;
using namespace strata::layoutdoc;

static_assert(IsShow<Doc> && IsSemigroup<Doc> && IsMonoid<Doc> && IsStringType<Doc> && IsPretty<Doc>);
static_assert(!std::equality_comparable<Doc> && !std::totally_ordered<Doc> && !IsRead<Doc>);
static_assert(!std::equality_comparable<SimpleDoc> && !IsShow<SimpleDoc> && !IsSemigroup<SimpleDoc> &&
              !IsPretty<SimpleDoc>);

static_assert(IsPretty<List<Doc>> && IsPretty<List<Int>> && IsPretty<Unit> && IsPretty<Bool> && IsPretty<Char> &&
              IsPretty<Int> && IsPretty<Integer> && IsPretty<Float> && IsPretty<Double> && IsPretty<Maybe<Int>> &&
              IsPretty<std::pair<Int, Bool>> && IsPretty<std::tuple<Int, Bool, Char>>);
static_assert(!IsPretty<Word8> && !IsPretty<List<SimpleDoc>> && !IsPretty<std::tuple<Int, Int, Int, Int>>);

}  // namespace layoutdoc_records
