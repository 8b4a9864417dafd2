// The byte builder: an immutable description of bytes, run into buffers that
// a runner hands out. A fixed-size write is held inline in the Builder value
// (no allocation); combinations and byte-string writes are shared nodes. A
// run is a machine with an explicit stack of pending builders, so running a
// long builder does not recurse, and it stops with a signal whenever it needs
// the runner: BufferFull (a minimum of free bytes for the next buffer),
// InsertChunk (a strict byte string to place as an output chunk of its own)
// or Done. toLazyByteString is the runner that collects the output on demand.
//
//   Builder b = append(fixedWrite(0x0201, 2, 2), fromByteStringCopy(bs));
//   lazy::ByteString out = toLazyByteString(b);
//   BuildSignal s = runBuilder(b).run({p, p + 7});   // drive it by hand
#pragma once

#include <bit>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "strata/CpuFeatures.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Data/ByteString/Lazy.hpp"
#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/Data/ByteString/Short.hpp"

namespace strata::bytestring {

static_assert(std::endian::native == std::endian::little, "inline writes assume a little-endian machine");

// Buffer sizes of toLazyByteString: the first buffer is small, later ones large;
// both leave room for the allocator's bookkeeping within 4 and 32 KiB.
inline constexpr Int smallChunkSize = 4096 - 16;
inline constexpr Int defaultChunkSize = 32768 - 16;
// Strict byte strings up to this length are copied into the buffer; longer ones
// are inserted as chunks of their own.
inline constexpr Int maximalCopySize = 2 * smallChunkSize;

// The free part of the current buffer: next free byte up to (not including) end.
struct BufferRange {
  Word8* next = nullptr;
  Word8* end = nullptr;
};

class BuildExec;
class Builder;

// A step of a run: given a free range, writes until it has to signal. A step
// is resumed once: it continues the run that made it.
class BuildStep {
 public:
  BuildStep() = default;
  explicit BuildStep(std::shared_ptr<BuildExec> e) : exec_(std::move(e)) {}
  struct BuildSignal run(BufferRange r) const;
  explicit operator bool() const { return bool(exec_); }

 private:
  std::shared_ptr<BuildExec> exec_;
};

enum class SignalKind { Done, BufferFull, InsertChunk };

struct BuildSignal {
  SignalKind kind = SignalKind::Done;
  Word8* position = nullptr;  // everything before it is finished output
  Int minSize = 0;            // BufferFull: free bytes the next buffer must offer
  ByteString chunk;           // InsertChunk: placed right after the bytes written so far
  BuildStep next;             // BufferFull/InsertChunk: the run's resume step
};

// A builder that is not a single inline write. exec runs at the machine's
// range (ex.cur, ex.end) with the state the node was scheduled with; it may
// schedule work (ex.pushSelf, ex.child, ex.push) and tells the machine what next.
class BuilderNode {
 public:
  enum class Action { Continue, NeedSpace, Insert };
  virtual ~BuilderNode();
  virtual Action exec(BuildExec& ex, Word64 state) const = 0;
};

class Builder {
 public:
  Builder() = default;  // the empty builder
  explicit Builder(std::shared_ptr<const BuilderNode> n) : kind_(n ? Kind::Node : Kind::Empty), node_(std::move(n)) {}
  // Drops the node through the release queue: nodes that hold builders call
  // it on them, so a builder nested a million times deep is destroyed by a
  // loop. (A destructor on Builder itself would cost the inline writes.)
  void release() noexcept {
    if (kind_ == Kind::Node) releaseShared(std::move(node_));
    kind_ = Kind::Empty;
  }
  // A write of the `len` (1..8) low bytes of `image`, lowest first, demanding
  // `demand` (>= len) free bytes.
  static Builder write(Word64 image, unsigned len, unsigned demand) {
    Builder b;
    b.kind_ = Kind::Write;
    b.len_ = Word8(len);
    b.demand_ = Word8(demand);
    b.image_ = image;
    return b;
  }

  bool isEmpty() const { return kind_ == Kind::Empty; }
  bool isWrite() const { return kind_ == Kind::Write; }
  const std::shared_ptr<const BuilderNode>& node() const { return node_; }

  // An inline write takes at most maxInlineLength bytes and demands at most
  // maxInlineDemand free ones.
  static constexpr Int maxInlineLength = 8;
  static constexpr Int maxInlineDemand = 255;

  // The inner loop of writers over sequences: an empty builder or an inline
  // write that fits is done here (true); anything else needs the machine.
  bool writeInline(Word8*& cur, Word8* end) const {
    if (kind_ == Kind::Empty) return true;
    if (kind_ != Kind::Write || end - cur < Int(demand_)) return false;
    store(cur, image_, len_);
    cur += len_;
    return true;
  }
  // The same where at least maxInlineDemand bytes are free at cur.
  bool writeInlineRoomy(Word8*& cur) const {
    if (kind_ == Kind::Empty) return true;
    if (kind_ != Kind::Write) return false;
    store(cur, image_, len_);
    cur += len_;
    return true;
  }
  static void store(Word8* p, Word64 image, unsigned len) {
    switch (len) {
      case 1: *p = Word8(image); break;
      case 2: { Word16 v = Word16(image); std::memcpy(p, &v, 2); break; }
      case 4: { Word32 v = Word32(image); std::memcpy(p, &v, 4); break; }
      case 8: std::memcpy(p, &image, 8); break;
      default: std::memcpy(p, &image, len); break;
    }
  }

 private:
  friend class BuildExec;
  enum class Kind : Word8 { Empty, Write, Node };
  Kind kind_ = Kind::Empty;
  Word8 len_ = 0;
  Word8 demand_ = 0;
  Word64 image_ = 0;
  std::shared_ptr<const BuilderNode> node_;
};

// The builder of a new node N, owned through its base.
template <class N, class... Args>
Builder makeBuilder(Args&&... args) {
  return Builder(strata::makeSharedAs<const BuilderNode, N>(std::forward<Args>(args)...));
}

// The machine of one run.
class BuildExec : public std::enable_shared_from_this<BuildExec> {
 public:
  explicit BuildExec(Builder root);
  Word8* cur = nullptr;
  Word8* end = nullptr;
  Int needMin = 0;          // set by a node that returns NeedSpace
  ByteString insertChunk;   // set by a node that returns Insert

  // Schedule the current node again, after whatever is pushed next.
  void pushSelf(Word64 state);
  // Schedule b next. child() is for builders stored inside the current node.
  void push(Builder b);
  void child(const Builder& b);
  BuildSignal run(BufferRange r);

 private:
  struct Frame {
    const BuilderNode* node;  // null: an inline write
    Word64 state;             // the node's state or the write's bytes
    Word8 len, demand;
    std::shared_ptr<const BuilderNode> own;  // null while the node lives as long as the root
  };
  void pushFrame(const Builder& b, bool borrow);
  Builder root_;
  std::vector<Frame> stack_;
  const BuilderNode* curNode_ = nullptr;
  std::shared_ptr<const BuilderNode> curOwn_;
};

inline BuildSignal BuildStep::run(BufferRange r) const { return exec_->run(r); }

// Starts a run of b; its final continuation signals Done.
BuildStep runBuilder(const Builder& b);
// The output of b as a lazy byte string, produced one chunk at a time.
lazy::ByteString toLazyByteString(const Builder& b);

Builder append(const Builder& a, const Builder& b);
// Appends in order, nested to the right; a run never recurses over them.
Builder concatBuilders(std::vector<Builder> bs);
// Closes the current output chunk at the position reached.
Builder flush();
// Places s as an output chunk of its own (an empty s only closes the chunk).
Builder insertChunk(const ByteString& s);
// Copies s into as many buffers as it needs, asking for at least 1 free byte.
Builder wrappedBytesCopyStep(const ByteString& s);
// The same copy for the bytes of a short byte string.
Builder shortBytesCopyStep(const ShortByteString& s);

// A write of at most `bound` bytes by `store(p) -> p + written`; it demands
// `bound` free bytes. The bytes are produced when the builder is made.
template <class F>
Builder primBounded(unsigned bound, F&& store) {
  Word8 tmp[16] = {};
  Word8* e = store(tmp);
  unsigned n = unsigned(e - tmp);
  if (n <= 8 && bound <= 255) {
    Word64 image = 0;
    std::memcpy(&image, tmp, n);
    return n == 0 && bound == 0 ? Builder() : Builder::write(image, n, bound);
  }
  Word8* out;
  ByteString b = ByteString::create(n, out);
  std::memcpy(out, tmp, n);
  return wrappedBytesCopyStep(b);
}

// Each element of xs in order through f, which makes its builder; the common
// inline write runs in this loop without the machine. xs is copied in.
template <class Container, class F>
class ForEachNode final : public BuilderNode {
  using It = decltype(std::begin(std::declval<const Container&>()));
  // Stores the inline writes of the elements from i up to stop, all of which
  // fit; gives the first element whose builder is none (its builder in b),
  // or stop.
  [[gnu::always_inline]] static size_t storeSure(const F& f, It& at, size_t i, size_t stop, Word8*& to,
                                                 Builder& b) {
    It it = at;  // locals, which the stores cannot alias
    Word8* cur = to;
    for (; i < stop; ++i, ++it) {
      Builder e = f(*it);
      if (e.writeInlineRoomy(cur)) continue;
      b = std::move(e);
      break;
    }
    at = it;
    to = cur;
    return i;
  }
#if defined(STRATA_AVX2_DISPATCH)
  // The same compiled for AVX2: a fixed-width writer's loop becomes a vector
  // loop (a byte shuffle per 32 bytes for the byte-swapped ones).
  [[gnu::target("avx2")]] static size_t storeSureAvx2(const F& f, It& it, size_t i, size_t stop, Word8*& cur,
                                                      Builder& b) {
    return storeSure(f, it, i, stop, cur, b);
  }
#endif

 public:
  ForEachNode(Container xs, F f) : xs_(std::move(xs)), f_(std::move(f)) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    size_t i = size_t(state), n = std::size(xs_);
    Word8* cur = ex.cur;
    Word8* const end = ex.end;
    auto it = std::begin(xs_) + std::ptrdiff_t(i);
    while (i < n) {
      // So many inline writes surely fit in the free space that the loop
      // over them checks none: the loop of a fixed-width writer is then a
      // plain store per element.
      Int room = end - cur;
      size_t sure = room >= Builder::maxInlineDemand
                        ? size_t((room - Builder::maxInlineDemand) / Builder::maxInlineLength + 1)
                        : 0;
      size_t stop = i + std::min(n - i, sure);
      Builder b;
#if defined(STRATA_AVX2_DISPATCH)
      if (stop - i >= 16 && strata::platform::detail::cpuHasAvx2()) i = storeSureAvx2(f_, it, i, stop, cur, b);
      else
#endif
        i = storeSure(f_, it, i, stop, cur, b);
      if (i == stop) {
        if (i == n) break;
        b = f_(*it);  // near the end of the buffer: checked one at a time
        if (b.writeInline(cur, end)) {
          ++i, ++it;
          continue;
        }
      }
      ex.cur = cur;
      if (i + 1 < n) ex.pushSelf(i + 1);
      ex.push(std::move(b));
      return Action::Continue;
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  Container xs_;
  F f_;
};

template <class Container, class F>
Builder forEach(Container xs, F f) {
  if (std::size(xs) == 0) return Builder();
  return makeBuilder<ForEachNode<Container, F>>(std::move(xs), std::move(f));
}

// primMapListBounded: each element written by `store(p, x) -> p + written`
// after demanding `bound` free bytes for it.
template <class Container, class F>
class MapBoundedNode final : public BuilderNode {
 public:
  MapBoundedNode(unsigned bound, Container xs, F f) : bound_(bound), xs_(std::move(xs)), f_(std::move(f)) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    size_t i = size_t(state), n = std::size(xs_);
    Word8* cur = ex.cur;
    auto it = std::begin(xs_) + std::ptrdiff_t(i);
    for (; i < n; ++i, ++it) {
      if (ex.end - cur < Int(bound_)) {
        ex.cur = cur;
        ex.pushSelf(i);
        ex.needMin = bound_;
        return Action::NeedSpace;
      }
      cur = f_(cur, *it);
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  unsigned bound_;
  Container xs_;
  F f_;
};

template <class Container, class F>
Builder primMapListBounded(unsigned bound, F f, Container xs) {
  if (std::size(xs) == 0) return Builder();
  return makeBuilder<MapBoundedNode<Container, F>>(bound, std::move(xs), std::move(f));
}

}  // namespace strata::bytestring
