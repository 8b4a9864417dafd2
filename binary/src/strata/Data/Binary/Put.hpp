// The encoder: PutM<A> pairs a result (computed when first needed) with the
// bytes it writes (a Builder). Sequencing appends builders in order and
// examines nothing until the bytes are run; runPut runs the bytes into a lazy
// byte string on demand. Put is PutM<Unit>, the type of every writer here.
//
//   Put p = seqRight(putWord32be(1), putWord16le(1));   // 00 00 00 01 01 00
//   lazy::ByteString out = runPut(p);
//   Put many = mapM_(putWord64be, values);              // one loop, no node per value
//   Put all = strata::mconcat(puts);                    // a List<Put>, walked as it is written
//
// PutM has the Functor, Applicative and Monad records, Put the Semigroup and
// Monoid ones, so generic code (traverse_, mapM, sequence, mconcat) takes
// encoders.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "strata/Data/Binary/Builder.hpp"
#include "strata/Data/Binary/FloatCast.hpp"
#include "strata/Data/List.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Fwd/Semigroup.hpp"
#include "strata/Lazy.hpp"
#include "strata/SharedNode.hpp"

namespace strata::binary {

namespace lazy = bytestring::lazy;
using bytestring::ByteString;

// The record of an encoder: the result, then the bytes.
template <class A>
struct PairS {
  PairS(Lazy<A> r, Builder b) : result(std::move(r)), builder(std::move(b)) {}
  Lazy<A> result;
  Builder builder;
  const A& value() const { return result.force(); }
};

// For the unit result nothing is stored unless it came from a computation
// (which may fail when used), so a writer costs no allocation.
template <>
struct PairS<Unit> {
  explicit PairS(Builder b) : builder(std::move(b)) {}
  PairS(Lazy<Unit> r, Builder b) : result(std::move(r)), builder(std::move(b)) {}
  std::optional<Lazy<Unit>> result;
  Builder builder;
  Unit value() const {
    if (result) result->force();
    return unit;
  }
};

template <class A>
class PutM {
 public:
  using value_type = A;
  explicit PutM(PairS<A> p) : p_(std::move(p)) {}
  const PairS<A>& unPut() const { return p_; }
  static PutM pure(A a) { return PutM(PairS<A>(Lazy<A>::ready(std::move(a)), Builder())); }

 private:
  PairS<A> p_;
};

template <>
class PutM<Unit> {
 public:
  using value_type = Unit;
  explicit PutM(PairS<Unit> p) : p_(std::move(p)) {}
  explicit PutM(Builder b) : p_(std::move(b)) {}
  const PairS<Unit>& unPut() const { return p_; }
  static PutM pure(Unit = unit) { return PutM(Builder()); }

 private:
  PairS<Unit> p_;
};

using Put = PutM<Unit>;

template <class T>
struct IsPutM : std::false_type {};
template <class A>
struct IsPutM<PutM<A>> : std::true_type {};

inline lazy::ByteString runPut(const Put& p) { return bytestring::toLazyByteString(p.unPut().builder); }

// The result as stored (forced when used) and the bytes.
template <class A>
std::pair<Lazy<A>, lazy::ByteString> runPutM(const PutM<A>& m) {
  Lazy<A> r = [&] {
    if constexpr (std::is_same_v<A, Unit>) return m.unPut().result ? *m.unPut().result : Lazy<Unit>::ready();
    else return m.unPut().result;
  }();
  return {std::move(r), bytestring::toLazyByteString(m.unPut().builder)};
}

template <class A>
Builder execPut(const PutM<A>& m) {
  return m.unPut().builder;
}

inline Put putBuilder(Builder b) { return Put(std::move(b)); }
inline Put tell(Builder b) { return Put(std::move(b)); }
inline Put flush() { return Put(builder::flush()); }

namespace detail::put {
template <class A>
Lazy<A> resultOf(const PutM<A>& m) {
  if constexpr (std::is_same_v<A, Unit>) return m.unPut().result ? *m.unPut().result : Lazy<Unit>::ready();
  else return m.unPut().result;
}
template <class A>
PutM<A> make(Lazy<A> r, Builder b) {
  return PutM<A>(PairS<A>(std::move(r), std::move(b)));
}
}  // namespace detail::put

template <class F, class A, class B = std::invoke_result_t<F, A>>
PutM<B> fmap(F f, const PutM<A>& m) {
  Lazy<A> r = detail::put::resultOf(m);
  return detail::put::make<B>(Lazy<B>::delay([f = std::move(f), r] { return f(r.force()); }), m.unPut().builder);
}

template <class B, class A>
PutM<B> mapConst(B x, const PutM<A>& m) {
  return detail::put::make<B>(Lazy<B>::ready(std::move(x)), m.unPut().builder);
}

// *> and >>: both bytes, k's result.
template <class A, class B>
PutM<B> seqRight(const PutM<A>& m, const PutM<B>& k) {
  Builder b = bytestring::append(m.unPut().builder, k.unPut().builder);
  if constexpr (std::is_same_v<B, Unit>) {
    if (!k.unPut().result) return Put(std::move(b));
  }
  return detail::put::make<B>(detail::put::resultOf(k), std::move(b));
}

// <*: both bytes, m's result.
template <class A, class B>
PutM<A> seqLeft(const PutM<A>& m, const PutM<B>& k) {
  Builder b = bytestring::append(m.unPut().builder, k.unPut().builder);
  if constexpr (std::is_same_v<A, Unit>) {
    if (!m.unPut().result) return Put(std::move(b));
  }
  return detail::put::make<A>(detail::put::resultOf(m), std::move(b));
}

template <class F, class A, class B, class C = std::invoke_result_t<F, A, B>>
PutM<C> liftA2(F f, const PutM<A>& m, const PutM<B>& k) {
  Lazy<A> ra = detail::put::resultOf(m);
  Lazy<B> rb = detail::put::resultOf(k);
  return detail::put::make<C>(Lazy<C>::delay([f = std::move(f), ra, rb] { return f(ra.force(), rb.force()); }),
                            bytestring::append(m.unPut().builder, k.unPut().builder));
}

template <class Fn, class A, class B = std::invoke_result_t<Fn, A>>
PutM<B> ap(const PutM<Fn>& mf, const PutM<A>& mx) {
  return binary::liftA2([](const Fn& f, const A& x) { return f(x); }, mf, mx);
}

namespace detail::put {
// Runs the bytes of an encoder that is made only when the run reaches it.
template <class B>
class DeferredBytes final : public bytestring::BuilderNode {
 public:
  explicit DeferredBytes(Lazy<PutM<B>> made) : made_(std::move(made)) {}
  Action exec(bytestring::BuildExec& ex, Word64) const override {
    ex.push(made_.force().unPut().builder);
    return Action::Continue;
  }

 private:
  Lazy<PutM<B>> made_;
};
}  // namespace detail::put

// >>=: m's bytes, then those of the encoder k makes from m's result.
template <class A, class K, class R = std::invoke_result_t<K, A>>
  requires IsPutM<R>::value
R bind(const PutM<A>& m, K k) {
  using B = typename R::value_type;
  Lazy<A> ra = detail::put::resultOf(m);
  Lazy<R> made = Lazy<R>::delay([k = std::move(k), ra] { return k(ra.force()); });
  Builder second = bytestring::makeBuilder<detail::put::DeferredBytes<B>>(made);
  Builder b = bytestring::append(m.unPut().builder, second);
  return detail::put::make<B>(Lazy<B>::delay([made] { return detail::put::resultOf(made.force()).force(); }), std::move(b));
}

// >>: the same as *>.
template <class A, class B>
PutM<B> then(const PutM<A>& m, const PutM<B>& k) {
  return binary::seqRight(m, k);
}

namespace detail::put {
// The bytes of f's encoder of each element of xs, in order. The list is
// examined one cell at a time while the bytes are written, and each encoder
// is made when its bytes are reached: inline writes are stored by this
// loop, run by run of the list's cells; another builder is scheduled with a
// node for the list from its element on (skipping that element), so nothing
// past an element is looked at before its bytes are written.
template <class A, class Fn>
class EachBytes final : public bytestring::BuilderNode {
 public:
  EachBytes(std::shared_ptr<const Fn> f, List<A> xs, bool skipFirst)
      : f_(std::move(f)), xs_(std::move(xs)), skipFirst_(skipFirst) {}
  Action exec(bytestring::BuildExec& ex, Word64) const override {
    const ListIterator<A> end;
    auto it = xs_.begin();
    if (skipFirst_ && it != end) ++it;
    Word8* cur = ex.cur;
    Word8* const stop = ex.end;
    while (it != end) {
      std::span<const A> run = it.run();
      size_t i = 0;
      Builder b;
      for (; i < run.size(); ++i) {
        b = binary::execPut((*f_)(run[i]));
        if (!b.writeInline(cur, stop)) break;
      }
      it.skip(i);
      if (i == run.size()) continue;
      ex.cur = cur;
      ex.push(bytestring::makeBuilder<EachBytes>(f_, it.rest(), true));
      ex.push(std::move(b));
      return Action::Continue;
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  std::shared_ptr<const Fn> f_;
  List<A> xs_;
  bool skipFirst_;
};

template <class A, class Fn>
Builder eachBytes(Fn f, List<A> xs) {
  return bytestring::makeBuilder<EachBytes<A, Fn>>(strata::makeShared<const Fn>(std::move(f)), std::move(xs), false);
}
}  // namespace detail::put

// The monoid of Put.
inline Put mempty() { return Put(Builder()); }
inline Put mappend(const Put& a, const Put& b) { return binary::seqRight(a, b); }
// <> (the named operation mappend').
inline Put mappendStrict(const Put& a, const Put& b) { return binary::seqRight(a, b); }
inline Put mconcat(const std::vector<Put>& ps) {
  std::vector<Builder> bs;
  bs.reserve(ps.size());
  for (const Put& p : ps) bs.push_back(p.unPut().builder);
  return Put(bytestring::concatBuilders(std::move(bs)));
}
// Each encoder's bytes in list order, the list examined while they are written.
Put mconcat(const List<Put>& ps);
// A non-empty list; a list of one encoder is that encoder.
inline Put sconcat(const std::vector<Put>& ps) {
  if (ps.size() == 1) return ps[0];
  return binary::mconcat(ps);
}
Put sconcat(const NonEmpty<Put>& ps);
// n copies combined by <>, by repeated doubling; n must be positive.
Put stimes(Int n, const Put& p);

// mapM_: f's encoder of each element in order, run in one loop; an element
// whose writer is a single fixed-width write costs no allocation.
template <class F, class Container>
Put mapM_(F f, Container xs) {
  return Put(bytestring::forEach(std::move(xs), [f = std::move(f)](const auto& x) { return f(x).unPut().builder; }));
}

// ---------------------------------------------------------------------------
// Primitive writers.

inline Put putWord8(Word8 b) { return Put(builder::singleton(b)); }
inline Put putInt8(Int8 i) { return Put(builder::singleton(Word8(i))); }
inline Put putByteString(const ByteString& s) { return Put(builder::fromByteString(s)); }
inline Put putLazyByteString(const lazy::ByteString& s) { return Put(builder::fromLazyByteString(s)); }
inline Put putShortByteString(const bytestring::ShortByteString& s) { return Put(builder::fromShortByteString(s)); }

inline Put putWord16be(Word16 w) { return Put(builder::putWord16be(w)); }
inline Put putWord32be(Word32 w) { return Put(builder::putWord32be(w)); }
inline Put putWord64be(Word64 w) { return Put(builder::putWord64be(w)); }
inline Put putInt16be(Int16 i) { return Put(builder::putInt16be(i)); }
inline Put putInt32be(Int32 i) { return Put(builder::putInt32be(i)); }
inline Put putInt64be(Int64 i) { return Put(builder::putInt64be(i)); }
inline Put putWord16le(Word16 w) { return Put(builder::putWord16le(w)); }
inline Put putWord32le(Word32 w) { return Put(builder::putWord32le(w)); }
inline Put putWord64le(Word64 w) { return Put(builder::putWord64le(w)); }
inline Put putInt16le(Int16 i) { return Put(builder::putInt16le(i)); }
inline Put putInt32le(Int32 i) { return Put(builder::putInt32le(i)); }
inline Put putInt64le(Int64 i) { return Put(builder::putInt64le(i)); }
inline Put putWordhost(Word w) { return Put(builder::putWordhost(w)); }
inline Put putWord16host(Word16 w) { return Put(builder::putWord16host(w)); }
inline Put putWord32host(Word32 w) { return Put(builder::putWord32host(w)); }
inline Put putWord64host(Word64 w) { return Put(builder::putWord64host(w)); }
inline Put putInthost(Int i) { return Put(builder::putInthost(i)); }
inline Put putInt16host(Int16 i) { return Put(builder::putInt16host(i)); }
inline Put putInt32host(Int32 i) { return Put(builder::putInt32host(i)); }
inline Put putInt64host(Int64 i) { return Put(builder::putInt64host(i)); }

inline Put putFloatbe(Float f) { return putWord32be(floatToWord(f)); }
inline Put putFloatle(Float f) { return putWord32le(floatToWord(f)); }
inline Put putFloathost(Float f) { return putWord32host(floatToWord(f)); }
inline Put putDoublebe(Double d) { return putWord64be(doubleToWord(d)); }
inline Put putDoublele(Double d) { return putWord64le(doubleToWord(d)); }
inline Put putDoublehost(Double d) { return putWord64host(doubleToWord(d)); }

inline Put putCharUtf8(Char c) { return Put(builder::putCharUtf8(c)); }
inline Put putStringUtf8(const String& s) { return Put(builder::putStringUtf8(s)); }
inline Put putStringUtf8(const std::u32string& s) { return Put(builder::putStringUtf8(s)); }

}  // namespace strata::binary

// The interface records of PutM and Put, forwarding to the forms above.
// The functor interfaces are declared, not included: a user of generic code
// includes its header.
namespace strata {

template <class F>
struct Functor;
template <class F>
struct Applicative;
template <class F>
struct Monad;

template <>
struct Functor<TyCon<binary::PutM>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const binary::PutM<A>& m) {
    using B = std::decay_t<std::invoke_result_t<std::decay_t<Fn>&, A>>;
    return binary::fmap<std::decay_t<Fn>, A, B>(std::forward<Fn>(f), m);
  }
  template <class B, class A>
  static binary::PutM<B> mapConst(const B& x, const binary::PutM<A>& m) {
    return binary::mapConst(x, m);
  }
};

template <>
struct Applicative<TyCon<binary::PutM>> {
  template <class A>
  static binary::PutM<A> pure(A x) {
    return binary::PutM<A>::pure(std::move(x));
  }
  template <class Fn, class A>
  static auto ap(const binary::PutM<Fn>& mf, const binary::PutM<A>& mx) {
    using B = std::decay_t<std::invoke_result_t<const Fn&, A>>;
    return binary::ap<Fn, A, B>(mf, mx);
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const binary::PutM<A>& m, const binary::PutM<B>& k) {
    using F = std::decay_t<Fn>;
    using C = std::decay_t<std::invoke_result_t<const F&, A, B>>;
    return binary::liftA2<F, A, B, C>(std::forward<Fn>(f), m, k);
  }
  template <class A, class B>
  static binary::PutM<B> seqRight(const binary::PutM<A>& m, const binary::PutM<B>& k) {
    return binary::seqRight(m, k);
  }
  template <class A, class B>
  static binary::PutM<A> seqLeft(const binary::PutM<A>& m, const binary::PutM<B>& k) {
    return binary::seqLeft(m, k);
  }
  // traverse_ and traverse over a list: one builder that walks the list as
  // it writes, so a long or endless list takes no node per element up front
  // and its results nest no deeper than the list.
  template <class Fn, class A>
  static binary::Put traverseList_(Fn&& f, const List<A>& xs) {
    return binary::Put(binary::detail::put::eachBytes(std::decay_t<Fn>(std::forward<Fn>(f)), xs));
  }
  template <class Fn, class A>
  static auto traverseList(Fn&& f, const List<A>& xs) {
    using M = std::decay_t<std::invoke_result_t<std::decay_t<Fn>&, const A&>>;
    using B = typename M::value_type;
    List<M> ms = list::map(std::decay_t<Fn>(std::forward<Fn>(f)), xs);  // each encoder made once
    List<B> results = list::map([](const M& m) { return binary::detail::put::resultOf(m).force(); }, ms);
    return binary::detail::put::make<List<B>>(Lazy<List<B>>::ready(std::move(results)),
                                            binary::detail::put::eachBytes([](const M& m) -> const M& { return m; }, ms));
  }
};

template <>
struct Monad<TyCon<binary::PutM>> {
  template <class A, class Fn>
  static auto bind(const binary::PutM<A>& m, Fn&& f) {
    return binary::bind(m, std::decay_t<Fn>(std::forward<Fn>(f)));
  }
  template <class A, class B>
  static binary::PutM<B> then(const binary::PutM<A>& m, const binary::PutM<B>& k) {
    return binary::seqRight(m, k);
  }
};

template <>
struct Semigroup<binary::Put> {
  static binary::Put sappend(const binary::Put& a, const binary::Put& b) { return binary::seqRight(a, b); }
  static binary::Put sconcat(const NonEmpty<binary::Put>& ps);
  template <std::integral N>
  static binary::Put stimes(N n, const binary::Put& p) {
    return stimesDefault<Semigroup>(n, p);
  }
};

template <>
struct Monoid<binary::Put> {
  static binary::Put mempty() { return binary::mempty(); }
  static binary::Put mappend(const binary::Put& a, const binary::Put& b) { return binary::seqRight(a, b); }
  static binary::Put mconcat(const List<binary::Put>& ps);
};

}  // namespace strata
