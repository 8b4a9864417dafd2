// Whole values and files. encode turns a value into a lazy byte string
// produced chunk by chunk as it is read; decode and decodeOrFail read one
// back, the first raising on failure, the second returning the failure with
// the byte offset at which decoding stopped. The file forms write the chunks
// as they are produced and read the file a chunk at a time, stopping with the
// chunk in which the decoding ends.
//
//   lazy::ByteString b = encode(List<Int>{1, 2});
//   auto r = decodeOrFail<List<Int>>(b);     // Right (rest, offset 24, value)
//   encodeFile("/tmp/v", x);  T y = decodeFile<T>("/tmp/v");
//
// This header brings every standard format: the scalars, strings, tuples and
// described types of Class.hpp, and the containers, arrays, fractions,
// fingerprints, versions and type representations of Class/.
#pragma once

#include <tuple>
#include <utility>

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Binary/Class/Arrays.hpp"
#include "strata/Data/Binary/Class/Containers.hpp"
#include "strata/Data/Binary/Class/Fingerprint.hpp"
#include "strata/Data/Binary/Class/Ratio.hpp"
#include "strata/Data/Binary/Class/TypeRep.hpp"
#include "strata/Data/Binary/Class/Version.hpp"
#include "strata/System/IO/Handle.hpp"

namespace strata::binary {

// A value with the direct store (and a bound within listwrite::storeLimit)
// is stored into one chunk of its own size, with no builder run.
template <IsBinary T>
lazy::ByteString encode(const T& x) {
  if constexpr (listwrite::Storable<T>) {
    Int b = listwrite::storeBound(x);
    if (b <= listwrite::storeLimit) {
      Word8* out;
      ByteString s = ByteString::create(b, out);
      Int n = listwrite::store(out, x) - out;
      return lazy::ByteString::fromStrict(s.take(n));
    }
  }
  return binary::runPut(Binary<T>::put(x));
}

// The value; a failure raises "Data.Binary.Get.runGet at position N: msg".
// Bytes after the value are ignored.
template <IsBinary T>
T decode(const lazy::ByteString& s) {
  if constexpr (listwrite::Storable<T>) {
    // The readers of storable types read bytes only, so the first chunk
    // may be handed to them at once.
    Input in;
    Slot<T> v;
    if (binary::runFast(Binary<T>::get(), s, in, v) >= 0) return std::move(*v);
  }
  return binary::runGet(Binary<T>::get(), s);
}

template <class T>
using DecodeResult =
    Either<std::tuple<lazy::ByteString, Int64, String>, std::tuple<lazy::ByteString, Int64, T>>;

// Left (rest, offset, message) or Right (rest, offset, value). The offset of
// a success is the length of the encoding; the rest is what follows it.
template <IsBinary T>
DecodeResult<T> decodeOrFail(const lazy::ByteString& s) {
  if constexpr (listwrite::Storable<T>) {
    Input in;
    Slot<T> v;
    lazy::ByteString after;
    if (Int64 off = binary::runFast(Binary<T>::get(), s, in, v, &after); off >= 0) {
      return DecodeResult<T>(std::in_place_index<1>, lazy::ByteString(in.chunk(), std::move(after)), off, std::move(*v));
    }
  }
  return binary::runGetOrFail(Binary<T>::get(), s);
}

// Writes the chunks of an encoding to a file as they are produced; the file is
// created or emptied first and closed on every exit.
void writeEncodedFile(const String& path, const lazy::ByteString& bytes);

template <IsBinary T>
void encodeFile(const String& path, const T& x) {
  binary::writeEncodedFile(path, binary::encode(x));
}

// A file opened for reading, read a chunk at a time; closed on every exit.
class EncodedFileReader {
 public:
  explicit EncodedFileReader(const String& path);
  // The next chunk, or Nothing at the end of the file.
  Maybe<ByteString> next();
  void close();

 private:
  Handle h_;
};

// Left (offset, message) or Right value.
template <IsBinary T>
Either<std::pair<Int64, String>, T> decodeFileOrFail(const String& path) {
  EncodedFileReader file(path);
  Decoder<T> d = binary::runGetIncremental(Binary<T>::get());
  while (d.isPartial()) d = std::move(d.partial().k)(file.next());
  file.close();
  if (d.isFail()) return Left(std::pair<Int64, String>(d.fail().offset, std::move(d.fail().message)));
  return Right(std::move(d.done().value));
}

// Raises an error with the decoder's message alone (no offset).
[[noreturn]] void raiseDecodeFile(const String& message);

template <IsBinary T>
T decodeFile(const String& path) {
  auto r = binary::decodeFileOrFail<T>(path);
  if (r.isLeft()) raiseDecodeFile(r.left().second);
  return r.right();
}

}  // namespace strata::binary
