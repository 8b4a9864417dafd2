// A second, plain implementation of documents and their layout, for checking
// the library against: each document is a tree built from the definitions of
// the combinators, flatten and plain rewrite it at once, and the layout is
// a work list stepped one document at a time, with vectors for streams. A
// union lays out its first alternative as far as its test reads, copying
// the work list; laid out in full instead (whole), the model is exponential
// in the unions and gives the same streams. Only for small documents.
// A generator builds random documents both ways from a stream of bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"

namespace layout_model {

using namespace strata;
using namespace strata::layoutdoc;
namespace cs = strata::consolestyle;

struct MDoc;
using M = std::shared_ptr<const MDoc>;
// Forms of a node or results of a function by a number, few each: a list.
struct Memo {
  std::vector<std::pair<Int, M>> xs;
  const M* find(Int k) const {
    for (const auto& [j, x] : xs)
      if (j == k) return &x;
    return nullptr;
  }
};
// The documents' functions are pure, so each result is made once, by
// argument (Columns: Nothing as the least Int).
struct MFn {
  std::function<M(Int)> f;         // Column, Nesting
  std::function<M(Maybe<Int>)> g;  // Columns
  Memo results;
  // A function flattened m times is base's results flattened m times (f
  // and g unused), so flattening it again adds to m instead of wrapping it.
  std::shared_ptr<MFn> base;
  Int flats = 0;
};
struct MDoc {
  DocKind kind;
  Char ch = 0;
  Int n = 0;
  String s;
  M a, b;
  std::shared_ptr<MFn> fn;
  cs::ConsoleLayer layer = cs::Foreground;
  cs::ColorIntensity intensity = cs::Vivid;
  cs::Color color = cs::Red;
  cs::ConsoleIntensity consoleIntensity = cs::BoldIntensity;
  Bool italics = false;
  cs::Underlining underlining = cs::SingleUnderline;
  doc::Style style;  // RestoreFormat
  // The rewrites are functions of the node, each made once: its forms
  // flattened m times (by m) and plain. A function's forms hold its MFn,
  // not the node, so nothing is held in a cycle.
  mutable Memo flat;
  mutable M plain;
};

inline M mk(DocKind k) {
  auto d = std::make_shared<MDoc>();
  d->kind = k;
  return d;
}
inline M mPair(DocKind k, M a, M b) {
  auto d = std::make_shared<MDoc>();
  d->kind = k;
  d->a = std::move(a);
  d->b = std::move(b);
  return d;
}
inline M mEmpty() { return mk(DocKind::Empty); }
inline M mText(const String& s) {
  if (s.empty()) return mEmpty();
  auto d = std::make_shared<MDoc>();
  d->kind = DocKind::Text;
  d->n = charLength(s);
  d->s = s;
  return d;
}
inline M mChar(Char c) {
  auto d = std::make_shared<MDoc>();
  d->kind = DocKind::Char;
  d->ch = c;
  return d;
}
inline M mCat(M a, M b) { return mPair(DocKind::Cat, std::move(a), std::move(b)); }
inline M mNest(Int i, M x) {
  auto d = std::make_shared<MDoc>();
  d->kind = DocKind::Nest;
  d->n = i;
  d->a = std::move(x);
  return d;
}
inline M mFn(DocKind k, std::function<M(Int)> f) {
  auto d = std::make_shared<MDoc>();
  d->kind = k;
  d->fn = std::make_shared<MFn>();
  d->fn->f = std::move(f);
  return d;
}
inline M mColumns(std::function<M(Maybe<Int>)> g) {
  auto d = std::make_shared<MDoc>();
  d->kind = DocKind::Columns;
  d->fn = std::make_shared<MFn>();
  d->fn->g = std::move(g);
  return d;
}
inline M mWith(const MDoc& style, M x) {
  auto d = std::make_shared<MDoc>(style);
  d->a = std::move(x);
  d->flat.xs.clear();
  d->plain = nullptr;
  return d;
}

inline M mFlattenTimes(const M& x, Int m);
inline M resultOf(MFn& fn, Int i) {
  if (const M* r = fn.results.find(i)) return *r;
  M r = fn.base ? mFlattenTimes(resultOf(*fn.base, i), fn.flats) : fn.f(i);
  fn.results.xs.emplace_back(i, r);
  return r;
}
inline M resultOfColumns(MFn& fn, Maybe<Int> w) {
  const Int key = w ? *w : std::numeric_limits<Int>::min();
  if (const M* r = fn.results.find(key)) return *r;
  M r = fn.base ? mFlattenTimes(resultOfColumns(*fn.base, w), fn.flats) : fn.g(w);
  fn.results.xs.emplace_back(key, r);
  return r;
}

// x flattened m times: flatten's rule applied m times over, each node's
// form made once. A node that is its own form (a leaf) is not kept: it
// would hold itself.
inline M mFlattenTimesOnce(const M& x, Int m) {
  switch (x->kind) {
    case DocKind::Cat: return mCat(mFlattenTimes(x->a, m), mFlattenTimes(x->b, m));
    case DocKind::Nest: return mNest(x->n, mFlattenTimes(x->a, m));
    case DocKind::Line: return mk(DocKind::Fail);
    case DocKind::Union: return mFlattenTimes(x->a, m);
    case DocKind::FlatAlt: return mFlattenTimes(x->b, m - 1);
    case DocKind::Column:
    case DocKind::Nesting:
    case DocKind::Columns: {
      auto y = std::make_shared<MDoc>();
      y->kind = x->kind;
      y->fn = std::make_shared<MFn>();
      y->fn->base = x->fn->base ? x->fn->base : x->fn;
      y->fn->flats = x->fn->flats + m;
      return y;
    }
    case DocKind::Color:
    case DocKind::Intensify:
    case DocKind::Italicize:
    case DocKind::Underline: return mWith(*x, mFlattenTimes(x->a, m));
    default: return x;
  }
}
inline M mFlattenTimes(const M& x, Int m) {
  if (m == 0) return x;
  if (const M* y = x->flat.find(m)) return *y;
  M y = mFlattenTimesOnce(x, m);
  if (y != x) x->flat.xs.emplace_back(m, y);
  return y;
}
inline M mFlatten(const M& x) { return mFlattenTimes(x, 1); }

inline M mPlainOnce(const M& x);
inline M mPlain(const M& x) {
  if (x->plain) return x->plain;
  M y = mPlainOnce(x);
  if (y != x) x->plain = y;
  return y;
}
inline M mPlainOnce(const M& x) {
  switch (x->kind) {
    case DocKind::Color:
    case DocKind::Intensify:
    case DocKind::Italicize:
    case DocKind::Underline: return mPlain(x->a);
    case DocKind::RestoreFormat: return mEmpty();
    case DocKind::Cat:
    case DocKind::Union:
    case DocKind::FlatAlt: return mPair(x->kind, mPlain(x->a), mPlain(x->b));
    case DocKind::Nest: return mNest(x->n, mPlain(x->a));
    case DocKind::Column:
    case DocKind::Nesting: return mFn(x->kind, [fn = x->fn](Int i) { return mPlain(resultOf(*fn, i)); });
    case DocKind::Columns: return mColumns([fn = x->fn](Maybe<Int> w) { return mPlain(resultOfColumns(*fn, w)); });
    default: return x;
  }
}

// The combinators, from their definitions.
inline M mSpace() { return mChar(U' '); }
inline M mLine() { return mPair(DocKind::FlatAlt, mk(DocKind::Line), mSpace()); }
inline M mLinebreak() { return mPair(DocKind::FlatAlt, mk(DocKind::Line), mEmpty()); }
inline M mGroup(const M& x) { return mPair(DocKind::Union, mFlatten(x), x); }
inline M mSoftline() { return mPair(DocKind::Union, mFlatten(mLine()), mLine()); }
inline M mSoftbreak() { return mPair(DocKind::Union, mFlatten(mLinebreak()), mLinebreak()); }
inline M mSep(M x, M s, M y) { return mCat(std::move(x), mCat(std::move(s), std::move(y))); }
inline M mFold(const std::function<M(M, M)>& f, const std::vector<M>& ds, std::size_t from = 0) {
  if (from >= ds.size()) return mEmpty();
  if (from + 1 == ds.size()) return ds[from];
  return f(ds[from], mFold(f, ds, from + 1));
}
inline M mAlign(M d) {
  return mFn(DocKind::Column, [d](Int k) { return mFn(DocKind::Nesting, [d, k](Int i) { return mNest(k - i, d); }); });
}
inline M mHang(Int i, M d) { return mAlign(mNest(i, std::move(d))); }
inline M mIndent(Int i, M d) { return mHang(i, mCat(mText(spaces(i)), std::move(d))); }
inline M mWidth(M d, std::function<M(Int)> f) {
  return mFn(DocKind::Column, [d, f](Int k1) { return mCat(d, mFn(DocKind::Column, [f, k1](Int k2) { return f(k2 - k1); })); });
}
inline M mFill(Int n, M d) {
  return mWidth(std::move(d), [n](Int w) { return w < n ? mText(spaces(n - w)) : mEmpty(); });
}
inline M mFillBreak(Int n, M d) {
  return mWidth(std::move(d), [n](Int w) {
    if (w > n) return mNest(n, mLinebreak());
    if (w == n) return mEmpty();
    return mText(spaces(n - w));
  });
}
inline M mEncloseSep(M l, M r, M s, const std::vector<M>& ds) {
  if (ds.empty()) return mCat(l, r);
  if (ds.size() == 1) return mCat(l, mCat(ds[0], r));
  std::vector<M> items;
  for (std::size_t j = 0; j < ds.size(); ++j) items.push_back(mCat(j == 0 ? l : s, ds[j]));
  M vc = mFold([](M x, M y) { return mSep(x, mLinebreak(), y); }, items);
  return mAlign(mCat(mGroup(vc), r));
}

// ---------------------------------------------------------------------------
// Streams as vectors.

struct Item {
  SimpleDocKind kind;
  Char ch = 0;
  Int n = 0;
  String s;
  std::vector<SGR> sgr;
  Item(SimpleDocKind k, Char c = 0, Int i = 0, String t = {}, std::vector<SGR> g = {})
      : kind(k), ch(c), n(i), s(std::move(t)), sgr(std::move(g)) {}
  bool operator==(const Item& o) const {
    return kind == o.kind && ch == o.ch && n == o.n && s == o.s && sgr == o.sgr;
  }
};
using Items = std::vector<Item>;  // ends with SEmpty or SFail

inline Items itemsOf(SimpleDoc s) {
  Items out;
  for (;;) {
    Item it{s.kind()};
    switch (it.kind) {
      case SimpleDocKind::SChar: it.ch = s.ch(); break;
      case SimpleDocKind::SText:
        it.n = s.length();
        it.s = String(s.string());
        break;
      case SimpleDocKind::SLine: it.n = s.indent(); break;
      case SimpleDocKind::SSGR: it.sgr = s.sgrs(); break;
      default: break;
    }
    out.push_back(std::move(it));
    if (out.back().kind == SimpleDocKind::SEmpty || out.back().kind == SimpleDocKind::SFail) return out;
    SimpleDoc next = s.rest();
    s = std::move(next);
  }
}

inline String showItems(const Items& xs) {
  String out;
  for (const Item& it : xs) {
    switch (it.kind) {
      case SimpleDocKind::SFail: out += "F"; break;
      case SimpleDocKind::SEmpty: out += "E"; break;
      case SimpleDocKind::SChar:
        out += "C'";
        encodeChar(it.ch, out);
        out += "' ";
        break;
      case SimpleDocKind::SText: out += "T" + std::to_string(it.n) + "\"" + it.s + "\" "; break;
      case SimpleDocKind::SLine: out += "L" + std::to_string(it.n) + " "; break;
      case SimpleDocKind::SSGR: out += "G" + std::to_string(it.sgr.size()) + " "; break;
    }
  }
  return out;
}

// The fits test, read item by item: Nothing while it is undecided.
struct FitsReader {
  bool smart;
  Int p, m, v;
  Maybe<bool> read(const Item& it) {
    if (v < 0) return Just(false);
    switch (it.kind) {
      case SimpleDocKind::SFail: return Just(false);
      case SimpleDocKind::SEmpty: return Just(true);
      case SimpleDocKind::SLine:
        if (!smart || !(m < it.n)) return Just(true);
        v = p - it.n;
        break;
      case SimpleDocKind::SChar: v -= 1; break;
      case SimpleDocKind::SText: v -= it.n; break;
      case SimpleDocKind::SSGR: break;
    }
    return Nothing;
  }
};

struct Work {
  Int i;
  M d;
};

// A layout under way: the work list (its first document last), the line's
// nesting and column, the style, and whether its stream has ended.
struct Run {
  std::vector<Work> work;
  Int n = 0, k = 0;
  doc::Style st;
  bool ended = false;
};

// One step of the engine, its items onto out. A union's first alternative
// is laid out as far as its test reads (whole: to the end, as the rules
// read literally; the test reads the same prefix either way), and when it
// fits, the layout goes on from there.
inline void modelStep(bool smart, Int w, Int r, bool whole, Run& run, Items& out) {
  if (run.work.empty()) {
    out.push_back({SimpleDocKind::SEmpty});
    run.ended = true;
    return;
  }
  const Work c = run.work.back();
  run.work.pop_back();
  const MDoc& d = *c.d;
  Int& n = run.n;
  Int& k = run.k;
  switch (d.kind) {
    case DocKind::Fail:
      out.push_back({SimpleDocKind::SFail});
      run.ended = true;
      return;
    case DocKind::Empty: break;
    case DocKind::Char:
      out.push_back({SimpleDocKind::SChar, d.ch});
      k += 1;
      break;
    case DocKind::Text:
      out.push_back({SimpleDocKind::SText, 0, d.n, d.s});
      k += d.n;
      break;
    case DocKind::Line:
      out.push_back({SimpleDocKind::SLine, 0, c.i});
      n = c.i;
      k = c.i;
      break;
    case DocKind::FlatAlt: run.work.push_back({c.i, d.a}); break;
    case DocKind::Cat:
      run.work.push_back({c.i, d.b});
      run.work.push_back({c.i, d.a});
      break;
    case DocKind::Nest: run.work.push_back({c.i + d.n, d.a}); break;
    case DocKind::Union: {
      Run first = run;
      first.work.push_back({c.i, d.a});
      Items a;
      if (whole)
        while (!first.ended) modelStep(smart, w, r, whole, first, a);
      FitsReader test{smart, w, std::min(n, k), std::min(w - k, r - k + n)};
      Maybe<bool> fits;
      for (std::size_t j = 0; !fits; ++j) {
        // A stream ends with SEmpty or SFail, either of which decides.
        while (j == a.size()) modelStep(smart, w, r, whole, first, a);
        fits = test.read(a[j]);
      }
      if (*fits) {
        out.insert(out.end(), a.begin(), a.end());
        run = std::move(first);
      } else {
        run.work.push_back({c.i, d.b});
      }
      break;
    }
    case DocKind::Column: run.work.push_back({c.i, resultOf(*d.fn, k)}); break;
    case DocKind::Columns: run.work.push_back({c.i, resultOfColumns(*d.fn, Just(w))}); break;
    case DocKind::Nesting: run.work.push_back({c.i, resultOf(*d.fn, c.i)}); break;
    case DocKind::Color:
    case DocKind::Intensify:
    case DocKind::Italicize:
    case DocKind::Underline: {
      doc::Style s2 = run.st;
      SGR g = cs::Reset;
      if (d.kind == DocKind::Color) {
        (d.layer == cs::Foreground ? s2.foreground : s2.background) = StyleFg(d.intensity, d.color);
        g = cs::SetColor(d.layer, d.intensity, d.color);
      } else if (d.kind == DocKind::Intensify) {
        s2.intensity = d.consoleIntensity;
        g = cs::SetConsoleIntensity(d.consoleIntensity);
      } else if (d.kind == DocKind::Italicize) {
        s2.italics = d.italics;
        g = cs::SetItalicized(d.italics);
      } else {
        s2.underlining = d.underlining;
        g = cs::SetUnderlining(d.underlining);
      }
      out.push_back({SimpleDocKind::SSGR, 0, 0, {}, {g}});
      auto restore = mk(DocKind::RestoreFormat);
      const_cast<MDoc&>(*restore).style = run.st;
      run.work.push_back({c.i, restore});
      run.work.push_back({c.i, d.a});
      run.st = s2;
      break;
    }
    case DocKind::RestoreFormat: {
      const doc::Style& s = d.style;
      Item it{SimpleDocKind::SSGR};
      it.sgr.push_back(cs::Reset);
      if (s.foreground) it.sgr.push_back(cs::SetColor(cs::Foreground, s.foreground->first, s.foreground->second));
      if (s.background) it.sgr.push_back(cs::SetColor(cs::Background, s.background->first, s.background->second));
      if (s.intensity) it.sgr.push_back(cs::SetConsoleIntensity(*s.intensity));
      if (s.italics) it.sgr.push_back(cs::SetItalicized(*s.italics));
      if (s.underlining) it.sgr.push_back(cs::SetUnderlining(*s.underlining));
      out.push_back(std::move(it));
      run.st = s;
      break;
    }
    default: break;  // kinds the model never builds
  }
}

inline Items modelRender(bool smart, Float fraction, Int w, const M& d, bool whole = false) {
  Items out;
  Run run;
  run.work.push_back({0, d});
  const Int r = ribbonWidth(fraction, w);
  while (!run.ended) modelStep(smart, w, r, whole, run, out);
  return out;
}

inline Items modelCompact(const M& d) {
  Items out;
  std::vector<M> work{d};
  Int k = 0;
  while (!work.empty()) {
    M x = work.back();
    work.pop_back();
    switch (x->kind) {
      case DocKind::Fail: out.push_back({SimpleDocKind::SFail}); return out;
      case DocKind::Char:
        out.push_back({SimpleDocKind::SChar, x->ch});
        k += 1;
        break;
      case DocKind::Text:
        out.push_back({SimpleDocKind::SText, 0, x->n, x->s});
        k += x->n;
        break;
      case DocKind::Line:
        out.push_back({SimpleDocKind::SLine, 0, 0});
        k = 0;
        break;
      case DocKind::FlatAlt: work.push_back(x->a); break;
      case DocKind::Cat:
        work.push_back(x->b);
        work.push_back(x->a);
        break;
      case DocKind::Nest: work.push_back(x->a); break;
      case DocKind::Union: work.push_back(x->b); break;
      case DocKind::Column: work.push_back(resultOf(*x->fn, k)); break;
      case DocKind::Columns: work.push_back(resultOfColumns(*x->fn, Nothing)); break;
      case DocKind::Nesting: work.push_back(resultOf(*x->fn, 0)); break;
      case DocKind::Color:
      case DocKind::Intensify:
      case DocKind::Italicize:
      case DocKind::Underline: work.push_back(x->a); break;
      default: break;
    }
  }
  out.push_back({SimpleDocKind::SEmpty});
  return out;
}

// ---------------------------------------------------------------------------
// Random documents, built both ways.

struct Both {
  Doc d;
  M m;
};

class Generator {
 public:
  // raw: also the constructors a caller builds directly (Union, FlatAlt,
  // Fail, flatten, a space): layouts that need not fit or keep the text.
  Generator(const std::uint8_t* data, std::size_t size, bool raw) : p_(data), end_(data + size), raw_(raw) {}

  Both doc(int depth = 0) {
    if (--nodes_ < 0 || depth > 7) return word();
    // Without the raw constructors, nor functions of the column that could
    // pick other parts in other layouts, every layout keeps the same text.
    static const int kept[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24};
    // Near the top, mostly operations with parts, so documents grow.
    static const int inner[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 23, 24, 10, 14, 15, 23};
    static const int innerRaw[] = {7, 8, 10, 14, 15, 18, 19, 20, 25, 26, 27, 29, 16, 17, 23, 24};
    int op;
    if (depth < 4 && byte() % 4 != 0) op = raw_ ? innerRaw[byte() % 16] : inner[byte() % 16];
    else op = raw_ ? byte() % 30 : kept[byte() % (sizeof kept / sizeof kept[0])];
    switch (op) {
      case 0:
      case 1: return word();
      case 2: return {line, mLine()};
      case 3: return {linebreak, mLinebreak()};
      case 4: return union_() ? Both{softline, mSoftline()} : word();
      case 5: return union_() ? Both{softbreak, mSoftbreak()} : word();
      case 6: return {hardline, mk(DocKind::Line)};
      case 7:
      case 8: {
        Both a = doc(depth + 1), b = doc(depth + 1);
        return {beside(a.d, b.d), mCat(a.m, b.m)};
      }
      case 9: {
        const Int i = Int(byte() % 7) - 2;
        Both a = doc(depth + 1);
        return {nest(i, a.d), mNest(i, a.m)};
      }
      case 10: {
        if (!union_()) return word();
        Both a = doc(depth + 1);
        return {group(a.d), mGroup(a.m)};
      }
      case 11: {
        Both a = doc(depth + 1);
        return {align(a.d), mAlign(a.m)};
      }
      case 12: {
        const Int i = Int(byte() % 5) - 1;
        Both a = doc(depth + 1);
        return byte() % 2 ? Both{hang(i, a.d), mHang(i, a.m)} : Both{indent(i, a.d), mIndent(i, a.m)};
      }
      case 13: {
        const Int i = Int(byte() % 8);
        Both a = doc(depth + 1);
        return byte() % 2 ? Both{fill(i, a.d), mFill(i, a.m)} : Both{fillBreak(i, a.d), mFillBreak(i, a.m)};
      }
      case 14:
      case 15: return listOp(depth);
      case 16: {
        Both a = doc(depth + 1);
        return style(a);
      }
      case 17: {
        Both a = doc(depth + 1);
        return {plain(a.d), mPlain(a.m)};
      }
      case 18: {
        Both a = doc(depth + 1), b = doc(depth + 1);
        const Int at = byte() % 6;
        return {column([a, b, at](Int k) { return k % 3 == at % 3 || k > at + 6 ? a.d : b.d; }),
                mFn(DocKind::Column, [a, b, at](Int k) { return k % 3 == at % 3 || k > at + 6 ? a.m : b.m; })};
      }
      case 19: {
        Both a = doc(depth + 1), b = doc(depth + 1);
        return {nesting([a, b](Int i) { return i > 1 ? a.d : b.d; }),
                mFn(DocKind::Nesting, [a, b](Int i) { return i > 1 ? a.m : b.m; })};
      }
      case 20: {
        Both a = doc(depth + 1), b = doc(depth + 1);
        return {columns([a, b](Maybe<Int> w) { return w && *w > 12 ? a.d : b.d; }),
                mColumns([a, b](Maybe<Int> w) { return w && *w > 12 ? a.m : b.m; })};
      }
      case 21: {
        static const char* const texts[] = {"ab\ncd", "\nx", "y\n", "a\n\nb"};
        const char* t = texts[byte() % 4];
        M m = mEmpty();
        // string from its rule: texts between newlines, each newline a line.
        std::vector<M> parts;
        String cur;
        for (const char* q = t; *q; ++q) {
          if (*q == '\n') {
            if (!cur.empty()) parts.push_back(mText(cur));
            cur.clear();
            parts.push_back(mLine());
          } else {
            cur += *q;
          }
        }
        if (!cur.empty()) parts.push_back(mText(cur));
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) m = mCat(*it, m);
        return {string(t), m};
      }
      case 22: return {layoutdoc::empty, mEmpty()};
      case 23: {
        Both a = doc(depth + 1);
        Both b = doc(depth + 1);
        return {besideLine(a.d, b.d), mSep(a.m, mLine(), b.m)};
      }
      case 24: {
        Both a = doc(depth + 1);
        Both b = doc(depth + 1);
        return {besideLinebreak(a.d, b.d), mSep(a.m, mLinebreak(), b.m)};
      }
      // Raw constructors.
      case 25: {
        Both a = doc(depth + 1);
        return {flatten(a.d), mFlatten(a.m)};
      }
      case 26: {
        Both a = doc(depth + 1), b = doc(depth + 1);
        return {FlatAlt(a.d, b.d), mPair(DocKind::FlatAlt, a.m, b.m)};
      }
      case 27: {
        if (!union_()) return word();
        Both a = doc(depth + 1), b = doc(depth + 1);
        return {Union(a.d, b.d), mPair(DocKind::Union, a.m, b.m)};
      }
      case 28: return byte() % 4 ? Both{space, mSpace()} : Both{Fail_, mk(DocKind::Fail)};
      default: {
        Both a = doc(depth + 1), b = doc(depth + 1);
        return {besideSpace(a.d, b.d), mSep(a.m, mSpace(), b.m)};
      }
    }
  }

  // A random document under a tower of 8 to 47 wrappers (groups, alignment,
  // nesting, a word before or after, and raw: flatten, plain, a column
  // function), so that layouts take long runs of steps between items and
  // test the levels' flat forms over the same nodes.
  Both tower(int depth = 0) {
    if (!union_()) return word();
    const int height = 8 + byte() % 24;
    Both d = doc(depth + 1);
    for (int h = 0; h < height; ++h) {
      switch (byte() % (raw_ ? 11 : 7)) {
        case 0:
        case 1: d = {group(align(d.d)), mGroup(mAlign(d.m))}; break;
        case 2: d = {group(d.d), mGroup(d.m)}; break;
        case 3: {
          const Int i = Int(byte() % 4) - 1;
          d = byte() % 2 ? Both{hang(i, d.d), mHang(i, d.m)} : Both{nest(i, group(d.d)), mNest(i, mGroup(d.m))};
          break;
        }
        case 4: {
          Both w = word();
          d = byte() % 2 ? Both{group(align(beside(d.d, w.d))), mGroup(mAlign(mCat(d.m, w.m)))}
                         : Both{group(besideLine(w.d, d.d)), mGroup(mSep(w.m, mLine(), d.m))};
          break;
        }
        case 5: d = {align(d.d), mAlign(d.m)}; break;
        case 6: d = style(d); break;
        case 7: d = {flatten(d.d), mFlatten(d.m)}; break;
        case 8: d = {plain(d.d), mPlain(d.m)}; break;
        case 9: {
          Both a = d, b = word();
          const Int at = byte() % 5;
          d = {column([a, b, at](Int k) { return k < at ? a.d : beside(b.d, a.d); }),
               mFn(DocKind::Column, [a, b, at](Int k) { return k < at ? a.m : mCat(b.m, a.m); })};
          break;
        }
        default: {
          Both alt = doc(depth + 1);
          d = {FlatAlt(d.d, alt.d), mPair(DocKind::FlatAlt, d.m, alt.m)};
          break;
        }
      }
    }
    return d;
  }

  Int width() { return Int(byte() % 48) - (byte() % 16 == 0 ? 3 : 0); }
  Float fraction() {
    static const Float fs[] = {0.4f, 1.0f, 0.5f, 0.25f, 0.0f, 0.8f, 1.5f, 0.6f};
    return fs[byte() % 8];
  }
  bool done() const { return p_ >= end_; }

 private:
  std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  // Unions in the document so far; the model's layout doubles with each.
  bool union_() { return unions_-- > 0; }

  Both word() {
    static const char* const words[] = {"a", "bb", "ccc", "dddd", "eeeee", "\xC3\xA9t\xC3\xA9", "0123456789", "x"};
    const char* w = words[byte() % 8];
    if (byte() % 8 == 0) return {char_(U'\u00e9'), mChar(U'\u00e9')};
    return {text(w), mText(w)};
  }
  static MDoc styleOf(DocKind k) {
    MDoc s;
    s.kind = k;
    return s;
  }
  Both style(const Both& a) {
    switch (byte() % 6) {
      case 0: {
        MDoc s = styleOf(DocKind::Color);
        return {red(a.d), mWith(s, a.m)};
      }
      case 1: {
        MDoc s = styleOf(DocKind::Color);
        s.layer = cs::Background;
        s.intensity = cs::Dull;
        s.color = cs::Blue;
        return {ondullblue(a.d), mWith(s, a.m)};
      }
      case 2: {
        MDoc s = styleOf(DocKind::Intensify);
        return {bold(a.d), mWith(s, a.m)};
      }
      case 3: {
        MDoc s = styleOf(DocKind::Underline);
        s.underlining = cs::NoUnderline;
        return {deunderline(a.d), mWith(s, a.m)};
      }
      case 4: {
        MDoc s = styleOf(DocKind::Italicize);
        s.italics = true;
        return {Italicize(true, a.d), mWith(s, a.m)};
      }
      default: {
        MDoc s = styleOf(DocKind::Color);
        s.color = cs::Green;
        return {green(a.d), mWith(s, a.m)};
      }
    }
  }
  Both listOp(int depth) {
    const int which = byte() % 10;
    const int count = byte() % 5;
    std::vector<Doc> ds;
    std::vector<M> ms;
    for (int j = 0; j < count; ++j) {
      Both e = doc(depth + 1);
      ds.push_back(e.d);
      ms.push_back(e.m);
    }
    const List<Doc> xs(ds);
    auto sepBy = [&](M s) { return mFold([s](M x, M y) { return mSep(x, s, y); }, ms); };
    // Operations whose unions number with their elements take from the budget.
    const bool unions = which == 2 || which == 3 || which == 5 || which == 6 || which >= 7;
    if (unions && !union_()) return word();
    if (unions) unions_ -= count;
    switch (which) {
      case 0: return {hcat(xs), mFold([](M x, M y) { return mCat(x, y); }, ms)};
      case 1: return {vsep(xs), sepBy(mLine())};
      case 2: return {fillSep(xs), mFold([](M x, M y) { return mSep(x, mSoftline(), y); }, ms)};
      case 3: return {sep(xs), mGroup(sepBy(mLine()))};
      case 4: return {vcat(xs), sepBy(mLinebreak())};
      case 5: return {fillCat(xs), mFold([](M x, M y) { return mSep(x, mSoftbreak(), y); }, ms)};
      case 6: return {cat(xs), mGroup(sepBy(mLinebreak()))};
      case 7: return {layoutdoc::list(xs), mEncloseSep(mChar('['), mChar(']'), mChar(','), ms)};
      case 8: return {tupled(xs), mEncloseSep(mChar('('), mChar(')'), mChar(','), ms)};
      default: return {semiBraces(xs), mEncloseSep(mChar('{'), mChar('}'), mChar(';'), ms)};
    }
  }

  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool raw_;
  int nodes_ = 60;
  int unions_ = 9;
};

// What the library's layouts of x under (w, fraction) must be: the model's,
// and where x keeps its text in every layout (a generator without raw), the
// text the compact layout shows, and every line holding a group laid flat
// (a space: no word holds one) within the page and the ribbon. "" when so.
inline String checkLayout(const Both& x, Int w, Float fraction, bool kept) {
  const Items pretty = itemsOf(renderPretty(fraction, w, x.d)), smart = itemsOf(renderSmart(fraction, w, x.d)),
              compact = itemsOf(renderCompact(x.d));
  const Items mPretty = modelRender(false, fraction, w, x.m), mSmart = modelRender(true, fraction, w, x.m),
              mCompactItems = modelCompact(x.m);
  auto differs = [](const char* what, const Items& got, const Items& want) {
    return String(what) + ":\n got  " + showItems(got) + "\n want " + showItems(want);
  };
  if (pretty != mPretty) return differs("renderPretty", pretty, mPretty);
  // A caller's test is called as it is, each stream it walks a layout of its own.
  const FitsTest own([](Int p, Int m, Int v, SimpleDoc s) { return fits1(p, m, v, std::move(s)); });
  if (const Items mine = itemsOf(renderFits(own, fraction, w, x.d)); mine != mPretty)
    return differs("renderFits with a caller's fits1", mine, mPretty);
  if (smart != mSmart) return differs("renderSmart", smart, mSmart);
  if (compact != mCompactItems) return differs("renderCompact", compact, mCompactItems);
  if (!kept) return "";
  auto words = [](const Items& xs) {
    String t;
    for (const Item& it : xs) {
      if (it.kind == SimpleDocKind::SText) t += it.s;
      if (it.kind == SimpleDocKind::SChar) encodeChar(it.ch, t);
    }
    std::erase(t, ' ');
    return t;
  };
  const Int r = ribbonWidth(fraction, w);
  for (const Items* xs : {&pretty, &smart}) {
    if (words(*xs) != words(compact)) return "text changed: " + showItems(*xs);
    Int n = 0, k = 0;
    bool flat = false;
    for (const Item& it : *xs) {
      if (it.kind == SimpleDocKind::SLine || it.kind == SimpleDocKind::SEmpty) {
        if (flat && (k > w || k - n > r)) return "a flat group past the page or ribbon: " + showItems(*xs);
        n = k = it.n;
        flat = false;
      } else if (it.kind == SimpleDocKind::SChar) {
        k += 1;
        flat = flat || it.ch == U' ';
      } else if (it.kind == SimpleDocKind::SText) {
        k += it.n;
      } else if (it.kind == SimpleDocKind::SFail) {
        return "a layout that fails: " + showItems(*xs);
      }
    }
  }
  return "";
}

}  // namespace layout_model
