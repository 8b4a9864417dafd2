/*
 * Executes decoders as small steps that read from a mutable Input and write their value into a
 * slot passed as out. A step ends done, failed or suspended, or names a node to jump to, and loops
 * here follow those jumps. A suspended step carries a resume object, and each combinator wraps the
 * inner one in its own, so an answer from the runner travels inward through the layers and the
 * result travels back out. The unique flag says that no one else can resume the same state, which
 * lets a resume object move its saved data instead of copying it.
 */
#include "strata/Data/Binary/Get/Internal.hpp"

#include "strata/SharedRelease.hpp"

namespace strata::binary {

StepCore StepCore::fail(String m) {
  StepCore s;
  s.kind = StepKind::Fail;
  s.msg = std::move(m);
  return s;
}

StepCore StepCore::partial(std::shared_ptr<const ResumeBase> r) {
  StepCore s;
  s.kind = StepKind::Partial;
  s.k = std::move(r);
  return s;
}

// c is the number of unread bytes, not a position: the runner subtracts it from the bytes it has
// supplied.
StepCore StepCore::bytesRead(Int64 c, std::shared_ptr<const ResumeBase> r) {
  StepCore s;
  s.kind = StepKind::BytesRead;
  s.count = c;
  s.k = std::move(r);
  return s;
}

// Follows jumps in a loop, so a long chain of them does not deepen the call stack. The node is
// moved into n first, which keeps it alive while its own step runs and s is overwritten.
void driveJumps(Input& in, StepCore& s, void* out) {
  while (s.kind == StepKind::Jump) {
    std::shared_ptr<const NodeBase> n = std::move(s.next);
    s = n->step(in, out);
  }
}

// Uniqueness must hold at every layer: the caller's flag covers the outer objects and use_count
// covers this one. Callers therefore pass k by reference, since a copy of the pointer would raise
// the count and force the saved state to be copied.
StepCore resumeG(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique, void* out) {
  StepCore s = k->resume(in, a, unique && k.use_count() == 1, out);
  binary::drive(in, s, out);
  return s;
}

// Rewraps a suspension with an outer resume object and keeps its kind and count. Call it only for
// Partial or BytesRead, because whatever is not Partial becomes BytesRead.
StepCore suspended(const StepCore& s, std::shared_ptr<const ResumeBase> r) {
  return s.kind == StepKind::Partial ? StepCore::partial(std::move(r)) : StepCore::bytesRead(s.count, std::move(r));
}

// ---------------------------------------------------------------------------
// Walks.

namespace {

struct WalkResume final : ResumeBase {
  WalkResume(std::shared_ptr<const ResumeBase> k, std::shared_ptr<const Walker> t) : k_(std::move(k)), t_(std::move(t)) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    return t_->resumeWalk(k_, in, a, unique, t_, out);
  }
  std::shared_ptr<const ResumeBase> k_;
  std::shared_ptr<const Walker> t_;
};

}  // namespace

void AnyGet::release() noexcept { releaseShared(std::move(node_)); }

// The inner decoder writes to inner and the walker's final value goes to out; the two may be the
// same slot. After a suspension t moves into the resume object, so the walk picks up here again
// through resumeWalk.
StepCore walk(Input& in, StepCore s, void* inner, std::shared_ptr<const Walker> t, void* out) {
  binary::drive(in, s, inner);
  switch (s.kind) {
    case StepKind::Done:
      return t->done(in, inner, out);
    case StepKind::Fail:
      return t->failed(in, std::move(s.msg), out);
    default:
      return binary::suspended(s, strata::makeShared<WalkResume>(std::move(s.k), std::move(t)));
  }
}

// The inner value lives in out itself, so nothing besides k and the walker has to survive a
// suspension.
StepCore SameSlotWalker::resumeWalk(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique,
                                    std::shared_ptr<const Walker> self, void* out) const {
  StepCore s = binary::resumeG(k, in, a, unique, out);
  return binary::walk(in, std::move(s), out, std::move(self), out);
}

// Nested labels build up from the inside out: message m under label a inside label b reads m, a, b
// on three lines.
StepCore LabelT::failed(Input&, String&& m, void*) const { return StepCore::fail(m + "\n" + label); }

// ---------------------------------------------------------------------------
// Left-nested binds.

namespace {

// Holds only an index into the shared spine. The frames are not modified, so the same suspension
// can be resumed more than once.
struct SpineResume final : ResumeBase {
  SpineResume(std::shared_ptr<const ResumeBase> k, std::shared_ptr<const Spine> sp, size_t pending)
      : k_(std::move(k)), sp_(std::move(sp)), pending_(pending) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    return binary::spineLoop(in, binary::resumeG(k_, in, a, unique, out), sp_, pending_, out);
  }
  std::shared_ptr<const ResumeBase> k_;
  std::shared_ptr<const Spine> sp_;
  size_t pending_;
};

}  // namespace

// pending counts the frames still to run, and they run from the highest index down: with pending 3
// the order is frames 2, 1, 0. Each frame takes the previous value from out and leaves its own
// there. A failure returns at once and skips the remaining frames. Looping here keeps the stack
// flat however deeply the binds are nested.
StepCore spineLoop(Input& in, StepCore s, std::shared_ptr<const Spine> sp, size_t pending, void* out) {
  for (;;) {
    binary::drive(in, s, out);
    switch (s.kind) {
      case StepKind::Done:
        if (pending == 0) return s;
        --pending;
        s = sp->frames[pending]->done(in, out, out);
        break;
      case StepKind::Partial:
      case StepKind::BytesRead:
        return binary::suspended(s, strata::makeShared<SpineResume>(std::move(s.k), std::move(sp), pending));
      default:
        return s;
    }
  }
}

// ---------------------------------------------------------------------------
// Reads of a fixed count of bytes.

StepCore ReadResume::resume(Input& in, Answer a, bool unique, void* out) const {
  // An empty chunk brings nothing, so the same object waits on. This test must come before the
  // gathered chunks are moved out below, or the returned object would have lost them.
  if (a.kind == AnswerKind::Chunk && in.length() == 0) return StepCore::partial(this->self());
  std::vector<ByteString> g = unique ? std::move(gathered_) : gathered_;
  if (a.kind != AnswerKind::Chunk) {
    // At end of input all gathered bytes go back as the unconsumed input, so the failure is
    // reported at the offset where the read began.
    in.set(bytestring::concat(g));
    return StepCore::fail(notEnoughBytes);
  }
  // Example: a read of 8 that began with 3 bytes has missing_ 5. A chunk of 2 lowers it to 3, and
  // a chunk of 4 then completes the read with 9 joined bytes, one more than needed.
  Int len = in.length();
  g.push_back(in.chunk());
  if (len < missing_) {
    in.clear();
    if (unique) {
      // Nobody else can resume this one: it goes on gathering in place.
      gathered_ = std::move(g);
      missing_ -= len;
      return StepCore::partial(this->self());
    }
    return StepCore::partial(strata::makeShared<ReadResume>(node_, missing_ - len, std::move(g)));
  }
  // The joined chunk holds the bytes, so the node reads at once.
  in.set(bytestring::concat(g));
  return node_->step(in, out);
}

// Expects fewer than need bytes in the input. They move into the resume object and the input is
// cleared, so they are not seen twice; the node later steps again from the start of the joined
// chunk.
StepCore suspendRead(Input& in, std::shared_ptr<const NodeBase> node, Int need) {
  Int missing = need - in.length();
  std::vector<ByteString> g{in.chunk()};
  in.clear();
  return StepCore::partial(strata::makeShared<ReadResume>(std::move(node), missing, std::move(g)));
}

StepCore failWithInput(Input& in, const ByteString& input) {
  in.set(input);
  return StepCore::fail(notEnoughBytes);
}

// ---------------------------------------------------------------------------
// Tracked runs.

namespace {

struct TrackResume final : ResumeBase {
  TrackResume(std::shared_ptr<const ResumeBase> k, Tracked t, std::shared_ptr<const TrackPolicy> p)
      : k_(std::move(k)), t_(std::move(t)), p_(std::move(p)) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    // Without sole ownership the record is copied, so another resume of this object starts from
    // the same chunks.
    Tracked t = unique ? std::move(t_) : t_;
    // The chunk is recorded before the inner decoder can advance through it, whole and whether or
    // not it ends up consumed.
    if (a.kind == AnswerKind::Chunk) t.recorded.push_back(in.chunk());
    std::shared_ptr<const TrackPolicy> p = unique ? std::move(p_) : p_;
    // The reference is bound before p is moved into the argument list; the callee's parameter then
    // keeps the policy alive.
    const TrackPolicy& pol = *p;
    return pol.resumeTrack(k_, in, a, unique, std::move(t), std::move(p), out);
  }
  std::shared_ptr<const ResumeBase> k_;
  mutable Tracked t_;
  mutable std::shared_ptr<const TrackPolicy> p_;
};

}  // namespace

StepCore track(Input& in, StepCore s, void* inner, Tracked t, std::shared_ptr<const TrackPolicy> p, void* out) {
  binary::drive(in, s, inner);
  switch (s.kind) {
    case StepKind::Done: {
      // Tells the policy whether this run holds the last reference to it. It can be true after a
      // suspension only because TrackResume moves its pointer out when unique.
      bool u = p.use_count() == 1;
      return p->done(in, inner, std::move(t), u, out);
    }
    case StepKind::Fail:
      return p->failed(in, std::move(s.msg), std::move(t), out);
    default:
      return binary::suspended(s, strata::makeShared<TrackResume>(std::move(s.k), std::move(t), std::move(p)));
  }
}

StepCore SameSlotPolicy::resumeTrack(const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a, bool unique,
                                     Tracked t, std::shared_ptr<const TrackPolicy> self, void* out) const {
  StepCore s = binary::resumeG(k, in, a, unique, out);
  return binary::track(in, std::move(s), out, std::move(t), std::move(self), out);
}

// The start chunk must be saved before g steps, because the step moves the input forward.
StepCore trackedRun(Input& in, const NodeBase& g, std::shared_ptr<const TrackPolicy> p, void* out) {
  Tracked t{in.chunk(), {}};
  StepCore s = g.step(in, out);
  return binary::track(in, std::move(s), out, std::move(t), std::move(p), out);
}

// Success rewinds the input to where the run began, including chunks that arrived during it, while
// the value stays in out. A failure does not rewind.
StepCore LookAheadP::done(Input& in, void*, Tracked&& t, bool, void*) const {
  in.set(t.restored());
  return StepCore::done();
}
StepCore LookAheadP::failed(Input&, String&& m, Tracked&&, void*) const { return StepCore::fail(std::move(m)); }

const std::shared_ptr<const TrackPolicy>& lookAheadPolicy() {
  static const std::shared_ptr<const TrackPolicy> p = strata::makeShared<LookAheadP>();
  return p;
}

StepCore AltP::done(Input&, void*, Tracked&&, bool, void*) const { return StepCore::done(); }
// Rewinds, drops the first branch's message and jumps to the second, which thus sees the same
// bytes. The jump leaves this call before the second branch starts.
StepCore AltP::failed(Input& in, String&&, Tracked&& t, void*) const {
  in.set(t.restored());
  return StepCore::jump(second);
}

// Joins in order of arrival: start "ab" with recorded "c" and "de" gives "abcde". With nothing
// recorded, start is returned without a join.
ByteString Tracked::restored() const {
  if (recorded.empty()) return start;
  std::vector<ByteString> all;
  all.reserve(recorded.size() + 1);
  all.push_back(start);
  all.insert(all.end(), recorded.begin(), recorded.end());
  return bytestring::concat(all);
}

// Counts the bytes offered to the run, consumed or not.
Int Tracked::supplied() const {
  Int n = start.length();
  for (const ByteString& c : recorded) n += c.length();
  return n;
}

// ---------------------------------------------------------------------------
// isolate.

namespace {

String isolateUnderrun(Int used, Int total) {
  return "isolate: the decoder consumed " + std::to_string(used) + " bytes which is less than the expected " +
         std::to_string(total) + " bytes";
}

StepCore isolateLoop(Input& in, Input& ain, StepCore s, Int n, Int total, void* out);

// Waits for outer input on behalf of the isolated decoder. n_ is the part of the quota not yet
// handed over, and it is above zero here because isolateLoop answers a Partial at zero by itself.
struct IsolateResume final : ResumeBase {
  IsolateResume(std::shared_ptr<const ResumeBase> k, Int n, Int total) : k_(std::move(k)), n_(n), total_(total) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    if (a.kind == AnswerKind::Chunk && in.length() == 0) return StepCore::partial(this->self());
    Input ain;
    Int n = n_;
    if (a.kind == AnswerKind::Chunk) {
      Int take = std::min(n, in.length());
      ain.set(in.chunk().take(take));
      in.cur += take;
      n -= take;
    }
    StepCore s = binary::resumeG(k_, ain, a, unique, out);
    return isolateLoop(in, ain, std::move(s), n, total_, out);
  }
  std::shared_ptr<const ResumeBase> k_;
  Int n_, total_;
};

// in is the outer input and ain the isolated decoder's own. Bytes pass from one to the other only
// up to the quota, so total - n have been handed over at each point, and those still in ain are
// unread.
StepCore isolateLoop(Input& in, Input& ain, StepCore s, Int n, Int total, void* out) {
  for (;;) {
    switch (s.kind) {
      case StepKind::Done:
        if (n == 0 && ain.length() == 0) return s;
        {
          // With total 10, n 4 and one byte left in ain, the decoder used 5. The unread byte goes
          // back in front of the outer input before the failure.
          Int used = total - n - ain.length();
          in.set(bytestring::append(ain.chunk(), in.chunk()));
          return StepCore::fail(isolateUnderrun(used, total));
        }
      case StepKind::Fail:
        in.set(bytestring::append(ain.chunk(), in.chunk()));
        return s;
      case StepKind::BytesRead: {
        // Answered here rather than by the outer runner, so positions inside isolate count from
        // its own start: total 10, n 4 and 2 unread bytes give 4.
        Answer a{AnswerKind::Count, Int64(total - n - s.count)};
        s = binary::resumeG(s.k, ain, a, true, out);
        break;
      }
      case StepKind::Partial:
        // With the quota spent, the inner decoder is told the input has ended, even if the outer
        // input holds more.
        if (n == 0) {
          ain.clear();
          s = binary::resumeG(s.k, ain, Answer{AnswerKind::End}, true, out);
        } else if (in.length() > 0) {
          Int take = std::min(n, in.length());
          // This replaces whatever ain held, so a step that asks for more must already have saved
          // its unread bytes, as suspendRead does. The slice is taken before in.cur moves past it.
          ain.set(in.chunk().take(take));
          in.cur += take;
          n -= take;
          s = binary::resumeG(s.k, ain, Answer{AnswerKind::Chunk}, true, out);
        } else {
          return StepCore::partial(strata::makeShared<IsolateResume>(std::move(s.k), n, total));
        }
        break;
      case StepKind::Jump:
        binary::drive(ain, s, out);
        break;
    }
  }
}

}  // namespace

// The decoder starts on an empty input and gets its first bytes through the loop, which keeps the
// quota accounting in one place. With total 0 its first request is answered with end of input.
StepCore isolateRun(Input& in, const NodeBase& act, Int total, void* out) {
  if (total < 0) return StepCore::fail("isolate: negative size");
  Input ain;
  StepCore s = binary::runNode(act, ain, out);
  return isolateLoop(in, ain, std::move(s), total, total, out);
}

// ---------------------------------------------------------------------------
// The internal decoder states.

void internal::settle(Input& in, StepCore& s, bool closed, void* out) {
  for (;;) {
    binary::drive(in, s, out);
    if (s.kind != StepKind::Partial || !closed) return;
    auto k = std::move(s.k);
    in.clear();
    s = binary::resumeG(k, in, Answer{AnswerKind::End}, false, out);
  }
}

// ---------------------------------------------------------------------------
// The current chunk and questions about the input.

Get<ByteString> get() {
  static const Get<ByteString> g = binary::makeGet<GetChunkNode>();
  return g;
}

namespace {

// Replaces the rest of the current chunk. The runner's total is unchanged, so offsets follow the
// new length: after 10 supplied bytes, putting 4 gives position 6.
struct PutChunkNode final : GetNode<Unit> {
  explicit PutChunkNode(ByteString s) : s_(std::move(s)) {}
  StepCore step(Input& in, void* out) const override {
    in.set(s_);
    slotOf<Unit>(out).emplace(unit);
    return StepCore::done();
  }
  ByteString s_;
};

StepCore doneWith(void* out, Int64 v) {
  slotOf<Int64>(out).emplace(v);
  return StepCore::done();
}

struct BytesReadResume final : ResumeBase {
  StepCore resume(Input&, Answer a, bool, void* out) const override { return doneWith(out, a.count); }
};

// The resume object has no state and only stores the answer, so one shared instance serves all
// runs.
struct BytesReadNode final : GetNode<Int64> {
  StepCore step(Input& in, void*) const override {
    static const std::shared_ptr<const ResumeBase> k = strata::makeShared<BytesReadResume>();
    return StepCore::bytesRead(in.length(), k);
  }
};

// Gathers the input to its end, then puts it all back, so the count consumes nothing but keeps the
// whole remainder in memory. Moving the vector when unique avoids copying the list again for each
// chunk.
struct RemainingResume final : ResumeBase {
  explicit RemainingResume(std::vector<ByteString> c) : chunks_(std::move(c)) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    std::vector<ByteString> c = unique ? std::move(chunks_) : chunks_;
    if (a.kind == AnswerKind::Chunk) {
      c.push_back(in.chunk());
      in.clear();
      return StepCore::partial(strata::makeShared<RemainingResume>(std::move(c)));
    }
    in.set(bytestring::concat(c));
    return doneWith(out, Int64(in.length()));
  }
  mutable std::vector<ByteString> chunks_;
};

struct RemainingNode final : GetNode<Int64> {
  StepCore step(Input& in, void*) const override {
    std::vector<ByteString> c{in.chunk()};
    in.clear();
    return StepCore::partial(strata::makeShared<RemainingResume>(std::move(c)));
  }
};

StepCore doneBool(void* out, Bool v) {
  slotOf<Bool>(out).emplace(v);
  return StepCore::done();
}

struct IsEmptyResume final : ResumeBase {
  StepCore resume(Input& in, Answer a, bool, void* out) const override {
    // End must be tested first, since the input is empty in that case too. An empty chunk proves
    // nothing, so it only leads to another request.
    if (a.kind == AnswerKind::End) return doneBool(out, true);
    if (in.length() == 0) return StepCore::partial(self());
    return doneBool(out, false);
  }
};

struct IsEmptyNode final : GetNode<Bool> {
  bool fast(Input& in, Slot<Bool>& out) const override {
    // Returning false means that the fast path cannot decide, not that the answer is False; the
    // result itself goes to out.
    if (in.length() == 0) return false;
    out.emplace(false);
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    if (in.length() > 0) return doneBool(out, false);
    return StepCore::partial(strata::makeShared<IsEmptyResume>());
  }
};

}  // namespace

Get<Unit> put(ByteString s) { return binary::makeGet<PutChunkNode>(std::move(s)); }

// Requires n bytes but consumes 0, so a following read finds them in the current chunk.
Get<Unit> ensureN(Int n) {
  return makeRead<Unit>(n, 0, [](const Input&) { return unit; });
}

Get<ByteString> getByteString(Int n) {
  // Zero and negative counts succeed with an empty string and never touch or wait for input.
  if (n < 1) return pureG(ByteString());
  return makeRead<ByteString>(n, n, [n](const Input& in) { return ByteString(in.keep, in.cur, n); });
}

Get<Int64> bytesRead() {
  static const Get<Int64> g = binary::makeGet<BytesReadNode>();
  return g;
}

Get<Int64> remaining() {
  static const Get<Int64> g = binary::makeGet<RemainingNode>();
  return g;
}

Get<Bool> isEmpty() {
  static const Get<Bool> g = binary::makeGet<IsEmptyNode>();
  return g;
}

}  // namespace strata::binary
