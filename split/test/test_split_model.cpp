// The engine against a plain model of its definition (vectors, no laziness),
// over random inputs, delimiters and every combination of policies, and the
// laws of the ready-made functions over random lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "split_support.hpp"

namespace test_split_model {

using namespace strata::split;
using strata::Function;
using strata::Int;
using strata::List;

using V = std::vector<Int>;
using Pred = std::function<bool(Int)>;

// ---- the model ----------------------------------------------------------

struct MChunk {
  bool delim;
  V xs;
  bool operator==(const MChunk&) const = default;
};
using MChunks = std::vector<MChunk>;

// Tries the predicates on consecutive elements from i and returns the index just past the match.
// Predicates for 1, 2 on 0 1 2 give 3 at i = 1. A match that would run off the end fails; the
// bound is tested before xs is read.
std::optional<std::size_t> matchAt(const std::vector<Pred>& ps, const V& xs, std::size_t i) {
  for (std::size_t j = 0; j < ps.size(); ++j)
    if (i + j >= xs.size() || !ps[j](xs[i + j])) return std::nullopt;
  return i + ps.size();
}

// Cuts xs at the leftmost matches, which never overlap because the scan resumes at the end of
// each. Delimiter 0 on 1 0 0 2 gives text 1, delimiter 0, delimiter 0, text 2: blanks between
// neighbouring delimiters are left to modelPostProcess. Empty input gives no chunks.
MChunks modelSplitInternal(const std::vector<Pred>& ps, const V& xs) {
  MChunks out;
  std::size_t i = 0;
  while (i < xs.size()) {
    // An empty delimiter matches at every index without moving forward, so the general path below
    // would leave i unchanged and loop forever. Here each element gets an empty delimiter in front
    // instead: 1 2 gives delimiter, 1, delimiter, 2.
    if (ps.empty()) {
      out.push_back({true, {}});
      out.push_back({false, {xs[i]}});
      ++i;
      continue;
    }
    std::size_t t = i;
    while (t < xs.size() && !matchAt(ps, xs, t)) ++t;
    if (t > i) out.push_back({false, V(xs.begin() + std::ptrdiff_t(i), xs.begin() + std::ptrdiff_t(t))});
    // No match is left, and matchAt at the end would give nothing to dereference.
    if (t == xs.size()) break;
    std::size_t e = *matchAt(ps, xs, t);
    out.push_back({true, V(xs.begin() + std::ptrdiff_t(t), xs.begin() + std::ptrdiff_t(e))});
    i = e;
  }
  return out;
}

// Applies the policies in a fixed order: condense, insert blanks, drop or merge delimiters, then
// trim the ends. Raw 1 0 0 2 with Drop and KeepBlankFields becomes 1, blank, 2; with Condense the
// two delimiters are one and the result is 1, 2.
MChunks modelPostProcess(DelimPolicy dp, CondensePolicy cp, EndPolicy ip, EndPolicy fp, MChunks cs) {
  const MChunk blank{false, {}};
  if (cp == Condense) {
    MChunks o;
    for (auto& c : cs) {
      if (c.delim && !o.empty() && o.back().delim) o.back().xs.insert(o.back().xs.end(), c.xs.begin(), c.xs.end());
      else o.push_back(c);
    }
    cs = o;
  }
  {
    MChunks o;
    // An empty list of chunks still yields one blank, and a leading delimiter gets a blank before
    // it, so the result starts with text in both cases.
    if (cs.empty()) o.push_back(blank);
    else if (cs[0].delim) o.push_back(blank);
    for (std::size_t i = 0; i < cs.size(); ++i) {
      o.push_back(cs[i]);
      if (!cs[i].delim) continue;
      // A final delimiter gets a blank after it whatever cp is; only the blank between two
      // neighbours depends on DropBlankFields. After Condense no neighbours remain.
      if (i + 1 == cs.size()) o.push_back(blank);
      else if (cs[i + 1].delim && cp != DropBlankFields) o.push_back(blank);
    }
    cs = o;
  }
  if (dp == Drop) std::erase_if(cs, [](const MChunk& c) { return c.delim; });
  if (dp == KeepLeft || dp == KeepRight) {
    MChunks o;
    for (std::size_t i = 0; i < cs.size(); ++i) {
      // KeepLeft puts a delimiter at the front of the text after it. Under DropBlankFields two
      // delimiters can still be adjacent, and the first then stays a chunk of its own: delimiters
      // 0, 0 and text 2 become 0 and 0 2.
      if (dp == KeepLeft && cs[i].delim && i + 1 < cs.size() && !cs[i + 1].delim) {
        MChunk t{false, cs[i].xs};
        t.xs.insert(t.xs.end(), cs[i + 1].xs.begin(), cs[i + 1].xs.end());
        o.push_back(t);
        ++i;
      } else if (dp == KeepRight && !cs[i].delim) {
        MChunk t = cs[i];
        if (i + 1 < cs.size() && cs[i + 1].delim) {
          t.xs.insert(t.xs.end(), cs[i + 1].xs.begin(), cs[i + 1].xs.end());
          ++i;
        }
        o.push_back(t);
      } else {
        o.push_back(cs[i]);
      }
    }
    cs = o;
  }
  auto isBlank = [](const MChunk& c) { return !c.delim && c.xs.empty(); };
  // Trimming comes last, so a blank that has taken in a delimiter's elements is no longer blank
  // and survives. The front goes first: a lone blank is removed here, and the emptiness test below
  // then guards back().
  if (ip == DropBlank && !cs.empty() && isBlank(cs.front())) cs.erase(cs.begin());
  if (fp == DropBlank && !cs.empty() && isBlank(cs.back())) cs.pop_back();
  return cs;
}

// ---- the engine's values against the model's --------------------------

MChunks toModel(const List<Chunk<Int>>& cs) {
  MChunks o;
  for (const auto& c : cs) o.push_back({c.isDelim(), c.elems().toVector()});
  return o;
}
std::vector<V> toVectors(const List<List<Int>>& xss) {
  std::vector<V> o;
  for (const auto& xs : xss) o.push_back(xs.toVector());
  return o;
}
std::vector<V> elemsOf(const MChunks& cs) {
  std::vector<V> o;
  for (const auto& c : cs) o.push_back(c.xs);
  return o;
}

// The input in three shapes: one packed segment, one cell per element, and
// segments of random lengths (runs end in the middle of delimiters).
List<Int> shaped(const V& xs, int shape, std::mt19937& rng) {
  if (shape == 0) return List<Int>(xs);
  if (shape == 1) {
    List<Int> out;
    for (auto i = xs.rbegin(); i != xs.rend(); ++i) out = strata::cons(*i, std::move(out));
    return out;
  }
  std::vector<V> parts;
  std::size_t i = 0;
  while (i < xs.size()) {
    std::size_t n = std::min(xs.size() - i, std::size_t(rng() % 4 + 1));
    parts.emplace_back(xs.begin() + std::ptrdiff_t(i), xs.begin() + std::ptrdiff_t(i + n));
    i += n;
  }
  return List<Int>::fromVectors(std::move(parts));
}

// Length 0 to maxLen inclusive, values 0 to alphabet - 1. A small alphabet makes matches and
// adjacent delimiters frequent.
V randomList(std::mt19937& rng, std::size_t maxLen, Int alphabet) {
  V xs(rng() % (maxLen + 1));
  for (auto& x : xs) x = Int(rng() % std::uint32_t(alphabet));
  return xs;
}

// A delimiter in its three forms, with the model's predicates.
struct Delims {
  std::string what;
  Splitter<Int> splitter;
  // Must accept exactly what splitter accepts, one predicate per consecutive element; no
  // predicates means the empty delimiter.
  std::vector<Pred> model;
};

Delims randomDelimiter(std::mt19937& rng) {
  // Up to three values from 0 to 2, possibly none, so the first two cases also yield the empty
  // delimiter.
  V d = randomList(rng, 3, 3);
  switch (rng() % 4) {
    case 0: {
      std::vector<Pred> ps;
      for (Int e : d) ps.push_back([e](Int x) { return e == x; });
      return {"onSublist", onSublist(List<Int>(d)), ps};
    }
    case 1: {
      std::vector<Pred> ps;
      std::vector<Function<bool(Int)>> fs;
      for (Int e : d) {
        ps.push_back([e](Int x) { return e == x; });
        fs.emplace_back([e](Int x) { return e == x; });
      }
      return {"predicates", Splitter<Int>(Delimiter<Int>(List<Function<bool(Int)>>(std::move(fs))), Keep,
                                          KeepBlankFields, KeepBlank, KeepBlank),
              ps};
    }
    case 2: {
      // One predicate however many values d has. With d empty it accepts nothing, and a non-empty
      // input stays in one piece.
      Pred p = [d](Int x) { return std::find(d.begin(), d.end(), x) != d.end(); };
      return {"oneOf", oneOf(List<Int>(d)), {p}};
    }
    default:
      return {"whenElt odd", whenElt<Int>([](Int x) { return x % 2 == 1; }), {[](Int x) { return x % 2 == 1; }}};
  }
}

std::string describe(const V& d) {
  std::string s;
  for (Int x : d) s += std::to_string(x);
  return s;
}

TEST(SplitModel, EveryPolicyCombinationOnRandomInputs) {
  std::mt19937 rng(41);
  const DelimPolicy dps[] = {Drop, Keep, KeepLeft, KeepRight};
  const CondensePolicy cps[] = {Condense, DropBlankFields, KeepBlankFields};
  const EndPolicy eps[] = {DropBlank, KeepBlank};
  for (int round = 0; round < 80; ++round) {
    Delims d = randomDelimiter(rng);
    // Long inputs let the engine find many chunks of a segment in advance.
    V xs = randomList(rng, round % 4 == 3 ? 300 : 24, 3);
    // Three shapes against a length cycle of four: the long inputs of rounds 3, 7 and 11 come in
    // shapes 0, 1 and 2.
    int shape = round % 3;
    List<Int> input = shaped(xs, shape, rng);
    // The policies do not affect the raw chunks, so one model result serves all 48 combinations.
    MChunks raw = modelSplitInternal(d.model, xs);
    ASSERT_EQ(toModel(splitInternal(d.splitter.delimiter, input)), raw) << d.what << " " << describe(xs);
    for (auto dp : dps)
      for (auto cp : cps)
        for (auto ip : eps)
          for (auto fp : eps) {
            Splitter<Int> s = d.splitter;
            s.delimPolicy = dp;
            s.condensePolicy = cp;
            s.initBlankPolicy = ip;
            s.finalBlankPolicy = fp;
            MChunks want = modelPostProcess(dp, cp, ip, fp, raw);
            std::string where = d.what + " " + strata::show(s.delimPolicy) + " " + strata::show(cp) + " " +
                                strata::show(ip) + " " + strata::show(fp) + " on " + describe(xs) + " shape " +
                                std::to_string(shape);
            ASSERT_EQ(toVectors(split(s, input)), elemsOf(want)) << where;
            ASSERT_EQ(toModel(postProcess(s, splitInternal(s.delimiter, input))), want) << where;
            // The same result from the single stages, nested in the model's order: condense
            // innermost, final blank outermost.
            auto stepwise = dropFinal(
                fp, dropInitial(ip, doMerge(dp, doDrop(dp, insertBlanks(cp, doCondense(cp, splitInternal(s.delimiter,
                                                                                                         input)))))));
            ASSERT_EQ(toModel(stepwise), want) << where;
          }
  }
}

// ---- laws -----------------------------------------------------------------

TEST(SplitLaws, OverRandomLists) {
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    V xs = randomList(rng, 40, 4);
    List<Int> l = shaped(xs, round % 3, rng);
    V d = randomList(rng, 2, 4);
    List<Int> dl(d);
    // intercalate d (splitOn d xs) == xs
    ASSERT_EQ(strata::intercalate(dl, splitOn(dl, l)).toVector(), xs) << describe(d) << " " << describe(xs);

    // concat (chunksOf n xs) == xs, every piece but the last of length n.
    Int n = Int(rng() % 6 + 1);
    auto cs = toVectors(chunksOf(n, l));
    V joined;
    for (std::size_t i = 0; i < cs.size(); ++i) {
      if (i + 1 < cs.size()) {
        ASSERT_EQ(Int(cs[i].size()), n);
      }
      ASSERT_FALSE(cs[i].empty());
      joined.insert(joined.end(), cs[i].begin(), cs[i].end());
    }
    ASSERT_EQ(joined, xs);

    // splitPlaces pieces concatenate to a prefix of the input.
    V ps = randomList(rng, 5, 7);
    // Sizes now run from -1 to 5, so negative and zero requests are tried too.
    for (auto& p : ps) p -= 1;
    V prefix;
    for (const V& piece : toVectors(splitPlaces(List<Int>(ps), l))) prefix.insert(prefix.end(), piece.begin(), piece.end());
    // Has to come before the comparison below, since std::equal reads prefix.size() elements from
    // xs unchecked.
    ASSERT_LE(prefix.size(), xs.size());
    ASSERT_TRUE(std::equal(prefix.begin(), prefix.end(), xs.begin()));

    // wordsBy pieces are non-empty and hold no delimiter.
    auto isDelimiter = [](Int x) { return x == 0; };
    for (const V& w : toVectors(wordsBy(isDelimiter, l))) {
      ASSERT_FALSE(w.empty());
      ASSERT_TRUE(std::none_of(w.begin(), w.end(), isDelimiter));
    }

    // linesBy and endBy drop exactly one trailing blank of the plain split.
    auto dropOneBlank = [](std::vector<V> v) {
      // For 1 0 0 split at 0 the plain split is 1, blank, blank, and one blank must stay.
      if (!v.empty() && v.back().empty()) v.pop_back();
      return v;
    };
    ASSERT_EQ(toVectors(linesBy(isDelimiter, l)), dropOneBlank(toVectors(splitWhen(isDelimiter, l))));
    ASSERT_EQ(toVectors(endBy(dl, l)), dropOneBlank(toVectors(splitOn(dl, l))));
  }
}

}  // namespace test_split_model
