// Sample data types described once, shared by the test_data_* files.
#pragma once

#include <variant>

#include "strata/Describe.hpp"
#include "strata/Lazy.hpp"

namespace sample {
using namespace strata;

STRATA_ENUM(Color, "strata", "Sample.Types.Color", Black, Red, Green, Yellow, Blue, Magenta, Cyan, White)

// An enumeration whose errors carry a call-site record.
STRATA_ENUM(Layer, "strata", "Sample.Types.Layer", Foreground, Background)
inline CallStack strataEnumSite(const Layer*) {
  return {{"error", SrcLoc{"sample", "Sample.Types", "src/Sample/Types", 65, 26, 65, 30}}};
}

struct TimeZone {
  Int timeZoneMinutes;
  Bool timeZoneSummerOnly;
  String timeZoneName;
  friend bool operator==(const TimeZone&, const TimeZone&) = default;
  friend auto operator<=>(const TimeZone&, const TimeZone&) = default;
};
STRATA_DATA_RECORD(TimeZone, "strata", "Sample.LocalTime.TimeZone", "TimeZone",
                   (timeZoneMinutes, timeZoneSummerOnly, timeZoneName))

// A sum of three constructors: A, B Int, and the infix x :| y.
struct A {
  friend bool operator==(const A&, const A&) = default;
  friend auto operator<=>(const A&, const A&) = default;
};
struct B {
  Int x;
  friend bool operator==(const B&, const B&) = default;
  friend auto operator<=>(const B&, const B&) = default;
};
struct E {
  Int x;
  Int y;
  friend bool operator==(const E&, const E&) = default;
  friend auto operator<=>(const E&, const E&) = default;
};
STRATA_CON_PLAIN(A, "A", ())
STRATA_CON_PLAIN(B, "B", (x))
STRATA_CON_INFIX(E, ":|", RightAssociative, 5, (x, y))
class Shape {
 public:
  Shape(A a) : v(a) {}  // NOLINT: the constructors
  Shape(B b) : v(b) {}  // NOLINT
  Shape(E e) : v(e) {}  // NOLINT
  std::variant<A, B, E> v;
  friend bool operator==(const Shape&, const Shape&) = default;
  friend auto operator<=>(const Shape&, const Shape&) = default;
};
STRATA_DATA_SUM(Shape, "strata", "Sample.Shape.Shape", v, (A, B, E))

// A record with a field computed on demand.
struct Cell {
  String label;
  Lazy<Int> weight;
};
STRATA_DATA_PLAIN(Cell, "strata", "Sample.Cell.Cell", "Cell", (label, weight))

// A unit-only type: one constructor, no fields.
struct Token {
  friend bool operator==(const Token&, const Token&) = default;
};
STRATA_DATA_PLAIN(Token, "strata", "Sample.Token.Token", "Token", ())

}  // namespace sample
