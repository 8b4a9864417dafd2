#include "strata/Data/Scanbuffer/Text/FastSet.hpp"

#include <algorithm>
#include <vector>

#include "private/Data/Scanbuffer/Internal/CharClass.hpp"
#include "strata/Data/Char.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::scanbuffer::text {

}  // namespace strata::scanbuffer::text
namespace strata::scanbuffer::detail::text {
using namespace strata::scanbuffer::text;
void invalidStoredCode(Int code) {
  chr(code);  // raises the platform's error for the code
  __builtin_unreachable();
}
}  // namespace strata::scanbuffer::detail::text
namespace strata::scanbuffer::text {

FastSet withBitmap(FastSet s, std::shared_ptr<const std::vector<Word64>> bits, Int limit, bool onlyBelow) {
  s.quick_ = std::move(bits);
  s.bits_ = s.quick_ ? s.quick_->data() : nullptr;
  s.quickLimit_ = s.quick_ ? limit : 0;
  s.quickCover_ = !s.quick_ ? 0 : onlyBelow ? ~Word(0) : Word(0x10000);
  return s;
}

namespace {

// The smallest power of two P not below x, less one; 0 for x = 0.
Int maskFor(Int l) {
  Int x = 5 * l / 4;
  if (x == 0) return 0;
  Int v = x - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v;
}

// The set of characters already sorted ascending without repeats.
FastSet fromDistinctAscending(const std::vector<Char>& cs) {
  Int mask = maskFor(Int(cs.size()));
  std::vector<Entry> es;
  es.reserve(cs.size());
  for (Char c : cs) es.emplace_back(c, Int(c) & mask, Int(c) & mask);
  std::stable_sort(es.begin(), es.end(),
                   [](const Entry& a, const Entry& b) { return a.initialIndex < b.initialIndex; });
  for (std::size_t i = 1; i < es.size(); ++i)
    if (es[i].index <= es[i - 1].index) es[i].index = es[i - 1].index + 1;
  std::vector<Int> slots;
  Int k = 0, r = mask;
  auto emitEmpty = [&slots](Int count) {
    for (Int i = 0; i < count; ++i) {
      slots.push_back(0);
      slots.push_back(emptyHome);
    }
  };
  for (const Entry& e : es) {
    emitEmpty(e.index - k);
    slots.push_back(Int(e.key));
    slots.push_back(e.initialIndex);
    r = r + (e.index - k) - 1;
    k = e.index + 1;
  }
  emitEmpty(std::max<Int>(1, r) + 1);
  Int count = Int(slots.size());
  FastSet set(::strata::array::listArray<Table>({0, count - 1}, slots), mask);
  // The bitmap of the members below U+10000, as far as the largest of them.
  auto end = std::lower_bound(cs.begin(), cs.end(), Char(0x10000));
  Int limit = end == cs.begin() ? 0 : Int(*(end - 1)) + 1;
  auto bits = std::make_shared<std::vector<Word64>>(std::size_t((limit + 63) / 64), Word64(0));
  for (auto i = cs.begin(); i != end; ++i) (*bits)[*i >> 6] |= Word64(1) << (*i & 63);
  return withBitmap(std::move(set), std::move(bits), limit, end == cs.end());
}

FastSet fromChars(std::vector<Char> cs) {
  std::sort(cs.begin(), cs.end());
  cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
  return fromDistinctAscending(cs);
}

}  // namespace

FastSet fromList(const String& chars) {
  std::u32string cs = toChars(chars);
  return fromChars(std::vector<Char>(cs.begin(), cs.end()));
}

FastSet set(const Text& t) {
  std::u32string cs = t.toChars();
  return fromChars(std::vector<Char>(cs.begin(), cs.end()));
}

FastSet charClass(const String& description) {
  auto ranges = scanbuffer::detail::classRanges(toChars(description));
  // Merged into disjoint ascending runs, so wide ranges are spelled out once.
  std::sort(ranges.begin(), ranges.end());
  std::vector<Char> cs;
  Int next = 0;  // the first code not yet taken
  for (auto [lo, hi] : ranges) {
    for (Int c = std::max(Int(lo), next); c <= Int(hi); ++c) cs.push_back(Char(c));
    next = std::max(next, Int(hi) + 1);
  }
  return fromDistinctAscending(cs);
}

}  // namespace strata::scanbuffer::text
