// Binary for the ten fixed-width integers: exactly their bytes, most
// significant first, two's complement for the signed ones. Int and Int64 (Word
// and Word64) write the same bytes. Lists of them move in runs: the writer
// byte-swaps each packed run of the list straight into the buffer, and the
// reader (a run reader of Get.hpp) each input chunk into a part of the list
// it builds.
//
//   runPut(put(Int16(-32768)));                 // 80 00
//   runPut(putList(List<Word16>{1, 2}));        // count 2, then 00 01 00 02
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

#include "strata/Data/Binary/Class.hpp"

namespace strata::binary {

namespace fixedwidth {

template <class T>
using Bits = std::make_unsigned_t<T>;

template <class T>
inline Builder builderBE(T x) {
  return Builder::write(Word64(readers::swapBE(Bits<T>(x))), sizeof(T), sizeof(T));
}

// n elements of src, most significant byte first, at p.
template <class T>
inline void storeRunBE(Word8* p, const T* src, size_t n) {
  readers::swapRun<sizeof(T)>(p, reinterpret_cast<const Word8*>(src), n);
}

// The count, then the elements run by run: as many of a run as the buffer
// holds in one loop; a full buffer costs one node holding the rest.
template <class T>
class PutListBE final : public bytestring::BuilderNode {
 public:
  PutListBE(List<T> xs, bool counted) : xs_(std::move(xs)), counted_(counted) {}

  // state: 0 at the start; n + 1 once the count n is known but not written.
  Action exec(bytestring::BuildExec& ex, Word64 state) const override {
    Word8* cur = ex.cur;
    Word8* const end = ex.end;
    if (counted_ && !listwrite::putCount(ex, cur, state, xs_)) return Action::NeedSpace;
    for (auto it = xs_.begin(); it != xs_.end();) {
      std::span<const T> run = it.run();
      size_t n = std::min(run.size(), size_t(end - cur) / sizeof(T));
      storeRunBE(cur, run.data(), n);
      cur += n * sizeof(T);
      it.skip(n);
      if (n < run.size()) {
        ex.cur = cur;
        ex.push(bytestring::makeBuilder<PutListBE>(it.rest(), false));
        ex.needMin = Int(sizeof(T));
        return Action::NeedSpace;
      }
    }
    ex.cur = cur;
    return Action::Continue;
  }

 private:
  List<T> xs_;
  bool counted_;
};

template <class T>
Get<T> readerBE() {
  static const Get<T> g = binary::fixedRunReader<T, true>();
  return g;
}

template <class T>
struct Impl {
  static Put put(const T& x) { return Put(builderBE(x)); }
  static Get<T> get();
  static Put putList(const List<T>& xs);
};

template <class T>
Get<T> Impl<T>::get() {
  return readerBE<T>();
}
template <class T>
Put Impl<T>::putList(const List<T>& xs) {
  return Put(bytestring::makeBuilder<PutListBE<T>>(xs, true));
}

// The reader and list writer of each type are compiled once, in the library.
extern template struct Impl<Int>;
extern template struct Impl<Word>;
extern template struct Impl<Int8>;
extern template struct Impl<Int16>;
extern template struct Impl<Int32>;
extern template struct Impl<Int64>;
extern template struct Impl<Word8>;
extern template struct Impl<Word16>;
extern template struct Impl<Word32>;
extern template struct Impl<Word64>;

}  // namespace fixedwidth

template <> struct Binary<Int> : fixedwidth::Impl<Int> {};
template <> struct Binary<Word> : fixedwidth::Impl<Word> {};
template <> struct Binary<Int8> : fixedwidth::Impl<Int8> {};
template <> struct Binary<Int16> : fixedwidth::Impl<Int16> {};
template <> struct Binary<Int32> : fixedwidth::Impl<Int32> {};
template <> struct Binary<Int64> : fixedwidth::Impl<Int64> {};
template <> struct Binary<Word8> : fixedwidth::Impl<Word8> {};
template <> struct Binary<Word16> : fixedwidth::Impl<Word16> {};
template <> struct Binary<Word32> : fixedwidth::Impl<Word32> {};
template <> struct Binary<Word64> : fixedwidth::Impl<Word64> {};

}  // namespace strata::binary
