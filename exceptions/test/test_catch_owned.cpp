// The pure exception carrier over a list and a state carrier: results made
// on demand, forced after the function objects and the carrier are gone.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Catch/Pure.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata::exceptions {
namespace test_catch_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using CL = TyCon<CatchT, TyCon<List>>;
using Cell = Either<std::exception_ptr, Int>;
using St = strict::StateT<Int, TyIdentity, Int>;

// 1, a carried ErrorCall, 2.
CatchT<TyCon<List>, Int> mixed() {
  // The exception sits between two values, so a case shows both how it is treated and whether work
  // goes on past it.
  return {List<Cell>{Right(Int(1)), Left(toException(ErrorCall("x"))), Right(Int(2))}};
}

const strata_test::ForcedLaterCase cases[] = {
    {"FmapOverAList", [] {
       auto r = builtApart([] { return fmap([h = Held(10)](Int x) { return x * *h; }, mixed()); });
       EXPECT_EQ(toList(r), (L{10, 20}));
       // toList skips the carried exception, but its cell is still in the list: two values and one
       // Left make 3.
       EXPECT_EQ(length(r.runCatchT), 3);
     }},
    {"BindOverAList", [] {
       auto r = builtApart([] {
         return Monad<CL>::bind(mixed(), [h = Held(10)](Int x) { return CatchT<TyCon<List>, Int>{List<Cell>{Right(x * *h), Right(x)}}; });
       });
       // Each value x gives the two cells 10x and x, in source order; the exception adds no value.
       EXPECT_EQ(toList(r), (L{10, 1, 20, 2}));
     }},
    {"CatchOverAList", [] {
       auto r = builtApart([] {
         return catch_(mixed(), [h = Held(10)](const ErrorCall&) { return pure<CL>(*h); });
       });
       EXPECT_EQ(toList(r), (L{1, 10, 2}));
     }},
    {"FoldMapOverAList", [] {
       auto r = builtApart([] { return foldMap([h = Held(10)](Int x) { return L{x * *h}; }, mixed()); });
       EXPECT_EQ(r, (L{10, 20}));
     }},
    {"TraverseInState", [] {
       auto r = builtApart([] {
         return Traversable<CL>::traverse<TyCon<strict::StateT, Int, TyIdentity>>([h = Held(10)](Int x) {
           // The state step runs after this function has returned, so it takes the number itself
           // and needs nothing from h.
           Int k = *h;
           return St{[x, k](Int s) { return Identity<std::pair<Int, Int>>(std::pair<Int, Int>(x * k + s, s + 1)); }};
         }, mixed());
       });
       // 1 * 10 + 0 = 10 moves the state to 1, then 2 * 10 + 1 = 21. The exception between them
       // takes no step; otherwise the last value would be 22.
       EXPECT_EQ(toList(strict::evalState(r, Int(0))), (L{10, 21}));
     }},
};
STRATA_FORCED_LATER_SUITE(Catch, cases);

}  // namespace test_catch_owned
}  // namespace strata::exceptions
