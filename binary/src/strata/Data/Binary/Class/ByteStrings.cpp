#include "strata/Data/Binary/Class/ByteStrings.hpp"

namespace strata::binary {

// A negative length fails just after it (getCount), rather than reading as
// the empty string.

Get<ByteString> Binary<ByteString>::get() {
  static const Get<ByteString> g = bindG(getCount(), [](Int64 n) { return getByteString(Int(n)); });
  return g;
}

Get<lazy::ByteString> Binary<lazy::ByteString>::get() {
  static const Get<lazy::ByteString> g = bindG(getCount(), [](Int64 n) { return getLazyByteString(n); });
  return g;
}

Get<bytestring::ShortByteString> Binary<bytestring::ShortByteString>::get() {
  static const Get<bytestring::ShortByteString> g = bindG(getCount(), [](Int64 n) {
    return fmapG([](ByteString b) { return bytestring::ShortByteString::toShort(b); }, getByteString(Int(n)));
  });
  return g;
}

}  // namespace strata::binary
