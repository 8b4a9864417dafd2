/*
 * Exercises the run-time description of types: constructors and their fields, the gmap family that
 * visits or rebuilds a value's immediate fields, and building values from a constructor. Small
 * function objects, templated over the field type, serve as the callbacks, because one traversal
 * meets fields of different types. They are run through plain values, Maybe, List and IO, so that
 * failure, several results and delayed effects each show. Later tests cover rnf, which forces lazy
 * parts, and the names given by typeRep.
 */
#include <gtest/gtest.h>

#include "strata/Data/Data.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/System/IO.hpp"
#include "strata_test/ExpectError.hpp"
#include "test_data_linkage.hpp"
#include "test_data_samples.hpp"

using namespace strata;
using sample::A;
using sample::B;
using sample::Color;
using sample::E;
using sample::Shape;
using sample::TimeZone;
using strata_test::expectError;

namespace test_data_reflect {

// Shows any field.
struct ShowField {
  template <class F>
  String operator()(const F& f) const {
    return show(f);
  }
};
// Adds one to Int fields, leaves others alone.
struct BumpInts {
  template <class F>
  F operator()(const F& f) const {
    // The choice is made for each field type while compiling, so the addition is never
    // instantiated for a String. Bool is a type of its own and is left alone too.
    if constexpr (std::is_same_v<F, Int>) {
      return f + 1;
    } else {
      return f;
    }
  }
};
// Succeeds on Int fields only.
struct IntsOnly {
  template <class F>
  Maybe<F> operator()(const F& f) const {
    // Failure depends on the field's type and not on its value, which makes the results of the
    // monadic maps below predictable from the declaration.
    if constexpr (std::is_same_v<F, Int>) {
      return Just(f * 10);
    } else {
      return Nothing;
    }
  }
};
// Builds each field from its type.
struct Defaults {
  // There is no argument to deduce F from, so the caller must name the field type explicitly, as
  // the gunfold call below does. Int fields get 7, a value that a default-made field would not
  // have.
  template <class F>
  F operator()() const {
    if constexpr (std::is_same_v<F, Int>) {
      return 7;
    } else {
      return F{};
    }
  }
};

// Every derived member is one function in the whole program, whichever
// file takes it; so are the numbers' members beside them.
TEST(DataReflect, DerivedMembersAreOneFunctionProgramWide) {
  // taken() is this file's own copy, while the other function collects its pointers in another
  // file. Equal pointers therefore show that the members themselves are shared.
  EXPECT_TRUE(sample::taken() == sample::derivedMembersOfEnumTests());
}

TEST(DataReflect, DescriptionsOfARecord) {
  TimeZone tz{60, true, "CET"};
  DataType dt = dataTypeOf(tz);
  EXPECT_EQ(dataTypeName(dt), "Sample.LocalTime.TimeZone");
  EXPECT_TRUE(isAlgType(dt));
  Constr c = toConstr(tz);
  EXPECT_EQ(showConstr(c), "TimeZone");
  // Constructor indexes start at 1, unlike the positions in the vector from dataTypeConstrs.
  EXPECT_EQ(constrIndex(c), 1);
  EXPECT_EQ(constrFields(c), (std::vector<String>{"timeZoneMinutes", "timeZoneSummerOnly", "timeZoneName"}));
  EXPECT_EQ(constrFixity(c), strata::Fixity::Prefix);
  EXPECT_EQ(dataTypeName(constrType(c)), "Sample.LocalTime.TimeZone");
  // The qualified name is cut at its last dot, so the module part keeps its own dots.
  EXPECT_EQ(tyconUQname(dataTypeName(dt)), "TimeZone");
  EXPECT_EQ(tyconModule(dataTypeName(dt)), "Sample.LocalTime");
}

TEST(DataReflect, DescriptionsOfASumAndAnEnumeration) {
  DataType dt = Data<Shape>::dataTypeOf();
  auto cs = dataTypeConstrs(dt);
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(showConstr(cs[2]), ":|");
  EXPECT_EQ(constrFixity(cs[2]), strata::Fixity::Infix);
  EXPECT_TRUE(constrFields(cs[1]).empty());  // positional fields have no names
  EXPECT_EQ(toConstr(Shape(E{1, 2})), cs[2]);
  // Cyan is the seventh name, so its index is 7 although its enumerator value is 6.
  EXPECT_EQ(constrIndex(toConstr(Color::Cyan)), 7);
  EXPECT_EQ(maxConstrIndex(Data<Color>::dataTypeOf()), 8);
  EXPECT_EQ(readConstr(dt, "B"), cs[1]);
  // An unknown name gives an empty result and does not throw.
  EXPECT_FALSE(readConstr(dt, "C"));
}

TEST(DataReflect, QueriesVisitTheFieldsInOrder) {
  TimeZone tz{-300, false, "EST"};
  EXPECT_EQ(gmapQ<String>(ShowField{}, tz).toVector(), (std::vector<String>{"-300", "False", "\"EST\""}));
  auto cat = [](String a, String b) { return "(" + a + " " + b + ")"; };
  // The left fold starts at "r" and wraps it with each field in turn; the right fold below starts
  // from the last field, so "r" ends up innermost beside "EST".
  EXPECT_EQ(gmapQl(cat, String("r"), ShowField{}, tz), "(((r -300) False) \"EST\")");
  EXPECT_EQ(gmapQr(cat, String("r"), ShowField{}, tz), "(-300 (False (\"EST\" r)))");
  // Field positions count from 0, so 2 is the third field.
  EXPECT_EQ(gmapQi<String>(2, ShowField{}, tz), "\"EST\"");
  EXPECT_TRUE(gmapQ<String>(ShowField{}, Color::Red).null());
  EXPECT_EQ(gmapQ<String>(ShowField{}, Shape(E{3, 4})).toVector(), (std::vector<String>{"3", "4"}));
}

TEST(DataReflect, QueryAtAMissingIndexFailsAsFromJust) {
  // One index lies before the first field and the other just past the last of the three.
  for (Int i : {-1, 3}) {
    try {
      gmapQi<String>(i, ShowField{}, TimeZone{0, false, ""});
      FAIL() << i;
    } catch (const ErrorCall& e) {
      EXPECT_STREQ(e.what(), "Maybe.fromJust: Nothing");
      // The assertion stops the test here if there is no call stack, before the next lines
      // dereference it.
      ASSERT_TRUE(e.callStack());
      EXPECT_EQ(e.callStack()->front().first, "fromJust");
      EXPECT_EQ(e.callStack()->front().second.srcLocModule, "Data.Data");
    }
  }
  // An enumerator has no fields, so even position 0 is missing.
  EXPECT_THROW(gmapQi<String>(0, ShowField{}, Color::Red), ErrorCall);
}

TEST(DataReflect, TransformationsRebuildTheValue) {
  EXPECT_EQ(gmapT(BumpInts{}, TimeZone{1, true, "X"}), (TimeZone{2, true, "X"}));
  EXPECT_EQ(gmapT(BumpInts{}, Shape(E{1, 2})), Shape(E{2, 3}));
  EXPECT_EQ(gmapT(BumpInts{}, Color::Blue), Color::Blue);
  EXPECT_EQ(gmapT(BumpInts{}, std::pair<Int, String>{4, "a"}), (std::pair<Int, String>{5, "a"}));
}

TEST(DataReflect, MonadicMaps) {
  // gmapM fails as soon as one field fails.
  EXPECT_EQ(gmapM<TyMaybe>(IntsOnly{}, Shape(E{1, 2})), Just(Shape(E{10, 20})));
  // The Int field succeeds, but the Bool after it gives Nothing, and that fails the whole map.
  EXPECT_EQ(gmapM<TyMaybe>(IntsOnly{}, TimeZone{1, true, "X"}), Nothing);
  EXPECT_EQ(gmapM<TyMaybe>(IntsOnly{}, Shape(A{})), Just(Shape(A{})));
  // gmapMp keeps failed fields, needs one success.
  EXPECT_EQ(gmapMp<TyMaybe>(IntsOnly{}, TimeZone{1, true, "X"}), Just(TimeZone{10, true, "X"}));
  // Neither field is an Int, so there is no success and the result is Nothing rather than the
  // unchanged pair.
  EXPECT_EQ(gmapMp<TyMaybe>(IntsOnly{}, std::pair<String, String>{"a", "b"}), (Maybe<std::pair<String, String>>()));
  EXPECT_EQ(gmapMp<TyMaybe>(IntsOnly{}, Color::Red), Nothing);
  // gmapMo stops at the first success.
  EXPECT_EQ(gmapMo<TyMaybe>(IntsOnly{}, Shape(E{1, 2})), Just(Shape(E{10, 2})));
  // With no field to try there can be no first success. gmapM above accepts the same value, since
  // it asks only that no field fails.
  EXPECT_EQ(gmapMo<TyMaybe>(IntsOnly{}, Shape(A{})), Nothing);
}

// Each Int field to itself and its negation; other fields kept.
struct BothSigns {
  template <class F>
  List<F> operator()(const F& f) const {
    // The unchanged value comes first; the order of the expected lists below depends on it.
    if constexpr (std::is_same_v<F, Int>) {
      return {f, -f};
    } else {
      return {f};
    }
  }
};

// In the gmapMo case, the readings of the first field give E{1, 2} and E{-1, 2} with the second
// field untouched. Then the first field is kept as 1 and the second is read both ways, giving E{1,
// 2} and E{1, -2}. E{1, 2} thus appears twice, once for each route.
TEST(DataReflect, MonadicMapsInTheListMonad) {
  EXPECT_EQ(gmapM<TyCon<List>>(BothSigns{}, Shape(E{1, 2})),
            (List<Shape>{E{1, 2}, E{1, -2}, E{-1, 2}, E{-1, -2}}));
  // mplus puts f's readings before the unchanged field; gmapMo leaves the
  // fields after the first success alone.
  EXPECT_EQ(gmapMo<TyCon<List>>(BothSigns{}, Shape(E{1, 2})), (List<Shape>{E{1, 2}, E{-1, 2}, E{1, 2}, E{1, -2}}));
  // No field means no success, which in the list monad is the empty list.
  EXPECT_EQ(gmapMp<TyCon<List>>(BothSigns{}, Shape(A{})), List<Shape>());
}

// Int fields to actions that log and scale them; other fields to IO's mzero.
struct LogInts {
  // Shared, so that actions which outlive this object still write to the string the test looks at.
  std::shared_ptr<String> log;
  template <class F>
  IO<F> operator()(const F& f) const {
    if constexpr (std::is_same_v<F, Int>) {
      // Both the log pointer and the field are captured by value, because the action may run after
      // the field and this object are gone.
      return io([l = log, f] {
        *l += std::to_string(f) + ";";
        return f * 10;
      });
    } else {
      // Building this action does not throw; the failure comes when it is run, which lets gmapMp
      // and gmapMo fall back to the unchanged field.
      return mzero<TyIO, F>();
    }
  }
};

TEST(DataReflect, MonadicMapsInDeferredActions) {
  auto log = std::make_shared<String>();
  // The value and the function are gone before the action runs.
  IO<Shape> m = [&] {
    Shape s(E{1, 2});
    return gmapM<TyIO>(LogInts{log}, s);
  }();
  // Nothing is logged yet: building the action must not run any field's step.
  EXPECT_EQ(*log, "");
  EXPECT_EQ(runIO(m), Shape(E{10, 20}));
  EXPECT_EQ(*log, "1;2;");
  // The Bool and String actions fail when run and those fields are kept, while the Int's success
  // is enough for the whole.
  EXPECT_EQ(runIO(gmapMp<TyIO>(LogInts{log}, TimeZone{3, true, "X"})), (TimeZone{30, true, "X"}));
  // Only 4 is logged and scaled. After that first success the action for 5 is never run, so "5;"
  // is missing from the log below.
  EXPECT_EQ(runIO(gmapMo<TyIO>(LogInts{log}, Shape(E{4, 5}))), Shape(E{40, 5}));
  EXPECT_EQ(*log, "1;2;3;4;");
  // Red has no fields, so no step succeeds and the action fails. In the next line the Bool field's
  // failure is not caught, since gmapM has no fallback.
  EXPECT_THROW(runIO(gmapMp<TyIO>(LogInts{log}, Color::Red)), IOException);
  EXPECT_THROW(runIO(gmapM<TyIO>(LogInts{log}, TimeZone{1, true, "X"})), IOException);
}

TEST(DataReflect, UnfoldingBuildsFromAConstructor) {
  auto cs = dataTypeConstrs(Data<Shape>::dataTypeOf());
  EXPECT_EQ(fromConstrB<Shape>(Defaults{}, cs[2]), Shape(E{7, 7}));
  EXPECT_EQ(fromConstrB<Shape>(Defaults{}, cs[1]), Shape(B{7}));
  // fromConstr takes no field builder, so it is used here with constructors that have no fields.
  EXPECT_EQ(fromConstr<Shape>(cs[0]), Shape(A{}));
  // The TimeZone passed to toConstr just names the constructor; the new fields come from Defaults.
  EXPECT_EQ(fromConstrB<TimeZone>(Defaults{}, toConstr(TimeZone{})), (TimeZone{7, false, ""}));
  // Constructor indexes run from 1 to 8 and enumerator values from 0 to 7, hence the i - 1.
  for (Int i = 1; i <= 8; ++i)
    EXPECT_EQ(fromConstr<Color>(indexConstr(Data<Color>::dataTypeOf(), i)), static_cast<Color>(i - 1));
  // A gunfold in an action type: each step may fail.
  auto built = Data<Shape>::gunfold(
      [](auto mp) {
        // One step for each field: p is the constructor with the fields given so far, and its type
        // names the type of the next one. bind skips the step if an earlier one gave Nothing. B
        // has a single field, so one step turns Just of the bare constructor into Just(B{7}).
        return strata::bind(mp, [](auto p) { return Just(p.apply(Defaults{}.operator()<typename decltype(p)::next>())); });
      },
      [](auto c) { return Just(c); }, cs[1]);
  EXPECT_EQ(built, Just(Shape(B{7})));
}

TEST(DataReflect, ListsAndIdentityThroughTheirConstructors) {
  List<Int> xs{1, 2};
  // The parentheses belong to the list constructor's string, unlike the bare ":|" of Shape.
  EXPECT_EQ(showConstr(toConstr(xs)), "(:)");
  EXPECT_EQ(constrFixity(toConstr(xs)), strata::Fixity::Infix);
  EXPECT_EQ(showConstr(toConstr(List<Int>())), "[]");
  EXPECT_EQ(dataTypeName(dataTypeOf(xs)), dataTypeName(Data<String>::dataTypeOf()));
  // A nonempty list has two immediate fields, its first element and the rest of the list, not one
  // field for each element.
  EXPECT_EQ(gmapQ<String>(ShowField{}, xs).toVector(), (std::vector<String>{"1", "[2]"}));
  // The head goes from 1 to 2. The tail is a List and not an Int, so BumpInts returns it as it is
  // and the 2 in it stays 2.
  EXPECT_EQ(gmapT(BumpInts{}, xs), (List<Int>{2, 2}));
  // The head is built as 7 and the tail as an empty list, which ends the result after one element.
  EXPECT_EQ(fromConstrB<List<Int>>(Defaults{}, toConstr(xs)), (List<Int>{7}));
  EXPECT_EQ(fromConstr<List<Int>>(toConstr(List<Int>())), List<Int>());
  Identity<Int> i{5};
  Constr c = toConstr(i);
  EXPECT_EQ(showConstr(c), "Identity");
  EXPECT_EQ(constrFields(c), (std::vector<String>{"runIdentity"}));
  EXPECT_EQ(dataTypeName(dataTypeOf(i)), "Data.Functor.Identity.Identity");
  EXPECT_EQ(gmapQ<String>(ShowField{}, i).toVector(), (std::vector<String>{"5"}));
  EXPECT_EQ(fromConstrB<Identity<Int>>(Defaults{}, c).runIdentity, 7);
}

TEST(DataReflect, PrimitiveTypes) {
  // A primitive has no declared constructors, so its constructor stands for the value itself.
  EXPECT_EQ(showConstr(toConstr(Int(-5))), "-5");
  EXPECT_EQ(dataTypeName(dataTypeOf(Int(1))), "Prelude.Int");
  EXPECT_EQ(dataTypeRep(dataTypeOf(U'x')).kind, DataRepKind::CharRep);
  EXPECT_EQ(showConstr(toConstr(U'x')), "'x'");
  EXPECT_EQ(dataTypeRep(dataTypeOf(2.5)).kind, DataRepKind::FloatRep);
  // Indexes exist for algebraic types alone, so asking for one on an Int's constructor is an error
  // that names the function and the type.
  expectError("Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.",
              [] { constrIndex(toConstr(Int(3))); });
  EXPECT_EQ(showConstr(toConstr(Just(Int(1)))), "Just");
  EXPECT_EQ(constrIndex(toConstr(true)), 2);
  EXPECT_EQ(gmapQ<String>(ShowField{}, String("ab")).toVector(), (std::vector<String>{"'a'", "\"b\""}));
  // The value comes from the constructor, which carries 42. There is no field to build, so the 7
  // from Defaults is not used.
  EXPECT_EQ(fromConstrB<Int>(Defaults{}, toConstr(Int(42))), 42);
  // TimeZone takes no type argument, so there is no container to cast to and the result is empty.
  EXPECT_FALSE(Data<TimeZone>::dataCast1(0));
  EXPECT_EQ(showConstr(toConstr(GT)), "GT");
  EXPECT_EQ(fromConstr<Ordering>(toConstr(EQ)), EQ);
  EXPECT_EQ(showConstr(toConstr(unit)), "()");
}

TEST(DataNFData, ForcesEveryLazyInside) {
  int runs = 0;
  // The counter is captured by reference, so it has to outlive the cell; it shows how often the
  // computation ran.
  sample::Cell c{"w", Lazy<Int>::delay([&runs] {
                   ++runs;
                   return Int(3);
                 })};
  EXPECT_FALSE(c.weight.isEvaluated());
  rnf(c);
  EXPECT_TRUE(c.weight.isEvaluated());
  EXPECT_EQ(runs, 1);

  // The return type is written out because the body has no return statement and would otherwise be
  // deduced as void. The error is raised when rnf forces the field, not when the cell is built.
  sample::Cell bad{"b", Lazy<Int>::delay([]() -> Int { error("undefined weight"); })};
  EXPECT_THROW(rnf(bad), ErrorCall);

  // Lists walk their spine and force each element, with no recursion.
  List<Lazy<Int>> xs = take(200000, repeat(Lazy<Int>::delay([] { return Int(1); })));
  // deepseq forces its first argument completely and then gives back the second.
  EXPECT_EQ(deepseq(xs, 5), 5);
  // The Lazy sits inside a Maybe inside a pair, so forcing has to pass through both to reach it.
  std::pair<Maybe<Lazy<Int>>, std::tuple<Int, String>> nested{Just(Lazy<Int>::delay([] { return Int(2); })), {1, "x"}};
  rnf(nested);
  EXPECT_TRUE(nested.first->isEvaluated());
  // Neither value holds anything lazy; the calls have to compile and return.
  rnf(Shape(E{1, 2}));
  rnf(Color::Red);
}

}  // namespace test_data_reflect

#include "strata/Data/Typeable.hpp"

namespace test_data_reflect {

TEST(DataTypeable, NamesAndArguments) {
  EXPECT_EQ(show(typeRep<Maybe<Int>>()), "Maybe Int");
  // An argument that is itself an application is put in parentheses; lists and pairs use their own
  // brackets instead, as in the next lines.
  EXPECT_EQ(show(typeRep<Maybe<Maybe<Int>>>()), "Maybe (Maybe Int)");
  EXPECT_EQ(show(typeRep<String>()), "[Char]");
  EXPECT_EQ(show(typeRep<std::pair<Int, List<Bool>>>()), "(Int,[Bool])");
  TypeRep c = typeOf(Color::Red);
  // The declared name "Sample.Types.Color" is divided into the bare type name and its module.
  EXPECT_EQ(tyConName(typeRepTyCon(c)), "Color");
  EXPECT_EQ(tyConModule(typeRepTyCon(c)), "Sample.Types");
  // The two integer types keep separate representations.
  EXPECT_NE(typeRep<Int>(), typeRep<Int64>());
  EXPECT_EQ(typeRep<Maybe<Color>>(), typeRep<Maybe<Color>>());
}

}  // namespace test_data_reflect
