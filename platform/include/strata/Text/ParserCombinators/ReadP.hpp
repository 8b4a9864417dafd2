// Backtracking parsers of text. A ReadP<A> applied to a String gives every
// reading: a value and the rest of the input it left, produced one at a time
// on demand, so a caller that needs "exactly one reading" stops after two.
//
// Order of readings: by the amount of input consumed, fewest characters first;
// readings that end at the same position come in the order of the alternatives
// that produced them (first alternative first, depth first through sequences).
// `leftBiased(p, q)` runs p alone on the rest of the input: if p has a reading
// it behaves exactly as p, else as q.
//
//   auto p = readp::then(readp::char_('x'), readp::munch1(isDigit));
//   for (auto r = readp::Readings(p, "x12y"); auto x = r.next();) ...  // ("12", "y")
//   auto all = readp::readP_to_S(p, "x12y");        // every (value, rest)
//
// Input is UTF-8; the parsers see code points (Char). The machine runs all
// live branches in step over the input, one character at a time; a branch
// waiting for the next character is a small task in a vector, and the
// continuation frames of a run live in one arena, so a parse allocates little
// beyond the values it builds. `bind` builds its second parser at run time;
// `fmap`, `then`, `liftA2` and the repetition combinators do not. A parser
// made only of parts with at most one reading (characters, strings, greedy
// runs, counts of a character, scanners, and their sequences and left-biased
// choices) is run without the machine, with the same reading. A caller that
// needs every reading at once (readMaybe asks whether there is exactly one)
// can first walk any parser over the input without the machine, committing
// wherever only one alternative reads (`Node::once`, `runOnce`).
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/StackRoom.hpp"

// Under the address sanitizer, what a run gives back to its arena is
// poisoned until made again, so a frame used after its branch was given up
// is reported.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATA_READP_POISON 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STRATA_READP_POISON)
#define STRATA_READP_POISON 1
#endif
#ifdef STRATA_READP_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace strata::readp {

template <class A>
class ReadP;

}  // namespace strata::readp
namespace strata::platform::detail::readp {
using namespace strata::readp;

struct Machine;
struct FrameBase {};
struct NodeBase;

// A unit of pending work: run `node` with continuation `k`; a and b are the
// node's own state when it resumes after consuming a character.
struct Task {
  const NodeBase* node = nullptr;
  FrameBase* k = nullptr;
  Int a = 0;
  Int b = 0;
};

struct NodeBase {
  NodeBase() = default;
  // waits: every task the node queues for a later position acts only once
  // the run reaches its a, and until then only queues itself again, so the
  // run may go straight there when nothing else is queued.
  explicit NodeBase(bool w) : waits(w) {}
  virtual ~NodeBase() = default;
  virtual Task step(Machine& m, FrameBase* k, Int a, Int b) const = 0;
  // False when the parser surely has no reading at m's position (a cheap
  // look at the next character); true when it may have one.
  virtual bool mayRead(const Machine&) const { return true; }
  const bool waits = false;
  // Nonzero when the parser runs without the machine (Node::direct): it has
  // at most one reading on any input, and that reading does not depend on
  // what follows. The height of its tree of such nodes, bounded so that
  // the direct run's recursion is too.
  unsigned char directDepth = 0;
};

inline constexpr unsigned kDirectDepth = 48;
// The direct height of a node over these parts: 0 unless every part runs
// directly and the whole stays within kDirectDepth.
inline unsigned char directOver(std::initializer_list<const NodeBase*> parts) {
  unsigned d = 0;
  for (const NodeBase* n : parts) {
    if (n->directDepth == 0) return 0;
    d = std::max<unsigned>(d, n->directDepth);
  }
  return d + 1 > kDirectDepth ? 0 : static_cast<unsigned char>(d + 1);
}

// What a walk of a parser over the input without the machine found: no
// reading, exactly one, or it cannot tell (several readings, a part only the
// machine runs, or the walk's budget or stack spent), when the machine runs.
enum class Once : unsigned char { None, One, Unsure };

// One such walk: its input, its budget of steps (one per node visited and
// per byte consumed, in proportion to the input, so a walk over text that
// makes it branch gives up in linear time) and the lowest frame address it
// may reach (a nesting deeper than that is the machine's).
struct OnceRun {
  std::string_view in;
  Int budget;
  std::uintptr_t floor;
  // False when the budget or the stack is spent.
  bool go(Int cost = 1) {
    budget -= cost;
    return budget >= 0 && reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) >= floor;
  }
};

template <class A>
struct Node : NodeBase {
  using value_type = A;
  using NodeBase::NodeBase;
  // For a node with directDepth: its one reading from pos, if any; moves
  // pos past it and, when out is given, builds the value there. A run asks
  // twice: first without out, so that no value is made on a path that fails
  // (the machine's pending values spare the same work), then with it.
  virtual bool direct(std::string_view, Int&, Maybe<A>*) const { return false; }
  // The parser's readings from pos, walked without the machine: on One the
  // value is in out and pos is its end; otherwise pos is unchanged and out
  // unspecified. One and None are exactly what the machine would give; a
  // value made on a path that then fails is dropped (a value's function
  // that raises makes the walk Unsure, so the machine decides). Nodes the
  // walk does not know are Unsure, those with directDepth their direct run.
  virtual Once once(OnceRun& r, Int& pos, Maybe<A>& out) const {
    if (this->directDepth == 0) return Once::Unsure;
    Int at = pos;
    if (!direct(r.in, at, &out)) return r.go() ? Once::None : Once::Unsure;
    if (!r.go(1 + (at - pos))) return Once::Unsure;
    pos = at;
    return Once::One;
  }
};

// p's once from pos.
template <class A>
const Node<A>* nodeOf(const ReadP<A>& p);
template <class A>
Once onceOf(OnceRun& r, const ReadP<A>& p, Int& pos, Maybe<A>& out) {
  return nodeOf(p)->once(r, pos, out);
}

// The walk of n from pos over in, with a budget for the input's length and
// at most a bounded stack of its own (moved to fresh stack first when the
// caller's is nearly full). A raised exception gives Unsure.
inline constexpr Int kOnceStepsPerByte = 32;
inline constexpr Int kOnceSteps = 4096;
inline constexpr std::uintptr_t kOnceStack = std::uintptr_t(256) << 10;
template <class A>
Once runOnce(const Node<A>& n, std::string_view in, Int& pos, Maybe<A>& out) {
  return withStackRoom([&]() -> Once {
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    OnceRun r{in, kOnceSteps + kOnceStepsPerByte * static_cast<Int>(in.size() - static_cast<std::size_t>(pos)),
              here > kOnceStack ? here - kOnceStack : 0};
    try {
      return n.once(r, pos, out);
    } catch (...) {
      rethrowIfForcedUnwind();
      return Once::Unsure;
    }
  });
}

// A value built only when a continuation needs it: a repetition offers a
// reading at every count, and most continuations drop it at once, so the
// value of count n is not built unless one keeps it. make() builds a fresh
// copy at each call.
template <class A>
struct Pending {
  virtual A make() const = 0;
};

template <class A>
struct Frame : FrameBase {
  virtual Task apply(Machine& m, A&& x) = 0;
  // Frames that only pass a value on or drop it take it unbuilt.
  virtual Task applyPending(Machine& m, const Pending<A>* p);
};

// Bump allocator with destructors, freed when the run ends. A mark taken
// before some work lets everything made after it go at once, when that work
// turned out to leave nothing reachable (a branch that failed).
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();
  // Destroys everything made so far and keeps the first chunk for reuse.
  void reset();

  struct Dtor {
    void* obj;
    void (*fn)(void*);
    Dtor* prev;
  };
  struct Mark {
    std::size_t chunk;
    char* cur;
    std::size_t left;
    Dtor* dtors;
  };
  Mark mark() const { return {chunk_, cur_, left_, dtors_}; }
  // Destroys what was made since m; its chunks stay for the next objects.
  void release(const Mark& m);

  template <class T, class... Args>
  T* make(Args&&... args) {
    void* p = allocate(sizeof(T), alignof(T));
    T* t = ::new (p) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>)
      dtors_ = ::new (allocate(sizeof(Dtor), alignof(Dtor))) Dtor{t, [](void* q) { static_cast<T*>(q)->~T(); }, dtors_};
    return t;
  }

 private:
  // Alignments are powers of two.
  void* allocate(std::size_t size, std::size_t align) {
    std::size_t pad = (std::size_t(0) - reinterpret_cast<std::uintptr_t>(cur_)) & (align - 1);
    if (cur_ == nullptr || pad + size > left_) return allocateSlow(size, align);
    char* p = cur_ + pad;
    cur_ = p + size;
    left_ -= pad + size;
#ifdef STRATA_READP_POISON
    __asan_unpoison_memory_region(p, size);
#endif
    return p;
  }
  void* allocateSlow(std::size_t size, std::size_t align);
  void destroyTo(Dtor* d);
  struct Chunk {
    char* base;
    std::size_t size;
  };
  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;  // the chunk cur_ points into
  char* cur_ = nullptr;
  std::size_t left_ = 0;
  Dtor* dtors_ = nullptr;  // the objects to destroy, newest first
};

// The thread's spare buffer for the characters a count of one-character
// parsers makes: fmap's function usually turns them into something else and
// drops the vector, which then serves the next count instead of going back
// to the heap. takeChars gives an empty vector; keepChars takes a small
// vector's storage when it has any.
std::vector<Char> takeChars();
void keepChars(std::vector<Char>& v);
template <class A>
void keepSpare(A& x) {
  if constexpr (std::is_same_v<A, std::vector<Char>>) keepChars(x);
}

// Decodes one code point of (generalised) UTF-8 at s[i]; an invalid byte
// reads as U+FFFD of length 1. Returns the length (0 at the end).
int decodeUtf8(std::string_view s, std::size_t i, Char& c);
// The same, ASCII inline.
inline int decodeAt(std::string_view s, std::size_t i, Char& c) {
  if (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) {
    c = static_cast<unsigned char>(s[i]);
    return 1;
  }
  return decodeUtf8(s, i, c);
}
void encodeUtf8(Char c, String& out);

// A shared parser's readings at one position (pos), or (pos < 0) its body.
struct MemoKey {
  const void* id;
  Int pos;
  Int prec;
  bool operator==(const MemoKey&) const = default;
};
struct MemoKeyHash {
  std::size_t operator()(const MemoKey& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.id);
    h ^= std::hash<Int>()(k.pos) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<Int>()(k.prec) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

struct Machine {
  std::string_view input;
  Int pos = 0;
  Char ch = 0;     // the character at pos
  Int chLen = 0;   // its length in bytes; 0 at the end of the input
  std::vector<Task> cur;   // tasks at pos, top = next in order
  std::vector<Task> next;  // tasks waiting for the character at pos, in order
  Arena arena;
  std::vector<std::shared_ptr<const NodeBase>> keep;  // parsers built by bind
  std::unordered_map<MemoKey, const void*, MemoKeyHash> memo;  // bodies of shared parsers
  // Shared readings under way at pos: only the current position can be
  // joined, so the table is emptied whenever the run moves on.
  std::vector<std::pair<MemoKey, void*>> memoHere;
  // Counts the frames recorded in objects made earlier (a join of a shared
  // reading under way): with the sizes of next and memoHere it tells whether
  // a task and what it forked left anything reachable.
  std::size_t joins = 0;
  int depth = 0;
  bool yielded = false;

  Machine(std::string_view in, Int start);
  Machine(const Machine&) = delete;
  // Ready for a new run over in, keeping the storage of the last one.
  void reset(std::string_view in, Int start);
  Machine& operator=(const Machine&) = delete;

  void start(const NodeBase* n, FrameBase* k) { cur.push_back({n, k, 0, 0}); }
  void fork(const NodeBase* n, FrameBase* k) { cur.push_back({n, k, 0, 0}); }
  void suspend(const NodeBase* n, FrameBase* k, Int a, Int b) {
    next.push_back({n, k, a, b});
  }
  std::string_view rest() const { return input.substr(static_cast<std::size_t>(pos)); }
  std::string_view slice(Int from, Int to) const {
    return input.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  // Runs until a reading is produced (true) or no work is left (false).
  bool run();

 private:
  friend class MachineLease;
  void decode() {
    auto i = static_cast<std::size_t>(pos);
    if (i < input.size() && static_cast<unsigned char>(input[i]) < 0x80) {
      ch = static_cast<unsigned char>(input[i]);
      chLen = 1;
      return;
    }
    decodeSlow();
  }
  void decodeSlow();
  Int nextPosition() const;
  // The state when a task was taken from cur: once cur is back below it, the
  // task and everything it forked are done, and if they left no task in
  // next, no shared reading and no join, what they made is garbage.
  struct Mark {
    std::size_t cur, left;
    Arena::Mark arena;
  };
  std::vector<Mark> marks;
  // Grows whenever a task is queued for the next position, a shared reading
  // starts or one is joined (each only grows while the run is at one position).
  std::size_t leftBehind() const { return next.size() + memoHere.size() + joins; }
  void closeMarks();
};

// A value waiting to be passed on from the run loop (bounds recursion).
template <class A>
struct ValueFrame : FrameBase {
  A x;
  Frame<A>* k;
  ValueFrame(A&& v, Frame<A>* kk) : x(std::move(v)), k(kk) {}
};
template <class A>
struct ValueNode final : NodeBase {
  static const ValueNode instance;
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    auto* v = static_cast<ValueFrame<A>*>(k);
    return v->k->apply(m, std::move(v->x));
  }
};
template <class A>
inline const ValueNode<A> ValueNode<A>::instance{};

template <class A>
Task deliver(Machine& m, Frame<A>* k, A&& x) {
  if (m.depth < 256) {
    ++m.depth;
    Task t = k->apply(m, std::move(x));
    --m.depth;
    return t;
  }
  return Task{&ValueNode<A>::instance, m.arena.make<ValueFrame<A>>(std::move(x), k), 0, 0};
}
template <class A>
Task deliverCopy(Machine& m, Frame<A>* k, const A& x) {
  A y(x);
  return deliver(m, k, std::move(y));
}

template <class A>
Task Frame<A>::applyPending(Machine& m, const Pending<A>* p) {
  return apply(m, p->make());
}
template <class A>
struct PendingFrame : FrameBase {
  const Pending<A>* p;
  Frame<A>* k;
  PendingFrame(const Pending<A>* pp, Frame<A>* kk) : p(pp), k(kk) {}
};
template <class A>
struct PendingNode final : NodeBase {
  static const PendingNode instance;
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    auto* v = static_cast<PendingFrame<A>*>(k);
    return v->k->applyPending(m, v->p);
  }
};
template <class A>
inline const PendingNode<A> PendingNode<A>::instance{};
template <class A>
Task deliverPending(Machine& m, Frame<A>* k, const Pending<A>* p) {
  if (m.depth < 256) {
    ++m.depth;
    Task t = k->applyPending(m, p);
    --m.depth;
    return t;
  }
  return Task{&PendingNode<A>::instance, m.arena.make<PendingFrame<A>>(p, k), 0, 0};
}

template <class A>
Frame<A>* frameOf(FrameBase* k) {
  return static_cast<Frame<A>*>(k);
}

// A value delivered at a later position (readS_to_P, scanners).
template <class A>
struct HeldFrame : FrameBase {
  A x;
  Frame<A>* k;
  HeldFrame(A&& v, Frame<A>* kk) : x(std::move(v)), k(kk) {}
};
template <class A>
struct SkipNode final : NodeBase {
  static const SkipNode instance;
  SkipNode() : NodeBase(true) {}
  Task step(Machine& m, FrameBase* k, Int target, Int) const override {
    auto* h = static_cast<HeldFrame<A>*>(k);
    if (m.pos == target) return h->k->apply(m, std::move(h->x));
    m.suspend(this, k, target, 0);
    return {};
  }
};
template <class A>
inline const SkipNode<A> SkipNode<A>::instance{};

// The character consumed by satisfy (b), passed on at the next position (a).
struct GotCharNode final : NodeBase {
  static const GotCharNode instance;
  GotCharNode() : NodeBase(true) {}
  Task step(Machine& m, FrameBase* k, Int a, Int b) const override;
};

template <class A>
struct FinalFrame final : Frame<A> {
  Maybe<A>* slot;
  explicit FinalFrame(Maybe<A>* s) : slot(s) {}
  Task apply(Machine& m, A&& x) override {
    slot->emplace(std::move(x));
    m.yielded = true;
    return {};
  }
};

template <class A>
const Node<A>* nodeOf(const ReadP<A>& p);

// ---- nodes --------------------------------------------------------------

template <class A>
struct PureNode final : Node<A> {
  A x;
  explicit PureNode(A v) : x(std::move(v)) { this->directDepth = 1; }
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return deliverCopy(m, frameOf<A>(k), x);
  }
  bool direct(std::string_view, Int&, Maybe<A>* out) const override {
    if (out) out->emplace(x);
    return true;
  }
};

template <class A>
struct FailNode final : Node<A> {
  FailNode() { this->directDepth = 1; }
  Task step(Machine&, FrameBase*, Int, Int) const override { return {}; }
  bool direct(std::string_view, Int&, Maybe<A>*) const override { return false; }
};

// A parser of exactly one character that passes a test: a count of it runs
// as one node.
struct CharTest : Node<Char> {
  virtual bool test(Char c) const = 0;
  // Where n characters from byte i that all pass end, or npos: one call
  // for a whole count.
  virtual std::size_t testRun(std::string_view s, std::size_t i, Int n) const = 0;
};

template <class P>
struct SatisfyNode final : CharTest {
  P pred;
  explicit SatisfyNode(P p) : pred(std::move(p)) { this->directDepth = 1; }
  bool test(Char c) const override { return std::invoke(pred, c); }
  std::size_t testRun(std::string_view s, std::size_t i, Int n) const override {
    Char c;
    for (Int j = 0; j < n; ++j) {
      int len = decodeAt(s, i, c);
      if (len == 0 || !std::invoke(pred, c)) return std::string_view::npos;
      i += static_cast<std::size_t>(len);
    }
    return i;
  }
  bool direct(std::string_view in, Int& pos, Maybe<Char>* out) const override {
    Char c;
    int n = decodeAt(in, static_cast<std::size_t>(pos), c);
    if (n == 0 || !std::invoke(pred, c)) return false;
    pos += n;
    if (out) out->emplace(c);
    return true;
  }
  bool mayRead(const Machine& m) const override { return m.chLen != 0 && std::invoke(pred, m.ch); }
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    if (m.chLen != 0 && std::invoke(pred, m.ch))
      m.suspend(&GotCharNode::instance, k, m.pos + m.chLen, static_cast<Int>(m.ch));
    return {};
  }
};

struct StringNode final : Node<String> {
  String s;
  explicit StringNode(String v) : s(std::move(v)) { directDepth = 1; }
  Task step(Machine& m, FrameBase* k, Int a, Int) const override;
  bool mayRead(const Machine& m) const override;
  bool direct(std::string_view in, Int& pos, Maybe<String>* out) const override;
};

// Greedy run: exactly one reading, the longest run (Discard: Unit result).
// The run is found at once; the reading waits for the run's end (a), and b
// is 1 + where the run began.
template <class P, bool AtLeastOne, bool Discard>
struct MunchNode final : Node<std::conditional_t<Discard, Unit, String>> {
  using R = std::conditional_t<Discard, Unit, String>;
  P pred;
  explicit MunchNode(P p) : Node<R>(true), pred(std::move(p)) { this->directDepth = 1; }
  bool direct(std::string_view in, Int& pos, Maybe<R>* out) const override {
    auto end = static_cast<std::size_t>(pos);
    Char c;
    while (int n = decodeAt(in, end, c)) {
      if (!std::invoke(pred, c)) break;
      end += static_cast<std::size_t>(n);
    }
    if (AtLeastOne && end == static_cast<std::size_t>(pos)) return false;
    if (out) {
      if constexpr (Discard) out->emplace();
      else out->emplace(in.substr(static_cast<std::size_t>(pos), end - static_cast<std::size_t>(pos)));
    }
    pos = static_cast<Int>(end);
    return true;
  }
  Task step(Machine& m, FrameBase* k, Int a, Int b) const override {
    if (b != 0) {
      if (m.pos != a) {
        m.suspend(this, k, a, b);
        return {};
      }
      return finish(m, k, b - 1);
    }
    if (m.chLen == 0 || !std::invoke(pred, m.ch)) {
      if (AtLeastOne) return {};
      return finish(m, k, m.pos);
    }
    auto end = static_cast<std::size_t>(m.pos + m.chLen);
    Char c;
    while (int n = decodeAt(m.input, end, c)) {
      if (!std::invoke(pred, c)) break;
      end += static_cast<std::size_t>(n);
    }
    m.suspend(this, k, static_cast<Int>(end), m.pos + 1);
    return {};
  }
  Task finish(Machine& m, FrameBase* k, Int from) const {
    if constexpr (Discard) {
      return deliver(m, frameOf<R>(k), Unit{});
    } else {
      return deliver(m, frameOf<R>(k), String(m.slice(from, m.pos)));
    }
  }
};

struct LookNode final : Node<String> {
  Task step(Machine& m, FrameBase* k, Int, Int) const override;
  Once once(OnceRun& r, Int& pos, Maybe<String>& out) const override {
    if (!r.go()) return Once::Unsure;
    out.emplace(r.in.substr(static_cast<std::size_t>(pos)));
    return Once::One;
  }
};
struct LookViewNode final : Node<std::string_view> {
  Task step(Machine& m, FrameBase* k, Int, Int) const override;
  Once once(OnceRun& r, Int& pos, Maybe<std::string_view>& out) const override {
    if (!r.go()) return Once::Unsure;
    out.emplace(r.in.substr(static_cast<std::size_t>(pos)));
    return Once::One;
  }
};
struct EofNode final : Node<Unit> {
  EofNode() { directDepth = 1; }
  Task step(Machine& m, FrameBase* k, Int, Int) const override;
  bool direct(std::string_view in, Int& pos, Maybe<Unit>* out) const override {
    if (static_cast<std::size_t>(pos) < in.size()) return false;
    if (out) out->emplace();
    return true;
  }
};

template <class A>
struct PlusNode final : Node<A> {
  ReadP<A> p, q;
  PlusNode(ReadP<A> x, ReadP<A> y) : p(std::move(x)), q(std::move(y)) {}
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    m.fork(nodeOf(q), k);
    return {nodeOf(p), k, 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<A>& out) const override {
    if (!r.go()) return Once::Unsure;
    Int a = pos, b = pos;
    const Once x = onceOf(r, p, a, out);
    if (x == Once::Unsure) return x;
    Maybe<A> other;
    const Once y = onceOf(r, q, b, other);
    if (y == Once::Unsure || (x == Once::One && y == Once::One)) return Once::Unsure;
    if (x == Once::One) {
      pos = a;
    } else if (y == Once::One) {
      pos = b;
      out = std::move(other);
    }
    return x == Once::One || y == Once::One ? Once::One : Once::None;
  }
};

template <class A>
struct ChoiceNode final : Node<A> {
  std::vector<ReadP<A>> ps;
  explicit ChoiceNode(std::vector<ReadP<A>> v) : ps(std::move(v)) {}
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    if (ps.empty()) return {};
    for (std::size_t i = ps.size(); i-- > 1;) m.fork(nodeOf(ps[i]), k);
    return {nodeOf(ps[0]), k, 0, 0};
  }
  // The one alternative that reads, the others having none.
  Once once(OnceRun& r, Int& pos, Maybe<A>& out) const override {
    if (!r.go()) return Once::Unsure;
    bool found = false;
    Int end = pos;
    Maybe<A> x;
    for (const ReadP<A>& alt : ps) {
      Int at = pos;
      const Once o = onceOf(r, alt, at, found ? x : out);
      if (o == Once::Unsure || (o == Once::One && found)) return Once::Unsure;
      if (o == Once::One) found = true, end = at;
    }
    if (!found) return Once::None;
    pos = end;
    return Once::One;
  }
};

// A machine of the thread's pool for a run over in from start, its storage
// kept from the runs before; back to the pool when the lease ends.
class MachineLease {
 public:
  MachineLease(std::string_view in, Int start);
  MachineLease(const MachineLease&) = delete;
  MachineLease& operator=(const MachineLease&) = delete;
  MachineLease(MachineLease&& o) noexcept : m_(o.m_) { o.m_ = nullptr; }
  ~MachineLease();
  Machine& operator*() const { return *m_; }
  Machine* operator->() const { return m_; }

 private:
  Machine* m_;
};

// Whether p has at least one reading on the rest of the input from pos.
template <class A>
bool probe(const Machine& m, const Node<A>* p) {
  if (!p->mayRead(m)) return false;
  if (p->directDepth != 0) {
    Int pos = m.pos;
    return p->direct(m.input, pos, nullptr);
  }
  MachineLease sub(m.input, m.pos);
  Maybe<A> slot;
  sub->start(p, sub->arena.make<FinalFrame<A>>(&slot));
  return sub->run();
}

// The readings of a shared parser at one position, handed to every
// continuation that asks there. Only a continuation arriving while the run
// is still at that position can join, so a later reading reaches all of
// them; readings of no input are kept for those that join after them.
template <class A>
struct MemoEntry final : Frame<A> {
  Int pos;
  Frame<A>* first = nullptr;         // the continuation that started it
  std::vector<Frame<A>*> joined;     // those that joined, in order
  std::vector<A> empty;
  explicit MemoEntry(Int p) : pos(p) {}
  Frame<A>* waiter(std::size_t i) const { return i == 0 ? first : joined[i - 1]; }
  // One copy of a reading for the joiners, handed to each in turn: joiner
  // i's task queues joiner i + 1's before it runs, so each one's work comes
  // before the next one's, as separate tasks would have it.
  struct Fan final : FrameBase {
    const MemoEntry* e;
    A x;
    std::size_t n;
    Fan(const MemoEntry* ee, const A& v, std::size_t nn) : e(ee), x(v), n(nn) {}
  };
  struct FanNode final : NodeBase {
    Task step(Machine& m, FrameBase* k, Int i, Int) const override {
      auto* f = static_cast<Fan*>(k);
      auto j = static_cast<std::size_t>(i);
      if (j + 1 < f->n) {
        m.cur.push_back({this, f, i + 1, 0});
        return deliverCopy(m, f->e->waiter(j), f->x);
      }
      return deliver(m, f->e->waiter(j), std::move(f->x));
    }
  };
  static inline const FanNode fan{};
  Task apply(Machine& m, A&& x) override {
    if (m.pos == pos) empty.push_back(x);
    if (!joined.empty()) m.cur.push_back({&fan, m.arena.make<Fan>(this, x, joined.size() + 1), 1, 0});
    return deliver(m, first, std::move(x));
  }
};

// Runs body at the current position for k, or joins the run of it already
// started here under (id, prec): k gets the same readings.
template <class A>
Task enterShared(Machine& m, const void* id, Int prec, const NodeBase* body, Frame<A>* k) {
  const MemoKey key{id, m.pos, prec};
  MemoEntry<A>* e = nullptr;
  for (const auto& [kk, entry] : m.memoHere)
    if (kk == key) e = static_cast<MemoEntry<A>*>(entry);
  if (e == nullptr) {
    e = m.arena.make<MemoEntry<A>>(m.pos);
    e->first = k;
    m.memoHere.emplace_back(key, e);
    return {body, e, 0, 0};
  }
  e->joined.push_back(k);
  ++m.joins;
  if (e->empty.empty()) return {};
  for (std::size_t i = e->empty.size(); i-- > 1;)
    m.cur.push_back({&ValueNode<A>::instance, m.arena.make<ValueFrame<A>>(A(e->empty[i]), k), 0, 0});
  return deliverCopy<A>(m, k, e->empty[0]);
}

template <class A, class Build>
struct MemoNode final : Node<A> {
  const void* id;
  Int prec;
  Build build;
  MemoNode(const void* i, Int n, Build b) : id(i), prec(n), build(std::move(b)) {}
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    const NodeBase* body;
    {
      auto [it, fresh] = m.memo.try_emplace(MemoKey{id, -1, prec}, nullptr);
      if (fresh) {
        ReadP<A> b = build();
        it->second = nodeOf(b);
        m.keep.push_back(std::move(b).release());
      }
      body = static_cast<const NodeBase*>(it->second);
    }
    return enterShared<A>(m, id, prec, body, frameOf<A>(k));
  }
};

template <class A>
struct LeftBiasedNode final : Node<A> {
  ReadP<A> p, q;
  LeftBiasedNode(ReadP<A> x, ReadP<A> y) : p(std::move(x)), q(std::move(y)) {
    this->directDepth = directOver({nodeOf(p), nodeOf(q)});
  }
  bool direct(std::string_view in, Int& pos, Maybe<A>* out) const override {
    Int at = pos;
    if (!nodeOf(p)->direct(in, at, nullptr)) return nodeOf(q)->direct(in, pos, out);
    // Matching p again only to build its value: a chain of left-biased
    // choices nested on the left is then walked twice at one level, not at
    // every level.
    if (!out) {
      pos = at;
      return true;
    }
    return nodeOf(p)->direct(in, pos, out);
  }
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    if (probe(m, nodeOf(p))) return {nodeOf(p), k, 0, 0};
    return {nodeOf(q), k, 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<A>& out) const override {
    if (this->directDepth != 0) return Node<A>::once(r, pos, out);
    if (!r.go()) return Once::Unsure;
    const Once x = onceOf(r, p, pos, out);
    if (x != Once::None) return x;
    return onceOf(r, q, pos, out);
  }
};

template <class A, class B, class F>
struct BindNode final : Node<B> {
  ReadP<A> p;
  F f;
  BindNode(ReadP<A> x, F g) : p(std::move(x)), f(std::move(g)) {}
  struct K final : Frame<A> {
    const BindNode* n;
    Frame<B>* k;
    K(const BindNode* nn, Frame<B>* kk) : n(nn), k(kk) {}
    Task apply(Machine& m, A&& x) override {
      ReadP<B> q = std::invoke(n->f, std::move(x));
      const NodeBase* qn = nodeOf(q);
      m.keep.push_back(std::move(q).release());
      return {qn, k, 0, 0};
    }
  };
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return {nodeOf(p), m.arena.make<K>(this, frameOf<B>(k)), 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<B>& out) const override {
    if (!r.go()) return Once::Unsure;
    Int at = pos;
    Maybe<A> x;
    const Once o = onceOf(r, p, at, x);
    if (o != Once::One) return o;
    const ReadP<B> q = std::invoke(f, std::move(*x));
    const Once y = onceOf(r, q, at, out);
    if (y == Once::One) pos = at;
    return y;
  }
};

template <class A, class B, class F>
struct FmapNode final : Node<B> {
  ReadP<A> p;
  F f;
  FmapNode(ReadP<A> x, F g) : p(std::move(x)), f(std::move(g)) { this->directDepth = directOver({nodeOf(p)}); }
  bool direct(std::string_view in, Int& pos, Maybe<B>* out) const override {
    if (!out) return nodeOf(p)->direct(in, pos, nullptr);
    Maybe<A> x;
    if (!nodeOf(p)->direct(in, pos, &x)) return false;
    out->emplace(std::invoke(f, std::move(*x)));
    keepSpare(*x);
    return true;
  }
  struct K final : Frame<A> {
    const FmapNode* n;
    Frame<B>* k;
    K(const FmapNode* nn, Frame<B>* kk) : n(nn), k(kk) {}
    Task apply(Machine& m, A&& x) override {
      B y(std::invoke(n->f, std::move(x)));
      keepSpare(x);
      return deliver(m, k, std::move(y));
    }
    Task applyPending(Machine& m, const Pending<A>* pa) override {
      return deliverPending(m, k, static_cast<const Pending<B>*>(m.arena.make<Mapped>(n, pa)));
    }
  };
  struct Mapped final : Pending<B> {
    const FmapNode* n;
    const Pending<A>* p;
    Mapped(const FmapNode* nn, const Pending<A>* pp) : n(nn), p(pp) {}
    B make() const override {
      A x = p->make();
      B y(std::invoke(n->f, std::move(x)));
      keepSpare(x);
      return y;
    }
  };
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return {nodeOf(p), m.arena.make<K>(this, frameOf<B>(k)), 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<B>& out) const override {
    if (this->directDepth != 0) return Node<B>::once(r, pos, out);
    if (!r.go()) return Once::Unsure;
    Maybe<A> x;
    const Once o = onceOf(r, p, pos, x);
    if (o != Once::One) return o;
    out.emplace(std::invoke(f, std::move(*x)));
    keepSpare(*x);
    return o;
  }
};

template <class A, class B>
struct ThenNode final : Node<B> {
  ReadP<A> p;
  ReadP<B> q;
  ThenNode(ReadP<A> x, ReadP<B> y) : p(std::move(x)), q(std::move(y)) {
    this->directDepth = directOver({nodeOf(p), nodeOf(q)});
  }
  bool direct(std::string_view in, Int& pos, Maybe<B>* out) const override {
    return nodeOf(p)->direct(in, pos, nullptr) && nodeOf(q)->direct(in, pos, out);
  }
  struct K final : Frame<A> {
    const ThenNode* n;
    FrameBase* k;
    K(const ThenNode* nn, FrameBase* kk) : n(nn), k(kk) {}
    Task apply(Machine&, A&&) override { return {nodeOf(n->q), k, 0, 0}; }
    Task applyPending(Machine&, const Pending<A>*) override { return {nodeOf(n->q), k, 0, 0}; }
  };
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return {nodeOf(p), m.arena.make<K>(this, k), 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<B>& out) const override {
    if (this->directDepth != 0) return Node<B>::once(r, pos, out);
    if (!r.go()) return Once::Unsure;
    Int at = pos;
    Maybe<A> x;
    const Once o = onceOf(r, p, at, x);
    if (o != Once::One) return o;
    const Once y = onceOf(r, q, at, out);
    if (y == Once::One) pos = at;
    return y;
  }
};

// p then q, keeping the value of p.
template <class A, class B>
struct ThenLeftNode final : Node<A> {
  ReadP<A> p;
  ReadP<B> q;
  ThenLeftNode(ReadP<A> x, ReadP<B> y) : p(std::move(x)), q(std::move(y)) {
    this->directDepth = directOver({nodeOf(p), nodeOf(q)});
  }
  bool direct(std::string_view in, Int& pos, Maybe<A>* out) const override {
    return nodeOf(p)->direct(in, pos, out) && nodeOf(q)->direct(in, pos, nullptr);
  }
  struct K2 final : Frame<B> {
    A a;
    Frame<A>* k;
    K2(A&& x, Frame<A>* kk) : a(std::move(x)), k(kk) {}
    Task apply(Machine& m, B&&) override { return deliverCopy(m, k, a); }
  };
  struct K2P final : Frame<B> {
    const Pending<A>* a;
    Frame<A>* k;
    K2P(const Pending<A>* x, Frame<A>* kk) : a(x), k(kk) {}
    Task apply(Machine& m, B&&) override { return deliverPending(m, k, a); }
  };
  struct K1 final : Frame<A> {
    const ThenLeftNode* n;
    Frame<A>* k;
    K1(const ThenLeftNode* nn, Frame<A>* kk) : n(nn), k(kk) {}
    Task apply(Machine& m, A&& x) override {
      return {nodeOf(n->q), m.arena.make<K2>(std::move(x), k), 0, 0};
    }
    Task applyPending(Machine& m, const Pending<A>* pa) override {
      return {nodeOf(n->q), m.arena.make<K2P>(pa, k), 0, 0};
    }
  };
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return {nodeOf(p), m.arena.make<K1>(this, frameOf<A>(k)), 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<A>& out) const override {
    if (this->directDepth != 0) return Node<A>::once(r, pos, out);
    if (!r.go()) return Once::Unsure;
    Int at = pos;
    const Once o = onceOf(r, p, at, out);
    if (o != Once::One) return o;
    Maybe<B> y;
    const Once z = onceOf(r, q, at, y);
    if (z == Once::One) pos = at;
    return z;
  }
};

template <class A, class B, class C, class F>
struct LiftA2Node final : Node<C> {
  ReadP<A> p;
  ReadP<B> q;
  F f;
  LiftA2Node(F g, ReadP<A> x, ReadP<B> y) : p(std::move(x)), q(std::move(y)), f(std::move(g)) {
    this->directDepth = directOver({nodeOf(p), nodeOf(q)});
  }
  bool direct(std::string_view in, Int& pos, Maybe<C>* out) const override {
    if (!out) return nodeOf(p)->direct(in, pos, nullptr) && nodeOf(q)->direct(in, pos, nullptr);
    Maybe<A> a;
    Maybe<B> b;
    if (!nodeOf(p)->direct(in, pos, &a) || !nodeOf(q)->direct(in, pos, &b)) return false;
    // Made in place: a record built field by field is not copied again.
    struct Made {
      const F& f;
      const A& a;
      B& b;
      operator C() const { return C(std::invoke(f, a, std::move(b))); }
    };
    out->emplace(Made{f, *a, *b});
    return true;
  }
  struct K2 final : Frame<B> {
    const LiftA2Node* n;
    A a;
    Frame<C>* k;
    K2(const LiftA2Node* nn, A&& x, Frame<C>* kk) : n(nn), a(std::move(x)), k(kk) {}
    Task apply(Machine& m, B&& b) override {
      return deliver(m, k, C(std::invoke(n->f, std::as_const(a), std::move(b))));
    }
    Task applyPending(Machine& m, const Pending<B>* b) override {
      return deliverPending(m, k, static_cast<const Pending<C>*>(m.arena.make<WithA>(n, &a, b)));
    }
  };
  struct WithA final : Pending<C> {
    const LiftA2Node* n;
    const A* a;
    const Pending<B>* b;
    WithA(const LiftA2Node* nn, const A* x, const Pending<B>* y) : n(nn), a(x), b(y) {}
    C make() const override { return C(std::invoke(n->f, *a, b->make())); }
  };
  struct WithB final : Pending<C> {
    const LiftA2Node* n;
    const Pending<A>* a;
    B b;
    WithB(const LiftA2Node* nn, const Pending<A>* x, B&& y) : n(nn), a(x), b(std::move(y)) {}
    C make() const override {
      const A x = a->make();
      return C(std::invoke(n->f, x, B(b)));
    }
  };
  struct K2P final : Frame<B> {
    const LiftA2Node* n;
    const Pending<A>* a;
    Frame<C>* k;
    K2P(const LiftA2Node* nn, const Pending<A>* x, Frame<C>* kk) : n(nn), a(x), k(kk) {}
    Task apply(Machine& m, B&& b) override {
      return deliverPending(m, k, static_cast<const Pending<C>*>(m.arena.make<WithB>(n, a, std::move(b))));
    }
  };
  struct K1 final : Frame<A> {
    const LiftA2Node* n;
    Frame<C>* k;
    K1(const LiftA2Node* nn, Frame<C>* kk) : n(nn), k(kk) {}
    Task apply(Machine& m, A&& x) override {
      return {nodeOf(n->q), m.arena.make<K2>(n, std::move(x), k), 0, 0};
    }
    Task applyPending(Machine& m, const Pending<A>* pa) override {
      return {nodeOf(n->q), m.arena.make<K2P>(n, pa, k), 0, 0};
    }
  };
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return {nodeOf(p), m.arena.make<K1>(this, frameOf<C>(k)), 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<C>& out) const override {
    if (this->directDepth != 0) return Node<C>::once(r, pos, out);
    if (!r.go()) return Once::Unsure;
    Int at = pos;
    Maybe<A> a;
    Maybe<B> b;
    Once o = onceOf(r, p, at, a);
    if (o != Once::One) return o;
    if ((o = onceOf(r, q, at, b)) != Once::One) return o;
    struct Made {
      const F& f;
      const A& a;
      B& b;
      operator C() const { return C(std::invoke(f, a, std::move(b))); }
    };
    out.emplace(Made{f, *a, *b});
    pos = at;
    return Once::One;
  }
};

// Repetitions of p between lo and hi times (hi < 0: no limit); one reading per
// count, fewer repetitions first. Values kept as a shared reversed list; the
// vector of a count is built only for a continuation that keeps it, so a run
// of n costs O(n) when the continuations of the shorter counts fail.
template <class A, bool Discard>
struct RepeatNode final : Node<std::conditional_t<Discard, Unit, std::vector<A>>> {
  using R = std::conditional_t<Discard, Unit, std::vector<A>>;
  ReadP<A> p;
  Int lo, hi;
  RepeatNode(ReadP<A> x, Int l, Int h) : p(std::move(x)), lo(l), hi(h) {}
  struct Cell {
    A x;
    const Cell* next;
    Cell(A&& v, const Cell* n) : x(std::move(v)), next(n) {}
  };
  struct State : FrameBase {
    Frame<R>* k;
    const Cell* acc;
    Int count;
    State(Frame<R>* kk, const Cell* a, Int c) : k(kk), acc(a), count(c) {}
  };
  struct K final : Frame<A> {
    const RepeatNode* n;
    State* s;
    K(const RepeatNode* nn, State* ss) : n(nn), s(ss) {}
    Task apply(Machine& m, A&& x) override {
      const Cell* acc = nullptr;
      if constexpr (!Discard) acc = m.arena.make<Cell>(std::move(x), s->acc);
      return n->loop(m, m.arena.make<State>(s->k, acc, s->count + 1));
    }
  };
  static R collect(const State* s) {
    if constexpr (Discard) {
      return Unit{};
    } else {
      std::vector<A> v;
      v.reserve(static_cast<std::size_t>(s->count));
      for (const Cell* c = s->acc; c; c = c->next) v.push_back(c->x);
      std::reverse(v.begin(), v.end());
      return v;
    }
  }
  struct Collected final : Pending<R> {
    const State* s;
    explicit Collected(const State* ss) : s(ss) {}
    R make() const override { return collect(s); }
  };
  Task loop(Machine& m, State* s) const {
    bool go = hi < 0 || s->count < hi;
    if (s->count >= lo) {
      if (go) m.cur.push_back({this, s, 0, 1});
      if constexpr (Discard) {
        return deliver(m, s->k, Unit{});
      } else {
        return deliverPending(m, s->k, static_cast<const Pending<R>*>(m.arena.make<Collected>(s)));
      }
    }
    return {nodeOf(p), m.arena.make<K>(this, s), 0, 0};
  }
  Task step(Machine& m, FrameBase* k, Int, Int b) const override {
    if (b == 1) return {nodeOf(p), m.arena.make<K>(this, static_cast<State*>(k)), 0, 0};
    return loop(m, m.arena.make<State>(frameOf<R>(k), nullptr, 0));
  }
  // One reading where p reads exactly lo times (or hi) and then no more:
  // at every count from lo on where p reads again there is a second.
  Once once(OnceRun& r, Int& pos, Maybe<R>& out) const override {
    if (!r.go()) return Once::Unsure;
    std::vector<A> acc;
    Int at = pos;
    for (Int count = 0; hi < 0 || count < hi; ++count) {
      if (!r.go()) return Once::Unsure;
      Maybe<A> x;
      Int e = at;
      const Once o = onceOf(r, p, e, x);
      if (o == Once::Unsure) return o;
      if (o == Once::None) {
        if (count < lo) return o;
        break;
      }
      if (count >= lo) return Once::Unsure;
      if constexpr (!Discard) acc.push_back(std::move(*x));
      at = e;
    }
    if constexpr (Discard) {
      out.emplace();
    } else {
      out.emplace(std::move(acc));
    }
    pos = at;
    return Once::One;
  }
};

// p repeated until end matches. Left-biased: end is tried first and, when it
// matches, p is not tried at that step. Otherwise every count at which end
// matches gives a reading; the values are collected only then.
template <class A, class E, bool LeftBiased>
struct ManyTillNode final : Node<std::vector<A>> {
  using R = std::vector<A>;
  ReadP<A> p;
  ReadP<E> end;
  ManyTillNode(ReadP<A> x, ReadP<E> e) : p(std::move(x)), end(std::move(e)) {}
  struct Cell {
    A x;
    const Cell* next;
    Cell(A&& v, const Cell* n) : x(std::move(v)), next(n) {}
  };
  struct State {
    Frame<R>* k;
    const Cell* acc;
  };
  struct KEnd final : Frame<E> {
    State s;
    explicit KEnd(State ss) : s(ss) {}
    Task apply(Machine& m, E&&) override {
      std::vector<A> v;
      for (const Cell* c = s.acc; c; c = c->next) v.push_back(c->x);
      return deliver(m, s.k, R(v.rbegin(), v.rend()));
    }
  };
  struct K final : Frame<A> {
    const ManyTillNode* n;
    State s;
    K(const ManyTillNode* nn, State ss) : n(nn), s(ss) {}
    Task apply(Machine& m, A&& x) override {
      return n->loop(m, State{s.k, m.arena.make<Cell>(std::move(x), s.acc)});
    }
  };
  Task loop(Machine& m, State s) const {
    if constexpr (LeftBiased) {
      if (probe(m, nodeOf(end))) return {nodeOf(end), m.arena.make<KEnd>(s), 0, 0};
    } else {
      m.fork(nodeOf(p), m.arena.make<K>(this, s));
    }
    if constexpr (LeftBiased) {
      return {nodeOf(p), m.arena.make<K>(this, s), 0, 0};
    } else {
      return {nodeOf(end), m.arena.make<KEnd>(s), 0, 0};
    }
  }
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return loop(m, State{frameOf<R>(k), nullptr});
  }
  // Element by element: where end reads (and, unless left-biased, p does
  // not) that is the one reading; where neither reads there is none.
  Once once(OnceRun& r, Int& pos, Maybe<R>& out) const override {
    std::vector<A> acc;
    Int at = pos;
    for (;;) {
      if (!r.go()) return Once::Unsure;
      Maybe<E> e;
      Int ea = at;
      const Once oe = onceOf(r, end, ea, e);
      if (oe == Once::Unsure) return oe;
      Once op = Once::None;
      Maybe<A> x;
      Int pa = at;
      if (!LeftBiased || oe == Once::None) {
        op = onceOf(r, p, pa, x);
        if (op == Once::Unsure || (op == Once::One && oe == Once::One)) return Once::Unsure;
      }
      if (oe == Once::One) {
        out.emplace(std::move(acc));
        pos = ea;
        return Once::One;
      }
      if (op == Once::None) return op;
      if (pa == at) return Once::Unsure;  // p reads nothing: a count without end
      acc.push_back(std::move(*x));
      at = pa;
    }
  }
};

template <class A>
struct GatherNode final : Node<std::pair<String, A>> {
  using R = std::pair<String, A>;
  ReadP<A> p;
  explicit GatherNode(ReadP<A> x) : p(std::move(x)) {}
  struct K final : Frame<A> {
    Int start;
    Frame<R>* k;
    K(Int s, Frame<R>* kk) : start(s), k(kk) {}
    Task apply(Machine& m, A&& x) override {
      return deliver(m, k, R(String(m.slice(start, m.pos)), std::move(x)));
    }
  };
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    return {nodeOf(p), m.arena.make<K>(m.pos, frameOf<R>(k)), 0, 0};
  }
  Once once(OnceRun& r, Int& pos, Maybe<R>& out) const override {
    if (!r.go()) return Once::Unsure;
    Int at = pos;
    Maybe<A> x;
    const Once o = onceOf(r, p, at, x);
    if (o != Once::One) return o;
    out.emplace(String(r.in.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(at - pos))), std::move(*x));
    pos = at;
    return o;
  }
};

// f(rest) -> Maybe<pair<A, Int>>: a value and the number of bytes it takes.
template <class A, class F>
struct ScanNode final : Node<A> {
  F f;
  explicit ScanNode(F g) : f(std::move(g)) { this->directDepth = 1; }
  bool direct(std::string_view in, Int& pos, Maybe<A>* out) const override {
    Maybe<std::pair<A, Int>> r = std::invoke(f, in.substr(static_cast<std::size_t>(pos)));
    if (!r || r->second > static_cast<Int>(in.size()) - pos) return false;
    if (r->second > 0) pos += r->second;
    if (out) out->emplace(std::move(r->first));
    return true;
  }
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    std::string_view rest = m.rest();
    Maybe<std::pair<A, Int>> r = std::invoke(f, rest);
    // A claim past the input's end has no reading (as the direct run):
    // suspended there it would wait for a position the run never reaches.
    if (!r || r->second > static_cast<Int>(rest.size())) return {};
    Int n = r->second;
    if (n <= 0) return deliver(m, frameOf<A>(k), std::move(r->first));
    auto* h = m.arena.make<HeldFrame<A>>(std::move(r->first), frameOf<A>(k));
    m.suspend(&SkipNode<A>::instance, h, m.pos + n, 0);
    return {};
  }
};

template <class A, class F>
struct ReadSNode final : Node<A> {
  F f;
  explicit ReadSNode(F g) : f(std::move(g)) {}
  Task step(Machine& m, FrameBase* k, Int, Int) const override {
    std::string_view rest = m.rest();
    auto rs = std::invoke(f, String(rest));
    std::vector<Task> now;
    for (auto& r : rs) {
      Int left = static_cast<Int>(r.second.size());
      if (left > static_cast<Int>(rest.size())) continue;  // not a rest of the input
      Int target = static_cast<Int>(m.input.size()) - left;
      auto* h = m.arena.make<HeldFrame<A>>(A(std::move(r.first)), frameOf<A>(k));
      if (target == m.pos)
        now.push_back({&SkipNode<A>::instance, h, target, 0});
      else
        m.suspend(&SkipNode<A>::instance, h, target, 0);
    }
    for (std::size_t i = now.size(); i-- > 0;) m.cur.push_back(now[i]);
    return {};
  }
  Once once(OnceRun& r, Int& pos, Maybe<A>& out) const override {
    std::string_view rest = r.in.substr(static_cast<std::size_t>(pos));
    if (!r.go(1 + static_cast<Int>(rest.size()))) return Once::Unsure;
    auto rs = std::invoke(f, String(rest));
    Int found = 0, end = pos;
    for (auto& x : rs) {
      Int left = static_cast<Int>(x.second.size());
      if (left > static_cast<Int>(rest.size())) continue;
      if (++found > 1) return Once::Unsure;
      out.emplace(A(std::move(x.first)));
      end = static_cast<Int>(r.in.size()) - left;
    }
    if (found == 0) return Once::None;
    pos = end;
    return Once::One;
  }
};

}  // namespace strata::platform::detail::readp
namespace strata::readp {

// A parser of values of type A. Cheap to copy (shared, immutable). The
// default value is pfail.
template <class A>
class ReadP {
 public:
  using value_type = A;
  ReadP() : node_(failNode()) {}
  explicit ReadP(std::shared_ptr<const platform::detail::readp::Node<A>> n) : node_(std::move(n)) {}
  // A parser nested a million deep (a format of formats) is a chain of
  // nodes each holding the next: the last owner's release runs as one loop.
  ReadP(const ReadP&) = default;
  ReadP(ReadP&&) noexcept = default;
  ReadP& operator=(ReadP o) noexcept {
    node_.swap(o.node_);
    return *this;
  }
  ~ReadP() { releaseShared(std::move(node_)); }
  const platform::detail::readp::Node<A>* node() const { return node_.get(); }
  std::shared_ptr<const platform::detail::readp::NodeBase> release() && { return std::move(node_); }

 private:
  // One failing node per value type: a reader that fails per input
  // position (a bind that rejects a token) allocates nothing for it.
  static const std::shared_ptr<const platform::detail::readp::Node<A>>& failNode() {
    static const std::shared_ptr<const platform::detail::readp::Node<A>> f =
        strata::makeSharedAs<const platform::detail::readp::Node<A>, const platform::detail::readp::FailNode<A>>();
    return f;
  }
  std::shared_ptr<const platform::detail::readp::Node<A>> node_;
};

}  // namespace strata::readp
namespace strata::platform::detail::readp {
using namespace strata::readp;
// The parser of a new node N (a Node of some A), owned through its base.
template <class N, class... Args>
ReadP<typename std::remove_const_t<N>::value_type> makeReadP(Args&&... args) {
  using A = typename std::remove_const_t<N>::value_type;
  return ReadP<A>(strata::makeSharedAs<const Node<A>, N>(std::forward<Args>(args)...));
}

template <class A>
const Node<A>* nodeOf(const ReadP<A>& p) {
  return p.node();
}
template <class T>
struct IsReadPT : std::false_type {};
template <class T>
struct IsReadPT<ReadP<T>> : std::true_type {};
}  // namespace strata::platform::detail::readp
namespace strata::readp {

template <class T>
concept IsReadP = platform::detail::readp::IsReadPT<std::remove_cvref_t<T>>::value;

// ---- running ------------------------------------------------------------

// The readings of p on an input, pulled one at a time in the documented
// order. Holds its own copy of the input.
template <class A>
class Readings {
 public:
  Readings(const ReadP<A>& p, std::string_view input) : s_(std::make_unique<State>(p, input)) {}

  // The next reading and its rest, or Nothing when there are no more.
  Maybe<std::pair<A, String>> next() {
    if (!s_->run()) return Nothing;
    std::pair<A, String> r(std::move(*s_->slot), String(s_->input.substr(static_cast<std::size_t>(restOffset()))));
    s_->slot.reset();
    return r;
  }
  // The next value only; restOffset() then gives the bytes consumed.
  Maybe<A> nextValue() {
    if (!s_->run()) return Nothing;
    Maybe<A> r(std::move(s_->slot));
    s_->slot.reset();
    return r;
  }
  Int restOffset() const { return s_->lease ? (*s_->lease)->pos : s_->end; }

 private:
  struct State {
    // A short input (a number, a date) is copied beside the state, a long
    // one into a string of its own.
    static constexpr std::size_t kInline = 48;
    ReadP<A> p;
    char inline_[kInline];
    String long_;
    std::string_view input;
    // The machine, unless the parser runs directly: then its one reading
    // is found on the first run, and end is where it stopped. (The walk
    // without the machine would look at every alternative before the
    // first reading, so the readings one by one keep to the machine.)
    Maybe<platform::detail::readp::MachineLease> lease;
    Int end = 0;
    bool done = false;
    Maybe<A> slot;
    State(const ReadP<A>& pp, std::string_view in) : p(pp), input(copyInput(in)) {
      if (p.node()->directDepth != 0) return;
      lease.emplace(input, 0);
      platform::detail::readp::Machine& m = **lease;
      m.start(p.node(), m.arena.make<platform::detail::readp::FinalFrame<A>>(&slot));
    }
    std::string_view copyInput(std::string_view in) {
      if (in.size() > kInline) return long_ = String(in);
      std::copy(in.begin(), in.end(), inline_);
      return std::string_view(inline_, in.size());
    }
    bool run() {
      if (lease) return (*lease)->run();
      if (done) return false;
      done = true;
      Int stop = 0;
      if (!p.node()->direct(input, stop, nullptr)) return false;
      if (!p.node()->direct(input, end, &slot) || end != stop) {
        slot.reset();
        return false;
      }
      return true;
    }
  };
  std::unique_ptr<State> s_;
};

// Every reading with its rest, in order (the whole list: finite grammars).
template <class A>
std::vector<std::pair<A, String>> readP_to_S(const ReadP<A>& p, std::string_view input) {
  std::vector<std::pair<A, String>> out;
  Readings<A> r(p, input);
  while (auto x = r.next()) out.push_back(std::move(*x));
  return out;
}

// Every reading with its rest as a platform list built on demand: the parse
// advances only as far as the cells looked at.
template <class A>
List<std::pair<A, String>> readP_to_List(const ReadP<A>& p, std::string_view input) {
  using R = std::pair<A, String>;
  struct Gen {
    static List<R> from(std::shared_ptr<Readings<A>> r) {
      return List<R>::lazy([r]() -> List<R> {
        auto x = r->next();
        if (!x) return List<R>();
        return cons(std::move(*x), from(r));
      });
    }
  };
  return Gen::from(strata::makeShared<Readings<A>>(p, input));
}

// ---- primitives ---------------------------------------------------------

template <class A>
ReadP<std::decay_t<A>> pure(A&& x) {
  using T = std::decay_t<A>;
  return platform::detail::readp::makeReadP<const platform::detail::readp::PureNode<T>>(T(std::forward<A>(x)));
}
template <class A>
ReadP<A> pfail() {
  return ReadP<A>();
}

ReadP<Char> get();
ReadP<String> look();
// As look, without copying: the view is valid while the parse runs.
ReadP<std::string_view> lookView();
ReadP<Unit> eof();
ReadP<Char> char_(Char c);
ReadP<String> string(String s);
// Skips white space (strata::isSpace): exactly one reading.
ReadP<Unit> skipSpaces();

template <class P>
  requires std::predicate<P&, Char>
ReadP<Char> satisfy(P pred) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::SatisfyNode<P>>(std::move(pred));
}
template <class P>
  requires std::predicate<P&, Char>
ReadP<String> munch(P pred) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::MunchNode<P, false, false>>(std::move(pred));
}
template <class P>
  requires std::predicate<P&, Char>
ReadP<String> munch1(P pred) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::MunchNode<P, true, false>>(std::move(pred));
}
// munch without building the text.
template <class P>
  requires std::predicate<P&, Char>
ReadP<Unit> skipWhile(P pred) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::MunchNode<P, false, true>>(std::move(pred));
}

// A hand-written scanner as a parser: f(rest) gives Maybe<pair<A, Int>>, a
// value and the number of bytes it consumes (one reading, or none).
template <class F>
auto scanner(F f) {
  using R = std::invoke_result_t<F&, std::string_view>;
  using A = typename R::value_type::first_type;
  return platform::detail::readp::makeReadP<const platform::detail::readp::ScanNode<A, F>>(std::move(f));
}

// A list-of-successes function as a parser: f(String) gives a range of
// (value, rest) pairs, each rest a suffix of its input.
template <class F>
auto readS_to_P(F f) {
  using R = std::invoke_result_t<F&, String>;
  using A = std::remove_cvref_t<decltype(std::declval<R&>().begin()->first)>;
  return platform::detail::readp::makeReadP<const platform::detail::readp::ReadSNode<A, F>>(std::move(f));
}

// ---- composition --------------------------------------------------------

template <class F, class A>
auto fmap(F f, const ReadP<A>& p) {
  using B = std::decay_t<std::invoke_result_t<F&, A&&>>;
  return platform::detail::readp::makeReadP<const platform::detail::readp::FmapNode<A, B, F>>(p, std::move(f));
}

// p >>= f, where f(a) returns a ReadP.
template <class A, class F>
auto bind(const ReadP<A>& p, F f) {
  using RB = std::decay_t<std::invoke_result_t<F&, A&&>>;
  static_assert(IsReadP<RB>, "bind: the function must return a ReadP");
  using B = typename RB::value_type;
  return platform::detail::readp::makeReadP<const platform::detail::readp::BindNode<A, B, F>>(p, std::move(f));
}

// p >> q
template <class A, class B>
ReadP<B> then(const ReadP<A>& p, const ReadP<B>& q) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::ThenNode<A, B>>(p, q);
}
// p <* q
template <class A, class B>
ReadP<A> thenLeft(const ReadP<A>& p, const ReadP<B>& q) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::ThenLeftNode<A, B>>(p, q);
}

template <class F, class A, class B>
auto liftA2(F f, const ReadP<A>& p, const ReadP<B>& q) {
  using C = std::decay_t<std::invoke_result_t<F&, const A&, B&&>>;
  return platform::detail::readp::makeReadP<const platform::detail::readp::LiftA2Node<A, B, C, F>>(std::move(f), p, q);
}

// pf <*> px
template <class F, class A>
auto ap(const ReadP<F>& pf, const ReadP<A>& px) {
  return liftA2([](const F& f, A&& x) { return std::invoke(f, std::move(x)); }, pf, px);
}

// +++ : every reading of both.
template <class A>
ReadP<A> plus(const ReadP<A>& p, const ReadP<A>& q) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::PlusNode<A>>(p, q);
}
// <++ : p's readings if p has any on the rest of the input, else q's.
template <class A>
ReadP<A> leftBiased(const ReadP<A>& p, const ReadP<A>& q) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::LeftBiasedNode<A>>(p, q);
}

// The parser build() gives, its readings computed once per position of a
// run and shared by every place that asks for them there: a grammar whose
// rules re-enter each other at one position (a type's operand that starts
// with the type's own parentheses) reads in time linear in the nesting.
// Parsers of one id and prec are taken to be the same parser; build() runs
// once per run, when first needed, so a rule may name itself through it.
template <class A, class Build>
ReadP<A> memo(const void* id, Int prec, Build build) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::MemoNode<A, Build>>(id, prec, std::move(build));
}

template <class A>
ReadP<A> choice(std::vector<ReadP<A>> ps) {
  if (ps.size() == 1) return ps[0];
  return platform::detail::readp::makeReadP<const platform::detail::readp::ChoiceNode<A>>(std::move(ps));
}

template <class A>
ReadP<std::pair<String, A>> gather(const ReadP<A>& p) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::GatherNode<A>>(p);
}

// ---- derived combinators ------------------------------------------------

}  // namespace strata::readp
namespace strata::platform::detail::readp {
using namespace strata::readp;
// n characters that pass t: exactly one reading, at the end of the n (a),
// with b = 1 + where they began; the characters are decoded from the input
// only for a continuation that keeps them.
struct CountCharsNode final : Node<std::vector<Char>> {
  ReadP<Char> p;
  const CharTest* t;
  Int n;
  CountCharsNode(ReadP<Char> q, const CharTest* tt, Int k) : Node(true), p(std::move(q)), t(tt), n(k) {
    directDepth = 1;
  }
  bool direct(std::string_view in, Int& pos, Maybe<std::vector<Char>>* out) const override;
  struct Chars final : Pending<std::vector<Char>> {
    std::string_view s;
    explicit Chars(std::string_view v) : s(v) {}
    std::vector<Char> make() const override;
  };
  Task step(Machine& m, FrameBase* k, Int a, Int b) const override;
};
}  // namespace strata::platform::detail::readp
namespace strata::readp {

template <class A>
ReadP<std::vector<A>> count(Int n, const ReadP<A>& p) {
  if constexpr (std::is_same_v<A, Char>) {
    if (const auto* t = dynamic_cast<const platform::detail::readp::CharTest*>(p.node()))
      return platform::detail::readp::makeReadP<const platform::detail::readp::CountCharsNode>(p, t, n);
  }
  return platform::detail::readp::makeReadP<const platform::detail::readp::RepeatNode<A, false>>(p, n, n < 0 ? 0 : n);
}
// A reading per count; the vector of a count is built only where a
// continuation keeps it (a following parser that fails drops it unbuilt).
template <class A>
ReadP<std::vector<A>> many(const ReadP<A>& p) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::RepeatNode<A, false>>(p, 0, -1);
}
template <class A>
ReadP<std::vector<A>> many1(const ReadP<A>& p) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::RepeatNode<A, false>>(p, 1, -1);
}
template <class A>
ReadP<Unit> skipMany(const ReadP<A>& p) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::RepeatNode<A, true>>(p, 0, -1);
}
template <class A>
ReadP<Unit> skipMany1(const ReadP<A>& p) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::RepeatNode<A, true>>(p, 1, -1);
}

template <class A, class O, class C>
ReadP<A> between(const ReadP<O>& open, const ReadP<C>& close, const ReadP<A>& p) {
  return thenLeft(then(open, p), close);
}

// p, or x without consuming anything (both readings).
template <class A, class X>
ReadP<A> option(X&& x, const ReadP<A>& p) {
  return plus(p, pure(A(std::forward<X>(x))));
}
// p or nothing, discarding the value.
template <class A>
ReadP<Unit> optional(const ReadP<A>& p) {
  return plus(then(p, pure(Unit{})), pure(Unit{}));
}

template <class A, class S>
ReadP<std::vector<A>> sepBy1(const ReadP<A>& p, const ReadP<S>& sep) {
  return liftA2(
      [](const A& x, std::vector<A>&& xs) {
        xs.insert(xs.begin(), x);
        return std::move(xs);
      },
      p, many(then(sep, p)));
}
template <class A, class S>
ReadP<std::vector<A>> sepBy(const ReadP<A>& p, const ReadP<S>& sep) {
  return plus(sepBy1(p, sep), pure(std::vector<A>{}));
}
template <class A, class S>
ReadP<std::vector<A>> endBy(const ReadP<A>& p, const ReadP<S>& sep) {
  return many(thenLeft(p, sep));
}
template <class A, class S>
ReadP<std::vector<A>> endBy1(const ReadP<A>& p, const ReadP<S>& sep) {
  return many1(thenLeft(p, sep));
}

template <class A, class E>
ReadP<std::vector<A>> manyTill(const ReadP<A>& p, const ReadP<E>& end) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::ManyTillNode<A, E, true>>(p, end);
}
// many(p) followed by end, keeping p's values: the same readings, but the
// values are collected only where end matches (no copy per count).
template <class A, class E>
ReadP<std::vector<A>> manyThen(const ReadP<A>& p, const ReadP<E>& end) {
  return platform::detail::readp::makeReadP<const platform::detail::readp::ManyTillNode<A, E, false>>(p, end);
}

}  // namespace strata::readp
namespace strata::platform::detail::readp {
using namespace strata::readp;
template <class A, class F>
ReadP<A> chainlRest(A x, ReadP<A> p, ReadP<F> op) {
  auto more = strata::readp::bind(op, [x, p, op](F&& f) {
    return strata::readp::bind(p, [x, f = std::move(f), p, op](A&& y) {
      return chainlRest<A, F>(std::invoke(f, x, std::move(y)), p, op);
    });
  });
  return strata::readp::plus(more, strata::readp::pure(std::move(x)));
}
template <class A, class F>
ReadP<A> chainrScan(ReadP<A> p, ReadP<F> op);
template <class A, class F>
ReadP<A> chainrRest(A x, ReadP<A> p, ReadP<F> op) {
  auto more = strata::readp::bind(op, [x, p, op](F&& f) {
    return strata::readp::fmap([x, f = std::move(f)](A&& y) { return std::invoke(f, x, std::move(y)); },
                chainrScan<A, F>(p, op));
  });
  return strata::readp::plus(more, strata::readp::pure(std::move(x)));
}
template <class A, class F>
ReadP<A> chainrScan(ReadP<A> p, ReadP<F> op) {
  return strata::readp::bind(p, [p, op](A&& x) { return chainrRest<A, F>(std::move(x), p, op); });
}
}  // namespace strata::platform::detail::readp
namespace strata::readp {

// One or more p separated by op, combined left-associatively; op's value is
// a function of two A.
template <class A, class F>
ReadP<A> chainl1(const ReadP<A>& p, const ReadP<F>& op) {
  return bind(p, [p, op](A&& x) { return platform::detail::readp::chainlRest<A, F>(std::move(x), p, op); });
}
template <class A, class F>
ReadP<A> chainr1(const ReadP<A>& p, const ReadP<F>& op) {
  return platform::detail::readp::chainrScan<A, F>(p, op);
}
template <class A, class F, class X>
ReadP<A> chainl(const ReadP<A>& p, const ReadP<F>& op, X&& x) {
  return plus(chainl1(p, op), pure(A(std::forward<X>(x))));
}
template <class A, class F, class X>
ReadP<A> chainr(const ReadP<A>& p, const ReadP<F>& op, X&& x) {
  return plus(chainr1(p, op), pure(A(std::forward<X>(x))));
}

}  // namespace strata::readp

namespace strata {
using readp::ReadP;
using TyReadP = TyCon<readp::ReadP>;

// The interfaces over the parser's own combinators: alt and mplus are
// plus (every reading of both), empty, mzero and fail_ are pfail.
template <>
struct Functor<TyReadP> : FunctorDefaults<Functor<TyReadP>, TyReadP> {
  template <class Fn, class A>
  static ReadP<ResultOf<Fn&, const A&>> fmap(Fn&& f, const ReadP<A>& p) {
    return readp::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), p);
  }
};
template <>
struct Applicative<TyReadP> : ApplicativeDefaults<Applicative<TyReadP>, TyReadP> {
  template <class A>
  static ReadP<A> pure(A x) {
    return readp::pure(std::move(x));
  }
  template <class Fn, class A, class B>
  static ReadP<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ReadP<A>& p, const ReadP<B>& q) {
    return readp::liftA2(std::decay_t<Fn>(std::forward<Fn>(f)), p, q);
  }
  template <class A, class B>
  static ReadP<B> seqRight(const ReadP<A>& p, const ReadP<B>& q) {
    return readp::then(p, q);
  }
  template <class A, class B>
  static ReadP<A> seqLeft(const ReadP<A>& p, const ReadP<B>& q) {
    return readp::thenLeft(p, q);
  }
};
template <>
struct Monad<TyReadP> : MonadDefaults<Monad<TyReadP>, TyReadP> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ReadP<A>& p, Fn&& f) {
    return readp::bind(p, std::decay_t<Fn>(std::forward<Fn>(f)));
  }
  template <class A, class B>
  static ReadP<B> then(const ReadP<A>& p, const ReadP<B>& q) {
    return readp::then(p, q);
  }
};
template <>
struct MonadFail<TyReadP> {
  template <class A>
  static ReadP<A> fail_(const String&) {
    return readp::pfail<A>();
  }
};
template <>
struct Alternative<TyReadP> : AlternativeDefaults<Alternative<TyReadP>, TyReadP> {
  template <class A>
  static ReadP<A> empty() {
    return readp::pfail<A>();
  }
  template <class A>
  static ReadP<A> alt(const ReadP<A>& p, const ReadP<A>& q) {
    return readp::plus(p, q);
  }
  // The repetitions as the parser's own many1/many: a reading per count.
  template <class A>
  static ReadP<List<A>> some(const ReadP<A>& p) {
    return readp::fmap([](std::vector<A>&& v) { return List<A>(std::move(v)); }, readp::many1(p));
  }
  template <class A>
  static ReadP<List<A>> many(const ReadP<A>& p) {
    return readp::fmap([](std::vector<A>&& v) { return List<A>(std::move(v)); }, readp::many(p));
  }
};
template <>
struct MonadPlus<TyReadP> : MonadPlusDefaults<MonadPlus<TyReadP>, TyReadP> {};

}  // namespace strata
