// The generic hash: implementations of GHashable over the representation
// types of strata::generics, which the default hashWithSalt (Hashable) and
// liftHashWithSalt (Hashable1) walk. A type with two or more constructors
// mixes its constructor's position (counted across the whole sum, whatever
// its nesting) before the fields; the fields fold from left to right; a
// constructor without fields, and a type without constructors, mix 0.
//
//   Int h = genericHashWithSalt(s, shape);          // what the default does
//   Int l = genericLiftHashWithSalt(h1, s, box);     // one-argument form
#pragma once

#include "strata/Data/Hashable/Class.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/StackRoom.hpp"

namespace strata::hashable {

// The number of constructors of a sum representation.
template <class F>
struct SumSize {
  static constexpr Int sumSize = Int(generics::sumSize<F>);
};

template <class Arity>
struct GHashable<Arity, generics::V1> {
  template <class Args>
  static Int ghashWithSalt(const Args&, Int s, const generics::V1&) {
    return hashInt(s, 0);
  }
};
template <class Arity>
struct GHashable<Arity, generics::U1> {
  template <class Args>
  static Int ghashWithSalt(const Args&, Int s, const generics::U1&) {
    return hashInt(s, 0);
  }
};
// Metadata is transparent.
template <class Arity, class Kind, class Meta, class F>
struct GHashable<Arity, generics::M1<Kind, Meta, F>> {
  template <class Args>
  static Int ghashWithSalt(const Args& args, Int s, const generics::M1<Kind, Meta, F>& x) {
    return GHashable<Arity, F>::ghashWithSalt(args, s, x.unM1);
  }
};
template <class Arity, class K>
  requires IsHashable<K>
struct GHashable<Arity, generics::K1<K>> {
  template <class Args>
  static Int ghashWithSalt(const Args&, Int s, const generics::K1<K>& x) {
    return Hashable<K>::hashWithSalt(s, x.unK1);
  }
};
// The left group first, whatever the grouping.
template <class Arity, class F, class G>
struct GHashable<Arity, generics::Product<F, G>> {
  template <class Args>
  static Int ghashWithSalt(const Args& args, Int s, const generics::Product<F, G>& x) {
    return GHashable<Arity, G>::ghashWithSalt(args, GHashable<Arity, F>::ghashWithSalt(args, s, x.first), x.second);
  }
};
template <class Arity, class F, class G>
struct GHashable<Arity, generics::Sum<F, G>> {
  template <class Args>
  static Int ghashWithSalt(const Args& args, Int s, const generics::Sum<F, G>& x) {
    return GSum<Arity, generics::Sum<F, G>>::hashSum(args, s, 0, x);
  }
};

// One constructor of a sum: its position first, then its fields.
template <class Arity, class Meta, class F>
struct GSum<Arity, generics::M1<generics::C, Meta, F>> {
  template <class Args>
  static Int hashSum(const Args& args, Int s, Int i, const generics::M1<generics::C, Meta, F>& x) {
    return GHashable<Arity, F>::ghashWithSalt(args, hashInt(s, i), x.unM1);
  }
};
template <class Arity, class F, class G>
struct GSum<Arity, generics::Sum<F, G>> {
  template <class Args>
  static Int hashSum(const Args& args, Int s, Int i, const generics::Sum<F, G>& x) {
    if (x.isL1()) return GSum<Arity, F>::hashSum(args, s, i, x.l1());
    return GSum<Arity, G>::hashSum(args, s, i + SumSize<F>::sumSize, x.r1());
  }
};

// One-argument forms: the element with the given hasher, another container
// through its lifted hash, a composition with the inner walk as the hasher.
template <class P>
struct GHashable<One, generics::Par1<P>> {
  template <class H>
  static Int ghashWithSalt(const HashArgs1<H>& args, Int s, const generics::Par1<P>& x) {
    return args.hasher(s, x.unPar1);
  }
};
template <class FP>
  requires IsHashable1<TagOf<FP>>
struct GHashable<One, generics::Rec1<FP>> {
  template <class H>
  static Int ghashWithSalt(const HashArgs1<H>& args, Int s, const generics::Rec1<FP>& x) {
    return Hashable1<TagOf<FP>>::liftHashWithSalt(args.hasher, s, x.unRec1);
  }
};
template <class FGP>
  requires IsHashable1<TagOf<FGP>>
struct GHashable<One, generics::Comp1<FGP>> {
  template <class H>
  static Int ghashWithSalt(const HashArgs1<H>& args, Int s, const generics::Comp1<FGP>& x) {
    using Inner = ArgOf<FGP>;
    auto g = [&args](Int s1, const Inner& v) { return GHashable<One, Inner>::ghashWithSalt(args, s1, v); };
    return Hashable1<TagOf<FGP>>::liftHashWithSalt(g, s, x.unComp1);
  }
};

// A described type: the constructor's position (with two or more), then
// the fields from left to right, 0 for a constructor without fields; the
// walk descends into a recursive type's own boxes with a stack of its own.
// A type nested through other containers (a field of lists of itself)
// recurses here once per level, so each level checks for stack room.
template <generics::DerivesGeneric T>
Int hashDescribed(Int s, const T& x) {
  return withStackRoom([&] {
    constexpr bool several = describe::conCount<T> >= 2;
    describe::walk(
        x,
        [&](size_t i, size_t fields) {
          if constexpr (several) s = hashInt(s, Int(i));
          if (fields == 0) s = hashInt(s, 0);
        },
        [&](const auto& f) { s = Hashable<std::decay_t<decltype(f)>>::hashWithSalt(s, f); });
    return s;
  });
}

// A box hashes as its value.
template <IsHashable T>
struct Hashable<Box<T>> : HashableDefaults<Hashable<Box<T>>, Box<T>> {
  static Int hashWithSalt(Int s, const Box<T>& b) { return Hashable<T>::hashWithSalt(s, *b); }
};

// Unboxed fields hash as their boxed types do (an address as Ptr does).
Int ghashUAddr(Int s, const void* p);
template <class Arity>
struct GHashable<Arity, generics::UAddr> {
  template <class Args>
  static Int ghashWithSalt(const Args&, Int s, const generics::UAddr& x) {
    return ghashUAddr(s, x.uAddr);
  }
};
#define STRATA_HASHABLE_UREC_(U, field, T)                          \
  template <class Arity>                                            \
  struct GHashable<Arity, generics::U> {                            \
    template <class Args>                                           \
    static Int ghashWithSalt(const Args&, Int s, const generics::U& x) { \
      return Hashable<T>::hashWithSalt(s, x.field);                 \
    }                                                               \
  };
STRATA_HASHABLE_UREC_(UChar, uChar, Char)
STRATA_HASHABLE_UREC_(UDouble, uDouble, Double)
STRATA_HASHABLE_UREC_(UFloat, uFloat, Float)
STRATA_HASHABLE_UREC_(UInt, uInt, Int)
STRATA_HASHABLE_UREC_(UWord, uWord, Word)
#undef STRATA_HASHABLE_UREC_

}  // namespace strata::hashable
