/*
 * Builds the error messages for failed enumeration operations and the lazy integer ranges. The
 * error functions assemble their text piece by piece and end in error, with the caller's call
 * stack when one is supplied. The four range functions reduce to one stepping generator, apart
 * from a zero step, which is handled before it.
 */
#include "strata/Data/Enum.hpp"

#include <charconv>

namespace strata {

namespace {
// The longest Int, -9223372036854775808, takes 20 characters, so 24 bytes suffice and the
// conversion result needs no check. No terminator is written, hence the append by pointer range.
void appendInt(String& s, Int n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  s.append(buf, r.ptr);
}
[[noreturn]] void raise(String message, const std::optional<CallStack>& site) {
  if (site) error(std::move(message), *site);
  error(std::move(message));
}
}  // namespace

void toEnumBoundsError(std::string_view typeName, Int tag, Integer lo, Integer hi) {
  String s = "Enum.toEnum{";
  s += typeName;
  s += "}: tag (";
  appendInt(s, tag);
  s += ") is outside of bounds (";
  s += lo.toString();
  s += ',';
  s += hi.toString();
  s += ')';
  error(std::move(s));
}

void fromEnumBoundsError(std::string_view typeName, Word value) {
  String s = "Enum.fromEnum{";
  s += typeName;
  s += "}: value (";
  // Goes through Integer because appendInt takes a signed Int, and the values reported here exceed
  // its range.
  s += Integer(value).toString();
  s += ") is outside of Int's bounds (-9223372036854775808,9223372036854775807)";
  error(std::move(s));
}

void enumBadArgument(std::string_view typeName, std::string_view operation) {
  String s = "Prelude.Enum.";
  s += typeName;
  s += '.';
  s += operation;
  s += ": bad argument";
  error(std::move(s));
}

void derivedToEnumError(std::string_view typeName, Int tag, Int last,
                        const std::optional<CallStack>& site) {
  String s = "toEnum{";
  s += typeName;
  s += "}: tag (";
  appendInt(s, tag);
  s += ") is outside of enumeration's range (0,";
  appendInt(s, last);
  s += ')';
  raise(std::move(s), site);
}

void derivedSuccError(std::string_view typeName, const std::optional<CallStack>& site) {
  String s = "succ{";
  s += typeName;
  s += "}: tried to take `succ' of last tag in enumeration";
  raise(std::move(s), site);
}

void derivedPredError(std::string_view typeName, const std::optional<CallStack>& site) {
  String s = "pred{";
  s += typeName;
  s += "}: tried to take `pred' of first tag in enumeration";
  raise(std::move(s), site);
}

namespace {
// x, x + step, ... while the element does not pass the limit (none: endless).
List<Integer> stepping(Integer x, Integer step, std::optional<Integer> limit) {
  // The recursive call merely creates another deferred list, so an endless range is built one cell
  // at a time. The lambda owns its values, as the caller's references may be gone when it runs.
  return List<Integer>::lazy([x = std::move(x), step = std::move(step),
                              limit = std::move(limit)]() -> List<Integer> {
    // The direction of the test follows the sign of the step. From 1 with step 2 and limit 6 come
    // 1, 3, 5, and then 7 > 6 ends the list; a start already past the limit gives an empty one.
    if (limit && (step.signum() >= 0 ? x > *limit : x < *limit)) return {};
    Integer next = x + step;
    return cons(x, stepping(std::move(next), step, limit));
  });
}
}  // namespace

List<Integer> Enum<Integer>::enumFrom(const Integer& x) { return stepping(x, Integer(1), std::nullopt); }

List<Integer> Enum<Integer>::enumFromThen(const Integer& x, const Integer& y) {
  Integer step = y - x;
  if (step.signum() == 0) return repeat(x);
  return stepping(x, std::move(step), std::nullopt);
}

List<Integer> Enum<Integer>::enumFromTo(const Integer& x, const Integer& y) {
  return stepping(x, Integer(1), y);
}

List<Integer> Enum<Integer>::enumFromThenTo(const Integer& x, const Integer& y, const Integer& z) {
  Integer step = y - x;
  // With equal first elements the limit just decides between endless and empty: 5, 5 up to 9
  // repeats 5 forever, while 5, 5 up to 3 yields nothing.
  if (step.signum() == 0) return x <= z ? repeat(x) : List<Integer>();
  return stepping(x, std::move(step), z);
}

}  // namespace strata
