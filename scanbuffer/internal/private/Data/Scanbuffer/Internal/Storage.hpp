// The owned storage of the input buffers: one block of 8 + capacity bytes,
// never moved, whose first 8 bytes are the generation counter and whose
// content starts at byte 8. The block's owner records its size and where its
// longest contents end, so that only blocks made here, only inside them and
// only past every value's bytes, are ever written in place.
//
//   Block b = copyInto(old, n, src, k);             // capacity 2(n + k), counter 1
//   if (claimInPlace(owner, base, off, len, gen, newLen)) ...write past the contents
#pragma once

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>

#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"

namespace strata::scanbuffer::detail {

// The deleter of an owned block; its presence marks the block as ours.
struct BlockDeleter {
  BlockDeleter(Int size, Int end, std::size_t mapped) : size(size), end(end), mapped(mapped) {}
  BlockDeleter(const BlockDeleter& o) : size(o.size), end(o.end.load()), mapped(o.mapped) {}
  void operator()(void* p) const noexcept;
  Int size;              // bytes of the whole block, counter included
  std::atomic<Int> end;  // the byte after the longest contents, from byte 0
  std::size_t mapped;    // bytes of the mapping a large block lives in; 0 for a heap block
};

struct Block {
  std::shared_ptr<void> owner;  // owner.get() is the block's first byte
  Word8* base;
  Int capacity;  // content bytes from byte 8 on
};

// A block for 2 * newLen content bytes holding counter 1, where the first
// `keep` bytes of `old` and then `k` bytes of `src` are copied to byte 8.
// A size 2 * newLen + 8 outside the Int range raises the allocator's error
// for a negative size (std::bad_array_new_length); nothing is written then.
Block copyInto(const Word8* old, Int keep, const Word8* src, Int k);

// Claims the block for an append by the buffer of generation gen whose
// contents are the len bytes at off: the counter moves from gen to gen + 1,
// then the block's end from off + len (where the longest contents on it
// end) to off + newLen, each in one compare-and-swap.
bool claim(BlockDeleter& d, const void* base, Int off, Int len, Int gen, Int newLen) noexcept;

// Whether the buffer of generation gen with the len bytes at offset off in
// the storage that `owner` keeps alive and `base` starts may write up to
// newLen content bytes in place: the storage is a block made by copyInto
// starting at base, it holds off + newLen bytes, and the claim succeeds (of
// two racing appends the loser gets false and copies; so does a buffer
// built by hand whose contents stop short of the block's longest).
template <class P>
bool claimInPlace(const std::shared_ptr<P>& owner, const void* base, Int off, Int len, Int gen, Int newLen) {
  if (gen < 1 || gen == std::numeric_limits<Int>::max() || off < 8 || owner.get() != base) return false;
  BlockDeleter* d = std::get_deleter<BlockDeleter>(owner);
  return d != nullptr && newLen <= d->size - off && claim(*d, base, off, len, gen, newLen);
}

// The error for an append of a negative offset or length.
[[noreturn]] void negativeAppend(const char* what, Int off, Int len);

// `<>` of both buffers: a buffer of capacity 0 counts as empty, so the other
// operand is the result; otherwise b's contents appended to a.
template <class B, class AppendContents>
B combine(const B& a, const B& b, AppendContents&& appendContents) {
  if (a._cap == 0) return b;
  if (b._cap == 0) return a;
  return appendContents(a, b);
}

// The monoid fold of both buffers: the first element, then each next one
// appended to the buffer the step before produced (the most recent on its
// storage), so a run of chunks lands in one block.
template <class B, class Append>
B foldFromFirst(const List<B>& xs, Append&& append) {
  B acc;
  bool first = true;
  for (const B& x : xs) {
    acc = first ? x : append(acc, x);
    first = false;
  }
  return acc;
}

}  // namespace strata::scanbuffer::detail
