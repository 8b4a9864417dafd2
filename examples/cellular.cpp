// A one-dimensional cellular automaton stepped with extend over a store
// comonad on Int positions: each cell's next state reads its neighbours
// through peek. Each generation is tabulated before the next step, so the
// accessors do not nest from one generation to the next.
#include <cstdio>
#include <memory>
#include <vector>

#include "strata/Control/Comonad/Store.hpp"

using namespace strata;
namespace cm = strata::comonad;

namespace {

constexpr Int kWidth = 64;
constexpr int kGenerations = 16;
constexpr unsigned kRule = 90;

using Row = cm::StoreT<Int, TyIdentity, Bool>;

Row tabulate(const Row& row) {
  auto cells = std::make_shared<std::vector<Bool>>();
  for (Int p = 0; p < kWidth; ++p) cells->push_back(cm::peek(p, row));
  return cm::store(
      Function<Bool(Int)>([cells](Int p) { return (*cells)[std::size_t(((p % kWidth) + kWidth) % kWidth)]; }),
      cm::pos(row));
}

Bool rule(const Row& w) {
  Int p = cm::pos(w);
  unsigned n = (cm::peek(p - 1, w) ? 4u : 0u) | (cm::peek(p, w) ? 2u : 0u) | (cm::peek(p + 1, w) ? 1u : 0u);
  return ((kRule >> n) & 1u) != 0;
}

}  // namespace

int main() {
  Row row = tabulate(cm::store(Function<Bool(Int)>([](Int p) { return p == kWidth / 2; }), Int(0)));
  for (int g = 0; g < kGenerations; ++g) {
    std::string line;
    for (Int p = 0; p < kWidth; ++p) line += cm::peek(p, row) ? '#' : '.';
    std::puts(line.c_str());
    row = tabulate(cm::extend(rule, row));
  }
}
