// Lazy byte strings: a sequence of non-empty strict chunks, each produced the
// first time someone looks at it and then kept. The chunk list is its own small
// memoised list (a cell per chunk), so forcing is thread-safe, an error raised
// while producing a chunk is raised again at every later look, and neither
// walking nor destroying a string of millions of chunks recurses.
//
//   lazy::ByteString l = lazy::ByteString::fromChunks({a, b});   // empties dropped
//   lazy::ByteString d = lazy::ByteString::defer([] { return produceRest(); });
//   for (const strict::ByteString& c : l.chunks()) use(c);
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Data/ByteString.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata::bytestring::lazy {

class ByteString;

namespace cell {
struct Cell;
// The producer of a deferred cell, run once under the cell's lock. The
// cell itself is the library's: its lock and error slot stay out of the
// units that only hold strings.
struct Producer {
  virtual ~Producer() = default;
  virtual ByteString run() = 0;
};
template <class F>
struct ProducerOf final : Producer {
  F fn;
  explicit ProducerOf(F f) : fn(std::move(f)) {}
  ByteString run() override;
};
}  // namespace cell

class ByteString {
 public:
  using Strict = bytestring::ByteString;

  ByteString() = default;  // the empty lazy byte string
  // `head` in front of `tail`; an empty head is left out.
  ByteString(const Strict& head, ByteString tail);
  static ByteString fromStrict(const Strict& s) { return ByteString(s, ByteString()); }
  static ByteString fromChunks(const std::vector<Strict>& chunks);
  // A string whose cells come from `produce`, run on the first look.
  template <class F>
    requires std::is_invocable_r_v<ByteString, std::decay_t<F>&>
  static ByteString defer(F&& produce) {
    return deferProducer(std::make_unique<cell::ProducerOf<std::decay_t<F>>>(std::forward<F>(produce)));
  }

  // The first chunk and the rest, or Nothing for the empty string (forces one cell).
  Maybe<std::pair<Strict, ByteString>> unconsChunk() const;
  bool null() const { return !unconsChunk(); }
  // Forces every chunk.
  std::vector<Strict> toChunks() const;
  Strict toStrict() const { return concat(toChunks()); }
  Int length() const;
  std::vector<Word8> unpack() const;

  // Forward range over the chunks, forcing them one at a time.
  struct Chunks chunks() const;

  friend bool operator==(const ByteString& a, const ByteString& b);

 private:
  explicit ByteString(std::shared_ptr<cell::Cell> c) : cell_(std::move(c)) {}
  static ByteString deferProducer(std::unique_ptr<cell::Producer> p);
  friend struct cell::Cell;
  std::shared_ptr<cell::Cell> cell_;  // null: known empty
};


class ChunkIterator {
 public:
  using Strict = bytestring::ByteString;
  using value_type = Strict;
  using difference_type = std::ptrdiff_t;
  ChunkIterator() = default;
  explicit ChunkIterator(ByteString s);
  const Strict& operator*() const { return head_; }
  const Strict* operator->() const { return &head_; }
  ChunkIterator& operator++();
  ChunkIterator operator++(int) {
    ChunkIterator t = *this;
    ++*this;
    return t;
  }
  friend bool operator==(const ChunkIterator& a, const ChunkIterator& b) { return a.done_ == b.done_ && a.done_; }

 private:
  void load();
  ByteString rest_;
  Strict head_;
  bool done_ = true;
};
struct Chunks {
  ByteString s;
  ChunkIterator begin() const { return ChunkIterator(s); }
  ChunkIterator end() const { return ChunkIterator(); }
};
inline Chunks ByteString::chunks() const { return Chunks{*this}; }

template <class F>
ByteString cell::ProducerOf<F>::run() {
  return fn();
}

}  // namespace strata::bytestring::lazy

namespace strata {
template <>
struct Show<bytestring::lazy::ByteString> {
  static void showsPrec(Int d, const bytestring::lazy::ByteString& x, String& out);
};
}  // namespace strata
