// Carriers over IO run as steps of IO's machine. A stack of reader, strict
// state and exception carriers whose base is IO (ReaderT R (StateT S
// (ExceptT E IO)), any order, any depth) is, once its functions are
// applied, an IO action over what those functions take: the stack's inputs
// In (the environment and the state, outermost first, as a Cons list) and
// its output Out (the value of the IO at the bottom: here Either E (A, S)).
// The carriers' own operations (bind, pure, ask, get, put, lift, local,
// replicateM_, ...) are nodes of IO's machine stored in the carrier's
// Function (Function::ofPooledNode), taking In from the machine's register
// and leaving Out there. A bind is then one frame and no closure per step,
// the reader's environment is passed along rather than captured, and a
// step that needs no machine (ask, get, put, pure) is called in place. A
// carrier made of any other function is run by calling it, as before; a
// node called as a function (from code that runs the carrier by hand)
// gives the carrier one layer down, which runs the node with the argument.
//
//   // in Monad<TyCon<ReaderT, R, M>>::bind, when M's base is IO:
//   return overio::bind(m, k);
//
// Flat<T> describes carrier type T (each carrier's header specialises it):
//   In, Out, Keep   the inputs, the output, the part of In a bind keeps
//                   while its left side runs (the environments)
//   keep(in)        that part
//   Post            what a step's output leaves for the output of the run
//                   after it: the writers' outputs, outermost first, each
//                   a Maybe (Nothing: the step wrote nothing there, as a
//                   reader's or state's own step); Nil when the stack has
//                   no writer
//   finish(a, in)   the output of pure a run on in
//   finishPost(a, in, post)
//                   the same with post as its writers' outputs
//   addPost(post, out)
//                   out with post put before its writers' outputs (a bind's
//                   left side's output on the left of its right side's)
//   valueIn(out)    the value inside out, null when out ended the run
//   split<B>(out, kept, go, stop)
//                   the output of a step taken apart: go(a, in, post) with
//                   the value, what the next step runs on and its post, or
//                   stop(outB) when the step ended the run (a Left), as a
//                   T of B
//   run(mc, t, in, own, nest, onValue) / runTemp(mc, t&&, in, nest, onValue)
//                   t started on in: the node the loop runs next, or, for
//                   a step that needs no machine, onValue(out); a run in
//                   a step's tail (nest > 0) runs a node of the carriers'
//                   own in place instead, nested that deep in C++ calls
//   make<N>(x...)   the carrier whose function is the node N(x...)
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Control/Monad/Trans/FlatBind.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata::platform::detail::overio {

// The inputs, outermost carrier first.
struct Nil {};
template <class H, class T>
struct Cons {
  H head;
  [[no_unique_address]] T tail;
};

template <class T>
struct Flat;  // no primary: a carrier whose base is not IO

template <class T>
concept OverIO = requires { typename Flat<T>::In; };
// M is IO, or a reader, strict state or exception carrier over such an M.
template <class M>
concept StackOverIO = OverIO<App<M, Unit>>;

// What a carrier's run may do with a node in place of running it.
enum class Kind : std::uint8_t {
  other,
  now,    // needs no machine: now() gives the output
  lower,  // the reader's lift (Lower): its carrier one layer down runs on the rest of the inputs
  binds,  // a bind whose left side needs no machine: bindNow runs it and makes the right side
};

// How a node's last release destroys it: its traits (kLeaf, kShallow,
// kPlain) and the depth of destructions that then run one inside another
// (1: a leaf; 0: through the release queue, which runs each on its own).
struct Release {
  std::uint8_t traits = 0;
  std::uint8_t depth = 0;
};
// The deepest nesting of destructions a carrier's node may start at once.
// A step's nodes (a lift of a bind of a get, say) are then freed without
// the queue, and a chain of any length still goes through it.
inline constexpr std::uint8_t kMaxDepth = 8;
// IO's own nodes that are destroyed at once hold leaves only.
inline constexpr std::uint8_t kIODepth = 2;

// How deep runs of nodes nest in C++ calls (begin) before the next one
// goes back to the loop. A carrier's run is told how deep it is (nest);
// 0 where it must not run a node in place: the caller pushes its frame
// after the run, or wants the output handed to it, not in the register.
inline constexpr int kMaxNest = 16;

// A node in a carrier's function: takes In from the register. One that
// needs no machine says so (Kind::now), and is called in place by now().
// begin runs it on in, from the tail of a step (nothing of the caller's
// waits on the machine's stack above what the node pushes), nest calls
// deep: the node's own run without the register and the loop between.
template <class In, class Out>
struct FNode : io::Node<Out> {
  explicit FNode(Release r = {}, Kind kind = Kind::other) noexcept
      : io::Node<Out>(r.traits), kind_(kind), depth_(r.depth) {}
  virtual Out now(In&&) const { __builtin_unreachable(); }
  // now's output put in the register, made in place there.
  virtual void nowPut(io::Machine&, In&&) const { __builtin_unreachable(); }
  virtual io::Next begin(io::Machine& mc, In&& in, io::Owner self, int) const {
    mc.put<In>(std::move(in));
    return io::Next{this, std::move(self)};
  }
  const Kind kind_;
  const std::uint8_t depth_;
  // For a now node that joins others (a then or map of now steps), how
  // deep such joins nest in it: its now calls nest that deep in C++.
  std::uint8_t joins_ = 0;
};
// A node of a carrier with no inputs (the IO at the bottom, an exception
// carrier over it): an IO node, which nothing looks inside; so, as IO's
// own, it is destroyed at once only over leaves.
template <class Out>
struct NilNode : io::Node<Out> {
  explicit NilNode(Release r = {}, Kind = Kind::other) noexcept
      : io::Node<Out>(r.depth <= kIODepth ? r.traits : std::uint8_t(0)) {}
};
// The nodes of the carriers whose functions give V (the value of the
// carrier that holds the function: Flat<T>::Layer), with that carrier's
// Post P. A node of Kind::now also gives its value with its inputs changed
// in place (nowValue), and what it writes in post (a tell; post comes
// empty): a repetition of such a step then keeps them in a local from step
// to step, and no output is built and taken apart per step.
template <class In, class Out, class V, class P>
struct FNodeOf : FNode<In, Out> {
  using FNode<In, Out>::FNode;
  virtual V nowValue(In&, P&) const { __builtin_unreachable(); }
};
template <class T>
using LayerValue = typename Flat<typename Flat<T>::Layer>::value;
template <class T>
using LayerPost = typename Flat<typename Flat<T>::Layer>::Post;
template <class T>
using NodeBaseOf =
    std::conditional_t<std::is_same_v<typename Flat<T>::In, Nil>, NilNode<typename Flat<T>::Out>,
                       FNodeOf<typename Flat<T>::In, typename Flat<T>::Out, LayerValue<T>, LayerPost<T>>>;

// The depth of n's destruction when its last release runs (null: a plain
// closure, destroyed at once only when it holds nothing to release).
template <class In, class Out>
std::uint8_t depthOfNode(const io::NodeBase* n) noexcept {
  if (!n || (n->traits & io::kLeaf)) return 1;
  if (!(n->traits & io::kShallow)) return 0;
  if constexpr (std::is_same_v<In, Nil>) return kIODepth;
  else return static_cast<const FNode<In, Out>*>(n)->depth_;
}
template <class T>
std::uint8_t depthOf(const T& part) noexcept {
  return depthOfNode<typename Flat<T>::In, typename Flat<T>::Out>(Flat<T>::nodeOf(part));
}
// A node that holds the carriers `parts` and an F: destroyed at once when
// F has nothing to release and the parts' destructions nest no deeper than
// kMaxDepth with it.
template <class F>
Release shallowOverDepth(std::uint8_t partDepth) noexcept {
  if (!std::is_trivially_destructible_v<F> || partDepth >= kMaxDepth) return {};
  return {io::kShallow, std::uint8_t(partDepth + 1)};
}
template <class F, class... T>
Release shallowOver(const T&... parts) noexcept {
  if constexpr (!std::is_trivially_destructible_v<F>) {
    return {};
  } else {
    std::uint8_t d = 0;
    ((d = std::max(d, depthOf(parts))), ...);
    return shallowOverDepth<F>(d);
  }
}
// A node that holds only an F: a leaf when F has nothing to destroy.
template <class F>
constexpr Release leafOver() noexcept {
  if constexpr (std::is_trivially_destructible_v<F>) return {std::uint8_t(io::kLeaf | io::kPlain), 1};
  else return {};
}

template <class X, class P, class P2 = void>
struct Applied;
template <class T>
struct Node;

// Called as its carrier's function, a node gives the carrier one layer
// down, made of a node that runs this one with the argument put in front
// and owns it.
template <class T, class L = typename Flat<T>::Layer>
struct Curry {};
template <class T, class L>
  requires requires { typename Flat<L>::Arg; } && (!requires { typename Flat<L>::Arg2; })
struct Curry<T, L> {
  using P = typename Flat<L>::Arg;
  using X = typename Flat<L>::Rest;
  X operator()(P p) const {
    const io::NodeBase* self = static_cast<const Node<T>*>(this);
    return Flat<X>::template make<Applied<X, P>>(self, flat::ownerOfNode(self), std::move(p));
  }
};
template <class T, class L>
  requires requires { typename Flat<L>::Arg2; }
struct Curry<T, L> {
  using P = typename Flat<L>::Arg;
  using P2 = typename Flat<L>::Arg2;
  using X = typename Flat<L>::Rest;
  X operator()(P p, P2 p2) const {
    const io::NodeBase* self = static_cast<const Node<T>*>(this);
    return Flat<X>::template make<Applied<X, P, P2>>(self, flat::ownerOfNode(self), std::move(p), std::move(p2));
  }
};

// The base of every node of carrier T. A bind whose left side needs no
// machine (Kind::binds) runs that side in place with bindNow: the inputs
// changed where they lie, what it wrote in post (which comes empty), and
// the carrier its continuation makes in right (true); or its output, which
// ends the run, as the bind's in ended (false). A loop then steps such
// binds with no frame, output or register between the two sides.
template <class T>
struct Node : NodeBaseOf<T>, Curry<T> {
  explicit Node(Release r = {}, Kind kind = Kind::other) : NodeBaseOf<T>(r, kind) {}
  virtual bool bindNow(typename Flat<T>::In&, typename Flat<T>::Post&, std::optional<T>&,
                       std::optional<typename Flat<T>::Out>&) const {
    __builtin_unreachable();
  }
};

// A node whose run is Self::body(mc, in, self, nest): from the loop with
// In from the register, or from a step's tail (begin) with In at hand.
template <class T, class Self, bool NoIn = std::is_same_v<typename Flat<T>::In, Nil>>
struct Steps : Node<T> {
  using Node<T>::Node;
  using In = typename Flat<T>::In;
  io::Next run(io::Machine& mc, io::Owner self) const override {
    return static_cast<const Self*>(this)->body(mc, mc.take<In>(), std::move(self), 0);
  }
  io::Next begin(io::Machine& mc, In&& in, io::Owner self, int nest) const override {
    return static_cast<const Self*>(this)->body(mc, std::move(in), std::move(self), nest);
  }
};
template <class T, class Self>
struct Steps<T, Self, true> : Node<T> {
  using Node<T>::Node;
  io::Next run(io::Machine& mc, io::Owner self) const override {
    return static_cast<const Self*>(this)->body(mc, Nil{}, std::move(self), 0);
  }
};

// Puts a step's output in the register: the run of a node is then done. A
// run handed one may as well leave the output there itself (kNests), so
// it may run a node in place.
template <class Out>
struct PutValue {
  static constexpr bool kNests = true;
  io::Machine& mc;
  io::Next operator()(Out&& o) const {
    mc.put<Out>(std::move(o));
    return {};
  }
};
template <class Out>
PutValue<Out> putValue(io::Machine& mc) {
  return {mc};
}
template <class OnValue>
concept Nests = std::remove_cvref_t<OnValue>::kNests;

// n (a node of a carrier with inputs In) started on in: called in place
// when it needs no machine, run in place from a step's tail, else left to
// the loop with own(n) keeping it alive.
template <class In, class Out, class Own, class OnValue>
io::Next startNode(io::Machine& mc, const FNode<In, Out>* n, In&& in, Own&& own, int nest, OnValue&& onValue) {
  if (n->kind_ == Kind::now) {
    if constexpr (std::is_same_v<std::remove_cvref_t<OnValue>, PutValue<Out>>) {
      n->nowPut(mc, std::move(in));
      return {};
    } else {
      return onValue(n->now(std::move(in)));
    }
  }
  if constexpr (Nests<OnValue>) {
    if (nest > 0 && nest < kMaxNest) return n->begin(mc, std::move(in), own(n), nest);
  }
  mc.put<In>(std::move(in));
  return io::Next{n, own(n)};
}

// The node orig (of a carrier one layer up, kept alive by keep) run with p
// (and p2, for a function of two arguments) before the inputs.
template <class X, class P, class P2>
struct Applied : Steps<X, Applied<X, P, P2>> {
  using In = typename Flat<X>::In;
  using Out = typename Flat<X>::Out;
  static constexpr bool kTwo = !std::is_void_v<P2>;
  using Q = std::conditional_t<kTwo, P2, Nil>;
  using OrigIn = std::conditional_t<kTwo, Cons<P, Cons<Q, In>>, Cons<P, In>>;
  using Orig = FNode<OrigIn, Out>;
  const Orig* orig;
  io::Owner keep;
  P p;
  STRATA_NO_UNIQUE_ADDRESS Q p2;
  Applied(const io::NodeBase* o, io::Owner k, P q, Q q2 = {})
      : Steps<X, Applied>(shallowOverDepth<std::pair<P, Q>>(depthOfNode<OrigIn, Out>(o))),
        orig(static_cast<const Orig*>(o)),
        keep(std::move(k)),
        p(std::move(q)),
        p2(std::move(q2)) {}
  io::Next body(io::Machine& mc, In&& in, io::Owner self, int nest) const {
    // self keeps this node, and so orig, alive.
    OrigIn all = [&] {
      if constexpr (kTwo) return OrigIn{p, Cons<Q, In>{p2, std::move(in)}};
      else return OrigIn{p, std::move(in)};
    }();
    // startNode calls the owner function before it returns: self is moved out there.
    return startNode(mc, orig, std::move(all), [&self](const io::NodeBase*) { return std::move(self); }, nest + 1,
                     putValue<Out>(mc));
  }
};

// The step that needs no machine: f(in) is its value, f changing the
// inputs in place (a state's new state); the output is finish of the two.
// An f that also takes the layer's Post (f(in, post)) writes there (a
// tell of a carrier with inputs).
template <class T, class F, bool Direct = std::is_same_v<typename Flat<T>::In, Nil>>
struct Now;
template <class T, class F>
struct Now<T, F, false> : Node<T> {
  using In = typename Flat<T>::In;
  using Out = typename Flat<T>::Out;
  using P = LayerPost<T>;
  static constexpr bool kWrites = std::is_invocable_v<const F&, In&, P&>;
  static_assert(!kWrites || std::is_same_v<typename Flat<T>::Layer, T>, "a step that writes is its layer's own");
  F f;
  explicit Now(F g) : Node<T>(leafOver<F>(), Kind::now), f(std::move(g)) {}
  Out now(In&& in) const override {
    if constexpr (kWrites) {
      P post = Flat<T>::emptyPost();
      typename Flat<T>::value a = std::invoke(f, in, post);
      return Flat<T>::finishPost(std::move(a), std::move(in), std::move(post));
    } else {
      typename Flat<T>::value a = std::invoke(f, in);
      return Flat<T>::finish(std::move(a), std::move(in));
    }
  }
  void nowPut(io::Machine& mc, In&& in) const override { mc.put<Out>(now(std::move(in))); }
  LayerValue<T> nowValue(In& in, P& post) const override {
    if constexpr (kWrites) return Flat<T>::toLayer(std::invoke(f, in, post));
    else return Flat<T>::toLayer(std::invoke(f, in));
  }
  io::Next run(io::Machine& mc, io::Owner) const override {
    nowPut(mc, mc.take<In>());
    return {};
  }
};
template <class T, class F>
struct Now<T, F, true> : io::Direct<typename Flat<T>::Out> {
  using Out = typename Flat<T>::Out;
  F f;
  explicit Now(F g)
      : io::Direct<Out>(std::is_trivially_destructible_v<F>, std::is_trivially_destructible_v<F> ? io::kPlain : 0),
        f(std::move(g)) {}
  Out call() const override {
    Nil in;
    return Flat<T>::finish(std::invoke(f, in), Nil{});
  }
};
// Whether a closure holds nothing, so that one made anywhere serves for
// every call (a step such as get or ask is then one node per process).
template <class F>
inline constexpr bool kStateless =
    std::is_empty_v<F> && std::is_default_constructible_v<F> && std::is_trivially_copyable_v<F>;
template <class T, class F>
T now(F f) {
  if constexpr (kStateless<F> && requires { Flat<T>::template makeStatic<Now<T, F>>(std::move(f)); })
    return Flat<T>::template makeStatic<Now<T, F>>(std::move(f));
  else
    return Flat<T>::template make<Now<T, F>>(std::move(f));
}
// pure x.
template <class T>
T pure(typename Flat<T>::value x) {
  using F = Flat<T>;
  return now<T>([x = std::move(x)](typename F::In&) { return typename F::value(x); });
}

// Whether a carrier's steps that need no machine may be joined into one
// that needs none: its nodes are its own layer's, and no such step ends a
// run (an exception carrier's Left, which a now step cannot give).
template <class T>
inline constexpr bool kJoinsNow = !std::is_same_v<typename Flat<T>::In, Nil> &&
                                  std::is_same_v<typename Flat<T>::Layer, T> && !Flat<T>::NowPath::kStops;
// Whether a loop over T may step T's binds of steps that need no machine
// in place (bindNow): T has inputs and its nodes are its own layer's.
template <class T>
inline constexpr bool kBindsNow =
    !std::is_same_v<typename Flat<T>::In, Nil> && std::is_same_v<typename Flat<T>::Layer, T>;
// The deepest nesting of joined now steps (a then of a then of ...): a
// longer chain is run step by step, not called inside one another.
inline constexpr std::uint8_t kMaxJoins = 16;
// Whether t needs no machine and may join another now step.
template <class T>
bool joinsNow(const T& t, std::uint8_t& joins) noexcept {
  typename Flat<T>::NowPath path;
  if (!path.resolve(t)) return false;
  joins = std::max(joins, path.joins());
  return joins < kMaxJoins;
}
// What two steps in a row wrote, into the second's: each writer's outputs
// combined, the first on the left. (Field by field: a Maybe copied whole
// is a wide load waiting on the narrow stores that just made it.)
inline void joinPosts(Nil&&, Nil&) noexcept {}
template <class W, class P>
void joinPosts(Cons<Maybe<W>, P>&& a, Cons<Maybe<W>, P>& b) {
  if (a.head) {
    if (b.head) *b.head = Monoid<W>::mappend(*a.head, *b.head);
    else b.head.emplace(std::move(*a.head));
  }
  joinPosts(std::move(a.tail), b.tail);
}
// The steps of t that need no machine (a then or a map of such steps),
// given as a now node's: Self::nowOf(in, post) is the value, the inputs
// changed in place and post written.
template <class T, class Self>
struct JoinedNow : Steps<T, Self> {
  using Steps<T, Self>::Steps;
  using In = typename Flat<T>::In;
  using Out = typename Flat<T>::Out;
  using P = LayerPost<T>;
  LayerValue<T> nowValue(In& in, P& post) const override { return static_cast<const Self*>(this)->nowOf(in, post); }
  Out now(In&& in) const override {
    P post = Flat<T>::emptyPost();
    typename Flat<T>::value a = static_cast<const Self*>(this)->nowOf(in, post);
    return Flat<T>::finishPost(std::move(a), std::move(in), std::move(post));
  }
  void nowPut(io::Machine& mc, In&& in) const override { mc.put<Out>(now(std::move(in))); }
};
template <class T, class Self>
using AfterBase = std::conditional_t<kJoinsNow<T>, JoinedNow<T, Self>, Steps<T, Self>>;

// m run on the node's inputs, then Self::next(mc, out, kept, own, nest)
// with m's output: what the kept part of the inputs and that output make
// next, from a call nest deep. A frame waits for m only when m needs the
// machine (m is left to the loop: the frame goes on after it); the frame
// is gone before next runs, and own then keeps this node alive (null: what
// kept it alive while the frame waited still does).
template <class TA, class TB, class Self>
struct After : AfterBase<TB, After<TA, TB, Self>> {
  using FA = Flat<TA>;
  using FB = Flat<TB>;
  using In = typename FA::In;
  using Keep = typename FA::Keep;
  TA m;
  After(Release r, TA&& mm, Kind kind = Kind::other) : AfterBase<TB, After>(r, kind), m(std::move(mm)) {}
  // The value of a then or map whose parts need no machine (Kind::now).
  [[gnu::always_inline]] LayerValue<TB> nowOf(In& in, LayerPost<TB>& post) const {
    if constexpr (requires { &Self::nowParts; }) return static_cast<const Self*>(this)->nowParts(in, post);
    else __builtin_unreachable();
  }
  struct Frame final : io::NodeFrame<After> {
    Keep kept;
    Frame(const After* b, io::Owner o, Keep kk) : io::NodeFrame<After>(b, std::move(o)), kept(std::move(kk)) {}
    io::Next resume(io::Machine& mc) override {
      typename FA::Out o = mc.take<typename FA::Out>();
      Keep kk = std::move(kept);
      const After* b = this->n;
      io::Owner owner = std::move(this->own);
      mc.pop();
      return b->next(mc, std::move(o), std::move(kk), std::move(owner), 0);
    }
  };
  using Post = typename FA::Post;
  static_assert(std::is_same_v<Post, typename FB::Post>);
  // m's output taken apart: Self::go(mc, value, in, own, nest, post) with
  // its value, the next inputs and what it wrote, or the run's end.
  io::Next next(io::Machine& mc, typename FA::Out&& o, Keep&& kk, io::Owner&& own, int nest) const {
    return FA::template split<typename FB::value>(
        std::move(o), std::move(kk),
        [&](typename FA::value&& a, In&& in, Post&& post) __attribute__((always_inline)) {
          return static_cast<const Self*>(this)->go(mc, std::move(a), std::move(in), std::move(own), nest,
                                                    std::move(post));
        },
        putValue<typename FB::Out>(mc));
  }
  io::Next body(io::Machine& mc, In&& in, io::Owner self, int nest) const {
    // An m that needs no machine gives its value with the inputs changed
    // in place: no output is built for it and taken apart.
    if (typename FA::NowPath path; path.resolve(m)) {
      std::optional<typename FA::Out> general;
      io::Next t;
      Post post = FA::emptyPost();
      if (path.step(
              in, post,
              [&](typename FA::value&& a) __attribute__((always_inline)) {
                t = static_cast<const Self*>(this)->go(mc, std::move(a), std::move(in), std::move(self), nest,
                                                       std::move(post));
              },
              general))
        return t;
      // Nothing a now step does changes the kept part (the environments).
      Keep kk = FA::keep(in);
      return next(mc, std::move(*general), std::move(kk), std::move(self), nest);
    }
    Keep kk = FA::keep(in);
    bool ran = false;
    io::Next t = FA::run(mc, m, std::move(in), {}, 0, [&](typename FA::Out&& o) {
      ran = true;
      return next(mc, std::move(o), std::move(kk), std::move(self), nest);
    });
    if (!ran) mc.push<Frame>(this, std::move(self), std::move(kk));
    return t;
  }
};

// Whether a Post holds no output: a bind's right side is then its tail.
inline bool wroteNothing(const Nil&) noexcept { return true; }
template <class W, class P>
bool wroteNothing(const Cons<Maybe<W>, P>& p) noexcept {
  return !p.head && wroteNothing(p.tail);
}
// The Post of a writer layer: what its step wrote, before the Post below.
template <class W, class P>
Cons<Maybe<W>, P> written(W&& w, P&& below) {
  return Cons<Maybe<W>, P>{Maybe<W>(std::move(w)), std::move(below)};
}

// Waits for the output of a bind's right side, which needs the machine, to
// put the left side's post before its writers' outputs.
template <class TB>
struct PostFrame final : io::Frame {
  using FB = Flat<TB>;
  typename FB::Post post;
  explicit PostFrame(typename FB::Post&& p) : post(std::move(p)) {}
  io::Next resume(io::Machine& mc) override {
    typename FB::Out o = mc.take<typename FB::Out>();
    typename FB::Post p = std::move(post);
    mc.pop();
    FB::addPost(std::move(p), o);
    mc.put<typename FB::Out>(std::move(o));
    return {};
  }
};
// The right side of a bind started by start(onValue, nest), its output to
// the register. With no writer, or when the left side wrote nothing, that
// is the run's tail, which may run in place; otherwise post goes before
// the writers' outputs when the right side is done: at once when it needs
// no machine, else from a frame below what it runs on the machine (so a
// loop written as recursion through a bind of a reader's or state's step
// grows no stack).
template <class TB, class Start>
[[gnu::always_inline]] inline io::Next rightSide(io::Machine& mc, int nest, typename Flat<TB>::Post&& post,
                                                 Start&& start) {
  using FB = Flat<TB>;
  using Out = typename FB::Out;
  if constexpr (std::is_same_v<typename FB::Post, Nil>) {
    return start(putValue<Out>(mc), nest + 1);
  } else {
    if (wroteNothing(post)) return start(putValue<Out>(mc), nest + 1);
    bool ran = false;
    io::Next t = start(
        [&](Out&& o) __attribute__((always_inline)) {
          ran = true;
          FB::addPost(std::move(post), o);
          mc.put<Out>(std::move(o));
          return io::Next{};
        },
        0);
    if (!ran) mc.push<PostFrame<TB>>(std::move(post));
    return t;
  }
}

// x given the value of y: by assignment, or made again in place. Inputs
// are assigned a part at a time: a whole Cons of two words goes as one
// 16-byte store, which the next step's 8-byte load of a part waits on.
template <class T>
void reassign(T& x, T&& y) noexcept(std::is_nothrow_move_assignable_v<T>);
template <class H, class T>
[[gnu::always_inline]] inline void reassign(Cons<H, T>& x, Cons<H, T>&& y) {
  reassign(x.head, std::move(y.head));
  // Kept apart from the tail's store (the compilers would pair them).
  asm volatile("" ::: "memory");
  reassign(x.tail, std::move(y.tail));
}
[[gnu::always_inline]] inline void reassign(Nil&, Nil&&) noexcept {}
template <class T>
void reassign(T& x, T&& y) noexcept(std::is_nothrow_move_assignable_v<T>) {
  if constexpr (std::is_move_assignable_v<T>) {
    x = std::move(y);
  } else {
    static_assert(std::is_nothrow_move_constructible_v<T>, "a carrier's inputs must move");
    std::destroy_at(&x);
    std::construct_at(&x, std::move(y));
  }
}

// m, then what k makes of its value.
template <class TA, class TB, class K>
struct Bind : After<TA, TB, Bind<TA, TB, K>> {
  using FA = Flat<TA>;
  using FB = Flat<TB>;
  using In = typename FA::In;
  using Post = typename FA::Post;
  static constexpr bool kBinds = kBindsNow<TB>;
  using Path = std::conditional_t<kBinds, typename FA::NowPath, Nil>;
  K k;
  // The left side's path when it needs no machine (the node's kind is then binds).
  STRATA_NO_UNIQUE_ADDRESS Path path;
  Bind(TA mm, K kk) : Bind(resolved(mm), std::move(mm), std::move(kk)) {}
  // The left side's path, found once (its node stays where it is as mm moves in).
  static std::pair<Path, bool> resolved(const TA& mm) noexcept {
    std::pair<Path, bool> p{};
    if constexpr (kBinds) p.second = p.first.resolve(mm);
    return p;
  }
  Bind(std::pair<Path, bool> p, TA&& mm, K&& kk)
      : After<TA, TB, Bind>(shallowOver<K>(mm), std::move(mm), p.second ? Kind::binds : Kind::other),
        k(std::move(kk)),
        path(p.first) {}
  bool bindNow(In& in, Post& post, std::optional<TB>& right, std::optional<typename FB::Out>& ended) const override {
    if constexpr (kBinds) {
      std::optional<typename FA::Out> general;
      if (path.step(
              in, post,
              [&](typename FA::value&& a) __attribute__((always_inline)) {
                right.emplace(std::invoke(k, std::as_const(a)));
              },
              general))
        return true;
      // Nothing a now step does changes the kept part (the environments).
      return FA::template split<typename FB::value>(
          std::move(*general), FA::keep(in),
          [&](typename FA::value&& a, In&& next, Post&& p) {
            reassign(in, std::move(next));
            reassign(post, std::move(p));
            right.emplace(std::invoke(k, std::as_const(a)));
            return true;
          },
          [&](typename FB::Out&& u) {
            ended.emplace(std::move(u));
            return false;
          });
    } else {
      __builtin_unreachable();
    }
  }
  io::Next go(io::Machine& mc, typename FA::value&& a, typename FA::In&& in, io::Owner&&, int nest,
              typename FA::Post&& post) const {
    return rightSide<TB>(mc, nest, std::move(post), [&](auto&& onValue, int n) __attribute__((always_inline)) {
      return FB::runTemp(mc, TB(std::invoke(k, std::as_const(a))), std::move(in), n, onValue);
    });
  }
};
template <class TA, class K>
auto bind(TA m, K k) {
  using TB = std::decay_t<std::invoke_result_t<K&, const typename Flat<TA>::value&>>;
  return Flat<TB>::template make<Bind<TA, TB, K>>(std::move(m), std::move(k));
}

// m, then k.
template <class TA, class TB>
struct Then : After<TA, TB, Then<TA, TB>> {
  using FA = Flat<TA>;
  using FB = Flat<TB>;
  static constexpr bool kJoins = kJoinsNow<TA> && kJoinsNow<TB>;
  struct Paths {
    typename FA::NowPath a;
    typename FB::NowPath b;
  };
  TB k;
  // The two steps' paths when both need no machine (the node's kind is then now).
  STRATA_NO_UNIQUE_ADDRESS std::conditional_t<kJoins, Paths, Nil> paths;
  Then(TA mm, TB kk)
      : After<TA, TB, Then>(shallowOver<Unit>(mm, kk), std::move(mm), kind(mm, kk)), k(std::move(kk)) {
    if constexpr (kJoins) {
      if (this->kind_ == Kind::now) {
        paths.a.resolve(this->m);
        paths.b.resolve(k);
        this->joins_ = std::uint8_t(std::max(paths.a.joins(), paths.b.joins()) + 1);
      }
    }
  }
  static Kind kind(const TA& mm, const TB& kk) noexcept {
    std::uint8_t joins = 0;
    if constexpr (kJoins) return joinsNow(mm, joins) && joinsNow(kk, joins) ? Kind::now : Kind::other;
    else return Kind::other;
  }
  // Both steps in place, what they wrote joined.
  [[gnu::always_inline]] typename FB::value nowParts(typename FA::In& in, typename FA::Post& post) const {
    if constexpr (kJoins) {
      Nil none;  // no step ends the run
      typename FA::Post first = FA::emptyPost();
      paths.a.step(in, first, [](typename FA::value&&) {}, none);
      std::optional<typename FB::value> b;
      paths.b.step(in, post, [&](typename FB::value&& v) { b.emplace(std::move(v)); }, none);
      joinPosts(std::move(first), post);
      return std::move(*b);
    } else {
      __builtin_unreachable();
    }
  }
  io::Next go(io::Machine& mc, typename FA::value&&, typename FA::In&& in, io::Owner&& own, int nest,
              typename FA::Post&& post) const {
    return rightSide<TB>(mc, nest, std::move(post), [&](auto&& onValue, int n) __attribute__((always_inline)) {
      return FB::run(mc, k, std::move(in), std::move(own), n, onValue);
    });
  }
};
template <class TA, class TB>
TB then(const TA& m, const TB& k) {
  return Flat<TB>::template make<Then<TA, TB>>(m, k);
}

// m with f applied to its value.
template <class TA, class TB, class F>
struct Map : After<TA, TB, Map<TA, TB, F>> {
  using FA = Flat<TA>;
  using FB = Flat<TB>;
  static constexpr bool kJoins = kJoinsNow<TA> && kJoinsNow<TB>;
  F f;
  // The step's path when it needs no machine (the node's kind is then now).
  STRATA_NO_UNIQUE_ADDRESS std::conditional_t<kJoins, typename FA::NowPath, Nil> path;
  Map(TA mm, F g) : After<TA, TB, Map>(shallowOver<F>(mm), std::move(mm), kind(mm)), f(std::move(g)) {
    if constexpr (kJoins) {
      if (this->kind_ == Kind::now) {
        path.resolve(this->m);
        this->joins_ = std::uint8_t(path.joins() + 1);
      }
    }
  }
  static Kind kind(const TA& mm) noexcept {
    std::uint8_t joins = 0;
    if constexpr (kJoins) return joinsNow(mm, joins) ? Kind::now : Kind::other;
    else return Kind::other;
  }
  [[gnu::always_inline]] typename FB::value nowParts(typename FA::In& in, typename FA::Post& post) const {
    if constexpr (kJoins) {
      Nil none;  // no step ends the run
      std::optional<typename FB::value> b;
      path.step(in, post, [&](typename FA::value&& a) { b.emplace(std::invoke(f, std::as_const(a))); }, none);
      return std::move(*b);
    } else {
      __builtin_unreachable();
    }
  }
  io::Next go(io::Machine& mc, typename FA::value&& a, typename FA::In&& in, io::Owner&&, int,
              typename FA::Post&& post) const {
    mc.put<typename FB::Out>(
        FB::finishPost(typename FB::value(std::invoke(f, std::as_const(a))), std::move(in), std::move(post)));
    return io::Next{};
  }
};
template <class TA, class F>
auto fmap(F f, const TA& m) {
  using B = std::decay_t<std::invoke_result_t<F&, const typename Flat<TA>::value&>>;
  using TB = typename Flat<TA>::template With<B>;
  return Flat<TB>::template make<Map<TA, TB, F>>(m, std::move(f));
}

// The values a loop's steps give: dropped, or collected into a list.
template <class B, bool Collects>
struct Values {
  using Result = Unit;
  void add(B&&) noexcept {}
  Unit result() noexcept { return unit; }
};
template <class B>
struct Values<B, true> {
  using Result = List<B>;
  std::vector<B> v;
  // A value of a plain type is stored into room made ahead (v's size is
  // then the room, n the values): the loop's body is past what GCC grows
  // by inlining, and push_back left out of line cost a call a step.
  static constexpr bool kRoom = std::is_trivially_copyable_v<B> && std::is_trivially_default_constructible_v<B>;
  std::size_t n = 0;
  Values() = default;
  // A moved-from one is empty, its count too.
  Values(Values&& o) noexcept : v(std::move(o.v)), n(std::exchange(o.n, 0)) {}
  Values& operator=(Values&& o) noexcept {
    v = std::move(o.v);
    n = std::exchange(o.n, 0);
    return *this;
  }
  [[gnu::always_inline]] void add(B&& b) {
    if constexpr (kRoom) {
      if (n == v.size()) [[unlikely]]
        grow();
      v.data()[n++] = b;
    } else {
      v.push_back(std::move(b));
    }
  }
  [[gnu::noinline]] void grow() { v.resize(v.empty() ? 64 : 2 * v.size()); }
  List<B> result() {
    if constexpr (kRoom) v.resize(n);
    return List<B>(std::move(v));
  }
};

// The outputs a loop's steps write, combined into W's mconcat of them,
// which is the output replicateM_, traverse_ and traverse of a writer
// stand for (each the right fold of <> from mempty that mconcat is). When
// W's mconcat is the default, a left fold from mempty, the loop folds as
// the steps go; a W with its own (a text's or a list's one pass) gets the
// outputs kept and handed to it at the end.
template <class W>
struct Outputs {
  static constexpr bool kRunning = &Monoid<W>::mconcat == &MonoidDefaults<Monoid<W>, W>::mconcat;
  std::conditional_t<kRunning, W, std::vector<W>> acc = start();
  static auto start() {
    if constexpr (kRunning) return Monoid<W>::mempty();
    else return std::vector<W>();
  }
  void add(W&& w) {
    if constexpr (kRunning) acc = Monoid<W>::mappend(acc, w);
    else acc.push_back(std::move(w));
  }
  W result() {
    if constexpr (kRunning) return std::move(acc);
    else return Monoid<W>::mconcat(List<W>(std::move(acc)));
  }
};
// The same for every writer of a stack (a Post), outermost first.
template <class P>
struct Posts {
  void add(Nil&&) noexcept {}
  Nil result() noexcept { return {}; }
};
template <class W, class P>
struct Posts<Cons<Maybe<W>, P>> {
  Outputs<W> head;
  Posts<P> tail;
  void add(Cons<Maybe<W>, P>&& p) {
    if (p.head) head.add(std::move(*p.head));
    tail.add(std::move(p.tail));
  }
  Cons<Maybe<W>, P> result() {
    W w = head.result();
    return written(std::move(w), tail.result());
  }
};
// What a loop has of its steps so far: their values and their outputs.
template <class B, bool Collects, class P>
struct LoopAcc {
  Values<B, Collects> values;
  STRATA_NO_UNIQUE_ADDRESS Posts<P> posts;
  [[gnu::always_inline]] void add(B&& b, P&& p) {
    values.add(std::move(b));
    posts.add(std::move(p));
  }
};

// A loop's steps: one carrier n times (replicateM_), the same node each
// step ...
template <class T>
struct Times {
  static constexpr bool kOne = true;
  using Pos = Int;  // the steps left
  T m;
  Int n;
  Release release() const noexcept { return shallowOver<Unit>(m); }
  Pos begin() const noexcept { return n; }
  static bool more(Pos p) noexcept { return p > 0; }
  static void next(Pos& p) noexcept { --p; }
  const T& at(Pos) const noexcept { return m; }
};
// ... or what f makes of each element of xs (traverse_, traverse), made
// when the step before it is done.
template <class T, class A, class Fn>
struct Each {
  static constexpr bool kOne = false;
  using Pos = typename List<A>::iterator;
  List<A> xs;
  Fn f;
  static Release release() noexcept { return {}; }
  Pos begin() const { return xs.begin(); }
  static bool more(const Pos& p) noexcept { return p != Pos(); }
  static void next(Pos& p) { ++p; }
  T at(const Pos& p) const { return T(std::invoke(f, *p)); }
};

// A step run in place as far as it needs no machine: a bind whose left
// side needs none (Kind::binds), then the right side its continuation
// makes, and so on down the binds those make, through the reader's lift.
// done: the step's value, what it wrote in post; right: the carrier left
// to run on the machine, after what was written in post; ended: a Left
// ended the run, in ended with what was written before it put in; none:
// the step is no such bind. The binds are walked in a loop, so recursion
// through them grows no stack.
enum class Chain : std::uint8_t { none, done, right, ended };
template <class T>
struct ChainNow;

template <class T, bool Collects>
using LoopOf = typename Flat<T>::template With<typename Values<typename Flat<T>::value, Collects>::Result>;

// The steps of Src run one after another, their values dropped or
// collected; a step that ends the run ends them all. The steps run in
// place, from this node's run, as long as they need nothing else of the
// machine; the first that does pushes the frame, which waits below them.
template <class T, class Src, bool Collects>
struct Loop : Steps<LoopOf<T, Collects>, Loop<T, Src, Collects>> {
  using F = Flat<T>;
  using TR = LoopOf<T, Collects>;
  using FR = Flat<TR>;
  using In = typename F::In;
  using Out = typename F::Out;
  using Keep = typename F::Keep;
  using Pos = typename Src::Pos;
  using Post = typename F::Post;
  using Acc = LoopAcc<typename F::value, Collects, Post>;
  Src src;
  explicit Loop(Src s) : Steps<TR, Loop>(s.release()), src(std::move(s)) {}
  struct Frame final : io::NodeFrame<Loop> {
    Pos pos;
    Acc acc;
    Keep kept;
    Frame(const Loop* l, io::Owner o, Pos p, Keep kk)
        : io::NodeFrame<Loop>(l, std::move(o)), pos(std::move(p)), kept(std::move(kk)) {}
    io::Next resume(io::Machine& mc) override { return this->n->resume(mc, mc.take<Out>(), this); }
  };
  [[gnu::always_inline]] void finish(io::Machine& mc, Acc& acc, In&& in) const {
    if constexpr (std::is_same_v<Post, Nil>) {
      mc.put<typename FR::Out>(FR::finish(acc.values.result(), std::move(in)));
    } else {
      auto values = acc.values.result();
      mc.put<typename FR::Out>(FR::finishPost(std::move(values), std::move(in), acc.posts.result()));
    }
  }
  // A run ended by a step (a Left): what the steps before it wrote goes
  // before what it wrote.
  [[gnu::always_inline]] void stopped(io::Machine& mc, Acc& acc, typename FR::Out&& u) const {
    if constexpr (!std::is_same_v<Post, Nil>) FR::addPost(acc.posts.result(), u);
    mc.put<typename FR::Out>(std::move(u));
  }
  // A step's output taken apart: its value to acc, the next step's inputs
  // to `in` (true), or the run is over, its output in the register (false).
  [[gnu::always_inline]] bool after(io::Machine& mc, Out&& o, Keep&& kk, Pos& pos, Acc& acc, In& in) const {
    return F::template split<typename FR::value>(
        std::move(o), std::move(kk),
        [&](typename F::value&& a, In&& next, Post&& post) __attribute__((always_inline)) {
          acc.add(std::move(a), std::move(post));
          src.next(pos);
          if (src.more(pos)) {
            reassign(in, std::move(next));
            return true;
          }
          finish(mc, acc, std::move(next));
          return false;
        },
        [&](typename FR::Out&& u) {
          stopped(mc, acc, std::move(u));
          return false;
        });
  }
  // A step's output that a run hands back (or leaves in the register),
  // taken apart at once.
  struct Collect {
    static constexpr bool kNests = true;
    const Loop* l;
    io::Machine& mc;
    Keep& kk;
    Pos& pos;
    Acc& acc;
    In& in;
    int& state;  // 0: not handed back; 1: go on; 2: the run is over
    [[gnu::always_inline]] io::Next operator()(Out&& o) const {
      state = l->after(mc, std::move(o), std::move(kk), pos, acc, in) ? 1 : 2;
      return {};
    }
  };
  // A step that needs no machine: its value and what it wrote into acc,
  // the inputs changed in place (true), or its output in general (false).
  [[gnu::always_inline]] static bool stepNow(const typename F::NowPath& path, In& in, Acc& acc,
                                             std::optional<Out>& general) {
    Post post = F::emptyPost();
    return path.step(
        in, post,
        [&](typename F::value&& a) __attribute__((always_inline)) { acc.add(std::move(a), std::move(post)); },
        general);
  }
  // The steps from pos on, the first on `first`, until one waits for the
  // machine (f, the top frame, then waits for it, told where the steps
  // are) or the last is done. f is null until a step first needs the
  // machine: self then goes to the frame. The steps run nest calls deep:
  // one past this node's own run, so loops run in place inside one another
  // still nest a bounded depth. The inputs stay in a local from step to
  // step.
  io::Next loop(io::Machine& mc, In&& first, Pos pos, Acc&& first_acc, Frame* f, io::Owner* self, int nest) const {
    In in(std::move(first));
    Acc acc(std::move(first_acc));
    std::optional<Out> general;
    for (;;) {
      decltype(auto) s = src.at(pos);
      if constexpr (!Src::kOne) {
        // A step that needs no machine changes the inputs in place.
        if (typename F::NowPath path; path.resolve(s)) {
          if (__builtin_expect(stepNow(path, in, acc, general), 1)) {
            src.next(pos);
            if (src.more(pos)) continue;
            finish(mc, acc, std::move(in));
          } else {
            // Nothing a now step does changes the kept part (the environments).
            Out o = std::move(*general);
            general.reset();
            if (after(mc, std::move(o), F::keep(in), pos, acc, in)) continue;
          }
          if (f) mc.pop();
          return {};
        }
      }
      std::optional<T> made;  // what a bind run here left to the machine
      if constexpr (kBindsNow<T>) {
        Post post = F::emptyPost();
        std::optional<typename F::value> done;
        std::optional<Out> ended;
        switch (ChainNow<T>::run(s, in, post, made, done, ended)) {
          case Chain::none:
            break;
          case Chain::done:
            acc.add(std::move(*done), std::move(post));
            src.next(pos);
            if (src.more(pos)) continue;
            finish(mc, acc, std::move(in));
            if (f) mc.pop();
            return {};
          case Chain::right:
            acc.posts.add(std::move(post));
            break;
          case Chain::ended:
            if (Out o = std::move(*ended); after(mc, std::move(o), F::keep(in), pos, acc, in)) continue;
            if (f) mc.pop();
            return {};
        }
      }
      Keep kk = F::keep(in);
      if (!f) f = mc.push<Frame>(this, std::move(*self), pos, kk);
      int state = 0;
      Collect collect{this, mc, kk, pos, acc, in, state};
      io::Next t;
      if (made) t = F::runTemp(mc, std::move(*made), std::move(in), nest, collect);
      else if constexpr (Src::kOne) t = F::run(mc, s, std::move(in), {}, nest, collect);
      else t = F::runTemp(mc, std::move(s), std::move(in), nest, collect);
      if (state == 0) {
        // The step ended with its output in the register, or waits.
        if (t.node || mc.top() != f) {
          f->pos = std::move(pos);
          f->acc = std::move(acc);
          f->kept = std::move(kk);
          return t;
        }
        state = after(mc, mc.take<Out>(), std::move(kk), pos, acc, in) ? 1 : 2;
      }
      if (state == 2) {
        mc.pop();
        return {};
      }
    }
  }
  io::Next resume(io::Machine& mc, Out&& o, Frame* f) const {
    Pos pos = std::move(f->pos);
    Acc acc = std::move(f->acc);
    std::optional<In> in;
    F::template split<typename FR::value>(
        std::move(o), std::move(f->kept),
        [&](typename F::value&& a, In&& next, Post&& post) {
          acc.add(std::move(a), std::move(post));
          src.next(pos);
          if (src.more(pos)) in.emplace(std::move(next));
          else finish(mc, acc, std::move(next));
          return 0;
        },
        [&](typename FR::Out&& u) {
          stopped(mc, acc, std::move(u));
          return 0;
        });
    if (!in) {
      mc.pop();
      return {};
    }
    return loop(mc, std::move(*in), std::move(pos), std::move(acc), f, nullptr, 1);
  }
  // The steps of one carrier that needs no machine, run here one after
  // another: no frame, the inputs in a local.
  io::Next runNow(io::Machine& mc, const typename F::NowPath& path, In&& first, Pos pos) const {
    In in(std::move(first));
    Acc acc;
    std::optional<Out> general;
    for (;;) {
      if (__builtin_expect(stepNow(path, in, acc, general), 1)) {
        src.next(pos);
        if (src.more(pos)) continue;
        finish(mc, acc, std::move(in));
        return {};
      }
      Out o = std::move(*general);
      general.reset();
      // The rare path works on a copy: acc's address never leaves this
      // loop, so the running output stays in a register (when it did, the
      // fold was a store and a load of the same word each step).
      Acc rest(std::move(acc));
      if (!after(mc, std::move(o), F::keep(in), pos, rest, in)) return {};
      acc = std::move(rest);
    }
  }
  io::Next body(io::Machine& mc, In&& in, io::Owner self, int nest) const {
    Pos pos = src.begin();
    if (!src.more(pos)) {
      Acc none;
      finish(mc, none, std::move(in));
      return {};
    }
    if constexpr (Src::kOne) {
      if (typename F::NowPath path; path.resolve(src.m)) return runNow(mc, path, std::move(in), pos);
    }
    return loop(mc, std::move(in), std::move(pos), Acc{}, nullptr, &self, nest + 1);
  }
};
template <class T>
auto replicate_(Int n, const T& m) {
  using L = Loop<T, Times<T>, false>;
  return Flat<typename L::TR>::template make<L>(Times<T>{m, n});
}
// traverse_ and traverse of a list.
template <bool Collects, class Fn, class A>
auto traverseList(Fn f, const List<A>& xs) {
  using T = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
  using L = Loop<T, Each<T, A, Fn>, Collects>;
  return Flat<typename L::TR>::template make<L>(Each<T, A, Fn>{xs, std::move(f)});
}
// The loops replicateM_, traverse_ and traverse find in the applicative of
// a carrier whose layer below is M: one node each, over IO.
template <class M>
struct Loops {
  template <class T>
    requires StackOverIO<M> && OverIO<T>
  static auto replicate_(Int n, const T& m) {
    return overio::replicate_(n, m);
  }
  template <class Fn, class A>
    requires StackOverIO<M> && OverIO<std::decay_t<std::invoke_result_t<Fn&, const A&>>>
  static auto traverseList_(Fn&& f, const List<A>& xs) {
    return overio::traverseList<false>(std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  }
  template <class Fn, class A>
    requires StackOverIO<M> && OverIO<std::decay_t<std::invoke_result_t<Fn&, const A&>>>
  static auto traverseList(Fn&& f, const List<A>& xs) {
    return overio::traverseList<true>(std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  }
};

// The carrier f() makes, made when it runs.
template <class T, class F>
struct Defer : Steps<T, Defer<T, F>> {
  F f;
  explicit Defer(F g) : Steps<T, Defer>(leafOver<F>()), f(std::move(g)) {}
  io::Next body(io::Machine& mc, typename Flat<T>::In&& in, io::Owner, int nest) const {
    return Flat<T>::runTemp(mc, T(std::invoke(f)), std::move(in), nest + 1, putValue<typename Flat<T>::Out>(mc));
  }
};
template <class F>
auto defer(F f) {
  using T = std::decay_t<std::invoke_result_t<F&>>;
  return Flat<T>::template make<Defer<T, F>>(std::move(f));
}

// m (a carrier whose outermost input is an R) run with f applied to the
// outermost input of this one (a Q): local, withReaderT, withStateT.
template <class TQ, class TR, class F>
struct WithHead : Steps<TQ, WithHead<TQ, TR, F>> {
  using In = typename Flat<TQ>::In;
  TR m;
  F f;
  WithHead(TR mm, F g) : Steps<TQ, WithHead>(shallowOver<F>(mm)), m(std::move(mm)), f(std::move(g)) {}
  io::Next body(io::Machine& mc, In&& in, io::Owner self, int nest) const {
    using InR = typename Flat<TR>::In;
    InR r{std::invoke(f, std::move(in.head)), std::move(in.tail)};
    return Flat<TR>::run(mc, m, std::move(r), std::move(self), nest + 1, putValue<typename Flat<TR>::Out>(mc));
  }
};
template <class TQ, class TR, class F>
TQ withHead(F f, const TR& m) {
  return Flat<TQ>::template make<WithHead<TQ, TR, F>>(m, std::move(f));
}

// m (a carrier one layer down) run on the inputs without the outermost:
// the reader's lift.
template <class T, class TI>
struct Lower : Steps<T, Lower<T, TI>> {
  TI m;
  explicit Lower(TI mm) : Steps<T, Lower>(shallowOver<Unit>(mm), Kind::lower), m(std::move(mm)) {}
  io::Next body(io::Machine& mc, typename Flat<T>::In&& in, io::Owner self, int nest) const {
    return Flat<TI>::run(mc, m, std::move(in.tail), std::move(self), nest + 1, putValue<typename Flat<TI>::Out>(mc));
  }
};

template <class T>
struct ChainNow {
  using F = Flat<T>;
  using In = typename F::In;
  using Out = typename F::Out;
  using Post = typename F::Post;
  using V = typename F::value;
  static const FNode<In, Out>* nodeIn(const T& t) noexcept {
    return static_cast<const FNode<In, Out>*>(F::nodeOf(t));
  }
  [[gnu::always_inline]] static Chain run(const T& t, In& in, Post& post, std::optional<T>& right,
                                          std::optional<V>& done, std::optional<Out>& ended) {
    return runNode(nodeIn(t), in, post, right, done, ended);
  }
  // The same from the carrier's node n (null: a plain function).
  [[gnu::always_inline]] static Chain runNode(const FNode<In, Out>* n, In& in, Post& post, std::optional<T>& right,
                                              std::optional<V>& done, std::optional<Out>& ended) {
    if constexpr (kBindsNow<T>) {
      if (!n) return Chain::none;
      if (n->kind_ == Kind::binds) return from(static_cast<const Node<T>*>(n), in, post, right, done, ended);
      if constexpr (F::kLifts) {
        // The lifted carrier's binds run on the rest of the inputs; what
        // they leave to the machine is lifted again.
        if (n->kind_ == Kind::lower) {
          using TI = typename F::Rest;
          std::optional<TI> lowered;
          const Chain c = ChainNow<TI>::run(static_cast<const Lower<T, TI>*>(n)->m, F::rest(in), post, lowered,
                                            done, ended);
          if (c == Chain::right) right.emplace(F::template make<Lower<T, TI>>(std::move(*lowered)));
          return c;
        }
      }
    }
    return Chain::none;
  }
  static Chain from(const Node<T>* b, In& in, Post& post, std::optional<T>& right, std::optional<V>& done,
                    std::optional<Out>& ended) {
    std::optional<T> cur;
    for (;;) {
      {
        Post p = F::emptyPost();
        std::optional<T> r;
        const bool on = b->bindNow(in, p, r, ended);
        if (!on) {
          F::addPost(std::move(post), *ended);
          return Chain::ended;
        }
        joinPosts(std::move(post), p);
        reassign(post, std::move(p));
        cur = std::move(r);  // what held b goes: b is done with
      }
      // The right side's node, looked up once for the tests below.
      const FNode<In, Out>* n = nodeIn(*cur);
      if (typename F::NowPath path; path.resolveNode(n)) {
        Post p = F::emptyPost();
        if (path.step(
                in, p, [&](V&& v) __attribute__((always_inline)) { done.emplace(std::move(v)); }, ended)) {
          joinPosts(std::move(post), p);
          reassign(post, std::move(p));
          return Chain::done;
        }
        F::addPost(std::move(post), *ended);
        return Chain::ended;
      }
      if (n && n->kind_ == Kind::binds) {
        b = static_cast<const Node<T>*>(n);
        continue;
      }
      if (const Chain c = runNode(n, in, post, right, done, ended); c != Chain::none) return c;
      right = std::move(cur);
      return Chain::right;
    }
  }
};

// m (one layer down) run on T's inputs without T's own, its value given
// back with what T holds (Flat<T>::Held, taken from the inputs by held):
// the lift of a carrier with a state. Flat<T>::lifted(a, held, in, post)
// is T's output.
template <class T, class MA>
struct LiftHeld : Node<T> {
  using FT = Flat<T>;
  using FM = Flat<MA>;
  using Held = typename FT::Held;
  using Keep = typename FM::Keep;
  MA m;
  explicit LiftHeld(MA mm) : Node<T>(shallowOver<Unit>(mm)), m(std::move(mm)) {}
  struct Frame final : io::NodeFrame<LiftHeld> {
    Held h;
    Keep kept;
    Frame(const LiftHeld* l, io::Owner o, Held hh, Keep kk)
        : io::NodeFrame<LiftHeld>(l, std::move(o)), h(std::move(hh)), kept(std::move(kk)) {}
    io::Next resume(io::Machine& mc) override {
      this->n->next(mc, mc.take<typename FM::Out>(), std::move(kept), std::move(h));
      mc.pop();
      return {};
    }
  };
  io::Next next(io::Machine& mc, typename FM::Out&& o, Keep&& kk, Held&& h) const {
    return FM::template split<typename Flat<typename FT::Rest>::value>(
        std::move(o), std::move(kk),
        [&](typename FM::value&& a, typename FM::In&& in, typename FM::Post&& post) {
          mc.put<typename FT::Out>(FT::lifted(std::move(a), std::move(h), std::move(in), std::move(post)));
          return io::Next{};
        },
        putValue<typename FT::Out>(mc));
  }
  io::Next run(io::Machine& mc, io::Owner self) const override {
    auto in = mc.take<typename FT::In>();
    typename FM::In& rest = FT::rest(in);
    Keep kk = FM::keep(rest);
    Held h = FT::held(in);
    bool ran = false;
    io::Next t = FM::run(mc, m, std::move(rest), {}, 0, [&](typename FM::Out&& o) {
      ran = true;
      return next(mc, std::move(o), std::move(kk), std::move(h));
    });
    if (!ran) mc.push<Frame>(this, std::move(self), std::move(h), std::move(kk));
    return t;
  }
};

// The parts of Flat for a carrier whose value is a Function (the member
// Field of T) of its outermost input Arg (and the next, Arg2, for a
// function of two), giving the carrier Inner. Lifts: T's lift is a Lower,
// whose carrier one layer down a run runs in its place (the reader's).
// PostT: T's Post.
template <class T, class Fn, Fn T::*Field, class Inner, class ArgT, bool Lifts = false, class Arg2T = void,
          class PostT = typename Flat<Inner>::Post>
struct FunctionLayer {
  using FI = Flat<Inner>;
  static constexpr bool kTwo = !std::is_void_v<Arg2T>;
  using In = std::conditional_t<kTwo, Cons<ArgT, Cons<std::conditional_t<kTwo, Arg2T, Nil>, typename FI::In>>,
                                Cons<ArgT, typename FI::In>>;
  using Out = typename FI::Out;
  using Layer = T;
  using Arg = ArgT;
  using Rest = Inner;
  static constexpr bool kLifts = Lifts;
  using Post = PostT;
  static const io::NodeBase* nodeOf(const T& t) noexcept { return (t.*Field).node(); }
  // The value of T as the value of its layer (T is its own).
  static typename T::value_type toLayer(typename T::value_type&& a) { return std::move(a); }
  // The inputs of the carrier one layer down.
  static typename FI::In& rest(In& in) noexcept {
    if constexpr (kTwo) return in.tail.tail;
    else return in.tail;
  }
  // A carrier that needs no machine (a now node, or under the reader's lift
  // one layer down's such carrier), found once and then stepped step after
  // step without the kind tests of a run. step(in, post, onValue,
  // general): the step's value to onValue, what it wrote in post (which
  // comes empty) and its next inputs in `in` (true), or, where the value
  // does not go on as such (an exception carrier's Left), the step's output
  // in general (false).
  struct NowPath {
    static constexpr bool kStops = [] {
      if constexpr (Lifts) return FI::NowPath::kStops;
      else return false;
    }();
    using V = typename T::value_type;
    const FNodeOf<In, Out, V, Post>* direct = nullptr;
    STRATA_NO_UNIQUE_ADDRESS std::conditional_t<Lifts, typename FI::NowPath, Nil> lowered;
    bool resolve(const T& t) noexcept { return resolveNode((t.*Field).node()); }
    // The same from t's node, found already (null: a plain function).
    bool resolveNode(const io::NodeBase* n) noexcept {
      if (!n) return false;
      const auto* fn = static_cast<const FNode<In, Out>*>(n);
      if (fn->kind_ == Kind::now) {
        direct = static_cast<const FNodeOf<In, Out, V, Post>*>(fn);
        return true;
      }
      if constexpr (Lifts) {
        if (fn->kind_ == Kind::lower) return lowered.resolve(static_cast<const Lower<T, Inner>*>(fn)->m);
      }
      return false;
    }
    std::uint8_t joins() const noexcept {
      if constexpr (Lifts) {
        if (!direct) return lowered.joins();
      }
      return direct->joins_;
    }
    // general: a std::optional<Out>, or anything where no step can end a
    // run (!kStops).
    template <class OnValue, class G>
    [[gnu::always_inline]] bool step(In& in, Post& post, OnValue&& onValue, G& general) const {
      if constexpr (Lifts) {
        if (!direct) return lowered.step(in.tail, post, onValue, general);
      }
      onValue(direct->nowValue(in, post));
      return true;
    }
  };
  // own(n): the owner of t's node n for the loop, made only when the node
  // goes on (null: the caller keeps it alive).
  template <class OnValue, class Own>
  static io::Next start(io::Machine& mc, const Fn& f, In&& in, Own&& own, int nest, OnValue&& onValue) {
    if (const io::NodeBase* n = f.node()) {
      auto* fn = static_cast<const FNode<In, Out>*>(n);
      if constexpr (Lifts) {
        // A lifted carrier (what a bind's continuation makes of an action
        // one layer down) runs that action on the rest of the inputs.
        if (fn->kind_ == Kind::lower)
          return FI::run(mc, static_cast<const Lower<T, Inner>*>(fn)->m, std::move(in.tail), own(n), nest,
                         std::forward<OnValue>(onValue));
      }
      return startNode(mc, fn, std::move(in), own, nest, std::forward<OnValue>(onValue));
    }
    if constexpr (kTwo)
      return FI::runTemp(mc, Inner(f(std::move(in.head), std::move(in.tail.head))), std::move(in.tail.tail), nest,
                         std::forward<OnValue>(onValue));
    else
      return FI::runTemp(mc, Inner(f(std::move(in.head))), std::move(in.tail), nest, std::forward<OnValue>(onValue));
  }
  template <class OnValue>
  static io::Next run(io::Machine& mc, const T& t, In&& in, io::Owner own, int nest, OnValue&& onValue) {
    return start(mc, t.*Field, std::move(in), [&own](const io::NodeBase*) { return std::move(own); }, nest,
                 std::forward<OnValue>(onValue));
  }
  template <class OnValue>
  static io::Next runTemp(io::Machine& mc, T&& t, In&& in, int nest, OnValue&& onValue) {
    return start(mc, t.*Field, std::move(in), [](const io::NodeBase* n) { return flat::ownerOfNode(n); }, nest,
                 std::forward<OnValue>(onValue));
  }
  template <class N, class... X>
  static T make(X&&... x) {
    return T{Fn::template ofPooledNode<N>(std::forward<X>(x)...)};
  }
  // A node that holds nothing (a stateless now step), made once.
  template <class N, class... X>
  static T makeStatic(X&&... x) {
    return T{Fn::template ofStaticNode<N>(std::forward<X>(x)...)};
  }
};
// Arg2 for a function of two arguments (Curry's call takes both).
template <class T, class Fn, Fn T::*Field, class Inner, class ArgT, class Arg2T, class PostT>
struct FunctionLayer2 : FunctionLayer<T, Fn, Field, Inner, ArgT, false, Arg2T, PostT> {
  using Arg2 = Arg2T;
};

}  // namespace strata::platform::detail::overio

namespace strata::platform::detail::overio {

template <class A>
struct Flat<IO<A>> {
  using In = Nil;
  using Keep = Nil;
  using Out = A;
  using value = A;
  using Layer = IO<A>;
  template <class B>
  using With = IO<B>;
  using Post = Nil;
  static const io::NodeBase* nodeOf(const IO<A>& t) noexcept { return t.node().get(); }
  static A toLayer(A&& a) { return std::move(a); }
  struct NowPath {
    static constexpr bool kStops = false;
    const io::Node<A>* n = nullptr;
    bool resolve(const IO<A>& t) noexcept {
      n = t.node().get();
      return n->direct();
    }
    static std::uint8_t joins() noexcept { return 0; }
    template <class OnValue, class G>
    [[gnu::always_inline]] bool step(Nil&, Nil&, OnValue&& onValue, G&) const {
      onValue(io::callDirect(n));
      return true;
    }
  };
  static Nil keep(const Nil&) noexcept { return {}; }
  static Nil emptyPost() noexcept { return {}; }
  static A finish(A&& a, Nil&&) { return std::move(a); }
  static A finishPost(A&& a, Nil&&, Nil&&) { return std::move(a); }
  static void addPost(Nil&&, A&) noexcept {}
  static A* valueIn(A& o) noexcept { return &o; }
  template <class B, class Go, class Stop>
  [[gnu::always_inline]] static auto split(A&& o, Nil&&, Go&& go, Stop&&) {
    return go(std::move(o), Nil{}, Nil{});
  }
  template <class OnValue>
  static io::Next run(io::Machine&, const IO<A>& t, Nil&&, io::Owner own, int, OnValue&& onValue) {
    const io::Node<A>* n = t.node().get();
    if (n->direct()) return onValue(io::callDirect(n));
    return io::Next{n, std::move(own)};
  }
  template <class OnValue>
  static io::Next runTemp(io::Machine&, IO<A>&& t, Nil&&, int, OnValue&& onValue) {
    const io::Node<A>* n = t.node().get();
    if (n->direct()) return onValue(io::callDirect(n));
    return io::enter(std::move(t));
  }
  template <class N, class... X>
  static IO<A> make(X&&... x) {
    return io::make<A, N>(std::forward<X>(x)...);
  }
};

}  // namespace strata::platform::detail::overio
