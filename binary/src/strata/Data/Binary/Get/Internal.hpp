// The decoder core. A Get<A> reads its input chunk by chunk: it holds only the
// current chunk, asks for the next one when a read needs more, and finishes
// with a value, fails with a message, or asks how many bytes it has consumed.
//
// A Get is a shared, immutable node. Running it does not use one C++ frame per
// read: a node runs on the current chunk and returns a step (done, failed,
// suspended waiting for input or for a byte count, or "jump to this decoder",
// which the caller's loop runs, so a decoder defined by recursion through bind
// runs in constant stack). A suspension is a resumption object built on the
// way out; resuming it builds new objects and never changes it, so one
// suspension may be resumed any number of times. A resumption that nobody
// else holds may give up its gathered state instead of copying it (`unique`),
// which keeps a read over millions of tiny chunks linear. Reads that fit the
// current chunk take the inline `fast` path: a pointer compare and a load.
//
// Steps and resumptions are the same types for every value type: a run
// writes its value into a slot its caller provides (a Slot of the node's
// value type), so the loops that drive, walk, track and suspend runs
// are compiled once, in the library, rather than once per value type.
//
//   Get<Word16> g = bindG(getWord8(), [](Word8 hi) {
//     return fmapG([hi](Word8 lo) { return Word16(hi << 8 | lo); }, getWord8()); });
//   internal::Decoder<Word16> d = internal::runGetIncremental(g);
//   Get<List<Word8>> bytes = strata::traverse(readerOf, keys);   // one loop
//
// Get has the Functor, Applicative, Monad, MonadFail, Alternative and
// MonadPlus records (at the end of this header), the internal Decoder the
// Functor one.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Data/ByteString.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/ByteString/Lazy.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/PageBlocks.hpp"
#include "strata/SharedNode.hpp"
#include "strata/Text/Show.hpp"
#include "strata/TyCon.hpp"

namespace strata::binary {

using bytestring::ByteString;

// The current chunk of a run: a window of a shared storage.
struct Input {
  const Word8* cur = nullptr;
  const Word8* end = nullptr;
  std::shared_ptr<const void> keep;

  Int length() const { return end - cur; }
  ByteString chunk() const { return ByteString(keep, cur, end - cur); }
  void set(const ByteString& b) {
    keep = b.storage();
    cur = b.data();
    end = cur + b.length();
  }
  void clear() {
    keep.reset();
    cur = end = nullptr;
  }
};

// What a suspended decoder is resumed with: a chunk (held in the Input), end
// of input, or the answer to a byte-count request (the Input then holds the
// chunk that was current when it asked).
enum class AnswerKind { Chunk, End, Count };
struct Answer {
  AnswerKind kind;
  Int64 count = 0;
};

struct NodeBase;
struct ResumeBase;

enum class StepKind : Word8 { Done, Fail, Partial, BytesRead, Jump };

// A step of a run. The value of a Done step is in the run's slot, not here.
struct StepCore {
  StepKind kind = StepKind::Done;
  String msg;                               // Fail
  std::shared_ptr<const ResumeBase> k;      // Partial, BytesRead
  Int64 count = 0;                          // BytesRead
  std::shared_ptr<const NodeBase> next;     // Jump

  static StepCore done() { return StepCore(); }
  static StepCore fail(String m);
  static StepCore partial(std::shared_ptr<const ResumeBase> r);
  static StepCore bytesRead(Int64 c, std::shared_ptr<const ResumeBase> r);
  static StepCore jump(std::shared_ptr<const NodeBase> n) {
    StepCore s;
    s.kind = StepKind::Jump;
    s.next = std::move(n);
    return s;
  }
};

// Where a run writes its value: empty until emplace. What std::optional
// does here, in one small class: the optional's layers of bases and
// constrained members cost the compiler some eighty instantiations per
// value type, and every value type a program decodes has slots.
template <class A>
class Slot {
 public:
  Slot() noexcept {}
  Slot(const Slot& o)
    requires std::is_copy_constructible_v<A>
  {
    if (o.full_) emplace(o.v_);
  }
  Slot(Slot&& o) noexcept(std::is_nothrow_move_constructible_v<A>) {
    if (o.full_) emplace(std::move(o.v_));
  }
  Slot& operator=(const Slot&) = delete;
  // Trivial where A's is, as std::optional's: a slot of a number then lives
  // in registers across a reading loop.
  ~Slot()
    requires std::is_trivially_destructible_v<A>
  = default;
  ~Slot() { reset(); }

  template <class... Args>
  A& emplace(Args&&... args) {
    reset();
    ::new (static_cast<void*>(&v_)) A(std::forward<Args>(args)...);
    full_ = true;
    return v_;
  }
  void reset() noexcept {
    if constexpr (!std::is_trivially_destructible_v<A>) {
      if (full_) v_.~A();
    }
    full_ = false;
  }
  explicit operator bool() const noexcept { return full_; }
  A& operator*() & noexcept { return v_; }
  const A& operator*() const& noexcept { return v_; }
  A&& operator*() && noexcept { return std::move(v_); }
  A* operator->() noexcept { return &v_; }
  const A* operator->() const noexcept { return &v_; }

 private:
  union {
    A v_;
  };
  bool full_ = false;
};

// The slot of a run of value type A.
template <class A>
Slot<A>& slotOf(void* out) {
  return *static_cast<Slot<A>*>(out);
}

// Nodes, resumptions, walkers and policies are made by makeShared (or
// std::make_shared) and destroyed through their own type, never through a
// base: their bases' destructors are not virtual, so that no class compiles
// a deleting destructor nobody calls.

// A decoder node of any value type; `out` is the slot of its value type.
struct NodeBase {
  virtual StepCore step(Input& in, void* out) const = 0;
  // True when step, on an empty chunk, only asks for input, and fails with
  // notEnoughBytes (the input left empty) when there is none: a loop over
  // such reads waits for the next chunk itself and starts it with fastMany.
  virtual bool readsBytes() const { return false; }

 protected:
  ~NodeBase() = default;
};

// A suspension; resumed with the slot of the suspended run's value type.
struct ResumeBase : SharedSelf {
  // `unique`: nobody else holds this resumption, so it may move its state out.
  virtual StepCore resume(Input& in, Answer a, bool unique, void* out) const = 0;
  std::shared_ptr<const ResumeBase> self() const { return this->sharedSelf(this); }

 protected:
  ~ResumeBase() = default;
};

// The vector of a list reader's part: its large blocks are page blocks,
// which a decoded list, once dropped, leaves mapped and faulted in for the
// next decode (the heap would give its top back to the system each time).
template <class A>
using PartVector = std::vector<A, strata::kiln::PageAllocator<A>>;

// Room for `more` further values of at most n, growing fourfold: storage
// stays within four times what has been read (a count from the input is
// never trusted ahead of its bytes) while a long run copies little.
template <class V>
void reserveMore(V& acc, size_t more, size_t n) {
  size_t want = std::min(n, acc.size() + more);
  if (want <= acc.capacity()) return;
  acc.reserve(std::min(n, std::max(want, 4 * acc.capacity())));
}

// The values read by f at p, p + step, p + 2 step, ... as a random-access
// range (so that its length is one subtraction), each read when looked at.
// A Stride other than 0 is the step, known to the compiler (which can then
// turn a copy of the range into a vector loop); step is then unused.
template <class A, class F, Int Stride = 0>
struct SteppedReads {
  using iterator_category = std::random_access_iterator_tag;
  using value_type = A;
  using difference_type = std::ptrdiff_t;
  using pointer = const A*;
  using reference = A;
  const Word8* p;
  Int step;
  const F* f;
  Int stride() const { return Stride ? Stride : step; }
  A operator*() const { return (*f)(p); }
  A operator[](difference_type i) const { return (*f)(p + i * stride()); }
  SteppedReads& operator++() {
    p += stride();
    return *this;
  }
  SteppedReads operator++(int) {
    SteppedReads t = *this;
    p += stride();
    return t;
  }
  SteppedReads& operator--() {
    p -= stride();
    return *this;
  }
  SteppedReads operator--(int) {
    SteppedReads t = *this;
    p -= stride();
    return t;
  }
  SteppedReads& operator+=(difference_type i) {
    p += i * stride();
    return *this;
  }
  SteppedReads& operator-=(difference_type i) {
    p -= i * stride();
    return *this;
  }
  friend SteppedReads operator+(SteppedReads a, difference_type i) { return a += i; }
  friend SteppedReads operator+(difference_type i, SteppedReads a) { return a += i; }
  friend SteppedReads operator-(SteppedReads a, difference_type i) { return a -= i; }
  friend difference_type operator-(const SteppedReads& a, const SteppedReads& b) { return (a.p - b.p) / a.stride(); }
  friend bool operator==(const SteppedReads& a, const SteppedReads& b) { return a.p == b.p; }
  friend auto operator<=>(const SteppedReads& a, const SteppedReads& b) { return a.p <=> b.p; }
};

// Appends the k values f reads at p, p + step, ... to acc in one pass (step
// > 0): each is built in its place, with no default construction before it
// and no buffer between.
template <class V, class F>
void appendReads(V& acc, const Word8* p, Int step, size_t k, const F& f) {
  using A = typename V::value_type;
  acc.insert(acc.end(), SteppedReads<A, F>{p, step, &f}, SteppedReads<A, F>{p + Int(k) * step, step, &f});
}

template <class A>
struct GetNode : NodeBase {
  using value_type = A;
  // Completes within the current chunk without suspending or failing, or
  // returns false and leaves `in` as it was.
  virtual bool fast(Input&, Slot<A>&) const { return false; }
  // Appends fast results to acc, up to n values in all, in one virtual call
  // for a whole run of reads within a chunk; by default none (appendFast
  // then reads by fast one at a time). One for each vector a reader fills.
  virtual void fastMany(Input&, std::vector<A>&, size_t) const {}
  virtual void fastMany(Input&, PartVector<A>&, size_t) const {}

 protected:
  ~GetNode() = default;
};

// Appends fast results of g to acc until it holds n values or fast fails.
template <class A, class V>
void appendFast(const GetNode<A>& g, Input& in, V& acc, size_t n) {
  g.fastMany(in, acc, n);
  Slot<A> o;
  while (acc.size() < n && g.fast(in, o)) {
    binary::reserveMore(acc, 1, n);
    acc.push_back(std::move(*o));
  }
}

// What every decoder is, whatever its value type: the owner of its node,
// through the node's untyped base, so no value type compiles an owner class
// or a release of its own.
class AnyGet {
 public:
  // The owner of the node, for a step that jumps to it.
  const std::shared_ptr<const NodeBase>& owner() const { return node_; }

 protected:
  explicit AnyGet(std::shared_ptr<const NodeBase> n) noexcept : node_(std::move(n)) {}
  AnyGet(const AnyGet&) = default;
  AnyGet(AnyGet&&) noexcept = default;
  AnyGet& operator=(const AnyGet&) = delete;
  ~AnyGet() {
    if (node_) release();
  }
  std::shared_ptr<const NodeBase> node_;

 private:
  // A decoder nested a million times deep is destroyed by a loop.
  void release() noexcept;
};

template <class A>
class Get;

// The decoder of a new node N (a GetNode of some A), the one way to make one.
template <class N, class... Args>
Get<typename N::value_type> makeGet(Args&&... args);

// A decoder of A values.
template <class A>
class Get : public AnyGet {
 public:
  using value_type = A;
  Get(const Get&) = default;
  Get(Get&&) noexcept = default;
  // The node an assignment replaces is released as a destroyed one is.
  Get& operator=(Get o) noexcept {
    node_.swap(o.node_);
    return *this;
  }
  const GetNode<A>* node() const { return static_cast<const GetNode<A>*>(node_.get()); }
  bool fast(Input& in, Slot<A>& out) const { return node()->fast(in, out); }

 private:
  template <class N, class... Args>
  friend Get<typename N::value_type> makeGet(Args&&... args);
  explicit Get(std::shared_ptr<const NodeBase> n) noexcept : AnyGet(std::move(n)) {}
};

template <class N, class... Args>
Get<typename N::value_type> makeGet(Args&&... args) {
  using A = typename N::value_type;
  static_assert(std::is_base_of_v<GetNode<A>, N>);
  return Get<A>(strata::makeSharedAs<const NodeBase, N>(std::forward<Args>(args)...));
}

template <class T>
struct IsGet : std::false_type {};
template <class A>
struct IsGet<Get<A>> : std::true_type {};

// Runs jumps until the step is an outcome or a suspension.
void driveJumps(Input& in, StepCore& s, void* out);
inline void drive(Input& in, StepCore& s, void* out) {
  if (s.kind == StepKind::Jump) binary::driveJumps(in, s, out);
}
inline StepCore runNode(const NodeBase& n, Input& in, void* out) {
  StepCore s = n.step(in, out);
  binary::drive(in, s, out);
  return s;
}
template <class A>
StepCore runG(const Get<A>& g, Input& in, Slot<A>& out) {
  return binary::runNode(*g.node(), in, &out);
}
StepCore resumeG(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique, void* out);

inline const String notEnoughBytes = "not enough bytes";

// ---------------------------------------------------------------------------
// Walking the outcome of an inner run: a Walker decides what Done and Fail
// become; suspensions are passed on, their resumptions walking on. `inner`
// is the inner run's slot.

struct Walker {
  virtual StepCore done(Input& in, void* inner, void* out) const = 0;
  virtual StepCore failed(Input&, String&& m, void*) const { return StepCore::fail(std::move(m)); }
  // Resumes k into a slot of the inner type and walks on with self.
  virtual StepCore resumeWalk(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique,
                              std::shared_ptr<const Walker> self, void* out) const = 0;

 protected:
  ~Walker() = default;
};

StepCore walk(Input& in, StepCore s, void* inner, std::shared_ptr<const Walker> t, void* out);

// A walker whose inner run has the value type A.
template <class A>
struct WalkerOf : Walker {
  StepCore resumeWalk(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique,
                      std::shared_ptr<const Walker> self, void* out) const final {
    Slot<A> v;
    StepCore s = binary::resumeG(k, in, a, unique, &v);
    return binary::walk(in, std::move(s), &v, std::move(self), out);
  }
};

// A walker whose inner run writes the outer run's own slot.
struct SameSlotWalker : Walker {
  StepCore done(Input&, void*, void*) const override { return StepCore::done(); }
  StepCore resumeWalk(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique,
                      std::shared_ptr<const Walker> self, void* out) const final;
};

// Runs m (by its fast reading first when tryFast), then hands the outcome to
// t as walk does: the step of a map or a bind, compiled once per value type
// of m rather than per pair of types.
template <class A>
StepCore runThenWalk(Input& in, const Get<A>& m, const std::shared_ptr<const Walker>& t, void* out, bool tryFast) {
  Slot<A> a;
  if (tryFast && m.fast(in, a)) return t->done(in, &a, out);
  StepCore s = m.node()->step(in, &a);
  if (s.kind == StepKind::Done) return t->done(in, &a, out);
  return binary::walk(in, std::move(s), &a, t, out);
}

// ---------------------------------------------------------------------------
// Sequencing.

template <class A>
struct PureNode final : GetNode<A> {
  explicit PureNode(A v) : v_(std::move(v)) {}
  bool fast(Input&, Slot<A>& out) const override {
    out.emplace(v_);
    return true;
  }
  StepCore step(Input&, void* out) const override {
    slotOf<A>(out).emplace(v_);
    return StepCore::done();
  }
  A v_;
};

template <class A>
Get<A> pureG(A v) {
  return binary::makeGet<PureNode<A>>(std::move(v));
}

template <class A>
struct FailNode final : GetNode<A> {
  explicit FailNode(String m) : m_(std::move(m)) {}
  StepCore step(Input&, void*) const override { return StepCore::fail(m_); }
  String m_;
};

// Fails with msg and the current chunk, unchanged.
template <class A>
Get<A> fail(String msg) {
  return binary::makeGet<FailNode<A>>(std::move(msg));
}

// The function of an fmap: the node and its walks exist once per pair of
// types, and each function adds only its own body.
template <class A, class B>
struct MapT : WalkerOf<A> {
  virtual B f(A&& v) const = 0;
  StepCore done(Input&, void* inner, void* out) const final {
    slotOf<B>(out).emplace(f(std::move(*slotOf<A>(inner))));
    return StepCore::done();
  }
};

template <class A, class B, class F>
struct MapFn final : MapT<A, B> {
  explicit MapFn(F g) : fn(std::move(g)) {}
  B f(A&& v) const override { return fn(std::move(v)); }
  F fn;
};

template <class A, class B>
struct MapNode final : GetNode<B> {
  // t is a MapT<A, B>, owned as the Walker it is passed on as.
  MapNode(std::shared_ptr<const Walker> t, Get<A> m) : t_(std::move(t)), m_(std::move(m)) {}
  bool fast(Input& in, Slot<B>& out) const override {
    Slot<A> a;
    if (!m_.fast(in, a)) return false;
    out.emplace(fn().f(std::move(*a)));
    return true;
  }
  StepCore step(Input& in, void* out) const override { return binary::runThenWalk(in, m_, t_, out, false); }
  const MapT<A, B>& fn() const { return static_cast<const MapT<A, B>&>(*t_); }
  std::shared_ptr<const Walker> t_;
  Get<A> m_;
};

// fmap: m's value through f.
template <class F, class A, class B = std::invoke_result_t<F, A>>
Get<B> fmapG(F f, Get<A> m) {
  auto t = strata::makeSharedAs<const Walker, MapFn<A, B, F>>(std::move(f));
  return binary::makeGet<MapNode<A, B>>(std::move(t), std::move(m));
}

// <$: runs m, yields x.
template <class B, class A>
Get<B> mapConst(B x, Get<A> m) {
  return binary::fmapG([x = std::move(x)](const A&) { return x; }, std::move(m));
}

// The continuation of a bind, kept as MapT keeps its function.
template <class A, class B>
struct BindT : WalkerOf<A> {
  virtual Get<B> f(A&& v) const = 0;
  StepCore done(Input&, void* inner, void*) const final {
    return StepCore::jump(f(std::move(*slotOf<A>(inner))).owner());
  }
};

template <class A, class B, class F>
struct BindFn final : BindT<A, B> {
  explicit BindFn(F g) : fn(std::move(g)) {}
  Get<B> f(A&& v) const override { return fn(std::move(v)); }
  F fn;
};

// A chain of binds nested to the left, (((m >>= f) >>= g) >>= h), as a loop
// over `acc = bindG(acc, ...)` builds it: m runs first, then each
// continuation from the innermost out, in one loop rather than a C++ frame
// per level. Every frame reads and writes the one slot of the chain's type.
struct Spine {
  std::shared_ptr<const void> owner;   // keeps every frame alive
  std::vector<const Walker*> frames;   // outermost first
};
// `pending` frames are still to run, frames[pending - 1] next.
StepCore spineLoop(Input& in, StepCore s, std::shared_ptr<const Spine> sp, size_t pending, void* out);

template <class A, class B>
struct BindNode final : GetNode<B>, SharedSelf {
  // t is a BindT<A, B>, owned as the Walker it is passed on as.
  BindNode(Get<A> m, std::shared_ptr<const Walker> t) : m_(std::move(m)), t_(std::move(t)) {}
  StepCore step(Input& in, void* out) const override {
    // A bind has no fast reading, so a nested one goes straight to the loop.
    if constexpr (std::is_same_v<A, B>) {
      if (dynamic_cast<const BindNode*>(m_.node())) return runSpine(in, out);
    }
    return binary::runThenWalk(in, m_, t_, out, true);
  }
  StepCore runSpine(Input& in, void* out) const {
    auto sp = strata::makeShared<Spine>();
    sp->owner = this->sharedSelf(this);
    const BindNode* n = this;
    for (;;) {
      sp->frames.push_back(n->t_.get());
      auto* next = dynamic_cast<const BindNode*>(n->m_.node());
      if (!next) break;
      n = next;
    }
    size_t pending = sp->frames.size();
    StepCore s = n->m_.node()->step(in, out);
    return binary::spineLoop(in, std::move(s), std::move(sp), pending, out);
  }
  Get<A> m_;
  std::shared_ptr<const Walker> t_;
};

// >>=: runs m, then the decoder f makes from its value, on the chunk m left.
template <class A, class F, class R = std::invoke_result_t<F, A>>
  requires IsGet<R>::value
R bindG(Get<A> m, F f) {
  using B = typename R::value_type;
  auto t = strata::makeSharedAs<const Walker, BindFn<A, B, F>>(std::move(f));
  return binary::makeGet<BindNode<A, B>>(std::move(m), std::move(t));
}

// >> and *>: runs m, drops its value, runs k.
template <class A, class B>
Get<B> seqRight(Get<A> m, Get<B> k) {
  return binary::bindG(std::move(m), [k = std::move(k)](const A&) { return k; });
}

// >>: the same as *>.
template <class A, class B>
Get<B> then(Get<A> m, Get<B> k) {
  return binary::seqRight(std::move(m), std::move(k));
}

// <*: runs m, then k; m's value.
template <class A, class B>
Get<A> seqLeft(Get<A> m, Get<B> k) {
  return binary::bindG(std::move(m), [k = std::move(k)](A a) {
    return binary::fmapG([a = std::move(a)](const B&) { return a; }, k);
  });
}

// liftA2: runs m1, then m2; f of both values.
template <class F, class A, class B, class C = std::invoke_result_t<F, A, B>>
Get<C> liftA2G(F f, Get<A> m1, Get<B> m2) {
  return binary::bindG(std::move(m1), [f = std::move(f), m2 = std::move(m2)](A a) {
    return binary::fmapG([f, a = std::move(a)](B b) { return f(a, std::move(b)); }, m2);
  });
}

// <*>: mf's function applied to mx's value.
template <class Fn, class A, class B = std::invoke_result_t<Fn, A>>
Get<B> apG(Get<Fn> mf, Get<A> mx) {
  return binary::liftA2G([](Fn f, A x) { return f(std::move(x)); }, std::move(mf), std::move(mx));
}

// ---------------------------------------------------------------------------
// The current chunk.

struct GetChunkNode final : GetNode<ByteString> {
  bool fast(Input& in, Slot<ByteString>& out) const override {
    out.emplace(in.chunk());
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    slotOf<ByteString>(out).emplace(in.chunk());
    return StepCore::done();
  }
};
// The current chunk as the value, left in place.
Get<ByteString> get();
// Replaces the current chunk.
Get<Unit> put(ByteString s);

// ---------------------------------------------------------------------------
// Chunk gathering.

// What a ChunkConsumer returns: a new state (the whole chunk belongs to the
// read), or (wanted part, rest) when the read ends inside the chunk.
template <class S>
using ConsumeResult = std::variant<S, std::pair<ByteString, ByteString>>;

template <class S, class B, class C, class Su, class Fl>
struct WicFns {
  C consume;
  Su onSucc;
  Fl onFail;
};

template <class S, class B, class C, class Su, class Fl>
StepCore wicGo(Input& in, S s, std::vector<ByteString> gathered, const std::shared_ptr<const WicFns<S, B, C, Su, Fl>>& fns,
               void* out);

template <class S, class B, class C, class Su, class Fl>
struct WicResume final : ResumeBase {
  WicResume(S s, std::vector<ByteString> g, std::shared_ptr<const WicFns<S, B, C, Su, Fl>> f)
      : s_(std::move(s)), gathered_(std::move(g)), fns_(std::move(f)) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    if (a.kind == AnswerKind::Chunk && in.length() == 0) return StepCore::partial(this->self());
    std::vector<ByteString> g = unique ? std::move(gathered_) : gathered_;
    if (a.kind == AnswerKind::Chunk)
      return binary::wicGo<S, B, C, Su, Fl>(in, unique ? std::move(s_) : s_, std::move(g), fns_, out);
    in.clear();
    return StepCore::jump(fns_->onFail(std::move(g)).owner());
  }
  mutable S s_;
  mutable std::vector<ByteString> gathered_;
  std::shared_ptr<const WicFns<S, B, C, Su, Fl>> fns_;
};

template <class S, class B, class C, class Su, class Fl>
StepCore wicGo(Input& in, S s, std::vector<ByteString> gathered, const std::shared_ptr<const WicFns<S, B, C, Su, Fl>>& fns,
               void* out) {
  ByteString c = in.chunk();
  ConsumeResult<S> r = fns->consume(s, c);
  if (auto* p = std::get_if<1>(&r)) {
    in.set(p->second);
    gathered.push_back(std::move(p->first));
    slotOf<B>(out).emplace(fns->onSucc(std::move(gathered)));
    return StepCore::done();
  }
  gathered.push_back(std::move(c));
  in.clear();
  return StepCore::partial(
      strata::makeSharedAs<const ResumeBase, WicResume<S, B, C, Su, Fl>>(std::move(std::get<0>(r)), std::move(gathered), fns));
}

template <class S, class B, class C, class Su, class Fl>
struct WicNode final : GetNode<B> {
  WicNode(S s0, std::shared_ptr<const WicFns<S, B, C, Su, Fl>> f) : s0_(std::move(s0)), fns_(std::move(f)) {}
  StepCore step(Input& in, void* out) const override { return binary::wicGo<S, B, C, Su, Fl>(in, s0_, {}, fns_, out); }
  S s0_;
  std::shared_ptr<const WicFns<S, B, C, Su, Fl>> fns_;
};

// The chunk-gathering loop: consume(state, chunk) on the current chunk and on
// every chunk that arrives; onSucc(gathered chunks, the wanted part last) is
// the value; at end of input the decoder onFail(gathered chunks) runs on an
// empty chunk.
template <class S, class C, class Su, class Fl,
          class B = std::invoke_result_t<Su, std::vector<ByteString>>>
Get<B> withInputChunks(S s0, C consume, Su onSucc, Fl onFail) {
  auto fns = strata::makeShared<const WicFns<S, B, C, Su, Fl>>(WicFns<S, B, C, Su, Fl>{std::move(consume), std::move(onSucc), std::move(onFail)});
  return binary::makeGet<WicNode<S, B, C, Su, Fl>>(std::move(s0), std::move(fns));
}

// Sets the input to `input` and fails with "not enough bytes".
StepCore failWithInput(Input& in, const ByteString& input);

template <class A>
struct FailInputNode final : GetNode<A> {
  explicit FailInputNode(ByteString input) : input_(std::move(input)) {}
  StepCore step(Input& in, void*) const override { return binary::failWithInput(in, input_); }
  ByteString input_;
};

// Fails with "not enough bytes" and all the chunks joined as the input.
template <class A>
Get<A> failOnEOF(const std::vector<ByteString>& chunks) {
  return binary::makeGet<FailInputNode<A>>(bytestring::concat(chunks));
}

// A read that needs `need` bytes in one chunk, then consumes `consume` of
// them and computes its value with f(in) from the start of the chunk. Its
// suspension gathers chunks until the bytes are there, then runs the node
// again on them joined: one resumption class for every read.
struct ReadResume final : ResumeBase {
  ReadResume(std::shared_ptr<const NodeBase> n, Int missing, std::vector<ByteString> g)
      : node_(std::move(n)), missing_(missing), gathered_(std::move(g)) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override;
  std::shared_ptr<const NodeBase> node_;
  mutable Int missing_;  // changed only by a resumption nobody else holds
  mutable std::vector<ByteString> gathered_;
};

// The suspension of a read of `need` bytes on a chunk too short for it.
StepCore suspendRead(Input& in, std::shared_ptr<const NodeBase> node, Int need);

template <class A, class F>
struct ReadNode final : GetNode<A>, SharedSelf {
  ReadNode(Int need, Int consume, F f) : need_(need), consume_(consume), f_(std::move(f)) {}
  bool fast(Input& in, Slot<A>& out) const override {
    if (in.length() < need_) return false;
    out.emplace(f_(in));
    in.cur += consume_;
    return true;
  }
  void fastMany(Input& in, std::vector<A>& acc, size_t n) const override { fastInto(in, acc, n); }
  void fastMany(Input& in, PartVector<A>& acc, size_t n) const override { fastInto(in, acc, n); }
  template <class V>
  void fastInto(Input& in, V& acc, size_t n) const {
    // A run of plain values is counted first and then built in place.
    constexpr bool plain = std::is_trivially_default_constructible_v<A> && std::is_trivially_copyable_v<A>;
    const Word8* cur = in.cur;
    const Int need = need_, step = consume_;
    Input at = in;  // f_ reads from at.cur only
    if constexpr (plain) {
      if (step > 0 && in.end - cur >= need) {
        size_t k = std::min(size_t((in.end - cur - need) / step + 1), n - std::min(n, acc.size()));
        binary::reserveMore(acc, k, n);
        if constexpr (requires { F::appendRun(acc, cur, k); }) {
          F::appendRun(acc, cur, k);  // a fixed-width read: need == step == the width
          in.cur = cur + Int(k) * step;
          return;
        }
        auto read = [&at, this](const Word8* q) {
          at.cur = q;
          return f_(at);
        };
        binary::appendReads(acc, cur, step, k, read);
        in.cur = cur + Int(k) * step;
        return;
      }
    }
    while (acc.size() < n && in.end - cur >= need) {
      at.cur = cur;
      acc.push_back(f_(at));
      cur += step;
    }
    in.cur = cur;
  }
  bool readsBytes() const override { return need_ > 0; }
  StepCore step(Input& in, void* out) const override {
    if (in.length() >= need_) {
      slotOf<A>(out).emplace(f_(in));
      in.cur += consume_;
      return StepCore::done();
    }
    return binary::suspendRead(in, this->sharedSelf(this), need_);
  }
  Int need_, consume_;
  F f_;
};

template <class A, class F>
Get<A> makeRead(Int need, Int consume, F f) {
  return binary::makeGet<ReadNode<A, F>>(need, consume, std::move(f));
}

// Makes the current chunk at least n bytes long, joining arriving chunks.
Get<Unit> ensureN(Int n);

// Reads n bytes: f gets the whole current chunk (at least n bytes; it must
// look at the first n only); the chunk then moves on by n. f runs at the read.
template <class F, class A = std::invoke_result_t<F, const ByteString&>>
Get<A> readN(Int n, F f) {
  return binary::makeRead<A>(n, n, [f = std::move(f)](const Input& in) { return f(in.chunk()); });
}

// As readN, with f given a pointer to the first byte.
template <class F, class A = std::invoke_result_t<F, const Word8*>>
Get<A> readNWith(Int n, F f) {
  return binary::makeRead<A>(n, n, [f = std::move(f)](const Input& in) { return f(in.cur); });
}

// The first n bytes as a slice; counts below 1 give the empty string at once.
Get<ByteString> getByteString(Int n);
inline Get<ByteString> getBytes(Int n) { return getByteString(n); }

// ---------------------------------------------------------------------------
// Tracked runs: the core of look-ahead and choice. The chunks supplied while
// the tracked decoder runs are recorded so its consumption can be undone.

struct Tracked {
  ByteString start;
  std::vector<ByteString> recorded;
  ByteString restored() const;
  Int supplied() const;
};

// What the Done and Fail of a tracked run become; `inner` is its slot.
struct TrackPolicy {
  // `unique`: nobody else holds this policy, so it may move its state out.
  virtual StepCore done(Input& in, void* inner, Tracked&& t, bool unique, void* out) const = 0;
  virtual StepCore failed(Input& in, String&& m, Tracked&& t, void* out) const = 0;
  // Resumes k into a slot of the tracked type and tracks on with self.
  virtual StepCore resumeTrack(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique, Tracked t,
                               std::shared_ptr<const TrackPolicy> self, void* out) const = 0;

 protected:
  ~TrackPolicy() = default;
};

StepCore track(Input& in, StepCore s, void* inner, Tracked t, std::shared_ptr<const TrackPolicy> p, void* out);

// A policy whose tracked run has the value type A.
template <class A>
struct TrackPolicyOf : TrackPolicy {
  StepCore resumeTrack(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique, Tracked t,
                       std::shared_ptr<const TrackPolicy> self, void* out) const final {
    Slot<A> v;
    StepCore s = binary::resumeG(k, in, a, unique, &v);
    return binary::track(in, std::move(s), &v, std::move(t), std::move(self), out);
  }
};

// A policy whose tracked run writes the outer run's own slot.
struct SameSlotPolicy : TrackPolicy {
  StepCore resumeTrack(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique, Tracked t,
                       std::shared_ptr<const TrackPolicy> self, void* out) const final;
};

// Runs g on the current chunk, tracked, into the run's own slot.
StepCore trackedRun(Input& in, const NodeBase& g, std::shared_ptr<const TrackPolicy> p, void* out);

// Look-ahead: the input the run started with is restored after it.
struct LookAheadP final : SameSlotPolicy {
  StepCore done(Input& in, void*, Tracked&& t, bool, void*) const override;
  StepCore failed(Input&, String&& m, Tracked&&, void*) const override;
};
// Choice: on failure the second decoder runs on the restored input.
struct AltP final : SameSlotPolicy {
  explicit AltP(std::shared_ptr<const NodeBase> s) : second(std::move(s)) {}
  std::shared_ptr<const NodeBase> second;
  StepCore done(Input&, void*, Tracked&&, bool, void*) const override;
  StepCore failed(Input& in, String&&, Tracked&& t, void*) const override;
};

template <class A>
struct TrackNode final : GetNode<A> {
  TrackNode(Get<A> g, std::shared_ptr<const TrackPolicy> p) : g_(std::move(g)), p_(std::move(p)) {}
  StepCore step(Input& in, void* out) const override { return binary::trackedRun(in, *g_.node(), p_, out); }
  Get<A> g_;
  std::shared_ptr<const TrackPolicy> p_;
};

const std::shared_ptr<const TrackPolicy>& lookAheadPolicy();

// Runs g, then undoes its consumption.
template <class A>
Get<A> lookAhead(Get<A> g) {
  return binary::makeGet<TrackNode<A>>(std::move(g), binary::lookAheadPolicy());
}

// Look-ahead that keeps its consumption when the value says so.
template <class E>
struct LookAheadEP final : SameSlotPolicy {
  StepCore done(Input& in, void* inner, Tracked&& t, bool, void*) const override {
    if (!keep(*slotOf<E>(inner))) in.set(t.restored());
    return StepCore::done();
  }
  StepCore failed(Input&, String&& m, Tracked&&, void*) const override { return StepCore::fail(std::move(m)); }
  template <class L, class R>
  static bool keep(const Either<L, R>& e) { return e.isRight(); }
  template <class T>
  static bool keep(const Maybe<T>& m) { return m.has_value(); }
};

// Consumes only on a Right result.
template <class L, class R>
Get<Either<L, R>> lookAheadE(Get<Either<L, R>> g) {
  using E = Either<L, R>;
  return binary::makeGet<TrackNode<E>>(std::move(g), strata::makeShared<LookAheadEP<E>>());
}

// Consumes only on a present result.
template <class T>
Get<Maybe<T>> lookAheadM(Get<Maybe<T>> g) {
  using E = Maybe<T>;
  return binary::makeGet<TrackNode<E>>(std::move(g), strata::makeShared<LookAheadEP<E>>());
}

inline const String alternativeEmpty = "Data.Binary.Get(Alternative).empty";

// <|> (mplus): f, or g on exactly the input f saw when f fails.
template <class A>
Get<A> alt(Get<A> f, Get<A> g) {
  auto p = strata::makeShared<AltP>(g.owner());
  return binary::makeGet<TrackNode<A>>(std::move(f), std::move(p));
}
template <class A>
Get<A> mplus(Get<A> f, Get<A> g) {
  return binary::alt(std::move(f), std::move(g));
}
// The empty alternative (mzero).
template <class A>
Get<A> emptyG() {
  return binary::fail<A>(alternativeEmpty);
}
template <class A>
Get<A> mzero() {
  return binary::emptyG<A>();
}

// many: p repeated until it fails or succeeds without consuming; the loop
// runs in this frame for as long as p needs no input.
template <class A>
StepCore manyLoop(Input& in, const Get<A>& p, std::vector<A> acc, void* out);

template <class A>
struct ManyP final : TrackPolicyOf<A> {
  ManyP(Get<A> g, std::vector<A> a) : p(std::move(g)), acc(std::move(a)) {}
  Get<A> p;
  mutable std::vector<A> acc;
  StepCore done(Input& in, void* inner, Tracked&& t, bool unique, void* out) const override {
    std::vector<A> a = unique ? std::move(acc) : acc;
    if (in.length() == t.supplied()) {
      slotOf<std::vector<A>>(out).emplace(std::move(a));
      return StepCore::done();
    }
    a.push_back(std::move(*slotOf<A>(inner)));
    return binary::manyLoop(in, p, std::move(a), out);
  }
  StepCore failed(Input& in, String&&, Tracked&& t, void* out) const override {
    in.set(t.restored());
    slotOf<std::vector<A>>(out).emplace(acc);
    return StepCore::done();
  }
};

template <class A>
StepCore manyLoop(Input& in, const Get<A>& p, std::vector<A> acc, void* out) {
  auto finish = [&] {
    slotOf<std::vector<A>>(out).emplace(std::move(acc));
    return StepCore::done();
  };
  for (;;) {
    Slot<A> o;
    const Word8* before = in.cur;
    if (p.fast(in, o)) {
      if (in.cur == before) return finish();
      acc.push_back(std::move(*o));
      continue;
    }
    Tracked t{in.chunk(), {}};
    StepCore s = binary::runG(p, in, o);
    if (s.kind == StepKind::Done) {
      if (in.length() == t.start.length()) return finish();
      acc.push_back(std::move(*o));
      continue;
    }
    if (s.kind == StepKind::Fail) {
      in.set(t.start);
      return finish();
    }
    auto pol = strata::makeShared<const ManyP<A>>(p, std::move(acc));
    return binary::track(in, std::move(s), &o, std::move(t), std::move(pol), out);
  }
}

template <class A>
struct ManyNode final : GetNode<std::vector<A>> {
  explicit ManyNode(Get<A> p) : p_(std::move(p)) {}
  StepCore step(Input& in, void* out) const override { return binary::manyLoop(in, p_, {}, out); }
  Get<A> p_;
};

// The values of p, repeated until it fails; never fails. An iteration that
// succeeds without consuming input ends the list (its value is not in it), so
// a decoder that consumes nothing cannot loop for ever.
template <class A>
Get<std::vector<A>> many(Get<A> p) {
  return binary::makeGet<ManyNode<A>>(std::move(p));
}

// p once (its failure is the failure), then many p.
template <class A>
Get<std::vector<A>> some(Get<A> p) {
  return binary::bindG(p, [p](A first) {
    return binary::fmapG([first = std::move(first)](std::vector<A> rest) {
      rest.insert(rest.begin(), first);
      return rest;
    }, binary::many(p));
  });
}

// A suspension like s (Partial, or BytesRead with its count), resumed by r.
StepCore suspended(const StepCore& s, std::shared_ptr<const ResumeBase> r);

// Resumes the run k of one element of a loop that `self` resumes: a
// suspension is passed on, resumed by self again where k gave back itself
// (having gathered in place) and by again(k') otherwise; a failure ends the
// loop; the value goes to next.
template <class A, class Again, class Next>
StepCore resumeElement(const ResumeBase& self, const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a,
                       bool unique, Again again, Next next) {
  Slot<A> v;
  StepCore s = binary::resumeG(k, in, a, unique, &v);
  if (s.kind == StepKind::Partial || s.kind == StepKind::BytesRead) {
    if (s.k == k) return binary::suspended(s, self.self());
    return binary::suspended(s, again(std::move(s.k)));
  }
  if (s.kind == StepKind::Fail) return s;
  return next(std::move(*v));
}

// replicateM: exactly n values of p in order, read in one loop.
template <class A>
StepCore replicateLoop(Input& in, const Get<A>& p, Int n, std::vector<A> acc, void* out);

template <class A>
struct ReplicateResume final : ResumeBase {
  ReplicateResume(std::shared_ptr<const ResumeBase> k, Get<A> p, Int n, std::vector<A> acc)
      : k_(std::move(k)), p_(std::move(p)), n_(n), acc_(std::move(acc)) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    if (!k_) {  // waiting for a chunk to start the next read in
      if (a.kind == AnswerKind::Chunk && in.length() == 0) return StepCore::partial(this->self());
      if (a.kind != AnswerKind::Chunk) {
        in.clear();
        return StepCore::fail(notEnoughBytes);
      }
      return binary::replicateLoop(in, p_, n_, unique ? std::move(acc_) : acc_, out);
    }
    return binary::resumeElement<A>(
        *this, k_, in, a, unique,
        [&](std::shared_ptr<const ResumeBase> k) {
          return strata::makeSharedAs<const ResumeBase, ReplicateResume<A>>(std::move(k), p_, n_, unique ? std::move(acc_) : acc_);
        },
        [&](A&& v) {
          std::vector<A> acc = unique ? std::move(acc_) : acc_;
          acc.push_back(std::move(v));
          return binary::replicateLoop(in, p_, n_, std::move(acc), out);
        });
  }
  std::shared_ptr<const ResumeBase> k_;
  Get<A> p_;
  Int n_;
  mutable std::vector<A> acc_;
};

template <class A>
StepCore replicateLoop(Input& in, const Get<A>& p, Int n, std::vector<A> acc, void* out) {
  while (Int(acc.size()) < n) {
    binary::appendFast(*p.node(), in, acc, size_t(n));
    if (Int(acc.size()) >= n) break;
    if (in.length() == 0 && p.node()->readsBytes())
      return StepCore::partial(strata::makeSharedAs<const ResumeBase, ReplicateResume<A>>(nullptr, p, n, std::move(acc)));
    Slot<A> v;
    StepCore s = binary::runG(p, in, v);
    if (s.kind == StepKind::Done) {
      acc.push_back(std::move(*v));
      continue;
    }
    if (s.kind == StepKind::Fail) return s;
    return binary::suspended(s, strata::makeSharedAs<const ResumeBase, ReplicateResume<A>>(std::move(s.k), p, n, std::move(acc)));
  }
  slotOf<std::vector<A>>(out).emplace(std::move(acc));
  return StepCore::done();
}

template <class A>
struct ReplicateNode final : GetNode<std::vector<A>> {
  ReplicateNode(Int n, Get<A> p) : n_(n), p_(std::move(p)) {}
  StepCore step(Input& in, void* out) const override {
    std::vector<A> acc;
    // Reserve only what the current chunk could hold: a count read from the
    // input must not allocate beyond the input.
    acc.reserve(size_t(std::clamp<Int>(n_, 0, std::max<Int>(in.length(), 16))));
    return binary::replicateLoop(in, p_, n_, std::move(acc), out);
  }
  Int n_;
  Get<A> p_;
};

template <class A>
Get<std::vector<A>> replicateM(Int n, Get<A> p) {
  return binary::makeGet<ReplicateNode<A>>(n, std::move(p));
}

// traverse and traverse_ over a list: the decoder f makes of each element,
// in order, in one loop. The list is walked as the run goes (an endless one
// runs until a decoder fails), and each decoder is made when reached.
// Keep: the values, as a list; otherwise the unit.
template <class A, class B, class Fn, bool Keep>
struct Each {
  using Acc = std::conditional_t<Keep, std::vector<B>, Unit>;
  using Out = std::conditional_t<Keep, List<B>, Unit>;
  static void add(Acc& acc, B&& v) {
    if constexpr (Keep) acc.push_back(std::move(v));
  }

  // Walks xs with an iterator (a packed run is a pointer's step); a
  // suspended element keeps the list from itself on, the cell it is in
  // already made, so nothing past it is looked at before it finishes.
  static StepCore loop(Input& in, const std::shared_ptr<const Fn>& f, List<A> xs, Acc acc, void* out) {
    const ListIterator<A> end;
    for (auto it = std::move(xs).begin(); it != end; ++it) {
      Get<B> g = (*f)(*it);
      Slot<B> v;
      if (!g.fast(in, v)) {
        StepCore s = binary::runG(g, in, v);
        if (s.kind == StepKind::Fail) return s;
        if (s.kind != StepKind::Done)
          return binary::suspended(s, strata::makeSharedAs<const ResumeBase, Resume>(std::move(s.k), f, it.rest(), std::move(acc)));
      }
      add(acc, std::move(*v));
    }
    if constexpr (Keep) slotOf<Out>(out).emplace(std::move(acc));
    else slotOf<Out>(out).emplace(unit);
    return StepCore::done();
  }

  // here: the list from the suspended element on.
  struct Resume final : ResumeBase {
    Resume(std::shared_ptr<const ResumeBase> k, std::shared_ptr<const Fn> f, List<A> here, Acc acc)
        : k_(std::move(k)), f_(std::move(f)), here_(std::move(here)), acc_(std::move(acc)) {}
    StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
      return binary::resumeElement<B>(
          *this, k_, in, a, unique,
          [&](std::shared_ptr<const ResumeBase> k) {
            return strata::makeSharedAs<const ResumeBase, Resume>(std::move(k), f_, here_, unique ? std::move(acc_) : acc_);
          },
          [&](B&& v) {
            Acc acc = unique ? std::move(acc_) : acc_;
            add(acc, std::move(v));
            return loop(in, f_, here_.tail(), std::move(acc), out);
          });
    }
    std::shared_ptr<const ResumeBase> k_;
    std::shared_ptr<const Fn> f_;
    List<A> here_;
    mutable Acc acc_;
  };

  struct Node final : GetNode<Out> {
    Node(std::shared_ptr<const Fn> f, List<A> xs) : f_(std::move(f)), xs_(std::move(xs)) {}
    StepCore step(Input& in, void* out) const override { return loop(in, f_, xs_, Acc(), out); }
    std::shared_ptr<const Fn> f_;
    List<A> xs_;
  };
};

template <bool Keep, class Fn, class A, class B = typename std::invoke_result_t<const Fn&, const A&>::value_type>
auto traverseEach(Fn f, List<A> xs) {
  using E = Each<A, B, Fn, Keep>;
  return binary::makeGet<typename E::Node>(strata::makeShared<const Fn>(std::move(f)), std::move(xs));
}

// ---------------------------------------------------------------------------
// isolate, label and questions about the input.

// Runs act on exactly `total` bytes of the input, into the run's own slot.
StepCore isolateRun(Input& in, const NodeBase& act, Int total, void* out);

template <class A>
struct IsolateNode final : GetNode<A> {
  IsolateNode(Int total, Get<A> act) : total_(total), act_(std::move(act)) {}
  StepCore step(Input& in, void* out) const override { return binary::isolateRun(in, *act_.node(), total_, out); }
  Int total_;
  Get<A> act_;
};

// Runs act on exactly `total` bytes of the input.
template <class A>
Get<A> isolate(Int total, Get<A> act) {
  return binary::makeGet<IsolateNode<A>>(total, std::move(act));
}

struct LabelT final : SameSlotWalker {
  explicit LabelT(String l) : label(std::move(l)) {}
  String label;
  StepCore failed(Input&, String&& m, void*) const override;
};

template <class A>
struct LabelNode final : GetNode<A> {
  LabelNode(String l, Get<A> g) : t_(strata::makeShared<LabelT>(std::move(l))), g_(std::move(g)) {}
  StepCore step(Input& in, void* out) const override { return binary::walk(in, g_.node()->step(in, out), out, t_, out); }
  std::shared_ptr<const LabelT> t_;
  Get<A> g_;
};

// g's failure message followed by a line break and msg.
template <class A>
Get<A> label(String msg, Get<A> g) {
  return binary::makeGet<LabelNode<A>>(std::move(msg), std::move(g));
}

// The bytes consumed so far, as whoever supplies the input counts them.
Get<Int64> bytesRead();
// The length of the rest of the input; reads it all, consumes nothing.
Get<Int64> remaining();
// Whether the input is exhausted (asks for input when the chunk is empty).
Get<Bool> isEmpty();

// ---------------------------------------------------------------------------
// The internal decoder states and runner.

namespace internal {

template <class A>
class Decoder;

// Runs s on until it is an outcome or a suspension; after end of input
// (closed) every further request for input is answered with end of input.
void settle(Input& in, StepCore& s, bool closed, void* out);

template <class A>
Decoder<A> finish(StepCore s, Slot<A>& v, Input& in, bool closed);

// The continuation of a Partial: a chunk (its bytes follow the input so far),
// or Nothing for end of input.
template <class A>
class PartialCont {
 public:
  explicit PartialCont(std::shared_ptr<const ResumeBase> k) : st_(strata::makeShared<State>(std::move(k))) {}
  Decoder<A> operator()(const Maybe<ByteString>& chunk) const& { return chunk ? feed(st_, *chunk, false) : end(st_); }
  Decoder<A> operator()(const Maybe<ByteString>& chunk) && {
    auto st = std::move(st_);
    if (!chunk) return end(st);
    bool u = st.use_count() == 1;
    return feed(st, *chunk, u);
  }

 private:
  struct State {
    explicit State(std::shared_ptr<const ResumeBase> r) : k(std::move(r)) {}
    std::shared_ptr<const ResumeBase> k;
    std::once_flag once;
    Slot<Decoder<A>> atEnd;  // the shared end-of-input result
  };
  static Decoder<A> feed(const std::shared_ptr<State>& st, const ByteString& chunk, bool unique) {
    Input in;
    in.set(chunk);
    Slot<A> v;
    StepCore s = binary::resumeG(st->k, in, Answer{AnswerKind::Chunk}, unique, &v);
    return internal::finish(std::move(s), v, in, false);
  }
  static Decoder<A> end(const std::shared_ptr<State>& st) {
    std::call_once(st->once, [&] {
      Input e;
      Slot<A> v;
      StepCore s = binary::resumeG(st->k, e, Answer{AnswerKind::End}, false, &v);
      st->atEnd.emplace(internal::finish(std::move(s), v, e, true));
    });
    return *st->atEnd;
  }
  std::shared_ptr<State> st_;
};

// The continuation of BytesRead: given the bytes consumed so far.
template <class A>
class CountCont {
 public:
  CountCont(std::shared_ptr<const ResumeBase> k, ByteString cur, bool closed) : k_(std::move(k)), cur_(std::move(cur)), closed_(closed) {}
  Decoder<A> operator()(Int64 consumed) const {
    Input in;
    in.set(cur_);
    Slot<A> v;
    StepCore s = binary::resumeG(k_, in, Answer{AnswerKind::Count, consumed}, false, &v);
    return internal::finish(std::move(s), v, in, closed_);
  }

 private:
  std::shared_ptr<const ResumeBase> k_;
  ByteString cur_;
  bool closed_;
};

// The internal result: Fail, Partial, Done, BytesRead, in this order.
template <class A>
class Decoder {
 public:
  struct Fail {
    ByteString input;
    String message;
  };
  struct Partial {
    PartialCont<A> k;
  };
  struct Done {
    ByteString input;
    A value;
  };
  struct BytesRead {
    Int64 count;
    CountCont<A> k;
  };
  using Variant = std::variant<Fail, Partial, Done, BytesRead>;

  Decoder(Fail f) : v_(std::move(f)) {}
  Decoder(Partial p) : v_(std::move(p)) {}
  Decoder(Done d) : v_(std::move(d)) {}
  Decoder(BytesRead b) : v_(std::move(b)) {}

  size_t index() const { return v_.index(); }
  bool isFail() const { return v_.index() == 0; }
  bool isPartial() const { return v_.index() == 1; }
  bool isDone() const { return v_.index() == 2; }
  bool isBytesRead() const { return v_.index() == 3; }
  const Fail& fail() const { return std::get<0>(v_); }
  const Partial& partial() const { return std::get<1>(v_); }
  Partial& partial() { return std::get<1>(v_); }
  const Done& done() const { return std::get<2>(v_); }
  Done& done() { return std::get<2>(v_); }
  const BytesRead& bytesRead() const { return std::get<3>(v_); }
  const Variant& variant() const { return v_; }

  // Functor of the decoder states.
  template <class F, class B = std::invoke_result_t<F, A>>
  Decoder<B> fmap(F f) const;

 private:
  Variant v_;
};

// Turns a step of a run into a decoder state.
template <class A>
Decoder<A> finish(StepCore s, Slot<A>& v, Input& in, bool closed) {
  internal::settle(in, s, closed, &v);
  switch (s.kind) {
    case StepKind::Done:
      return typename Decoder<A>::Done{in.chunk(), std::move(*v)};
    case StepKind::Fail:
      return typename Decoder<A>::Fail{in.chunk(), std::move(s.msg)};
    case StepKind::BytesRead:
      return typename Decoder<A>::BytesRead{s.count, CountCont<A>(std::move(s.k), in.chunk(), closed)};
    default:
      return typename Decoder<A>::Partial{PartialCont<A>(std::move(s.k))};
  }
}

// Runs g on an empty first chunk.
template <class A>
Decoder<A> runGetIncremental(const Get<A>& g) {
  Input in;
  Slot<A> v;
  StepCore s = g.node()->step(in, &v);
  return internal::finish(std::move(s), v, in, false);
}

template <class A>
template <class F, class B>
Decoder<B> Decoder<A>::fmap(F f) const {
  switch (v_.index()) {
    case 0:
      return typename Decoder<B>::Fail{fail().input, fail().message};
    case 2:
      return typename Decoder<B>::Done{done().input, f(done().value)};
    default:
      break;
  }
  // Partial and BytesRead map over what their continuations give: wrap them
  // as a decoder that re-enters the mapped continuation.
  struct Wrap final : ResumeBase {
    Wrap(Decoder<A> d, F f) : d_(std::move(d)), f_(std::move(f)) {}
    StepCore resume(Input& in, Answer a, bool, void* out) const override {
      Decoder<A> next = d_.isPartial()
                            ? (a.kind == AnswerKind::End ? d_.partial().k(Nothing) : d_.partial().k(in.chunk()))
                            : d_.bytesRead().k(a.count);
      return toStep(in, next.fmap(f_), out);
    }
    static StepCore toStep(Input& in, const Decoder<B>& d, void* out) {
      switch (d.index()) {
        case 0: in.set(d.fail().input); return StepCore::fail(d.fail().message);
        case 2: in.set(d.done().input); slotOf<B>(out).emplace(d.done().value); return StepCore::done();
        case 1: return StepCore::partial(strata::makeSharedAs<const ResumeBase, Carry>(d));
        default: return StepCore::bytesRead(d.bytesRead().count, strata::makeSharedAs<const ResumeBase, Carry>(d));
      }
    }
    struct Carry final : ResumeBase {
      explicit Carry(Decoder<B> d) : d_(std::move(d)) {}
      StepCore resume(Input& in, Answer a, bool, void* out) const override {
        Decoder<B> next = d_.isPartial()
                              ? (a.kind == AnswerKind::End ? d_.partial().k(Nothing) : d_.partial().k(in.chunk()))
                              : d_.bytesRead().k(a.count);
        return toStep(in, next, out);
      }
      Decoder<B> d_;
    };
    Decoder<A> d_;
    F f_;
  };
  auto w = strata::makeSharedAs<const ResumeBase, Wrap>(*this, f);
  if (isPartial()) return typename Decoder<B>::Partial{PartialCont<B>(w)};
  return typename Decoder<B>::BytesRead{bytesRead().count, CountCont<B>(w, ByteString(), false)};
}

}  // namespace internal
}  // namespace strata::binary

namespace strata {
// "Fail: msg", "Partial _", "Done: " and the value's text, "BytesRead".
template <class A>
  requires IsShow<A>
struct Show<binary::internal::Decoder<A>> {
  static void showsPrec(Int, const binary::internal::Decoder<A>& d, String& out) {
    switch (d.index()) {
      case 0: out += "Fail: "; out += d.fail().message; break;
      case 1: out += "Partial _"; break;
      case 2: out += "Done: "; Show<A>::showsPrec(0, d.done().value, out); break;
      default: out += "BytesRead"; break;
    }
  }
};
}  // namespace strata

// The interface records of Get and of the internal decoder, forwarding to
// the forms above: generic code (traverse, mapM, replicateM_, sequence, ...)
// runs the same nodes as the ...G forms. The interfaces are declared, not
// included: a user of generic code includes its header.
namespace strata {

template <class F>
struct Functor;
template <class F>
struct Applicative;
template <class F>
struct Monad;
template <class F>
struct MonadFail;
template <class F>
struct Alternative;
template <class F>
struct MonadPlus;

template <>
struct Functor<TyCon<binary::Get>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const binary::Get<A>& m) {
    using B = std::decay_t<std::invoke_result_t<std::decay_t<Fn>&, A>>;
    return binary::fmapG<std::decay_t<Fn>, A, B>(std::forward<Fn>(f), m);
  }
  template <class B, class A>
  static binary::Get<B> mapConst(const B& x, const binary::Get<A>& m) {
    return binary::mapConst(x, m);
  }
};

template <>
struct Applicative<TyCon<binary::Get>> {
  template <class A>
  static binary::Get<A> pure(A x) {
    return binary::pureG(std::move(x));
  }
  template <class Fn, class A>
  static auto ap(const binary::Get<Fn>& mf, const binary::Get<A>& mx) {
    using B = std::decay_t<std::invoke_result_t<const Fn&, A>>;
    return binary::apG<Fn, A, B>(mf, mx);
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const binary::Get<A>& m, const binary::Get<B>& k) {
    using F = std::decay_t<Fn>;
    using C = std::decay_t<std::invoke_result_t<const F&, A, B>>;
    return binary::liftA2G<F, A, B, C>(std::forward<Fn>(f), m, k);
  }
  template <class A, class B>
  static binary::Get<B> seqRight(const binary::Get<A>& m, const binary::Get<B>& k) {
    return binary::seqRight(m, k);
  }
  template <class A, class B>
  static binary::Get<A> seqLeft(const binary::Get<A>& m, const binary::Get<B>& k) {
    return binary::seqLeft(m, k);
  }
  // traverse and traverse_ over a list in one loop, in constant stack.
  template <class Fn, class A>
  static auto traverseList(Fn&& f, const List<A>& xs) {
    return binary::traverseEach<true>(std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  }
  template <class Fn, class A>
  static binary::Get<Unit> traverseList_(Fn&& f, const List<A>& xs) {
    return binary::traverseEach<false>(std::decay_t<Fn>(std::forward<Fn>(f)), xs);
  }
};

template <>
struct Monad<TyCon<binary::Get>> {
  template <class A, class Fn>
  static auto bind(binary::Get<A> m, Fn&& f) {
    return binary::bindG(std::move(m), std::decay_t<Fn>(std::forward<Fn>(f)));
  }
  template <class A, class B>
  static binary::Get<B> then(const binary::Get<A>& m, const binary::Get<B>& k) {
    return binary::seqRight(m, k);
  }
};

template <>
struct MonadFail<TyCon<binary::Get>> {
  template <class A>
  static binary::Get<A> fail_(const String& message) {
    return binary::fail<A>(message);
  }
};

// some and many as lists, the interface's type; binary::some and
// binary::many give vectors.
template <>
struct Alternative<TyCon<binary::Get>> {
  template <class A>
  static binary::Get<A> empty() {
    return binary::emptyG<A>();
  }
  template <class A>
  static binary::Get<A> alt(const binary::Get<A>& a, const binary::Get<A>& b) {
    return binary::alt(a, b);
  }
  template <class A>
  static binary::Get<List<A>> some(const binary::Get<A>& v) {
    return binary::fmapG([](std::vector<A> xs) { return List<A>(std::move(xs)); }, binary::some(v));
  }
  template <class A>
  static binary::Get<List<A>> many(const binary::Get<A>& v) {
    return binary::fmapG([](std::vector<A> xs) { return List<A>(std::move(xs)); }, binary::many(v));
  }
};

template <>
struct MonadPlus<TyCon<binary::Get>> {
  template <class A>
  static binary::Get<A> mzero() {
    return binary::mzero<A>();
  }
  template <class A>
  static binary::Get<A> mplus(const binary::Get<A>& a, const binary::Get<A>& b) {
    return binary::mplus(a, b);
  }
};

// The internal decoder maps its value (Done) or what its continuation gives.
template <>
struct Functor<TyCon<binary::internal::Decoder>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const binary::internal::Decoder<A>& d) {
    using B = std::decay_t<std::invoke_result_t<std::decay_t<Fn>&, const A&>>;
    return d.template fmap<std::decay_t<Fn>, B>(std::forward<Fn>(f));
  }
  template <class B, class A>
  static binary::internal::Decoder<B> mapConst(const B& x, const binary::internal::Decoder<A>& d) {
    return d.fmap([x](const A&) { return x; });
  }
};

}  // namespace strata
