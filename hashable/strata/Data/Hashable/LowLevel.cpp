/*
 * Builds, compares and hashes the shared byte array. The bytes are copied once and then only
 * shared, so comparing and hashing read storage that stays unchanged.
 */
#include "strata/Data/Hashable/LowLevel.hpp"

#include <cstring>
#include <string>

#include "strata/Control/Exception.hpp"

namespace strata::hashable {

ByteArray ByteArray::copy(const void* p, Int n) {
  ByteArray a;
  // A count of zero or less leaves data_ null and size_ 0, so the functions below settle the empty
  // case before reading through the pointer.
  if (n <= 0) return a;
  std::shared_ptr<Word8[]> d = std::make_shared_for_overwrite<Word8[]>(size_t(n));
  std::memcpy(d.get(), p, size_t(n));
  a.data_ = std::move(d);
  a.size_ = n;
  return a;
}

bool operator==(const ByteArray& a, const ByteArray& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), size_t(a.size_)) == 0);
}

// Unsigned byte order decides first, and a shared prefix falls back on size: {1, 2} sorts before
// {1, 2, 0}.
std::strong_ordering operator<=>(const ByteArray& a, const ByteArray& b) {
  Int n = a.size_ < b.size_ ? a.size_ : b.size_;
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), size_t(n));
  if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.size_ <=> b.size_;
}

Int hashByteArrayWithSalt(const ByteArray& a, Int off, Int len, Int salt) {
  Int size = a.sizeofByteArray();
  if (off < 0 || off > size)
    error("hashByteArrayWithSalt: offset " + std::to_string(off) + " outside an array of " + std::to_string(size) +
          " bytes");
  if (len <= 0) return salt;
  // Compares with size - off because off + len could overflow; with size 10 and off 8, a len of 3
  // exceeds 2 and raises.
  if (len > size - off)
    error("hashByteArrayWithSalt: " + std::to_string(len) + " bytes from offset " + std::to_string(off) +
          " run past an array of " + std::to_string(size) + " bytes");
  return fnvBytes(a.data() + off, len, salt);
}

}  // namespace strata::hashable
