// The ordered containers (Map, Set, IntMap), Seq, HashMap's other operations
// and HashSet, and the list operations users call most, each beside the
// standard container a C++ engineer would reach for. Keys are 10^5 random
// 64-bit values; each side is built once outside the timed loop where the
// operation reads, and inside it where the operation builds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <forward_list>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench_keys.hpp"
#include "strata/Data/HashMap.hpp"
#include "strata/Data/HashSet.hpp"
#include "strata/Data/IntMap.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Set.hpp"

using namespace strata;

namespace {

// The number of keys behind the Map, Set, IntMap, hash and list rows, and the default item count
// in done. The inputs come from keys() and probes(), and the larger ones are kept in
// function-local statics built on first call, so rows that share an input measure the same data. A
// row that changes its input must work on a copy or on new values, since later rows read the same
// statics.
constexpr std::size_t kKeys = 100000;

// Non-negative keys, as the ordered containers' earlier rows used.
const std::vector<Int>& keys() { return benchkeys::randomKeys<kKeys, 1>(); }
// The lookup rows dereference what they find for these keys without a check, so a probe that is
// not in keys() would break them.
const std::vector<Int>& probes() { return benchkeys::shuffledKeys<kKeys, 1>(); }
// Pairs a key with its position in keys(), for positions from to from + n - 1. The indexing is
// unchecked, so from + n must not pass kKeys: pairsOf(50000, 50000) ends exactly at position
// 99999.
std::vector<std::pair<Int, Int>> pairsOf(std::size_t from, std::size_t n) {
  std::vector<std::pair<Int, Int>> ps;
  ps.reserve(n);
  for (std::size_t i = from; i < from + n; ++i) ps.emplace_back(keys()[i], static_cast<Int>(i));
  return ps;
}
// Turns the iteration count into a total of items, so it has to be called after the timed loop,
// when iterations() is final. With the default n, 100 iterations report 10,000,000 items. Rows
// whose unit of work is not one key pass their own n.
void done(benchmark::State& st, std::size_t n = kKeys) {
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(n));
}

// Built once on the first call and kept for the whole process. It is handed out as const, so the
// delete row can start from the full map in each iteration.
const Map<Int, Int>& heldMap() {
  static const Map<Int, Int> m = map::fromList(pairsOf(0, kKeys));
  return m;
}
const std::map<Int, Int>& heldStdMap() {
  // The lambda lets the temporary pairs be freed once the map is built, while the map itself stays
  // const.
  static const std::map<Int, Int> m = [] {
    auto ps = pairsOf(0, kKeys);
    return std::map<Int, Int>(ps.begin(), ps.end());
  }();
  return m;
}

// Map

void BM_MapLookup(benchmark::State& st) {
  // Taking the reference before the loop makes sure the map is already built when timing starts.
  const auto& m = heldMap();
  for (auto _ : st) {
    Int s = 0;
    // Summing the values gives the loop a result that depends on each lookup, so the compiler
    // cannot drop any of them.
    for (Int k : probes()) s += *map::lookup(k, m);
    benchmark::DoNotOptimize(s);
  }
  done(st);
}
void BM_StdMapLookup(benchmark::State& st) {
  const auto& m = heldStdMap();
  for (auto _ : st) {
    Int s = 0;
    for (Int k : probes()) s += m.find(k)->second;
    benchmark::DoNotOptimize(s);
  }
  done(st);
}
void BM_MapInsert(benchmark::State& st) {
  for (auto _ : st) {
    Map<Int, Int> m;
    // Passes m by name, so the old map is still held by m while the new one is made; the
    // assignment then replaces it.
    for (Int k : keys()) m = map::insert(k, k, m);
    benchmark::DoNotOptimize(map::size(m));
  }
  done(st);
}
void BM_StdMapInsert(benchmark::State& st) {
  for (auto _ : st) {
    std::map<Int, Int> m;
    // Key and value are the same number, so a repeated key would leave the same map whichever
    // insertion won.
    for (Int k : keys()) m.emplace(k, k);
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
void BM_MapDelete(benchmark::State& st) {
  for (auto _ : st) {
    // This copy is inside the timed region, while the std::map peer makes its copy with the clock
    // stopped, because copying a std::map duplicates all its nodes.
    Map<Int, Int> m = heldMap();
    for (Int k : probes()) m = map::delete_(k, m);
    benchmark::DoNotOptimize(map::size(m));
  }
  done(st);
}
void BM_StdMapDelete(benchmark::State& st) {
  for (auto _ : st) {
    // Erasing empties the map in place, so a full one is needed per iteration; the pause keeps
    // that deep copy out of the figure.
    st.PauseTiming();
    std::map<Int, Int> m = heldStdMap();
    st.ResumeTiming();
    for (Int k : probes()) m.erase(k);
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
void BM_MapFromList(benchmark::State& st) {
  auto ps = pairsOf(0, kKeys);
  // The pairs are passed by name and so stay usable for the next iteration. The temporary map is
  // destroyed at the end of the statement, so its teardown is timed too, as it is for the peer
  // below.
  for (auto _ : st) benchmark::DoNotOptimize(map::size(map::fromList(ps)));
  done(st);
}
void BM_StdMapFromList(benchmark::State& st) {
  auto ps = pairsOf(0, kKeys);
  for (auto _ : st) {
    std::map<Int, Int> m(ps.begin(), ps.end());
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
// Two halves that interleave: the union visits every key.
void BM_MapUnion(benchmark::State& st) {
  // Positions 0 to 49999 go into one map and 50000 to 99999 into the other, so together they hold
  // the kKeys items that done reports.
  auto a = map::fromList(pairsOf(0, kKeys / 2));
  auto b = map::fromList(pairsOf(kKeys / 2, kKeys / 2));
  for (auto _ : st) benchmark::DoNotOptimize(map::size(map::union_(a, b)));
  done(st);
}
void BM_StdMapUnion(benchmark::State& st) {
  auto pa = pairsOf(0, kKeys / 2), pb = pairsOf(kKeys / 2, kKeys / 2);
  std::map<Int, Int> a(pa.begin(), pa.end()), b(pb.begin(), pb.end());
  for (auto _ : st) {
    // The union must leave a and b intact for the next iteration, so the copy of a is part of the
    // job and is timed.
    std::map<Int, Int> u = a;
    // insert skips keys that are already present, so a's value would win for a shared key.
    u.insert(b.begin(), b.end());
    benchmark::DoNotOptimize(u.size());
  }
  done(st);
}

// Set

void BM_SetMember(benchmark::State& st) {
  // Static because the library may call this function several times while it settles on an
  // iteration count; the set is built only in the first call, ahead of the loop.
  static const Set<Int> s = set::fromList(keys());
  for (auto _ : st) {
    Int n = 0;
    // Adds 1 for a hit and 0 for a miss, so n counts the probes found and keeps the calls alive.
    for (Int k : probes()) n += set::member(k, s);
    benchmark::DoNotOptimize(n);
  }
  done(st);
}
void BM_StdSetMember(benchmark::State& st) {
  static const std::set<Int> s(keys().begin(), keys().end());
  for (auto _ : st) {
    Int n = 0;
    for (Int k : probes()) n += s.count(k);
    benchmark::DoNotOptimize(n);
  }
  done(st);
}
void BM_SetInsert(benchmark::State& st) {
  for (auto _ : st) {
    Set<Int> s;
    for (Int k : keys()) s = set::insert(k, s);
    benchmark::DoNotOptimize(set::size(s));
  }
  done(st);
}
void BM_StdSetInsert(benchmark::State& st) {
  for (auto _ : st) {
    std::set<Int> s;
    for (Int k : keys()) s.insert(k);
    benchmark::DoNotOptimize(s.size());
  }
  done(st);
}

// IntMap

void BM_IntMapLookup(benchmark::State& st) {
  // The same pairs and probes as BM_MapLookup, so the two rows, and the std::map one, can be read
  // against each other.
  static const IntMap<Int> m = intmap::fromList(pairsOf(0, kKeys));
  for (auto _ : st) {
    Int s = 0;
    for (Int k : probes()) s += *intmap::lookup(k, m);
    benchmark::DoNotOptimize(s);
  }
  done(st);
}
void BM_IntMapInsert(benchmark::State& st) {
  for (auto _ : st) {
    IntMap<Int> m;
    for (Int k : keys()) m = intmap::insert(k, k, m);
    benchmark::DoNotOptimize(intmap::size(m));
  }
  done(st);
}

// Seq against std::deque

constexpr Int kSeq = 100000;

// Grown only at the back, so the element at position i is i itself, as in heldDeque. The index,
// split, append and take-apart rows share it.
const Seq<Int>& heldSeq() {
  static const Seq<Int> s = [] {
    Seq<Int> q;
    for (Int i = 0; i < kSeq; ++i) q = seq::snoc(q, i);
    return q;
  }();
  return s;
}
const std::deque<Int>& heldDeque() {
  static const std::deque<Int> d = [] {
    std::deque<Int> q;
    for (Int i = 0; i < kSeq; ++i) q.push_back(i);
    return q;
  }();
  return d;
}
const std::vector<Int>& seqProbes() {
  static const std::vector<Int> ps = [] {
    // The fixed seed gives the same positions in each run, and both index rows read this one
    // vector.
    std::mt19937_64 rng(3);
    std::vector<Int> v(kSeq);
    // The remainder keeps positions within 0 to 99999, valid for both containers: a draw of 250007
    // becomes 50007. Unlike a shuffle, positions may repeat or be left out.
    for (auto& i : v) i = static_cast<Int>(rng() % kSeq);
    return v;
  }();
  return ps;
}
void BM_SeqIndex(benchmark::State& st) {
  const auto& q = heldSeq();
  for (auto _ : st) {
    Int s = 0;
    for (Int i : seqProbes()) s += seq::index(q, i);
    benchmark::DoNotOptimize(s);
  }
  done(st, kSeq);
}
void BM_DequeIndex(benchmark::State& st) {
  const auto& q = heldDeque();
  for (auto _ : st) {
    Int s = 0;
    // operator[] does not check its index, so this relies on seqProbes staying below kSeq.
    for (Int i : seqProbes()) s += q[static_cast<std::size_t>(i)];
    benchmark::DoNotOptimize(s);
  }
  done(st, kSeq);
}
void BM_SeqConsSnoc(benchmark::State& st) {
  for (auto _ : st) {
    Seq<Int> q;
    // One step adds at both ends: after i = 0 the sequence is 0, 1 and after i = 2 it is 2, 0, 1,
    // 3. The step of 2 makes 50,000 rounds, hence kSeq elements. q still holds the old sequence
    // while the new one is built.
    for (Int i = 0; i < kSeq; i += 2) q = seq::snoc(seq::cons(i, q), i + 1);
    benchmark::DoNotOptimize(seq::length(q));
  }
  done(st, kSeq);
}
// The same steps with the sequence handed over at each step, as a caller
// that drops the old value writes it: the end chunks are written in place.
void BM_SeqConsSnocMoved(benchmark::State& st) {
  for (auto _ : st) {
    Seq<Int> q;
    // q is given up and assigned again within one statement, so it is never read in its moved-from
    // state.
    for (Int i = 0; i < kSeq; i += 2) q = seq::snoc(seq::cons(i, std::move(q)), i + 1);
    benchmark::DoNotOptimize(seq::length(q));
  }
  done(st, kSeq);
}
void BM_DequeConsSnoc(benchmark::State& st) {
  for (auto _ : st) {
    std::deque<Int> q;
    for (Int i = 0; i < kSeq; i += 2) {
      q.push_front(i);
      q.push_back(i + 1);
    }
    benchmark::DoNotOptimize(q.size());
  }
  done(st, kSeq);
}
// A split at every thousandth position, both halves kept.
void BM_SeqSplitAt(benchmark::State& st) {
  const auto& q = heldSeq();
  for (auto _ : st) {
    Int n = 0;
    // The pair lives until the statement ends, so both halves exist together. The back half at i =
    // 1000 has 99,000 elements, and the 100 splits add up to 5,050,000.
    for (Int i = 0; i < kSeq; i += 1000) n += seq::length(seq::splitAt(i, q).second);
    benchmark::DoNotOptimize(n);
  }
  // Items here are splits, 100 per iteration, not elements.
  done(st, kSeq / 1000);
}
void BM_DequeSplitAt(benchmark::State& st) {
  const auto& q = heldDeque();
  for (auto _ : st) {
    Int n = 0;
    for (Int i = 0; i < kSeq; i += 1000) {
      // A deque cannot share storage with another, so keeping both halves means copying all the
      // elements at each split.
      std::deque<Int> a(q.begin(), q.begin() + i), b(q.begin() + i, q.end());
      // a.size() is added and taken away again, so the sum is that of the back halves, as in
      // BM_SeqSplitAt, while a is still read.
      n += static_cast<Int>(b.size() + a.size() - a.size());
    }
    benchmark::DoNotOptimize(n);
  }
  done(st, kSeq / 1000);
}

// Two sequences of 10^5 joined, both kept: one built at its back, one at
// its front, so the runs of leaves beside both trees meet at the seam.
const Seq<Int>& heldFrontSeq() {
  static const Seq<Int> s = [] {
    Seq<Int> q;
    // Adding at the front reverses the order: 0 ends up last and 99999 first.
    for (Int i = 0; i < kSeq; ++i) q = seq::cons(i, q);
    return q;
  }();
  return s;
}
void BM_SeqAppend(benchmark::State& st) {
  const auto& a = heldSeq();
  const auto& b = heldFrontSeq();
  for (auto _ : st) {
    Int n = 0;
    // Both operands are reused for all 100 joins, so neither may be given up. Each result has
    // 200,000 elements, which makes n 20,000,000.
    for (int k = 0; k < 100; ++k) n += seq::length(seq::append(a, b));
    benchmark::DoNotOptimize(n);
  }
  // Counts joins, not elements. The deque row does one join per iteration and reports 1, so the
  // items per second of the two rows have the same meaning.
  done(st, 100);
}
void BM_DequeAppend(benchmark::State& st) {
  const auto& a = heldDeque();
  for (auto _ : st) {
    std::deque<Int> c(a);
    // The source range belongs to a, not to c, so growing c does not invalidate the iterators
    // being read.
    c.insert(c.end(), a.begin(), a.end());
    benchmark::DoNotOptimize(c.size());
  }
  done(st, 1);
}
// The held sequence taken apart from one end, each rest a value of its own.
void seqTakenApart(benchmark::State& st, bool atFront) {
  for (auto _ : st) {
    // Works on a value of its own, since heldSeq must still be whole for the next iteration and
    // for the other rows.
    Seq<Int> q = heldSeq();
    Int n = 0;
    // The two views order their pairs differently: viewl gives the element and then the rest,
    // viewr the rest and then the element. The loops end when the view of an empty sequence tests
    // false. Both directions add 0 to 99999, which is 4,999,950,000.
    if (atFront)
      while (auto v = seq::viewl(q)) {
        n += v->first;
        q = std::move(v->second);
      }
    else
      while (auto v = seq::viewr(q)) {
        n += v->second;
        q = std::move(v->first);
      }
    benchmark::DoNotOptimize(n);
  }
  done(st, kSeq);
}
void BM_SeqViewl(benchmark::State& st) { seqTakenApart(st, true); }
void BM_SeqViewr(benchmark::State& st) { seqTakenApart(st, false); }
void BM_DequePopFront(benchmark::State& st) {
  for (auto _ : st) {
    // Popping destroys the deque, so a full copy is made per iteration, and it is timed along with
    // the pops.
    std::deque<Int> q = heldDeque();
    Int n = 0;
    while (!q.empty()) {
      n += q.front();
      q.pop_front();
    }
    benchmark::DoNotOptimize(n);
  }
  done(st, kSeq);
}

// HashMap's other operations and HashSet, against std::unordered_map/set

const HashMap<Int, Int>& heldHashMap() {
  static const HashMap<Int, Int> m = [] {
    HashMap<Int, Int> h;
    // Hands h over at each step and takes the result back, so no older version is kept while
    // building.
    for (Int k : keys()) h = hashmap::insert(k, k, std::move(h));
    return h;
  }();
  return m;
}
const std::unordered_map<Int, Int>& heldStdHashMap() {
  static const std::unordered_map<Int, Int> m = [] {
    std::unordered_map<Int, Int> h;
    for (Int k : keys()) h.emplace(k, k);
    return h;
  }();
  return m;
}
void BM_HashMapDelete(benchmark::State& st) {
  for (auto _ : st) {
    HashMap<Int, Int> m = heldHashMap();
    // m is passed by name, so the version before the deletion is still held during the call;
    // BM_HashMapDeleteMove times the same deletions without that.
    for (Int k : probes()) m = hashmap::delete_(k, m);
    benchmark::DoNotOptimize(hashmap::size(m));
  }
  done(st);
}
void BM_StdUnorderedMapDelete(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto m = heldStdHashMap();
    st.ResumeTiming();
    for (Int k : probes()) m.erase(k);
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
// The same with the map given up at each step (std::move), from a map that
// nothing else holds (built while the clock is stopped, as the peer's copy).
void BM_HashMapDeleteMove(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    HashMap<Int, Int> m = hashmap::fromList(heldHashMap());
    st.ResumeTiming();
    // The assignment refills m straight after it is moved from, so the next deletion and the final
    // size see a valid map.
    for (Int k : probes()) m = hashmap::delete_(k, std::move(m));
    benchmark::DoNotOptimize(hashmap::size(m));
  }
  done(st);
}
void BM_HashMapAlter(benchmark::State& st) {
  for (auto _ : st) {
    HashMap<Int, Int> m = heldHashMap();
    // The function given to alter dereferences its argument unchecked, so the probes must all be
    // present. It always returns a value, so no entry is removed and the size stays the same.
    for (Int k : probes())
      m = hashmap::alter([](Maybe<Int> v) -> Maybe<Int> { return *v + 1; }, k, m);
    benchmark::DoNotOptimize(hashmap::size(m));
  }
  done(st);
}
void BM_HashMapAlterMove(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    // Made anew per iteration with the clock stopped, because the loop below gives the map up step
    // by step.
    HashMap<Int, Int> m = hashmap::fromList(heldHashMap());
    st.ResumeTiming();
    for (Int k : probes())
      m = hashmap::alter([](Maybe<Int> v) -> Maybe<Int> { return *v + 1; }, k, std::move(m));
    benchmark::DoNotOptimize(hashmap::size(m));
  }
  done(st);
}
void BM_StdUnorderedMapAlter(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto m = heldStdHashMap();
    st.ResumeTiming();
    // operator[] would add a zero entry for an absent key; with the probes present it only adds 1
    // to the value, as the alter rows do.
    for (Int k : probes()) ++m[k];
    benchmark::DoNotOptimize(m.size());
  }
  done(st);
}
void BM_HashMapUnion(benchmark::State& st) {
  HashMap<Int, Int> a, b;
  // Odd positions go to a and even ones to b, 50,000 each. The choice is written twice, once as
  // target and once as source, and both must pick the same map, or one map would be overwritten
  // with the other's contents.
  for (std::size_t i = 0; i < kKeys; ++i)
    (i % 2 ? a : b) = hashmap::insert(keys()[i], keys()[i], std::move(i % 2 ? a : b));
  for (auto _ : st) benchmark::DoNotOptimize(hashmap::size(hashmap::union_(a, b)));
  done(st);
}
void BM_StdUnorderedMapUnion(benchmark::State& st) {
  std::unordered_map<Int, Int> a, b;
  for (std::size_t i = 0; i < kKeys; ++i) (i % 2 ? a : b).emplace(keys()[i], keys()[i]);
  for (auto _ : st) {
    // Copied so that a keeps its own half for the next iteration; the copy counts as part of
    // making a union.
    auto u = a;
    u.insert(b.begin(), b.end());
    benchmark::DoNotOptimize(u.size());
  }
  done(st);
}
void BM_HashMapFold(benchmark::State& st) {
  // Holds each key mapped to itself, as heldStdHashMap does, so the fold and the peer's loop add
  // up the same numbers. The two may visit entries in different orders, which a sum does not show.
  const auto& m = heldHashMap();
  for (auto _ : st)
    benchmark::DoNotOptimize(hashmap::foldlWithKey([](Int s, Int k, Int v) { return s + k + v; }, Int{0}, m));
  done(st);
}
void BM_StdUnorderedMapIterate(benchmark::State& st) {
  const auto& m = heldStdHashMap();
  for (auto _ : st) {
    Int s = 0;
    for (const auto& [k, v] : m) s += k + v;
    benchmark::DoNotOptimize(s);
  }
  done(st);
}
void BM_HashSetMember(benchmark::State& st) {
  // Built from the vector of keys on the first call only, so its construction stays out of the
  // timed loop.
  static const HashSet<Int> s = hashset::fromList(keys());
  for (auto _ : st) {
    Int n = 0;
    for (Int k : probes()) n += hashset::member(k, s);
    benchmark::DoNotOptimize(n);
  }
  done(st);
}
void BM_StdUnorderedSetMember(benchmark::State& st) {
  static const std::unordered_set<Int> s(keys().begin(), keys().end());
  for (auto _ : st) {
    Int n = 0;
    for (Int k : probes()) n += s.count(k);
    benchmark::DoNotOptimize(n);
  }
  done(st);
}

// Lists against a vector copy and the standard algorithms, over a list of
// cons cells (as cons builds it) and over one packed segment (as a list made
// from a vector is)

List<Int> listOf(const std::vector<Int>& v) {
  List<Int> xs;
  for (auto it = v.rbegin(); it != v.rend(); ++it) xs = strata::cons(*it, std::move(xs));
  return xs;
}
const List<Int>& heldList() {
  static const List<Int> xs = listOf(keys());
  return xs;
}
// The same keys as one packed segment, as a list made from a vector is.
const List<Int>& heldPacked() {
  // Built from the vector in one go, not through cons, so the packed rows differ from the plain
  // ones in layout and not in content.
  static const List<Int> xs(keys());
  return xs;
}
void BM_ListSort(benchmark::State& st) {
  // Taking the length walks the sorted list, and that walk is timed too; BM_ListLength shows what
  // such a walk costs alone.
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(strata::sort(heldList())));
  done(st);
}
void BM_VectorCopySort(benchmark::State& st) {
  for (auto _ : st) {
    // std::sort works in place and keys() is shared, so it sorts a fresh copy. The copy is timed
    // because the list's sort also leaves its input untouched.
    std::vector<Int> v(keys().begin(), keys().end());
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
  done(st);
}
void BM_ListReverse(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(strata::reverse(heldList())));
  done(st);
}
void BM_ListReversePacked(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(strata::reverse(heldPacked())));
  done(st);
}
void BM_VectorReverseCopy(benchmark::State& st) {
  for (auto _ : st) {
    // Reading through reverse iterators makes the reversed copy in a single pass.
    std::vector<Int> v(keys().rbegin(), keys().rend());
    benchmark::DoNotOptimize(v.data());
  }
  done(st);
}
void BM_ListZip(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(strata::zip(heldList(), heldList())));
  done(st);
}
void BM_ListZipPacked(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(strata::zip(heldPacked(), heldPacked())));
  done(st);
}
void BM_VectorZip(benchmark::State& st) {
  const auto& v = keys();
  for (auto _ : st) {
    std::vector<std::pair<Int, Int>> z;
    // Reserving first means a single allocation, with no regrowth in the timed loop.
    z.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) z.emplace_back(v[i], v[i]);
    benchmark::DoNotOptimize(z.data());
  }
  done(st);
}
void BM_ListAppend(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(strata::append(heldList(), heldList())));
  // The result holds both operands, 200,000 elements, so the item count is doubled.
  done(st, 2 * kKeys);
}
void BM_ListAppendPacked(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(strata::append(heldPacked(), heldPacked())));
  done(st, 2 * kKeys);
}
void BM_VectorAppend(benchmark::State& st) {
  const auto& v = keys();
  for (auto _ : st) {
    std::vector<Int> w;
    // Room for both halves up front, so the second insert does not move the first.
    w.reserve(2 * v.size());
    w.insert(w.end(), v.begin(), v.end());
    w.insert(w.end(), v.begin(), v.end());
    benchmark::DoNotOptimize(w.data());
  }
  done(st, 2 * kKeys);
}

// Context for the rows above, which set a linked structure against a
// contiguous one: the same work on a std::forward_list of the keys, walked
// and rebuilt by hand as a C++ engineer would.
const std::forward_list<Int>& heldForwardList() {
  static const std::forward_list<Int> xs(keys().begin(), keys().end());
  return xs;
}
void BM_ListLength(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(strata::length(heldList()));
  done(st);
}
void BM_ForwardListLength(benchmark::State& st) {
  // A forward_list keeps no size, so the distance is found by stepping through the nodes one by
  // one.
  for (auto _ : st) benchmark::DoNotOptimize(std::distance(heldForwardList().begin(), heldForwardList().end()));
  done(st);
}
void BM_ForwardListReverse(benchmark::State& st) {
  for (auto _ : st) {
    std::forward_list<Int> r;
    // Adding at the front turns the order round: 1, 2, 3 comes out as 3, 2, 1.
    for (Int x : heldForwardList()) r.push_front(x);
    benchmark::DoNotOptimize(std::distance(r.begin(), r.end()));
  }
  done(st);
}
void BM_ForwardListZip(benchmark::State& st) {
  for (auto _ : st) {
    std::forward_list<std::pair<Int, Int>> z;
    // Starting before the first node lets the first pair be linked in the same way as the rest,
    // with no special case for an empty list.
    auto at = z.before_begin();
    // emplace_after returns the new node, so at is always the tail and pairs are added in order
    // without a search. Both iterators walk the same list in step, so testing a alone is enough.
    for (auto a = heldForwardList().begin(), b = a; a != heldForwardList().end(); ++a, ++b) at = z.emplace_after(at, *a, *b);
    benchmark::DoNotOptimize(std::distance(z.begin(), z.end()));
  }
  done(st);
}
// The left side copied, the right side shared as the list's is: counted by
// walking it, as length walks the list's shared right side.
void BM_ForwardListAppend(benchmark::State& st) {
  for (auto _ : st) {
    std::forward_list<Int> left;
    auto at = left.before_begin();
    for (Int x : heldForwardList()) at = left.insert_after(at, x);
    // Adds the lengths of the copied left side and the shared right side, 200,000 in all, matching
    // the list length that BM_ListAppend takes.
    benchmark::DoNotOptimize(std::distance(left.begin(), left.end()) +
                             std::distance(heldForwardList().begin(), heldForwardList().end()));
  }
  done(st, 2 * kKeys);
}

}  // namespace

// Registration is what makes a function run, and rows are normally reported in this order, so a
// new row belongs next to its peer.
BENCHMARK(BM_MapLookup);
BENCHMARK(BM_StdMapLookup);
BENCHMARK(BM_MapInsert);
BENCHMARK(BM_StdMapInsert);
BENCHMARK(BM_MapDelete);
BENCHMARK(BM_StdMapDelete);
BENCHMARK(BM_MapFromList);
BENCHMARK(BM_StdMapFromList);
BENCHMARK(BM_MapUnion);
BENCHMARK(BM_StdMapUnion);
BENCHMARK(BM_SetMember);
BENCHMARK(BM_StdSetMember);
BENCHMARK(BM_SetInsert);
BENCHMARK(BM_StdSetInsert);
BENCHMARK(BM_IntMapLookup);
BENCHMARK(BM_IntMapInsert);
BENCHMARK(BM_SeqIndex);
BENCHMARK(BM_DequeIndex);
BENCHMARK(BM_SeqConsSnoc);
BENCHMARK(BM_SeqConsSnocMoved);
BENCHMARK(BM_DequeConsSnoc);
BENCHMARK(BM_SeqSplitAt);
BENCHMARK(BM_DequeSplitAt);
BENCHMARK(BM_SeqAppend);
BENCHMARK(BM_DequeAppend);
BENCHMARK(BM_SeqViewl);
BENCHMARK(BM_SeqViewr);
BENCHMARK(BM_DequePopFront);
BENCHMARK(BM_HashMapDelete);
BENCHMARK(BM_HashMapDeleteMove);
BENCHMARK(BM_StdUnorderedMapDelete);
BENCHMARK(BM_HashMapAlter);
BENCHMARK(BM_HashMapAlterMove);
BENCHMARK(BM_StdUnorderedMapAlter);
BENCHMARK(BM_HashMapUnion);
BENCHMARK(BM_StdUnorderedMapUnion);
BENCHMARK(BM_HashMapFold);
BENCHMARK(BM_StdUnorderedMapIterate);
BENCHMARK(BM_HashSetMember);
BENCHMARK(BM_StdUnorderedSetMember);
BENCHMARK(BM_ListSort);
BENCHMARK(BM_VectorCopySort);
BENCHMARK(BM_ListReverse);
BENCHMARK(BM_ListReversePacked);
BENCHMARK(BM_VectorReverseCopy);
BENCHMARK(BM_ListZip);
BENCHMARK(BM_ListZipPacked);
BENCHMARK(BM_VectorZip);
BENCHMARK(BM_ListAppend);
BENCHMARK(BM_ListAppendPacked);
BENCHMARK(BM_VectorAppend);
BENCHMARK(BM_ListLength);
BENCHMARK(BM_ForwardListLength);
BENCHMARK(BM_ForwardListReverse);
BENCHMARK(BM_ForwardListZip);
BENCHMARK(BM_ForwardListAppend);
