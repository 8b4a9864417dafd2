/*
 * Implements the primitives that inspect or replace the current chunk, and the bookkeeping that
 * lets tracked decoders rewind. A node answers from the Input at once where it can; otherwise it
 * returns a suspension whose Resume object gets the next chunk, end of input or a count. Nodes
 * without parameters are built once and shared, since a run keeps its state in the Input and the
 * Resume objects.
 */
#include "Data/Binary/Get/Internal.hpp"

namespace strata::binary {

Get<ByteString> get() {
  static const Get<ByteString> g(strata::makeShared<GetChunkNode>());
  return g;
}

namespace {

struct PutChunkNode final : GetNode<Unit> {
  explicit PutChunkNode(ByteString s) : s_(std::move(s)) {}
  Step<Unit> run(Input& in) const override {
    // Offsets are bytes supplied minus bytes held, so a replacement of another length shifts the
    // offset reported later.
    in.set(s_);
    return Step<Unit>::done(unit);
  }
  ByteString s_;
};

struct BytesReadResume final : Resume<Int64> {
  Step<Int64> resume(Input&, Answer a, bool) const override { return Step<Int64>::done(a.count); }
};

struct BytesReadNode final : GetNode<Int64> {
  Step<Int64> run(Input& in) const override {
    static const std::shared_ptr<const Resume<Int64>> k = strata::makeShared<BytesReadResume>();
    // Sends the unread length, which the runner subtracts from its total: 10 supplied with 4
    // unread answers 6.
    return Step<Int64>::bytesRead(in.length(), k);
  }
};

struct RemainingResume final : Resume<Int64> {
  explicit RemainingResume(std::vector<ByteString> c) : chunks_(std::move(c)) {}
  Step<Int64> resume(Input& in, Answer a, bool unique) const override {
    // Moving is allowed only for a sole holder; otherwise the same suspension may be resumed again
    // and needs its chunks.
    std::vector<ByteString> c = unique ? std::move(chunks_) : chunks_;
    if (a.kind == AnswerKind::Chunk) {
      c.push_back(in.chunk());
      in.clear();
      return Step<Int64>::partial(strata::makeShared<RemainingResume>(std::move(c)));
    }
    // Everything gathered becomes the current chunk again, so the net consumption is zero.
    in.set(bytestring::concat(c));
    return Step<Int64>::done(Int64(in.length()));
  }
  mutable std::vector<ByteString> chunks_;
};

struct RemainingNode final : GetNode<Int64> {
  Step<Int64> run(Input& in) const override {
    std::vector<ByteString> c{in.chunk()};
    in.clear();
    // Suspends even when bytes are at hand, because only end of input settles the length.
    return Step<Int64>::partial(strata::makeShared<RemainingResume>(std::move(c)));
  }
};

struct IsEmptyResume final : Resume<Bool> {
  Step<Bool> resume(Input& in, Answer a, bool) const override {
    if (a.kind == AnswerKind::End) return Step<Bool>::done(true);
    // An empty chunk does not mean end of input, so it asks again; with no state to change, the
    // same object serves.
    if (in.length() == 0) return Step<Bool>::partial(self());
    return Step<Bool>::done(false);
  }
};

struct IsEmptyNode final : GetNode<Bool> {
  bool fast(Input& in, std::optional<Bool>& out) const override {
    if (in.length() == 0) return false;
    out.emplace(false);
    return true;
  }
  Step<Bool> run(Input& in) const override {
    if (in.length() > 0) return Step<Bool>::done(false);
    return Step<Bool>::partial(strata::makeShared<IsEmptyResume>());
  }
};

}  // namespace

Get<Unit> put(ByteString s) { return Get<Unit>(strata::makeShared<PutChunkNode>(std::move(s))); }

Get<Unit> ensureN(Int n) {
  // Consuming 0 leaves the joined bytes current for the next read.
  return makeRead<Unit>(n, 0, [](const Input&) { return unit; });
}

Get<ByteString> getByteString(Int n) {
  if (n < 1) return pureG(ByteString());
  // The slice shares the chunk's storage through keep, and is taken before the read advances cur.
  return makeRead<ByteString>(n, n, [n](const Input& in) { return ByteString(in.keep, in.cur, n); });
}

// Rebuilds the input as it was before the tracked run: the starting chunk, then later arrivals in
// order, including bytes already consumed.
ByteString Tracked::restored() const {
  if (recorded.empty()) return start;
  std::vector<ByteString> all;
  all.reserve(recorded.size() + 1);
  all.push_back(start);
  all.insert(all.end(), recorded.begin(), recorded.end());
  return bytestring::concat(all);
}

// many compares this with the length left: 3 at the start plus 2 recorded gives 5, so 5 left means
// no progress.
Int Tracked::supplied() const {
  Int n = start.length();
  for (const ByteString& c : recorded) n += c.length();
  return n;
}

String isolateUnderrun(Int used, Int total) {
  return "isolate: the decoder consumed " + std::to_string(used) + " bytes which is less than the expected " +
         std::to_string(total) + " bytes";
}

Get<Int64> bytesRead() {
  static const Get<Int64> g(strata::makeShared<BytesReadNode>());
  return g;
}

Get<Int64> remaining() {
  static const Get<Int64> g(strata::makeShared<RemainingNode>());
  return g;
}

Get<Bool> isEmpty() {
  static const Get<Bool> g(strata::makeShared<IsEmptyNode>());
  return g;
}

}  // namespace strata::binary
