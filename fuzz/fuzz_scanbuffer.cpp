// Class descriptions from arbitrary text: the byte set and the character set
// that charClass builds (its bitmap and its slot walk alike) hold exactly the
// members of a plain expansion of the description, tested for every byte and
// for every character the description names, its neighbours and a spread of
// others.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "strata/Data/Scanbuffer/ByteString/FastSet.hpp"
#include "strata/Data/Scanbuffer/Text/FastSet.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace {

using strata::Char;

// The description read as stated: x '-' y is the range, a final x '-' is x
// and the hyphen-minus, anything else itself. Ranges are kept as pairs.
std::vector<std::pair<Char, Char>> expand(const std::u32string& s) {
  std::vector<std::pair<Char, Char>> out;
  for (std::size_t i = 0; i < s.size();) {
    bool dash = i + 1 < s.size() && s[i + 1] == U'-';
    if (dash && i + 2 < s.size()) {
      out.emplace_back(s[i], s[i + 2]);
      i += 3;
    } else if (dash) {
      out.emplace_back(s[i], s[i]);
      out.emplace_back(U'-', U'-');
      i += 2;
    } else {
      out.emplace_back(s[i], s[i]);
      i += 1;
    }
  }
  return out;
}

bool inModel(const std::vector<std::pair<Char, Char>>& rs, Char c) {
  for (auto [lo, hi] : rs)
    if (lo <= c && c <= hi) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Short descriptions: a range may name a million characters.
  if (size > 48) size = 48;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::u32string chars = strata::toChars(text);
  auto ranges = expand(chars);

  auto bytes = strata::scanbuffer::bytestring::charClass(text);
  for (unsigned b = 0; b < 256; ++b) {
    bool want = false;
    for (auto [lo, hi] : ranges) {
      if (lo > hi) continue;
      if (hi - lo >= 255 || ((b - lo) & 0xFF) <= ((hi - lo) & 0xFF)) want = true;
    }
    if (strata::scanbuffer::bytestring::memberWord8(std::uint8_t(b), bytes) != want) __builtin_trap();
  }

  auto set = strata::scanbuffer::text::charClass(text);
  std::set<Char> probes{0, 0x10FFFF};
  for (Char c : chars)
    for (Char d : {Char(c - 1), c, Char(c + 1)})
      if (d <= 0x10FFFF) probes.insert(d);
  for (Char c = 0; c < 0x110000; c += 0x1011) probes.insert(c);
  for (Char c : probes) {
    bool want = inModel(ranges, c);
    if (strata::scanbuffer::text::member(c, set) != want || set.walk(c) != want) __builtin_trap();
  }
  return 0;
}
