#include "strata/Text/PrettyPrint/ANSI/Fitter/Internal.hpp"

#include <cxxabi.h>
#include <sanitizer/asan_interface.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "strata/System/Console/ANSI/Codes.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"
#include "strata/NodePool.hpp"
#include "strata/StackRoom.hpp"

namespace strata::layoutdoc {

namespace {
using doc::Transform;

// ---------------------------------------------------------------------------
// The representation's own nodes.

// A node that stands for a constructor's node: it keeps the document it
// stands for once a caller looks (`view`, owned, possibly indirect again)
// and the constructor's node at the end of that chain (`resolved`).
struct Indirect : DocNode {
  mutable std::atomic<const DocNode*> view{nullptr};
  mutable std::atomic<const DocNode*> resolved{nullptr};
  explicit Indirect(DocKind k) : DocNode(k) {}
  ~Indirect() {
    if (const DocNode* v = view.load(std::memory_order_acquire)) Doc drop = Doc::adopt(v);
  }
};
// Doc::defer: the lazy value is the view.
struct Deferred : Indirect {
  Lazy<Doc> doc;
  explicit Deferred(Lazy<Doc> d) : Indirect(DocKind::Deferred), doc(std::move(d)) {}
};
// flatten and plain: source under transform. The layout carries the
// transform along instead of making the transformed document.
struct Transformed : Indirect {
  Doc source;
  Transform transform;
  // Where a layout keeps what it remembered from this node: its run's tag
  // and the record's index, read only by a run of that tag (Run below).
  mutable std::atomic<std::uint64_t> memo{0};
  Transformed(Doc s, Transform t) : Indirect(DocKind::Transformed), source(std::move(s)), transform(t) {}
};
// align d: d with the nesting set to the column where it starts.
struct AlignNode : Indirect {
  Doc doc;
  explicit AlignNode(Doc d) : Indirect(DocKind::Align), doc(std::move(d)) {}
};
// width d f, and fill and fillBreak, whose functions of the width are known.
enum class WidthMode : std::uint8_t { Call, Fill, FillBreak };
struct WidthNode : Indirect {
  Doc doc;
  WidthMode mode;
  Int n;                           // Fill, FillBreak
  Maybe<Function<Doc(Int)>> f;     // Call
  WidthNode(Doc d, WidthMode m, Int k, Maybe<Function<Doc(Int)>> g)
      : Indirect(DocKind::Width), doc(std::move(d)), mode(m), n(k), f(std::move(g)) {}
};
// The fold of made elements with a separator (none for hcat): Cat d1 (Cat
// sep (Cat d2 ...)) ending in the last element; the elements follow the node.
struct SepNode : Indirect {
  Doc sep;  // null: beside
  std::uint32_t count;
  SepNode(Doc s, std::uint32_t n) : Indirect(DocKind::Sep), sep(std::move(s)), count(n) {}
  const Doc* items() const { return reinterpret_cast<const Doc*>(this + 1); }
  Doc* items() { return reinterpret_cast<Doc*>(this + 1); }
  static std::size_t bytes(std::uint32_t n) { return sizeof(SepNode) + n * sizeof(Doc); }
};
static_assert(sizeof(SepNode) % alignof(Doc) == 0);
// A fold's document from element `from` on, as a caller's look meets it.
struct SepFromNode : Indirect {
  Doc base;
  std::uint32_t from;
  SepFromNode(Doc b, std::uint32_t i) : Indirect(DocKind::SepFrom), base(std::move(b)), from(i) {}
};
// The fold of a list whose cells are not made yet: made as the layout
// reaches them.
struct FoldNode : Indirect {
  Doc sep;
  List<Doc> ds;
  FoldNode(Doc s, List<Doc> l) : Indirect(DocKind::Fold), sep(std::move(s)), ds(std::move(l)) {}
};

// ---------------------------------------------------------------------------
// Node storage: the thread's pool, one count per node, released by a loop.

template <class N, class... A>
Doc make(A&&... a) {
  void* p = kiln::nodeAllocate<N>();
  try {
    return Doc::adopt(::new (p) N(std::forward<A>(a)...));
  } catch (...) {
    kiln::nodeFree<N>(p);
    throw;
  }
}

void* sepAllocate(std::size_t bytes) {
  return bytes <= kiln::poolMaxSize ? kiln::poolAllocate(bytes) : ::operator new(bytes);
}
void sepFree(void* p, std::size_t bytes) noexcept {
  if (bytes <= kiln::poolMaxSize) kiln::poolFree(p, bytes);
  else ::operator delete(p);
}
// A SepNode over items[0..n), n >= 2.
template <class It>
Doc makeSep(Doc sep, It items, std::uint32_t n) {
  const std::size_t bytes = SepNode::bytes(n);
  void* p = sepAllocate(bytes);
  auto* s = ::new (p) SepNode(std::move(sep), n);
  for (std::uint32_t j = 0; j < n; ++j) ::new (static_cast<void*>(s->items() + j)) Doc(std::move(items[j]));
  // (the elements are Docs, whose moves and copies do not throw)
  return Doc::adopt(s);
}

template <class N>
void destroyAs(DocNode* n) noexcept {
  static_cast<N*>(n)->~N();
  kiln::nodeFree<N>(n);
}
// A text written: its node freed bare when nobody else holds it.
void dropText(Doc& d) noexcept {
  if (d.raw()->refs.load(std::memory_order_relaxed) == 1) destroyAs<doc::Text>(const_cast<DocNode*>(std::move(d).detach()));
  else d = Doc(nullptr);
}
void destroyNode(void* p) noexcept {
  auto* n = static_cast<DocNode*>(p);
  switch (n->kind) {
    case DocKind::Fail:
    case DocKind::Empty:
    case DocKind::Line: return destroyAs<DocNode>(n);
    case DocKind::Char: return destroyAs<doc::Char>(n);
    case DocKind::Text: return destroyAs<doc::Text>(n);
    case DocKind::FlatAlt:
    case DocKind::Cat:
    case DocKind::Union: return destroyAs<doc::Pair>(n);
    case DocKind::Nest: return destroyAs<doc::Nest>(n);
    case DocKind::Column:
    case DocKind::Nesting: return destroyAs<doc::IntFn>(n);
    case DocKind::Columns: return destroyAs<doc::Columns>(n);
    case DocKind::Color: return destroyAs<doc::Color>(n);
    case DocKind::Intensify: return destroyAs<doc::Intensify>(n);
    case DocKind::Italicize: return destroyAs<doc::Italicize>(n);
    case DocKind::Underline: return destroyAs<doc::Underline>(n);
    case DocKind::RestoreFormat: return destroyAs<doc::RestoreFormat>(n);
    case DocKind::Deferred: return destroyAs<Deferred>(n);
    case DocKind::Transformed: return destroyAs<Transformed>(n);
    case DocKind::Align: return destroyAs<AlignNode>(n);
    case DocKind::Width: return destroyAs<WidthNode>(n);
    case DocKind::SepFrom: return destroyAs<SepFromNode>(n);
    case DocKind::Fold: return destroyAs<FoldNode>(n);
    case DocKind::Sep: {
      auto* s = static_cast<SepNode*>(n);
      const std::size_t bytes = SepNode::bytes(s->count);
      for (std::uint32_t j = 0; j < s->count; ++j) s->items()[j].~Doc();
      s->~SepNode();
      return sepFree(s, bytes);
    }
  }
}

// A node that lives as long as the process: the shared constants. Copies
// of one count nothing, so threads that share it write nothing to it.
Doc immortal(Doc d) {
  auto* n = const_cast<DocNode*>(d.raw());
  n->immortal = true;
  n->refs.store(2, std::memory_order_relaxed);  // never the sole owner's
  return d;
}
const DocNode* emptyNode() {
  static const DocNode* const n = std::move(immortal(make<DocNode>(DocKind::Empty))).detach();
  return n;
}
}  // namespace

namespace {
// The nodes whose last count went while a node's destruction runs on this
// thread, destroyed by that destruction's loop after it: dropping a deep
// document runs in a loop, and a node's release is a store here, without
// a call into another library. A handful in place; more, for a wide node,
// in a vector made for that release.
struct Reaper {
  static constexpr int kInline = 64;
  const DocNode* slots[kInline] = {};
  int n = 0;
  bool running = false;
  std::vector<const DocNode*>* more = nullptr;

  void push(const DocNode* d) {
    if (n < kInline) [[likely]] {
      slots[n++] = d;
      return;
    }
    if (!more) more = new std::vector<const DocNode*>();
    more->push_back(d);
  }
  bool pop(const DocNode*& d) {
    if (n > 0) [[likely]] {
      d = slots[--n];
      return true;
    }
    if (more && !more->empty()) {
      d = more->back();
      more->pop_back();
      return true;
    }
    return false;
  }
};
constinit thread_local __attribute__((tls_model("initial-exec"))) Reaper reaper;

// A count of a node's part given up: the part, when that was its last,
// waits on the reaper.
inline void dropPart(Reaper& r, const Doc& part) {
  const DocNode* c = std::move(const_cast<Doc&>(part)).detach();
  if (c && !c->immortal && kiln::countRelease(c->refs)) r.push(c);
}
// Destroys n, its parts' counts given up in the reaper's loop (the common
// nodes inline; the others through their destructors, whose documents come
// back here).
void reap(Reaper& r, const DocNode* cn) {
  auto* n = const_cast<DocNode*>(cn);
  switch (n->kind) {
    case DocKind::FlatAlt:
    case DocKind::Cat:
    case DocKind::Union: {
      auto* p = static_cast<doc::Pair*>(n);
      dropPart(r, p->first);
      dropPart(r, p->second);
      return destroyAs<doc::Pair>(n);
    }
    case DocKind::Nest:
      dropPart(r, static_cast<doc::Nest*>(n)->doc);
      return destroyAs<doc::Nest>(n);
    case DocKind::Intensify:
      dropPart(r, static_cast<doc::Intensify*>(n)->doc);
      return destroyAs<doc::Intensify>(n);
    case DocKind::Color:
      dropPart(r, static_cast<doc::Color*>(n)->doc);
      return destroyAs<doc::Color>(n);
    case DocKind::Transformed:
      dropPart(r, static_cast<Transformed*>(n)->source);
      return destroyAs<Transformed>(n);
    case DocKind::Align:
      dropPart(r, static_cast<AlignNode*>(n)->doc);
      return destroyAs<AlignNode>(n);
    case DocKind::Width:
      dropPart(r, static_cast<WidthNode*>(n)->doc);
      return destroyAs<WidthNode>(n);
    case DocKind::Sep: {
      auto* x = static_cast<SepNode*>(n);
      dropPart(r, x->sep);
      for (std::uint32_t j = 0; j < x->count; ++j) dropPart(r, x->items()[j]);
      return destroyNode(n);
    }
    default:
      return destroyNode(n);
  }
}
}  // namespace

void Doc::release(const DocNode* n) noexcept {
  Reaper& r = reaper;
  if (r.running) return r.push(n);
  r.running = true;
  do reap(r, n);
  while (r.pop(n));
  delete std::exchange(r.more, nullptr);
  r.running = false;
}

Doc::Doc() : p_(emptyNode()) {}

Doc Doc::fromLazy(Lazy<Doc> d) { return make<Deferred>(std::move(d)); }

// ---------------------------------------------------------------------------
// Constructors.

const Doc Fail_ = immortal(make<DocNode>(DocKind::Fail));
const Doc Empty_ = Doc();
const Doc Line = immortal(make<DocNode>(DocKind::Line));

Doc Char_(Char c) { return make<doc::Char>(c); }
Doc Text_(Int length, String s) { return make<doc::Text>(length, std::move(s)); }
Doc FlatAlt(Doc a, Doc b) { return make<doc::Pair>(DocKind::FlatAlt, std::move(a), std::move(b)); }
Doc Cat(Doc a, Doc b) { return make<doc::Pair>(DocKind::Cat, std::move(a), std::move(b)); }
Doc Nest(Int i, Doc d) { return make<doc::Nest>(i, std::move(d)); }
Doc Union(Doc a, Doc b) { return make<doc::Pair>(DocKind::Union, std::move(a), std::move(b)); }
Doc Column(Function<Doc(Int)> f) { return make<doc::IntFn>(DocKind::Column, std::move(f)); }
Doc Columns(Function<Doc(Maybe<Int>)> f) { return make<doc::Columns>(std::move(f)); }
Doc Nesting(Function<Doc(Int)> f) { return make<doc::IntFn>(DocKind::Nesting, std::move(f)); }
Doc Color_(ConsoleLayer l, ColorIntensity i, Color c, Doc d) { return make<doc::Color>(l, i, c, std::move(d)); }
Doc Intensify(ConsoleIntensity t, Doc d) { return make<doc::Intensify>(t, std::move(d)); }
Doc Italicize(Bool b, Doc d) { return make<doc::Italicize>(b, std::move(d)); }
Doc Underline(Underlining u, Doc d) { return make<doc::Underline>(u, std::move(d)); }
Doc RestoreFormat(Maybe<StyleFg> fg, Maybe<StyleFg> bg, Maybe<ConsoleIntensity> in, Maybe<Bool> it,
                  Maybe<Underlining> un) {
  return make<doc::RestoreFormat>(doc::Style{fg, bg, in, it, un});
}

// ---------------------------------------------------------------------------
// flatten and plain as a caller sees them.

namespace {
// The document inside a style node, or null for another node.
const Doc* styledDoc(const DocNode& n) {
  switch (n.kind) {
    case DocKind::Color: return &static_cast<const doc::Color&>(n).doc;
    case DocKind::Intensify: return &static_cast<const doc::Intensify&>(n).doc;
    case DocKind::Italicize: return &static_cast<const doc::Italicize&>(n).doc;
    case DocKind::Underline: return &static_cast<const doc::Underline&>(n).doc;
    default: return nullptr;
  }
}
// The style node n over another document.
Doc restyled(const DocNode& n, Doc d) {
  switch (n.kind) {
    case DocKind::Color: {
      auto& c = static_cast<const doc::Color&>(n);
      return Color_(c.layer, c.intensity, c.color, std::move(d));
    }
    case DocKind::Intensify: return Intensify(static_cast<const doc::Intensify&>(n).intensity, std::move(d));
    case DocKind::Italicize: return Italicize(static_cast<const doc::Italicize&>(n).italics, std::move(d));
    default: return Underline(static_cast<const doc::Underline&>(n).underlining, std::move(d));
  }
}

Doc transformed(Transform t, Doc x) {
  if (t.identity()) return x;
  return make<Transformed>(std::move(x), t);
}

// The Column, Columns or Nesting node n with t applied to its function's
// results after the transforms it already applies.
Doc withTransform(const DocNode& n, Transform t) {
  if (n.kind == DocKind::Columns) {
    auto& c = static_cast<const doc::Columns&>(n);
    const Transform all = t.after(c.transform);
    auto b = c.base;
    return make<doc::Columns>(Function<Doc(Maybe<Int>)>([b, all](Maybe<Int> w) { return transformed(all, b(w)); }), b,
                              all);
  }
  auto& c = static_cast<const doc::IntFn&>(n);
  const Transform all = t.after(c.transform);
  auto b = c.base;
  return make<doc::IntFn>(n.kind, Function<Doc(Int)>([b, all](Int a) { return transformed(all, b(a)); }), b, all);
}

// One step of t on x's node (x resolved): the node's parts get t in turn,
// as they are looked at.
Doc transformNode(Transform t, const Doc& x) {
  const DocNode& n = x.node();
  switch (n.kind) {
    case DocKind::Cat:
    case DocKind::Union:
    case DocKind::FlatAlt: {
      auto& p = static_cast<const doc::Pair&>(n);
      if (t.flat > 0) {
        if (n.kind == DocKind::Union) return transformed(t, p.first);
        // The flat form is not flattened by this flatten.
        if (n.kind == DocKind::FlatAlt) return transformed(Transform{t.flat - 1, t.plain}, p.second);
      }
      return make<doc::Pair>(n.kind, transformed(t, p.first), transformed(t, p.second));
    }
    case DocKind::Nest: {
      auto& p = static_cast<const doc::Nest&>(n);
      return Nest(p.indent, transformed(t, p.doc));
    }
    case DocKind::Line:
      return t.flat > 0 ? Fail_ : Doc(x);
    case DocKind::Column:
    case DocKind::Columns:
    case DocKind::Nesting:
      return withTransform(n, t);
    case DocKind::Color:
    case DocKind::Intensify:
    case DocKind::Italicize:
    case DocKind::Underline:
      if (t.plain) return transformed(t, *styledDoc(n));
      return restyled(n, transformed(t, *styledDoc(n)));
    case DocKind::RestoreFormat:
      return t.plain ? Empty_ : Doc(x);
    default:
      return x;
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// The representation's nodes as a caller sees them.

namespace {
Doc foldSep(const Doc& sep, List<Doc> ds);
Doc alignView(const Doc& d);
Doc widthView(const WidthNode& w);

// The document a fold node stands for from element j on: element j, then
// the separator and the rest. The rest of a SepNode is made once, over a
// copy of its later elements, so that the nodes a look makes never hold the
// node whose view holds them.
Doc sepView(const Doc& sep, const Doc& item, Doc rest) {
  if (sep.raw()) rest = Cat(sep, std::move(rest));
  return Cat(item, std::move(rest));
}
struct Copied {
  const Doc* p;
  Doc operator[](std::uint32_t j) const { return p[j]; }
};

// One step of the chain: what t stands for. Transformed reads its source's
// node, which the caller has resolved.
Doc makeView(const Indirect* t) {
  switch (t->kind) {
    case DocKind::Transformed: {
      auto* x = static_cast<const Transformed*>(t);
      return transformNode(x->transform, x->source);
    }
    case DocKind::Align: return alignView(static_cast<const AlignNode*>(t)->doc);
    case DocKind::Width: return widthView(*static_cast<const WidthNode*>(t));
    case DocKind::Sep: {
      auto* x = static_cast<const SepNode*>(t);
      Doc rest = x->count == 2 ? x->items()[1]
                               : make<SepFromNode>(makeSep(x->sep, Copied{x->items() + 1}, x->count - 1), 0);
      return sepView(x->sep, x->items()[0], std::move(rest));
    }
    case DocKind::SepFrom: {
      auto* x = static_cast<const SepFromNode*>(t);
      auto& b = static_cast<const SepNode&>(*x->base.raw());
      const std::uint32_t j = x->from;
      if (j + 1 == b.count) return b.items()[j];
      Doc rest = j + 2 == b.count ? b.items()[j + 1] : make<SepFromNode>(x->base, j + 1);
      return sepView(b.sep, b.items()[j], std::move(rest));
    }
    default: {  // Fold
      auto* x = static_cast<const FoldNode*>(t);
      if (x->ds.null()) return Empty_;
      List<Doc> rest = x->ds.tail();
      if (rest.null()) return x->ds.head();
      Doc r = foldSep(x->sep, std::move(rest));
      if (x->sep.raw()) r = Cat(x->sep, std::move(r));
      return Cat(x->ds.head(), std::move(r));
    }
  }
}

// The next node of t's chain, made once and kept.
const DocNode* viewOf(const Indirect* t) {
  if (t->kind == DocKind::Deferred) return static_cast<const Deferred*>(t)->doc.force().raw();
  if (const DocNode* v = t->view.load(std::memory_order_acquire)) return v;
  Doc made = makeView(t);
  const DocNode* expected = nullptr;
  if (t->view.compare_exchange_strong(expected, made.raw(), std::memory_order_acq_rel)) return std::move(made).detach();
  return expected;  // another thread's, the same document
}

const Indirect* unresolvedIndirect(const DocNode* n) {
  if (n->kind < DocKind::Deferred) return nullptr;
  auto* d = static_cast<const Indirect*>(n);
  return d->resolved.load(std::memory_order_acquire) ? nullptr : d;
}
// The source a Transformed node's view reads, while not resolved.
const Indirect* pendingSource(const Indirect* t) {
  if (t->kind != DocKind::Transformed) return nullptr;
  return unresolvedIndirect(static_cast<const Transformed*>(t)->source.raw());
}

// The constructor's node at the end of d's chain, by a loop over a stack of
// the nodes still to resolve: the sources their views read, and the
// indirect nodes their views give. Each gets its node recorded.
const DocNode& resolve(const Indirect* d) {
  // The common case first: nothing to resolve before, a constructor's node after.
  if (!pendingSource(d)) {
    const DocNode* r = viewOf(d);
    if (r->kind < DocKind::Deferred) {
      d->resolved.store(r, std::memory_order_release);
      return *r;
    }
  }
  // One stack per thread: a computation that resolves another document
  // works above this one's entries and leaves them as it found them, and the
  // stack's storage is kept from one resolution to the next.
  thread_local std::vector<const Indirect*> stack;
  const std::size_t base = stack.size();
  struct Trim {
    std::size_t to;
    ~Trim() { stack.resize(to); }
  } trim{base};
  stack.push_back(d);
  while (stack.size() > base) {
    const Indirect* t = stack.back();
    if (t->resolved.load(std::memory_order_acquire)) {
      stack.pop_back();
      continue;
    }
    if (const Indirect* s = pendingSource(t)) {
      stack.push_back(s);
      continue;
    }
    const DocNode* r = viewOf(t);
    if (r->kind >= DocKind::Deferred) {
      auto* rd = static_cast<const Indirect*>(r);
      const DocNode* f = rd->resolved.load(std::memory_order_acquire);
      if (!f) {
        stack.push_back(rd);
        continue;
      }
      r = f;
    }
    t->resolved.store(r, std::memory_order_release);
    stack.pop_back();
  }
  return *d->resolved.load(std::memory_order_acquire);
}
}  // namespace

const DocNode& Doc::indirect(const DocNode* n) {
  auto* d = static_cast<const Indirect*>(n);
  if (const DocNode* r = d->resolved.load(std::memory_order_acquire)) return *r;
  return resolve(d);
}

// ---------------------------------------------------------------------------
// Primitives, in the order they build on each other.

Doc char_(Char c) { return c == U'\n' ? line : Char_(c); }
namespace {
// The characters of s: its bytes when all are ASCII, as most texts are.
Int lengthOf(std::string_view s) {
  // (eight bytes at a time, the last ones in a move that may overlap)
  const char* p = s.data();
  const std::size_t n = s.size();
  std::uint64_t any = 0;
  if (n >= 8) {
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + j, 8);
      any |= w;
    }
    std::uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    any |= w;
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    any = a | b;
  } else {
    for (std::size_t j = 0; j < n; ++j) any |= static_cast<unsigned char>(p[j]);
  }
  return (any & 0x8080808080808080ull) == 0 ? Int(n) : charLength(s);
}
}  // namespace
Doc text(std::string_view s) { return s.empty() ? Empty_ : make<doc::Text>(lengthOf(s), s); }

Doc string(std::string_view s) {
  if (s.empty()) return Empty_;
  // Right-nested from the end, so a text of many lines builds in a loop.
  std::vector<std::string_view> parts;  // texts; an empty view stands for a newline
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t nl = s.find('\n', pos);
    if (nl == pos) {
      parts.emplace_back();
      pos = nl + 1;
    } else {
      std::size_t end = nl == std::string_view::npos ? s.size() : nl;
      parts.push_back(s.substr(pos, end - pos));
      pos = end;
    }
  }
  Doc acc = Empty_;
  for (auto p = parts.rbegin(); p != parts.rend(); ++p) acc = Cat(p->empty() ? line : text(*p), std::move(acc));
  return acc;
}

const Doc space = immortal(Char_(U' '));
const Doc line = immortal(FlatAlt(Line, space));
const Doc linebreak = immortal(FlatAlt(Line, Empty_));
const Doc hardline = Line;
const Doc softline = immortal(Union(flatten(line), line));
const Doc softbreak = immortal(Union(flatten(linebreak), linebreak));
const Doc empty = Empty_;
const Doc lparen = immortal(Char_(U'(')), rparen = immortal(Char_(U')')), langle = immortal(Char_(U'<')),
          rangle = immortal(Char_(U'>')), lbrace = immortal(Char_(U'{')), rbrace = immortal(Char_(U'}')),
          lbracket = immortal(Char_(U'[')), rbracket = immortal(Char_(U']')), squote = immortal(Char_(U'\'')),
          dquote = immortal(Char_(U'"')), semi = immortal(Char_(U';')), colon = immortal(Char_(U':')),
          comma = immortal(Char_(U',')), dot = immortal(Char_(U'.')), backslash = immortal(Char_(U'\\')),
          equals = immortal(Char_(U'='));

Doc beside(Doc x, Doc y) { return Cat(std::move(x), std::move(y)); }
Doc nest(Int i, Doc x) { return Nest(i, std::move(x)); }
Doc column(Function<Doc(Int)> f) { return Column(std::move(f)); }
Doc columns(Function<Doc(Maybe<Int>)> f) { return Columns(std::move(f)); }
Doc nesting(Function<Doc(Int)> f) { return Nesting(std::move(f)); }
Doc flatAlt(Doc x, Doc y) { return FlatAlt(std::move(x), std::move(y)); }

Doc flatten(Doc x) { return transformed(Transform{1, false}, std::move(x)); }

Doc group(Doc x) {
  Doc flat = flatten(x);
  return Union(std::move(flat), std::move(x));
}

Doc besideSpace(Doc x, Doc y) { return Cat(std::move(x), Cat(space, std::move(y))); }
Doc besideLine(Doc x, Doc y) { return Cat(std::move(x), Cat(line, std::move(y))); }
Doc besideSoftline(Doc x, Doc y) { return Cat(std::move(x), Cat(softline, std::move(y))); }
Doc besideLinebreak(Doc x, Doc y) { return Cat(std::move(x), Cat(linebreak, std::move(y))); }
Doc besideSoftbreak(Doc x, Doc y) { return Cat(std::move(x), Cat(softbreak, std::move(y))); }

// ---------------------------------------------------------------------------
// Lists.

namespace {
// Documents gathered for one node, most often a handful.
class DocRun {
 public:
  DocRun() = default;
  DocRun(const DocRun&) = delete;
  DocRun& operator=(const DocRun&) = delete;
  ~DocRun() {
    for (std::uint32_t j = 0; j < std::min(n_, kInline); ++j) slot(j).~Doc();
  }
  void push(Doc d) {
    if (n_ < kInline) ::new (static_cast<void*>(raw_ + n_ * sizeof(Doc))) Doc(std::move(d));
    else more_.push_back(std::move(d));
    ++n_;
  }
  std::uint32_t size() const { return n_; }
  Doc& operator[](std::uint32_t j) { return j < kInline ? slot(j) : more_[j - kInline]; }

 private:
  static constexpr std::uint32_t kInline = 16;
  Doc& slot(std::uint32_t j) { return *std::launder(reinterpret_cast<Doc*>(raw_ + j * sizeof(Doc))); }
  alignas(Doc) unsigned char raw_[kInline * sizeof(Doc)];
  std::uint32_t n_ = 0;
  std::vector<Doc> more_;
};

// The fold of items (not empty) with sep: the element alone, or one node.
Doc sepOf(const Doc& sep, DocRun& items) {
  if (items.size() == 1) return std::move(items[0]);
  struct At {
    DocRun* r;
    Doc& operator[](std::uint32_t j) const { return (*r)[j]; }
  };
  return makeSep(sep, At{&items}, items.size());
}

// fold with a separator from the right, the rest deferred: the elements a
// list has made are folded at once into one node; from the first cell not
// made on, the fold is made as the layout reaches it, so an endless list
// folds and a long one is folded only as far as the layout reaches.
Doc foldSep(const Doc& sep, List<Doc> ds) {
  if (!ds.made()) return make<FoldNode>(sep, std::move(ds));
  if (ds.null()) return Empty_;
  DocRun items;
  for (;;) {
    List<Doc> rest = ds.tail();
    if (!rest.made()) {
      // Whether ds's head is the last element is not known yet.
      items.push(make<FoldNode>(sep, std::move(ds)));
      break;
    }
    items.push(ds.head());
    if (rest.null()) break;
    ds = std::move(rest);
  }
  return sepOf(sep, items);
}

// fold with a caller's function: from the right, the rest deferred.
Doc foldWith(const Function<Doc(Doc, Doc)>& f, List<Doc> ds) {
  if (ds.null()) return Empty_;
  List<Doc> rest = ds.tail();
  if (rest.null()) return ds.head();
  return f(ds.head(), Doc::defer([f, rest = std::move(rest)] { return foldWith(f, rest); }));
}
const Doc kBeside = Doc(nullptr);
}  // namespace

Doc fold(Function<Doc(Doc, Doc)> f, List<Doc> ds) { return foldWith(f, std::move(ds)); }
Doc hcat(List<Doc> ds) { return foldSep(kBeside, std::move(ds)); }
Doc hsep(List<Doc> ds) { return foldSep(space, std::move(ds)); }
Doc vsep(List<Doc> ds) { return foldSep(line, std::move(ds)); }
Doc fillSep(List<Doc> ds) { return foldSep(softline, std::move(ds)); }
Doc sep(List<Doc> ds) { return group(vsep(std::move(ds))); }
Doc vcat(List<Doc> ds) { return foldSep(linebreak, std::move(ds)); }
Doc fillCat(List<Doc> ds) { return foldSep(softbreak, std::move(ds)); }
Doc cat(List<Doc> ds) { return group(vcat(std::move(ds))); }

List<Doc> punctuate(Doc p, List<Doc> ds) {
  return List<Doc>::lazy([p = std::move(p), ds = std::move(ds)]() -> List<Doc> {
    if (ds.null()) return ds;
    List<Doc> rest = ds.tail();
    if (rest.null()) return ds;
    return cons(Cat(ds.head(), p), punctuate(p, rest));
  });
}

Doc encloseSep(Doc l, Doc r, Doc s, List<Doc> ds) {
  if (ds.null()) return Cat(std::move(l), std::move(r));
  if (ds.tail().null()) return Cat(std::move(l), Cat(ds.head(), std::move(r)));
  // A list made to its end: the items at once.
  DocRun items;
  for (List<Doc> xs = ds;;) {
    if (!xs.made()) break;
    if (xs.null()) {
      Doc vc = sepOf(linebreak, items);
      return align(Cat(group(std::move(vc)), std::move(r)));
    }
    items.push(Cat(items.size() == 0 ? l : s, xs.head()));
    xs = xs.tail();
  }
  List<Doc> seps = cons(std::move(l), repeat(std::move(s)));
  List<Doc> zipped = zipWith([](const Doc& p, const Doc& d) { return Cat(p, d); }, std::move(seps), std::move(ds));
  return align(Cat(cat(std::move(zipped)), std::move(r)));
}
Doc list(List<Doc> ds) { return encloseSep(lbracket, rbracket, comma, std::move(ds)); }
Doc tupled(List<Doc> ds) { return encloseSep(lparen, rparen, comma, std::move(ds)); }
Doc semiBraces(List<Doc> ds) { return encloseSep(lbrace, rbrace, semi, std::move(ds)); }

namespace {
Doc foldSepOf(const Doc& sep, std::initializer_list<Doc> ds) {
  if (ds.size() == 0) return Empty_;
  if (ds.size() == 1) return *ds.begin();
  return makeSep(sep, ds.begin(), std::uint32_t(ds.size()));
}
}  // namespace
Doc hcat(std::initializer_list<Doc> ds) { return foldSepOf(kBeside, ds); }
Doc hsep(std::initializer_list<Doc> ds) { return foldSepOf(space, ds); }
Doc vsep(std::initializer_list<Doc> ds) { return foldSepOf(line, ds); }
Doc fillSep(std::initializer_list<Doc> ds) { return foldSepOf(softline, ds); }
Doc sep(std::initializer_list<Doc> ds) { return group(vsep(ds)); }
Doc vcat(std::initializer_list<Doc> ds) { return foldSepOf(linebreak, ds); }
Doc fillCat(std::initializer_list<Doc> ds) { return foldSepOf(softbreak, ds); }
Doc cat(std::initializer_list<Doc> ds) { return group(vcat(ds)); }
Doc encloseSep(Doc l, Doc r, Doc s, std::initializer_list<Doc> ds) {
  if (ds.size() == 0) return Cat(std::move(l), std::move(r));
  if (ds.size() == 1) return Cat(std::move(l), Cat(*ds.begin(), std::move(r)));
  DocRun items;
  for (const Doc& d : ds) items.push(Cat(items.size() == 0 ? l : s, d));
  return align(Cat(group(sepOf(linebreak, items)), std::move(r)));
}
Doc list(std::initializer_list<Doc> ds) { return encloseSep(lbracket, rbracket, comma, ds); }
Doc tupled(std::initializer_list<Doc> ds) { return encloseSep(lparen, rparen, comma, ds); }
Doc semiBraces(std::initializer_list<Doc> ds) { return encloseSep(lbrace, rbrace, semi, ds); }

Doc enclose(Doc l, Doc r, Doc x) { return Cat(std::move(l), Cat(std::move(x), std::move(r))); }
Doc parens(Doc x) { return enclose(lparen, rparen, std::move(x)); }
Doc angles(Doc x) { return enclose(langle, rangle, std::move(x)); }
Doc braces(Doc x) { return enclose(lbrace, rbrace, std::move(x)); }
Doc brackets(Doc x) { return enclose(lbracket, rbracket, std::move(x)); }
Doc squotes(Doc x) { return enclose(squote, squote, std::move(x)); }
Doc dquotes(Doc x) { return enclose(dquote, dquote, std::move(x)); }

// ---------------------------------------------------------------------------
// Alignment.

namespace {
// align and width by their rules, for a caller who looks at the node.
Doc alignView(const Doc& d) {
  return Column([d](Int k) { return Nesting([d, k](Int i) { return Nest(k - i, d); }); });
}
// fill and fillBreak's results for a width w.
Doc padding(WidthMode m, Int n, Int w) {
  if (m == WidthMode::FillBreak && w > n) return nest(n, linebreak);
  return w < n ? text(spaces(n - w)) : Empty_;
}
Doc widthView(const WidthNode& w) {
  Doc d = w.doc;
  Function<Doc(Int)> f = w.mode == WidthMode::Call ? *w.f : Function<Doc(Int)>([m = w.mode, n = w.n](Int x) {
    return padding(m, n, x);
  });
  return Column([d, f](Int k1) { return Cat(d, Column([f, k1](Int k2) { return f(k2 - k1); })); });
}
}  // namespace

Doc align(Doc d) { return make<AlignNode>(std::move(d)); }
Doc hang(Int i, Doc d) { return align(nest(i, std::move(d))); }
Doc indent(Int i, Doc d) { return hang(i, Cat(text(spaces(i)), std::move(d))); }
Doc width(Doc d, Function<Doc(Int)> f) { return make<WidthNode>(std::move(d), WidthMode::Call, 0, Just(std::move(f))); }
Doc fill(Int n, Doc d) { return make<WidthNode>(std::move(d), WidthMode::Fill, n, Nothing); }
Doc fillBreak(Int n, Doc d) { return make<WidthNode>(std::move(d), WidthMode::FillBreak, n, Nothing); }

String spaces(Int n) { return n > 0 ? String(static_cast<std::size_t>(n), ' ') : String(); }
String indentation(Int n) { return spaces(n); }

Doc int_(Int x) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return make<doc::Text>(Int(r.ptr - buf), std::string_view(buf, std::size_t(r.ptr - buf)));
}
Doc integer(const Integer& x) { return text(show(x)); }
Doc float_(Float x) { return text(show(x)); }
Doc double_(Double x) { return text(show(x)); }
Doc rational(const Rational& x) { return text(show(x)); }
Doc bool_(Bool b) { return text(b ? "True" : "False"); }

// ---------------------------------------------------------------------------
// Items and streams.

namespace {
using consolestyle::Background;
using consolestyle::Foreground;

// The layout's style state, packed: 0 in a field stands for absent.
struct Style {
  std::uint8_t fg = 0, bg = 0, intensity = 0, italics = 0, underlining = 0;
  bool operator==(const Style&) const = default;
  Int bits() const {
    return Int(fg) | Int(bg) << 8 | Int(intensity) << 16 | Int(italics) << 24 | Int(underlining) << 32;
  }
  static Style of(Int b) {
    auto at = [b](int s) { return std::uint8_t((Word64(b) >> s) & 0xff); };
    return Style{at(0), at(8), at(16), at(24), at(32)};
  }
};
std::uint8_t packColor(ColorIntensity i, Color c) { return std::uint8_t(1 + int(i) * 8 + int(c)); }
StyleFg unpackColor(std::uint8_t v) { return {ColorIntensity((v - 1) / 8), Color((v - 1) % 8)}; }
Style packStyle(const doc::Style& s) {
  Style p;
  if (s.foreground) p.fg = packColor(s.foreground->first, s.foreground->second);
  if (s.background) p.bg = packColor(s.background->first, s.background->second);
  if (s.intensity) p.intensity = std::uint8_t(1 + int(*s.intensity));
  if (s.italics) p.italics = std::uint8_t(1 + int(*s.italics));
  if (s.underlining) p.underlining = std::uint8_t(1 + int(*s.underlining));
  return p;
}

// The fields of Style a style item sets, after kRestore: Reset and then
// every field present.
enum SgrTag : std::uint8_t { kRestore, kFg, kBg, kIntensity, kItalics, kUnderlining };
void appendSetting(std::vector<SGR>& out, SgrTag tag, const Style& st) {
  switch (tag) {
    case kFg: {
      auto [i, c] = unpackColor(st.fg);
      return out.push_back(consolestyle::SetColor(Foreground, i, c));
    }
    case kBg: {
      auto [i, c] = unpackColor(st.bg);
      return out.push_back(consolestyle::SetColor(Background, i, c));
    }
    case kIntensity: return out.push_back(consolestyle::SetConsoleIntensity(ConsoleIntensity(st.intensity - 1)));
    case kItalics: return out.push_back(consolestyle::SetItalicized(st.italics == 2));
    case kUnderlining: return out.push_back(consolestyle::SetUnderlining(Underlining(st.underlining - 1)));
    case kRestore: break;
  }
}
std::vector<SGR> settingsOf(SgrTag tag, const Style& st) {
  std::vector<SGR> out;
  if (tag != kRestore) {
    appendSetting(out, tag, st);
    return out;
  }
  out.push_back(consolestyle::Reset);
  if (st.fg) appendSetting(out, kFg, st);
  if (st.bg) appendSetting(out, kBg, st);
  if (st.intensity) appendSetting(out, kIntensity, st);
  if (st.italics) appendSetting(out, kItalics, st);
  if (st.underlining) appendSetting(out, kUnderlining, st);
  return out;
}

// One laid-out item. A style item is its tag and the style it writes (or,
// from a stream cell, the settings themselves).
struct Item {
  SimpleDocKind kind = SimpleDocKind::SEmpty;
  SgrTag tag = kRestore;
  Style st;
  Char ch = 0;
  Int n = 0;  // SText's length, SLine's indentation
  std::string_view s;
  Doc keep = Doc(nullptr);  // owner of s
  const std::vector<SGR>* sgrs = nullptr;
};

// Spaces for the padding of fill, as a text that needs no node.
constexpr std::size_t kSpaces = 128;
constexpr std::array<char, kSpaces> kSpaceRun = [] {
  std::array<char, kSpaces> a{};
  for (char& c : a) c = ' ';
  return a;
}();
Item spacesItem(Int count) {
  Item it;
  it.kind = SimpleDocKind::SText;
  it.n = count;
  if (count <= Int(kSpaces)) {
    it.s = std::string_view(kSpaceRun.data(), std::size_t(count));
  } else {
    it.keep = Text_(count, spaces(count));
    it.s = static_cast<const doc::Text*>(it.keep.raw())->string;
  }
  return it;
}

[[noreturn]] void sfailError(Int line) {
  error("@SFail@ can not appear uncaught in a rendered @SimpleDoc@",
        CallStack{{"error", SrcLoc{"layoutdoc", "Text.PrettyPrint.ANSI.Fitter.Internal",
                                   "./Text/PrettyPrint/ANSI/Fitter/Internal", line, 31, line, 36}}});
}

// The escape texts of the style items one display meets: a layout writes
// few distinct ones (a setting, the restores of a few styles).
class Codes {
 public:
  const String& of(const Item& it) {
    if (it.sgrs) return last_ = consolecontrol::setSGRCode(*it.sgrs);
    return of(it.tag, it.st);
  }
  const String& of(SgrTag tag, const Style& st) {
    const Int key = st.bits() << 8 | tag;
    for (std::size_t j = 0; j < used_; ++j)
      if (slots_[j].first == key) return slots_[j].second;
    auto& slot = slots_[used_ < slots_.size() ? used_++ : next_++ % slots_.size()];
    slot = {key, consolecontrol::setSGRCode(settingsOf(tag, st))};
    return slot.second;
  }

 private:
  std::array<std::pair<Int, String>, 8> slots_;
  std::size_t used_ = 0, next_ = 0;
  String last_;
};

// Where a display writes: a string, or, for a handle, a buffer written in
// large pieces: a write per item would be a system call per item. On a
// terminal every line goes out as it ends. An engine drained here writes
// its items' text at once, and cuts back what a failed test wrote; a
// handle gets only the text before every running test.
class TextOut {
 public:
  TextOut(String& out, Int failLine) : out_(out), failLine_(failLine) {}
  TextOut(const Handle& h, String& buf, Int failLine) : out_(buf), h_(&h), failLine_(failLine) {}
  // A display's text keeps what was written, however the stream ended.
  ~TextOut() {
    if (!h_) spill();
  }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  void chr(Char c) {
    if (c < 0x80) {
      room(1);
      b_[n_++] = char(c);
    } else {
      spill();
      encodeChar(c, out_);
    }
  }
  void text(std::string_view s) {
    const std::size_t m = s.size();
    room(m);
    char* p = b_.get() + n_;
    if (m <= 16) {
      // Short texts, the most, in fixed moves.
      if (m >= 8) {
        std::memcpy(p, s.data(), 8);
        std::memcpy(p + m - 8, s.data() + m - 8, 8);
      } else if (m >= 4) {
        std::memcpy(p, s.data(), 4);
        std::memcpy(p + m - 4, s.data() + m - 4, 4);
      } else {
        for (std::size_t j = 0; j < m; ++j) p[j] = s[j];
      }
    } else {
      std::memcpy(p, s.data(), m);
    }
    n_ += m;
  }
  void spaces(Int n) {
    const auto m = static_cast<std::size_t>(n);
    room(m);
    std::memset(b_.get() + n_, ' ', m);
    n_ += m;
  }
  void line(Int i) {
    const auto m = static_cast<std::size_t>(i > 0 ? i : 0);
    room(m + 1);
    b_[n_] = '\n';
    std::memset(b_.get() + n_ + 1, ' ', m);
    n_ += m + 1;
    lined_ = true;
  }
  void sgr(SgrTag tag, const Style& st) { text(codes_.of(tag, st)); }
  std::size_t size() const { return out_.size() + n_; }
  void cut(std::size_t n) {
    if (n >= out_.size()) {
      n_ = n - out_.size();
    } else {
      out_.resize(n);
      n_ = 0;
    }
  }
  // An SFail: ErrorCall after the text before it.
  [[noreturn]] void fail() {
    flush();
    sfailError(failLine_);
  }
  // The text so far is final.
  void ready() {
    if (!h_) return;
    if (lined_) {
      lined_ = false;
      // Only a stream with a line break asks the handle what it is.
      if (!looked_) {
        looked_ = true;
        terminal_ = hIsTerminalDevice(*h_);
      }
      if (terminal_) return flush();
    }
    if (out_.size() + n_ >= kChunk) flush();
  }
  void flush() {
    spill();
    if (!h_ || out_.empty()) return;
    hPutBuf(*h_, out_.data(), Int(out_.size()));
    out_.clear();
  }

  // Writes the item; false at the end of the stream.
  bool put(const Item& it) {
    switch (it.kind) {
      case SimpleDocKind::SFail:
        fail();
      case SimpleDocKind::SEmpty:
        flush();
        return false;
      case SimpleDocKind::SChar:
        chr(it.ch);
        break;
      case SimpleDocKind::SText:
        text(it.s);
        break;
      case SimpleDocKind::SLine:
        line(it.n);
        break;
      case SimpleDocKind::SSGR:
        text(codes_.of(it));
        break;
    }
    ready();
    return true;
  }

 private:
  static constexpr std::size_t kChunk = std::size_t(64) << 10, kBuffer = std::size_t(16) << 10;
  // The text goes to a buffer of its own first, in short moves, and on to
  // out_ in runs.
  void room(std::size_t m) {
    if (cap_ - n_ < m) [[unlikely]]
      grow(m);
  }
  [[gnu::noinline]] void grow(std::size_t m) {
    spill();
    if (cap_ < m || !b_) {
      cap_ = std::max(kBuffer, m);
      b_.reset(new char[cap_]);
    }
  }
  void spill() {
    if (n_ == 0) return;
    out_.append(b_.get(), n_);
    n_ = 0;
  }
  std::unique_ptr<char[]> b_;
  std::size_t n_ = 0, cap_ = 0;
  String& out_;
  const Handle* h_ = nullptr;
  Int failLine_;
  bool lined_ = false, looked_ = false, terminal_ = false;
  Codes codes_;
};

// What makes the items of a stream: the layout engines. The engine of a
// stream is held by its last cell not made yet, and moves on to the next.
struct Producer {
  std::atomic<std::uint32_t> refs{1};
  virtual ~Producer() = default;
  // The next item (true), or (false) the stream the rest continues as: a
  // caller's test passed on it. Interrupted by the thread's cancellation,
  // the engine is as it was before the call.
  virtual bool pull(Item& out, SimpleDoc& then) = 0;
  // The items to o as they are made, to the end (true) or (false) to the
  // stream a caller's test passed on.
  virtual bool drainTo(TextOut& o, SimpleDoc& then) = 0;
};
void releaseProducer(Producer* p) noexcept {
  if (p && kiln::countRelease(p->refs)) delete p;
}
}  // namespace

struct SCell : SCellHead {
  enum : std::uint8_t { Pending, Running, Done, Failed };
  std::atomic<std::uint8_t> state{Done};
  SimpleDocKind kind = SimpleDocKind::SEmpty;
  Char ch = 0;
  Int n = 0;  // SText's length, SLine's indentation
  std::string_view s;
  Doc keep = Doc(nullptr);  // owner of s
  std::vector<SGR> sgr;
  SimpleDoc rest;
  Producer* producer = nullptr;  // a pending cell's engine (one count)
  std::exception_ptr failure;
  ~SCell() { releaseProducer(producer); }
};

namespace {
void destroyCell(void* p) noexcept {
  auto* c = static_cast<SCell*>(p);
  c->~SCell();
  kiln::nodeFree<SCell>(c);
}
SCell* newCell() { return ::new (kiln::nodeAllocate<SCell>()) SCell(); }
SimpleDoc pendingCell(Producer* p) {
  SCell* c = newCell();
  c->state.store(SCell::Pending, std::memory_order_relaxed);
  c->producer = p;
  return SimpleDoc::adopt(c);
}
SCell& cellOf(const SimpleDoc& s) { return *static_cast<SCell*>(s.head()); }

const SCell& emptyCell() {
  static const SCell* const c = newCell();
  return *c;
}

void unclaim(SCell& c) {
  c.state.store(SCell::Pending, std::memory_order_release);
  c.state.notify_all();
}
// Brings c to Done or Failed; true when this thread claimed it, which then
// runs its production. Another thread's run is waited for.
bool claim(SCell& c) {
  std::uint8_t st = c.state.load(std::memory_order_acquire);
  for (;;) {
    if (st == SCell::Done) return false;
    if (st == SCell::Failed) std::rethrow_exception(c.failure);
    if (st == SCell::Pending && c.state.compare_exchange_strong(st, SCell::Running, std::memory_order_acq_rel))
      return true;
    if (st == SCell::Running) {
      c.state.wait(SCell::Running, std::memory_order_acquire);
      st = c.state.load(std::memory_order_acquire);
    }
  }
}

void fillCell(SCell& c, Item&& it) {
  c.kind = it.kind;
  c.ch = it.ch;
  c.n = it.n;
  c.s = it.s;
  c.keep = std::move(it.keep);
  if (it.kind == SimpleDocKind::SSGR) c.sgr = settingsOf(it.tag, it.st);
}
void copyCell(SCell& c, const SCell& o) {
  c.kind = o.kind;
  c.ch = o.ch;
  c.n = o.n;
  c.s = o.s;
  c.keep = o.keep;
  c.sgr = o.sgr;
  c.rest = o.rest;
}

const SCell& forcedCell(const SimpleDoc& s);

// Runs c's production: its engine's next item, and the rest pending on the
// same engine.
void produce(SCell& c) {
  Producer* p = c.producer;
  Item it;
  SimpleDoc then;
  if (p->pull(it, then)) {
    const bool more = it.kind != SimpleDocKind::SEmpty && it.kind != SimpleDocKind::SFail;
    fillCell(c, std::move(it));
    c.producer = nullptr;
    if (more) c.rest = pendingCell(p);
    else releaseProducer(p);
    return;
  }
  // The stream a caller's test passed on is the rest, shared with the test.
  copyCell(c, forcedCell(then));
  c.producer = nullptr;
  releaseProducer(p);
}

void force(SCell& c) {
  if (!claim(c)) return;
  try {
    produce(c);
  } catch (abi::__forced_unwind&) {
    unclaim(c);
    throw;
  } catch (...) {
    c.failure = std::current_exception();
    releaseProducer(std::exchange(c.producer, nullptr));
    c.state.store(SCell::Failed, std::memory_order_release);
    c.state.notify_all();
    throw;
  }
  c.state.store(SCell::Done, std::memory_order_release);
  c.state.notify_all();
}

const SCell& forcedCell(const SimpleDoc& s) {
  if (!s.head()) return emptyCell();
  SCell& c = cellOf(s);
  if (c.state.load(std::memory_order_acquire) != SCell::Done) force(c);
  return c;
}

SimpleDoc doneCell(SimpleDocKind k, SimpleDoc rest) {
  SCell* c = newCell();
  c->kind = k;
  c->rest = std::move(rest);
  return SimpleDoc::adopt(c);
}
}  // namespace

void SimpleDoc::release(SCellHead* c) noexcept { kiln::releaseLater(static_cast<SCell*>(c), &destroyCell); }
const SCell& SimpleDoc::forced() const { return forcedCell(*this); }
SimpleDocKind SimpleDoc::kind() const { return forced().kind; }
Char SimpleDoc::ch() const { return forced().ch; }
Int SimpleDoc::length() const { return forced().n; }
std::string_view SimpleDoc::string() const { return forced().s; }
Int SimpleDoc::indent() const { return forced().n; }
const std::vector<SGR>& SimpleDoc::sgrs() const { return forced().sgr; }
const SimpleDoc& SimpleDoc::rest() const { return forced().rest; }

const SimpleDoc SFail = [] {
  SimpleDoc s = doneCell(SimpleDocKind::SFail, SimpleDoc());
  kiln::countRetain(s.head()->refs);  // lives as long as the process
  return s;
}();
const SimpleDoc SEmpty{};

SimpleDoc SChar(Char c, SimpleDoc rest) {
  SimpleDoc s = doneCell(SimpleDocKind::SChar, std::move(rest));
  cellOf(s).ch = c;
  return s;
}
SimpleDoc SText(Int length, String str, SimpleDoc rest) {
  SimpleDoc s = doneCell(SimpleDocKind::SText, std::move(rest));
  SCell& c = cellOf(s);
  c.n = length;
  c.keep = Text_(length, std::move(str));
  c.s = static_cast<const doc::Text*>(c.keep.raw())->string;
  return s;
}
SimpleDoc SLine(Int indent, SimpleDoc rest) {
  SimpleDoc s = doneCell(SimpleDocKind::SLine, std::move(rest));
  cellOf(s).n = indent;
  return s;
}
SimpleDoc SSGR(std::vector<SGR> settings, SimpleDoc rest) {
  SimpleDoc s = doneCell(SimpleDocKind::SSGR, std::move(rest));
  cellOf(s).sgr = std::move(settings);
  return s;
}

Docs Cons(Int indent, Doc d, Docs rest) {
  return Docs(makeShared<const DocsCell>(DocsCell{indent, std::move(d), std::move(rest)}));
}

// ---------------------------------------------------------------------------
// Layout.

Bool fits1(Int, Int, Int v, SimpleDoc s) {
  for (;;) {
    if (v < 0) return false;
    switch (s.kind()) {
      case SimpleDocKind::SFail:
        return false;
      case SimpleDocKind::SEmpty:
      case SimpleDocKind::SLine:
        return true;
      case SimpleDocKind::SChar:
        v -= 1;
        break;
      case SimpleDocKind::SText:
        v -= s.length();
        break;
      case SimpleDocKind::SSGR:
        break;
    }
    SimpleDoc next = s.rest();
    s = std::move(next);
  }
}

Bool fitsR(Int p, Int m, Int v, SimpleDoc s) {
  for (;;) {
    if (v < 0) return false;
    switch (s.kind()) {
      case SimpleDocKind::SFail:
        return false;
      case SimpleDocKind::SEmpty:
        return true;
      case SimpleDocKind::SLine:
        if (!(m < s.indent())) return true;
        v = p - s.indent();
        break;
      case SimpleDocKind::SChar:
        v -= 1;
        break;
      case SimpleDocKind::SText:
        v -= s.length();
        break;
      case SimpleDocKind::SSGR:
        break;
    }
    SimpleDoc next = s.rest();
    s = std::move(next);
  }
}

const FitsTest fits1Test{&fits1};
const FitsTest fitsRTest{&fitsR};

Int ribbonWidth(Float fraction, Int w) {
  Float q = std::nearbyint(static_cast<Float>(w) * fraction);  // ties to even in the default mode
  if (!(q > 0)) return 0;  // also NaN
  if (q >= static_cast<Float>(w)) return w > 0 ? w : 0;
  Int r = static_cast<Int>(q);
  return r < 0 ? 0 : r > w ? w : r;
}

namespace {

Int satAdd(Int a, Int b) {
  Int r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
  return r;
}
Int satSub(Int a, Int b) {
  Int r;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
  return r;
}

// ---------------------------------------------------------------------------
// The engine's work list.

// A stack whose push and pop are inline (a vector's push is a call once
// its growth path is in it).
template <class T>
class Stack {
 public:
  Stack() = default;
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  ~Stack() {
    truncate(0);
    std::allocator<T>().deallocate(b_, std::size_t(cap_ - b_));
  }
  std::size_t size() const { return std::size_t(e_ - b_); }
  bool empty() const { return e_ == b_; }
  T& back() { return e_[-1]; }
  T& operator[](std::size_t j) { return b_[j]; }
  const T& operator[](std::size_t j) const { return b_[j]; }
  T* begin() { return b_; }
  T* end() { return e_; }
  template <class... A>
  [[gnu::always_inline]] T& emplace_back(A&&... a) {
    if (e_ == cap_) [[unlikely]]
      return emplaceGrown(T(std::forward<A>(a)...));
    T* p = ::new (static_cast<void*>(e_)) T(std::forward<A>(a)...);
    ++e_;
    return *p;
  }
  [[gnu::always_inline]] void push_back(T x) { emplace_back(std::move(x)); }
  [[gnu::always_inline]] void pop_back() {
    --e_;
    e_->~T();
  }
  void truncate(std::size_t n) {
    while (size() > n) pop_back();
  }
  void clear() { truncate(0); }
  // Grows to n elements, the new ones default-made.
  void extend(std::size_t n) {
    while (size() < n) emplace_back();
  }

 private:
  [[gnu::noinline]] T& emplaceGrown(T x) {
    const std::size_t n = size(), c = n ? 2 * n : 16;
    T* nb = std::allocator<T>().allocate(c);
    for (std::size_t j = 0; j < n; ++j) {
      ::new (static_cast<void*>(nb + j)) T(std::move(b_[j]));
      b_[j].~T();
    }
    std::allocator<T>().deallocate(b_, std::size_t(cap_ - b_));
    b_ = nb;
    e_ = nb + n;
    cap_ = nb + c;
    return emplace_back(std::move(x));
  }
  T* b_ = nullptr;
  T* e_ = nullptr;
  T* cap_ = nullptr;
};

// A sequence in blocks that never move: its elements keep their addresses
// as it grows, and growing copies nothing (a vector of millions of records
// doubles through fresh pages, copying each time). Blocks stay until the
// sequence goes; then the first few go to the thread's spares, so that a
// run of small layouts (a caller's fit test makes one a stream it walks)
// does not map and unmap blocks of 16-147 KB each time.
template <class T>
class Chunked {
 public:
  static constexpr std::size_t kShift = 10, kBlock = std::size_t(1) << kShift, kSpares = 4;
  Chunked() = default;
  Chunked(const Chunked&) = delete;
  Chunked& operator=(const Chunked&) = delete;
  ~Chunked() {
    clear();
    for (T* b : blocks_) {
      if (!sparesGone_ && spares().blocks.size() < kSpares) {
        // A spare is out of bounds to a stale pointer as a freed block is.
        ASAN_POISON_MEMORY_REGION(b, kBlock * sizeof(T));
        spares().blocks.push_back(b);
      } else {
        std::allocator<T>().deallocate(b, kBlock);
      }
    }
  }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T& operator[](std::size_t j) { return blocks_[j >> kShift][j & (kBlock - 1)]; }
  const T& operator[](std::size_t j) const { return blocks_[j >> kShift][j & (kBlock - 1)]; }
  T& back() { return (*this)[n_ - 1]; }
  template <class... A>
  T& emplace_back(A&&... a) {
    if ((n_ >> kShift) == blocks_.size()) blocks_.push_back(block());
    T* p = blocks_[n_ >> kShift] + (n_ & (kBlock - 1));
    ::new (static_cast<void*>(p)) T(std::forward<A>(a)...);
    ++n_;
    return *p;
  }
  void push_back(T x) { emplace_back(std::move(x)); }
  void pop_back() {
    --n_;
    (*this)[n_].~T();
  }
  void clear() { truncate(0); }
  void truncate(std::size_t to) {
    while (n_ > to) pop_back();
  }

 private:
  struct Spares {
    std::vector<T*> blocks;
    ~Spares() {
      for (T* b : blocks) {
        ASAN_UNPOISON_MEMORY_REGION(b, kBlock * sizeof(T));
        std::allocator<T>().deallocate(b, kBlock);
      }
      sparesGone_ = true;
    }
  };
  // A sequence that outlives the thread's spares (one held by a static
  // object, gone after the thread's objects) frees its blocks itself.
  static constinit inline thread_local bool sparesGone_ = false;
  static Spares& spares() {
    static thread_local Spares s;
    return s;
  }
  static T* block() {
    if (sparesGone_ || spares().blocks.empty()) return std::allocator<T>().allocate(kBlock);
    T* b = spares().blocks.back();
    spares().blocks.pop_back();
    ASAN_UNPOISON_MEMORY_REGION(b, kBlock * sizeof(T));
    return b;
  }

  std::vector<T*> blocks_;
  std::size_t n_ = 0;
};

// What a part of the work list is besides a document to lay out: the
// separator before element `aux` of a fold, the end of width's document
// (started at column `aux`), or the restoring style item after a styled
// document (the style's bits in `aux`).
enum class Mark : std::uint8_t { Doc, SepNext, WidthEnd, Restore };

// A document still to be laid out, with the nesting in force for it, the
// flattenings applied to it and whether its styles are dropped. flatten and
// plain are carried here as counts, so laying out a flattened document makes
// no new documents and the levels of a nested one see the same nodes.
// (Its copies and moves are written out to be inline in the engine's large
// loop, where the compiler would otherwise call them.)
struct Part {
  Doc doc;
  Int indent, flat, aux;
  Mark mark;
  bool plain;
  [[gnu::always_inline]] Part(Doc d = Doc(nullptr), Int i = 0, Int f = 0, Int a = 0, Mark m = Mark::Doc,
                              bool p = false) noexcept
      : doc(std::move(d)), indent(i), flat(f), aux(a), mark(m), plain(p) {}
  [[gnu::always_inline]] Part(const Part& o) noexcept
      : doc(o.doc), indent(o.indent), flat(o.flat), aux(o.aux), mark(o.mark), plain(o.plain) {}
  [[gnu::always_inline]] Part(Part&& o) noexcept
      : doc(std::move(o.doc)), indent(o.indent), flat(o.flat), aux(o.aux), mark(o.mark), plain(o.plain) {}
  [[gnu::always_inline]] Part& operator=(const Part& o) noexcept {
    doc = o.doc;
    fields(o);
    return *this;
  }
  [[gnu::always_inline]] Part& operator=(Part&& o) noexcept {
    doc = std::move(o.doc);
    fields(o);
    return *this;
  }

 private:
  [[gnu::always_inline]] void fields(const Part& o) noexcept {
    indent = o.indent;
    flat = o.flat;
    aux = o.aux;
    mark = o.mark;
    plain = o.plain;
  }
};
[[gnu::always_inline]] inline Part at(Int i, Doc d, Int flat, bool plain) {
  return Part{std::move(d), i, flat, 0, Mark::Doc, plain};
}

struct WorkCell;
// A persistent list of parts: a union's test keeps the list it started
// from, and a remembered descent's leftover is shared by every layout that
// takes it. Cells come from the thread's node pool.
class Work {
 public:
  Work() = default;  // empty
  explicit Work(WorkCell* c) noexcept : c_(c) {}
  Work(const Work& o) noexcept;
  Work(Work&& o) noexcept : c_(std::exchange(o.c_, nullptr)) {}
  Work& operator=(const Work& o) noexcept {
    Work t(o);
    std::swap(c_, t.c_);
    return *this;
  }
  Work& operator=(Work&& o) noexcept {
    Work t(std::move(o));
    std::swap(c_, t.c_);
    return *this;
  }
  ~Work();
  bool isNil() const { return !c_; }
  const WorkCell& cell() const { return *c_; }

 private:
  WorkCell* c_ = nullptr;
};
// The first part of a splice cell's parts and the parts after it.
struct Front {
  Part part;
  Work tail;
};
// A part, or (splice not empty) the parts of splice with their flattenings
// raised by shift; then rest. Splices let the rest a remembered descent left
// be shared by every layout that takes it; a splice nested in splices is
// opened once, its front kept for every layout that takes it again.
struct WorkCell {
  std::atomic<std::uint32_t> refs{1};
  Part part;
  Work splice;
  Int shift = 0;
  Work rest;
  mutable std::atomic<const Front*> front{nullptr};
  WorkCell(Part p, Work s, Int sh, Work r) : part(std::move(p)), splice(std::move(s)), shift(sh), rest(std::move(r)) {}
  WorkCell(const WorkCell&) = delete;
  WorkCell& operator=(const WorkCell&) = delete;
  ~WorkCell() { delete front.load(std::memory_order_acquire); }
};
void destroyWorkCell(void* p) noexcept {
  auto* c = static_cast<WorkCell*>(p);
  c->~WorkCell();
  kiln::nodeFree<WorkCell>(c);
}
Work::Work(const Work& o) noexcept : c_(o.c_) {
  if (c_) kiln::countRetain(c_->refs);
}
Work::~Work() {
  if (c_ && kiln::countRelease(c_->refs)) kiln::releaseLater(c_, &destroyWorkCell);
}

Work newWork(Part p, Work s, Int shift, Work rest) {
  return Work(::new (kiln::nodeAllocate<WorkCell>()) WorkCell(std::move(p), std::move(s), shift, std::move(rest)));
}
Work consWork(Part p, Work rest) { return newWork(std::move(p), Work(), 0, std::move(rest)); }
Work spliceWork(Work s, Int shift, Work rest) {
  if (s.isNil()) return rest;
  if (rest.isNil() && shift == 0) return s;
  return newWork(Part{}, std::move(s), shift, std::move(rest));
}

// The front of the splice cell c, computed with a loop down the splices
// first in it that have none yet, the innermost first.
const Front& frontOf(const WorkCell& c) {
  if (const Front* f = c.front.load(std::memory_order_acquire)) return *f;
  std::vector<const WorkCell*> chain{&c};
  for (;;) {
    const WorkCell& s = chain.back()->splice.cell();
    if (s.splice.isNil() || s.front.load(std::memory_order_acquire)) break;
    chain.push_back(&s);
  }
  while (!chain.empty()) {
    const WorkCell& y = *chain.back();
    chain.pop_back();
    const WorkCell& s = y.splice.cell();
    Front f;
    if (s.splice.isNil()) {
      f.part = s.part;
      f.tail = s.rest;
    } else {
      const Front& g = *s.front.load(std::memory_order_acquire);
      f.part = g.part;
      f.tail = g.tail;
    }
    f.part.flat += y.shift;
    f.tail = spliceWork(std::move(f.tail), y.shift, y.rest);
    auto* made = new Front(std::move(f));
    const Front* none = nullptr;
    if (!y.front.compare_exchange_strong(none, made, std::memory_order_acq_rel)) delete made;  // another thread's
  }
  return *c.front.load(std::memory_order_acquire);
}

// Takes the first part of w into out; false when w is empty.
bool popWork(Work& w, Part& out) {
  if (w.isNil()) return false;
  const WorkCell& c = w.cell();
  if (c.splice.isNil()) {
    out = c.part;
    Work r = c.rest;
    w = std::move(r);
    return true;
  }
  // The splice's own front is kept on it (shared); this cell is most often
  // made for one layout and taken once.
  const WorkCell& s = c.splice.cell();
  Work r;
  if (s.splice.isNil()) {
    out = s.part;
    r = spliceWork(s.rest, c.shift, c.rest);
  } else {
    const Front& f = frontOf(s);
    out = f.part;
    r = spliceWork(f.tail, c.shift, c.rest);
  }
  out.flat += c.shift;
  w = std::move(r);
  return true;
}

// ---------------------------------------------------------------------------
// Remembered descents.

// Where the engine's steps from a flatten or plain document lead, at one
// column, nesting and plainness: to a part the steps do not pass through (an
// item, a union to test, a style), or to nothing, leaving parts before the
// work list. Between one item and the next the column does not move, so a
// document reached again at the same place takes the same steps, whatever
// came before or follows; the flattening counts only at unions, alternatives
// of FlatAlt, and it moves every count by the same amount. Groups nested
// over alignment test each level's flat form from the same nodes with one
// flattening less than the level above: the record lets each test jump to
// its first item. Each level's flat form starts at a flatten, so only those
// are remembered (the nodes within a level, made anew by its functions,
// would not be met again).
struct MemoKey {
  const DocNode* node;
  Int k, i;
  bool plain;
  bool operator==(const MemoKey&) const = default;
};
struct MemoHash {
  std::size_t operator()(const MemoKey& m) const noexcept {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(m.node) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(m.k) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(m.i) * 0xD6E8FEB86659FD93ull + (h << 6) + (h >> 2) + m.plain;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
constexpr std::uint32_t kNoRecord = std::numeric_limits<std::uint32_t>::max();
struct Remembered {
  MemoKey key{};
  Doc from = Doc(nullptr);     // keeps the node of the key alive, so its address is not reused
  Int flat = 0;                // the flattenings the steps were taken under
  Int maxDown = 0, maxUp = 0;  // fewer or more flattenings that take the same steps
  Int steps = 0;
  Part stop;                   // doc null and no mark: the document gives nothing
  Work rest;                   // the parts left before the work list, flattenings as taken
  std::uint32_t next = kNoRecord;  // the run's record before this one for the same node
  std::uint32_t depth = 1;         // records of the node's chain up to this one
};
// Records are kept only for descents at least this long: short ones cost
// less to take again than to look up.
constexpr Int kRememberSteps = 24;
constexpr Int kUnbounded = std::numeric_limits<Int>::max() / 4;
// Records of one node a lookup walks; further ones are found by key.
constexpr std::uint32_t kChain = 8;

std::uint32_t newRunTag() {
  static std::atomic<std::uint32_t> next{0};
  for (;;)
    if (const std::uint32_t t = next.fetch_add(1, std::memory_order_relaxed) + 1) return t;
}

struct Run {
  Int w, r;
  FitsTest test;
  // fits1 and fitsR run inside the engine; another test is called.
  enum class Test : std::uint8_t { Other, Line, Smart } kind;
  // The run's remembered descents, in the order made. A node names its
  // newest record (the tag and index in its memo) and each record the one
  // before for the same node, so a lookup reads the node it is at; a chain
  // longer than kChain is also found by key. A tag from another run, or a
  // record of another node (tags repeat after 2^32 runs), is no record.
  std::uint32_t tag = newRunTag();
  mutable Chunked<Remembered> records;
  mutable std::unordered_map<MemoKey, std::uint32_t, MemoHash> overflow;
  // Only a caller's test gives a run several engines, which several threads
  // may drive; the records are then guarded.
  mutable std::mutex mu;
  Run(Int w0, Int r0, FitsTest t, Test k) : w(w0), r(r0), test(std::move(t)), kind(k) {}

  struct Guard {
    const Run& run;
    explicit Guard(const Run& r) : run(r) {
      if (run.kind == Test::Other) run.mu.lock();
    }
    ~Guard() {
      if (run.kind == Test::Other) run.mu.unlock();
    }
  };
  void remember(const Transformed& node, Remembered m) const {
    Guard g(*this);
    const auto idx = std::uint32_t(records.size());
    const std::uint64_t s = node.memo.load(std::memory_order_acquire);
    if (std::uint32_t(s >> 32) == tag && std::uint32_t(s) < idx && records[std::uint32_t(s)].key.node == &node) {
      m.next = std::uint32_t(s);
      m.depth = records[m.next].depth + 1;
    }
    const MemoKey key = m.key;
    const bool deep = m.depth > kChain;
    records.push_back(std::move(m));
    if (deep) overflow.insert_or_assign(key, idx);
    node.memo.store(std::uint64_t(tag) << 32 | idx, std::memory_order_release);
  }
  // The record for key at node; null when none. (Records do not move
  // and are not changed once made.)
  const Remembered* recall(const Transformed& node, const MemoKey& key) const {
    const std::uint64_t s = node.memo.load(std::memory_order_acquire);
    if (std::uint32_t(s >> 32) != tag) return nullptr;
    Guard g(*this);
    std::uint32_t idx = std::uint32_t(s);
    for (std::uint32_t j = 0; j < kChain && idx < records.size(); ++j) {
      const Remembered& r = records[idx];
      if (r.key.node != key.node) return nullptr;
      if (r.key == key) return &r;
      idx = r.next;
    }
    if (idx == kNoRecord || overflow.empty()) return nullptr;
    auto it = overflow.find(key);
    if (it == overflow.end()) return nullptr;
    return &records[it->second];
  }
};

bool stops(const Part& p) { return p.doc.raw() || p.mark != Mark::Doc; }

// x becomes the document a column, columns or nesting function gives at
// arg: the function's own when it carries no transform, else its base's,
// with the transform's flattening and plainness added to x.
template <class Fn, class Arg>
void enterFunction(Part& x, const Fn& c, Arg arg) {
  if (c.transform.identity()) {
    x.doc = c.fn(arg);
    return;
  }
  Doc r = c.base(arg);
  x.flat += c.transform.flat;
  x.plain = x.plain || c.transform.plain;
  x.doc = std::move(r);
}

// A part on the engine's stack, or (splice not nil) the parts of a
// remembered leftover, their flattenings raised by part.flat.
struct Entry {
  Part part;
  Work splice;
};
Entry spliceEntry(Work w, Int shift) { return Entry{Part{Doc(nullptr), 0, shift, 0, Mark::Doc, false}, std::move(w)}; }
// Takes the first part of the entry e into out; true when e is used up.
[[gnu::always_inline]] inline bool takeFrom(Entry& e, Part& out) {
  if (e.splice.isNil()) {
    out = std::move(e.part);
    return true;
  }
  const Int shift = e.part.flat;
  popWork(e.splice, out);
  out.flat += shift;
  return e.splice.isNil();
}

// The descents of the engine's steps towards one item: the documents it
// records where their steps lead, with the parts pushed since (on a stack
// of their own, so that each descent's leftover is a slice of it).
struct Open {
  Doc from = Doc(nullptr);
  MemoKey key;
  Int flat, start;
  std::size_t base;  // its first piece
  Int maxDown, maxUp;
};

// Whether the part's document is held by nobody else.
[[gnu::always_inline]] inline bool solo(const Part& x) {
  return x.doc.raw()->refs.load(std::memory_order_relaxed) == 1;
}

template <class E>
struct Descents {
  E& e;
  Chunked<Open>& os;
  Stack<Entry>& ps;
  Int steps = 0;

  explicit Descents(E& en) : e(en), os(en.opens), ps(en.pieces) {}
  ~Descents() {
    if (!os.empty()) [[unlikely]] os.clear();
    if (!ps.empty()) [[unlikely]] ps.clear();
  }
  Descents(const Descents&) = delete;
  Descents& operator=(const Descents&) = delete;

  bool tracking() const { return !os.empty(); }

  // A choice the steps made at a union or FlatAlt under `flat` flattenings.
  [[gnu::always_inline]] void decide(Int flat) {
    if (tracking()) [[unlikely]] decideOpen(flat);
  }
  void decideOpen(Int flat) {
    Open& o = os.back();
    if (flat > 0) o.maxDown = std::min(o.maxDown, flat - 1);
    else o.maxUp = std::min(o.maxUp, -flat);
  }
  [[gnu::always_inline]] void push(Part&& p) {
    if (tracking()) [[unlikely]] ps.push_back(Entry{std::move(p), Work()});
    else e.pushPart(std::move(p));
  }
  Work onto(std::size_t from, std::size_t to, Work w) const {
    for (std::size_t j = from; j < to; ++j) {
      Entry& p = ps[j];
      w = p.splice.isNil() ? consWork(std::move(p.part), std::move(w))
                           : spliceWork(std::move(p.splice), p.part.flat, std::move(w));
    }
    return w;
  }
  // The next part into out: the pieces first, closing the descents whose
  // own pieces are used up, which gave nothing.
  [[gnu::always_inline]] bool pop(Part& out) {
    if (!tracking()) [[likely]] return e.popPart(out);
    return popOpen(out);
  }
  bool popOpen(Part& out) {
    for (;;) {
      if (!tracking()) return e.popPart(out);
      if (ps.size() == os.back().base) {
        closeTop(Part{}, Work());
        continue;
      }
      if (takeFrom(ps.back(), out)) ps.pop_back();
      return true;
    }
  }
  void record(const Open& o, const Part& stop, const Work& rest) {
    if (steps - o.start < kRememberSteps) return;
    e.run->remember(static_cast<const Transformed&>(*o.key.node),
                    Remembered{o.key, o.from, o.flat, o.maxDown, o.maxUp, steps - o.start, stop, rest});
  }
  // Closes the innermost descent with its end and leftover, its limits
  // passed on to the one around it.
  void closeTop(const Part& stop, const Work& rest) {
    record(os.back(), stop, rest);
    const Int down = os.back().maxDown, up = os.back().maxUp;
    os.pop_back();
    if (tracking()) {
      os.back().maxDown = std::min(os.back().maxDown, down);
      os.back().maxUp = std::min(os.back().maxUp, up);
    }
  }
  // The pieces onto the engine's stack as they are, the descents dropped.
  void abandon() {
    for (Entry& p : ps) e.pushEntry(std::move(p));
    ps.clear();
    os.clear();
  }
  // The steps reached a part they do not pass through: every open descent
  // ends there, and the pieces go onto the stack.
  [[gnu::always_inline]] void finish(const Part& stop) {
    if (tracking()) [[unlikely]] finishOpen(stop);
  }
  void finishOpen(const Part& stop) {
    if (steps - os[0].start < kRememberSteps) return abandon();  // none long enough to keep
    Work acc;  // the innermost descent's leftover, then each enclosing one's
    std::size_t upTo = ps.size();
    while (tracking()) {
      const std::size_t from = os.back().base;
      Work seg = onto(from, upTo, Work());
      acc = acc.isNil() ? std::move(seg) : spliceWork(std::move(acc), 0, std::move(seg));
      upTo = from;
      closeTop(stop, acc);
    }
    ps.clear();
    e.pushSplice(std::move(acc), 0);
  }

  // At a node worth remembering: true when a record applies, the engine then
  // set to go on from its end; otherwise the node's descent is opened.
  bool visit(const Part& x, const DocNode* node) {
    const MemoKey key{node, e.k, x.indent, x.plain};
    if (const Remembered* m = e.run->recall(static_cast<const Transformed&>(*node), key)) {
      const Int d = x.flat - m->flat;
      if (-m->maxDown <= d && d <= m->maxUp) {
        jump(*m, d);
        return true;
      }
    }
    // A node nobody else holds is not met again: its descent is not kept
    // (and its parts are taken from it).
    if (solo(x)) return false;
    os.push_back(Open{x.doc, key, x.flat, steps, ps.size(), kUnbounded, kUnbounded});
    return false;
  }
  void jump(const Remembered& m, Int shift) {
    steps += m.steps;
    if (tracking()) {
      Open& o = os.back();
      o.maxDown = std::min(o.maxDown, m.maxDown + shift);
      o.maxUp = std::min(o.maxUp, m.maxUp - shift);
      if (!m.rest.isNil()) ps.push_back(spliceEntry(m.rest, shift));
    } else {
      e.pushSplice(m.rest, shift);
    }
    if (stops(m.stop)) {
      Part stop = m.stop;
      stop.flat += shift;
      e.then(std::move(stop));
    } else {
      e.has = false;
    }
  }
};

// The setting a style node writes, with the style state changed to match.
SgrTag styleStep(const DocNode& d, Style& s) {
  switch (d.kind) {
    case DocKind::Color: {
      auto& c = static_cast<const doc::Color&>(d);
      if (c.layer == Foreground) {
        s.fg = packColor(c.intensity, c.color);
        return kFg;
      }
      s.bg = packColor(c.intensity, c.color);
      return kBg;
    }
    case DocKind::Intensify:
      s.intensity = std::uint8_t(1 + int(static_cast<const doc::Intensify&>(d).intensity));
      return kIntensity;
    case DocKind::Italicize:
      s.italics = std::uint8_t(1 + int(static_cast<const doc::Italicize&>(d).italics));
      return kItalics;
    default:
      s.underlining = std::uint8_t(1 + int(static_cast<const doc::Underline&>(d).underlining));
      return kUnderlining;
  }
}

// A part whose node nobody else holds: its parts are moved out of it rather
// than counted again, and the node freed bare. (A union's test keeps copies
// of what it may go back to, and a remembered descent of its nodes, so what
// they hold is never taken.)
[[gnu::always_inline]] inline Doc grab(bool own, const Doc& d) { return own ? std::move(const_cast<Doc&>(d)) : Doc(d); }
// A fold node nobody else holds or has looked at goes on to the rest of
// its list in place (true) instead of a new node for it.
[[gnu::always_inline]] inline bool onward(const Part& x, const FoldNode& f, List<Doc>& rest) {
  if (!solo(x) || f.view.load(std::memory_order_relaxed)) return false;
  const_cast<FoldNode&>(f).ds = std::move(rest);
  return true;
}

// A union whose test is running: the state it started from, with its second
// alternative first (the stack as it was: its height, and the entries below
// it taken since, on the trail from `trail` on), where its first
// alternative's output starts (`out`: in the buffer, or in the text of a
// display) and its items on the walk log (`mark`), and the test's walk (the
// room and least indentation, as they are and as they were at the start).
struct Checkpoint {
  Part second;
  std::size_t height, trail, guard;
  Int n, k;
  Style st;
  std::size_t out, mark, pos;
  Int room, least;
  Int room0, least0;
};
struct Trailed {
  std::size_t at;
  Entry entry;
};
// What a test reads of an item.
struct Walked {
  SimpleDocKind kind;
  Int n;  // the width, or SLine's indentation
};

// The layout of renderFits: one engine per stream, its state a stack of
// parts with the first part held apart (cur) so that steps that only
// replace the first document touch no stack; n, the indentation of the
// current line; k, the column; the style. A union under fits1 or fitsR lays
// its first alternative out ahead while its test walks it; when the test
// passes what it made is the result and the engine goes on from where it
// stopped, so the first alternative is laid out once; when it fails that is
// dropped and the engine goes back to the union's state with the second
// alternative: the stack above the union's height is dropped and the
// entries below it taken since (kept on the trail as they are taken) are
// put back. Unions met while a test runs are tested in the same walk. The
// items go to a buffer that the stream's cells read, or, for a display that
// holds the stream alone, straight into its text.
// Between two items the engine's state is whole: a step cut short by the
// thread's cancellation leaves the part it was at to take again.
class Engine final : public Producer {
 public:
  Engine(std::shared_ptr<const Run> r, Part x, Work ds, Int n0, Int k0, Style s)
      : run(std::move(r)), has(true), cur(std::move(x)), n(n0), k(k0), st(s) {
    pushSplice(std::move(ds), 0);
  }

  bool pull(Item& out, SimpleDoc& then) override {
    for (;;) {
      if (read_ < readyEnd()) {
        take(out);
        return true;
      }
      if (!advance(then)) return false;
    }
  }
  bool drainTo(TextOut& o, SimpleDoc& then) override {
    // What a cell's look left made goes first, item by item.
    while (!(cps_.empty() && read_ == buf_.size())) {
      Item it;
      if (!pull(it, then)) return false;
      if (!o.put(it)) return true;
    }
    buf_.clear();
    read_ = 0;
    o_ = &o;
    struct Back {
      Engine& e;
      ~Back() { e.o_ = nullptr; }
    } back{*this};
    for (;;) {
      if (!advance(then)) return false;
      if (cps_.empty()) {
        if (ended_) {
          o.flush();
          return true;
        }
        o.ready();
      }
    }
  }

  // Used by Descents.
  std::shared_ptr<const Run> run;
  bool has;
  Part cur;
  Int n, k;
  Style st;
  Chunked<Open> opens;
  Stack<Entry> pieces;
  void then(Part x) {
    has = true;
    cur = std::move(x);
  }
  [[gnu::always_inline]] void pushPart(Part&& p) { stack_.emplace_back(Entry{std::move(p), Work()}); }
  void pushEntry(Entry e) { stack_.push_back(std::move(e)); }
  void pushSplice(Work w, Int shift) {
    if (!w.isNil()) stack_.push_back(spliceEntry(std::move(w), shift));
  }
  [[gnu::always_inline]] bool popPart(Part& out) {
    if (stack_.empty()) return false;
    const std::size_t j = stack_.size() - 1;
    Entry& e = stack_.back();
    if (j < guard_) trail_.push_back(Trailed{j, e});
    if (takeFrom(e, out)) stack_.pop_back();
    return true;
  }

 private:
  Stack<Entry> stack_;
  std::vector<Item> buf_;
  std::size_t read_ = 0;
  Chunked<Checkpoint> cps_;
  Chunked<Trailed> trail_;
  Chunked<Walked> log_;  // the items made while a test runs
  // Entries below this height are on the trail when taken: the greatest
  // height of a running test's union.
  std::size_t guard_ = 0;
  TextOut* o_ = nullptr;  // a display's text, written at once
  bool ended_ = false;    // an SEmpty was made (written when no test runs)

  // The look ahead of fits1 (probe below): its continuations, choices and
  // the steps it may take.
  struct ProbeCont {
    const DocNode* d;
    Int f, aux;
    std::int32_t next;
    Mark mark;
  };
  struct ProbeChoice {
    const DocNode* u;  // the union
    const DocNode* d;
    Int f;
    std::int32_t cont;
    std::size_t e;
    Int room, col;
  };
  static constexpr Int kProbeSteps = 512, kProbeCredit = 48, kProbeCreditMax = 4096, kProbeBackoff = 1024;
  // Steps the probes may take: earned at each union, spent by the probes
  // (so that they cost at most a few steps a union on average); after a
  // probe that could not decide, the next ones wait for twice as many
  // unions as the last wait (up to kProbeBackoff).
  Int probeCredit_ = kProbeCreditMax, probeSkip_ = 0, probeWait_ = 0;
  std::unique_ptr<ProbeCont[]> probeConts_;
  std::vector<ProbeChoice> probeChoices_;
  // The unions a probe found to fit on its way, with their columns, the
  // next one the layout reaches last: their tests are known.
  struct Known {
    const DocNode* u;
    Int col;
  };
  std::vector<Known> fitsAhead_;

  std::size_t readyEnd() const { return cps_.empty() ? buf_.size() : cps_[0].out; }
  void take(Item& out) {
    out = std::move(buf_[read_++]);
    if (read_ == buf_.size() && cps_.empty()) {
      buf_.clear();
      read_ = 0;
    }
  }
  // One step and the tests on what it made; false: a caller's test passed
  // (then is the rest).
  bool advance(SimpleDoc& then) {
    if (!step(then)) return false;
    if (!cps_.empty()) settle();
    return true;
  }

  // x's node, of type N, gives way to d: freed bare when x held it alone
  // (own: its parts were taken), else let go.
  template <class N>
  [[gnu::always_inline]] static void become(Part& x, bool own, Doc&& d) {
    if (own) {
      auto* shell = const_cast<DocNode*>(std::move(x.doc).detach());
      x.doc = std::move(d);
      destroyAs<N>(shell);
    } else {
      x.doc = std::move(d);
    }
  }

  // After an item: whether the step returns. For a cell it does, with the
  // item; a display's engine goes on, the tests run at once on what it
  // wrote, to the end of the stream.
  bool emitted() {
    if (!o_) return true;
    if (!cps_.empty()) settle();
    if (!cps_.empty()) return false;
    if (ended_) return true;
    o_->ready();
    return false;
  }

  // The items, to the buffer or the text, and to the walk log while a test
  // runs.
  Item& add(SimpleDocKind kind) {
    Item& it = buf_.emplace_back();
    it.kind = kind;
    return it;
  }
  void walked(SimpleDocKind kind, Int width) {
    if (!cps_.empty()) log_.push_back(Walked{kind, width});
  }
  void putChar(Char c) {
    if (o_) o_->chr(c);
    else add(SimpleDocKind::SChar).ch = c;
    k += 1;
    walked(SimpleDocKind::SChar, 1);
  }
  void putText(const doc::Text& t, Doc& keep) {
    k += t.length;
    walked(SimpleDocKind::SText, t.length);
    if (o_) {
      o_->text(t.string);
      dropText(keep);
    } else {
      Item& it = add(SimpleDocKind::SText);
      it.n = t.length;
      it.s = t.string;
      it.keep = std::move(keep);
    }
  }
  void putSpaces(Int count) {
    if (o_) o_->spaces(count);
    else buf_.push_back(spacesItem(count));
    k += count;
    walked(SimpleDocKind::SText, count);
  }
  void putLine(Int i) {
    if (!fitsAhead_.empty()) fitsAhead_.clear();  // (all met before the break)
    if (o_) o_->line(i);
    else add(SimpleDocKind::SLine).n = i;
    n = k = i;
    walked(SimpleDocKind::SLine, i);
  }
  void putStyle(SgrTag tag, const Style& s) {
    if (o_) {
      o_->sgr(tag, s);
    } else {
      Item& it = add(SimpleDocKind::SSGR);
      it.tag = tag;
      it.st = s;
    }
    walked(SimpleDocKind::SSGR, 0);
  }
  void putFail() {
    if (o_) {
      if (cps_.empty()) o_->fail();
    } else {
      add(SimpleDocKind::SFail);
    }
    walked(SimpleDocKind::SFail, 0);
  }
  void putEnd() {
    if (!o_) add(SimpleDocKind::SEmpty);
    ended_ = true;
    walked(SimpleDocKind::SEmpty, 0);
  }

  // The stack as one persistent list, which the engines of a caller's test
  // share; the stack is then that list's one entry.
  Work freeze() {
    Work w;
    for (Entry& e : stack_)
      w = e.splice.isNil() ? consWork(std::move(e.part), std::move(w))
                           : spliceWork(std::move(e.splice), e.part.flat, std::move(w));
    stack_.clear();
    pushSplice(w, 0);
    return w;
  }
  // The engine as it was when c's union was met, with its second alternative.
  void rollback(Checkpoint& c) {
    fitsAhead_.clear();
    for (std::size_t t = trail_.size(); t-- > c.trail;) {
      Trailed& r = trail_[t];
      stack_.extend(r.at + 1);
      stack_[r.at] = std::move(r.entry);
    }
    trail_.truncate(c.trail);
    stack_.truncate(c.height);
    guard_ = c.guard;
    if (o_) o_->cut(c.out);
    else buf_.erase(buf_.begin() + std::ptrdiff_t(c.out), buf_.end());
    log_.truncate(c.mark);
    ended_ = false;
    has = true;
    cur = std::move(c.second);
    n = c.n;
    k = c.k;
    st = c.st;
  }

  enum class Verdict : std::uint8_t { Open, Fits, Fails };

  // fits1's test of a union's first alternative `first` (under `flat`) with
  // `room`, decided by reading the documents ahead instead of laying them
  // out: the first alternative, then the stack's entries from the top, item
  // by item to the first line break (Fits), past the room or at a failure
  // (Fails). A union met on the way is tested in turn: the stream goes on
  // with its first alternative and, should that fail, with its second from
  // the same place and room (on the same line its room is the outer test's).
  // What needs a caller's code (a function of the column, a fold's cells, a
  // deferred document), a remembered leftover, or more than `budget` steps
  // is left to the layout ahead (Open).
  Verdict probe(const DocNode* d, Int f, Int room, Int budget) {
    // (a step pushes at most two continuations)
    if (!probeConts_) probeConts_.reset(new ProbeCont[2 * std::size_t(kProbeSteps) + 2]);
    ProbeCont* conts = probeConts_.get();
    std::int32_t nc = 0, c = -1;
    probeChoices_.clear();
    std::size_t e = stack_.size();
    Int col = k, aux = 0;
    const Int spent0 = budget;
    auto done = [&](Verdict v) {
      probeCredit_ -= spent0 - budget;
      return v;
    };
    // The unions whose first alternatives the walk was in fit too.
    auto fits = [&] {
      fitsAhead_.clear();
      for (std::size_t j = probeChoices_.size(); j-- > 0;) fitsAhead_.push_back(Known{probeChoices_[j].u, probeChoices_[j].col});
      return done(Verdict::Fits);
    };
    auto push = [&](const DocNode* n, Int nf, Int a, Mark m) {
      conts[nc] = ProbeCont{n, nf, a, c, m};
      c = nc++;
    };
    for (;;) {
      if (--budget < 0) return done(Verdict::Open);
      if (!d) {
        Mark m;
        if (c >= 0) {
          const ProbeCont& pc = conts[c];
          d = pc.d;
          f = pc.f;
          aux = pc.aux;
          m = pc.mark;
          c = pc.next;
        } else if (e > 0) {
          const Entry& en = stack_[--e];
          if (!en.splice.isNil()) return done(Verdict::Open);
          d = en.part.doc.raw();
          f = en.part.flat;
          aux = en.part.aux;
          m = en.part.mark;
        } else {
          return fits();  // the end of the document
        }
        switch (m) {
          case Mark::Doc:
            break;
          case Mark::Restore:
            d = nullptr;
            continue;
          case Mark::SepNext: {
            auto& sn = static_cast<const SepNode&>(*d);
            if (sn.sep.raw()) {
              push(d, f, aux, Mark::Doc);
              d = sn.sep.raw();
              aux = 0;
            }
            break;
          }
          case Mark::WidthEnd: {
            auto& w = static_cast<const WidthNode&>(*d);
            const Int wd = col - aux;
            if (w.mode == WidthMode::Call) return done(Verdict::Open);
            if (w.mode == WidthMode::FillBreak && wd > w.n) {
              d = linebreak.raw();
              aux = 0;
              break;
            }
            d = nullptr;
            if (wd < w.n) {
              col += w.n - wd;
              room = satSub(room, w.n - wd);
              if (room < 0) goto failed;
            }
            continue;
          }
        }
      }
      switch (d->kind) {
        case DocKind::Fail:
          goto failed;
        case DocKind::Empty:
        case DocKind::RestoreFormat:
          d = nullptr;
          continue;
        case DocKind::Char:
          col += 1;
          room = satSub(room, 1);
          d = nullptr;
          if (room < 0) goto failed;
          continue;
        case DocKind::Text: {
          const Int len = static_cast<const doc::Text&>(*d).length;
          col += len;
          room = satSub(room, len);
          d = nullptr;
          if (room < 0) goto failed;
          continue;
        }
        case DocKind::Line:
          if (f > 0) goto failed;
          return fits();
        case DocKind::FlatAlt: {
          auto& p = static_cast<const doc::Pair&>(*d);
          if (f > 0) {
            f -= 1;
            d = p.second.raw();
          } else {
            d = p.first.raw();
          }
          aux = 0;
          continue;
        }
        case DocKind::Cat: {
          auto& p = static_cast<const doc::Pair&>(*d);
          push(p.second.raw(), f, 0, Mark::Doc);
          d = p.first.raw();
          aux = 0;
          continue;
        }
        case DocKind::Nest:
          d = static_cast<const doc::Nest&>(*d).doc.raw();
          aux = 0;
          continue;
        case DocKind::Union: {
          auto& p = static_cast<const doc::Pair&>(*d);
          if (f == 0) probeChoices_.push_back(ProbeChoice{d, p.second.raw(), f, c, e, room, col});
          d = p.first.raw();
          aux = 0;
          continue;
        }
        case DocKind::Color:
        case DocKind::Intensify:
        case DocKind::Italicize:
        case DocKind::Underline:
          d = styledDoc(*d)->raw();
          aux = 0;
          continue;
        case DocKind::Transformed: {
          auto& t = static_cast<const Transformed&>(*d);
          f += t.transform.flat;
          d = t.source.raw();
          aux = 0;
          continue;
        }
        case DocKind::Align:
          d = static_cast<const AlignNode&>(*d).doc.raw();
          aux = 0;
          continue;
        case DocKind::Width: {
          auto& w = static_cast<const WidthNode&>(*d);
          if (w.mode == WidthMode::Call) return done(Verdict::Open);
          push(d, f, col, Mark::WidthEnd);
          d = w.doc.raw();
          aux = 0;
          continue;
        }
        case DocKind::Sep: {
          auto& sn = static_cast<const SepNode&>(*d);
          const auto j = std::uint32_t(aux);
          if (j + 1 < sn.count) push(d, f, Int(j + 1), Mark::SepNext);
          d = sn.items()[j].raw();
          aux = 0;
          continue;
        }
        case DocKind::SepFrom: {
          auto& sf = static_cast<const SepFromNode&>(*d);
          aux = Int(sf.from);
          d = sf.base.raw();
          continue;
        }
        case DocKind::Column:
        case DocKind::Columns:
        case DocKind::Nesting:
        case DocKind::Deferred:
        case DocKind::Fold:
          return done(Verdict::Open);
      }
    failed:
      // The innermost union met on the way takes its second alternative.
      if (probeChoices_.empty()) return done(Verdict::Fails);
      const ProbeChoice ch = probeChoices_.back();
      probeChoices_.pop_back();
      d = ch.d;
      f = ch.f;
      c = ch.cont;
      e = ch.e;
      room = ch.room;
      col = ch.col;
      aux = 0;
    }
  }
  // The innermost test on over the items made since it last looked: the
  // room is checked after every item, so a failure is known before the
  // next item is made; the end decides, and a line break ends fits1 and,
  // deeper than the least indentation, gives fitsR the page again.
  Verdict walk(Checkpoint& c) {
    const bool smart = run->kind == Run::Test::Smart;
    while (c.pos < log_.size()) {
      const Walked& it = log_[c.pos++];
      switch (it.kind) {
        case SimpleDocKind::SFail:
          return Verdict::Fails;
        case SimpleDocKind::SEmpty:
          return Verdict::Fits;
        case SimpleDocKind::SLine:
          if (!smart || !(c.least < it.n)) return Verdict::Fits;
          c.room = satSub(run->w, it.n);
          break;
        case SimpleDocKind::SChar:
        case SimpleDocKind::SText:
          c.room = satSub(c.room, it.n);
          break;
        case SimpleDocKind::SSGR:
          break;
      }
      if (c.room < 0) return Verdict::Fails;
    }
    return Verdict::Open;
  }
  // Runs the tests on the newest items. A test that passes keeps its
  // items; the test around it, which had walked to where it began with the
  // same room (the same line: always under fits1), passes at the same item,
  // and so on outwards; another walks on. A test that fails drops its items
  // and takes the second alternative.
  void settle() {
    while (!cps_.empty()) {
      Checkpoint& c = cps_.back();
      const Verdict v = walk(c);
      if (v == Verdict::Open) return;
      if (v == Verdict::Fails) {
        rollback(c);
        cps_.pop_back();
        if (cps_.empty()) log_.clear();
        return;
      }
      for (;;) {
        const std::size_t mark = cps_.back().mark;
        const Int room0 = cps_.back().room0, least0 = cps_.back().least0;
        guard_ = cps_.back().guard;
        cps_.pop_back();
        if (cps_.empty()) {
          trail_.clear();
          log_.clear();
          return;
        }
        const Checkpoint& o = cps_.back();
        if (o.pos != mark || o.room != room0 || o.least != least0) break;
      }
    }
  }

  // Lays out until an item is added to the buffer (true), or a caller's
  // test passed at a union, whose stream the rest is (false). The current
  // part is changed in place: most steps only replace its document.
  bool step(SimpleDoc& thenStream) {
    Descents<Engine> ds(*this);
    try {
      for (;;) {
        if (!has) {
          if (!ds.pop(cur)) {
            putEnd();
            return true;
          }
          has = true;
        }
        ++ds.steps;
        Part& x = cur;
        if (x.mark != Mark::Doc) {
          if (mark(ds, x) && emitted()) return true;
          continue;
        }
        const Int i = x.indent;
        const DocNode& d = *x.doc.raw();
        switch (d.kind) {
          case DocKind::Fail:
            ds.finish(x);
            has = false;
            putFail();
            if (emitted()) return true;
            continue;
          case DocKind::Empty:
            has = false;
            continue;
          case DocKind::Char: {
            ds.finish(x);
            has = false;
            putChar(static_cast<const doc::Char&>(d).ch);
            if (emitted()) return true;
            continue;
          }
          case DocKind::Text: {
            ds.finish(x);
            has = false;
            putText(static_cast<const doc::Text&>(d), x.doc);
            if (emitted()) return true;
            continue;
          }
          case DocKind::Line: {
            ds.finish(x);
            has = false;
            if (x.flat > 0) {  // a flattened hard break
              putFail();
              if (emitted()) return true;
              continue;
            }
            putLine(i);
            if (emitted()) return true;
            continue;
          }
          case DocKind::FlatAlt: {
            auto& p = static_cast<const doc::Pair&>(d);
            ds.decide(x.flat);
            const bool own = solo(x);
            // The flat form is not flattened by this flattening.
            if (x.flat > 0) {
              x.flat -= 1;
              become<doc::Pair>(x, own, grab(own, p.second));
            } else {
              become<doc::Pair>(x, own, grab(own, p.first));
            }
            continue;
          }
          case DocKind::Cat: {
            auto& p = static_cast<const doc::Pair&>(d);
            const bool own = solo(x);
            if (const DocKind fk = p.first.raw()->kind;
                (fk == DocKind::Char || fk == DocKind::Text) && !ds.tracking()) {
              // A character or a text first: written at once, and the part
              // goes on as the rest.
              Doc leaf = grab(own, p.first);
              become<doc::Pair>(x, own, grab(own, p.second));
              if (fk == DocKind::Char) putChar(static_cast<const doc::Char&>(*leaf.raw()).ch);
              else putText(static_cast<const doc::Text&>(*leaf.raw()), leaf);
              if (emitted()) return true;
              continue;
            }
            ds.push(at(i, grab(own, p.second), x.flat, x.plain));
            become<doc::Pair>(x, own, grab(own, p.first));
            continue;
          }
          case DocKind::Nest: {
            auto& p = static_cast<const doc::Nest&>(d);
            x.indent = i + p.indent;
            const bool own = solo(x);
            become<doc::Nest>(x, own, grab(own, p.doc));
            continue;
          }
          case DocKind::Union: {
            auto& p = static_cast<const doc::Pair&>(d);
            ds.decide(x.flat);
            if (x.flat > 0) {
              const bool own = solo(x);
              become<doc::Pair>(x, own, grab(own, p.first));
              continue;
            }
            ds.finish(x);
            const Run& rr = *run;
            const Int least = std::min(n, k), room = std::min(satSub(rr.w, k), satAdd(satSub(rr.r, k), n));
            if (rr.kind == Run::Test::Other) {
              // A caller's test walks the stream itself, each item it looks
              // at made by an engine of its own.
              SimpleDoc a = pendingCell(new Engine(run, at(i, p.first, x.flat, x.plain), freeze(), n, k, st));
              if (withStackRoom([&] { return rr.test(rr.w, least, room, a); })) {
                thenStream = std::move(a);  // the stream the test looked at is the one returned
                has = false;
                return false;
              }
              x.doc = grab(solo(x), p.second);
              continue;
            }
            const bool own = solo(x);
            // A test that starts with no room fails before it looks.
            if (room < 0) {
              x.doc = grab(own, p.second);
              continue;
            }
            if (rr.kind == Run::Test::Line) {
              if (!fitsAhead_.empty()) {
                const Known kn = fitsAhead_.back();
                if (kn.u == &d && kn.col == k) {
                  fitsAhead_.pop_back();
                  become<doc::Pair>(x, own, grab(own, p.first));
                  continue;
                }
                fitsAhead_.clear();
              }
              probeCredit_ = std::min(probeCredit_ + kProbeCredit, kProbeCreditMax);
              if (probeWait_ > 0) {
                --probeWait_;
              } else if (probeCredit_ > 0) {
                const Verdict v = probe(p.first.raw(), x.flat, room, std::min(probeCredit_, kProbeSteps));
                if (v == Verdict::Open) {
                  probeSkip_ = std::min(std::max(Int(1), 2 * probeSkip_), kProbeBackoff);
                  probeWait_ = probeSkip_;
                } else {
                  probeSkip_ = 0;
                }
                if (v == Verdict::Fits) {
                  become<doc::Pair>(x, own, grab(own, p.first));
                  continue;
                }
                if (v == Verdict::Fails) {
                  become<doc::Pair>(x, own, grab(own, p.second));
                  continue;
                }
              }
            }
            cps_.push_back(Checkpoint{at(i, grab(own, p.second), x.flat, x.plain), stack_.size(), trail_.size(),
                                      guard_, n, k, st, o_ ? o_->size() : buf_.size(), log_.size(), log_.size(),
                                      room, least, room, least});
            guard_ = std::max(guard_, stack_.size());
            become<doc::Pair>(x, own, grab(own, p.first));
            continue;
          }
          case DocKind::Column:
          case DocKind::Nesting: {
            auto& c = static_cast<const doc::IntFn&>(d);
            enterFunction(x, c, d.kind == DocKind::Column ? k : i);
            continue;
          }
          case DocKind::Columns:
            enterFunction(x, static_cast<const doc::Columns&>(d), Just(run->w));
            continue;
          case DocKind::Color:
          case DocKind::Intensify:
          case DocKind::Italicize:
          case DocKind::Underline: {
            if (x.plain) {
              x.doc = grab(solo(x), *styledDoc(d));
              continue;
            }
            ds.finish(x);
            Style s2 = st;
            putStyle(styleStep(d, s2), s2);
            // The styled document keeps the flattenings; the restore needs none.
            pushPart(Part{Doc(nullptr), i, 0, st.bits(), Mark::Restore, false});
            x.doc = grab(solo(x), *styledDoc(d));
            st = s2;
            if (emitted()) return true;
            continue;
          }
          case DocKind::RestoreFormat: {
            has = false;
            if (x.plain) continue;
            ds.finish(x);
            st = packStyle(static_cast<const doc::RestoreFormat&>(d).style);
            putStyle(kRestore, st);
            if (emitted()) return true;
            continue;
          }
          case DocKind::Deferred:
            // Its value is looked at in turn, so that a flatten or plain it
            // gives (a fold's last element) is carried too.
            x.doc = static_cast<const Deferred&>(d).doc.force();
            continue;
          case DocKind::Transformed: {
            auto& t = static_cast<const Transformed&>(d);
            // A flatten of a FlatAlt whose flat form is a character, a text
            // or nothing (a soft line): that form at once; so short a
            // descent is not worth remembering.
            if (const DocNode* src = t.source.raw(); t.transform.flat > 0 && src->kind == DocKind::FlatAlt) {
              const Doc& flatForm = static_cast<const doc::Pair&>(*src).second;
              const DocKind fk = flatForm.raw()->kind;
              if (fk == DocKind::Char || fk == DocKind::Text || fk == DocKind::Empty) {
                ds.decide(x.flat + t.transform.flat);
                ++ds.steps;
                x.flat += t.transform.flat - 1;
                x.plain = x.plain || t.transform.plain;
                x.doc = flatForm;
                continue;
              }
            }
            if (!ds.visit(x, &d)) {
              x.flat += t.transform.flat;
              x.plain = x.plain || t.transform.plain;
              x.doc = grab(solo(x), t.source);
            }
            continue;
          }
          case DocKind::Align: {
            // Nest (k - i) under the nesting i: the column.
            x.indent = k;
            const bool own = solo(x);
            become<AlignNode>(x, own, grab(own, static_cast<const AlignNode&>(d).doc));
            continue;
          }
          case DocKind::Width: {
            auto& w = static_cast<const WidthNode&>(d);
            Doc inner = grab(solo(x), w.doc);
            ds.push(Part{std::move(x.doc), i, x.flat, k, Mark::WidthEnd, x.plain});
            x.doc = std::move(inner);
            continue;
          }
          case DocKind::Sep: {
            auto& s = static_cast<const SepNode&>(d);
            const auto j = std::uint32_t(x.aux);
            Doc item = grab(solo(x), s.items()[j]);
            x.aux = 0;
            if (j + 1 < s.count) ds.push(Part{std::move(x.doc), i, x.flat, Int(j + 1), Mark::SepNext, x.plain});
            x.doc = std::move(item);
            continue;
          }
          case DocKind::SepFrom: {
            auto& s = static_cast<const SepFromNode&>(d);
            x.aux = Int(s.from);
            x.doc = grab(solo(x), s.base);
            continue;
          }
          case DocKind::Fold: {
            auto& f = static_cast<const FoldNode&>(d);
            // The list's cells are made here (a caller's code may run).
            if (f.ds.null()) {
              has = false;
              continue;
            }
            List<Doc> rest = f.ds.tail();
            if (rest.null()) {
              x.doc = f.ds.head();
              continue;
            }
            Doc head = f.ds.head();
            if (onward(x, f, rest)) {
              Doc sep = f.sep;
              ds.push(Part{std::move(x.doc), i, x.flat, 0, Mark::Doc, x.plain});
              if (sep.raw()) ds.push(at(i, std::move(sep), x.flat, x.plain));
              x.doc = std::move(head);
              continue;
            }
            ds.push(at(i, foldSep(f.sep, std::move(rest)), x.flat, x.plain));
            if (f.sep.raw()) ds.push(at(i, f.sep, x.flat, x.plain));
            x.doc = std::move(head);
            continue;
          }
        }
      }
    } catch (abi::__forced_unwind&) {
      // Cut short in a caller's code: the part it was at is taken again.
      ds.abandon();
      throw;
    }
  }

  // The parts that stand for a node's next piece of work; true when an
  // item was added.
  bool mark(Descents<Engine>& ds, Part& x) {
    const Int i = x.indent;
    switch (x.mark) {
      case Mark::SepNext: {
        auto& s = static_cast<const SepNode&>(*x.doc.raw());
        x.mark = Mark::Doc;
        if (s.sep.raw()) {
          Doc sep = s.sep;
          ds.push(Part{std::move(x.doc), i, x.flat, x.aux, Mark::Doc, x.plain});
          x.aux = 0;
          x.doc = std::move(sep);
        }
        return false;
      }
      case Mark::WidthEnd: {
        auto& w = static_cast<const WidthNode&>(*x.doc.raw());
        const Int wd = k - x.aux;
        if (w.mode == WidthMode::Call) {
          Doc r = (*w.f)(wd);
          x.mark = Mark::Doc;
          x.aux = 0;
          x.doc = std::move(r);
          return false;
        }
        if (w.mode == WidthMode::FillBreak && wd > w.n) {
          x.mark = Mark::Doc;
          x.aux = 0;
          x.indent = i + w.n;
          x.doc = linebreak;
          return false;
        }
        has = false;
        if (wd >= w.n) return false;
        ds.finish(x);
        putSpaces(w.n - wd);
        return true;
      }
      case Mark::Restore: {
        has = false;
        ds.finish(x);
        st = Style::of(x.aux);
        putStyle(kRestore, st);
        return true;
      }
      case Mark::Doc:
        break;
    }
    return false;
  }
};

// The compact layout: no choices, no nesting, no styles; flatten still
// applies. Its work is a plain stack.
class Compact final : public Producer {
 public:
  explicit Compact(Doc d) { stack_.push_back(Part{std::move(d), 0, 0, 0, Mark::Doc, false}); }

  bool pull(Item& out, SimpleDoc&) override {
    next(out);
    return true;
  }
  bool drainTo(TextOut& o, SimpleDoc&) override {
    // The leaves are written as they are reached; next returns at the end.
    o_ = &o;
    Item it;
    next(it);
    o.put(it);
    return true;
  }

 private:
  // Each step makes its changes after the caller's code it runs, so a
  // step cut short by the thread's cancellation can run again.
  void next(Item& out) {
    for (;;) {
      if (stack_.empty()) {
        out.kind = SimpleDocKind::SEmpty;
        return;
      }
      Part& x = stack_.back();
      Int flat = x.flat;
      if (x.mark == Mark::SepNext) {
        // The separator and element aux, then the later ones.
        auto& s = static_cast<const SepNode&>(*x.doc.raw());
        const auto j = std::uint32_t(x.aux);
        const bool own = solo(x);
        Doc item = grab(own, s.items()[j]);
        Doc sep = s.sep.raw() ? s.sep : Doc(nullptr);
        if (j + 1 < s.count) x.aux = Int(j + 1);
        else stack_.pop_back();
        stack_.push_back(Part{std::move(item), 0, flat, 0, Mark::Doc, false});
        if (sep.raw()) stack_.push_back(Part{std::move(sep), 0, flat, 0, Mark::Doc, false});
        continue;
      }
      if (x.mark == Mark::WidthEnd) {
        auto& w = static_cast<const WidthNode&>(*x.doc.raw());
        const Int wd = k_ - x.aux;
        if (w.mode == WidthMode::Call) {
          replace((*w.f)(wd), flat);
          continue;
        }
        if (w.mode == WidthMode::FillBreak && wd > w.n) {
          replace(linebreak, flat);
          continue;
        }
        stack_.pop_back();
        if (wd >= w.n) continue;
        k_ += w.n - wd;
        if (o_) {
          o_->spaces(w.n - wd);
          o_->ready();
          continue;
        }
        out = spacesItem(w.n - wd);
        return;
      }
    // The steps that only change the top part go on from here.
    same:
      const DocNode& d = *x.doc.raw();
      const bool own = solo(x);
      switch (d.kind) {
        case DocKind::Fail:
          out.kind = SimpleDocKind::SFail;
          stack_.clear();
          if (o_) o_->fail();
          return;
        case DocKind::Empty:
        case DocKind::RestoreFormat:
          stack_.pop_back();
          continue;
        case DocKind::Char:
        case DocKind::Text:
          k_ += leafItem(out, std::move(x.doc));
          stack_.pop_back();
          if (o_) continue;
          return;
        case DocKind::Line:
          stack_.pop_back();
          if (flat > 0) {
            out.kind = SimpleDocKind::SFail;
            stack_.clear();
            if (o_) o_->fail();
            return;
          }
          k_ = 0;
          if (o_) {
            o_->line(0);
            o_->ready();
            continue;
          }
          out.kind = SimpleDocKind::SLine;
          out.n = 0;
          return;
        case DocKind::FlatAlt: {
          auto& p = static_cast<const doc::Pair&>(d);
          if (flat > 0) become<doc::Pair>(own, grab(own, p.second), --flat);
          else become<doc::Pair>(own, grab(own, p.first), flat);
          goto same;
        }
        case DocKind::Cat: {
          auto& p = static_cast<const doc::Pair&>(d);
          Doc first = grab(own, p.first);
          const DocKind fk = first.raw()->kind;
          become<doc::Pair>(own, grab(own, p.second), flat);
          if (fk == DocKind::Char || fk == DocKind::Text) {
            // A character or a text first: the item at once.
            k_ += leafItem(out, std::move(first));
            if (o_) goto same;
            return;
          }
          stack_.push_back(Part{std::move(first), 0, flat, 0, Mark::Doc, false});
          continue;
        }
        case DocKind::Nest:
          become<doc::Nest>(own, grab(own, static_cast<const doc::Nest&>(d).doc), flat);
          goto same;
        case DocKind::Union: {
          auto& p = static_cast<const doc::Pair&>(d);
          become<doc::Pair>(own, grab(own, flat > 0 ? p.first : p.second), flat);
          goto same;
        }
        case DocKind::Column:
        case DocKind::Nesting: {
          auto& c = static_cast<const doc::IntFn&>(d);
          const Int a = d.kind == DocKind::Column ? k_ : 0;
          if (c.transform.identity()) replace(c.fn(a), flat);
          else replace(c.base(a), flat + c.transform.flat);
          continue;
        }
        case DocKind::Columns: {
          auto& c = static_cast<const doc::Columns&>(d);
          if (c.transform.identity()) replace(c.fn(Nothing), flat);
          else replace(c.base(Nothing), flat + c.transform.flat);
          continue;
        }
        case DocKind::Color:
        case DocKind::Intensify:
        case DocKind::Italicize:
        case DocKind::Underline:
          replace(grab(own, *styledDoc(d)), flat);
          goto same;
        case DocKind::Deferred:
          replace(static_cast<const Deferred&>(d).doc.force(), flat);
          continue;
        case DocKind::Transformed: {
          auto& t = static_cast<const Transformed&>(d);
          flat += t.transform.flat;
          become<Transformed>(own, grab(own, t.source), flat);
          goto same;
        }
        case DocKind::Align:
          become<AlignNode>(own, grab(own, static_cast<const AlignNode&>(d).doc), flat);
          goto same;
        case DocKind::Width: {
          Doc inner = grab(own, static_cast<const WidthNode&>(d).doc);
          x.mark = Mark::WidthEnd;
          x.aux = k_;
          stack_.push_back(Part{std::move(inner), 0, flat, 0, Mark::Doc, false});
          continue;
        }
        case DocKind::Sep: {
          // Element aux, then the separator and element aux + 1 (SepNext).
          auto& s = static_cast<const SepNode&>(d);
          const auto j = std::uint32_t(x.aux);
          Doc item = grab(own, s.items()[j]);
          if (j + 1 < s.count) {
            x.aux = Int(j + 1);
            x.mark = Mark::SepNext;
          } else {
            stack_.pop_back();
          }
          stack_.push_back(Part{std::move(item), 0, flat, 0, Mark::Doc, false});
          continue;
        }
        case DocKind::SepFrom: {
          auto& s = static_cast<const SepFromNode&>(d);
          const Int from = s.from;
          Doc base = grab(own, s.base);
          x.doc = std::move(base);
          x.aux = from;
          goto same;
        }
        case DocKind::Fold: {
          auto& f = static_cast<const FoldNode&>(d);
          if (f.ds.null()) {
            stack_.pop_back();
            continue;
          }
          List<Doc> rest = f.ds.tail();
          if (rest.null()) {
            replace(f.ds.head(), flat);
            continue;
          }
          Doc head = f.ds.head();
          Doc sep = f.sep;
          if (onward(x, f, rest)) {
            x.aux = 0;
            x.mark = Mark::Doc;
          } else {
            replace(foldSep(sep, std::move(rest)), flat);
          }
          if (sep.raw()) stack_.push_back(Part{std::move(sep), 0, flat, 0, Mark::Doc, false});
          stack_.push_back(Part{std::move(head), 0, flat, 0, Mark::Doc, false});
          continue;
        }
      }
    }
  }

  // The item of a character or text node, or its text written to a
  // display's text; its width.
  Int leafItem(Item& out, Doc&& d) {
    if (d.raw()->kind == DocKind::Char) {
      const Char c = static_cast<const doc::Char&>(*d.raw()).ch;
      if (o_) {
        d = Doc(nullptr);
        o_->chr(c);
        o_->ready();
        return 1;
      }
      out.kind = SimpleDocKind::SChar;
      out.ch = c;
      return 1;
    }
    auto& t = static_cast<const doc::Text&>(*d.raw());
    const Int n = t.length;
    if (o_) {
      o_->text(t.string);
      dropText(d);
      o_->ready();
      return n;
    }
    out.kind = SimpleDocKind::SText;
    out.n = n;
    out.s = t.string;
    out.keep = std::move(d);
    return n;
  }
  // The top part, whose node is of type N, becomes d: that node freed bare
  // when its parts were taken (own).
  template <class N>
  [[gnu::always_inline]] void become(bool own, Doc&& d, Int flat) {
    Part& x = stack_.back();
    if (own) {
      auto* shell = const_cast<DocNode*>(std::move(x.doc).detach());
      x.doc = std::move(d);
      destroyAs<N>(shell);
    } else {
      x.doc = std::move(d);
    }
    x.flat = flat;
    x.aux = 0;
    x.mark = Mark::Doc;
  }
  // The top part becomes d (computed before, so the step is whole or not at all).
  void replace(Doc d, Int flat) {
    Part& x = stack_.back();
    x.doc = std::move(d);
    x.flat = flat;
    x.aux = 0;
    x.mark = Mark::Doc;
  }
  std::vector<Part> stack_;
  Int k_ = 0;
  TextOut* o_ = nullptr;  // a display's text, written at once
};

}  // namespace

SimpleDoc renderFits(FitsTest test, Float fraction, Int width, Doc d) {
  const Run::Test kind = test.sameAs(fits1Test)   ? Run::Test::Line
                         : test.sameAs(fitsRTest) ? Run::Test::Smart
                                                  : Run::Test::Other;
  auto run = std::make_shared<const Run>(width, ribbonWidth(fraction, width), std::move(test), kind);
  return pendingCell(new Engine(std::move(run), at(0, std::move(d), 0, false), Work(), 0, 0, Style{}));
}
SimpleDoc renderPretty(Float fraction, Int width, Doc d) { return renderFits(fits1Test, fraction, width, std::move(d)); }
SimpleDoc renderSmart(Float fraction, Int width, Doc d) { return renderFits(fitsRTest, fraction, width, std::move(d)); }
SimpleDoc renderCompact(Doc d) { return pendingCell(new Compact(std::move(d))); }

// ---------------------------------------------------------------------------
// Styles.

#define STRATA_COLOUR_OPS(name, Col)                                                                  \
  Doc name(Doc d) { return Color_(consolestyle::Foreground, consolestyle::Vivid, consolestyle::Col, std::move(d)); } \
  Doc dull##name(Doc d) { return Color_(consolestyle::Foreground, consolestyle::Dull, consolestyle::Col, std::move(d)); } \
  Doc on##name(Doc d) { return Color_(consolestyle::Background, consolestyle::Vivid, consolestyle::Col, std::move(d)); } \
  Doc ondull##name(Doc d) { return Color_(consolestyle::Background, consolestyle::Dull, consolestyle::Col, std::move(d)); }
STRATA_COLOUR_OPS(black, Black)
STRATA_COLOUR_OPS(red, Red)
STRATA_COLOUR_OPS(green, Green)
STRATA_COLOUR_OPS(yellow, Yellow)
STRATA_COLOUR_OPS(blue, Blue)
STRATA_COLOUR_OPS(magenta, Magenta)
STRATA_COLOUR_OPS(cyan, Cyan)
STRATA_COLOUR_OPS(white, White)
#undef STRATA_COLOUR_OPS

Doc color(Color c, Doc d) { return Color_(consolestyle::Foreground, consolestyle::Vivid, c, std::move(d)); }
Doc dullcolor(Color c, Doc d) { return Color_(consolestyle::Foreground, consolestyle::Dull, c, std::move(d)); }
Doc oncolor(Color c, Doc d) { return Color_(consolestyle::Background, consolestyle::Vivid, c, std::move(d)); }
Doc ondullcolor(Color c, Doc d) { return Color_(consolestyle::Background, consolestyle::Dull, c, std::move(d)); }
std::pair<DocFn, DocFn> colorFunctions(Color c) {
  return {DocFn([c](Doc d) { return color(c, std::move(d)); }), DocFn([c](Doc d) { return dullcolor(c, std::move(d)); })};
}
std::pair<DocFn, DocFn> oncolorFunctions(Color c) {
  return {DocFn([c](Doc d) { return oncolor(c, std::move(d)); }),
          DocFn([c](Doc d) { return ondullcolor(c, std::move(d)); })};
}
Doc bold(Doc d) { return Intensify(consolestyle::BoldIntensity, std::move(d)); }
Doc debold(Doc d) { return Intensify(consolestyle::NormalIntensity, std::move(d)); }
Doc underline(Doc d) { return Underline(consolestyle::SingleUnderline, std::move(d)); }
Doc deunderline(Doc d) { return Underline(consolestyle::NoUnderline, std::move(d)); }

Doc plain(Doc x) { return transformed(Transform{0, true}, std::move(x)); }

// ---------------------------------------------------------------------------
// Display.

namespace {
Item itemOf(const SCell& c) {
  Item it;
  it.kind = c.kind;
  it.ch = c.ch;
  it.n = c.n;
  it.s = c.s;
  it.sgrs = &c.sgr;
  return it;
}

// Walks s into o. A stream that nobody else holds, from a cell not made
// yet, is not made into cells: its engine writes its items as they come.
// Taking the stream by value lets a caller's temporary stream be freed
// behind the walk.
void drain(SimpleDoc s, TextOut& o) {
  for (;;) {
    if (!s.head()) {
      o.put(Item{});
      return;
    }
    SCell& c = cellOf(s);
    if (c.state.load(std::memory_order_acquire) == SCell::Pending && c.refs.load(std::memory_order_acquire) == 1 &&
        c.producer->refs.load(std::memory_order_acquire) == 1) {
      Producer* p = std::exchange(c.producer, nullptr);
      s = SimpleDoc();
      struct Drop {
        Producer* p;
        ~Drop() { releaseProducer(p); }
      } drop{p};
      SimpleDoc then;
      if (p->drainTo(o, then)) return;
      s = std::move(then);
      continue;
    }
    const SCell& f = forcedCell(s);
    if (!o.put(itemOf(f))) return;
    SimpleDoc next = f.rest;
    s = std::move(next);
  }
}
}  // namespace

void displayS(SimpleDoc s, String& out) {
  TextOut o(out, 1141);
  drain(std::move(s), o);
}

ShowS displayS(SimpleDoc s) {
  return ShowS([s = std::move(s)](String& out) { displayS(s, out); });
}

void displayIO(const Handle& h, SimpleDoc s) {
  String buf;
  TextOut o(h, buf, 1159);
  try {
    drain(std::move(s), o);
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    // What came before the failure is written, as item by item it would be.
    o.flush();
    throw;
  }
}

void hPutDoc(const Handle& h, Doc d) { displayIO(h, renderPretty(0.4f, 80, std::move(d))); }
void putDoc(Doc d) { hPutDoc(stdout_(), std::move(d)); }

}  // namespace strata::layoutdoc

namespace strata {
void Show<layoutdoc::Doc>::showsPrec(Int, const layoutdoc::Doc& d, String& out) {
  layoutdoc::displayS(layoutdoc::renderPretty(0.4f, 80, d), out);
}
}  // namespace strata
