// The mixing vocabulary every hash of the deliverable is folded from: the
// default salt, one mixing step of a word into a salt, and the salted
// byte-sequence hash (FNV-1 with the salt as offset basis). The byte loop is
// exported as the C functions hashable_fnv_hash and hashable_fnv_hash_offset
// for outside callers; every hash inside the library runs fnvBytes, the same
// loop inline, so that a short input costs no call.
//
//   Int s = hashInt(defaultSalt, 42);                 // (salt * P) xor 42
//   Int h = hashable_fnv_hash(p, n, defaultSalt);     // over n bytes at p
//
// All arithmetic wraps modulo 2^64 and is done on unsigned words.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/System/IO.hpp"
#include "strata/Foreign/Ptr.hpp"

extern "C" {
// The salted hash of the len bytes at str; a len of zero or less hashes
// nothing and gives the salt back.
__attribute__((visibility("default"))) std::int64_t hashable_fnv_hash(const unsigned char* str, std::int64_t len,
                                                                      std::int64_t salt);
// hashable_fnv_hash of str + offset.
__attribute__((visibility("default"))) std::int64_t hashable_fnv_hash_offset(const unsigned char* str,
                                                                             std::int64_t offset,
                                                                             std::int64_t len, std::int64_t salt);
}

namespace strata::hashable {

// The multiplier of every mixing step (the 64-bit FNV prime).
inline constexpr Word64 fnvPrime = 0x100000001b3ull;
// The 64-bit FNV offset basis, as a signed Int.
inline constexpr Int defaultSalt = static_cast<Int>(0xcbf29ce484222325ull);

// One mixing step: (salt * P) xor v. The salt is the multiplied operand.
constexpr Int hashInt(Int salt, Int v) {
  return static_cast<Int>((static_cast<Word64>(salt) * fnvPrime) ^ static_cast<Word64>(v));
}
constexpr Int hashInt64(Int salt, Int64 v) { return hashInt(salt, static_cast<Int>(v)); }
constexpr Int hashWord64(Int salt, Word64 v) { return hashInt(salt, static_cast<Int>(v)); }

// The salted byte loop over n bytes at p (n <= 0: the salt).
inline Int fnvBytes(const Word8* p, Int n, Int salt) {
  Word64 h = static_cast<Word64>(salt);
  for (Int i = 0; i < n; ++i) h = (h * fnvPrime) ^ p[i];
  return static_cast<Int>(h);
}

// The byte loop over memory the caller owns and keeps unchanged during the
// action; the count is in bytes.
template <class A>
IO<Int> hashPtrWithSalt(Ptr<A> p, Int n, Int salt) {
  return IO<Int>([p, n, salt] { return fnvBytes(static_cast<const Word8*>(p.addr), n, salt); });
}

// An immutable array of bytes whose size is its byte count; copies share it.
// The platform has no boxed byte array of its own, so this is the one the
// byte-array operations and hashes take.
class ByteArray {
 public:
  ByteArray() = default;
  static ByteArray copy(const void* p, Int n);
  static ByteArray pack(const std::vector<Word8>& bytes) { return copy(bytes.data(), Int(bytes.size())); }
  const Word8* data() const { return data_.get(); }
  Int sizeofByteArray() const { return size_; }
  friend bool operator==(const ByteArray& a, const ByteArray& b);
  friend std::strong_ordering operator<=>(const ByteArray& a, const ByteArray& b);

 private:
  std::shared_ptr<const Word8[]> data_;
  Int size_ = 0;
};

// The byte loop over len bytes of the array from offset off. A len of zero or
// less gives the salt; an offset outside the array, or a range past its end,
// raises an ErrorCall naming the operation.
Int hashByteArrayWithSalt(const ByteArray& a, Int off, Int len, Int salt);

}  // namespace strata::hashable
