#include "strata/Data/Binary.hpp"

#include <vector>

namespace strata::binary {

void writeEncodedFile(const String& path, const lazy::ByteString& bytes) {
  Handle h = openFile(path, IOMode::WriteMode);
  // On an exception the handle's last copy closes the descriptor, keeping the
  // chunks written so far; on the way out normally the close may report.
  for (const ByteString& c : bytes.chunks()) hPutBuf(h, c.data(), c.length());
  hClose(h);
}

EncodedFileReader::EncodedFileReader(const String& path) : h_(openFile(path, IOMode::ReadMode)) {}

Maybe<ByteString> EncodedFileReader::next() {
  Word8* out;
  ByteString buf = ByteString::create(bytestring::defaultChunkSize, out);
  Int got = hGetBuf(h_, out, bytestring::defaultChunkSize);
  if (got == 0) return Nothing;
  return buf.take(got);
}

void EncodedFileReader::close() { hClose(h_); }

void raiseDecodeFile(const String& message) {
  error(message, CallStack{{"error", SrcLoc{"binary", "Data.Binary", "binary/src/Data/Binary", 212, 21, 212, 26}}});
}

}  // namespace strata::binary
