// Short byte strings: an immutable byte array whose size is its length, with no
// offset (unlike the strict ByteString, a slice is always a copy). Up to 16
// bytes are held in the value itself, as short std::strings are; copies of a
// longer value share its heap array.
//
//   ShortByteString s = ShortByteString::pack({0x61, 0x62});
//   ByteString b = s.fromShort();
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "strata/Data/ByteString.hpp"

namespace strata::bytestring {

class ShortByteString {
 public:
  // Arrays of at most this many bytes are held in the value itself: no
  // allocation, no reference count; copies copy them.
  static constexpr Int kInline = 16;

  ShortByteString() noexcept { heap_init(); }
  ShortByteString(std::initializer_list<Word8> bytes) : ShortByteString(copy(bytes.begin(), Int(bytes.size()))) {}
  // A copy of p[0, n): inline when it fits.
  static ShortByteString copy(const void* p, Int n) {
    if (n <= 0) return ShortByteString();
    if (n <= kInline) return ShortByteString(InlineBytes{}, p, n);
    return copyToHeap(p, n);
  }
  static ShortByteString pack(const std::vector<Word8>& v) { return copy(v.data(), Int(v.size())); }
  static ShortByteString toShort(const ByteString& b) { return copy(b.data(), b.length()); }
  // A fresh heap array of n bytes for the caller to fill through `out` before
  // the value is shared (n <= 0: the empty value, out null). Never inline, so
  // `out` stays valid when the value moves.
  static ShortByteString create(Int n, Word8*& out);
  // The first n bytes of `storage`, shared (no copy); the caller keeps n
  // within the array.
  ShortByteString(std::shared_ptr<Word8[]> storage, Int n) {
    heap_init();
    if (n > 0) {
      heap_ = std::move(storage);
      tag_ = n;
    }
  }
  // The heap array, shared; empty for an inline or empty value.
  const std::shared_ptr<Word8[]>& storage() const {
    static const std::shared_ptr<Word8[]> none;
    return isInline() ? none : heap_;
  }
  bool isInline() const noexcept { return tag_ < 0; }
  // The first n bytes (0 < n <= length()) of an inline value, inline: two
  // word copies and a mask, no call.
  ShortByteString inlinePrefix(Int n) const noexcept {
    ShortByteString r(InlineBytes{}, n);
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t lo, hi;
      std::memcpy(&lo, inl_, 8);
      std::memcpy(&hi, inl_ + 8, 8);
      const unsigned bits = unsigned(n) * 8;
      lo &= bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
      hi &= bits >= 128 ? ~std::uint64_t(0) : bits <= 64 ? 0 : (std::uint64_t(1) << (bits - 64)) - 1;
      std::memcpy(r.inl_, &lo, 8);
      std::memcpy(r.inl_ + 8, &hi, 8);
    } else {
      std::memset(r.inl_, 0, sizeof(r.inl_));
      std::memcpy(r.inl_, inl_, size_t(n));
    }
    return r;
  }

  ShortByteString(const ShortByteString& o) noexcept : tag_(o.tag_) {
    if (o.isInline()) copyInline(o);
    else new (&heap_) std::shared_ptr<Word8[]>(o.heap_);
  }
  ShortByteString(ShortByteString&& o) noexcept : tag_(o.tag_) {
    if (o.isInline()) copyInline(o);
    else new (&heap_) std::shared_ptr<Word8[]>(std::move(o.heap_));
  }
  ShortByteString& operator=(const ShortByteString& o) noexcept {
    if (this != &o) {
      ShortByteString t(o);
      swap(t);
    }
    return *this;
  }
  ShortByteString& operator=(ShortByteString&& o) noexcept {
    if (this != &o) {
      ShortByteString t(std::move(o));
      swap(t);
    }
    return *this;
  }
  ~ShortByteString() {
    if (!isInline()) heap_.~shared_ptr();
  }
  void swap(ShortByteString& o) noexcept {
    ShortByteString* a = this;
    ShortByteString* b = &o;
    if (a->isInline() && b->isInline()) {
      Word8 t[kInline];
      std::memcpy(t, a->inl_, sizeof(t));
      std::memcpy(a->inl_, b->inl_, sizeof(t));
      std::memcpy(b->inl_, t, sizeof(t));
    } else if (!a->isInline() && !b->isInline()) {
      a->heap_.swap(b->heap_);
    } else {
      if (a->isInline()) std::swap(a, b);  // a holds the heap array
      std::shared_ptr<Word8[]> h = std::move(a->heap_);
      a->heap_.~shared_ptr();
      std::memcpy(a->inl_, b->inl_, sizeof(a->inl_));
      new (&b->heap_) std::shared_ptr<Word8[]>(std::move(h));
    }
    std::swap(tag_, o.tag_);
  }

  const Word8* data() const noexcept { return isInline() ? inl_ : heap_.get(); }
  Int length() const noexcept { return tag_ ^ (tag_ >> 63); }
  bool null() const noexcept { return tag_ == 0; }
  Word8 operator[](Int i) const { return data()[i]; }
  ByteString fromShort() const { return ByteString::copy(data(), length()); }
  std::vector<Word8> unpack() const { return std::vector<Word8>(data(), data() + length()); }

  // Two inline values compare as words: the bytes past the length are zero.
  friend bool operator==(const ShortByteString& a, const ShortByteString& b) {
    if (a.isInline() && b.isInline()) {
      std::uint64_t x[2], y[2];
      std::memcpy(x, a.inl_, 16);
      std::memcpy(y, b.inl_, 16);
      return a.tag_ == b.tag_ && ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    Int n = a.length();
    return n == b.length() && (n == 0 || std::memcmp(a.data(), b.data(), size_t(n)) == 0);
  }
  friend std::strong_ordering operator<=>(const ShortByteString& a, const ShortByteString& b) {
    if constexpr (std::endian::native == std::endian::little) {
      if (a.isInline() && b.isInline()) {
        // Most significant byte first, zero padding: a proper prefix ties
        // on the words and is then the shorter.
        std::uint64_t x[2], y[2];
        std::memcpy(x, a.inl_, 16);
        std::memcpy(y, b.inl_, 16);
        for (int k = 0; k < 2; ++k)
          if (x[k] != y[k]) return __builtin_bswap64(x[k]) <=> __builtin_bswap64(y[k]);
        return a.length() <=> b.length();
      }
    }
    return ByteString(nullptr, a.data(), a.length()) <=> ByteString(nullptr, b.data(), b.length());
  }

 private:
  struct InlineBytes {};
  ShortByteString(InlineBytes, Int n) noexcept : tag_(~n) {}
  ShortByteString(InlineBytes, const void* p, Int n) noexcept : tag_(~n) {
    std::memset(inl_, 0, sizeof(inl_));
    std::memcpy(inl_, p, size_t(n));
  }
  static ShortByteString copyToHeap(const void* p, Int n);
  // As two words: a value just written as two words is read back without
  // waiting for the stores to drain (a single 16-byte read would).
  void copyInline(const ShortByteString& o) noexcept {
    std::uint64_t w[2];
    std::memcpy(&w[0], o.inl_, 8);
    std::memcpy(&w[1], o.inl_ + 8, 8);
    std::memcpy(inl_, &w[0], 8);
    std::memcpy(inl_ + 8, &w[1], 8);
  }
  void heap_init() noexcept { new (&heap_) std::shared_ptr<Word8[]>(); }
  // The bytes inline (tag_ < 0, length ~tag_) or the shared heap array
  // (tag_ >= 0, the length; 0 the empty value with no array).
  union {
    std::shared_ptr<Word8[]> heap_;
    Word8 inl_[kInline];
  };
  Int tag_ = 0;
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
