// The interface records of the window-size types, as generic code finds
// them: a Window is compared, shown, read, reflected, given its generic
// forms, mapped, folded and traversed, and has no ordering; CWin is laid
// out in memory. Every interface header is included first, so a record
// missing or extra shows.
#include <concepts>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/System/Console/Windowdims.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_windowdims_records {

using namespace strata;
using namespace strata::windowdims;

static_assert(std::equality_comparable<Window<Int>> && IsShow<Window<Int>> && IsRead<Window<Int>> &&
              generics::IsGeneric<Window<Int>> && generics::IsGeneric1<TyWindow> && IsData<Window<Int>> &&
              IsTypeable<Window<Int>> && IsFunctor<TyWindow> && IsFoldable<TyWindow> && IsTraversable<TyWindow>);
static_assert(!std::totally_ordered<Window<Int>> && !IsApplicative<TyWindow> && !IsSemigroup<Window<Int>> &&
              !IsStorable<Window<Int>>);

static_assert(IsStorable<CWin> && !IsShow<CWin> && !IsRead<CWin> && !std::totally_ordered<CWin>);

}  // namespace test_windowdims_records
