// The two byte-hash support functions, with C linkage and default
// visibility, so that C callers and other deliverables link them by name.
#include <cstdint>

#include "strata/Data/Hashable/LowLevel.hpp"

extern "C" {

std::int64_t hashable_fnv_hash(const unsigned char* str, std::int64_t len, std::int64_t salt) {
  std::uint64_t h = static_cast<std::uint64_t>(salt);
  for (std::int64_t i = 0; i < len; ++i) h = (h * 0x100000001b3ull) ^ str[i];
  return static_cast<std::int64_t>(h);
}

std::int64_t hashable_fnv_hash_offset(const unsigned char* str, std::int64_t offset, std::int64_t len,
                                      std::int64_t salt) {
  return hashable_fnv_hash(str + offset, len, salt);
}

}
