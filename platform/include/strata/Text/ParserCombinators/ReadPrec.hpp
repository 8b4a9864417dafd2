// Parsers with a precedence: a ReadPrec<A> is a ReadP<A> for each precedence
// of the surrounding context (0 at the top, 11 for an argument of a
// constructor). `prec(n, p)` fails where the context binds tighter than n and
// runs p at n; `step` raises the precedence by one; `reset` returns to 0.
//
//   auto neg = readprec::prec(6, readprec::lift(readp::char_('-')));
//   auto ok = readprec::readPrec_to_S(neg, 0)("-");   // one reading
//   auto no = readprec::readPrec_to_S(neg, 7)("-");   // none
#pragma once

#include <functional>

#include "strata/Text/ParserCombinators/ReadP.hpp"

namespace strata::readprec {

using Prec = Int;
inline constexpr Prec minPrec = 0;

// Holds a function from a precedence to a parser, so the precedence is chosen before any text is
// read. The combinators below wrap that function: given n, they call at() on their parts and join
// the resulting ReadPs with the ReadP operation of the same name.
template <class A>
class ReadPrec {
 public:
  using value_type = A;
  // A default-constructed reader fails at every precedence; pfail relies on this.
  ReadPrec() : f_([](Prec) { return ReadP<A>(); }) {}
  explicit ReadPrec(std::function<ReadP<A>(Prec)> f) : f_(std::move(f)) {}
  // Calls the stored function each time and caches nothing, so a costly construction is repeated
  // for each call.
  ReadP<A> at(Prec n) const { return f_(n); }

 private:
  // std::function needs a copyable callable, so whatever a combinator captures (parsers, user
  // functions) must be copyable too.
  std::function<ReadP<A>(Prec)> f_;
};

}  // namespace strata::readprec
namespace strata::platform::detail::readprec {
using namespace strata::readprec;
template <class T>
struct IsReadPrecT : std::false_type {};
template <class T>
struct IsReadPrecT<ReadPrec<T>> : std::true_type {};
}  // namespace strata::platform::detail::readprec
namespace strata::readprec {
// References and const are stripped first, so const ReadPrec<Int>& satisfies it as well.
template <class T>
concept IsReadPrec = platform::detail::readprec::IsReadPrecT<std::remove_cvref_t<T>>::value;

template <class A>
ReadPrec<A> lift(ReadP<A> p) {
  // The precedence is dropped: the same p comes back at 0 and at 11. Wrap the result in prec to
  // restrict where it reads.
  return ReadPrec<A>([p = std::move(p)](Prec) { return p; });
}
template <class F>
auto readP_to_Prec(F f) {
  using A = typename std::invoke_result_t<F&, Prec>::value_type;
  // A comes from the value_type of f's result, so f must return its ReadP by value, not by
  // reference.
  return ReadPrec<A>(std::function<ReadP<A>(Prec)>(std::move(f)));
}
template <class A>
ReadP<A> readPrec_to_P(const ReadPrec<A>& p, Prec n) {
  return p.at(n);
}
// The list-of-successes function of p at precedence n.
template <class A>
auto readPrec_to_S(const ReadPrec<A>& p, Prec n) {
  // at(n) runs here, once, and the returned function owns q. It can be applied to many texts and
  // does not depend on p staying alive.
  return [q = p.at(n)](std::string_view s) { return readp::readP_to_S(q, s); };
}

// A list-of-successes function of the precedence as a parser: f(n, text)
// gives a range of (value, rest) pairs, each rest a suffix of the text.
template <class F>
auto readS_to_Prec(F f) {
  using R = std::invoke_result_t<F&, Prec, String>;
  using A = std::remove_cvref_t<decltype(std::declval<R&>().begin()->first)>;
  // f is copied into the inner function rather than moved, because the outer one may be asked for
  // several precedences.
  return ReadPrec<A>([f = std::move(f)](Prec n) { return readp::readS_to_P([f, n](String s) { return f(n, s); }); });
}

// Runs p at n when the context's precedence is at most n, else fails.
template <class A>
ReadPrec<A> prec(Prec n, ReadPrec<A> p) {
  // p runs at n, not at the context's c. With n = 10, contexts 0 and 10 both run p at 10, while 11
  // fails. So a constructor application nested as an argument needs parentheses, which bring the
  // precedence back to 0.
  return ReadPrec<A>([n, p = std::move(p)](Prec c) { return c <= n ? p.at(n) : ReadP<A>(); });
}
template <class A>
ReadPrec<A> step(ReadPrec<A> p) {
  // Inside prec(10, ...) the parser sees 11, whatever the outer context was. There is no upper
  // limit on the sum.
  return ReadPrec<A>([p = std::move(p)](Prec c) { return p.at(c + 1); });
}
template <class A>
ReadPrec<A> reset(ReadPrec<A> p) {
  // For parts enclosed by their own delimiters, such as record fields, where the outer context no
  // longer matters.
  return ReadPrec<A>([p = std::move(p)](Prec) { return p.at(minPrec); });
}

inline ReadPrec<Char> get() { return lift(readp::get()); }
inline ReadPrec<String> look() { return lift(readp::look()); }
template <class A>
ReadPrec<A> pfail() {
  return ReadPrec<A>();
}
template <class A>
ReadPrec<std::decay_t<A>> pure(A&& x) {
  // The stored type is decayed, so pure("abc") is a ReadPrec<const char*>, not a ReadPrec<String>.
  return lift(readp::pure(std::forward<A>(x)));
}

template <class A>
ReadPrec<A> plus(ReadPrec<A> p, ReadPrec<A> q) {
  // Both sides get the same n, so a prec inside one can rule it out alone: plus(prec(10, a), b) at
  // 11 leaves just b's readings.
  return ReadPrec<A>([p = std::move(p), q = std::move(q)](Prec n) {
    return readp::plus(p.at(n), q.at(n));
  });
}
template <class A>
ReadPrec<A> leftBiased(ReadPrec<A> p, ReadPrec<A> q) {
  return ReadPrec<A>([p = std::move(p), q = std::move(q)](Prec n) {
    return readp::leftBiased(p.at(n), q.at(n));
  });
}
template <class A>
ReadPrec<A> choice(std::vector<ReadPrec<A>> ps) {
  return ReadPrec<A>([ps = std::move(ps)](Prec n) {
    std::vector<ReadP<A>> qs;
    qs.reserve(ps.size());
    // Order is kept, and alternatives that fail at n stay in the list as failing parsers.
    for (auto& p : ps) qs.push_back(p.at(n));
    return readp::choice(std::move(qs));
  });
}

template <class F, class A>
auto fmap(F f, ReadPrec<A> p) {
  using B = std::decay_t<std::invoke_result_t<F&, A&&>>;
  return ReadPrec<B>([f = std::move(f), p = std::move(p)](Prec n) { return readp::fmap(f, p.at(n)); });
}
// p >>= f, where f(a) returns a ReadPrec run at the same precedence.
template <class A, class F>
auto bind(ReadPrec<A> p, F f) {
  using RB = std::decay_t<std::invoke_result_t<F&, A&&>>;
  // A plain ReadP also has a value_type, so without this check the mistake would surface later, at
  // the call to at(n).
  static_assert(IsReadPrec<RB>, "bind: the function must return a ReadPrec");
  using B = typename RB::value_type;
  return ReadPrec<B>([p = std::move(p), f = std::move(f)](Prec n) {
    // f runs once p has produced a value, and its reader gets the captured n; nothing p does can
    // change the precedence for what follows.
    return readp::bind(p.at(n), [f, n](A&& x) { return std::invoke(f, std::move(x)).at(n); });
  });
}
template <class A, class B>
ReadPrec<B> then(ReadPrec<A> p, ReadPrec<B> q) {
  return ReadPrec<B>([p = std::move(p), q = std::move(q)](Prec n) { return readp::then(p.at(n), q.at(n)); });
}
template <class A, class B>
ReadPrec<A> thenLeft(ReadPrec<A> p, ReadPrec<B> q) {
  return ReadPrec<A>([p = std::move(p), q = std::move(q)](Prec n) {
    return readp::thenLeft(p.at(n), q.at(n));
  });
}
template <class F, class A, class B>
auto liftA2(F f, ReadPrec<A> p, ReadPrec<B> q) {
  using C = std::decay_t<std::invoke_result_t<F&, const A&, B&&>>;
  // f receives the first value as const A& and the second as B&&, so it may move from the second
  // but must copy from the first.
  return ReadPrec<C>([f = std::move(f), p = std::move(p), q = std::move(q)](Prec n) {
    return readp::liftA2(f, p.at(n), q.at(n));
  });
}
template <class F, class A>
auto ap(ReadPrec<F> pf, ReadPrec<A> px) {
  // The function read by pf arrives as const F&, so it must be callable when const.
  return liftA2([](const F& f, A&& x) { return std::invoke(f, std::move(x)); }, std::move(pf),
                std::move(px));
}

}  // namespace strata::readprec

namespace strata {
using readprec::ReadPrec;
using TyReadPrec = TyCon<readprec::ReadPrec>;

// The interfaces over the precedence parser's own combinators, as ReadP's.
template <>
struct Functor<TyReadPrec> : FunctorDefaults<Functor<TyReadPrec>, TyReadPrec> {
  // The result type is computed for const A&, while readprec::fmap computes it for A&&. A function
  // whose two results differ in type does not compile here.
  template <class Fn, class A>
  static ReadPrec<ResultOf<Fn&, const A&>> fmap(Fn&& f, const ReadPrec<A>& p) {
    // The decayed copy lets the parser own its function; a stored reference could dangle once this
    // call returns.
    return readprec::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), p);
  }
};
template <>
struct Applicative<TyReadPrec> : ApplicativeDefaults<Applicative<TyReadPrec>, TyReadPrec> {
  template <class A>
  static ReadPrec<A> pure(A x) {
    return readprec::pure(std::move(x));
  }
  template <class Fn, class A, class B>
  static ReadPrec<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ReadPrec<A>& p, const ReadPrec<B>& q) {
    return readprec::liftA2(std::decay_t<Fn>(std::forward<Fn>(f)), p, q);
  }
  template <class A, class B>
  static ReadPrec<B> seqRight(const ReadPrec<A>& p, const ReadPrec<B>& q) {
    return readprec::then(p, q);
  }
  template <class A, class B>
  static ReadPrec<A> seqLeft(const ReadPrec<A>& p, const ReadPrec<B>& q) {
    return readprec::thenLeft(p, q);
  }
};
template <>
struct Monad<TyReadPrec> : MonadDefaults<Monad<TyReadPrec>, TyReadPrec> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ReadPrec<A>& p, Fn&& f) {
    return readprec::bind(p, std::decay_t<Fn>(std::forward<Fn>(f)));
  }
  template <class A, class B>
  static ReadPrec<B> then(const ReadPrec<A>& p, const ReadPrec<B>& q) {
    return readprec::then(p, q);
  }
};
template <>
struct MonadFail<TyReadPrec> {
  // The message is dropped, since failing only means having no reading. A caller of read sees the
  // fixed "no parse" text instead.
  template <class A>
  static ReadPrec<A> fail_(const String&) {
    return readprec::pfail<A>();
  }
};
template <>
struct Alternative<TyReadPrec> : AlternativeDefaults<Alternative<TyReadPrec>, TyReadPrec> {
  template <class A>
  static ReadPrec<A> empty() {
    return readprec::pfail<A>();
  }
  // Uses the symmetric plus, not leftBiased, so q's readings count even where p succeeds.
  template <class A>
  static ReadPrec<A> alt(const ReadPrec<A>& p, const ReadPrec<A>& q) {
    return readprec::plus(p, q);
  }
  template <class A>
  static ReadPrec<List<A>> some(const ReadPrec<A>& p) {
    // The precedence is fixed once for the whole repetition: at 11, each element is read at 11.
    // The repetition itself is ReadP's.
    return ReadPrec<List<A>>([p](readprec::Prec n) { return Alternative<TyReadP>::some(p.at(n)); });
  }
  template <class A>
  static ReadPrec<List<A>> many(const ReadPrec<A>& p) {
    return ReadPrec<List<A>>([p](readprec::Prec n) { return Alternative<TyReadP>::many(p.at(n)); });
  }
};
template <>
struct MonadPlus<TyReadPrec> : MonadPlusDefaults<MonadPlus<TyReadPrec>, TyReadPrec> {};

}  // namespace strata
