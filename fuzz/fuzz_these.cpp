// Decoding and reading of These values. The first byte picks the target; the
// rest is the input. A decoded or read value must survive its own round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "strata/Data/Binary.hpp"
#include "strata/Data/Functor/These.hpp"
#include "strata/Data/These.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace {

using namespace strata;
using strata::these::These;

template <class T>
void decodes(const uint8_t* p, size_t n) {
  auto in = bytestring::lazy::ByteString::fromStrict(
      bytestring::ByteString::pack(std::vector<Word8>(p, p + n)));
  auto r = binary::decodeOrFail<T>(in);
  if (r.isLeft()) return;
  const T& v = std::get<2>(r.right());
  if (!(binary::decode<T>(binary::encode(v)) == v)) std::abort();
}

template <class T>
void reads(const uint8_t* p, size_t n) {
  Maybe<T> v = readMaybe<T>(std::string_view(reinterpret_cast<const char*>(p), n));
  if (v && !(read<T>(show(*v)) == *v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 4) {
    case 0: decodes<These<Int, List<Word8>>>(data + 1, size - 1); break;
    case 1: decodes<List<These<Word8, Int>>>(data + 1, size - 1); break;
    case 2: reads<These<Int, String>>(data + 1, size - 1); break;
    default: reads<these::These1<TyCon<List>, TyCon<List>, Int>>(data + 1, size - 1); break;
  }
  return 0;
}
