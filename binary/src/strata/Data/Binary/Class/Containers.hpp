// Binary for the platform's containers: Map, Set, IntMap, IntSet and Seq are
// a count, then the entries in ascending key (or front-to-back) order, the
// same bytes as the list of their entries; a Tree is its label, then the
// list of its subtrees; a NonEmpty is the list of its elements.
//
//   runPut(put(Map<Int, Bool>{{1, true}, {2, false}}));   // 00..02 00..01 01 00..02 00
//   decodeOrFail<Set<Word8>>(bytes);     // 05 05 after the count: {5}
//
// The writers walk the containers in place, with no list in between. The
// readers take the entries as they come: entries in the container's order
// (signed order for IntMap and IntSet) are built as read; entries out of
// order or with a key repeated still decode, into a sound container sorted
// by key in which a repeated key keeps its last entry (as a later insert
// replaces an earlier one), so a decoded container always keeps its
// invariants. A NonEmpty of no elements fails with "NonEmpty is empty!". A
// Tree is read and written with explicit stacks, so its depth is bounded
// by the input only, never by the C++ stack.
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/IntMap.hpp"
#include "strata/Data/IntSet.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Set.hpp"
#include "strata/Data/Tree.hpp"

namespace strata::binary {

namespace containers {

using bytestring::BuildExec;
using bytestring::BuilderNode;

// The payloads of a tree in order, each written by f(payload) ->
// Builder, straight from the tree; a full buffer resumes at the position
// where it stopped. Where Direct is a store policy (listwrite's
// DirectPolicy: bound and store), a payload of at most storeLimit bytes is
// stored into the buffer in place, with no builder.
template <class P, class F, class Direct = void>
class TreeWalkNode final : public BuilderNode {
 public:
  TreeWalkNode(kiln::bt::Ref<P> t, F f) : t_(std::move(t)), f_(std::move(f)) {}
  Action exec(BuildExec& ex, Word64 state) const override {
    Int i = Int(state);
    const Int n = kiln::bt::sizeOf(t_);
    Word8* cur = ex.cur;
    Word8* const end = ex.end;
    for (kiln::bt::Iter<P> it(t_, i); i < n; ++i, ++it) {
      if constexpr (!std::is_void_v<Direct>) {
        const Int need = Direct::bound(*it);
        if (need <= listwrite::storeLimit) {
          if (end - cur < need) {
            ex.cur = cur;
            ex.pushSelf(Word64(i));
            ex.needMin = need;
            return Action::NeedSpace;
          }
          cur = Direct::store(cur, *it);
          continue;
        }
      }
      Builder b = f_(*it);
      if (b.writeInline(cur, end)) continue;
      ex.cur = cur;
      if (i + 1 < n) ex.pushSelf(Word64(i + 1));
      ex.push(std::move(b));
      return Action::Continue;
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  kiln::bt::Ref<P> t_;
  F f_;
};

// The count (the size kept at the root), then each payload by f (or
// Direct, see TreeWalkNode).
template <class Direct = void, class P, class F>
Put putTree(const kiln::bt::Ref<P>& t, F f) {
  Builder count = builder::putInt64be(Int64(kiln::bt::sizeOf(t)));
  if (!t) return Put(count);
  return Put(bytestring::append(count, bytestring::makeBuilder<TreeWalkNode<P, F, Direct>>(t, std::move(f))));
}

template <class T>
Builder bytesOf(const T& x) {
  return Binary<T>::put(x).unPut().builder;
}

// The direct stores of a key and value, one after the other, and of an
// element; void where a type has none.
template <class K, class V>
struct PairStore {
  static Int bound(const std::pair<K, V>& p) { return listwrite::storeBound(p.first) + listwrite::storeBound(p.second); }
  static Word8* store(Word8* at, const std::pair<K, V>& p) {
    return listwrite::store(listwrite::store(at, p.first), p.second);
  }
};
template <class K, class V>
using PairStoreOf = std::conditional_t<listwrite::Storable<K> && listwrite::Storable<V>, PairStore<K, V>, void>;
template <class A>
struct ElemStore {
  static Int bound(const A& x) { return listwrite::storeBound(x); }
  static Word8* store(Word8* at, const A& x) { return listwrite::store(at, x); }
};
template <class A>
using ElemStoreOf = std::conditional_t<listwrite::Storable<A>, ElemStore<A>, void>;

// The container of the entries read: built as read where the keys ascend
// (as every writer leaves them); otherwise sorted by key, a repeated key
// keeping its last entry, as inserting the entries in turn would. Entries
// that take no bytes repeat as equal copies, which add nothing.
template <class R, class KeyOf, class A>
StepCore intoTree(Counted<A>&& c, void* out) {
  slotOf<R>(out).emplace(R(kiln::bt::fromVector(kiln::bt::sortLastWins<KeyOf>(std::move(c.items)))));
  return StepCore::done();
}

}  // namespace containers

template <IsBinary K, IsBinary V>
struct Binary<map::Map<K, V>> : BinaryDefaults<Binary<map::Map<K, V>>, map::Map<K, V>> {
  static constexpr bool takesBytes = true;
  using M = map::Map<K, V>;
  static Put put(const M& m) {
    return containers::putTree<containers::PairStoreOf<K, V>>(m.tree(), [](const std::pair<K, V>& p) {
      return appendBuilders(containers::bytesOf(p.first), containers::bytesOf(p.second));
    });
  }
  static StepCore build(Counted<std::pair<K, V>>&& c, void* out) {
    return containers::intoTree<M, map::KeyFirst>(std::move(c), out);
  }
  static Get<M> get() {
    static const Get<M> g = listread::countedBy<M, std::pair<K, V>>(&build, false);
    return g;
  }
};

template <IsBinary A>
struct Binary<set::Set<A>> : BinaryDefaults<Binary<set::Set<A>>, set::Set<A>> {
  static constexpr bool takesBytes = true;
  using S = set::Set<A>;
  static Put put(const S& s) {
    return containers::putTree<containers::ElemStoreOf<A>>(s.tree(), [](const A& x) { return containers::bytesOf(x); });
  }
  static StepCore build(Counted<A>&& c, void* out) {
    return containers::intoTree<S, set::KeySelf>(std::move(c), out);
  }
  static Get<S> get() {
    static const Get<S> g = listread::countedBy<S, A>(&build, false);
    return g;
  }
};

// Keys as 8-byte Ints in signed order, negative keys first.
template <IsBinary V>
struct Binary<intmap::IntMap<V>> : BinaryDefaults<Binary<intmap::IntMap<V>>, intmap::IntMap<V>> {
  static constexpr bool takesBytes = true;
  using M = intmap::IntMap<V>;
  static Put put(const M& m) {
    return containers::putTree<containers::PairStoreOf<Int, V>>(m.tree(), [](const std::pair<Int, V>& p) {
      return appendBuilders(builder::putInt64be(Int64(p.first)), containers::bytesOf(p.second));
    });
  }
  static StepCore build(Counted<std::pair<Int, V>>&& c, void* out) {
    return containers::intoTree<M, map::KeyFirst>(std::move(c), out);
  }
  static Get<M> get() {
    static const Get<M> g = listread::countedBy<M, std::pair<Int, V>>(&build, false);
    return g;
  }
};

template <>
struct Binary<intset::IntSet> : BinaryDefaults<Binary<intset::IntSet>, intset::IntSet> {
  static constexpr bool takesBytes = true;
  static Put put(const intset::IntSet& s);
  static Get<intset::IntSet> get();
};

// The stored length, then the elements front to back; read straight into
// the sequence (a vector of the elements read, then one balanced build).
template <IsBinary A>
struct Binary<seq::Seq<A>> : BinaryDefaults<Binary<seq::Seq<A>>, seq::Seq<A>> {
  static constexpr bool takesBytes = true;
  static Put put(const seq::Seq<A>& s) {
    return containers::putTree(kiln::bt::fromVector(seq::toVector(s)),
                               [](const A& x) { return containers::bytesOf(x); });
  }
  static StepCore build(Counted<A>&& c, void* out) {
    Int64 n = Int64(c.items.size()) + c.repeats;
    if (!binary::expandRepeats(c)) return StepCore::fail(tooManyRepeated(n));
    slotOf<seq::Seq<A>>(out).emplace(seq::fromVector(std::move(c.items)));
    return StepCore::done();
  }
  static Get<seq::Seq<A>> get() {
    static const Get<seq::Seq<A>> g = listread::countedBy<seq::Seq<A>, A>(&build, false);
    return g;
  }
};

// The elements as A's list writer writes the list of them.
template <IsBinary A>
struct Binary<NonEmpty<A>> : BinaryDefaults<Binary<NonEmpty<A>>, NonEmpty<A>> {
  static constexpr bool takesBytes = true;
  static Put put(const NonEmpty<A>& xs) { return binary::putList(xs.toList()); }
  static StepCore build(Counted<A, PartVector<A>>&& c, void* out) {
    auto u = listread::listOf(std::move(c)).uncons();
    if (!u) return StepCore::fail("NonEmpty is empty!");
    slotOf<NonEmpty<A>>(out).emplace(std::move(u->first), std::move(u->second));
    return StepCore::done();
  }
  static Get<NonEmpty<A>> get() {
    static const Get<NonEmpty<A>> g = listread::countedBy<NonEmpty<A>, A>(&build, true);
    return g;
  }
};

namespace containers {

// A Tree as written: depth first, each label followed by its number of
// subtrees.
template <class A>
struct TreeEvent {
  const tree::Tree<A>* node;
  Int64 count;
};

// A node of the tree being read: its label, the subtrees still to come, and
// those already read (newest first). The stack of open nodes is a persistent
// list, so a suspended read can be resumed any number of times.
template <class A>
struct OpenNode {
  A label;
  Int64 remaining;
  List<tree::Tree<A>> done;
};

template <class A>
Get<tree::Tree<A>> readTreeNode(List<OpenNode<A>> open);

// Closes every node whose subtrees are all read, handing each to its
// parent; the whole tree once the root closes, else the read of the next
// node.
template <class A>
Get<tree::Tree<A>> settleTree(List<OpenNode<A>> open) {
  for (;;) {
    const OpenNode<A>& top = open.head();
    if (top.remaining != 0) return containers::readTreeNode(std::move(open));
    tree::Tree<A> t(top.label, reverse(top.done));
    List<OpenNode<A>> rest = open.tail();
    if (rest.null()) return binary::pureG(std::move(t));
    const OpenNode<A>& parent = rest.head();
    open = cons(OpenNode<A>{parent.label, parent.remaining - 1, cons(std::move(t), parent.done)}, rest.tail());
  }
}

template <class A>
Get<tree::Tree<A>> readTreeNode(List<OpenNode<A>> open) {
  static const Get<OpenNode<A>> labelAndCount = binary::getSequenceWith<OpenNode<A>, A, Int64>(
      +[](A&& label, Int64&& count) { return OpenNode<A>{std::move(label), count, {}}; }, Binary<A>::get(), getCount());
  return binary::bindG(labelAndCount, [open = std::move(open)](OpenNode<A> node) {
    return containers::settleTree(cons(std::move(node), open));
  });
}

}  // namespace containers

template <IsBinary A>
struct Binary<tree::Tree<A>> : BinaryDefaults<Binary<tree::Tree<A>>, tree::Tree<A>> {
  static constexpr bool takesBytes = true;
  using T = tree::Tree<A>;
  static Put put(const T& t) {
    auto keep = strata::makeShared<const T>(t);
    std::vector<containers::TreeEvent<A>> events;
    tree::walk(
        *keep, [&](const T& n) { events.push_back({&n, Int64(strata::length(n.subForest))}); }, [](const T&) {});
    return Put(bytestring::forEach(std::move(events), [keep](const containers::TreeEvent<A>& e) {
      return appendBuilders(containers::bytesOf(e.node->rootLabel), builder::putInt64be(e.count));
    }));
  }
  static Get<T> get() {
    static const Get<T> g = containers::readTreeNode<A>(List<containers::OpenNode<A>>());
    return g;
  }
};

}  // namespace strata::binary
