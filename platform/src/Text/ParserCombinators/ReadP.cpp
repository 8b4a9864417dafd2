#include "strata/Text/ParserCombinators/ReadP.hpp"

#include "strata/Data/Char.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace strata::readp {
}  // namespace strata::readp
namespace strata::platform::detail::readp {
using namespace strata::readp;

namespace {
void poison(char* p, std::size_t n) {
#ifdef STRATA_READP_POISON
  __asan_poison_memory_region(p, n);
#else
  (void)p, (void)n;
#endif
}
void unpoison(char* p, std::size_t n) {
#ifdef STRATA_READP_POISON
  __asan_unpoison_memory_region(p, n);
#else
  (void)p, (void)n;
#endif
}
}  // namespace

Arena::~Arena() {
  destroyTo(nullptr);
  for (const Chunk& c : chunks_) {
    unpoison(c.base, c.size);
    ::operator delete(c.base);
  }
}

void Arena::destroyTo(Dtor* d) {
  while (dtors_ != d) {
    Dtor* x = dtors_;
    dtors_ = x->prev;
    x->fn(x->obj);
  }
}

void Arena::reset() {
  destroyTo(nullptr);
  if (chunks_.empty()) return;
  for (std::size_t i = 1; i < chunks_.size(); ++i) {
    unpoison(chunks_[i].base, chunks_[i].size);
    ::operator delete(chunks_[i].base);
  }
  chunks_.resize(1);
  chunk_ = 0;
  cur_ = chunks_[0].base;
  left_ = chunks_[0].size;
}

void Arena::release(const Mark& m) {
  destroyTo(m.dtors);
  // Marked before the first chunk: every chunk made since goes back.
  std::size_t first = m.cur == nullptr ? 0 : m.chunk + 1;
  if (m.cur != nullptr) poison(m.cur, m.left);
  if (cur_ != nullptr)
    for (std::size_t i = first; i <= chunk_ && i < chunks_.size(); ++i) poison(chunks_[i].base, chunks_[i].size);
  chunk_ = m.chunk;
  cur_ = m.cur;
  left_ = m.left;
}

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
  std::size_t pad = (std::size_t(0) - reinterpret_cast<std::uintptr_t>(cur_)) & (align - 1);
  if (cur_ == nullptr || pad + size > left_) {
    // Chunks left over by a release are taken again in order; a chunk too
    // small for this object is skipped, and the new one goes after it.
    std::size_t next = cur_ == nullptr ? 0 : chunk_ + 1;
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
  unpoison(p, size);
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
    if (marks.back().left == leftBehind()) arena.release(marks.back().arena);
    marks.pop_back();
  }
}

// The next position, or further on where everything queued waits for a
// position there and only ASCII stands between, so that stepping would have
// reached it with nothing done on the way.
Int Machine::nextPosition() const {
  Int to = pos + chLen;
  if (chLen == 0) return to;
  Int wake = static_cast<Int>(input.size());
  for (const Task& t : next) {
    if (!t.node->waits) return to;
    wake = std::min(wake, t.a);
  }
  if (wake <= to) return to;
  for (Int i = to; i < wake; ++i)
    if (static_cast<unsigned char>(input[static_cast<std::size_t>(i)]) >= 0x80) return to;
  return wake;
}

bool Machine::run() {
  for (;;) {
    closeMarks();
    if (cur.empty()) {
      if (next.empty()) return false;
      pos = nextPosition();
      decode();
      memoHere.clear();
      std::reverse(next.begin(), next.end());
      std::swap(cur, next);
    }
    Task t = cur.back();
    cur.pop_back();
    const Mark start{cur.size(), leftBehind(), arena.mark()};
    Arena::Mark kept = start.arena;
    std::size_t left = start.left, queued = start.cur;
    // What the chain made after its last step that queued work or left a
    // shared reading behind is reachable from nothing once the chain ends.
    while (t.node) {
      t = t.node->step(*this, t.k, t.a, t.b);
      std::size_t l = leftBehind();
      if (l != left || cur.size() != queued) {
        left = l;
        queued = cur.size();
        kept = arena.mark();
      }
    }
    arena.release(kept);
    // A chain that forked nothing is done: its mark would close at once and
    // give back no more than the release above. Only forks need it kept.
    if (cur.size() != start.cur) marks.push_back(start);
    if (yielded) {
      yielded = false;
      return true;
    }
  }
}

namespace {
// Machines kept per thread between runs. A lease that ends after the
// thread's pool is gone frees its machine.
struct MachinePool {
  std::vector<std::unique_ptr<Machine>> free;
  static inline __attribute__((tls_model("initial-exec"))) constinit thread_local bool alive = false;
  MachinePool() { alive = true; }
  ~MachinePool() { alive = false; }
};
__attribute__((tls_model("initial-exec"))) thread_local MachinePool pool;
}  // namespace

MachineLease::MachineLease(std::string_view in, Int start) {
  if (!pool.free.empty()) {
    m_ = pool.free.back().release();
    pool.free.pop_back();
    // Reset when it went back to the pool: only the input is new.
    m_->input = in;
    m_->pos = start;
    m_->decode();
  } else {
    m_ = new Machine(in, start);
  }
}

MachineLease::~MachineLease() {
  if (m_ == nullptr) return;
  std::unique_ptr<Machine> m(m_);
  if (MachinePool::alive && pool.free.size() < 8) {
    m->reset({}, 0);
    pool.free.push_back(std::move(m));
  }
}

namespace {
// The spare lives in a thread-local object with a destructor, whose first
// use per thread goes through the TLS resolver; later uses take the plain
// pointer, at a fixed offset from the thread pointer (initial-exec, as the
// platform's other per-thread caches: the library is linked at start-up).
struct CountSpareChars {
  std::vector<Char> v;
  ~CountSpareChars();
};
__attribute__((tls_model("initial-exec"))) constinit thread_local CountSpareChars* countSpareHere = nullptr;
thread_local CountSpareChars countSpareChars;
CountSpareChars::~CountSpareChars() { countSpareHere = nullptr; }
std::vector<Char>* countSpare() {
  if (countSpareHere == nullptr) countSpareHere = &countSpareChars;
  return &countSpareHere->v;
}
}  // namespace

std::vector<Char> takeChars() { return std::move(*countSpare()); }

void keepChars(std::vector<Char>& v) {
  // Bounded, so that one long count does not keep its storage for the thread.
  if (v.capacity() == 0 || v.capacity() > 64) return;
  std::vector<Char>* s = countSpare();
  if (v.capacity() > s->capacity()) {
    v.clear();
    s->swap(v);
  }
}

std::vector<Char> CountCharsNode::Chars::make() const {
  std::vector<Char> out = takeChars();
  out.clear();
  out.reserve(s.size());
  Char c;
  for (std::size_t i = 0; int len = decodeAt(s, i, c); i += static_cast<std::size_t>(len)) out.push_back(c);
  return out;
}

const GotCharNode GotCharNode::instance{};

Task GotCharNode::step(Machine& m, FrameBase* k, Int, Int b) const {
  return frameOf<Char>(k)->apply(m, static_cast<Char>(b));
}

Task CountCharsNode::step(Machine& m, FrameBase* k, Int a, Int b) const {
  if (b != 0) {
    if (m.pos != a) {
      m.suspend(this, k, a, b);
      return {};
    }
    return deliverPending(m, frameOf<std::vector<Char>>(k),
                          static_cast<const Pending<std::vector<Char>>*>(m.arena.make<Chars>(m.slice(b - 1, m.pos))));
  }
  if (n <= 0)
    return deliverPending(m, frameOf<std::vector<Char>>(k),
                          static_cast<const Pending<std::vector<Char>>*>(m.arena.make<Chars>(std::string_view())));
  std::size_t end = t->testRun(m.input, static_cast<std::size_t>(m.pos), n);
  if (end == std::string_view::npos) return {};
  m.suspend(this, k, static_cast<Int>(end), m.pos + 1);
  return {};
}

bool CountCharsNode::direct(std::string_view in, Int& pos, Maybe<std::vector<Char>>* out) const {
  std::size_t end = t->testRun(in, static_cast<std::size_t>(pos), n);
  if (end == std::string_view::npos) return false;
  if (out) out->emplace(Chars(in.substr(static_cast<std::size_t>(pos), end - static_cast<std::size_t>(pos))).make());
  pos = static_cast<Int>(end);
  return true;
}

bool StringNode::direct(std::string_view in, Int& pos, Maybe<String>* out) const {
  if (!in.substr(static_cast<std::size_t>(pos)).starts_with(s)) return false;
  // As the machine compares, a character at a time: s must end where one
  // of the input's characters does.
  auto i = static_cast<std::size_t>(pos);
  const std::size_t e = i + s.size();
  Char c;
  while (i < e) i += static_cast<std::size_t>(decodeAt(in, i, c));
  if (i != e) return false;
  pos += static_cast<Int>(s.size());
  if (out) out->emplace(s);
  return true;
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

bool StringNode::mayRead(const Machine& m) const {
  if (s.empty()) return true;
  auto n = static_cast<std::size_t>(m.chLen);
  return n != 0 && n <= s.size() && m.input.compare(static_cast<std::size_t>(m.pos), n, s, 0, n) == 0;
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

}  // namespace strata::platform::detail::readp
namespace strata::readp {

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
  static const ReadP<String> p(std::make_shared<const platform::detail::readp::LookNode>());
  return p;
}
ReadP<std::string_view> lookView() {
  static const ReadP<std::string_view> p(std::make_shared<const platform::detail::readp::LookViewNode>());
  return p;
}
ReadP<Unit> eof() {
  static const ReadP<Unit> p(std::make_shared<const platform::detail::readp::EofNode>());
  return p;
}
ReadP<Char> char_(Char c) { return satisfy(Is{c}); }
ReadP<String> string(String s) {
  return ReadP<String>(std::make_shared<const platform::detail::readp::StringNode>(std::move(s)));
}
ReadP<Unit> skipSpaces() {
  static const ReadP<Unit> p = skipWhile(Space{});
  return p;
}

}  // namespace strata::readp
