// UUID parsers on hostile bytes. Every input goes to fromString,
// fromASCIIBytes (in an exact-size buffer, so a read past the end is caught),
// fromLazyASCIIBytes split at a byte the input chooses, fromText, the text
// parser interface and the binary decoder; the parsers must agree with each
// other and every success must print back to the same UUID.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "strata/Data/Binary.hpp"
#include "strata/Data/Uniqueid.hpp"

namespace {

using namespace strata;
using namespace strata::uniqueid;
namespace lazy = strata::bytestring::lazy;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto own = std::make_unique<Word8[]>(size);  // exactly size bytes
  if (size > 0) std::memcpy(own.get(), data, size);
  std::shared_ptr<const void> keep(own.get(), [](const void*) {});
  const bytestring::ByteString b(keep, own.get(), Int(size));
  const std::string_view s(reinterpret_cast<const char*>(own.get()), size);

  const Maybe<UUID> viaString = fromString(s);
  const Maybe<UUID> viaBytes = fromASCIIBytes(b);
  check(viaString == viaBytes);
  if (viaBytes) check(fromString(toString(*viaBytes)) == viaBytes);

  const Int cut = size > 0 ? Int(data[0] % (size + 1)) : 0;
  check(fromLazyASCIIBytes(lazy::ByteString::fromChunks({b.take(cut), b.drop(cut)})) == viaBytes);

  // The text of the input's valid UTF-8; a text outside ASCII never parses.
  const text::Text t = text::decodeUtf8Lenient(b);
  const Maybe<UUID> viaText = fromText(t);
  check(text::encodeUtf8(t) == b ? viaText == viaBytes : !viaText);

  // The reader takes white space and 36 characters, whatever follows.
  auto rs = strata::reads<UUID>(std::string(s));
  check(rs.size() <= 1);
  if (!rs.empty()) check(fromString(toString(rs[0].first)) == Just(rs[0].first));

  const auto d = binary::decodeOrFail<UUID>(lazy::ByteString::fromChunks({b.take(cut), b.drop(cut)}));
  check(d.isRight() == (size >= 16));
  if (d.isRight()) check(std::get<2>(d.right()) == fromByteString(lazy::ByteString::fromStrict(b.take(16))));
  return 0;
}
