// Exception capabilities: MonadThrow raises, MonadCatch catches by type,
// MonadMask masks and runs a guarded acquire-use-release step whose release
// learns the outcome (ExitCase). Implemented for IO, STM, ST, Maybe, lists,
// Either over a held exception, and the transformer carriers over them; the
// combinators (try_, bracket, finally, catches, ...) work over all of them.
// A held exception (SomeException as a value) is a std::exception_ptr; a
// handler taking one catches every exception.
//
//   auto r = runIO(try_<IOException>(io([] { return Int(3); })));        // Right 3
//   auto x = runIO(bracket(acquire, [](H h) { return close(h); }, use));
//
// Interfaces, every operation required:
//   MonadThrow<M>::throwM<A>(e)            the action raising e
//   MonadCatch<M>::catch_<E>(act, h)       h(e) in place of act when act raises an E
//   MonadMask<M>::mask(f), uninterruptibleMask(f)
//                                          f(restore) masked; restore(x) runs x at
//                                          the entry level (one callable for every x)
//   MonadMask<M>::generalBracket(acquire, release, use)
//                                          (use's result, release's result);
//                                          release(r, exitCase) runs on every exit
// Laws: catch_(throwM(e), h) == h(e) for e of h's type; catch_(pure(a), h) == pure(a);
//       mask(restore -> restore(x)) == x at the entry level.
#pragma once

#include <exception>
#include <typeinfo>
#include <variant>

#include "strata/Control/Monad/State/Class.hpp"
#include "strata/Control/Monad/ST.hpp"
#include "strata/Control/Monad/STM.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/Text/Show.hpp"

namespace strata::exceptions {

// --- ExitCase ------------------------------------------------------------------------

// The outcome of a guarded step: its value, the exception it raised, or an
// abort (a carrier short-circuited: Nothing, a left value, no results).
template <class A>
class ExitCase {
 public:
  using value_type = A;
  // The alternatives are told apart by position: 0 is the value, 1 the exception, 2 the abort.
  // Access goes by index because A may itself be std::exception_ptr or Unit, and then a lookup by
  // type would be ambiguous.
  std::variant<A, std::exception_ptr, Unit> v;

  std::size_t index() const { return v.index(); }
  bool isSuccess() const { return v.index() == 0; }
  bool isException() const { return v.index() == 1; }
  bool isAbort() const { return v.index() == 2; }
  // Valid only when isSuccess() holds; in the other two states std::get raises
  // std::bad_variant_access. exception() has the same rule with isException().
  const A& success() const { return std::get<0>(v); }
  const std::exception_ptr& exception() const { return std::get<1>(v); }
};

template <class A>
ExitCase<A> ExitCaseSuccess(A a) {
  // The index is named so that a value of type Unit or std::exception_ptr still lands in slot 0
  // and reads as a success.
  return {std::variant<A, std::exception_ptr, Unit>(std::in_place_index<0>, std::move(a))};
}
// The exception and the abort fix no value type: they convert to any.
struct ExitCaseExceptionValue {
  // Shares ownership of the exception object, so the conversion below can run more than once and
  // each ExitCase refers to the same exception.
  std::exception_ptr e;
  template <class A>
  operator ExitCase<A>() const {
    return {std::variant<A, std::exception_ptr, Unit>(std::in_place_index<1>, e)};
  }
};
inline ExitCaseExceptionValue ExitCaseException(std::exception_ptr e) { return {std::move(e)}; }
struct ExitCaseAbortValue {
  template <class A>
  operator ExitCase<A>() const {
    // Slot 2 is chosen by index; an ExitCase<Unit> made here is an abort, although a success of it
    // holds a Unit too.
    return {std::variant<A, std::exception_ptr, Unit>(std::in_place_index<2>, unit)};
  }
};
// A single stateless constant is enough, since the conversion operator supplies the value type
// wherever an ExitCase<A> is expected.
inline constexpr ExitCaseAbortValue ExitCaseAbort{};

// The text of a held exception: its own text (what()).
void showsException(const std::exception_ptr& e, String& out);

}  // namespace strata::exceptions

namespace strata {
template <class A>
  requires IsShow<A>
struct Show<exceptions::ExitCase<A>> : ShowDefaults<Show<exceptions::ExitCase<A>>, exceptions::ExitCase<A>> {
  // d is the precedence of the surrounding context, and from 11 up the text stands as an argument
  // and needs parentheses. A success holding 3 gives "ExitCaseSuccess 3" at d = 0 and
  // "(ExitCaseSuccess 3)" at d = 11.
  static void showsPrec(Int d, const exceptions::ExitCase<A>& x, String& out) {
    if (x.isAbort()) {
      // The abort has no argument, so it returns before the parentheses are considered and reads
      // the same at every precedence.
      out += "ExitCaseAbort";
      return;
    }
    if (d >= 11) out += '(';
    if (x.isSuccess()) {
      out += "ExitCaseSuccess ";
      // The value is shown at 11 because it is the constructor's argument; a compound value can
      // then parenthesise itself.
      Show<A>::showsPrec(11, x.success(), out);
    } else {
      out += "ExitCaseException ";
      // The exception's text is appended as it stands, neither quoted nor given a precedence.
      exceptions::showsException(x.exception(), out);
    }
    if (d >= 11) out += ')';
  }
};
}  // namespace strata

namespace strata::exceptions {

// --- Held exceptions -----------------------------------------------------------------

namespace detail {
// E is a raisable class, or std::exception_ptr: every exception.
template <class E>
concept Catchable = IsException<E> || std::same_as<E, std::exception_ptr>;

// Brings either kind of Catchable to the held form. A pointer already held is passed through, so
// raising it later raises the same object rather than an exception that wraps a pointer.
template <class E>
std::exception_ptr toSome(const E& e) {
  if constexpr (std::same_as<E, std::exception_ptr>)
    return e;
  else
    return toException(e);
}
// The inverse of toSome as a type test: a held-pointer E accepts every p, while a class E gives a
// value only when the exception matches. Callers treat Nothing as "not mine" and leave the
// exception alone.
template <class E>
Maybe<E> fromSome(const std::exception_ptr& p) {
  if constexpr (std::same_as<E, std::exception_ptr>)
    return p;
  else
    return fromException<E>(p);
}
// The text form of a held exception: what() of a standard one.
inline String heldText(const std::exception_ptr& p) {
  // An exception_ptr has no direct access to its object, so the text is reached by raising and
  // catching it here. p must not be null, which std::rethrow_exception does not allow.
  try {
    std::rethrow_exception(p);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    // catch (...) can also take a forced unwind, such as a thread cancellation under glibc. It has
    // to be passed on before this handler returns a text, since returning would end the unwind.
    rethrowIfForcedUnwind();
    return "unknown exception";
  }
}
// The exception type a handler takes: its parameter's.
template <class H>
using HandlerArg = ::strata::kiln::ParamOf_t<H>;

// The restore function of the carriers that mask nothing.
struct IdentityRestore {
  // The call operator is the template, not the struct, so one restore object serves actions of
  // different value types inside the same masked body.
  template <class X>
  X operator()(const X& x) const {
    return x;
  }
};
}  // namespace detail

// --- The interfaces ------------------------------------------------------------------

template <class M>
struct MonadThrow;  // no primary: no implementation
template <class M>
struct MonadCatch;
template <class M>
struct MonadMask;

// throwM is probed with one exception type and one value type as a sample. The exact return type
// is required, so an implementation returning something merely convertible to App<M, Int> does not
// qualify.
template <class M>
concept IsMonadThrow = IsMonad<M> && requires(const IOException& e) {
  { MonadThrow<M>::template throwM<Int>(e) } -> std::same_as<App<M, Int>>;
};
// Only the marker type is looked for, because catch_ is a template over handlers and cannot be
// probed without one. A new specialization has to declare isMonadCatch, or every combinator below
// rejects its carrier.
template <class M>
concept IsMonadCatch = IsMonadThrow<M> && requires { typename MonadCatch<M>::isMonadCatch; };
// The same marker scheme, layered on IsMonadCatch: a carrier that masks must also be able to catch
// and to raise.
template <class M>
concept IsMonadMask = IsMonadCatch<M> && requires { typename MonadMask<M>::isMonadMask; };

// M cannot be deduced from the exception and has to be named; A defaults to Unit. throwM<TyIO>(e)
// is an IO<Unit>, and throwM<TyIO, Int>(e) an IO<Int>.
template <class M, class A = Unit, class E>
  requires IsMonadThrow<M> && detail::Catchable<E>
App<M, A> throwM(E e) {
  return MonadThrow<M>::template throwM<A>(std::move(e));
}
// The exception type is named, or is the handler's parameter type.
template <class E = void, class MA, class H>
  requires IsMonadCatch<TagOf<MA>>
MA catch_(const MA& act, H h) {
  using X = std::conditional_t<std::is_void_v<E>, detail::HandlerArg<H>, E>;
  // With E left as void, X comes from the handler's parameter. The handler's parameter type is
  // formed in both cases, so it has to be readable from H even when E is named.
  return MonadCatch<TagOf<MA>>::template catch_<X>(act, std::move(h));
}
template <class M, class F>
  requires IsMonadMask<M>
auto mask(F f) {
  return MonadMask<M>::mask(std::move(f));
}
template <class M, class F>
  requires IsMonadMask<M>
auto uninterruptibleMask(F f) {
  return MonadMask<M>::uninterruptibleMask(std::move(f));
}
template <class MR, class Rel, class Use>
  requires IsMonadMask<TagOf<MR>>
auto generalBracket(const MR& acquire, Rel release, Use use) {
  // The carrier is found from acquire alone; release and use are expected to return actions of
  // that same carrier.
  return MonadMask<TagOf<MR>>::generalBracket(acquire, std::move(release), std::move(use));
}

// --- IO ---------------------------------------------------------------------------------

template <>
struct MonadThrow<TyIO> {
  template <class A, class E>
  static IO<A> throwM(E e) {
    // The exception is raised when the action runs, not when throwM is called, so building the
    // action has no effect by itself.
    return throwIO<A>(std::move(e));
  }
};
template <>
struct MonadCatch<TyIO> {
  using isMonadCatch = void;
  // The handler's result is converted to IO<A>, which lets it return anything an IO<A> can be made
  // from. h is copied into a closure that is not mutable, so it must be callable as const.
  template <class E, class A, class H>
  static IO<A> catch_(const IO<A>& act, H h) {
    // catchAll takes exceptions with no type test, whereas the typed catch_ hands over an E. The
    // held form needs the first, since the thrown object is not itself an exception_ptr.
    if constexpr (std::same_as<E, std::exception_ptr>)
      return ::strata::catchAll(act, [h](const std::exception_ptr& p) { return IO<A>(std::invoke(h, p)); });
    else
      return ::strata::catch_<E>(act, [h](const E& e) { return IO<A>(std::invoke(h, e)); });
  }
};
template <>
struct MonadMask<TyIO> {
  using isMonadMask = void;
  template <class F>
  static auto mask(F f) {
    return ::strata::mask(std::move(f));
  }
  template <class F>
  static auto uninterruptibleMask(F f) {
    return ::strata::uninterruptibleMask(std::move(f));
  }
  // Acquire and release masked (interruptibly from an unmasked thread), use
  // at the entry level; every exception of use, of any type, is held, given
  // to release and raised again as the same object.
  template <class R, class Rel, class Use>
  static auto generalBracket(const IO<R>& acquire, Rel release, Use use) {
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    using P = std::pair<B, C>;
    // The masking state is read when the bracket runs, not when it is built. The same action can
    // therefore run once from an unmasked thread and once from a masked one, and use gets the
    // right entry level each time.
    return Monad<TyIO>::bind(getMaskingState(), [acquire, release, use](MaskingState s0) {
      MaskRestore restore{s0};
      IO<P> body = Monad<TyIO>::bind(acquire, [restore, release, use](const R& r) {
        // The outcome of use becomes a plain value: Right of its result or Left of the held
        // exception. Control then reaches the release step below on both paths. Only use is
        // wrapped in restore, so acquire and the handling of the outcome keep the outer masking.
        IO<Either<std::exception_ptr, B>> tried = ::strata::catchAll(
            Functor<TyIO>::fmap([](const B& b) { return Either<std::exception_ptr, B>(Right(b)); }, restore(IO<B>(std::invoke(use, r)))),
            [](const std::exception_ptr& p) { return pure<TyIO>(Either<std::exception_ptr, B>(Left(p))); });
        // Release runs after the catchAll has finished, so an exception raised by release itself
        // does not come back here and trigger a second release.
        return Monad<TyIO>::bind(tried, [release, r](const Either<std::exception_ptr, B>& eb) -> IO<P> {
          if (eb.isLeft()) {
            std::exception_ptr p = eb.left();
            // The raise of p is sequenced after release. If release raises, the raise of p is not
            // reached and release's exception is the one that leaves the bracket.
            return Monad<TyIO>::then(IO<C>(std::invoke(release, r, ExitCase<B>(ExitCaseException(p)))), throwIO<P>(p));
          }
          B b = eb.right();
          // Release has to finish before the pair exists: if it raises, the result of use is lost
          // and the bracket fails.
          return Functor<TyIO>::fmap([b](const C& c) { return P(b, c); }, IO<C>(std::invoke(release, r, ExitCaseSuccess(b))));
        });
      });
      // The state is changed only from Unmasked. A thread already masked keeps its state, since
      // setting MaskedInterruptible over an uninterruptible mask would make acquire and release
      // interruptible again.
      return s0 == MaskingState::Unmasked ? withMaskingState(MaskingState::MaskedInterruptible, body) : body;
    });
  }
};

// --- STM and ST -------------------------------------------------------------------------

template <>
struct MonadThrow<TySTM> {
  template <class A, class E>
  static STM<A> throwM(E e) {
    // An STM action is carried by an IO action, so raising is IO's raise put in STM's wrapper.
    return ::strata::kiln::STMAccess::wrap(throwIO<A>(std::move(e)));
  }
};
// A class exception type is tested by type; a handler of a held exception
// takes every one. Either way act's writes are undone before the handler's
// transaction runs.
template <>
struct MonadCatch<TySTM> {
  using isMonadCatch = void;
  template <class E, class A, class H>
    requires IsException<E> || std::same_as<E, std::exception_ptr>
  static STM<A> catch_(const STM<A>& act, H h) {
    if constexpr (std::same_as<E, std::exception_ptr>) {
      using S = ::strata::kiln::STMAccess;
      // mark is the log position from before act began. Act is unwrapped to its IO form so that
      // IO's catchAll can be used inside the transaction.
      auto body = [act = S::io(act), h](std::size_t mark) {
        return ::strata::catchAll(act, [mark, h](const std::exception_ptr& p) {
          // The rollback is the first of the two sequenced actions. In the other order the handler
          // would read act's writes, and its own writes would then be undone.
          return Applicative<TyIO>::seqRight(io([mark] { ::strata::kiln::stm::rollbackTo(mark); }),
                                             S::io(STM<A>(std::invoke(h, p))));
        });
      };
      // The log position is read by an action bound in front of body, so it is taken while the
      // transaction runs. A mark read when the STM value is built would belong to some other
      // moment.
      return S::wrap(Monad<TyIO>::bind(IO<std::size_t>([] { return ::strata::kiln::stm::logMark(); }), std::move(body)));
    } else {
      // For a class type the work is left to catchSTM; the handler is wrapped only to turn its
      // result into an STM<A>.
      return catchSTM<E>(act, [h](const E& e) { return STM<A>(std::invoke(h, e)); });
    }
  }
};
// A quotation fails as Q fails: with the exception's text form, raised as a
// user error when the quotation is spliced.
template <>
struct MonadThrow<syntax::TyQ> {
  template <class A, class E>
  static syntax::Q<A> throwM(E e) {
    // The text is taken at the call, while e is still there, and only the string goes into the
    // quotation. The original exception type is lost, so code that splices sees a user error.
    String text;
    // The tests are ordered: a standard exception gives what(), a held one goes through heldText,
    // and what remains needs a Show instance.
    if constexpr (std::derived_from<E, std::exception>) text = e.what();
    else if constexpr (std::same_as<E, std::exception_ptr>) text = detail::heldText(e);
    else text = show(e);
    // The return type is spelled out because the body only throws; without it the closure would
    // return void and not fit a quotation of value type A.
    return syntax::Q<A>([text]() -> A { throw userError(text); });
  }
};
template <>
struct MonadThrow<TyST> {
  template <class A, class E>
  static ST<A> throwM(E e) {
    // Built like STM's raise: the IO action that throws, put in ST's own wrapper.
    return ::strata::kiln::STAccess::wrap(throwIO<A>(std::move(e)));
  }
};

// --- Maybe, lists, Either over a held exception -----------------------------------------

// The exception is dropped unexamined.
template <>
struct MonadThrow<TyMaybe> {
  // E is taken by an unnamed reference, so nothing is copied and the reason for the failure cannot
  // be recovered from the result.
  template <class A, class E>
  static Maybe<A> throwM(const E&) {
    return Nothing;
  }
};
template <>
struct MonadThrow<TyCon<List>> {
  // Failure is the empty list, so it cannot be told from an action that simply had no results.
  template <class A, class E>
  static List<A> throwM(const E&) {
    return List<A>();
  }
};

using TyEitherSome = TyCon<Either, std::exception_ptr>;
template <>
struct MonadThrow<TyEitherSome> {
  template <class A, class E>
  static Either<std::exception_ptr, A> throwM(E e) {
    // The exception is stored in held form whatever class it had. catch_ can test its type later,
    // and nothing is thrown in C++ terms here.
    return Left(detail::toSome(e));
  }
};
template <>
struct MonadCatch<TyEitherSome> {
  using isMonadCatch = void;
  // Three outcomes: a right value returns unchanged, a left value that matches E is replaced by
  // the handler's result, and a left value of another type returns unchanged with the same held
  // pointer. When E is std::exception_ptr the second case covers every left value.
  template <class E, class A, class H>
  static Either<std::exception_ptr, A> catch_(const Either<std::exception_ptr, A>& act, H h) {
    if (act.isLeft())
      if (Maybe<E> v = detail::fromSome<E>(act.left())) return std::invoke(h, *v);
    return act;
  }
};
template <>
struct MonadMask<TyEitherSome> {
  using isMonadMask = void;
  template <class F>
  static auto mask(F f) {
    // An Either is already a finished value with nothing to interrupt, so f is called at once and
    // its restore gives back what it receives.
    return std::invoke(f, detail::IdentityRestore{});
  }
  template <class F>
  static auto uninterruptibleMask(F f) {
    return std::invoke(f, detail::IdentityRestore{});
  }
  // A left value of release wins over use's.
  template <class R, class Rel, class Use>
  static auto generalBracket(const Either<std::exception_ptr, R>& acquire, Rel release, Use use) {
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    using Out = Either<std::exception_ptr, std::pair<B, C>>;
    // Nothing was acquired, so use and release are both skipped and acquire's exception is the
    // result.
    if (acquire.isLeft()) return Out(Left(acquire.left()));
    const R& r = acquire.right();
    // use is an ordinary call that returns its outcome, so its effects are over before release is
    // called below.
    Either<std::exception_ptr, B> eb = std::invoke(use, r);
    if (eb.isLeft()) {
      Either<std::exception_ptr, C> ec = std::invoke(release, r, ExitCase<B>(ExitCaseException(eb.left())));
      // Release is called on this path for its own sake: its right value is dropped, and only a
      // left value of it changes the outcome. With use giving Left e1, release giving Right c
      // yields Left e1, and release giving Left e2 yields Left e2.
      return Out(Left(ec.isLeft() ? ec.left() : eb.left()));
    }
    Either<std::exception_ptr, C> ec = std::invoke(release, r, ExitCaseSuccess(eb.right()));
    // A failed release turns a successful use into a failure, and the value of use is dropped.
    if (ec.isLeft()) return Out(Left(ec.left()));
    return Out(Right(std::pair<B, C>(eb.right(), ec.right())));
  }
};

// --- Combinators ------------------------------------------------------------------------

template <class MA>
  requires IsMonadMask<TagOf<MA>>
MA mask_(const MA& act) {
  // The restore function is ignored, so the whole of act runs masked with no way back to the entry
  // level. Use mask itself when a part of act must run at that level.
  return MonadMask<TagOf<MA>>::mask([act](const auto&) { return act; });
}
template <class MA>
  requires IsMonadMask<TagOf<MA>>
MA uninterruptibleMask_(const MA& act) {
  return MonadMask<TagOf<MA>>::uninterruptibleMask([act](const auto&) { return act; });
}
// Every exception, held, reaches h.
template <class MA, class H>
  requires IsMonadCatch<TagOf<MA>>
MA catchAll(const MA& act, H h) {
  // The exception type is fixed to the held form instead of being read from h, so h has to accept
  // a std::exception_ptr.
  return MonadCatch<TagOf<MA>>::template catch_<std::exception_ptr>(act, std::move(h));
}
template <class MA, class H>
  requires IsMonadCatch<TagOf<MA>>
MA catchIOError(const MA& act, H h) {
  return MonadCatch<TagOf<MA>>::template catch_<IOException>(act, std::move(h));
}
// h(e) for an E on which p holds; any other E is raised again.
template <class E = void, class P, class MA, class H>
  requires IsMonadCatch<TagOf<MA>>
MA catchIf(P p, const MA& act, H h) {
  using M = TagOf<MA>;
  using X = std::conditional_t<std::is_void_v<E>, detail::HandlerArg<H>, E>;
  // The predicate runs after the exception has been caught. A refusal therefore raises x afresh
  // through throwM, as an action of MA's own value type.
  return MonadCatch<M>::template catch_<X>(act, [p, h](const X& x) {
    if (std::invoke(p, x)) return MA(std::invoke(h, x));
    return MonadThrow<M>::template throwM<ArgOf<MA>>(x);
  });
}
// h(v) where f gives v for the E; an E f gives nothing for is raised again.
template <class E = void, class F, class MA, class H>
  requires IsMonadCatch<TagOf<MA>>
MA catchJust(F f, const MA& act, H h) {
  using M = TagOf<MA>;
  using X = std::conditional_t<std::is_void_v<E>, detail::HandlerArg<F>, E>;
  // X is read from the selector f, not from h, because h takes what f extracts. If f maps an
  // IOException to an Int, X is IOException and h is given the Int.
  return MonadCatch<M>::template catch_<X>(act, [f, h](const X& x) {
    if (auto v = std::invoke(f, x)) return MA(std::invoke(h, *v));
    return MonadThrow<M>::template throwM<ArgOf<MA>>(x);
  });
}
template <class E = void, class H, class MA>
  requires IsMonadCatch<TagOf<MA>>
MA handle(H h, const MA& act) {
  // catch_ with the arguments swapped, like the other handle forms below with their catch
  // counterparts. E is passed on even when void, so the handler's parameter still decides the
  // type.
  return catch_<E>(act, std::move(h));
}
template <class H, class MA>
  requires IsMonadCatch<TagOf<MA>>
MA handleAll(H h, const MA& act) {
  return catchAll(act, std::move(h));
}
template <class H, class MA>
  requires IsMonadCatch<TagOf<MA>>
MA handleIOError(H h, const MA& act) {
  return catchIOError(act, std::move(h));
}
template <class E = void, class P, class H, class MA>
  requires IsMonadCatch<TagOf<MA>>
MA handleIf(P p, H h, const MA& act) {
  return catchIf<E>(std::move(p), act, std::move(h));
}
template <class E = void, class F, class H, class MA>
  requires IsMonadCatch<TagOf<MA>>
MA handleJust(F f, H h, const MA& act) {
  return catchJust<E>(std::move(f), act, std::move(h));
}
// Left of a raised E, Right of the value; other exceptions pass.
template <class E, class MA>
  requires IsMonadCatch<TagOf<MA>> && detail::Catchable<E>
App<TagOf<MA>, Either<E, ArgOf<MA>>> try_(const MA& act) {
  using M = TagOf<MA>;
  using A = ArgOf<MA>;
  using R = Either<E, A>;
  // The value is mapped to Right before catching, because act and the handler must have the same
  // type. An exception that is not an E does not reach the handler and leaves try_ as an
  // exception, not as a Left.
  return MonadCatch<M>::template catch_<E>(Functor<M>::fmap([](const A& a) { return R(Right(a)); }, act),
                                           [](const E& e) { return Applicative<M>::template pure<R>(R(Left(e))); });
}
// Left of what f selects from a raised E; an E it selects nothing from is raised again.
template <class E = void, class F, class MA>
  requires IsMonadCatch<TagOf<MA>>
auto tryJust(F f, const MA& act) {
  using M = TagOf<MA>;
  using A = ArgOf<MA>;
  using X = std::conditional_t<std::is_void_v<E>, detail::HandlerArg<F>, E>;
  using V = ArgOf<ResultOf<F&, const X&>>;
  using R = Either<V, A>;
  // V is the value type of the Maybe that f returns, so the Left holds the extracted part and not
  // the exception. The refusal branch raises at value type R, which is already the Either.
  return MonadCatch<M>::template catch_<X>(Functor<M>::fmap([](const A& a) { return R(Right(a)); }, act), [f](const X& x) {
    if (auto v = std::invoke(f, x)) return Applicative<M>::template pure<R>(R(Left(*v)));
    return MonadThrow<M>::template throwM<R>(x);
  });
}

// A handler of one exception type, the type test kept beside the function.
template <class M, class A>
class Handler {
 public:
  // The constraint keeps this one-argument template from competing with the copy and move
  // constructors, which would otherwise lose to it for a non-const Handler.
  template <class H>
    requires(!std::same_as<std::decay_t<H>, Handler>)
  Handler(H h)
      : run_([h](const std::exception_ptr& p) -> Maybe<App<M, A>> {
          using E = detail::HandlerArg<H>;
          // The type test happens here, inside the closure, where H is still known. Outside it,
          // handlers of different exception types share the one type Handler<M, A> and can sit in
          // the same list.
          if (Maybe<E> v = detail::fromSome<E>(p)) return App<M, A>(std::invoke(h, *v));
          return Nothing;
        }) {}
  // The handler's action when p is of its type.
  Maybe<App<M, A>> tryHandle(const std::exception_ptr& p) const { return run_(p); }
  using Run = Function<Maybe<App<M, A>>(std::exception_ptr)>;
  // For a function that already takes a held exception and does its own test. It needs a separate
  // name because passing a Run to the public constructor would treat it as an ordinary handler of
  // std::exception_ptr, one that matches everything.
  static Handler fromRun(Run run) { return Handler(std::move(run), 0); }

 private:
  // The unused int only sets this constructor apart from the one-argument template above.
  Handler(Run run, int) : run_(std::move(run)) {}
  Run run_;
};

// The first handler of hs (in order) whose type the exception has; none:
// raised again.
template <class MA, class Hs>
  requires IsMonadCatch<TagOf<MA>>
MA catches(const MA& act, Hs hs) {
  using M = TagOf<MA>;
  // Everything is caught in held form, and each handler then tests the type itself. The first
  // match wins, so a handler taking std::exception_ptr hides those placed after it. hs is copied
  // into the closure, which may run long after this call.
  return MonadCatch<M>::template catch_<std::exception_ptr>(act, [hs](const std::exception_ptr& p) {
    for (const auto& h : hs)
      if (auto r = h.tryHandle(p)) return *r;
    // Reached when no handler matched, and also when hs is empty. The held pointer itself is
    // raised again, so the exception keeps its identity and type.
    return MonadThrow<M>::template throwM<ArgOf<MA>>(p);
  });
}
// w after an exception, which is then raised again; no masking.
template <class MA, class MW>
  requires IsMonadCatch<TagOf<MA>>
MA onException(const MA& act, MW w) {
  using M = TagOf<MA>;
  // The raise is sequenced after w, so if w raises, its exception replaces p. A carrier's
  // short-circuit is no exception and does not run w; onError covers that case.
  return MonadCatch<M>::template catch_<std::exception_ptr>(
      act, [w](const std::exception_ptr& p) { return Monad<M>::then(w, MonadThrow<M>::template throwM<ArgOf<MA>>(p)); });
}
template <class MR, class Rel, class Use>
  requires IsMonadMask<TagOf<MR>>
auto bracket(const MR& acquire, Rel release, Use use) {
  using M = TagOf<MR>;
  using R = ArgOf<MR>;
  using B = ArgOf<ResultOf<Use&, const R&>>;
  // Adapts a release that takes only the resource to the two-argument form; the exit case is
  // dropped, so release runs alike after success, exception and abort.
  auto rel = [release](const R& r, const ExitCase<B>&) { return std::invoke(release, r); };
  // generalBracket gives a pair of both results. Release's result is discarded here, but a failure
  // of release still fails the whole action.
  return Functor<M>::fmap([](const auto& p) { return p.first; }, MonadMask<M>::generalBracket(acquire, rel, std::move(use)));
}
template <class MR, class MC, class MB>
  requires IsMonadMask<TagOf<MR>>
MB bracket_(const MR& before, MC after, MB act) {
  // The results of before are ignored by both steps. after and act are finished action values
  // copied into closures, so running the bracket again repeats them.
  return bracket(before, [after](const auto&) { return after; }, [act](const auto&) { return act; });
}
template <class MA, class MC>
  requires IsMonadMask<TagOf<MA>>
MA finally(const MA& act, MC fin) {
  using M = TagOf<MA>;
  // A bracket whose acquire does nothing: fin takes the place of release, and so inherits the
  // masking and the guarantee for exceptions and aborts alike.
  return bracket(Applicative<M>::template pure<Unit>(unit), [fin](Unit) { return fin; }, [act](Unit) { return act; });
}
// release only when use raised or aborted.
template <class MR, class Rel, class Use>
  requires IsMonadMask<TagOf<MR>>
auto bracketOnError(const MR& acquire, Rel release, Use use) {
  using M = TagOf<MR>;
  using R = ArgOf<MR>;
  using B = ArgOf<ResultOf<Use&, const R&>>;
  // Both paths must return the same action type, hence a pure unit on success and a release mapped
  // to unit otherwise. An abort is not a success, so it runs release as an exception does.
  auto rel = [release](const R& r, const ExitCase<B>& ec) {
    if (ec.isSuccess()) return Applicative<M>::template pure<Unit>(unit);
    return Functor<M>::fmap([](const auto&) { return unit; }, std::invoke(release, r));
  };
  return Functor<M>::fmap([](const auto& p) { return p.first; }, MonadMask<M>::generalBracket(acquire, rel, std::move(use)));
}
template <class MA, class MC>
  requires IsMonadMask<TagOf<MA>>
MA onError(const MA& act, MC cleanup) {
  using M = TagOf<MA>;
  // bracketOnError with an empty acquire. Unlike onException, cleanup also runs when the carrier
  // aborts, and it runs masked.
  return bracketOnError(Applicative<M>::template pure<Unit>(unit), [cleanup](Unit) { return cleanup; }, [act](Unit) { return act; });
}

}  // namespace strata::exceptions

namespace strata {
// fmap of a handler: its action, then f of its result (bind, then return).
template <class M>
  requires IsMonad<M>
struct Functor<TyCon<exceptions::Handler, M>> : FunctorDefaults<Functor<TyCon<exceptions::Handler, M>>, TyCon<exceptions::Handler, M>> {
  template <class Fn, class A>
  static exceptions::Handler<M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const exceptions::Handler<M, A>& h) {
    using B = ResultOf<Fn&, const A&>;
    // The new handler keeps the type test of h and only changes the result, which is why it is
    // built through fromRun. f and h are copied into the closure and live as long as the handler.
    return exceptions::Handler<M, B>::fromRun([f = std::decay_t<Fn>(std::forward<Fn>(f)), h](const std::exception_ptr& p) -> Maybe<App<M, B>> {
      auto r = h.tryHandle(p);
      // Nothing is passed on unchanged, so a mapped handler in a list for catches still lets the
      // search go on to the next one.
      if (!r) return Nothing;
      return Monad<M>::bind(*r, [f](const A& a) { return Applicative<M>::template pure<B>(std::invoke(f, a)); });
    });
  }
};
}  // namespace strata

// --- The transformer carriers ------------------------------------------------------------

namespace strata::exceptions {

namespace detail {
using effectclasses::detail::Layer;
using effectclasses::detail::liftInto;

// Run<T>::build<A>(g): the carrier action of value A whose inner action, in
// each context the carrier supplies (environment, state), is g(run), run
// taking any carrier action to its inner action in that context.
template <class T>
struct Run;
// For carriers that merely wrap an inner action and take no environment or state. g is called at
// once, run is the field access, and the braces put the resulting inner action back into the
// carrier. The variadic tail holds the template parameters.
#define STRATA_CATCH_RUN_FIELD(CARRIER, FIELD, ...)                                  \
  template <__VA_ARGS__>                                                             \
  struct Run<CARRIER> {                                                              \
    template <class A, class G>                                                      \
    static App<CARRIER, A> build(G g) {                                              \
      return {g([](const auto& x) { return x.FIELD; })};                             \
    }                                                                                \
  }
// A comma inside template angle brackets would split the macro argument. This name becomes a comma
// only after the arguments have been separated, so TyCon<MaybeT, M> arrives as one argument.
#define STRATA_CATCH_COMMA ,
STRATA_CATCH_RUN_FIELD(TyCon<IdentityT STRATA_CATCH_COMMA M>, runIdentityT, class M);
STRATA_CATCH_RUN_FIELD(TyCon<MaybeT STRATA_CATCH_COMMA M>, runMaybeT, class M);
STRATA_CATCH_RUN_FIELD(TyCon<ExceptT STRATA_CATCH_COMMA E STRATA_CATCH_COMMA M>, runExceptT, class E, class M);
STRATA_CATCH_RUN_FIELD(TyCon<ErrorT STRATA_CATCH_COMMA E STRATA_CATCH_COMMA M>, runErrorT, class E, class M);
// For the two writer carriers this serves masking; their bracket reads runWriterT directly,
// because it has to combine the outputs.
STRATA_CATCH_RUN_FIELD(TyCon<WriterT STRATA_CATCH_COMMA W STRATA_CATCH_COMMA M>, runWriterT, class W, class M);
STRATA_CATCH_RUN_FIELD(TyCon<strict::WriterT STRATA_CATCH_COMMA W STRATA_CATCH_COMMA M>, runWriterT, class W, class M);
#undef STRATA_CATCH_COMMA
#undef STRATA_CATCH_RUN_FIELD
template <class R, class M>
struct Run<TyCon<ReaderT, R, M>> {
  // g is called when the environment arrives, once for each run of the action. Every use of run
  // within that call sees the same r, which is what lets a bracket run its three steps in one
  // environment.
  template <class A, class G>
  static ReaderT<R, M, A> build(G g) {
    return {[g](R r) { return g([r](const auto& x) { return x.runReaderT(r); }); }};
  }
};
template <class S, class M>
struct Run<TyCon<StateT, S, M>> {
  // run starts every action it is given from the same entry state s. A bracket that used run for
  // all three steps would lose the changes of acquire and use, so StateBracket passes the state
  // along itself.
  template <class A, class G>
  static StateT<S, M, A> build(G g) {
    return {[g](Lazy<S> s) { return g([s](const auto& x) { return x.runStateT(s); }); }};
  }
};
template <class S, class M>
struct Run<TyCon<strict::StateT, S, M>> {
  // As for the lazy StateT, except that the state is a plain S and not a Lazy one.
  template <class A, class G>
  static strict::StateT<S, M, A> build(G g) {
    return {[g](S s) { return g([s](const auto& x) { return x.runStateT(s); }); }};
  }
};
template <class R, class W, class S, class M>
struct Run<TyCon<RWST, R, W, S, M>> {
  // The context has two parts here, environment and entry state, and run supplies both to each
  // action.
  template <class A, class G>
  static RWST<R, W, S, M, A> build(G g) {
    return {[g](R r, Lazy<S> s) { return g([r, s](const auto& x) { return x.runRWST(r, s); }); }};
  }
};
template <class R, class W, class S, class M>
struct Run<TyCon<strict::RWST, R, W, S, M>> {
  template <class A, class G>
  static strict::RWST<R, W, S, M, A> build(G g) {
    return {[g](R r, S s) { return g([r, s](const auto& x) { return x.runRWST(r, s); }); }};
  }
};

// The inner restore u as the carrier's: u over the restored action's inner
// action, in whatever context that action is run.
template <class T, class U>
struct LiftedRestore {
  // The base monad's own restore function, held by value so that it stays usable after the masking
  // call has set up the body.
  U u;
  template <class X>
  X operator()(const X& b) const {
    // Only the inner action is wrapped. The restored action keeps its carrier form and can be
    // combined with other carrier actions in the masked body.
    return Layer<T>::mapInner(u, b);
  }
};

template <class T>
struct LiftedThrow {
  template <class A, class E>
  static App<T, A> throwM(E e) {
    // The exception is raised in the base monad and then lifted. For ExceptT this means throwM
    // does not produce a left value; that channel stays separate and is reported to a bracket as
    // an abort.
    return liftInto<T>(MonadThrow<typename Layer<T>::base>::template throwM<A>(std::move(e)));
  }
};
template <class T>
struct LiftedCatch {
  using isMonadCatch = void;
  using N = typename Layer<T>::base;
  template <class E, class X, class H>
  static X catch_(const X& act, H h) {
    // The base monad's catch_ with E already chosen. It is generic over the action because
    // liftCatch applies it to the carrier's inner action, whose value type can differ from the
    // carrier's.
    auto inner = [](const auto& x, auto hi) { return MonadCatch<N>::template catch_<E>(x, std::move(hi)); };
    return liftCatch(inner, act, std::move(h));
  }
};
// mask through the inner mask; generalBracket by the carrier's Bracket.
template <class T, template <class> class Bracket>
struct LiftedMask {
  using isMonadMask = void;
  using N = typename Layer<T>::base;
  // The flag picks between the base monad's two masks, so both public forms share one body. f is
  // called with different restore types, so its parameter has to be generic.
  template <bool Uninterruptible, class F>
  static auto masking(F f) {
    using X = std::decay_t<std::invoke_result_t<F&, LiftedRestore<T, IdentityRestore>>>;
    return Run<T>::template build<ArgOf<X>>([f](auto run) {
      // The step from base to carrier: u is the base's restore, LiftedRestore makes it one for
      // carrier actions, f builds the masked carrier action, and run takes that to an inner action
      // in the current context.
      auto body = [f, run](auto u) { return run(std::invoke(f, LiftedRestore<T, decltype(u)>{u})); };
      if constexpr (Uninterruptible)
        return MonadMask<N>::uninterruptibleMask(body);
      else
        return MonadMask<N>::mask(body);
    });
  }
  template <class F>
  static auto mask(F f) {
    return masking<false>(std::move(f));
  }
  template <class F>
  static auto uninterruptibleMask(F f) {
    return masking<true>(std::move(f));
  }
  template <class MR, class Rel, class Use>
  static auto generalBracket(const MR& acquire, Rel release, Use use) {
    // This struct only forwards. What an early exit, a state or an output means for the three
    // steps is decided by the Bracket chosen in each specialization below.
    return Bracket<T>::run(acquire, std::move(release), std::move(use));
  }
};

// IdentityT, ReaderT: the inner bracket of the three steps run in the one
// context; the inner pair is the result.
template <class T>
struct PassBracket {
  template <class MR, class Rel, class Use>
  static auto run(const MR& acquire, Rel release, Use use) {
    using N = typename Layer<T>::base;
    using R = ArgOf<MR>;
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    // No results are reshaped, since these carriers add nothing to the value. Each step is taken
    // to its inner action by the same run, so a ReaderT's acquire, use and release see one
    // environment.
    return Run<T>::template build<std::pair<B, C>>([acquire, release, use](auto run) {
      return MonadMask<N>::generalBracket(
          run(acquire), [run, release](const R& r, const ExitCase<B>& ec) { return run(std::invoke(release, r, ec)); },
          [run, use](const R& r) { return run(std::invoke(use, r)); });
    });
  }
};

// The carriers that short-circuit: Either-like or Maybe results.
template <class V>
struct Short;
// One view of an Either and a Maybe, so ShortBracket is written once. value() needs a result that
// has not failed and as() one that has; as() only changes the value type and keeps the left value.
template <class E, class A>
struct Short<Either<E, A>> {
  static bool failed(const Either<E, A>& x) { return x.isLeft(); }
  static const A& value(const Either<E, A>& x) { return x.right(); }
  template <class B>
  static Either<E, B> as(const Either<E, A>& x) {
    return Left(x.left());
  }
  template <class B>
  static Either<E, B> ok(B b) {
    return Right(std::move(b));
  }
};
template <class A>
struct Short<Maybe<A>> {
  static bool failed(const Maybe<A>& x) { return !x; }
  static const A& value(const Maybe<A>& x) { return *x; }
  // A Maybe has no reason to carry over, so the argument serves only to fit the shared interface.
  template <class B>
  static Maybe<B> as(const Maybe<A>&) {
    return Nothing;
  }
  template <class B>
  static Maybe<B> ok(B b) {
    return Just(std::move(b));
  }
};
// A short-circuit of acquire skips use and release; one of use reaches
// release as an abort; release's own short-circuit wins.
template <class T>
struct ShortBracket {
  template <class MR, class Rel, class Use>
  static auto run(const MR& acquire, Rel release, Use use) {
    using N = typename Layer<T>::base;
    using R = ArgOf<MR>;
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    // VR, VB and VC are the results as the base monad sees them, for example Either<E, B> in place
    // of B. To the base, a short-circuit is an ordinary successful result, so the closures below
    // have to look inside for it.
    return Run<T>::template build<std::pair<B, C>>([acquire, release, use](auto run) {
      using VR = ArgOf<decltype(run(acquire))>;
      using VB = ArgOf<decltype(run(std::declval<const ResultOf<Use&, const R&>&>()))>;
      using VC = ArgOf<decltype(run(std::declval<const ResultOf<Rel&, const R&, const ExitCase<B>&>&>()))>;
      using SR = Short<VR>;
      auto innerUse = [run, use](const VR& ea) {
        // The base's acquire succeeded, so its bracket goes on to use even when the carrier
        // failed. The failure is passed along in use's type and the caller's use is not invoked.
        if (SR::failed(ea)) return Applicative<N>::template pure<VB>(SR::template as<B>(ea));
        return run(std::invoke(use, SR::value(ea)));
      };
      auto innerRelease = [run, release](const VR& ea, const ExitCase<VB>& ec) {
        // Nothing was acquired in this case, so the caller's release must not run either;
        // acquire's failure is handed on once more.
        if (SR::failed(ea)) return Applicative<N>::template pure<VC>(SR::template as<C>(ea));
        const R& r = SR::value(ea);
        if (ec.isException()) return run(std::invoke(release, r, ExitCase<B>(ExitCaseException(ec.exception()))));
        // Success needs both levels: the base ran use to its end, and the result inside is not a
        // failure. Reading the value without the second test would take it from a left value or
        // Nothing.
        if (ec.isSuccess() && !Short<VB>::failed(ec.success()))
          return run(std::invoke(release, r, ExitCaseSuccess(Short<VB>::value(ec.success()))));
        // Covers an abort of the base itself and a use that finished in the base with the
        // carrier's failure. Both reach the caller's release as an abort without a value.
        return run(std::invoke(release, r, ExitCase<B>(ExitCaseAbort)));
      };
      using Out = decltype(Short<VB>::template ok<std::pair<B, C>>(std::declval<std::pair<B, C>>()));
      return Functor<N>::fmap(
          [](const std::pair<VB, VC>& p) -> Out {
            // Release is examined first, which gives its failure priority over use's. With use
            // Left e1 and release Left e2 the result is Left e2; with release Right c it is Left
            // e1. A failed acquire left the same failure in both places, so the order does not
            // matter there.
            if (Short<VC>::failed(p.second)) return Short<VC>::template as<std::pair<B, C>>(p.second);
            if (Short<VB>::failed(p.first)) return Short<VB>::template as<std::pair<B, C>>(p.first);
            return Short<VB>::template ok<std::pair<B, C>>(std::pair<B, C>(Short<VB>::value(p.first), Short<VC>::value(p.second)));
          },
          MonadMask<N>::generalBracket(run(acquire), innerRelease, innerUse));
    });
  }
};

// The state carriers: use runs on from acquire's state; release from use's
// state on success and from acquire's otherwise; the state after release
// is the final one. Pairs are taken apart as soon as each step completes.
template <class X>
auto forced(const X& x) {
  // Chosen at compile time by the presence of force(), so the lazy and strict forms of a carrier
  // share one bracket. A plain value is returned as a copy.
  if constexpr (requires { x.force(); })
    return x.force();
  else
    return x;
}
template <class T>
struct StateBracket {
  template <class MR, class Rel, class Use>
  static auto run(const MR& acquire, Rel release, Use use) {
    using N = typename Layer<T>::base;
    using R = ArgOf<MR>;
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    // run is applied to acquire, the one step that starts from the entry state; for use and
    // release it appears only in decltype to find their result types.
    return Run<T>::template build<std::pair<B, C>>([acquire, release, use](auto run) {
      using PR = ArgOf<decltype(run(acquire))>;
      using PB = ArgOf<decltype(run(std::declval<const ResultOf<Use&, const R&>&>()))>;
      using PC = ArgOf<decltype(run(std::declval<const ResultOf<Rel&, const R&, const ExitCase<B>&>&>()))>;
      // from(s) stands in for run with a chosen start state: it takes a carrier action to its
      // inner action begun at s.
      auto from = [](const auto& s) { return [s](const auto& x) { return x.runStateT(s); }; };
      // p is acquire's value and the state it left, and use continues from that state.
      auto innerUse = [use, from](const PR& p) { return from(p.second)(std::invoke(use, forced(p.first))); };
      auto innerRelease = [release, from](const PR& p, const ExitCase<PB>& ec) {
        R r = forced(p.first);
        // With an entry state of 0, acquire adding 1, use adding 10 and release adding 100, use
        // ends at 11, release starts from 11 and the final state is 111.
        if (ec.isSuccess()) return from(ec.success().second)(std::invoke(release, r, ExitCaseSuccess(B(forced(ec.success().first)))));
        // A failed use returns no state, so the latest one known is acquire's. In the example of
        // the success case release would start from 1, not 11.
        if (ec.isException()) return from(p.second)(std::invoke(release, r, ExitCase<B>(ExitCaseException(ec.exception()))));
        return from(p.second)(std::invoke(release, r, ExitCase<B>(ExitCaseAbort)));
      };
      using Out = std::pair<std::decay_t<decltype(std::declval<PB>().first)>, std::decay_t<decltype(std::declval<PB>().second)>>;
      using PBC = std::conditional_t<std::is_same_v<PB, std::pair<B, typename Out::second_type>>,
                                     std::pair<std::pair<B, C>, typename Out::second_type>,
                                     std::pair<Lazy<std::pair<B, C>>, typename Out::second_type>>;
      // PB shows which form the carrier uses. If its first part is B itself the result holds a
      // plain pair, otherwise a Lazy one; the state type is taken over from use's result.
      return Functor<N>::fmap(
          [](const std::pair<PB, PC>& q) {
            // Both values are forced even for the lazy carrier, so the Lazy built below is already
            // computed. The state is taken from release alone, since release continued from the
            // earlier ones.
            std::pair<B, C> v(forced(q.first.first), forced(q.second.first));
            if constexpr (std::is_same_v<typename PBC::first_type, std::pair<B, C>>)
              return PBC(std::move(v), q.second.second);
            else
              return PBC(Lazy<std::pair<B, C>>::ready(std::move(v)), q.second.second);
          },
          MonadMask<N>::generalBracket(run(acquire), innerRelease, innerUse));
    });
  }
};

// A component as its form needs it: pending (Lazy) or plain.
template <class Slot, class V>
Slot slot(V v) {
  // The counterpart of forced: it wraps a computed value for a component that is pending and
  // constructs a plain one directly. Slot is named by the caller, V deduced.
  if constexpr (requires { Slot::ready(std::move(v)); })
    return Slot::ready(std::move(v));
  else
    return Slot(std::move(v));
}

// The output carriers: acquire's output, then use's, then release's on
// success; acquire's, then release's otherwise.
template <class T>
struct OutputBracket {
  template <class MR, class Rel, class Use>
  static auto run(const MR& acquire, Rel release, Use use) {
    using N = typename Layer<T>::base;
    using R = ArgOf<MR>;
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    using PR = ArgOf<decltype(acquire.runWriterT)>;
    using PB = ArgOf<decltype(std::declval<const ResultOf<Use&, const R&>&>().runWriterT)>;
    using PC = ArgOf<decltype(std::declval<const ResultOf<Rel&, const R&, const ExitCase<B>&>&>().runWriterT)>;
    using WS = typename PR::second_type;
    using W = std::decay_t<decltype(forced(std::declval<WS>()))>;
    using PBC = std::pair<std::conditional_t<std::is_same_v<PB, std::pair<B, W>>, std::pair<B, C>, Lazy<std::pair<B, C>>>, WS>;
    // after(w1) maps a step's result to the same result with w1 placed before its output. The
    // argument order of mappend matters, since a monoid need not commute.
    auto after = [](W w1) {
      return [w1](const auto& q) {
        using Q = std::decay_t<decltype(q)>;
        return Q(q.first, slot<WS>(Monoid<W>::mappend(w1, forced(q.second))));
      };
    };
    // use's result already carries acquire's output in front of its own. With outputs "a" and "b"
    // the inner bracket sees "ab".
    auto innerUse = [use, after](const PR& p) { return Functor<N>::fmap(after(forced(p.second)), std::invoke(use, forced(p.first)).runWriterT); };
    auto innerRelease = [release, after](const PR& p, const ExitCase<PB>& ec) {
      R r = forced(p.first);
      if (ec.isSuccess())
        return Functor<N>::fmap(after(forced(ec.success().second)),
                                std::invoke(release, r, ExitCaseSuccess(B(forced(ec.success().first)))).runWriterT);
      ExitCase<B> out = ec.isException() ? ExitCase<B>(ExitCaseException(ec.exception())) : ExitCase<B>(ExitCaseAbort);
      // The output of a failed use is not available, so release's is put after acquire's alone:
      // "a" and "c" give "ac".
      return Functor<N>::fmap(after(forced(p.second)), std::invoke(release, r, out).runWriterT);
    };
    return App<T, std::pair<B, C>>{Functor<N>::fmap(
        [](const std::pair<PB, PC>& q) {
          // Only release's output is taken, because it already holds the earlier ones; joining
          // use's to it would repeat them. The two values come from their own steps.
          return PBC(slot<typename PBC::first_type>(std::pair<B, C>(forced(q.first.first), forced(q.second.first))), q.second.second);
        },
        MonadMask<N>::generalBracket(acquire.runWriterT, innerRelease, innerUse))};
  }
};

// RWST: the state as for StateT, the output as for WriterT, one environment.
template <class T>
struct RWSBracket {
  template <class MR, class Rel, class Use>
  static auto run(const MR& acquire, Rel release, Use use) {
    using N = typename Layer<T>::base;
    using R = ArgOf<MR>;
    using B = ArgOf<ResultOf<Use&, const R&>>;
    using C = ArgOf<ResultOf<Rel&, const R&, const ExitCase<B>&>>;
    // The results are tuples of value, state and output in that order. run gives the environment
    // to all three steps, while state and output are passed from step to step by the closures
    // below.
    return Run<T>::template build<std::pair<B, C>>([acquire, release, use](auto run) {
      using TR = ArgOf<decltype(run(acquire))>;
      using TB = ArgOf<decltype(run(std::declval<const ResultOf<Use&, const R&>&>()))>;
      using TC = ArgOf<decltype(run(std::declval<const ResultOf<Rel&, const R&, const ExitCase<B>&>&>()))>;
      using SS = std::tuple_element_t<1, TR>;
      using WS = std::tuple_element_t<2, TR>;
      using W = std::decay_t<decltype(forced(std::declval<WS>()))>;
      using TBC = std::tuple<std::conditional_t<std::is_same_v<std::tuple_element_t<0, TB>, B>, std::pair<B, C>, Lazy<std::pair<B, C>>>,
                             SS, WS>;
      // run's environment with another state: the steps after acquire go on
      // from the state the one before left.
      auto from = [run](const SS& s) {
        // x is rewrapped as a carrier action that ignores the state it is given and starts from s.
        // Putting this through run is how the environment, which is not directly visible here,
        // still reaches x.
        return [run, s](const auto& x) { return run(std::decay_t<decltype(x)>{[x, s](auto r, auto) { return x.runRWST(r, s); }}); };
      };
      auto after = [](W w1) {
        return [w1](const auto& q) {
          using Q = std::decay_t<decltype(q)>;
          // The value and the state pass through untouched; only the output gets w1 in front.
          return Q(std::get<0>(q), std::get<1>(q), slot<WS>(Monoid<W>::mappend(w1, forced(std::get<2>(q)))));
        };
      };
      auto innerUse = [use, from, after](const TR& t) {
        // use starts from acquire's state, and acquire's output is put before its own.
        return Functor<N>::fmap(after(forced(std::get<2>(t))), from(std::get<1>(t))(std::invoke(use, forced(std::get<0>(t)))));
      };
      auto innerRelease = [release, from, after](const TR& t, const ExitCase<TB>& ec) {
        R r = forced(std::get<0>(t));
        if (ec.isSuccess()) {
          const TB& u = ec.success();
          // u is use's full result, whose output already contains acquire's. Release goes on from
          // u's state and puts its output after u's.
          return Functor<N>::fmap(after(forced(std::get<2>(u))),
                                  from(std::get<1>(u))(std::invoke(release, r, ExitCaseSuccess(B(forced(std::get<0>(u)))))));
        }
        ExitCase<B> out = ec.isException() ? ExitCase<B>(ExitCaseException(ec.exception())) : ExitCase<B>(ExitCaseAbort);
        // Without a result of use, both the start state and the earlier output fall back to
        // acquire's.
        return Functor<N>::fmap(after(forced(std::get<2>(t))), from(std::get<1>(t))(std::invoke(release, r, out)));
      };
      return Functor<N>::fmap(
          [](const std::pair<TB, TC>& q) {
            // State and output come from release's tuple, the last in the chain. With state steps
            // of 1, 10 and 100 from 0 and outputs "a", "b" and "c", a success ends with 111 and
            // "abc".
            return TBC(slot<std::tuple_element_t<0, TBC>>(std::pair<B, C>(forced(std::get<0>(q.first)), forced(std::get<0>(q.second)))),
                       std::get<1>(q.second), std::get<2>(q.second));
          },
          MonadMask<N>::generalBracket(run(acquire), innerRelease, innerUse));
    });
  }
};
}  // namespace detail

// Each carrier raises whenever its base does, so the instances compose: a StateT over a ReaderT
// over IO resolves one layer at a time down to IO's throwM.
template <class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<IdentityT, M>> : detail::LiftedThrow<TyCon<IdentityT, M>> {};
template <class R, class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<ReaderT, R, M>> : detail::LiftedThrow<TyCon<ReaderT, R, M>> {};
template <class S, class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<StateT, S, M>> : detail::LiftedThrow<TyCon<StateT, S, M>> {};
template <class S, class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<strict::StateT, S, M>> : detail::LiftedThrow<TyCon<strict::StateT, S, M>> {};
// The monoid requirement comes from the writer itself, which needs an empty output for a lifted
// action and a way to join outputs.
template <class W, class M>
  requires IsMonadThrow<M> && IsMonoid<W>
struct MonadThrow<TyCon<WriterT, W, M>> : detail::LiftedThrow<TyCon<WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadThrow<M> && IsMonoid<W>
struct MonadThrow<TyCon<strict::WriterT, W, M>> : detail::LiftedThrow<TyCon<strict::WriterT, W, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadThrow<M> && IsMonoid<W>
struct MonadThrow<TyCon<RWST, R, W, S, M>> : detail::LiftedThrow<TyCon<RWST, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadThrow<M> && IsMonoid<W>
struct MonadThrow<TyCon<strict::RWST, R, W, S, M>> : detail::LiftedThrow<TyCon<strict::RWST, R, W, S, M>> {};
template <class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<MaybeT, M>> : detail::LiftedThrow<TyCon<MaybeT, M>> {};
template <class E, class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<ExceptT, E, M>> : detail::LiftedThrow<TyCon<ExceptT, E, M>> {};
template <class E, class M>
  requires IsMonadThrow<M> && IsError<E>
struct MonadThrow<TyCon<ErrorT, E, M>> : detail::LiftedThrow<TyCon<ErrorT, E, M>> {};
template <class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<ListT, M>> : detail::LiftedThrow<TyCon<ListT, M>> {};
// ContT takes part in raising only; it has no catching or masking specialization among those
// below.
template <class R, class M>
  requires IsMonadThrow<M>
struct MonadThrow<TyCon<ContT, R, M>> : detail::LiftedThrow<TyCon<ContT, R, M>> {};

// Catching needs a base that catches. A carrier over Maybe can therefore raise through the
// instances above but does not satisfy IsMonadCatch through these.
template <class M>
  requires IsMonadCatch<M>
struct MonadCatch<TyCon<IdentityT, M>> : detail::LiftedCatch<TyCon<IdentityT, M>> {};
template <class R, class M>
  requires IsMonadCatch<M>
struct MonadCatch<TyCon<ReaderT, R, M>> : detail::LiftedCatch<TyCon<ReaderT, R, M>> {};
template <class S, class M>
  requires IsMonadCatch<M>
struct MonadCatch<TyCon<StateT, S, M>> : detail::LiftedCatch<TyCon<StateT, S, M>> {};
template <class S, class M>
  requires IsMonadCatch<M>
struct MonadCatch<TyCon<strict::StateT, S, M>> : detail::LiftedCatch<TyCon<strict::StateT, S, M>> {};
template <class W, class M>
  requires IsMonadCatch<M> && IsMonoid<W>
struct MonadCatch<TyCon<WriterT, W, M>> : detail::LiftedCatch<TyCon<WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadCatch<M> && IsMonoid<W>
struct MonadCatch<TyCon<strict::WriterT, W, M>> : detail::LiftedCatch<TyCon<strict::WriterT, W, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadCatch<M> && IsMonoid<W>
struct MonadCatch<TyCon<RWST, R, W, S, M>> : detail::LiftedCatch<TyCon<RWST, R, W, S, M>> {};
template <class R, class W, class S, class M>
  requires IsMonadCatch<M> && IsMonoid<W>
struct MonadCatch<TyCon<strict::RWST, R, W, S, M>> : detail::LiftedCatch<TyCon<strict::RWST, R, W, S, M>> {};
template <class M>
  requires IsMonadCatch<M>
struct MonadCatch<TyCon<MaybeT, M>> : detail::LiftedCatch<TyCon<MaybeT, M>> {};
template <class E, class M>
  requires IsMonadCatch<M>
struct MonadCatch<TyCon<ExceptT, E, M>> : detail::LiftedCatch<TyCon<ExceptT, E, M>> {};
template <class E, class M>
  requires IsMonadCatch<M> && IsError<E>
struct MonadCatch<TyCon<ErrorT, E, M>> : detail::LiftedCatch<TyCon<ErrorT, E, M>> {};
// ListT can catch but is given no masking below, so bracket and finally do not accept it.
template <class M>
  requires IsMonadCatch<M>
struct MonadCatch<TyCon<ListT, M>> : detail::LiftedCatch<TyCon<ListT, M>> {};

// The second argument decides how a bracket treats the carrier's own effects. A carrier with
// state, output or early exit must not use PassBracket, which knows of none of them.
template <class M>
  requires IsMonadMask<M>
struct MonadMask<TyCon<IdentityT, M>> : detail::LiftedMask<TyCon<IdentityT, M>, detail::PassBracket> {};
template <class R, class M>
  requires IsMonadMask<M>
struct MonadMask<TyCon<ReaderT, R, M>> : detail::LiftedMask<TyCon<ReaderT, R, M>, detail::PassBracket> {};
template <class S, class M>
  requires IsMonadMask<M>
struct MonadMask<TyCon<StateT, S, M>> : detail::LiftedMask<TyCon<StateT, S, M>, detail::StateBracket> {};
template <class S, class M>
  requires IsMonadMask<M>
struct MonadMask<TyCon<strict::StateT, S, M>> : detail::LiftedMask<TyCon<strict::StateT, S, M>, detail::StateBracket> {};
// The three short-circuiting carriers share ShortBracket, which reads their results through Short;
// a carrier with another result type would need its own Short specialization first.
template <class M>
  requires IsMonadMask<M>
struct MonadMask<TyCon<MaybeT, M>> : detail::LiftedMask<TyCon<MaybeT, M>, detail::ShortBracket> {};
template <class E, class M>
  requires IsMonadMask<M>
struct MonadMask<TyCon<ExceptT, E, M>> : detail::LiftedMask<TyCon<ExceptT, E, M>, detail::ShortBracket> {};
template <class E, class M>
  requires IsMonadMask<M> && IsError<E>
struct MonadMask<TyCon<ErrorT, E, M>> : detail::LiftedMask<TyCon<ErrorT, E, M>, detail::ShortBracket> {};
template <class W, class M>
  requires IsMonadMask<M> && IsMonoid<W>
struct MonadMask<TyCon<WriterT, W, M>> : detail::LiftedMask<TyCon<WriterT, W, M>, detail::OutputBracket> {};
template <class W, class M>
  requires IsMonadMask<M> && IsMonoid<W>
struct MonadMask<TyCon<strict::WriterT, W, M>> : detail::LiftedMask<TyCon<strict::WriterT, W, M>, detail::OutputBracket> {};
// RWSBracket depends on the tuple order value, state, output and on the field runRWST, which both
// the lazy and the strict form provide.
template <class R, class W, class S, class M>
  requires IsMonadMask<M> && IsMonoid<W>
struct MonadMask<TyCon<RWST, R, W, S, M>> : detail::LiftedMask<TyCon<RWST, R, W, S, M>, detail::RWSBracket> {};
template <class R, class W, class S, class M>
  requires IsMonadMask<M> && IsMonoid<W>
struct MonadMask<TyCon<strict::RWST, R, W, S, M>> : detail::LiftedMask<TyCon<strict::RWST, R, W, S, M>, detail::RWSBracket> {};

}  // namespace strata::exceptions
