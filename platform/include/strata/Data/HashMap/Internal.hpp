// The hash array mapped trie behind HashMap and HashSet. Every entry keeps
// the full 64-bit hash of its key; a node reads five bits of it per level,
// lowest bits first, so a trie has at most 13 levels of bitmap nodes and
// every walk here recurses at most that deep (destruction included). A
// bitmap node holds its entries inline and its subtrees by reference, one
// bitmap for each, and each reference beside a copy of its child's bitmaps
// (a search reads no header below the root); keys whose whole hashes are
// equal share a collision node.
//
// The layout is canonical: an entry or a collision node sits at the
// shallowest level at which no other hash shares its prefix, so equal key
// sets have equal shapes (only the order inside a collision node records
// history). Union, intersection, filtering and mapping work on the stored
// hashes and compare keys only between entries of equal hash; nothing here
// computes a hash.
//
//   Ref<P> root;  Int added = 0;
//   Entry<P> e{h, p};  insertRoot<KeyOf>(root, e, replace, added);
//   const P* q = find<KeyOf>(root.get(), h, key);
//
// P is the payload (a key-value pair or a key); KeyOf::key(p) is its key.
// Nodes are immutable once shared; a node that only one reference holds may
// be changed in place (insertion into a map the caller owns alone). A path
// copy may hold the children it keeps through the node it was copied from
// instead of counting each (see Node).
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/CpuFeatures.hpp"
#include "strata/NodePool.hpp"
#include "strata/SharedCount.hpp"

namespace strata::detail::hamt {

using Hash = std::uint64_t;
using Bitmap = std::uint32_t;

inline constexpr unsigned levelBits = 5;
// 13 levels read bits 0..63 (the last one four bits); a collision node below.
inline constexpr unsigned maxDepth = 14;

// The bits set in a bitmap. Built without the population-count instruction
// (no -mpopcnt), std::popcount calls a library routine, several per trie
// level; this form stays inline and branch-free.
inline unsigned bitCountPortable(Bitmap m) noexcept {
#ifdef __POPCNT__
  return static_cast<unsigned>(std::popcount(m));
#else
  m = m - ((m >> 1) & 0x55555555u);
  m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
  m = (m + (m >> 4)) & 0x0F0F0F0Fu;
  return (m * 0x01010101u) >> 24;
#endif
}

#if defined(STRATA_AVX2_DISPATCH) && !defined(__POPCNT__)
// Every machine with AVX2 has the population-count instruction. Written
// out here rather than through a target attribute, code that uses it is
// inlined into its caller: a search is a chain of dependent loads, and both
// a call and the portable count's dozen instructions a level keep fewer
// searches in flight. Read before its initialiser has run (a static
// initialiser's search), the flag is false and the portable count serves.
#define STRATA_HAMT_POPCOUNT_CHOICE 1
inline unsigned popcountInstruction(Bitmap m) noexcept {
  unsigned r;
  asm("popcnt %1, %0" : "=r"(r) : "r"(m));
  return r;
}
inline const bool hasPopcountInstruction = cpuHasAvx2();
#endif

// The bits set in a bitmap, with the instruction where the machine has it
// (a path copy counts half a dozen maps a node).
inline unsigned bitCount(Bitmap m) noexcept {
#if defined(STRATA_HAMT_POPCOUNT_CHOICE)
  if (hasPopcountInstruction) [[likely]]
    return popcountInstruction(m);
#endif
  return bitCountPortable(m);
}

inline Bitmap bitAt(Hash h, unsigned shift) noexcept { return Bitmap(1) << ((h >> shift) & 31u); }
inline unsigned slotIndex(Bitmap map, Bitmap bit) noexcept {
  return bitCount(map & (bit - 1));
}
inline Bitmap lowestBit(Bitmap m) noexcept { return m & (0u - m); }

template <class P>
struct Entry {
  Hash hash;
  P payload;
};

template <class P>
struct Node;
template <class P>
void release(Node<P>* n) noexcept;

// A counted reference to a node.
template <class P>
class Ref {
 public:
  Ref() noexcept = default;
  explicit Ref(Node<P>* n) noexcept : n_(n) {}  // adopts a new node's count
  static Ref share(const Node<P>* n) noexcept {
    if (n) countRetain(n->refs);
    return Ref(const_cast<Node<P>*>(n));
  }
  Ref(const Ref& o) noexcept : n_(o.n_) {
    if (n_) countRetain(n_->refs);
  }
  Ref(Ref&& o) noexcept : n_(std::exchange(o.n_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(n_, o.n_);
    return *this;
  }
  ~Ref() {
    if (n_) release(n_);
  }
  Node<P>* get() const noexcept { return n_; }
  Node<P>* operator->() const noexcept { return n_; }
  explicit operator bool() const noexcept { return n_ != nullptr; }
  // Only this reference holds the node, so it may change in place.
  bool unique() const noexcept { return n_ && n_->refs.load(std::memory_order_acquire) == 1; }

 private:
  Node<P>* n_ = nullptr;
};

// A child reference with copies of the child's two bitmaps, so that a
// search picks the child's slot without first loading the child's header:
// one cache line per level. A collision node shows both maps empty (no
// bitmap node does). Whoever replaces ref calls sync.
template <class P>
struct Child {
  Ref<P> ref;
  Bitmap datamap = 0, nodemap = 0;

  explicit Child(Ref<P> r) noexcept : ref(std::move(r)) { sync(); }
  Child(Ref<P> r, Bitmap d, Bitmap n) noexcept : ref(std::move(r)), datamap(d), nodemap(n) {}
  void sync() noexcept;
  Node<P>* get() const noexcept { return ref.get(); }
  Node<P>* operator->() const noexcept { return ref.get(); }
};

// How a bitmap node stands to another in a path copy (replaceSlot): a copy
// that borrows the children it keeps from its source (base), or the source
// that lends them to that one copy (heir).
enum class Link : std::uint8_t { none, base, heir };
inline constexpr std::uint8_t noChild = 0xFF;

// A node header; its children (Child<P>) and entries follow in one block. A
// collision node has no children and keeps its entry count in datamap.
//
// A path copy keeps all children of its source but one, and counting each
// of them was most of its cost (one line per child, raised again by the
// copy and dropped by the release of the source). So a copy may instead
// hold one count on its source, its base, and count only the child it put
// in itself (at bit `owned`); the base names the copy its heir. When the
// base's last other holder lets go, the heir takes the borrowed children
// over as its own and the base goes (absorb), so a version given up costs
// what its own path holds. A base never borrows and lends to one heir at
// most; links are made and absorbed only while the process has one thread
// (after that, a base stays until its heir goes). A node that borrows is
// never changed in place: it first counts its children (ownChildren).
template <class P>
struct Node {
  Node(Bitmap d, Bitmap n, bool c) noexcept : datamap(d), nodemap(n), collision(c) {}

  mutable std::atomic<std::uint32_t> refs{1};
  Bitmap datamap;
  Bitmap nodemap;
  bool collision;
  mutable Link link = Link::none;
  std::uint8_t owned = noChild;  // with a base: the bit index of the child counted here
  std::uint8_t block = 0;  // the size class of a block of the node pool, 0 for the heap's

  static constexpr std::size_t roundUp(std::size_t n, std::size_t a) noexcept { return (n + a - 1) / a * a; }
  static constexpr std::size_t align =
      std::max({alignof(Node), alignof(Child<P>), alignof(Entry<P>)});
  static constexpr std::size_t childOffset = roundUp(sizeof(Node), alignof(Child<P>));
  static constexpr std::size_t entryOffset(unsigned nc) noexcept {
    return roundUp(childOffset + nc * sizeof(Child<P>), alignof(Entry<P>));
  }
  static constexpr std::size_t bytes(unsigned nc, unsigned ne) noexcept {
    return entryOffset(nc) + ne * sizeof(Entry<P>);
  }
  // A bitmap node's block has a word behind its entries for the node it is
  // linked to (its base or heir), out of the header so that the slots stay
  // where a search reads them. Set only while link is not none; a node that
  // lost entries in place keeps its block, so the word moves up with them.
  Node** linkWord() const noexcept {
    return reinterpret_cast<Node**>(const_cast<char*>(reinterpret_cast<const char*>(this)) +
                                    bytes(childCount(), entryCount()));
  }
  Node* linked() const noexcept { return *linkWord(); }

  unsigned entryCount() const noexcept {
    return collision ? datamap : bitCount(datamap);
  }
  unsigned childCount() const noexcept { return collision ? 0u : bitCount(nodemap); }
  Child<P>* children() noexcept { return reinterpret_cast<Child<P>*>(reinterpret_cast<char*>(this) + childOffset); }
  const Child<P>* children() const noexcept {
    return reinterpret_cast<const Child<P>*>(reinterpret_cast<const char*>(this) + childOffset);
  }
  // The entries of a bitmap node of nc children, without reading the header.
  Entry<P>* entriesAfter(unsigned nc) noexcept {
    return reinterpret_cast<Entry<P>*>(reinterpret_cast<char*>(this) + entryOffset(nc));
  }
  const Entry<P>* entriesAfter(unsigned nc) const noexcept {
    return reinterpret_cast<const Entry<P>*>(reinterpret_cast<const char*>(this) + entryOffset(nc));
  }
  Entry<P>* entries() noexcept {
    return reinterpret_cast<Entry<P>*>(reinterpret_cast<char*>(this) + entryOffset(childCount()));
  }
  const Entry<P>* entries() const noexcept {
    return reinterpret_cast<const Entry<P>*>(reinterpret_cast<const char*>(this) + entryOffset(childCount()));
  }
  // The hash every entry of a collision node shares.
  Hash groupHash() const noexcept { return entries()[0].hash; }
  // The children this node holds through its base rather than by counts.
  Bitmap borrowed() const noexcept {
    if (link != Link::base) return 0;
    return nodemap & ~(owned == noChild ? Bitmap(0) : Bitmap(1) << owned);
  }
};

template <class P>
void Child<P>::sync() noexcept {
  const Node<P>* n = ref.get();
  datamap = n->collision ? 0u : n->datamap;
  nodemap = n->collision ? 0u : n->nodemap;
}

// A node's block: small ones (most below the top levels) from the node
// pool, a fraction of the heap's cost; `block` is set to the pool's class.
template <class P>
void* allocateBytes(std::size_t n, std::uint8_t& block) {
  if constexpr (Node<P>::align <= 16) {
    if (n <= poolMaxSize) {
      block = static_cast<std::uint8_t>(pool::classOf(n));
      return poolAllocate(n);
    }
  }
  block = 0;
  if constexpr (Node<P>::align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    return ::operator new(n, std::align_val_t(Node<P>::align));
  } else {
    return ::operator new(n);
  }
}
template <class P>
void freeBytes(void* p, std::uint8_t block) noexcept {
  if (block) {
    poolRelease(p, block * pool::grain);
  } else if constexpr (Node<P>::align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete(p, std::align_val_t(Node<P>::align));
  } else {
    ::operator delete(p);
  }
}

// Destroys the first ne entries and nc children of n, then frees it. With
// skip, nc is all of n's children and those at the bits of skip are not
// n's to release.
template <class P>
void dismantle(Node<P>* n, unsigned ne, unsigned nc, Bitmap skip = 0) noexcept {
  Entry<P>* es = n->entries();
  for (unsigned i = 0; i < ne; ++i) es[i].~Entry<P>();
  Child<P>* cs = n->children();
  if (!skip) {
    for (unsigned i = 0; i < nc; ++i) cs[i].~Child<P>();
  } else {
    for (Bitmap rest = n->nodemap & ~skip; rest; rest &= rest - 1) cs[slotIndex(n->nodemap, lowestBit(rest))].~Child<P>();
  }
  const std::uint8_t block = n->block;
  n->~Node<P>();
  freeBytes<P>(n, block);
}

// Ends the link between a node that borrows and its base.
template <class P>
Node<P>* unlinkBase(Node<P>* n) noexcept {
  Node<P>* base = n->linked();
  n->link = Link::none;
  base->link = Link::none;
  return base;
}

template <class P>
void destroy(Node<P>* n) noexcept {
  if (n->link == Link::base) {
    Node<P>* base = n->linked();
    dismantle(n, n->entryCount(), n->childCount(), n->borrowed());
    base->link = Link::none;
    release(base);
    return;
  }
  dismantle(n, n->entryCount(), n->childCount());
}

// x's heir holds the last count on x: the heir takes over the children it
// borrowed, and x goes with the rest.
template <class P>
void absorb(Node<P>* x) noexcept {
  Node<P>* heir = x->linked();
  const Bitmap lent = heir->borrowed();
  unlinkBase(heir);
  dismantle(x, x->entryCount(), x->childCount(), lent);
}

template <class P>
void release(Node<P>* n) noexcept {
  if (countRelease(n->refs)) {
    destroy(n);
  } else if (__libc_single_threaded && n->link == Link::heir && n->refs.load(std::memory_order_relaxed) == 1) {
    absorb(n);
  }
}

// n, which its one holder gives up, counts every child it borrowed and
// leaves its base, so that it may change in place.
template <class P>
void ownChildren(Node<P>* n) noexcept {
  if (n->link != Link::base) return;
  const Bitmap lent = n->borrowed();
  Child<P>* cs = n->children();
  unsigned i = 0;
  for (Bitmap rest = n->nodemap; rest; rest &= rest - 1, ++i)
    if (lent & lowestBit(rest)) countRetain(cs[i].get()->refs);
  release(unlinkBase(n));
}

// A node under construction. Children and entries are added in ascending
// bit order (each kind apart); if a payload's construction throws, what was
// built is destroyed and the block freed.
template <class P>
class Builder {
 public:
  Builder(Bitmap datamap, Bitmap nodemap, bool collision = false) {
    unsigned nc = collision ? 0u : bitCount(nodemap);
    unsigned ne = collision ? datamap : bitCount(datamap);
    std::uint8_t block = 0;
    const std::size_t bytes = Node<P>::bytes(nc, ne) + (collision ? 0 : sizeof(Node<P>*));
    n_ = new (allocateBytes<P>(bytes, block)) Node<P>(datamap, nodemap, collision);
    n_->block = block;
    cs_ = n_->children();
    es_ = n_->entriesAfter(nc);
  }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  ~Builder() {
    if (n_) dismantle(n_, ne_, nc_);
  }
  void child(Ref<P> c) noexcept {
    new (cs_ + nc_) Child<P>(std::move(c));
    ++nc_;
  }
  // A child slot of another node, its copy of the maps taken as it is (the
  // child's header is not read).
  void child(const Child<P>& c) noexcept {
    new (cs_ + nc_) Child<P>(c);
    ++nc_;
  }
  void child(Child<P>&& c) noexcept {
    new (cs_ + nc_) Child<P>(std::move(c));
    ++nc_;
  }
  // The children cs[0, n) of another node without counts of their own (a
  // slot is then its bytes): the caller makes that node the new one's base
  // once it is done, and nothing that may throw comes between.
  void borrow(const Child<P>* cs, unsigned n) noexcept {
    std::memcpy(static_cast<void*>(cs_ + nc_), static_cast<const void*>(cs), n * sizeof(Child<P>));
    nc_ += n;
  }
  // The same, each child counted but the one at index skip, whose place the
  // caller fills (put).
  void share(const Child<P>* cs, unsigned n, unsigned skip = ~0u) noexcept {
    borrow(cs, n);
    for (unsigned i = 0; i < n; ++i)
      if (i != skip) countRetain(cs[i].get()->refs);
  }
  // Fills the place of a child copied without a count (share's skip, or a
  // borrowed one) with c.
  void put(unsigned i, Ref<P> c) noexcept { new (cs_ + i) Child<P>(std::move(c)); }
  // The children cs[0, n) of a node given up, moved (left empty there).
  void take(Child<P>* cs, unsigned n) noexcept {
    borrow(cs, n);
    std::memset(static_cast<void*>(cs), 0, n * sizeof(Child<P>));
  }
  static constexpr bool plainEntries =
      std::is_trivially_copy_constructible_v<Entry<P>> && std::is_trivially_destructible_v<Entry<P>>;
  // Copies (or moves, with Move) of the entries es[0, n).
  template <bool Move = false>
  void entries(Entry<P>* es, unsigned n) {
    if constexpr (plainEntries) {
      std::memcpy(static_cast<void*>(es_ + ne_), static_cast<const void*>(es), n * sizeof(Entry<P>));
      ne_ += n;
    } else {
      for (unsigned i = 0; i < n; ++i) {
        if constexpr (Move) {
          entry(std::move(es[i]));
        } else {
          entry(std::as_const(es[i]));
        }
      }
    }
  }
  void entry(const Entry<P>& e) {
    new (es_ + ne_) Entry<P>(e);
    ++ne_;
  }
  void entry(Entry<P>&& e) {
    new (es_ + ne_) Entry<P>(std::move(e));
    ++ne_;
  }
  // Puts e in place of the plain entry copied at index i.
  void replaceEntry(unsigned i, Entry<P>&& e) noexcept
    requires plainEntries
  {
    new (es_ + i) Entry<P>(std::move(e));
  }
  Ref<P> done() noexcept { return Ref<P>(std::exchange(n_, nullptr)); }

 private:
  Node<P>* n_ = nullptr;
  Child<P>* cs_ = nullptr;
  Entry<P>* es_ = nullptr;
  unsigned ne_ = 0, nc_ = 0;
};

// The result of an operation on a subtree: nothing, one entry (to sit
// inline in the parent), or a node (a bitmap node or a collision node).
template <class P>
struct Out {
  std::optional<Entry<P>> entry;
  Ref<P> node;

  static Out of(Entry<P> e) {
    Out o;
    o.entry.emplace(std::move(e));
    return o;
  }
  static Out of(Ref<P> n) noexcept {
    Out o;
    o.node = std::move(n);
    return o;
  }
  bool empty() const noexcept { return !entry && !node; }
  // One hash only: an entry or a collision node.
  bool group() const noexcept { return entry || (node && node->collision); }
  Hash hash() const noexcept { return entry ? entry->hash : node->groupHash(); }
};

// The entries of one hash: an inline entry or a collision node's.
template <class P>
struct Group {
  const Entry<P>* first = nullptr;
  unsigned count = 0;
  const Node<P>* node = nullptr;  // the collision node, or null for an inline entry

  Hash hash() const noexcept { return first->hash; }
  Out<P> share() const { return node ? Out<P>::of(Ref<P>::share(node)) : Out<P>::of(*first); }
};

// What one bit of a bitmap node holds.
template <class P>
struct Slot {
  const Entry<P>* entry = nullptr;
  const Node<P>* child = nullptr;

  explicit operator bool() const noexcept { return entry || child; }
  bool group() const noexcept { return entry || (child && child->collision); }
  Group<P> asGroup() const noexcept {
    if (entry) return {entry, 1, nullptr};
    return {child->entries(), child->datamap, child};
  }
  Out<P> share() const { return entry ? Out<P>::of(*entry) : Out<P>::of(Ref<P>::share(child)); }
};

template <class P>
Slot<P> slotOf(const Node<P>* n, Bitmap bit) noexcept {
  if (n->datamap & bit) return {n->entries() + slotIndex(n->datamap, bit), nullptr};
  if (n->nodemap & bit) return {nullptr, n->children()[slotIndex(n->nodemap, bit)].get()};
  return {};
}

// ---------------------------------------------------------------------------
// Building nodes

// A path copy reads the whole of each node on the path, where the search
// read one slot: asking for all of a node's lines (n of maps dm and nm)
// before descending below it lets them come while the search waits on the
// next level.
template <class P>
void prefetchNode(const Node<P>* n, Bitmap dm, Bitmap nm) noexcept {
  const char* p = reinterpret_cast<const char*>(n);
  const std::size_t bytes = Node<P>::bytes(bitCount(nm), bitCount(dm)) + sizeof(Node<P>*);  // with the link word
  for (std::size_t i = 0; i < bytes; i += 64) __builtin_prefetch(p + i);
}

// n with the slot at bit replaced by s (which may be empty); odm and onm are
// n's maps (from its parent's copy, so that the copy need not wait for n's
// header). With steal the caller holds n alone and gives it up (n borrows
// nothing): its entries and children are moved, not copied. Otherwise the
// copy borrows the children it keeps from n where n may lend them (Node),
// and counts each where not. Both kinds keep their order around the slot,
// so each is copied as the run before the slot and the run after it.
template <class P>
Ref<P> replaceSlot(Node<P>* n, Bitmap odm, Bitmap onm, Bitmap bit, Out<P> s, bool steal) {
  steal = steal && std::is_nothrow_move_constructible_v<Entry<P>>;
  Bitmap dm = odm & ~bit, nm = onm & ~bit;
  const bool borrow = !steal && nm && __libc_single_threaded && n->link == Link::none;
  if (s.entry) {
    dm |= bit;
  } else if (s.node) {
    nm |= bit;
  }
  const unsigned oc = bitCount(onm), cb = bitCount(onm & (bit - 1)), ca = cb + ((onm & bit) ? 1u : 0u);
  const unsigned oe = bitCount(odm), eb = bitCount(odm & (bit - 1)), ea = eb + ((odm & bit) ? 1u : 0u);
  Child<P>* cs = n->children();
  Entry<P>* es = n->entriesAfter(oc);
  Builder<P> b(dm, nm);
  if (!steal && !borrow) {
    // Each kept child gains a count, one line each: ask for all of them
    // before the first count is raised.
    for (unsigned i = 0; i < oc; ++i) __builtin_prefetch(cs[i].get(), 1);
  }
  // The entries first: a copy may throw, and nothing may once a child is
  // borrowed.
  auto entries = [&](unsigned from, unsigned to) {
    if (steal) {
      b.template entries<true>(es + from, to - from);
    } else {
      b.entries(es + from, to - from);
    }
  };
  // Where the slot keeps its kind, the other places keep theirs, and one
  // copy of the run serves (the slot's old bytes then overwritten).
  if (!s.entry && ea == eb) {
    entries(0, oe);
  } else if constexpr (Builder<P>::plainEntries) {
    if (s.entry && ea == eb + 1) {
      entries(0, oe);
      b.replaceEntry(eb, std::move(*s.entry));
    } else {
      entries(0, eb);
      if (s.entry) b.entry(std::move(*s.entry));
      entries(ea, oe);
    }
  } else {
    entries(0, eb);
    if (s.entry) b.entry(std::move(*s.entry));
    entries(ea, oe);
  }
  const bool own = static_cast<bool>(s.node);
  auto children = [&](unsigned from, unsigned to) {
    if (borrow) {
      b.borrow(cs + from, to - from);
    } else if (steal) {
      b.take(cs + from, to - from);
    } else {
      b.share(cs + from, to - from);
    }
  };
  if (!own && ca == cb) {
    children(0, oc);
  } else if (own && ca == cb + 1 && !steal) {
    if (borrow) {
      b.borrow(cs, oc);
    } else {
      b.share(cs, oc, cb);
    }
    b.put(cb, std::move(s.node));
  } else {
    children(0, cb);
    if (own) b.child(std::move(s.node));
    children(ca, oc);
  }
  Ref<P> r = b.done();
  if (borrow) {
    countRetain(n->refs);
    r->link = Link::base;
    *r->linkWord() = n;
    r->owned = own ? static_cast<std::uint8_t>(std::countr_zero(bit)) : noChild;
    n->link = Link::heir;
    *n->linkWord() = r.get();
  }
  return r;
}
template <class P>
Ref<P> replaceSlot(Node<P>* n, Bitmap bit, Out<P> s, bool steal) {
  return replaceSlot(n, n->datamap, n->nodemap, bit, std::move(s), steal);
}

// A node from the results for its 32 bits. Below the root, a node left with
// one entry or one collision node gives that up to its parent instead.
template <class P>
Out<P> assemble(Out<P>* slots, bool root) {
  Bitmap dm = 0, nm = 0;
  for (unsigned i = 0; i < 32; ++i) {
    if (slots[i].entry) {
      dm |= Bitmap(1) << i;
    } else if (slots[i].node) {
      nm |= Bitmap(1) << i;
    }
  }
  Bitmap all = dm | nm;
  if (!all) return {};
  if (!root && std::has_single_bit(all)) {
    Out<P>& only = slots[std::countr_zero(all)];
    if (only.group()) return std::move(only);
  }
  Builder<P> b(dm, nm);
  for (Bitmap rest = nm; rest; rest &= rest - 1) b.child(std::move(slots[std::countr_zero(rest)].node));
  for (Bitmap rest = dm; rest; rest &= rest - 1) b.entry(std::move(*slots[std::countr_zero(rest)].entry));
  return Out<P>::of(b.done());
}

// The smallest subtree below `shift` holding two groups of different hashes.
template <class P>
Ref<P> pairOf(Out<P> a, Out<P> b, unsigned shift) {
  Hash ha = a.hash(), hb = b.hash();
  unsigned s = shift;
  while (bitAt(ha, s) == bitAt(hb, s)) s += levelBits;
  Bitmap ba = bitAt(ha, s), bb = bitAt(hb, s);
  Bitmap dm = (a.entry ? ba : 0) | (b.entry ? bb : 0);
  Bitmap nm = (a.entry ? 0 : ba) | (b.entry ? 0 : bb);
  if (ba > bb) std::swap(a, b);
  Builder<P> node(dm, nm);
  if (a.node) node.child(std::move(a.node));
  if (b.node) node.child(std::move(b.node));
  if (a.entry) node.entry(std::move(*a.entry));
  if (b.entry) node.entry(std::move(*b.entry));
  Ref<P> r = node.done();
  while (s > shift) {
    s -= levelBits;
    Builder<P> up(0, bitAt(ha, s));
    up.child(std::move(r));
    r = up.done();
  }
  return r;
}

// A group from entries of one hash: nothing, one entry, or a collision node.
template <class P>
Out<P> groupOf(std::vector<Entry<P>>& es) {
  if (es.empty()) return {};
  if (es.size() == 1) return Out<P>::of(std::move(es[0]));
  Builder<P> b(static_cast<Bitmap>(es.size()), 0, true);
  for (auto& e : es) b.entry(std::move(e));
  return Out<P>::of(b.done());
}

// ---------------------------------------------------------------------------
// Search

template <class KeyOf, class P, class K>
const Entry<P>* findInCollision(const Node<P>* n, Hash h, const K& k) {
  if (n->groupHash() != h) return nullptr;
  const Entry<P>* es = n->entries();
  for (unsigned i = 0; i < n->datamap; ++i)
    if (KeyOf::key(es[i].payload) == k) return &es[i];
  return nullptr;
}

// A search that only searches.
struct NoVisit {
  template <class N, class C>
  void operator()(const N*, Bitmap, Bitmap, Bitmap, const C&) const noexcept {}
};

// Each level reads one slot of its node, at an address computed from the
// bitmaps its parent keeps (the root's from its header; the root is never a
// collision node). visit(node, datamap, nodemap, bit, child) is called
// before the search enters node's child at bit. With Native the bit counts
// use the population-count instruction.
template <bool Native, class KeyOf, class P, class K, class Visit>
[[gnu::always_inline]] inline const Entry<P>* findIn(const Node<P>* n, Hash h, const K& k, Visit& visit) {
  auto count = [](Bitmap m) {
#if defined(STRATA_HAMT_POPCOUNT_CHOICE)
    if constexpr (Native) return popcountInstruction(m);
#endif
    return bitCountPortable(m);
  };
  if (!n) return nullptr;
  Bitmap dm = n->datamap, nm = n->nodemap;
  // The hash's bits not yet read, lowest first.
  for (Hash rest = h;; rest >>= levelBits) {
    const Bitmap bit = Bitmap(1) << (rest & 31u);
    if (dm & bit) {
      const Entry<P>& e = n->entriesAfter(count(nm))[count(dm & (bit - 1))];
      return e.hash == h && KeyOf::key(e.payload) == k ? &e : nullptr;
    }
    if (!(nm & bit)) return nullptr;
    const Child<P>& c = n->children()[count(nm & (bit - 1))];
    visit(n, dm, nm, bit, c);
    n = c.get();
    dm = c.datamap;
    nm = c.nodemap;
    if (!(dm | nm)) [[unlikely]]
      return findInCollision<KeyOf>(n, h, k);
  }
}

// The search with the portable bit count, kept out of line where the
// instruction is the usual choice.
template <class KeyOf, class P, class K, class Visit>
[[gnu::noinline]] const Entry<P>* findPortable(const Node<P>* n, Hash h, const K& k, Visit& visit) {
  return findIn<false, KeyOf>(n, h, k, visit);
}

template <class KeyOf, class P, class K, class Visit>
[[gnu::always_inline]] inline const Entry<P>* findEntry(const Node<P>* n, Hash h, const K& k, Visit& visit) {
#if defined(STRATA_HAMT_POPCOUNT_CHOICE)
  if (hasPopcountInstruction) [[likely]]
    return findIn<true, KeyOf>(n, h, k, visit);
  return findPortable<KeyOf>(n, h, k, visit);
#else
  return findIn<false, KeyOf>(n, h, k, visit);
#endif
}

template <class KeyOf, class P, class K>
[[gnu::always_inline]] inline const P* find(const Node<P>* n, Hash h, const K& k) {
  NoVisit none;
  const Entry<P>* e = findEntry<KeyOf>(n, h, k, none);
  return e ? &e->payload : nullptr;
}

// The entry of key k in the trie root (null when absent), for an update.
// shared tells whether root or a node on the way to k is shared: if not,
// the entry's payload may change in place; if so, the update copies the
// path, and the search has asked for the whole of each node it copies.
template <class KeyOf, class P, class K>
Entry<P>* findForUpdate(const Ref<P>& root, Hash h, const K& k, bool& shared) {
  shared = root && !root.unique();
  auto visit = [&shared](const Node<P>* n, Bitmap dm, Bitmap nm, Bitmap bit, const Child<P>& c) {
    if (!shared) shared = (n->borrowed() & bit) || !c.ref.unique();
    if (shared) prefetchNode(n, dm, nm);
  };
  return const_cast<Entry<P>*>(findEntry<KeyOf>(root.get(), h, k, visit));
}

// The group of hash h in the subtree n (a bitmap node at `shift`); empty
// when no key has that hash.
template <class P>
Group<P> findGroup(const Node<P>* n, unsigned shift, Hash h) noexcept {
  for (;; shift += levelBits) {
    Slot<P> s = slotOf(n, bitAt(h, shift));
    if (!s) return {};
    if (s.group()) {
      Group<P> g = s.asGroup();
      return g.hash() == h ? g : Group<P>{};
    }
    n = s.child;
  }
}

template <class KeyOf, class P, class K>
int indexIn(const Group<P>& g, const K& k) {
  for (unsigned i = 0; i < g.count; ++i)
    if (KeyOf::key(g.first[i].payload) == k) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Insertion

// The insertion policy that leaves a present key's entry alone.
struct KeepExisting {};

// A collision node from g with entry i replaced by e (i < 0: e appended).
template <class P>
Ref<P> collisionWith(const Group<P>& g, int i, Entry<P>&& e) {
  unsigned n = g.count + (i < 0 ? 1u : 0u);
  Builder<P> b(n, 0, true);
  for (unsigned j = 0; j < g.count; ++j) {
    if (static_cast<int>(j) == i) {
      b.entry(std::move(e));
    } else {
      b.entry(g.first[j]);
    }
  }
  if (i < 0) b.entry(std::move(e));
  return b.done();
}

// Inserts e into the subtree n (a bitmap node at `shift`). With mine the
// caller's reference holds n alone and gives it up: nodes held alone change
// in place, and n, where it must be rebuilt, comes back rebuilt in out.
// Otherwise n is shared and its path is copied into out (the shared nodes'
// headers are not read). Where e's key is present, combine(incoming,
// existing) gives the payload (KeepExisting: nothing changes). Returns
// whether the trie changed; added counts a new key. dm and nm are n's maps,
// from its parent's copy, so that the slot is read while the header is
// still coming.
template <class KeyOf, class P, class C>
bool insertAt(Node<P>* n, bool mine, Bitmap dm, Bitmap nm, unsigned shift, Entry<P>& e, C& combine, Int& added,
              Ref<P>& out) {
  if (mine) ownChildren(n);
  const Bitmap bit = bitAt(e.hash, shift);
  if (dm & bit) {
    Entry<P>& x = n->entriesAfter(bitCount(nm))[slotIndex(dm, bit)];
    if (x.hash == e.hash && KeyOf::key(x.payload) == KeyOf::key(e.payload)) {
      if constexpr (std::is_same_v<C, KeepExisting>) {
        return false;
      } else {
        P p = std::invoke(combine, std::move(e.payload), std::as_const(x.payload));
        if constexpr (std::is_nothrow_move_assignable_v<P>) {
          if (mine) {
            x.payload = std::move(p);
            return true;
          }
        }
        out = replaceSlot(n, dm, nm, bit, Out<P>::of(Entry<P>{x.hash, std::move(p)}), mine);
        return true;
      }
    }
    ++added;
    std::optional<Entry<P>> kept;
    if (mine && std::is_nothrow_move_constructible_v<Entry<P>>) {
      kept.emplace(std::move(x));
    } else {
      kept.emplace(std::as_const(x));
    }
    Entry<P>& old = *kept;
    Ref<P> child;
    if (old.hash == e.hash) {
      Builder<P> b(2, 0, true);
      b.entry(std::move(old));
      b.entry(std::move(e));
      child = b.done();
    } else {
      child = pairOf(Out<P>::of(std::move(old)), Out<P>::of(std::move(e)), shift + levelBits);
    }
    out = replaceSlot(n, dm, nm, bit, Out<P>::of(std::move(child)), mine);
    return true;
  }
  if (nm & bit) {
    Child<P>& c = n->children()[slotIndex(nm, bit)];
    if (c.datamap | c.nodemap) {  // not a collision node
      Ref<P> sub;
      if (!mine) prefetchNode(n, dm, nm);
      const bool alone = mine && c.ref.unique();
      if (!insertAt<KeyOf>(c.get(), alone, c.datamap, c.nodemap, shift + levelBits, e, combine, added, sub))
        return false;
      if (mine) {
        if (sub) c.ref = std::move(sub);
        c.sync();
      } else {
        out = replaceSlot(n, dm, nm, bit, Out<P>::of(std::move(sub)), false);
      }
      return true;
    }
    Ref<P> nc;
    if (c->groupHash() == e.hash) {
      Group<P> g{c->entries(), c->datamap, c.get()};
      int i = indexIn<KeyOf>(g, KeyOf::key(e.payload));
      if (i >= 0) {
        if constexpr (std::is_same_v<C, KeepExisting>) {
          return false;
        } else {
          Entry<P> ne{e.hash, std::invoke(combine, std::move(e.payload), std::as_const(g.first[i].payload))};
          nc = collisionWith(g, i, std::move(ne));
        }
      } else {
        ++added;
        nc = collisionWith(g, -1, std::move(e));
      }
    } else {
      ++added;
      nc = pairOf(Out<P>::of(c.ref), Out<P>::of(std::move(e)), shift + levelBits);
    }
    if (mine) {
      c.ref = std::move(nc);
      c.sync();
    } else {
      out = replaceSlot(n, dm, nm, bit, Out<P>::of(std::move(nc)), false);
    }
    return true;
  }
  ++added;
  out = replaceSlot(n, dm, nm, bit, Out<P>::of(std::move(e)), mine);
  return true;
}

// insertAt for a whole trie, which may be empty.
template <class KeyOf, class P, class C>
bool insertRoot(Ref<P>& root, Entry<P>& e, C& combine, Int& added) {
  if (!root) {
    Builder<P> b(bitAt(e.hash, 0), 0);
    b.entry(std::move(e));
    root = b.done();
    ++added;
    return true;
  }
  Ref<P> out;
  if (!insertAt<KeyOf>(root.get(), root.unique(), root->datamap, root->nodemap, 0, e, combine, added, out)) return false;
  if (out) root = std::move(out);
  return true;
}

// ---------------------------------------------------------------------------
// Deletion

// The subtree n (a bitmap node at `shift`, of maps dm and nm) without the
// key k of hash h, in out; false (and out untouched) when the key is absent.
// With steal the caller holds n alone and gives it up: a copy of n moves its
// entries. The maps come from the parent's copy, so that each level's slot
// is read while its header is still coming.
template <class KeyOf, class P, class K>
bool eraseFrom(const Node<P>* n, Bitmap dm, Bitmap nm, unsigned shift, Hash h, const K& k, Out<P>& out,
               bool steal = false) {
  const bool root = shift == 0;
  const Bitmap bit = bitAt(h, shift);
  Node<P>* mut = const_cast<Node<P>*>(n);  // replaceSlot copies unless stealing
  if (dm & bit) {
    const Entry<P>& x = n->entriesAfter(bitCount(nm))[slotIndex(dm, bit)];
    if (!(x.hash == h && KeyOf::key(x.payload) == k)) return false;
    Bitmap rest = (dm | nm) & ~bit;
    if (!rest) {
      out = Out<P>();
      return true;
    }
    if (!root && std::has_single_bit(rest)) {
      Slot<P> other = slotOf(n, rest);
      if (other.group()) {
        out = other.share();
        return true;
      }
    }
    out = Out<P>::of(replaceSlot(mut, dm, nm, bit, Out<P>(), steal));
    return true;
  }
  if (!(nm & bit)) return false;
  const Child<P>& cc = n->children()[slotIndex(nm, bit)];
  const Node<P>* c = cc.get();
  Out<P> sub;
  if (!(cc.datamap | cc.nodemap)) {  // a collision node
    if (c->groupHash() != h) return false;
    Group<P> g{c->entries(), c->datamap, c};
    int i = indexIn<KeyOf>(g, k);
    if (i < 0) return false;
    if (g.count == 2) {
      sub = Out<P>::of(g.first[1 - i]);
    } else {
      Builder<P> b(g.count - 1, 0, true);
      for (unsigned j = 0; j < g.count; ++j)
        if (static_cast<int>(j) != i) b.entry(g.first[j]);
      sub = Out<P>::of(b.done());
    }
  } else {
    prefetchNode(n, dm, nm);
    if (!eraseFrom<KeyOf>(c, cc.datamap, cc.nodemap, shift + levelBits, h, k, sub)) return false;
  }
  if (!root && sub.group() && (dm | nm) == bit) {
    out = std::move(sub);  // n held only this subtree: it gives way too
    return true;
  }
  out = Out<P>::of(replaceSlot(mut, dm, nm, bit, std::move(sub), steal));
  return true;
}

// eraseFrom for a subtree the caller gives up (self is left empty or
// holding a node to be released). The nodes self alone holds, from the top
// down, change in place where their shape stays (a child replaced) and are
// rebuilt by moves where it changes; below the first shared node the path
// is copied.
template <class KeyOf, class P, class K>
bool eraseOwned(Ref<P>& self, unsigned shift, Hash h, const K& k, Out<P>& out) {
  Node<P>* n = self.get();
  if (!self.unique()) return eraseFrom<KeyOf>(n, n->datamap, n->nodemap, shift, h, k, out);
  ownChildren(n);
  const Bitmap bit = bitAt(h, shift);
  if (!(n->nodemap & bit)) {
    // An entry that goes while the node keeps its shape otherwise: the
    // entries behind it move up in the same block (the maps say how much
    // of it is used).
    const Bitmap rest = (n->datamap | n->nodemap) & ~bit;
    const bool collapses = !rest || (shift != 0 && std::has_single_bit(rest) && slotOf(n, rest).group());
    if constexpr (std::is_nothrow_move_assignable_v<Entry<P>>) {
      if ((n->datamap & bit) && !collapses) {
        Entry<P>* es = n->entries();
        const unsigned i = slotIndex(n->datamap, bit), ne = n->entryCount();
        if (!(es[i].hash == h && KeyOf::key(es[i].payload) == k)) return false;
        for (unsigned j = i; j + 1 < ne; ++j) es[j] = std::move(es[j + 1]);
        es[ne - 1].~Entry<P>();
        n->datamap &= ~bit;
        out = Out<P>::of(std::move(self));
        return true;
      }
    }
    return eraseFrom<KeyOf>(n, n->datamap, n->nodemap, shift, h, k, out, true);
  }
  Child<P>& c = n->children()[slotIndex(n->nodemap, bit)];
  if (c->collision) return eraseFrom<KeyOf>(n, n->datamap, n->nodemap, shift, h, k, out, true);
  Out<P> sub;
  if (!eraseOwned<KeyOf>(c.ref, shift + levelBits, h, k, sub)) return false;  // self as it was
  if (shift != 0 && sub.group() && (n->datamap | n->nodemap) == bit) {
    out = std::move(sub);
    return true;
  }
  if (sub.node) {
    c.ref = std::move(sub.node);
    c.sync();
    out = Out<P>::of(std::move(self));
    return true;
  }
  out = Out<P>::of(replaceSlot(n, bit, std::move(sub), true));
  return true;
}

// Removes the key k of hash h from the trie root, which may be empty;
// whether it was there.
template <class KeyOf, class P, class K>
bool eraseRoot(Ref<P>& root, Hash h, const K& k) {
  Out<P> out;
  if (!root || !eraseOwned<KeyOf>(root, 0, h, k, out)) return false;
  root = std::move(out.node);
  return true;
}

// ---------------------------------------------------------------------------
// Union: every key of a and b; a key of both gets combine(a's, b's), in
// every case (single entries, an entry against a collision node, two
// collision nodes). Keys of equal hash and different keys form a collision
// node holding a's entries first.

template <class KeyOf, class P, class C>
struct Union {
  C& combine;
  Int common = 0;

  Out<P> groups(const Group<P>& a, const Group<P>& b, unsigned shift) {
    if (a.hash() != b.hash()) return Out<P>::of(pairOf(a.share(), b.share(), shift));
    const Hash h = a.hash();
    if (a.count == 1 && b.count == 1) {
      if (KeyOf::key(a.first->payload) == KeyOf::key(b.first->payload)) {
        ++common;
        return Out<P>::of(Entry<P>{h, std::invoke(combine, a.first->payload, b.first->payload)});
      }
    }
    std::vector<Entry<P>> es;
    std::vector<char> used(b.count, 0);
    es.reserve(a.count + b.count);
    for (unsigned i = 0; i < a.count; ++i) {
      int j = indexIn<KeyOf>(b, KeyOf::key(a.first[i].payload));
      if (j < 0) {
        es.push_back(a.first[i]);
      } else {
        used[static_cast<unsigned>(j)] = 1;
        ++common;
        es.push_back(Entry<P>{h, std::invoke(combine, a.first[i].payload, b.first[j].payload)});
      }
    }
    for (unsigned j = 0; j < b.count; ++j)
      if (!used[j]) es.push_back(b.first[j]);
    return groupOf(es);
  }

  // g (of the first map when left) into the subtree t at `shift`.
  Out<P> into(const Group<P>& g, const Node<P>* t, unsigned shift, bool left) {
    const Bitmap bit = bitAt(g.hash(), shift);
    Slot<P> s = slotOf(t, bit);
    Out<P> sub;
    if (!s) {
      sub = g.share();
    } else if (s.group()) {
      sub = left ? groups(g, s.asGroup(), shift + levelBits) : groups(s.asGroup(), g, shift + levelBits);
    } else {
      sub = into(g, s.child, shift + levelBits, left);
    }
    return Out<P>::of(replaceSlot(const_cast<Node<P>*>(t), bit, std::move(sub), false));
  }

  Out<P> nodes(const Node<P>* a, const Node<P>* b, unsigned shift) {
    Out<P> out[32];
    for (Bitmap rest = a->datamap | a->nodemap | b->datamap | b->nodemap; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      Slot<P> sa = slotOf(a, bit), sb = slotOf(b, bit);
      Out<P>& o = out[std::countr_zero(bit)];
      if (!sb) {
        o = sa.share();
      } else if (!sa) {
        o = sb.share();
      } else if (sa.group() && sb.group()) {
        o = groups(sa.asGroup(), sb.asGroup(), shift + levelBits);
      } else if (sa.group()) {
        o = into(sa.asGroup(), sb.child, shift + levelBits, true);
      } else if (sb.group()) {
        o = into(sb.asGroup(), sa.child, shift + levelBits, false);
      } else {
        o = nodes(sa.child, sb.child, shift + levelBits);
      }
    }
    return assemble(out, shift == 0);
  }
};

// ---------------------------------------------------------------------------
// Intersection: the keys of both, with combine(a's, b's), in a's order
// inside a collision node.

template <class KeyOf, class PA, class PB, class PR, class C>
struct Intersection {
  C& combine;
  Int count = 0;

  Out<PR> groups(const Group<PA>& a, const Group<PB>& b) {
    if (!a.count || !b.count || a.hash() != b.hash()) return {};
    const Hash h = a.hash();
    std::vector<Entry<PR>> es;
    for (unsigned i = 0; i < a.count; ++i) {
      for (unsigned j = 0; j < b.count; ++j) {
        if (KeyOf::key(a.first[i].payload) == KeyOf::key(b.first[j].payload)) {
          es.push_back(Entry<PR>{h, std::invoke(combine, a.first[i].payload, b.first[j].payload)});
          break;
        }
      }
    }
    count += static_cast<Int>(es.size());
    return groupOf(es);
  }

  Out<PR> nodes(const Node<PA>* a, const Node<PB>* b, unsigned shift) {
    Out<PR> out[32];
    const unsigned below = shift + levelBits;
    for (Bitmap rest = (a->datamap | a->nodemap) & (b->datamap | b->nodemap); rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      Slot<PA> sa = slotOf(a, bit);
      Slot<PB> sb = slotOf(b, bit);
      Out<PR>& o = out[std::countr_zero(bit)];
      if (sa.group() && sb.group()) {
        o = groups(sa.asGroup(), sb.asGroup());
      } else if (sa.group()) {
        Group<PA> ga = sa.asGroup();
        o = groups(ga, findGroup(sb.child, below, ga.hash()));
      } else if (sb.group()) {
        Group<PB> gb = sb.asGroup();
        o = groups(findGroup(sa.child, below, gb.hash()), gb);
      } else {
        o = nodes(sa.child, sb.child, below);
      }
    }
    return assemble(out, shift == 0);
  }
};

// ---------------------------------------------------------------------------
// Filtering and mapping (shapes kept or shrunk, never re-placed)

// The entries whose payload f maps to a value (f gives a Maybe of PR).
template <class P, class PR, class F>
struct MapMaybe {
  F& f;
  Int count = 0;

  Out<PR> node(const Node<P>* n, bool root) {
    if (n->collision) {
      std::vector<Entry<PR>> es;
      const Entry<P>* xs = n->entries();
      for (unsigned i = 0; i < n->datamap; ++i) {
        auto r = std::invoke(f, xs[i].payload);
        if (r) es.push_back(Entry<PR>{xs[i].hash, std::move(*r)});
      }
      count += static_cast<Int>(es.size());
      return groupOf(es);
    }
    Out<PR> out[32];
    const Entry<P>* es = n->entries();
    const Child<P>* cs = n->children();
    unsigned ei = 0, ci = 0;
    for (Bitmap rest = n->datamap | n->nodemap; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      Out<PR>& o = out[std::countr_zero(bit)];
      if (n->datamap & bit) {
        const Entry<P>& e = es[ei++];
        auto r = std::invoke(f, e.payload);
        if (r) {
          o.entry.emplace(Entry<PR>{e.hash, std::move(*r)});
          ++count;
        }
      } else {
        o = node(cs[ci++].get(), false);
      }
    }
    return assemble(out, root);
  }
};

// The entries p accepts; a subtree p keeps whole is shared, not copied.
template <class P, class F>
struct Filter {
  F& p;
  Int count = 0;

  Out<P> node(const Node<P>* n, bool root, bool& same) {
    if (n->collision) {
      const Entry<P>* xs = n->entries();
      std::vector<char> keep(n->datamap, 0);
      unsigned kept = 0;
      for (unsigned i = 0; i < n->datamap; ++i) {
        if (std::invoke(p, xs[i].payload)) {
          keep[i] = 1;
          ++kept;
        }
      }
      count += kept;
      same = kept == n->datamap;
      if (same) return Out<P>::of(Ref<P>::share(n));
      std::vector<Entry<P>> es;
      for (unsigned i = 0; i < n->datamap; ++i)
        if (keep[i]) es.push_back(xs[i]);
      return groupOf(es);
    }
    Out<P> subs[32];
    Bitmap keep = 0;
    bool all = true;
    const Entry<P>* es = n->entries();
    const Child<P>* cs = n->children();
    unsigned ei = 0, ci = 0;
    for (Bitmap rest = n->datamap | n->nodemap; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      if (n->datamap & bit) {
        if (std::invoke(p, es[ei++].payload)) {
          keep |= bit;
          ++count;
        } else {
          all = false;
        }
      } else {
        bool s = false;
        subs[std::countr_zero(bit)] = node(cs[ci++].get(), false, s);
        all = all && s;
      }
    }
    same = all;
    if (all) return Out<P>::of(Ref<P>::share(n));
    for (Bitmap rest = keep; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      subs[std::countr_zero(bit)].entry.emplace(es[slotIndex(n->datamap, bit)]);
    }
    return assemble(subs, root);
  }
};

// The same shape with every payload through f, in the walk's order.
template <class PR, class P, class F>
Ref<PR> mapNode(const Node<P>* n, F& f) {
  if (n->collision) {
    Builder<PR> b(n->datamap, 0, true);
    const Entry<P>* es = n->entries();
    for (unsigned i = 0; i < n->datamap; ++i) b.entry(Entry<PR>{es[i].hash, std::invoke(f, es[i].payload)});
    return b.done();
  }
  Builder<PR> b(n->datamap, n->nodemap);
  const Entry<P>* es = n->entries();
  const Child<P>* cs = n->children();
  unsigned ei = 0, ci = 0;
  for (Bitmap rest = n->datamap | n->nodemap; rest; rest &= rest - 1) {
    if (n->datamap & lowestBit(rest)) {
      const Entry<P>& e = es[ei++];
      b.entry(Entry<PR>{e.hash, std::invoke(f, e.payload)});
    } else {
      b.child(mapNode<PR>(cs[ci++].get(), f));
    }
  }
  return b.done();
}

// ---------------------------------------------------------------------------
// Walks. The order: ascending bit position in each node, an entry or a
// whole subtree per bit, so entries follow their hashes read five bits at a
// time from the lowest; a collision node in its stored order.

template <class P, class F>
void forEach(const Node<P>* n, F& f) {
  if (!n) return;
  const Entry<P>* es = n->entries();
  if (n->collision) {
    for (unsigned i = 0; i < n->datamap; ++i) std::invoke(f, es[i].payload);
    return;
  }
  const Child<P>* cs = n->children();
  unsigned ei = 0, ci = 0;
  for (Bitmap rest = n->datamap | n->nodemap; rest; rest &= rest - 1) {
    if (n->datamap & lowestBit(rest)) {
      std::invoke(f, es[ei++].payload);
    } else {
      forEach(cs[ci++].get(), f);
    }
  }
}

// The same walk from the last entry to the first.
template <class P, class F>
void forEachReverse(const Node<P>* n, F& f) {
  if (!n) return;
  const Entry<P>* es = n->entries();
  if (n->collision) {
    for (unsigned i = n->datamap; i-- > 0;) std::invoke(f, es[i].payload);
    return;
  }
  const Child<P>* cs = n->children();
  unsigned ei = n->entryCount(), ci = n->childCount();
  for (Bitmap rest = n->datamap | n->nodemap; rest;) {
    const Bitmap bit = Bitmap(1) << (31 - std::countl_zero(rest));
    rest &= ~bit;
    if (n->datamap & bit) {
      std::invoke(f, es[--ei].payload);
    } else {
      forEachReverse(cs[--ci].get(), f);
    }
  }
}

// The walk as an iterator over const P&, with an explicit stack.
template <class P>
class Iter {
 public:
  using value_type = P;
  using reference = const P&;
  using pointer = const P*;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::forward_iterator_tag;

  Iter() noexcept = default;
  explicit Iter(const Node<P>* root) {
    if (root) {
      push(root);
      advance();
    }
  }
  const P& operator*() const noexcept { return cur_->payload; }
  const P* operator->() const noexcept { return &cur_->payload; }
  Iter& operator++() {
    advance();
    return *this;
  }
  Iter operator++(int) {
    Iter t = *this;
    advance();
    return t;
  }
  friend bool operator==(const Iter& a, const Iter& b) noexcept { return a.cur_ == b.cur_; }

 private:
  struct Frame {
    const Node<P>* n;
    Bitmap rest;  // bits not yet visited (a collision node: entries left)
    unsigned ei, ci;
  };
  void push(const Node<P>* n) noexcept {
    stack_[depth_++] = Frame{n, n->collision ? n->datamap : (n->datamap | n->nodemap), 0, 0};
  }
  void advance() noexcept {
    while (depth_ > 0) {
      Frame& f = stack_[depth_ - 1];
      if (!f.rest) {
        --depth_;
        continue;
      }
      if (f.n->collision) {
        --f.rest;
        cur_ = f.n->entries() + f.ei++;
        return;
      }
      const Bitmap bit = lowestBit(f.rest);
      f.rest &= f.rest - 1;
      if (f.n->datamap & bit) {
        cur_ = f.n->entries() + f.ei++;
        return;
      }
      push(f.n->children()[f.ci++].get());
    }
    cur_ = nullptr;
  }

  Frame stack_[maxDepth]{};
  unsigned depth_ = 0;
  const Entry<P>* cur_ = nullptr;
};

// ---------------------------------------------------------------------------
// Equality and checking

// Equal key sets have equal shapes, so the tries are compared node by
// node; inside collision nodes by key.
template <class KeyOf, class P>
bool equal(const Node<P>* a, const Node<P>* b) {
  if (a == b) return true;
  if (!a || !b || a->collision != b->collision || a->datamap != b->datamap) return false;
  const Entry<P>* ea = a->entries();
  const Entry<P>* eb = b->entries();
  if (a->collision) {
    if (a->groupHash() != b->groupHash()) return false;
    Group<P> gb{eb, b->datamap, b};
    for (unsigned i = 0; i < a->datamap; ++i) {
      int j = indexIn<KeyOf>(gb, KeyOf::key(ea[i].payload));
      if (j < 0 || !(ea[i].payload == eb[j].payload)) return false;
    }
    return true;
  }
  if (a->nodemap != b->nodemap) return false;
  for (unsigned i = 0, n = a->entryCount(); i < n; ++i)
    if (ea[i].hash != eb[i].hash || !(ea[i].payload == eb[i].payload)) return false;
  for (unsigned i = 0, n = a->childCount(); i < n; ++i)
    if (!equal<KeyOf>(a->children()[i].get(), b->children()[i].get())) return false;
  return true;
}

// The layout invariants of a trie of `size` entries: each stored hash is
// hashOf(key) and leads to where its entry sits, no key twice, a collision
// node holds two or more keys of one hash, no subtree below the root is a
// lone entry or a lone collision node, and each parent's copy of a child's
// bitmaps is the child's. The links of path copies (checked while the
// process has one thread): a node that borrows names a base that names it
// heir, lends nothing itself and has every borrowed child at the same bit;
// a lender is held by more than its heir. Hashes every key: for tests.
// Read only while the process has one thread: a lender's link may change
// when its heir goes on another thread.
template <class P>
bool linksHold(const Node<P>* n) {
  if (!__libc_single_threaded) return true;
  const Node<P>* o = n->link == Link::none ? nullptr : n->linked();
  switch (n->link) {
    case Link::none:
      return true;
    case Link::heir:
      return o->link == Link::base && o->linked() == n && n->refs.load() >= 2;
    case Link::base:
      break;
  }
  if (n->collision || o->collision || o->link != Link::heir || o->linked() != n) return false;
  if (n->owned != noChild && (n->owned >= 32 || !(n->nodemap & (Bitmap(1) << n->owned)))) return false;
  for (Bitmap rest = n->borrowed(); rest; rest &= rest - 1) {
    const Bitmap bit = lowestBit(rest);
    if (!(o->nodemap & bit) || o->children()[slotIndex(o->nodemap, bit)].get() != n->children()[slotIndex(n->nodemap, bit)].get())
      return false;
  }
  return true;
}

template <class KeyOf, class P, class H>
bool valid(const Node<P>* root, Int size, H&& hashOf) {
  Int seen = 0;
  auto check = [&](auto& self, const Node<P>* n, unsigned shift, Hash prefix) -> bool {
    const Hash mask = shift >= 64 ? ~Hash(0) : (Hash(1) << shift) - 1;
    auto placed = [&](const Entry<P>& e) {
      return e.hash == static_cast<Hash>(hashOf(KeyOf::key(e.payload))) && (e.hash & mask) == prefix;
    };
    const Entry<P>* es = n->entries();
    if (!linksHold(n)) return false;
    if (n->collision) {
      if (n->datamap < 2 || shift == 0) return false;
      for (unsigned i = 0; i < n->datamap; ++i) {
        if (!placed(es[i]) || es[i].hash != es[0].hash) return false;
        for (unsigned j = 0; j < i; ++j)
          if (KeyOf::key(es[j].payload) == KeyOf::key(es[i].payload)) return false;
      }
      seen += n->datamap;
      return true;
    }
    if (shift > 60 || (n->datamap & n->nodemap)) return false;
    Bitmap all = n->datamap | n->nodemap;
    if (!all) return false;
    if (shift > 0 && std::has_single_bit(all)) {
      if (n->datamap || n->children()[0]->collision) return false;
    }
    unsigned ei = 0, ci = 0;
    for (Bitmap rest = all; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      const Hash here = prefix | (Hash(std::countr_zero(bit)) << shift);
      if (n->datamap & bit) {
        const Hash m = shift + levelBits >= 64 ? ~Hash(0) : (Hash(1) << (shift + levelBits)) - 1;
        const Entry<P>& e = es[ei++];
        if (e.hash != static_cast<Hash>(hashOf(KeyOf::key(e.payload))) || (e.hash & m) != here) return false;
        ++seen;
      } else {
        const Child<P>& c = n->children()[ci++];
        const bool coll = c->collision;
        if (c.datamap != (coll ? 0u : c->datamap) || c.nodemap != (coll ? 0u : c->nodemap)) return false;
        if (!self(self, c.get(), shift + levelBits, here)) return false;
      }
    }
    return true;
  };
  if (!root) return size == 0;
  return check(check, root, 0, 0) && seen == size;
}

}  // namespace strata::detail::hamt
