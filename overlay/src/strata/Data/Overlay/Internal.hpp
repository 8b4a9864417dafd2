// Combining two containers of one shape position by position. Aligning keeps
// every position either side holds (These x y, This x, That y); zipping
// keeps the positions both hold, as pairs; repeating fills every position
// with one value; unaligning and unzipping split a container of These values
// or pairs in two. The indexed forms hand the combining function each
// position's index as well.
//
//   namespace ov = strata::overlay;
//   auto a = ov::align(List<Int>{1, 2, 3}, List<Char>{'x'});   // These 1 'x', This 2, This 3
//   auto z = ov::zipWith(std::plus<>{}, xs, ov::repeat<TyCon<List>>(Int(10)));
//   auto m = ov::ialignWith([](Int k, const These<Int, Int>& t) { ... }, mapA, mapB);
//
// Interfaces, keyed by the container's tag (TyCon<List>, TyMaybe, ...), each
// naming the record it requires first:
//   Overlay<F>   functor; align(a, b), alignWith(f(These), a, b)
//   Align<F>     overlay; nil<A>()
//   Unalign<F>   overlay; unalign(s), unalignWith(f(r) -> These, s)
//   Zip<F>       overlay; zip(a, b), zipWith(f(a, b), a, b)
//   Repeat<F>    zipRecord; repeat(x)
//   Unzip<F>     zipRecord; unzipWith(f(r) -> pair, s), unzip(s)
//   OverlayWithIndex<F>  Index, functorWithIndex, overlay; ialignWith(f(i, These), a, b)
//   ZipWithIndex<F>      Index, overlayWithIndex, zipRecord; izipWith(f(i, a, b), a, b)
//   RepeatWithIndex<F>   Index, zipWithIndex, repeatRecord; irepeat(g(i))
// Minimal complete definitions: align or alignWith, unalign or unalignWith,
// zip or zipWith, unzip or unzipWith; an implementation that gives neither
// of a pair is not Is... and its defaults fail to compile.
// Laws: alignWith f a b == fmap f (align a b); align a nil == fmap This a;
//       align nil b == fmap That b; unalign (align a b) == (a, b);
//       zipWith f a b == fmap (uncurry f) (zip a b); zip (repeat x) b ==
//       fmap (x,) b; unzip s == (fmap fst s, fmap snd s); dropping the index
//       of an indexed form gives the plain form.
// Elements are plain values: each result element is computed when its cell
// or slot is made. A combining function that returns Lazy<R> defers it.
#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Data/These.hpp"
#include "strata/Data/These/Combinators.hpp"
#include "strata/Data/Tagged.hpp"
#include "strata/WithIndex.hpp"
#include "strata/Basic.hpp"
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/HashMap.hpp"
#include "strata/Data/IntMap.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/Data/Vector.hpp"
#include "strata/Data/Vector/Fusion/Bundle.hpp"
#include "strata/Data/Vector/Generic/Base.hpp"
#include "strata/Function.hpp"
#include "strata/Lazy.hpp"
#include "strata/Kiln/ListBuild.hpp"

namespace strata::overlay {

using these::These;
using these::This;
using these::That;

// The specialisations below supply the operations for each tag. For a tag without one the type
// stays incomplete, so naming a member of it inside a concept gives false instead of a compile
// error.
template <class F>
struct Overlay;  // no primary: no implementation
template <class F>
struct Align;
template <class F>
struct Unalign;
template <class F>
struct Zip;
template <class F>
struct Repeat;
template <class F>
struct Unzip;
template <class F>
struct OverlayWithIndex;
template <class F>
struct ZipWithIndex;
template <class F>
struct RepeatWithIndex;

// Raises "Data.Overlay: internal error: " followed by the text.
[[noreturn]] void oops(const String& text);

namespace detail {
// Name hiding does the work here. The defaults base declares align(DefaultProbe), and an
// implementation that declares any align of its own hides that overload, so the probe call stops
// compiling and the concept turns false. It is true only while the inherited default is still in
// place. The other Keeps concepts work the same way.
template <class I>
concept KeepsAlign = requires {
  { I::align(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsAlignWith = requires {
  { I::alignWith(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// unalign takes a single argument in real use too, so the probe could also match an
// implementation's own overload. The ones below name their container in the parameter type, which
// DefaultProbe cannot match.
template <class I>
concept KeepsUnalign = requires {
  { I::unalign(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsUnalignWith = requires {
  { I::unalignWith(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsZip = requires {
  { I::zip(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsZipWith = requires {
  { I::zipWith(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// As with unalign, the probe has the same number of arguments as a real call. An implementation
// whose unzip accepts any type has to exclude DefaultProbe by a constraint, or the probe would
// instantiate its body; ListUnzip and OneUnzip do so.
template <class I>
concept KeepsUnzip = requires {
  { I::unzip(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsUnzipWith = requires {
  { I::unzipWith(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};

// Turns a ...With operation into its plain form: alignWith(Ident{}, a, b) stores each These value
// as it is. The result is returned by value, so the new container owns its elements and holds no
// reference into a temporary These.
struct Ident {
  template <class T>
  T operator()(const T& x) const {
    return x;
  }
};
// The zip counterpart of Ident: zipWith(MkPair{}, a, b) is zip(a, b).
struct MkPair {
  template <class A, class B>
  std::pair<A, B> operator()(const A& a, const B& b) const {
    return {a, b};
  }
};
// Copies the component out and leaves the pair untouched, because the unzip code reads the same
// mapped container a second time through Second.
struct First {
  template <class A, class B>
  A operator()(const std::pair<A, B>& p) const {
    return p.first;
  }
};
struct Second {
  template <class A, class B>
  B operator()(const std::pair<A, B>& p) const {
    return p.second;
  }
};

// The result of f at its arguments, with the index first when Indexed; lazy
// in the branch not taken.
template <bool Indexed, class Fn, class I, class... A>
struct CallResult {
  using type = ResultOf<Fn&, const A&...>;
};
template <class Fn, class I, class... A>
struct CallResult<true, Fn, I, A...> {
  using type = ResultOf<Fn&, const I&, const A&...>;
};
template <bool Indexed, class Fn, class I, class... A>
using CallResultT = typename CallResult<Indexed, Fn, I, A...>::type;

// The plain form's function for an indexed form whose only index is i: f
// with i first. It owns f, since the plain form may keep its function in
// what it builds on demand.
template <class I, class Fn>
auto atIndex(I i, Fn&& f) {
  // The closure's call operator is const, so f is invoked as a const object and has to be callable
  // that way. Both i and f are held by value: atIndex(Unit{}, f) applied to t calls f(Unit{}, t),
  // even after the caller's f is gone.
  return [i = std::move(i), f = std::forward<Fn>(f)](const auto&... xs) { return std::invoke(f, i, xs...); };
}
// f lent to a strict container's operation (the maps' intersections), which
// calls it only before it returns and keeps nothing of it.
template <class Fn>
auto usedAtOnce(Fn& f) {
  // The wrapper refers to the caller's f and does not extend its life. It must therefore not be
  // handed to lists, trees, functions or streams, whose results call f after the operation has
  // returned.
  return std::ref(f);
}

// The element type of an aligned container.
template <class FA, class FB>
using TheseOf = These<ArgOf<FA>, ArgOf<FB>>;
// What f returns for one aligned element. f is taken as an lvalue because it is called once per
// position and must not be consumed by the first call.
template <class Fn, class FA, class FB>
using AlignResult = ResultOf<Fn&, const TheseOf<FA, FB>&>;
}  // namespace detail

// ---- Defaults -----------------------------------------------------------

template <class Self, class F>
struct OverlayDefaults {
  using functor = Functor<F>;
  // Declared for the Keeps concepts, which look only at the return type, so no body is needed.
  // These overloads stay visible in Self only as long as Self declares no function of the same
  // name.
  static KeepsDefault align(DefaultProbe);
  static KeepsDefault alignWith(DefaultProbe);
  // False only if Self has kept both defaults. Self is still incomplete while this base class is
  // being instantiated, so the question has to wait until complete is called; evaluating it in a
  // static member initialiser or at class scope would be too early.
  template <class = void>
  static constexpr bool complete() {
    return !(detail::KeepsAlign<Self> && detail::KeepsAlignWith<Self>);
  }
  // align and alignWith are defined through each other, so an implementation must replace at least
  // one. Where only alignWith is given, as for Map, this one passes Ident and gets the These
  // values back unchanged. The static_assert stops the case where the two would call each other
  // without end.
  template <class FA, class FB>
  static auto align(const FA& a, const FB& b) {
    static_assert(complete(), "Overlay: an implementation must define align or alignWith");
    return Self::alignWith(detail::Ident{}, a, b);
  }
  // Used where only align is given, as for HashMap: the These container is built first and f is
  // mapped over it in a second pass. An implementation that can call f while it aligns defines
  // alignWith itself and avoids the intermediate container.
  template <class Fn, class FA, class FB>
  static auto alignWith(Fn&& f, const FA& a, const FB& b) {
    static_assert(complete(), "Overlay: an implementation must define align or alignWith");
    return Functor<F>::fmap(std::forward<Fn>(f), Self::align(a, b));
  }
};

// Same scheme as OverlayDefaults: unalign and unalignWith are written in terms of each other and
// one of them must be replaced. Map replaces unalign, Maybe replaces both.
template <class Self, class F>
struct UnalignDefaults {
  using overlay = Overlay<F>;
  static KeepsDefault unalign(DefaultProbe);
  static KeepsDefault unalignWith(DefaultProbe);
  template <class = void>
  static constexpr bool complete() {
    return !(detail::KeepsUnalign<Self> && detail::KeepsUnalignWith<Self>);
  }
  // Ident makes the elements of s serve as the These values themselves, so s has to be a container
  // of These.
  template <class FT>
  static auto unalign(const FT& s) {
    static_assert(complete(), "Unalign: an implementation must define unalign or unalignWith");
    return Self::unalignWith(detail::Ident{}, s);
  }
  // f is mapped over s once, and the resulting container of These is then split. Both halves come
  // from that one mapped container, so f is not run separately for the left and for the right.
  template <class Fn, class FR>
  static auto unalignWith(Fn&& f, const FR& s) {
    static_assert(complete(), "Unalign: an implementation must define unalign or unalignWith");
    return Self::unalign(Functor<F>::fmap(std::forward<Fn>(f), s));
  }
};

// zip and zipWith are written in terms of each other; an implementation replaces one or both. The
// overlay record is named here because the zip interface builds on Overlay, and IsZip checks that
// the name exists.
template <class Self, class F>
struct ZipDefaults {
  using overlay = Overlay<F>;
  static KeepsDefault zip(DefaultProbe);
  static KeepsDefault zipWith(DefaultProbe);
  template <class = void>
  static constexpr bool complete() {
    return !(detail::KeepsZip<Self> && detail::KeepsZipWith<Self>);
  }
  template <class FA, class FB>
  static auto zip(const FA& a, const FB& b) {
    static_assert(complete(), "Zip: an implementation must define zip or zipWith");
    return Self::zipWith(detail::MkPair{}, a, b);
  }
  // Builds the container of pairs and then maps f over it, taking each pair apart into two
  // arguments.
  template <class Fn, class FA, class FB>
  static auto zipWith(Fn&& f, const FA& a, const FB& b) {
    static_assert(complete(), "Zip: an implementation must define zip or zipWith");
    using P = std::pair<ArgOf<FA>, ArgOf<FB>>;
    // The closure owns a decayed copy of f. Functor's fmap may keep its function inside a result
    // that is produced on demand, where a reference to the caller's f could outlive it.
    return Functor<F>::fmap([g = std::decay_t<Fn>(std::forward<Fn>(f))](const P& p) { return std::invoke(g, p.first, p.second); },
                            Self::zip(a, b));
  }
};

// Supplies only the required record. repeat has no default, so each implementation must define it;
// IsRepeat tests this by trying the call.
template <class Self, class F>
struct RepeatDefaults {
  using zipRecord = Zip<F>;
};
// Supplies only the required record. nil has no default and must be a member template over the
// element type, since no argument tells which type is wanted.
template <class Self, class F>
struct AlignDefaults {
  using overlay = Overlay<F>;
};

// unzip and unzipWith are written in terms of each other. Map, IntMap and HashMap give only unzip,
// ListUnzip gives both, and the static_asserts reject an implementation that gives neither.
template <class Self, class F>
struct UnzipDefaults {
  using zipRecord = Zip<F>;
  static KeepsDefault unzip(DefaultProbe);
  static KeepsDefault unzipWith(DefaultProbe);
  template <class = void>
  static constexpr bool complete() {
    return !(detail::KeepsUnzip<Self> && detail::KeepsUnzipWith<Self>);
  }
  template <class FP>
  static auto unzip(const FP& s) {
    static_assert(complete(), "Unzip: an implementation must define unzip or unzipWith");
    return Self::unzipWith(detail::Ident{}, s);
  }
  // Maps f first and splits the mapped container afterwards, so f must return a pair-like value
  // that the implementation's unzip can take apart.
  template <class Fn, class FR>
  static auto unzipWith(Fn&& f, const FR& s) {
    static_assert(complete(), "Unzip: an implementation must define unzip or unzipWith");
    return Self::unzip(Functor<F>::fmap(std::forward<Fn>(f), s));
  }
};

template <class Self, class F>
struct OverlayWithIndexDefaults {
  using functorWithIndex = keywalk::FunctorWithIndex<F>;
  using overlay = Overlay<F>;
  // Aligns without indices and then lets the functor's imap supply them. This is correct only if
  // imap numbers the positions of the aligned result in the same way as the implementation's
  // Index. HashMap relies on this default.
  template <class Fn, class FA, class FB>
  static auto ialignWith(Fn&& f, const FA& a, const FB& b) {
    return keywalk::FunctorWithIndex<F>::imap(std::forward<Fn>(f), Overlay<F>::align(a, b));
  }
};
template <class Self, class F>
struct ZipWithIndexDefaults {
  using overlayWithIndex = OverlayWithIndex<F>;
  using zipRecord = Zip<F>;
  // Zips to pairs first, then imap visits each pair with its index and g receives three arguments:
  // index, left, right.
  template <class Fn, class FA, class FB>
  static auto izipWith(Fn&& f, const FA& a, const FB& b) {
    using I = typename keywalk::FunctorWithIndex<F>::Index;
    using P = std::pair<ArgOf<FA>, ArgOf<FB>>;
    // g is a decayed copy inside the closure, because imap may defer the calls beyond the life of
    // the caller's f.
    return keywalk::FunctorWithIndex<F>::imap(
        [g = std::decay_t<Fn>(std::forward<Fn>(f))](const I& i, const P& p) { return std::invoke(g, i, p.first, p.second); },
        Zip<F>::zip(a, b));
  }
};
template <class Self, class F>
struct RepeatWithIndexDefaults {
  using zipWithIndex = ZipWithIndex<F>;
  using repeatRecord = Repeat<F>;
  // Every position is first filled with the function g itself, and imap then replaces each copy by
  // its result at that position. With g(i) = i * i the positions hold g, g, g and become g(0) = 0,
  // g(1) = 1, g(2) = 4.
  template <class G>
  static auto irepeat(G g) {
    using I = typename keywalk::FunctorWithIndex<F>::Index;
    return keywalk::FunctorWithIndex<F>::imap([](const I& i, const G& h) { return std::invoke(h, i); },
                                              Repeat<F>::repeat(std::move(g)));
  }
};

// ---- Concepts -----------------------------------------------------------

// The required records are part of each answer, as the records hold them.
template <class F>
concept IsOverlay = IsFunctor<F> && requires { typename Overlay<F>::functor; } && Overlay<F>::template complete<>();
// nil is tried at element type Int; an implementation that restricts the element type could pass
// or fail this test for Int alone.
template <class F>
concept IsAlign = IsOverlay<F> && requires { Align<F>::template nil<Int>(); };
template <class F>
concept IsUnalign = IsOverlay<F> && requires { typename Unalign<F>::overlay; } && Unalign<F>::template complete<>();
template <class F>
concept IsZip = IsOverlay<F> && requires { typename Zip<F>::overlay; } && Zip<F>::template complete<>();
// Tries repeat with an Int. For an implementation whose repeat returns auto, the check also
// instantiates the body, so an error inside it appears as a hard error and not as false.
template <class F>
concept IsRepeat = IsZip<F> && requires(Int x) { Repeat<F>::repeat(x); };
template <class F>
concept IsUnzip = IsZip<F> && requires { typename Unzip<F>::zipRecord; } && Unzip<F>::template complete<>();
// ialignWith has a working default, so there is no pair of mutually defined operations to test; it
// is enough that the record exists and the index-aware functor is available.
template <class F>
concept IsOverlayWithIndex = keywalk::IsFunctorWithIndex<F> && IsOverlay<F> && requires { typename OverlayWithIndex<F>::functorWithIndex; };
// izipWith has a default as well, so only the zip side is tested together with the presence of the
// record.
template <class F>
concept IsZipWithIndex = IsZip<F> && requires { typename ZipWithIndex<F>::overlayWithIndex; };
template <class F>
concept IsRepeatWithIndex = IsRepeat<F> && requires { typename RepeatWithIndex<F>::zipWithIndex; };

// ---- Free functions (the tag from the first container argument) --------

template <class F, class FA, class FB>
auto alignAt(const FA& a, const FB& b) {
  return Overlay<F>::align(a, b);
}
// The tag is read from a alone, and b must then fit that implementation's parameter types: a list
// aligned with a Maybe does not compile.
template <class FA, class FB>
auto align(const FA& a, const FB& b) {
  return Overlay<TagOf<FA>>::align(a, b);
}
// F is named by the caller and f, a and b are deduced, as in alignWithAt<TyCon<List>>(f, xs, ys).
// The same pattern holds for the other ...At functions, which suit arguments whose type should not
// decide the tag.
template <class F, class Fn, class FA, class FB>
auto alignWithAt(Fn&& f, const FA& a, const FB& b) {
  return Overlay<F>::alignWith(std::forward<Fn>(f), a, b);
}
template <class Fn, class FA, class FB>
auto alignWith(Fn&& f, const FA& a, const FB& b) {
  return Overlay<TagOf<FA>>::alignWith(std::forward<Fn>(f), a, b);
}
// There is no argument to deduce from, so both the tag and the element type are written out:
// nil<TyCon<List>, Int>().
template <class F, class A>
App<F, A> nil() {
  return Align<F>::template nil<A>();
}
template <class FT>
auto unalign(const FT& s) {
  return Unalign<TagOf<FT>>::unalign(s);
}
template <class Fn, class FR>
auto unalignWith(Fn&& f, const FR& s) {
  return Unalign<TagOf<FR>>::unalignWith(std::forward<Fn>(f), s);
}
template <class F, class FA, class FB>
auto zipAt(const FA& a, const FB& b) {
  return Zip<F>::zip(a, b);
}
template <class FA, class FB>
auto zip(const FA& a, const FB& b) {
  return Zip<TagOf<FA>>::zip(a, b);
}
template <class F, class Fn, class FA, class FB>
auto zipWithAt(Fn&& f, const FA& a, const FB& b) {
  return Zip<F>::zipWith(std::forward<Fn>(f), a, b);
}
template <class Fn, class FA, class FB>
auto zipWith(Fn&& f, const FA& a, const FB& b) {
  return Zip<TagOf<FA>>::zipWith(std::forward<Fn>(f), a, b);
}
// F must be named, since an element says nothing about its container; A is deduced from x.
template <class F, class A>
auto repeat(A x) {
  return Repeat<F>::repeat(std::move(x));
}
template <class FP>
auto unzip(const FP& s) {
  return Unzip<TagOf<FP>>::unzip(s);
}
template <class Fn, class FR>
auto unzipWith(Fn&& f, const FR& s) {
  return Unzip<TagOf<FR>>::unzipWith(std::forward<Fn>(f), s);
}
template <class Fn, class FA, class FB>
auto ialignWith(Fn&& f, const FA& a, const FB& b) {
  return OverlayWithIndex<TagOf<FA>>::ialignWith(std::forward<Fn>(f), a, b);
}
template <class F, class Fn, class FA, class FB>
auto ialignWithAt(Fn&& f, const FA& a, const FB& b) {
  return OverlayWithIndex<F>::ialignWith(std::forward<Fn>(f), a, b);
}
template <class Fn, class FA, class FB>
auto izipWith(Fn&& f, const FA& a, const FB& b) {
  return ZipWithIndex<TagOf<FA>>::izipWith(std::forward<Fn>(f), a, b);
}
template <class F, class Fn, class FA, class FB>
auto izipWithAt(Fn&& f, const FA& a, const FB& b) {
  return ZipWithIndex<F>::izipWith(std::forward<Fn>(f), a, b);
}
// F must be named here too. g is taken by value and moved on, because endless results such as
// lists keep it for as long as more elements can be asked for.
template <class F, class G>
auto irepeat(G g) {
  return RepeatWithIndex<F>::irepeat(std::move(g));
}

// ---- Lists --------------------------------------------------------------

namespace detail {
using strata::kiln::ListCursor;
using strata::kiln::ListOut;
using strata::kiln::ListCore;

// One aligned cell per step: the right input is examined first, then the
// left; with Indexed the function also gets the position from 0.
template <bool Indexed, class Fn, class A, class B, class R>
struct AlignStep {
  // Owned by the step, which lives inside the unfinished part of the list and outlasts the call
  // that created it.
  STRATA_NO_UNIQUE_ADDRESS Fn f;
  ListCursor<A> xs;
  ListCursor<B> ys;
  // Position of the next cell to produce. It advances for every cell even when Indexed is false,
  // where f simply does not see it.
  Int i = 0;
  // The one place where the plain and indexed forms differ. The index goes out as const so that f
  // cannot move the counter.
  template <class T>
  R call(const T& t) {
    if constexpr (Indexed) return std::invoke(f, std::as_const(i), t);
    else return std::invoke(f, t);
  }
  // Returning without a yield ends the list, which happens once both inputs are exhausted. With a
  // left list of 2 elements and a right list of 3 and i starting at 0, f is called with (0,
  // These), (1, These), (2, That), and the fourth step ends the list.
  void operator()(ListOut<R>& out) {
    using T = These<A, B>;
    const B* y = ys.first();
    const A* x = xs.first();
    if (!x && !y) return;
    // f runs before either cursor moves, since x and y point at the elements the cursors now stand
    // on. If f throws, neither cursor nor i has changed.
    R r = x && y ? call(T(*x, *y)) : x ? call(T(This(*x))) : call(T(That(*y)));
    // Only a side that supplied an element is advanced; a side that has ended stays at its end and
    // is found empty again on the next step.
    if (x) xs.drop1();
    if (y) ys.drop1();
    ++i;
    out.yield(std::move(r));
  }
};
// One zipped cell per step, with the position counted in i. Here the left input is examined first,
// and if it has ended the right one is not touched at all, so a right input that is costly or
// endless does no harm behind a finished left one.
template <class Fn, class A, class B, class R>
struct IZipStep {
  STRATA_NO_UNIQUE_ADDRESS Fn f;
  ListCursor<A> xs;
  ListCursor<B> ys;
  Int i = 0;
  void operator()(ListOut<R>& out) {
    const A* x = xs.first();
    if (!x) return;
    const B* y = ys.first();
    if (!y) return;
    // As in AlignStep, f reads the elements before the cursors leave them, and a throw leaves the
    // step unchanged.
    R r = std::invoke(f, std::as_const(i), *x, *y);
    xs.drop1();
    ys.drop1();
    ++i;
    out.yield(std::move(r));
  }
};
// Yields on every step and so never ends the list; the consumer decides how many elements are
// made. g is called with the current position and i is raised only after it has returned.
template <class G, class R>
struct IRepeatStep {
  G g;
  Int i = 0;
  void operator()(ListOut<R>& out) {
    R r = std::invoke(g, std::as_const(i));
    ++i;
    out.yield(std::move(r));
  }
};

// The arguments of generate are given in the order of AlignStep's members: f, left, right, first
// index. Nothing is aligned here; the work is done step by step as cells are asked for.
template <bool Indexed, class Fn, class A, class B, class R>
List<R> alignList(Fn f, List<A> xs, List<B> ys, Int from = 0) {
  return ListCore::generate<R, AlignStep<Indexed, Fn, A, B, R>>(std::move(f), std::move(xs), std::move(ys), from);
}
template <class Fn, class A, class B, class R = ResultOf<Fn&, const These<A, B>&>>
List<R> alignWithList(Fn f, List<A> xs, List<B> ys) {
  return alignList<false, Fn, A, B, R>(std::move(f), std::move(xs), std::move(ys));
}
// from is the index of the first cell. NonEmpty passes 1, because it has already handled position
// 0 as its head.
template <class Fn, class A, class B, class R = ResultOf<Fn&, const Int&, const These<A, B>&>>
List<R> ialignWithList(Fn f, List<A> xs, List<B> ys, Int from = 0) {
  return alignList<true, Fn, A, B, R>(std::move(f), std::move(xs), std::move(ys), from);
}
template <class Fn, class A, class B, class R = ResultOf<Fn&, const Int&, const A&, const B&>>
List<R> izipWithList(Fn f, List<A> xs, List<B> ys, Int from = 0) {
  return ListCore::generate<R, IZipStep<Fn, A, B, R>>(std::move(f), std::move(xs), std::move(ys), from);
}
// The same from convention as ialignWithList: irepeatList(g, 1) yields g(1), g(2), and so on.
template <class G, class R = ResultOf<G&, const Int&>>
List<R> irepeatList(G g, Int from = 0) {
  return ListCore::generate<R, IRepeatStep<G, R>>(std::move(g), from);
}
// f applied once per element, the two halves reading the one mapped list.
template <class Fn, class T>
auto unzipWithList(Fn f, List<T> s) {
  using P = ResultOf<Fn&, const T&>;
  // P must have first and second members, as First and Second take a std::pair. The second map
  // works on the same list value as the first, not on a fresh application of f.
  List<P> mapped = list::map(std::move(f), std::move(s));
  return std::pair(list::map(First{}, mapped), list::map(Second{}, mapped));
}

// The list code, shared by lists and ZipList through Wrap/unwrap.
template <class Wrap>
struct ListLike {
  // These two overloads let the shared code accept either a bare list or a ZipList; both return a
  // reference to the caller's list and copy nothing.
  template <class A>
  static const List<A>& un(const List<A>& xs) {
    return xs;
  }
  template <class A>
  static const List<A>& un(const ZipList<A>& xs) {
    return xs.getZipList;
  }
  // Wrap is a tag, not the wrapper type itself: TyZipList wraps the result, and any other tag
  // returns the list as it is.
  template <class R>
  static auto wrap(List<R> xs) {
    if constexpr (std::same_as<Wrap, TyZipList>) return ZipList<R>(std::move(xs));
    else return xs;
  }
};
}  // namespace detail

// Lists and ZipList share one implementation; only the wrapper differs.
namespace detail {
// Both operations go straight to the generated list, so f sees each These value while its cell is
// made and no intermediate list of These is built for alignWith. Because cells are made on demand,
// aligning endless lists is fine as long as the consumer stops.
template <class L>
struct ListOverlay : OverlayDefaults<Overlay<L>, L> {
  using W = ListLike<L>;
  template <class XA, class XB>
  static auto align(const XA& a, const XB& b) {
    return W::wrap(alignWithList(Ident{}, W::un(a), W::un(b)));
  }
  template <class Fn, class XA, class XB>
  static auto alignWith(Fn&& f, const XA& a, const XB& b) {
    // f is decayed into an owned copy because the list calls it after this function has returned.
    // The same holds for every list operation below.
    return W::wrap(alignWithList(std::decay_t<Fn>(std::forward<Fn>(f)), W::un(a), W::un(b)));
  }
};
// Uses the library's own list zip and zipWith, which need no These values; only the unwrapping and
// rewrapping for ZipList is added.
template <class L>
struct ListZip : ZipDefaults<Zip<L>, L> {
  using W = ListLike<L>;
  template <class XA, class XB>
  static auto zip(const XA& a, const XB& b) {
    return W::wrap(strata::zip(W::un(a), W::un(b)));
  }
  template <class Fn, class XA, class XB>
  static auto zipWith(Fn&& f, const XA& a, const XB& b) {
    return W::wrap(strata::zipWith(std::decay_t<Fn>(std::forward<Fn>(f)), W::un(a), W::un(b)));
  }
};
template <class L>
struct ListUnzip : UnzipDefaults<Unzip<L>, L> {
  using W = ListLike<L>;
  // unzipWithList returns two bare lists, and each is wrapped on its own, so a ZipList comes back
  // as a pair of ZipLists.
  template <class Fn, class XR>
  static auto unzipWith(Fn&& f, const XR& s) {
    auto [a, b] = unzipWithList(std::decay_t<Fn>(std::forward<Fn>(f)), W::un(s));
    return std::pair(W::wrap(std::move(a)), W::wrap(std::move(b)));
  }
  // XP matches every type, so without the constraint the KeepsUnzip probe would select this
  // overload and instantiate unzipWith for DefaultProbe, which has no list in it. With it the
  // probe finds no match and correctly reports that unzip has been replaced.
  template <class XP>
    requires(!std::same_as<XP, DefaultProbe>)
  static auto unzip(const XP& s) {
    return unzipWith(Ident{}, s);
  }
};
// Int positions counted from 0. This replaces the default, which would align first and number the
// cells in a second list.
template <class L>
struct ListOverlayWithIndex : OverlayWithIndexDefaults<OverlayWithIndex<L>, L> {
  using Index = Int;
  using W = ListLike<L>;
  template <class Fn, class XA, class XB>
  static auto ialignWith(Fn&& f, const XA& a, const XB& b) {
    return W::wrap(ialignWithList(std::decay_t<Fn>(std::forward<Fn>(f)), W::un(a), W::un(b)));
  }
};
// The index is counted by IZipStep itself, so no list of pairs is built in between.
template <class L>
struct ListZipWithIndex : ZipWithIndexDefaults<ZipWithIndex<L>, L> {
  using Index = Int;
  using W = ListLike<L>;
  template <class Fn, class XA, class XB>
  static auto izipWith(Fn&& f, const XA& a, const XB& b) {
    return W::wrap(izipWithList(std::decay_t<Fn>(std::forward<Fn>(f)), W::un(a), W::un(b)));
  }
};
template <class L>
struct ListRepeatWithIndex : RepeatWithIndexDefaults<RepeatWithIndex<L>, L> {
  using Index = Int;
  // Calls g directly for each cell, where the default would first build a list holding copies of
  // g.
  template <class G>
  static auto irepeat(G g) {
    return ListLike<L>::wrap(irepeatList(std::move(g)));
  }
};
}  // namespace detail

template <>
struct Overlay<TyCon<List>> : detail::ListOverlay<TyCon<List>> {};
template <>
struct Overlay<TyZipList> : detail::ListOverlay<TyZipList> {};
// The empty list is the identity of align: aligned with xs it leaves each element as a This or
// That.
template <>
struct Align<TyCon<List>> : AlignDefaults<Align<TyCon<List>>, TyCon<List>> {
  template <class A>
  static List<A> nil() {
    return List<A>();
  }
};
template <>
struct Align<TyZipList> : AlignDefaults<Align<TyZipList>, TyZipList> {
  template <class A>
  static ZipList<A> nil() {
    return ZipList<A>(List<A>());
  }
};
template <>
struct Zip<TyCon<List>> : detail::ListZip<TyCon<List>> {};
template <>
struct Zip<TyZipList> : detail::ListZip<TyZipList> {};
// The list has no end, so a zip with it is as long as the other side, whereas aligning it with
// anything gives an endless list as well.
template <>
struct Repeat<TyCon<List>> : RepeatDefaults<Repeat<TyCon<List>>, TyCon<List>> {
  template <class A>
  static List<A> repeat(A x) {
    return strata::repeat(std::move(x));
  }
};
template <>
struct Repeat<TyZipList> : RepeatDefaults<Repeat<TyZipList>, TyZipList> {
  template <class A>
  static ZipList<A> repeat(A x) {
    return ZipList<A>(strata::repeat(std::move(x)));
  }
};
template <>
struct Unzip<TyCon<List>> : detail::ListUnzip<TyCon<List>> {};
template <>
struct Unzip<TyZipList> : detail::ListUnzip<TyZipList> {};
template <>
struct OverlayWithIndex<TyCon<List>> : detail::ListOverlayWithIndex<TyCon<List>> {};
template <>
struct OverlayWithIndex<TyZipList> : detail::ListOverlayWithIndex<TyZipList> {};
template <>
struct ZipWithIndex<TyCon<List>> : detail::ListZipWithIndex<TyCon<List>> {};
template <>
struct ZipWithIndex<TyZipList> : detail::ListZipWithIndex<TyZipList> {};
template <>
struct RepeatWithIndex<TyCon<List>> : detail::ListRepeatWithIndex<TyCon<List>> {};
template <>
struct RepeatWithIndex<TyZipList> : detail::ListRepeatWithIndex<TyZipList> {};

// ---- NonEmpty -----------------------------------------------------------

template <>
struct Overlay<TyCon<NonEmpty>> : OverlayDefaults<Overlay<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  // Both heads exist, so position 0 is These in every case; only the tails can differ in length.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const These<A, B>&>>
  static NonEmpty<R> alignWith(Fn&& f, const NonEmpty<A>& a, const NonEmpty<B>& b) {
    // f is called for the head as an lvalue, and only afterwards forwarded into the tail list. The
    // other order could leave a moved-from f for the head. The head is thus computed at once and
    // the tail on demand.
    R h = std::invoke(f, These<A, B>(a.head(), b.head()));
    return NonEmpty<R>(std::move(h), detail::alignWithList(std::decay_t<Fn>(std::forward<Fn>(f)), a.tail(), b.tail()));
  }
  template <class A, class B>
  static NonEmpty<These<A, B>> align(const NonEmpty<A>& a, const NonEmpty<B>& b) {
    return alignWith(detail::Ident{}, a, b);
  }
};
template <>
struct Zip<TyCon<NonEmpty>> : ZipDefaults<Zip<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  // The result has at least one element because both inputs do. The head is computed first for the
  // same reason as in alignWith: the next line may move f away.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const A&, const B&>>
  static NonEmpty<R> zipWith(Fn&& f, const NonEmpty<A>& a, const NonEmpty<B>& b) {
    R h = std::invoke(f, a.head(), b.head());
    return NonEmpty<R>(std::move(h), strata::zipWith(std::decay_t<Fn>(std::forward<Fn>(f)), a.tail(), b.tail()));
  }
  template <class A, class B>
  static NonEmpty<std::pair<A, B>> zip(const NonEmpty<A>& a, const NonEmpty<B>& b) {
    return zipWith(detail::MkPair{}, a, b);
  }
};
template <>
struct Repeat<TyCon<NonEmpty>> : RepeatDefaults<Repeat<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  // x is needed twice, once as the head and once for the endless tail, so it is copied and not
  // moved.
  template <class A>
  static NonEmpty<A> repeat(A x) {
    return NonEmpty<A>(x, strata::repeat(x));
  }
};
template <>
struct Unzip<TyCon<NonEmpty>> : UnzipDefaults<Unzip<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  // f runs once at the head right away, and once per tail element when the shared mapped list is
  // read. The head's pair p also fixes the element types of both results.
  template <class Fn, class T>
  static auto unzipWith(Fn&& f, const NonEmpty<T>& s) {
    auto p = std::invoke(f, s.head());
    using P = decltype(p);
    auto [as, bs] = detail::unzipWithList(std::decay_t<Fn>(std::forward<Fn>(f)), s.tail());
    return std::pair(NonEmpty<typename P::first_type>(p.first, std::move(as)),
                     NonEmpty<typename P::second_type>(p.second, std::move(bs)));
  }
  template <class A, class B>
  static std::pair<NonEmpty<A>, NonEmpty<B>> unzip(const NonEmpty<std::pair<A, B>>& s) {
    return unzipWith(detail::Ident{}, s);
  }
};
template <>
struct OverlayWithIndex<TyCon<NonEmpty>> : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  using Index = Int;
  // The head takes index 0 and the tail list starts counting at 1. For a = 10, 20 and b = 7 the
  // calls are f(0, These 10 7) and f(1, This 20).
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const Int&, const These<A, B>&>>
  static NonEmpty<R> ialignWith(Fn&& f, const NonEmpty<A>& a, const NonEmpty<B>& b) {
    R h = std::invoke(f, Int(0), These<A, B>(a.head(), b.head()));
    return NonEmpty<R>(std::move(h), detail::ialignWithList(std::decay_t<Fn>(std::forward<Fn>(f)), a.tail(), b.tail(), 1));
  }
};
template <>
struct ZipWithIndex<TyCon<NonEmpty>> : ZipWithIndexDefaults<ZipWithIndex<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  using Index = Int;
  // Index 0 belongs to the head, so the zipped tail starts at 1; f is used for the head before it
  // is forwarded.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const Int&, const A&, const B&>>
  static NonEmpty<R> izipWith(Fn&& f, const NonEmpty<A>& a, const NonEmpty<B>& b) {
    R h = std::invoke(f, Int(0), a.head(), b.head());
    return NonEmpty<R>(std::move(h), detail::izipWithList(std::decay_t<Fn>(std::forward<Fn>(f)), a.tail(), b.tail(), 1));
  }
};
template <>
struct RepeatWithIndex<TyCon<NonEmpty>> : RepeatWithIndexDefaults<RepeatWithIndex<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  using Index = Int;
  // g(0) is computed before g is moved into the tail, which goes on with g(1), g(2) and has no
  // end.
  template <class G, class R = ResultOf<G&, const Int&>>
  static NonEmpty<R> irepeat(G g) {
    R h = std::invoke(g, Int(0));
    return NonEmpty<R>(std::move(h), detail::irepeatList(std::move(g), 1));
  }
};

// ---- Seq ----------------------------------------------------------------
// Whole sequences: one walk of the common prefix, then the longer side's
// surplus, written straight into the result's tree.

namespace detail {
// f is borrowed, not copied, since every call is made before this function returns. The element
// type R comes from f's result with or without the index, so one body serves alignWith and
// ialignWith.
template <bool Indexed, class Fn, class A, class B>
auto alignSeq(Fn& f, const seq::Seq<A>& a, const seq::Seq<B>& b) {
  using T = These<A, B>;
  using R = CallResultT<Indexed, Fn, Int, T>;
  std::vector<R> out;
  // The result has exactly as many elements as the longer input, so the buffer is allocated once.
  out.reserve(static_cast<std::size_t>(std::max(seq::length(a), seq::length(b))));
  Int i = 0;
  // Calls f for the current position and then moves the index on. All three loops go through it,
  // which keeps i in step with the number of elements written.
  auto put = [&](const T& t) {
    if constexpr (Indexed) out.push_back(std::invoke(f, std::as_const(i), t));
    else out.push_back(std::invoke(f, t));
    ++i;
  };
  auto x = a.begin(), xe = a.end();
  auto y = b.begin(), ye = b.end();
  // Stops at the end of the shorter input. At most one of the two loops that follow then has
  // anything left: with lengths 2 and 4, indices 0 and 1 are These, the middle loop does nothing,
  // and indices 2 and 3 are That.
  for (; x != xe && y != ye; ++x, ++y) put(T(*x, *y));
  for (; x != xe; ++x) put(T(This(*x)));
  for (; y != ye; ++y) put(T(That(*y)));
  return seq::fromVector(std::move(out));
}
// The strict counterpart of IZipStep: one walk that stops at the shorter input. f is borrowed
// because no call happens after the return.
template <bool Indexed, class Fn, class A, class B>
auto zipSeq(Fn& f, const seq::Seq<A>& a, const seq::Seq<B>& b) {
  using R = CallResultT<Indexed, Fn, Int, A, B>;
  std::vector<R> out;
  // The shorter length is the exact length of the result.
  out.reserve(static_cast<std::size_t>(std::min(seq::length(a), seq::length(b))));
  Int i = 0;
  auto x = a.begin(), xe = a.end();
  auto y = b.begin(), ye = b.end();
  for (; x != xe && y != ye; ++x, ++y, ++i) {
    if constexpr (Indexed) out.push_back(std::invoke(f, std::as_const(i), *x, *y));
    else out.push_back(std::invoke(f, *x, *y));
  }
  return seq::fromVector(std::move(out));
}
}  // namespace detail

template <>
struct Overlay<TyCon<seq::Seq>> : OverlayDefaults<Overlay<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  // f is passed on as a named reference without a decayed copy, in contrast to the lists: the
  // whole sequence is built before this returns.
  template <class Fn, class A, class B>
  static auto alignWith(Fn&& f, const seq::Seq<A>& a, const seq::Seq<B>& b) {
    return detail::alignSeq<false>(f, a, b);
  }
  template <class A, class B>
  static seq::Seq<These<A, B>> align(const seq::Seq<A>& a, const seq::Seq<B>& b) {
    // alignSeq takes its function by non-const reference, so the temporary Ident needs a name. zip
    // below names its MkPair for the same reason.
    detail::Ident id;
    return detail::alignSeq<false>(id, a, b);
  }
};
template <>
struct Align<TyCon<seq::Seq>> : AlignDefaults<Align<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class A>
  static seq::Seq<A> nil() {
    return seq::Seq<A>();
  }
};
template <>
struct Zip<TyCon<seq::Seq>> : ZipDefaults<Zip<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class Fn, class A, class B>
  static auto zipWith(Fn&& f, const seq::Seq<A>& a, const seq::Seq<B>& b) {
    return detail::zipSeq<false>(f, a, b);
  }
  template <class A, class B>
  static seq::Seq<std::pair<A, B>> zip(const seq::Seq<A>& a, const seq::Seq<B>& b) {
    detail::MkPair mk;
    return detail::zipSeq<false>(mk, a, b);
  }
};
template <>
struct Unzip<TyCon<seq::Seq>> : UnzipDefaults<Unzip<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  // One walk fills both halves, so f is called once per element, in order, and the two results
  // have the length of s.
  template <class Fn, class T>
  static auto unzipWith(Fn&& f, const seq::Seq<T>& s) {
    using P = ResultOf<Fn&, const T&>;
    std::vector<typename P::first_type> as;
    std::vector<typename P::second_type> bs;
    as.reserve(static_cast<std::size_t>(seq::length(s)));
    bs.reserve(static_cast<std::size_t>(seq::length(s)));
    for (const T& x : s) {
      // p is a local copy of f's result, so its two parts can be moved into the separate buffers.
      P p = std::invoke(f, x);
      as.push_back(std::move(p.first));
      bs.push_back(std::move(p.second));
    }
    return std::pair(seq::fromVector(std::move(as)), seq::fromVector(std::move(bs)));
  }
  template <class A, class B>
  static std::pair<seq::Seq<A>, seq::Seq<B>> unzip(const seq::Seq<std::pair<A, B>>& s) {
    return unzipWith(detail::Ident{}, s);
  }
};
template <>
struct OverlayWithIndex<TyCon<seq::Seq>> : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  using Index = Int;
  template <class Fn, class A, class B>
  static auto ialignWith(Fn&& f, const seq::Seq<A>& a, const seq::Seq<B>& b) {
    return detail::alignSeq<true>(f, a, b);
  }
};
template <>
struct ZipWithIndex<TyCon<seq::Seq>> : ZipWithIndexDefaults<ZipWithIndex<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  using Index = Int;
  template <class Fn, class A, class B>
  static auto izipWith(Fn&& f, const seq::Seq<A>& a, const seq::Seq<B>& b) {
    return detail::zipSeq<true>(f, a, b);
  }
};

// ---- Maybe --------------------------------------------------------------

template <>
struct Overlay<TyMaybe> : OverlayDefaults<Overlay<TyMaybe>, TyMaybe> {
  // Four cases with at most one call of f: both sides give These, one side gives This or That, and
  // two empty sides give Nothing without calling f.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const These<A, B>&>>
  static Maybe<R> alignWith(Fn&& f, const Maybe<A>& a, const Maybe<B>& b) {
    using T = These<A, B>;
    if (a) return b ? Maybe<R>(std::invoke(f, T(*a, *b))) : Maybe<R>(std::invoke(f, T(This(*a))));
    if (b) return Maybe<R>(std::invoke(f, T(That(*b))));
    return Nothing;
  }
  template <class A, class B>
  static Maybe<These<A, B>> align(const Maybe<A>& a, const Maybe<B>& b) {
    return alignWith(detail::Ident{}, a, b);
  }
};
template <>
struct Align<TyMaybe> : AlignDefaults<Align<TyMaybe>, TyMaybe> {
  // Nothing holds no position, so aligning a value with it leaves a This.
  template <class A>
  static Maybe<A> nil() {
    return Nothing;
  }
};
template <>
struct Unalign<TyMaybe> : UnalignDefaults<Unalign<TyMaybe>, TyMaybe> {
  // An empty m gives two empty halves and f is not called. Otherwise f is called once and its
  // These decides which halves are filled.
  template <class Fn, class R>
  static auto unalignWith(Fn&& f, const Maybe<R>& m) {
    using T = ResultOf<Fn&, const R&>;
    using A = typename T::here_type;
    using B = typename T::there_type;
    if (!m) return std::pair<Maybe<A>, Maybe<B>>();
    T t = std::invoke(f, *m);
    // here() is read only when t is not a That, and there() only when it is not a This, so each is
    // asked for only where a value exists. These 1 2 gives Just 1 and Just 2; This 1 gives Just 1
    // and Nothing.
    return std::pair<Maybe<A>, Maybe<B>>(t.isThat() ? Maybe<A>() : Maybe<A>(t.here()),
                                         t.isThis() ? Maybe<B>() : Maybe<B>(t.there()));
  }
  template <class A, class B>
  static std::pair<Maybe<A>, Maybe<B>> unalign(const Maybe<These<A, B>>& m) {
    return unalignWith(detail::Ident{}, m);
  }
};
template <>
struct Zip<TyMaybe> : ZipDefaults<Zip<TyMaybe>, TyMaybe> {
  // f is called only if both values exist; a single empty side makes the result empty.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const A&, const B&>>
  static Maybe<R> zipWith(Fn&& f, const Maybe<A>& a, const Maybe<B>& b) {
    if (!a || !b) return Nothing;
    return Maybe<R>(std::invoke(f, *a, *b));
  }
  template <class A, class B>
  static Maybe<std::pair<A, B>> zip(const Maybe<A>& a, const Maybe<B>& b) {
    return zipWith(detail::MkPair{}, a, b);
  }
};
template <>
struct Repeat<TyMaybe> : RepeatDefaults<Repeat<TyMaybe>, TyMaybe> {
  // Just x, the one filled position a Maybe can have. Zipping it with Nothing still gives Nothing.
  template <class A>
  static Maybe<A> repeat(A x) {
    return Maybe<A>(std::move(x));
  }
};
template <>
struct Unzip<TyMaybe> : UnzipDefaults<Unzip<TyMaybe>, TyMaybe> {
  // Both halves are Just or both are Nothing, unlike unalignWith, where one of them may be empty
  // alone.
  template <class Fn, class R>
  static auto unzipWith(Fn&& f, const Maybe<R>& m) {
    using P = ResultOf<Fn&, const R&>;
    using A = typename P::first_type;
    using B = typename P::second_type;
    if (!m) return std::pair<Maybe<A>, Maybe<B>>();
    P p = std::invoke(f, *m);
    return std::pair<Maybe<A>, Maybe<B>>(std::move(p.first), std::move(p.second));
  }
  template <class A, class B>
  static std::pair<Maybe<A>, Maybe<B>> unzip(const Maybe<std::pair<A, B>>& m) {
    return unzipWith(detail::Ident{}, m);
  }
};

// ---- Identity and Tagged: exactly one value, index Unit ------------------

namespace detail {
// W is the tag; wrap/un move between the wrapper and its value.
template <class W>
struct One;
// un returns a reference into the wrapper, so the caller's value must stay alive while it is used;
// wrap takes its value by copy or move and owns it.
template <>
struct One<TyIdentity> {
  template <class A>
  static const A& un(const Identity<A>& x) {
    return x.runIdentity;
  }
  template <class A>
  static Identity<A> wrap(A x) {
    return Identity<A>(std::move(x));
  }
};
// S is fixed by the tag and carried over to the result; A alone changes between un and wrap. Two
// operands with different S do not match un and so do not compile.
template <class S>
struct One<TyCon<tagged::Tagged, S>> {
  template <class A>
  static const A& un(const tagged::Tagged<S, A>& x) {
    return x.unTagged;
  }
  template <class A>
  static tagged::Tagged<S, A> wrap(A x) {
    return tagged::Tagged<S, A>(std::move(x));
  }
};

// Shared by Identity and Tagged. Each side has its one value at all times, so f gets These and
// never This or That, and it is called at once, exactly one time.
template <class W>
struct OneOverlay : OverlayDefaults<Overlay<W>, W> {
  template <class Fn, class XA, class XB>
  static auto alignWith(Fn&& f, const XA& a, const XB& b) {
    using T = These<ArgOf<XA>, ArgOf<XB>>;
    return One<W>::wrap(std::invoke(f, T(One<W>::un(a), One<W>::un(b))));
  }
  template <class XA, class XB>
  static auto align(const XA& a, const XB& b) {
    return alignWith(Ident{}, a, b);
  }
};
// zipWith here calls f once on the two unwrapped values; since no position can be missing, it
// visits the same place as alignWith.
template <class W>
struct OneZip : ZipDefaults<Zip<W>, W> {
  template <class Fn, class XA, class XB>
  static auto zipWith(Fn&& f, const XA& a, const XB& b) {
    return One<W>::wrap(std::invoke(f, One<W>::un(a), One<W>::un(b)));
  }
  template <class XA, class XB>
  static auto zip(const XA& a, const XB& b) {
    return zipWith(MkPair{}, a, b);
  }
};
template <class W>
struct OneRepeat : RepeatDefaults<Repeat<W>, W> {
  template <class A>
  static auto repeat(A x) {
    return One<W>::wrap(std::move(x));
  }
};
template <class W>
struct OneUnzip : UnzipDefaults<Unzip<W>, W> {
  // p is a local value, so its parts are moved into the two wrappers.
  template <class Fn, class XR>
  static auto unzipWith(Fn&& f, const XR& s) {
    auto p = std::invoke(f, One<W>::un(s));
    return std::pair(One<W>::wrap(std::move(p.first)), One<W>::wrap(std::move(p.second)));
  }
  // The constraint keeps the KeepsUnzip probe away from this catch-all overload, as in ListUnzip.
  template <class XP>
    requires(!std::same_as<XP, DefaultProbe>)
  static auto unzip(const XP& s) {
    return unzipWith(Ident{}, s);
  }
};
template <class W>
struct OneOverlayWithIndex : OverlayWithIndexDefaults<OverlayWithIndex<W>, W> {
  using Index = Unit;
  template <class Fn, class XA, class XB>
  static auto ialignWith(Fn&& f, const XA& a, const XB& b) {
    // Binds Unit as the first argument and reuses the plain operation, so the two forms cannot
    // drift apart.
    return OneOverlay<W>::alignWith(detail::atIndex(Unit{}, std::forward<Fn>(f)), a, b);
  }
};
template <class W>
struct OneZipWithIndex : ZipWithIndexDefaults<ZipWithIndex<W>, W> {
  using Index = Unit;
  template <class Fn, class XA, class XB>
  static auto izipWith(Fn&& f, const XA& a, const XB& b) {
    return One<W>::wrap(std::invoke(f, Unit{}, One<W>::un(a), One<W>::un(b)));
  }
};
template <class W>
struct OneRepeatWithIndex : RepeatWithIndexDefaults<RepeatWithIndex<W>, W> {
  using Index = Unit;
  // There is one position, so g is called once with Unit and not kept.
  template <class G>
  static auto irepeat(G g) {
    return One<W>::wrap(std::invoke(g, Unit{}));
  }
};
}  // namespace detail

template <>
struct Overlay<TyIdentity> : detail::OneOverlay<TyIdentity> {};
template <>
struct Zip<TyIdentity> : detail::OneZip<TyIdentity> {};
template <>
struct Repeat<TyIdentity> : detail::OneRepeat<TyIdentity> {};
template <>
struct Unzip<TyIdentity> : detail::OneUnzip<TyIdentity> {};
template <>
struct OverlayWithIndex<TyIdentity> : detail::OneOverlayWithIndex<TyIdentity> {};
template <>
struct ZipWithIndex<TyIdentity> : detail::OneZipWithIndex<TyIdentity> {};
template <>
struct RepeatWithIndex<TyIdentity> : detail::OneRepeatWithIndex<TyIdentity> {};

template <class S>
struct Overlay<TyCon<tagged::Tagged, S>> : detail::OneOverlay<TyCon<tagged::Tagged, S>> {};
template <class S>
struct Zip<TyCon<tagged::Tagged, S>> : detail::OneZip<TyCon<tagged::Tagged, S>> {};
template <class S>
struct Repeat<TyCon<tagged::Tagged, S>> : detail::OneRepeat<TyCon<tagged::Tagged, S>> {};
template <class S>
struct Unzip<TyCon<tagged::Tagged, S>> : detail::OneUnzip<TyCon<tagged::Tagged, S>> {};
template <class S>
struct OverlayWithIndex<TyCon<tagged::Tagged, S>> : detail::OneOverlayWithIndex<TyCon<tagged::Tagged, S>> {};
template <class S>
struct ZipWithIndex<TyCon<tagged::Tagged, S>> : detail::OneZipWithIndex<TyCon<tagged::Tagged, S>> {};
template <class S>
struct RepeatWithIndex<TyCon<tagged::Tagged, S>> : detail::OneRepeatWithIndex<TyCon<tagged::Tagged, S>> {};

// Maybe's indexed forms: the unit index.
template <>
struct OverlayWithIndex<TyMaybe> : OverlayWithIndexDefaults<OverlayWithIndex<TyMaybe>, TyMaybe> {
  using Index = Unit;
  template <class Fn, class A, class B>
  static auto ialignWith(Fn&& f, const Maybe<A>& a, const Maybe<B>& b) {
    // atIndex turns f(Unit, t) into the one-argument function that alignWith expects. For two
    // empty sides f is still not called.
    return Overlay<TyMaybe>::alignWith(detail::atIndex(Unit{}, std::forward<Fn>(f)), a, b);
  }
};
template <>
struct ZipWithIndex<TyMaybe> : ZipWithIndexDefaults<ZipWithIndex<TyMaybe>, TyMaybe> {
  using Index = Unit;
  template <class Fn, class A, class B>
  static auto izipWith(Fn&& f, const Maybe<A>& a, const Maybe<B>& b) {
    return Zip<TyMaybe>::zipWith(detail::atIndex(Unit{}, std::forward<Fn>(f)), a, b);
  }
};
template <>
struct RepeatWithIndex<TyMaybe> : RepeatWithIndexDefaults<RepeatWithIndex<TyMaybe>, TyMaybe> {
  using Index = Unit;
  // Always a filled Maybe; the element type is whatever g returns for Unit.
  template <class G>
  static auto irepeat(G g) {
    return Maybe<ResultOf<G&, const Unit&>>(std::invoke(g, Unit{}));
  }
};

// ---- Proxy: no position; nothing is examined, no function called --------

template <>
struct Overlay<TyProxy> : OverlayDefaults<Overlay<TyProxy>, TyProxy> {
  template <class A, class B>
  static Proxy<These<A, B>> align(Proxy<A>, Proxy<B>) {
    return {};
  }
  // The result type is worked out from f's signature, so f must be callable with a These of the
  // two element types even though it is not called.
  template <class Fn, class A, class B>
  static Proxy<ResultOf<Fn&, const These<A, B>&>> alignWith(Fn&&, Proxy<A>, Proxy<B>) {
    return {};
  }
};
template <>
struct Align<TyProxy> : AlignDefaults<Align<TyProxy>, TyProxy> {
  template <class A>
  static Proxy<A> nil() {
    return {};
  }
};
template <>
struct Unalign<TyProxy> : UnalignDefaults<Unalign<TyProxy>, TyProxy> {
  template <class A, class B>
  static std::pair<Proxy<A>, Proxy<B>> unalign(Proxy<These<A, B>>) {
    return {};
  }
  // f's result must be a These type, since both element types of the answer are taken from it.
  template <class Fn, class R, class T = ResultOf<Fn&, const R&>>
  static std::pair<Proxy<typename T::here_type>, Proxy<typename T::there_type>> unalignWith(Fn&&, Proxy<R>) {
    return {};
  }
};
template <>
struct Zip<TyProxy> : ZipDefaults<Zip<TyProxy>, TyProxy> {
  template <class A, class B>
  static Proxy<std::pair<A, B>> zip(Proxy<A>, Proxy<B>) {
    return {};
  }
  template <class Fn, class A, class B>
  static Proxy<ResultOf<Fn&, const A&, const B&>> zipWith(Fn&&, Proxy<A>, Proxy<B>) {
    return {};
  }
};
template <>
struct Repeat<TyProxy> : RepeatDefaults<Repeat<TyProxy>, TyProxy> {
  template <class A>
  static Proxy<A> repeat(A) {
    return {};
  }
};
template <>
struct Unzip<TyProxy> : UnzipDefaults<Unzip<TyProxy>, TyProxy> {
  template <class A, class B>
  static std::pair<Proxy<A>, Proxy<B>> unzip(Proxy<std::pair<A, B>>) {
    return {};
  }
  template <class Fn, class R, class P = ResultOf<Fn&, const R&>>
  static std::pair<Proxy<typename P::first_type>, Proxy<typename P::second_type>> unzipWith(Fn&&, Proxy<R>) {
    return {};
  }
};
// Void as the index says that no position exists. The function must still accept a Void argument
// for its result type to be formed.
template <>
struct OverlayWithIndex<TyProxy> : OverlayWithIndexDefaults<OverlayWithIndex<TyProxy>, TyProxy> {
  using Index = Void;
  template <class Fn, class A, class B>
  static Proxy<ResultOf<Fn&, const Void&, const These<A, B>&>> ialignWith(Fn&&, Proxy<A>, Proxy<B>) {
    return {};
  }
};
template <>
struct ZipWithIndex<TyProxy> : ZipWithIndexDefaults<ZipWithIndex<TyProxy>, TyProxy> {
  using Index = Void;
  template <class Fn, class A, class B>
  static Proxy<ResultOf<Fn&, const Void&, const A&, const B&>> izipWith(Fn&&, Proxy<A>, Proxy<B>) {
    return {};
  }
};
template <>
struct RepeatWithIndex<TyProxy> : RepeatWithIndexDefaults<RepeatWithIndex<TyProxy>, TyProxy> {
  using Index = Void;
  template <class G>
  static Proxy<ResultOf<G&, const Void&>> irepeat(G) {
    return {};
  }
};

// ---- Functions from E: the index is the argument ------------------------

template <class E>
struct Overlay<TyConFn<E>> : OverlayDefaults<Overlay<TyConFn<E>>, TyConFn<E>> {
  // Nothing is computed until the resulting function is called. Each call then runs f and g on the
  // same argument and passes both results to h. Every argument has a value on both sides, so h
  // receives These in every case.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const These<A, B>&>>
  static Function<R(E)> alignWith(Fn&& h, const Function<A(E)>& f, const Function<B(E)>& g) {
    // h, f and g are stored by value because the returned function may outlive all of them. The
    // closure is not mutable, so h has to be callable as a const object.
    return Function<R(E)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), f, g](const E& x) -> R {
      return std::invoke(h, These<A, B>(f(x), g(x)));
    });
  }
  template <class A, class B>
  static Function<These<A, B>(E)> align(const Function<A(E)>& f, const Function<B(E)>& g) {
    return alignWith(detail::Ident{}, f, g);
  }
};
template <class E>
struct Zip<TyConFn<E>> : ZipDefaults<Zip<TyConFn<E>>, TyConFn<E>> {
  // The same delayed scheme as alignWith with the two results passed separately: zipping x + 1 and
  // x * 2 with plus gives, at 5, 6 + 10 = 16.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const A&, const B&>>
  static Function<R(E)> zipWith(Fn&& h, const Function<A(E)>& f, const Function<B(E)>& g) {
    return Function<R(E)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), f, g](const E& x) -> R { return std::invoke(h, f(x), g(x)); });
  }
  template <class A, class B>
  static Function<std::pair<A, B>(E)> zip(const Function<A(E)>& f, const Function<B(E)>& g) {
    return zipWith(detail::MkPair{}, f, g);
  }
};
template <class E>
struct Repeat<TyConFn<E>> : RepeatDefaults<Repeat<TyConFn<E>>, TyConFn<E>> {
  // The constant function: the argument is ignored and each call returns a copy of v.
  template <class A>
  static Function<A(E)> repeat(A v) {
    return Function<A(E)>([v = std::move(v)](const E&) { return v; });
  }
};
template <class E>
struct OverlayWithIndex<TyConFn<E>> : OverlayWithIndexDefaults<OverlayWithIndex<TyConFn<E>>, TyConFn<E>> {
  using Index = E;
  // The index of a function's position is its argument, so h gets x itself next to the two results
  // at x.
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const E&, const These<A, B>&>>
  static Function<R(E)> ialignWith(Fn&& h, const Function<A(E)>& f, const Function<B(E)>& g) {
    return Function<R(E)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), f, g](const E& x) -> R {
      return std::invoke(h, x, These<A, B>(f(x), g(x)));
    });
  }
};
template <class E>
struct ZipWithIndex<TyConFn<E>> : ZipWithIndexDefaults<ZipWithIndex<TyConFn<E>>, TyConFn<E>> {
  using Index = E;
  template <class Fn, class A, class B, class R = ResultOf<Fn&, const E&, const A&, const B&>>
  static Function<R(E)> izipWith(Fn&& h, const Function<A(E)>& f, const Function<B(E)>& g) {
    return Function<R(E)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), f, g](const E& x) -> R { return std::invoke(h, x, f(x), g(x)); });
  }
};
template <class E>
struct RepeatWithIndex<TyConFn<E>> : RepeatWithIndexDefaults<RepeatWithIndex<TyConFn<E>>, TyConFn<E>> {
  using Index = E;
  // g itself.
  template <class G, class R = ResultOf<G&, const E&>>
  static Function<R(E)> irepeat(G g) {
    return Function<R(E)>(std::move(g));
  }
};

// ---- Rose trees ---------------------------------------------------------
// Child lists are produced on demand, so the endless tree of repeat can be
// zipped with any finite tree.

namespace detail {
// Applies f to the root at once, and to a child only when that child's cell in the list is asked
// for. An endless tree can therefore be mapped.
template <class Fn, class A, class R = ResultOf<Fn&, const A&>>
tree::Tree<R> lazyTreeMap(const Fn& f, const tree::Tree<A>& t) {
  // The closure holds f by value because the child list is read after this call has returned.
  return tree::Tree<R>(std::invoke(f, t.rootLabel),
                       list::map([f](const tree::Tree<A>& k) { return lazyTreeMap(f, k); }, t.subForest));
}
// Aligns the roots, then the child lists by position. For 1 with children 2 and 3, and 10 with
// child 20, the root is These 1 10 and the children are These 2 20 and This 3.
template <class Fn, class A, class B, class R = ResultOf<Fn&, const These<A, B>&>>
tree::Tree<R> alignTree(const Fn& f, const tree::Tree<A>& s, const tree::Tree<B>& t) {
  using T = These<tree::Tree<A>, tree::Tree<B>>;
  // Handles one position of the child lists. Where both trees have a child the alignment goes one
  // level deeper; where only one has it, the whole subtree below is mapped with This or That, as
  // nothing can meet it on the other side.
  auto kid = [f](const T& k) -> tree::Tree<R> {
    if (k.isThese()) return alignTree(f, k.here(), k.there());
    if (k.isThis()) return lazyTreeMap([f](const A& x) { return R(std::invoke(f, These<A, B>(This(x)))); }, k.here());
    return lazyTreeMap([f](const B& y) { return R(std::invoke(f, These<A, B>(That(y)))); }, k.there());
  };
  // The roots are combined right away, the children on demand through the list alignment, so
  // recursion goes only as deep as the consumer reads.
  return tree::Tree<R>(std::invoke(f, These<A, B>(s.rootLabel, t.rootLabel)),
                       alignWithList(std::move(kid), s.subForest, t.subForest));
}
// Keeps a node only where both trees have one at the same path. A child list stops at the shorter
// of the two, which is why a finite tree zipped with an endless one is finite.
template <class Fn, class A, class B, class R = ResultOf<Fn&, const A&, const B&>>
tree::Tree<R> zipTree(const Fn& f, const tree::Tree<A>& s, const tree::Tree<B>& t) {
  return tree::Tree<R>(
      std::invoke(f, s.rootLabel, t.rootLabel),
      strata::zipWith([f](const tree::Tree<A>& a, const tree::Tree<B>& b) { return zipTree(f, a, b); }, s.subForest, t.subForest));
}
// One node and one cell in all: the child list repeats the node, which holds
// that list (a knot, freed with the last outside handle).
template <class A>
tree::Tree<A> repeatTree(const A& v) {
  using T = tree::Tree<A>;
  return T(v, List<T>::template knot<&T::subForest>(T(v)));
}
}  // namespace detail

template <>
struct Overlay<TyCon<tree::Tree>> : OverlayDefaults<Overlay<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  // f is decayed to an owned copy, since unread child lists keep it after the return.
  template <class Fn, class A, class B>
  static auto alignWith(Fn&& f, const tree::Tree<A>& s, const tree::Tree<B>& t) {
    return detail::alignTree(std::decay_t<Fn>(std::forward<Fn>(f)), s, t);
  }
  template <class A, class B>
  static tree::Tree<These<A, B>> align(const tree::Tree<A>& s, const tree::Tree<B>& t) {
    return detail::alignTree(detail::Ident{}, s, t);
  }
};
template <>
struct Zip<TyCon<tree::Tree>> : ZipDefaults<Zip<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class Fn, class A, class B>
  static auto zipWith(Fn&& f, const tree::Tree<A>& s, const tree::Tree<B>& t) {
    return detail::zipTree(std::decay_t<Fn>(std::forward<Fn>(f)), s, t);
  }
  template <class A, class B>
  static tree::Tree<std::pair<A, B>> zip(const tree::Tree<A>& s, const tree::Tree<B>& t) {
    return detail::zipTree(detail::MkPair{}, s, t);
  }
};
template <>
struct Repeat<TyCon<tree::Tree>> : RepeatDefaults<Repeat<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class A>
  static tree::Tree<A> repeat(A v) {
    return detail::repeatTree(v);
  }
};
template <>
struct Unzip<TyCon<tree::Tree>> : UnzipDefaults<Unzip<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  // f applied once per node: both halves read one mapped tree.
  template <class Fn, class T>
  static auto unzipWith(Fn&& f, const tree::Tree<T>& t) {
    // The mapped tree is built on demand, and both projections below read it by their own pace;
    // they do not apply f themselves.
    auto mapped = detail::lazyTreeMap(std::decay_t<Fn>(std::forward<Fn>(f)), t);
    return std::pair(detail::lazyTreeMap(detail::First{}, mapped), detail::lazyTreeMap(detail::Second{}, mapped));
  }
  template <class A, class B>
  static std::pair<tree::Tree<A>, tree::Tree<B>> unzip(const tree::Tree<std::pair<A, B>>& t) {
    return unzipWith(detail::Ident{}, t);
  }
};

// ---- Padded zips and alignment helpers ---------------------------------

// a's value, b's value, or the two combined by A's <> (a's on the left).
template <class F, class FA>
FA salignAt(const FA& a, const FA& b) {
  using A = ArgOf<FA>;
  return Overlay<F>::alignWith(
      [](const These<A, A>& t) { return t.isThese() ? Semigroup<A>::sappend(t.here(), t.there()) : t.isThis() ? t.here() : t.there(); },
      a, b);
}
template <class FA>
FA salign(const FA& a, const FA& b) {
  return salignAt<TagOf<FA>>(a, b);
}

namespace detail {
// Splits a These into two optional values: These x y gives Just x and Just y, This x gives Just x
// and Nothing, That y gives Nothing and Just y. At least one of the two is filled.
struct MarkPad {
  template <class A, class B>
  std::pair<Maybe<A>, Maybe<B>> operator()(const These<A, B>& t) const {
    return {t.isThat() ? Maybe<A>() : Maybe<A>(t.here()), t.isThis() ? Maybe<B>() : Maybe<B>(t.there())};
  }
};
}  // namespace detail

// (Just x, Just y), (Just x, Nothing) or (Nothing, Just y) at every position.
template <class FA, class FB>
auto padZip(const FA& a, const FB& b) {
  return Overlay<TagOf<FA>>::alignWith(detail::MarkPad{}, a, b);
}
// The same walk as padZip, but g is applied to the two optional values as each position is made,
// so no container of pairs is built first. g is owned because lists and other on-demand containers
// call it later.
template <class Fn, class FA, class FB>
auto padZipWith(Fn&& f, const FA& a, const FB& b) {
  using A = ArgOf<FA>;
  using B = ArgOf<FB>;
  return Overlay<TagOf<FA>>::alignWith(
      [g = std::decay_t<Fn>(std::forward<Fn>(f))](const These<A, B>& t) {
        auto [x, y] = detail::MarkPad{}(t);
        return std::invoke(g, x, y);
      },
      a, b);
}

namespace detail {
// One element per element of ys; the surplus of xs is never walked, so the
// result ends where ys does even when xs is endless.
template <class Fn, class A, class B, class R>
struct LPadStep {
  STRATA_NO_UNIQUE_ADDRESS Fn f;
  ListCursor<A> xs;
  ListCursor<B> ys;
  // y is asked for first, and its end finishes the list before xs is touched. lpadZip of 1 with
  // 'a', 'b' gives (Just 1, 'a') and then (Nothing, 'b').
  void operator()(ListOut<R>& out) {
    const B* y = ys.first();
    if (!y) return;
    const A* x = xs.first();
    R r = std::invoke(f, x ? Maybe<A>(*x) : Maybe<A>(), *y);
    // An ended xs is not advanced. It stays at its end, so each later step finds no x and pads
    // with Nothing.
    if (x) xs.drop1();
    ys.drop1();
    out.yield(std::move(r));
  }
};
}  // namespace detail

// f (Just x) y at the common places, then f Nothing y for the rest of ys.
template <class Fn, class A, class B, class R = ResultOf<Fn&, const Maybe<A>&, const B&>>
List<R> lpadZipWith(Fn f, List<A> xs, List<B> ys) {
  return kiln::ListCore::generate<R, detail::LPadStep<Fn, A, B, R>>(std::move(f), std::move(xs), std::move(ys));
}
template <class A, class B>
List<std::pair<Maybe<A>, B>> lpadZip(List<A> xs, List<B> ys) {
  return lpadZipWith([](const Maybe<A>& x, const B& y) { return std::pair<Maybe<A>, B>(x, y); }, std::move(xs), std::move(ys));
}
// f x (Just y) at the common places, then f x Nothing for the rest of xs.
template <class Fn, class A, class B, class R = ResultOf<Fn&, const A&, const Maybe<B>&>>
List<R> rpadZipWith(Fn f, List<A> xs, List<B> ys) {
  // Rpad is lpad with the sides exchanged: the lists are swapped on the way in and the arguments
  // swapped back before f sees them. Hence it is xs that sets the length here, as in rpadZip of 1,
  // 2 with 'a', which gives (1, Just 'a') and (2, Nothing).
  return lpadZipWith([f = std::move(f)](const Maybe<B>& y, const A& x) { return std::invoke(f, x, y); }, std::move(ys), std::move(xs));
}
template <class A, class B>
List<std::pair<A, Maybe<B>>> rpadZip(List<A> xs, List<B> ys) {
  return rpadZipWith([](const A& x, const Maybe<B>& y) { return std::pair<A, Maybe<B>>(x, y); }, std::move(xs), std::move(ys));
}

// The two component mappings of any functor of pairs.
template <class FP>
auto unzipDefault(const FP& s) {
  using F = TagOf<FP>;
  return std::pair(Functor<F>::fmap(detail::First{}, s), Functor<F>::fmap(detail::Second{}, s));
}

// ---- Ordered and integer maps -------------------------------------------

namespace detail {
// Combines two ordered maps key by key, by one of two routes chosen from their sizes. Both give
// the same keys, but only the walk below is written to call f in ascending key order, so f should
// not depend on the order of its calls.
template <bool Indexed, class Fn, class K, class V, class U>
auto alignMap(Fn& f, const map::Map<K, V>& a, const map::Map<K, U>& b) {
  using T = These<V, U>;
  using W = CallResultT<Indexed, Fn, K, T>;
  using R = std::pair<K, W>;
  // Used at once, as the closures below: the map is built before this returns.
  auto call = [&f](const K& k, const T& t) -> W {
    if constexpr (Indexed) return std::invoke(f, k, t);
    else return std::invoke(f, t);
  };
  auto onlyA = [&call](const std::pair<K, V>& x) { return R(x.first, call(x.first, T(This(x.second)))); };
  auto onlyB = [&call](const std::pair<K, U>& y) { return R(y.first, call(y.first, T(That(y.second)))); };
  // The key stored is a's. This matters only for a key type where two keys that compare equal can
  // still be told apart.
  auto both = [&call](const std::pair<K, V>& x, const std::pair<K, U>& y) { return R(x.first, call(x.first, T(x.second, y.second))); };
  // Maps of comparable sizes: one ascending walk and a balanced build. A far
  // smaller side: the tree merge, which splits the other side at its keys
  // and maps a subtree held by one side whole.
  const Int na = map::size(a), nb = map::size(b);
  // Sizes 100 and 5 take the merge, since 100 > 40; sizes 100 and 20 take the walk, since neither
  // 100 > 160 nor 20 > 800. A single empty side goes to the merge, because any positive size
  // exceeds 0, and two empty maps fall through to the walk, which builds an empty result.
  if (na > 8 * nb || nb > 8 * na)
    return map::Map<K, W>(strata::kiln::bt::mergeMap<map::KeyFirst, R>(a.tree(), b.tree(), onlyA, onlyB, both));
  std::vector<R> out;
  // Upper limit of the result, reached when no key is shared; every shared key takes one slot
  // fewer.
  out.reserve(static_cast<std::size_t>(na + nb));
  auto i = a.begin(), ie = a.end();
  auto j = b.begin(), je = b.end();
  while (i != ie && j != je) {
    // Only operator< on the keys is used: if neither key is smaller, they are the same and both
    // iterators move. Keys 1, 3 against 2, 3 give onlyA for 1, onlyB for 2 and both for 3.
    if (i->first < j->first) out.push_back(onlyA(*i++));
    else if (j->first < i->first) out.push_back(onlyB(*j++));
    else out.push_back(both(*i++, *j++));
  }
  // One map has ended here, so at most one of these two loops runs. Its remaining keys are greater
  // than every key written so far.
  for (; i != ie; ++i) out.push_back(onlyA(*i));
  for (; j != je; ++j) out.push_back(onlyB(*j));
  // fromDistinctAscList relies on strictly ascending keys. The walk guarantees them, because it
  // writes the smaller key first and joins equal keys into one entry; a change to the loop must
  // keep this.
  return map::fromDistinctAscList(std::move(out));
}
}  // namespace detail

template <class K>
struct Overlay<TyCon<map::Map, K>> : OverlayDefaults<Overlay<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  // f can be borrowed because alignMap finishes the map before returning. align itself comes from
  // the defaults, which call this with Ident.
  template <class Fn, class V, class U>
  static auto alignWith(Fn&& f, const map::Map<K, V>& a, const map::Map<K, U>& b) {
    return detail::alignMap<false>(f, a, b);
  }
};
template <class K>
struct Align<TyCon<map::Map, K>> : AlignDefaults<Align<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  template <class A>
  static map::Map<K, A> nil() {
    return {};
  }
};
template <class K>
struct Unalign<TyCon<map::Map, K>> : UnalignDefaults<Unalign<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  // Two filtering passes over m: the first keeps the keys whose value has a left part, the second
  // those with a right part. A key holding These appears in both results. From 1: These a b and 2:
  // This c come the maps 1: a, 2: c and 1: b.
  template <class A, class B>
  static std::pair<map::Map<K, A>, map::Map<K, B>> unalign(const map::Map<K, These<A, B>>& m) {
    auto here = [](const K&, const These<A, B>& t) { return these::justHere(t); };
    auto there = [](const K&, const These<A, B>& t) { return these::justThere(t); };
    return {map::mapMaybeWithKey(here, m), map::mapMaybeWithKey(there, m)};
  }
};
template <class K>
struct Zip<TyCon<map::Map, K>> : ZipDefaults<Zip<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  // A zip keeps the keys both maps hold, which is the intersection. f is lent by reference, as the
  // intersection is complete on return.
  template <class Fn, class V, class U>
  static auto zipWith(Fn&& f, const map::Map<K, V>& a, const map::Map<K, U>& b) {
    return map::intersectionWith(detail::usedAtOnce(f), a, b);
  }
  template <class V, class U>
  static map::Map<K, std::pair<V, U>> zip(const map::Map<K, V>& a, const map::Map<K, U>& b) {
    return map::intersectionWith(detail::MkPair{}, a, b);
  }
};
template <class K>
struct Unzip<TyCon<map::Map, K>> : UnzipDefaults<Unzip<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  // Both halves have the same keys as m. unzipWith is inherited: it maps f over m first and then
  // comes here.
  template <class A, class B>
  static std::pair<map::Map<K, A>, map::Map<K, B>> unzip(const map::Map<K, std::pair<A, B>>& m) {
    return {map::map(detail::First{}, m), map::map(detail::Second{}, m)};
  }
};
template <class K>
struct OverlayWithIndex<TyCon<map::Map, K>> : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  using Index = K;
  template <class Fn, class V, class U>
  static auto ialignWith(Fn&& f, const map::Map<K, V>& a, const map::Map<K, U>& b) {
    return detail::alignMap<true>(f, a, b);
  }
};
template <class K>
struct ZipWithIndex<TyCon<map::Map, K>> : ZipWithIndexDefaults<ZipWithIndex<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  using Index = K;
  // The key is the index, so the key-aware intersection already has the right argument order: key,
  // left, right.
  template <class Fn, class V, class U>
  static auto izipWith(Fn&& f, const map::Map<K, V>& a, const map::Map<K, U>& b) {
    return map::intersectionWithKey(detail::usedAtOnce(f), a, b);
  }
};

// IntMap has Map<Int, V>'s tree: its operations are Map's, rewrapped.
template <>
struct Overlay<TyCon<intmap::IntMap>> : OverlayDefaults<Overlay<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  // Works on the underlying maps and wraps the result; the element type is read from the map that
  // comes back, since it depends on f.
  template <class Fn, class V, class U>
  static auto alignWith(Fn&& f, const intmap::IntMap<V>& a, const intmap::IntMap<U>& b) {
    auto m = detail::alignMap<false>(f, a.asMap(), b.asMap());
    return intmap::IntMap<typename decltype(m)::mapped_type>(std::move(m));
  }
};
template <>
struct Align<TyCon<intmap::IntMap>> : AlignDefaults<Align<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class A>
  static intmap::IntMap<A> nil() {
    return {};
  }
};
template <>
struct Unalign<TyCon<intmap::IntMap>> : UnalignDefaults<Unalign<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class A, class B>
  static std::pair<intmap::IntMap<A>, intmap::IntMap<B>> unalign(const intmap::IntMap<These<A, B>>& m) {
    // Int is the key type of the underlying map, so Map's splitting is reused and the two results
    // are moved into IntMap wrappers.
    auto [l, r] = Unalign<TyCon<map::Map, Int>>::unalign(m.asMap());
    return {intmap::IntMap<A>(std::move(l)), intmap::IntMap<B>(std::move(r))};
  }
};
template <>
struct Zip<TyCon<intmap::IntMap>> : ZipDefaults<Zip<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class Fn, class V, class U>
  static auto zipWith(Fn&& f, const intmap::IntMap<V>& a, const intmap::IntMap<U>& b) {
    return intmap::intersectionWith(detail::usedAtOnce(f), a, b);
  }
  template <class V, class U>
  static intmap::IntMap<std::pair<V, U>> zip(const intmap::IntMap<V>& a, const intmap::IntMap<U>& b) {
    return intmap::intersectionWith(detail::MkPair{}, a, b);
  }
};
// Only unzip is defined; the inherited unzipWith maps f over the map and then splits it here.
template <>
struct Unzip<TyCon<intmap::IntMap>> : UnzipDefaults<Unzip<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class A, class B>
  static std::pair<intmap::IntMap<A>, intmap::IntMap<B>> unzip(const intmap::IntMap<std::pair<A, B>>& m) {
    return {intmap::map(detail::First{}, m), intmap::map(detail::Second{}, m)};
  }
};
template <>
struct OverlayWithIndex<TyCon<intmap::IntMap>>
    : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  using Index = Int;
  template <class Fn, class V, class U>
  static auto ialignWith(Fn&& f, const intmap::IntMap<V>& a, const intmap::IntMap<U>& b) {
    // The indexed form hands f the Int key first; the rest is the same as alignWith above.
    auto m = detail::alignMap<true>(f, a.asMap(), b.asMap());
    return intmap::IntMap<typename decltype(m)::mapped_type>(std::move(m));
  }
};
template <>
struct ZipWithIndex<TyCon<intmap::IntMap>> : ZipWithIndexDefaults<ZipWithIndex<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  using Index = Int;
  template <class Fn, class V, class U>
  static auto izipWith(Fn&& f, const intmap::IntMap<V>& a, const intmap::IntMap<U>& b) {
    return intmap::intersectionWithKey(detail::usedAtOnce(f), a, b);
  }
};

// ---- Hash maps ----------------------------------------------------------
// align is the union of the two maps wrapped in This and That; the union
// hands the first map's value first (collision nodes too), so the merge
// always meets This then That.

namespace detail {
[[noreturn]] void hashMapMergeFailed();
// Called only for keys that both maps hold. Each value from the first map was wrapped as This and
// each from the second as That, so the merge puts the two parts into one These.
struct MergeThese {
  template <class A, class B>
  These<A, B> operator()(const These<A, B>& x, const These<A, B>& y) const {
    if (x.isThis() && y.isThat()) return These<A, B>(x.here(), y.there());
    // Reached only if the union passed the values in some other order or form. It does not return,
    // which is why the function needs no value here.
    hashMapMergeFailed();
  }
};
// Wraps both maps to one common element type so that a plain union can join them. A key held by
// one map keeps its This or That, and a shared key goes through MergeThese.
template <class K, class V, class U>
hashmap::HashMap<K, These<V, U>> alignHashMap(const hashmap::HashMap<K, V>& a, const hashmap::HashMap<K, U>& b) {
  using T = These<V, U>;
  auto bs = hashmap::map([](const U& y) { return T(That(y)); }, b);
  auto as = hashmap::map([](const V& x) { return T(This(x)); }, a);
  // as has to be the first argument. With the two exchanged, MergeThese would meet That before
  // This on the first shared key and raise the internal error.
  return hashmap::unionWith(MergeThese{}, as, bs);
}
}  // namespace detail

template <class K>
struct Overlay<TyCon<hashmap::HashMap, K>> : OverlayDefaults<Overlay<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  // Only align is defined, so alignWith is the inherited one: it builds the map of These and then
  // maps f over it.
  template <class V, class U>
  static hashmap::HashMap<K, These<V, U>> align(const hashmap::HashMap<K, V>& a, const hashmap::HashMap<K, U>& b) {
    return detail::alignHashMap(a, b);
  }
};
template <class K>
struct Align<TyCon<hashmap::HashMap, K>> : AlignDefaults<Align<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  template <class A>
  static hashmap::HashMap<K, A> nil() {
    return {};
  }
};
template <class K>
struct Unalign<TyCon<hashmap::HashMap, K>> : UnalignDefaults<Unalign<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  // As for Map, m is filtered twice, and a key holding These lands in both results.
  template <class A, class B>
  static std::pair<hashmap::HashMap<K, A>, hashmap::HashMap<K, B>> unalign(const hashmap::HashMap<K, These<A, B>>& m) {
    return {hashmap::mapMaybe([](const These<A, B>& t) { return these::justHere(t); }, m),
            hashmap::mapMaybe([](const These<A, B>& t) { return these::justThere(t); }, m)};
  }
};
template <class K>
struct Zip<TyCon<hashmap::HashMap, K>> : ZipDefaults<Zip<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  template <class Fn, class V, class U>
  static auto zipWith(Fn&& f, const hashmap::HashMap<K, V>& a, const hashmap::HashMap<K, U>& b) {
    return hashmap::intersectionWith(detail::usedAtOnce(f), a, b);
  }
  template <class V, class U>
  static hashmap::HashMap<K, std::pair<V, U>> zip(const hashmap::HashMap<K, V>& a, const hashmap::HashMap<K, U>& b) {
    return hashmap::intersectionWith(detail::MkPair{}, a, b);
  }
};
template <class K>
struct Unzip<TyCon<hashmap::HashMap, K>> : UnzipDefaults<Unzip<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  template <class A, class B>
  static std::pair<hashmap::HashMap<K, A>, hashmap::HashMap<K, B>> unzip(const hashmap::HashMap<K, std::pair<A, B>>& m) {
    return {hashmap::map(detail::First{}, m), hashmap::map(detail::Second{}, m)};
  }
};
// ialignWith is the inherited default: align first, then the functor's imap passes each key to f.
template <class K>
struct OverlayWithIndex<TyCon<hashmap::HashMap, K>>
    : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  using Index = K;
};
template <class K>
struct ZipWithIndex<TyCon<hashmap::HashMap, K>>
    : ZipWithIndexDefaults<ZipWithIndex<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  using Index = K;
  // Defined directly so that no map of pairs is built first, as the default would do.
  template <class Fn, class V, class U>
  static auto izipWith(Fn&& f, const hashmap::HashMap<K, V>& a, const hashmap::HashMap<K, U>& b) {
    return hashmap::intersectionWithKey(detail::usedAtOnce(f), a, b);
  }
};

// ---- Vectors ------------------------------------------------------------
// One pass over both inputs, one allocation of the result's exact length.

namespace detail {
// The result has the longer length n or m, and k is the length of the common part. Everything is
// captured by reference, which is allowed because no call is made after the return.
template <bool Indexed, class Fn, class A, class B>
auto alignVector(Fn& f, const vector::Vector<A>& xs, const vector::Vector<B>& ys) {
  using T = These<A, B>;
  const Int n = xs.size(), m = ys.size(), k = std::min(n, m);
  // Used at once: generate fills the vector before it returns.
  auto at = [&](Int i) {
    if constexpr (Indexed) return [&f, i](const T& t) { return std::invoke(f, i, t); };
    else return [&f](const T& t) { return std::invoke(f, t); };
  };
  return vector::generate(std::max(n, m), [&](Int i) {
    auto g = at(i);
    // The order of the tests keeps the reads in range. With n = 2 and m = 4, k is 2: i = 0 and 1
    // read both vectors, and i = 2 and 3 fail i < n and read only ys. With the lengths exchanged,
    // i = 2 and 3 read only xs.
    return i < k ? g(T(xs[i], ys[i])) : i < n ? g(T(This(xs[i]))) : g(T(That(ys[i])));
  });
}
}  // namespace detail

template <>
struct Overlay<TyCon<vector::Vector>> : OverlayDefaults<Overlay<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class Fn, class A, class B>
  static auto alignWith(Fn&& f, const vector::Vector<A>& xs, const vector::Vector<B>& ys) {
    return detail::alignVector<false>(f, xs, ys);
  }
  template <class A, class B>
  static vector::Vector<These<A, B>> align(const vector::Vector<A>& xs, const vector::Vector<B>& ys) {
    detail::Ident id;
    return detail::alignVector<false>(id, xs, ys);
  }
};
template <>
struct Align<TyCon<vector::Vector>> : AlignDefaults<Align<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class A>
  static vector::Vector<A> nil() {
    return {};
  }
};
template <>
struct Zip<TyCon<vector::Vector>> : ZipDefaults<Zip<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  // The smaller size bounds i, so both reads are in range; an empty input gives an empty vector
  // and f is not called.
  template <class Fn, class A, class B>
  static auto zipWith(Fn&& f, const vector::Vector<A>& xs, const vector::Vector<B>& ys) {
    return vector::generate(std::min(xs.size(), ys.size()), [&](Int i) { return std::invoke(f, xs[i], ys[i]); });  // used at once
  }
  template <class A, class B>
  static vector::Vector<std::pair<A, B>> zip(const vector::Vector<A>& xs, const vector::Vector<B>& ys) {
    return zipWith(detail::MkPair{}, xs, ys);
  }
};
template <>
struct Unzip<TyCon<vector::Vector>> : UnzipDefaults<Unzip<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  // f applied once per element: both halves read one mapped vector.
  template <class Fn, class T>
  static auto unzipWith(Fn&& f, const vector::Vector<T>& xs) {
    auto mapped = vector::map(f, xs);
    return std::pair(vector::map(detail::First{}, mapped), vector::map(detail::Second{}, mapped));
  }
  // The elements are pairs already, so each half is one mapping of xs and no intermediate vector
  // is needed.
  template <class A, class B>
  static std::pair<vector::Vector<A>, vector::Vector<B>> unzip(const vector::Vector<std::pair<A, B>>& xs) {
    return {vector::map(detail::First{}, xs), vector::map(detail::Second{}, xs)};
  }
};
template <>
struct OverlayWithIndex<TyCon<vector::Vector>>
    : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  using Index = Int;
  template <class Fn, class A, class B>
  static auto ialignWith(Fn&& f, const vector::Vector<A>& xs, const vector::Vector<B>& ys) {
    return detail::alignVector<true>(f, xs, ys);
  }
};
template <>
struct ZipWithIndex<TyCon<vector::Vector>> : ZipWithIndexDefaults<ZipWithIndex<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  using Index = Int;
  // i is the position in both vectors, counted from 0, and is passed ahead of the two elements.
  template <class Fn, class A, class B>
  static auto izipWith(Fn&& f, const vector::Vector<A>& xs, const vector::Vector<B>& ys) {
    return vector::generate(std::min(xs.size(), ys.size()), [&](Int i) { return std::invoke(f, i, xs[i], ys[i]); });  // used at once
  }
};

// Any vector type of the generic interface: inputs read through
// basicLength and basicUnsafeIndexM, the result of type VR written once into
// storage of the longer length.
template <class VR, class Fn, class VA, class VB>
  requires vector::generic::IsVector<VA> && vector::generic::IsVector<VB> && vector::generic::IsVector<VR>
VR alignVectorWith(Fn&& f, const VA& xs, const VB& ys) {
  namespace g = vector::generic;
  using A = typename VA::value_type;
  using B = typename VB::value_type;
  using T = These<A, B>;
  using MV = g::Mutable<VR, RealWorld>;
  // Reads one element without a range check, so callers must keep i below the length of v. The
  // index action runs in Identity, and its result is unwrapped at once.
  auto at = [](const auto& v, Int i) { return g::Vector<std::decay_t<decltype(v)>>::template basicUnsafeIndexM<TyIdentity>(v, i).runIdentity; };
  const Int n = g::Vector<VA>::basicLength(xs), m = g::Vector<VB>::basicLength(ys), k = std::min(n, m);
  // The storage starts without meaningful content. The loop below writes each slot from 0 to the
  // longer length once, and that has to be finished before the freeze.
  MV out = g::MVector<MV>::basicUnsafeNew(std::max(n, m));
  for (Int i = 0; i < std::max(n, m); ++i) {
    // i < k permits both reads; beyond that i < n leaves only xs, and otherwise only ys is long
    // enough. These tests are what makes the unchecked reads valid.
    T t = i < k ? T(at(xs, i), at(ys, i)) : i < n ? T(This(at(xs, i))) : T(That(at(ys, i)));
    g::MVector<MV>::basicUnsafeWrite(out, i, std::invoke(f, t));
  }
  // Turns the buffer into the result without a protective copy, so out must not be written after
  // this point. If f throws earlier, no result is formed.
  return g::Vector<VR>::basicUnsafeFreeze(out);
}

// ---- Streams and bundles ------------------------------------------------
// One step of the aligned stream runs one step of one input: the left
// until it yields or ends, then the right for the pending element (or for
// every step once the left has ended). After the right has ended it is
// stepped again, on its final state, for each remaining left element.

namespace detail {
[[noreturn]] void streamAlignImpossible();

// The state between two steps. With no pending element and leftEnded false the left input is
// stepped next; with a pending left element the right input is stepped to find its partner; with
// leftEnded true only the right one is stepped. A pending element together with leftEnded does not
// arise.
template <class A>
struct AlignStepState {
  vector::StreamState left, right;
  // A left element already taken from its stream but not yet emitted, waiting for what the right
  // side answers.
  Maybe<A> pending;
  bool leftEnded = false;
};

// Left 1 and right 'a', 'b' run as follows: left yields 1, kept by a Skip; right yields 'a',
// giving These 1 'a'; left ends, another Skip; right yields 'b', giving That 'b'; right ends, and
// so does the result.
template <class M, class Fn, class A, class B>
auto alignStream(Fn f, const vector::Stream<M, A>& a, const vector::Stream<M, B>& b) {
  using namespace strata::vector;
  using T = These<A, B>;
  using C = ResultOf<Fn&, const T&>;
  using Z = AlignStepState<A>;
  using R = Step<Z, C>;
  // Both input streams and f are copied into the step function, which is run after this call
  // returns. The starting state holds the two inputs' own starting states.
  return Stream<M, C>(Z{a.state(), b.state(), Nothing, false}, [a, b, f](const Z& z) -> App<M, R> {
    if (!z.pending && !z.leftEnded)
      return kiln::vector::overStep<M>(a.step(z.left), z, [](const Z& w, Step<StreamState, A> r) -> R {
        // A left element cannot be emitted yet, because only the right side tells whether it
        // becomes These or This. It is stored in the state and the step reports Skip.
        if (r.isYield()) {
          A x = std::move(r).value();
          return Skip(Z{std::move(r).state(), w.right, std::move(x), false});
        }
        // The input made no element, so only its state moves on and the left is tried again.
        if (r.isSkip()) return Skip(Z{std::move(r).state(), w.right, Nothing, false});
        // From here on leftEnded stays true, so the left input is not stepped again.
        return Skip(Z{w.left, w.right, Nothing, true});
      });
    // Takes f and the state as parameters and captures nothing; overStep brings them along as a
    // pair.
    auto right = [](const Fn& g, const Z& w, Step<StreamState, B> r) -> R {
      if (r.isYield()) {
        // The pending element decides the form: with one the result is These, and without one the
        // left input has ended and the result is That. The new state has nothing pending in both
        // cases.
        C y = w.pending ? std::invoke(g, T(*w.pending, r.value())) : std::invoke(g, T(That(r.value())));
        return Yield(std::move(y), Z{w.left, std::move(r).state(), Nothing, w.leftEnded});
      }
      // A Skip from the right must carry the pending element over, or that left element would be
      // lost.
      if (r.isSkip()) return Skip(Z{w.left, std::move(r).state(), w.pending, w.leftEnded});
      // The right input has ended but a left element is still waiting, so it goes out as This.
      // leftEnded is false here, and the next step returns to the left input.
      if (w.pending) return Yield(C(std::invoke(g, T(This(*w.pending)))), Z{w.left, w.right, Nothing, false});
      // Both inputs have ended. This is the only way the aligned stream finishes.
      if (w.leftEnded) return Done;
      // Would need the right input to be stepped with nothing pending and the left still running,
      // which the first branch of the step function rules out.
      streamAlignImpossible();
    };
    return kiln::vector::overStep<M>(b.step(z.right), std::pair<Fn, Z>(f, z),
                                       [right](const std::pair<Fn, Z>& c, Step<StreamState, B> r) -> R {
                                         return right(c.first, c.second, std::move(r));
                                       });
  });
}
}  // namespace detail

template <class M>
struct Overlay<TyCon<vector::Stream, M>> : OverlayDefaults<Overlay<TyCon<vector::Stream, M>>, TyCon<vector::Stream, M>> {
  template <class Fn, class A, class B>
  static auto alignWith(Fn&& f, const vector::Stream<M, A>& a, const vector::Stream<M, B>& b) {
    // f is decayed to an owned copy because the stream calls it as it is consumed.
    return detail::alignStream(std::decay_t<Fn>(std::forward<Fn>(f)), a, b);
  }
  template <class A, class B>
  static vector::Stream<M, These<A, B>> align(const vector::Stream<M, A>& a, const vector::Stream<M, B>& b) {
    return detail::alignStream(detail::Ident{}, a, b);
  }
};
template <class M>
struct Align<TyCon<vector::Stream, M>> : AlignDefaults<Align<TyCon<vector::Stream, M>>, TyCon<vector::Stream, M>> {
  template <class A>
  static vector::Stream<M, A> nil() {
    return vector::monadic::empty<M, A>();
  }
};
template <class M>
struct Zip<TyCon<vector::Stream, M>> : ZipDefaults<Zip<TyCon<vector::Stream, M>>, TyCon<vector::Stream, M>> {
  // Zipping needs no These values, so the stream library's own zipWith is used.
  template <class Fn, class A, class B>
  static auto zipWith(Fn&& f, const vector::Stream<M, A>& a, const vector::Stream<M, B>& b) {
    return vector::monadic::zipWith(std::forward<Fn>(f), a, b);
  }
  template <class A, class B>
  static vector::Stream<M, std::pair<A, B>> zip(const vector::Stream<M, A>& a, const vector::Stream<M, B>& b) {
    return vector::monadic::zipWith(detail::MkPair{}, a, b);
  }
};

template <class M, class V>
struct Overlay<TyCon<vector::Bundle, M, V>> : OverlayDefaults<Overlay<TyCon<vector::Bundle, M, V>>, TyCon<vector::Bundle, M, V>> {
  // Element by element, each its own chunk; the size hint is the larger one.
  template <class Fn, class A, class B>
  static auto alignWith(Fn&& f, const vector::Bundle<M, V, A>& a, const vector::Bundle<M, V, B>& b) {
    // An alignment is as long as its longer input, hence the larger of the two size hints, where a
    // zip would be bounded by the smaller.
    return vector::bundle::fromStream<V>(detail::alignStream(std::decay_t<Fn>(std::forward<Fn>(f)), a.sElems, b.sElems),
                                         vector::larger(a.sSize, b.sSize));
  }
  template <class A, class B>
  static auto align(const vector::Bundle<M, V, A>& a, const vector::Bundle<M, V, B>& b) {
    return alignWith(detail::Ident{}, a, b);
  }
};
template <class M, class V>
struct Align<TyCon<vector::Bundle, M, V>> : AlignDefaults<Align<TyCon<vector::Bundle, M, V>>, TyCon<vector::Bundle, M, V>> {
  template <class A>
  static vector::Bundle<M, V, A> nil() {
    return vector::bundle::empty<M, V, A>();
  }
};
template <class M, class V>
struct Zip<TyCon<vector::Bundle, M, V>> : ZipDefaults<Zip<TyCon<vector::Bundle, M, V>>, TyCon<vector::Bundle, M, V>> {
  template <class Fn, class A, class B>
  static auto zipWith(Fn&& f, const vector::Bundle<M, V, A>& a, const vector::Bundle<M, V, B>& b) {
    return vector::bundle::zipWith(std::forward<Fn>(f), a, b);
  }
  template <class A, class B>
  static auto zip(const vector::Bundle<M, V, A>& a, const vector::Bundle<M, V, B>& b) {
    return vector::bundle::zipWith(detail::MkPair{}, a, b);
  }
};

// ---- Functor combinators ------------------------------------------------
// Product: each component by its own operation. Compose: the outer
// operation decides the outer positions, the inner one combines the inner
// containers at a position both sides hold.

template <class F, class G>
  requires IsOverlay<F> && IsOverlay<G>
struct Overlay<TyCon<functor::Product, F, G>> : OverlayDefaults<Overlay<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Fn, class A, class B>
  static auto alignWith(Fn&& h, const functor::Product<F, G, A>& p, const functor::Product<F, G, B>& q) {
    // h is used for both components, so it is passed as an lvalue and not forwarded; forwarding it
    // to the first could leave nothing for the second. zipWith and the mapped forms below follow
    // the same rule.
    return functor::Pair(Overlay<F>::alignWith(h, p.fst, q.fst), Overlay<G>::alignWith(h, p.snd, q.snd));
  }
  template <class A, class B>
  static auto align(const functor::Product<F, G, A>& p, const functor::Product<F, G, B>& q) {
    return functor::Pair(Overlay<F>::align(p.fst, q.fst), Overlay<G>::align(p.snd, q.snd));
  }
};
template <class F, class G>
  requires IsAlign<F> && IsAlign<G>
struct Align<TyCon<functor::Product, F, G>> : AlignDefaults<Align<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class A>
  static functor::Product<F, G, A> nil() {
    return functor::Product<F, G, A>(Align<F>::template nil<A>(), Align<G>::template nil<A>());
  }
};
template <class F, class G>
  requires IsUnalign<F> && IsUnalign<G>
struct Unalign<TyCon<functor::Product, F, G>> : UnalignDefaults<Unalign<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  // Each component splits into its own left and right part, and the four parts are then regrouped:
  // both left parts form the first product and both right parts the second.
  template <class T>
  static auto unalign(const functor::Product<F, G, T>& p) {
    auto [a1, b1] = Unalign<F>::unalign(p.fst);
    auto [a2, b2] = Unalign<G>::unalign(p.snd);
    return std::pair(functor::Pair(std::move(a1), std::move(a2)), functor::Pair(std::move(b1), std::move(b2)));
  }
  // h is mapped over both components first; unalign then sees a product of These containers.
  template <class Fn, class R>
  static auto unalignWith(Fn&& h, const functor::Product<F, G, R>& p) {
    return unalign(functor::Pair(Functor<F>::fmap(h, p.fst), Functor<G>::fmap(h, p.snd)));
  }
};
template <class F, class G>
  requires IsZip<F> && IsZip<G>
struct Zip<TyCon<functor::Product, F, G>> : ZipDefaults<Zip<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Fn, class A, class B>
  static auto zipWith(Fn&& h, const functor::Product<F, G, A>& p, const functor::Product<F, G, B>& q) {
    return functor::Pair(Zip<F>::zipWith(h, p.fst, q.fst), Zip<G>::zipWith(h, p.snd, q.snd));
  }
  template <class A, class B>
  static auto zip(const functor::Product<F, G, A>& p, const functor::Product<F, G, B>& q) {
    return functor::Pair(Zip<F>::zip(p.fst, q.fst), Zip<G>::zip(p.snd, q.snd));
  }
};
template <class F, class G>
  requires IsRepeat<F> && IsRepeat<G>
struct Repeat<TyCon<functor::Product, F, G>> : RepeatDefaults<Repeat<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  // x fills both components and is therefore copied for each of them.
  template <class A>
  static functor::Product<F, G, A> repeat(A x) {
    return functor::Product<F, G, A>(Repeat<F>::repeat(x), Repeat<G>::repeat(x));
  }
};
template <class F, class G>
  requires IsUnzip<F> && IsUnzip<G>
struct Unzip<TyCon<functor::Product, F, G>> : UnzipDefaults<Unzip<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class P>
  static auto unzip(const functor::Product<F, G, P>& p) {
    auto [a1, b1] = Unzip<F>::unzip(p.fst);
    auto [a2, b2] = Unzip<G>::unzip(p.snd);
    return std::pair(functor::Pair(std::move(a1), std::move(a2)), functor::Pair(std::move(b1), std::move(b2)));
  }
  // As in unalignWith, h is mapped over each component once, and unzip regroups the parts.
  template <class Fn, class R>
  static auto unzipWith(Fn&& h, const functor::Product<F, G, R>& p) {
    return unzip(functor::Pair(Functor<F>::fmap(h, p.fst), Functor<G>::fmap(h, p.snd)));
  }
};
template <class F, class G>
  requires IsOverlayWithIndex<F> && IsOverlayWithIndex<G>
struct OverlayWithIndex<TyCon<functor::Product, F, G>>
    : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  using I = typename OverlayWithIndex<F>::Index;
  using J = typename OverlayWithIndex<G>::Index;
  using Index = Either<I, J>;
  template <class Fn, class A, class B>
  static auto ialignWith(Fn&& h, const functor::Product<F, G, A>& p, const functor::Product<F, G, B>& q) {
    using T = These<A, B>;
    // Each closure holds its own copy of h, because a component such as a list may call it after
    // this returns.
    return functor::Pair(OverlayWithIndex<F>::ialignWith([h](const I& i, const T& t) { return std::invoke(h, Index(Left(i)), t); }, p.fst, q.fst),
                         OverlayWithIndex<G>::ialignWith([h](const J& j, const T& t) { return std::invoke(h, Index(Right(j)), t); }, p.snd, q.snd));
  }
};
template <class F, class G>
  requires IsZipWithIndex<F> && IsZipWithIndex<G>
struct ZipWithIndex<TyCon<functor::Product, F, G>>
    : ZipWithIndexDefaults<ZipWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  using I = typename ZipWithIndex<F>::Index;
  using J = typename ZipWithIndex<G>::Index;
  using Index = Either<I, J>;
  // The same Left and Right tagging as ialignWith, with the two elements passed separately.
  template <class Fn, class A, class B>
  static auto izipWith(Fn&& h, const functor::Product<F, G, A>& p, const functor::Product<F, G, B>& q) {
    return functor::Pair(
        ZipWithIndex<F>::izipWith([h](const I& i, const A& a, const B& b) { return std::invoke(h, Index(Left(i)), a, b); }, p.fst, q.fst),
        ZipWithIndex<G>::izipWith([h](const J& j, const A& a, const B& b) { return std::invoke(h, Index(Right(j)), a, b); }, p.snd, q.snd));
  }
};
template <class F, class G>
  requires IsRepeatWithIndex<F> && IsRepeatWithIndex<G>
struct RepeatWithIndex<TyCon<functor::Product, F, G>>
    : RepeatWithIndexDefaults<RepeatWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  using I = typename RepeatWithIndex<F>::Index;
  using J = typename RepeatWithIndex<G>::Index;
  using Index = Either<I, J>;
  // h is asked for Left indices while the first component is filled and for Right indices while
  // the second is; each component keeps a copy of h.
  template <class H>
  static auto irepeat(H h) {
    return functor::Pair(RepeatWithIndex<F>::irepeat([h](const I& i) { return std::invoke(h, Index(Left(i))); }),
                         RepeatWithIndex<G>::irepeat([h](const J& j) { return std::invoke(h, Index(Right(j))); }));
  }
};

template <class F, class G>
  requires IsOverlay<F> && IsOverlay<G>
struct Overlay<TyCon<Compose, F, G>> : OverlayDefaults<Overlay<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // For lists of Maybe, Just 1, Nothing against Just 2 gives two outer positions. The first holds
  // both inner values and aligns them to Just of h(These 1 2); the second is held by the left
  // alone, and mapping over Nothing leaves Nothing.
  template <class Fn, class A, class B>
  static auto alignWith(Fn&& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    using T = These<App<G, A>, App<G, B>>;
    using AB = These<A, B>;
    // Runs once per outer position and owns h, since the outer container may call it late. All
    // three returns must have the same type, the inner container of h's results.
    auto step = [h = std::decay_t<Fn>(std::forward<Fn>(h))](const T& t) {
      if (t.isThese()) return Overlay<G>::alignWith(h, t.here(), t.there());
      // Only the left side has an inner container here, so each of its elements becomes a This and
      // no inner alignment is needed; the next line does the same with That.
      if (t.isThis()) return Functor<G>::fmap([h](const A& a) { return std::invoke(h, AB(This(a))); }, t.here());
      return Functor<G>::fmap([h](const B& b) { return std::invoke(h, AB(That(b))); }, t.there());
    };
    auto out = Overlay<F>::alignWith(std::move(step), x.getCompose, y.getCompose);
    using R = ArgOf<ArgOf<decltype(out)>>;
    return Compose<F, G, R>(std::move(out));
  }
  template <class A, class B>
  static Compose<F, G, These<A, B>> align(const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    return alignWith(detail::Ident{}, x, y);
  }
};
template <class F, class G>
  requires IsAlign<F> && IsOverlay<G>
struct Align<TyCon<Compose, F, G>> : AlignDefaults<Align<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // An empty outer container has no inner ones, so only F needs a nil; G need only be an overlay
  // for Compose itself to be one.
  template <class A>
  static Compose<F, G, A> nil() {
    return Compose<F, G, A>(Align<F>::template nil<App<G, A>>());
  }
};
template <class F, class G>
  requires IsZip<F> && IsZip<G>
struct Zip<TyCon<Compose, F, G>> : ZipDefaults<Zip<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // Inner containers are zipped only at outer positions both sides hold. An element survives if
  // its outer and its inner position exist on both sides.
  template <class Fn, class A, class B>
  static auto zipWith(Fn&& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    auto inner = [h = std::decay_t<Fn>(std::forward<Fn>(h))](const App<G, A>& ga, const App<G, B>& gb) {
      return Zip<G>::zipWith(h, ga, gb);
    };
    auto out = Zip<F>::zipWith(std::move(inner), x.getCompose, y.getCompose);
    using R = ArgOf<ArgOf<decltype(out)>>;
    return Compose<F, G, R>(std::move(out));
  }
  template <class A, class B>
  static Compose<F, G, std::pair<A, B>> zip(const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    return zipWith(detail::MkPair{}, x, y);
  }
};
template <class F, class G>
  requires IsRepeat<F> && IsRepeat<G>
struct Repeat<TyCon<Compose, F, G>> : RepeatDefaults<Repeat<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // One inner container shared by every outer position.
  template <class A>
  static Compose<F, G, A> repeat(A x) {
    return Compose<F, G, A>(Repeat<F>::repeat(Repeat<G>::repeat(std::move(x))));
  }
};
template <class F, class G>
  requires IsUnzip<F> && IsUnzip<G>
struct Unzip<TyCon<Compose, F, G>> : UnzipDefaults<Unzip<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // Unzipping each inner container gives a pair of inner containers, which is just what the outer
  // unzipWith needs from its function. It returns two outer containers, and each is wrapped as a
  // Compose of its own.
  template <class Fn, class R>
  static auto unzipWith(Fn&& h, const Compose<F, G, R>& x) {
    auto inner = [h = std::decay_t<Fn>(std::forward<Fn>(h))](const App<G, R>& gr) { return Unzip<G>::unzipWith(h, gr); };
    auto [a, b] = Unzip<F>::unzipWith(std::move(inner), x.getCompose);
    using A = ArgOf<ArgOf<decltype(a)>>;
    using B = ArgOf<ArgOf<decltype(b)>>;
    return std::pair(Compose<F, G, A>(std::move(a)), Compose<F, G, B>(std::move(b)));
  }
  template <class P>
  static auto unzip(const Compose<F, G, P>& x) {
    return unzipWith(detail::Ident{}, x);
  }
};
template <class F, class G>
  requires IsOverlayWithIndex<F> && IsOverlayWithIndex<G>
struct OverlayWithIndex<TyCon<Compose, F, G>>
    : OverlayWithIndexDefaults<OverlayWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  using I = typename OverlayWithIndex<F>::Index;
  using J = typename OverlayWithIndex<G>::Index;
  using Index = std::pair<I, J>;
  // The index is the pair of outer and inner position: in a list of lists, the second element of
  // the first inner list has index (0, 1). The outer step fixes i and the inner operation supplies
  // j.
  template <class Fn, class A, class B>
  static auto ialignWith(Fn&& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    using T = These<App<G, A>, App<G, B>>;
    using AB = These<A, B>;
    // Three cases as in the plain alignWith, but an inner container held by one side alone goes
    // through imap, so that its elements still receive their inner index j.
    auto step = [h = std::decay_t<Fn>(std::forward<Fn>(h))](const I& i, const T& t) {
      if (t.isThese())
        return OverlayWithIndex<G>::ialignWith([h, i](const J& j, const AB& u) { return std::invoke(h, Index(i, j), u); }, t.here(), t.there());
      if (t.isThis())
        return keywalk::FunctorWithIndex<G>::imap([h, i](const J& j, const A& a) { return std::invoke(h, Index(i, j), AB(This(a))); }, t.here());
      return keywalk::FunctorWithIndex<G>::imap([h, i](const J& j, const B& b) { return std::invoke(h, Index(i, j), AB(That(b))); }, t.there());
    };
    auto out = OverlayWithIndex<F>::ialignWith(std::move(step), x.getCompose, y.getCompose);
    using R = ArgOf<ArgOf<decltype(out)>>;
    return Compose<F, G, R>(std::move(out));
  }
};
template <class F, class G>
  requires IsZipWithIndex<F> && IsZipWithIndex<G>
struct ZipWithIndex<TyCon<Compose, F, G>> : ZipWithIndexDefaults<ZipWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  using I = typename ZipWithIndex<F>::Index;
  using J = typename ZipWithIndex<G>::Index;
  using Index = std::pair<I, J>;
  template <class Fn, class A, class B>
  static auto izipWith(Fn&& h, const Compose<F, G, A>& x, const Compose<F, G, B>& y) {
    // Fixes the outer index i for one pair of inner containers; the inner zip then adds j and h is
    // called with the pair (i, j).
    auto step = [h = std::decay_t<Fn>(std::forward<Fn>(h))](const I& i, const App<G, A>& ga, const App<G, B>& gb) {
      return ZipWithIndex<G>::izipWith([h, i](const J& j, const A& a, const B& b) { return std::invoke(h, Index(i, j), a, b); }, ga, gb);
    };
    auto out = ZipWithIndex<F>::izipWith(std::move(step), x.getCompose, y.getCompose);
    using R = ArgOf<ArgOf<decltype(out)>>;
    return Compose<F, G, R>(std::move(out));
  }
};
template <class F, class G>
  requires IsRepeatWithIndex<F> && IsRepeatWithIndex<G>
struct RepeatWithIndex<TyCon<Compose, F, G>>
    : RepeatWithIndexDefaults<RepeatWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  using I = typename RepeatWithIndex<F>::Index;
  using J = typename RepeatWithIndex<G>::Index;
  using Index = std::pair<I, J>;
  // The inner container is built per outer position: its values depend on i.
  template <class H>
  static auto irepeat(H h) {
    // The outer irepeat calls the closure with i, which builds an inner container from h at (i,
    // 0), (i, 1) and so on for list positions. h is copied at both levels because either may be
    // produced on demand.
    auto out = RepeatWithIndex<F>::irepeat(
        [h](const I& i) { return RepeatWithIndex<G>::irepeat([h, i](const J& j) { return std::invoke(h, Index(i, j)); }); });
    using R = ArgOf<ArgOf<decltype(out)>>;
    return Compose<F, G, R>(std::move(out));
  }
};

}  // namespace strata::overlay
