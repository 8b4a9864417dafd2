// Pretty-printing documents: a Doc is built from texts, line breaks that may
// collapse into spaces, groups, nesting, alignment and console styles; the
// layout turns it into a SimpleDoc, a stream of characters, texts, line
// breaks and style changes produced on demand; display writes that stream
// with its escape sequences. Sub-documents may be deferred (Doc::defer) and
// are computed when the layout first reaches them, then shared.
//
//   Doc d = group(besideLine(text("let"), nest(2, text("x = 1"))));
//   String s = displayS(renderPretty(0.4f, 80, red(d))).text();
//   putDoc(hang(4, fillSep(words)));
//
// Nothing here recurses once per part of a document: building, laying out,
// displaying and destroying a document of millions of parts run in loops.
// A layout is one engine over a work list on the heap: a group's test lays
// out ahead into a buffer and keeps what it made when it passes, tests of
// groups inside it run in the same walk, and chains of flatten and plain
// resolve in a loop, so depth costs memory, never C++ stack. A stream handed
// whole to display (displayS, displayIO) is written as it is made, without
// cells.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "strata/System/Console/ANSI/Types/Plain.hpp"
#include "strata/Basic.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/String.hpp"
#include "strata/Function.hpp"
#include "strata/Lazy.hpp"
#include "strata/SharedCount.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/System/IO/Handle.hpp"
#include "strata/Text/Show.hpp"

namespace strata::layoutdoc {

using consolestyle::Color;
using consolestyle::ColorIntensity;
using consolestyle::ConsoleIntensity;
using consolestyle::ConsoleLayer;
using consolestyle::SGR;
using consolestyle::Underlining;

// ---------------------------------------------------------------------------
// Documents.

// The constructors in declaration order, then the representation's own
// kinds (a deferred document, flatten or plain not yet applied, and the
// strict forms of align, width, and the folds of the list operations). The
// representation's kinds are never seen through index(): node() gives the
// constructor they stand for, made on the first look and then kept.
enum class DocKind : std::uint8_t {
  Fail, Empty, Char, Text, Line, FlatAlt, Cat, Nest, Union, Column, Columns, Nesting,
  Color, Intensify, Italicize, Underline, RestoreFormat,
  Deferred, Transformed, Align, Width, Sep, SepFrom, Fold
};

struct DocNode {
  mutable std::atomic<std::uint32_t> refs{1};
  DocKind kind;
  // The library's constants: never counted, never freed.
  bool immortal = false;
  explicit DocNode(DocKind k) noexcept : kind(k) {}
  DocNode(const DocNode&) = delete;
  DocNode& operator=(const DocNode&) = delete;
};

// A shared, immutable document: a counted node (from the thread's node pool
// where it fits). Dropping the last copy of a deep document does not recurse.
class Doc {
 public:
  Doc();  // Empty
  explicit Doc(std::nullptr_t) noexcept {}  // no document: a placeholder only
  [[gnu::always_inline]] Doc(const Doc& o) noexcept : p_(o.p_) {
    if (p_ && !p_->immortal) kiln::countRetain(p_->refs);
  }
  [[gnu::always_inline]] Doc(Doc&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  [[gnu::always_inline]] Doc& operator=(const Doc& o) noexcept {
    Doc t(o);
    std::swap(p_, t.p_);
    return *this;
  }
  [[gnu::always_inline]] Doc& operator=(Doc&& o) noexcept {
    // (o's node is taken first: a self-move keeps it)
    const DocNode* old = std::exchange(p_, std::exchange(o.p_, nullptr));
    if (old && !old->immortal && kiln::countRelease(old->refs)) release(old);
    return *this;
  }
  [[gnu::always_inline]] ~Doc() {
    if (p_ && !p_->immortal && kiln::countRelease(p_->refs)) release(p_);
  }

  // A document computed by fn() when first needed, then shared.
  template <class F>
    requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, Doc>
  static Doc defer(F&& fn) {
    return fromLazy(Lazy<Doc>::delay(std::forward<F>(fn)));
  }

  // The constructor's node, computing a deferred document first.
  const DocNode& node() const {
    return p_->kind < DocKind::Deferred ? *p_ : indirect(p_);
  }
  DocKind kind() const { return node().kind; }
  // The constructor's position, 0 (Fail) to 16 (RestoreFormat).
  std::size_t index() const { return static_cast<std::size_t>(kind()); }
  // This document's own node (possibly of the representation's kinds).
  const DocNode* raw() const noexcept { return p_; }
  // Takes over the count of a node made by the library.
  static Doc adopt(const DocNode* n) noexcept {
    Doc d(nullptr);
    d.p_ = n;
    return d;
  }
  // Gives this handle's count to the caller (adopt takes it back).
  const DocNode* detach() && noexcept { return std::exchange(p_, nullptr); }
  template <class N>
  const N& as() const {
    return static_cast<const N&>(node());
  }

 private:
  static Doc fromLazy(Lazy<Doc> d);
  static const DocNode& indirect(const DocNode* n);
  static void release(const DocNode* n) noexcept;
  const DocNode* p_ = nullptr;
};

using StyleFg = std::pair<ColorIntensity, Color>;

// The nodes, by constructor; field names are those of the constructors.
namespace doc {
struct Char : DocNode {
  strata::Char ch;
  explicit Char(strata::Char c) : DocNode(DocKind::Char), ch(c) {}
};
struct Text : DocNode {
  Int length;
  String string;
  Text(Int l, String s) : DocNode(DocKind::Text), length(l), string(std::move(s)) {}
  Text(Int l, std::string_view s) : DocNode(DocKind::Text), length(l), string(s) {}
};
// FlatAlt, Cat and Union.
struct Pair : DocNode {
  Doc first, second;
  Pair(DocKind k, Doc a, Doc b) : DocNode(k), first(std::move(a)), second(std::move(b)) {}
};
struct Nest : DocNode {
  Int indent;
  Doc doc;
  Nest(Int i, Doc d) : DocNode(DocKind::Nest), indent(i), doc(std::move(d)) {}
};
// What flatten and plain, applied to a function's results, do to them:
// flatten `flat` times, then drop the styles if `plain`. The two commute and
// plain is idempotent, so any chain of them is one such pair, and a chain
// of flattens over a Column costs one call per result however long it is.
struct Transform {
  Int flat = 0;
  bool plain = false;
  bool identity() const { return flat == 0 && !plain; }
  // This transform after o.
  Transform after(Transform o) const { return {flat + o.flat, plain || o.plain}; }
};
// Column and Nesting. fn gives the document; it is base with transform
// applied to its results.
struct IntFn : DocNode {
  Function<Doc(Int)> fn, base;
  Transform transform;
  IntFn(DocKind k, Function<Doc(Int)> f) : DocNode(k), fn(f), base(std::move(f)) {}
  IntFn(DocKind k, Function<Doc(Int)> f, Function<Doc(Int)> b, Transform t)
      : DocNode(k), fn(std::move(f)), base(std::move(b)), transform(t) {}
};
struct Columns : DocNode {
  Function<Doc(Maybe<Int>)> fn, base;
  Transform transform;
  explicit Columns(Function<Doc(Maybe<Int>)> f) : DocNode(DocKind::Columns), fn(f), base(std::move(f)) {}
  Columns(Function<Doc(Maybe<Int>)> f, Function<Doc(Maybe<Int>)> b, Transform t)
      : DocNode(DocKind::Columns), fn(std::move(f)), base(std::move(b)), transform(t) {}
};
struct Color : DocNode {
  ConsoleLayer layer;
  ColorIntensity intensity;
  consolestyle::Color color;
  Doc doc;
  Color(ConsoleLayer l, ColorIntensity i, consolestyle::Color c, Doc d)
      : DocNode(DocKind::Color), layer(l), intensity(i), color(c), doc(std::move(d)) {}
};
struct Intensify : DocNode {
  ConsoleIntensity intensity;
  Doc doc;
  Intensify(ConsoleIntensity i, Doc d) : DocNode(DocKind::Intensify), intensity(i), doc(std::move(d)) {}
};
struct Italicize : DocNode {
  Bool italics;
  Doc doc;
  Italicize(Bool b, Doc d) : DocNode(DocKind::Italicize), italics(b), doc(std::move(d)) {}
};
struct Underline : DocNode {
  Underlining underlining;
  Doc doc;
  Underline(Underlining u, Doc d) : DocNode(DocKind::Underline), underlining(u), doc(std::move(d)) {}
};
// The whole console style: the layout's style state, and the marker that
// sets the console back to it.
struct Style {
  Maybe<StyleFg> foreground, background;
  Maybe<ConsoleIntensity> intensity;
  Maybe<Bool> italics;
  Maybe<Underlining> underlining;
};
struct RestoreFormat : DocNode {
  Style style;
  explicit RestoreFormat(Style s) : DocNode(DocKind::RestoreFormat), style(std::move(s)) {}
};
}  // namespace doc

// The constructors as operations. Those named like a type get a trailing _.
extern const Doc Fail_;
extern const Doc Empty_;
Doc Char_(Char c);
Doc Text_(Int length, String s);
extern const Doc Line;
Doc FlatAlt(Doc a, Doc b);
Doc Cat(Doc a, Doc b);
Doc Nest(Int i, Doc d);
Doc Union(Doc a, Doc b);
Doc Column(Function<Doc(Int)> f);
Doc Columns(Function<Doc(Maybe<Int>)> f);
Doc Nesting(Function<Doc(Int)> f);
Doc Color_(ConsoleLayer l, ColorIntensity i, Color c, Doc d);
Doc Intensify(ConsoleIntensity t, Doc d);
Doc Italicize(Bool b, Doc d);
Doc Underline(Underlining u, Doc d);
Doc RestoreFormat(Maybe<StyleFg> fg, Maybe<StyleFg> bg, Maybe<ConsoleIntensity> in, Maybe<Bool> it,
                  Maybe<Underlining> un);

// ---------------------------------------------------------------------------
// Primitive documents.

extern const Doc empty;      // Empty
extern const Doc line;       // a break, a space when flattened
extern const Doc linebreak;  // a break, nothing when flattened
extern const Doc hardline;   // a break that cannot be flattened
extern const Doc softline;   // a space if the rest fits, else a break
extern const Doc softbreak;  // nothing if the rest fits, else a break
extern const Doc space;
extern const Doc lparen, rparen, langle, rangle, lbrace, rbrace, lbracket, rbracket, squote, dquote, semi,
    colon, comma, dot, backslash, equals;

// line for a newline, else Char.
Doc char_(Char c);
// Empty for "", else Text with the length in characters; newlines are not
// looked for.
Doc text(std::string_view s);
// text between newlines, each newline a line.
Doc string(std::string_view s);

Doc beside(Doc x, Doc y);
Doc nest(Int i, Doc x);
Doc column(Function<Doc(Int)> f);
Doc columns(Function<Doc(Maybe<Int>)> f);
Doc nesting(Function<Doc(Int)> f);
Doc flatAlt(Doc x, Doc y);
// Every line break replaced by its flat form, computed as the layout looks.
Doc flatten(Doc x);
Doc group(Doc x);

// The separating operators: x, a separator, y.
Doc besideSpace(Doc x, Doc y);      // <+>
Doc besideLine(Doc x, Doc y);       // <$>
Doc besideSoftline(Doc x, Doc y);   // </>
Doc besideLinebreak(Doc x, Doc y);  // <$$>
Doc besideSoftbreak(Doc x, Doc y);  // <//>

// ---------------------------------------------------------------------------
// Lists of documents. The lists may be endless: each fold reaches its rest
// only when the layout does.

Doc fold(Function<Doc(Doc, Doc)> f, List<Doc> ds);
Doc hcat(List<Doc> ds);
Doc hsep(List<Doc> ds);
Doc vsep(List<Doc> ds);
Doc fillSep(List<Doc> ds);
Doc sep(List<Doc> ds);
Doc vcat(List<Doc> ds);
Doc fillCat(List<Doc> ds);
Doc cat(List<Doc> ds);
List<Doc> punctuate(Doc p, List<Doc> ds);
Doc encloseSep(Doc l, Doc r, Doc s, List<Doc> ds);
Doc list(List<Doc> ds);
Doc tupled(List<Doc> ds);
Doc semiBraces(List<Doc> ds);
// The same of a list written out in braces: the elements in one node at
// once, no list cells.
Doc hcat(std::initializer_list<Doc> ds);
Doc hsep(std::initializer_list<Doc> ds);
Doc vsep(std::initializer_list<Doc> ds);
Doc fillSep(std::initializer_list<Doc> ds);
Doc sep(std::initializer_list<Doc> ds);
Doc vcat(std::initializer_list<Doc> ds);
Doc fillCat(std::initializer_list<Doc> ds);
Doc cat(std::initializer_list<Doc> ds);
Doc encloseSep(Doc l, Doc r, Doc s, std::initializer_list<Doc> ds);
Doc list(std::initializer_list<Doc> ds);
Doc tupled(std::initializer_list<Doc> ds);
Doc semiBraces(std::initializer_list<Doc> ds);

Doc enclose(Doc l, Doc r, Doc x);
Doc parens(Doc x);
Doc angles(Doc x);
Doc braces(Doc x);
Doc brackets(Doc x);
Doc squotes(Doc x);
Doc dquotes(Doc x);

// ---------------------------------------------------------------------------
// Alignment and width.

Doc align(Doc d);
Doc hang(Int i, Doc d);
Doc indent(Int i, Doc d);
Doc width(Doc d, Function<Doc(Int)> f);
Doc fill(Int n, Doc d);
Doc fillBreak(Int n, Doc d);

// n spaces, none for n <= 0.
String spaces(Int n);
String indentation(Int n);

// Values as documents, through their standard text forms.
Doc int_(Int x);
Doc integer(const Integer& x);
Doc float_(Float x);
Doc double_(Double x);
Doc rational(const Rational& x);
Doc bool_(Bool b);

// ---------------------------------------------------------------------------
// The Pretty interface: pretty (required) and prettyList (default: list of
// the elements' documents).

template <class T>
struct Pretty;  // no primary: no implementation

template <class T>
concept IsPretty = requires(const T& x) {
  { Pretty<T>::pretty(x) } -> std::convertible_to<Doc>;
};

template <class Self, class T>
struct PrettyDefaults {
  static Doc prettyList(const List<T>& xs) {
    return list(list::map([](const T& x) { return Self::pretty(x); }, xs));
  }
};

template <class T>
  requires IsPretty<T>
Doc pretty(const T& x) {
  return Pretty<T>::pretty(x);
}
template <class T>
  requires IsPretty<T>
Doc prettyList(const List<T>& xs) {
  return Pretty<T>::prettyList(xs);
}

template <>
struct Pretty<Doc> {
  static Doc pretty(const Doc& d) { return d; }
  static Doc prettyList(const List<Doc>& ds) { return list(ds); }
};
template <class A>
  requires IsPretty<A>
struct Pretty<List<A>> {
  static Doc pretty(const List<A>& xs) { return Pretty<A>::prettyList(xs); }
  static Doc prettyList(const List<List<A>>& xss) {
    return list(list::map([](const List<A>& xs) { return Pretty<A>::prettyList(xs); }, xss));
  }
};
template <>
struct Pretty<Unit> : PrettyDefaults<Pretty<Unit>, Unit> {
  static Doc pretty(Unit) { return text("()"); }
};
template <>
struct Pretty<Bool> : PrettyDefaults<Pretty<Bool>, Bool> {
  static Doc pretty(Bool b) { return bool_(b); }
};
template <>
struct Pretty<Char> {
  static Doc pretty(Char c) { return char_(c); }
  static Doc prettyList(const List<Char>& cs) { return string(fromChars(cs)); }
};
template <>
struct Pretty<Int> : PrettyDefaults<Pretty<Int>, Int> {
  static Doc pretty(Int x) { return int_(x); }
};
template <>
struct Pretty<Integer> : PrettyDefaults<Pretty<Integer>, Integer> {
  static Doc pretty(const Integer& x) { return integer(x); }
};
template <>
struct Pretty<Float> : PrettyDefaults<Pretty<Float>, Float> {
  static Doc pretty(Float x) { return float_(x); }
};
template <>
struct Pretty<Double> : PrettyDefaults<Pretty<Double>, Double> {
  static Doc pretty(Double x) { return double_(x); }
};
template <class A>
  requires IsPretty<A>
struct Pretty<Maybe<A>> : PrettyDefaults<Pretty<Maybe<A>>, Maybe<A>> {
  static Doc pretty(const Maybe<A>& m) { return m ? Pretty<A>::pretty(*m) : Empty_; }
};
template <class A, class B>
  requires IsPretty<A> && IsPretty<B>
struct Pretty<std::pair<A, B>> : PrettyDefaults<Pretty<std::pair<A, B>>, std::pair<A, B>> {
  static Doc pretty(const std::pair<A, B>& p) {
    return tupled(List<Doc>{Pretty<A>::pretty(p.first), Pretty<B>::pretty(p.second)});
  }
};
template <class A, class B, class C>
  requires IsPretty<A> && IsPretty<B> && IsPretty<C>
struct Pretty<std::tuple<A, B, C>> : PrettyDefaults<Pretty<std::tuple<A, B, C>>, std::tuple<A, B, C>> {
  static Doc pretty(const std::tuple<A, B, C>& t) {
    return tupled(List<Doc>{Pretty<A>::pretty(std::get<0>(t)), Pretty<B>::pretty(std::get<1>(t)),
                            Pretty<C>::pretty(std::get<2>(t))});
  }
};

// ---------------------------------------------------------------------------
// Laid-out streams.

enum class SimpleDocKind : std::uint8_t { SFail, SEmpty, SChar, SText, SLine, SSGR };

struct SCell;
// The count every stream cell starts with.
struct SCellHead {
  mutable std::atomic<std::uint32_t> refs{1};
};

// An item of the stream and the rest, computed when first looked at and then
// kept; copies share. Dropping the last copy of a long stream does not recurse.
class SimpleDoc {
 public:
  SimpleDoc() = default;  // SEmpty
  SimpleDoc(const SimpleDoc& o) noexcept : c_(o.c_) {
    if (c_) kiln::countRetain(c_->refs);
  }
  SimpleDoc(SimpleDoc&& o) noexcept : c_(std::exchange(o.c_, nullptr)) {}
  SimpleDoc& operator=(const SimpleDoc& o) noexcept {
    SimpleDoc t(o);
    std::swap(c_, t.c_);
    return *this;
  }
  SimpleDoc& operator=(SimpleDoc&& o) noexcept {
    SimpleDoc t(std::move(o));
    std::swap(c_, t.c_);
    return *this;
  }
  ~SimpleDoc() {
    if (c_ && kiln::countRelease(c_->refs)) release(c_);
  }

  // Each accessor computes the item first; the fields are those of its
  // constructor (undefined for another).
  SimpleDocKind kind() const;
  std::size_t index() const { return static_cast<std::size_t>(kind()); }
  Char ch() const;
  Int length() const;              // SText
  std::string_view string() const; // SText
  Int indent() const;              // SLine
  const std::vector<SGR>& sgrs() const;
  const SimpleDoc& rest() const;   // every item but SFail and SEmpty

  // The cell, for the library's own walks; null: SEmpty.
  SCellHead* head() const noexcept { return c_; }
  // Takes over the count of a cell made by the library.
  static SimpleDoc adopt(SCellHead* c) noexcept {
    SimpleDoc s;
    s.c_ = c;
    return s;
  }
  SCellHead* detach() && noexcept { return std::exchange(c_, nullptr); }

 private:
  static void release(SCellHead* c) noexcept;
  const SCell& forced() const;
  SCellHead* c_ = nullptr;  // null: SEmpty
};

// The constructors as operations.
extern const SimpleDoc SFail;
extern const SimpleDoc SEmpty;
SimpleDoc SChar(Char c, SimpleDoc rest);
SimpleDoc SText(Int length, String s, SimpleDoc rest);
SimpleDoc SLine(Int indent, SimpleDoc rest);
SimpleDoc SSGR(std::vector<SGR> settings, SimpleDoc rest);

// The engine's work list: documents still to be laid out, each with the
// nesting in force for it.
struct DocsCell;
class Docs {
 public:
  Docs() = default;  // Nil
  explicit Docs(std::shared_ptr<const DocsCell> c) noexcept : c_(std::move(c)) {}
  Docs(const Docs&) = default;
  Docs(Docs&&) noexcept = default;
  Docs& operator=(const Docs&) = default;
  Docs& operator=(Docs&&) noexcept = default;
  ~Docs() { releaseShared(std::move(c_)); }
  bool isNil() const { return !c_; }
  const DocsCell& cons() const { return *c_; }

 private:
  std::shared_ptr<const DocsCell> c_;
};
struct DocsCell {
  Int indent;
  Doc doc;
  Docs rest;
};
inline const Docs Nil{};
Docs Cons(Int indent, Doc d, Docs rest);

// ---------------------------------------------------------------------------
// Layout.

// (page width, minimum indentation, remaining width, stream) -> fits.
using FitsTest = Function<Bool(Int, Int, Int, SimpleDoc)>;
Bool fits1(Int pageWidth, Int minNesting, Int remaining, SimpleDoc s);
Bool fitsR(Int pageWidth, Int minNesting, Int remaining, SimpleDoc s);
extern const FitsTest fits1Test;
extern const FitsTest fitsRTest;

// The ribbon width: w * fraction in single precision, ties to even, within 0..w.
Int ribbonWidth(Float fraction, Int width);

SimpleDoc renderFits(FitsTest test, Float fraction, Int width, Doc d);
SimpleDoc renderPretty(Float fraction, Int width, Doc d);
SimpleDoc renderSmart(Float fraction, Int width, Doc d);
SimpleDoc renderCompact(Doc d);

// ---------------------------------------------------------------------------
// Styles.

Doc black(Doc d), red(Doc d), green(Doc d), yellow(Doc d), blue(Doc d), magenta(Doc d), cyan(Doc d),
    white(Doc d);
Doc dullblack(Doc d), dullred(Doc d), dullgreen(Doc d), dullyellow(Doc d), dullblue(Doc d), dullmagenta(Doc d),
    dullcyan(Doc d), dullwhite(Doc d);
Doc onblack(Doc d), onred(Doc d), ongreen(Doc d), onyellow(Doc d), onblue(Doc d), onmagenta(Doc d),
    oncyan(Doc d), onwhite(Doc d);
Doc ondullblack(Doc d), ondullred(Doc d), ondullgreen(Doc d), ondullyellow(Doc d), ondullblue(Doc d),
    ondullmagenta(Doc d), ondullcyan(Doc d), ondullwhite(Doc d);
Doc color(Color c, Doc d);
Doc dullcolor(Color c, Doc d);
Doc oncolor(Color c, Doc d);
Doc ondullcolor(Color c, Doc d);
using DocFn = Function<Doc(Doc)>;
// (vivid, dull) on the foreground / background layer.
std::pair<DocFn, DocFn> colorFunctions(Color c);
std::pair<DocFn, DocFn> oncolorFunctions(Color c);
Doc bold(Doc d);
Doc debold(Doc d);
Doc underline(Doc d);
Doc deunderline(Doc d);
// The document without its styles.
Doc plain(Doc d);

// ---------------------------------------------------------------------------
// Display.

// Style items are written as setSGRCode gives them.
// Appends the text of the stream; an SFail raises ErrorCall after the text
// before it. Taking the stream by value lets a caller's temporary stream be
// freed behind the walk.
void displayS(SimpleDoc s, String& out);
// The text as a string continuation.
ShowS displayS(SimpleDoc s);
// Writes the stream to the handle item by item, no newline, no flush.
void displayIO(const Handle& h, SimpleDoc s);
void hPutDoc(const Handle& h, Doc d);
void putDoc(Doc d);

}  // namespace strata::layoutdoc

namespace strata {
template <>
struct Show<layoutdoc::Doc> : ShowDefaults<Show<layoutdoc::Doc>, layoutdoc::Doc> {
  static void showsPrec(Int, const layoutdoc::Doc& d, String& out);
};
template <>
struct Semigroup<layoutdoc::Doc> : SemigroupDefaults<Semigroup<layoutdoc::Doc>, layoutdoc::Doc> {
  static layoutdoc::Doc sappend(const layoutdoc::Doc& a, const layoutdoc::Doc& b) { return layoutdoc::beside(a, b); }
};
template <>
struct Monoid<layoutdoc::Doc> : MonoidDefaults<Monoid<layoutdoc::Doc>, layoutdoc::Doc> {
  static layoutdoc::Doc mempty() { return layoutdoc::Empty_; }
  static layoutdoc::Doc mconcat(const List<layoutdoc::Doc>& ds) { return layoutdoc::hcat(ds); }
};
template <>
struct IsString<layoutdoc::Doc> {
  static layoutdoc::Doc fromString(std::string_view s) { return layoutdoc::text(s); }
};
}  // namespace strata
