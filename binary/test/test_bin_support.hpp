// Helpers shared by the binary tests: byte vectors, chunked inputs, feeding.
#pragma once

#include <pthread.h>

#include <functional>
#include <vector>

#include "strata_test/SmallStack.hpp"
#include "strata/Data/Binary/Get.hpp"
#include "strata/Data/Binary/Put.hpp"

namespace bintest {

using namespace strata;
using namespace strata::binary;
using Bytes = std::vector<Word8>;

inline ByteString bs(const Bytes& b) { return ByteString::pack(b); }
inline lazy::ByteString lbs(const std::vector<Bytes>& chunks) {
  std::vector<ByteString> cs;
  for (const Bytes& c : chunks) cs.push_back(bs(c));
  return lazy::ByteString::fromChunks(cs);
}
inline Bytes unpack(const ByteString& b) { return b.unpack(); }

// Feeds every chunk (empty ones too) and then end of input.
template <class A>
Decoder<A> feed(Decoder<A> d, const std::vector<Bytes>& chunks, bool end = true) {
  for (const Bytes& c : chunks) d = pushChunk(std::move(d), bs(c));
  return end ? pushEndOfInput(std::move(d)) : d;
}

using strata_test::onSmallStack;

}  // namespace bintest
