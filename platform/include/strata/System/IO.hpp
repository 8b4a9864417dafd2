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
// instead. deferIO(f) builds its action only when run, which is how code
// that makes actions by recursion stays flat. Alternative: empty raises
// userError("mzero"); alt(a, b) runs b when a raises an ordinary exception
// (one derived from std::exception). MonadIO<M>::liftIO(io) lifts an action
// into an action type M that can perform IO (IO itself: the identity).
#pragma once

#include "strata/Control/Exception.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO/Internal.hpp"

namespace strata {

using TyIO = TyCon<IO>;

namespace detail::io {

template <class A>
struct Pure final : Direct<A> {
  A x;
  explicit Pure(A v) : Direct<A>(std::is_trivially_destructible_v<A>), x(std::move(v)) {}
  A call() const override { return x; }
};

// m, then f applied to its value: f gives the action to run next (a bind)
// or the value itself (a map).
template <class A, class B, class F, bool Binds>
struct After final : Node<B> {
  IO<A> m;
  F f;
  After(IO<A> mm, F ff) : m(std::move(mm)), f(std::move(ff)) {}
  Next finish(Machine& mc, A&& x) const {
    if constexpr (Binds) {
      return enter(IO<B>(std::invoke(f, std::move(x))));
    } else {
      mc.put<B>(std::invoke(f, std::move(x)));
      return {};
    }
  }
  struct K final : NodeFrame<After> {
    using NodeFrame<After>::NodeFrame;
    Next resume(Machine& mc) override {
      Next t = this->n->finish(mc, mc.take<A>());
      mc.pop();
      return t;
    }
  };
  Next run(Machine& mc, Owner self) const override {
    const Node<A>* a = m.node().get();
    if (a->direct()) return finish(mc, callDirect(a));
    mc.push<K>(this, std::move(self));
    return Next{a, {}};
  }
};
template <class A, class B, class F>
using Bind = After<A, B, F, true>;
template <class A, class B, class F>
using Fmap = After<A, B, F, false>;

// a, then b; b's value.
template <class A, class B>
struct Then final : Node<B> {
  IO<A> a;
  IO<B> b;
  Then(IO<A> x, IO<B> y) : a(std::move(x)), b(std::move(y)) {}
  struct K final : NodeFrame<Then> {
    using NodeFrame<Then>::NodeFrame;
    Next resume(Machine& mc) override {
      mc.drop();
      Next t{this->n->b.node().get(), std::move(this->own)};
      mc.pop();
      return t;
    }
  };
  Next run(Machine& mc, Owner self) const override {
    const Node<A>* x = a.node().get();
    if (x->direct()) {
      callDirect(x);
      return Next{b.node().get(), std::move(self)};
    }
    mc.push<K>(this, std::move(self));
    return Next{x, {}};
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

// act, or h(e) when act raises an E. The handler's own exceptions pass.
template <class A, class E, class H>
struct Catch final : Node<A> {
  IO<A> act;
  H h;
  Catch(IO<A> a, H hh) : act(std::move(a)), h(std::move(hh)) {}
  struct K final : NodeFrame<Catch> {
    std::exception_ptr caught;
    using NodeFrame<Catch>::NodeFrame;
    Next resume(Machine& mc) override {
      if (!caught) {  // act's value passes through
        mc.pop();
        return {};
      }
      // Rethrown to reach the object itself: a copy would slice it.
      std::optional<IO<A>> next;
      try {
        std::rethrow_exception(caught);
      } catch (const E& e) {
        next.emplace(std::invoke(this->n->h, e));
      }
      mc.pop();
      return enter(std::move(*next));
    }
    bool intercept(Machine&, const std::exception_ptr& e) override {
      if (caught || !raisedAs<E>(e)) return false;
      caught = e;
      return true;
    }
  };
  Next run(Machine& mc, Owner self) const override {
    mc.push<K>(this, std::move(self));
    return Next{act.node().get(), {}};
  }
};

template <class A, class Sub, class... Args>
IO<A> make(Args&&... args) {
  return IO<A>(typename IO<A>::NodePtr(std::make_shared<const Sub>(std::forward<Args>(args)...)));
}

}  // namespace detail::io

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
  return detail::io::make<A, detail::io::Defer<A, std::decay_t<F>>>(std::forward<F>(f));
}

// Runs act; if it raises an exception of type E (or derived from it), runs
// h(e) instead, h giving an IO<A>. Exceptions of other types, those raised by
// the handler's action, and thread cancellation pass on.
template <class E, class A, class H>
  requires std::same_as<std::decay_t<std::invoke_result_t<const std::decay_t<H>&, const E&>>, IO<A>>
IO<A> catch_(const IO<A>& act, H&& h) {
  return detail::io::make<A, detail::io::Catch<A, E, std::decay_t<H>>>(act, std::forward<H>(h));
}

template <>
struct Functor<TyIO> : FunctorDefaults<Functor<TyIO>, TyIO> {
  template <class Fn, class A>
  static IO<ResultOf<Fn&, const A&>> fmap(Fn&& f, const IO<A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return detail::io::make<B, detail::io::Fmap<A, B, std::decay_t<Fn>>>(m, std::forward<Fn>(f));
  }
};
template <>
struct Applicative<TyIO> : ApplicativeDefaults<Applicative<TyIO>, TyIO> {
  template <class A>
  static IO<A> pure(A x) {
    return detail::io::make<A, detail::io::Pure<A>>(std::move(x));
  }
  template <class Fn, class A, class B>
  static IO<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const IO<A>& a, const IO<B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    return detail::io::make<C, detail::io::LiftA2<A, B, C, std::decay_t<Fn>>>(std::forward<Fn>(f), a, b);
  }
  template <class A, class B>
  static IO<B> seqRight(const IO<A>& a, const IO<B>& b) {
    return detail::io::make<B, detail::io::Then<A, B>>(a, b);
  }
  // The loops replicateM_, traverse_ and traverse find: one node each, which
  // makes each element's action only when the one before it has run.
  template <class A>
  static IO<Unit> replicate_(Int n, const IO<A>& m) {
    return detail::io::make<Unit, detail::io::Repeat<A>>(m, n);
  }
  template <class Fn, class A>
  static IO<Unit> traverseList_(Fn&& f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return detail::io::make<Unit, detail::io::ForEach<A, B, std::decay_t<Fn>, false>>(std::forward<Fn>(f), xs);
  }
  template <class Fn, class A>
  static IO<List<ArgOf<ResultOf<Fn&, const A&>>>> traverseList(Fn&& f, const List<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return detail::io::make<List<B>, detail::io::ForEach<A, B, std::decay_t<Fn>, true>>(std::forward<Fn>(f), xs);
  }
};
template <>
struct Monad<TyIO> : MonadDefaults<Monad<TyIO>, TyIO> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(IO<A> m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = typename R::value_type;
    static_assert(std::is_same_v<R, IO<B>>, "bind: the function must return an IO");
    return detail::io::make<B, detail::io::Bind<A, B, std::decay_t<Fn>>>(std::move(m), std::forward<Fn>(f));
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
    return detail::io::make<List<A>, detail::io::Many<A>>(v);
  }
};
template <>
struct MonadPlus<TyIO> : MonadPlusDefaults<MonadPlus<TyIO>, TyIO> {};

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
