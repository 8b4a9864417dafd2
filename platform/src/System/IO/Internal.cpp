#include "strata/System/IO/Internal.hpp"

#include <algorithm>
#include <new>

#include "strata/Control/Exception.hpp"

namespace strata::platform::detail::io {

namespace {
constexpr std::size_t kFirstHeapChunk = std::size_t(16) << 10;
constexpr std::size_t kLargestChunk = std::size_t(1) << 20;

// Chunks a machine gave back, kept for the thread's next deep run: a run
// that needs the same stack again reuses them instead of asking the heap,
// which hands chunks this large out as fresh pages each time (a fault per
// page). At most kCachedBytes stay. The cache itself is on the heap: the
// library's thread-local block must stay small enough for a program to load
// the library at run time. Once the thread ends (closed), chunks go straight back.
constexpr std::size_t kCachedBytes = std::size_t(16) << 20;
constexpr int kCachedChunks = 32;
struct ChunkCache {
  char* begin[kCachedChunks];
  std::size_t size[kCachedChunks];
  int n = 0;
  std::size_t bytes = 0;
};
constinit thread_local ChunkCache* chunkCache = nullptr;
constinit thread_local bool chunkCacheClosed = false;
struct ChunkCacheCloser {
  bool armed = false;
  ~ChunkCacheCloser() {
    if (ChunkCache* c = chunkCache) {
      for (int i = 0; i < c->n; ++i) ::operator delete(c->begin[i]);
      delete c;
      chunkCache = nullptr;
    }
    chunkCacheClosed = true;
  }
};
thread_local ChunkCacheCloser chunkCacheCloser;

// A cached chunk of at least `need` bytes, taken out of the cache; null if none.
char* takeCached(std::size_t need, std::size_t& size) noexcept {
  ChunkCache* c = chunkCache;
  if (!c) return nullptr;
  for (int i = c->n - 1; i >= 0; --i) {
    if (c->size[i] < need) continue;
    char* b = c->begin[i];
    size = c->size[i];
    c->bytes -= size;
    --c->n;
    c->begin[i] = c->begin[c->n];
    c->size[i] = c->size[c->n];
    return b;
  }
  return nullptr;
}
void giveBack(char* b, std::size_t size) noexcept {
  ChunkCache* c = chunkCache;
  if (!c && !chunkCacheClosed) {
    c = chunkCache = new (std::nothrow) ChunkCache;
    chunkCacheCloser.armed = true;
  }
  if (c && c->n < kCachedChunks && c->bytes + size <= kCachedBytes) {
    c->begin[c->n] = b;
    c->size[c->n] = size;
    ++c->n;
    c->bytes += size;
  } else {
    ::operator delete(b);
  }
}
}  // namespace

void Machine::clear() noexcept {
  while (frames_) pop();
  drop();
  for (const Chunk& c : more_) giveBack(c.begin, std::size_t(c.end - c.begin));
}

char* Machine::grow(std::size_t size, std::size_t align) {
  // Chunks are kept once made, so a stack that shrinks and grows again
  // reuses them; one too small for the frame that needs it is replaced.
  const std::size_t need = size + align;
  if (chunk_ == more_.size()) {
    std::size_t want = more_.empty() ? kFirstHeapChunk
                                     : std::min(kLargestChunk, 2 * std::size_t(more_.back().end - more_.back().begin));
    want = std::max(want, need);
    more_.reserve(more_.size() + 1);
    std::size_t got = 0;
    char* b = takeCached(want, got);
    if (!b) {
      b = static_cast<char*>(::operator new(want));
      got = want;
    }
    more_.push_back(Chunk{b, b + got, nullptr, nullptr});
  } else if (std::size_t(more_[chunk_].end - more_[chunk_].begin) < need) {
    char* b = static_cast<char*>(::operator new(need));
    ::operator delete(more_[chunk_].begin);
    more_[chunk_].begin = b;
    more_[chunk_].end = b + need;
  }
  Chunk& c = more_[chunk_];
  c.below = top_;
  ++chunk_;
  top_ = c.begin;
  end_ = c.end;
  return alignUp(top_, align);
}

void Machine::leaveChunk() noexcept {
  top_ = more_[chunk_ - 1].below;
  --chunk_;
  if (chunk_ == 0) {
    end_ = inline_ + sizeof(inline_);
    chunkFirst_ = nullptr;
  } else {
    end_ = more_[chunk_ - 1].end;
    chunkFirst_ = more_[chunk_ - 1].first;
  }
}

// The node and its owner are kept apart: moving a whole Next back into one
// variable had each step load the owner across two earlier stores, which
// stalls the load until both stores are done.
// Nodes that hop, and continuations left as words, hand the next node and
// its owner back in registers.
void Machine::drive(const NodeBase* n, Owner first) {
  Owner own = std::move(first);  // in a register, not in the caller's slot
  for (;;) {
    while (n) {
      if (n->traits & kHops) [[likely]] {
        Hop h = n->hop(*this, std::move(own).disown());
        n = h.node;
        own = Owner::adopt(h.owner);
      } else {
        Next r = n->run(*this, std::move(own));
        n = r.node;
        own = std::move(r.owner);
      }
    }
    if (!frames_) return;
    if (frames_ == words_) {
      Hop h = takeWord(words_)->proceed(*this);
      n = h.node;
      own = Owner::adopt(h.owner);
      continue;
    }
    Next r = frames_->resume(*this);
    n = r.node;
    own = std::move(r.owner);
  }
}

void Machine::runFrom(const NodeBase* n, Owner own) {
  for (;;) {
    try {
      drive(n, std::move(own));
      return;
    } catch (...) {
      rethrowIfForcedUnwind();  // the frames go with the machine
      Next t = recover();
      n = t.node;
      own = std::move(t.owner);
    }
  }
}

// Called while an exception is being handled: pops the frames that decline
// it, or rethrows it when none takes it over.
Next Machine::recover() {
  drop();
  std::exception_ptr e = std::current_exception();
  for (; frames_; pop())
    if (frames_->intercept(*this, e)) return Next{};
  throw;
}

}  // namespace strata::platform::detail::io
