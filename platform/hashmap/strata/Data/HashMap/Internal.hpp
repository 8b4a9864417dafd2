// The hash array mapped trie behind HashMap and HashSet. Every entry keeps
// the full 64-bit hash of its key; a node reads five bits of it per level,
// lowest bits first, so a trie has at most 13 levels of bitmap nodes and
// every walk here recurses at most that deep (destruction included). A
// bitmap node holds its entries inline and its subtrees by reference, and
// each reference beside a copy of its child's bitmaps (a search reads no
// header below the root). From the fourth level down (bucketShift) a slot
// may also hold a bucket: two or three entries of different hashes, inline,
// where a child node of their own would cost a search one more miss. Keys
// whose whole hashes are equal share a collision node.
//
// The layout is canonical: a slot of a node holds its keys as one entry,
// as a bucket where the level allows buckets and there are at most three
// of different hashes, as a collision node where all have one hash, and
// otherwise as a bitmap node of the next level; a bucket keeps its entries
// in trie order. So equal key sets have equal shapes (only the order inside
// a collision node records history). Union, intersection, filtering and
// mapping work on the stored hashes and compare keys only between entries
// of equal hash; nothing here computes a hash.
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

namespace strata::hashmap::detail::hamt {
using namespace strata::kiln;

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
inline const bool hasPopcountInstruction = kiln::cpuHasAvx2();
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

// A bitmap node's slots by its two maps: an entry where only datamap has
// the bit, a child where only nodemap has it, a bucket where both have it.
// A bucket takes three cells of the entries' array (its third unused when
// it holds two), so a slot's cell follows from the maps alone.
inline constexpr unsigned bucketCells = 3;
// The shift from which nodes hold buckets: above it a slot holds one entry,
// so the levels every path copy passes through stay small.
inline constexpr unsigned bucketShift = 15;
// The most entries a slot of a node at `shift` holds inline.
inline unsigned slotCapacity(unsigned shift) noexcept { return shift >= bucketShift ? bucketCells : 1u; }
inline Bitmap childBits(Bitmap dm, Bitmap nm) noexcept { return nm & ~dm; }
inline unsigned childTotal(Bitmap dm, Bitmap nm) noexcept { return bitCount(nm & ~dm); }
inline unsigned cellTotal(Bitmap dm, Bitmap nm) noexcept { return bitCount(dm) + 2 * bitCount(dm & nm); }
inline unsigned childIndex(Bitmap dm, Bitmap nm, Bitmap bit) noexcept { return bitCount(nm & ~dm & (bit - 1)); }
// The same for a descent, where a node of 32 children is indexed by its
// five bits of the hash (see findIn).
inline unsigned childAt(Bitmap dm, Bitmap nm, Hash h, unsigned shift) noexcept {
  return (nm & dm) == 0 && nm == ~Bitmap(0) ? unsigned((h >> shift) & 31u)
                                              : bitCount(nm & ~dm & ((Bitmap(1) << ((h >> shift) & 31u)) - 1));
}
// A node's two maps in one word, datamap low; fullMaps is a node of 32
// children and no entries.
inline std::uint64_t mapWord(Bitmap dm, Bitmap nm) noexcept { return std::uint64_t(nm) << 32 | dm; }
inline constexpr std::uint64_t fullMaps = std::uint64_t(~Bitmap(0)) << 32;
inline unsigned cellIndex(Bitmap dm, Bitmap nm, Bitmap bit) noexcept {
  return bitCount(dm & (bit - 1)) + 2 * bitCount(dm & nm & (bit - 1));
}
// The order of a walk between two different hashes: by the lowest group of
// five bits in which they differ.
inline bool trieBefore(Hash a, Hash b) noexcept {
  const unsigned s = static_cast<unsigned>(std::countr_zero(a ^ b)) / levelBits * levelBits;
  return ((a >> s) & 31u) < ((b >> s) & 31u);
}

template <class P>
struct Entry {
  Hash hash;
  P payload;
};

// A bucket of two leaves its third cell unconstructed but for the hash
// word, the complement of the first entry's hash: no key of the slot has
// that hash (it differs in the slot's five bits), so a search passes it.
template <class P>
bool unusedCell(const Entry<P>* bucket) noexcept {
  return bucket[2].hash == ~bucket[0].hash;
}
template <class P>
unsigned bucketSize(const Entry<P>* bucket) noexcept {
  return unusedCell(bucket) ? 2u : 3u;
}
template <class P>
void markUnused(Entry<P>* bucket) noexcept {
  ::new (static_cast<void*>(bucket + 2)) Hash(~bucket[0].hash);
}

// The keys of the entry slots `range` of a node of maps dm and nm whose
// cells are es.
template <class P>
unsigned keysIn(const Entry<P>* es, Bitmap dm, Bitmap nm, Bitmap range) noexcept {
  unsigned total = 0;
  for (Bitmap rest = range & dm; rest; rest &= rest - 1) {
    const Bitmap b = lowestBit(rest);
    total += (nm & b) ? bucketSize(es + cellIndex(dm, nm, b)) : 1u;
  }
  return total;
}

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
  void sync() noexcept;
  // The maps as mapWord gives them, in one load.
  std::uint64_t maps() const noexcept {
    if constexpr (std::endian::native == std::endian::little) {
      static_assert(offsetof(Child, nodemap) == offsetof(Child, datamap) + sizeof(Bitmap));
      std::uint64_t w;
      std::memcpy(&w, reinterpret_cast<const char*>(this) + offsetof(Child, datamap), sizeof w);
      return w;
    } else {
      return mapWord(datamap, nodemap);
    }
  }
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
  std::uint8_t block = 0;  // the block's size in grains of 16 bytes (see allocateBytes)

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
                                    bytes(childCount(), cellCount()));
  }
  Node* linked() const noexcept { return *linkWord(); }

  // The cells of the entries' array (a bucket's unused one included).
  unsigned cellCount() const noexcept { return collision ? datamap : cellTotal(datamap, nodemap); }
  unsigned childCount() const noexcept { return collision ? 0u : childTotal(datamap, nodemap); }
  Bitmap childMap() const noexcept { return collision ? 0u : childBits(datamap, nodemap); }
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
    return childMap() & ~(owned == noChild ? Bitmap(0) : Bitmap(1) << owned);
  }
};

template <class P>
void Child<P>::sync() noexcept {
  const Node<P>* n = ref.get();
  datamap = n->collision ? 0u : n->datamap;
  nodemap = n->collision ? 0u : n->nodemap;
}

// A node's block: small ones (most below the top levels) from the node
// pool, a fraction of the heap's cost. `block` is its size in grains: up to
// the pool's largest class a block of the pool, above it one of the heap,
// 0 a heap block of the exact size (too large to record, or over-aligned).
// With room, a block of the heap (or, where that fits, of the pool) has a
// quarter more than asked for, so that a node a map holds alone takes its
// next keys in place (openCells).
inline constexpr std::size_t poolGrains = poolMaxSize / kiln::pool::grain;
template <class P>
void* allocateBytes(std::size_t n, std::uint8_t& block, bool room = false) {
  if constexpr (Node<P>::align <= 16) {
    // Whole grains, so that a block of the heap records more than the
    // pool's largest class.
    const std::size_t want = ((room ? n + n / 4 : n) + kiln::pool::grain - 1) / kiln::pool::grain * kiln::pool::grain;
    if (want <= poolMaxSize) {
      block = static_cast<std::uint8_t>(kiln::pool::classOf(want));
      return poolAllocate(want);
    }
    if (want / kiln::pool::grain <= 255) {
      n = want;
      block = static_cast<std::uint8_t>(want / kiln::pool::grain);
    } else {
      block = 0;
    }
  } else {
    block = 0;
  }
  if constexpr (Node<P>::align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    return ::operator new(n, std::align_val_t(Node<P>::align));
  } else {
    return ::operator new(n);
  }
}
template <class P>
void freeBytes(void* p, std::uint8_t block) noexcept {
  if (block && block <= poolGrains) {
    poolRelease(p, block * kiln::pool::grain);
  } else if constexpr (Node<P>::align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete(p, std::align_val_t(Node<P>::align));
  } else {
    ::operator delete(p);
  }
}

// Destroys the first `limit` cells of n's entries (a bucket's unused cell
// passed over).
template <class P>
void destroyCells(Node<P>* n, unsigned limit) noexcept {
  if constexpr (!std::is_trivially_destructible_v<Entry<P>>) {
    Entry<P>* es = n->entriesAfter(n->childCount());
    if (n->collision) {
      for (unsigned i = 0; i < limit; ++i) es[i].~Entry<P>();
      return;
    }
    const Bitmap um = n->datamap & n->nodemap;
    unsigned c = 0;
    for (Bitmap rest = n->datamap; rest && c < limit; rest &= rest - 1) {
      if (um & lowestBit(rest)) {
        const bool third = c + 2 < limit && !unusedCell(es + c);
        es[c].~Entry<P>();
        if (c + 1 < limit) es[c + 1].~Entry<P>();
        if (third) es[c + 2].~Entry<P>();
        c += bucketCells;
      } else {
        es[c++].~Entry<P>();
      }
    }
  }
}

// Destroys the first ne cells and nc children of n, then frees it. With
// skip, nc is all of n's children and those at the bits of skip are not
// n's to release.
template <class P>
void dismantle(Node<P>* n, unsigned ne, unsigned nc, Bitmap skip = 0) noexcept {
  destroyCells(n, ne);
  Child<P>* cs = n->children();
  if (!skip) {
    for (unsigned i = 0; i < nc; ++i) cs[i].~Child<P>();
  } else {
    const Bitmap km = n->childMap();
    for (Bitmap rest = km & ~skip; rest; rest &= rest - 1) cs[slotIndex(km, lowestBit(rest))].~Child<P>();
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
    const Bitmap lent = n->borrowed();
    Node<P>* base = unlinkBase(n);
    dismantle(n, n->cellCount(), n->childCount(), lent);
    release(base);
    return;
  }
  dismantle(n, n->cellCount(), n->childCount());
}

// x's heir holds the last count on x: the heir takes over the children it
// borrowed, and x goes with the rest.
template <class P>
void absorb(Node<P>* x) noexcept {
  Node<P>* heir = x->linked();
  const Bitmap lent = heir->borrowed();
  unlinkBase(heir);
  dismantle(x, x->cellCount(), x->childCount(), lent);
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
  for (Bitmap rest = n->childMap(); rest; rest &= rest - 1, ++i)
    if (lent & lowestBit(rest)) countRetain(cs[i].get()->refs);
  release(unlinkBase(n));
}

// A node under construction. Children and cells are added in ascending bit
// order (each kind apart); if a payload's construction throws, what was
// built is destroyed and the block freed.
template <class P>
class Builder {
 public:
  // With room, the block has room to grow (allocateBytes).
  Builder(Bitmap datamap, Bitmap nodemap, bool collision = false, bool room = false) {
    unsigned nc = collision ? 0u : childTotal(datamap, nodemap);
    unsigned ne = collision ? datamap : cellTotal(datamap, nodemap);
    std::uint8_t block = 0;
    const std::size_t bytes = Node<P>::bytes(nc, ne) + (collision ? 0 : sizeof(Node<P>*));
    n_ = new (allocateBytes<P>(bytes, block, room)) Node<P>(datamap, nodemap, collision);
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
  // Copies (or moves, with Move) of the cells of the slots `range` of a
  // node of maps dm and nm, from es, the cell of the lowest of them.
  template <bool Move = false>
  void cells(Entry<P>* es, Bitmap dm, Bitmap nm, Bitmap range) {
    range &= dm;
    if constexpr (plainEntries) {
      const unsigned n = bitCount(range) + 2 * bitCount(range & nm);
      std::memcpy(static_cast<void*>(es_ + ne_), static_cast<const void*>(es), n * sizeof(Entry<P>));
      ne_ += n;
    } else {
      for (; range; range &= range - 1) {
        if (nm & lowestBit(range)) {
          const bool two = unusedCell(es);
          cell<Move>(es[0]);
          cell<Move>(es[1]);
          if (two) {
            pad();
          } else {
            cell<Move>(es[2]);
          }
          es += bucketCells;
        } else {
          cell<Move>(*es++);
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
  // A bucket of two's unused third cell.
  void pad() noexcept {
    markUnused(es_ + ne_ - 2);
    ++ne_;
  }
  // Marks the third cell of the bucket copied at cell i unused.
  void markUnusedAt(unsigned i) noexcept { markUnused(es_ + i); }
  // Puts e in place of the plain entry copied at cell i.
  void replaceEntry(unsigned i, Entry<P>&& e) noexcept
    requires plainEntries
  {
    new (es_ + i) Entry<P>(std::move(e));
  }
  Ref<P> done() noexcept { return Ref<P>(std::exchange(n_, nullptr)); }

 private:
  template <bool Move>
  void cell(Entry<P>& e) {
    if constexpr (Move) {
      entry(std::move(e));
    } else {
      entry(std::as_const(e));
    }
  }

  Node<P>* n_ = nullptr;
  Child<P>* cs_ = nullptr;
  Entry<P>* es_ = nullptr;
  unsigned ne_ = 0, nc_ = 0;
};

// The result of an operation on a subtree, the content of one slot of its
// parent: nothing, up to a slot's capacity of entries inline (a bucket's in
// trie order), or a node (a bitmap node or a collision node).
template <class P>
struct Out {
  std::optional<Entry<P>> es[bucketCells];
  unsigned n = 0;  // the entries inline
  Ref<P> node;

  static Out of(Entry<P> e) {
    Out o;
    o.add(std::move(e));
    return o;
  }
  static Out of(Ref<P> r) noexcept {
    Out o;
    o.node = std::move(r);
    return o;
  }
  void add(Entry<P> e) { es[n++].emplace(std::move(e)); }
  bool empty() const noexcept { return !n && !node; }
  // The maps' bits of this content at `bit`.
  Bitmap dataBit(Bitmap bit) const noexcept { return n ? bit : 0; }
  Bitmap nodeBit(Bitmap bit) const noexcept { return (n > 1 || node) ? bit : 0; }
  // Its cells in a node under construction.
  void into(Builder<P>& b) {
    for (unsigned i = 0; i < n; ++i) b.entry(std::move(*es[i]));
    if (n == 2) b.pad();
  }
};

// The entries of one hash: an inline entry or a collision node's.
template <class P>
struct Group {
  const Entry<P>* first = nullptr;
  unsigned count = 0;
  const Node<P>* node = nullptr;  // the collision node, or null for an inline entry

  Hash hash() const noexcept { return first->hash; }
};

// What one bit of a bitmap node holds: n entries inline (one, or a
// bucket's), or a child.
template <class P>
struct Slot {
  const Entry<P>* es = nullptr;
  unsigned n = 0;
  const Node<P>* child = nullptr;

  explicit operator bool() const noexcept { return n || child; }
  // Entries the caller reads directly: inline ones or a collision node's.
  bool small() const noexcept { return n || (child && child->collision); }
  const Entry<P>* entries() const noexcept { return n ? es : child->entries(); }
  unsigned count() const noexcept { return n ? n : child->datamap; }
  Out<P> share() const {
    Out<P> o;
    if (child) {
      o.node = Ref<P>::share(child);
    } else {
      for (unsigned i = 0; i < n; ++i) o.add(es[i]);
    }
    return o;
  }
};

template <class P>
Slot<P> slotOf(const Node<P>* n, Bitmap bit) noexcept {
  const Bitmap dm = n->datamap, nm = n->nodemap;
  if (dm & bit) {
    const Entry<P>* es = n->entriesAfter(childTotal(dm, nm)) + cellIndex(dm, nm, bit);
    return {es, (nm & bit) ? bucketSize(es) : 1u, nullptr};
  }
  if (nm & bit) return {nullptr, 0, n->children()[childIndex(dm, nm, bit)].get()};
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
  const std::size_t bytes = Node<P>::bytes(childTotal(dm, nm), cellTotal(dm, nm)) + sizeof(Node<P>*);  // with the link word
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
  const Bitmap dm = (odm & ~bit) | s.dataBit(bit), nm = (onm & ~bit) | s.nodeBit(bit);
  const Bitmap okm = childBits(odm, onm);
  const bool borrow = !steal && (okm & ~bit) && __libc_single_threaded && n->link == Link::none;
  const unsigned oc = bitCount(okm), cb = bitCount(okm & (bit - 1)), ca = cb + ((okm & bit) ? 1u : 0u);
  const unsigned eb = cellIndex(odm, onm, bit);
  const unsigned oldCells = (odm & bit) ? ((onm & bit) ? bucketCells : 1u) : 0u;
  const unsigned newCells = s.n == 0 ? 0u : s.n == 1 ? 1u : bucketCells;
  Child<P>* cs = n->children();
  Entry<P>* es = n->entriesAfter(oc);
  Builder<P> b(dm, nm, false, steal);
  if (!steal && !borrow) {
    // Each kept child gains a count, one line each: ask for all of them
    // before the first count is raised.
    for (unsigned i = 0; i < oc; ++i) __builtin_prefetch(cs[i].get(), 1);
  }
  // The entries first: a copy may throw, and nothing may once a child is
  // borrowed.
  const Bitmap below = bit - 1, above = ~below & ~bit;
  auto cells = [&](Entry<P>* from, Bitmap range) {
    if (steal) {
      b.template cells<true>(from, odm, onm, range);
    } else {
      b.cells(from, odm, onm, range);
    }
  };
  // Where the slot keeps its number of cells, one copy of the whole run
  // serves (the slot's old bytes then overwritten).
  bool whole = false;
  if constexpr (Builder<P>::plainEntries) {
    if (oldCells == newCells) {
      whole = true;
      cells(es, odm);
      for (unsigned i = 0; i < s.n; ++i) b.replaceEntry(eb + i, std::move(*s.es[i]));
      if (s.n == 2) b.markUnusedAt(eb);
    }
  }
  if (!whole) {
    cells(es, below);
    s.into(b);
    cells(es + eb + oldCells, above);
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

// The entries of n's slots in walk order, when n (a bitmap node without
// children) holds at most `cap` keys (counted to the first past cap): the
// keys n's parent holds inline instead. The slot at `bit` holds s instead
// of what n has there.
template <class P>
bool gathers(const Node<P>* n, Bitmap dm, Bitmap nm, Bitmap bit, Out<P>& s, unsigned cap, Out<P>& out) {
  const Bitmap ndm = (dm & ~bit) | s.dataBit(bit), nnm = (nm & ~bit) | s.nodeBit(bit);
  if (childBits(ndm, nnm) || bitCount(ndm) > cap) return false;
  const Entry<P>* es = n->entriesAfter(childTotal(dm, nm));
  if (s.n + keysIn(es, dm, nm, ndm & ~bit) > cap) return false;
  Out<P> o;
  for (Bitmap rest = ndm; rest; rest &= rest - 1) {
    const Bitmap b = lowestBit(rest);
    if (b == bit) {
      for (unsigned i = 0; i < s.n; ++i) o.add(std::move(*s.es[i]));
    } else {
      const Entry<P>* x = es + cellIndex(dm, nm, b);
      for (unsigned i = 0, k = (nm & b) ? bucketSize(x) : 1u; i < k; ++i) o.add(x[i]);
    }
  }
  out = std::move(o);
  return true;
}

// A node from the contents of its 32 slots, at `shift`. Below the root, a
// node left with no more keys than its parent's slot holds inline, or with
// one collision node alone, gives them up to its parent instead.
template <class P>
Out<P> assemble(Out<P>* slots, unsigned shift) {
  Bitmap dm = 0, nm = 0;
  unsigned keys = 0;
  for (unsigned i = 0; i < 32; ++i) {
    const Bitmap bit = Bitmap(1) << i;
    dm |= slots[i].dataBit(bit);
    nm |= slots[i].nodeBit(bit);
    keys += slots[i].n;
  }
  const Bitmap all = dm | nm, km = childBits(dm, nm);
  if (!all) return {};
  if (shift != 0) {
    if (!km && keys <= slotCapacity(shift - levelBits)) {
      Out<P> o;
      for (Bitmap rest = dm; rest; rest &= rest - 1) {
        Out<P>& x = slots[std::countr_zero(rest)];
        for (unsigned i = 0; i < x.n; ++i) o.add(std::move(*x.es[i]));
      }
      return o;
    }
    if (!dm && std::has_single_bit(km) && slots[std::countr_zero(km)].node->collision)
      return std::move(slots[std::countr_zero(km)]);
  }
  Builder<P> b(dm, nm);
  for (Bitmap rest = km; rest; rest &= rest - 1) b.child(std::move(slots[std::countr_zero(rest)].node));
  for (Bitmap rest = dm; rest; rest &= rest - 1) slots[std::countr_zero(rest)].into(b);
  return Out<P>::of(b.done());
}

// The canonical content of one slot of a node at `shift` from the keys es
// (moved from), which share the hash bits below it: one entry, a bucket, a
// collision node (in the order given), or a node of the next level. Keys of
// one hash keep their order.
template <class P>
Out<P> contentOf(std::vector<Entry<P>>& es, unsigned shift) {
  const std::size_t n = es.size();
  if (n == 0) return {};
  if (n == 1) return Out<P>::of(std::move(es[0]));
  bool same = true, distinct = true;
  for (std::size_t i = 1; i < n; ++i) {
    same = same && es[i].hash == es[0].hash;
    for (std::size_t j = 0; j < i; ++j) distinct = distinct && es[i].hash != es[j].hash;
  }
  if (distinct && n <= slotCapacity(shift)) {
    std::sort(es.begin(), es.end(), [](const Entry<P>& a, const Entry<P>& b) { return trieBefore(a.hash, b.hash); });
    Out<P> o;
    for (auto& e : es) o.add(std::move(e));
    return o;
  }
  if (same) {
    Builder<P> b(static_cast<Bitmap>(n), 0, true);
    for (auto& e : es) b.entry(std::move(e));
    return Out<P>::of(b.done());
  }
  const unsigned below = shift + levelBits;
  auto chunk = [below](const Entry<P>& e) { return static_cast<unsigned>((e.hash >> below) & 31u); };
  std::stable_sort(es.begin(), es.end(), [&](const Entry<P>& a, const Entry<P>& b) { return chunk(a) < chunk(b); });
  Out<P> slots[32];
  for (std::size_t i = 0; i < n;) {
    const unsigned c = chunk(es[i]);
    std::size_t j = i;
    while (j < n && chunk(es[j]) == c) ++j;
    std::vector<Entry<P>> part(std::make_move_iterator(es.begin() + static_cast<std::ptrdiff_t>(i)),
                               std::make_move_iterator(es.begin() + static_cast<std::ptrdiff_t>(j)));
    slots[c] = contentOf(part, below);
    i = j;
  }
  return assemble(slots, below);
}

// contentOf for two keys, a before b, without the vectors: the common case
// of an insertion or a union meeting an entry.
template <class P>
Out<P> pairOf(Entry<P>&& a, Entry<P>&& b, unsigned shift) {
  if (a.hash == b.hash) {
    Builder<P> n(2, 0, true);
    n.entry(std::move(a));
    n.entry(std::move(b));
    return Out<P>::of(n.done());
  }
  const bool swapped = trieBefore(b.hash, a.hash);
  if (slotCapacity(shift) >= 2) {
    Out<P> o;
    o.add(std::move(swapped ? b : a));
    o.add(std::move(swapped ? a : b));
    return o;
  }
  const unsigned below = shift + levelBits;
  const unsigned ca = static_cast<unsigned>((a.hash >> below) & 31u), cb = static_cast<unsigned>((b.hash >> below) & 31u);
  Out<P> slots[32];
  if (ca == cb) {
    slots[ca] = pairOf(std::move(a), std::move(b), below);
  } else {
    slots[ca] = Out<P>::of(std::move(a));
    slots[cb] = Out<P>::of(std::move(b));
  }
  return assemble(slots, below);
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
  // The hash's bits not yet read, lowest first.
  Hash rest = h;
  // Nodes of 32 children and no entries (every node of the top levels of a
  // large map) are passed by the hash's five bits alone, in a loop of their
  // own that reads both maps as one word: a search is bound by how many fit
  // in flight, and this step is a third of the general one's instructions.
  std::uint64_t maps = mapWord(n->datamap, n->nodemap);
  while (maps == fullMaps) {
    const Child<P>& c = *reinterpret_cast<const Child<P>*>(reinterpret_cast<const char*>(n) + Node<P>::childOffset +
                                                          ((rest & 31u) << 4));
    visit(n, Bitmap(0), ~Bitmap(0), Bitmap(1) << (rest & 31u), c);
    n = c.get();
    maps = c.maps();
    rest >>= levelBits;
  }
  Bitmap dm = Bitmap(maps), nm = Bitmap(maps >> 32);
  if (!maps) [[unlikely]]
    return findInCollision<KeyOf>(n, h, k);
  for (;; rest >>= levelBits) {
    const Bitmap bit = Bitmap(1) << (rest & 31u);
    if (dm & bit) {
      // An entry, or a bucket, whose hashes differ: the one equal to h, if
      // any, is picked without a branch, neither on the cells (it would
      // wait on their line) nor on whether the slot is a bucket (about half
      // of a large map's keys lie in buckets, so it would be mispredicted
      // as often, each time dropping the searches after it). A plain
      // entry's reads stay on its own cell.
      const Entry<P>* e =
          n->entriesAfter(count(nm & ~dm)) + count(dm & (bit - 1)) + 2 * count(dm & nm & (bit - 1));
      const unsigned b = unsigned((nm >> (rest & 31u)) & 1u);
      e += (unsigned(e[b].hash == h) & b) | ((unsigned(e[2 * b].hash == h) & b) << 1);
      return e->hash == h && KeyOf::key(e->payload) == k ? e : nullptr;
    }
    if (!(nm & bit)) return nullptr;
    const Child<P>& c = n->children()[count(nm & ~dm & (bit - 1))];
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

// The entry of key k of hash h in the subtree n (a node at `shift`), or
// null, reading each node's header.
template <class KeyOf, class P, class K>
const Entry<P>* findFrom(const Node<P>* n, unsigned shift, Hash h, const K& k) {
  for (;; shift += levelBits) {
    if (n->collision) return findInCollision<KeyOf>(n, h, k);
    Slot<P> s = slotOf(n, bitAt(h, shift));
    if (!s) return nullptr;
    if (s.n) {
      for (unsigned i = 0; i < s.n; ++i)
        if (s.es[i].hash == h) return KeyOf::key(s.es[i].payload) == k ? s.es + i : nullptr;
      return nullptr;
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

// Opens k cells in place at cell `at` of n, a bitmap node held alone that
// borrows nothing, of maps dm and nm, moving the cells from there on up by
// k (their bytes: entries that copy as bytes only); false, with nothing
// changed, when n's block has no room for them.
template <class P>
bool openCells(Node<P>* n, Bitmap dm, Bitmap nm, unsigned at, unsigned k) noexcept {
  if constexpr (!Builder<P>::plainEntries) {
    return false;
  } else {
    const unsigned nc = childTotal(dm, nm), ne = cellTotal(dm, nm);
    if (Node<P>::bytes(nc, ne + k) + sizeof(Node<P>*) > std::size_t(n->block) * kiln::pool::grain) return false;
    Entry<P>* es = n->entriesAfter(nc);
    std::memmove(static_cast<void*>(es + at + k), static_cast<const void*>(es + at), (ne - at) * sizeof(Entry<P>));
    return true;
  }
}

// The content of a slot of a node at `shift` holding the n entries xs of
// an entry or a bucket (copied, or moved with move) and e, a new key.
template <class P>
Out<P> slotWith(Entry<P>* xs, unsigned n, bool move, Entry<P>&& e, unsigned shift) {
  bool distinct = n + 1 <= slotCapacity(shift);
  for (unsigned i = 0; i < n && distinct; ++i) distinct = xs[i].hash != e.hash;
  if (distinct) {  // a bucket, in trie order
    Out<P> o;
    bool placed = false;
    for (unsigned i = 0; i < n; ++i) {
      if (!placed && trieBefore(e.hash, xs[i].hash)) {
        o.add(std::move(e));
        placed = true;
      }
      if (move) {
        o.add(std::move(xs[i]));
      } else {
        o.add(std::as_const(xs[i]));
      }
    }
    if (!placed) o.add(std::move(e));
    return o;
  }
  if (n == 1) return pairOf(move ? Entry<P>(std::move(xs[0])) : Entry<P>(std::as_const(xs[0])), std::move(e), shift);
  std::vector<Entry<P>> es;
  es.reserve(n + 1);
  for (unsigned i = 0; i < n; ++i) {
    if (move) {
      es.push_back(std::move(xs[i]));
    } else {
      es.push_back(std::as_const(xs[i]));
    }
  }
  es.push_back(std::move(e));
  return contentOf(es, shift);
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
  constexpr bool moves = std::is_nothrow_move_constructible_v<Entry<P>> && std::is_nothrow_move_assignable_v<Entry<P>>;
  if (dm & bit) {
    Entry<P>* xs = n->entriesAfter(childTotal(dm, nm)) + cellIndex(dm, nm, bit);
    const unsigned cnt = (nm & bit) ? bucketSize(xs) : 1u;
    for (unsigned i = 0; i < cnt; ++i) {
      Entry<P>& x = xs[i];
      if (x.hash != e.hash) continue;
      if (!(KeyOf::key(x.payload) == KeyOf::key(e.payload))) break;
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
        Out<P> s;
        for (unsigned j = 0; j < cnt; ++j) {
          if (j == i) {
            s.add(Entry<P>{x.hash, std::move(p)});
          } else {
            s.add(std::as_const(xs[j]));
          }
        }
        out = replaceSlot(n, dm, nm, bit, std::move(s), mine);
        return true;
      }
    }
    ++added;
    if constexpr (moves) {
      // An entry held alone becomes a bucket of two in its node's block
      // where that has room.
      if (mine && cnt == 1 && shift >= bucketShift && xs[0].hash != e.hash &&
          openCells(n, dm, nm, cellIndex(dm, nm, bit) + 1, bucketCells - 1)) {
        if (trieBefore(e.hash, xs[0].hash)) {
          new (xs + 1) Entry<P>(std::move(xs[0]));
          new (xs) Entry<P>(std::move(e));
        } else {
          new (xs + 1) Entry<P>(std::move(e));
        }
        markUnused(xs);
        n->nodemap = nm | bit;
        return true;
      }
      // A bucket of two held alone takes a third key in its unused cell.
      if (mine && cnt == 2 && xs[0].hash != e.hash && xs[1].hash != e.hash) {
        Entry<P>* third = xs + 2;
        if (trieBefore(xs[1].hash, e.hash)) {
          new (third) Entry<P>(std::move(e));
        } else {
          new (third) Entry<P>(std::move(xs[1]));
          if (trieBefore(xs[0].hash, e.hash)) {
            xs[1] = std::move(e);
          } else {
            xs[1] = std::move(xs[0]);
            xs[0] = std::move(e);
          }
        }
        return true;
      }
    }
    out = replaceSlot(n, dm, nm, bit, slotWith(xs, cnt, mine && moves, std::move(e), shift), mine);
    return true;
  }
  if (nm & bit) {
    Child<P>& c = n->children()[childAt(dm, nm, e.hash, shift)];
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
    Out<P> nc;
    Group<P> g{c->entries(), c->datamap, c.get()};
    if (c->groupHash() == e.hash) {
      int i = indexIn<KeyOf>(g, KeyOf::key(e.payload));
      if (i >= 0) {
        if constexpr (std::is_same_v<C, KeepExisting>) {
          return false;
        } else {
          Entry<P> ne{e.hash, std::invoke(combine, std::move(e.payload), std::as_const(g.first[i].payload))};
          nc = Out<P>::of(collisionWith(g, i, std::move(ne)));
        }
      } else {
        ++added;
        nc = Out<P>::of(collisionWith(g, -1, std::move(e)));
      }
    } else {
      ++added;
      std::vector<Entry<P>> es(g.first, g.first + g.count);
      es.push_back(std::move(e));
      nc = contentOf(es, shift);
    }
    if (mine) {
      c.ref = std::move(nc.node);
      c.sync();
    } else {
      out = replaceSlot(n, dm, nm, bit, std::move(nc), false);
    }
    return true;
  }
  ++added;
  // A node held alone takes the entry in its block where that has room.
  if (mine) {
    const unsigned at = cellIndex(dm, nm, bit);
    if (openCells(n, dm, nm, at, 1)) {
      new (n->entriesAfter(childTotal(dm, nm)) + at) Entry<P>(std::move(e));
      n->datamap = dm | bit;
      return true;
    }
  }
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

// The content n (a bitmap node at `shift` of maps dm and nm) leaves its
// parent's slot with sub at bit in place of what n has there, where that is
// not a copy of n: the keys inline, when they fit the parent's slot and n
// has no child left, or the one collision node n would hold alone.
template <class P>
bool givesWay(const Node<P>* n, Bitmap dm, Bitmap nm, unsigned shift, Bitmap bit, Out<P>& sub, Out<P>& out) {
  if (shift == 0) return false;
  if (gathers(n, dm, nm, bit, sub, slotCapacity(shift - levelBits), out)) return true;
  const Bitmap ndm = (dm & ~bit) | sub.dataBit(bit), nnm = (nm & ~bit) | sub.nodeBit(bit);
  const Bitmap km = childBits(ndm, nnm);
  if (ndm || !std::has_single_bit(km)) return false;
  if (km == bit) {
    if (!sub.node->collision) return false;
    out = std::move(sub);
    return true;
  }
  const Child<P>& c = n->children()[childIndex(dm, nm, km)];
  if (c.datamap | c.nodemap) return false;
  out = Out<P>::of(c.ref);
  return true;
}

// The subtree n (a bitmap node at `shift`, of maps dm and nm) without the
// key k of hash h, in out; false (and out untouched) when the key is absent.
// With steal the caller holds n alone and gives it up: a copy of n moves its
// entries. The maps come from the parent's copy, so that each level's slot
// is read while its header is still coming.
template <class KeyOf, class P, class K>
bool eraseFrom(const Node<P>* n, Bitmap dm, Bitmap nm, unsigned shift, Hash h, const K& k, Out<P>& out,
               bool steal = false) {
  const Bitmap bit = bitAt(h, shift);
  Node<P>* mut = const_cast<Node<P>*>(n);  // replaceSlot copies unless stealing
  Out<P> sub;
  if (dm & bit) {
    const Entry<P>* xs = n->entriesAfter(childTotal(dm, nm)) + cellIndex(dm, nm, bit);
    const unsigned cnt = (nm & bit) ? bucketSize(xs) : 1u;
    unsigned i = 0;
    while (i < cnt && xs[i].hash != h) ++i;
    if (i == cnt || !(KeyOf::key(xs[i].payload) == k)) return false;
    for (unsigned j = 0; j < cnt; ++j)
      if (j != i) sub.add(xs[j]);
  } else if (nm & bit) {
    const Child<P>& cc = n->children()[childAt(dm, nm, h, shift)];
    const Node<P>* c = cc.get();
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
  } else {
    return false;
  }
  if (givesWay(n, dm, nm, shift, bit, sub, out)) return true;
  if (shift == 0 && !((dm | nm) & ~bit) && sub.empty()) {
    out = Out<P>();
    return true;
  }
  out = Out<P>::of(replaceSlot(mut, dm, nm, bit, std::move(sub), steal));
  return true;
}

// Moves the cells from es[from] on, of the slots `range` of a node of maps
// dm and nm, `by` cells towards the front (whose cells there are gone).
template <class P>
void shiftCells(Entry<P>* es, unsigned from, Bitmap dm, Bitmap nm, Bitmap range, unsigned by) noexcept {
  range &= dm;
  if constexpr (Builder<P>::plainEntries) {
    const unsigned n = bitCount(range) + 2 * bitCount(range & nm);
    std::memmove(static_cast<void*>(es + from - by), static_cast<const void*>(es + from), n * sizeof(Entry<P>));
  } else {
    auto relocate = [](Entry<P>& src, Entry<P>* to) {
      new (to) Entry<P>(std::move(src));
      src.~Entry<P>();
    };
    for (unsigned c = from; range; range &= range - 1) {
      if (nm & lowestBit(range)) {
        const bool two = unusedCell(es + c);
        relocate(es[c], es + c - by);
        relocate(es[c + 1], es + c + 1 - by);
        if (two) {
          markUnused(es + c - by);
        } else {
          relocate(es[c + 2], es + c + 2 - by);
        }
        c += bucketCells;
      } else {
        relocate(es[c], es + c - by);
        ++c;
      }
    }
  }
}

// Whether n (a bitmap node at `shift` of maps dm and nm), its slot at bit
// (an entry or a bucket) left with rem keys, gives way to its parent's slot
// (givesWay) or, as the root, leaves nothing.
template <class P>
bool leavesParentSlot(const Node<P>* n, Bitmap dm, Bitmap nm, unsigned shift, Bitmap bit, unsigned rem) noexcept {
  const Bitmap others = (dm | nm) & ~bit, km = childBits(dm, nm);
  if (shift == 0) return !others && !rem;
  if (!km) {
    const unsigned cap = slotCapacity(shift - levelBits);
    if (bitCount(dm & ~bit) + rem > cap) return false;
    return rem + keysIn(n->entriesAfter(0), dm, nm, dm & ~bit) <= cap;
  }
  if (rem || (dm & ~bit) || !std::has_single_bit(km)) return false;
  const Child<P>& c = n->children()[0];
  return !(c.datamap | c.nodemap);
}

// eraseFrom for a subtree the caller gives up (self is left empty or
// holding a node to be released). The nodes self alone holds, from the top
// down, change in place where their shape stays (a child replaced, an entry
// gone from the block) and are rebuilt by moves where it changes; below the
// first shared node the path is copied.
template <class KeyOf, class P, class K>
bool eraseOwned(Ref<P>& self, unsigned shift, Hash h, const K& k, Out<P>& out) {
  Node<P>* n = self.get();
  if (!self.unique()) return eraseFrom<KeyOf>(n, n->datamap, n->nodemap, shift, h, k, out);
  ownChildren(n);
  const Bitmap bit = bitAt(h, shift);
  const Bitmap dm = n->datamap, nm = n->nodemap;
  if (dm & bit) {
    // An entry that goes while the node keeps its place: the cells behind
    // it move up in the same block (the maps say how much of it is used).
    if constexpr (std::is_nothrow_move_constructible_v<Entry<P>>) {
      Entry<P>* es = n->entriesAfter(childTotal(dm, nm));
      const unsigned c = cellIndex(dm, nm, bit);
      Entry<P>* xs = es + c;
      const unsigned cnt = (nm & bit) ? bucketSize(xs) : 1u;
      unsigned i = 0;
      while (i < cnt && xs[i].hash != h) ++i;
      if (i == cnt || !(KeyOf::key(xs[i].payload) == k)) return false;
      if (!leavesParentSlot(n, dm, nm, shift, bit, cnt - 1)) {
        const Bitmap above = ~(bit - 1) & ~bit;
        if (cnt == 1) {
          xs[0].~Entry<P>();
          shiftCells(es, c + 1, dm, nm, above, 1);
          n->datamap = dm & ~bit;
        } else if (cnt == 3) {
          xs[i].~Entry<P>();
          for (unsigned j = i; j < 2; ++j) {
            new (xs + j) Entry<P>(std::move(xs[j + 1]));
            xs[j + 1].~Entry<P>();
          }
          markUnused(xs);
        } else {
          xs[i].~Entry<P>();
          if (i == 0) {
            new (xs) Entry<P>(std::move(xs[1]));
            xs[1].~Entry<P>();
          }
          shiftCells(es, c + bucketCells, dm, nm, above, 2);
          n->nodemap = nm & ~bit;
        }
        out = Out<P>::of(std::move(self));
        return true;
      }
    }
    return eraseFrom<KeyOf>(n, dm, nm, shift, h, k, out, true);
  }
  if (!(nm & bit)) return false;
  Child<P>& c = n->children()[childIndex(dm, nm, bit)];
  if (c->collision) return eraseFrom<KeyOf>(n, dm, nm, shift, h, k, out, true);
  Out<P> sub;
  if (!eraseOwned<KeyOf>(c.ref, shift + levelBits, h, k, sub)) return false;  // self as it was
  if (givesWay(n, dm, nm, shift, bit, sub, out)) return true;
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
// every case (entries, buckets, collision nodes, against each other or
// against a subtree). Keys of equal hash and different keys form a
// collision node holding a's entries first.

template <class KeyOf, class P, class C>
struct Union {
  C& combine;
  Int common = 0;

  // The content of a slot of a node at `shift` holding a's entries as[0, na)
  // and b's bs[0, nb) (entries, a bucket's or a collision node's).
  Out<P> merge(const Entry<P>* as, unsigned na, const Entry<P>* bs, unsigned nb, unsigned shift) {
    if (na == 1 && nb == 1 && as[0].hash == bs[0].hash && KeyOf::key(as[0].payload) == KeyOf::key(bs[0].payload)) {
      ++common;
      return Out<P>::of(Entry<P>{as[0].hash, std::invoke(combine, as[0].payload, bs[0].payload)});
    }
    if (na == 1 && nb == 1) return pairOf(Entry<P>(as[0]), Entry<P>(bs[0]), shift);
    std::vector<Entry<P>> es;
    std::vector<char> used(nb, 0);
    es.reserve(na + nb);
    for (unsigned i = 0; i < na; ++i) {
      unsigned j = 0;
      while (j < nb && !(bs[j].hash == as[i].hash && KeyOf::key(bs[j].payload) == KeyOf::key(as[i].payload))) ++j;
      if (j == nb) {
        es.push_back(as[i]);
      } else {
        used[j] = 1;
        ++common;
        es.push_back(Entry<P>{as[i].hash, std::invoke(combine, as[i].payload, bs[j].payload)});
      }
    }
    for (unsigned j = 0; j < nb; ++j)
      if (!used[j]) es.push_back(bs[j]);
    return contentOf(es, shift);
  }

  // The entries es[0, n) (in trie order; a's when left) into the subtree t,
  // a bitmap node at `shift`.
  Out<P> into(const Entry<P>* es, unsigned n, const Node<P>* t, unsigned shift, bool left) {
    Out<P> out[32];
    Bitmap reached = 0;
    for (unsigned i = 0; i < n; ++i) reached |= bitAt(es[i].hash, shift);
    unsigned i = 0;
    for (Bitmap rest = t->datamap | t->nodemap | reached; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      Slot<P> st = slotOf(t, bit);
      Out<P>& o = out[std::countr_zero(bit)];
      if (!(reached & bit)) {
        o = st.share();
        continue;
      }
      const unsigned lo = i;
      while (i < n && bitAt(es[i].hash, shift) == bit) ++i;
      if (!st) {
        std::vector<Entry<P>> part(es + lo, es + i);
        o = contentOf(part, shift);
      } else if (st.small()) {
        o = left ? merge(es + lo, i - lo, st.entries(), st.count(), shift)
                 : merge(st.entries(), st.count(), es + lo, i - lo, shift);
      } else {
        o = into(es + lo, i - lo, st.child, shift + levelBits, left);
      }
    }
    return assemble(out, shift);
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
      } else if (sa.small() && sb.small()) {
        o = merge(sa.entries(), sa.count(), sb.entries(), sb.count(), shift);
      } else if (sa.small()) {
        o = into(sa.entries(), sa.count(), sb.child, shift + levelBits, true);
      } else if (sb.small()) {
        o = into(sb.entries(), sb.count(), sa.child, shift + levelBits, false);
      } else {
        o = nodes(sa.child, sb.child, shift + levelBits);
      }
    }
    return assemble(out, shift);
  }
};

// ---------------------------------------------------------------------------
// Intersection: the keys of both, with combine(a's, b's), in a's order
// inside a collision node.

template <class KeyOf, class PA, class PB, class PR, class C>
struct Intersection {
  C& combine;
  Int count = 0;

  template <class PX, class PY>
  static const Entry<PY>* match(const Entry<PX>& x, const Slot<PY>& s, unsigned below) {
    if (!s.small()) return findFrom<KeyOf>(s.child, below, x.hash, KeyOf::key(x.payload));
    const Entry<PY>* ys = s.entries();
    for (unsigned j = 0, n = s.count(); j < n; ++j)
      if (ys[j].hash == x.hash && KeyOf::key(ys[j].payload) == KeyOf::key(x.payload)) return ys + j;
    return nullptr;
  }

  Out<PR> nodes(const Node<PA>* a, const Node<PB>* b, unsigned shift) {
    Out<PR> out[32];
    const unsigned below = shift + levelBits;
    for (Bitmap rest = (a->datamap | a->nodemap) & (b->datamap | b->nodemap); rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      Slot<PA> sa = slotOf(a, bit);
      Slot<PB> sb = slotOf(b, bit);
      Out<PR>& o = out[std::countr_zero(bit)];
      if (!sa.small() && !sb.small()) {
        o = nodes(sa.child, sb.child, below);
        continue;
      }
      std::vector<Entry<PR>> es;
      if (sa.small()) {
        const Entry<PA>* xs = sa.entries();
        for (unsigned i = 0, n = sa.count(); i < n; ++i)
          if (const Entry<PB>* y = match(xs[i], sb, below))
            es.push_back(Entry<PR>{xs[i].hash, std::invoke(combine, xs[i].payload, y->payload)});
      } else {
        // a's entries in a's order: those of one hash sit together, in order.
        std::vector<std::pair<const Entry<PA>*, const Entry<PB>*>> found;
        const Entry<PB>* ys = sb.entries();
        for (unsigned j = 0, n = sb.count(); j < n; ++j)
          if (const Entry<PA>* x = match(ys[j], sa, below)) found.emplace_back(x, ys + j);
        std::sort(found.begin(), found.end(),
                  [](const auto& l, const auto& r) { return std::less<const Entry<PA>*>()(l.first, r.first); });
        for (auto& [x, y] : found) es.push_back(Entry<PR>{x->hash, std::invoke(combine, x->payload, y->payload)});
      }
      count += static_cast<Int>(es.size());
      o = contentOf(es, shift);
    }
    return assemble(out, shift);
  }
};

// ---------------------------------------------------------------------------
// Filtering and mapping (shapes kept or shrunk, never re-placed)

// The entries whose payload f maps to a value (f gives a Maybe of PR), in
// the subtree n at `shift`.
template <class P, class PR, class F>
struct MapMaybe {
  F& f;
  Int count = 0;

  Out<PR> node(const Node<P>* n, unsigned shift) {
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
    const Bitmap dm = n->datamap, nm = n->nodemap;
    const Entry<P>* es = n->entriesAfter(n->childCount());
    const Child<P>* cs = n->children();
    unsigned ci = 0;
    for (Bitmap rest = dm | nm; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      Out<PR>& o = out[std::countr_zero(bit)];
      if (dm & bit) {
        const Entry<P>* xs = es + cellIndex(dm, nm, bit);
        for (unsigned i = 0, k = (nm & bit) ? bucketSize(xs) : 1u; i < k; ++i) {
          auto r = std::invoke(f, xs[i].payload);
          if (r) {
            o.add(Entry<PR>{xs[i].hash, std::move(*r)});
            ++count;
          }
        }
      } else {
        o = node(cs[ci++].get(), shift + levelBits);
      }
    }
    return assemble(out, shift);
  }
};

// The entries p accepts; a subtree p keeps whole is shared, not copied.
template <class P, class F>
struct Filter {
  F& p;
  Int count = 0;

  Out<P> node(const Node<P>* n, unsigned shift, bool& same) {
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
    std::uint8_t keep[32] = {};  // per slot, the cells p accepts
    bool all = true;
    const Bitmap dm = n->datamap, nm = n->nodemap;
    const Entry<P>* es = n->entriesAfter(n->childCount());
    const Child<P>* cs = n->children();
    unsigned ci = 0;
    for (Bitmap rest = dm | nm; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      const unsigned at = static_cast<unsigned>(std::countr_zero(bit));
      if (dm & bit) {
        const Entry<P>* xs = es + cellIndex(dm, nm, bit);
        const unsigned k = (nm & bit) ? bucketSize(xs) : 1u;
        for (unsigned i = 0; i < k; ++i) {
          if (std::invoke(p, xs[i].payload)) {
            keep[at] |= static_cast<std::uint8_t>(1u << i);
            ++count;
          }
        }
        all = all && keep[at] == (1u << k) - 1;
      } else {
        bool s = false;
        subs[at] = node(cs[ci++].get(), shift + levelBits, s);
        all = all && s;
      }
    }
    same = all;
    if (all) return Out<P>::of(Ref<P>::share(n));
    for (Bitmap rest = dm; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      const unsigned at = static_cast<unsigned>(std::countr_zero(bit));
      const Entry<P>* xs = es + cellIndex(dm, nm, bit);
      for (unsigned i = 0; i < bucketCells; ++i)
        if (keep[at] & (1u << i)) subs[at].add(xs[i]);
    }
    return assemble(subs, shift);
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
  const Bitmap dm = n->datamap, nm = n->nodemap;
  Builder<PR> b(dm, nm);
  const Entry<P>* es = n->entriesAfter(n->childCount());
  const Child<P>* cs = n->children();
  unsigned c = 0, ci = 0;
  for (Bitmap rest = dm | nm; rest; rest &= rest - 1) {
    const Bitmap bit = lowestBit(rest);
    if (!(dm & bit)) {
      b.child(mapNode<PR>(cs[ci++].get(), f));
    } else if (nm & bit) {
      const unsigned k = bucketSize(es + c);
      for (unsigned i = 0; i < k; ++i) b.entry(Entry<PR>{es[c + i].hash, std::invoke(f, es[c + i].payload)});
      if (k == 2) b.pad();
      c += bucketCells;
    } else {
      b.entry(Entry<PR>{es[c].hash, std::invoke(f, es[c].payload)});
      ++c;
    }
  }
  return b.done();
}

// ---------------------------------------------------------------------------
// Walks. The order: ascending bit position in each node, an entry, a
// bucket (in its order) or a whole subtree per bit, so entries follow their
// hashes read five bits at a time from the lowest; a collision node in its
// stored order.

template <class P, class F>
void forEach(const Node<P>* n, F& f) {
  if (!n) return;
  if (n->collision) {
    const Entry<P>* es = n->entries();
    for (unsigned i = 0; i < n->datamap; ++i) std::invoke(f, es[i].payload);
    return;
  }
  const Bitmap dm = n->datamap, nm = n->nodemap;
  const Entry<P>* es = n->entriesAfter(n->childCount());
  const Child<P>* cs = n->children();
  unsigned c = 0, ci = 0;
  for (Bitmap rest = dm | nm; rest; rest &= rest - 1) {
    const Bitmap bit = lowestBit(rest);
    if (!(dm & bit)) {
      forEach(cs[ci++].get(), f);
    } else if (nm & bit) {
      for (unsigned i = 0, k = bucketSize(es + c); i < k; ++i) std::invoke(f, es[c + i].payload);
      c += bucketCells;
    } else {
      std::invoke(f, es[c++].payload);
    }
  }
}

// The same walk from the last entry to the first.
template <class P, class F>
void forEachReverse(const Node<P>* n, F& f) {
  if (!n) return;
  if (n->collision) {
    const Entry<P>* es = n->entries();
    for (unsigned i = n->datamap; i-- > 0;) std::invoke(f, es[i].payload);
    return;
  }
  const Bitmap dm = n->datamap, nm = n->nodemap;
  const Entry<P>* es = n->entriesAfter(n->childCount());
  const Child<P>* cs = n->children();
  unsigned c = n->cellCount(), ci = n->childCount();
  for (Bitmap rest = dm | nm; rest;) {
    const Bitmap bit = Bitmap(1) << (31 - std::countl_zero(rest));
    rest &= ~bit;
    if (!(dm & bit)) {
      forEachReverse(cs[--ci].get(), f);
    } else if (nm & bit) {
      c -= bucketCells;
      for (unsigned i = bucketSize(es + c); i-- > 0;) std::invoke(f, es[c + i].payload);
    } else {
      std::invoke(f, es[--c].payload);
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
    unsigned ci, c;  // the next child and cell
  };
  void push(const Node<P>* n) noexcept {
    stack_[depth_++] = Frame{n, n->collision ? n->datamap : (n->datamap | n->nodemap), 0, 0};
  }
  void advance() noexcept {
    if (left_) {
      --left_;
      ++cur_;
      return;
    }
    while (depth_ > 0) {
      Frame& f = stack_[depth_ - 1];
      if (!f.rest) {
        --depth_;
        continue;
      }
      const Entry<P>* es = f.n->entriesAfter(f.n->childCount());
      if (f.n->collision) {
        --f.rest;
        cur_ = es + f.c++;
        return;
      }
      const Bitmap bit = lowestBit(f.rest);
      f.rest &= f.rest - 1;
      if (f.n->datamap & bit) {
        cur_ = es + f.c;
        if (f.n->nodemap & bit) {
          left_ = bucketSize(cur_) - 1;
          f.c += bucketCells;
        } else {
          ++f.c;
        }
        return;
      }
      push(f.n->children()[f.ci++].get());
    }
    cur_ = nullptr;
  }

  Frame stack_[maxDepth]{};
  unsigned depth_ = 0;
  unsigned left_ = 0;  // entries of the current bucket after cur_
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
  if (a->collision) {
    const Entry<P>* ea = a->entries();
    const Entry<P>* eb = b->entries();
    if (a->groupHash() != b->groupHash()) return false;
    Group<P> gb{eb, b->datamap, b};
    for (unsigned i = 0; i < a->datamap; ++i) {
      int j = indexIn<KeyOf>(gb, KeyOf::key(ea[i].payload));
      if (j < 0 || !(ea[i].payload == eb[j].payload)) return false;
    }
    return true;
  }
  if (a->nodemap != b->nodemap) return false;
  const Bitmap dm = a->datamap, nm = a->nodemap;
  const Entry<P>* ea = a->entriesAfter(a->childCount());
  const Entry<P>* eb = b->entriesAfter(b->childCount());
  unsigned c = 0;
  for (Bitmap rest = dm; rest; rest &= rest - 1) {
    unsigned k = 1;
    if (nm & lowestBit(rest)) {
      k = bucketSize(ea + c);
      if (bucketSize(eb + c) != k) return false;
    }
    for (unsigned i = c; i < c + k; ++i)
      if (ea[i].hash != eb[i].hash || !(ea[i].payload == eb[i].payload)) return false;
    c += (nm & lowestBit(rest)) ? bucketCells : 1u;
  }
  for (unsigned i = 0, n = a->childCount(); i < n; ++i)
    if (!equal<KeyOf>(a->children()[i].get(), b->children()[i].get())) return false;
  return true;
}

// The layout invariants of a trie of `size` entries: each stored hash is
// hashOf(key) and leads to where its entry sits, no key twice, buckets only
// from bucketShift down, each of two or three keys of different hashes in
// trie order, a collision node holds two or more keys of one hash, no
// subtree below the root holds no more keys than its parent's slot would
// inline (and has no child) or a lone collision node, and each parent's
// copy of a child's bitmaps is the child's. The links of path copies
// (checked while the process has one thread): a node that borrows names a
// base that names it heir, lends nothing itself and has every borrowed
// child at the same bit; a lender is held by more than its heir. Hashes
// every key: for tests. Read only while the process has one thread: a
// lender's link may change when its heir goes on another thread.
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
  if (n->owned != noChild && (n->owned >= 32 || !(n->childMap() & (Bitmap(1) << n->owned)))) return false;
  const Bitmap nk = n->childMap(), ok = o->childMap();
  for (Bitmap rest = n->borrowed(); rest; rest &= rest - 1) {
    const Bitmap bit = lowestBit(rest);
    if (!(ok & bit) || o->children()[slotIndex(ok, bit)].get() != n->children()[slotIndex(nk, bit)].get())
      return false;
  }
  return true;
}

template <class KeyOf, class P, class H>
bool valid(const Node<P>* root, Int size, H&& hashOf) {
  // The keys of the subtree n, or -1 where an invariant fails.
  auto check = [&](auto& self, const Node<P>* n, unsigned shift, Hash prefix) -> Int {
    const Hash mask = shift >= 64 ? ~Hash(0) : (Hash(1) << shift) - 1;
    auto placed = [&](const Entry<P>& e, Hash m, Hash here) {
      return e.hash == static_cast<Hash>(hashOf(KeyOf::key(e.payload))) && (e.hash & m) == here;
    };
    if (!linksHold(n)) return -1;
    if (n->collision) {
      const Entry<P>* es = n->entries();
      if (n->datamap < 2 || shift == 0) return -1;
      for (unsigned i = 0; i < n->datamap; ++i) {
        if (!placed(es[i], mask, prefix) || es[i].hash != es[0].hash) return -1;
        for (unsigned j = 0; j < i; ++j)
          if (KeyOf::key(es[j].payload) == KeyOf::key(es[i].payload)) return -1;
      }
      return n->datamap;
    }
    const Bitmap dm = n->datamap, nm = n->nodemap, km = childBits(dm, nm);
    if (shift > 60 || ((dm & nm) && shift < bucketShift)) return -1;
    if (!(dm | nm)) return -1;
    const Entry<P>* es = n->entriesAfter(n->childCount());
    const Hash m = shift + levelBits >= 64 ? ~Hash(0) : (Hash(1) << (shift + levelBits)) - 1;
    Int keys = 0;
    unsigned c = 0, ci = 0;
    for (Bitmap rest = dm | nm; rest; rest &= rest - 1) {
      const Bitmap bit = lowestBit(rest);
      const Hash here = prefix | (Hash(std::countr_zero(bit)) << shift);
      if (!(dm & bit)) {
        const Child<P>& ch = n->children()[ci++];
        const bool coll = ch->collision;
        if (ch.datamap != (coll ? 0u : ch->datamap) || ch.nodemap != (coll ? 0u : ch->nodemap)) return -1;
        const Int sub = self(self, ch.get(), shift + levelBits, here);
        if (sub < 0) return -1;
        keys += sub;
      } else if (nm & bit) {
        const unsigned k = bucketSize(es + c);
        for (unsigned i = 0; i < k; ++i) {
          if (!placed(es[c + i], m, here)) return -1;
          if (i > 0 && !trieBefore(es[c + i - 1].hash, es[c + i].hash)) return -1;
        }
        keys += k;
        c += bucketCells;
      } else {
        if (!placed(es[c], m, here)) return -1;
        ++keys;
        ++c;
      }
    }
    if (shift > 0) {
      if (!km && keys <= Int(slotCapacity(shift - levelBits))) return -1;
      if (!dm && std::has_single_bit(km) && n->children()[0]->collision) return -1;
    }
    return keys;
  };
  if (!root) return size == 0;
  return check(check, root, 0, 0) == size;
}

}  // namespace strata::hashmap::detail::hamt
