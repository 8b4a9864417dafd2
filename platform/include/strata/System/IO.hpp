// Actions. IO<A> is a deferred action yielding an A: building one performs
// nothing, runIO performs it, and the same action may be run again (each run
// performs the effects anew). Effects run in the order the combinators
// state: the left action of liftA2/seqRight/bind first. Running takes
// constant C++ stack however the action nests (System/IO/Internal.hpp):
// a loop of a million binds, either way round, or a traversal of a
// million-element list.
//
//   IO<Unit> hello = io([] { std::fputs("hi\n", stdout); });
//   IO<Int> two = bind(hello, [](Unit) { return pure<TyIO>(Int(2)); });
//   Int n = runIO(two);                 // prints "hi", returns 2
//
// catch_<E>(act, h) runs act and, should it raise an E, the action h(e)
// instead; catchAll(act, h) takes every exception. Handlers run masked
// (mask, uninterruptibleMask, getMaskingState: the thread's masking level,
// restored on every exit). deferIO(f) builds its action only when run,
// which is how code that makes actions by recursion stays flat.
// Alternative: empty raises userError("mzero"); alt(a, b) runs b when a
// raises an ordinary exception (one derived from std::exception).
// MonadIO<M>::liftIO(io) lifts an action into an action type M that can
// perform IO (IO itself: the identity). bracketIO(acquire, release, use),
// finallyIO(act, after) and tryIO<E>(act) are the resource and error forms
// built from these; their release steps are actions, never destructors.
#pragma once

#include "strata/Control/Exception.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO/Internal.hpp"

namespace strata {

using TyIO = TyCon<IO>;

namespace platform::detail::io {

template <class A>
struct Pure final : Direct<A> {
  A x;
  explicit Pure(A v)
      : Direct<A>(std::is_trivially_destructible_v<A>, std::is_trivially_destructible_v<A> ? kPlain : 0),
        x(std::move(v)) {}
  A call() const override { return x; }
};

// kShallow for a node holding the actions `parts` and an F: when they are
// leaves, releasing the node needs no queue.
template <class F, class... P>
std::uint8_t shallowOver(const IO<P>&... parts) noexcept {
  return std::is_trivially_destructible_v<F> && ((!parts.node() || parts.node()->leaf()) && ...) ? kShallow : 0;
}

// The action a continuation made: called here when it needs no machine
// (its value goes to the register), else handed to the loop. A fresh lifted
// function's block is set aside for the next one (a chain of binds makes
// one per step).
template <class B>
void dropFresh(IO<B>&& act) noexcept {
  const Node<B>* b = act.node().get();
  if (roomyAndAlone(b)) {
    std::move(act).release().disown();
    strata::platform::detail::spareRelease(const_cast<Node<B>*>(b));
  }
}
template <class B>
Hop hopOrCall(Machine& mc, IO<B>&& act) {
  const Node<B>* b = act.node().get();
  if (!b->direct()) return hopTo(std::move(act));
  mc.put<B>(callDirect(b));
  dropFresh(std::move(act));
  return {};
}

// m, then f applied to its value: f gives the action to run next (a bind)
// or the value itself (a map).
template <class A, class B, class F, bool Binds>
struct After final : Hopping<B> {
  IO<A> m;
  F f;
  After(IO<A> mm, F ff)
      : Hopping<B>(shallowOver<F>(mm)), m(std::move(mm)), f(std::move(ff)) {}
  Hop finish(Machine& mc, A&& x) const {
    if constexpr (Binds) {
      return hopOrCall(mc, IO<B>(std::invoke(f, std::move(x))));
    } else {
      mc.put<B>(std::invoke(f, std::move(x)));
      return {};
    }
  }
  struct K final : NodeFrame<After> {
    using NodeFrame<After>::NodeFrame;
    Next resume(Machine& mc) override {
      Hop t = this->n->finish(mc, mc.take<A>());
      mc.pop();
      return Next{t.node, Owner::adopt(t.owner)};
    }
  };
  Hop hop(Machine& mc, const NodeBase* self) const override {
    const Node<A>* a = m.node().get();
    if (a->direct()) {
      const Owner hold = Owner::adopt(self);
      return finish(mc, callDirect(a));
    }
    // The levels below of this same kind are walked down here; each word
    // says whether the level below it is of its kind, so that the walk back
    // up need not look at the node (nor, for an f without state, touch it).
    bool kin = false;
    if constexpr (std::is_same_v<A, B>) kin = ofKind<After>(*a);
    if (self) mc.push<K>(this, Owner::adopt(self));
    else mc.pushWord(this, kin);  // a part of a bigger action: a left-nested chain
    if constexpr (std::is_same_v<A, B>) {
      if (kin) {
        const After* t;
        {
          Machine::WordRow row(mc);
          for (;;) {
            t = static_cast<const After*>(a);
            a = t->m.node().get();
            if (a->direct()) break;
            kin = ofKind<After>(*a);
            row.push(t, kin);
            if (!kin) return Hop{a, nullptr};
          }
        }
        return t->finish(mc, callDirect(a));
      }
    }
    return Hop{a, nullptr};
  }
  Hop proceed(Machine& mc) const override {
    if constexpr (std::is_same_v<A, B> && std::is_move_assignable_v<A>) {
      // Back up a chain of this kind: each level's word is taken here while
      // the values need no machine.
      const After* t = this;
      A x = mc.take<A>();
      {
        Machine::WordTake words(mc);
        for (;;) {
          if constexpr (Binds) {
            IO<B> next(std::invoke(t->f, std::move(x)));
            const Node<B>* b = next.node().get();
            if (!b->direct()) return hopTo(std::move(next));
            x = callDirect(b);
            dropFresh(std::move(next));
          } else {
            x = B(std::invoke(t->f, std::move(x)));
          }
          const std::uintptr_t w = words.peek();
          if (!(w & Machine::kKin)) break;
          words.drop();
          t = reinterpret_cast<const After*>(w & ~Machine::kKin);
        }
      }
      mc.put<B>(std::move(x));
      return {};
    } else {
      return finish(mc, mc.take<A>());
    }
  }
};
template <class A, class B, class F>
using Bind = After<A, B, F, true>;
template <class A, class B, class F>
using Fmap = After<A, B, F, false>;

// a, then b; b's value.
template <class A, class B>
struct Then final : Hopping<B> {
  IO<A> a;
  IO<B> b;
  Then(IO<A> x, IO<B> y) : Hopping<B>(shallowOver<Unit>(x, y)), a(std::move(x)), b(std::move(y)) {}
  struct K final : NodeFrame<Then> {
    using NodeFrame<Then>::NodeFrame;
    Next resume(Machine& mc) override {
      mc.drop();
      Next t{this->n->b.node().get(), std::move(this->own)};
      mc.pop();
      return t;
    }
  };
  Hop hop(Machine& mc, const NodeBase* self) const override {
    Owner hold = Owner::adopt(self);
    const Node<A>* x = a.node().get();
    if (x->direct()) {
      callDirect(x);
      return Hop{b.node().get(), std::move(hold).disown()};
    }
    if (hold) mc.push<K>(this, std::move(hold));
    else mc.pushWord(this);
    return Hop{x, nullptr};
  }
  Hop proceed(Machine& mc) const override {
    mc.drop();
    return Hop{b.node().get(), nullptr};
  }
};

// A bind of a roomy lifted function, in the second half of its block
// (newTail): the function is called in place, then f with its value.
template <class A, class B, class F>
struct BindTail final : Hopping<B> {
  F f;
  explicit BindTail(F g)
      : Hopping<B>(std::is_trivially_destructible_v<F> ? std::uint16_t(kLeaf | kPlain) : std::uint16_t(0)),
        f(std::move(g)) {}
  const Node<A>* left() const noexcept {
    return reinterpret_cast<const Node<A>*>(reinterpret_cast<const char*>(this) - kTailAt);
  }
  // The left side is a Lift (only a Lift is roomy), so it is called as one.
  A callLeft() const { return static_cast<const Direct<A>*>(left())->call(); }
  Hop hop(Machine&, const NodeBase* self) const override {
    if constexpr (std::is_trivially_copyable_v<F>) {
      // f runs from a copy, so the node may go first. Held by this count
      // alone (not a parent's, which may hand its own on to a part), the
      // block is set aside, and the next step's lifted function, made by
      // f, takes it. A next step of this same kind runs here, without a
      // round of the machine's loop (a loop written as recursion).
      const BindTail* t = this;
      for (;;) {
        Owner hold = Owner::adopt(self);
        A x = t->callLeft();
        const F g = t->f;
        if (__builtin_expect(self != t || t->refs_.load(std::memory_order_relaxed) != 1, 0)) {
          hold.reset();
        } else {
          std::move(hold).disown();
          strata::platform::detail::spareRelease(const_cast<char*>(reinterpret_cast<const char*>(t)) - kTailAt);
        }
        const NodeBase* n = IO<B>(std::invoke(g, std::move(x))).release().disown();
        if (!ofKind<BindTail>(*n)) [[unlikely]]
          return Hop{n, n};
        t = static_cast<const BindTail*>(n);
        self = n;
      }
    } else {
      Owner hold = Owner::adopt(self);
      return hopTo(IO<B>(std::invoke(f, callLeft())));
    }
  }
};

template <class A, class B, class C, class F>
struct LiftA2 final : Node<C> {
  IO<A> a;
  IO<B> b;
  F f;
  LiftA2(F g, IO<A> x, IO<B> y) : a(std::move(x)), b(std::move(y)), f(std::move(g)) {}
  // Waits for a's value, then for b's.
  struct K final : NodeFrame<LiftA2> {
    std::optional<A> x;
    K(const LiftA2* l, Owner o) : NodeFrame<LiftA2>(l, std::move(o)) {}
    K(const LiftA2* l, Owner o, A v) : NodeFrame<LiftA2>(l, std::move(o)), x(std::move(v)) {}
    Next resume(Machine& mc) override {
      if (!x) {
        x.emplace(mc.take<A>());
        const Node<B>* y = this->n->b.node().get();
        if (!y->direct()) return Next{y, {}};
        mc.put<C>(this->n->combine(*x, callDirect(y)));
      } else {
        mc.put<C>(this->n->combine(*x, mc.take<B>()));
      }
      mc.pop();
      return {};
    }
  };
  C combine(const A& x, const B& y) const { return C(std::invoke(f, x, y)); }
  Next run(Machine& mc, Owner self) const override {
    const Node<A>* x = a.node().get();
    if (!x->direct()) {
      mc.push<K>(this, std::move(self));
      return Next{x, {}};
    }
    A v = callDirect(x);
    const Node<B>* y = b.node().get();
    if (y->direct()) {
      mc.put<C>(combine(v, callDirect(y)));
      return {};
    }
    mc.push<K>(this, std::move(self), std::move(v));
    return Next{y, {}};
  }
};

// The action f() makes, made when run.
template <class A, class F>
struct Defer final : Node<A> {
  F f;
  explicit Defer(F g) : Node<A>(std::is_trivially_destructible_v<F> ? kLeaf : 0), f(std::move(g)) {}
  Next run(Machine&, Owner) const override { return enter(IO<A>(std::invoke(f))); }
};

// m run n times.
template <class A>
struct Repeat final : Node<Unit> {
  IO<A> m;
  Int n;
  Repeat(IO<A> mm, Int k) : m(std::move(mm)), n(k) {}
  struct K final : NodeFrame<Repeat> {
    Int left;
    K(const Repeat* r, Owner o, Int l) : NodeFrame<Repeat>(r, std::move(o)), left(l) {}
    Next resume(Machine& mc) override {
      mc.drop();
      if (--left > 0) return Next{this->n->m.node().get(), {}};
      mc.pop();
      mc.put<Unit>(unit);
      return {};
    }
  };
  Next run(Machine& mc, Owner self) const override {
    const Node<A>* a = m.node().get();
    if (n > 0 && !a->direct()) {
      mc.push<K>(this, std::move(self), n);
      return Next{a, {}};
    }
    for (Int i = 0; i < n; ++i) callDirect(a);
    mc.put<Unit>(unit);
    return {};
  }
};

// f applied to each element in order, each action made only when the one
// before it has run; Keep collects the values into a list.
template <class A, class B, class F, bool Keep>
struct ForEach final : Node<std::conditional_t<Keep, List<B>, Unit>> {
  using R = std::conditional_t<Keep, List<B>, Unit>;
  List<A> xs;
  F f;
  ForEach(F g, List<A> l) : xs(std::move(l)), f(std::move(g)) {}
  struct K final : NodeFrame<ForEach> {
    typename List<A>::iterator it;
    std::vector<B> acc;
    K(const ForEach* e, Owner o) : NodeFrame<ForEach>(e, std::move(o)), it(e->xs.begin()) {}
    Next resume(Machine& mc) override {
      if constexpr (Keep)
        acc.push_back(mc.take<B>());
      else
        mc.drop();
      ++it;
      return advance(mc);
    }
    // Runs the direct actions in place; stops at the first other one.
    Next advance(Machine& mc) {
      for (; it != this->n->xs.end(); ++it) {
        IO<B> e = std::invoke(this->n->f, *it);
        const Node<B>* en = e.node().get();
        if (!en->direct()) return enter(std::move(e));
        if constexpr (Keep)
          acc.push_back(callDirect(en));
        else
          callDirect(en);
      }
      if constexpr (Keep)
        mc.put<R>(List<B>(std::move(acc)));
      else
        mc.put<R>(unit);
      mc.pop();
      return {};
    }
  };
  Next run(Machine& mc, Owner self) const override { return mc.push<K>(this, std::move(self))->advance(mc); }
};

// Whether the exception is an E (or derived from one).
template <class E>
bool raisedAs(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const E&) {
    return true;
  } catch (...) {
    return false;
  }
}

// v run until it raises an ordinary exception; the values it gave.
template <class A>
struct Many final : Node<List<A>> {
  IO<A> v;
  explicit Many(IO<A> a) : v(std::move(a)) {}
  struct K final : NodeFrame<Many> {
    std::vector<A> acc;
    bool done = false;
    using NodeFrame<Many>::NodeFrame;
    Next resume(Machine& mc) override {
      if (!done) {
        acc.push_back(mc.take<A>());
        return Next{this->n->v.node().get(), {}};
      }
      mc.put<List<A>>(List<A>(std::move(acc)));
      mc.pop();
      return {};
    }
    bool intercept(Machine&, const std::exception_ptr& e) override {
      return done = !done && raisedAs<std::exception>(e);
    }
  };
  Next run(Machine& mc, Owner self) const override {
    mc.push<K>(this, std::move(self));
    return Next{v.node().get(), {}};
  }
};

// The masking level set while the frames above it run, the earlier one
// restored when it is popped: on the value's way out, or as an exception
// passes, or with the machine.
struct MaskFrame final : Frame {
  MaskingState saved;
  explicit MaskFrame(MaskingState to) noexcept : saved(detail::maskingLevel()) {
    detail::setMaskingLevel(to);
  }
  ~MaskFrame() override { detail::setMaskingLevel(saved); }
  Next resume(Machine& mc) override {
    mc.pop();  // the value passes through
    return {};
  }
};

// Runs the action `next` at level `to`; no frame when that is the level already.
template <class A>
Next enterAt(Machine& mc, MaskingState to, IO<A>&& next) {
  if (to != detail::maskingLevel()) mc.push<MaskFrame>(to);
  return enter(std::move(next));
}

// The level a handler runs at: masked, interruptibly unless the thread
// already masked uninterruptibly.
inline MaskingState handlerLevel() noexcept {
  MaskingState s = detail::maskingLevel();
  return s == MaskingState::Unmasked ? MaskingState::MaskedInterruptible : s;
}

// Every exception the loop offers is one (cancellation never is).
struct AnyException;
template <>
inline bool raisedAs<AnyException>(const std::exception_ptr&) {
  return true;
}

// act, or h(e) when act raises an E (AnyException: anything, and h gets the
// exception_ptr). The handler runs masked; its own exceptions pass.
template <class A, class E, class H>
struct Catch final : CatchTop<A> {
  H h;
  Catch(IO<A> a, H hh)
      : CatchTop<A>(a, a.node() && a.node()->direct() ? std::uint16_t(kAtTop | kCatchTop) : std::uint16_t(0)),
        h(std::move(hh)) {}
  using CatchTop<A>::act;
  struct K final : NodeFrame<Catch> {
    std::exception_ptr caught;
    using NodeFrame<Catch>::NodeFrame;
    Next resume(Machine& mc) override {
      if (!caught) {  // act's value passes through
        mc.pop();
        return {};
      }
      std::optional<IO<A>> next;
      if constexpr (std::is_same_v<E, AnyException>) {
        next.emplace(std::invoke(this->n->h, caught));
      } else {
        // Rethrown to reach the object itself: a copy would slice it.
        try {
          std::rethrow_exception(caught);
        } catch (const E& e) {
          next.emplace(std::invoke(this->n->h, e));
        }
      }
      mc.pop();
      return enterAt(mc, handlerLevel(), std::move(*next));
    }
    bool intercept(Machine&, const std::exception_ptr& e) override {
      if (caught || !raisedAs<E>(e)) return false;
      caught = e;
      return true;
    }
  };
  // act's value, or null after h made the action to run instead: for an
  // act that needs no machine, caught here in a C++ try.
  Maybe<IO<A>> tryDirect(const Node<A>* a, Maybe<A>& value) const {
    if constexpr (std::is_same_v<E, AnyException>) {
      try {
        value.emplace(callDirect(a));
        return Nothing;
      } catch (...) {
        rethrowIfForcedUnwind();
        return Just(IO<A>(std::invoke(h, std::current_exception())));
      }
    } else {
      try {
        value.emplace(callDirect(a));
        return Nothing;
      } catch (const E& e) {
        return Just(IO<A>(std::invoke(h, e)));
      }
    }
  }
  Next run(Machine& mc, Owner self) const override {
    const Node<A>* a = act.node().get();
    if (a->direct()) {
      Maybe<A> value;
      Maybe<IO<A>> next = tryDirect(a, value);
      if (!next) {
        mc.put<A>(std::move(*value));
        return {};
      }
      return enterAt(mc, handlerLevel(), std::move(*next));
    }
    mc.push<K>(this, std::move(self));
    return Next{a, {}};
  }
  // From runIO: the handler's action, if any, runs on a machine of its own
  // (inside which catches take the frame path, so nothing nests further).
  const Node<A>* raised() const override {
    if constexpr (std::is_same_v<E, AnyException>) {
      rethrowIfForcedUnwind();
      return IO<A>(std::invoke(h, std::current_exception())).release().disown();
    } else {
      // Rethrown to reach the object itself: other types pass on.
      try {
        throw;
      } catch (const E& e) {
        return IO<A>(std::invoke(h, e)).release().disown();
      }
    }
  }
  const Node<A>* raisedOrdinary(const std::exception& x) const override {
    if constexpr (std::is_same_v<E, AnyException>) {
      return IO<A>(std::invoke(h, std::current_exception())).release().disown();
    } else if constexpr (std::is_base_of_v<std::exception, E>) {
      // As a handler of E takes it: E an unambiguous public base of the
      // object's type (first the common case, the object an E itself).
      const E* e = nullptr;
      if constexpr (requires { static_cast<const E*>(&x); }) {
        if (typeid(x) == typeid(E)) e = static_cast<const E*>(&x);
      }
      if (!e) e = dynamic_cast<const E*>(&x);
      if (e) return IO<A>(std::invoke(h, *e)).release().disown();
      throw;
    } else {
      return raised();
    }
  }
};

template <class A>
A runHandler(const Node<A>* next) {
  IO<A> act(IO<A>::NodePtr::adopt(next));
  Machine mc;
  Next t = enterAt(mc, handlerLevel(), std::move(act));
  mc.runFrom(t.node, std::move(t.owner));
  return mc.take<A>();
}

// act at level `to`.
template <class A>
struct AtLevel final : Node<A> {
  IO<A> act;
  MaskingState to;
  AtLevel(IO<A> a, MaskingState s) : act(std::move(a)), to(s) {}
  Next run(Machine& mc, Owner self) const override {
    if (to != detail::maskingLevel()) mc.push<MaskFrame>(to);
    return Next{act.node().get(), std::move(self)};
  }
};

template <class A, class Sub, class... Args>
IO<A> make(Args&&... args) {
  return IO<A>(IO<A>::NodePtr::adopt(newNode<Sub>(std::forward<Args>(args)...)));
}

}  // namespace platform::detail::io

// The action that calls f; a void f yields unit.
template <class F>
auto io(F&& f) {
  using R = std::invoke_result_t<const std::decay_t<F>&>;
  if constexpr (std::is_void_v<R>)
    return IO<Unit>([f = std::decay_t<F>(std::forward<F>(f))] {
      f();
      return unit;
    });
  else
    return IO<std::decay_t<R>>(std::forward<F>(f));
}

// The action f() gives, built each time it is run rather than now: a loop
// written as recursion (go(n) = then(step, deferIO([=] { return go(n - 1); })))
// builds one step at a time.
template <class F>
  requires std::invocable<const std::decay_t<F>&>
auto deferIO(F&& f) {
  using R = std::decay_t<std::invoke_result_t<const std::decay_t<F>&>>;
  using A = typename R::value_type;
  static_assert(std::is_same_v<R, IO<A>>, "deferIO: the function must return an IO");
  return platform::detail::io::make<A, platform::detail::io::Defer<A, std::decay_t<F>>>(std::forward<F>(f));
}

// Runs act; if it raises an exception of type E (or derived from it), runs
// h(e) instead, h giving an IO<A>. Exceptions of other types, those raised by
// the handler's action, and thread cancellation pass on.
template <class E, class A, class H>
  requires std::same_as<std::decay_t<std::invoke_result_t<const std::decay_t<H>&, const E&>>, IO<A>>
IO<A> catch_(const IO<A>& act, H&& h) {
  return platform::detail::io::make<A, platform::detail::io::Catch<A, E, std::decay_t<H>>>(act, std::forward<H>(h));
}

// Like catch_, for every exception whatever its type: h gets it as a
// std::exception_ptr (throwIO(e) raises it again, the same object).
// Thread cancellation passes.
template <class A, class H>
  requires std::same_as<std::decay_t<std::invoke_result_t<const std::decay_t<H>&, const std::exception_ptr&>>,
                        IO<A>>
IO<A> catchAll(const IO<A>& act, H&& h) {
  return platform::detail::io::make<A, platform::detail::io::Catch<A, platform::detail::io::AnyException, std::decay_t<H>>>(
      act, std::forward<H>(h));
}

// The action that raises e (wrapped by toException) when run.
template <class A = Unit, IsException E>
IO<A> throwIO(E e) {
  return IO<A>([e = std::move(e)]() -> A { throw e; });
}
// The action that raises a held exception again, the same object.
template <class A = Unit>
IO<A> throwIO(std::exception_ptr e) {
  return IO<A>([e = std::move(e)]() -> A { std::rethrow_exception(e); });
}

// The calling thread's masking level.
inline IO<MaskingState> getMaskingState() {
  return IO<MaskingState>([] { return platform::detail::maskingLevel(); });
}

// act run at level s, the level before it restored on every exit.
template <class A>
IO<A> withMaskingState(MaskingState s, const IO<A>& act) {
  return platform::detail::io::make<A, platform::detail::io::AtLevel<A>>(act, s);
}

// What mask and uninterruptibleMask give their body: runs any action at the
// level that was in force when the masking action was entered.
struct MaskRestore {
  MaskingState level;
  template <class A>
  IO<A> operator()(const IO<A>& act) const {
    return withMaskingState(level, act);
  }
};

namespace platform::detail::io {
// f(restore) run masked: interruptibly from an unmasked thread (mask), or
// uninterruptibly from any level (uninterruptibleMask).
template <class A, class F, bool Uninterruptible>
struct Mask final : Node<A> {
  F f;
  explicit Mask(F g) : f(std::move(g)) {}
  Next run(Machine& mc, Owner) const override {
    MaskingState s = strata::platform::detail::maskingLevel();
    MaskingState to = Uninterruptible ? MaskingState::MaskedUninterruptible
                      : s == MaskingState::Unmasked ? MaskingState::MaskedInterruptible
                                                    : s;
    return enterAt(mc, to, IO<A>(std::invoke(f, MaskRestore{s})));
  }
};
template <bool Uninterruptible, class F>
auto makeMask(F&& f) {
  using R = std::decay_t<std::invoke_result_t<const std::decay_t<F>&, MaskRestore>>;
  using A = typename R::value_type;
  static_assert(std::is_same_v<R, IO<A>>, "mask: the body must return an IO");
  return make<A, Mask<A, std::decay_t<F>, Uninterruptible>>(std::forward<F>(f));
}
}  // namespace platform::detail::io

// f(restore) with the thread masked interruptibly (left as it is when
// already masked); restore(act) runs act at the level mask was entered at.
// The level before comes back on every exit, exceptions included.
template <class F>
auto mask(F&& f) {
  return platform::detail::io::makeMask<false>(std::forward<F>(f));
}
// f(restore) with the thread masked uninterruptibly.
template <class F>
auto uninterruptibleMask(F&& f) {
  return platform::detail::io::makeMask<true>(std::forward<F>(f));
}
template <class A>
IO<A> mask_(const IO<A>& act) {
  return mask([act](MaskRestore) { return act; });
}
template <class A>
IO<A> uninterruptibleMask_(const IO<A>& act) {
  return uninterruptibleMask([act](MaskRestore) { return act; });
}

template <>
struct Functor<TyIO> : FunctorDefaults<Functor<TyIO>, TyIO> {
  template <class Fn, class A>
  static IO<ResultOf<Fn&, const A&>> fmap(Fn&& f, const IO<A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return platform::detail::io::make<B, platform::detail::io::Fmap<A, B, std::decay_t<Fn>>>(m, std::forward<Fn>(f));
  }
};
template <>
struct Applicative<TyIO> : ApplicativeDefaults<Applicative<TyIO>, TyIO> {
  template <class A>
  static IO<A> pure(A x) {
    return platform::detail::io::make<A, platform::detail::io::Pure<A>>(std::move(x));
  }
  template <class Fn, class A, class B>
  static IO<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const IO<A>& a, const IO<B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    return platform::detail::io::make<C, platform::detail::io::LiftA2<A, B, C, std::decay_t<Fn>>>(std::forward<Fn>(f), a, b);
  }
  template <class A, class B>
  static IO<B> seqRight(const IO<A>& a, const IO<B>& b) {
    return platform::detail::io::make<B, platform::detail::io::Then<A, B>>(a, b);
  }
  // The loops replicateM_, traverse_ and traverse find: one node each, which
  // makes each element's action only when the one before it has run.
  template <class A>
  static IO<Unit> replicate_(Int n, const IO<A>& m) {
    return platform::detail::io::make<Unit, platform::detail::io::Repeat<A>>(m, n);
  }
  template <class Fn, class A>
  static IO<Unit> traverseList_(Fn&& f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return platform::detail::io::make<Unit, platform::detail::io::ForEach<A, B, std::decay_t<Fn>, false>>(std::forward<Fn>(f), xs);
  }
  template <class Fn, class A>
  static IO<List<ArgOf<ResultOf<Fn&, const A&>>>> traverseList(Fn&& f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return platform::detail::io::make<List<B>, platform::detail::io::ForEach<A, B, std::decay_t<Fn>, true>>(std::forward<Fn>(f), xs);
  }
};
template <>
struct Monad<TyIO> : MonadDefaults<Monad<TyIO>, TyIO> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(IO<A> m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = typename R::value_type;
    static_assert(std::is_same_v<R, IO<B>>, "bind: the function must return an IO");
    using Tail = platform::detail::io::BindTail<A, B, std::decay_t<Fn>>;
    using Node = platform::detail::io::Bind<A, B, std::decay_t<Fn>>;
    if constexpr (platform::detail::io::fitsTail<Tail>()) {
      // The tail in the function's block is the path laid out straight.
      if (__builtin_expect(!platform::detail::io::roomyAndAlone(m.node().get()), 0))
        return platform::detail::io::make<B, Node>(std::move(m), std::forward<Fn>(f));
      auto left = std::move(m).release();
      return IO<B>(IO<B>::NodePtr::adopt(platform::detail::io::newTail<Tail>(std::move(left), std::forward<Fn>(f))));
    } else {
      return platform::detail::io::make<B, Node>(std::move(m), std::forward<Fn>(f));
    }
  }
  template <class A, class B>
  static IO<B> then(const IO<A>& m, const IO<B>& k) {
    return Applicative<TyIO>::seqRight(m, k);
  }
  template <class Fn>
  static auto defer(Fn&& f) {
    return deferIO(std::forward<Fn>(f));
  }
};
// Fails by raising userError(message) when run.
template <>
struct MonadFail<TyIO> {
  template <class A>
  static IO<A> fail_(const String& message) {
    return IO<A>([message]() -> A { throw userError(message); });
  }
};

// An action is built when it runs.
template <>
struct Defer<TyIO> {
  using deferrable = void;
  static constexpr bool pure = false;
  template <class Fn>
  static auto make(Fn f) {
    return deferIO(std::move(f));
  }
};
template <>
struct Alternative<TyIO> : AlternativeDefaults<Alternative<TyIO>, TyIO> {
  template <class A>
  static IO<A> empty() {
    return MonadFail<TyIO>::fail_<A>("mzero");
  }
  template <class A>
  static IO<A> alt(const IO<A>& a, const IO<A>& b) {
    return catch_<std::exception>(a, [b](const std::exception&) { return b; });
  }
  // v run until it raises an ordinary exception, in one node: the values so
  // far (some: the first run's exception passes).
  template <class A>
  static IO<List<A>> some(const IO<A>& v) {
    return Applicative<TyIO>::liftA2([](const A& x, const List<A>& xs) { return cons(x, xs); }, v, many(v));
  }
  template <class A>
  static IO<List<A>> many(const IO<A>& v) {
    return platform::detail::io::make<List<A>, platform::detail::io::Many<A>>(v);
  }
};
template <>
struct MonadPlus<TyIO> : MonadPlusDefaults<MonadPlus<TyIO>, TyIO> {};

// act, then after, also when act raises; act's exception then goes on,
// unless after raises one of its own, which takes its place.
template <class A>
IO<A> finallyIO(const IO<A>& act, const IO<Unit>& after) {
  IO<A> guarded = catchAll(act, [after](const std::exception_ptr& e) {
    return Monad<TyIO>::then(after, throwIO<A>(e));
  });
  return Monad<TyIO>::bind(guarded, [after](const A& x) {
    return Functor<TyIO>::fmap([x](Unit) { return x; }, after);
  });
}

// acquire, then use(resource), then release(resource) on every exit of use.
// Acquire and release run masked (as mask leaves an already masked thread),
// use at the caller's level. An exception of acquire passes without a
// release; one of use passes after the release; one of release passes too,
// in place of use's.
template <class A, class Rel, class Use>
auto bracketIO(const IO<A>& acquire, Rel&& release, Use&& use) {
  using R = std::decay_t<std::invoke_result_t<const std::decay_t<Use>&, const A&>>;
  using B = typename R::value_type;
  static_assert(std::is_same_v<R, IO<B>>, "bracketIO: use must return an IO");
  return mask([acquire, release = std::decay_t<Rel>(std::forward<Rel>(release)),
               use = std::decay_t<Use>(std::forward<Use>(use))](MaskRestore restore) {
    return Monad<TyIO>::bind(acquire, [release, use, restore](const A& a) {
      IO<Unit> undo = Functor<TyIO>::fmap([](const auto&) { return unit; }, IO(std::invoke(release, a)));
      return finallyIO(restore(IO<B>(std::invoke(use, a))), undo);
    });
  });
}

// Right the action's value, or Left the exception when it raises an E;
// other exceptions pass.
template <class E, class A>
IO<Either<E, A>> tryIO(const IO<A>& act) {
  IO<Either<E, A>> right = Functor<TyIO>::fmap([](const A& x) { return Either<E, A>(Right(x)); }, act);
  return catch_<E>(right, [](const E& e) { return Applicative<TyIO>::pure(Either<E, A>(Left(e))); });
}

template <class M>
struct MonadIO;  // no primary: no implementation

template <class M>
concept IsMonadIO = IsMonad<M> && requires(const IO<Int>& m) {
  { MonadIO<M>::liftIO(m) } -> std::same_as<App<M, Int>>;
};

template <>
struct MonadIO<TyIO> {
  template <class A>
  static IO<A> liftIO(const IO<A>& m) {
    return m;
  }
};

template <class M, class A>
  requires IsMonadIO<M>
App<M, A> liftIO(const IO<A>& m) {
  return MonadIO<M>::liftIO(m);
}

}  // namespace strata
