// The interface records of the exception capabilities, as generic code
// finds them: which base action types and carriers throw, catch and mask;
// ExitCase's one record, its text form; and what the pure carrier CatchT
// implements over a base that has what each record needs. Every interface
// header is included first, so a record missing or extra shows.
#include <concepts>

#include "strata/Control/Monad/Catch.hpp"
#include "strata/Control/Monad/Catch/Pure.hpp"
#include "strata/Control/Monad/Fix.hpp"
#include "strata/Control/Monad/RWS/Class.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace test_catch_records {

using namespace strata;
using namespace strata::exceptions;
using effectclasses::IsMonadReader;
using effectclasses::IsMonadRWS;
using effectclasses::IsMonadState;
using effectclasses::IsMonadWriter;
using Id = TyIdentity;

// Throw, catch, mask: the three levels a type reaches.
template <class M>
constexpr int level = IsMonadMask<M> ? 3 : IsMonadCatch<M> ? 2 : IsMonadThrow<M> ? 1 : 0;

// The base action types.
static_assert(level<TyIO> == 3 && level<TySTM> == 2 && level<TyST> == 1 && level<syntax::TyQ> == 1 &&
              level<TyMaybe> == 1 && level<TyCon<List>> == 1 && level<TyEitherSome> == 3);
static_assert(level<Id> == 0 && level<TyCon<Either, String>> == 0);

// The carriers pass what their base has, up to their own limit: ListT
// does not mask, ContT does not catch.
template <class M>
constexpr bool passesAll = level<TyCon<IdentityT, M>> == level<M> && level<TyCon<ReaderT, Int, M>> == level<M> &&
                           level<TyCon<StateT, Int, M>> == level<M> && level<TyCon<strict::StateT, Int, M>> == level<M> &&
                           level<TyCon<WriterT, String, M>> == level<M> &&
                           level<TyCon<strict::WriterT, String, M>> == level<M> &&
                           level<TyCon<RWST, Int, String, Int, M>> == level<M> &&
                           level<TyCon<strict::RWST, Int, String, Int, M>> == level<M> &&
                           level<TyCon<MaybeT, M>> == level<M> && level<TyCon<ExceptT, String, M>> == level<M> &&
                           level<TyCon<ErrorT, String, M>> == level<M>;
static_assert(passesAll<TyIO> && passesAll<TySTM> && passesAll<TyST> && passesAll<Id>);
static_assert(level<TyCon<ListT, TyIO>> == 2 && level<TyCon<ListT, TySTM>> == 2 && level<TyCon<ListT, TyST>> == 1);
static_assert(level<TyCon<ContT, Int, TyIO>> == 1 && level<TyCon<ContT, Int, Id>> == 0);

// ExitCase has a text form only.
static_assert(IsShow<ExitCase<Int>> && !std::equality_comparable<ExitCase<Int>> && !IsRead<ExitCase<Int>>);

// The pure carrier: the action interfaces over any monad, the exception
// capabilities of its own, and the rest as far as its base has them.
using C = TyCon<CatchT, Id>;
static_assert(IsFunctor<C> && IsApplicative<C> && IsMonad<C> && IsMonadFail<C> && IsAlternative<C> &&
              IsMonadPlus<C> && level<C> == 3 && IsMonadFix<C> && IsFoldable<C> && IsTraversable<C>);
static_assert(!IsMonadIO<C> && IsMonadIO<TyCon<CatchT, TyIO>> && level<TyCon<CatchT, TyIO>> == 3);
using CS = TyCon<CatchT, TyCon<strict::StateT, Int, Id>>;
using CR = TyCon<CatchT, TyCon<ReaderT, Int, Id>>;
using CW = TyCon<CatchT, TyCon<WriterT, String, Id>>;
using CRWS = TyCon<CatchT, TyCon<strict::RWST, Int, String, Int, Id>>;
static_assert(IsMonadState<CS> && !IsMonadReader<CS> && !IsMonadWriter<CS>);
static_assert(IsMonadReader<CR> && !IsMonadState<CR> && !IsMonadWriter<CR>);
static_assert(IsMonadWriter<CW> && !IsMonadState<CW> && !IsMonadReader<CW>);
static_assert(IsMonadRWS<CRWS> && !IsMonadRWS<CS> && !IsMonadState<C>);

}  // namespace test_catch_records
