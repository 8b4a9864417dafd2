// The contravariant laws on the transformer carriers over a consumer: each
// carrier wraps a generated predicate and is read by feeding fixed inputs
// in a fixed environment and state.
#include "test_iface_laws.hpp"

#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/Functor/Contravariant.hpp"

namespace strata::iface_laws {
namespace test_iface_laws_contravariant {

// The contravariant laws over consumers of Int; obs reads a consumer at
// fixed inputs (and environments or states) into something comparable.
template <class Gen, class Obs>
void contravariantLaws(Gen gen, Obs obs, std::uint64_t seed) {
  // Predicates hold functions, which cannot be compared for equality, so each law compares what
  // obs reads from its two sides.
  Rng r(seed);
  for (int i = 0; i < kRounds; ++i) {
    auto x = gen(r);
    ASSERT_EQ(obs(contramap([](Int v) { return v; }, x)), obs(x)) << "contramap id";
    // contramap reverses composition: on the right an input meets g1, then f1, then x, which
    // matches f1(g1(v)) on the left.
    ASSERT_EQ(obs(contramap([](Int v) { return f1(g1(v)); }, x)), obs(contramap(g1, contramap(f1, x))))
        << "contramap composition";
    // The value part of each input is replaced by 4, while any state or output beside it still
    // counts.
    ASSERT_EQ(obs(contramapConst<Int>(Int(4), x)), obs(contramap([](Int) { return Int(4); }, x))) << ">$";
  }
}

using P = TyCon<Predicate>;

// A generated property: a seed pair (a, b) and an offset from what the
// carrier adds (environment, state, output).
struct Prop {
  // a scales the input and b shifts it; the sign of one of them also gives the verdict where a
  // Maybe or Either carries no Int.
  Int a, b;
  // With a = 2, b = 1 and v = 1, offset 0 gives 3 and passes, while offset 1 gives 4 and fails.
  // Testing the remainder against zero works for negative sums too.
  Bool operator()(Int offset, Int v) const { return (a * v + b + offset) % 3 == 0; }
};
Prop genProp(Rng& r) {
  Int a = smallInt(r);
  return {a, smallInt(r)};
}

// The verdicts at a few inputs, each built from an Int.
template <class X, class In>
std::vector<Bool> probe(const Predicate<X>& p, In input) {
  std::vector<Bool> out;
  for (Int v : {-4, -1, 0, 2, 5}) out.push_back(p.getPredicate(input(v)));
  return out;
}
// Wraps a value that is already computed, for the lazy carriers whose states, pairs and triples
// have Lazy components.
template <class A>
Lazy<A> now(A x) {
  return Lazy<A>::ready(std::move(x));
}

TEST(IfaceLaws, ContravariantCarriers) {
  auto self = [](Int v) { return v; };
  contravariantLaws([](Rng& r) { return IdentityT<P, Int>{Predicate<Int>([q = genProp(r)](Int v) { return q(0, v); })}; },
                    [self](const auto& x) { return probe(x.runIdentityT, self); }, 601);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        return ReaderT<Int, P, Int>{[q](Int e) { return Predicate<Int>([q, e](Int v) { return q(e, v); }); }};
      },
      [self](const auto& x) {
        // Reads at environments 0 and 1 and joins the verdicts, five from each, so that a
        // contramap which lost the environment could show.
        auto out = probe(x.runReaderT(0), self);
        for (Bool b : probe(x.runReaderT(1), self)) out.push_back(b);
        return out;
      },
      602);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        // The predicate receives the value paired with the new state. The offset multiplies the
        // initial and new states, so contramap must pass both through unchanged: with initial
        // state 2 and v = 2, the new state is 3 and the offset 6.
        return strict::StateT<Int, P, Int>{[q](Int s) {
          return Predicate<std::pair<Int, Int>>([q, s](std::pair<Int, Int> p) { return q(s * p.second, p.first); });
        }};
      },
      [](const auto& x) { return probe(x.runStateT(2), [](Int v) { return std::pair<Int, Int>(v, v + 1); }); }, 603);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        return StateT<Int, P, Int>{[q](Lazy<Int> s) {
          // In the offset, the stars before s and p.second force lazy values and the middle one
          // multiplies.
          return Predicate<LazyPair<Int, Int>>([q, s](LazyPair<Int, Int> p) { return q(*s * *p.second, *p.first); });
        }};
      },
      [](const auto& x) {
        return probe(x.runStateT(now(Int(2))), [](Int v) { return LazyPair<Int, Int>(now(v), now(v + 1)); });
      },
      604);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        return strict::WriterT<String, P, Int>{Predicate<std::pair<Int, String>>(
            [q](std::pair<Int, String> p) { return q(Int(p.second.size()), p.first); })};
      },
      [](const auto& x) {
        // v & 3 keeps the output length between 0 and 3 even for negative v: -1 gives 3 and 5
        // gives 1. The predicate takes that length as its offset.
        return probe(x.runWriterT, [](Int v) { return std::pair<Int, String>(v, String(v & 3, 'w')); });
      },
      605);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        return WriterT<String, P, Int>{Predicate<LazyPair<Int, String>>(
            [q](LazyPair<Int, String> p) { return q(Int(p.second->size()), *p.first); })};
      },
      [](const auto& x) {
        return probe(x.runWriterT, [](Int v) { return LazyPair<Int, String>(now(v), now(String(v & 3, 'w'))); });
      },
      606);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        // Nothing has no value to map, so its verdict comes from the sign of a and must survive
        // contramap; the probe sends Nothing for -4 and -1.
        return MaybeT<P, Int>{Predicate<Maybe<Int>>([q](Maybe<Int> m) { return m ? q(0, *m) : q.a > 0; })};
      },
      [](const auto& x) { return probe(x.runMaybeT, [](Int v) { return v < 0 ? Maybe<Int>() : Just(v); }); }, 607);
  auto eitherIn = [](Int v) { return v == 0 ? Either<String, Int>(Left(String("e"))) : Either<String, Int>(Right(v)); };
  // Shared by ExceptT and ErrorT, which both wrap a predicate on Either<String, Int>. A Left is
  // judged by the sign of b, and among the probe inputs only 0 becomes one.
  auto eitherProp = [](Prop q) {
    return Predicate<Either<String, Int>>([q](Either<String, Int> e) { return e.isLeft() ? q.b > 0 : q(0, e.right()); });
  };
  contravariantLaws([eitherProp](Rng& r) { return ExceptT<String, P, Int>{eitherProp(genProp(r))}; },
                    [eitherIn](const auto& x) { return probe(x.runExceptT, eitherIn); }, 608);
  contravariantLaws([eitherProp](Rng& r) { return ErrorT<String, P, Int>{eitherProp(genProp(r))}; },
                    [eitherIn](const auto& x) { return probe(x.runErrorT, eitherIn); }, 609);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        // The length is the offset and the sum is the value, so 2 is probed as [2, -1, 3] with
        // offset 3 and sum 4.
        return ListT<P, Int>{Predicate<List<Int>>([q](List<Int> xs) { return q(Int(length(xs)), sum(xs)); })};
      },
      [](const auto& x) { return probe(x.runListT, [](Int v) { return v < 0 ? List<Int>{v} : List<Int>{v, 1 - v, 3}; }); },
      610);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        // The environment and both states enter the offset: at environment 1 and initial state 2,
        // v = 5 arrives with new state 4 and gives 1 + 2 * 4 = 9. The output string is not read.
        return strict::RWST<Int, String, Int, P, Int>{[q](Int e, Int s) {
          return Predicate<std::tuple<Int, Int, String>>(
              [q, e, s](std::tuple<Int, Int, String> t) { return q(e + s * std::get<1>(t), std::get<0>(t)); });
        }};
      },
      [](const auto& x) {
        return probe(x.runRWST(1, 2), [](Int v) { return std::tuple<Int, Int, String>(v, v - 1, "o"); });
      },
      611);
  contravariantLaws(
      [](Rng& r) {
        Prop q = genProp(r);
        return RWST<Int, String, Int, P, Int>{[q](Int e, Lazy<Int> s) {
          return Predicate<LazyTriple<Int, Int, String>>([q, e, s](LazyTriple<Int, Int, String> t) {
            return q(e + *s * *std::get<1>(t), *std::get<0>(t));
          });
        }};
      },
      [](const auto& x) {
        return probe(x.runRWST(1, now(Int(2))),
                     [](Int v) { return LazyTriple<Int, Int, String>(now(v), now(v - 1), now(String("o"))); });
      },
      612);
}

}  // namespace test_iface_laws_contravariant
}  // namespace strata::iface_laws
