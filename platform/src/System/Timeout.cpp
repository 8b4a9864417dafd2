/*
 * Tracks each thread's open deadlines and tells by id whether a caught Timeout belongs to a given
 * one.
 */
#include "strata/System/Timeout.hpp"

#include <atomic>
#include <vector>

namespace strata {

Timeout::~Timeout() = default;
const char* Timeout::what() const noexcept { return "<<timeout>>"; }

namespace platform::detail {

namespace {
// Starts at 1 because nearestDeadline reads id 0 as nothing found yet.
std::atomic<std::uint64_t> nextId{1};
thread_local std::vector<Deadline> deadlines;
}  // namespace

std::uint64_t enterDeadline(Int micros) {
  Deadline d{nextId.fetch_add(1, std::memory_order_relaxed),
             std::chrono::steady_clock::now() + std::chrono::microseconds(micros)};
  deadlines.push_back(d);
  return d.id;
}

// Searches from the back, where the latest entered sits; an unknown id changes nothing.
void leaveDeadline(std::uint64_t id) noexcept {
  for (auto it = deadlines.end(); it != deadlines.begin();) {
    --it;
    if (it->id == id) {
      deadlines.erase(it);
      return;
    }
  }
}

Deadline nearestDeadline() noexcept {
  Deadline best;
  // An outer deadline may expire before an inner one, so entry order cannot decide.
  for (const Deadline& d : deadlines)
    if (best.id == 0 || d.at < best.at) best = d;
  return best;
}

bool isTimeoutOf(const std::exception_ptr& e, std::uint64_t id) {
  try {
    std::rethrow_exception(e);
  } catch (const Timeout& t) {
    return t.id() == id;
  } catch (...) {
    return false;
  }
}

}  // namespace platform::detail
}  // namespace strata
