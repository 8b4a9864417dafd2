// The interface records of the buffers and character sets, as generic code
// finds them: both buffers are combined (Semigroup, Monoid) and shown, and
// not compared; the byte set is compared, ordered and shown; the text set
// has none of these. Every interface header is included first, so a
// record missing or extra shows.
#include <concepts>

#include "strata/Data/Monoid.hpp"
#include "strata/Data/Scanbuffer/ByteString/Buffer.hpp"
#include "strata/Data/Scanbuffer/ByteString/FastSet.hpp"
#include "strata/Data/Scanbuffer/Text/Buffer.hpp"
#include "strata/Data/Scanbuffer/Text/FastSet.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_scan_records {

using namespace strata;
namespace sb = strata::scanbuffer;

template <class T>
constexpr bool combinedAndShown = IsSemigroup<T> && IsMonoid<T> && IsShow<T> && !std::equality_comparable<T> &&
                                  !std::totally_ordered<T> && !IsRead<T>;
static_assert(combinedAndShown<sb::bytestring::Buffer> && combinedAndShown<sb::text::Buffer>);

static_assert(std::equality_comparable<sb::bytestring::FastSet> && std::totally_ordered<sb::bytestring::FastSet> &&
              IsShow<sb::bytestring::FastSet> && !IsRead<sb::bytestring::FastSet> &&
              !IsSemigroup<sb::bytestring::FastSet>);
static_assert(!std::equality_comparable<sb::text::FastSet> && !std::totally_ordered<sb::text::FastSet> &&
              !IsShow<sb::text::FastSet> && !IsSemigroup<sb::text::FastSet>);

}  // namespace test_scan_records
