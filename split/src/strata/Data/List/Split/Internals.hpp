// List splitting, all of it. A Splitter says what a delimiter is (a run of
// elements each satisfying the predicate at its place) and what becomes of
// delimiters and blank pieces; split applies it. The ready-made functions
// (splitOn, endBy, wordsBy, linesBy, ...) fix a splitter; chunksOf,
// splitPlaces and divvy cut by sizes. Results are produced on demand, each
// piece too, so inputs may be endless and a prefix of the result needs only
// a prefix of the input.
//
//   List<List<Char>> fs = splitOn(List<Char>{U','}, xs);          // "a,,b" -> a, "", b
//   auto ws = split(dropBlanks(dropDelims(oneOf(List<Char>{U' ', U'\n'}))), xs);
//   List<List<Int>> rows = chunksOf(3, ys);
//
// The engine runs the steps of postProcess as one pull pipeline over the
// delimiter search, so a piece costs its elements and a few cells; runs of
// evaluated input (packed segments) are searched in place and their pieces
// copied in one go. A text whose end is not in sight becomes a piece whose
// elements are produced as the consumer reaches them.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Fwd/Describe.hpp"
#include "strata/Function.hpp"
#include "strata/Invoke.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Lazy.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Kiln/ListBuild.hpp"

namespace strata::split {

// ---------------------------------------------------------------------------
// Policies. Equality and the text form (the constructor's name at every
// precedence); no ordering interface, no parser, no enumeration.

STRATA_ENUM(DelimPolicy, "split", "Data.List.Split.Internals.DelimPolicy", Drop, Keep, KeepLeft, KeepRight)
STRATA_ENUM(CondensePolicy, "split", "Data.List.Split.Internals.CondensePolicy", Condense, DropBlankFields,
            KeepBlankFields)
STRATA_ENUM(EndPolicy, "split", "Data.List.Split.Internals.EndPolicy", DropBlank, KeepBlank)
// A scoped enumeration compares by its numbers built in; the deleted
// operators take that ordering away.
#define STRATA_SPLIT_POLICY(T)               \
  STRATA_OMIT(T, ::strata::Read)             \
  STRATA_OMIT(T, ::strata::Enum)             \
  STRATA_OMIT(T, ::strata::Bounded)          \
  STRATA_OMIT(T, ::strata::Ix)               \
  bool operator<(T, T) = delete;             \
  bool operator<=(T, T) = delete;            \
  bool operator>(T, T) = delete;             \
  bool operator>=(T, T) = delete;            \
  std::strong_ordering operator<=>(T, T) = delete;
STRATA_SPLIT_POLICY(DelimPolicy)
STRATA_SPLIT_POLICY(CondensePolicy)
STRATA_SPLIT_POLICY(EndPolicy)
#undef STRATA_SPLIT_POLICY

// ---------------------------------------------------------------------------
// Delimiters.

namespace detail {
enum class DelimForm : unsigned char { Predicates, Sublist, OneOf };
// The elements a delimiter was made from (onSublist, oneOf), so that the
// search compares them directly instead of calling the stored predicates.
template <class A>
struct DelimElems {
  DelimForm form;
  std::vector<A> elems;
};
template <class A>
struct DelimAccess;
}  // namespace detail

// A list of element predicates: it matches a run of as many consecutive
// elements, each satisfying the predicate at its place; no predicates match
// the empty run everywhere. The list must be finite. No equality, no text form.
template <class A>
class Delimiter {
 public:
  explicit Delimiter(List<Function<Bool(A)>> predicates) : preds_(std::move(predicates)) {}
  const List<Function<Bool(A)>>& predicates() const { return preds_; }

 private:
  friend struct detail::DelimAccess<A>;
  Delimiter(List<Function<Bool(A)>> ps, std::shared_ptr<const detail::DelimElems<A>> e)
      : preds_(std::move(ps)), elems_(std::move(e)) {}
  List<Function<Bool(A)>> preds_;
  std::shared_ptr<const detail::DelimElems<A>> elems_;  // null: only the predicates
};

// ---------------------------------------------------------------------------
// Chunks: the pieces of the intermediate list, a delimiter's elements or the
// text between delimiters.

namespace chunks {
template <class A>
struct Delim {
  List<A> elems;
};
template <class A>
struct Text {
  List<A> elems;
};
}  // namespace chunks

// Constructors Delim(xs) and Text_(xs), in that order. Both hold a list, so
// a chunk is that list and the constructor's position.
template <class A>
class Chunk {
 public:
  Chunk(chunks::Delim<A> d) : elems_(std::move(d.elems)), delim_(true) {}  // NOLINT: a constructor
  Chunk(chunks::Text<A> t) : elems_(std::move(t.elems)), delim_(false) {}  // NOLINT: a constructor

  // 0 for Delim, 1 for Text.
  std::size_t index() const noexcept { return delim_ ? 0 : 1; }
  bool isDelim() const noexcept { return delim_; }
  bool isText() const noexcept { return !delim_; }
  // The elements, whichever the constructor.
  const List<A>& elems() const& noexcept { return elems_; }
  List<A> elems() && noexcept { return std::move(elems_); }

  friend bool operator==(const Chunk& a, const Chunk& b)
    requires std::equality_comparable<A>
  {
    return a.delim_ == b.delim_ && a.elems_ == b.elems_;
  }

 private:
  List<A> elems_;
  bool delim_;
};

template <class A>
Chunk<A> Delim(List<A> xs) {
  return chunks::Delim<A>{std::move(xs)};
}
template <class A>
Chunk<A> Text_(List<A> xs) {
  return chunks::Text<A>{std::move(xs)};
}

// onDelim(elems) or onText(elems), by the chunk's constructor.
template <class A, class D, class T>
decltype(auto) match(const Chunk<A>& c, D&& onDelim, T&& onText) {
  return c.isDelim() ? strata::invoke(onDelim, c.elems()) : strata::invoke(onText, c.elems());
}
template <class A>
const List<A>& fromElem(const Chunk<A>& c) {
  return c.elems();
}
template <class A>
bool isDelim(const Chunk<A>& c) {
  return c.isDelim();
}
template <class A>
bool isText(const Chunk<A>& c) {
  return c.isText();
}

// ---------------------------------------------------------------------------
// The splitter record.

template <class A>
struct Splitter {
  Delimiter<A> delimiter;
  DelimPolicy delimPolicy;
  CondensePolicy condensePolicy;
  EndPolicy initBlankPolicy;
  EndPolicy finalBlankPolicy;
  Splitter(Delimiter<A> d, DelimPolicy dp, CondensePolicy cp, EndPolicy ip, EndPolicy fp)
      : delimiter(std::move(d)), delimPolicy(dp), condensePolicy(cp), initBlankPolicy(ip),
        finalBlankPolicy(fp) {}
  // The delimiter under the default policies: Keep, KeepBlankFields,
  // KeepBlank at both ends.
  explicit Splitter(Delimiter<A> d) : Splitter(std::move(d), Keep, KeepBlankFields, KeepBlank, KeepBlank) {}
};

// A delimiter that never matches, Keep, KeepBlankFields and KeepBlank at
// both ends; built once per element type and shared.
template <class A>
const Splitter<A>& defaultSplitter() {
  static const Splitter<A> s(Delimiter<A>(List<Function<Bool(A)>>{Function<Bool(A)>([](A) { return false; })}));
  return s;
}

// ---------------------------------------------------------------------------
// The engine.

namespace detail {

// Matchers: size() places and test(j, x) for the element at place j.
template <class A>
struct PredMatcher {
  std::vector<Function<Bool(A)>> ps;
  std::size_t size() const noexcept { return ps.size(); }
  bool test(std::size_t j, const A& x) const { return ps[j](x); }
};
template <class A>
struct SublistMatcher {
  std::vector<A> d;
  std::size_t size() const noexcept { return d.size(); }
  bool test(std::size_t j, const A& x) const { return d[j] == x; }
};
template <class A>
struct OneOfMatcher {
  std::vector<A> es;
  std::size_t size() const noexcept { return 1; }
  bool test(std::size_t, const A& x) const {
    for (const A& e : es)
      if (x == e) return true;
    return false;
  }
};

template <class A>
struct DelimAccess {
  static Delimiter<A> make(List<Function<Bool(A)>> ps, DelimForm f, std::vector<A> elems) {
    return Delimiter<A>(std::move(ps), std::make_shared<const DelimElems<A>>(DelimElems<A>{f, std::move(elems)}));
  }
  // f(std::shared_ptr<const M>) with the matcher the delimiter allows.
  template <class F>
  static decltype(auto) withMatcher(const Delimiter<A>& d, F&& f) {
    if constexpr (std::equality_comparable<A>) {
      if (d.elems_ && d.elems_->form == DelimForm::Sublist)
        return f(std::make_shared<const SublistMatcher<A>>(SublistMatcher<A>{d.elems_->elems}));
      if (d.elems_ && d.elems_->form == DelimForm::OneOf)
        return f(std::make_shared<const OneOfMatcher<A>>(OneOfMatcher<A>{d.elems_->elems}));
    }
    return f(std::make_shared<const PredMatcher<A>>(PredMatcher<A>{d.predicates().toVector()}));
  }
};

// The list from just after the iterator's element, not examined.
template <class It>
auto afterElem(const It& it) {
  return it.rest().tail();
}
// The list at offset j of the iterator's run (j <= run size), without
// examining anything past the run.
template <class It>
auto positionAt(It&& it, std::size_t j, std::size_t runSize) {
  if (j < runSize) {
    it.skip(j);
    return std::move(it).rest();
  }
  it.skip(j - 1);
  return afterElem(it);
}

enum class Scan : unsigned char { Match, Stop };

// The first position at or after `from` in run where a match starts, or
// where the search in place must stop: an attempt that needs elements past
// the run, a predicate or comparison that raised (it raises again when the
// element is examined for real), or the run's end. Needs size() >= 1.
template <class M, class A>
std::pair<std::size_t, Scan> scanRun(const M& m, std::span<const A> run, std::size_t from) {
  const std::size_t k = m.size(), n = run.size();
  std::size_t i = from;
  try {
    if constexpr (requires { m.d; }) {
      if (k == 1) {
        const A& d0 = m.d[0];
        for (; i < n; ++i)
          if (d0 == run[i]) return {i, Scan::Match};
        return {n, Scan::Stop};
      }
    }
    for (; i < n; ++i) {
      std::size_t j = 0;
      while (j < k && i + j < n && m.test(j, run[i + j])) ++j;
      if (j == k) return {i, Scan::Match};
      if (i + j == n) return {i, Scan::Stop};
    }
  } catch (...) {
    rethrowIfForcedUnwind();
    return {i, Scan::Stop};
  }
  return {n, Scan::Stop};
}

// Elements compared as 32-bit words, several at a time (code points).
template <class A>
concept WordSearch = std::is_integral_v<A> && sizeof(A) == 4;

// Room findAllWords needs in out beyond its cap.
inline constexpr std::size_t kFindSlack = 32;

template <WordSearch A>
std::size_t findAllWordsTail(std::span<const A> run, A d, std::size_t i, std::size_t* out, std::size_t c,
                             std::size_t cap) {
  for (; i < run.size(); ++i)
    if (run[i] == d) {
      out[c++] = i;
      if (c == cap) return c;
    }
  return c;
}

// The blocks of findAllWords, compiled in the library (so that a unit does
// not parse the vector intrinsics' headers): the places of d among the n
// 32-bit words at p, a whole block at a time, onto out; at most cap of
// them (cap when that many are found); `end` is set to where the blocks
// stop, for the tail.
std::size_t findAllWordsBlocks(const void* p, std::size_t n, std::uint32_t d, std::size_t* out, std::size_t cap,
                               std::size_t& end);

// The places of d in run, in order, at most cap of them, into out (room for
// cap + kFindSlack); returns how many. A block of elements gives one bit
// mask, so a short piece costs a bit scan rather than a compare and branch
// per element: 32 a step with AVX-512 (chosen at run time), else 16 by SSE2.
template <WordSearch A>
std::size_t findAllWords(std::span<const A> run, A d, std::size_t* out, std::size_t cap) {
  std::size_t i = 0;
  const std::size_t c = findAllWordsBlocks(run.data(), run.size(), static_cast<std::uint32_t>(d), out, cap, i);
  if (c >= cap) return cap;
  return findAllWordsTail(run, d, i, out, c, cap);
}

// A delimiter found: its elements (when they are kept) and the list after it.
template <class A>
struct Found {
  std::vector<A> elems;
  List<A> rest;
};

// The match at the front of p, trying element after element (examining the
// list as far as the attempt goes).
template <class M, class A>
Maybe<Found<A>> matchFront(const M& m, const List<A>& p, bool keep) {
  const std::size_t k = m.size();
  Found<A> f;
  if (k == 0) {
    f.rest = p;
    return f;
  }
  if (keep) f.elems.reserve(k);
  auto it = p.begin();
  for (std::size_t j = 0; j < k; ++j) {
    if (j > 0) ++it;
    if (it == ListIterator<A>() || !m.test(j, *it)) return Nothing;
    if (keep) f.elems.push_back(*it);
  }
  f.rest = afterElem(it);
  return f;
}

// Elements known to be text: one held in place (the common case of a list
// of cells) or many.
template <class A>
struct TextElems {
  Maybe<A> one;
  std::vector<A> many;
  void assign(std::span<const A> s) {
    if (s.size() == 1) one.emplace(s[0]);
    else many.assign(s.begin(), s.end());
  }
  bool empty() const noexcept { return !one && many.empty(); }
  List<A> list() && { return one ? List<A>{std::move(*one)} : List<A>(std::move(many)); }
  // The elements in front of tail, one cell each.
  List<A> before(List<A> tail) && {
    if (one) return cons(std::move(*one), std::move(tail));
    for (auto i = many.rbegin(); i != many.rend(); ++i) tail = cons(std::move(*i), std::move(tail));
    return tail;
  }
};

// One step of reading a text from p: the elements known to be text, and
// whether the text goes on (at `more`), ends at a delimiter (`found`) or ends
// with the input. `skipFirst`: p's first element is known not to start a
// match. At least one element is known unless the text ends at once.
template <class A>
struct TextStep {
  enum End : unsigned char { More, AtDelim, Eof };
  TextElems<A> elems;
  End end = Eof;
  List<A> more;
  Found<A> found;
};

template <class M, class A>
TextStep<A> textStep(const M& m, List<A> p, bool skipFirst, bool keep) {
  using S = TextStep<A>;
  S s;
  auto it = std::move(p).begin();
  if (it == ListIterator<A>()) return s;
  std::span<const A> run = it.run();
  auto [j, r] = scanRun(m, run, skipFirst ? 1 : 0);
  s.elems.assign(run.first(j));
  if (r == Scan::Match) {
    const std::size_t k = m.size();
    s.end = S::AtDelim;
    if (keep) s.found.elems.assign(run.begin() + std::ptrdiff_t(j), run.begin() + std::ptrdiff_t(j + k));
    s.found.rest = positionAt(std::move(it), j + k, run.size());
    return s;
  }
  if (j > 0) {
    s.end = S::More;
    s.more = positionAt(std::move(it), j, run.size());
    return s;
  }
  List<A> here = std::move(it).rest();
  if (auto f = matchFront(m, here, keep)) {
    s.end = S::AtDelim;
    s.found = std::move(*f);
    return s;
  }
  s.elems.one.emplace(here.head());
  s.end = S::More;
  s.more = here.tail();
  return s;
}

// What follows a text: the delimiter (under condensing, the run of adjacent
// ones) and the list after it; no delimiter when the text ends the input.
// `clear`: the list's first element is known not to start a match.
template <class A>
struct Follow {
  Maybe<List<A>> delim;
  List<A> rest;
  bool clear = false;
};

// The delimiter f, extended under condensing by the matches that follow it.
template <class M, class A>
Follow<A> delimRun(const M& m, Found<A> f, bool condense, bool keep) {
  Follow<A> out;
  if (condense) {
    while (auto g = matchFront(m, f.rest, keep)) {
      if (keep) f.elems.insert(f.elems.end(), g->elems.begin(), g->elems.end());
      f.rest = std::move(g->rest);
    }
    out.clear = true;
  }
  out.delim = List<A>(std::move(f.elems));
  out.rest = std::move(f.rest);
  return out;
}

// The shared state of a text whose end is not yet known: its producer
// records how far it has got and how the text ended, so that whoever needs
// what follows the text walks on from there without holding the text.
template <class A>
struct TextScan {
  std::mutex mu;
  List<A> frontier;  // the text from the first element not yet produced
  bool ended = false;
  Maybe<Found<A>> found;
};

template <class M, class A>
List<A> produceText(std::shared_ptr<const M> m, std::weak_ptr<TextScan<A>> scan, List<A> p, bool keep,
                    unsigned steps = 0) {
  return List<A>::lazy(
      [m = std::move(m), scan = std::move(scan), p = std::move(p), keep, steps]() mutable -> List<A> {
        TextStep<A> s = textStep(*m, std::move(p), false, keep);
        if (s.end != TextStep<A>::More) {
          if (auto sc = scan.lock()) {
            std::lock_guard<std::mutex> g(sc->mu);
            sc->ended = true;
            sc->frontier = List<A>();
            if (s.end == TextStep<A>::AtDelim) sc->found = std::move(s.found);
          }
          return std::move(s.elems).list();
        }
        List<A> tail = produceText(m, scan, std::move(s.more), keep, steps + 1);
        // The frontier may lag a few steps behind: it only bounds what a
        // walk to the end of the text keeps alive.
        if (steps % 16 == 0) {
          if (auto sc = scan.lock()) {
            std::lock_guard<std::mutex> g(sc->mu);
            sc->frontier = tail;
          }
        }
        return std::move(s.elems).before(std::move(tail));
      });
}

// The follow of a text read on demand, computed once for everyone.
template <class M, class A>
Lazy<Follow<A>> followOf(std::shared_ptr<const M> m, std::shared_ptr<TextScan<A>> scan, bool condense, bool keep) {
  return Lazy<Follow<A>>::delay([m = std::move(m), scan = std::move(scan), condense, keep]() -> Follow<A> {
    List<A> rest;
    {
      std::lock_guard<std::mutex> g(scan->mu);
      if (!scan->ended) rest = scan->frontier;
    }
    for (auto it = std::move(rest).begin(); it != ListIterator<A>();) it.skip(it.run().size());
    Maybe<Found<A>> found;
    {
      std::lock_guard<std::mutex> g(scan->mu);
      found = std::move(scan->found);
    }
    if (!found) return Follow<A>{};
    return delimRun(*m, std::move(*found), condense, keep);
  });
}

// The chunks of splitInternal, with adjacent delimiters joined under
// `condense` and the delimiters' elements left out unless `keep`.
template <class A, class M>
class Tokenizer {
 public:
  using elem = A;
  // `ahead`: chunks decided by a run of evaluated input may be found in
  // advance, a bounded number at a time (see ready()).
  Tokenizer(std::shared_ptr<const M> m, List<A> xs, bool condense, bool keep, bool ahead = false)
      : m_(std::move(m)), in_(std::move(xs)), condense_(condense), keep_(keep), ahead_(ahead) {}

  Maybe<Chunk<A>> pull() {
    if (at_ < buf_.size()) {
      Chunk<A> c = std::move(buf_[at_]);
      if (++at_ == buf_.size()) {
        buf_.clear();
        at_ = 0;
      }
      return c;
    }
    if (pending_) return take(pending_);
    if (follow_) {
      Lazy<Follow<A>> f = take(follow_);
      const Follow<A>& fw = f.force();
      if (!fw.delim) return Nothing;
      in_ = fw.rest;
      clear_ = fw.clear;
      return Delim(*fw.delim);
    }
    if (m_->size() == 0) return emptyDelimiter();
    if (ahead_ && findAhead()) return pull();
    TextStep<A> s = textStep(*m_, std::move(in_), std::exchange(clear_, false), keep_);
    using S = TextStep<A>;
    if (s.end == S::Eof) return Nothing;
    if (s.end == S::AtDelim) {
      if (s.elems.empty()) return delimiterAt(std::move(s.found));
      if (condense_) {
        follow_ = Lazy<Follow<A>>::delay([m = m_, f = std::move(s.found), c = condense_, k = keep_]() mutable {
          return delimRun(*m, std::move(f), c, k);
        });
      } else {
        in_ = std::move(s.found.rest);
        pending_ = Delim(List<A>(std::move(s.found.elems)));
      }
      return Text_(std::move(s.elems).list());
    }
    auto scan = std::make_shared<TextScan<A>>();
    List<A> tail = produceText(m_, std::weak_ptr<TextScan<A>>(scan), std::move(s.more), keep_);
    scan->frontier = tail;
    follow_ = followOf(m_, std::move(scan), condense_, keep_);
    return Text_(std::move(s.elems).before(std::move(tail)));
  }

  // Right after a text: the elements of the delimiter that follows it (none
  // at the end of the input), produced when first examined.
  List<A> delimAfterText() {
    if (at_ < buf_.size()) return buf_[at_].isDelim() ? buf_[at_].elems() : List<A>();
    if (pending_) return pending_->isDelim() ? pending_->elems() : List<A>();
    if (follow_) {
      return List<A>::lazy([f = *follow_]() -> List<A> { return f.force().delim.value_or(List<A>()); });
    }
    return {};
  }

  // Right after a delimiter: the list after it (chunks are not found ahead).
  const List<A>& restAfterDelim() const { return in_; }

  // Enough chunks are found in advance that the steps after this can give
  // their next chunk without examining any more input.
  bool ready() const noexcept { return buf_.size() - at_ >= kReady; }
  static constexpr std::size_t kReady = 16;  // the most one pull of the steps takes

 private:
  template <class T>
  static T take(Maybe<T>& m) {
    T x = std::move(*m);
    m.reset();
    return x;
  }
  Maybe<Chunk<A>> delimiterAt(Found<A> f) {
    Follow<A> fw = delimRun(*m_, std::move(f), condense_, keep_);
    in_ = std::move(fw.rest);
    clear_ = fw.clear;
    return Delim(std::move(*fw.delim));
  }
  // No predicates: an empty delimiter before every element.
  Maybe<Chunk<A>> emptyDelimiter() {
    auto it = std::move(in_).begin();
    if (it == ListIterator<A>()) return Nothing;
    pending_ = Text_(List<A>{*it});
    in_ = afterElem(it);
    return Delim(List<A>());
  }

  // Finds the chunks that in_'s first run decides by itself, up to kAhead,
  // each text with the delimiter after it; in_ moves past them. False when
  // the run decides none.
  bool findAhead() {
    auto it = in_.begin();
    if (it == ListIterator<A>()) return false;
    std::span<const A> run = it.run();
    const std::size_t k = m_->size(), n = run.size();
    std::size_t pos = 0, from = clear_ ? 1 : 0;
    while (buf_.size() < kAhead) {
      auto [j, r] = scanRun(*m_, run, from);
      if (r != Scan::Match) break;
      std::size_t e = j + k;
      // Under condensing, the run of adjacent matches must end inside this run.
      bool decided = true;
      while (condense_ && decided) {
        At a = e < n ? attemptAt(run, e) : At::Undecided;
        if (a == At::Match) e += k;
        else if (a == At::Undecided) decided = false;
        else break;
      }
      if (!decided) break;
      if (j > pos) buf_.push_back(Text_(slice(run, pos, j)));
      buf_.push_back(Delim(keep_ ? slice(run, j, e) : List<A>()));
      pos = e;
      from = condense_ ? e + 1 : e;  // under condensing e is known not to start a match
    }
    if (buf_.empty()) return false;
    clear_ = condense_ && pos < n;
    in_ = positionAt(std::move(it), pos, n);
    return true;
  }
  enum class At : unsigned char { Match, NoMatch, Undecided };
  // The match attempt at i of the run, undecided when it needs elements past
  // the run or a predicate raised.
  At attemptAt(std::span<const A> run, std::size_t i) const {
    try {
      for (std::size_t j = 0; j < m_->size(); ++j) {
        if (i + j >= run.size()) return At::Undecided;
        if (!m_->test(j, run[i + j])) return At::NoMatch;
      }
      return At::Match;
    } catch (...) {
      rethrowIfForcedUnwind();
      return At::Undecided;
    }
  }
  // A copy in one block, so that a piece never keeps the input alive.
  static List<A> slice(std::span<const A> run, std::size_t from, std::size_t to) {
    return List<A>::fromRange(run.subspan(from, to - from));
  }

  static constexpr std::size_t kAhead = 64;
  std::shared_ptr<const M> m_;
  List<A> in_;
  Maybe<Chunk<A>> pending_;
  Maybe<Lazy<Follow<A>>> follow_;
  std::vector<Chunk<A>> buf_;
  std::size_t at_ = 0;
  bool clear_ = false;
  bool condense_, keep_, ahead_;
};

// A given chunk list; under `condense` each run of adjacent Delim chunks
// comes out as one, its elements joined on demand.
template <class A>
class ListSource {
 public:
  using elem = A;
  ListSource(List<Chunk<A>> cs, bool condense) : rest_(std::move(cs)), condense_(condense) {}

  Maybe<Chunk<A>> pull() {
    if (skipDelims_) {
      skipDelims_ = false;
      while (!rest_.null() && rest_.head().isDelim()) rest_ = rest_.tail();
    }
    auto u = rest_.uncons();
    if (!u) return Nothing;
    if (condense_ && u->first.isDelim()) {
      skipDelims_ = true;
      return Delim(strata::concat(list::map([](const Chunk<A>& c) { return c.elems(); },
                                            strata::takeWhile([](const Chunk<A>& c) { return c.isDelim(); }, rest_))));
    }
    rest_ = std::move(u->second);
    return std::move(u->first);
  }

  bool ready() const { return false; }

  List<A> delimAfterText() const {
    if (condense_) {
      return strata::concat(list::map([](const Chunk<A>& c) { return c.elems(); },
                                      strata::takeWhile([](const Chunk<A>& c) { return c.isDelim(); }, rest_)));
    }
    return List<A>::lazy([r = rest_]() -> List<A> {
      auto u = r.uncons();
      return u && u->first.isDelim() ? u->first.elems() : List<A>();
    });
  }

 private:
  List<Chunk<A>> rest_;
  bool condense_;
  bool skipDelims_ = false;
};

template <class A>
bool isBlank(const Chunk<A>& c) {
  return c.isText() && c.elems().null();
}

// Step 2: blanks in front of a leading delimiter (when `front`), between two
// adjacent delimiters (unless DropBlankFields), after a final delimiter, and
// as the only chunk of an empty list (when `front`).
template <class Up>
class InsertBlanks {
 public:
  bool ready() const { return up_.ready(); }
  using elem = typename Up::elem;
  using C = Chunk<elem>;
  InsertBlanks(Up up, CondensePolicy p, bool front) : up_(std::move(up)), p_(p), st_(front ? Start : Walk) {}

  Maybe<C> pull() {
    inserted_ = false;
    switch (st_) {
      case Start: {
        st_ = Walk;
        Maybe<C> c = up_.pull();
        if (!c) {
          st_ = Done;
          return blank();
        }
        if (c->isDelim()) {
          pending_ = std::move(c);
          return blank();
        }
        return emit(std::move(*c));
      }
      case Walk: {
        Maybe<C> c = pending_ ? std::exchange(pending_, Nothing) : up_.pull();
        if (!c) {
          st_ = Done;
          return Nothing;
        }
        return emit(std::move(*c));
      }
      case AfterDelim: {
        st_ = Walk;
        Maybe<C> c = up_.pull();
        if (!c) {
          st_ = Done;
          return blank();
        }
        if (c->isDelim() && p_ != DropBlankFields) {
          pending_ = std::move(c);
          return blank();
        }
        return emit(std::move(*c));
      }
      case Done:
        break;
    }
    return Nothing;
  }

  List<elem> delimAfterText() {
    if (!inserted_) return up_.delimAfterText();
    return pending_ && pending_->isDelim() ? pending_->elems() : List<elem>();
  }

 private:
  enum State : unsigned char { Start, Walk, AfterDelim, Done };
  Maybe<C> blank() {
    inserted_ = true;
    return Text_(List<elem>());
  }
  Maybe<C> emit(C c) {
    st_ = c.isDelim() ? AfterDelim : Walk;
    return c;
  }
  Up up_;
  CondensePolicy p_;
  State st_;
  bool inserted_ = false;
  Maybe<C> pending_;
};

// Step 3: under Drop, no delimiters.
template <class Up>
class DoDrop {
 public:
  bool ready() const { return up_.ready(); }
  using elem = typename Up::elem;
  DoDrop(Up up, DelimPolicy p) : up_(std::move(up)), p_(p) {}
  Maybe<Chunk<elem>> pull() {
    for (;;) {
      auto c = up_.pull();
      if (!c || p_ != Drop || !c->isDelim()) return c;
    }
  }
  List<elem> delimAfterText() { return p_ == Drop ? List<elem>() : up_.delimAfterText(); }

 private:
  Up up_;
  DelimPolicy p_;
};

// Step 4: a delimiter joined to the text after it (KeepLeft) or before it
// (KeepRight); the merged text's own elements come before anything is
// looked up about the delimiter after it.
template <class Up>
class DoMerge {
 public:
  bool ready() const { return up_.ready(); }
  using elem = typename Up::elem;
  using C = Chunk<elem>;
  DoMerge(Up up, DelimPolicy p) : up_(std::move(up)), p_(p) {}

  Maybe<C> pull() {
    if (p_ == KeepLeft) {
      Maybe<C> c = pending_ ? std::exchange(pending_, Nothing) : up_.pull();
      if (!c || !c->isDelim()) return c;
      Maybe<C> t = up_.pull();
      if (t && t->isText()) return Text_(strata::append(c->elems(), t->elems()));
      pending_ = std::move(t);
      return c;
    }
    Maybe<C> c = up_.pull();
    if (p_ != KeepRight) return c;
    if (std::exchange(joined_, false) && c && c->isDelim()) c = up_.pull();
    if (!c || !c->isText()) return c;
    joined_ = true;
    return Text_(strata::append(c->elems(), up_.delimAfterText()));
  }

 private:
  Up up_;
  DelimPolicy p_;
  Maybe<C> pending_;
  bool joined_ = false;  // the next chunk, if a delimiter, is already in the text before it
};

// Step 5: under DropBlank, no blank first chunk.
template <class Up>
class DropInitial {
 public:
  bool ready() const { return up_.ready(); }
  using elem = typename Up::elem;
  DropInitial(Up up, EndPolicy p) : up_(std::move(up)), p_(p) {}
  Maybe<Chunk<elem>> pull() {
    auto c = up_.pull();
    if (std::exchange(first_, false) && p_ == DropBlank && c && isBlank(*c)) return up_.pull();
    return c;
  }

 private:
  Up up_;
  EndPolicy p_;
  bool first_ = true;
};

// Step 6: under DropBlank, no blank last chunk; only a blank chunk waits to
// see whether another follows.
template <class Up>
class DropFinal {
 public:
  bool ready() const { return up_.ready(); }
  using elem = typename Up::elem;
  using C = Chunk<elem>;
  DropFinal(Up up, EndPolicy p) : up_(std::move(up)), p_(p) {}
  Maybe<C> pull() {
    Maybe<C> c = pending_ ? std::exchange(pending_, Nothing) : up_.pull();
    if (!c || p_ != DropBlank || !isBlank(*c)) return c;
    pending_ = up_.pull();
    if (!pending_) return Nothing;
    return c;
  }

 private:
  Up up_;
  EndPolicy p_;
  Maybe<C> pending_;
};

// Steps 2 to 6 over a source that has already joined adjacent delimiters
// where the splitter condenses.
template <class Src>
auto postProcessStages(Src src, const CondensePolicy cp, DelimPolicy dp, EndPolicy ip, EndPolicy fp) {
  return DropFinal(DropInitial(DoMerge(DoDrop(InsertBlanks(std::move(src), cp, true), dp), dp), ip), fp);
}

// The list of what the pipeline gives, each chunk through f. A cell is
// pulled when it is examined, together with the few after it that the
// pipeline can give without examining more input (ready()).
template <class Out, class P, class F>
List<Out> drain(std::shared_ptr<P> p, F f) {
  return List<Out>::lazy([p = std::move(p), f]() mutable -> List<Out> {
    auto c = p->pull();
    if (!c) return {};
    Out x = f(std::move(*c));
    if (!p->ready()) return cons(std::move(x), drain<Out>(std::move(p), std::move(f)));
    std::vector<Out> more;
    bool ended = false;
    while (more.size() < 32 && p->ready()) {
      auto d = p->pull();
      if (!d) {
        ended = true;
        break;
      }
      more.push_back(f(std::move(*d)));
    }
    List<Out> tail = ended ? List<Out>() : drain<Out>(std::move(p), f);
    for (auto i = more.rbegin(); i != more.rend(); ++i) tail = cons(std::move(*i), std::move(tail));
    return cons(std::move(x), std::move(tail));
  });
}

template <class A>
struct ElemsOf {
  List<A> operator()(Chunk<A>&& c) const { return std::move(c).elems(); }
};
template <class A>
struct Same {
  Chunk<A> operator()(Chunk<A>&& c) const { return std::move(c); }
};

template <class Stage, class A, class... Args>
List<Chunk<A>> runStage(List<Chunk<A>> cs, bool condense, Args... args) {
  return List<Chunk<A>>::lazy([cs = std::move(cs), condense, args...]() mutable -> List<Chunk<A>> {
    return drain<Chunk<A>>(std::make_shared<Stage>(ListSource<A>(std::move(cs), condense), args...), Same<A>{});
  });
}

// The first n elements of p as one piece and the list after them. Within a
// run of evaluated elements the piece is copied at once; past it, the rest
// of the piece is taken as the consumer reaches it.
template <class A>
std::pair<List<A>, List<A>> takeSplit(Int n, List<A> p) {
  if (n <= 0) return {List<A>(), std::move(p)};
  auto it = std::move(p).begin();
  if (it == ListIterator<A>()) return {};
  std::span<const A> run = it.run();
  if (run.size() >= std::size_t(n)) {
    List<A> piece(std::vector<A>(run.begin(), run.begin() + std::ptrdiff_t(n)));
    return {std::move(piece), positionAt(std::move(it), std::size_t(n), run.size())};
  }
  TextElems<A> head;
  head.assign(run);
  Int left = n - Int(run.size());
  List<A> more = positionAt(std::move(it), run.size(), run.size());
  return {std::move(head).before(strata::take(left, more)), strata::drop(left, more)};
}

// A length as an Int, beyond Int's range the nearest bound.
template <std::integral I>
Int lengthOf(I p) {
  if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(Int)) {
    if (p > I(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  }
  return Int(p);
}
inline Int lengthOf(const Integer& p) {
  if (p.fitsInt64()) return Int(p.toInt64Wrap());
  return p.signum() > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

[[noreturn]] void divvyStepError(Int step);

// The windows of n elements starting every m elements from p, up to the first
// that runs past the end (every later one would too).
template <class A>
List<List<A>> windows(Int n, Int m, List<A> p) {
  return List<List<A>>::lazy([n, m, p = std::move(p)]() -> List<List<A>> {
    auto it = p.begin();
    if (it == ListIterator<A>()) return {};
    std::vector<A> w;
    std::span<const A> run = it.run();
    if (run.size() >= std::size_t(n)) {
      w.assign(run.begin(), run.begin() + std::ptrdiff_t(n));
    } else {
      w.reserve(std::size_t(n));
      for (Int i = 0; i < n; ++i) {
        if (i > 0) ++it;
        if (it == ListIterator<A>()) return {};
        w.push_back(*it);
      }
    }
    return cons(List<A>(std::move(w)), windows(n, m, strata::drop(m, p)));
  });
}

}  // namespace detail


// ---------------------------------------------------------------------------
// The engine's operations.

// The match of d at the front of xs: (matched elements, rest). Examines at
// most as many elements as d has predicates.
template <class A>
Maybe<std::pair<List<A>, List<A>>> matchDelim(const Delimiter<A>& d, const List<A>& xs) {
  return detail::DelimAccess<A>::withMatcher(d, [&](auto m) -> Maybe<std::pair<List<A>, List<A>>> {
    auto f = detail::matchFront(*m, xs, true);
    if (!f) return Nothing;
    return std::pair<List<A>, List<A>>(List<A>(std::move(f->elems)), std::move(f->rest));
  });
}

// The elements before the first match of d in xs, produced as the search
// passes them, and that match with the rest after it (Nothing when there is
// none), which needs the search to finish.
template <class A>
std::pair<List<A>, Lazy<Maybe<std::pair<List<A>, List<A>>>>> breakDelim(const Delimiter<A>& d, List<A> xs) {
  using M = Maybe<std::pair<List<A>, List<A>>>;
  // The first chunk of the search, and the search to go on with.
  struct First {
    Maybe<Chunk<A>> chunk;
    Function<M()> next;
  };
  auto first = Lazy<First>::delay([d, xs]() -> First {
    return detail::DelimAccess<A>::withMatcher(d, [&](auto m) -> First {
      using Tok = detail::Tokenizer<A, typename decltype(m)::element_type>;
      if (m->size() == 0) return First{Nothing, Function<M()>([xs] { return M(std::pair(List<A>(), xs)); })};
      auto tok = std::make_shared<Tok>(std::move(m), xs, false, true);
      Maybe<Chunk<A>> c = tok->pull();
      auto found = [tok](const Chunk<A>& dc) { return M(std::pair(dc.elems(), tok->restAfterDelim())); };
      if (c && c->isDelim()) return First{c, Function<M()>([found, dc = *c] { return found(dc); })};
      return First{c, Function<M()>([tok, found]() -> M {
                     Maybe<Chunk<A>> dc = tok->pull();
                     return dc ? found(*dc) : M();
                   })};
    });
  });
  List<A> before = List<A>::lazy([first]() -> List<A> {
    const First& f = first.force();
    return f.chunk && f.chunk->isText() ? f.chunk->elems() : List<A>();
  });
  return {std::move(before), Lazy<M>::delay([first]() -> M { return first.force().next(); })};
}

// xs cut into alternating Text and Delim chunks: every Text non-empty,
// adjacent Delims where delimiters were adjacent, matches never overlapping.
template <class A>
List<Chunk<A>> splitInternal(const Delimiter<A>& d, List<A> xs) {
  return List<Chunk<A>>::lazy([d, xs = std::move(xs)]() mutable -> List<Chunk<A>> {
    return detail::DelimAccess<A>::withMatcher(d, [&](auto m) {
      using Tok = detail::Tokenizer<A, typename decltype(m)::element_type>;
      return detail::drain<Chunk<A>>(std::make_shared<Tok>(std::move(m), std::move(xs), false, true),
                                     detail::Same<A>{});
    });
  });
}

// The six steps, each a function of one policy and a chunk list.
template <class A>
List<Chunk<A>> doCondense(CondensePolicy p, List<Chunk<A>> cs) {
  if (p != Condense) return cs;
  return detail::runStage<detail::ListSource<A>>(std::move(cs), true);
}
template <class A>
List<Chunk<A>> insertBlanks(CondensePolicy p, List<Chunk<A>> cs) {
  return detail::runStage<detail::InsertBlanks<detail::ListSource<A>>>(std::move(cs), false, p, true);
}
// `insertBlanks'`: the walk of insertBlanks after its first chunk.
template <class A>
List<Chunk<A>> insertBlanksAfterFirst(CondensePolicy p, List<Chunk<A>> cs) {
  return detail::runStage<detail::InsertBlanks<detail::ListSource<A>>>(std::move(cs), false, p, false);
}
template <class A>
List<Chunk<A>> doDrop(DelimPolicy p, List<Chunk<A>> cs) {
  if (p != Drop) return cs;
  return detail::runStage<detail::DoDrop<detail::ListSource<A>>>(std::move(cs), false, p);
}
template <class A>
List<Chunk<A>> doMerge(DelimPolicy p, List<Chunk<A>> cs) {
  if (p != KeepLeft && p != KeepRight) return cs;
  return detail::runStage<detail::DoMerge<detail::ListSource<A>>>(std::move(cs), false, p);
}
template <class A>
List<Chunk<A>> mergeLeft(List<Chunk<A>> cs) {
  return doMerge(KeepLeft, std::move(cs));
}
template <class A>
List<Chunk<A>> mergeRight(List<Chunk<A>> cs) {
  return doMerge(KeepRight, std::move(cs));
}
template <class A>
List<Chunk<A>> dropInitial(EndPolicy p, List<Chunk<A>> cs) {
  if (p != DropBlank) return cs;
  return detail::runStage<detail::DropInitial<detail::ListSource<A>>>(std::move(cs), false, p);
}
template <class A>
List<Chunk<A>> dropFinal(EndPolicy p, List<Chunk<A>> cs) {
  if (p != DropBlank) return cs;
  return detail::runStage<detail::DropFinal<detail::ListSource<A>>>(std::move(cs), false, p);
}

// The six steps in order, under the splitter's policies.
template <class A>
List<Chunk<A>> postProcess(const Splitter<A>& s, List<Chunk<A>> cs) {
  return List<Chunk<A>>::lazy([cs = std::move(cs), cp = s.condensePolicy, dp = s.delimPolicy,
                               ip = s.initBlankPolicy, fp = s.finalBlankPolicy]() mutable {
    auto stages = detail::postProcessStages(detail::ListSource<A>(std::move(cs), cp == Condense), cp, dp, ip, fp);
    return detail::drain<Chunk<A>>(std::make_shared<decltype(stages)>(std::move(stages)), detail::Same<A>{});
  });
}

namespace detail {
template <class A>
List<List<A>> splitByStages(const Splitter<A>& s, List<A> xs);

// Dropped delimiters, every blank kept (splitOn's policies): the pieces are
// the stretches between matches, each the list before a match and what
// follows it split again. A step takes the pieces whose match lies inside
// the run of made elements at its position, up to kPieces at a time, each
// copied in one block, and hands the rest (a stretch that reaches past the
// run) to the stages.
// b bytes from src to dst; up to 64 by two fixed-size copies that may
// overlap, so a short piece costs no call.
inline void copyBytes(void* dst, const void* src, std::size_t b) {
  auto* d = static_cast<char*>(dst);
  const auto* p = static_cast<const char*>(src);
  if (b >= 8 && b <= 16) {
    std::memcpy(d, p, 8);
    std::memcpy(d + b - 8, p + b - 8, 8);
  } else if (b > 16 && b <= 32) {
    std::memcpy(d, p, 16);
    std::memcpy(d + b - 16, p + b - 16, 16);
  } else if (b > 32 && b <= 64) {
    std::memcpy(d, p, 32);
    std::memcpy(d + b - 32, p + b - 32, 32);
  } else {
    std::memcpy(d, p, b);
  }
}

// The k elements at p as a list of their own, in one block (a cons cell for
// one element), so that a piece kept keeps nothing else alive.
template <class A>
List<A> pieceOf(const A* p, std::size_t k) {
  if constexpr (strata::kiln::listPacks<A> && std::is_trivially_copyable_v<A>) {
    if (k > 1) {
      auto* node = strata::kiln::PackedNode<A>::withRoom(k, nullptr);
      copyBytes(node->inlineData(), p, k * sizeof(A));
      node->size = k;
      return strata::kiln::ListCore::ofNode<A>(node);
    }
  }
  return List<A>::fromRange(std::span<const A>(p, k));
}

template <class M, class A>
struct SplitOnStep {
  static constexpr std::size_t kPieces = 64;
  std::shared_ptr<const M> m;
  Splitter<A> s;
  List<A> in;  // at the start of the next piece
  void operator()(strata::kiln::ListOut<List<A>>& out) {
    auto it = std::move(in).begin();
    if (it == ListIterator<A>()) {
      out.element();
      return out.last();
    }
    std::span<const A> run = it.run();
    const std::size_t n = run.size();
    // found[i] is where piece i ends; piece 0 starts at 0, each later one
    // just after the match that ended the one before.
    std::size_t found[kPieces + kFindSlack];
    std::size_t count = 0, pos = 0;
    bool searched = false;
    if constexpr (requires { m->d; } && WordSearch<A>) {
      if (m->size() == 1) {
        count = findAllWords(run, m->d[0], found, kPieces);
        pos = count == 0 ? 0 : found[count - 1] + 1;
        searched = true;
      }
    }
    if (!searched) {
      const std::size_t k = m->size();
      while (count < kPieces) {
        auto [j, r] = scanRun(*m, run, pos);
        if (r != Scan::Match) break;
        found[count++] = j;
        pos = j + k;
      }
    }
    if (count == 0) return out.become(splitByStages(s, std::move(it).rest()));
    const std::size_t step = m->size();
    out.element(pieceOf(run.data(), found[0]));
    using Seg = strata::kiln::PackedNode<List<A>>;
    Seg* more = count > 1 ? Seg::withRoom(count - 1, nullptr) : nullptr;
    try {
      if (more) {
        strata::kiln::SegmentFill<List<A>> fill(more);
        for (std::size_t i = 1; i < count; ++i) {
          const std::size_t from = found[i - 1] + step;
          fill.emplace(pieceOf(run.data() + from, found[i] - from));
        }
      }
      in = positionAt(std::move(it), pos, n);
    } catch (...) {
      if (more) Seg::destroy(more);
      throw;
    }
    if (more) out.thenRun(more);
    else out.then();
  }
};
}  // namespace detail

// The pieces of xs under s: the elements of every chunk postProcess leaves.
template <class A>
List<List<A>> split(const Splitter<A>& s, List<A> xs) {
  if (s.delimPolicy == Drop && s.condensePolicy == KeepBlankFields && s.initBlankPolicy == KeepBlank &&
      s.finalBlankPolicy == KeepBlank) {
    return List<List<A>>::lazy([s, xs = std::move(xs)]() mutable -> List<List<A>> {
      return detail::DelimAccess<A>::withMatcher(s.delimiter, [&](auto m) -> List<List<A>> {
        if (m->size() == 0) return detail::splitByStages(s, std::move(xs));
        using Step = detail::SplitOnStep<typename decltype(m)::element_type, A>;
        return strata::kiln::ListCore::generate<List<A>, Step>(std::move(m), s, std::move(xs));
      });
    });
  }
  return detail::splitByStages(s, std::move(xs));
}

// The pieces of xs under s through the steps of postProcess.
template <class A>
List<List<A>> detail::splitByStages(const Splitter<A>& s, List<A> xs) {
  return List<List<A>>::lazy([s, xs = std::move(xs)]() mutable -> List<List<A>> {
    return detail::DelimAccess<A>::withMatcher(s.delimiter, [&](auto m) {
      using Tok = detail::Tokenizer<A, typename decltype(m)::element_type>;
      // Under Drop and DropBlankFields one pull of the steps may skip any
      // number of delimiters, so no chunks are found in advance there.
      auto stages = detail::postProcessStages(
          Tok(std::move(m), std::move(xs), s.condensePolicy == Condense, s.delimPolicy != Drop,
              !(s.delimPolicy == Drop && s.condensePolicy == DropBlankFields)),
          s.condensePolicy,
          s.delimPolicy, s.initBlankPolicy, s.finalBlankPolicy);
      return detail::drain<List<A>>(std::make_shared<decltype(stages)>(std::move(stages)), detail::ElemsOf<A>{});
    });
  });
}

// ---------------------------------------------------------------------------
// Making and changing splitters. A made splitter has the default policies.

// The list matched as a contiguous sublist (each place: the delimiter's
// element == the list's).
template <std::equality_comparable A>
Splitter<A> onSublist(const List<A>& d) {
  std::vector<A> es = d.toVector();
  std::vector<Function<Bool(A)>> ps;
  ps.reserve(es.size());
  for (const A& e : es) ps.emplace_back([e](A x) { return e == x; });
  return Splitter<A>(
      detail::DelimAccess<A>::make(List<Function<Bool(A)>>(std::move(ps)), detail::DelimForm::Sublist, std::move(es)));
}
// Any one element of the list.
template <std::equality_comparable A>
Splitter<A> oneOf(const List<A>& elts) {
  std::vector<A> es = elts.toVector();
  Function<Bool(A)> p([es](A x) {
    for (const A& e : es)
      if (x == e) return true;
    return false;
  });
  return Splitter<A>(
      detail::DelimAccess<A>::make(List<Function<Bool(A)>>{std::move(p)}, detail::DelimForm::OneOf, std::move(es)));
}
// Any one element satisfying p.
template <class A, class P>
  requires std::convertible_to<std::invoke_result_t<const P&, const A&>, Bool>
Splitter<A> whenElt(P p) {
  return Splitter<A>(Delimiter<A>(List<Function<Bool(A)>>{Function<Bool(A)>(std::move(p))}));
}

namespace detail {
template <class A, class F, class V>
Splitter<A> with(Splitter<A> s, F Splitter<A>::*field, V v) {
  s.*field = v;
  return s;
}
}  // namespace detail

template <class A>
Splitter<A> dropDelims(Splitter<A> s) {
  return detail::with(std::move(s), &Splitter<A>::delimPolicy, Drop);
}
template <class A>
Splitter<A> keepDelimsL(Splitter<A> s) {
  return detail::with(std::move(s), &Splitter<A>::delimPolicy, KeepLeft);
}
template <class A>
Splitter<A> keepDelimsR(Splitter<A> s) {
  return detail::with(std::move(s), &Splitter<A>::delimPolicy, KeepRight);
}
template <class A>
Splitter<A> condense(Splitter<A> s) {
  return detail::with(std::move(s), &Splitter<A>::condensePolicy, Condense);
}
template <class A>
Splitter<A> dropInnerBlanks(Splitter<A> s) {
  return detail::with(std::move(s), &Splitter<A>::condensePolicy, DropBlankFields);
}
template <class A>
Splitter<A> dropInitBlank(Splitter<A> s) {
  return detail::with(std::move(s), &Splitter<A>::initBlankPolicy, DropBlank);
}
template <class A>
Splitter<A> dropFinalBlank(Splitter<A> s) {
  return detail::with(std::move(s), &Splitter<A>::finalBlankPolicy, DropBlank);
}
template <class A>
Splitter<A> dropBlanks(Splitter<A> s) {
  return dropFinalBlank(dropInitBlank(condense(std::move(s))));
}

// Delimiters kept at the front of the pieces (every piece but maybe the
// first starts with one), or at their end (every piece but maybe the last).
template <std::equality_comparable A>
Splitter<A> startsWith(const List<A>& d) {
  return dropInitBlank(keepDelimsL(onSublist(d)));
}
template <std::equality_comparable A>
Splitter<A> startsWithOneOf(const List<A>& elts) {
  return dropInitBlank(keepDelimsL(oneOf(elts)));
}
template <std::equality_comparable A>
Splitter<A> endsWith(const List<A>& d) {
  return dropFinalBlank(keepDelimsR(onSublist(d)));
}
template <std::equality_comparable A>
Splitter<A> endsWithOneOf(const List<A>& elts) {
  return dropFinalBlank(keepDelimsR(oneOf(elts)));
}

// ---------------------------------------------------------------------------
// Ready-made splitting functions: the delimiter description, then the list.

template <std::equality_comparable A>
List<List<A>> splitOn(const List<A>& d, List<A> xs) {
  return split(dropDelims(onSublist(d)), std::move(xs));
}
template <std::equality_comparable A>
List<List<A>> splitOneOf(const List<A>& elts, List<A> xs) {
  return split(dropDelims(oneOf(elts)), std::move(xs));
}
template <class A, class P>
List<List<A>> splitWhen(P p, List<A> xs) {
  return split(dropDelims(whenElt<A>(std::move(p))), std::move(xs));
}
template <std::equality_comparable A>
List<List<A>> endBy(const List<A>& d, List<A> xs) {
  return split(dropFinalBlank(dropDelims(onSublist(d))), std::move(xs));
}
template <std::equality_comparable A>
List<List<A>> endByOneOf(const List<A>& elts, List<A> xs) {
  return split(dropFinalBlank(dropDelims(oneOf(elts))), std::move(xs));
}
template <class A, class P>
List<List<A>> wordsBy(P p, List<A> xs) {
  return split(dropBlanks(dropDelims(whenElt<A>(std::move(p)))), std::move(xs));
}
template <class A, class P>
List<List<A>> linesBy(P p, List<A> xs) {
  return split(dropFinalBlank(dropDelims(whenElt<A>(std::move(p)))), std::move(xs));
}

// Other names of the same functions.
template <std::equality_comparable A>
List<List<A>> sepBy(const List<A>& d, List<A> xs) {
  return splitOn(d, std::move(xs));
}
template <std::equality_comparable A>
List<List<A>> unintercalate(const List<A>& d, List<A> xs) {
  return splitOn(d, std::move(xs));
}
template <std::equality_comparable A>
List<List<A>> sepByOneOf(const List<A>& elts, List<A> xs) {
  return splitOneOf(elts, std::move(xs));
}

// ---------------------------------------------------------------------------
// Splitting by sizes and positions.

// The list g makes when given the list's own prepend and the empty list.
template <class A, class G>
List<A> build(G g) {
  return g([](A x, List<A> xs) { return cons(std::move(x), std::move(xs)); }, List<A>());
}

namespace detail {
template <class A, class C>
List<List<A>> chunksFrom(Int n, List<A> r, C c, List<List<A>> e) {
  return List<List<A>>::lazy([n, r = std::move(r), c, e = std::move(e)]() mutable -> List<List<A>> {
    if (r.null()) return e;
    if (n >= 1) {
      // Whole pieces inside one run of evaluated elements come out together,
      // up to the last that leaves an element of the run after it.
      auto it = r.begin();
      std::span<const A> run = it.run();
      const std::size_t k = std::size_t(n);
      if (run.size() > k) {
        std::vector<List<A>> pieces;
        std::size_t at = 0;
        while (at + k < run.size() && pieces.size() < 32) {
          pieces.push_back(List<A>(std::vector<A>(run.begin() + std::ptrdiff_t(at), run.begin() + std::ptrdiff_t(at + k))));
          at += k;
        }
        r = List<A>();
        List<List<A>> out = chunksFrom(n, positionAt(std::move(it), at, run.size()), c, e);
        for (auto i = pieces.rbegin(); i != pieces.rend(); ++i) out = c(std::move(*i), std::move(out));
        return out;
      }
    }
    auto [piece, next] = takeSplit(n, std::move(r));
    return c(std::move(piece), chunksFrom(n, std::move(next), c, e));
  });
}
template <class A, class I, class C>
List<List<A>> placesFrom(List<I> ps, List<A> r, bool blanks, C c, List<List<A>> e) {
  return List<List<A>>::lazy(
      [ps = std::move(ps), r = std::move(r), blanks, c, e = std::move(e)]() mutable -> List<List<A>> {
        auto u = ps.uncons();
        if (!u) return e;
        if (blanks) {
          // Every length gives a piece, the input looked at only when the
          // piece or what follows it is.
          auto cut = Lazy<std::pair<List<A>, List<A>>>::delay(
              [n = lengthOf(u->first), r]() { return takeSplit(n, r); });
          List<A> piece = List<A>::lazy([cut] { return cut.force().first; });
          List<A> next = List<A>::lazy([cut] { return cut.force().second; });
          return c(std::move(piece), placesFrom(std::move(u->second), std::move(next), blanks, c, e));
        }
        if (r.null()) return e;
        auto [piece, next] = takeSplit(lengthOf(u->first), std::move(r));
        return c(std::move(piece), placesFrom(std::move(u->second), std::move(next), blanks, c, e));
      });
}
}  // namespace detail

// Pieces of n elements, the last maybe shorter, none for the empty list. A
// size below 1 gives endlessly many empty pieces for a non-empty list.
template <class A>
List<List<A>> chunksOf(Int n, List<A> xs) {
  return build<List<A>>([n, &xs](auto c, List<List<A>> e) { return detail::chunksFrom(n, std::move(xs), c, e); });
}
template <class A>
List<List<A>> chunk(Int n, List<A> xs) {
  return chunksOf(n, std::move(xs));
}
template <class A>
List<List<A>> splitEvery(Int n, List<A> xs) {
  return chunksOf(n, std::move(xs));
}

// Pieces of the given lengths (0 or less: an empty piece), until the lengths
// or the input run out; what the lengths do not cover is not returned.
template <class I, class A>
List<List<A>> splitPlaces(List<I> ps, List<A> xs) {
  return build<List<A>>([&](auto c, List<List<A>> e) {
    return detail::placesFrom(std::move(ps), std::move(xs), false, c, e);
  });
}
// The same, with a piece for every length, empty once the input is used up.
template <class I, class A>
List<List<A>> splitPlacesBlanks(List<I> ps, List<A> xs) {
  return build<List<A>>([&](auto c, List<List<A>> e) {
    return detail::placesFrom(std::move(ps), std::move(xs), true, c, e);
  });
}

// The pieces f cuts off one after the other: f(xs) is (piece, rest); the
// empty list gives none (f is not called). f must shorten the list.
template <class F, class A,
          class B = typename std::decay_t<std::invoke_result_t<F&, const List<A>&>>::first_type>
List<B> chop(F f, List<A> xs) {
  return List<B>::lazy([f = std::move(f), xs = std::move(xs)]() mutable -> List<B> {
    if (xs.null()) return {};
    auto [b, rest] = strata::invoke(f, std::as_const(xs));
    return cons(std::move(b), chop(std::move(f), std::move(rest)));
  });
}

// The windows of exactly n elements starting every m elements; windows that
// run past the end are left out. The empty list gives none; otherwise a step
// below 1 raises an error naming divvy (the walk would never advance).
template <class A>
List<List<A>> divvy(Int n, Int m, List<A> xs) {
  return List<List<A>>::lazy([n, m, xs = std::move(xs)]() mutable -> List<List<A>> {
    if (xs.null()) return {};
    if (m < 1) detail::divvyStepError(m);
    if (n < 0) return {};
    return detail::windows(n, m, std::move(xs));
  });
}

// The operations over lists of characters and of Ints are compiled once, in
// the library.
#define STRATA_SPLIT_INSTANCES(EXTERN, A)                                                                         \
  EXTERN template Maybe<std::pair<List<A>, List<A>>> matchDelim<A>(const Delimiter<A>&, const List<A>&);          \
  EXTERN template std::pair<List<A>, Lazy<Maybe<std::pair<List<A>, List<A>>>>> breakDelim<A>(const Delimiter<A>&, \
                                                                                             List<A>);            \
  EXTERN template List<Chunk<A>> splitInternal<A>(const Delimiter<A>&, List<A>);                                  \
  EXTERN template List<Chunk<A>> doCondense<A>(CondensePolicy, List<Chunk<A>>);                                   \
  EXTERN template List<Chunk<A>> insertBlanks<A>(CondensePolicy, List<Chunk<A>>);                                 \
  EXTERN template List<Chunk<A>> insertBlanksAfterFirst<A>(CondensePolicy, List<Chunk<A>>);                       \
  EXTERN template List<Chunk<A>> doDrop<A>(DelimPolicy, List<Chunk<A>>);                                          \
  EXTERN template List<Chunk<A>> doMerge<A>(DelimPolicy, List<Chunk<A>>);                                         \
  EXTERN template List<Chunk<A>> dropInitial<A>(EndPolicy, List<Chunk<A>>);                                       \
  EXTERN template List<Chunk<A>> dropFinal<A>(EndPolicy, List<Chunk<A>>);                                         \
  EXTERN template List<Chunk<A>> postProcess<A>(const Splitter<A>&, List<Chunk<A>>);                              \
  EXTERN template List<List<A>> split<A>(const Splitter<A>&, List<A>);                                            \
  EXTERN template List<List<A>> chunksOf<A>(Int, List<A>);                                                        \
  EXTERN template List<List<A>> splitPlaces<Int, A>(List<Int>, List<A>);                                          \
  EXTERN template List<List<A>> splitPlacesBlanks<Int, A>(List<Int>, List<A>);                                    \
  EXTERN template List<List<A>> divvy<A>(Int, Int, List<A>);
STRATA_SPLIT_INSTANCES(extern, Char)
STRATA_SPLIT_INSTANCES(extern, Int)

}  // namespace strata::split

namespace strata {
// "Delim xs" or "Text xs", the elements in their list form (characters as a
// string literal), parenthesised from precedence 11.
template <IsShow A>
struct Show<split::Chunk<A>> : ShowDefaults<Show<split::Chunk<A>>, split::Chunk<A>> {
  static void showsPrec(Int d, const split::Chunk<A>& c, String& out) {
    showConstructor(d, c.isDelim() ? "Delim" : "Text", out, c.elems());
  }
};
}  // namespace strata
