// A user program: split a line of comma-separated fields.
// Its peer, split_peer.cpp, does the same with abseil's StrSplit.
#include <cstdio>

#include "strata/Data/List/Split.hpp"
#include "strata/Data/String.hpp"

using namespace strata;

int main(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : "alpha,beta,,gamma";
  List<List<Char>> fields = split::splitOn(List<Char>{U','}, fromString<List<Char>>(text));
  for (const List<Char>& f : fields) std::printf("[%lld]\n", static_cast<long long>(length(f)));
}
