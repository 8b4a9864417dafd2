// Stored functions. Function<B(A)> is a cheap-to-copy callable: one shared,
// immutable, type-erased closure behind a reference count, so copies share
// it. Values that must keep a function (reader and state carriers, store
// comonads, accessors, Endo) hold one; operations that merely take a
// function take it as a template parameter instead.
//
//   Function<Int(Int)> inc = [](Int x) { return x + 1; };
//   Function<Int(Int)> twice = compose(inc, inc);
//   Int y = twice(1);   // 3
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/StackRoom.hpp"
#include "strata/TyCon.hpp"

namespace strata {

namespace detail::io {
struct NodeBase;
}

template <class R, class... Args>
class Function<R(Args...)> {
  struct Base {
    virtual ~Base() = default;
    // self owns this closure: a node may hand it on in what it returns.
    virtual R call(const std::shared_ptr<const Base>& self, Args... a) const = 0;
    virtual const detail::io::NodeBase* node() const noexcept { return nullptr; }
  };
  template <class F>
  struct Impl final : Base {
    F fn;
    explicit Impl(F f) : fn(std::move(f)) {}
    R call(const std::shared_ptr<const Base>&, Args... a) const override {
      if constexpr (std::is_void_v<R>)
        std::invoke(fn, std::forward<Args>(a)...);
      else
        return std::invoke(fn, std::forward<Args>(a)...);
    }
  };
  // A callable that is also a step of IO's machine.
  template <class N>
  struct NodeImpl final : Base, N {
    template <class... X>
    explicit NodeImpl(X&&... x) : N(std::forward<X>(x)...) {}
    // A node whose call makes a value that runs the node later (a carrier
    // over IO applied to its environment) is given its closure's owner.
    R call(const std::shared_ptr<const Base>& self, Args... a) const override {
      const N& n = *this;
      if constexpr (requires { N::kCallKeepsNode; })
        return n(std::shared_ptr<const void>(self), std::forward<Args>(a)...);
      else
        return n(std::forward<Args>(a)...);
    }
    const detail::io::NodeBase* node() const noexcept override { return static_cast<const N*>(this); }
  };
  struct FromNode {};
  explicit Function(FromNode) noexcept {}

 public:
  using result_type = R;

  template <class F>
    requires(!std::same_as<std::decay_t<F>, Function> &&
             std::invocable<const std::decay_t<F>&, Args...> &&
             (std::is_void_v<R> ||
              std::convertible_to<std::invoke_result_t<const std::decay_t<F>&, Args...>, R>))
  Function(F&& f)  // NOLINT: converts from any callable, like std::function
      : p_(strata::makeSharedAs<const Base, const Impl<std::decay_t<F>>>(std::forward<F>(f))) {}

  Function(const Function&) = default;
  Function(Function&&) noexcept = default;
  Function& operator=(Function o) noexcept {
    p_.swap(o.p_);
    return *this;
  }
  // Closures nested a million deep (a carrier bound a million times, each
  // bind's function holding the last) are destroyed by a loop.
  ~Function() { releaseShared(std::move(p_)); }

  R operator()(Args... a) const { return p_->call(p_, std::forward<Args>(a)...); }

  // The function that is the callable node N(x...) (an io::Node that can
  // also be called): a caller that runs IO's machine may run its step there
  // instead of calling it (Control/Monad/Trans/FlatBind.hpp).
  template <class N, class... X>
  static Function ofNode(X&&... x) {
    Function f{FromNode{}};
    f.p_ = strata::makeSharedAs<const Base, const NodeImpl<N>>(std::forward<X>(x)...);
    return f;
  }
  // ofNode with the closure in a block of the thread's node pool: for nodes
  // that a loop makes and drops at every step.
  template <class N, class... X>
  static Function ofPooledNode(X&&... x) {
    Function f{FromNode{}};
    f.p_ = strata::makeSharedPooledAs<const Base, const NodeImpl<N>>(std::forward<X>(x)...);
    return f;
  }
  // The node of a function made by ofNode; null for any other.
  const detail::io::NodeBase* node() const noexcept { return p_->node(); }
  // The closure's owner, taken out of this function (left empty): what
  // keeps its node() alive while the loop runs it.
  std::shared_ptr<const void> takeClosure() && noexcept { return std::move(p_); }

  // Two Functions are the same function only when they share one closure.
  bool sameAs(const Function& o) const noexcept { return p_ == o.p_; }

 private:
  std::shared_ptr<const Base> p_;
};

// f after g. A chain of compositions (an mconcat of Endo) calls each
// function inside the next, so each call checks for stack room.
template <class C, class B, class A>
Function<C(A)> compose(Function<C(B)> f, Function<B(A)> g) {
  return Function<C(A)>([f = std::move(f), g = std::move(g)](A a) {
    return withStackRoom([&]() -> C { return f(g(std::move(a))); });
  });
}

template <class A>
Function<A(A)> identityFunction() {
  return Function<A(A)>([](A a) { return a; });
}

}  // namespace strata
