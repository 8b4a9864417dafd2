// The decoder core. A Get<A> reads its input chunk by chunk: it holds only the
// current chunk, asks for the next one when a read needs more, and finishes
// with a value, fails with a message, or asks how many bytes it has consumed.
//
// A Get is a shared, immutable node. Running it does not use one C++ frame per
// read: a node runs on the current chunk and returns a Step (done, failed,
// suspended waiting for input or for a byte count, or "jump to this decoder",
// which the caller's loop runs, so a decoder defined by recursion through bind
// runs in constant stack). A suspension is a Resume object built on the way
// out; resuming it builds new objects and never changes it, so one suspension
// may be resumed any number of times. A resumption that nobody else holds may
// give up its gathered state instead of copying it (`unique`), which keeps a
// read over millions of tiny chunks linear. Reads that fit the current chunk
// take the inline `fast` path: a pointer compare and a load.
//
//   Get<Word16> g = bindG(getWord8(), [](Word8 hi) {
//     return fmapG([hi](Word8 lo) { return Word16(hi << 8 | lo); }, getWord8()); });
//   internal::Decoder<Word16> d = internal::runGetIncremental(g);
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
#include "strata/SharedNode.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/Text/Show.hpp"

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

template <class A>
struct Resume;
template <class A>
struct GetNode;

enum class StepKind : Word8 { Done, Fail, Partial, BytesRead, Jump };

template <class A>
struct Step {
  StepKind kind = StepKind::Done;
  std::optional<A> value;                   // Done
  String msg;                               // Fail
  std::shared_ptr<const Resume<A>> k;       // Partial, BytesRead
  Int64 count = 0;                          // BytesRead
  std::shared_ptr<const GetNode<A>> next;   // Jump

  static Step done(A v) {
    Step s;
    s.value.emplace(std::move(v));
    return s;
  }
  static Step fail(String m) {
    Step s;
    s.kind = StepKind::Fail;
    s.msg = std::move(m);
    return s;
  }
  static Step partial(std::shared_ptr<const Resume<A>> r) {
    Step s;
    s.kind = StepKind::Partial;
    s.k = std::move(r);
    return s;
  }
  static Step bytesRead(Int64 c, std::shared_ptr<const Resume<A>> r) {
    Step s;
    s.kind = StepKind::BytesRead;
    s.count = c;
    s.k = std::move(r);
    return s;
  }
  static Step jump(std::shared_ptr<const GetNode<A>> n) {
    Step s;
    s.kind = StepKind::Jump;
    s.next = std::move(n);
    return s;
  }
};

template <class A>
struct Resume : SharedSelf {
  virtual ~Resume() = default;
  // `unique`: nobody else holds this resumption, so it may move its state out.
  virtual Step<A> resume(Input& in, Answer a, bool unique) const = 0;
  std::shared_ptr<const Resume<A>> self() const { return this->sharedSelf(this); }
};

// Room for `more` further values of at most n, growing fourfold: storage
// stays within four times what has been read (a count from the input is
// never trusted ahead of its bytes) while a long run copies little.
template <class A>
void reserveMore(std::vector<A>& acc, size_t more, size_t n) {
  size_t want = std::min(n, acc.size() + more);
  if (want <= acc.capacity()) return;
  acc.reserve(std::min(n, std::max(want, 4 * acc.capacity())));
}

// The values read by f at p, p + step, p + 2 step, ... as a random-access
// range (so that its length is one subtraction), each read when looked at.
template <class A, class F>
struct SteppedReads {
  using iterator_category = std::random_access_iterator_tag;
  using value_type = A;
  using difference_type = std::ptrdiff_t;
  using pointer = const A*;
  using reference = A;
  const Word8* p;
  Int step;
  const F* f;
  A operator*() const { return (*f)(p); }
  A operator[](difference_type i) const { return (*f)(p + i * step); }
  SteppedReads& operator++() {
    p += step;
    return *this;
  }
  SteppedReads operator++(int) {
    SteppedReads t = *this;
    p += step;
    return t;
  }
  SteppedReads& operator--() {
    p -= step;
    return *this;
  }
  SteppedReads operator--(int) {
    SteppedReads t = *this;
    p -= step;
    return t;
  }
  SteppedReads& operator+=(difference_type i) {
    p += i * step;
    return *this;
  }
  SteppedReads& operator-=(difference_type i) {
    p -= i * step;
    return *this;
  }
  friend SteppedReads operator+(SteppedReads a, difference_type i) { return a += i; }
  friend SteppedReads operator+(difference_type i, SteppedReads a) { return a += i; }
  friend SteppedReads operator-(SteppedReads a, difference_type i) { return a -= i; }
  friend difference_type operator-(const SteppedReads& a, const SteppedReads& b) { return (a.p - b.p) / a.step; }
  friend bool operator==(const SteppedReads& a, const SteppedReads& b) { return a.p == b.p; }
  friend auto operator<=>(const SteppedReads& a, const SteppedReads& b) { return a.p <=> b.p; }
};

// Appends the k values f reads at p, p + step, ... to acc in one pass (step
// > 0): each is built in its place, with no default construction before it
// and no buffer between.
template <class A, class F>
void appendReads(std::vector<A>& acc, const Word8* p, Int step, size_t k, const F& f) {
  acc.insert(acc.end(), SteppedReads<A, F>{p, step, &f}, SteppedReads<A, F>{p + Int(k) * step, step, &f});
}

template <class A>
struct GetNode {
  virtual ~GetNode() = default;
  // Completes within the current chunk without suspending or failing, or
  // returns false and leaves `in` as it was.
  virtual bool fast(Input&, std::optional<A>&) const { return false; }
  // Appends fast results to acc until it holds n values or fast fails: one
  // virtual call for a whole run of reads within a chunk.
  virtual void fastMany(Input& in, std::vector<A>& acc, size_t n) const {
    std::optional<A> o;
    while (acc.size() < n && fast(in, o)) {
      binary::reserveMore(acc, 1, n);
      acc.push_back(std::move(*o));
    }
  }
  virtual Step<A> run(Input& in) const = 0;
  // True when run, on an empty chunk, only asks for input, and fails with
  // notEnoughBytes (the input left empty) when there is none: a loop over
  // such reads waits for the next chunk itself and starts it with fastMany.
  virtual bool readsBytes() const { return false; }
};

template <class A>
class Get {
 public:
  using value_type = A;
  explicit Get(std::shared_ptr<const GetNode<A>> n) : node_(std::move(n)) {}
  Get(const Get&) = default;
  Get(Get&&) noexcept = default;
  Get& operator=(Get o) noexcept {
    node_.swap(o.node_);
    return *this;
  }
  // A decoder nested a million times deep is destroyed by a loop; the node
  // an assignment replaces goes the same way.
  ~Get() { releaseShared(std::move(node_)); }
  const std::shared_ptr<const GetNode<A>>& node() const { return node_; }
  bool fast(Input& in, std::optional<A>& out) const { return node_->fast(in, out); }

 private:
  std::shared_ptr<const GetNode<A>> node_;
};

template <class T>
struct IsGet : std::false_type {};
template <class A>
struct IsGet<Get<A>> : std::true_type {};

// Runs jumps until the step is an outcome or a suspension.
template <class A>
Step<A> drive(Input& in, Step<A> s) {
  while (s.kind == StepKind::Jump) {
    std::shared_ptr<const GetNode<A>> n = std::move(s.next);
    s = n->run(in);
  }
  return s;
}
template <class A>
Step<A> runG(const Get<A>& g, Input& in) {
  return binary::drive(in, g.node()->run(in));
}
template <class A>
Step<A> resumeG(const std::shared_ptr<const Resume<A>>& k, Input& in, Answer a, bool unique) {
  return binary::drive(in, k->resume(in, a, unique && k.use_count() == 1));
}

inline const String notEnoughBytes = "not enough bytes";

// ---------------------------------------------------------------------------
// Walking the outcome of an inner run: T decides what Done and Fail become;
// suspensions are passed on, their resumptions walking on.

template <class A, class B, class T>
Step<B> walk(Input& in, Step<A> s, std::shared_ptr<const T> t);

template <class A, class B, class T>
struct WalkResume final : Resume<B> {
  WalkResume(std::shared_ptr<const Resume<A>> k, std::shared_ptr<const T> t) : k_(std::move(k)), t_(std::move(t)) {}
  Step<B> resume(Input& in, Answer a, bool unique) const override {
    return binary::walk<A, B, T>(in, binary::resumeG(k_, in, a, unique), t_);
  }
  std::shared_ptr<const Resume<A>> k_;
  std::shared_ptr<const T> t_;
};

template <class A, class B, class T>
Step<B> walk(Input& in, Step<A> s, std::shared_ptr<const T> t) {
  switch (s.kind) {
    case StepKind::Done:
      return t->done(in, std::move(*s.value));
    case StepKind::Fail:
      return t->failed(in, std::move(s.msg));
    case StepKind::Partial:
      return Step<B>::partial(strata::makeShared<WalkResume<A, B, T>>(std::move(s.k), std::move(t)));
    case StepKind::BytesRead:
      return Step<B>::bytesRead(s.count, strata::makeShared<WalkResume<A, B, T>>(std::move(s.k), std::move(t)));
    case StepKind::Jump:
      break;
  }
  return binary::walk<A, B, T>(in, binary::drive(in, std::move(s)), std::move(t));
}

// ---------------------------------------------------------------------------
// Sequencing.

template <class A>
struct PureNode final : GetNode<A> {
  explicit PureNode(A v) : v_(std::move(v)) {}
  bool fast(Input&, std::optional<A>& out) const override {
    out.emplace(v_);
    return true;
  }
  Step<A> run(Input&) const override { return Step<A>::done(v_); }
  A v_;
};

template <class A>
Get<A> pureG(A v) {
  return Get<A>(strata::makeShared<PureNode<A>>(std::move(v)));
}

template <class A>
struct FailNode final : GetNode<A> {
  explicit FailNode(String m) : m_(std::move(m)) {}
  Step<A> run(Input&) const override { return Step<A>::fail(m_); }
  String m_;
};

// Fails with msg and the current chunk, unchanged.
template <class A>
Get<A> fail(String msg) {
  return Get<A>(strata::makeShared<FailNode<A>>(std::move(msg)));
}

// The function of an fmap, kept behind one call through a pointer: the
// nodes, their walks and resumptions exist once per pair of types, and each
// function adds only its own body.
template <class A, class B>
struct MapT {
  B (*call)(const MapT*, A&&);
  B f(A&& v) const { return call(this, std::move(v)); }
  Step<B> done(Input&, A&& v) const { return Step<B>::done(f(std::move(v))); }
  Step<B> failed(Input&, String&& m) const { return Step<B>::fail(std::move(m)); }
};

template <class A, class B, class F>
struct MapFn final : MapT<A, B> {
  explicit MapFn(F f) : MapT<A, B>{&invoke}, fn(std::move(f)) {}
  static B invoke(const MapT<A, B>* t, A&& v) { return static_cast<const MapFn*>(t)->fn(std::move(v)); }
  F fn;
};

template <class A, class B>
struct MapNode final : GetNode<B> {
  MapNode(std::shared_ptr<const MapT<A, B>> t, Get<A> m) : t_(std::move(t)), m_(std::move(m)) {}
  bool fast(Input& in, std::optional<B>& out) const override {
    std::optional<A> a;
    if (!m_.fast(in, a)) return false;
    out.emplace(t_->f(std::move(*a)));
    return true;
  }
  Step<B> run(Input& in) const override { return binary::walk<A, B, MapT<A, B>>(in, binary::runG(m_, in), t_); }
  std::shared_ptr<const MapT<A, B>> t_;
  Get<A> m_;
};

// fmap: m's value through f.
template <class F, class A, class B = std::invoke_result_t<F, A>>
Get<B> fmapG(F f, Get<A> m) {
  std::shared_ptr<const MapT<A, B>> t = strata::makeShared<MapFn<A, B, F>>(std::move(f));
  return Get<B>(strata::makeShared<MapNode<A, B>>(std::move(t), std::move(m)));
}

// <$: runs m, yields x.
template <class B, class A>
Get<B> mapConst(B x, Get<A> m) {
  return binary::fmapG([x = std::move(x)](const A&) { return x; }, std::move(m));
}

// The continuation of a bind, kept as MapT keeps its function.
template <class A, class B>
struct BindT {
  Get<B> (*call)(const BindT*, A&&);
  Get<B> f(A&& v) const { return call(this, std::move(v)); }
  Step<B> done(Input&, A&& v) const { return Step<B>::jump(f(std::move(v)).node()); }
  Step<B> failed(Input&, String&& m) const { return Step<B>::fail(std::move(m)); }
};

template <class A, class B, class F>
struct BindFn final : BindT<A, B> {
  explicit BindFn(F f) : BindT<A, B>{&invoke}, fn(std::move(f)) {}
  static Get<B> invoke(const BindT<A, B>* t, A&& v) { return static_cast<const BindFn*>(t)->fn(std::move(v)); }
  F fn;
};

template <class A, class B>
struct BindNode;
template <class A>
Step<A> runSpine(Input& in, const BindNode<A, A>& top);

template <class A, class B>
struct BindNode final : GetNode<B>, SharedSelf {
  BindNode(Get<A> m, std::shared_ptr<const BindT<A, B>> t) : m_(std::move(m)), t_(std::move(t)) {}
  Step<B> run(Input& in) const override {
    std::optional<A> a;
    if (m_.fast(in, a)) return Step<B>::jump(t_->f(std::move(*a)).node());
    if constexpr (std::is_same_v<A, B>) {
      if (dynamic_cast<const BindNode*>(m_.node().get())) return binary::runSpine(in, *this);
    }
    return binary::walk<A, B, BindT<A, B>>(in, binary::runG(m_, in), t_);
  }
  Get<A> m_;
  std::shared_ptr<const BindT<A, B>> t_;
};

// A chain of binds nested to the left, (((m >>= f) >>= g) >>= h), as a loop
// over `acc = bindG(acc, ...)` builds it: m runs first, then each
// continuation from the innermost out, in one loop rather than a C++ frame
// per level.
template <class A>
struct Spine {
  std::shared_ptr<const BindNode<A, A>> owner;  // keeps every frame alive
  std::vector<const BindT<A, A>*> frames;       // outermost first
};

template <class A>
Step<A> spineLoop(Input& in, Step<A> s, std::shared_ptr<const Spine<A>> sp, size_t pending);

template <class A>
struct SpineResume final : Resume<A> {
  SpineResume(std::shared_ptr<const Resume<A>> k, std::shared_ptr<const Spine<A>> sp, size_t pending)
      : k_(std::move(k)), sp_(std::move(sp)), pending_(pending) {}
  Step<A> resume(Input& in, Answer a, bool unique) const override {
    return binary::spineLoop(in, binary::resumeG(k_, in, a, unique), sp_, pending_);
  }
  std::shared_ptr<const Resume<A>> k_;
  std::shared_ptr<const Spine<A>> sp_;
  size_t pending_;
};

// `pending` frames are still to run, frames[pending - 1] next.
template <class A>
Step<A> spineLoop(Input& in, Step<A> s, std::shared_ptr<const Spine<A>> sp, size_t pending) {
  for (;;) {
    s = binary::drive(in, std::move(s));
    switch (s.kind) {
      case StepKind::Done:
        if (pending == 0) return s;
        --pending;
        s = Step<A>::jump(sp->frames[pending]->f(std::move(*s.value)).node());
        break;
      case StepKind::Partial:
        return Step<A>::partial(strata::makeShared<SpineResume<A>>(std::move(s.k), std::move(sp), pending));
      case StepKind::BytesRead:
        return Step<A>::bytesRead(s.count, strata::makeShared<SpineResume<A>>(std::move(s.k), std::move(sp), pending));
      default:
        return s;
    }
  }
}

template <class A>
Step<A> runSpine(Input& in, const BindNode<A, A>& top) {
  auto sp = strata::makeShared<Spine<A>>();
  sp->owner = top.sharedSelf(&top);
  const BindNode<A, A>* n = &top;
  for (;;) {
    sp->frames.push_back(n->t_.get());
    auto* next = dynamic_cast<const BindNode<A, A>*>(n->m_.node().get());
    if (!next) break;
    n = next;
  }
  size_t pending = sp->frames.size();
  Step<A> s = binary::runG(n->m_, in);
  return binary::spineLoop<A>(in, std::move(s), std::move(sp), pending);
}

// >>=: runs m, then the decoder f makes from its value, on the chunk m left.
template <class A, class F, class R = std::invoke_result_t<F, A>>
  requires IsGet<R>::value
R bindG(Get<A> m, F f) {
  using B = typename R::value_type;
  std::shared_ptr<const BindT<A, B>> t = strata::makeShared<BindFn<A, B, F>>(std::move(f));
  return Get<B>(strata::makeShared<BindNode<A, B>>(std::move(m), std::move(t)));
}

// >> and *>: runs m, drops its value, runs k.
template <class A, class B>
Get<B> seqRight(Get<A> m, Get<B> k) {
  return binary::bindG(std::move(m), [k = std::move(k)](const A&) { return k; });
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
  bool fast(Input& in, std::optional<ByteString>& out) const override {
    out.emplace(in.chunk());
    return true;
  }
  Step<ByteString> run(Input& in) const override { return Step<ByteString>::done(in.chunk()); }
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
Step<B> wicGo(Input& in, S s, std::vector<ByteString> gathered, const std::shared_ptr<const WicFns<S, B, C, Su, Fl>>& fns);

template <class S, class B, class C, class Su, class Fl>
struct WicResume final : Resume<B> {
  WicResume(S s, std::vector<ByteString> g, std::shared_ptr<const WicFns<S, B, C, Su, Fl>> f)
      : s_(std::move(s)), gathered_(std::move(g)), fns_(std::move(f)) {}
  Step<B> resume(Input& in, Answer a, bool unique) const override {
    if (a.kind == AnswerKind::Chunk && in.length() == 0) return Step<B>::partial(this->self());
    std::vector<ByteString> g = unique ? std::move(gathered_) : gathered_;
    if (a.kind == AnswerKind::Chunk) return binary::wicGo<S, B, C, Su, Fl>(in, unique ? std::move(s_) : s_, std::move(g), fns_);
    in.clear();
    return Step<B>::jump(fns_->onFail(std::move(g)).node());
  }
  mutable S s_;
  mutable std::vector<ByteString> gathered_;
  std::shared_ptr<const WicFns<S, B, C, Su, Fl>> fns_;
};

template <class S, class B, class C, class Su, class Fl>
Step<B> wicGo(Input& in, S s, std::vector<ByteString> gathered, const std::shared_ptr<const WicFns<S, B, C, Su, Fl>>& fns) {
  ByteString c = in.chunk();
  ConsumeResult<S> r = fns->consume(s, c);
  if (auto* p = std::get_if<1>(&r)) {
    in.set(p->second);
    gathered.push_back(std::move(p->first));
    return Step<B>::done(fns->onSucc(std::move(gathered)));
  }
  gathered.push_back(std::move(c));
  in.clear();
  return Step<B>::partial(strata::makeShared<WicResume<S, B, C, Su, Fl>>(std::move(std::get<0>(r)), std::move(gathered), fns));
}

template <class S, class B, class C, class Su, class Fl>
struct WicNode final : GetNode<B> {
  WicNode(S s0, std::shared_ptr<const WicFns<S, B, C, Su, Fl>> f) : s0_(std::move(s0)), fns_(std::move(f)) {}
  Step<B> run(Input& in) const override { return binary::wicGo<S, B, C, Su, Fl>(in, s0_, {}, fns_); }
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
  return Get<B>(strata::makeShared<WicNode<S, B, C, Su, Fl>>(std::move(s0), std::move(fns)));
}

template <class A>
struct FailInputNode final : GetNode<A> {
  explicit FailInputNode(ByteString input) : input_(std::move(input)) {}
  Step<A> run(Input& in) const override {
    in.set(input_);
    return Step<A>::fail(notEnoughBytes);
  }
  ByteString input_;
};

// Fails with "not enough bytes" and all the chunks joined as the input.
template <class A>
Get<A> failOnEOF(const std::vector<ByteString>& chunks) {
  return Get<A>(strata::makeShared<FailInputNode<A>>(bytestring::concat(chunks)));
}

// A read that needs `need` bytes in one chunk, then consumes `consume` of them
// and computes its value with f(in) from the start of the chunk.
template <class A, class F>
struct ReadNode;

template <class A, class F>
struct ReadResume final : Resume<A> {
  ReadResume(std::shared_ptr<const ReadNode<A, F>> n, Int missing, std::vector<ByteString> g)
      : node_(std::move(n)), missing_(missing), gathered_(std::move(g)) {}
  Step<A> resume(Input& in, Answer a, bool unique) const override;
  std::shared_ptr<const ReadNode<A, F>> node_;
  mutable Int missing_;  // changed only by a resumption nobody else holds
  mutable std::vector<ByteString> gathered_;
};

template <class A, class F>
struct ReadNode final : GetNode<A>, SharedSelf {
  ReadNode(Int need, Int consume, F f) : need_(need), consume_(consume), f_(std::move(f)) {}
  bool fast(Input& in, std::optional<A>& out) const override {
    if (in.length() < need_) return false;
    out.emplace(f_(in));
    in.cur += consume_;
    return true;
  }
  void fastMany(Input& in, std::vector<A>& acc, size_t n) const override {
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
  Step<A> run(Input& in) const override {
    if (in.length() >= need_) {
      A v = f_(in);
      in.cur += consume_;
      return Step<A>::done(std::move(v));
    }
    Int missing = need_ - in.length();
    std::vector<ByteString> g{in.chunk()};
    in.clear();
    return Step<A>::partial(strata::makeShared<ReadResume<A, F>>(this->sharedSelf(this), missing, std::move(g)));
  }
  Int need_, consume_;
  F f_;
};

template <class A, class F>
Step<A> ReadResume<A, F>::resume(Input& in, Answer a, bool unique) const {
  if (a.kind == AnswerKind::Chunk && in.length() == 0) return Step<A>::partial(this->self());
  std::vector<ByteString> g = unique ? std::move(gathered_) : gathered_;
  if (a.kind != AnswerKind::Chunk) {
    in.set(bytestring::concat(g));
    return Step<A>::fail(notEnoughBytes);
  }
  Int len = in.length();
  g.push_back(in.chunk());
  if (len < missing_) {
    in.clear();
    if (unique) {
      // Nobody else can resume this one: it goes on gathering in place.
      gathered_ = std::move(g);
      missing_ -= len;
      return Step<A>::partial(this->self());
    }
    return Step<A>::partial(strata::makeShared<ReadResume<A, F>>(node_, missing_ - len, std::move(g)));
  }
  in.set(bytestring::concat(g));
  A v = node_->f_(in);
  in.cur += node_->consume_;
  return Step<A>::done(std::move(v));
}

template <class A, class F>
Get<A> makeRead(Int need, Int consume, F f) {
  return Get<A>(strata::makeShared<ReadNode<A, F>>(need, consume, std::move(f)));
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

template <class A, class R, class P>
Step<R> track(Input& in, Step<A> s, Tracked t, std::shared_ptr<const P> p);

template <class A, class R, class P>
struct TrackResume final : Resume<R> {
  TrackResume(std::shared_ptr<const Resume<A>> k, Tracked t, std::shared_ptr<const P> p)
      : k_(std::move(k)), t_(std::move(t)), p_(std::move(p)) {}
  Step<R> resume(Input& in, Answer a, bool unique) const override {
    Tracked t = unique ? std::move(t_) : t_;
    if (a.kind == AnswerKind::Chunk) t.recorded.push_back(in.chunk());
    return binary::track<A, R, P>(in, binary::resumeG(k_, in, a, unique), std::move(t), unique ? std::move(p_) : p_);
  }
  std::shared_ptr<const Resume<A>> k_;
  mutable Tracked t_;
  mutable std::shared_ptr<const P> p_;
};

template <class A, class R, class P>
Step<R> track(Input& in, Step<A> s, Tracked t, std::shared_ptr<const P> p) {
  s = binary::drive(in, std::move(s));
  switch (s.kind) {
    case StepKind::Done: {
      bool u = p.use_count() == 1;
      return p->done(in, std::move(*s.value), std::move(t), u);
    }
    case StepKind::Fail:
      return p->failed(in, std::move(s.msg), std::move(t));
    case StepKind::Partial:
      return Step<R>::partial(strata::makeShared<TrackResume<A, R, P>>(std::move(s.k), std::move(t), std::move(p)));
    default:
      return Step<R>::bytesRead(s.count, strata::makeShared<TrackResume<A, R, P>>(std::move(s.k), std::move(t), std::move(p)));
  }
}

template <class A, class R, class P>
Step<R> trackedRun(Input& in, const Get<A>& g, std::shared_ptr<const P> p) {
  Tracked t{in.chunk(), {}};
  return binary::track<A, R, P>(in, g.node()->run(in), std::move(t), std::move(p));
}

template <class A>
struct LookAheadP {
  Step<A> done(Input& in, A&& v, Tracked&& t, bool) const {
    in.set(t.restored());
    return Step<A>::done(std::move(v));
  }
  Step<A> failed(Input&, String&& m, Tracked&&) const { return Step<A>::fail(std::move(m)); }
};

template <class A, class P>
struct TrackNode final : GetNode<A> {
  TrackNode(Get<A> g, std::shared_ptr<const P> p) : g_(std::move(g)), p_(std::move(p)) {}
  Step<A> run(Input& in) const override { return binary::trackedRun<A, A, P>(in, g_, p_); }
  Get<A> g_;
  std::shared_ptr<const P> p_;
};

// Runs g, then undoes its consumption.
template <class A>
Get<A> lookAhead(Get<A> g) {
  return Get<A>(strata::makeShared<TrackNode<A, LookAheadP<A>>>(std::move(g), strata::makeShared<LookAheadP<A>>()));
}

template <class E>
struct LookAheadEP {
  Step<E> done(Input& in, E&& v, Tracked&& t, bool) const {
    if (keep(v)) return Step<E>::done(std::move(v));
    in.set(t.restored());
    return Step<E>::done(std::move(v));
  }
  Step<E> failed(Input&, String&& m, Tracked&&) const { return Step<E>::fail(std::move(m)); }
  template <class L, class R>
  static bool keep(const Either<L, R>& e) { return e.isRight(); }
  template <class T>
  static bool keep(const Maybe<T>& m) { return m.has_value(); }
};

// Consumes only on a Right result.
template <class L, class R>
Get<Either<L, R>> lookAheadE(Get<Either<L, R>> g) {
  using E = Either<L, R>;
  return Get<E>(strata::makeShared<TrackNode<E, LookAheadEP<E>>>(std::move(g), strata::makeShared<LookAheadEP<E>>()));
}

// Consumes only on a present result.
template <class T>
Get<Maybe<T>> lookAheadM(Get<Maybe<T>> g) {
  using E = Maybe<T>;
  return Get<E>(strata::makeShared<TrackNode<E, LookAheadEP<E>>>(std::move(g), strata::makeShared<LookAheadEP<E>>()));
}

template <class A>
struct AltP {
  Get<A> second;
  Step<A> done(Input&, A&& v, Tracked&&, bool) const { return Step<A>::done(std::move(v)); }
  Step<A> failed(Input& in, String&&, Tracked&& t) const {
    in.set(t.restored());
    return Step<A>::jump(second.node());
  }
};

inline const String alternativeEmpty = "Data.Binary.Get(Alternative).empty";

// <|> (mplus): f, or g on exactly the input f saw when f fails.
template <class A>
Get<A> alt(Get<A> f, Get<A> g) {
  auto p = strata::makeShared<AltP<A>>(AltP<A>{std::move(g)});
  return Get<A>(strata::makeShared<TrackNode<A, AltP<A>>>(std::move(f), std::move(p)));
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
Step<std::vector<A>> manyLoop(Input& in, const Get<A>& p, std::vector<A> acc);

template <class A>
struct ManyP {
  Get<A> p;
  mutable std::vector<A> acc;
  Step<std::vector<A>> done(Input& in, A&& v, Tracked&& t, bool unique) const {
    std::vector<A> a = unique ? std::move(acc) : acc;
    if (in.length() == t.supplied()) return Step<std::vector<A>>::done(std::move(a));
    a.push_back(std::move(v));
    return binary::manyLoop(in, p, std::move(a));
  }
  Step<std::vector<A>> failed(Input& in, String&&, Tracked&& t) const {
    in.set(t.restored());
    return Step<std::vector<A>>::done(acc);
  }
};

template <class A>
Step<std::vector<A>> manyLoop(Input& in, const Get<A>& p, std::vector<A> acc) {
  for (;;) {
    std::optional<A> o;
    const Word8* before = in.cur;
    if (p.fast(in, o)) {
      if (in.cur == before) return Step<std::vector<A>>::done(std::move(acc));
      acc.push_back(std::move(*o));
      continue;
    }
    Tracked t{in.chunk(), {}};
    Step<A> s = binary::runG(p, in);
    if (s.kind == StepKind::Done) {
      if (in.length() == t.start.length()) return Step<std::vector<A>>::done(std::move(acc));
      acc.push_back(std::move(*s.value));
      continue;
    }
    if (s.kind == StepKind::Fail) {
      in.set(t.start);
      return Step<std::vector<A>>::done(std::move(acc));
    }
    auto pol = strata::makeShared<const ManyP<A>>(ManyP<A>{p, std::move(acc)});
    return binary::track<A, std::vector<A>, ManyP<A>>(in, std::move(s), std::move(t), std::move(pol));
  }
}

template <class A>
struct ManyNode final : GetNode<std::vector<A>> {
  explicit ManyNode(Get<A> p) : p_(std::move(p)) {}
  Step<std::vector<A>> run(Input& in) const override { return binary::manyLoop(in, p_, {}); }
  Get<A> p_;
};

// The values of p, repeated until it fails; never fails. An iteration that
// succeeds without consuming input ends the list (its value is not in it), so
// a decoder that consumes nothing cannot loop for ever.
template <class A>
Get<std::vector<A>> many(Get<A> p) {
  return Get<std::vector<A>>(strata::makeShared<ManyNode<A>>(std::move(p)));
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

// replicateM: exactly n values of p in order, read in one loop.
template <class A>
Step<std::vector<A>> replicateLoop(Input& in, const Get<A>& p, Int n, std::vector<A> acc);

template <class A>
struct ReplicateT {
  Get<A> p;
  Int n;
  mutable std::vector<A> acc;
};

template <class A>
struct ReplicateResume final : Resume<std::vector<A>> {
  ReplicateResume(std::shared_ptr<const Resume<A>> k, Get<A> p, Int n, std::vector<A> acc)
      : k_(std::move(k)), p_(std::move(p)), n_(n), acc_(std::move(acc)) {}
  Step<std::vector<A>> resume(Input& in, Answer a, bool unique) const override {
    if (!k_) {  // waiting for a chunk to start the next read in
      if (a.kind == AnswerKind::Chunk && in.length() == 0) return Step<std::vector<A>>::partial(this->self());
      if (a.kind != AnswerKind::Chunk) {
        in.clear();
        return Step<std::vector<A>>::fail(notEnoughBytes);
      }
      return binary::replicateLoop(in, p_, n_, unique ? std::move(acc_) : acc_);
    }
    Step<A> s = binary::resumeG(k_, in, a, unique);
    if (s.kind == StepKind::Partial || s.kind == StepKind::BytesRead) {
      if (s.k == k_) return s.kind == StepKind::Partial ? Step<std::vector<A>>::partial(this->self())
                                                        : Step<std::vector<A>>::bytesRead(s.count, this->self());
      auto r = strata::makeShared<ReplicateResume<A>>(std::move(s.k), p_, n_, unique ? std::move(acc_) : acc_);
      return s.kind == StepKind::Partial ? Step<std::vector<A>>::partial(std::move(r))
                                         : Step<std::vector<A>>::bytesRead(s.count, std::move(r));
    }
    if (s.kind == StepKind::Fail) return Step<std::vector<A>>::fail(std::move(s.msg));
    std::vector<A> acc = unique ? std::move(acc_) : acc_;
    acc.push_back(std::move(*s.value));
    return binary::replicateLoop(in, p_, n_, std::move(acc));
  }
  std::shared_ptr<const Resume<A>> k_;
  Get<A> p_;
  Int n_;
  mutable std::vector<A> acc_;
};

template <class A>
Step<std::vector<A>> replicateLoop(Input& in, const Get<A>& p, Int n, std::vector<A> acc) {
  while (Int(acc.size()) < n) {
    p.node()->fastMany(in, acc, size_t(n));
    if (Int(acc.size()) >= n) break;
    if (in.length() == 0 && p.node()->readsBytes())
      return Step<std::vector<A>>::partial(strata::makeShared<ReplicateResume<A>>(nullptr, p, n, std::move(acc)));
    Step<A> s = binary::runG(p, in);
    if (s.kind == StepKind::Done) {
      acc.push_back(std::move(*s.value));
      continue;
    }
    if (s.kind == StepKind::Fail) return Step<std::vector<A>>::fail(std::move(s.msg));
    auto r = strata::makeShared<ReplicateResume<A>>(std::move(s.k), p, n, std::move(acc));
    return s.kind == StepKind::Partial ? Step<std::vector<A>>::partial(std::move(r))
                                       : Step<std::vector<A>>::bytesRead(s.count, std::move(r));
  }
  return Step<std::vector<A>>::done(std::move(acc));
}

template <class A>
struct ReplicateNode final : GetNode<std::vector<A>> {
  ReplicateNode(Int n, Get<A> p) : n_(n), p_(std::move(p)) {}
  Step<std::vector<A>> run(Input& in) const override {
    std::vector<A> acc;
    // Reserve only what the current chunk could hold: a count read from the
    // input must not allocate beyond the input.
    acc.reserve(size_t(std::clamp<Int>(n_, 0, std::max<Int>(in.length(), 16))));
    return binary::replicateLoop(in, p_, n_, std::move(acc));
  }
  Int n_;
  Get<A> p_;
};

template <class A>
Get<std::vector<A>> replicateM(Int n, Get<A> p) {
  return Get<std::vector<A>>(strata::makeShared<ReplicateNode<A>>(n, std::move(p)));
}

// ---------------------------------------------------------------------------
// isolate, label and questions about the input.

template <class A>
Step<A> isolateLoop(Input& in, Input& ain, Step<A> s, Int n, Int total);

template <class A>
struct IsolateResume final : Resume<A> {
  IsolateResume(std::shared_ptr<const Resume<A>> k, Int n, Int total) : k_(std::move(k)), n_(n), total_(total) {}
  Step<A> resume(Input& in, Answer a, bool unique) const override {
    if (a.kind == AnswerKind::Chunk && in.length() == 0) return Step<A>::partial(this->self());
    Input ain;
    Int n = n_;
    if (a.kind == AnswerKind::Chunk) {
      Int take = std::min(n, in.length());
      ain.set(in.chunk().take(take));
      in.cur += take;
      n -= take;
    }
    Step<A> s = binary::resumeG(k_, ain, a, unique);
    return binary::isolateLoop(in, ain, std::move(s), n, total_);
  }
  std::shared_ptr<const Resume<A>> k_;
  Int n_, total_;
};

String isolateUnderrun(Int used, Int total);

template <class A>
Step<A> isolateLoop(Input& in, Input& ain, Step<A> s, Int n, Int total) {
  for (;;) {
    switch (s.kind) {
      case StepKind::Done:
        if (n == 0 && ain.length() == 0) return s;
        {
          Int used = total - n - ain.length();
          in.set(bytestring::append(ain.chunk(), in.chunk()));
          return Step<A>::fail(isolateUnderrun(used, total));
        }
      case StepKind::Fail:
        in.set(bytestring::append(ain.chunk(), in.chunk()));
        return s;
      case StepKind::BytesRead: {
        Answer a{AnswerKind::Count, Int64(total - n - s.count)};
        s = binary::resumeG(s.k, ain, a, true);
        break;
      }
      case StepKind::Partial:
        if (n == 0) {
          ain.clear();
          s = binary::resumeG(s.k, ain, Answer{AnswerKind::End}, true);
        } else if (in.length() > 0) {
          Int take = std::min(n, in.length());
          ain.set(in.chunk().take(take));
          in.cur += take;
          n -= take;
          s = binary::resumeG(s.k, ain, Answer{AnswerKind::Chunk}, true);
        } else {
          return Step<A>::partial(strata::makeShared<IsolateResume<A>>(std::move(s.k), n, total));
        }
        break;
      case StepKind::Jump:
        s = binary::drive(ain, std::move(s));
        break;
    }
  }
}

template <class A>
struct IsolateNode final : GetNode<A> {
  IsolateNode(Int total, Get<A> act) : total_(total), act_(std::move(act)) {}
  Step<A> run(Input& in) const override {
    if (total_ < 0) return Step<A>::fail("isolate: negative size");
    Input ain;
    return binary::isolateLoop(in, ain, binary::runG(act_, ain), total_, total_);
  }
  Int total_;
  Get<A> act_;
};

// Runs act on exactly `total` bytes of the input.
template <class A>
Get<A> isolate(Int total, Get<A> act) {
  return Get<A>(strata::makeShared<IsolateNode<A>>(total, std::move(act)));
}

template <class A>
struct LabelT {
  String label;
  Step<A> done(Input&, A&& v) const { return Step<A>::done(std::move(v)); }
  Step<A> failed(Input&, String&& m) const { return Step<A>::fail(m + "\n" + label); }
};

template <class A>
struct LabelNode final : GetNode<A> {
  LabelNode(String l, Get<A> g) : t_(strata::makeShared<LabelT<A>>(LabelT<A>{std::move(l)})), g_(std::move(g)) {}
  Step<A> run(Input& in) const override { return binary::walk<A, A, LabelT<A>>(in, binary::runG(g_, in), t_); }
  std::shared_ptr<const LabelT<A>> t_;
  Get<A> g_;
};

// g's failure message followed by a line break and msg.
template <class A>
Get<A> label(String msg, Get<A> g) {
  return Get<A>(strata::makeShared<LabelNode<A>>(std::move(msg), std::move(g)));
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

template <class A>
Decoder<A> finish(Step<A> s, Input& in, bool closed);

// The continuation of a Partial: a chunk (its bytes follow the input so far),
// or Nothing for end of input.
template <class A>
class PartialCont {
 public:
  explicit PartialCont(std::shared_ptr<const Resume<A>> k) : st_(strata::makeShared<State>(std::move(k))) {}
  Decoder<A> operator()(const Maybe<ByteString>& chunk) const& { return chunk ? feed(st_, *chunk, false) : end(st_); }
  Decoder<A> operator()(const Maybe<ByteString>& chunk) && {
    auto st = std::move(st_);
    if (!chunk) return end(st);
    bool u = st.use_count() == 1;
    return feed(st, *chunk, u);
  }

 private:
  struct State {
    explicit State(std::shared_ptr<const Resume<A>> r) : k(std::move(r)) {}
    std::shared_ptr<const Resume<A>> k;
    std::once_flag once;
    std::optional<Decoder<A>> atEnd;  // the shared end-of-input result
  };
  static Decoder<A> feed(const std::shared_ptr<State>& st, const ByteString& chunk, bool unique) {
    Input in;
    in.set(chunk);
    Step<A> s = binary::resumeG(st->k, in, Answer{AnswerKind::Chunk}, unique);
    return internal::finish(std::move(s), in, false);
  }
  static Decoder<A> end(const std::shared_ptr<State>& st) {
    std::call_once(st->once, [&] {
      Input e;
      Step<A> s = binary::resumeG(st->k, e, Answer{AnswerKind::End}, false);
      st->atEnd.emplace(internal::finish(std::move(s), e, true));
    });
    return *st->atEnd;
  }
  std::shared_ptr<State> st_;
};

// The continuation of BytesRead: given the bytes consumed so far.
template <class A>
class CountCont {
 public:
  CountCont(std::shared_ptr<const Resume<A>> k, ByteString cur, bool closed) : k_(std::move(k)), cur_(std::move(cur)), closed_(closed) {}
  Decoder<A> operator()(Int64 consumed) const {
    Input in;
    in.set(cur_);
    Step<A> s = binary::resumeG(k_, in, Answer{AnswerKind::Count, consumed}, false);
    return internal::finish(std::move(s), in, closed_);
  }

 private:
  std::shared_ptr<const Resume<A>> k_;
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

// Turns a step of a run into a decoder state; after end of input (closed)
// every further request for input is answered with end of input here.
template <class A>
Decoder<A> finish(Step<A> s, Input& in, bool closed) {
  for (;;) {
    s = binary::drive(in, std::move(s));
    switch (s.kind) {
      case StepKind::Done:
        return typename Decoder<A>::Done{in.chunk(), std::move(*s.value)};
      case StepKind::Fail:
        return typename Decoder<A>::Fail{in.chunk(), std::move(s.msg)};
      case StepKind::BytesRead:
        return typename Decoder<A>::BytesRead{s.count, CountCont<A>(std::move(s.k), in.chunk(), closed)};
      case StepKind::Partial:
        if (!closed) return typename Decoder<A>::Partial{PartialCont<A>(std::move(s.k))};
        {
          auto k = std::move(s.k);
          in.clear();
          s = binary::resumeG(k, in, Answer{AnswerKind::End}, false);
        }
        break;
      default:
        break;
    }
  }
}

// Runs g on an empty first chunk.
template <class A>
Decoder<A> runGetIncremental(const Get<A>& g) {
  Input in;
  return internal::finish(binary::runG(g, in), in, false);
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
  struct Wrap final : Resume<B> {
    Wrap(Decoder<A> d, F f) : d_(std::move(d)), f_(std::move(f)) {}
    Step<B> resume(Input& in, Answer a, bool) const override {
      Decoder<A> next = d_.isPartial()
                            ? (a.kind == AnswerKind::End ? d_.partial().k(Nothing) : d_.partial().k(in.chunk()))
                            : d_.bytesRead().k(a.count);
      return toStep(in, next.fmap(f_));
    }
    static Step<B> toStep(Input& in, const Decoder<B>& d) {
      switch (d.index()) {
        case 0: in.set(d.fail().input); return Step<B>::fail(d.fail().message);
        case 2: in.set(d.done().input); return Step<B>::done(d.done().value);
        case 1: return Step<B>::partial(strata::makeShared<Carry>(d));
        default: return Step<B>::bytesRead(d.bytesRead().count, strata::makeShared<Carry>(d));
      }
    }
    struct Carry final : Resume<B> {
      explicit Carry(Decoder<B> d) : d_(std::move(d)) {}
      Step<B> resume(Input& in, Answer a, bool) const override {
        Decoder<B> next = d_.isPartial()
                              ? (a.kind == AnswerKind::End ? d_.partial().k(Nothing) : d_.partial().k(in.chunk()))
                              : d_.bytesRead().k(a.count);
        return toStep(in, next);
      }
      Decoder<B> d_;
    };
    Decoder<A> d_;
    F f_;
  };
  auto w = strata::makeShared<Wrap>(*this, f);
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
