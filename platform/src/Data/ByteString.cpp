#include "strata/Data/ByteString.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>

#include "strata/Control/Exception.hpp"
#include "strata/Data/ByteString/Lazy.hpp"
#include "strata/Data/ByteString/Short.hpp"
#include "strata/NodePool.hpp"
#include "strata/PageBlocks.hpp"

namespace strata::bytestring {

namespace {
// The C library's heap serves requests up to this size from a per-thread
// cache (a pointer pop), larger ones from its shared bins, several times
// slower to take and to give back.
constexpr size_t kHeapCacheMax = 1032;
// What make_shared_for_overwrite adds to the bytes in its one block (47
// bytes with this standard library), with room to spare.
constexpr size_t kSharedBlockExtra = 64;
// The count's block of a storage whose bytes are a block of their own.
constexpr size_t kCountBlock = 64;

// Blocks for the counts of separate storages, from the thread's node pool.
template <class T>
struct CountAllocator {
  using value_type = T;
  CountAllocator() = default;
  template <class U>
  CountAllocator(const CountAllocator<U>&) noexcept {}
  T* allocate(size_t k) {
    static_assert(sizeof(T) <= kCountBlock && alignof(T) <= 16);
    if (k != 1) throw std::bad_alloc();
    return static_cast<T*>(strata::platform::detail::poolAllocateOf<kCountBlock>());
  }
  void deallocate(T* p, size_t) noexcept { strata::platform::detail::poolRelease(p, kCountBlock); }
  friend bool operator==(const CountAllocator&, const CountAllocator&) noexcept { return true; }
};
struct FreeBytes {
  void operator()(Word8* p) const noexcept { std::free(p); }
};
}  // namespace

namespace {
// n > 0 bytes to fill, with their count, for strict and short byte strings alike.
std::shared_ptr<Word8[]> newArray(Int n) {
  if (size_t(n) > kHeapCacheMax - kSharedBlockExtra && size_t(n) <= kHeapCacheMax) {
    // The bytes with the count beside them would just miss the heap's
    // per-thread cache, the bytes alone do not (a 1 KiB text): the count
    // goes to a pool block.
    void* m = std::malloc(size_t(n));
    if (!m) throw std::bad_alloc();
    return std::shared_ptr<Word8[]>(static_cast<Word8*>(m), FreeBytes{}, CountAllocator<char>{});  // frees m if it throws
  }
  if (size_t(n) >= strata::platform::detail::pageBlockMin) {
    // Large strings are page mappings that serve the next one of their size
    // once freed, so a run that makes and drops them faults no pages in again.
    size_t mapped;
    void* m = strata::platform::detail::pageBlockAllocate(size_t(n), mapped);
    return std::shared_ptr<Word8[]>(static_cast<Word8*>(m), [mapped](Word8* q) {
      strata::platform::detail::pageBlockFree(q, mapped);
    });
  }
  return std::make_shared_for_overwrite<Word8[]>(size_t(n));
}
}  // namespace

}  // namespace strata::bytestring

std::shared_ptr<const void> strata::platform::detail::bytestring::newStorage(Int n, Word8*& out) {
  std::shared_ptr<Word8[]> a = strata::bytestring::newArray(n);
  out = a.get();
  return std::shared_ptr<const void>(std::move(a), out);
}

namespace strata::bytestring {

ByteString ByteString::create(Int n, Word8*& out) {
  if (n <= 0) {
    out = nullptr;
    return ByteString();
  }
  std::shared_ptr<const void> st = platform::detail::bytestring::newStorage(n, out);
  return ByteString(std::move(st), out, n);
}

ByteString ByteString::copy(const void* p, Int n) {
  Word8* out;
  ByteString b = create(n, out);
  if (n > 0) std::memcpy(out, p, size_t(n));
  return b;
}

Word8 ByteString::index(Int i) const {
  if (i < 0) error("Data.ByteString.index: negative index: " + std::to_string(i));
  if (i >= len_)
    error("Data.ByteString.index: index too large: " + std::to_string(i) + ", length = " + std::to_string(len_));
  return data_[i];
}

std::strong_ordering operator<=>(const ByteString& a, const ByteString& b) {
  Int n = std::min(a.len_, b.len_);
  int c = n == 0 ? 0 : std::memcmp(a.data_, b.data_, size_t(n));
  if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.len_ <=> b.len_;
}

ByteString append(const ByteString& a, const ByteString& b) {
  if (a.null()) return b;
  if (b.null()) return a;
  return concat({a, b});
}

ByteString concat(const std::vector<ByteString>& chunks) {
  Int total = 0;
  const ByteString* only = nullptr;
  int nonEmpty = 0;
  for (const ByteString& c : chunks) {
    total += c.length();
    if (!c.null()) {
      only = &c;
      ++nonEmpty;
    }
  }
  if (nonEmpty == 0) return ByteString();
  if (nonEmpty == 1) return *only;
  Word8* out;
  ByteString r = ByteString::create(total, out);
  for (const ByteString& c : chunks) {
    if (c.null()) continue;
    std::memcpy(out, c.data(), size_t(c.length()));
    out += c.length();
  }
  return r;
}

ShortByteString ShortByteString::create(Int n, Word8*& out) {
  out = nullptr;
  if (n <= 0) return ShortByteString();
  std::shared_ptr<Word8[]> a = newArray(n);
  out = a.get();
  return ShortByteString(std::move(a), n);
}

ShortByteString ShortByteString::copyToHeap(const void* p, Int n) {
  std::shared_ptr<Word8[]> a = newArray(n);
  std::memcpy(a.get(), p, size_t(n));
  return ShortByteString(std::move(a), n);
}

namespace lazy {

namespace cell {
// One position of the list: unforced (produce set), or forced to empty or to
// a chunk followed by the next position.
struct Cell {
  std::mutex lock;
  std::atomic<bool> forced{false};
  bool nil = true;
  bytestring::ByteString head;
  ByteString tail;
  std::unique_ptr<Producer> produce;
  std::exception_ptr failure;
  ~Cell();
};

Cell::~Cell() {
  // Unlink the chain behind this cell while nobody else holds it, so that a
  // string of many chunks is freed by a loop, not by nested destructors.
  std::shared_ptr<Cell> next = std::move(tail.cell_);
  while (next && next.use_count() == 1) {
    std::shared_ptr<Cell> after = std::move(next->tail.cell_);
    next = std::move(after);
  }
}
}  // namespace cell

namespace {
// Forces c (non-null) and returns it in its forced state.
cell::Cell& force(cell::Cell& c) {
  std::lock_guard<std::mutex> g(c.lock);
  if (c.forced.load(std::memory_order_acquire)) return c;
  if (c.failure) std::rethrow_exception(c.failure);
  try {
    ByteString r = c.produce->run();
    auto u = r.unconsChunk();
    if (u) {
      c.nil = false;
      c.head = std::move(u->first);
      c.tail = std::move(u->second);
    } else {
      c.nil = true;
    }
    c.produce.reset();
    c.forced.store(true, std::memory_order_release);
  } catch (...) {
    rethrowIfForcedUnwind();
    c.failure = std::current_exception();
    throw;
  }
  return c;
}
}  // namespace

ByteString::ByteString(const Strict& head, ByteString tail) {
  if (head.null()) {
    cell_ = std::move(tail.cell_);
    return;
  }
  cell_ = std::make_shared<cell::Cell>();
  cell_->forced = true;
  cell_->nil = false;
  cell_->head = head;
  cell_->tail = std::move(tail);
}

ByteString ByteString::fromChunks(const std::vector<Strict>& chunks) {
  ByteString r;
  for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) r = ByteString(*it, std::move(r));
  return r;
}

ByteString ByteString::deferProducer(std::unique_ptr<cell::Producer> produce) {
  auto c = std::make_shared<cell::Cell>();
  c->produce = std::move(produce);
  return ByteString(std::move(c));
}

Maybe<std::pair<ByteString::Strict, ByteString>> ByteString::unconsChunk() const {
  if (!cell_) return Nothing;
  cell::Cell& c = cell_->forced.load(std::memory_order_acquire) ? *cell_ : force(*cell_);
  if (c.nil) return Nothing;
  return std::pair<Strict, ByteString>(c.head, c.tail);
}

std::vector<ByteString::Strict> ByteString::toChunks() const {
  std::vector<Strict> out;
  for (const Strict& c : chunks()) out.push_back(c);
  return out;
}

Int ByteString::length() const {
  Int n = 0;
  for (const Strict& c : chunks()) n += c.length();
  return n;
}

std::vector<Word8> ByteString::unpack() const {
  std::vector<Word8> out;
  for (const Strict& c : chunks()) out.insert(out.end(), c.data(), c.data() + c.length());
  return out;
}

ChunkIterator::ChunkIterator(ByteString s) : rest_(std::move(s)) { load(); }

void ChunkIterator::load() {
  auto u = rest_.unconsChunk();
  if (!u) {
    done_ = true;
    head_ = Strict();
    rest_ = ByteString();
    return;
  }
  done_ = false;
  head_ = std::move(u->first);
  rest_ = std::move(u->second);
}

ChunkIterator& ChunkIterator::operator++() {
  load();
  return *this;
}

bool operator==(const ByteString& a, const ByteString& b) {
  // Compare byte by byte across differing chunk borders.
  ChunkIterator ia(a), ib(b), end;
  Int oa = 0, ob = 0;
  while (ia != end && ib != end) {
    Int n = std::min(ia->length() - oa, ib->length() - ob);
    if (std::memcmp(ia->data() + oa, ib->data() + ob, size_t(n)) != 0) return false;
    oa += n;
    ob += n;
    if (oa == ia->length()) {
      ++ia;
      oa = 0;
    }
    if (ob == ib->length()) {
      ++ib;
      ob = 0;
    }
  }
  return ia == end && ib == end;
}

}  // namespace lazy
}  // namespace strata::bytestring

namespace strata {

namespace {
void showBytes(const Word8* p, Int n, String& out) {
  // Each byte is the character of that code, escaped as in any string literal.
  auto pending = platform::detail::Pending::None;
  out += '"';
  for (Int i = 0; i < n; ++i) platform::detail::appendLitChar(Char(p[i]), out, pending, true);
  out += '"';
}
}  // namespace

void Show<bytestring::ByteString>::showsPrec(Int, const bytestring::ByteString& x, String& out) {
  showBytes(x.data(), x.length(), out);
}

void Show<bytestring::lazy::ByteString>::showsPrec(Int, const bytestring::lazy::ByteString& x, String& out) {
  std::vector<Word8> all = x.unpack();
  showBytes(all.data(), Int(all.size()), out);
}

}  // namespace strata
