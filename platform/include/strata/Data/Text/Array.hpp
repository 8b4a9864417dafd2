// The byte array a Text's code units live in: the address of its first byte
// together with the owner that keeps it alive. A Text is a slice (offset and
// length) of one; slices made here share the array and hold its owner.
//
//   Array a = arrayOf(t);                        // t's array
//   Text u = sliceOf(a, t.offset() + 1, 2);      // two code units of it
#pragma once

#include <memory>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Data/Text.hpp"

namespace strata::text {

class Array {
 public:
  Array() = default;
  Array(std::shared_ptr<const void> owner, const Word8* data) : owner_(std::move(owner)), data_(data) {}
  const Word8* data() const noexcept { return data_; }
  const std::shared_ptr<const void>& owner() const noexcept { return owner_; }
  // The same storage: one address.
  friend bool operator==(const Array& a, const Array& b) noexcept { return a.data_ == b.data_; }

 private:
  std::shared_ptr<const void> owner_;
  const Word8* data_ = nullptr;
};

inline Array arrayOf(const Text& t) { return Array(t.storage(), t.arrayData()); }

// The len code units from offset off of the array; the caller guarantees that
// they lie inside it and are whole characters of well-formed UTF-8.
inline Text sliceOf(const Array& a, Int off, Int len) {
  return len <= 0 ? Text() : Text::unsafeFromUtf8(a.owner(), a.data() + off, len);
}

}  // namespace strata::text
