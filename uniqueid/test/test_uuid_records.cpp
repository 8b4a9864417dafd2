// The interface records of the UUID types, as generic code finds them: a
// UUID is compared, shown, read, encoded, hashed, laid out in memory,
// reflected, evaluated, lifted into code and drawn at random; its field
// record is compared, shown and read; the byte sources feed builders.
// Every interface header is included first, so a record missing or extra
// shows.
#include <concepts>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Data/Uniqueid.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/System/Random/Stateful.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_uuid_records {

using namespace strata;
using namespace strata::uniqueid;
using Drawn = TyCon<strict::StateT, StdGen, TyIdentity>;

static_assert(std::equality_comparable<UUID> && std::totally_ordered<UUID> && IsShow<UUID> && IsRead<UUID> &&
              binary::IsBinary<UUID> && hashable::IsHashable<UUID> && IsStorable<UUID> && IsNFData<UUID> &&
              IsData<UUID> && IsTypeable<UUID> && syntax::IsLift<UUID> && IsRandom<UUID> &&
              IsUniform<UUID, Drawn, StateGenM<StdGen>>);
static_assert(!IsEnum<UUID> && !IsBounded<UUID> && !IsSemigroup<UUID> && !IsMonoid<UUID>);

static_assert(std::equality_comparable<UnpackedUUID> && std::totally_ordered<UnpackedUUID> && IsShow<UnpackedUUID> &&
              IsRead<UnpackedUUID>);
static_assert(!hashable::IsHashable<UnpackedUUID> && !IsStorable<UnpackedUUID> &&
              !syntax::IsLift<UnpackedUUID> && !IsRandom<UnpackedUUID>);

static_assert(IsByteSource<Word8> && IsByteSource<Word16> && IsByteSource<Word32> && IsByteSource<Word64> &&
              IsByteSource<Int> && IsByteSource<ThreeByte>);
static_assert(!IsByteSource<UUID> && !IsByteSource<Int32> && !IsShow<ThreeByte> && !std::equality_comparable<ThreeByte>);

}  // namespace test_uuid_records
