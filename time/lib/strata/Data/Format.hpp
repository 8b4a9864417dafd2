// Text formats described once, printed and read from the one description. A
// Format<T> pairs a printer that may refuse a value with a backtracking reader
// (ReadP); small formats (literals, signs, padded numbers, tables of cases)
// combine by sequencing, choice and two-way conversions into formats of whole
// values. Printers append into one String; readers count complete parses.
//
//   auto f = pPair(integerFormat<Int>(NoSign, 2), pSeqRight(literalFormat(":"), integerFormat<Int>(NoSign, 2)));
//   formatShow(f, std::pair<Int, Int>(9, 5));                 // "09:05"
//   Maybe<std::pair<Int, Int>> r = formatParseM(f, "12:30");   // Just (12,30)
#pragma once

#include <concepts>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Control/Applicative.hpp"
#include "strata/Basic.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/Describe.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/StackRoom.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"
#include "strata/Text/Show.hpp"
#include "strata/TyCon.hpp"

namespace strata::time {

// How a number's sign is written and read.
//   NoSign      prints no sign and refuses negatives; reads no sign
//   NegSign     "-" before negatives only; reads an optional "-"
//   PosNegSign  "+" before zero and positives, "-" before negatives; requires one
STRATA_ENUM(SignOption, "time", "Data.Format.SignOption", NoSign, NegSign, PosNegSign)

namespace detail::format {

// The printer of a format: appends the text of x, or gives false when the
// value cannot be written (whatever it appended is then garbage).
template <class T>
struct Printer {
  virtual ~Printer() = default;
  virtual bool print(const T& x, String& out) const = 0;
};
template <class T, class F>
struct FnPrinter final : Printer<T> {
  F f;
  explicit FnPrinter(F g) : f(std::move(g)) {}
  bool print(const T& x, String& out) const override { return f(x, out); }
};
// A printer that calls other printers: these nest as deep as the format's
// combinators do, so each one checks for stack room (leaves need not).
// Its release is as deep too: the function (holding the printers within)
// is handed to the thread's release queue, so a chain drops in one loop.
template <class T, class F>
struct NestingPrinter final : Printer<T> {
  F f;
  explicit NestingPrinter(F g) : f(std::move(g)) {}
  NestingPrinter(const NestingPrinter&) = delete;
  NestingPrinter& operator=(const NestingPrinter&) = delete;
  ~NestingPrinter() override { strata::kiln::releaseLater(new F(std::move(f)), &deleteFunction); }
  static void deleteFunction(void* g) noexcept { delete static_cast<F*>(g); }
  bool print(const T& x, String& out) const override {
    return withStackRoom([&] { return f(x, out); });
  }
};
template <class T, class F>
std::shared_ptr<const Printer<T>> makePrinter(F f) {
  return std::make_shared<const FnPrinter<T, F>>(std::move(f));
}
template <class T, class F>
std::shared_ptr<const Printer<T>> makeNestingPrinter(F f) {
  return std::make_shared<const NestingPrinter<T, F>>(std::move(f));
}

// A whole-text reader that gives the value of the only complete parse on the
// common shapes of a fixed-shape format, and Nothing when it cannot tell (the
// general reader then decides). It must agree with the format's reader.
template <class T>
struct WholeReader {
  virtual ~WholeReader() = default;
  virtual Maybe<T> read(std::string_view text) const = 0;
};
template <class T, class F>
struct FnWholeReader final : WholeReader<T> {
  F f;
  explicit FnWholeReader(F g) : f(std::move(g)) {}
  Maybe<T> read(std::string_view text) const override { return f(text); }
};

[[noreturn]] void badValue();
String noParseMessage(std::string_view text);
String multipleParsesMessage(std::string_view text);

}  // namespace detail::format

// The field formatShowM of a format: called as a function it gives the text
// or Nothing; append() writes into a caller's text.
template <class T>
class FormatPrinter {
 public:
  explicit FormatPrinter(std::shared_ptr<const detail::format::Printer<T>> p) : p_(std::move(p)) {}
  Maybe<String> operator()(const T& x) const {
    String out;
    if (!p_->print(x, out)) return Nothing;
    return out;
  }
  // Appends the text; false (with out unspecified) when the value is refused.
  bool append(const T& x, String& out) const { return p_->print(x, out); }
  const std::shared_ptr<const detail::format::Printer<T>>& printer() const { return p_; }

 private:
  std::shared_ptr<const detail::format::Printer<T>> p_;
};

template <class T>
class Format {
 public:
  using value_type = T;
  Format(std::shared_ptr<const detail::format::Printer<T>> p, ReadP<T> r,
         std::shared_ptr<const detail::format::WholeReader<T>> whole = nullptr)
      : formatShowM(std::move(p)), formatReadP(std::move(r)), whole_(std::move(whole)) {}

  FormatPrinter<T> formatShowM;
  ReadP<T> formatReadP;

  // The fast whole-text reader, if the format has one (combinators drop it).
  const detail::format::WholeReader<T>* wholeReader() const { return whole_.get(); }
  // The same format with a direct printer in front: direct(x, out) appends
  // the text and gives true, or gives false to leave x to the printer built
  // from the blocks. It must write exactly what that printer writes.
  template <class F>
  Format withDirectPrinter(F direct) const {
    auto general = formatShowM.printer();
    auto p = detail::format::makeNestingPrinter<T>([direct = std::move(direct), general](const T& x, String& out) {
      std::size_t at = out.size();
      if (direct(x, out)) return true;
      out.resize(at);
      return general->print(x, out);
    });
    return Format(std::move(p), formatReadP, whole_);
  }
  template <class F>
  Format withWholeReader(F f) const {
    return Format(formatShowM.printer(), formatReadP,
                  std::make_shared<const detail::format::FnWholeReader<T, F>>(std::move(f)));
  }

 private:
  std::shared_ptr<const detail::format::WholeReader<T>> whole_;
};

using TyFormat = TyCon<Format>;

// The constructor: a printer T -> Maybe<String> and a reader.
template <class F, class T>
Format<T> MkFormat(F showM, ReadP<T> r) {
  return Format<T>(detail::format::makePrinter<T>([f = std::move(showM)](const T& x, String& out) {
                     Maybe<String> s = f(x);
                     if (!s) return false;
                     out += *s;
                     return true;
                   }),
                   std::move(r));
}

template <class T>
Maybe<String> formatShowM(const Format<T>& f, const T& x) {
  return f.formatShowM(x);
}
template <class T>
const ReadP<T>& formatReadP(const Format<T>& f) {
  return f.formatReadP;
}

// The printer's text; a refused value raises ErrorCall "formatShow: bad value".
template <class T>
String formatShow(const Format<T>& f, const T& x) {
  String out;
  out.reserve(40);
  if (!f.formatShowM.append(x, out)) detail::format::badValue();
  return out;
}

// The value of the only complete parse of the whole text, or the failure text
// ("no parse of " / "multiple parses of " and the quoted input).
template <class T>
Either<String, T> parseReaderEither(const ReadP<T>& p, std::string_view text) {
  readp::Readings<T> rs(p, text);
  Maybe<T> found;
  const auto size = static_cast<Int>(text.size());
  while (auto x = rs.nextValue()) {
    if (rs.restOffset() != size) continue;
    if (found) return Left(detail::format::multipleParsesMessage(text));
    found = std::move(x);
  }
  if (!found) return Left(detail::format::noParseMessage(text));
  return Right(std::move(*found));
}

namespace detail::format {
template <class M, class T>
App<M, T> toAction(Either<String, T>&& r) {
  if (r.isLeft()) return MonadFail<M>::template fail_<T>(r.left());
  return Applicative<M>::pure(T(r.right()));
}
}  // namespace detail::format

// parseReaderEither in an action type M that can fail with a message
// (TyMaybe, TyIO, TyCon<List>, ...).
template <class M = TyMaybe, class T>
  requires IsMonadFail<M>
App<M, T> parseReader(const ReadP<T>& p, std::string_view text) {
  return detail::format::toAction<M, T>(parseReaderEither(p, text));
}

template <class T>
Either<String, T> formatParseEither(const Format<T>& f, std::string_view text) {
  if (const auto* w = f.wholeReader()) {
    if (Maybe<T> v = w->read(text)) return Right(std::move(*v));
  }
  return parseReaderEither(f.formatReadP, text);
}
template <class M = TyMaybe, class T>
  requires IsMonadFail<M>
App<M, T> formatParseM(const Format<T>& f, std::string_view text) {
  return detail::format::toAction<M, T>(formatParseEither(f, text));
}

// ---------------------------------------------------------------------------
// The interfaces. Format is their one implementation.
//
// IsoVariant<F>: isoMap(f, g, fa), f: A -> B for reading, g: B -> A for printing.
// Productish<F> (requires IsoVariant): pUnit, pPair (<**>), pSeqRight (**>),
//   pSeqLeft (<**); pSeqRight/pSeqLeft default to pPair and isoMap.
// Summish<F> (requires IsoVariant): pVoid, pEither (<++>).
// Laws: isoMap(f, g) with f, g inverse keeps the texts and the readings;
// pPair(pUnit, fa) reads and prints as fa.

template <class F>
struct IsoVariant;
template <class F>
struct Productish;
template <class F>
struct Summish;

template <class Self, class F>
struct ProductishDefaults {
  template <class A>
  static App<F, A> pSeqRight(const App<F, Unit>& u, const App<F, A>& fa) {
    return IsoVariant<F>::isoMap([](std::pair<Unit, A>&& p) { return std::move(p.second); },
                                 [](const A& a) { return std::pair<Unit, A>(Unit{}, a); }, Self::pPair(u, fa));
  }
  template <class A>
  static App<F, A> pSeqLeft(const App<F, A>& fa, const App<F, Unit>& u) {
    return IsoVariant<F>::isoMap([](std::pair<A, Unit>&& p) { return std::move(p.first); },
                                 [](const A& a) { return std::pair<A, Unit>(a, Unit{}); }, Self::pPair(fa, u));
  }
};

template <>
struct IsoVariant<TyFormat> {
  template <class Fn, class Gn, class A, class B = std::decay_t<std::invoke_result_t<Fn&, A&&>>>
  static Format<B> isoMap(Fn f, Gn g, const Format<A>& fa) {
    auto p = fa.formatShowM.printer();
    return Format<B>(detail::format::makeNestingPrinter<B>([g = std::move(g), p](const B& b, String& out) {
                       return p->print(g(b), out);
                     }),
                     readp::fmap(std::move(f), fa.formatReadP));
  }
};

template <>
struct Productish<TyFormat> : ProductishDefaults<Productish<TyFormat>, TyFormat> {
  static Format<Unit> pUnit();
  template <class A, class B>
  static Format<std::pair<A, B>> pPair(const Format<A>& fa, const Format<B>& fb) {
    auto pa = fa.formatShowM.printer();
    auto pb = fb.formatShowM.printer();
    return Format<std::pair<A, B>>(
        detail::format::makeNestingPrinter<std::pair<A, B>>([pa, pb](const std::pair<A, B>& x, String& out) {
          return pa->print(x.first, out) && pb->print(x.second, out);
        }),
        readp::liftA2([](const A& a, B&& b) { return std::pair<A, B>(a, std::move(b)); }, fa.formatReadP,
                      fb.formatReadP));
  }
  template <class A>
  static Format<A> pSeqRight(const Format<Unit>& u, const Format<A>& fa) {
    auto pu = u.formatShowM.printer();
    auto pa = fa.formatShowM.printer();
    return Format<A>(detail::format::makeNestingPrinter<A>([pu, pa](const A& x, String& out) {
                       return pu->print(Unit{}, out) && pa->print(x, out);
                     }),
                     readp::then(u.formatReadP, fa.formatReadP));
  }
  template <class A>
  static Format<A> pSeqLeft(const Format<A>& fa, const Format<Unit>& u) {
    auto pu = u.formatShowM.printer();
    auto pa = fa.formatShowM.printer();
    return Format<A>(detail::format::makeNestingPrinter<A>([pu, pa](const A& x, String& out) {
                       return pa->print(x, out) && pu->print(Unit{}, out);
                     }),
                     readp::thenLeft(fa.formatReadP, u.formatReadP));
  }
};

template <>
struct Summish<TyFormat> {
  static Format<Void> pVoid();
  template <class A, class B>
  static Format<Either<A, B>> pEither(const Format<A>& fa, const Format<B>& fb) {
    auto pa = fa.formatShowM.printer();
    auto pb = fb.formatShowM.printer();
    return Format<Either<A, B>>(
        detail::format::makeNestingPrinter<Either<A, B>>([pa, pb](const Either<A, B>& x, String& out) {
          return x.isLeft() ? pa->print(x.left(), out) : pb->print(x.right(), out);
        }),
        readp::plus(readp::fmap([](A&& a) { return Either<A, B>(Left(std::move(a))); }, fa.formatReadP),
                    readp::fmap([](B&& b) { return Either<A, B>(Right(std::move(b))); }, fb.formatReadP)));
  }
};

// Whether F implements each interface, probed at Int elements as generic
// code calls them.
template <class F>
concept IsIsoVariant = requires(Int (*f)(Int), const App<F, Int>& fa) {
  { IsoVariant<F>::isoMap(f, f, fa) } -> std::same_as<App<F, Int>>;
};
template <class F>
concept IsProductish = IsIsoVariant<F> && requires(const App<F, Int>& fa, const App<F, Unit>& u) {
  { Productish<F>::pUnit() } -> std::same_as<App<F, Unit>>;
  { Productish<F>::pPair(fa, fa) } -> std::same_as<App<F, std::pair<Int, Int>>>;
  { Productish<F>::pSeqRight(u, fa) } -> std::same_as<App<F, Int>>;
  { Productish<F>::pSeqLeft(fa, u) } -> std::same_as<App<F, Int>>;
};
template <class F>
concept IsSummish = IsIsoVariant<F> && requires(const App<F, Int>& fa) {
  { Summish<F>::pVoid() } -> std::same_as<App<F, Void>>;
  { Summish<F>::pEither(fa, fa) } -> std::same_as<App<F, Either<Int, Int>>>;
};

// Free forms, dispatching on the format's type.
template <class Fn, class Gn, class FA>
auto isoMap(Fn f, Gn g, const FA& fa) {
  return IsoVariant<TagOf<FA>>::isoMap(std::move(f), std::move(g), fa);
}
template <class F = TyFormat>
App<F, Unit> pUnit() {
  return Productish<F>::pUnit();
}
template <class FA, class FB>
auto pPair(const FA& fa, const FB& fb) {
  return Productish<TagOf<FA>>::pPair(fa, fb);
}
template <class FU, class FA>
auto pSeqRight(const FU& u, const FA& fa) {
  return Productish<TagOf<FA>>::pSeqRight(u, fa);
}
template <class FA, class FU>
auto pSeqLeft(const FA& fa, const FU& u) {
  return Productish<TagOf<FA>>::pSeqLeft(fa, u);
}
template <class F = TyFormat>
App<F, Void> pVoid() {
  return Summish<F>::pVoid();
}
template <class FA, class FB>
auto pEither(const FA& fa, const FB& fb) {
  return Summish<TagOf<FA>>::pEither(fa, fb);
}

// ---------------------------------------------------------------------------
// Building blocks

namespace detail::format {
// The readings of p through a partial function: alternatives whose value it
// rejects are dropped.
template <class A, class Fn, class B = typename std::decay_t<std::invoke_result_t<Fn&, A&&>>::value_type>
ReadP<B> readMapMaybe(const ReadP<A>& p, Fn f) {
  return readp::bind(p, [f = std::move(f)](A&& a) -> ReadP<B> {
    Maybe<B> b = f(std::move(a));
    if (!b) return readp::pfail<B>();
    return readp::pure(std::move(*b));
  });
}
}  // namespace detail::format

// Partial conversions both ways: f for reading (Nothing drops the reading),
// g for printing (Nothing refuses the value).
template <class Fn, class Gn, class A,
          class B = typename std::decay_t<std::invoke_result_t<Fn&, A&&>>::value_type>
Format<B> mapMFormat(Fn f, Gn g, const Format<A>& fa) {
  auto p = fa.formatShowM.printer();
  return Format<B>(detail::format::makeNestingPrinter<B>([g = std::move(g), p](const B& b, String& out) {
                     Maybe<A> a = g(b);
                     return a && p->print(*a, out);
                   }),
                   detail::format::readMapMaybe(fa.formatReadP, std::move(f)));
}

template <class Pred, class A>
Format<A> filterFormat(Pred test, const Format<A>& fa) {
  return mapMFormat([test](A&& a) -> Maybe<A> { return test(a) ? Maybe<A>(std::move(a)) : Nothing; },
                    [test](const A& a) -> Maybe<A> { return test(a) ? Maybe<A>(a) : Nothing; }, fa);
}

// Values from lo to hi inclusive (lo compared first).
template <class A>
Format<A> clipFormat(std::pair<A, A> range, const Format<A>& fa) {
  return filterFormat([lo = std::move(range.first), hi = std::move(range.second)](const A& a) {
    return !(a < lo) && !(hi < a);
  }, fa);
}

// An enumeration through its numbering (Enum's fromEnum/toEnum).
template <class E>
Format<E> enumMap(const Format<Int>& fi) {
  return isoMap([](Int&& n) { return Enum<E>::toEnum(n); }, [](const E& e) { return Enum<E>::fromEnum(e); }, fi);
}

// The unit value as exactly this text.
Format<Unit> literalFormat(String text);

// v prints as text; other values by the inner printer; reading unchanged.
template <class A>
Format<A> specialCaseShowFormat(std::pair<A, String> special, const Format<A>& fa) {
  auto p = fa.formatShowM.printer();
  return Format<A>(detail::format::makeNestingPrinter<A>(
                       [v = std::move(special.first), t = std::move(special.second), p](const A& x, String& out) {
                         if (x == v) {
                           out += t;
                           return true;
                         }
                         return p->print(x, out);
                       }),
                   fa.formatReadP);
}
// As specialCaseShowFormat, and the text reads as v beside the inner reader.
template <class A>
Format<A> specialCaseFormat(std::pair<A, String> special, const Format<A>& fa) {
  ReadP<A> r = readp::plus(readp::then(readp::string(special.second), readp::pure(special.first)), fa.formatReadP);
  Format<A> s = specialCaseShowFormat(std::move(special), fa);
  return Format<A>(s.formatShowM.printer(), std::move(r));
}
// v as the empty text.
template <class A>
Format<A> optionalFormat(A v, const Format<A>& fa) {
  return specialCaseFormat(std::pair<A, String>(std::move(v), String()), fa);
}

// A table of texts: printing takes the first entry of the value; reading
// takes the first entry whose text begins the input and tries no later one.
template <class A>
Format<A> casesFormat(std::vector<std::pair<A, String>> cases) {
  auto shared = std::make_shared<const std::vector<std::pair<A, String>>>(std::move(cases));
  ReadP<A> r = readp::pfail<A>();
  for (auto it = shared->rbegin(); it != shared->rend(); ++it)
    r = readp::leftBiased(readp::then(readp::string(it->second), readp::pure(it->first)), r);
  return Format<A>(detail::format::makePrinter<A>([shared](const A& x, String& out) {
                     for (const auto& [v, t] : *shared) {
                       if (v == x) {
                         out += t;
                         return true;
                       }
                     }
                     return false;
                   }),
                   std::move(r));
}

// +1 as "+", 0 as "+", -1 as "-"; reading "+" gives +1.
template <class T>
Format<T> mandatorySignFormat() {
  return casesFormat<T>({{T(1), "+"}, {T(0), "+"}, {T(-1), "-"}});
}
// +1 and 0 as the empty text, -1 as "-"; reading "+" gives +1, else "-"
// gives -1, else +1 without consuming input.
template <class T>
Format<T> optionalSignFormat() {
  auto shown = casesFormat<T>({{T(1), ""}, {T(0), ""}, {T(-1), "-"}});
  ReadP<T> r = readp::leftBiased(readp::then(readp::char_(U'+'), readp::pure(T(1))),
                                 readp::leftBiased(readp::then(readp::char_(U'-'), readp::pure(T(-1))),
                                                   readp::pure(T(1))));
  return Format<T>(shown.formatShowM.printer(), std::move(r));
}

// ---------------------------------------------------------------------------
// Numbers

// The number types of integerFormat / decimalFormat:
//   appendMagnitude(x, out)   the digits of |x| ("." and all fraction digits
//                             for a fixed-point type), as the standard text
//                             form shows them after any "-"
//   fromDigits(neg, int, frac) the value of the digits, negated for neg;
//                             Nothing when it does not fit the type
template <class T>
struct FormatNumber;

namespace detail::format {
// Appends the decimal digits of u.
inline void appendWord(Word u, String& out) {
  char buf[24];
  char* e = buf + sizeof buf;
  char* p = e;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  out.append(p, e);
}
// Digits to a magnitude; false when it exceeds limit.
inline bool wordOfDigits(std::string_view ds, Word limit, Word& v) {
  v = 0;
  for (char c : ds) {
    auto d = static_cast<Word>(c - '0');
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  return true;
}
void appendIntegerMagnitude(const Integer& x, String& out);
Integer integerOfDigits(std::string_view ds);
// |count| / 10^k as "int.fraction" with exactly k fraction digits.
void appendFixedMagnitude(const Integer& count, int k, String& out);
// The count of 10^-k units of int.frac, frac cut after k digits.
Integer fixedCountOfDigits(std::string_view intDigits, std::string_view fracDigits, int k);
}  // namespace detail::format

template <class T>
  requires(std::signed_integral<T> && !std::same_as<T, bool>)
struct FormatNumber<T> {
  static constexpr bool fixedPoint = false;
  static bool negative(const T& x) { return x < 0; }
  static void appendMagnitude(const T& x, String& out) {
    Word u = x < 0 ? Word(0) - static_cast<Word>(x) : static_cast<Word>(x);
    detail::format::appendWord(u, out);
  }
  static Maybe<T> fromDigits(bool neg, std::string_view ds, std::string_view fs) {
    if (!fs.empty()) return Nothing;  // a whole number has no fraction
    Word lim = neg ? Word(std::numeric_limits<T>::max()) + 1 : Word(std::numeric_limits<T>::max());
    Word v;
    if (!detail::format::wordOfDigits(ds, lim, v)) return Nothing;
    return neg ? static_cast<T>(Word(0) - v) : static_cast<T>(v);
  }
};

template <>
struct FormatNumber<Integer> {
  static constexpr bool fixedPoint = false;
  static bool negative(const Integer& x) { return x.signum() < 0; }
  static void appendMagnitude(const Integer& x, String& out) {
    if (x.isSmall()) {
      Int64 v = x.smallValue();
      detail::format::appendWord(v < 0 ? Word(0) - static_cast<Word>(v) : static_cast<Word>(v), out);
    } else {
      detail::format::appendIntegerMagnitude(x, out);
    }
  }
  static Maybe<Integer> fromDigits(bool neg, std::string_view ds, std::string_view fs) {
    if (!fs.empty()) return Nothing;  // a whole number has no fraction
    Word v;
    if (ds.size() <= 18 && detail::format::wordOfDigits(ds, Word(1) << 62, v)) {
      auto s = static_cast<Int64>(v);
      return Integer(neg ? -s : s);
    }
    Integer n = detail::format::integerOfDigits(ds);
    return neg ? -n : n;
  }
};

template <HasResolution E>
struct FormatNumber<Fixed<E>> {
  static constexpr bool fixedPoint = true;
  static bool negative(const Fixed<E>& x) { return x.value().signum() < 0; }
  static void appendMagnitude(const Fixed<E>& x, String& out) {
    const Integer& c = x.value();
    if (c.isSmall() && c.smallValue() != std::numeric_limits<Int64>::min()) {
      Int64 v = c.smallValue();
      auto u = static_cast<Word>(v < 0 ? -v : v);
      auto res = static_cast<Word>(E::resolution);
      detail::format::appendWord(u / res, out);
      if constexpr (E::digits > 0) {
        out.push_back('.');
        Word f = u % res;
        char buf[20];
        for (int i = E::digits - 1; i >= 0; --i) {
          buf[i] = static_cast<char>('0' + f % 10);
          f /= 10;
        }
        out.append(buf, static_cast<std::size_t>(E::digits));
      }
    } else {
      detail::format::appendFixedMagnitude(c, E::digits, out);
    }
  }
  static Maybe<Fixed<E>> fromDigits(bool neg, std::string_view ds, std::string_view fs) {
    Integer c = detail::format::fixedCountOfDigits(ds, fs, E::digits);
    return MkFixed<E>(neg ? -c : c);
  }
};

template <class T>
concept IsFormatNumber = requires(const T& x, String& out) {
  { FormatNumber<T>::negative(x) } -> std::same_as<bool>;
  FormatNumber<T>::appendMagnitude(x, out);
};

// "." and the fraction digits without trailing zeros; "" for a zero fraction.
String trimTrailing(String fraction);

// The text of a number from its standard text form (showFn), by the sign
// option and the least count of integer digits; Nothing where NoSign meets a
// negative number.
template <class ShowFn, class T>
Maybe<String> showNumber(SignOption s, Maybe<Int> digits, ShowFn showFn, const T& x);

namespace detail::format {
Maybe<String> showNumberText(SignOption s, Maybe<Int> digits, const String& text);

template <class T>
bool printNumber(SignOption s, Int n, const T& x, String& out) {
  bool neg = FormatNumber<T>::negative(x);
  if (neg) {
    if (s == NoSign) return false;
    out.push_back('-');
  } else if (s == PosNegSign) {
    out.push_back('+');
  }
  std::size_t at = out.size();
  FormatNumber<T>::appendMagnitude(x, out);
  std::size_t intEnd = out.size();
  if constexpr (FormatNumber<T>::fixedPoint) {
    intEnd = out.find('.', at);
    if (intEnd == String::npos) {
      intEnd = out.size();
    } else {
      std::size_t last = out.find_last_not_of('0');
      out.resize(last == intEnd ? intEnd : last + 1);
    }
  }
  auto len = static_cast<Int>(intEnd - at);
  if (len < n) out.insert(at, static_cast<std::size_t>(n - len), '0');
  return true;
}

ReadP<bool> signReader(SignOption s);
// Exactly n ASCII digits (n >= 1), or one or more (every length, shorter
// first) for n < 1. The texts are views of the input, valid while the parse
// runs, so a run of k digits costs O(k) however many lengths are read.
ReadP<std::string_view> digitsReader(Int n);
// Optionally "." or "," and one or more digits: the digits after the point.
ReadP<std::string_view> fractionReader();
}  // namespace detail::format

template <class ShowFn, class T>
Maybe<String> showNumber(SignOption s, Maybe<Int> digits, ShowFn showFn, const T& x) {
  return detail::format::showNumberText(s, digits, String(showFn(x)));
}

// A whole number: sign, then exactly n digits (or one or more without n).
// A value that does not fit the type gives no reading.
template <IsFormatNumber T>
Format<T> integerFormat(SignOption s, Maybe<Int> digits) {
  Int n = digits ? *digits : 0;
  auto reader = detail::format::readMapMaybe(
      readp::liftA2([](const bool& neg, std::string_view&& ds) { return std::pair<bool, std::string_view>(neg, ds); },
                    detail::format::signReader(s), detail::format::digitsReader(n)),
      [](std::pair<bool, std::string_view>&& p) { return FormatNumber<T>::fromDigits(p.first, p.second, {}); });
  return Format<T>(detail::format::makePrinter<T>(
                       [s, n](const T& x, String& out) { return detail::format::printNumber(s, n, x, out); }),
                   std::move(reader));
}

// A number with an optional fraction after "." or "," (printed with ".",
// without trailing zeros); a fixed-point type keeps its own fraction digits.
template <IsFormatNumber T>
Format<T> decimalFormat(SignOption s, Maybe<Int> digits) {
  Int n = digits ? *digits : 0;
  using Digits = std::pair<std::string_view, std::string_view>;
  using Parts = std::pair<bool, Digits>;
  auto body = readp::liftA2([](const std::string_view& ds, std::string_view&& fs) { return Digits(ds, fs); },
                            detail::format::digitsReader(n), detail::format::fractionReader());
  auto reader = detail::format::readMapMaybe(
      readp::liftA2([](const bool& neg, Digits&& b) { return Parts(neg, b); }, detail::format::signReader(s), body),
      [](Parts&& p) { return FormatNumber<T>::fromDigits(p.first, p.second.first, p.second.second); });
  return Format<T>(detail::format::makePrinter<T>(
                       [s, n](const T& x, String& out) { return detail::format::printNumber(s, n, x, out); }),
                   std::move(reader));
}

}  // namespace strata::time
