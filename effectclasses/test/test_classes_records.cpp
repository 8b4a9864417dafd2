// The capability records of the action types and carriers, as generic code
// finds them: which carriers hold the state, environment, output, error,
// continuation and combined capabilities themselves, which pass their
// base's through, and which do neither. Every capability header is
// included first, so a record missing or extra shows.
#include <array>
#include <type_traits>

#include "strata/Control/Monad/Cont/Class.hpp"
#include "strata/Control/Monad/Error/Class.hpp"
#include "strata/Control/Monad/RWS/Class.hpp"

namespace strata::effectclasses::test_classes_records {

using Id = TyIdentity;

// One trait per capability, so one table walks the carriers for each.
template <class M>
struct State : std::bool_constant<IsMonadState<M>> {};
template <class M>
struct Reader : std::bool_constant<IsMonadReader<M>> {};
template <class M>
struct Writer : std::bool_constant<IsMonadWriter<M>> {};
template <class M>
struct Error : std::bool_constant<IsMonadError<M>> {};
template <class M>
struct Cont : std::bool_constant<IsMonadCont<M>> {};
template <class M>
struct RWS : std::bool_constant<IsMonadRWS<M>> {};

// Over a base M, the capability P of each carrier that has none of its
// own, in the order IdentityT, ReaderT, lazy and strict StateT, lazy and
// strict WriterT, MaybeT, ExceptT, ErrorT, ListT, ContT.
template <template <class> class P, class M>
constexpr std::array<bool, 11> lifted = {
    P<TyCon<IdentityT, M>>::value,       P<TyCon<ReaderT, Int, M>>::value,
    P<TyCon<StateT, Int, M>>::value,     P<TyCon<strict::StateT, Int, M>>::value,
    P<TyCon<WriterT, String, M>>::value, P<TyCon<strict::WriterT, String, M>>::value,
    P<TyCon<MaybeT, M>>::value,          P<TyCon<ExceptT, String, M>>::value,
    P<TyCon<ErrorT, String, M>>::value,  P<TyCon<ListT, M>>::value,
    P<TyCon<ContT, Unit, M>>::value};
using Row = std::array<bool, 11>;

// State: held by StateT and RWST, passed by every other carrier.
using S0 = TyCon<strict::StateT, Int, Id>;
static_assert(State<S0>::value && State<TyCon<StateT, Int, Id>>::value && State<TyCon<RWST, Int, String, Int, Id>>::value &&
              State<TyCon<strict::RWST, Int, String, Int, Id>>::value);
static_assert(lifted<State, S0> == Row{true, true, true, true, true, true, true, true, true, true, true});

// Environment: functions, ReaderT and RWST; every other carrier passes it.
using R0 = TyCon<ReaderT, Int, Id>;
static_assert(Reader<TyConFn<Int>>::value && Reader<R0>::value && Reader<TyCon<RWST, Int, String, Int, Id>>::value &&
              Reader<TyCon<strict::RWST, Int, String, Int, Id>>::value);
static_assert(lifted<Reader, R0> == Row{true, true, true, true, true, true, true, true, true, true, true});

// Output: pairs, WriterT and RWST; ListT and ContT do not pass it.
using W0 = TyCon<strict::WriterT, String, Id>;
static_assert(Writer<TyCon<std::pair, String>>::value && Writer<W0>::value && Writer<TyCon<WriterT, String, Id>>::value &&
              Writer<TyCon<RWST, Int, String, Int, Id>>::value && Writer<TyCon<strict::RWST, Int, String, Int, Id>>::value);
static_assert(lifted<Writer, W0> == Row{true, true, true, true, true, true, true, true, true, false, false});

// Errors: IO, Maybe, Either and the except carriers (each of its own
// error type); ContT does not pass them.
using E0 = TyCon<ExceptT, Int, Id>;
static_assert(std::is_same_v<ErrorOf<TyIO>, IOException> && std::is_same_v<ErrorOf<TyMaybe>, Unit> &&
              std::is_same_v<ErrorOf<TyCon<Either, String>>, String> && std::is_same_v<ErrorOf<E0>, Int> &&
              std::is_same_v<ErrorOf<TyCon<ErrorT, String, Id>>, String>);
static_assert(lifted<Error, E0> == Row{true, true, true, true, true, true, true, true, true, true, false});
static_assert(std::is_same_v<ErrorOf<TyCon<StateT, Int, E0>>, Int> && Error<TyCon<RWST, Int, String, Int, E0>>::value &&
              Error<TyCon<strict::RWST, Int, String, Int, E0>>::value);

// Continuations: ContT; every other carrier passes them.
using K0 = TyCon<ContT, Unit, Id>;
static_assert(Cont<K0>::value && Cont<TyCon<RWST, Int, String, Int, K0>>::value &&
              Cont<TyCon<strict::RWST, Int, String, Int, K0>>::value);
static_assert(lifted<Cont, K0> == Row{true, true, true, true, true, true, true, true, true, true, true});

// Combined: RWST, and the carriers of one result layer over it.
using X0 = TyCon<strict::RWST, Int, String, Int, Id>;
static_assert(RWS<X0>::value && RWS<TyCon<RWST, Int, String, Int, Id>>::value);
static_assert(lifted<RWS, X0> == Row{true, false, false, false, false, false, true, true, true, false, false});

// A base with none passes none; IO has errors only.
static_assert(lifted<State, Id> == Row{false, false, true, true, false, false, false, false, false, false, false});
static_assert(!State<Id>::value && !Reader<Id>::value && !Writer<Id>::value && !Error<Id>::value && !Cont<Id>::value &&
              !RWS<Id>::value);
static_assert(!State<TyIO>::value && !Reader<TyIO>::value && !Writer<TyIO>::value && !Cont<TyIO>::value);

}  // namespace strata::effectclasses::test_classes_records
