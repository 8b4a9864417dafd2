// Generic representations of data types. Generic<T> gives T's representation
// type Rep<T> and the conversions from(x) and to(r): a tree of V1 (no
// constructors), U1 (no fields), K1 (a field), M1 (metadata: the data type
// D, a constructor C, a selector S), Sum (the choice L1/R1 between runs of
// constructors) and Product (two runs of fields). Sums and products are
// balanced: a run of n splits into the first n/2 and the remaining n - n/2.
// Generic1 adds Par1 (the element), Rec1 (another container of the
// element) and Comp1 (a container of inner representations). Metadata is read
// at compile time from the M1's Meta type.
//
//   auto r = strata::generics::from(tz);                  // D1<..., C1<..., Product<...>>>
//   static_assert(decltype(r)::meta::datatypeName == "TimeZone");
//   TimeZone back = strata::generics::to(r);
//
// Described types (Describe.hpp) get Generic derived; others specialise
// Generic<T> with `using Rep`, `static Rep from(const T&)`, `static T to(const Rep&)`.
// Laws: to(from(x)) == x and from(to(r)) == r.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/TyCon.hpp"

namespace strata {
// A Comp1 field is converted with its outer container's Functor
// (strata/Data/Functor.hpp, included by whoever converts one).
template <class F>
struct Functor;
}  // namespace strata

namespace strata::generics {

// -- metadata -----------------------------------------------------------------

// Kinds of metadata an M1 carries.
struct D {};
struct C {};
struct S {};

using Associativity = describe::Associativity;
using enum describe::Associativity;

// Prefix, or infix with an associativity and a precedence.
struct Fixity {
  bool infix = false;
  Associativity associativity = LeftAssociative;
  Int precedence = 9;
  friend constexpr bool operator==(const Fixity&, const Fixity&) = default;
};
inline constexpr Fixity Prefix{};
constexpr Fixity Infix(Associativity a, Int precedence) { return Fixity{true, a, precedence}; }

using SourceUnpackedness = describe::SourceUnpackedness;
using SourceStrictness = describe::SourceStrictness;
using DecidedStrictness = describe::DecidedStrictness;

// -- representation types -------------------------------------------------------

// No constructors: no values.
class V1 {
  V1() = delete;

 public:
  friend constexpr bool operator==(const V1&, const V1&) { return true; }
  friend constexpr std::strong_ordering operator<=>(const V1&, const V1&) {
    return std::strong_ordering::equal;
  }
};

struct U1 {
  friend constexpr bool operator==(U1, U1) = default;
  friend constexpr auto operator<=>(U1, U1) = default;
};

template <class K>
struct K1 {
  K unK1;
  friend bool operator==(const K1&, const K1&) = default;
  friend auto operator<=>(const K1&, const K1&) = default;
};

template <class Kind, class Meta, class F>
struct M1 {
  using kind = Kind;
  using meta = Meta;
  using inner = F;
  F unM1;
  friend bool operator==(const M1&, const M1&) = default;
  friend auto operator<=>(const M1&, const M1&) = default;
};
template <class Meta, class F>
using D1 = M1<D, Meta, F>;
template <class Meta, class F>
using C1 = M1<C, Meta, F>;
template <class Meta, class F>
using S1 = M1<S, Meta, F>;

// The alternatives of a Sum, converting to any Sum with that side.
template <class F>
struct L1 {
  F value;
  friend bool operator==(const L1&, const L1&) = default;
  friend auto operator<=>(const L1&, const L1&) = default;
};
template <class G>
struct R1 {
  G value;
  friend bool operator==(const R1&, const R1&) = default;
  friend auto operator<=>(const R1&, const R1&) = default;
};
template <class F>
L1(F) -> L1<F>;
template <class G>
R1(G) -> R1<G>;

// f :+: g. index() is 0 for L1, 1 for R1; match(s, onLeft, onRight).
template <class F, class G>
class Sum {
 public:
  using left = F;
  using right = G;
  Sum(L1<F> l) : v_(std::in_place_index<0>, std::move(l)) {}  // NOLINT: the constructors
  Sum(R1<G> r) : v_(std::in_place_index<1>, std::move(r)) {}  // NOLINT
  std::size_t index() const noexcept { return v_.index(); }
  bool isL1() const noexcept { return v_.index() == 0; }
  const F& l1() const { return std::get<0>(v_).value; }
  const G& r1() const { return std::get<1>(v_).value; }
  template <class FL, class FR>
  decltype(auto) match(FL&& onLeft, FR&& onRight) const {
    if (isL1()) return std::forward<FL>(onLeft)(l1());
    return std::forward<FR>(onRight)(r1());
  }
  friend bool operator==(const Sum&, const Sum&) = default;
  friend auto operator<=>(const Sum&, const Sum&) = default;

 private:
  std::variant<L1<F>, R1<G>> v_;
};

// f :*: g.
template <class F, class G>
struct Product {
  using left = F;
  using right = G;
  F first;
  G second;
  friend bool operator==(const Product&, const Product&) = default;
  friend auto operator<=>(const Product&, const Product&) = default;
};

// One-argument forms: the element itself, a container F<P> of it, and a
// container of inner representations (f :.: g).
template <class P>
struct Par1 {
  P unPar1;
  friend bool operator==(const Par1&, const Par1&) = default;
  friend auto operator<=>(const Par1&, const Par1&) = default;
};
template <class FP>
struct Rec1 {
  FP unRec1;
  friend bool operator==(const Rec1&, const Rec1&) = default;
  friend auto operator<=>(const Rec1&, const Rec1&) = default;
};
template <class FGP>
struct Comp1 {
  FGP unComp1;
  friend bool operator==(const Comp1&, const Comp1&) = default;
  friend auto operator<=>(const Comp1&, const Comp1&) = default;
};

// Unboxed fields (URec): a raw address, character, Double, Float, Int, Word.
struct UAddr {
  const void* uAddr;
  friend bool operator==(const UAddr&, const UAddr&) = default;
};
struct UChar {
  Char uChar;
  friend bool operator==(const UChar&, const UChar&) = default;
};
struct UDouble {
  Double uDouble;
  friend bool operator==(const UDouble&, const UDouble&) = default;
};
struct UFloat {
  Float uFloat;
  friend bool operator==(const UFloat&, const UFloat&) = default;
};
struct UInt {
  Int uInt;
  friend bool operator==(const UInt&, const UInt&) = default;
};
struct UWord {
  Word uWord;
  friend bool operator==(const UWord&, const UWord&) = default;
};
}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
template <class T>
struct URecOf;
template <> struct URecOf<const void*> { using type = UAddr; };
template <> struct URecOf<Char> { using type = UChar; };
template <> struct URecOf<Double> { using type = UDouble; };
template <> struct URecOf<Float> { using type = UFloat; };
template <> struct URecOf<Int> { using type = UInt; };
template <> struct URecOf<Word> { using type = UWord; };
}  // namespace strata::platform::detail::generics
namespace strata::generics {
// URec<Int> is UInt, and so on for the six raw types.
template <class T>
using URec = typename platform::detail::generics::URecOf<T>::type;

// -- reading metadata -------------------------------------------------------------

template <class Meta, class F>
constexpr std::string_view datatypeName(const M1<D, Meta, F>&) { return Meta::datatypeName; }
template <class Meta, class F>
constexpr std::string_view moduleName(const M1<D, Meta, F>&) { return Meta::moduleName; }
template <class Meta, class F>
constexpr std::string_view packageName(const M1<D, Meta, F>&) { return Meta::packageName; }
template <class Meta, class F>
constexpr bool isNewtype(const M1<D, Meta, F>&) { return Meta::isNewtype; }
template <class Meta, class F>
constexpr std::string_view conName(const M1<C, Meta, F>&) { return Meta::conName; }
template <class Meta, class F>
constexpr Fixity conFixity(const M1<C, Meta, F>&) { return Meta::conFixity; }
template <class Meta, class F>
constexpr bool conIsRecord(const M1<C, Meta, F>&) { return Meta::conIsRecord; }
// The field's name, empty for a field without one.
template <class Meta, class F>
constexpr std::string_view selName(const M1<S, Meta, F>&) { return Meta::selName; }
template <class Meta, class F>
constexpr SourceUnpackedness selSourceUnpackedness(const M1<S, Meta, F>&) { return Meta::selSourceUnpackedness; }
template <class Meta, class F>
constexpr SourceStrictness selSourceStrictness(const M1<S, Meta, F>&) { return Meta::selSourceStrictness; }
template <class Meta, class F>
constexpr DecidedStrictness selDecidedStrictness(const M1<S, Meta, F>&) { return Meta::selDecidedStrictness; }

// -- constructor counts and tags ----------------------------------------------------
// Plain functions of (count, index), so that callers can reason about counts
// no type could be built for.

// The size of the left run when a run of n constructors (or fields) splits.
constexpr Word64 leftRunSize(Word64 n) { return n >> 1; }

// One step down a sum tree: the side a constructor at 0-based position
// `index` of a run of `size` lies on, and its position and run there.
struct SumStep {
  bool left;
  Word64 index;
  Word64 size;
  friend constexpr bool operator==(const SumStep&, const SumStep&) = default;
};
constexpr SumStep sumStep(Word64 size, Word64 index) {
  Word64 half = leftRunSize(size);
  if (index < half) return {true, index, half};
  return {false, index - half, size - half};
}

// The number of levels above the constructor at `index` of a run of `count`.
constexpr Int sumDepth(Word64 count, Word64 index) {
  Int depth = 0;
  while (count > 1) {
    SumStep s = sumStep(count, index);
    count = s.size;
    index = s.index;
    ++depth;
  }
  return depth;
}

// The tag width in bytes for a type of `count` >= 2 constructors, chosen
// from count - 1: 1 up to 255, 2 up to 65535, 4 up to 2^32 - 1, else 8.
constexpr Int tagBytes(Word64 count) {
  Word64 top = count - 1;
  return top <= 0xFF ? 1 : top <= 0xFFFF ? 2 : top <= 0xFFFFFFFFull ? 4 : 8;
}

}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
template <class F>
struct SumSize {
  static constexpr Word64 value = 1;
};
template <>
struct SumSize<V1> {
  static constexpr Word64 value = 0;
};
template <class F, class G>
struct SumSize<strata::generics::Sum<F, G>> {
  static constexpr Word64 value = SumSize<F>::value + SumSize<G>::value;
};
template <class Meta, class F>
struct SumSize<M1<D, Meta, F>> : SumSize<F> {};
}  // namespace strata::platform::detail::generics
namespace strata::generics {

// The number of constructors of a representation (0 for V1).
template <class Rep>
inline constexpr Word64 sumSize = platform::detail::generics::SumSize<Rep>::value;

// The 0-based constructor position of a representation value.
template <class F>
constexpr Word64 sumIndex(const F&) {
  return 0;
}
template <class F, class G>
Word64 sumIndex(const Sum<F, G>& s) {
  return s.isL1() ? sumIndex(s.l1()) : sumSize<F> + sumIndex(s.r1());
}
template <class Meta, class F>
Word64 sumIndex(const M1<D, Meta, F>& m) {
  return sumIndex(m.unM1);
}

// -- balanced trees ------------------------------------------------------------------

}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
// The balanced tree over the types Ts[Lo, Lo + N) with Node at each split.
template <template <class, class> class Node, class Ts, std::size_t Lo, std::size_t N>
struct Tree {
  using type = Node<typename Tree<Node, Ts, Lo, N / 2>::type,
                    typename Tree<Node, Ts, Lo + N / 2, N - N / 2>::type>;
};
template <template <class, class> class Node, class Ts, std::size_t Lo>
struct Tree<Node, Ts, Lo, 1> {
  using type = typename describe::TypeAt<Lo, Ts>::type;
};
template <template <class, class> class Node, class Ts, std::size_t Lo>
struct Tree<Node, Ts, Lo, 0> {
  using type = void;
};
}  // namespace strata::platform::detail::generics
namespace strata::generics {

template <class... Cs>
using SumOf = typename platform::detail::generics::Tree<Sum, std::tuple<Cs...>, 0, sizeof...(Cs)>::type;
template <class... Fs>
using ProductOf = std::conditional_t<sizeof...(Fs) == 0, U1,
                                     typename platform::detail::generics::Tree<Product, std::tuple<Fs...>, 0, sizeof...(Fs)>::type>;

// -- the interfaces -----------------------------------------------------------------

template <class T>
struct Generic;  // no primary: no representation

template <class T>
concept HasGeneric = requires(const T& x, const typename Generic<T>::Rep& r) {
  { Generic<T>::from(x) } -> std::same_as<typename Generic<T>::Rep>;
  { Generic<T>::to(r) } -> std::same_as<T>;
};
// A described type has its Generic derived; saying so without checking the
// derived one spares every user of the concept the instantiation of the
// whole representation tree, which only a conversion needs.
template <class T>
concept DerivesGeneric = describe::Described<T> && !describe::replaces<Generic, T>;
template <class T>
concept IsGeneric = DerivesGeneric<T> || HasGeneric<T>;

template <IsGeneric T>
using Rep = typename Generic<T>::Rep;

template <IsGeneric T>
Rep<T> from(const T& x) {
  return Generic<T>::from(x);
}
// to<T>(r), or to(r) for a representation whose data-type metadata names T.
template <IsGeneric T>
T to(const Rep<T>& r) {
  return Generic<T>::to(r);
}
template <class Meta, class F>
  requires requires { typename Meta::type; }
typename Meta::type to(const M1<D, Meta, F>& r) {
  return Generic<typename Meta::type>::to(r);
}

// One-argument representations, keyed by the constructor's tag (TyCon.hpp):
// Generic1<Tag> has `template <class P> using Rep1`, and the static templates
// from1(const App<Tag, P>&) and to1(const Rep1<P>&). Element occurrences are
// Par1<P>, occurrences inside another container Rec1<App<G, P>>, and
// containers of inner representations Comp1<App<G, Inner>>.
template <class Tag>
struct Generic1;  // no primary

template <class Tag, class P>
using Rep1 = typename Generic1<Tag>::template Rep1<P>;
template <class Tag>
concept IsGeneric1 = requires(const App<Tag, Unit>& x) { Generic1<Tag>::template from1<Unit>(x); };

// from1(x) dispatches on x's tag (TyConOf); to1<Tag>(r) needs the tag named.
template <class X, class Tag = typename TyConOf<X>::type, class P = typename TyConOf<X>::arg>
Rep1<Tag, P> from1(const X& x) {
  return Generic1<Tag>::template from1<P>(x);
}
template <class Tag, class R>
auto to1(const R& r) {
  return Generic1<Tag>::to1(r);
}

// -- derived from descriptions -------------------------------------------------------
// The representation of a described type of n constructors is built from
// position ranges, never from packs of the constructors' types, and from/to
// descend it once per tree node: O(n) instantiations in all.

// The names of a described data type (T may be the instance of a template
// at the element placeholder, for Generic1).
template <describe::Described T>
struct DatatypeNames {
  static constexpr std::string_view datatypeName = describe::typeName<T>;
  static constexpr std::string_view moduleName = describe::moduleName<T>;
  static constexpr std::string_view packageName = describe::packageName<T>;
  static constexpr bool isNewtype = describe::isNewtype<T>;
};
template <describe::Described T>
struct DatatypeMeta : DatatypeNames<T> {
  using type = T;
};

template <describe::Described T, std::size_t I>
struct ConstructorMeta {
  using Con = describe::Con<T, I>;
  static constexpr std::string_view conName = Con::name;
  static constexpr Fixity conFixity = Con::infix ? Infix(Con::assoc, Con::precedence) : Prefix;
  static constexpr bool conIsRecord = Con::isRecord;
};

template <describe::Described T, std::size_t I, std::size_t J>
struct SelectorMeta {
  static constexpr std::string_view selName = describe::fieldName<T, I>(J);
  static constexpr SourceUnpackedness selSourceUnpackedness = describe::fieldMark<T, I, J>.unpackedness;
  static constexpr SourceStrictness selSourceStrictness = describe::fieldMark<T, I, J>.strictness;
  static constexpr DecidedStrictness selDecidedStrictness = describe::fieldMark<T, I, J>.decided;
};

}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
// The representation is built by Leaf<M, I, J> for each field J of each
// constructor I of the description M, from values of type V: for Generic
// M and V are T; for Generic1 M is T's instance at the element placeholder
// and V its instance at the element.

// Field J of constructor I as a leaf: S1 around K1 of the field's type.
template <class M, std::size_t I, std::size_t J>
struct FieldLeaf {
  using type = S1<SelectorMeta<M, I, J>, K1<strata::describe::FieldType<M, I, J>>>;
  static type from(const strata::describe::FieldType<M, I, J>& x) { return type{{x}}; }
  static const strata::describe::FieldType<M, I, J>& to(const type& r) { return r.unM1.unK1; }
};

// The balanced product of the fields [Lo, Lo + N) of constructor I.
template <template <class, std::size_t, std::size_t> class Leaf, class M, class V, std::size_t I, std::size_t Lo,
          std::size_t N>
struct FieldTree {
  using left = FieldTree<Leaf, M, V, I, Lo, N / 2>;
  using right = FieldTree<Leaf, M, V, I, Lo + N / 2, N - N / 2>;
  using type = strata::generics::Product<typename left::type, typename right::type>;
  template <class A>
  static type from(const A& a) {
    return type{left::from(a), right::from(a)};
  }
  template <std::size_t J>
  static decltype(auto) leaf(const type& r) {
    if constexpr (J < Lo + N / 2) return left::template leaf<J>(r.first);
    else return right::template leaf<J>(r.second);
  }
};
template <template <class, std::size_t, std::size_t> class Leaf, class M, class V, std::size_t I, std::size_t Lo>
struct FieldTree<Leaf, M, V, I, Lo, 1> {
  using type = typename Leaf<M, I, Lo>::type;
  template <class A>
  static type from(const A& a) {
    return Leaf<M, I, Lo>::from(strata::describe::field<V, I, Lo>(a));
  }
  template <std::size_t J>
  static decltype(auto) leaf(const type& r) {
    return Leaf<M, I, Lo>::to(r);
  }
};
template <template <class, std::size_t, std::size_t> class Leaf, class M, class V, std::size_t I, std::size_t Lo>
struct FieldTree<Leaf, M, V, I, Lo, 0> {
  using type = U1;
  template <class A>
  static type from(const A&) {
    return {};
  }
  template <std::size_t J>
  static void leaf(const type&);
};

// Constructor I: C1 around its fields.
template <template <class, std::size_t, std::size_t> class Leaf, class M, class V, std::size_t I>
struct ConLeaf {
  static constexpr std::size_t F = strata::describe::fieldCount<M, I>;
  using fields = FieldTree<Leaf, M, V, I, 0, F>;
  using type = C1<ConstructorMeta<M, I>, typename fields::type>;
  static type from(const V& x) { return type{fields::from(strata::describe::alternative<I>(x))}; }
  static V to(const type& r) {
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      return strata::describe::make<V, I>(fields::template leaf<J>(r.unM1)...);
    }(std::make_index_sequence<F>{});
  }
};

// The balanced sum of the constructors [Lo, Lo + N): from descends to the
// value's constructor, to matches the alternative back, one step per level.
template <template <class, std::size_t, std::size_t> class Leaf, class M, class V, std::size_t Lo, std::size_t N>
struct ConTree {
  using left = ConTree<Leaf, M, V, Lo, N / 2>;
  using right = ConTree<Leaf, M, V, Lo + N / 2, N - N / 2>;
  using type = strata::generics::Sum<typename left::type, typename right::type>;
  static type from(const V& x, std::size_t i) {
    if (i < Lo + N / 2) return L1<typename left::type>{left::from(x, i)};
    return R1<typename right::type>{right::from(x, i)};
  }
  static V to(const type& r) {
    if (r.isL1()) return left::to(r.l1());
    return right::to(r.r1());
  }
};
template <template <class, std::size_t, std::size_t> class Leaf, class M, class V, std::size_t Lo>
struct ConTree<Leaf, M, V, Lo, 1> {
  using con = ConLeaf<Leaf, M, V, Lo>;
  using type = typename con::type;
  static type from(const V& x, std::size_t) { return con::from(x); }
  static V to(const type& r) { return con::to(r); }
};
}  // namespace strata::platform::detail::generics
namespace strata::generics {

template <describe::Described T>
  requires(!describe::replaces<Generic, T>)
struct Generic<T> {
  using Tree = platform::detail::generics::ConTree<platform::detail::generics::FieldLeaf, T, T, 0, describe::conCount<T>>;
  using Rep = D1<DatatypeMeta<T>, typename Tree::type>;

  static Rep from(const T& x) { return Rep{Tree::from(x, describe::conIndex(x))}; }
  static T to(const Rep& r) { return Tree::to(r.unM1); }
};

// -- Generic1 of described templates -----------------------------------------------
// A template T described once (STRATA_DATA1_*) has Generic1 for its tag
// TyCon<T, Fixed...>: its fields are classified at the instance whose
// element is the placeholder Element, so a field of the element's type is
// Par1, a container of the element (G<..., P>) Rec1, a container of such
// containers Comp1 over the inner representation (mapped with the outer
// container's Functor), and any other field K1.

}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
template <class F>
struct MentionsElement : std::false_type {};
template <>
struct MentionsElement<strata::describe::Element> : std::true_type {};
template <template <class...> class G, class... As>
struct MentionsElement<G<As...>> : std::disjunction<MentionsElement<As>...> {};

// The leaf of a field declared with type F (at the placeholder), holding P.
template <class F, class P>
struct Leaf1 {
  static_assert(!MentionsElement<F>::value,
                "the element occurs in a field where a one-argument representation cannot hold it "
                "(it may be the field, or the last argument of a container)");
  using type = K1<F>;
  static type from(const F& x) { return {x}; }
  static const F& to(const type& r) { return r.unK1; }
};
template <class P>
struct Leaf1<strata::describe::Element, P> {
  using type = Par1<P>;
  static type from(const P& x) { return {x}; }
  static const P& to(const type& r) { return r.unPar1; }
};
template <class F, class P>
  requires(MentionsElement<F>::value && !std::is_same_v<F, strata::describe::Element> &&
           !MentionsElement<typename TyConOf<F>::type>::value)
struct Leaf1<F, P> {
  using Tag = typename TyConOf<F>::type;
  using Inner = Leaf1<typename TyConOf<F>::arg, P>;
  static constexpr bool direct = std::is_same_v<typename TyConOf<F>::arg, strata::describe::Element>;
  using type = std::conditional_t<direct, Rec1<App<Tag, P>>, Comp1<App<Tag, typename Inner::type>>>;
  template <class X>
  static type from(const X& x) {
    if constexpr (direct) return {x};
    else return {::strata::Functor<Tag>::fmap([](const auto& y) { return Inner::from(y); }, x)};
  }
  static decltype(auto) to(const type& r) {
    if constexpr (direct) {
      return (r.unRec1);
    } else {
      return ::strata::Functor<Tag>::fmap([](const typename Inner::type& y) { return Inner::to(y); }, r.unComp1);
    }
  }
};

// The element type a one-argument representation holds (void if none shows).
template <class R>
struct ElementOfRep {
  using type = void;
};
template <class K, class Meta, class F>
struct ElementOfRep<M1<K, Meta, F>> : ElementOfRep<F> {};
template <class P>
struct ElementOfRep<Par1<P>> {
  using type = P;
};
template <class X>
struct ElementOfRep<Rec1<X>> {
  using type = typename TyConOf<X>::arg;
};
template <class X>
struct ElementOfRep<Comp1<X>> : ElementOfRep<typename TyConOf<X>::arg> {};
template <class F, class G>
struct ElementOfRep<strata::generics::Product<F, G>> {
  using type = std::conditional_t<std::is_void_v<typename ElementOfRep<F>::type>, typename ElementOfRep<G>::type,
                                  typename ElementOfRep<F>::type>;
};
template <class F, class G>
struct ElementOfRep<strata::generics::Sum<F, G>> : ElementOfRep<strata::generics::Product<F, G>> {};

template <class P>
struct Leaf1At {
  template <class M, std::size_t I, std::size_t J>
  struct leaf {
    using cls = Leaf1<strata::describe::FieldType<M, I, J>, P>;
    using type = S1<SelectorMeta<M, I, J>, typename cls::type>;
    template <class X>
    static type from(const X& x) {
      return type{cls::from(x)};
    }
    static decltype(auto) to(const type& r) { return cls::to(r.unM1); }
  };
};
}  // namespace strata::platform::detail::generics
namespace strata::generics {

template <template <class...> class T, class... Fixed>
  requires describe::Described<T<Fixed..., describe::Element>>
struct Generic1<TyCon<T, Fixed...>> {
  using M = T<Fixed..., describe::Element>;
  template <class P>
  using Tree = platform::detail::generics::ConTree<platform::detail::generics::Leaf1At<P>::template leaf, M, T<Fixed..., P>, 0, describe::conCount<M>>;
  template <class P>
  using Rep1 = D1<DatatypeNames<M>, typename Tree<P>::type>;

  template <class P>
  static Rep1<P> from1(const T<Fixed..., P>& x) {
    return Rep1<P>{Tree<P>::from(x, describe::conIndex(x))};
  }
  // to1<P>(r), or to1(r) when r holds the element somewhere (a Par1, a
  // Rec1 or a Comp1) to tell P by.
  template <class P>
  static T<Fixed..., P> to1(const Rep1<P>& r) {
    return Tree<P>::to(r.unM1);
  }
  template <class R, class P = typename platform::detail::generics::ElementOfRep<R>::type>
    requires(!std::is_void_v<P>)
  static T<Fixed..., P> to1(const R& r) {
    return Tree<P>::to(r.unM1);
  }
};

}  // namespace strata::generics

// Declared for the libraries that walk a representation's elements (keywalk).
namespace strata::generics {
using strata::platform::detail::generics::ElementOfRep;
}  // namespace strata::generics
