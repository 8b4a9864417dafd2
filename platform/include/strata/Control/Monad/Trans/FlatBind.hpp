// Binds of the function carriers over Identity (strict state, reader,
// strict reader-writer-state) that run in constant C++ stack. Identity holds
// its value, so a bind whose left side is itself a bind could only wait for
// it on the C++ stack. Here such a bind is stored as a node of IO's machine
// that the carrier's Function also is (Function::ofNode): running one walks
// down the left spine, keeping each pending continuation as a frame on the
// machine's heap stack, and runs what the continuations return in the same
// loop. Functions that are not nodes are called in place.
//
//   // in Monad<TyCon<strict::StateT, S, TyIdentity>>::bind:
//   return {detail::flat::bind<detail::flat::StateStep<S, A, B>>(m.runStateT, k)};
//
// Each carrier describes its bind by a step type (next to the carrier).
//
// A node inside a Function<Identity<Out>(Args...)> is an io::Node<Out> that
// takes its arguments from the machine's register as a std::tuple<Args...>.
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "strata/Data/Functor/Identity.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO/Internal.hpp"

namespace strata::platform::detail::flat {

template <class Fn>
struct Sig;
template <class Out, class... Args>
struct Sig<Function<::strata::Identity<Out>(Args...)>> {
  using out = Out;
  using in = std::tuple<Args...>;
};

// An owner of n, a node that a Function shares (Function::ofNode): the
// machine keeps it past the Function it came in, without a holder.
inline io::Owner ownerOfNode(const io::NodeBase* n) noexcept {
  io::retainNode(n);
  return io::Owner::adopt(n);
}

// g run on `in` from inside the loop: a node goes on in the loop (owned by
// the step when g is a temporary, which it takes over), any other function
// is called here and its value handed to the frame above.
template <class Out, class... Args>
io::Next enter(io::Machine& mc, Function<::strata::Identity<Out>(Args...)>& g, std::tuple<Args...>&& in, bool temporary) {
  if (const io::NodeBase* n = g.node()) {
    mc.put<std::tuple<Args...>>(std::move(in));
    return temporary ? io::Next{n, ownerOfNode(n)} : io::Next{n, {}};
  }
  mc.put<Out>(std::apply(g, std::move(in)).runIdentity);
  return {};
}

// Runs node n on `in` in a machine of its own: the call of a node from
// outside the loop.
template <class Out, class In>
Out runNode(const io::NodeBase* n, In&& in) {
  io::Machine mc;
  mc.put<In>(std::forward<In>(in));
  mc.run(io::Next{n, {}});
  return mc.take<Out>();
}

struct None {};

// What the continuation's result runs on, and what finishing its value needs.
template <class FnB, class In, class Post>
struct Step {
  FnB g;
  In in;
  Post post;
};

// m, then k applied to m's value. P describes the carrier:
//   FnA, FnB   m's function and the one k's carriers hold
//   Keep       what is kept of the input while m runs: keep(in)
//   Post       what finishing the second run's value needs (None: that
//              value is the result as it stands, and the frame goes first)
//   next(k, outA, kept) -> Step<FnB, In, Post>
//   finish(post, outB) -> outB when Post is not None
template <class P, class K>
struct Bind : io::Node<typename Sig<typename P::FnB>::out> {
  using FnA = typename P::FnA;
  using FnB = typename P::FnB;
  using In = typename Sig<FnA>::in;
  using OutA = typename Sig<FnA>::out;
  using OutB = typename Sig<FnB>::out;
  using Keep = typename P::Keep;
  using Post = typename P::Post;
  static constexpr bool kTail = std::is_same_v<Post, None>;

  FnA m;
  K k;
  // Destroyed at once when k has nothing to release and m is a closure or
  // a leaf or a node that defers its own release: as IO's own nodes, it
  // then holds only what is freed without nesting further.
  static std::uint8_t traitsOver(const FnA& mm) noexcept {
    if constexpr (!std::is_trivially_destructible_v<K>) {
      return 0;
    } else {
      const io::NodeBase* n = mm.node();
      return !n || (n->traits & io::kLeaf) || !(n->traits & io::kShallow) ? io::kShallow : 0;
    }
  }
  Bind(FnA mm, K kk) : io::Node<OutB>(traitsOver(mm)), m(std::move(mm)), k(std::move(kk)) {}

  // Waits for m's value; unless the continuation's run is the result as it
  // stands, waits for that too.
  struct Frame final : io::NodeFrame<Bind> {
    Keep kept;
    std::optional<Post> post;
    Frame(const Bind* b, io::Owner o, Keep kk) : io::NodeFrame<Bind>(b, std::move(o)), kept(std::move(kk)) {}
    io::Next resume(io::Machine& mc) override {
      if (kTail || !post) return this->n->second(mc, mc.take<OutA>(), std::move(kept), this);
      return finish(mc);
    }
    // The continuation's value finished into the result; the frame goes.
    io::Next finish(io::Machine& mc) {
      if constexpr (!kTail) mc.put<OutB>(P::finish(std::move(*post), mc.take<OutB>()));
      mc.pop();
      return {};
    }
  };

  // The continuation's run, from the frame f (null: m was called in place
  // with no frame pushed). A tail run replaces the frame; otherwise the
  // frame waits for it.
  io::Next second(io::Machine& mc, OutA&& a, Keep&& kept, Frame* f) const {
    Step<FnB, In, Post> st = P::next(k, std::move(a), std::move(kept));
    if constexpr (kTail) {
      io::Next t = enter(mc, st.g, std::move(st.in), true);
      if (f) mc.pop();
      return t;
    } else {
      f->post.emplace(std::move(st.post));
      io::Next t = enter(mc, st.g, std::move(st.in), true);
      if (t.node) return t;
      return f->finish(mc);
    }
  }

  io::Next run(io::Machine& mc, io::Owner self) const override {
    In in = mc.take<In>();
    const io::NodeBase* n = m.node();
    if (n || !kTail) {
      Frame* f = mc.push<Frame>(this, std::move(self), P::keep(in));
      if (!n) return second(mc, std::apply(m, std::move(in)).runIdentity, std::move(f->kept), f);
      mc.put<In>(std::move(in));
      return io::Next{n, {}};
    }
    Keep kept = P::keep(in);
    OutA a = std::apply(m, std::move(in)).runIdentity;
    return second(mc, std::move(a), std::move(kept), nullptr);
  }

  // Called from outside the loop. A bind of two functions that are not
  // nodes needs no machine.
  template <class... Args>
  ::strata::Identity<OutB> operator()(Args... args) const {
    if constexpr (kTail) {
      if (!m.node()) {
        In in(std::move(args)...);
        Keep kept = P::keep(in);
        Step<FnB, In, Post> st = P::next(k, std::apply(m, std::move(in)).runIdentity, std::move(kept));
        if (const io::NodeBase* g = st.g.node()) return ::strata::Identity<OutB>(runNode<OutB>(g, std::move(st.in)));
        return std::apply(st.g, std::move(st.in));
      }
    }
    return ::strata::Identity<OutB>(runNode<OutB>(this, In(std::move(args)...)));
  }

};

template <class P, class K>
typename P::FnB bind(typename P::FnA m, K k) {
  return P::FnB::template ofNode<Bind<P, K>>(std::move(m), std::move(k));
}

}  // namespace strata::platform::detail::flat
