// A user program: parse a UUID, show it, and make a random one.
// Its peer, uuids_peer.cpp, does the same over libuuid.
#include <cstdio>

#include "strata/Data/Uniqueid.hpp"
#include "strata/System/Random.hpp"

using namespace strata;
using namespace strata::uniqueid;

int main(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : "123e4567-e89b-12d3-a456-426614174000";
  Maybe<UUID> u = fromString(text);
  if (!u) {
    std::fprintf(stderr, "not a UUID: %s\n", text);
    return 1;
  }
  auto [r, g] = strata::random<UUID>(getStdGen());
  (void)g;
  std::printf("%s %s\n", toString(*u).c_str(), toString(r).c_str());
}
