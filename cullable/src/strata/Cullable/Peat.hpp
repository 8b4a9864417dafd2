// Peat, a filter-like traversal's run recorded as data (the visited
// elements in the order their actions were combined, and how the result is
// built from their Maybe results), to be replayed at any action type, or
// with results computed by a plain loop over the visited elements.
//
//   auto p = Cullable<T>::wither<TyCon<Peat, A, B>>([](const A& a) { return Peat<A, B, Maybe<B>>::visit(a); }, xs);
//   auto r = p.runPeat<TyMaybe>(h);               // h's actions in the recorded order
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "strata/Control/Applicative.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"

namespace strata::cullable {

// ---- Peat: a traversal's run recorded, to be replayed at any action type --

namespace detail {
// A value of a step of the replay, held behind one base so that the loop
// that runs the steps is one function whatever the value types.
struct PeatValue {
  virtual ~PeatValue() = default;
};
template <class T>
struct PeatBox final : PeatValue {
  T v;
  explicit PeatBox(T x) : v(std::move(x)) {}
};
using PeatBoxed = std::unique_ptr<PeatValue>;
template <class T>
PeatBoxed peatBox(T x) {
  return std::make_unique<PeatBox<T>>(std::move(x));
}
template <class T>
T& peatUnbox(PeatBoxed& b) {
  return static_cast<PeatBox<T>*>(b.get())->v;
}

// The record of a run as a tree: leaves are the visited elements (each
// taking the next Maybe result), inner nodes the pure values, mappings and
// combinations between them. Visit order and result order are the leaves'
// left-to-right order. Built and replayed by loops with stacks of their own,
// and released through the release queue, so a run over a million elements
// (a combination nested once per element) costs no C++ frame per element.
template <class A, class B>
struct PeatNode {
  enum class Kind : unsigned char { Pure, Leaf, Map, Both };
  Kind kind;
  std::size_t leaves;  // visited elements below
  std::shared_ptr<const PeatNode> l, r;
  PeatNode(Kind k, std::size_t n, std::shared_ptr<const PeatNode> a, std::shared_ptr<const PeatNode> b)
      : kind(k), leaves(n), l(std::move(a)), r(std::move(b)) {}
  PeatNode(const PeatNode&) = delete;
  virtual ~PeatNode() {
    releaseShared(std::move(l));
    releaseShared(std::move(r));
  }
  virtual const A* element() const { return nullptr; }
  virtual PeatBoxed pure() const { return nullptr; }
  virtual PeatBoxed map(PeatBoxed&) const { return nullptr; }
  virtual PeatBoxed both(PeatBoxed&, PeatBoxed&) const { return nullptr; }
};
template <class A, class B>
using PeatTree = std::shared_ptr<const PeatNode<A, B>>;

template <class A, class B>
struct PeatLeaf final : PeatNode<A, B> {
  A a;
  explicit PeatLeaf(A x) : PeatNode<A, B>(PeatNode<A, B>::Kind::Leaf, 1, nullptr, nullptr), a(std::move(x)) {}
  const A* element() const override { return &a; }
};
template <class A, class B, class T>
struct PeatPure final : PeatNode<A, B> {
  T x;
  explicit PeatPure(T v) : PeatNode<A, B>(PeatNode<A, B>::Kind::Pure, 0, nullptr, nullptr), x(std::move(v)) {}
  PeatBoxed pure() const override { return peatBox<T>(x); }
};
template <class A, class B, class T, class U, class G>
struct PeatMap final : PeatNode<A, B> {
  G g;
  // The operands are copied, not moved: the leaf count is read from them in
  // the same argument list, in an order C++ leaves open.
  PeatMap(G f, const PeatTree<A, B>& from)
      : PeatNode<A, B>(PeatNode<A, B>::Kind::Map, from->leaves, from, nullptr), g(std::move(f)) {}
  PeatBoxed map(PeatBoxed& x) const override { return peatBox<U>(U(std::invoke(g, peatUnbox<T>(x)))); }
};
template <class A, class B, class T, class U, class V, class G>
struct PeatBoth final : PeatNode<A, B> {
  G g;
  PeatBoth(G f, const PeatTree<A, B>& p, const PeatTree<A, B>& q)
      : PeatNode<A, B>(PeatNode<A, B>::Kind::Both, p->leaves + q->leaves, p, q), g(std::move(f)) {}
  PeatBoxed both(PeatBoxed& x, PeatBoxed& y) const override {
    return peatBox<V>(V(std::invoke(g, peatUnbox<T>(x), peatUnbox<U>(y))));
  }
};

// The visited elements, left to right.
template <class A, class B>
List<A> peatElements(const PeatNode<A, B>* root) {
  std::vector<A> out;
  out.reserve(root->leaves);
  std::vector<const PeatNode<A, B>*> todo{root};
  while (!todo.empty()) {
    const PeatNode<A, B>* n = todo.back();
    todo.pop_back();
    if (n->leaves == 0) continue;
    if (const A* a = n->element()) {
      out.push_back(*a);
      continue;
    }
    if (n->r) todo.push_back(n->r.get());
    todo.push_back(n->l.get());
  }
  return List<A>(std::move(out));
}
// The result built from the elements' results, in the leaves' order.
template <class A, class B>
PeatBoxed peatReplay(const PeatNode<A, B>* root, const Maybe<B>* results) {
  using K = typename PeatNode<A, B>::Kind;
  struct Frame {
    const PeatNode<A, B>* n;
    std::size_t at;  // results of this node's first leaf
    int stage;
    PeatBoxed left;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{root, 0, 0, nullptr});
  PeatBoxed ret;
  while (!stack.empty()) {
    const std::size_t top = stack.size() - 1;
    const PeatNode<A, B>* n = stack[top].n;
    const std::size_t at = stack[top].at;
    switch (n->kind) {
      case K::Pure:
        ret = n->pure();
        stack.pop_back();
        break;
      case K::Leaf:
        ret = peatBox<Maybe<B>>(results[at]);
        stack.pop_back();
        break;
      case K::Map:
        if (stack[top].stage++ == 0) {
          stack.push_back(Frame{n->l.get(), at, 0, nullptr});
        } else {
          ret = n->map(ret);
          stack.pop_back();
        }
        break;
      case K::Both:
        if (stack[top].stage == 0) {
          stack[top].stage = 1;
          stack.push_back(Frame{n->l.get(), at, 0, nullptr});
        } else if (stack[top].stage == 1) {
          stack[top].stage = 2;
          stack[top].left = std::move(ret);
          stack.push_back(Frame{n->r.get(), at + n->l->leaves, 0, nullptr});
        } else {
          ret = n->both(stack[top].left, ret);
          stack.pop_back();
        }
        break;
    }
  }
  return ret;
}
}  // namespace detail

// A filter-like traversal applied to one structure at the Peat action type,
// waiting for the action type and the element function: the elements it
// visited, in the order it combined their actions, and how its result is
// built from their Maybe results in that order. Running it at F with h
// combines h's actions in that order, so its effects are the ones the
// traversal would have run at F (the applicative laws make the grouping of
// the combination unobservable).
template <class A, class B, class T>
struct Peat {
  using value_type = T;
  detail::PeatTree<A, B> run;  // whose value is a T

  // The run that visits a and gives its result.
  static Peat visit(A a)
    requires std::same_as<T, Maybe<B>>
  {
    return {makeSharedAs<const detail::PeatNode<A, B>, detail::PeatLeaf<A, B>>(std::move(a))};
  }
  std::size_t size() const { return run->leaves; }
  List<A> visited() const { return detail::peatElements(run.get()); }
  // The result built from the visited elements' results, one per element
  // in the order of visited().
  T replay(const Maybe<B>* results) const {
    detail::PeatBoxed v = detail::peatReplay(run.get(), results);
    return T(std::move(detail::peatUnbox<T>(v)));
  }

  template <class F, class H>
  auto runPeat(H&& h) const {
    auto results = Traversable<TyCon<List>>::template traverse<F>(std::forward<H>(h), visited());
    return Functor<F>::fmap(
        [p = *this](const List<Maybe<B>>& ms) {
          std::vector<Maybe<B>> rs(ms.begin(), ms.end());
          return p.replay(rs.data());
        },
        results);
  }
};
template <class F, class A, class B, class T, class H>
auto runPeat(const Peat<A, B, T>& p, H&& h) {
  return p.template runPeat<F>(std::forward<H>(h));
}

}  // namespace strata::cullable

namespace strata {
template <class A, class B>
struct Functor<TyCon<cullable::Peat, A, B>> : FunctorDefaults<Functor<TyCon<cullable::Peat, A, B>>, TyCon<cullable::Peat, A, B>> {
  template <class Fn, class T>
  static auto fmap(Fn&& g, const cullable::Peat<A, B, T>& p) {
    using U = ResultOf<Fn&, const T&>;
    using G = std::decay_t<Fn>;
    return cullable::Peat<A, B, U>{
        makeSharedAs<const cullable::detail::PeatNode<A, B>, cullable::detail::PeatMap<A, B, T, U, G>>(G(std::forward<Fn>(g)), p.run)};
  }
};
// pure visits nothing; liftA2 visits the left operand's elements first.
template <class A, class B>
struct Applicative<TyCon<cullable::Peat, A, B>>
    : ApplicativeDefaults<Applicative<TyCon<cullable::Peat, A, B>>, TyCon<cullable::Peat, A, B>> {
  template <class T>
  static cullable::Peat<A, B, T> pure(T x) {
    return {makeSharedAs<const cullable::detail::PeatNode<A, B>, cullable::detail::PeatPure<A, B, T>>(std::move(x))};
  }
  template <class Fn, class T, class U>
  static auto liftA2(Fn&& g, const cullable::Peat<A, B, T>& p, const cullable::Peat<A, B, U>& q) {
    using V = ResultOf<Fn&, const T&, const U&>;
    using G = std::decay_t<Fn>;
    return cullable::Peat<A, B, V>{
        makeSharedAs<const cullable::detail::PeatNode<A, B>, cullable::detail::PeatBoth<A, B, T, U, V, G>>(G(std::forward<Fn>(g)), p.run, q.run)};
  }
};
}  // namespace strata
