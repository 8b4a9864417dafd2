// The size of a terminal window: its height (rows) and width (columns) in
// any element type. Equality compares the height, then the width; there is
// no ordering. The text form is the record form
// "Window {height = 24, width = 80}" and reads back; mapping, folding and
// traversing visit the height, then the width.
//
//   Window<Int> w(24, 80);
//   Window<Int> twice = fmap([](Int x) { return 2 * x; }, w);
//   Int cells = product(w);                  // 1920
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "strata/Data/Traversable.hpp"
#include "strata/Describe.hpp"
#include "strata/Kiln/Generics.hpp"

namespace strata::windowdims {

template <class A>
struct Window {
  A height;
  A width;
  Window(A h, A w) : height(std::move(h)), width(std::move(w)) {}
  friend bool operator==(const Window&, const Window&) = default;
};

// The description every derived interface reads (text form, reader, generic
// form, reflection), written out because the type has a parameter.
template <class A>
struct WindowDescription {
  static constexpr describe::Kind kind = describe::Kind::Product;
  static constexpr std::string_view qualifiedName = "System.Console.Terminal.Common.Window";
  static constexpr bool newtype = false;
  using type = Window<A>;
  static constexpr std::string_view name = "Window";
  static constexpr bool isRecord = true;
  static constexpr bool infix = false;
  static constexpr describe::Associativity assoc = describe::Associativity::LeftAssociative;
  static constexpr Int precedence = 9;
  using members = describe::MemberList<0, &Window<A>::height, &Window<A>::width>;
  static constexpr std::array<std::string_view, 2> memberNames{"height", "width"};
};
template <class A>
WindowDescription<A> strataDescribe(const Window<A>*);

using TyWindow = TyCon<Window>;

}  // namespace strata::windowdims

namespace strata::describe {
template <class A>
inline constexpr std::string_view packageName<windowdims::Window<A>> = "windowdims";
}  // namespace strata::describe

namespace strata {

// The one-argument generic form: both fields are the element.
template <>
struct generics::Generic1<windowdims::TyWindow> {
  template <class P>
  using Field = M1<S, SelectorMeta<windowdims::Window<P>, 0, 0>, Par1<P>>;
  template <class P>
  using Field2 = M1<S, SelectorMeta<windowdims::Window<P>, 0, 1>, Par1<P>>;
  template <class P>
  using Rep1 = D1<DatatypeMeta<windowdims::Window<P>>,
                  C1<ConstructorMeta<windowdims::Window<P>, 0>, Product<Field<P>, Field2<P>>>>;
  template <class P>
  static Rep1<P> from1(const windowdims::Window<P>& w) {
    return {{{{{w.height}}, {{w.width}}}}};
  }
  template <class P>
  static windowdims::Window<P> to1(const Rep1<P>& r) {
    return {r.unM1.unM1.first.unM1.unPar1, r.unM1.unM1.second.unM1.unPar1};
  }
};

template <>
struct Functor<windowdims::TyWindow> : FunctorDefaults<Functor<windowdims::TyWindow>, windowdims::TyWindow> {
  template <class Fn, class A>
  static windowdims::Window<ResultOf<Fn&, const A&>> fmap(Fn&& f, const windowdims::Window<A>& w) {
    auto h = std::invoke(f, w.height);  // the height first
    auto x = std::invoke(f, w.width);
    return {std::move(h), std::move(x)};
  }
};

template <>
struct Foldable<windowdims::TyWindow> : FoldableDefaults<Foldable<windowdims::TyWindow>, windowdims::TyWindow> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const windowdims::Window<A>& w) {
    auto h = std::invoke(f, w.height);
    using M = ResultOf<Fn&, const A&>;
    return Monoid<M>::mappend(h, std::invoke(f, w.width));
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const windowdims::Window<A>& w) {
    Lazy<B> rest = Lazy<B>::ready(std::invoke(f, w.width, Lazy<B>::ready(std::move(z))));
    return std::invoke(f, w.height, rest);
  }
  template <class A>
  static Int length(const windowdims::Window<A>&) {
    return 2;
  }
  template <class A>
  static Bool null(const windowdims::Window<A>&) {
    return false;
  }
};

template <>
struct Traversable<windowdims::TyWindow>
    : TraversableDefaults<Traversable<windowdims::TyWindow>, windowdims::TyWindow> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const windowdims::Window<A>& w) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    auto h = std::invoke(f, w.height);  // built in order, whatever f does
    auto x = std::invoke(f, w.width);
    return Applicative<G>::liftA2([](const B& hb, const B& xb) { return windowdims::Window<B>(hb, xb); }, h, x);
  }
};

}  // namespace strata
