// Strict byte strings: an immutable run of bytes over shared storage. A value
// is (storage, first byte, length); taking a slice shares the storage, so
// take/drop/splitAt never copy. Only concat and the builders allocate.
//
//   ByteString b = ByteString::pack({1, 2, 3});
//   ByteString t = b.drop(1);        // shares b's storage: {2, 3}
//   ByteString j = concat({b, t});   // one new storage: {1, 2, 3, 2, 3}
#pragma once

#include <compare>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Text/Show.hpp"

namespace strata::bytestring {

class ByteString {
 public:
  ByteString() = default;
  // Bytes at data..data+length that `storage` keeps alive.
  ByteString(std::shared_ptr<const void> storage, const Word8* data, Int length)
      : storage_(std::move(storage)), data_(length > 0 ? data : nullptr), len_(length > 0 ? length : 0) {}
  ByteString(std::initializer_list<Word8> bytes) : ByteString(copy(bytes.begin(), Int(bytes.size()))) {}

  // A fresh storage holding a copy of n bytes.
  static ByteString copy(const void* p, Int n);
  static ByteString pack(const std::vector<Word8>& bytes) { return copy(bytes.data(), Int(bytes.size())); }
  // The bytes of a text, one byte per char.
  static ByteString fromString(std::string_view s) { return copy(s.data(), Int(s.size())); }
  // A new storage of n bytes for the caller to fill through `out` before sharing the value.
  static ByteString create(Int n, Word8*& out);

  const Word8* data() const { return data_; }
  Int length() const { return len_; }
  bool null() const { return len_ == 0; }
  const std::shared_ptr<const void>& storage() const { return storage_; }
  // Byte i; the caller guarantees 0 <= i < length().
  Word8 operator[](Int i) const { return data_[i]; }
  // Byte i, raising "index too large"/"negative index" style errors out of range.
  Word8 index(Int i) const;

  ByteString take(Int n) const {
    if (n <= 0) return ByteString();
    return n >= len_ ? *this : ByteString(storage_, data_, n);
  }
  ByteString drop(Int n) const {
    if (n <= 0) return *this;
    return n >= len_ ? ByteString() : ByteString(storage_, data_ + n, len_ - n);
  }
  std::pair<ByteString, ByteString> splitAt(Int n) const { return {take(n), drop(n)}; }

  std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_t(len_)}; }
  std::vector<Word8> unpack() const { return std::vector<Word8>(data_, data_ + len_); }
  // Whether both views share one storage (slices of one value do).
  bool sharesStorageWith(const ByteString& o) const { return storage_ == o.storage_ && storage_; }

  friend bool operator==(const ByteString& a, const ByteString& b) {
    return a.len_ == b.len_ && (a.len_ == 0 || std::memcmp(a.data_, b.data_, size_t(a.len_)) == 0);
  }
  friend std::strong_ordering operator<=>(const ByteString& a, const ByteString& b);

 private:
  std::shared_ptr<const void> storage_;
  const Word8* data_ = nullptr;
  Int len_ = 0;
};

}  // namespace strata::bytestring
namespace strata::platform::detail::bytestring {
using namespace strata::bytestring;
// A new storage of n > 0 bytes for the caller to fill through `out`, as
// create makes it, for a value that keeps the storage itself: moved into
// place, its count is never raised and lowered again.
std::shared_ptr<const void> newStorage(Int n, Word8*& out);
}  // namespace strata::platform::detail::bytestring
namespace strata::bytestring {

// The bytes of a, then b; shares storage when one side is empty.
ByteString append(const ByteString& a, const ByteString& b);
// The chunks joined in order into one storage (none when at most one is non-empty).
ByteString concat(const std::vector<ByteString>& chunks);

}  // namespace strata::bytestring

namespace strata {
// A string literal of the bytes, as a list of 8-bit characters shows.
template <>
struct Show<bytestring::ByteString> {
  static void showsPrec(Int d, const bytestring::ByteString& x, String& out);
};
}  // namespace strata
