// Fusion streams over an action type M: a step function and a state. One
// step, given a state, runs an action of M that yields an element and the
// next state (Yield), only the next state (Skip) or the end (Done).
// Combinators build new steppers and read nothing; a consumer (toList, a
// vector builder) runs the steps once, so map and filter over a stream
// touch each element once and build nothing in between.
//
//   Stream<TyIdentity, Int> s = monadic::fromList<TyIdentity>(List<Int>{1, 2, 3});
//   auto t = monadic::filter([](Int x) { return x != 2; }, monadic::map([](Int x) { return x * 10; }, s));
//   List<Int> xs = monadic::toList(t).runIdentity;                  // [10,30]
//
// Stream<M, A> hides its state type: a StreamState holds any state (inline
// up to 48 bytes, shared beyond), so a stream over an Int position costs
// no allocation per step. Combinators whose state is the inner stream's
// own keep it as it is. Ops (namespace strata::vector::monadic): empty,
// singleton, fromList, generate, map, mapM, filter, mapMaybe, mapMaybeM,
// zipWith, toList. Interfaces: Functor (tag TyCon<Stream, M>).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::vector {

// Any copyable state behind one type. Small states live inline; larger
// ones are shared immutably, which is safe since states are never changed.
class StreamState {
  static constexpr std::size_t cap = 48;
  struct Ops {
    void (*copy)(const void* src, void* dst);
    void (*move)(void* src, void* dst) noexcept;
    void (*destroy)(void* p) noexcept;
    const void* (*get)(const void* p) noexcept;
  };
  template <class T>
  static constexpr bool inlined =
      sizeof(T) <= cap && alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<T>;
  // A state of one machine word is copied as a word, and every field here is
  // one: a wider copy of a value just written would stall on store
  // forwarding, which costs more than the rest of a step.
  template <class T>
  static constexpr bool word = inlined<T> && std::is_trivially_copyable_v<T> && sizeof(T) == 8;
  template <class T>
  using Held = std::conditional_t<inlined<T>, T, std::shared_ptr<const T>>;
  template <class T>
  static const Ops* opsFor() noexcept {
    using H = Held<T>;
    static constexpr Ops ops{
        [](const void* s, void* d) { ::new (d) H(*static_cast<const H*>(s)); },
        [](void* s, void* d) noexcept { ::new (d) H(std::move(*static_cast<H*>(s))); },
        [](void* p) noexcept { static_cast<H*>(p)->~H(); },
        [](const void* p) noexcept -> const void* {
          if constexpr (inlined<T>)
            return p;
          else
            return static_cast<const H*>(p)->get();
        }};
    return &ops;
  }
  static constexpr std::uintptr_t wordTag = 1;  // ops_ of a word state: its Ops with the low bit set

 public:
  StreamState() noexcept = default;
  template <class T>
    requires(!std::same_as<std::decay_t<T>, StreamState>)
  explicit StreamState(T&& x)
      : ops_(reinterpret_cast<std::uintptr_t>(opsFor<std::decay_t<T>>()) | (word<std::decay_t<T>> ? wordTag : 0)) {
    using D = std::decay_t<T>;
    if constexpr (inlined<D>)
      ::new (buf_) D(std::forward<T>(x));
    else
      ::new (buf_) std::shared_ptr<const D>(std::make_shared<const D>(std::forward<T>(x)));
  }
  StreamState(const StreamState& o) : ops_(o.ops_) { copyFrom(o); }
  StreamState(StreamState&& o) noexcept : ops_(o.ops_) { moveFrom(o); }
  StreamState& operator=(const StreamState& o) {
    if (this != &o) {
      StreamState t(o);
      *this = std::move(t);
    }
    return *this;
  }
  StreamState& operator=(StreamState&& o) noexcept {
    if (this != &o) {
      reset();
      ops_ = o.ops_;
      moveFrom(o);
    }
    return *this;
  }
  ~StreamState() { reset(); }

  // The state as the type it was made from; that type only.
  template <class T>
  const T& get() const noexcept {
    return *static_cast<const T*>(ops()->get(buf_));
  }

 private:
  const Ops* ops() const noexcept { return reinterpret_cast<const Ops*>(ops_ & ~wordTag); }
  void copyFrom(const StreamState& o) {
    if (ops_ & wordTag)
      std::memcpy(buf_, o.buf_, 8);
    else if (ops_)
      ops()->copy(o.buf_, buf_);
  }
  void moveFrom(StreamState& o) noexcept {
    if (ops_ & wordTag)
      std::memcpy(buf_, o.buf_, 8);
    else if (ops_)
      ops()->move(o.buf_, buf_);
  }
  void reset() noexcept {
    if (ops_ && !(ops_ & wordTag)) ops()->destroy(buf_);
    ops_ = 0;
  }
  alignas(std::max_align_t) unsigned char buf_[cap];
  std::uintptr_t ops_ = 0;
};

// One step's outcome. Yield(x, s) builds it; Skip(s) and Done convert to
// any element type.
template <class S, class A>
class Step {
 public:
  struct YieldC {
    A value;
    S state;
  };
  struct SkipC {
    S state;
  };
  struct DoneC {};

  Step(YieldC&& c) : v_(std::move(c)) {}      // NOLINT: constructor values convert
  Step(const YieldC& c) : v_(c) {}             // NOLINT
  Step(SkipC&& c) : v_(std::move(c)) {}        // NOLINT
  Step(const SkipC& c) : v_(c) {}              // NOLINT
  Step(DoneC c) : v_(c) {}                     // NOLINT
  // Built in place, without an intermediate YieldC.
  template <class X, class T>
  Step(std::in_place_t, X&& x, T&& st) : v_(std::in_place_index<0>, std::forward<X>(x), std::forward<T>(st)) {}

  // 0 Yield, 1 Skip, 2 Done.
  Int index() const noexcept { return Int(v_.index()); }
  bool isYield() const noexcept { return v_.index() == 0; }
  bool isSkip() const noexcept { return v_.index() == 1; }
  bool isDone() const noexcept { return v_.index() == 2; }
  const A& value() const& { return std::get<0>(v_).value; }
  A&& value() && { return std::move(std::get<0>(v_).value); }
  // The next state of a Yield or a Skip.
  const S& state() const& { return v_.index() == 0 ? std::get<0>(v_).state : std::get<1>(v_).state; }
  S&& state() && { return std::move(v_.index() == 0 ? std::get<0>(v_).state : std::get<1>(v_).state); }

 private:
  std::variant<YieldC, SkipC, DoneC> v_;
};

}  // namespace strata::vector
namespace strata::platform::detail::vector {
using namespace strata::vector;
template <class S>
struct SkipStep {
  S state;
  template <class A>
  operator Step<S, A>() const& {  // NOLINT: converts to any element type
    return typename Step<S, A>::SkipC{state};
  }
  template <class A>
  operator Step<S, A>() && {  // NOLINT
    return typename Step<S, A>::SkipC{std::move(state)};
  }
};
struct DoneStep {
  template <class S, class A>
  operator Step<S, A>() const {  // NOLINT
    return typename Step<S, A>::DoneC{};
  }
};
}  // namespace strata::platform::detail::vector
namespace strata::vector {

template <class A, class S>
Step<std::decay_t<S>, std::decay_t<A>> Yield(A&& x, S&& s) {
  return Step<std::decay_t<S>, std::decay_t<A>>(std::in_place, std::forward<A>(x), std::forward<S>(s));
}
template <class S>
platform::detail::vector::SkipStep<std::decay_t<S>> Skip(S&& s) {
  return {std::forward<S>(s)};
}
inline constexpr platform::detail::vector::DoneStep Done{};

template <class S, class A, class FY, class FS, class FD>
decltype(auto) match(const Step<S, A>& st, FY&& onYield, FS&& onSkip, FD&& onDone) {
  if (st.isYield()) return std::forward<FY>(onYield)(st.value(), st.state());
  if (st.isSkip()) return std::forward<FS>(onSkip)(st.state());
  return std::forward<FD>(onDone)();
}

}  // namespace strata::vector
namespace strata::platform::detail::vector {
using namespace strata::vector;
// g(ctx, step) over the outcome m of one step. Over Identity g runs at once
// on the moved outcome; over other action types it runs later, so ctx is
// copied into the mapping and nothing refers to the caller's frame.
template <class M, class R, class Ctx, class G>
auto overStep(R&& m, const Ctx& ctx, G g) {
  if constexpr (std::same_as<M, TyIdentity>) {
    return strata::Identity(g(ctx, std::move(m.runIdentity)));
  } else {
    return Functor<M>::fmap(
        [ctx, g](const auto& r) { return g(ctx, std::remove_cvref_t<decltype(r)>(r)); }, std::forward<R>(m));
  }
}
}  // namespace strata::platform::detail::vector
namespace strata::vector {

// A stream over the action type M (a tag with Monad). step(s) runs one step
// from s; state() is where the stream starts.
template <class M, class A>
class Stream {
 public:
  using value_type = A;
  using StepResult = App<M, Step<StreamState, A>>;

  // From a state of any type and step(const S&) -> App<M, Step<S, A>>.
  template <class S, class F>
    requires(!std::same_as<std::decay_t<S>, Stream> && std::invocable<const std::decay_t<F>&, const std::decay_t<S>&>)
  Stream(S&& s0, F&& step)
      : p_(std::make_shared<const Impl<std::decay_t<S>, std::decay_t<F>>>(std::forward<F>(step))),
        s0_(wrap(std::forward<S>(s0))) {}

  StepResult step(const StreamState& s) const { return p_->step(s); }
  const StreamState& state() const noexcept { return s0_; }

 private:
  template <class S>
  static StreamState wrap(S&& s) {
    if constexpr (std::same_as<std::decay_t<S>, StreamState>)
      return std::forward<S>(s);
    else
      return StreamState(std::forward<S>(s));
  }
  struct Base {
    virtual ~Base() = default;
    virtual StepResult step(const StreamState& s) const = 0;
  };
  template <class S, class F>
  struct Impl final : Base {
    F f;
    explicit Impl(F fn) : f(std::move(fn)) {}
    StepResult step(const StreamState& s) const override {
      if constexpr (std::same_as<S, StreamState>) {
        return std::invoke(f, s);
      } else {
        return platform::detail::vector::overStep<M>(std::invoke(f, s.get<S>()), Unit{}, [](Unit, Step<S, A> r) -> Step<StreamState, A> {
          if (r.isYield()) {
            A x = std::move(r).value();
            return typename Step<StreamState, A>::YieldC{std::move(x), StreamState(std::move(r).state())};
          }
          if (r.isSkip()) return typename Step<StreamState, A>::SkipC{StreamState(std::move(r).state())};
          return Done;
        });
      }
    }
  };
  std::shared_ptr<const Base> p_;
  StreamState s0_;
};

}  // namespace strata::vector
namespace strata::platform::detail::vector {
using namespace strata::vector;
// The state of zipWith: both states and the left element waiting for its
// partner.
template <class A>
struct ZipState {
  StreamState left, right;
  Maybe<A> pending;
};
}  // namespace strata::platform::detail::vector
namespace strata::vector {

namespace monadic {

template <class M, class A>
Stream<M, A> empty() {
  return Stream<M, A>(Unit{}, [](const Unit&) { return Applicative<M>::pure(Step<Unit, A>(Done)); });
}

template <class M, class A>
Stream<M, std::decay_t<A>> singleton(A&& x) {
  using E = std::decay_t<A>;
  return Stream<M, E>(false, [x = E(std::forward<A>(x))](const bool& done) {
    return Applicative<M>::pure(done ? Step<bool, E>(Done) : Yield(x, true));
  });
}

template <class M, class A>
Stream<M, A> fromList(List<A> xs) {
  return Stream<M, A>(std::move(xs), [](const List<A>& l) {
    if (l.null()) return Applicative<M>::pure(Step<List<A>, A>(Done));
    return Applicative<M>::pure(Yield(l.head(), l.tail()));
  });
}

// f(0) .. f(n - 1).
template <class M, class F>
auto generate(Int n, F&& f) {
  using A = ResultOf<F&, Int>;
  return Stream<M, A>(Int(0), [n, f = std::decay_t<F>(std::forward<F>(f))](const Int& i) {
    if (i >= n) return Applicative<M>::pure(Step<Int, A>(Done));
    return Applicative<M>::pure(Yield(std::invoke(f, i), i + 1));
  });
}

template <class M, class A, class F>
auto map(F&& f, const Stream<M, A>& s) {
  using B = ResultOf<F&, const A&>;
  using Fn = std::decay_t<F>;
  return Stream<M, B>(s.state(), [s, f = Fn(std::forward<F>(f))](const StreamState& st) {
    return platform::detail::vector::overStep<M>(s.step(st), f, [](const Fn& g, Step<StreamState, A> r) -> Step<StreamState, B> {
      if (r.isYield()) {
        B y = std::invoke(g, r.value());
        return Yield(std::move(y), std::move(r).state());
      }
      if (r.isSkip()) return Skip(std::move(r).state());
      return Done;
    });
  });
}

// Each element's action runs when its step is taken.
template <class M, class A, class F>
auto mapM(F&& f, const Stream<M, A>& s) {
  using B = ArgOf<ResultOf<F&, const A&>>;
  using R = Step<StreamState, B>;
  return Stream<M, B>(s.state(), [s, f = std::decay_t<F>(std::forward<F>(f))](const StreamState& st) {
    return Monad<M>::bind(s.step(st), [f](const Step<StreamState, A>& r) -> App<M, R> {
      if (r.isYield())
        return Functor<M>::fmap([n = r.state()](const B& b) -> R { return Yield(b, n); }, std::invoke(f, r.value()));
      if (r.isSkip()) return Applicative<M>::pure(R(Skip(r.state())));
      return Applicative<M>::pure(R(Done));
    });
  });
}

// Just b yields b, Nothing skips.
template <class M, class A, class F>
auto mapMaybe(F&& f, const Stream<M, A>& s) {
  using B = typename ResultOf<F&, const A&>::value_type;
  using Fn = std::decay_t<F>;
  return Stream<M, B>(s.state(), [s, f = Fn(std::forward<F>(f))](const StreamState& st) {
    return platform::detail::vector::overStep<M>(s.step(st), f, [](const Fn& g, Step<StreamState, A> r) -> Step<StreamState, B> {
      if (r.isYield()) {
        Maybe<B> b = std::invoke(g, r.value());
        if (b) return Yield(std::move(*b), std::move(r).state());
        return Skip(std::move(r).state());
      }
      if (r.isSkip()) return Skip(std::move(r).state());
      return Done;
    });
  });
}

template <class M, class A, class P>
Stream<M, A> filter(P&& p, const Stream<M, A>& s) {
  using Pn = std::decay_t<P>;
  return Stream<M, A>(s.state(), [s, p = Pn(std::forward<P>(p))](const StreamState& st) {
    return platform::detail::vector::overStep<M>(s.step(st), p, [](const Pn& q, Step<StreamState, A> r) -> Step<StreamState, A> {
      if (r.isYield() && !std::invoke(q, r.value())) return Skip(std::move(r).state());
      return r;
    });
  });
}

// The element's action f(x) is bound (run to its end) before the step's
// outcome is known: Nothing skips, Just b yields b.
template <class M, class A, class F>
auto mapMaybeM(F&& f, const Stream<M, A>& s) {
  using B = typename ArgOf<ResultOf<F&, const A&>>::value_type;
  using R = Step<StreamState, B>;
  return Stream<M, B>(s.state(), [s, f = std::decay_t<F>(std::forward<F>(f))](const StreamState& st) {
    return Monad<M>::bind(s.step(st), [f](const Step<StreamState, A>& r) -> App<M, R> {
      if (r.isYield())
        return Monad<M>::bind(std::invoke(f, r.value()), [n = r.state()](const Maybe<B>& b) {
          return Applicative<M>::pure(b ? R(Yield(*b, n)) : R(Skip(n)));
        });
      if (r.isSkip()) return Applicative<M>::pure(R(Skip(r.state())));
      return Applicative<M>::pure(R(Done));
    });
  });
}

// Steps the left stream until it yields, then the right one until it
// yields, and gives f of the two; ends when either ends.
template <class M, class A, class B, class F>
auto zipWith(F&& f, const Stream<M, A>& a, const Stream<M, B>& b) {
  using Fn = std::decay_t<F>;
  using C = ResultOf<Fn&, const A&, const B&>;
  using Z = platform::detail::vector::ZipState<A>;
  using R = Step<Z, C>;
  return Stream<M, C>(Z{a.state(), b.state(), Nothing}, [a, b, f = Fn(std::forward<F>(f))](const Z& z) -> App<M, R> {
    if (!z.pending)
      return platform::detail::vector::overStep<M>(a.step(z.left), z.right, [](const StreamState& right, Step<StreamState, A> r) -> R {
        if (r.isYield()) {
          A x = std::move(r).value();
          return Skip(Z{std::move(r).state(), right, std::move(x)});
        }
        if (r.isSkip()) return Skip(Z{std::move(r).state(), right, Nothing});
        return Done;
      });
    auto right = [](const Fn& g, const Z& w, Step<StreamState, B> r) -> R {
      if (r.isYield()) {
        C y = std::invoke(g, *w.pending, r.value());
        return Yield(std::move(y), Z{w.left, std::move(r).state(), Nothing});
      }
      if (r.isSkip()) return Skip(Z{w.left, std::move(r).state(), w.pending});
      return Done;
    };
    if constexpr (std::same_as<M, TyIdentity>)
      return Identity(right(f, z, std::move(b.step(z.right).runIdentity)));
    else
      return platform::detail::vector::overStep<M>(b.step(z.right), std::pair<Fn, Z>(f, z),
                                 [right](const std::pair<Fn, Z>& c, Step<StreamState, B> r) {
                                   return right(c.first, c.second, std::move(r));
                                 });
  });
}

// Runs the stream to its end inside M, each step bound before the next
// one starts. Over Identity the steps run in a loop.
template <class M, class A>
App<M, List<A>> toList(const Stream<M, A>& s) {
  if constexpr (std::same_as<M, TyIdentity>) {
    std::vector<A> out;
    StreamState st = s.state();
    for (;;) {
      Step<StreamState, A> r = s.step(st).runIdentity;
      if (r.isDone()) break;
      if (r.isYield()) out.push_back(r.value());
      st = std::move(r).state();
    }
    return Identity<List<A>>(List<A>(std::move(out)));
  } else {
    struct Go {
      static App<M, List<A>> run(const Stream<M, A>& s, const StreamState& st) {
        return Monad<M>::bind(s.step(st), [s](const Step<StreamState, A>& r) -> App<M, List<A>> {
          if (r.isYield())
            return Functor<M>::fmap([x = r.value()](const List<A>& rest) { return cons(x, rest); },
                                    run(s, r.state()));
          if (r.isSkip()) return run(s, r.state());
          return Applicative<M>::pure(List<A>());
        });
      }
    };
    return Go::run(s, s.state());
  }
}

}  // namespace monadic
}  // namespace strata::vector

namespace strata {
template <class M>
struct Functor<TyCon<vector::Stream, M>> : FunctorDefaults<Functor<TyCon<vector::Stream, M>>, TyCon<vector::Stream, M>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const vector::Stream<M, A>& s) {
    return vector::monadic::map(std::forward<Fn>(f), s);
  }
};
}  // namespace strata

// Declared for the libraries that write stream steps of their own (overlay).
namespace strata::kiln::vector {
using strata::platform::detail::vector::overStep;
}  // namespace strata::kiln::vector
