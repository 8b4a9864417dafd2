/*
 * Runs the composite reads (a row of fields, a counted list, a choice by tag byte) over input that
 * arrives in chunks, and joins short writes into single builders. Each read first works on the
 * bytes at hand. When an inner read suspends, the progress so far goes into a resumption object,
 * whose resume finishes that inner read and then re-enters the same loop or step. Progress is
 * moved out of a resumption only when its holder is the sole one; otherwise the run gets its own
 * copy, so the same resumption can be run again.
 */
#include "strata/Data/Binary/Class.hpp"

#include <string>

namespace strata::binary {

namespace sequence {

namespace {

// A field row suspended inside field i_: k_ continues that field's read, and st_ holds the slots,
// those before i_ already filled.
struct SeqResume final : ResumeBase {
  SeqResume(std::shared_ptr<const ResumeBase> k, std::shared_ptr<State> st, size_t i)
      : k_(std::move(k)), st_(std::move(st)), i_(i) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    std::shared_ptr<State> st = unique ? st_ : st_->keep(false);
    StepCore s = binary::resumeG(k_, in, a, unique, st->slot(i_));
    switch (s.kind) {
      case StepKind::Done: {
        // The reference is taken before st is moved into the call, since the order in which
        // arguments are evaluated is not fixed and *st could otherwise read an emptied pointer.
        State& ref = *st;
        return sequence::runFields(in, ref, std::move(st), i_ + 1, out);
      }
      case StepKind::Fail:
        return s;
      default:
        // The same inner resumption coming back means the field made no progress, so this object
        // serves again as it is.
        if (s.k == k_) return binary::suspended(s, this->self());
        return binary::suspended(s, strata::makeShared<SeqResume>(std::move(s.k), std::move(st), i_));
    }
  }
  std::shared_ptr<const ResumeBase> k_;
  std::shared_ptr<State> st_;  // changed only by a resumption nobody else holds
  size_t i_;
};

}  // namespace

// Runs fields i onward, each into its own slot, then lets the state build the result in out. The
// first run may come without an owner; one is obtained from keep only on suspension, so a row that
// completes at once never needs it. With 3 fields and a suspension in field 1, the resumption
// completes slot 1 and calls back with i = 2.
StepCore runFields(Input& in, State& st, std::shared_ptr<State> owner, size_t i, void* out) {
  for (; i < st.count; ++i) {
    StepCore s = binary::runNode(*st.nodes[i], in, st.slot(i));
    if (s.kind == StepKind::Done) continue;
    if (s.kind == StepKind::Fail) return s;
    if (!owner) owner = st.keep(true);
    return binary::suspended(s, strata::makeShared<SeqResume>(std::move(s.k), std::move(owner), i));
  }
  st.finish(out);
  return StepCore::done();
}

}  // namespace sequence

String negativeCount(Int64 n) { return "negative count: " + std::to_string(n); }

namespace listread {

namespace {

// A list read suspended: inside an element's read (k_), or, with no k_,
// waiting for a chunk to start the next read in.
struct ListResume final : ResumeBase {
  ListResume(std::shared_ptr<const ResumeBase> k, std::shared_ptr<const Plan> plan, std::unique_ptr<Acc> acc)
      : k_(std::move(k)), plan_(std::move(plan)), acc_(std::move(acc)) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    if (!k_) {
      // An empty chunk brings nothing to read, so the same request is repeated. Any answer that is
      // not a chunk fails: this state is entered only while elements are still owed and their
      // reader takes bytes.
      if (a.kind == AnswerKind::Chunk && in.length() == 0) return StepCore::partial(this->self());
      if (a.kind != AnswerKind::Chunk) {
        in.clear();
        return StepCore::fail(notEnoughBytes);
      }
      return listread::loop(in, plan_, taken(unique), out);
    }
    std::unique_ptr<Acc> acc = taken(unique);
    StepCore s = acc->resumeOne(*plan_, k_, in, a, unique);
    switch (s.kind) {
      case StepKind::Done:
        return listread::loop(in, plan_, std::move(acc), out);
      case StepKind::Fail:
        return s;
      default:
        if (s.k == k_) {
          // A sole holder's run has moved the elements out of this object, which is about to be
          // resumed again, so they must go back. A copy is just dropped.
          if (unique) acc_ = std::move(acc);  // unchanged: nothing was read
          return binary::suspended(s, this->self());
        }
        return binary::suspended(s, strata::makeShared<ListResume>(std::move(s.k), plan_, std::move(acc)));
    }
  }
  // The elements read so far, for the run that resumes: moved out when
  // nobody else holds this resumption, copied otherwise.
  std::unique_ptr<Acc> taken(bool unique) const { return unique ? std::move(acc_) : acc_->copy(); }
  std::shared_ptr<const ResumeBase> k_;
  std::shared_ptr<const Plan> plan_;
  // Mutable because resume is const yet may move the elements out.
  mutable std::unique_ptr<Acc> acc_;
};

StepCore finished(Acc& acc, Int64 n, void* out) { return acc.finish(n, out); }

// Checks the count before anything is built from it: a negative one fails, and zero finishes an
// empty accumulator without asking for the element reader.
StepCore afterCount(Input& in, const CountedRead& r, Int64 n, void* out) {
  if (n < 0) return StepCore::fail(negativeCount(n));
  std::unique_ptr<Acc> acc = r.fresh(r.fin);
  if (n == 0) return acc->finish(0, out);
  auto plan = strata::makeShared<const Plan>(Plan{r.elem(), n, r.split});
  return listread::loop(in, plan, std::move(acc), out);
}

StepCore countRead(Input& in, StepCore s, Slot<Int64>& n, const CountedRead& r, void* out);

// A count read suspended at a chunk border.
struct CountResume final : ResumeBase {
  CountResume(std::shared_ptr<const ResumeBase> k, const CountedRead& r) : k_(std::move(k)), r_(r) {}
  StepCore resume(Input& in, Answer a, bool unique, void* out) const override {
    Slot<Int64> n;
    StepCore s = binary::resumeG(k_, in, a, unique, &n);
    return countRead(in, std::move(s), n, r_, out);
  }
  std::shared_ptr<const ResumeBase> k_;
  CountedRead r_;
};

// Takes the outcome of the first count read and of each resumed one alike; n is looked at only
// when the read is done.
StepCore countRead(Input& in, StepCore s, Slot<Int64>& n, const CountedRead& r, void* out) {
  switch (s.kind) {
    case StepKind::Done:
      return afterCount(in, r, *n, out);
    case StepKind::Fail:
      return s;
    default:
      return binary::suspended(s, strata::makeShared<CountResume>(std::move(s.k), r));
  }
}

}  // namespace

StepCore readCounted(Input& in, const CountedRead& r, void* out) {
  // With 8 bytes at hand the big-endian count is loaded directly: seven zero bytes and then 02
  // give n = 2. With fewer, the ordinary reader runs, as it can suspend at the chunk's end.
  if (in.length() >= 8) {
    Int64 n = Int64(readers::loadBE<Word64>(in.cur));
    in.cur += 8;
    return afterCount(in, r, n, out);
  }
  static const Get<Int64> count = Binary<Int64>::get();
  Slot<Int64> n;
  StepCore s = binary::runNode(*count.node(), in, &n);
  return countRead(in, std::move(s), n, r, out);
}

// Alternates a bulk read inside the chunk with a single read that may suspend, until acc holds n
// elements. With n = 5, 3 elements read and 16 bytes held, the bulk step is offered 2.
StepCore loop(Input& in, const std::shared_ptr<const Plan>& plan, std::unique_ptr<Acc> acc, void* out) {
  const Int64 n = plan->n;
  const NodeBase& elem = *plan->elem;
  while (acc->size() < n) {
    // Reads within the chunk in one call, at most one element per byte held,
    // so elements that take no bytes cannot run away here.
    Int64 room = std::min<Int64>(n - acc->size(), in.length());
    if (room > 0) {
      room = Int64(acc->roomFor(*plan, size_t(room)));
      const Word8* start = in.cur;
      Int64 k = Int64(acc->appendFast(elem, in, size_t(room)));
      // Fewer bytes consumed than elements read means some element took none. The list is then
      // finished at once, with finish told the full n although acc may hold fewer, instead of
      // looping through a possibly huge count.
      if (k > 0 && in.cur - start < k) return listread::finished(*acc, n, out);
      if (k > 0) continue;
    }
    // Only a reader that takes bytes waits for a chunk here; one that takes none must still run,
    // as it can succeed at the very end of the input.
    if (in.length() == 0 && elem.readsBytes())
      return StepCore::partial(strata::makeShared<ListResume>(nullptr, plan, std::move(acc)));
    const Word8* cur0 = in.cur;
    const Word8* end0 = in.end;
    StepCore s = acc->readOne(*plan, in);
    switch (s.kind) {
      case StepKind::Done:
        // Neither pointer moved, so the element took no bytes and the rest need not be read one by
        // one.
        if (in.cur == cur0 && in.end == end0) return listread::finished(*acc, n, out);
        break;
      case StepKind::Fail:
        return s;
      default:
        return binary::suspended(s, strata::makeShared<ListResume>(std::move(s.k), plan, std::move(acc)));
    }
  }
  return listread::finished(*acc, n, out);
}

}  // namespace listread

void listread::repeatedTakingBytes() {
  error("Data.Binary: a reader said to take bytes read a value from none");
}

String tooManyRepeated(Int64 n) {
  return "count " + std::to_string(n) + " of elements that take no bytes is too large to hold";
}

// Joins two inline writes of at most 8 bytes together into one: a 1-byte and a 2-byte write become
// a 3-byte write, while 8 and 1 make 9 and are appended as two.
Builder appendBuilders(const Builder& a, const Builder& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  if (a.isWrite() && b.isWrite()) {
    Word8 tmp[16];
    Word8* cur = tmp;
    a.writeInline(cur, tmp + 16);
    b.writeInline(cur, tmp + 16);
    unsigned n = unsigned(cur - tmp);
    if (n <= 8) {
      // Zeroed first, so the bytes past n are defined; copying through memory keeps the output
      // order.
      Word64 image = 0;
      std::memcpy(&image, tmp, n);
      return Builder::write(image, n, n);
    }
  }
  return bytestring::append(a, b);
}

namespace {
// Holds its bytes inside the node, so n must not exceed 32.
class SmallBytesNode final : public bytestring::BuilderNode {
 public:
  SmallBytesNode(const Word8* p, unsigned n) : n_(n) { std::memcpy(b_, p, n); }
  Action exec(bytestring::BuildExec& ex, Word64) const override {
    // The bytes are written whole or not at all, so the node can simply start over once n_ bytes
    // are free.
    if (ex.end - ex.cur < Int(n_)) {
      ex.pushSelf(0);
      ex.needMin = Int(n_);
      return Action::NeedSpace;
    }
    std::memcpy(ex.cur, b_, n_);
    ex.cur += n_;
    return Action::Continue;
  }

 private:
  Word8 b_[32];
  unsigned n_;
};
}  // namespace

// Up to 8 bytes fit an inline write; longer runs, up to the node's 32, cost one allocation.
Builder fixedBytes(const Word8* p, unsigned n) {
  if (n == 0) return Builder();
  if (n <= 8) {
    Word64 image = 0;
    std::memcpy(&image, p, n);
    return Builder::write(image, n, n);
  }
  return Builder(std::make_shared<SmallBytesNode>(p, n));
}

// Compacts bs in place, dropping empty builders and fusing neighbouring writes from left to right;
// bs[0..m) is what is kept. Widths 1, 2, 4, 8 become 7 and 8. Entries are moved from, so the
// caller must not use the array afterwards.
Builder concatFused(Builder* bs, size_t n) {
  size_t m = 0;
  for (size_t i = 0; i < n; ++i) {
    if (bs[i].isEmpty()) continue;
    if (m > 0 && bs[m - 1].isWrite() && bs[i].isWrite()) {
      Builder f = appendBuilders(bs[m - 1], bs[i]);
      // If the pair did not fit one write, f is discarded and both entries are still intact.
      if (f.isWrite()) {
        bs[m - 1] = std::move(f);
        continue;
      }
    }
    if (m != i) bs[m] = std::move(bs[i]);
    ++m;
  }
  if (m == 0) return Builder();
  if (m == 1) return std::move(bs[0]);
  if (m == 2) return bytestring::append(bs[0], bs[1]);
  return bytestring::concatBuilders(std::vector<Builder>(std::make_move_iterator(bs), std::make_move_iterator(bs + m)));
}

Builder listwrite::storedBytes(const Word8* p, Int n) { return fixedBytes(p, unsigned(n)); }

Get<Int> getInt() { return Binary<Int>::get(); }

// A count reader that fails on a negative number, so what follows it sees n >= 0. It is built on
// the first call and shared, as is the reader returned for zero.
Get<Int64> getCount() {
  static const Get<Int64> g = bindG(Binary<Int64>::get(), [](Int64 n) -> Get<Int64> {
    static const Get<Int64> zero = pureG(Int64(0));
    if (n < 0) return fail<Int64>(negativeCount(n));
    if (n == 0) return zero;
    return pureG(n);
  });
  return g;
}

Get<List<Int>> getIntList(Int64 n) { return getMany<Int>(n); }

namespace {
// The choice once the tag is read: the walk of the tag's read.
struct ChoiceByTag final : WalkerOf<Word8> {
  ChoiceByTag(std::shared_ptr<const NodeBase> z, std::shared_ptr<const NodeBase> o)
      : zero(std::move(z)), other(std::move(o)) {}
  // Tag 0 picks zero; any other value, 1 or 7 alike, picks other.
  StepCore done(Input&, void* inner, void*) const override {
    return StepCore::jump(*slotOf<Word8>(inner) == 0 ? zero : other);
  }
  std::shared_ptr<const NodeBase> zero, other;
};
}  // namespace

// The chosen reader is handed back as a jump rather than run here, so its read does not nest
// inside this call. With no byte at hand, the tag goes through the ordinary byte reader, which can
// suspend, and ChoiceByTag then makes the same choice.
StepCore tagChoiceStep(Input& in, const std::shared_ptr<const NodeBase>& zero,
                       const std::shared_ptr<const NodeBase>& other, void* out) {
  if (in.cur != in.end) return StepCore::jump(*in.cur++ == 0 ? zero : other);
  static const Get<Word8> tag = getWord8();
  return binary::runThenWalk(in, tag, strata::makeSharedAs<const Walker, ChoiceByTag>(zero, other), out, true);
}

}  // namespace strata::binary
