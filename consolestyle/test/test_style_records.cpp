// The interface records of the console style values, as generic code finds
// them: the six enumerations have exactly equality, ordering, bounds,
// enumeration, index ranges, text form and reader, and their type
// representation; SGR has equality, text form and reader only. Every
// interface header is included first, so a record missing or extra shows.
#include <concepts>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/System/Console/ANSI/Types.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_style_records {

using namespace strata;
using namespace strata::consolestyle;

template <class T>
constexpr bool enumerationRecords =
    std::equality_comparable<T> && std::totally_ordered<T> && IsBounded<T> && IsEnum<T> && IsIx<T> && IsShow<T> &&
    IsRead<T> && IsTypeable<T>;
template <class T>
constexpr bool noneBeyond = !generics::IsGeneric<T> && !IsData<T> && !IsNFData<T> && !IsSemigroup<T>;

static_assert(enumerationRecords<Color> && noneBeyond<Color>);
static_assert(enumerationRecords<ColorIntensity> && noneBeyond<ColorIntensity>);
static_assert(enumerationRecords<ConsoleLayer> && noneBeyond<ConsoleLayer>);
static_assert(enumerationRecords<BlinkSpeed> && noneBeyond<BlinkSpeed>);
static_assert(enumerationRecords<Underlining> && noneBeyond<Underlining>);
static_assert(enumerationRecords<ConsoleIntensity> && noneBeyond<ConsoleIntensity>);

static_assert(std::equality_comparable<SGR> && IsShow<SGR> && IsRead<SGR> && IsTypeable<SGR>);
static_assert(!std::totally_ordered<SGR> && !IsEnum<SGR> && !IsBounded<SGR> && !IsIx<SGR> && noneBeyond<SGR>);

}  // namespace test_style_records
