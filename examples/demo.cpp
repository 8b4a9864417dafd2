// A first look at strata: the platform's values at work.
#include <cstdio>

#include "strata/Exception.hpp"
#include "strata/Maybe.hpp"

int main() {
  using namespace strata;
  Maybe<Int> m = Just(Int{42});
  std::printf("fromMaybe 0 (Just 42) = %lld\n", fromMaybe(0, m));
  try {
    fromJust(Maybe<Int>());
  } catch (const SomeException& e) {
    std::printf("fromJust Nothing raises: %s\n", e.what());
  }
}
