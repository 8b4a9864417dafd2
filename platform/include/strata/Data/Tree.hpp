// Rose trees: Tree<A>, a node with a label (rootLabel) and a list of
// subtrees (subForest), built by the constructor Node. The subForest is a
// platform List, so copies share it and a forest may be produced on
// demand. Trees may be as deep as memory allows: destruction, comparison,
// the text form and every traversal here use explicit stacks, never one
// C++ frame per level.
//
//   Tree<Int> t = tree::Node(1, {tree::Node(2), tree::Node(3)});
//   t.rootLabel;                               // 1
//   List<Int> pre = tree::flatten(t);          // [1,2,3], depth first
//   show(t);  // Node {rootLabel = 1, subForest = [Node {rootLabel = 2, subForest = []},...]}
//
// Namespace strata::tree (the type is also strata::Tree):
//   building     Node(x, kids) / Node(x), Tree<A>(x, kids), unfoldTree(f, seed)
//                with f(seed) -> (label, List of seeds), fromPreorder(labels,
//                childCounts) (the depth-first labels and child counts)
//   fields       t.rootLabel, t.subForest
//   traversal    walk(t, enter, leave): enter(node) depth first, leave(node)
//                after its subtrees; forEach(f, t) labels depth first;
//                foldTree(f(label, List of results), t) bottom up
//   conversion   flatten(t) (labels depth first), levels(t) (per depth)
//   size         size(t) (the number of nodes), depth(t)
// Interfaces: ==, <=> (the label, then the forest as a list), Show (the
// record form), Functor, Foldable (depth first, label before subtrees),
// Traversable (effects in that order), Applicative and Monad under the tag
// TyCon<tree::Tree>.
#pragma once

#include <cstddef>
#include <vector>

#include "strata/Control/Monad.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/List.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata::tree {

template <class A>
class Tree {
 public:
  using value_type = A;

  A rootLabel;
  List<Tree<A>> subForest;

  // The constructor Node.
  explicit Tree(A label, List<Tree<A>> kids = {}) : rootLabel(std::move(label)), subForest(std::move(kids)) {}
  Tree(const Tree&) = default;
  Tree(Tree&&) noexcept(std::is_nothrow_move_constructible_v<A>) = default;
  Tree& operator=(const Tree&) = default;
  Tree& operator=(Tree&&) noexcept(std::is_nothrow_move_assignable_v<A>) = default;
  ~Tree();

  friend bool operator==(const Tree& a, const Tree& b)
    requires std::equality_comparable<A>
  {
    return equal(a, b);
  }
  friend auto operator<=>(const Tree& a, const Tree& b)
    requires std::three_way_comparable<A>
  {
    return compare(a, b);
  }

 private:
  static bool equal(const Tree& a, const Tree& b);
  // A template, so that a tree of elements without an order (functions) can exist.
  template <class B = A>
  static std::compare_three_way_result_t<B> compare(const Tree& a, const Tree& b);
  // The forests dropped while an outer destructor of this thread runs.
  static std::vector<List<Tree>>*& pendingForests() noexcept {
    static thread_local constinit std::vector<List<Tree>>* pending = nullptr;
    return pending;
  }
};

template <class A>
Tree<A> Node(A label, List<Tree<A>> kids = {}) {
  return Tree<A>(std::move(label), std::move(kids));
}
template <class A>
Tree<A> Node(A label, std::initializer_list<Tree<A>> kids) {
  return Tree<A>(std::move(label), List<Tree<A>>(kids));
}

// enter(const Tree<A>&) for each node depth first, leave(const Tree<A>&)
// once all of its subtrees are done. Forces each forest as it is reached.
template <class A, class Enter, class Leave>
void walk(const Tree<A>& t, Enter&& enter, Leave&& leave) {
  struct Frame {
    const Tree<A>* node;
    typename List<Tree<A>>::iterator next;
  };
  std::vector<Frame> stack;
  std::invoke(enter, t);
  stack.push_back({&t, t.subForest.begin()});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next != typename List<Tree<A>>::iterator()) {
      const Tree<A>* child = &*top.next;
      ++top.next;
      std::invoke(enter, *child);
      stack.push_back({child, child->subForest.begin()});
    } else {
      const Tree<A>* done = top.node;
      stack.pop_back();
      std::invoke(leave, *done);
    }
  }
}

// f(label) for each node, depth first.
template <class F, class A>
void forEach(F&& f, const Tree<A>& t) {
  walk(t, [&f](const Tree<A>& n) { std::invoke(f, n.rootLabel); }, [](const Tree<A>&) {});
}

}  // namespace strata::tree
namespace strata::platform::detail::tree {
using namespace strata::tree;
// The B of a callable taking (label, List<B>) with a non-template call operator.
template <class T>
struct ForestParam;
template <class C, class R, class X, class Y>
struct ForestParam<R (C::*)(X, Y) const> {
  using type = std::remove_cvref_t<Y>;
};
template <class C, class R, class X, class Y>
struct ForestParam<R (C::*)(X, Y)> {
  using type = std::remove_cvref_t<Y>;
};
template <class F>
using FoldResult = ArgOf<typename ForestParam<decltype(&std::remove_cvref_t<F>::operator())>::type>;
}  // namespace strata::platform::detail::tree
namespace strata::tree {

// f(label, List of the subtrees' results), from the leaves up. f's second
// parameter names its List<B> (a lambda with a generic parameter cannot be
// asked for B; name it: foldTree<B>(f, t)).
template <class B, class F, class A>
B foldTree(F f, const Tree<A>& t) {
  std::vector<std::vector<B>> results(1);
  walk(
      t, [&](const Tree<A>&) { results.emplace_back(); },
      [&](const Tree<A>& n) {
        B b = std::invoke(f, n.rootLabel, List<B>(std::move(results.back())));
        results.pop_back();
        results.back().push_back(std::move(b));
      });
  return std::move(results.back().back());
}
template <class F, class A>
platform::detail::tree::FoldResult<F> foldTree(F f, const Tree<A>& t) {
  return foldTree<platform::detail::tree::FoldResult<F>>(std::move(f), t);
}

// The tree of the depth-first labels, node i having counts[i] subtrees;
// raises "fromPreorder: shape does not match" unless the counts describe
// exactly one tree.
template <class A>
Tree<A> fromPreorder(std::vector<A> labels, const std::vector<Int>& counts);

// The tree grown from a seed: f(seed) -> (label, List of the subtrees' seeds).
template <class F, class S, class A = typename ResultOf<F&, const S&>::first_type>
Tree<A> unfoldTree(F f, const S& seed);

template <class A>
List<A> flatten(const Tree<A>& t) {
  std::vector<A> v;
  forEach([&v](const A& x) { v.push_back(x); }, t);
  return List<A>(std::move(v));
}
// The labels of each depth, the root's first.
template <class A>
List<List<A>> levels(const Tree<A>& t) {
  std::vector<List<A>> out;
  std::vector<const Tree<A>*> level{&t};
  while (!level.empty()) {
    std::vector<A> labels;
    std::vector<const Tree<A>*> next;
    for (const Tree<A>* n : level) {
      labels.push_back(n->rootLabel);
      for (const Tree<A>& c : n->subForest) next.push_back(&c);
    }
    out.emplace_back(std::move(labels));
    level = std::move(next);
  }
  return List<List<A>>(std::move(out));
}
template <class A>
Int size(const Tree<A>& t) {
  Int n = 0;
  walk(t, [&n](const Tree<A>&) { ++n; }, [](const Tree<A>&) {});
  return n;
}
// The number of levels: 1 for a leaf.
template <class A>
Int depth(const Tree<A>& t) {
  Int d = 0, best = 0;
  walk(
      t, [&](const Tree<A>&) { best = std::max(best, ++d); }, [&](const Tree<A>&) { --d; });
  return best;
}

// ---------------------------------------------------------------------------
// Implementation

// The outermost destructor of a thread drops its forest, then every forest
// that the trees in it hand over, in a loop: the inner destructors only move
// their forest onto the list, so no destruction recurses per level.
template <class A>
Tree<A>::~Tree() {
  auto*& pending = pendingForests();
  if (pending) {
    pending->push_back(std::move(subForest));
    return;
  }
  std::vector<List<Tree>> forests;
  pending = &forests;
  { List<Tree> mine = std::move(subForest); }
  while (!forests.empty()) {
    List<Tree> l = std::move(forests.back());
    forests.pop_back();
  }
  pending = nullptr;
}

template <class A>
bool Tree<A>::equal(const Tree& a, const Tree& b) {
  if (&a == &b) return true;
  if (!(a.rootLabel == b.rootLabel)) return false;
  using It = typename List<Tree>::iterator;
  std::vector<std::pair<It, It>> stack;
  stack.emplace_back(a.subForest.begin(), b.subForest.begin());
  while (!stack.empty()) {
    auto& [x, y] = stack.back();
    bool xe = x == It(), ye = y == It();
    if (xe || ye) {
      if (xe != ye) return false;
      stack.pop_back();
      continue;
    }
    const Tree& s = *x;
    const Tree& t = *y;
    ++x;
    ++y;
    if (!(s.rootLabel == t.rootLabel)) return false;
    stack.emplace_back(s.subForest.begin(), t.subForest.begin());
  }
  return true;
}

template <class A>
template <class B>
std::compare_three_way_result_t<B> Tree<A>::compare(const Tree& a, const Tree& b) {
  using R = std::compare_three_way_result_t<A>;
  if (auto c = a.rootLabel <=> b.rootLabel; c != 0) return c;
  using It = typename List<Tree>::iterator;
  std::vector<std::pair<It, It>> stack;
  stack.emplace_back(a.subForest.begin(), b.subForest.begin());
  while (!stack.empty()) {
    auto& [x, y] = stack.back();
    bool xe = x == It(), ye = y == It();
    if (xe || ye) {
      if (xe && !ye) return R::less;
      if (ye && !xe) return R::greater;
      stack.pop_back();
      continue;
    }
    const Tree& s = *x;
    const Tree& t = *y;
    ++x;
    ++y;
    if (auto c = s.rootLabel <=> t.rootLabel; c != 0) return c;
    stack.emplace_back(s.subForest.begin(), t.subForest.begin());
  }
  return R::equivalent;
}

}  // namespace strata::tree
namespace strata::platform::detail::tree {
using namespace strata::tree;
template <class A>
struct Building {
  A label;
  Int remaining;
  std::vector<Tree<A>> kids;
};
// Adds a finished node to its parent, closing every parent it completes;
// the root when the whole tree is done.
template <class A>
Maybe<Tree<A>> close(std::vector<Building<A>>& stack) {
  while (stack.back().remaining == 0) {
    Building<A>& b = stack.back();
    Tree<A> t(std::move(b.label), List<Tree<A>>(std::move(b.kids)));
    stack.pop_back();
    if (stack.empty()) return t;
    stack.back().kids.push_back(std::move(t));
    --stack.back().remaining;
  }
  return Nothing;
}
}  // namespace strata::platform::detail::tree
namespace strata::tree {

template <class A>
Tree<A> fromPreorder(std::vector<A> labels, const std::vector<Int>& counts) {
  if (labels.size() != counts.size() || labels.empty()) error("fromPreorder: shape does not match");
  std::vector<platform::detail::tree::Building<A>> stack;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (counts[i] < 0) error("fromPreorder: shape does not match");
    stack.push_back({std::move(labels[i]), counts[i], {}});
    if (auto t = platform::detail::tree::close(stack)) {
      if (i + 1 != labels.size()) error("fromPreorder: shape does not match");
      return std::move(*t);
    }
  }
  error("fromPreorder: shape does not match");
}

template <class F, class S, class A>
Tree<A> unfoldTree(F f, const S& seed) {
  struct Frame {
    A label;
    List<S> seeds;
    std::vector<Tree<A>> kids;
  };
  std::vector<Frame> stack;
  auto open = [&](const S& s) {
    auto [label, seeds] = std::invoke(f, s);
    stack.push_back({std::move(label), List<S>(std::move(seeds)), {}});
  };
  open(seed);
  for (;;) {
    Frame& top = stack.back();
    if (auto u = top.seeds.uncons()) {
      top.seeds = std::move(u->second);
      open(u->first);
      continue;
    }
    Tree<A> t(std::move(top.label), List<Tree<A>>(std::move(top.kids)));
    stack.pop_back();
    if (stack.empty()) return t;
    stack.back().kids.push_back(std::move(t));
  }
}

}  // namespace strata::tree

namespace strata {

using tree::Tree;

// "Node {rootLabel = x, subForest = [...]}", written without recursion.
template <IsShow A>
struct Show<tree::Tree<A>> : ShowDefaults<Show<tree::Tree<A>>, tree::Tree<A>> {
  static void showsPrec(Int d, const tree::Tree<A>& t, String& out) {
    if (d >= 11) out.push_back('(');
    std::vector<bool> first{true};  // per open forest: nothing written in it yet
    tree::walk(
        t,
        [&](const tree::Tree<A>& n) {
          if (!first.back()) out.push_back(',');
          first.back() = false;
          out += "Node {rootLabel = ";
          Show<A>::showsPrec(0, n.rootLabel, out);
          out += ", subForest = [";
          first.push_back(true);
        },
        [&](const tree::Tree<A>&) {
          out += "]}";
          first.pop_back();
        });
    if (d >= 11) out.push_back(')');
  }
};

template <>
struct Functor<TyCon<tree::Tree>> : FunctorDefaults<Functor<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class Fn, class A>
  static tree::Tree<ResultOf<Fn&, const A&>> fmap(Fn&& f, const tree::Tree<A>& t) {
    using B = ResultOf<Fn&, const A&>;
    return tree::foldTree([&f](const A& x, List<tree::Tree<B>> kids) { return tree::Tree<B>(std::invoke(f, x), std::move(kids)); },
                          t);
  }
};

template <>
struct Foldable<TyCon<tree::Tree>> : FoldableDefaults<Foldable<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const tree::Tree<A>& t) {
    using M = ResultOf<Fn&, const A&>;
    M acc = Monoid<M>::mempty();
    tree::forEach([&](const A& x) { acc = Monoid<M>::mappend(acc, std::invoke(f, x)); }, t);
    return acc;
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const tree::Tree<A>& t) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), tree::flatten(t));
  }
  template <class Fn, class B, class A>
  static B foldlStrict(Fn&& f, B z, const tree::Tree<A>& t) {
    tree::forEach([&](const A& x) { z = std::invoke(f, std::move(z), x); }, t);
    return z;
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const tree::Tree<A>& t) {
    return foldlStrict(std::forward<Fn>(f), std::move(z), t);
  }
  template <class A>
  static List<A> toList(const tree::Tree<A>& t) {
    return tree::flatten(t);
  }
  template <class A>
  static Int length(const tree::Tree<A>& t) {
    return tree::size(t);
  }
  template <class A>
  static Bool null(const tree::Tree<A>&) {
    return false;
  }
};

// Effects depth first (label before subtrees); the shape is rebuilt.
template <>
struct Traversable<TyCon<tree::Tree>> : TraversableDefaults<Traversable<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const tree::Tree<A>& t) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    std::vector<Int> counts;
    tree::walk(t, [&](const tree::Tree<A>& n) { counts.push_back(strata::length(n.subForest)); },
               [](const tree::Tree<A>&) {});
    auto labels = Traversable<TyCon<List>>::template traverse<G>(f, tree::flatten(t));
    return Functor<G>::fmap([counts = std::move(counts)](const List<B>& bs) {
      return tree::fromPreorder(bs.toVector(), counts);
    }, labels);
  }
};

// pure(x) is a leaf. liftA2(f, s, t) labels the root f(x, y) for the roots x
// of s and y of t; its subtrees are t's subtrees mapped with f(x, ·), then
// each subtree of s combined with the whole of t.
template <>
struct Applicative<TyCon<tree::Tree>> : ApplicativeDefaults<Applicative<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class A>
  static tree::Tree<A> pure(A x) {
    return tree::Tree<A>(std::move(x));
  }
  template <class Fn, class A, class B>
  static tree::Tree<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const tree::Tree<A>& s, const tree::Tree<B>& t) {
    return lift2(std::decay_t<Fn>(std::forward<Fn>(f)), s, t);
  }

 private:
  template <class Fn, class A, class B>
  static tree::Tree<ResultOf<const Fn&, const A&, const B&>> lift2(const Fn& f, const tree::Tree<A>& s,
                                                                    const tree::Tree<B>& t) {
    using C = ResultOf<const Fn&, const A&, const B&>;
    const A& x = s.rootLabel;
    auto right = list::map(
        [f, x](const tree::Tree<B>& u) {
          // A tree's fmap is built in the call: this closure's f and x are used at once.
          return Functor<TyCon<tree::Tree>>::fmap([&f, &x](const B& y) { return std::invoke(f, x, y); }, u);
        },
        t.subForest);
    auto left = list::map([f, t](const tree::Tree<A>& u) { return lift2(f, u, t); }, s.subForest);
    return tree::Tree<C>(std::invoke(f, x, t.rootLabel), append(right, left));
  }
};
// bind(t, k): k of the root gives the new root and its first subtrees; the
// old subtrees, each bound to k, follow them.
template <>
struct Monad<TyCon<tree::Tree>> : MonadDefaults<Monad<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const tree::Tree<A>& t, Fn&& k) {
    return go(std::decay_t<Fn>(std::forward<Fn>(k)), t);
  }

 private:
  template <class Fn, class A>
  static ResultOf<const Fn&, const A&> go(const Fn& k, const tree::Tree<A>& t) {
    using TB = ResultOf<const Fn&, const A&>;
    TB top = std::invoke(k, t.rootLabel);
    auto rest = list::map([k](const tree::Tree<A>& u) { return go(k, u); }, t.subForest);
    return TB(top.rootLabel, append(top.subForest, rest));
  }
};

}  // namespace strata
