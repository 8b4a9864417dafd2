// Whole-value decoding of composite types. The first byte picks the type; the
// rest is decoded with decodeOrFail as one chunk and again cut in two at
// positions taken from the input (a hash of it, and its last byte), and the outcomes (success or failure,
// offset, unconsumed length, value or message) must agree. A decoded value is
// re-encoded: the encoding must decode to an equal value that consumes all of
// it, and encoding that value again must give the same bytes. Readers may
// accept byte forms the writers never produce (any non-zero tag, say), so
// the first comparison is between values, not with the input bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "strata/Data/Binary.hpp"

namespace {

using namespace strata;
using namespace strata::binary;

// Equality for the types that have no operator== of their own; everything
// else uses it.
template <class T>
struct Same {
  static bool eq(const T& a, const T& b) { return a == b; }
};

template <class I, class E>
struct Same<array::UArray<I, E>> {
  using A = array::UArray<I, E>;
  static bool eq(const A& a, const A& b) {
    using IA = array::IArray<A>;
    if (!(IA::bounds(a) == IA::bounds(b))) return false;
    Int n = IA::numElements(a);
    if (n != IA::numElements(b)) return false;
    for (Int k = 0; k < n; ++k)
      if (!(IA::unsafeAt(a, k) == IA::unsafeAt(b, k))) return false;
    return true;
  }
};

// A boxed cell's value, or Nothing for a cell no element was read for
// (forcing it raises).
template <class E>
Maybe<E> cellValue(const Lazy<E>& cell) {
  try {
    return cell.force();
  } catch (const ErrorCall&) {
    return Nothing;
  }
}

template <class I, class E>
struct Same<array::Array<I, E>> {
  using A = array::Array<I, E>;
  static bool eq(const A& a, const A& b) {
    using IA = array::IArray<A>;
    if (!(IA::bounds(a) == IA::bounds(b))) return false;
    Int n = IA::numElements(a);
    if (n != IA::numElements(b)) return false;
    for (Int k = 0; k < n; ++k)
      if (!(cellValue(IA::unsafeAt(a, k)) == cellValue(IA::unsafeAt(b, k)))) return false;
    return true;
  }
};

// Whether a decoded value can be written: a boxed array read with a count
// short of its bounds holds cells that raise, and so does its writer.
template <class T>
bool writable(const T&) {
  return true;
}
template <class I, class E>
bool writable(const array::Array<I, E>& a) {
  using IA = array::IArray<array::Array<I, E>>;
  for (Int k = 0; k < IA::numElements(a); ++k)
    if (!cellValue(IA::unsafeAt(a, k))) return false;
  return true;
}

[[noreturn]] void mismatch(const char* what) {
  // The reason goes to stderr so a crash report names the broken property.
  fputs(what, stderr);
  fputc('\n', stderr);
  abort();
}

template <class T>
struct Outcome {
  bool ok = false;
  Int64 offset = 0;
  Int64 restLength = 0;
  String message;
  Maybe<T> value;
};

template <class T>
Outcome<T> run(const lazy::ByteString& in) {
  DecodeResult<T> r = decodeOrFail<T>(in);
  Outcome<T> o;
  if (r.isLeft()) {
    const auto& [rest, off, msg] = r.left();
    o.offset = off;
    o.restLength = rest.length();
    o.message = msg;
  } else {
    const auto& [rest, off, v] = r.right();
    o.ok = true;
    o.offset = off;
    o.restLength = rest.length();
    o.value.emplace(v);
  }
  return o;
}

template <class T>
void sameOutcome(const Outcome<T>& a, const Outcome<T>& b) {
  if (a.ok != b.ok) mismatch("chunking changed success into failure or back");
  if (a.offset != b.offset) mismatch("chunking changed the offset");
  if (a.restLength != b.restLength) mismatch("chunking changed the unconsumed length");
  if (a.ok && !Same<T>::eq(*a.value, *b.value)) mismatch("chunking changed the value");
  if (!a.ok && a.message != b.message) mismatch("chunking changed the failure message");
}

template <class T>
void check(const Word8* body, Int n, Word64 salt) {
  ByteString whole = ByteString::copy(body, n);
  Outcome<T> single = run<T>(lazy::ByteString::fromChunks({whole}));
  if (single.offset < 0 || single.offset > n) mismatch("offset outside the input");
  if (single.ok && single.restLength != n - single.offset) mismatch("rest is not what follows the offset");

  // Two cuts: one from a hash of the bytes, one scaled from the last byte, so
  // the fuzzer can steer it directly.
  Word64 h = 1469598103934665603ULL;
  for (Int i = 0; i < n; ++i) h = (h ^ body[i]) * 1099511628211ULL;
  Int cuts[2] = {Int(h % Word64(n + 1)), Int((salt * Word64(n + 1)) >> 8)};
  for (Int at : cuts) {
    std::vector<ByteString> chunks = {ByteString::copy(body, at), ByteString::copy(body + at, n - at)};
    sameOutcome(single, run<T>(lazy::ByteString::fromChunks(chunks)));
  }

  if (!single.ok || !writable(*single.value)) return;
  lazy::ByteString enc = encode(*single.value);
  Outcome<T> back = run<T>(enc);
  if (!back.ok) mismatch("the encoding of a decoded value does not decode");
  if (back.offset != enc.length() || back.restLength != 0) mismatch("decoding an encoding leaves bytes");
  if (!Same<T>::eq(*single.value, *back.value)) mismatch("an encoding decodes to another value");
  if (!(encode(*back.value) == enc)) mismatch("encoding is not stable");
}

using Types = std::tuple<map::Map<Int, String>, set::Set<Int64>, intmap::IntMap<List<Word8>>,
                         seq::Seq<Maybe<Int>>, tree::Tree<Word8>, NonEmpty<Int>, array::UArray<Int, Int32>,
                         Ratio<Integer>, SomeTypeRep, Version, std::tuple<Integer, Double, Either<String, Bool>>,
                         array::Array<Word8, Maybe<Int16>>, intset::IntSet, Natural, map::Map<Word8, set::Set<Word8>>>;

template <size_t... Is>
void dispatch(size_t which, const Word8* body, Int n, Word64 salt, std::index_sequence<Is...>) {
  ((which == Is ? check<std::tuple_element_t<Is, Types>>(body, n, salt) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr size_t kinds = std::tuple_size_v<Types>;
  Word8 salt = size > 1 ? data[size - 1] : 0;
  dispatch(data[0] % kinds, data + 1, Int(size - 1), salt, std::make_index_sequence<kinds>{});
  return 0;
}
