// Text forms. Show<T> is the interface: showsPrec(d, x, out) appends the text
// of x at precedence d (parenthesised where d demands it); show(x) returns it.
// Implementations are specialisations of Show<T> with static members, usually
// deriving ShowDefaults<Self, T> for show and showList; a type without its own
// showList gets the standard list form "[a,b,c]". Char replaces showList, so a
// list of characters shows as a string literal, as a String does.
//
//   String s = show(Just(-3));                 // "Just (-3)"
//   String t; showsPrec(11, x, t);             // appends
//   ShowS f = showString("x = ") + shows(42);  // a stored shower
//
// Operations: showsPrec (required), show, showList (defaults). Laws: show(x)
// is showsPrec(0, x) on an empty text; showsPrec only appends. Inside an
// implementation deriving ShowDefaults, call the free list form qualified
// (strata::showList), since the inherited member hides it.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Fwd/Values.hpp"
#include "strata/Range.hpp"
#include "strata/SharedNode.hpp"
#include "strata/TyCon.hpp"

namespace strata {

// Show has no primary (Fwd/Interfaces.hpp declares it): no text form. The
// value types shown below (Fwd/Values.hpp) need their headers only where
// such values are shown.

namespace platform::detail {
template <class I>
concept KeepsShow = requires {
  { I::show(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsShowsPrec = requires {
  { I::showsPrec(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
}  // namespace platform::detail

// An implementation through ShowDefaults that defines neither showsPrec nor
// show is none.
template <class T>
concept IsShow = requires(Int d, const T& x, String& out) {
  { Show<T>::showsPrec(d, x, out) } -> std::same_as<void>;
} && !(platform::detail::KeepsShow<Show<T>> && platform::detail::KeepsShowsPrec<Show<T>>);

template <IsShow T>
void showsPrec(Int d, const T& x, String& out) {
  Show<T>::showsPrec(d, x, out);
}

// ---------------------------------------------------------------------------
// Lists

namespace platform::detail {
template <class R>
using RangeElement = std::remove_cvref_t<RangeReference<const R>>;
template <class T, class R>
concept HasShowList = requires(const R& xs, String& out) { Show<T>::showList(xs, out); };
}  // namespace platform::detail

// The standard list form with showElem(x, out) for each element (at
// precedence 0): "[", the elements separated by ",", "]".
template <class F, InputRange R>
void showListWith(F&& showElem, const R& xs, String& out) {
  out.push_back('[');
  bool first = true;
  for (auto&& x : xs) {
    if (!first) out.push_back(',');
    first = false;
    showElem(x, out);
  }
  out.push_back(']');
}

// The list form of the element type: Show<T>::showList where the element's
// implementation has one, the standard form otherwise.
template <InputRange R>
  requires IsShow<platform::detail::RangeElement<R>>
void showList(const R& xs, String& out) {
  using T = platform::detail::RangeElement<R>;
  if constexpr (platform::detail::HasShowList<T, R>) {
    Show<T>::showList(xs, out);
  } else {
    showListWith([](const T& x, String& o) { Show<T>::showsPrec(0, x, o); }, xs, out);
  }
}

template <class T>
String show(const T& x)
  requires IsShow<T>
{
  if constexpr (requires { { Show<T>::show(x) } -> std::convertible_to<String>; }) {
    return Show<T>::show(x);
  } else {
    String out;
    Show<T>::showsPrec(0, x, out);
    return out;
  }
}

// Defaults through Self: show from showsPrec, showList in the standard form.
// A Self that defines show alone gets showsPrec from it (precedence ignored);
// defining neither is a compile error.
template <class Self, class T>
struct ShowDefaults {
  static KeepsDefault show(DefaultProbe);
  static KeepsDefault showsPrec(DefaultProbe);
  static String show(const T& x) {
    String out;
    Self::showsPrec(0, x, out);
    return out;
  }
  static void showsPrec(Int, const T& x, String& out) {
    static_assert(!platform::detail::KeepsShow<Self>, "a Show implementation must define showsPrec or show");
    out += Self::show(x);
  }
  template <InputRange R>
  static void showList(const R& xs, String& out) {
    showListWith([](const T& x, String& o) { Self::showsPrec(0, x, o); }, xs, out);
  }
};

// ---------------------------------------------------------------------------
// ShowS: a stored shower, a cheap-to-copy callable that appends its text.
// Composition runs left to right: (f + g)(out) appends f's text, then g's.
// Running a composition nests one call per level, so it suits the few parts
// of a hand-written text form; a long list is shown with showList instead.

class ShowS {
 public:
  using Plain = void (*)(String&);

  // The shower that appends nothing.
  constexpr ShowS() noexcept : plain_(&appendNothing) {}
  constexpr ShowS(Plain f) noexcept : plain_(f) {}
  template <class F>
    requires(std::invocable<const F&, String&> && !std::same_as<std::decay_t<F>, ShowS> &&
             !std::convertible_to<F, Plain>)
  ShowS(F f) : held_(strata::makeSharedAs<const Base, const Holder<std::decay_t<F>>>(std::move(f))) {}

  void operator()(String& out) const {
    if (plain_) {
      plain_(out);
    } else {
      held_->run(out);
    }
  }
  // The text on its own (the shower applied to the empty text).
  String text() const {
    String out;
    (*this)(out);
    return out;
  }

 private:
  static void appendNothing(String&) {}
  struct Base {
    virtual ~Base() = default;
    virtual void run(String& out) const = 0;
  };
  template <class F>
  struct Holder final : Base {
    explicit Holder(F g) : f(std::move(g)) {}
    void run(String& out) const override { f(out); }
    F f;
  };
  Plain plain_ = nullptr;
  std::shared_ptr<const Base> held_;
};

inline ShowS compose(ShowS f, ShowS g) {
  return ShowS([f = std::move(f), g = std::move(g)](String& out) {
    f(out);
    g(out);
  });
}
inline ShowS operator+(ShowS f, ShowS g) { return compose(std::move(f), std::move(g)); }

inline ShowS showString(String s) {
  return ShowS([s = std::move(s)](String& out) { out += s; });
}
ShowS showChar(Char c);
inline ShowS showParen(bool parenthesise, ShowS p) {
  if (!parenthesise) return p;
  return ShowS([p = std::move(p)](String& out) {
    out.push_back('(');
    p(out);
    out.push_back(')');
  });
}
namespace platform::detail {
inline void appendSpace(String& out) { out.push_back(' '); }
}  // namespace platform::detail
inline constinit const ShowS showSpace{&platform::detail::appendSpace};

// showsPrec and shows as stored showers (x is copied into the shower).
template <IsShow T>
ShowS showsPrec(Int d, const T& x) {
  return ShowS([d, x](String& out) { Show<T>::showsPrec(d, x, out); });
}
template <IsShow T>
ShowS shows(const T& x) {
  return showsPrec(0, x);
}
template <IsShow T>
void shows(const T& x, String& out) {
  Show<T>::showsPrec(0, x, out);
}

// ---------------------------------------------------------------------------
// Character and string literals

// Appends c as it appears inside a literal, without quotes: the platform's
// escapes ("\\n", "\\DEL", "\\SOH", "\\1234" for c >= 127 but DEL, ...).
// next is the character that will follow (0 for none): "\\&" is appended after
// a numeric escape followed by a digit and after "\\SO" followed by 'H'.
// '"' and '\'' are not escaped here (the literal's quotes decide that).
void showLitChar(Char c, String& out, Char next = 0);
// The characters of a UTF-8 text as inside a string literal, without the
// quotes: showLitChar's escapes, '"' escaped, "\\&" where needed.
void showLitString(std::string_view s, String& out);
// The same for any range of Char (a List<Char>, a std::u32string).
template <InputRange R>
  requires std::same_as<platform::detail::RangeElement<R>, Char>
void showLitString(const R& cs, String& out);

namespace platform::detail {
// The escaper's memory between characters: which escape was written last.
enum class Pending : unsigned char { None, Numeric, SO };
void appendLitChar(Char c, String& out, Pending& pending, bool inString);
}  // namespace platform::detail

template <InputRange R>
  requires std::same_as<platform::detail::RangeElement<R>, Char>
void showLitString(const R& cs, String& out) {
  auto pending = platform::detail::Pending::None;
  for (Char c : cs) platform::detail::appendLitChar(c, out, pending, true);
}

// ---------------------------------------------------------------------------
// Numbers

template <class T>
concept ShowIntegral =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
    !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
    !std::same_as<T, char32_t>;

// The decimal digits of a non-negative number; a negative one raises
// "Numeric.showInt: can't show negative numbers".
[[noreturn]] void showIntNegativeError();
template <ShowIntegral T>
void showInt(T x, String& out) {
  if constexpr (std::is_signed_v<T>) {
    if (x < 0) showIntNegativeError();
  }
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  out.append(buf, r.ptr);
}

// The digits of a non-negative n in base, toDigit(value) giving the (ASCII)
// character of each digit; a negative n raises
// "Numeric.showIntAtBase: applied to negative number " and the number, a base
// below 2 "Numeric.showIntAtBase: applied to unsupported base " and the base.
[[noreturn]] void showIntAtBaseError(bool badBase, Int value);
template <class F, ShowIntegral T>
void showIntAtBase(Int base, F&& toDigit, T n, String& out) {
  if (base <= 1) showIntAtBaseError(true, base);
  if constexpr (std::is_signed_v<T>) {
    if (n < 0) showIntAtBaseError(false, static_cast<Int>(n));
  }
  auto u = static_cast<Word>(n);
  auto b = static_cast<Word>(base);
  char buf[72];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>(toDigit(static_cast<Int>(u % b)));
    u /= b;
  } while (u != 0);
  out.append(p, buf + sizeof buf);
}
// Lower-case hexadecimal and octal digits of a non-negative number.
template <ShowIntegral T>
void showHex(T n, String& out) {
  showIntAtBase(16, [](Int k) { return static_cast<Char>(k < 10 ? '0' + k : 'a' + k - 10); }, n, out);
}
template <ShowIntegral T>
void showOct(T n, String& out) {
  showIntAtBase(8, [](Int k) { return static_cast<Char>('0' + k); }, n, out);
}

// Decimal text with a leading '-' for negatives, the whole in parentheses
// when negative and d > 6.
template <ShowIntegral T>
void showSigned(Int d, T x, String& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  bool paren = d > 6 && x < 0;
  if (paren) out.push_back('(');
  out.append(buf, r.ptr);
  if (paren) out.push_back(')');
}

namespace platform::detail {
template <ShowIntegral T>
struct MachineShow : ShowDefaults<Show<T>, T> {
  static void showsPrec(Int d, const T& x, String& out) { showSigned(d, x, out); }
};
}  // namespace platform::detail
#define STRATA_PP_SHOW_MACHINE(T) template <> struct Show<T> : platform::detail::MachineShow<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_SHOW_MACHINE)
#undef STRATA_PP_SHOW_MACHINE

// The shortest decimal digits that read back as x (|x| > 0 and finite) and
// the exponent e with |x| = 0.d1d2... * 10^e; zero gives ({0}, 0).
struct FloatDigits {
  std::vector<int> digits;
  Int exponent = 0;
};
FloatDigits floatToDigits(Double x);
FloatDigits floatToDigits(Float x);

// The platform's general form without parentheses: fixed notation with at
// least one fraction digit when 0.1 <= |x| < 10^7 ("0.1", "1.0",
// "123456.789"), else d.ddd e exp ("1.0e-2", "1.0e7"); "NaN", "Infinity",
// a leading '-' for negatives and negative zero.
void showFloat(Double x, String& out);
void showFloat(Float x, String& out);
// showFloat in parentheses when d > 6 and the number is negative (or -0.0).
void showSignedFloat(Int d, Double x, String& out);
void showSignedFloat(Int d, Float x, String& out);

template <>
struct Show<Double> : ShowDefaults<Show<Double>, Double> {
  static void showsPrec(Int d, const Double& x, String& out) { showSignedFloat(d, x, out); }
};
template <>
struct Show<Float> : ShowDefaults<Show<Float>, Float> {
  static void showsPrec(Int d, const Float& x, String& out) { showSignedFloat(d, x, out); }
};

// ---------------------------------------------------------------------------
// Standard instances

template <>
struct Show<Bool> : ShowDefaults<Show<Bool>, Bool> {
  static void showsPrec(Int, const Bool& x, String& out) { out += x ? "True" : "False"; }
};

template <>
struct Show<Char> : ShowDefaults<Show<Char>, Char> {
  static void showsPrec(Int d, const Char& c, String& out);
  // A list of characters is a string literal.
  template <InputRange R>
  static void showList(const R& cs, String& out) {
    out.push_back('"');
    showLitString(cs, out);
    out.push_back('"');
  }
};

template <>
struct Show<String> : ShowDefaults<Show<String>, String> {
  static void showsPrec(Int d, const String& s, String& out);
};
template <>
struct Show<std::string_view> : ShowDefaults<Show<std::string_view>, std::string_view> {
  static void showsPrec(Int d, const std::string_view& s, String& out);
};

template <>
struct Show<std::u32string> : ShowDefaults<Show<std::u32string>, std::u32string> {
  static void showsPrec(Int, const std::u32string& s, String& out) { Show<Char>::showList(s, out); }
};

template <>
struct Show<Unit> : ShowDefaults<Show<Unit>, Unit> {
  static void showsPrec(Int, const Unit&, String& out) { out += "()"; }
};

template <>
struct Show<Ordering> : ShowDefaults<Show<Ordering>, Ordering> {
  static void showsPrec(Int, const Ordering& o, String& out) {
    out += o == LT ? "LT" : o == EQ ? "EQ" : "GT";
  }
};

template <IsShow T>
struct Show<Maybe<T>> : ShowDefaults<Show<Maybe<T>>, Maybe<T>> {
  static void showsPrec(Int d, const Maybe<T>& m, String& out) {
    if (!m) {
      out += "Nothing";
      return;
    }
    if (d > 10) out.push_back('(');
    out += "Just ";
    Show<T>::showsPrec(11, *m, out);
    if (d > 10) out.push_back(')');
  }
};

template <IsShow A, IsShow B>
struct Show<std::pair<A, B>> : ShowDefaults<Show<std::pair<A, B>>, std::pair<A, B>> {
  static void showsPrec(Int, const std::pair<A, B>& p, String& out) {
    out.push_back('(');
    Show<A>::showsPrec(0, p.first, out);
    out.push_back(',');
    Show<B>::showsPrec(0, p.second, out);
    out.push_back(')');
  }
};

// Tuples of every size but one ("()" for the empty one).
template <IsShow... Ts>
  requires(sizeof...(Ts) != 1)
struct Show<std::tuple<Ts...>> : ShowDefaults<Show<std::tuple<Ts...>>, std::tuple<Ts...>> {
  static void showsPrec(Int, const std::tuple<Ts...>& t, String& out) {
    out.push_back('(');
    std::apply(
        [&](const Ts&... xs) {
          bool first = true;
          ((out += first ? "" : ",", first = false, Show<Ts>::showsPrec(0, xs, out)), ...);
        },
        t);
    out.push_back(')');
  }
};

// A vector shows as a list (so a vector of Char as a string literal).
template <IsShow T>
struct Show<std::vector<T>> : ShowDefaults<Show<std::vector<T>>, std::vector<T>> {
  static void showsPrec(Int, const std::vector<T>& xs, String& out) { strata::showList(xs, out); }
};

// A list shows through its element's list form: List<Char> as a string
// literal, exactly as a String.
template <IsShow T>
struct Show<List<T>> : ShowDefaults<Show<List<T>>, List<T>> {
  static void showsPrec(Int, const List<T>& xs, String& out) { strata::showList(xs, out); }
};

// "x :| [y,z]": the constructor is infix at precedence 5.
template <IsShow T>
struct Show<NonEmpty<T>> : ShowDefaults<Show<NonEmpty<T>>, NonEmpty<T>> {
  static void showsPrec(Int d, const NonEmpty<T>& xs, String& out) {
    if (d > 5) out.push_back('(');
    Show<T>::showsPrec(6, xs.head(), out);
    out += " :| ";
    strata::showList(xs.tail(), out);
    if (d > 5) out.push_back(')');
  }
};

template <IsShow E, IsShow A>
struct Show<Either<E, A>> : ShowDefaults<Show<Either<E, A>>, Either<E, A>> {
  static void showsPrec(Int d, const Either<E, A>& x, String& out) {
    if (d > 10) out.push_back('(');
    if (x.isLeft()) {
      out += "Left ";
      Show<E>::showsPrec(11, x.left(), out);
    } else {
      out += "Right ";
      Show<A>::showsPrec(11, x.right(), out);
    }
    if (d > 10) out.push_back(')');
  }
};

namespace platform::detail {
// The values of a range of deferred values, each forced when it is reached.
template <class T, class R>
struct Forced {
  using Base = RangeIterator<const R>;
  using End = decltype(std::ranges::end(std::declval<const R&>()));
  struct iterator {
    using iterator_concept = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    Base at;
    const T& operator*() const { return (*at).force(); }
    iterator& operator++() {
      ++at;
      return *this;
    }
    void operator++(int) { ++at; }
    friend bool operator==(const iterator& i, const End& e) { return i.at == e; }
  };
  const R* xs;
  iterator begin() const { return {std::ranges::begin(*xs)}; }
  End end() const { return std::ranges::end(*xs); }
};
}  // namespace platform::detail

// A deferred value shows as its value (forcing it); a list of them in the
// value's list form, so a List<Lazy<Char>> is a string literal too.
template <IsShow T>
struct Show<Lazy<T>> : ShowDefaults<Show<Lazy<T>>, Lazy<T>> {
  static void showsPrec(Int d, const Lazy<T>& x, String& out) { Show<T>::showsPrec(d, x.force(), out); }
  template <InputRange R>
  static void showList(const R& xs, String& out) {
    strata::showList(platform::detail::Forced<T, R>{&xs}, out);
  }
};

// "n % d" at precedence 7, the numerator and denominator at precedence 8.
template <class T>
  requires IsShow<T>
struct Show<Ratio<T>> {
  static void showsPrec(Int d, const Ratio<T>& r, String& out) {
    if (d > 7) out += '(';
    Show<T>::showsPrec(8, r.numerator(), out);
    out += " % ";
    Show<T>::showsPrec(8, r.denominator(), out);
    if (d > 7) out += ')';
  }
};

// All fraction digits; a negative value is parenthesised at precedence above 6.
template <HasResolution E>
struct Show<Fixed<E>> {
  static void showsPrec(Int d, const Fixed<E>& x, String& out) {
    bool paren = d > 6 && x.value().signum() < 0;
    if (paren) out += '(';
    out += showFixed(false, x);
    if (paren) out += ')';
  }
};

// A box shows as the value it holds.
template <IsShow T>
struct Show<Box<T>> : ShowDefaults<Show<Box<T>>, Box<T>> {
  static void showsPrec(Int d, const Box<T>& x, String& out) { Show<T>::showsPrec(d, *x, out); }
};

// Decimal; a negative number is parenthesised at precedence above 6.
void showsPrecInteger(Int d, const Integer& x, String& out);
template <>
struct Show<Integer> {
  static void showsPrec(Int d, const Integer& x, String& out) { showsPrecInteger(d, x, out); }
};
template <>
struct Show<Natural> {
  static void showsPrec(Int d, const Natural& x, String& out);
};

// ---------------------------------------------------------------------------
// The standard derived forms, for hand-written implementations.

namespace platform::detail {
// A field is a value with a text form, a shower (Int d, String&) that takes
// the precedence, or a ShowS-like (String&) that ignores it.
template <class F>
void showField(Int d, const F& f, String& out) {
  if constexpr (IsShow<F>) {
    Show<F>::showsPrec(d, f, out);
  } else if constexpr (std::invocable<const F&, Int, String&>) {
    f(d, out);
  } else {
    static_assert(std::invocable<const F&, String&>,
                  "a field must have a text form or be a shower");
    f(out);
  }
}
}  // namespace platform::detail

// "Name f1 f2 ...", the fields at precedence 11, the whole in parentheses
// when d > 10 and there are fields.
template <class... Fields>
void showConstructor(Int d, std::string_view name, String& out, const Fields&... fields) {
  constexpr bool paren = sizeof...(Fields) > 0;
  if (paren && d > 10) out.push_back('(');
  out += name;
  ((out.push_back(' '), platform::detail::showField(11, fields, out)), ...);
  if (paren && d > 10) out.push_back(')');
}

// One field of a record for showRecord: its name and a reference to its value
// (or a shower, as for showConstructor). It refers to the value, so it lives
// only within the call it is built for.
class RecordField {
 public:
  template <class F>
  RecordField(std::string_view name, const F& value)
      : name_(name), value_(&value), show_([](const void* v, Int d, String& out) {
          platform::detail::showField(d, *static_cast<const F*>(v), out);
        }) {}
  std::string_view name() const { return name_; }
  void showValue(Int d, String& out) const { show_(value_, d, out); }

 private:
  std::string_view name_;
  const void* value_;
  void (*show_)(const void*, Int, String&);
};

// "Name {f = v, g = w}", the values at precedence 0, the whole in parentheses
// when d >= 11.
//   showRecord(d, "MkSystemTime", out, {{"systemSeconds", s}, {"systemNanoseconds", n}});
void showRecord(Int d, std::string_view name, String& out,
                std::initializer_list<RecordField> fields);


// ---------------------------------------------------------------------------
// The derived text form of a described type (Fwd/Describe.hpp): an
// enumeration's constructor name whatever the precedence; a constructor with
// fields as "Con f1 f2" (fields at precedence 11, parenthesised above 10); a
// record as "Con {f1 = v1, f2 = v2}" (parenthesised at 11 and above); an
// infix constructor "l :| r" with both sides at precedence + 1,
// parenthesised above its precedence.

template <describe::Described T>
  requires(!describe::replaces<Show, T>)
struct Show<T> : ShowDefaults<Show<T>, T> {
  static void showsPrec(Int d, const T& x, String& out) {
    if constexpr (describe::DescriptionOf<T>::kind == describe::Kind::Enumeration) {
      out += describe::DescriptionOf<T>::conNames[describe::conIndex(x)];
    } else {
      describe::visitCon(x, [&](auto ic) {
        constexpr std::size_t I = decltype(ic)::value;
        using C = describe::Con<T, I>;
        const auto& a = describe::alternative<I>(x);
        if constexpr (C::infix) {
          static_assert(describe::fieldCount<T, I> == 2, "an infix constructor has two fields");
          bool paren = d > C::precedence;
          if (paren) out.push_back('(');
          strata::showsPrec(C::precedence + 1, describe::field<T, I, 0>(a), out);
          out.push_back(' ');
          out += C::name;
          out.push_back(' ');
          strata::showsPrec(C::precedence + 1, describe::field<T, I, 1>(a), out);
          if (paren) out.push_back(')');
        } else if constexpr (C::isRecord) {
          [&]<std::size_t... J>(std::index_sequence<J...>) {
            showRecord(d, C::name, out,
                       {RecordField(C::memberNames[J], describe::field<T, I, J>(a))...});
          }(std::make_index_sequence<describe::fieldCount<T, I>>{});
        } else {
          describe::applyFields<T, I>(
              a, [&](const auto&... fs) { showConstructor(d, C::name, out, fs...); });
        }
      });
    }
  }
};

}  // namespace strata
