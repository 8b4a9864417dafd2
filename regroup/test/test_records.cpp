// The regroup and swap records, as generic code finds them: the types each
// Part lists, and types they leave out.
#include <gtest/gtest.h>

#include "strata/Data/Bifunctor/Regroup.hpp"
#include "strata/Data/Bifunctor/Swap.hpp"

namespace strata::regroup::test_records {

static_assert(IsRegroup<TyCon2<std::pair>> && IsRegroup<TyCon2<Either>> && IsRegroup<TyCon2<Const>> &&
              IsRegroup<TyCon2<tagged::Tagged>>);
static_assert(!IsRegroup<TyCon2<Arg>> && !IsRegroup<TyCon2<std::tuple, Int>>);

// Swap: pairs, Either and the tuples of three to seven components, nothing else.
static_assert(IsSwap<TyCon2<std::pair>> && IsSwap<TyCon2<Either>>);
static_assert(IsSwap<TyCon2<std::tuple, Int>> && IsSwap<TyCon2<std::tuple, Int, Int, Int, Int, Int>>);
static_assert(!IsSwap<TyCon2<std::tuple, Int, Int, Int, Int, Int, Int>>);
static_assert(!IsSwap<TyCon2<Const>> && !IsSwap<TyCon2<tagged::Tagged>> && !IsSwap<TyCon2<Arg>>);

}  // namespace strata::regroup::test_records
