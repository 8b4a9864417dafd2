/*
 * Keeps a per-thread stack of marks by which a guard detects that a knot demands a part still
 * being computed.
 */
#include "strata/Control/Comonad.hpp"

#include <vector>

namespace strata::comonad::detail {

namespace {
thread_local std::vector<KnotMark> knotsInProgress;
}  // namespace

KnotGuard::KnotGuard(const Knot& k, KnotPart part, const void* pos, bool (*same)(const void*, const void*)) {
  for (const KnotMark& m : knotsInProgress)
    if (m.knot == k.get() && m.part == part && (!m.samePos || !same || m.samePos(m.pos, pos)))
      throw ErrorCall("<<loop>>");
  // A throw above also skips the destructor, so pushes and pops stay paired.
  knotsInProgress.push_back({k.get(), part, pos, same});
}

KnotGuard::~KnotGuard() { knotsInProgress.pop_back(); }

}  // namespace strata::comonad::detail
