// The engine that runs actions. An IO<A> is a shared, immutable tree of
// nodes; running it never spends a C++ frame per step. A node either
// finishes at once (a pure value or a lifted function: a direct node, which
// its parent calls in place), or pushes a continuation frame onto the
// machine's own stack and names the node to run next. Machine::run loops:
// when a value is ready it resumes the top frame. So binds nested either
// way, long traversals and loops written as recursion through bind run in
// constant C++ stack; the frames live in chunks on the heap.
//
// A value passes from a node to the frame above it through the machine's
// register (put/take). Exceptions leave nodes and frames as C++ exceptions;
// the loop then offers the exception to each frame from the top
// (intercept) and pops those that decline, so a catch frame can take it
// over. Thread cancellation (abi::__forced_unwind) is never offered.
//
//   template <class A> struct Twice final : Node<A> { ... Next run(Machine&, Owner) const override; };
//   A a = runIO(IO<A>(std::make_shared<const Twice<A>>(...)));
#pragma once


#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/NodePool.hpp"
#include "strata/SharedCount.hpp"
#include "strata/SharedRelease.hpp"

namespace strata {

template <class A>
class IO;

namespace platform::detail::io {

struct NodeBase;
class Machine;

inline void retainNode(const NodeBase* n) noexcept;
inline void releaseNode(const NodeBase* n) noexcept;

// An owning pointer to a node: one word.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  // Takes over the count a fresh node is born with.
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  Ref(const Ref& o) noexcept : p_(o.p_) {
    if (p_) retainNode(p_);
  }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(Ref<U>&& o) noexcept : p_(o.p_) {  // NOLINT: as a derived-to-base pointer converts
    o.p_ = nullptr;
  }
  Ref& operator=(Ref o) noexcept {
    T* t = p_;
    p_ = o.p_;
    o.p_ = t;
    return *this;
  }
  ~Ref() {
    if (p_) releaseNode(p_);
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { Ref().swap(*this); }
  // Gives up the count without releasing it: for a node whose block
  // another node took over (a bind's tail in a lifted function's block).
  T* disown() && noexcept {
    T* t = p_;
    p_ = nullptr;
    return t;
  }
  void swap(Ref& o) noexcept {
    T* t = p_;
    p_ = o.p_;
    o.p_ = t;
  }

 private:
  template <class>
  friend class Ref;
  T* p_ = nullptr;
};

// Keeps a node alive while it runs: its parent's owner when the node is a
// part of a bigger action, its own when a continuation made it, or a holder
// of whatever value the node lives in (keepAlive).
using Owner = Ref<const NodeBase>;

// What the loop does next: run `node`, or, when it is null, hand the value
// in the register to the top frame.
struct Next {
  const NodeBase* node = nullptr;
  Owner owner;
};

// A Next as two plain words, which a call returns in registers: `owner`
// carries a count (or is null). Next, holding an Owner, goes through
// memory, and the loop's stores and loads of it were a third of a step.
struct Hop {
  const NodeBase* node;
  const NodeBase* owner;
};

enum : std::uint16_t {
  kDirect = 1,     // a Direct<A>: call() gives the value without the machine
  kLeaf = 2,       // its destruction releases no other node
  kWordRead = 4,   // a WordRead<A>: the value is an atomic load of its cell
  kWordWrite = 8,  // a WordWrite of 8 bytes: an atomic store of its bits to its cell
  kShallow = 16,   // destroyed at once: it releases leaves only, or parts that defer their own release
  kPlain = 32,     // its destructor has nothing to do: the block is freed alone
  kAtTop = 64,     // a TopRun<A>: runIO calls runTop() instead of starting a machine
  kRoomy = 128,    // a plain Lift at the start of a block whose second half (kTailAt on) is free
  kHops = 256,     // the loop calls hop() instead of run()
  kCatchTop = 512, // a CatchTop<A> of a direct action: runIO calls it inside its own try
  kCellWrite = 1024,  // a WordWrite whose `owner`, its cell's node, is released with it
};

// A bind of a lifted function that nothing else holds is built in the
// second half of the function's block: one node a step for a loop written
// as recursion through bind.
inline constexpr std::size_t kTailAt = 32;
inline constexpr std::size_t kRoomyBlock = 2 * kTailAt;
static_assert(kRoomyBlock == strata::platform::detail::spareSize);

// A node carries its own count (one word moved, no control block beside
// it) and the block it was placed in, so the last release frees it without
// asking its type.
struct NodeBase {
  explicit NodeBase(std::uint16_t t = 0) noexcept : traits(t) {}
  NodeBase(const NodeBase&) = delete;
  NodeBase& operator=(const NodeBase&) = delete;
  virtual ~NodeBase() = default;
  // Runs the node. `self` keeps it alive (null when the caller's action
  // does); a node that jumps to one of its own parts passes `self` on in
  // the Next, and a frame that refers to the node holds it.
  virtual Next run(Machine& m, Owner self) const = 0;
  // run() for a kHops node, in registers: `self` is a count the node takes
  // over (released, should the node raise), and the Hop's owner one it
  // hands to the loop.
  virtual Hop hop(Machine&, const NodeBase*) const { __builtin_trap(); }
  // For a node that left its continuation as a word (Machine::pushWord):
  // goes on with the value in the register. Only such nodes are asked.
  virtual Hop proceed(Machine&) const { __builtin_trap(); }
  bool direct() const noexcept { return traits & kDirect; }
  bool leaf() const noexcept { return traits & kLeaf; }
  const std::uint16_t traits;
  // Set by newNode: the block's size in 16-byte units (0: the heap) and,
  // for a heap node, its alignment; for a pooled node, its offset in the
  // block in 16-byte steps (a bind's tail in the second half of a lifted
  // function's block).
  std::uint8_t spot_ = 0;
  std::uint8_t size_ = 0;
  mutable std::atomic<std::uint32_t> refs_{1};
};
static_assert(strata::platform::detail::poolMaxSize / 16 <= 255);

inline void releaseCellOf(const NodeBase* n) noexcept;
inline void destroyNode(const NodeBase* n) noexcept {
  const std::size_t size = std::size_t(n->size_) * 16;
  const std::size_t spot = n->spot_;
  // Every node type derives from NodeBase alone, which is thus at its start.
  char* p = reinterpret_cast<char*>(const_cast<NodeBase*>(n));
  if (n->traits & kCellWrite) releaseCellOf(n);
  if (!(n->traits & kPlain)) n->~NodeBase();
  // A pooled node's block is at most the pool's largest (newNode), so its
  // size class is the size in 16-byte units.
  if (size > strata::platform::detail::poolMaxSize) __builtin_unreachable();
  if (size) strata::platform::detail::poolRelease(p - 16 * spot, size);
  else ::operator delete(p, std::align_val_t(spot));
}
inline void destroyQueued(void* n) noexcept { destroyNode(static_cast<const NodeBase*>(n)); }

// A static node (Function::ofStaticNode) keeps a count of 0 and is never released.
inline void retainNode(const NodeBase* n) noexcept { strata::platform::detail::countRetainOrStatic(n->refs_); }
// A node whose destruction releases others goes through the release queue,
// so a chain a million deep is destroyed by a loop.
inline void releaseNode(const NodeBase* n) noexcept {
  if (!strata::platform::detail::countReleaseOrStatic(n->refs_)) return;
  if (n->traits & (kLeaf | kShallow)) destroyNode(n);
  else strata::platform::detail::releaseLater(const_cast<NodeBase*>(n), &destroyQueued);
}

// releaseNode for a node whose type is known to be Sub, made by
// newNode<Sub> in a block of its own: destroyed with no virtual call and
// its block freed to its class.
template <class Sub>
[[gnu::always_inline]] inline void releaseNodeOf(const Sub* s) noexcept {
  const NodeBase* n = s;
  if (!strata::platform::detail::countReleaseOrStatic(n->refs_)) return;
  if (!(n->traits & (kLeaf | kShallow))) {
    strata::platform::detail::releaseLater(const_cast<NodeBase*>(n), &destroyQueued);
    return;
  }
  Sub* own = const_cast<Sub*>(s);
  own->Sub::~Sub();
  strata::platform::detail::nodeFree<Sub>(own);
}

// Whether n is of exactly type T. A node may run a chain of parts of its
// own kind in one loop; a false answer (a type whose identity differs
// between two libraries) only sends the chain the general way.
template <class T>
bool ofKind(const NodeBase& n) noexcept {
  return &typeid(n) == &typeid(T);
}

// A node of type Sub built in a block of the thread's node pool (the heap
// when it is large), with a count of one. Block: a larger pooled block to
// take (kRoomyBlock), 0 for one of Sub's own size.
template <class Sub, std::size_t Block = 0, class... Args>
Sub* newNode(Args&&... args) {
  static_assert(alignof(Sub) <= 128);
  constexpr bool pooled = sizeof(Sub) <= strata::platform::detail::poolMaxSize && alignof(Sub) <= 16;
  static_assert(Block == 0 || (pooled && sizeof(Sub) <= Block && Block == kRoomyBlock));
  constexpr std::size_t size = Block ? Block : sizeof(Sub);
  void* place;
  if constexpr (Block) place = strata::platform::detail::spareAllocate();
  else place = strata::platform::detail::nodeAllocate<Sub>();
  Sub* p;
  try {
    p = ::new (place) Sub(std::forward<Args>(args)...);
  } catch (...) {
    if constexpr (Block) strata::platform::detail::poolFree(place, Block);
    else strata::platform::detail::nodeFree<Sub>(place);
    throw;
  }
  // destroyNode frees the block at the NodeBase (folded away: offset 0).
  if (static_cast<void*>(static_cast<NodeBase*>(p)) != place) __builtin_trap();
  p->size_ = pooled ? std::uint8_t((size + 15) / 16) : std::uint8_t(0);
  p->spot_ = pooled ? std::uint8_t(0) : std::uint8_t(alignof(Sub));
  return p;
}

// Whether a node of type Sub fits the free half of a roomy block.
template <class Sub>
constexpr bool fitsTail() {
  return sizeof(Sub) <= kRoomyBlock - kTailAt && alignof(Sub) <= 16;
}

// Builds Sub in the free half of the block of `left`, a roomy node that
// nothing else holds; Sub then owns the block, and `left` inside it.
template <class Sub, class L, class... Args>
Sub* newTail(Ref<L>&& left, Args&&... args) {
  static_assert(fitsTail<Sub>());
  char* block = reinterpret_cast<char*>(const_cast<std::remove_const_t<L>*>(left.get()));
  Sub* p = ::new (static_cast<void*>(block + kTailAt)) Sub(std::forward<Args>(args)...);
  std::move(left).disown();
  if (static_cast<void*>(static_cast<NodeBase*>(p)) != block + kTailAt) __builtin_trap();
  p->size_ = std::uint8_t(kRoomyBlock / 16);
  p->spot_ = std::uint8_t(kTailAt / 16);
  return p;
}
// Whether n is a roomy node held by its caller alone.
inline bool roomyAndAlone(const NodeBase* n) noexcept {
  return (n->traits & kRoomy) && n->refs_.load(std::memory_order_relaxed) == 1;
}

template <class A>
struct Node : NodeBase {
  using NodeBase::NodeBase;
};

// A node whose value needs no machine: a pure value, a lifted function.
template <class A>
struct Direct : Node<A> {
  explicit Direct(bool leaf, std::uint16_t kind = 0) noexcept
      : Node<A>(std::uint16_t(kDirect | kHops | kind | (leaf ? kLeaf : 0))) {}
  virtual A call() const = 0;
  Next run(Machine& m, Owner self) const final;
  Hop hop(Machine& m, const NodeBase* self) const final;
};

// The Hop that runs act, its count handed to the loop.
template <class A>
Hop hopTo(IO<A>&& act) noexcept;

// A node the loop runs through hop(); run() serves any other caller.
template <class A>
struct Hopping : Node<A> {
  explicit Hopping(std::uint16_t t = 0) noexcept : Node<A>(std::uint16_t(t | kHops)) {}
  Next run(Machine& m, Owner self) const final {
    Hop h = this->hop(m, std::move(self).disown());
    return Next{h.node, Owner::adopt(h.owner)};
  }
};

// A node that runIO may run without a machine of its own (a catch of a
// direct action); inside a running machine it is an ordinary node.
template <class A>
struct TopRun : Node<A> {
  using Node<A>::Node;
  virtual A runTop() const = 0;
};

// Whether a value of A may sit in a lock-free atomic word.
template <class A>
constexpr bool atomicWord() {
  if constexpr (std::is_trivially_copyable_v<A> && sizeof(A) <= 8)
    return std::atomic<A>::is_always_lock_free;
  else
    return false;
}

// A read of an atomic cell, which the loop does in place, without a call.
// The derived node keeps the cell alive.
template <class A>
struct WordRead : Direct<A> {
  const std::atomic<A>* cell;
  explicit WordRead(const std::atomic<A>* c, std::uint16_t more = 0) noexcept
      : Direct<A>(true, std::uint16_t(kWordRead | more)), cell(c) {}
  A call() const final { return cell->load(std::memory_order_acquire); }
};

// A store of fixed bits into an atomic cell of `width` bytes, likewise for
// a whole word (narrower ones are called). `owner`, when given, is a count
// of the node the cell lives in, which the write's release lets go: the
// write then has no destructor to call.
struct WordWrite : Direct<Unit> {
  void* cell;
  std::uint64_t bits;
  const NodeBase* owner;
  std::uint8_t width;
  template <class A>
  WordWrite(std::atomic<A>* c, const A& x, const NodeBase* own = nullptr) noexcept
      : Direct<Unit>(!own, std::uint16_t((sizeof(A) == 8 ? kWordWrite : 0) | (own ? kCellWrite | kPlain | kShallow : 0))),
        cell(static_cast<void*>(c)),
        bits(0),
        owner(own),
        width(sizeof(A)) {
    static_assert(atomicWord<A>() && sizeof(std::atomic<A>) == sizeof(A));
    std::memcpy(&bits, &x, sizeof(A));
  }
  void store() const noexcept {
    switch (width) {
      case 1: __atomic_store_n(static_cast<std::uint8_t*>(cell), std::uint8_t(bits), __ATOMIC_RELEASE); break;
      case 2: __atomic_store_n(static_cast<std::uint16_t*>(cell), std::uint16_t(bits), __ATOMIC_RELEASE); break;
      case 4: __atomic_store_n(static_cast<std::uint32_t*>(cell), std::uint32_t(bits), __ATOMIC_RELEASE); break;
      default: __atomic_store_n(static_cast<std::uint64_t*>(cell), bits, __ATOMIC_RELEASE); break;
    }
  }
  Unit call() const final {
    store();
    return unit;
  }
};

inline void releaseCellOf(const NodeBase* n) noexcept { releaseNode(static_cast<const WordWrite*>(n)->owner); }

template <class A>
[[gnu::always_inline]] inline A callDirect(const Node<A>* n) {
  if constexpr (std::is_same_v<A, Unit>) {
    if (n->traits & kWordWrite) {
      const auto* w = static_cast<const WordWrite*>(n);
      __atomic_store_n(static_cast<std::uint64_t*>(w->cell), w->bits, __ATOMIC_RELEASE);
      return unit;
    }
  } else if constexpr (atomicWord<A>()) {
    if (n->traits & kWordRead) return static_cast<const WordRead<A>*>(n)->cell->load(std::memory_order_acquire);
  }
  return static_cast<const Direct<A>*>(n)->call();
}

// A continuation on the machine's stack. A frame is resumed when the action
// it waits for has put its value in the register, or after it took over an
// exception. resume pops the frame (Machine::pop destroys it) unless it
// waits for another value.
struct Frame {
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  virtual ~Frame() = default;
  virtual Next resume(Machine& m) = 0;
  // An exception is passing: return true to take it over (the frame keeps
  // what it needs and is resumed next), false to be popped.
  virtual bool intercept(Machine&, const std::exception_ptr&) { return false; }

 private:
  friend class Machine;
  Frame* below_ = nullptr;
};

// A frame that refers to the node which pushed it and keeps it alive.
template <class N>
struct NodeFrame : Frame {
  const N* n;
  Owner own;
  NodeFrame(const N* node, Owner o) noexcept : n(node), own(std::move(o)) {}
};

// The continuations of nodes that run without an owner of their own (parts
// of a bigger action, which keeps them alive), one word each: the node,
// whose proceed() takes the value. A left-nested chain of a million binds
// needs 8 MB of these where frames took 32, which the chunk cache keeps.
struct Words final : Frame {
  Machine* m;
  std::size_t count = 1;
  std::uintptr_t first;  // the rest follow it, to the machine's top
  Words(Machine* mc, std::uintptr_t w) noexcept : m(mc), first(w) {}
  ~Words() override;
  Next resume(Machine& mc) override;
};

class Machine {
 public:
  Machine() noexcept : top_(inline_), end_(inline_ + sizeof(inline_)) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  ~Machine() {
    if (frames_ || held_ || !more_.empty()) clear();
  }

  // Runs from t until no frame is left; the result is then in the register.
  // (The node and its owner go on apart: a Next written as two words and
  // read back as one 16-byte load stalls that load.)
  void run(Next t) { runFrom(t.node, std::move(t.owner)); }
  void runFrom(const NodeBase* n, Owner own);

  template <class T, class... Args>
  T* push(Args&&... args) {
    static_assert(std::is_base_of_v<Frame, T>);
    char* p = alignUp(top_, alignof(T));
    const bool fresh = sizeof(T) > std::size_t(end_ - p);
    if (fresh) p = grow(sizeof(T), alignof(T));
    T* f;
    try {
      f = ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
    } catch (...) {
      if (fresh) leaveChunk();
      throw;
    }
    top_ = p + sizeof(T);
    Frame* b = f;
    if (fresh) enteredChunk(b);
    b->below_ = frames_;
    frames_ = b;
    return f;
  }
  // Destroys the top frame.
  void pop() noexcept {
    Frame* f = frames_;
    frames_ = f->below_;
    f->~Frame();
    if (f == chunkFirst_)
      leaveChunk();
    else
      top_ = reinterpret_cast<char*>(f);
  }
  Frame* top() const noexcept { return frames_; }

  // Leaves n's continuation as a word (n->proceed resumes it). n must stay
  // alive without an owner until then. `kin`: the node that runs next, and
  // whose value n's word takes, is of n's own type (WordTake::peek tells).
  void pushWord(const NodeBase* n, bool kin = false) {
    const std::uintptr_t w = wordOf(n, kin);
    if (words_ && frames_ == words_) [[likely]] {
      // Nothing is above the words (a frame's pop may leave top_ past them).
      char* e = wordsEnd(words_);
      if (std::size_t(end_ - e) >= sizeof(w)) [[likely]] {
        std::memcpy(e, &w, sizeof(w));
        top_ = e + sizeof(w);
        ++words_->count;
        return;
      }
    }
    words_ = push<Words>(this, w);
  }
  // The node of the last word of w, the top frame, taken off it.
  const NodeBase* takeWord(Words* w) noexcept {
    return reinterpret_cast<const NodeBase*>(takeBits(w) & ~kKin);
  }
  // Set in a word whose node pushWord was told is of kin.
  static constexpr std::uintptr_t kKin = 1;
  static std::uintptr_t wordOf(const NodeBase* n, bool kin) noexcept {
    return reinterpret_cast<std::uintptr_t>(n) | (kin ? kKin : 0);
  }

  // Words pushed in a row, the end kept in a register: the count and the
  // top are written when the row ends (close, or the destructor), so each
  // push does not wait on the one before through memory. Nothing may look
  // at the machine while a row is open.
  class WordRow {
   public:
    explicit WordRow(Machine& mc) noexcept : m_(mc) { open(); }
    WordRow(const WordRow&) = delete;
    WordRow& operator=(const WordRow&) = delete;
    ~WordRow() { close(); }
    void push(const NodeBase* n, bool kin) {
      const std::uintptr_t w = wordOf(n, kin);
      if (at_ != end_) [[likely]] {
        std::memcpy(at_, &w, sizeof(w));
        at_ += sizeof(w);
        return;
      }
      close();
      m_.pushWord(n, kin);
      open();
    }
    void close() noexcept {
      if (at_ == from_) return;
      m_.words_->count += std::size_t(at_ - from_) / sizeof(std::uintptr_t);
      m_.top_ = at_;
      from_ = at_;
    }

   private:
    void open() noexcept {
      at_ = end_ = from_ = nullptr;
      if (!m_.words_ || m_.frames_ != m_.words_) return;
      at_ = from_ = wordsEnd(m_.words_);
      end_ = at_ + std::size_t(m_.end_ - at_) / sizeof(std::uintptr_t) * sizeof(std::uintptr_t);
    }
    Machine& m_;
    char* at_;
    char* end_;
    char* from_;
  };

  // The top frame's words taken one at a time, from the top down, the place
  // kept in a register; each take writes the count and top without reading
  // them back. The frame is popped when it is emptied and the taking ends.
  class WordTake {
   public:
    explicit WordTake(Machine& mc) noexcept : m_(mc) {
      if (m_.words_ && m_.frames_ == m_.words_) {
        w_ = m_.words_;
        count_ = w_->count;
      }
    }
    WordTake(const WordTake&) = delete;
    WordTake& operator=(const WordTake&) = delete;
    ~WordTake() {
      if (w_ && count_ == 0) m_.pop();
    }
    // The top word, its node's address with kKin as pushed; 0 when none is
    // left here.
    std::uintptr_t peek() const noexcept {
      if (count_ == 0) return 0;
      std::uintptr_t w;
      std::memcpy(&w, reinterpret_cast<const char*>(&w_->first) + sizeof(w) * (count_ - 1), sizeof(w));
      return w;
    }
    void drop() noexcept {
      --count_;
      w_->count = count_;
      if (count_) m_.top_ = reinterpret_cast<char*>(&w_->first) + sizeof(std::uintptr_t) * count_;
    }

   private:
    Machine& m_;
    Words* w_ = nullptr;
    std::size_t count_ = 0;
  };

  // The register: one value in flight between a node and the frame above.
  // A small trivial value needs no disposal: taking it only clears the slot.
  template <class T>
  static constexpr bool kSmallTrivial = sizeof(T) <= 64 && alignof(T) <= alignof(std::max_align_t) &&
                                        std::is_trivially_destructible_v<T>;
  template <class T, class U>
  void put(U&& v) {
    if constexpr (sizeof(T) <= sizeof(small_) && alignof(T) <= alignof(std::max_align_t)) {
      held_ = ::new (static_cast<void*>(small_)) T(std::forward<U>(v));
      if constexpr (std::is_trivially_destructible_v<T>)
        dispose_ = nullptr;
      else
        dispose_ = [](void* p) noexcept { static_cast<T*>(p)->~T(); };
    } else {
      held_ = new T(std::forward<U>(v));
      dispose_ = [](void* p) noexcept { delete static_cast<T*>(p); };
    }
  }
  template <class T>
  T take() {
    T* p = static_cast<T*>(held_);
    T v(std::move(*p));
    if constexpr (kSmallTrivial<T>)
      held_ = nullptr;
    else
      drop();
    return v;
  }
  void drop() noexcept {
    if (held_ && dispose_) dispose_(held_);
    held_ = nullptr;
  }

 private:
  // A heap chunk of the stack: where the top was in the chunk below when
  // this one was entered, and its first frame, popping which leaves it.
  struct Chunk {
    char* begin;
    char* end;
    char* below;
    Frame* first;
  };
  static char* alignUp(char* p, std::size_t a) noexcept {
    auto u = reinterpret_cast<std::uintptr_t>(p);
    return p + ((std::uintptr_t(0) - u) & (a - 1));
  }
  // Moves to the next chunk, making it big enough; gives the frame's place.
  char* grow(std::size_t size, std::size_t align);
  void enteredChunk(Frame* f) noexcept {
    more_[chunk_ - 1].first = f;
    chunkFirst_ = f;
  }
  void leaveChunk() noexcept;
  void clear() noexcept;
  void drive(const NodeBase* n, Owner own);
  Next recover();
  friend struct Words;
  std::uintptr_t takeBits(Words* w) noexcept {
    --w->count;
    char* e = wordsEnd(w);
    std::uintptr_t bits;
    std::memcpy(&bits, e, sizeof(bits));
    if (w->count == 0) {
      pop();
    } else {
      top_ = e;
      words_ = w;
    }
    return bits;
  }
  static char* wordsEnd(Words* w) noexcept {
    return reinterpret_cast<char*>(&w->first) + sizeof(w->first) * w->count;
  }

  Frame* frames_ = nullptr;
  char* top_;
  char* end_;
  Frame* chunkFirst_ = nullptr;  // null in the inline chunk, which is never left
  Words* words_ = nullptr;       // the Words frame last pushed, while it is there
  std::uint32_t chunk_ = 0;      // 0: the inline chunk; i: more_[i - 1]
  std::vector<Chunk> more_;
  void* held_ = nullptr;
  void (*dispose_)(void*) noexcept = nullptr;
  alignas(std::max_align_t) unsigned char small_[64];
  alignas(std::max_align_t) char inline_[1024];
};

inline Words::~Words() {
  if (m->words_ == this) m->words_ = nullptr;
}
inline Next Words::resume(Machine& mc) {
  Hop h = mc.takeWord(this)->proceed(mc);
  return Next{h.node, Owner::adopt(h.owner)};
}

template <class A>
Next Direct<A>::run(Machine& m, Owner) const {
  m.put<A>(call());
  return {};
}
template <class A>
Hop Direct<A>::hop(Machine& m, const NodeBase* self) const {
  const Owner hold = Owner::adopt(self);
  m.put<A>(call());
  return {};
}

// The Next that runs an action a continuation made, handing its ownership
// to the loop.
template <class A>
Next enter(IO<A>&& act) noexcept {
  auto p = std::move(act).release();
  const NodeBase* n = p.get();
  return Next{n, Owner(std::move(p))};
}
template <class A>
Hop hopTo(IO<A>&& act) noexcept {
  const NodeBase* n = std::move(act).release().disown();
  return Hop{n, n};
}

// The action that calls f. A small plain one is roomy: a bind of it builds
// its node in the rest of the block.
template <class A, class F>
struct Lift final : Direct<A> {
  F f;
  static constexpr bool kRoomyKind = std::is_trivially_destructible_v<F> && sizeof(F) + 16 <= kTailAt &&
                                     alignof(F) <= 16;
  explicit Lift(F g)
      : Direct<A>(std::is_trivially_destructible_v<F>,
                  std::uint8_t((std::is_trivially_destructible_v<F> ? kPlain : 0) | (kRoomyKind ? kRoomy : 0))),
        f(std::move(g)) {}
  A call() const override { return A(std::invoke(f)); }
};
template <class A, class F, class G>
Lift<A, F>* newLift(G&& g) {
  if constexpr (Lift<A, F>::kRoomyKind) {
    static_assert(sizeof(Lift<A, F>) <= kTailAt);
    return newNode<Lift<A, F>, kRoomyBlock>(std::forward<G>(g));
  } else {
    return newNode<Lift<A, F>>(std::forward<G>(g));
  }
}

// Holds x for an owner and is never run: the owner of a node that lives
// inside x (a stored function's closure) and must outlast the x at hand.
// Destroyed at once: x's own release (a Function's, an IO's) defers what
// it holds, so no chain of these recurses.
template <class T>
struct Keep final : NodeBase {
  T held;
  explicit Keep(T x)
      : NodeBase(std::is_trivially_destructible_v<T> ? kLeaf | kPlain : kShallow), held(std::move(x)) {}
  Next run(Machine&, Owner) const override { return {}; }
};
template <class T>
Owner keepAlive(T x) {
  return Owner::adopt(newNode<Keep<T>>(std::move(x)));
}

}  // namespace platform::detail::io

// An action yielding an A: building one performs nothing; runIO performs
// it, and the same action may be run again. Cheap to copy (shared).
template <class A>
class IO {
 public:
  using value_type = A;
  using NodePtr = platform::detail::io::Ref<const platform::detail::io::Node<A>>;

  // The action that calls f.
  template <class F>
    requires(!std::same_as<std::decay_t<F>, IO> && std::invocable<const std::decay_t<F>&> &&
             std::convertible_to<std::invoke_result_t<const std::decay_t<F>&>, A>)
  explicit IO(F&& f)
      : node_(NodePtr::adopt(platform::detail::io::newLift<A, std::decay_t<F>>(std::forward<F>(f)))) {}
  explicit IO(NodePtr n) noexcept : node_(std::move(n)) {}
  IO(const IO&) = default;
  IO(IO&&) noexcept = default;
  IO& operator=(IO o) noexcept {
    node_.swap(o.node_);
    return *this;
  }
  // An action nested a million times deep is destroyed by a loop (releaseNode).
  ~IO() = default;

  // Performs the action.
  A run() const;

  const NodePtr& node() const noexcept { return node_; }
  NodePtr release() && noexcept { return std::move(node_); }

 private:
  NodePtr node_;
};

namespace platform::detail::io {
template <class A>
[[gnu::noinline]] A runOnMachine(const Node<A>* n) {
  Machine m;
  m.runFrom(n, Owner());
  return m.take<A>();
}

// A catch whose action needs no machine (kCatchTop): runIO calls the action
// inside a try of its own, so the common path is the action's call alone,
// and asks the node only when something was raised.
// Runs a handler's action (owned) on a machine of its own, once the raised
// exception is no longer being handled.
template <class A>
[[gnu::noinline]] A runHandler(const Node<A>* next);
template <class A>
struct CatchTop : TopRun<A> {
  IO<A> act;
  CatchTop(IO<A> a, std::uint16_t t) : TopRun<A>(t), act(std::move(a)) {}
  // Called while the exception the action raised is being handled: the
  // handler's action (owned), or the exception passes on (rethrown).
  virtual const Node<A>* raised() const = 0;
  // The same for an ordinary exception, which a handler of a type derived
  // from std::exception tests without raising it again.
  virtual const Node<A>* raisedOrdinary(const std::exception& x) const = 0;
  // The run without a machine; runIO calls it in place, not through runTop.
  [[gnu::always_inline]] A runCaught() const {
    const Node<A>* next;
    try {
      return callDirect(act.node().get());
    } catch (const std::exception& x) {
      next = raisedOrdinary(x);
    } catch (...) {
      next = raised();
    }
    return runHandler(next);
  }
  A runTop() const final { return runCaught(); }
};
}  // namespace platform::detail::io

// An action that needs no machine is called in place.
template <class A>
[[gnu::always_inline]] inline A runIO(const IO<A>& act) {
  const platform::detail::io::Node<A>* n = act.node().get();
  // A reference's read or write first: one test of the traits.
  if constexpr (std::is_same_v<A, Unit>) {
    if (n->traits & platform::detail::io::kWordWrite) {
      const auto* w = static_cast<const platform::detail::io::WordWrite*>(n);
      __atomic_store_n(static_cast<std::uint64_t*>(w->cell), w->bits, __ATOMIC_RELEASE);
      return unit;
    }
  } else if constexpr (platform::detail::io::atomicWord<A>()) {
    if (n->traits & platform::detail::io::kWordRead)
      return static_cast<const platform::detail::io::WordRead<A>*>(n)->cell->load(std::memory_order_acquire);
  }
  if (n->direct()) [[likely]]
    return platform::detail::io::callDirect(n);
  if (n->traits & platform::detail::io::kCatchTop) return static_cast<const platform::detail::io::CatchTop<A>*>(n)->runCaught();
  if (n->traits & platform::detail::io::kAtTop) return static_cast<const platform::detail::io::TopRun<A>*>(n)->runTop();
  return platform::detail::io::runOnMachine(n);
}

template <class A>
A IO<A>::run() const {
  return runIO(*this);
}

}  // namespace strata
