#include "strata/Data/Array/IO.hpp"

#include <cstring>
#include <memory>
#include <string>

namespace strata::array {

namespace {
void checkCount(const char* where, const Handle& h, const IOUArray<Int, Word8>& a, Int count) {
  if (count < 0 || count > a.count || count > a.payload->size()) {
    String shown = std::to_string(count);
    if (count < 0) shown = '(' + shown + ')';  // the form at precedence 9
    // The platform's IOException has no handle field; nothing else is named.
    (void)h;
    ioError(IOException(IOErrorType::InvalidArgument, where, "illegal buffer size " + shown));
  }
}
}  // namespace

Int hGetArray(const Handle& h, const IOUArray<Int, Word8>& a, Int count) {
  checkCount("hGetArray", h, a, count);
  if (count == 0) return 0;
  // Read into a private buffer, so that a failed read leaves the array alone.
  std::unique_ptr<std::byte[]> tmp(new std::byte[static_cast<std::size_t>(count)]);
  Int got = hGetBuf(h, tmp.get(), count);
  if (got > 0) std::memcpy(a.data(), tmp.get(), static_cast<std::size_t>(got));
  return got;
}

void hPutArray(const Handle& h, const IOUArray<Int, Word8>& a, Int count) {
  checkCount("hPutArray", h, a, count);
  if (count == 0) return;
  std::unique_ptr<std::byte[]> tmp(new std::byte[static_cast<std::size_t>(count)]);
  std::memcpy(tmp.get(), a.data(), static_cast<std::size_t>(count));
  hPutBuf(h, tmp.get(), count);
}

}  // namespace strata::array
