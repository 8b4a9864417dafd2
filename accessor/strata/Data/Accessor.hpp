// State variables with one vocabulary: anything that can be read (HasGetter),
// written (HasSetter) or transformed in place (HasUpdate). Every operation is
// an action in any MonadIO action type M (IO by default), lifted by one
// liftIO. Variables: IORef, TVar, STM and IO actions (read only), Ptr and
// ForeignPtr of Storable values, and the Accessor and SettableAccessor pairs.
//
//   IORef<Int> r = runIO(newIORef(Int(0)));
//   runIO(accessor::update(r, [](Int x) { return x + 1; }));   // r $~ succ
//   Int v = runIO(accessor::get(r));                           // 1
//   auto s = accessor::set<TyCon<ReaderT, Env, TyIO>>(r, Int(5)); // inside a stack
//
// Spellings: `$=` set, `$=!` setStrict, `$~` update, `$~!` updateStrict.
// set never forces its value; setStrict forces it (a Lazy one, the only
// kind whose forcing shows) before it is stored, so a failure leaves the
// variable as it was. update on an IORef is one atomic step, and
// updateStrict is that step followed by forcing the new content, so a
// failing deferred content stays in the cell; updateStrict on the other
// variables forces before it writes, and a failure writes nothing.
#pragma once

#include <concepts>
#include <utility>

#include "strata/Control/Monad/STM.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/Foreign/ForeignPtr.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata::accessor {

// A getter action and a setter function; neither is run on construction.
template <class A>
struct Accessor {
  IO<A> getter;
  Function<IO<Unit>(A)> setter;
  Accessor(IO<A> g, Function<IO<Unit>(A)> s) : getter(std::move(g)), setter(std::move(s)) {}
};

// A setter alone; it is its setter function and nothing more.
template <class A>
struct SettableAccessor {
  Function<IO<Unit>(A)> setter;
  explicit SettableAccessor(Function<IO<Unit>(A)> s) : setter(std::move(s)) {}
};

// -- the interfaces, keyed by the variable type ------------------------------------------
// HasGetter<T>: value_type, get(v) -> IO<value_type>.
// HasSetter<T>: value_type, set(v, x) -> IO<Unit>; x is stored as given.
// HasUpdate<T>: update(v, f), updateStrict(v, f) -> IO<Unit>, f from the
//   value type to itself. HasUpdateDefaults gives both as a get then a set
//   (not atomic) for a type with a getter and a setter.
template <class T>
struct HasGetter;  // no primary: not readable
template <class T>
struct HasSetter;  // no primary: not writable
template <class T>
struct HasUpdate;  // no primary: not updatable

template <class T>
concept IsGettable = requires(const T& v) {
  typename HasGetter<T>::value_type;
  { HasGetter<T>::get(v) } -> std::same_as<IO<typename HasGetter<T>::value_type>>;
};
template <class T>
concept IsSettable = requires(const T& v, const typename HasSetter<T>::value_type& x) {
  { HasSetter<T>::set(v, x) } -> std::same_as<IO<Unit>>;
};
template <class T>
concept IsUpdatable = IsSettable<T> && requires(const T& v, Function<typename HasSetter<T>::value_type(
                                                                    typename HasSetter<T>::value_type)> f) {
  { HasUpdate<T>::update(v, f) } -> std::same_as<IO<Unit>>;
  { HasUpdate<T>::updateStrict(v, f) } -> std::same_as<IO<Unit>>;
};

namespace detail {
// Forcing to the outermost constructor: only a deferred value has work left.
template <class A>
const A& forced(const A& x) {
  return x;
}
template <class A>
const Lazy<A>& forced(const Lazy<A>& x) {
  x.force();
  return x;
}
}  // namespace detail

template <class Self, class T>
struct HasUpdateDefaults {
  template <class Fn>
  static IO<Unit> update(const T& v, Fn f) {
    return IO<Unit>([v, f] { return runIO(HasSetter<T>::set(v, std::invoke(f, runIO(HasGetter<T>::get(v))))); });
  }
  // A failure while forcing ends the action before the write.
  template <class Fn>
  static IO<Unit> updateStrict(const T& v, Fn f) {
    return IO<Unit>([v, f] {
      auto y = std::invoke(f, runIO(HasGetter<T>::get(v)));
      detail::forced(y);
      return runIO(HasSetter<T>::set(v, std::move(y)));
    });
  }
};

// -- free operations ------------------------------------------------------------------------

template <class M = TyIO, class T>
  requires IsGettable<T> && IsMonadIO<M>
auto get(const T& v) {
  return strata::liftIO<M>(HasGetter<T>::get(v));
}
// `$=`
template <class M = TyIO, class T>
  requires IsSettable<T> && IsMonadIO<M>
App<M, Unit> set(const T& v, typename HasSetter<T>::value_type x) {
  return strata::liftIO<M>(HasSetter<T>::set(v, std::move(x)));
}
// `$=!`: x is forced when the action runs; a failure never reaches the setter.
template <class M = TyIO, class T>
  requires IsSettable<T> && IsMonadIO<M>
App<M, Unit> setStrict(const T& v, typename HasSetter<T>::value_type x) {
  return strata::liftIO<M>(IO<Unit>([v, x = std::move(x)] {
    detail::forced(x);
    return runIO(HasSetter<T>::set(v, x));
  }));
}
// `$~`
template <class M = TyIO, class T, class Fn>
  requires IsSettable<T> && IsMonadIO<M>
App<M, Unit> update(const T& v, Fn&& f) {
  return strata::liftIO<M>(HasUpdate<T>::update(v, std::decay_t<Fn>(std::forward<Fn>(f))));
}
// `$~!`
template <class M = TyIO, class T, class Fn>
  requires IsSettable<T> && IsMonadIO<M>
App<M, Unit> updateStrict(const T& v, Fn&& f) {
  return strata::liftIO<M>(HasUpdate<T>::updateStrict(v, std::decay_t<Fn>(std::forward<Fn>(f))));
}

template <class A>
Accessor<A> makeAccessor(IO<A> getter, Function<IO<Unit>(A)> setter) {
  return Accessor<A>(std::move(getter), std::move(setter));
}
template <class A>
SettableAccessor<A> makeSettableAccessor(Function<IO<Unit>(A)> setter) {
  return SettableAccessor<A>(std::move(setter));
}
template <class A>
const IO<A>& makeGettableAccessor(const IO<A>& getter) {
  return getter;
}
// An accessor over B from one over A: toOld (new to old) on writes, toNew
// (old to new) on reads. The inner setter is called when the write runs,
// as a step of the action loop, so a chain of mapped accessors nests no
// C++ call per level.
template <class A, class ToOld, class ToNew>
auto mapAccessor(ToOld toOld, ToNew toNew, const Accessor<A>& v) {
  using B = ResultOf<ToNew&, const A&>;
  return Accessor<B>(Functor<TyIO>::fmap(toNew, v.getter), Function<IO<Unit>(B)>([toOld, s = v.setter](B x) {
                       return deferIO([toOld, s, x] { return s(std::invoke(toOld, x)); });
                     }));
}

// -- implementations -------------------------------------------------------------------------

template <class A>
struct HasGetter<IORef<A>> {
  using value_type = A;
  static IO<A> get(const IORef<A>& r) {
    return IO<A>([r] { return r.read(); });
  }
};
template <class A>
struct HasSetter<IORef<A>> {
  using value_type = A;
  static IO<Unit> set(const IORef<A>& r, A x) {
    return IO<Unit>([r, x = std::move(x)] {
      r.write(x);
      return unit;
    });
  }
};
template <class A>
struct HasUpdate<IORef<A>> {
  // One indivisible step: no concurrent update is lost.
  template <class Fn>
  static IO<Unit> update(const IORef<A>& r, Fn f) {
    return IO<Unit>([r, f] {
      return r.modify([&f](const A& x) { return std::pair<A, Unit>(std::invoke(f, x), unit); });
    });
  }
  // The same indivisible step, then the new content is forced outside it. A
  // deferred content that fails stays in the cell and fails whenever it is
  // forced; a function that fails while it computes a plain value fails
  // before anything is stored.
  template <class Fn>
  static IO<Unit> updateStrict(const IORef<A>& r, Fn f) {
    return IO<Unit>([r, f] {
      A y = r.modify([&f](const A& x) {
        A n = std::invoke(f, x);
        return std::pair<A, A>(n, n);
      });
      detail::forced(y);
      return unit;
    });
  }
};

template <class A>
struct HasGetter<TVar<A>> {
  using value_type = A;
  // A whole transaction, not a read outside one.
  static IO<A> get(const TVar<A>& v) { return atomically(readTVar(v)); }
};
template <class A>
struct HasSetter<TVar<A>> {
  using value_type = A;
  static IO<Unit> set(const TVar<A>& v, A x) { return atomically(writeTVar(v, std::move(x))); }
};
template <class A>
struct HasUpdate<TVar<A>> {
  template <class Fn>
  static IO<Unit> update(const TVar<A>& v, Fn f) {
    return atomically(transform(v, std::move(f), false));
  }
  // A failure abandons the transaction: the variable keeps its content.
  template <class Fn>
  static IO<Unit> updateStrict(const TVar<A>& v, Fn f) {
    return atomically(transform(v, std::move(f), true));
  }

 private:
  template <class Fn>
  static STM<Unit> transform(const TVar<A>& v, Fn f, bool strict) {
    return modifyTVar(v, [f, strict](const A& x) {
      A y = std::invoke(f, x);
      if (strict) detail::forced(y);
      return y;
    });
  }
};

template <class A>
struct HasGetter<STM<A>> {
  using value_type = A;
  // Run anew, as its own transaction, on every get.
  static IO<A> get(const STM<A>& t) { return atomically(t); }
};
template <class A>
struct HasGetter<IO<A>> {
  using value_type = A;
  static IO<A> get(const IO<A>& m) { return m; }
};

template <class A>
  requires IsStorable<A>
struct HasGetter<Ptr<A>> {
  using value_type = A;
  static IO<A> get(Ptr<A> p) {
    return IO<A>([p] { return Storable<A>::peek(p); });
  }
};
template <class A>
  requires IsStorable<A>
struct HasSetter<Ptr<A>> {
  using value_type = A;
  static IO<Unit> set(Ptr<A> p, A x) {
    return IO<Unit>([p, x = std::move(x)] {
      Storable<A>::poke(p, x);
      return unit;
    });
  }
};
// A peek then a poke with nothing in between: not atomic.
template <class A>
  requires IsStorable<A>
struct HasUpdate<Ptr<A>> {
  template <class Fn>
  static IO<Unit> update(Ptr<A> p, Fn f) {
    return IO<Unit>([p, f] {
      Storable<A>::poke(p, std::invoke(f, Storable<A>::peek(p)));
      return unit;
    });
  }
  template <class Fn>
  static IO<Unit> updateStrict(Ptr<A> p, Fn f) {
    return IO<Unit>([p, f] {
      A y = std::invoke(f, Storable<A>::peek(p));
      detail::forced(y);
      Storable<A>::poke(p, y);
      return unit;
    });
  }
};

// The action holds the foreign pointer, so its owner lives until the
// access (both halves of an update) is over.
template <class A>
  requires IsStorable<A>
struct HasGetter<ForeignPtr<A>> {
  using value_type = A;
  static IO<A> get(const ForeignPtr<A>& fp) {
    return IO<A>([fp] { return withForeignPtr(fp, [](Ptr<A> p) { return Storable<A>::peek(p); }); });
  }
};
template <class A>
  requires IsStorable<A>
struct HasSetter<ForeignPtr<A>> {
  using value_type = A;
  static IO<Unit> set(const ForeignPtr<A>& fp, A x) {
    return IO<Unit>([fp, x = std::move(x)] {
      withForeignPtr(fp, [&x](Ptr<A> p) { Storable<A>::poke(p, x); });
      return unit;
    });
  }
};
template <class A>
  requires IsStorable<A>
struct HasUpdate<ForeignPtr<A>> {
  template <class Fn>
  static IO<Unit> update(const ForeignPtr<A>& fp, Fn f) {
    return IO<Unit>([fp, f] {
      withForeignPtr(fp, [&f](Ptr<A> p) { return runIO(HasUpdate<Ptr<A>>::update(p, f)); });
      return unit;
    });
  }
  template <class Fn>
  static IO<Unit> updateStrict(const ForeignPtr<A>& fp, Fn f) {
    return IO<Unit>([fp, f] {
      withForeignPtr(fp, [&f](Ptr<A> p) { return runIO(HasUpdate<Ptr<A>>::updateStrict(p, f)); });
      return unit;
    });
  }
};

template <class A>
struct HasGetter<Accessor<A>> {
  using value_type = A;
  static IO<A> get(const Accessor<A>& v) { return v.getter; }
};
template <class A>
struct HasSetter<Accessor<A>> {
  using value_type = A;
  static IO<Unit> set(const Accessor<A>& v, A x) {
    return IO<Unit>([s = v.setter, x = std::move(x)] { return runIO(s(x)); });
  }
};
// The getter once, then the setter once: not atomic.
template <class A>
struct HasUpdate<Accessor<A>> : HasUpdateDefaults<HasUpdate<Accessor<A>>, Accessor<A>> {};

template <class A>
struct HasSetter<SettableAccessor<A>> {
  using value_type = A;
  static IO<Unit> set(const SettableAccessor<A>& v, A x) {
    return IO<Unit>([s = v.setter, x = std::move(x)] { return runIO(s(x)); });
  }
};

// The plain reads and writes of the variables the suite uses most, compiled
// once in libstrata-accessor.
extern template struct HasGetter<IORef<Int>>;
extern template struct HasSetter<IORef<Int>>;
extern template struct HasGetter<TVar<Int>>;
extern template struct HasSetter<TVar<Int>>;

}  // namespace strata::accessor

namespace strata {

// A setter fed through f first; the inner setter is called when the write
// runs, so a chain of them nests no C++ call per level.
template <>
struct Contravariant<TyCon<accessor::SettableAccessor>> {
  template <class Fn, class A>
  static accessor::SettableAccessor<kiln::ParamOf_t<Fn>> contramap(Fn&& f, const accessor::SettableAccessor<A>& s) {
    using B = kiln::ParamOf_t<Fn>;
    return accessor::SettableAccessor<B>(
        Function<IO<Unit>(B)>([f = std::decay_t<Fn>(std::forward<Fn>(f)), set = s.setter](B b) {
          return deferIO([f, set, b] { return set(std::invoke(f, b)); });
        }));
  }
};

}  // namespace strata
