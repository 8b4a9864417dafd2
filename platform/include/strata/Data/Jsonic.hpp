// The JSON value model: a Value is an object (an ordered key map from text
// to values), an array, a string, a number (a Scientific), a truth value or
// null. ToJSON converts other types; the encoders give the compact text of
// strings, numbers, truth values and null as text builders.
//
//   Value v = Object_({{Text::pack("a"), toJSON(Int(1))}, {Text::pack("b"), Null}});
//   for (const auto& [k, x] : v.object().toAscList()) ...   // ascending keys
//   lazy::Builder s = encodeString(Text::pack("say \"hi\""));  // "\"say \\\"hi\\\"\""
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/Scientific.hpp"
#include "strata/Data/Text.hpp"
#include "strata/Data/Text/Lazy/Builder.hpp"
#include "strata/SharedRelease.hpp"

namespace strata::jsonic {

using text::Text;

// Writes at cur the escape of a byte that JSON strings escape (a quote, a
// backslash or a byte below 0x20; the short forms where JSON has one, else
// six bytes of hexadecimal code) and returns its end.
Word8* escapeByte(Word8* cur, Word8 c);
class Value;
using Member = std::pair<Text, Value>;

// Members in ascending key order, one per key.
class Object {
 public:
  Object();
  Object(const Object&) = default;
  Object(Object&&) noexcept = default;
  Object& operator=(const Object&) = default;
  Object& operator=(Object&&) noexcept = default;
  // Values nested a million deep are dropped by a loop.
  ~Object();
  // A later member replaces an earlier one with the same key.
  static Object fromList(std::vector<Member> members);
  const std::vector<Member>& toAscList() const;
  Int size() const;
  const Value* lookup(const Text& key) const;

 private:
  explicit Object(std::shared_ptr<const std::vector<Member>> m) : m_(std::move(m)) {}
  std::shared_ptr<const std::vector<Member>> m_;
};

class Array {
 public:
  Array();
  Array(const Array&) = default;
  Array(Array&&) noexcept = default;
  Array& operator=(const Array&) = default;
  Array& operator=(Array&&) noexcept = default;
  ~Array();
  explicit Array(std::vector<Value> xs);
  const std::vector<Value>& elements() const;
  Int size() const;

 private:
  std::shared_ptr<const std::vector<Value>> xs_;
};

// A tagged union whose special members and payload constructors are the
// library's: a unit that builds and copies values compiles none of the
// union's machinery.
class Value {
 public:
  enum class Kind : std::uint8_t { Object, Array, String, Number, Bool, Null };
  Value() noexcept : kind_(Kind::Null) {}
  explicit Value(Object o);
  explicit Value(Array a);
  explicit Value(Text s);
  explicit Value(Scientific x);
  explicit Value(Bool b) noexcept : kind_(Kind::Bool) { u_.b = b; }
  Value(const Value& o);
  Value(Value&& o) noexcept(kNothrowMove);
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept(kNothrowMove);
  ~Value();

  Kind kind() const { return kind_; }
  std::size_t index() const { return static_cast<std::size_t>(kind_); }
  // The payload of the constructor held; undefined for another.
  const Object& object() const { return u_.o; }
  const Array& array() const { return u_.a; }
  const Text& string() const { return u_.s; }
  const Scientific& number() const { return u_.x; }
  Bool boolean() const { return u_.b; }

 private:
  static constexpr bool kNothrowMove =
      std::is_nothrow_move_constructible_v<Object> && std::is_nothrow_move_constructible_v<Array> &&
      std::is_nothrow_move_constructible_v<Text> && std::is_nothrow_move_constructible_v<Scientific>;
  void destroy() noexcept;
  void moveFrom(Value&& o) noexcept(kNothrowMove);
  union U {
    U() noexcept {}
    ~U() {}
    Object o;
    Array a;
    Text s;
    Scientific x;
    Bool b;
  } u_;
  Kind kind_;
};

inline const std::vector<Member>& Object::toAscList() const { return *m_; }
inline Int Object::size() const { return static_cast<Int>(m_->size()); }
inline const std::vector<Value>& Array::elements() const { return *xs_; }
inline Int Array::size() const { return static_cast<Int>(xs_->size()); }

// The constructors; those named like a type get a trailing _.
Value Object_(std::vector<Member> ms);
Value Array_(std::vector<Value> xs);
Value String_(Text s);
Value Number(Scientific x);
inline Value Bool_(Bool b) { return Value(b); }
inline const Value Null{};

// ---------------------------------------------------------------------------
// Conversion.

template <class T>
struct ToJSON;  // no primary: no conversion

template <class T>
concept IsToJSON = requires(const T& x) {
  { ToJSON<T>::toJSON(x) } -> std::convertible_to<Value>;
};

template <class T>
  requires IsToJSON<T>
Value toJSON(const T& x) {
  return ToJSON<T>::toJSON(x);
}

template <>
struct ToJSON<Value> {
  static Value toJSON(const Value& v) { return v; }
};
template <>
struct ToJSON<Bool> {
  static Value toJSON(Bool b) { return Bool_(b); }
};
// The machine integers' numbers, built in the library.
Value int64ToJSON(Int64 x);
Value word64ToJSON(Word64 x);
template <std::integral I>
  requires(!std::same_as<I, Bool> && !std::same_as<I, Char> && !std::same_as<I, char>)
struct ToJSON<I> {
  static Value toJSON(I x) {
    if constexpr (std::is_signed_v<I>)
      return int64ToJSON(static_cast<Int64>(x));
    else
      return word64ToJSON(static_cast<Word64>(x));
  }
};
template <>
struct ToJSON<Integer> {
  static Value toJSON(const Integer& x);
};
// Infinite and not-a-number values have no JSON number: they become null.
Value doubleToJSON(Double d);
template <>
struct ToJSON<Double> {
  static Value toJSON(Double d) { return doubleToJSON(d); }
};
template <>
struct ToJSON<Float> {
  static Value toJSON(Float f);
};
template <>
struct ToJSON<Scientific> {
  static Value toJSON(const Scientific& x);
};
template <>
struct ToJSON<Text> {
  static Value toJSON(const Text& s);
};
template <>
struct ToJSON<String> {
  static Value toJSON(const String& s);
};
template <class A>
  requires IsToJSON<A>
struct ToJSON<Maybe<A>> {
  static Value toJSON(const Maybe<A>& m) { return m ? ToJSON<A>::toJSON(*m) : Null; }
};
template <class A>
  requires IsToJSON<A>
struct ToJSON<std::vector<A>> {
  static Value toJSON(const std::vector<A>& xs) {
    std::vector<Value> vs;
    vs.reserve(xs.size());
    for (const A& x : xs) vs.push_back(ToJSON<A>::toJSON(x));
    return Array_(std::move(vs));
  }
};
template <class A>
  requires IsToJSON<A>
struct ToJSON<List<A>> {
  static Value toJSON(const List<A>& xs) {
    std::vector<Value> vs;
    for (const A& x : xs) vs.push_back(ToJSON<A>::toJSON(x));
    return Array_(std::move(vs));
  }
};

// ---------------------------------------------------------------------------
// Compact text of the scalars.

// Quoted; '"', '\\' and the controls escaped (\b \f \n \r \t, others as
// \u00xx); every other character as it is, in UTF-8.
text::lazy::Builder encodeString(const Text& s);
// An integral number as its digits, others in the Generic form; a number
// whose digits would number more than maxFixedDigits in the exponent form.
text::lazy::Builder encodeNumber(const Scientific& x);
// The text of encodeNumber as a string.
String numberText(const Scientific& x);
// Writes the quoted, escaped text of s at out, which must have room for
// quotedBound(s) bytes; gives the end of what it wrote. For writers that
// place strings straight into a buffer.
inline Int quotedBound(const Text& s) { return 2 + 6 * s.lengthWord8(); }
Word8* writeQuoted(Word8* out, const Text& s);
text::lazy::Builder encodeBool(Bool b);
text::lazy::Builder encodeNull();
// The longest run of digits a number's text is allowed before the exponent
// form is used: bounds the text of a few input bytes such as 1e1000000000.
inline constexpr Int maxFixedDigits = 1024;

}  // namespace strata::jsonic
