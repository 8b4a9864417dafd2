// Helpers shared by the binary tests: byte vectors, chunked inputs, feeding.
#pragma once

#include <pthread.h>

#include <functional>
#include <vector>

#include "Data/Binary/Get.hpp"
#include "Data/Binary/Put.hpp"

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

// Runs f on a thread with a 1 MiB stack.
inline void onSmallStack(std::function<void()> f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t t;
  auto* fp = new std::function<void()>(std::move(f));
  pthread_create(&t, &attr, [](void* p) -> void* {
    auto* g = static_cast<std::function<void()>*>(p);
    (*g)();
    delete g;
    return nullptr;
  }, fp);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace bintest
