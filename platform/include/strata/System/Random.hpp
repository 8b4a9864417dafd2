// Pure random-number generators and the random-value interface. A pure
// generator is a value: drawing a word gives the word and the generator that
// comes next, and split gives two generators whose streams are independent.
// StdGen is the standard one: a 64-bit state advanced by an odd increment,
// each output passed through a finalising mix.
//
//   auto [w, g2] = genWord64(mkStdGen(42));      // the same w for every run
//   auto [x, g3] = random<UUID>(g2);              // any type with Random
//   List<UUID> xs = randoms<UUID>(g3);            // endless, drawn on demand
//
// The process-wide standard generator is one shared StdGen that every
// draw advances under a lock, so no two draws, from any threads, see the
// same state; it is seeded once per process from the system's entropy.
//
// Interface RandomGen<G>: genWord64(g) -> (Word64, G), split(g) -> (G, G);
// the free form is splitGen(g), apart from the split deliverable's namespace.
// Interface Random<T> (keyed by the value type), with G any RandomGen:
//   randomR((lo, hi), g) -> (T, G), random(g) -> (T, G)    required
//   randomRs((lo, hi), g), randoms(g) -> List<T>          default: the endless
//     list of successive draws, each drawn when the list is walked to it.
// The generators and draws need no list: randomRs and randoms need
// Data/List.hpp where they are called, so a unit that draws values one at a
// time does not compile the list representation.
#pragma once

#include <concepts>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Fwd/Values.hpp"

namespace strata {

template <class G>
struct RandomGen;  // no primary: not a generator

template <class G>
concept IsRandomGen = requires(const G& g) {
  { RandomGen<G>::genWord64(g) } -> std::same_as<std::pair<Word64, G>>;
  { RandomGen<G>::split(g) } -> std::same_as<std::pair<G, G>>;
};

// The standard pure generator. Its increment is odd, so the state visits all
// 2^64 values before it repeats; equal generators give equal streams.
class StdGen {
 public:
  constexpr StdGen(Word64 seed, Word64 gamma) noexcept : seed_(seed), gamma_(gamma | 1) {}
  constexpr Word64 seed() const noexcept { return seed_; }
  constexpr Word64 gamma() const noexcept { return gamma_; }
  friend constexpr bool operator==(const StdGen&, const StdGen&) = default;

  // A 64-bit finalising mix: every input bit reaches every output bit.
  static constexpr Word64 mix64(Word64 z) noexcept {
    z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdULL;
    z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    return z ^ (z >> 33);
  }
  // An increment for a split-off generator: odd, with enough bit changes
  // between neighbours that the two streams do not shadow each other.
  static constexpr Word64 mixGamma(Word64 z) noexcept {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z = (z ^ (z >> 31)) | 1;
    int flips = __builtin_popcountll(z ^ (z >> 1));
    return flips < 24 ? z ^ 0xaaaaaaaaaaaaaaaaULL : z;
  }

 private:
  Word64 seed_, gamma_;
};

inline constexpr Word64 goldenGamma = 0x9e3779b97f4a7c15ULL;

// The generator of a seed; different seeds give unrelated streams.
constexpr StdGen mkStdGen(Int seed) noexcept { return StdGen(StdGen::mix64(Word64(seed)), goldenGamma); }

template <>
struct RandomGen<StdGen> {
  static constexpr std::pair<Word64, StdGen> genWord64(const StdGen& g) noexcept {
    Word64 s = g.seed() + g.gamma();
    return {StdGen::mix64(s), StdGen(s, g.gamma())};
  }
  static constexpr std::pair<StdGen, StdGen> split(const StdGen& g) noexcept {
    Word64 s1 = g.seed() + g.gamma(), s2 = s1 + g.gamma();
    return {StdGen(s2, g.gamma()), StdGen(StdGen::mix64(s1), StdGen::mixGamma(s2))};
  }
};

template <IsRandomGen G>
constexpr std::pair<Word64, G> genWord64(const G& g) {
  return RandomGen<G>::genWord64(g);
}
template <IsRandomGen G>
constexpr std::pair<G, G> splitGen(const G& g) {
  return RandomGen<G>::split(g);
}

// The process-wide generator's current value, and its replacement.
StdGen getStdGen() noexcept;
void setStdGen(StdGen g) noexcept;
// One step of the process-wide generator: its word; the generator advanced.
Word64 uniformWord64Global() noexcept;

namespace platform::detail {
// A seed from the system's entropy (the clock and process id without it).
Word64 entropySeed() noexcept;
}  // namespace platform::detail

// ---- random values ----------------------------------------------------------------------

template <class T>
struct Random;  // no primary: no random values
// T has random values from the pure generator G (the standard one unless named).
template <class T, class G = StdGen>
concept IsRandom = IsRandomGen<G> && requires(const G& g, const std::pair<T, T>& range) {
  { Random<T>::random(g) } -> std::same_as<std::pair<T, G>>;
  { Random<T>::randomR(range, g) } -> std::same_as<std::pair<T, G>>;
};

// unfoldr is found where the defaults are used, by the argument lookup of
// the list header's namespace, so this header needs no list.
template <class Self, class T>
struct RandomDefaults {
  template <IsRandomGen G>
  static List<T> randomRs(const std::pair<T, T>& range, const G& g) {
    return unfoldr([range](const G& h) { return Maybe<std::pair<T, G>>(Self::randomR(range, h)); }, g);
  }
  template <IsRandomGen G>
  static List<T> randoms(const G& g) {
    return unfoldr([](const G& h) { return Maybe<std::pair<T, G>>(Self::random(h)); }, g);
  }
};

template <class T, IsRandomGen G>
std::pair<T, G> randomR(const std::pair<T, T>& range, const G& g) {
  return Random<T>::randomR(range, g);
}
template <class T, IsRandomGen G>
std::pair<T, G> random(const G& g) {
  return Random<T>::random(g);
}
template <class T, IsRandomGen G>
List<T> randomRs(const std::pair<T, T>& range, const G& g) {
  return Random<T>::randomRs(range, g);
}
template <class T, IsRandomGen G>
List<T> randoms(const G& g) {
  return Random<T>::randoms(g);
}

}  // namespace strata
