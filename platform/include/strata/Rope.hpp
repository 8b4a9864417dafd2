// A sequence built by joining, read back by a loop. A fold that combines one
// part per element, nested to the left or to the right, costs one slot in a
// flat arena per element and per join (no allocation of its own, no
// reference count), and reading it back never recurses. Defaults that the
// text writes as a composition of one function per element (Endo, Dual Endo,
// chains of continuations) fold into a Rope of the elements and then loop.
//
//   detail::RopeArena<Int> arena;
//   auto r = foldMap([&](Int x) { return arena.one(x); }, xs);   // Rope<Int>
//   r.forEach<true>([&](Int x) { acc = step(x, acc); });         // last to first
//
// A Rope refers into its arena: it is for use within the fold that made the
// arena, never stored beyond it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "strata/Data/Monoid.hpp"

namespace strata::platform::detail {

template <class T>
class RopeArena;

// Empty (no arena), or a reference: >= 0 a join in the arena's nodes,
// < 0 the leaf -1 - ref.
template <class T>
struct Rope {
  RopeArena<T>* arena = nullptr;
  std::int64_t ref = 0;

  bool null() const noexcept { return arena == nullptr; }
  static Rope join(const Rope& a, const Rope& b) {
    if (!a.arena) return b;
    if (!b.arena) return a;
    return a.arena->joinRefs(a.ref, b.ref);
  }
  // visit(x) for each element, first to last (FromLast: last to first).
  template <bool FromLast = false, class V>
  void forEach(V&& visit) const {
    if (!arena) return;
    std::vector<std::int64_t> todo{ref};
    while (!todo.empty()) {
      std::int64_t r = todo.back();
      todo.pop_back();
      if (r < 0) {
        visit(std::as_const(arena->leaves_[std::size_t(-1 - r)]));
        continue;
      }
      auto [l, rr] = arena->nodes_[std::size_t(r)];
      todo.push_back(FromLast ? l : rr);
      todo.push_back(FromLast ? rr : l);
    }
  }
};

template <class T>
class RopeArena {
 public:
  template <class... X>
  Rope<T> one(X&&... x) {
    leaves_.emplace_back(std::forward<X>(x)...);
    return Rope<T>{this, -std::int64_t(leaves_.size())};
  }

 private:
  friend struct Rope<T>;
  Rope<T> joinRefs(std::int64_t a, std::int64_t b) {
    nodes_.emplace_back(a, b);
    return Rope<T>{this, std::int64_t(nodes_.size()) - 1};
  }
  std::vector<T> leaves_;
  std::vector<std::pair<std::int64_t, std::int64_t>> nodes_;
};

}  // namespace strata::platform::detail

namespace strata {
template <class T>
struct Semigroup<platform::detail::Rope<T>> : SemigroupDefaults<Semigroup<platform::detail::Rope<T>>, platform::detail::Rope<T>> {
  static platform::detail::Rope<T> sappend(const platform::detail::Rope<T>& a, const platform::detail::Rope<T>& b) { return platform::detail::Rope<T>::join(a, b); }
};
template <class T>
struct Monoid<platform::detail::Rope<T>> : MonoidDefaults<Monoid<platform::detail::Rope<T>>, platform::detail::Rope<T>> {
  static platform::detail::Rope<T> mempty() { return {}; }
  static platform::detail::Rope<T> mappend(const platform::detail::Rope<T>& a, const platform::detail::Rope<T>& b) { return platform::detail::Rope<T>::join(a, b); }
};
}  // namespace strata

// Declared for the libraries that build lists by ropes (keywalk, reducible).
namespace strata::kiln {
using strata::platform::detail::Rope;
using strata::platform::detail::RopeArena;
}  // namespace strata::kiln
