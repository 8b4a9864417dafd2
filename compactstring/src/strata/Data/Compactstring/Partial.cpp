/*
 * Each accessor asks its Maybe-returning counterpart (uncons, unsnoc or indexMaybe) and unwraps
 * the answer, handing an empty one to raise. Since raise never returns, the dereference after each
 * check is reached only with a value present.
 */
#include "strata/Data/Compactstring/Partial.hpp"

namespace strata::compactstring::partial {

namespace {
// The reported span comes from the caller's numbers, not from the C++ position; line is both its
// start and its end.
[[noreturn]] void raise(const char* msg, Int line, Int c1, Int c2) {
  error(msg, CallStack{{"error", SrcLoc{"compactstring", "Data.Compactstring.Partial",
                                        "src/Data/Compactstring/Partial", line, c1, line, c2}}});
}
}  // namespace

Char head(const ShortText& t) {
  auto u = uncons(t);
  if (!u) raise("head: empty ShortText", 43, 19, 24);
  return u->first;
}

ShortText tail(const ShortText& t) {
  auto u = uncons(t);
  if (!u) raise("tail: empty ShortText", 53, 19, 24);
  return *u->second;
}

ShortText init(const ShortText& t) {
  auto u = unsnoc(t);
  if (!u) raise("init: empty ShortText", 63, 19, 24);
  return *u->first;
}

Char last(const ShortText& t) {
  auto u = unsnoc(t);
  if (!u) raise("last: empty ShortText", 73, 19, 24);
  return u->second;
}

Char index(const ShortText& t, Int i) {
  Maybe<Char> c = indexMaybe(t, i);
  if (!c) raise("index: not within ShortText", 84, 18, 23);
  return *c;
}

}  // namespace strata::compactstring::partial
