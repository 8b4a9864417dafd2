#include "strata/Text/ParserCombinators/ReadP.hpp"

#include "strata/Data/Char.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace strata::readp {
namespace detail {

Arena::~Arena() {
  destroyFrom(0);
  for (const Chunk& c : chunks_) ::operator delete(c.base);
}

void Arena::destroyFrom(std::size_t n) {
  for (std::size_t i = dtors_.size(); i-- > n;) dtors_[i].fn(dtors_[i].obj);
  dtors_.resize(n);
}

void Arena::reset() {
  destroyFrom(0);
  if (dtors_.capacity() > 4096) std::vector<Dtor>().swap(dtors_);
  if (chunks_.empty()) return;
  for (std::size_t i = 1; i < chunks_.size(); ++i) ::operator delete(chunks_[i].base);
  chunks_.resize(1);
  chunk_ = 0;
  cur_ = chunks_[0].base;
  left_ = chunks_[0].size;
}

void Arena::release(const Mark& m) {
  destroyFrom(m.dtors);
  chunk_ = m.chunk;
  cur_ = m.cur;
  left_ = m.left;
}

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
  std::size_t pad = (std::size_t(0) - reinterpret_cast<std::uintptr_t>(cur_)) & (align - 1);
  if (cur_ == nullptr || pad + size > left_) {
    // Chunks left over by a release are taken again in order; a chunk too
    // small for this object is skipped, and the new one goes after it.
    std::size_t next = chunks_.empty() ? 0 : chunk_ + 1;
    while (next < chunks_.size() && chunks_[next].size < size + align) ++next;
    if (next == chunks_.size()) {
      std::size_t n = std::max<std::size_t>(size + align, chunks_.empty() ? 1024 : 8192);
      chunks_.push_back({static_cast<char*>(::operator new(n)), n});
    }
    chunk_ = next;
    cur_ = chunks_[next].base;
    left_ = chunks_[next].size;
    pad = (std::size_t(0) - reinterpret_cast<std::uintptr_t>(cur_)) & (align - 1);
  }
  char* p = cur_ + pad;
  cur_ = p + size;
  left_ -= pad + size;
  return p;
}

int decodeUtf8(std::string_view s, std::size_t i, Char& c) {
  if (i >= s.size()) return 0;
  auto b = [&](std::size_t j) { return static_cast<unsigned char>(s[j]); };
  unsigned char b0 = b(i);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  int len;
  Char v;
  Char min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, v = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, v = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, v = b0 & 0x07, min = 0x10000;
  } else {
    c = 0xFFFD;
    return 1;
  }
  if (i + static_cast<std::size_t>(len) > s.size()) {
    c = 0xFFFD;
    return 1;
  }
  for (int j = 1; j < len; ++j) {
    unsigned char bj = b(i + static_cast<std::size_t>(j));
    if ((bj & 0xC0) != 0x80) {
      c = 0xFFFD;
      return 1;
    }
    v = (v << 6) | (bj & 0x3F);
  }
  if (v < min || v > 0x10FFFF) {
    c = 0xFFFD;
    return 1;
  }
  c = v;
  return len;
}

void encodeUtf8(Char c, String& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

Machine::Machine(std::string_view in, Int start) : input(in), pos(start) { decode(); }

void Machine::reset(std::string_view in, Int start) {
  input = in;
  pos = start;
  cur.clear();
  next.clear();
  if (cur.capacity() > 4096) std::vector<Task>().swap(cur);
  if (next.capacity() > 4096) std::vector<Task>().swap(next);
  arena.reset();
  keep.clear();
  memo.clear();
  memoHere.clear();
  marks.clear();
  joins = 0;
  depth = 0;
  yielded = false;
  decode();
}

void Machine::decodeSlow() {
  chLen = decodeUtf8(input, static_cast<std::size_t>(pos), ch);
  if (chLen == 0) ch = 0;
}

void Machine::closeMarks() {
  while (!marks.empty() && marks.back().cur >= cur.size()) {
    const Mark& k = marks.back();
    if (k.next == next.size() && k.memo == memoHere.size() && k.joins == joins) arena.release(k.arena);
    marks.pop_back();
  }
}

bool Machine::run() {
  for (;;) {
    closeMarks();
    if (cur.empty()) {
      if (next.empty()) return false;
      pos += chLen;
      decode();
      memoHere.clear();
      std::reverse(next.begin(), next.end());
      std::swap(cur, next);
    }
    Task t = cur.back();
    cur.pop_back();
    marks.push_back({cur.size(), next.size(), memoHere.size(), joins, arena.mark()});
    // What the chain made after its last step that left work or a shared
    // reading behind is reachable from nothing once the chain ends.
    Mark kept = marks.back();
    while (t.node) {
      t = t.node->step(*this, t.k, t.a, t.b);
      if (cur.size() != kept.cur || next.size() != kept.next || memoHere.size() != kept.memo || joins != kept.joins)
        kept = {cur.size(), next.size(), memoHere.size(), joins, arena.mark()};
    }
    arena.release(kept.arena);
    if (yielded) {
      yielded = false;
      return true;
    }
  }
}

const GotCharNode GotCharNode::instance{};

Task GotCharNode::step(Machine& m, FrameBase* k, Int a, Int) const {
  return frameOf<Char>(k)->apply(m, static_cast<Char>(a));
}

Task StringNode::step(Machine& m, FrameBase* k, Int a, Int) const {
  auto i = static_cast<std::size_t>(a);
  if (i >= s.size()) return deliverCopy(m, frameOf<String>(k), s);
  auto n = static_cast<std::size_t>(m.chLen);
  if (n == 0 || i + n > s.size() || m.input.compare(static_cast<std::size_t>(m.pos), n, s, i, n) != 0)
    return {};
  m.suspend(this, k, a + m.chLen, 0);
  return {};
}

Task LookNode::step(Machine& m, FrameBase* k, Int, Int) const {
  return deliver(m, frameOf<String>(k), String(m.rest()));
}
Task LookViewNode::step(Machine& m, FrameBase* k, Int, Int) const {
  return deliver(m, frameOf<std::string_view>(k), m.rest());
}
Task EofNode::step(Machine& m, FrameBase* k, Int, Int) const {
  if (m.chLen != 0) return {};
  return deliver(m, frameOf<Unit>(k), Unit{});
}

}  // namespace detail

namespace {
struct AnyChar {
  bool operator()(Char) const { return true; }
};
struct Is {
  Char c;
  bool operator()(Char x) const { return x == c; }
};
struct Space {
  bool operator()(Char c) const { return isSpace(c); }
};
}  // namespace

ReadP<Char> get() {
  static const ReadP<Char> p = satisfy(AnyChar{});
  return p;
}
ReadP<String> look() {
  static const ReadP<String> p(std::make_shared<const detail::LookNode>());
  return p;
}
ReadP<std::string_view> lookView() {
  static const ReadP<std::string_view> p(std::make_shared<const detail::LookViewNode>());
  return p;
}
ReadP<Unit> eof() {
  static const ReadP<Unit> p(std::make_shared<const detail::EofNode>());
  return p;
}
ReadP<Char> char_(Char c) { return satisfy(Is{c}); }
ReadP<String> string(String s) {
  return ReadP<String>(std::make_shared<const detail::StringNode>(std::move(s)));
}
ReadP<Unit> skipSpaces() {
  static const ReadP<Unit> p = skipWhile(Space{});
  return p;
}

}  // namespace strata::readp
