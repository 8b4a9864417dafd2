/*
 * Checks how consumers are combined when they sit inside state, writer and RWS transformers, and
 * inside a record handled through its generic representation. The innermost consumer is an Op that
 * writes what it receives as text, so each expected string shows who was called, in what order and
 * with what. divise splits one input between two consumers, decide sends it to one of them, and
 * conclude handles an input type that can have no values. Lazy and strict variants go through the
 * same helpers.
 */
#include <gtest/gtest.h>

#include "strata/Data/Functor/Contravariant/Conclude.hpp"

#include <stdexcept>
#include <string>

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_carriers {

Predicate<Int> isEven([](Int x) { return x % 2 == 0; });
Predicate<Int> isPositive([](Int x) { return x > 0; });
// t is copied into the function, which outlives this call. tag("x") at 2 writes "x2;".
Op<String, Int> tag(const String& t) {
  return Op<String, Int>([t](Int x) { return t + std::to_string(x) + ";"; });
}

// The state, output and RWS carriers: both consumers get the same start
// state and environment, and the rest of each consumed value goes to both
// (divise) or to the chosen one (decide) unchanged.
String str(Int x) { return std::to_string(x); }
template <class Pr>
String parts(const String& t, const Pr& p) {
  // The branch must be chosen at compile time, since force() exists only on the lazy parts and
  // get<2> would not compile for a pair. The last branch takes the strict triple.
  if constexpr (std::same_as<Pr, LazyPair<Int, Int>>)
    return t + str(p.first.force()) + "/" + str(p.second.force());
  else if constexpr (std::same_as<Pr, std::pair<Int, Int>>)
    return t + str(p.first) + "/" + str(p.second);
  else if constexpr (std::same_as<Pr, LazyTriple<Int, Int, Int>>)
    return t + str(std::get<0>(p).force()) + "/" + str(std::get<1>(p).force()) + "/" + str(std::get<2>(p).force());
  else
    return t + str(std::get<0>(p)) + "/" + str(std::get<1>(p)) + "/" + str(std::get<2>(p));
}
template <class Pr>
Op<String, Pr> recorder(const String& t) {
  // The closing ";" marks where one consumer's record ends, so two calls can be told apart in the
  // joined text.
  return Op<String, Pr>([t](Pr p) { return parts(t, p) + ";"; });
}
using EI = Either<Int, Int>;
// Gives the two consumers different numbers, 1 and 10 for an input of 1, so swapped halves would
// show.
std::pair<Int, Int> tenfold(Int a) { return {a, a * 10}; }
// Even numbers go to the first consumer and odd ones to the second; the number itself is
// unchanged.
EI evensLeft(Int a) { return a % 2 == 0 ? EI(Left(a)) : EI(Right(a)); }
// No Void value can be returned, so the function throws. The logic_error expected below is the
// proof that conclude applied it.
Void never(Int) { throw std::logic_error("applied"); }
using OS = TyCon<Op, String>;

TEST(ConsumerCarriers, StateOutputAndEnvironment) {
  using LP = LazyPair<Int, Int>;
  auto lp = [](Int a, Int s) { return LP(Lazy<Int>::ready(a), Lazy<Int>::ready(s)); };
  auto lazyState = [](const String& t) {
    // The start state is written after "@", apart from the state that arrives later with the
    // consumed value.
    return StateT<Int, OS, Int>{[t](Lazy<Int> s0) { return recorder<LP>(t + "@" + str(s0.force()) + ":"); }};
  };
  auto ls = sg::divise(tenfold, lazyState("x"), lazyState("y"));
  // Both consumers start from 5 and both see the later state 7; only the value is split, into 1
  // and 10.
  EXPECT_EQ(ls.runStateT(Lazy<Int>::ready(5)).getOp(lp(1, 7)), "x@5:1/7;y@5:10/7;");
  EXPECT_EQ(sg::decide(evensLeft, lazyState("x"), lazyState("y")).runStateT(Lazy<Int>::ready(5)).getOp(lp(3, 7)), "y@5:3/7;");
  auto lc = sg::conclude<TyCon<StateT, Int, OS>, Int>(never).runStateT(Lazy<Int>::ready(5));
  // Forcing the second part raises runtime_error. Getting logic_error instead shows that never was
  // reached without the state being examined.
  LP failingState(Lazy<Int>::ready(1), Lazy<Int>::delay([]() -> Int { throw std::runtime_error("state examined"); }));
  EXPECT_THROW((void)lc.getOp(failingState), std::logic_error);

  using SP = std::pair<Int, Int>;
  auto strictState = [](const String& t) {
    return strict::StateT<Int, OS, Int>{[t](Int s0) { return recorder<SP>(t + "@" + str(s0) + ":"); }};
  };
  EXPECT_EQ(sg::divise(tenfold, strictState("x"), strictState("y")).runStateT(5).getOp(SP(1, 7)), "x@5:1/7;y@5:10/7;");
  EXPECT_EQ(sg::decide(evensLeft, strictState("x"), strictState("y")).runStateT(5).getOp(SP(2, 7)), "x@5:2/7;");
  EXPECT_THROW((void)(sg::conclude<TyCon<strict::StateT, Int, OS>, Int>(never).runStateT(5).getOp(SP(1, 7))), std::logic_error);

  using LW = WriterT<Int, OS, Int>;
  // A writer has no start state, so the text holds only the value and the output 7 passed along
  // with it.
  EXPECT_EQ(sg::divise(tenfold, LW{recorder<LP>("x")}, LW{recorder<LP>("y")}).runWriterT.getOp(lp(1, 7)), "x1/7;y10/7;");
  EXPECT_EQ(sg::decide(evensLeft, LW{recorder<LP>("x")}, LW{recorder<LP>("y")}).runWriterT.getOp(lp(2, 7)), "x2/7;");
  // The same failing pair serves again, its second part now standing in the output's place.
  EXPECT_THROW((void)(sg::conclude<TyCon<WriterT, Int, OS>, Int>(never).runWriterT.getOp(failingState)), std::logic_error);
  using SW = strict::WriterT<Int, OS, Int>;
  EXPECT_EQ(sg::divise(tenfold, SW{recorder<SP>("x")}, SW{recorder<SP>("y")}).runWriterT.getOp(SP(1, 7)), "x1/7;y10/7;");
  EXPECT_EQ(sg::decide(evensLeft, SW{recorder<SP>("x")}, SW{recorder<SP>("y")}).runWriterT.getOp(SP(3, 7)), "y3/7;");
  EXPECT_THROW((void)(sg::conclude<TyCon<strict::WriterT, Int, OS>, Int>(never).runWriterT.getOp(SP(1, 7))), std::logic_error);

  using LT3 = LazyTriple<Int, Int, Int>;
  auto lazyRws = [](const String& t) {
    // The environment is written before "@", so "x!@5:" shows that this consumer received both "!"
    // and 5.
    return RWST<String, Int, Int, OS, Int>{
        [t](String e, Lazy<Int> s0) { return recorder<LT3>(t + e + "@" + str(s0.force()) + ":"); }};
  };
  LT3 lt(Lazy<Int>::ready(1), Lazy<Int>::ready(7), Lazy<Int>::ready(8));
  EXPECT_EQ(sg::divise(tenfold, lazyRws("x"), lazyRws("y")).runRWST("!", Lazy<Int>::ready(5)).getOp(lt), "x!@5:1/7/8;y!@5:10/7/8;");
  // 1 is odd, so only the second consumer runs, and 7 and 8 reach it unchanged.
  EXPECT_EQ(sg::decide(evensLeft, lazyRws("x"), lazyRws("y")).runRWST("!", Lazy<Int>::ready(5)).getOp(lt), "y!@5:1/7/8;");
  EXPECT_THROW((void)(sg::conclude<TyCon<RWST, String, Int, Int, OS>, Int>(never).runRWST("!", Lazy<Int>::ready(5)).getOp(lt)),
               std::logic_error);
  using ST3 = std::tuple<Int, Int, Int>;
  auto strictRws = [](const String& t) {
    return strict::RWST<String, Int, Int, OS, Int>{[t](String e, Int s0) { return recorder<ST3>(t + e + "@" + str(s0) + ":"); }};
  };
  EXPECT_EQ(sg::divise(tenfold, strictRws("x"), strictRws("y")).runRWST("!", 5).getOp(ST3(1, 7, 8)), "x!@5:1/7/8;y!@5:10/7/8;");
  EXPECT_EQ(sg::decide(evensLeft, strictRws("x"), strictRws("y")).runRWST("!", 5).getOp(ST3(2, 7, 8)), "x!@5:2/7/8;");
  EXPECT_THROW((void)(sg::conclude<TyCon<strict::RWST, String, Int, Int, OS>, Int>(never).runRWST("!", 5).getOp(ST3(1, 7, 8))),
               std::logic_error);
}

// Through a consumer record's representation: each field divided or decided
// with the same function.
template <class A>
struct Checks {
  Predicate<A> p;
  Op<String, A> q;
};
// The two conversions must undo each other and keep p before q, since combined records are built
// by going to the product and back.
struct ChecksGen {
  template <class A>
  static generics::Product<generics::Rec1<Predicate<A>>, generics::Rec1<Op<String, A>>> from1(const Checks<A>& c) {
    return {{c.p}, {c.q}};
  }
  template <class A>
  static Checks<A> to1(const generics::Product<generics::Rec1<Predicate<A>>, generics::Rec1<Op<String, A>>>& r) {
    return {r.first.unRec1, r.second.unRec1};
  }
};

TEST(ConsumerGenerics, ThroughTheRepresentation) {
  Checks<Int> x{isEven, tag("x")}, y{isPositive, tag("y")};
  auto d = sg::gdivised<ChecksGen>(x, y);
  // True needs both halves to pass: 2 is even for x and 1 is positive for y.
  EXPECT_TRUE(d.p.getPredicate(std::pair<Int, Int>(2, 1)));
  EXPECT_EQ(d.q.getOp(std::pair<Int, Int>(2, 1)), "x2;y1;");
  auto c = sg::gdecided<ChecksGen>(x, y);
  // Right sends -1 to y alone, where isPositive rejects it; the evenness test of x plays no part.
  EXPECT_FALSE(c.p.getPredicate(EI(Right(Int(-1)))));
  EXPECT_EQ(c.q.getOp(EI(Left(Int(4)))), "x4;");
}

}  // namespace test_semigroupoids_carriers
}  // namespace strata
