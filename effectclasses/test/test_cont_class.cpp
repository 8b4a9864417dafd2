// The continuation capability: its laws over every carrier, and what
// survives an escape in each carrier.
#include "observe.hpp"

namespace strata::effectclasses::testing {
namespace test_cont_class {

using Id = TyIdentity;
using Ei = TyCon<Either, String>;

// The laws are checked by observing both sides on a table of stacks, each with a ContT at or below
// the top; a second test then compares exact texts to pin down what each layer keeps after an
// escape. The continuation carriers all answer with String, since observe can run no other answer
// type.
template <class T>
void contLaws() {
  EXPECT_EQ(observe(callCC<T, Int>([](auto) { return pure<T>(Int(3)); })), observe(pure<T>(Int(3))));
  // Calling k abandons the rest of the block, so the result is 4 and the 9 is never reached.
  EXPECT_EQ(observe(callCC<T, Int>([](auto k) { return then(k(Int(4)), pure<T>(Int(9))); })), observe(pure<T>(Int(4))));
}

// A function template cannot be passed as an argument, so this lambda wraps contLaws for over to
// call with each row's type.
constexpr auto conts = []<class T>() { contLaws<T>(); };

using CI = TyCon<ContT, String, Id>;
using CE = TyCon<ContT, String, Ei>;
using CO = TyCon<ContT, String, TyIO>;
TEST(ContClass, Laws) {
  over(STRATA_ROWS(CI, CE, CO, TyCon<ErrorT, String, CI>, TyCon<ExceptT, String, CE>, TyCon<IdentityT, CO>, TyCon<ListT, CI>,
                   TyCon<MaybeT, CE>, TyCon<ReaderT, Int, CO>, TyCon<StateT, Int, CI>, TyCon<strict::StateT, Int, CE>,
                   TyCon<WriterT, String, CO>, TyCon<strict::WriterT, String, CI>, TyCon<RWST, Int, String, Int, CE>,
                   TyCon<strict::RWST, Int, String, Int, CO>),
       conts);
}

// What an escape keeps: the state at the escape, the output written before
// the block (not inside it), the environment the block started with; the
// steps after the escape never run.
TEST(ContClass, WhatSurvivesAnEscape) {
  // The tag argument serves only to name the carrier type through decltype; its value is not used.
  auto stateRow = [](auto tag) {
    using T = decltype(tag);
    // The 5 is put before the escape and stays; the 9 comes after it and is never put. The next
    // step then computes 1 * 100 + 5 = 105 and leaves the state at 5.
    auto block = callCC<T, Int>([](auto k) { return then(put<T>(Int(5)), then(k(Int(1)), then(put<T>(Int(9)), pure<T>(Int(0))))); });
    return strata::bind(block, [](Int v) { return gets<T>([v](Int s) { return v * 100 + s; }); });
  };
  EXPECT_EQ(observe(stateRow(TyCon<StateT, Int, CI>{})), "\"(105,5)\"");
  EXPECT_EQ(observe(stateRow(TyCon<strict::StateT, Int, CI>{})), "\"(105,5)\"");

  auto writerRow = [](auto tag) {
    using T = decltype(tag);
    // Here "b" is lost although it was written before the escape, because k leaves with the value
    // and not the block's output. "x" never runs, so "a" from before and "c" from after give "ac".
    auto block = callCC<T, Int>([](auto k) { return then(tell<T>("b"), then(k(Int(1)), then(tell<T>("x"), pure<T>(Int(0))))); });
    return then(tell<T>("a"), strata::bind(block, [](Int v) { return then(tell<T>("c"), pure<T>(v)); }));
  };
  EXPECT_EQ(observe(writerRow(TyCon<WriterT, String, CI>{})), "\"(1,\\\"ac\\\")\"");
  EXPECT_EQ(observe(writerRow(TyCon<strict::WriterT, String, CI>{})), "\"(1,\\\"ac\\\")\"");

  auto rwsRow = [](auto tag) {
    using T = decltype(tag);
    // The escape happens under an environment of 11, but the steps after the block see 10 again: 1
    // * 100 + 10 = 110. State 5 is kept and "b" is dropped.
    auto block = callCC<T, Int>([](auto k) {
      return then(put<T>(Int(5)), then(tell<T>("b"), local([](Int e) { return e + 1; }, then(k(Int(1)), pure<T>(Int(0))))));
    });
    return then(tell<T>("a"), strata::bind(block, [](Int v) { return asks<T>([v](Int e) { return v * 100 + e; }); }));
  };
  EXPECT_EQ(observe(rwsRow(TyCon<RWST, Int, String, Int, CI>{})), "\"(110,5,\\\"a\\\")\"");
  EXPECT_EQ(observe(rwsRow(TyCon<strict::RWST, Int, String, Int, CI>{})), "\"(110,5,\\\"a\\\")\"");

  using Rd = TyCon<ReaderT, Int, CI>;
  // Inside local the environment is 70. After the escape it is back to 10, hence 2 * 100 + 10 =
  // 210.
  auto escapeInLocal = callCC<Rd, Int>([](auto k) { return local([](Int e) { return e * 7; }, then(k(Int(2)), ask<Rd>())); });
  EXPECT_EQ(observe(strata::bind(escapeInLocal, [](Int v) { return asks<Rd>([v](Int e) { return v * 100 + e; }); })), "\"210\"");

  using Ex = TyCon<ExceptT, String, CI>;
  // The throw stands after the escape, so it never runs and the result stays a Right.
  EXPECT_EQ(observe(callCC<Ex, Int>([](auto k) { return then(k(Int(3)), throwE<CI, Int>(String("late"))); })),
            "\"Right 3\"");
  using Mb = TyCon<MaybeT, CI>;
  EXPECT_EQ(observe(callCC<Mb, Int>([](auto k) { return then(k(Int(3)), MaybeT<CI, Int>{pure<CI>(Maybe<Int>())}); })),
            "\"Just 3\"");
  using L = TyCon<ListT, CI>;
  auto fromList = ListT<CI, Int>{pure<CI>(List<Int>{1, 2})};
  // The first element already escapes with 1 * 10, which leaves the whole block. The second
  // element adds nothing, so the result is [10] and not [10,20].
  EXPECT_EQ(observe(callCC<L, Int>([&](auto k) { return strata::bind(fromList, [k](Int x) { return k.template to<Int>(x * 10); }); })),
            "\"[10]\"");
}

}  // namespace test_cont_class
}  // namespace strata::effectclasses::testing
