// The interface records of the short text, as generic code finds them:
// compared, ordered, shown, read, combined, encoded, hashed, evaluated,
// printed, made from literals and lists, reflected and lifted into code;
// not enumerated, bounded or given a generic representation. Every
// interface header is included first, so a record missing or extra shows.
#include <concepts>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Compactstring.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/String.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/IsList.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/Text/Printf.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_cs_records {

using namespace strata;
using compactstring::ShortText;

static_assert(std::equality_comparable<ShortText> && std::totally_ordered<ShortText> && IsShow<ShortText> &&
              IsRead<ShortText> && IsSemigroup<ShortText> && IsMonoid<ShortText> && binary::IsBinary<ShortText> &&
              hashable::IsHashable<ShortText> && IsNFData<ShortText> && printf::IsPrintfArg<ShortText> &&
              IsStringType<ShortText> && IsListType<ShortText> && syntax::IsLift<ShortText> && IsData<ShortText> &&
              IsTypeable<ShortText>);
static_assert(std::is_same_v<IsList<ShortText>::Item, Char>);
static_assert(!IsEnum<ShortText> && !IsBounded<ShortText> && !generics::IsGeneric<ShortText>);

}  // namespace test_cs_records
