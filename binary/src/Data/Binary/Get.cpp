/*
 * Builds the decoders that take a run of bytes across chunks, and raises the errors of failed
 * runs. Each gathering decoder hands withInputChunks a consume step: a returned state keeps the
 * whole chunk and asks for more, a returned pair ends the read and leaves its second part as
 * current input. Where failOnEOF handles early end of input, the gathered chunks are joined again
 * and reported as unread.
 */
#include "Data/Binary/Get.hpp"

namespace strata::binary {

namespace {
CallStack getCallSite(Int line) {
  return CallStack{{"error", SrcLoc{"binary", "Data.Binary.Get", "binary/src/Data/Binary/Get", line, 5, line, 10}}};
}

lazy::ByteString lazyOf(std::vector<ByteString> chunks) { return lazy::ByteString::fromChunks(chunks); }
}  // namespace

void raiseRunGet(Int64 offset, const String& msg) {
  error("Data.Binary.Get.runGet at position " + std::to_string(offset) + ": " + msg, getCallSite(345));
}

void raiseRunGetState(Int64 offset, const String& msg) {
  error("Data.Binary.Get.runGetState at position " + std::to_string(offset) + ": " + msg, getCallSite(306));
}

ConsumeResult<Int64> consumeBytes(Int64 n, const ByteString& chunk) {
  if (chunk.length() >= n) return chunk.splitAt(n);
  // Bytes still missing: n = 5 over chunks of 3 and 4 gives 2, then a split at 2 that leaves 2
  // unread.
  return Int64(n - chunk.length());
}

ConsumeResult<Unit> consumeUntilNul(Unit, const ByteString& chunk) {
  if (chunk.null()) return unit;
  const void* z = std::memchr(chunk.data(), 0, size_t(chunk.length()));
  if (!z) return unit;
  Int i = static_cast<const Word8*>(z) - chunk.data();
  // For the bytes a, b, NUL, c, i is 2: "ab" is wanted and "c" is the rest.
  return std::pair<ByteString, ByteString>(chunk.take(i), chunk.drop(i + 1));
}

ConsumeResult<Unit> consumeAll(Unit, const ByteString&) { return unit; }

Get<lazy::ByteString> getLazyByteString(Int64 n) {
  if (n <= 0) return pureG(lazy::ByteString());
  return withInputChunks(n, consumeBytes, lazyOf, failOnEOF<lazy::ByteString>);
}

Get<lazy::ByteString> getLazyByteStringNul() {
  static const Get<lazy::ByteString> g = withInputChunks(unit, consumeUntilNul, lazyOf, failOnEOF<lazy::ByteString>);
  return g;
}

Get<lazy::ByteString> getRemainingLazyByteString() {
  // consumeAll never returns a pair, so the value comes from the end-of-input function, not the
  // success one.
  static const Get<lazy::ByteString> g = withInputChunks(
      unit, consumeAll, lazyOf, [](std::vector<ByteString> chunks) { return pureG(lazyOf(std::move(chunks))); });
  return g;
}

Get<Unit> skip(Int n) {
  if (n <= 0) return pureG(unit);
  return withInputChunks(Int64(n), consumeBytes, [](std::vector<ByteString>) { return unit; }, failOnEOF<Unit>);
}

}  // namespace strata::binary
