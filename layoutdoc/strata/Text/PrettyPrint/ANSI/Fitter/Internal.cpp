#include "strata/Text/PrettyPrint/ANSI/Fitter/Internal.hpp"

#include <cxxabi.h>

#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "strata/System/Console/ANSI/Codes.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"
#include "strata/StackRoom.hpp"

namespace strata::layoutdoc {

namespace {
using doc::Transform;

std::shared_ptr<const DocNode> emptyNode() {
  static const std::shared_ptr<const DocNode> n = makeShared<const DocNode>(DocKind::Empty);
  return n;
}
Doc pairDoc(DocKind k, Doc a, Doc b) { return Doc(makeShared<const doc::Pair>(k, std::move(a), std::move(b))); }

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
      return Doc(makeShared<const doc::Color>(c.layer, c.intensity, c.color, std::move(d)));
    }
    case DocKind::Intensify:
      return Doc(makeShared<const doc::Intensify>(static_cast<const doc::Intensify&>(n).intensity, std::move(d)));
    case DocKind::Italicize:
      return Doc(makeShared<const doc::Italicize>(static_cast<const doc::Italicize&>(n).italics, std::move(d)));
    default:
      return Doc(makeShared<const doc::Underline>(static_cast<const doc::Underline&>(n).underlining, std::move(d)));
  }
}
// The Column, Columns or Nesting node n with t applied to its function's
// results after the transforms it already applies.
Doc transformed(Transform t, Doc x);
Doc withTransform(const DocNode& n, Transform t) {
  if (n.kind == DocKind::Columns) {
    auto& c = static_cast<const doc::Columns&>(n);
    const Transform all = t.after(c.transform);
    auto b = c.base;
    return Doc(makeShared<const doc::Columns>(
        Function<Doc(Maybe<Int>)>([b, all](Maybe<Int> w) { return transformed(all, b(w)); }), b, all));
  }
  auto& c = static_cast<const doc::IntFn&>(n);
  const Transform all = t.after(c.transform);
  auto b = c.base;
  return Doc(makeShared<const doc::IntFn>(n.kind, Function<Doc(Int)>([b, all](Int a) { return transformed(all, b(a)); }),
                                          b, all));
}

// One step of t on x's node: the node's parts get t in turn, as they are
// looked at.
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
      return pairDoc(n.kind, transformed(t, p.first), transformed(t, p.second));
    }
    case DocKind::Nest: {
      auto& p = static_cast<const doc::Nest&>(n);
      return Nest(p.indent, transformed(t, p.doc));
    }
    case DocKind::Line:
      return t.flat > 0 ? Fail_ : x;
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
      return t.plain ? Empty_ : x;
    default:
      return x;
  }
}

// x under t, computed when the layout first looks; x is resolved before
// the step runs.
Doc transformed(Transform t, Doc x) {
  if (t.identity()) return x;
  Doc src = x;
  return Doc(makeShared<const doc::Deferred>(Lazy<Doc>::delay([t, x = std::move(x)] { return transformNode(t, x); }),
                                             std::move(src), t));
}

const doc::Deferred* unresolved(const DocNode* n) {
  if (n->kind != DocKind::Deferred) return nullptr;
  auto* d = static_cast<const doc::Deferred*>(n);
  return d->resolved.load(std::memory_order_acquire) ? nullptr : d;
}

// The node of a deferred document, by a loop over a stack of the deferred
// documents still to resolve: the sources their computations look at, and
// the deferred results they give. Each gets its node recorded.
const DocNode& resolve(const doc::Deferred* d) {
  // The common case first: nothing to resolve before, a plain node after.
  if (d->doc.isEvaluated() || !d->source.ptr() || !unresolved(d->source.ptr().get())) {
    const DocNode* r = d->doc.force().ptr().get();
    if (r->kind != DocKind::Deferred) {
      d->resolved.store(r, std::memory_order_release);
      return *r;
    }
  }
  // One stack per thread: a computation that resolves another document
  // works above this one's entries and leaves them as it found them, and the
  // stack's storage is kept from one resolution to the next.
  thread_local std::vector<const doc::Deferred*> stack;
  const std::size_t base = stack.size();
  struct Trim {
    std::size_t to;
    ~Trim() { stack.resize(to); }
  } trim{base};
  stack.push_back(d);
  while (stack.size() > base) {
    const doc::Deferred* t = stack.back();
    if (t->resolved.load(std::memory_order_acquire)) {
      stack.pop_back();
      continue;
    }
    if (!t->doc.isEvaluated()) {
      if (t->source.ptr()) {
        if (const doc::Deferred* s = unresolved(t->source.ptr().get())) {
          stack.push_back(s);
          continue;
        }
      }
      t->doc.force();
    }
    const DocNode* r = t->doc.force().ptr().get();
    if (r->kind == DocKind::Deferred) {
      auto* rd = static_cast<const doc::Deferred*>(r);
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

Doc::Doc() : p_(emptyNode()) {}

const DocNode& Doc::node() const {
  const DocNode* n = p_.get();
  if (n->kind != DocKind::Deferred) return *n;
  auto* d = static_cast<const doc::Deferred*>(n);
  if (const DocNode* r = d->resolved.load(std::memory_order_acquire)) return *r;
  return resolve(d);
}

// ---------------------------------------------------------------------------
// Constructors.

const Doc Fail_{makeShared<const DocNode>(DocKind::Fail)};
const Doc Empty_{emptyNode()};
const Doc Line{makeShared<const DocNode>(DocKind::Line)};

Doc Char_(Char c) { return Doc(makeShared<const doc::Char>(c)); }
Doc Text_(Int length, String s) { return Doc(makeShared<const doc::Text>(length, std::move(s))); }
Doc FlatAlt(Doc a, Doc b) { return pairDoc(DocKind::FlatAlt, std::move(a), std::move(b)); }
Doc Cat(Doc a, Doc b) { return pairDoc(DocKind::Cat, std::move(a), std::move(b)); }
Doc Nest(Int i, Doc d) { return Doc(makeShared<const doc::Nest>(i, std::move(d))); }
Doc Union(Doc a, Doc b) { return pairDoc(DocKind::Union, std::move(a), std::move(b)); }
Doc Column(Function<Doc(Int)> f) { return Doc(makeShared<const doc::IntFn>(DocKind::Column, std::move(f))); }
Doc Columns(Function<Doc(Maybe<Int>)> f) { return Doc(makeShared<const doc::Columns>(std::move(f))); }
Doc Nesting(Function<Doc(Int)> f) { return Doc(makeShared<const doc::IntFn>(DocKind::Nesting, std::move(f))); }
Doc Color_(ConsoleLayer l, ColorIntensity i, Color c, Doc d) {
  return Doc(makeShared<const doc::Color>(l, i, c, std::move(d)));
}
Doc Intensify(ConsoleIntensity t, Doc d) { return Doc(makeShared<const doc::Intensify>(t, std::move(d))); }
Doc Italicize(Bool b, Doc d) { return Doc(makeShared<const doc::Italicize>(b, std::move(d))); }
Doc Underline(Underlining u, Doc d) { return Doc(makeShared<const doc::Underline>(u, std::move(d))); }
Doc RestoreFormat(Maybe<StyleFg> fg, Maybe<StyleFg> bg, Maybe<ConsoleIntensity> in, Maybe<Bool> it,
                  Maybe<Underlining> un) {
  return Doc(makeShared<const doc::RestoreFormat>(doc::Style{fg, bg, in, it, un}));
}

// ---------------------------------------------------------------------------
// Primitives, in the order they build on each other.

Doc char_(Char c) { return c == U'\n' ? line : Char_(c); }
Doc text(std::string_view s) { return s.empty() ? Empty_ : Text_(charLength(s), String(s)); }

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

const Doc space = Char_(U' ');
const Doc line = FlatAlt(Line, space);
const Doc linebreak = FlatAlt(Line, Empty_);
const Doc hardline = Line;
const Doc softline = Union(flatten(line), line);
const Doc softbreak = Union(flatten(linebreak), linebreak);
const Doc empty = Empty_;
const Doc lparen = Char_(U'('), rparen = Char_(U')'), langle = Char_(U'<'), rangle = Char_(U'>'),
          lbrace = Char_(U'{'), rbrace = Char_(U'}'), lbracket = Char_(U'['), rbracket = Char_(U']'),
          squote = Char_(U'\''), dquote = Char_(U'"'), semi = Char_(U';'), colon = Char_(U':'),
          comma = Char_(U','), dot = Char_(U'.'), backslash = Char_(U'\\'), equals = Char_(U'=');

Doc beside(Doc x, Doc y) { return Cat(std::move(x), std::move(y)); }
Doc nest(Int i, Doc x) { return Nest(i, std::move(x)); }
Doc column(Function<Doc(Int)> f) { return Column(std::move(f)); }
Doc columns(Function<Doc(Maybe<Int>)> f) { return Columns(std::move(f)); }
Doc nesting(Function<Doc(Int)> f) { return Nesting(std::move(f)); }
Doc flatAlt(Doc x, Doc y) { return FlatAlt(std::move(x), std::move(y)); }

Doc flatten(Doc x) { return transformed(Transform{1, false}, std::move(x)); }

Doc group(Doc x) { return Union(flatten(x), x); }

Doc besideSpace(Doc x, Doc y) { return Cat(std::move(x), Cat(space, std::move(y))); }
Doc besideLine(Doc x, Doc y) { return Cat(std::move(x), Cat(line, std::move(y))); }
Doc besideSoftline(Doc x, Doc y) { return Cat(std::move(x), Cat(softline, std::move(y))); }
Doc besideLinebreak(Doc x, Doc y) { return Cat(std::move(x), Cat(linebreak, std::move(y))); }
Doc besideSoftbreak(Doc x, Doc y) { return Cat(std::move(x), Cat(softbreak, std::move(y))); }

// ---------------------------------------------------------------------------
// Lists.

namespace {
// fold from the right with the rest deferred, so an endless list folds and
// a long one is folded only as far as the layout reaches.
template <class F>
Doc foldWith(F f, List<Doc> ds) {
  if (ds.null()) return Empty_;
  List<Doc> rest = ds.tail();
  if (rest.null()) return ds.head();
  return f(ds.head(), Doc::defer([f, rest = std::move(rest)] { return foldWith(f, rest); }));
}
}  // namespace

Doc fold(Function<Doc(Doc, Doc)> f, List<Doc> ds) { return foldWith(std::move(f), std::move(ds)); }
Doc hcat(List<Doc> ds) { return foldWith(&beside, std::move(ds)); }
Doc hsep(List<Doc> ds) { return foldWith(&besideSpace, std::move(ds)); }
Doc vsep(List<Doc> ds) { return foldWith(&besideLine, std::move(ds)); }
Doc fillSep(List<Doc> ds) { return foldWith(&besideSoftline, std::move(ds)); }
Doc sep(List<Doc> ds) { return group(vsep(std::move(ds))); }
Doc vcat(List<Doc> ds) { return foldWith(&besideLinebreak, std::move(ds)); }
Doc fillCat(List<Doc> ds) { return foldWith(&besideSoftbreak, std::move(ds)); }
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
  List<Doc> seps = cons(std::move(l), repeat(std::move(s)));
  List<Doc> items = zipWith([](const Doc& p, const Doc& d) { return Cat(p, d); }, std::move(seps), std::move(ds));
  return align(Cat(cat(std::move(items)), std::move(r)));
}
Doc list(List<Doc> ds) { return encloseSep(lbracket, rbracket, comma, std::move(ds)); }
Doc tupled(List<Doc> ds) { return encloseSep(lparen, rparen, comma, std::move(ds)); }
Doc semiBraces(List<Doc> ds) { return encloseSep(lbrace, rbrace, semi, std::move(ds)); }

Doc enclose(Doc l, Doc r, Doc x) { return Cat(std::move(l), Cat(std::move(x), std::move(r))); }
Doc parens(Doc x) { return enclose(lparen, rparen, std::move(x)); }
Doc angles(Doc x) { return enclose(langle, rangle, std::move(x)); }
Doc braces(Doc x) { return enclose(lbrace, rbrace, std::move(x)); }
Doc brackets(Doc x) { return enclose(lbracket, rbracket, std::move(x)); }
Doc squotes(Doc x) { return enclose(squote, squote, std::move(x)); }
Doc dquotes(Doc x) { return enclose(dquote, dquote, std::move(x)); }

// ---------------------------------------------------------------------------
// Alignment.

Doc align(Doc d) {
  return Column([d = std::move(d)](Int k) { return Nesting([d, k](Int i) { return Nest(k - i, d); }); });
}
Doc hang(Int i, Doc d) { return align(nest(i, std::move(d))); }
Doc indent(Int i, Doc d) { return hang(i, Cat(text(spaces(i)), std::move(d))); }
Doc width(Doc d, Function<Doc(Int)> f) {
  return Column([d = std::move(d), f = std::move(f)](Int k1) {
    return Cat(d, Column([f, k1](Int k2) { return f(k2 - k1); }));
  });
}
Doc fill(Int n, Doc d) {
  return width(std::move(d), [n](Int w) { return w < n ? text(spaces(n - w)) : Empty_; });
}
Doc fillBreak(Int n, Doc d) {
  return width(std::move(d), [n](Int w) {
    if (w > n) return nest(n, linebreak);
    if (w == n) return Empty_;
    return text(spaces(n - w));
  });
}

String spaces(Int n) { return n > 0 ? String(static_cast<std::size_t>(n), ' ') : String(); }
String indentation(Int n) { return spaces(n); }

Doc int_(Int x) { return text(show(x)); }
Doc integer(const Integer& x) { return text(show(x)); }
Doc float_(Float x) { return text(show(x)); }
Doc double_(Double x) { return text(show(x)); }
Doc rational(const Rational& x) { return text(show(x)); }
Doc bool_(Bool b) { return text(b ? "True" : "False"); }

// ---------------------------------------------------------------------------
// Streams.

// How a pending cell computes its item.
struct Producer {
  virtual void produce(SCell& out) = 0;
  // Lets go of what the production needed, once the item is made.
  virtual void drop() noexcept = 0;
  // The layout engine's, whose fit tests the machine below runs.
  bool engine = false;

 protected:
  ~Producer() = default;
};

struct SCell {
  enum : std::uint8_t { Pending, Running, Done, Failed };
  std::atomic<std::uint8_t> state{Pending};
  SimpleDocKind kind = SimpleDocKind::SEmpty;
  Char ch = 0;
  Int n = 0;  // SText's length, SLine's indentation
  std::string_view s;
  std::shared_ptr<const void> keep;  // owner of s
  std::vector<SGR> sgr;
  SimpleDoc rest;
  Producer* producer = nullptr;  // a pending cell's, living in the same allocation
  std::exception_ptr failure;
  // What a fit test learnt walking on from this item within its line: the
  // item `skip` further on, the columns the items up to it take, and the
  // most they take at any point on the way. Later tests that reach this item
  // jump, so tests of nested groups walk each item about once. Only the
  // machine that made a stream's cells reads or writes these.
  const SCell* skip = nullptr;
  Int skipWidth = 0, skipPeak = 0;

  SCell() = default;
  SCell(SimpleDocKind k) : state(Done), kind(k) {}  // NOLINT
  // The fields of a computed cell.
  void copyItem(const SCell& o) {
    kind = o.kind;
    ch = o.ch;
    n = o.n;
    s = o.s;
    keep = o.keep;
    sgr = o.sgr;
    rest = o.rest;
    skip = o.skip;
    skipWidth = o.skipWidth;
    skipPeak = o.skipPeak;
  }
};

namespace {
const SCell& emptyCell() {
  static const SCell c(SimpleDocKind::SEmpty);
  return c;
}

// The ends of a claimed production: its item made, its error kept, or (the
// thread cancelled) left for the next asker.
void finish(SCell& c) {
  Producer* p = c.producer;
  c.producer = nullptr;
  p->drop();
  c.state.store(SCell::Done, std::memory_order_release);
  c.state.notify_all();
}
void failWith(SCell& c, std::exception_ptr e) {
  Producer* p = c.producer;
  c.producer = nullptr;
  p->drop();
  c.failure = std::move(e);
  c.state.store(SCell::Failed, std::memory_order_release);
  c.state.notify_all();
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

void force(SCell& c) {
  if (!claim(c)) return;
  try {
    c.producer->produce(c);
  } catch (abi::__forced_unwind&) {
    unclaim(c);
    throw;
  } catch (...) {
    failWith(c, std::current_exception());
    throw;
  }
  finish(c);
}

// A pending cell and its producer in one allocation.
template <class P>
struct CellWith final : SCell {
  P p;
  template <class... A>
  explicit CellWith(A&&... a) : p(std::forward<A>(a)...) {
    producer = &p;
  }
};
template <class P, class... A>
SimpleDoc pending(A&&... a) {
  return SimpleDoc(std::make_shared<CellWith<P>>(std::forward<A>(a)...));
}

SimpleDoc ready(SimpleDocKind k) { return SimpleDoc(std::make_shared<SCell>(k)); }
}  // namespace

const SCell& SimpleDoc::forced() const {
  if (!c_) return emptyCell();
  if (c_->state.load(std::memory_order_acquire) != SCell::Done) force(*c_);
  return *c_;
}
SimpleDocKind SimpleDoc::kind() const { return forced().kind; }
Char SimpleDoc::ch() const { return forced().ch; }
Int SimpleDoc::length() const { return forced().n; }
std::string_view SimpleDoc::string() const { return forced().s; }
Int SimpleDoc::indent() const { return forced().n; }
const std::vector<SGR>& SimpleDoc::sgrs() const { return forced().sgr; }
const SimpleDoc& SimpleDoc::rest() const { return forced().rest; }

const SimpleDoc SFail = ready(SimpleDocKind::SFail);
const SimpleDoc SEmpty{};

SimpleDoc SChar(Char c, SimpleDoc rest) {
  auto cell = std::make_shared<SCell>(SimpleDocKind::SChar);
  cell->ch = c;
  cell->rest = std::move(rest);
  return SimpleDoc(std::move(cell));
}
SimpleDoc SText(Int length, String s, SimpleDoc rest) {
  auto cell = std::make_shared<SCell>(SimpleDocKind::SText);
  auto owned = std::make_shared<const String>(std::move(s));
  cell->n = length;
  cell->s = *owned;
  cell->keep = std::move(owned);
  cell->rest = std::move(rest);
  return SimpleDoc(std::move(cell));
}
SimpleDoc SLine(Int indent, SimpleDoc rest) {
  auto cell = std::make_shared<SCell>(SimpleDocKind::SLine);
  cell->n = indent;
  cell->rest = std::move(rest);
  return SimpleDoc(std::move(cell));
}
SimpleDoc SSGR(std::vector<SGR> settings, SimpleDoc rest) {
  auto cell = std::make_shared<SCell>(SimpleDocKind::SSGR);
  cell->sgr = std::move(settings);
  cell->rest = std::move(rest);
  return SimpleDoc(std::move(cell));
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

// ---------------------------------------------------------------------------
// The engine's work list.

// A document still to be laid out, with the nesting in force for it, the
// flattenings applied to it and whether its styles are dropped. flatten and
// plain are carried here as counts, so laying out a flattened document makes
// no new documents and the levels of a nested one see the same nodes.
struct Part {
  Int indent = 0;
  Doc doc = Doc(nullptr);
  Int flat = 0;
  bool plain = false;
};

struct WorkCell;
class Work {
 public:
  Work() = default;  // empty
  explicit Work(std::shared_ptr<const WorkCell> c) noexcept : c_(std::move(c)) {}
  Work(const Work&) = default;
  Work(Work&&) noexcept = default;
  Work& operator=(const Work&) = default;
  Work& operator=(Work&&) noexcept = default;
  ~Work() { releaseShared(std::move(c_)); }
  bool isNil() const { return !c_; }
  const WorkCell& cell() const { return *c_; }

 private:
  std::shared_ptr<const WorkCell> c_;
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

Work consWork(Part p, Work rest) {
  return Work(makeShared<const WorkCell>(std::move(p), Work(), 0, std::move(rest)));
}
Work spliceWork(Work s, Int shift, Work rest) {
  if (s.isNil()) return rest;
  if (rest.isNil() && shift == 0) return s;
  return Work(makeShared<const WorkCell>(Part{}, std::move(s), shift, std::move(rest)));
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
// column, nesting and plainness: to a part the steps do not pass through (an item, a union to
// test, a style), or to nothing, leaving parts before the work list. Between
// one item and the next the column does not move, so a document reached again
// at the same place takes the same steps, whatever came before or follows;
// the flattening counts only at unions, alternatives of FlatAlt, and it moves
// every count by the same amount. Groups nested over alignment test each
// level's flat form from the same nodes with one flattening less than the
// level above: the record lets each test jump to its first item. Each
// level's flat form starts at a flatten, so only those are remembered (the
// nodes within a level, made anew by its functions, would not be met again).
struct Remembered {
  Doc from;               // keeps the node of the key alive, so its address is not reused
  Int flat = 0;           // the flattenings the steps were taken under
  Int maxDown = 0, maxUp = 0;  // fewer or more flattenings that take the same steps
  Int steps = 0;
  Part stop;              // doc null: the document gives nothing
  Work rest;              // the parts left before the work list, flattenings as taken
};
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
// Records are kept only for descents at least this long: short ones cost
// less to take again than to look up.
constexpr Int kRememberSteps = 24;
constexpr Int kUnbounded = std::numeric_limits<Int>::max() / 4;

struct Run {
  Int w, r;
  FitsTest test;
  // fits1 and fitsR run as steps of the machine; another test is called.
  enum class Test : std::uint8_t { Other, Line, Smart } kind;
  // The run's remembered descents; the streams of a run may be taken apart
  // by several threads.
  mutable std::mutex mu;
  mutable std::unordered_map<MemoKey, Remembered, MemoHash> memo;
  Run(Int w0, Int r0, FitsTest t, Test k) : w(w0), r(r0), test(std::move(t)), kind(k) {}
};

using Style = doc::Style;

// The setting a style node writes, with the style state changed to match.
SGR styleStep(const DocNode& d, Style& s) {
  switch (d.kind) {
    case DocKind::Color: {
      auto& c = static_cast<const doc::Color&>(d);
      (c.layer == consolestyle::Foreground ? s.foreground : s.background) = StyleFg(c.intensity, c.color);
      return consolestyle::SetColor(c.layer, c.intensity, c.color);
    }
    case DocKind::Intensify:
      s.intensity = static_cast<const doc::Intensify&>(d).intensity;
      return consolestyle::SetConsoleIntensity(*s.intensity);
    case DocKind::Italicize:
      s.italics = static_cast<const doc::Italicize&>(d).italics;
      return consolestyle::SetItalicized(*s.italics);
    default:
      s.underlining = static_cast<const doc::Underline&>(d).underlining;
      return consolestyle::SetUnderlining(*s.underlining);
  }
}

// A union whose fit test the machine runs: the first alternative's stream,
// the test's minimum indentation and room, and the second alternative.
struct Waiting {
  SimpleDoc alt;
  Int least = 0, room = 0;
  Part second;
};

// The descents one engine step is inside of, while it takes them: the
// documents it records where their steps lead, with the parts pushed since
// (on a stack of their own, so that each descent's leftover is a slice of
// it). Per thread, above the entries of any step running further down the
// same thread's stack (a caller's function may lay out a document).
struct Descents {
  struct Open {
    Doc from;
    MemoKey key;
    Int flat, start;
    std::size_t base;  // its first piece
    Int maxDown, maxUp;
  };
  // A pushed part, or (splice not empty) a remembered leftover shifted.
  struct Piece {
    Part part;
    Work splice;
    Int shift = 0;
  };
  static std::vector<Open>& opens() {
    thread_local std::vector<Open> v;
    return v;
  }
  static std::vector<Piece>& pieces() {
    thread_local std::vector<Piece> v;
    return v;
  }

  const Run& run;
  const std::size_t openBase = opens().size(), pieceBase = pieces().size();
  Int steps = 0;

  explicit Descents(const Run& r) : run(r) {}
  ~Descents() {
    opens().resize(openBase);
    pieces().resize(pieceBase);
  }
  Descents(const Descents&) = delete;
  Descents& operator=(const Descents&) = delete;

  bool tracking() const { return opens().size() > openBase; }

  // A choice the steps made at a union or FlatAlt under `flat` flattenings.
  void decide(Int flat) {
    if (!tracking()) return;
    Open& o = opens().back();
    if (flat > 0) o.maxDown = std::min(o.maxDown, flat - 1);
    else o.maxUp = std::min(o.maxUp, -flat);
  }
  void push(Work& work, Part p) {
    if (tracking()) pieces().push_back(Piece{std::move(p), Work(), 0});
    else work = consWork(std::move(p), std::move(work));
  }
  Work onto(std::size_t from, std::size_t to, Work w) const {
    auto& ps = pieces();
    for (std::size_t j = from; j < to; ++j) {
      Piece& p = ps[j];
      w = p.splice.isNil() ? consWork(std::move(p.part), std::move(w)) : spliceWork(std::move(p.splice), p.shift, std::move(w));
    }
    return w;
  }
  // The next part into out: the pieces first, closing the descents whose
  // own pieces are used up, which gave nothing.
  bool pop(Work& work, Part& out) {
    auto& os = opens();
    auto& ps = pieces();
    for (;;) {
      if (!tracking()) return popWork(work, out);
      if (ps.size() - pieceBase == os.back().base) {
        closeTop(Part{}, Work());
        continue;
      }
      Piece& p = ps.back();
      if (p.splice.isNil()) {
        out = std::move(p.part);
        ps.pop_back();
        return true;
      }
      Work w = p.splice;
      popWork(w, out);
      out.flat += p.shift;
      if (w.isNil()) ps.pop_back();
      else p.splice = std::move(w);
      return true;
    }
  }
  void record(const Open& o, const Part& stop, const Work& rest) {
    if (steps - o.start < kRememberSteps) return;
    Remembered m{o.from, o.flat, o.maxDown, o.maxUp, steps - o.start, stop, rest};
    {
      std::lock_guard<std::mutex> lock(run.mu);
      run.memo.insert_or_assign(o.key, std::move(m));
    }
    o.key.node->remembered.store(true, std::memory_order_release);
  }
  // Closes the innermost descent with its end and leftover, its limits
  // passed on to the one around it.
  void closeTop(const Part& stop, const Work& rest) {
    auto& os = opens();
    record(os.back(), stop, rest);
    const Int down = os.back().maxDown, up = os.back().maxUp;
    os.pop_back();
    if (tracking()) {
      os.back().maxDown = std::min(os.back().maxDown, down);
      os.back().maxUp = std::min(os.back().maxUp, up);
    }
  }
  // The steps reached a part they do not pass through: every open descent
  // ends there, and the pieces go before the work list.
  void finish(Work& work, const Part& stop) {
    if (!tracking()) return;
    auto& os = opens();
    auto& ps = pieces();
    if (steps - os[openBase].start < kRememberSteps) {  // none long enough to keep
      work = onto(pieceBase, ps.size(), std::move(work));
      ps.resize(pieceBase);
      os.resize(openBase);
      return;
    }
    Work acc;  // the innermost descent's leftover, then each enclosing one's
    std::size_t upTo = ps.size();
    while (tracking()) {
      const std::size_t from = pieceBase + os.back().base;
      Work seg = onto(from, upTo, Work());
      acc = acc.isNil() ? std::move(seg) : spliceWork(std::move(acc), 0, std::move(seg));
      upTo = from;
      closeTop(stop, acc);
    }
    ps.resize(pieceBase);
    work = spliceWork(std::move(acc), 0, std::move(work));
  }

  // At a node worth remembering: true when a record applies, the engine then
  // set to go on from its end; otherwise the node's descent is opened.
  template <class E>
  bool visit(E& e, const Part& x, const DocNode* node) {
    const MemoKey key{node, e.k, x.indent, x.plain};
    if (node->remembered.load(std::memory_order_acquire)) {
      Remembered m;
      bool hit = false;
      {
        std::lock_guard<std::mutex> lock(run.mu);
        auto it = run.memo.find(key);
        if (it != run.memo.end()) {
          const Int d = x.flat - it->second.flat;
          if (-it->second.maxDown <= d && d <= it->second.maxUp) {
            m = it->second;
            hit = true;
          }
        }
      }
      if (hit) {
        jump(e, m, x.flat - m.flat);
        return true;
      }
    }
    opens().push_back(Open{x.doc, key, x.flat, steps, pieces().size() - pieceBase, kUnbounded, kUnbounded});
    return false;
  }
  template <class E>
  void jump(E& e, Remembered& m, Int shift) {
    steps += m.steps;
    if (tracking()) {
      Open& o = opens().back();
      o.maxDown = std::min(o.maxDown, m.maxDown + shift);
      o.maxUp = std::min(o.maxUp, m.maxUp - shift);
      if (!m.rest.isNil()) pieces().push_back(Piece{Part{}, std::move(m.rest), shift});
    } else {
      e.work = spliceWork(std::move(m.rest), shift, std::move(e.work));
    }
    if (m.stop.doc.ptr()) {
      m.stop.flat += shift;
      e.then(std::move(m.stop));
    } else {
      e.has = false;
    }
  }
};

// The engine's state: the work list, with its first part held apart (cur)
// so that steps that only replace the first document need no new cell; n,
// the indentation of the current line; k, the column; the style.
struct Engine final : Producer {
  std::shared_ptr<const Run> run;
  bool has;
  Part cur;
  Work work;
  Int n, k;
  Style st;
  Engine(std::shared_ptr<const Run> r, bool h, Part x, Work ds, Int n0, Int k0, Style s)
      : run(std::move(r)), has(h), cur(std::move(x)), work(std::move(ds)), n(n0), k(k0), st(std::move(s)) {
    engine = true;
  }

  void drop() noexcept override {
    cur = Part{};
    work = Work();
    run.reset();
  }
  SimpleDoc next(Work ds, Int n1, Int k1, Style s) const {
    return pending<Engine>(run, false, Part{}, std::move(ds), n1, k1, std::move(s));
  }
  void then(Part x) {
    has = true;
    cur = std::move(x);
  }

  void produce(SCell& out) override;

  // After the machine's test of the union step stopped at: the first
  // alternative's item (true), or on with the second.
  bool decide(bool fits, SCell& out, Waiting& u) {
    if (fits) out.copyItem(*u.alt.cell());
    else then(std::move(u.second));
    u.alt = SimpleDoc();
    u.second = Part{};
    return fits;
  }

  // Lays out until an item is made (true) or a union waits for the
  // machine's test, described in u (false).
  bool step(SCell& out, Waiting& u) {
    Descents ds(*run);
    for (;;) {
      if (!has && !ds.pop(work, cur)) {
        out.kind = SimpleDocKind::SEmpty;
        return true;
      }
      has = false;
      ++ds.steps;
      const Part x = std::move(cur);
      const Int i = x.indent;
      const DocNode* raw = x.doc.ptr().get();
      if (raw->kind == DocKind::Deferred) {
        auto* df = static_cast<const doc::Deferred*>(raw);
        if (df->transform.identity()) {
          // Its value is looked at in turn, so that a flatten or plain it
          // gives (a fold's last element) is carried too.
          then(Part{i, df->doc.force(), x.flat, x.plain});
          continue;
        }
        if (!ds.visit(*this, x, raw))
          then(Part{i, df->source, x.flat + df->transform.flat, x.plain || df->transform.plain});
        continue;
      }
      const DocNode& d = x.doc.node();
      switch (d.kind) {
        case DocKind::Fail:
          ds.finish(work, x);
          out.kind = SimpleDocKind::SFail;
          return true;
        case DocKind::Empty:
          continue;
        case DocKind::Char:
          ds.finish(work, x);
          out.kind = SimpleDocKind::SChar;
          out.ch = static_cast<const doc::Char&>(d).ch;
          out.rest = next(std::move(work), n, k + 1, st);
          return true;
        case DocKind::Text: {
          ds.finish(work, x);
          auto& t = static_cast<const doc::Text&>(d);
          out.kind = SimpleDocKind::SText;
          out.n = t.length;
          out.s = t.string;
          out.keep = x.doc.ptr();
          out.rest = next(std::move(work), n, k + t.length, st);
          return true;
        }
        case DocKind::Line:
          ds.finish(work, x);
          if (x.flat > 0) {  // a flattened hard break
            out.kind = SimpleDocKind::SFail;
            return true;
          }
          out.kind = SimpleDocKind::SLine;
          out.n = i;
          out.rest = next(std::move(work), i, i, st);
          return true;
        case DocKind::FlatAlt: {
          auto& p = static_cast<const doc::Pair&>(d);
          ds.decide(x.flat);
          // The flat form is not flattened by this flattening.
          if (x.flat > 0) then(Part{i, p.second, x.flat - 1, x.plain});
          else then(Part{i, p.first, x.flat, x.plain});
          continue;
        }
        case DocKind::Cat: {
          auto& p = static_cast<const doc::Pair&>(d);
          ds.push(work, Part{i, p.second, x.flat, x.plain});
          then(Part{i, p.first, x.flat, x.plain});
          continue;
        }
        case DocKind::Nest: {
          auto& p = static_cast<const doc::Nest&>(d);
          then(Part{i + p.indent, p.doc, x.flat, x.plain});
          continue;
        }
        case DocKind::Union: {
          auto& p = static_cast<const doc::Pair&>(d);
          ds.decide(x.flat);
          if (x.flat > 0) {
            then(Part{i, p.first, x.flat, x.plain});
            continue;
          }
          ds.finish(work, x);
          const Run& rr = *run;
          SimpleDoc a = pending<Engine>(run, true, Part{i, p.first, x.flat, x.plain}, work, n, k, st);
          const Int least = std::min(n, k), room = std::min(rr.w - k, rr.r - k + n);
          if (rr.kind != Run::Test::Other) {
            u.alt = std::move(a);
            u.least = least;
            u.room = room;
            u.second = Part{i, p.second, x.flat, x.plain};
            return false;
          }
          // A caller's test walks the stream itself, each item it looks at a
          // machine of its own.
          if (withStackRoom([&] { return rr.test(rr.w, least, room, a); })) {
            // The stream the test looked at is the one returned.
            force(*a.cell());
            out.copyItem(*a.cell());
            return true;
          }
          then(Part{i, p.second, x.flat, x.plain});
          continue;
        }
        case DocKind::Column: {
          auto& c = static_cast<const doc::IntFn&>(d);
          if (c.transform.identity()) then(Part{i, c.fn(k), x.flat, x.plain});
          else then(Part{i, c.base(k), x.flat + c.transform.flat, x.plain || c.transform.plain});
          continue;
        }
        case DocKind::Columns: {
          auto& c = static_cast<const doc::Columns&>(d);
          if (c.transform.identity()) then(Part{i, c.fn(Just(run->w)), x.flat, x.plain});
          else then(Part{i, c.base(Just(run->w)), x.flat + c.transform.flat, x.plain || c.transform.plain});
          continue;
        }
        case DocKind::Nesting: {
          auto& c = static_cast<const doc::IntFn&>(d);
          if (c.transform.identity()) then(Part{i, c.fn(i), x.flat, x.plain});
          else then(Part{i, c.base(i), x.flat + c.transform.flat, x.plain || c.transform.plain});
          continue;
        }
        case DocKind::Color:
        case DocKind::Intensify:
        case DocKind::Italicize:
        case DocKind::Underline: {
          if (x.plain) {
            then(Part{i, *styledDoc(d), x.flat, x.plain});
            continue;
          }
          ds.finish(work, x);
          Style s2 = st;
          SGR setting = styleStep(d, s2);
          // The styled document keeps the flattenings; the restore needs none.
          out.kind = SimpleDocKind::SSGR;
          out.sgr = {setting};
          Doc restore(makeShared<const doc::RestoreFormat>(st));
          out.rest = pending<Engine>(run, true, Part{i, *styledDoc(d), x.flat, false},
                                     consWork(Part{i, std::move(restore), 0, false}, std::move(work)), n, k, std::move(s2));
          return true;
        }
        case DocKind::RestoreFormat: {
          if (x.plain) continue;
          ds.finish(work, x);
          const Style& s = static_cast<const doc::RestoreFormat&>(d).style;
          using consolestyle::Background;
          using consolestyle::Foreground;
          out.kind = SimpleDocKind::SSGR;
          out.sgr = {consolestyle::Reset};
          if (s.foreground)
            out.sgr.push_back(consolestyle::SetColor(Foreground, s.foreground->first, s.foreground->second));
          if (s.background)
            out.sgr.push_back(consolestyle::SetColor(Background, s.background->first, s.background->second));
          if (s.intensity) out.sgr.push_back(consolestyle::SetConsoleIntensity(*s.intensity));
          if (s.italics) out.sgr.push_back(consolestyle::SetItalicized(*s.italics));
          if (s.underlining) out.sgr.push_back(consolestyle::SetUnderlining(*s.underlining));
          out.rest = next(std::move(work), n, k, s);
          return true;
        }
        case DocKind::Deferred:
          break;  // node() never gives one
      }
    }
  }
};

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

// The fit tests of one production, as a loop over a stack of frames on the
// heap. A frame is a cell being produced; while its union waits, the frame
// also walks the union's first alternative as fits1 or fitsR would. When the
// walk reaches an item not made yet, that item's production becomes the next
// frame, so a test never calls another: groups nested in a line a million
// deep cost a million frames of memory, not of C++ stack.
class Machine {
 public:
  // Finishes root's production (root claimed, e stopped at a union); the
  // caller marks root done. The items of the frames above it are finished
  // here, or failed with root's error.
  void run(SCell& root, Engine& e, Waiting&& u) {
    frames_.clear();
    segs_.clear();
    frames_.push_back(Frame{&root, &e, nullptr, 0, 0, 0, std::move(u)});
    startTest(frames_.back());
    try {
      while (!frames_.empty()) {
        Frame& f = frames_.back();
        if (!f.pos) {
          if (f.eng->step(*f.cell, f.union_)) complete();
          else startTest(f);
          continue;
        }
        const SCell* need = nullptr;
        const Outcome o = walk(f, need);
        if (o == Outcome::Need) {
          enter(const_cast<SCell&>(*need));
          continue;
        }
        f.pos = nullptr;
        if (f.eng->decide(o == Outcome::Fits, *f.cell, f.union_)) complete();
      }
    } catch (abi::__forced_unwind&) {
      for (std::size_t j = frames_.size(); j-- > 1;) unclaim(*frames_[j].cell);
      frames_.clear();
      throw;
    } catch (...) {
      const std::exception_ptr e = std::current_exception();
      for (std::size_t j = frames_.size(); j-- > 1;) failWith(*frames_[j].cell, e);
      frames_.clear();
      throw;
    }
  }

 private:
  struct Frame {
    SCell* cell;
    Engine* eng;
    const SCell* pos;  // the test's next item; null while laying out
    Int room, least;
    std::size_t segBase;  // this test's first entry in segs_
    Waiting union_;       // the union being decided
  };
  // An item a test walked over, or a skip it took: the columns and the peak.
  struct Seg {
    SCell* c;
    Int width, peak;
  };
  enum class Outcome : std::uint8_t { Fits, Fails, Need };

  void startTest(Frame& f) {
    f.pos = f.union_.alt.cell().get();
    f.room = f.union_.room;
    f.least = f.union_.least;
    f.segBase = segs_.size();
  }
  void complete() {
    if (frames_.size() > 1) finish(*frames_.back().cell);
    frames_.pop_back();
  }
  void enter(SCell& c) {
    if (!claim(c)) return;
    if (!c.producer->engine) {  // not made by a layout: produced on its own
      unclaim(c);
      force(c);
      return;
    }
    frames_.push_back(Frame{&c, static_cast<Engine*>(c.producer), nullptr, 0, 0, 0, {}});
  }
  static const SCell* after(const SCell* c) { return c->rest.cell() ? c->rest.cell().get() : &emptyCell(); }

  // Records, for every item walked since the test began or last crossed a
  // line, the skip to end; gives o.
  Outcome stop(Frame& f, const SCell* end, Outcome o) {
    Int width = 0, peak = 0;
    for (std::size_t j = segs_.size(); j-- > f.segBase;) {
      Seg& g = segs_[j];
      peak = std::max(g.peak, satAdd(g.width, peak));
      width = satAdd(g.width, width);
      g.c->skip = end;
      g.c->skipWidth = width;
      g.c->skipPeak = peak;
    }
    segs_.resize(f.segBase);
    return o;
  }

  // fits1 or fitsR on from f.pos: the room left is checked before every item,
  // a failure or the end decides, a line break ends fits1 and, deeper than
  // the least indentation, gives fitsR the page again.
  Outcome walk(Frame& f, const SCell*& need) {
    const Run& r = *f.eng->run;
    for (;;) {
      const SCell* c = f.pos;
      if (f.room < 0) return stop(f, c, Outcome::Fails);
      if (c->state.load(std::memory_order_acquire) != SCell::Done) {
        need = c;
        return Outcome::Need;
      }
      if (c->skip) {
        segs_.push_back(Seg{const_cast<SCell*>(c), c->skipWidth, c->skipPeak});
        if (f.room < c->skipPeak) return stop(f, c->skip, Outcome::Fails);
        f.room = satSub(f.room, c->skipWidth);
        f.pos = c->skip;
        continue;
      }
      Int w = 0;
      switch (c->kind) {
        case SimpleDocKind::SFail:
          return stop(f, c, Outcome::Fails);
        case SimpleDocKind::SEmpty:
          return stop(f, c, Outcome::Fits);
        case SimpleDocKind::SLine:
          stop(f, c, Outcome::Fits);
          if (r.kind != Run::Test::Smart || !(f.least < c->n)) return Outcome::Fits;
          f.room = satSub(r.w, c->n);
          f.pos = after(c);
          continue;
        case SimpleDocKind::SChar:
          w = 1;
          break;
        case SimpleDocKind::SText:
          w = c->n;
          break;
        case SimpleDocKind::SSGR:
          break;
      }
      segs_.push_back(Seg{const_cast<SCell*>(c), w, std::max<Int>(w, 0)});
      f.room = satSub(f.room, w);
      f.pos = after(c);
    }
  }

  std::vector<Frame> frames_;
  std::vector<Seg> segs_;
};

void Engine::produce(SCell& out) {
  Waiting u;
  if (step(out, u)) return;
  // One machine per thread is kept for reuse; a layout started from inside
  // another (a caller's function laying out a document) gets its own.
  thread_local Machine spare;
  thread_local bool busy = false;
  if (busy) {
    Machine m;
    m.run(out, *this, std::move(u));
    return;
  }
  busy = true;
  struct Release {
    ~Release() { busy = false; }
  } release;
  spare.run(out, *this, std::move(u));
}

// The compact layout: no choices, no nesting, no styles.
struct Compact final : Producer {
  bool has;
  Doc cur;
  Docs work;
  Int k;
  Compact(bool h, Doc d, Docs ds, Int k0) : has(h), cur(std::move(d)), work(std::move(ds)), k(k0) {}
  void drop() noexcept override {
    cur = Doc();
    work = Docs();
  }
  SimpleDoc next(Int k1) { return pending<Compact>(false, Doc(), std::move(work), k1); }
  void then(const Doc& x) {
    has = true;
    cur = x;
  }

  void produce(SCell& out) override {
    for (;;) {
      if (!has) {
        if (work.isNil()) {
          out.kind = SimpleDocKind::SEmpty;
          return;
        }
        const DocsCell& c = work.cons();
        cur = c.doc;
        Docs t = c.rest;
        work = std::move(t);
      }
      has = false;
      const Doc dd = std::move(cur);
      const DocNode& d = dd.node();
      switch (d.kind) {
        case DocKind::Fail:
          out.kind = SimpleDocKind::SFail;
          return;
        case DocKind::Empty:
        case DocKind::RestoreFormat:
          continue;
        case DocKind::Char:
          out.kind = SimpleDocKind::SChar;
          out.ch = static_cast<const doc::Char&>(d).ch;
          out.rest = next(k + 1);
          return;
        case DocKind::Text: {
          auto& t = static_cast<const doc::Text&>(d);
          out.kind = SimpleDocKind::SText;
          out.n = t.length;
          out.s = t.string;
          out.keep = dd.ptr();
          out.rest = next(k + t.length);
          return;
        }
        case DocKind::Line:
          out.kind = SimpleDocKind::SLine;
          out.n = 0;
          out.rest = next(0);
          return;
        case DocKind::FlatAlt:
          then(static_cast<const doc::Pair&>(d).first);
          continue;
        case DocKind::Cat: {
          auto& p = static_cast<const doc::Pair&>(d);
          work = Cons(0, p.second, std::move(work));
          then(p.first);
          continue;
        }
        case DocKind::Nest:
          then(static_cast<const doc::Nest&>(d).doc);
          continue;
        case DocKind::Union:
          then(static_cast<const doc::Pair&>(d).second);
          continue;
        case DocKind::Column:
          then(static_cast<const doc::IntFn&>(d).fn(k));
          continue;
        case DocKind::Columns:
          then(static_cast<const doc::Columns&>(d).fn(Nothing));
          continue;
        case DocKind::Nesting:
          then(static_cast<const doc::IntFn&>(d).fn(0));
          continue;
        case DocKind::Color:
        case DocKind::Intensify:
        case DocKind::Italicize:
        case DocKind::Underline:
          then(*styledDoc(d));
          continue;
        case DocKind::Deferred:
          break;
      }
    }
  }
};

}  // namespace

SimpleDoc renderFits(FitsTest test, Float fraction, Int width, Doc d) {
  const Run::Test kind = test.sameAs(fits1Test)   ? Run::Test::Line
                         : test.sameAs(fitsRTest) ? Run::Test::Smart
                                                  : Run::Test::Other;
  auto run = std::make_shared<const Run>(width, ribbonWidth(fraction, width), std::move(test), kind);
  return pending<Engine>(std::move(run), true, Part{0, std::move(d), 0, false}, Work(), 0, 0, Style{});
}
SimpleDoc renderPretty(Float fraction, Int width, Doc d) { return renderFits(fits1Test, fraction, width, std::move(d)); }
SimpleDoc renderSmart(Float fraction, Int width, Doc d) { return renderFits(fitsRTest, fraction, width, std::move(d)); }
SimpleDoc renderCompact(Doc d) { return pending<Compact>(true, std::move(d), Nil, 0); }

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
[[noreturn]] void sfailError(Int line) {
  error("@SFail@ can not appear uncaught in a rendered @SimpleDoc@",
        CallStack{{"error", SrcLoc{"layoutdoc", "Text.PrettyPrint.ANSI.Fitter.Internal",
                                   "./Text/PrettyPrint/ANSI/Fitter/Internal", line, 31, line, 36}}});
}

// One item's text; false at the end of the stream.
template <class Out>
bool itemText(const SimpleDoc& s, Int failLine, Out&& out) {
  switch (s.kind()) {
    case SimpleDocKind::SFail:
      sfailError(failLine);
    case SimpleDocKind::SEmpty:
      return false;
    case SimpleDocKind::SChar: {
      String c;
      encodeChar(s.ch(), c);
      out(c);
      return true;
    }
    case SimpleDocKind::SText:
      out(s.string());
      return true;
    case SimpleDocKind::SLine: {
      String t = "\n";
      if (s.indent() > 0) t.append(static_cast<std::size_t>(s.indent()), ' ');
      out(t);
      return true;
    }
    case SimpleDocKind::SSGR:
      out(consolecontrol::setSGRCode(s.sgrs()));
      return true;
  }
  return false;
}
}  // namespace

void displayS(SimpleDoc s, String& out) {
  for (;;) {
    switch (s.kind()) {
      case SimpleDocKind::SFail:
        sfailError(1141);
      case SimpleDocKind::SEmpty:
        return;
      case SimpleDocKind::SChar:
        encodeChar(s.ch(), out);
        break;
      case SimpleDocKind::SText:
        out += s.string();
        break;
      case SimpleDocKind::SLine:
        out += '\n';
        if (s.indent() > 0) out.append(static_cast<std::size_t>(s.indent()), ' ');
        break;
      case SimpleDocKind::SSGR:
        out += consolecontrol::setSGRCode(s.sgrs());
        break;
    }
    SimpleDoc next = s.rest();
    s = std::move(next);
  }
}

ShowS displayS(SimpleDoc s) {
  return ShowS([s = std::move(s)](String& out) { displayS(s, out); });
}

void displayIO(const Handle& h, SimpleDoc s) {
  for (;;) {
    bool more = itemText(s, 1159, [&](std::string_view t) { hPutStr(h, t); });
    if (!more) return;
    SimpleDoc next = s.rest();
    s = std::move(next);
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
