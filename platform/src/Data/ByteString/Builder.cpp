/*
 * Runs a tree of builders into buffers supplied from outside, stopping and resuming whenever a
 * buffer fills or a ready-made chunk has to go out. BuildExec keeps the work still to do on an
 * explicit stack; nodes push their children or themselves onto it and report back with an Action,
 * which run turns into a signal for its caller. toLazyByteString is such a caller: it owns the
 * buffers and makes one chunk of output at a time, as the lazy string is read.
 */
#include "strata/Data/ByteString/Builder.hpp"

#include <algorithm>

namespace strata::bytestring {

BuilderNode::~BuilderNode() = default;

// Pushes from root_, not from the moved-out parameter. root_ keeps the whole tree alive, so its
// frames can borrow their nodes without counting references.
BuildExec::BuildExec(Builder root) : root_(std::move(root)) { pushFrame(root_, true); }

// A Write frame has a null node and carries its bytes in the state field. A Node frame shares
// ownership unless borrow says that something else keeps the node alive.
void BuildExec::pushFrame(const Builder& b, bool borrow) {
  switch (b.kind_) {
    case Builder::Kind::Empty:
      return;
    case Builder::Kind::Write:
      stack_.push_back(Frame{nullptr, b.image_, b.len_, b.demand_, nullptr});
      return;
    case Builder::Kind::Node:
      stack_.push_back(Frame{b.node_.get(), 0, 0, 0, borrow ? nullptr : b.node_});
      return;
  }
}

// Only meaningful during a node's exec, when run has set curNode_; the node will be run again with
// the new state.
void BuildExec::pushSelf(Word64 state) { stack_.push_back(Frame{curNode_, state, 0, 0, curOwn_}); }
void BuildExec::push(Builder b) { pushFrame(b, false); }
// A child lives as long as its parent. If the parent is borrowed, the root holds both; if not, the
// child needs its own share, because curOwn_ is replaced when the next node runs.
void BuildExec::child(const Builder& b) { pushFrame(b, curOwn_ == nullptr); }

// Needs the object to be held by a shared_ptr, for shared_from_this. Each returned step refers to
// this same object and its moving stack, so a step resumes the run but cannot replay it.
BuildSignal BuildExec::run(BufferRange r) {
  cur = r.next;
  end = r.end;
  while (!stack_.empty()) {
    Frame& f = stack_.back();
    if (f.node == nullptr) {
      // The frame stays on the stack, so the next run tries it again. Room is judged by demand but
      // cur moves by len: with demand 8 and len 3, 8 free bytes are required and 3 are used.
      if (end - cur < Int(f.demand)) return BuildSignal{SignalKind::BufferFull, cur, Int(f.demand), {}, BuildStep(shared_from_this())};
      Builder::store(cur, f.state, f.len);
      cur += f.len;
      stack_.pop_back();
      continue;
    }
    // Moved out before exec, whose pushes may reallocate the stack and leave f dangling. curOwn_
    // then keeps the node alive while it runs.
    Frame fr = std::move(f);
    stack_.pop_back();
    curNode_ = fr.node;
    curOwn_ = std::move(fr.own);
    switch (fr.node->exec(*this, fr.state)) {
      case BuilderNode::Action::Continue:
        break;
      case BuilderNode::Action::NeedSpace:
        return BuildSignal{SignalKind::BufferFull, cur, needMin, {}, BuildStep(shared_from_this())};
      case BuilderNode::Action::Insert: {
        ByteString c = std::move(insertChunk);
        insertChunk = ByteString();
        return BuildSignal{SignalKind::InsertChunk, cur, 0, std::move(c), BuildStep(shared_from_this())};
      }
    }
  }
  curOwn_.reset();
  return BuildSignal{SignalKind::Done, cur, 0, {}, {}};
}

namespace {

class AppendNode final : public BuilderNode {
 public:
  AppendNode(Builder a, Builder b) : a_(std::move(a)), b_(std::move(b)) {}
  ~AppendNode() override {
    a_.release();
    b_.release();
  }
  Action exec(BuildExec& ex, Word64) const override {
    // The stack is last in, first out: b goes below so that a is written first.
    ex.child(b_);
    ex.child(a_);
    return Action::Continue;
  }

 private:
  Builder a_, b_;
};

class ConcatNode final : public BuilderNode {
 public:
  explicit ConcatNode(std::vector<Builder> bs) : bs_(std::move(bs)) {}
  ~ConcatNode() override {
    for (Builder& b : bs_) b.release();
  }
  Action exec(BuildExec& ex, Word64 state) const override {
    // The state is the index of the next builder to write.
    size_t i = size_t(state);
    Word8* cur = ex.cur;
    // Inline writes that fit go straight out; anything else goes to the machine.
    while (i < bs_.size() && bs_[i].writeInline(cur, ex.end)) ++i;
    ex.cur = cur;
    if (i < bs_.size()) {
      // Pushed before the child so that it resumes after it. If the second of three does not fit,
      // i is 1: the node goes back with state 2, then bs_[1] on top. The last child needs no
      // return, which keeps nested concatenations from piling up frames.
      if (i + 1 < bs_.size()) ex.pushSelf(i + 1);
      ex.child(bs_[i]);
    }
    return Action::Continue;
  }

 private:
  std::vector<Builder> bs_;
};

class InsertNode final : public BuilderNode {
 public:
  explicit InsertNode(ByteString s) : s_(std::move(s)) {}
  Action exec(BuildExec& ex, Word64) const override {
    ex.insertChunk = s_;
    return Action::Insert;
  }

 private:
  ByteString s_;
};

// Copies len bytes from p (kept alive by the node) into as many buffers as needed.
BuilderNode::Action copyAcross(BuildExec& ex, const Word8* p, Int len, Word64 state) {
  // The state is the number of bytes already copied. With len 10 and 4 bytes free, 4 are copied
  // and the node is pushed with state 4; the next buffer takes the other 6. A needMin of 1 accepts
  // any room at all, since the copy can be split anywhere.
  Int off = Int(state), remaining = len - off, free = ex.end - ex.cur;
  if (remaining <= free) {
    if (remaining > 0) std::memcpy(ex.cur, p + off, size_t(remaining));
    ex.cur += remaining;
    return BuilderNode::Action::Continue;
  }
  if (free > 0) std::memcpy(ex.cur, p + off, size_t(free));
  ex.cur = ex.end;
  ex.pushSelf(Word64(off + free));
  ex.needMin = 1;
  return BuilderNode::Action::NeedSpace;
}

class CopyNode final : public BuilderNode {
 public:
  explicit CopyNode(ByteString s) : s_(std::move(s)) {}
  Action exec(BuildExec& ex, Word64 state) const override { return copyAcross(ex, s_.data(), s_.length(), state); }

 private:
  ByteString s_;
};

class ShortCopyNode final : public BuilderNode {
 public:
  explicit ShortCopyNode(ShortByteString s) : s_(std::move(s)) {}
  Action exec(BuildExec& ex, Word64 state) const override { return copyAcross(ex, s_.data(), s_.length(), state); }

 private:
  ShortByteString s_;
};

// The state of toLazyByteString between two chunks of its output.
struct LazyRun {
  std::shared_ptr<BuildExec> exec;
  std::shared_ptr<const void> storage;  // current buffer
  Word8* chunkStart = nullptr;          // first byte not yet handed out
  Word8* bufEnd = nullptr;
  Int want = 1;                         // free bytes the buffer must offer
  Int nextSize = smallChunkSize;
  ByteString pending;                   // an inserted chunk to hand out next
  bool done = false;
};

void newBuffer(LazyRun& st) {
  // The first buffer is small, for short outputs; a larger want overrides either size, so a write
  // that cannot be split always fits.
  Int size = std::max(st.nextSize, st.want);
  Word8* out;
  ByteString b = ByteString::create(size, out);
  st.storage = b.storage();
  st.chunkStart = out;
  st.bufEnd = out + size;
  st.nextSize = defaultChunkSize;
}

lazy::ByteString produce(const std::shared_ptr<LazyRun>& st) {
  // The tail shares st, which moves on with each call. That works because a lazy cell runs its
  // producer once and keeps the result, so a second reading of the string does not come back here.
  auto rest = [st] { return produce(st); };
  for (;;) {
    if (!st->pending.null()) {
      ByteString c = std::move(st->pending);
      st->pending = ByteString();
      return lazy::ByteString(c, lazy::ByteString::defer(rest));
    }
    if (st->done) return lazy::ByteString();
    // A remainder too short for the next write is given up, such as 3 bytes when 8 are wanted.
    // Chunks already handed out hold their own share of the old storage.
    if (!st->storage || st->bufEnd - st->chunkStart < st->want) newBuffer(*st);
    BuildSignal sig = st->exec->run({st->chunkStart, st->bufEnd});
    ByteString out(st->storage, st->chunkStart, sig.position - st->chunkStart);
    switch (sig.kind) {
      case SignalKind::Done:
        st->done = true;
        st->exec.reset();
        st->storage.reset();
        // If nothing was written since the last chunk, the lazy constructor drops the empty head
        // and the string simply ends.
        return lazy::ByteString(out, lazy::ByteString());
      case SignalKind::BufferFull:
        st->want = sig.minSize;
        st->chunkStart = sig.position;
        break;
      case SignalKind::InsertChunk:
        // The rest of this buffer stays in use after the inserted chunk.
        st->want = 1;
        st->chunkStart = sig.position;
        st->pending = std::move(sig.chunk);
        break;
    }
    // Empty pieces are skipped by looping, so no empty chunk comes out. A flush inserts an empty
    // chunk: it leaves pending null but still ends the current chunk here.
    if (!out.null()) return lazy::ByteString(out, lazy::ByteString::defer(rest));
  }
}

}  // namespace

BuildStep runBuilder(const Builder& b) { return BuildStep(std::make_shared<BuildExec>(b)); }

// Nothing is written until the string is first read, and each call has its own run, so one builder
// can be converted many times.
lazy::ByteString toLazyByteString(const Builder& b) {
  auto st = std::make_shared<LazyRun>();
  st->exec = std::make_shared<BuildExec>(b);
  return lazy::ByteString::defer([st] { return produce(st); });
}

Builder append(const Builder& a, const Builder& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return Builder(std::make_shared<AppendNode>(a, b));
}

Builder concatBuilders(std::vector<Builder> bs) {
  // Without the empty ones, a list of none or one needs no node.
  std::erase_if(bs, [](const Builder& b) { return b.isEmpty(); });
  if (bs.empty()) return Builder();
  if (bs.size() == 1) return bs[0];
  return Builder(std::make_shared<ConcatNode>(std::move(bs)));
}

Builder flush() {
  static const Builder f(std::make_shared<InsertNode>(ByteString()));
  return f;
}

// An empty s is not filtered out; it acts as flush does.
Builder insertChunk(const ByteString& s) { return Builder(std::make_shared<InsertNode>(s)); }

// The node holds s until its bytes have been copied, possibly over several buffers; insertChunk
// passes s on as a chunk of its own instead.
Builder wrappedBytesCopyStep(const ByteString& s) {
  if (s.null()) return Builder();
  return Builder(std::make_shared<CopyNode>(s));
}

Builder shortBytesCopyStep(const ShortByteString& s) {
  if (s.null()) return Builder();
  return Builder(std::make_shared<ShortCopyNode>(s));
}

}  // namespace strata::bytestring
