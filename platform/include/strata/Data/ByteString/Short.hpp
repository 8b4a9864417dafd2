// Short byte strings: an immutable byte array whose size is its length, with no
// offset (unlike the strict ByteString, a slice is always a copy). Copies of a
// value share its array.
//
//   ShortByteString s = ShortByteString::pack({0x61, 0x62});
//   ByteString b = s.fromShort();
#pragma once

#include <compare>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "strata/Data/ByteString.hpp"

namespace strata::bytestring {

class ShortByteString {
 public:
  ShortByteString() = default;
  ShortByteString(std::initializer_list<Word8> bytes) : ShortByteString(copy(bytes.begin(), Int(bytes.size()))) {}
  static ShortByteString copy(const void* p, Int n);
  static ShortByteString pack(const std::vector<Word8>& v) { return copy(v.data(), Int(v.size())); }
  static ShortByteString toShort(const ByteString& b) { return copy(b.data(), b.length()); }
  // A fresh array of n bytes for the caller to fill through `out` before the
  // value is shared (n <= 0: the empty value, out null).
  static ShortByteString create(Int n, Word8*& out);
  // The first n bytes of `storage`, shared (no copy); the caller keeps n
  // within the array.
  ShortByteString(std::shared_ptr<Word8[]> storage, Int n)
      : data_(n > 0 ? std::move(storage) : nullptr), len_(n > 0 ? n : 0) {}
  const std::shared_ptr<Word8[]>& storage() const { return data_; }

  const Word8* data() const { return data_.get(); }
  Int length() const { return len_; }
  bool null() const { return len_ == 0; }
  Word8 operator[](Int i) const { return data_[i]; }
  ByteString fromShort() const { return ByteString::copy(data(), len_); }
  std::vector<Word8> unpack() const { return std::vector<Word8>(data(), data() + len_); }

  friend bool operator==(const ShortByteString& a, const ShortByteString& b) {
    return a.len_ == b.len_ && (a.len_ == 0 || std::memcmp(a.data(), b.data(), size_t(a.len_)) == 0);
  }
  friend std::strong_ordering operator<=>(const ShortByteString& a, const ShortByteString& b) {
    return ByteString(nullptr, a.data(), a.len_) <=> ByteString(nullptr, b.data(), b.len_);
  }

 private:
  std::shared_ptr<Word8[]> data_;
  Int len_ = 0;
};

}  // namespace strata::bytestring

namespace strata {
template <>
struct Show<bytestring::ShortByteString> {
  static void showsPrec(Int d, const bytestring::ShortByteString& x, String& out) {
    Show<bytestring::ByteString>::showsPrec(d, bytestring::ByteString(nullptr, x.data(), x.length()), out);
  }
};
}  // namespace strata
