// The Binary interface: how one value of a type is written (put), read back
// (get) and how a list of them is written (putList). Composite types are
// written as their components in declaration order, with nothing around
// them; the reader must know the type. Counts and lengths are 8-byte
// big-endian Ints; every counted sequence is the count, then its elements.
//
//   Put p = strata::binary::put(Int64(5));            // 8 bytes, big-endian
//   Get<String> g = strata::binary::get<String>();
//   Get<List<Word16>> xs = strata::binary::getMany<Word16>(n);   // n read earlier
//
// A type gets its implementation in one of three ways: an explicit
// specialisation of Binary (with BinaryDefaults<Binary<T>, T> as its base
// for the operations it leaves out), the generic encoding for a type with a
// generic representation (Describe.hpp types get it with no code), or not at
// all. Laws: get reads exactly what put wrote, nothing after it; putList
// writes exactly the bytes of defaultPutList.
//
// The direct store, an optional pair of operations beside put:
//   static Int storeBound(const T&);          // at most this many bytes
//   static Word8* store(Word8* p, const T&);  // put's bytes at p; gives the end
// A writer that has storeBound(x) free bytes calls store and makes no
// builder; a bound above listwrite::storeLimit means "use put" (a long
// string). The fixed-width integers, Bool, Char, Ordering, Float, Double,
// String and every generic type whose fields all have it (listwrite::Storable)
// offer it; list writers and the generic put use it. Law: store writes
// exactly put's bytes, and no more than the bound.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstring>
#include <memory>
#include <optional>
#include <ranges>
#include <tuple>
#include <utility>
#include <vector>

#include "strata/Data/Binary/Get.hpp"
#include "strata/Data/Binary/Put.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Data/List.hpp"
#include "strata/SharedRelease.hpp"

namespace strata::binary {

// No primary definition: a type is Binary when it has a specialisation with
//   static Put put(const T&);
//   static Get<T> get();
//   static Put putList(const List<T>&);   // from BinaryDefaults when absent
template <class T>
struct Binary;

template <class T>
concept IsBinary = requires(const T& x) {
  { Binary<T>::put(x) } -> std::same_as<Put>;
  { Binary<T>::get() } -> std::same_as<Get<T>>;
};

template <IsBinary T>
Put put(const T& x) {
  return Binary<T>::put(x);
}
template <IsBinary T>
Get<T> get() {
  return Binary<T>::get();
}

// ---------------------------------------------------------------------------
// Writing lists: one builder node walks the list and writes straight into the
// buffer, so a list of fixed-width values costs no allocation per element; a
// full buffer costs one node holding the rest of the list.

namespace listwrite {

using bytestring::BuildExec;
using bytestring::BuilderNode;

inline void storeBE64(Word8* p, Word64 v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// The direct store (see the top of this header): a bound above storeLimit
// means "write this value through put".
inline constexpr Int storeLimit = bytestring::maximalCopySize;

template <class Rec, class T>
concept StoresDirectly = requires(Word8* p, const T& x) {
  { Rec::storeBound(x) } -> std::same_as<Int>;
  { Rec::store(p, x) } -> std::same_as<Word8*>;
};

// The ten fixed-width integers: their bytes, most significant first.
template <class T>
concept FixedWidthInt = std::same_as<T, Int> || std::same_as<T, Word> || std::same_as<T, Int8> ||
                        std::same_as<T, Int16> || std::same_as<T, Int32> || std::same_as<T, Int64> ||
                        std::same_as<T, Word8> || std::same_as<T, Word16> || std::same_as<T, Word32> ||
                        std::same_as<T, Word64>;

template <class T>
concept Storable = FixedWidthInt<T> || StoresDirectly<Binary<T>, T>;

template <Storable T>
inline Int storeBound(const T& x) {
  if constexpr (FixedWidthInt<T>) {
    (void)x;
    return Int(sizeof(T));
  } else {
    return Binary<T>::storeBound(x);
  }
}

// Writes x's bytes at p (storeBound(x) <= storeLimit bytes free); gives the end.
template <Storable T>
inline Word8* store(Word8* p, const T& x) {
  if constexpr (FixedWidthInt<T>) {
    using U = std::make_unsigned_t<T>;
    U v = U(x);
    if constexpr (sizeof(U) == 2) v = U(__builtin_bswap16(v));
    else if constexpr (sizeof(U) == 4) v = U(__builtin_bswap32(v));
    else if constexpr (sizeof(U) == 8) v = U(__builtin_bswap64(v));
    std::memcpy(p, &v, sizeof(U));
    return p + sizeof(U);
  } else {
    return Binary<T>::store(p, x);
  }
}

// x's bytes as a builder through the direct store: an inline write up to 8
// bytes, one small node up to 32, a byte string up to storeLimit. Nothing
// for a larger bound: the caller writes it its own way.
template <Storable T>
std::optional<Builder> storedBuilder(const T& x);
Builder storedBytes(const Word8* p, Int n);

// Elem is a store policy (`static constexpr unsigned bound` free bytes
// demanded, `static Word8* store(Word8*, const T&)`), a direct policy
// (`static Int bound(const T&)`, `static Word8* store(Word8*, const T&)`,
// `static Builder build(const T&)` for a bound above storeLimit) or a builder
// policy (`static Builder build(const T&)`).
template <class Elem, class T>
concept StorePolicy = requires(Word8* p, const T& x) {
  { Elem::bound } -> std::convertible_to<unsigned>;
  { Elem::store(p, x) } -> std::same_as<Word8*>;
};
template <class Elem, class T>
concept DirectPolicy = requires(Word8* p, const T& x) {
  { Elem::bound(x) } -> std::same_as<Int>;
  { Elem::store(p, x) } -> std::same_as<Word8*>;
};

// The count in front of a counted list writer's elements, written at cur;
// false when fewer than 8 bytes are free, after asking for them with the
// count kept as the resumed node's state (n + 1).
template <class T>
bool putCount(BuildExec& ex, Word8*& cur, Word64 state, const List<T>& xs) {
  Int64 n = state ? Int64(state - 1) : Int64(strata::length(xs));
  if (ex.end - cur < 8) {
    ex.pushSelf(Word64(n) + 1);
    ex.needMin = 8;
    return false;
  }
  storeBE64(cur, Word64(n));
  cur += 8;
  return true;
}

template <class T, class Elem>
class ListWriteNode final : public BuilderNode {
 public:
  ListWriteNode(List<T> xs, bool counted) : xs_(std::move(xs)), counted_(counted) {}

  // state: 0 at the start; n + 1 once the count n is known but not written.
  Action exec(BuildExec& ex, Word64 state) const override {
    Word8* cur = ex.cur;
    Word8* const end = ex.end;
    if (counted_ && !listwrite::putCount(ex, cur, state, xs_)) return Action::NeedSpace;
    const auto last = xs_.end();
    for (auto it = xs_.begin(); it != last; ++it) {
      if constexpr (StorePolicy<Elem, T>) {
        if (end - cur < Int(Elem::bound)) {
          ex.cur = cur;
          ex.push(bytestring::makeBuilder<ListWriteNode>(it.rest(), false));
          ex.needMin = Int(Elem::bound);
          return Action::NeedSpace;
        }
        cur = Elem::store(cur, *it);
      } else if constexpr (DirectPolicy<Elem, T>) {
        const T& x = *it;
        Int b = Elem::bound(x);
        if (b > storeLimit) {
          if (byBuilder(ex, cur, end, it, last)) return Action::Continue;
          continue;
        }
        if (end - cur < b) {
          ex.cur = cur;
          ex.push(bytestring::makeBuilder<ListWriteNode>(it.rest(), false));
          ex.needMin = b;
          return Action::NeedSpace;
        }
        cur = Elem::store(cur, x);
      } else {
        if (byBuilder(ex, cur, end, it, last)) return Action::Continue;
      }
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  // The element at `it` by its builder: false when it was written inline,
  // true once it and the rest of the list after it are scheduled.
  template <class It>
  static bool byBuilder(BuildExec& ex, Word8*& cur, Word8* end, It& it, const It& last) {
    Builder b = Elem::build(*it);
    if (b.writeInline(cur, end)) return false;
    ex.cur = cur;
    ++it;
    if (it != last) ex.push(bytestring::makeBuilder<ListWriteNode>(it.rest(), false));
    ex.push(std::move(b));
    return true;
  }

  List<T> xs_;
  bool counted_;
};

// Rec's put for each element; stored straight into the buffer when Rec is
// T's own implementation and T has the direct store, or Rec offers one.
template <class T, class Rec>
struct ByRecord {
  static Builder build(const T& x) { return Rec::put(x).unPut().builder; }
};
template <class T, class Rec>
  requires(StoresDirectly<Rec, T> || (std::same_as<Rec, Binary<T>> && Storable<T>))
struct ByRecord<T, Rec> {
  static Builder build(const T& x) { return Rec::put(x).unPut().builder; }
  static Int bound(const T& x) {
    if constexpr (StoresDirectly<Rec, T>) return Rec::storeBound(x);
    else return listwrite::storeBound(x);
  }
  static Word8* store(Word8* p, const T& x) {
    if constexpr (StoresDirectly<Rec, T>) return Rec::store(p, x);
    else return listwrite::store(p, x);
  }
};

template <Storable T>
std::optional<Builder> storedBuilder(const T& x) {
  Int b = storeBound(x);
  if (b > storeLimit) return std::nullopt;
  if (b <= 32) {
    Word8 tmp[32];
    return storedBytes(tmp, store(tmp, x) - tmp);
  }
  Word8* out;
  ByteString s = ByteString::create(b, out);
  Int n = store(out, x) - out;
  return Builder(bytestring::wrappedBytesCopyStep(s.take(n)));
}

}  // namespace listwrite

// The fewest bytes a value of F takes, as far as it is known here (0 when
// not): a bound on how many values a chunk can hold.
template <class F>
constexpr Int minBytes() {
  if constexpr (listwrite::FixedWidthInt<F>) return Int(sizeof(F));
  else if constexpr (std::is_same_v<F, Bool> || std::is_same_v<F, Ordering> || std::is_same_v<F, Char>) return 1;
  else if constexpr (std::is_same_v<F, Double> || std::is_same_v<F, Float>) return 13;  // zero: 00 00000000, exponent
  else if constexpr (std::is_same_v<F, String>) return 8;
  else return 0;
}

// Whether every value Binary<T>'s reader reads takes at least one byte:
// stated by the implementation (`static constexpr bool takesBytes = true;`)
// or known by minBytes. A counted read of such values never repeats a
// value, so it compiles no repetition.
template <class T>
constexpr bool takesBytes() {
  if constexpr (requires { requires Binary<T>::takesBytes; }) {
    return true;
  } else {
    return minBytes<T>() > 0;
  }
}

// The count as an 8-byte Int, then each element written by Elem (see
// listwrite::StorePolicy), in one loop straight into the buffer.
template <class Elem, class T>
Put putCountedList(const List<T>& xs) {
  return Put(bytestring::makeBuilder<listwrite::ListWriteNode<T, Elem>>(xs, true));
}

// The list format every putList matches: the count (walking the whole list),
// then each element by Rec::put. An empty list is eight zero bytes.
template <class T, class Rec = Binary<T>>
Put defaultPutList(const List<T>& xs) {
  return binary::putCountedList<listwrite::ByRecord<T, Rec>>(xs);
}

// T's own list writer, or defaultPutList when its implementation has none.
template <IsBinary T>
Put putList(const List<T>& xs) {
  if constexpr (requires { { Binary<T>::putList(xs) } -> std::same_as<Put>; }) return Binary<T>::putList(xs);
  else return binary::defaultPutList<T>(xs);
}

// a's bytes, then b's. Two fixed writes of at most 8 bytes together become
// one write, so a tag and a small payload cost no node.
Builder appendBuilders(const Builder& a, const Builder& b);
inline Put appendPut(const Put& a, const Put& b) { return Put(appendBuilders(a.unPut().builder, b.unPut().builder)); }
// The n <= 32 bytes at p as one write that demands all n free bytes, so they
// never straddle two buffers; up to 8 bytes it is an inline write.
Builder fixedBytes(const Word8* p, unsigned n);

// The builders of bs[0, n) in order, adjacent fixed writes joined; bs is
// left in an unspecified state.
Builder concatFused(Builder* bs, size_t n);
template <class... Ps>
Put concatPuts(const Ps&... ps) {
  Builder bs[] = {ps.unPut().builder...};
  return Put(concatFused(bs, sizeof...(Ps)));
}

// The count of a random-access container (vector, array, ...), then each
// element by its put: the shape of every container writer.
template <class Container, class E = std::ranges::range_value_t<Container>>
  requires IsBinary<E>
Put putCounted(Container xs) {
  Int64 n = Int64(std::size(xs));
  Builder body = bytestring::forEach(std::move(xs), [](const E& x) { return Binary<E>::put(x).unPut().builder; });
  return Put(bytestring::append(builder::putInt64be(n), body));
}

// ---------------------------------------------------------------------------
// Reading counted sequences. A count comes from the input, so nothing is
// reserved from it: storage grows with the elements actually read, and a
// count larger than the input fails when the input ends. An element reader
// that consumes no bytes gives the same value for every remaining element
// (nothing about the input has changed), so the rest is that value repeated
// rather than a loop that could not end.

// n elements read, then `repeats` further copies of the last one. A list
// reader keeps what it read as parts: the elements are those of `parts` in
// order, then `items` (parts is empty for the other readers). V is the
// vector they are read into: a list reader's is a PartVector.
template <class A, class V = std::vector<A>>
struct Counted {
  V items;
  Int64 repeats = 0;
  std::vector<V> parts;
};

namespace listread {

// What a read of n elements is: the element reader (its node), n, and
// whether to start a new part instead of growing a full one, so that no
// element is copied after its read.
struct Plan {
  std::shared_ptr<const NodeBase> elem;
  Int64 n;
  bool split = false;
};

// A part is closed, never grown, once it holds this many elements.
inline constexpr size_t minPart = 64;

// The elements read so far, of one element type, behind one interface: the
// loop over the reads and its suspension are compiled once, in the library,
// and each element type adds only these few members.
struct Acc {
  virtual ~Acc() = default;
  virtual Int64 size() const = 0;
  // How many of `more` further elements the current part takes without
  // moving. A split reader closes a full part and reserves the next one as
  // large as all the parts before it (within the count): reads then go into
  // place across chunks, a long list is a few parts, allocated a few times,
  // and storage stays within twice what has been read.
  virtual size_t roomFor(const Plan& plan, size_t more) = 0;
  // Appends up to `more` of the element reader's fast reads to the current
  // part; gives how many it appended.
  virtual size_t appendFast(const NodeBase& elem, Input& in, size_t more) = 0;
  // One read by the element reader, or the resumption of a suspended one;
  // a value read goes to the back.
  virtual StepCore readOne(const Plan& plan, Input& in) = 0;
  virtual StepCore resumeOne(const Plan& plan, const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a,
                             bool unique) = 0;
  // The value of the elements read and n - size() repeats into out, moving
  // them out, or the failure of a value they cannot make.
  virtual StepCore finish(Int64 n, void* out) = 0;
  virtual std::unique_ptr<Acc> copy() const = 0;
};

template <class A, class V = std::vector<A>>
struct AccOf final : Acc {
  // What the elements become: the reader's value into out, or a failure.
  using Fin = StepCore (*)(Counted<A, V>&&, void* out);
  explicit AccOf(Fin f) : fin(f) {}
  Fin fin;
  std::vector<V> parts;
  V cur;
  Int64 inParts = 0;

  Int64 size() const override { return inParts + Int64(cur.size()); }
  size_t roomFor(const Plan& plan, size_t more) override {
    if (!plan.split || cur.size() < minPart) return more;
    if (cur.size() == cur.capacity()) {
      inParts += Int64(cur.size());
      parts.push_back(std::move(cur));
      cur = V();
      cur.reserve(size_t(std::min(plan.n - inParts, inParts)));
    }
    return std::min(more, cur.capacity() - cur.size());
  }
  size_t appendFast(const NodeBase& elem, Input& in, size_t more) override {
    size_t before = cur.size();
    binary::appendFast(static_cast<const GetNode<A>&>(elem), in, cur, before + more);
    return cur.size() - before;
  }
  StepCore readOne(const Plan& plan, Input& in) override {
    Slot<A> v;
    StepCore s = binary::runNode(*plan.elem, in, &v);
    if (s.kind == StepKind::Done) push(plan, std::move(*v));
    return s;
  }
  StepCore resumeOne(const Plan& plan, const std::shared_ptr<const ResumeBase>& k, Input& in, Answer a,
                     bool unique) override {
    Slot<A> v;
    StepCore s = binary::resumeG(k, in, a, unique, &v);
    if (s.kind == StepKind::Done) push(plan, std::move(*v));
    return s;
  }
  StepCore finish(Int64 n, void* out) override {
    Int64 got = size();
    return fin(Counted<A, V>{std::move(cur), n - got, std::move(parts)}, out);
  }
  std::unique_ptr<Acc> copy() const override { return std::unique_ptr<Acc>(new AccOf(*this)); }

 private:
  void push(const Plan& plan, A&& v) {
    roomFor(plan, 1);
    cur.push_back(std::move(v));
  }
};

// Reads the elements still to come into acc, then finishes it into out.
StepCore loop(Input& in, const std::shared_ptr<const Plan>& plan, std::unique_ptr<Acc> acc, void* out);

template <class A, class V>
StepCore intoCounted(Counted<A, V>&& c, void* out) {
  slotOf<Counted<A, V>>(out).emplace(std::move(c));
  return StepCore::done();
}

template <class A, class V>
struct CountedNode final : GetNode<Counted<A, V>> {
  explicit CountedNode(std::shared_ptr<const Plan> p) : plan_(std::move(p)) {}
  StepCore step(Input& in, void* out) const override {
    return listread::loop(in, plan_, std::unique_ptr<Acc>(new AccOf<A, V>(&intoCounted<A, V>)), out);
  }
  std::shared_ptr<const Plan> plan_;
};

// A whole counted value read by one node: the count, then the elements, then
// what fin makes of them. The count, the loop and every suspension are the
// library's; a value type adds its node and its fin, an element type its
// accumulator. Plain data, so that no value type compiles a class for it.
struct CountedRead {
  // The element reader, asked for only once a count above 0 is read, so a
  // recursive type (a tree holding a list of trees) builds its reader
  // without looping.
  std::shared_ptr<const NodeBase> (*elem)();
  // An empty accumulator finishing with fin, an AccOf<A>::Fin passed as the
  // plain function pointer type below and cast back by it.
  std::unique_ptr<Acc> (*fresh)(void (*fin)());
  void (*fin)();
  bool split;  // as Plan::split
};

// The count (a negative one fails just after it), then the elements.
StepCore readCounted(Input& in, const CountedRead& r, void* out);

template <class T>
struct CountedReadNode final : GetNode<T> {
  explicit CountedReadNode(CountedRead r) : r_(r) {}
  StepCore step(Input& in, void* out) const override { return listread::readCounted(in, r_, out); }
  CountedRead r_;
};

template <class A>
std::shared_ptr<const NodeBase> elemOf() {
  Get<A> g = Binary<A>::get();
  return g.owner();
}
template <class A, class V>
std::unique_ptr<Acc> freshAcc(void (*fin)()) {
  return std::unique_ptr<Acc>(new AccOf<A, V>(reinterpret_cast<typename AccOf<A, V>::Fin>(fin)));
}

// The reader of a count and that many Binary<A> elements, made into a T by
// fin.
template <class T, class A, class V>
Get<T> countedBy(StepCore (*fin)(Counted<A, V>&&, void*), bool split) {
  return binary::makeGet<CountedReadNode<T>>(
      CountedRead{&elemOf<A>, &freshAcc<A, V>, reinterpret_cast<void (*)()>(fin), split});
}

template <class A, class V = std::vector<A>>
Get<Counted<A, V>> counted(Int64 n, Get<A> g, bool split);

}  // namespace listread

// The message of a negative count, as a decoder failure just after it.
String negativeCount(Int64 n);

// n elements of g in order (n >= 0; a negative n fails with negativeCount).
template <class A, class V>
Get<Counted<A, V>> listread::counted(Int64 n, Get<A> g, bool split) {
  if (n < 0) return binary::fail<Counted<A, V>>(negativeCount(n));
  if (n == 0) return binary::pureG(Counted<A, V>{});
  auto plan = strata::makeShared<const listread::Plan>(listread::Plan{g.owner(), n, split});
  return binary::makeGet<listread::CountedNode<A, V>>(std::move(plan));
}
template <class A>
Get<Counted<A>> getCounted(Int64 n, Get<A> g) {
  return listread::counted(n, std::move(g), false);
}

namespace listread {
// The parts read, then the items, each one packed segment, nothing copied.
template <class A>
List<A> adoptParts(Counted<A, PartVector<A>>&& c) {
  c.parts.push_back(std::move(c.items));
  return List<A>::fromPagedVectors(std::move(c.parts));
}
}  // namespace listread

// The elements as a list: each part one packed segment, nothing copied.
template <class A>
List<A> toList(Counted<A, PartVector<A>> c) {
  Maybe<A> last;
  if (c.repeats > 0) last = c.items.empty() ? c.parts.back().back() : c.items.back();
  List<A> xs = listread::adoptParts(std::move(c));
  if (c.repeats == 0) return xs;
  return append(std::move(xs), replicate(Int(c.repeats), std::move(*last)));
}

// Elements that take no bytes, repeated past this many, fail a reader that
// must hold them all at once.
inline constexpr Int64 maxRepeatedElements = Int64(1) << 20;
String tooManyRepeated(Int64 n);

// The repeats written out into c.items (a reader with no parts); false when
// they are too many to hold.
template <class A>
bool expandRepeats(Counted<A>& c) {
  if (c.repeats > maxRepeatedElements) return false;
  if (c.repeats > 0) c.items.insert(c.items.end(), size_t(c.repeats), A(c.items.back()));
  return true;
}

template <class A>
Get<std::vector<A>> toVectorG(Get<Counted<A>> g) {
  return binary::bindG(std::move(g), [](Counted<A> c) -> Get<std::vector<A>> {
    Int64 n = Int64(c.items.size()) + c.repeats;
    if (!binary::expandRepeats(c)) return binary::fail<std::vector<A>>(tooManyRepeated(n));
    return binary::pureG(std::move(c.items));
  });
}

// The list reader: n elements by g. getMany<T>(n) uses T's get.
template <class A>
Get<List<A>> getManyWith(Int64 n, Get<A> g) {
  return binary::fmapG([](Counted<A, PartVector<A>> c) { return binary::toList(std::move(c)); },
                       listread::counted<A, PartVector<A>>(n, std::move(g), true));
}
template <IsBinary T>
Get<List<T>> getMany(Int64 n) {
  return binary::getManyWith(n, Binary<T>::get());
}
// The same into a vector, for readers that build a container from it.
template <class A>
Get<std::vector<A>> getManyVector(Int64 n, Get<A> g) {
  return binary::toVectorG(binary::getCounted(n, std::move(g)));
}

// The Int reader: 8 bytes, big-endian, two's complement.
Get<Int> getInt();
// A count or length: the Int reader, failing on a negative value just after it.
Get<Int64> getCount();

// A count, then that many elements: the format of Binary<List<T>>.
template <class A>
Get<List<A>> getListWith(Get<A> g) {
  return binary::bindG(getCount(), [g = std::move(g)](Int64 n) { return binary::getManyWith(n, g); });
}
namespace listread {
[[noreturn]] void repeatedTakingBytes();

// The list of a counted read of Binary<A> values.
template <class A>
List<A> listOf(Counted<A, PartVector<A>>&& c) {
  if constexpr (takesBytes<A>()) {
    if (c.repeats > 0) listread::repeatedTakingBytes();
    return listread::adoptParts(std::move(c));
  } else {
    return binary::toList(std::move(c));
  }
}
template <class A>
StepCore intoList(Counted<A, PartVector<A>>&& c, void* out) {
  slotOf<List<A>>(out).emplace(listread::listOf(std::move(c)));
  return StepCore::done();
}
}  // namespace listread

// T's get is asked for only once the count is read, so a recursive type (a
// tree holding a list of trees) builds its reader without looping.
template <IsBinary T>
Get<List<T>> getList() {
  return listread::countedBy<List<T>, T>(&listread::intoList<T>, true);
}
template <class A>
Get<std::vector<A>> getVectorWith(Get<A> g) {
  return binary::bindG(getCount(), [g = std::move(g)](Int64 n) { return binary::getManyVector(n, g); });
}

// The counted Int list reader: n Ints, the count read by the caller.
Get<List<Int>> getIntList(Int64 n);

// ---------------------------------------------------------------------------
// Reading several values in a row into a tuple, each reader run on the input
// the one before left: one node for the whole run, reading in place while
// the chunk holds the bytes (tuples, and the fields of a generic record).

namespace sequence {

// The readers of a run of N values, owned as their untyped nodes: one
// class per count, whatever the value types.
template <size_t N>
struct Plan {
  std::array<std::shared_ptr<const NodeBase>, N> owners;
  std::array<const NodeBase*, N> nodes{};  // those of owners
  // Released as a Get releases its node, so no depth of readers recurses.
  ~Plan() {
    for (auto& o : owners) releaseShared(std::move(o));
  }
};

// The slot of value I, and the slots of a run: a plain aggregate, where a
// std::tuple of them costs the compiler a dozen classes per run type.
template <size_t I, class A>
struct Field {
  Slot<A> v;
};
template <class Is, class... As>
struct Fields;
template <size_t... I, class... As>
struct Fields<std::index_sequence<I...>, As...> : Field<I, As>... {};

// The values read so far, behind one interface, so that the loop over the
// readers and its suspension are compiled once rather than per field of
// every tuple type.
struct State {
  const NodeBase* const* nodes = nullptr;
  size_t count = 0;
  virtual void* slot(size_t i) = 0;
  // The value built from the values into out (a slot of the built type).
  virtual void finish(void* out) = 0;
  // This state on the heap, moved out of this one or copied.
  virtual std::shared_ptr<State> keep(bool moveOut) = 0;

 protected:
  ~State() = default;
};

// Runs the readers from i on; `owner` holds st when it is on the heap.
StepCore runFields(Input& in, State& st, std::shared_ptr<State> owner, size_t i, void* out);

template <class R, class... As>
R construct(As&&... xs) {
  return R(std::move(xs)...);
}

// R built by b from the values, each moved out of its slot.
template <class R, class... As, size_t... I>
R buildFrom(R (*b)(As&&...), Fields<std::index_sequence<I...>, As...>& vals) {
  return b(std::move(*static_cast<Field<I, As>&>(vals).v)...);
}

// R is built by `build` from the values, each moved out of its slot.
template <class R, class... As>
struct StateOf final : State {
  using Is = std::index_sequence_for<As...>;
  using Build = R (*)(As&&...);
  StateOf(std::shared_ptr<const Plan<sizeof...(As)>> p, Build b) : plan(std::move(p)), build(b) {
    nodes = plan->nodes.data();
    count = sizeof...(As);
  }
  std::shared_ptr<const Plan<sizeof...(As)>> plan;
  Build build;
  Fields<Is, As...> vals;
  void* slot(size_t i) override { return slots(Is{})[i]; }
  void finish(void* out) override { slotOf<R>(out).emplace(sequence::buildFrom(build, vals)); }
  std::shared_ptr<State> keep(bool moveOut) override {
    if (moveOut) return strata::makeSharedAs<State, StateOf>(std::move(*this));
    return strata::makeSharedAs<State, StateOf>(*this);
  }
  template <size_t... I>
  std::array<void*, sizeof...(As)> slots(std::index_sequence<I...>) {
    return {static_cast<void*>(&static_cast<Field<I, As>&>(vals).v)...};
  }
};

// Every value read on its fast path into vals, or false with in as it was.
template <class... As, size_t... I>
bool fastFields(Input& in, const NodeBase* const* nodes, Fields<std::index_sequence<I...>, As...>& vals) {
  const Word8* start = in.cur;
  if ((static_cast<const GetNode<As>*>(nodes[I])->fast(in, static_cast<Field<I, As>&>(vals).v) && ...)) return true;
  in.cur = start;
  return false;
}

template <class R, class... As>
struct SeqNode final : GetNode<R> {
  using St = StateOf<R, As...>;
  SeqNode(std::shared_ptr<const Plan<sizeof...(As)>> p, typename St::Build b) : plan_(std::move(p)), build_(b) {}
  bool fast(Input& in, Slot<R>& out) const override {
    Fields<typename St::Is, As...> vals;
    if (!sequence::fastFields(in, plan_->nodes.data(), vals)) return false;
    out.emplace(sequence::buildFrom(build_, vals));
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    St st(plan_, build_);
    return sequence::runFields(in, st, nullptr, 0, out);
  }
  std::shared_ptr<const Plan<sizeof...(As)>> plan_;
  typename St::Build build_;
};

template <class R>
struct EmptySeqNode final : GetNode<R> {
  explicit EmptySeqNode(R (*b)()) : build_(b) {}
  bool fast(Input&, Slot<R>& out) const override {
    out.emplace(build_());
    return true;
  }
  StepCore step(Input&, void* out) const override {
    slotOf<R>(out).emplace(build_());
    return StepCore::done();
  }
  R (*build_)();
};

}  // namespace sequence

// The values of gs in order, made into an R by build: one node for the run,
// which reads each value in place while the chunk holds its bytes.
template <class R, class... As>
Get<R> getSequenceWith(R (*build)(As&&...), Get<As>... gs) {
  if constexpr (sizeof...(As) == 0) {
    return binary::makeGet<sequence::EmptySeqNode<R>>(build);
  } else {
    auto plan = strata::makeShared<sequence::Plan<sizeof...(As)>>();
    plan->owners = {gs.owner()...};
    for (size_t i = 0; i < sizeof...(As); ++i) plan->nodes[i] = plan->owners[i].get();
    return binary::makeGet<sequence::SeqNode<R, As...>>(std::shared_ptr<const sequence::Plan<sizeof...(As)>>(std::move(plan)),
                                                        build);
  }
}

// The values of gs in order, as one tuple.
template <class... As>
Get<std::tuple<As...>> getSequence(Get<As>... gs) {
  return binary::getSequenceWith<std::tuple<As...>, As...>(&sequence::construct<std::tuple<As...>, As...>, std::move(gs)...);
}

// Rebuilding a decoded value through an operation that can raise (a fraction
// with a zero denominator, array bounds): the raised error becomes a decoder
// failure just after the bytes read, so decodeOrFail reports it as a value.
template <class A, class F, class B = std::invoke_result_t<F, A>>
Get<B> rebuildOrFail(Get<A> g, F f) {
  return binary::bindG(std::move(g), [f = std::move(f)](A a) -> Get<B> {
    try {
      return binary::pureG<B>(f(std::move(a)));
    } catch (const SomeException& e) {
      return binary::fail<B>(String(e.what()));
    }
  });
}

// ---------------------------------------------------------------------------
// The defaults. put and get go through the generic encoding (Kiln/Generics.hpp of
// this module) for a type with a generic representation; putList is
// defaultPutList through Self, so a type that replaces put changes its list
// writer too.

template <class Rep>
struct GBinaryPut;
template <class Rep>
struct GBinaryGet;

template <class T>
concept GenericEncodable = generics::IsGeneric<T>;

template <class T>
Put genericPut(const T& x);
template <class T>
Get<T> genericGet();

template <class Self, class T>
struct BinaryDefaults {
  static Put put(const T& x)
    requires GenericEncodable<T>
  {
    return genericPut<T>(x);
  }
  static Get<T> get()
    requires GenericEncodable<T>
  {
    return genericGet<T>();
  }
  static Put putList(const List<T>& xs) { return binary::defaultPutList<T, Self>(xs); }
};

}  // namespace strata::binary

#include "strata/Data/Binary/Class/Integral.hpp"
#include "strata/Data/Binary/Class/Text.hpp"
#include "strata/Data/Binary/Class/Simple.hpp"
#include "strata/Data/Binary/Class/ByteStrings.hpp"
#include "strata/Data/Binary/Class/Numbers.hpp"
#include "strata/Data/Binary/Class/Optional.hpp"
#include "strata/Data/Binary/Class/Wrappers.hpp"
#include "strata/Data/Binary/Class/Tuples.hpp"
#include "strata/Data/Binary/Generic.hpp"
