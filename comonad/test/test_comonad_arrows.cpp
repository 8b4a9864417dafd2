/*
 * Checks functions out of a comonad as arrows: their composition, pairing, choice, application and
 * feedback loops. A shared template runs the category and arrow laws over a string-tagged pair,
 * where only the tag is context, and over non-empty lists, where later elements are visible too.
 * The remaining tests pin exact results, with the identity comonad used where context would only
 * distract. In composition the right-hand arrow runs first at every position, and the left-hand
 * one then reads the resulting structure.
 */
#include <gtest/gtest.h>

#include "strata/Control/Comonad.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_arrows {

using L = List<Int>;
using PW = TyCon<std::pair, String>;
using NW = TyCon<NonEmpty>;
template <class W, class A, class B>
using Ck = cm::Cokleisli<W, A, B>;

Int sumNE(const NonEmpty<Int>& xs) {
  Int s = 0;
  for (Int x : xs.toList()) s += x;
  return s;
}

// Category and arrow laws, compared on a few inputs.
template <class W, class Sample>
void arrowLaws(const std::vector<App<W, Int>>& ins, const std::vector<App<W, std::pair<Int, Int>>>& pins, Sample) {
  using K = TyCon2<cm::Cokleisli, W>;
  using Cat = Category<K>;
  using Ar = Arrow<K>;
  Ck<W, Int, Int> f{[](const App<W, Int>& w) { return cm::Comonad<W>::extract(w) * 3 + 1; }};
  // Reads the whole structure and not just the focus: duplicating and extracting must give w back,
  // so the answer is 7 and would be 0 if that law broke.
  Ck<W, Int, Int> g{[](const App<W, Int>& w) { return cm::Comonad<W>::extract(cm::Comonad<W>::duplicate(w)) == w ? Int(7) : Int(0); }};
  Ck<W, Int, Int> h{[](const App<W, Int>& w) { return cm::Comonad<W>::extract(w) - 2; }};
  for (const auto& w : ins) {
    EXPECT_EQ(Cat::compose(Cat::template id<Int>(), f)(w), f(w));
    EXPECT_EQ(Cat::compose(f, Cat::template id<Int>())(w), f(w));
    // Both groupings should give 22: g answers 7 whatever h produced, and f makes 7 * 3 + 1 of it.
    EXPECT_EQ(Cat::compose(f, Cat::compose(g, h))(w), Cat::compose(Cat::compose(f, g), h)(w));
    auto inc = [](Int x) { return x + 1; };
    auto dbl = [](Int x) { return x * 2; };
    EXPECT_EQ(Ar::template arr<Int>([&](Int x) { return dbl(inc(x)); })(w),
              Cat::compose(Ar::template arr<Int>(dbl), Ar::template arr<Int>(inc))(w));
  }
  for (const auto& w : pins) {
    auto fst = Ar::template arr<std::pair<Int, Int>>([](const std::pair<Int, Int>& p) { return p.first; });
    // Taking the first half after first(f) must equal running f on the first halves alone, so the
    // second half cannot influence f. For the pair 1, 2 both sides give 4.
    EXPECT_EQ(Cat::compose(fst, Ar::template first<Int>(f))(w), Cat::compose(f, fst)(w));
    auto times5 = Ar::template arr<Int>([](Int x) { return x * 5; });
    auto both = Ar::template arr<std::pair<Int, Int>>(
        [](const std::pair<Int, Int>& p) { return std::pair<Int, Int>(p.first * 5, p.second); });
    EXPECT_EQ(Ar::template first<Int>(times5)(w), both(w));
  }
}

TEST(Cokleisli, Laws) {
  arrowLaws<PW>({{"a", 1}, {"b", -4}}, {{"a", {1, 2}}, {"", {3, 9}}}, 0);
  arrowLaws<NW>({NonEmpty<Int>{1, 2, 3}, NonEmpty<Int>{5}},
                {NonEmpty<std::pair<Int, Int>>{{1, 2}, {3, 4}}, NonEmpty<std::pair<Int, Int>>{{0, 0}}}, 0);
}

TEST(Cokleisli, Composition) {
  using K = TyCon2<cm::Cokleisli, PW>;
  Ck<PW, String, String> f{[](const std::pair<String, String>& w) { return w.first + ":" + w.second; }};
  Ck<PW, Int, String> show{[](const std::pair<String, Int>& w) { return std::to_string(w.second); }};
  // show runs first and turns 4 into text; f then still finds the tag "e" beside it.
  EXPECT_EQ(Category<K>::compose(f, show)(std::pair<String, Int>("e", 4)), "e:4");
  EXPECT_EQ(Arrow<K>::arr<Int>([](Int x) { return x + 1; })(std::pair<String, Int>("e", 4)), 5);
  EXPECT_EQ(Category<K>::id<Int>()(std::pair<String, Int>("e", 4)), 4);

  using KN = TyCon2<cm::Cokleisli, NW>;
  Ck<NW, Int, Int> sum{sumNE};
  Ck<NW, Int, Int> head{[](const NonEmpty<Int>& w) { return w.head(); }};
  // Extending sum gives the sums of the list and its tails, 6, 5 and 3, and head picks the 6.
  EXPECT_EQ(Category<KN>::compose(head, sum)(NonEmpty<Int>{1, 2, 3}), 6);
  // The outer sum adds those three partial sums: 6 + 5 + 3 = 14.
  EXPECT_EQ(Category<KN>::compose(sum, sum)(NonEmpty<Int>{1, 2, 3}), 14);

  Ck<PW, Int, Int> len{[](const std::pair<String, Int>& w) { return Int(w.first.size()) * 100 + w.second; }};
  auto fr = Arrow<K>::first<Int>(len)(std::pair<String, std::pair<Int, Int>>("ab", {1, 9}));
  // len sees the tag "ab" with only the first half: 2 * 100 + 1 = 201. The 9 passes through
  // untouched.
  EXPECT_EQ(fr, (std::pair<Int, Int>(201, 9)));
}

TEST(Cokleisli, ApplyChoiceLoop) {
  using K = TyCon2<cm::Cokleisli, TyIdentity>;
  Ck<TyIdentity, Int, Int> inc{[](const Identity<Int>& w) { return w.runIdentity + 1; }};
  auto app = ArrowApply<K>::app<Int, Int>();
  // The arrow to run arrives as data next to its argument, so app applies inc to 41.
  EXPECT_EQ(app(Identity(std::pair<Ck<TyIdentity, Int, Int>, Int>(inc, 41))), 42);

  Ck<TyIdentity, Int, String> shw{[](const Identity<Int>& w) { return std::to_string(w.runIdentity); }};
  Ck<TyIdentity, String, String> rev{[](const Identity<String>& w) { return String(w.runIdentity.rbegin(), w.runIdentity.rend()); }};
  // Each side has its own arrow and the result keeps its side: Left goes through shw and Right
  // through rev.
  auto plus = ArrowChoice<K>::plus(shw, rev);
  auto l = plus(Identity(Either<Int, String>(Left(Int(12)))));
  ASSERT_TRUE(l.isLeft());
  EXPECT_EQ(l.left(), "12");
  auto r = plus(Identity(Either<Int, String>(Right(String("ab")))));
  ASSERT_FALSE(r.isLeft());
  EXPECT_EQ(r.right(), "ba");
  Ck<TyIdentity, String, String> same{[](const Identity<String>& w) { return w.runIdentity; }};
  // Here both arrows end in a String, so the two sides merge and no Either is left to inspect.
  EXPECT_EQ(ArrowChoice<K>::fanin(shw, same)(Identity(Either<Int, String>(Left(Int(7))))), "7");

  // The feedback is an endless list of b's, read only as far as f reads it.
  using P = std::pair<Int, Lazy<L>>;
  Ck<TyIdentity, P, P> f{[](const Identity<P>& w) {
    Int b = w.runIdentity.first;
    Lazy<L> d = w.runIdentity.second;
    // d must not be forced while f runs, since it is f's own second result. The delay around cons
    // and the lazy tail keep it untouched until someone reads the list.
    Lazy<L> out = Lazy<L>::delay([b, d] { return cons(b, L::lazy([d] { return *d; })); });
    return P(b + 1, out);
  }};
  auto lp = ArrowLoop<K>::loop(f);
  EXPECT_EQ(lp(Identity(Int(4))), 5);
  // Handed out unforced, the feedback is the endless list of b's.
  using PL = std::pair<Lazy<L>, Lazy<L>>;
  Ck<TyIdentity, P, PL> back{[](const Identity<P>& w) {
    Int b = w.runIdentity.first;
    Lazy<L> d = w.runIdentity.second;
    return PL(d, Lazy<L>::delay([b, d] { return cons(b, L::lazy([d] { return *d; })); }));
  }};
  // The tail of the list is the list itself, so each step taken finds another 4.
  EXPECT_EQ(take(4, *ArrowLoop<K>::loop(back)(Identity(Int(4)))), (L{4, 4, 4, 4}));
  // f reading its own feedback before producing it gets the loop error.
  Ck<TyIdentity, P, P> eager{[](const Identity<P>& w) {
    // Counting even one element forces the feedback before this function has returned it, so the
    // value would depend on itself.
    Int n = Int(length(take(1, *w.runIdentity.second)));
    return P(n, Lazy<L>::ready(L{}));
  }};
  EXPECT_THROW(ArrowLoop<K>::loop(eager)(Identity(Int(0))), ErrorCall);

  // Each position's feedback is that position's own result, zipped in by
  // <@> (all pairs, for non-empty lists): the focus reads the feedback of
  // the second position, whose one-element structure makes its own.
  using KN = TyCon2<cm::Cokleisli, NW>;
  using Q = std::pair<Int, Lazy<Int>>;
  Ck<NW, Q, Q> g{[](const NonEmpty<Q>& z) {
    Int n = Int(length(z.toList()));
    if (n == 1) return Q(z.head().first * 10, Lazy<Int>::ready(z.head().first * 7));
    return Q(*last(z.toList()).second + 1000 * n, Lazy<Int>::ready(0));
  }};
  // At the focus the two inputs pair with two feedback values, so n is 4, and the last pair holds
  // the second position's feedback. That position sees only the input 2 and takes the n == 1
  // branch, feeding back 2 * 7 = 14. The focus gives 14 + 1000 * 4 = 4014.
  EXPECT_EQ(ArrowLoop<KN>::loop(g)(NonEmpty<Int>{1, 2}), 4014);

  // Over the result the comonad takes no part.
  Ck<TyIdentity, Int, Int> k = Monad<TyCon<cm::Cokleisli, TyIdentity, Int>>::bind(
      inc, [](Int x) { return Ck<TyIdentity, Int, Int>{[x](const Identity<Int>& w) { return x * w.runIdentity; }}; });
  // Both steps read the same input: inc gives 4, and the arrow chosen from it multiplies 4 by the
  // original 3.
  EXPECT_EQ(k(Identity(Int(3))), 12);
  EXPECT_EQ(fmap([](Int x) { return x * 2; }, inc)(Identity(Int(3))), 8);
  EXPECT_EQ((pure<TyCon<cm::Cokleisli, TyIdentity, Int>>(Int(9)))(Identity(Int(0))), 9);
}

}  // namespace test_comonad_arrows
}  // namespace strata
