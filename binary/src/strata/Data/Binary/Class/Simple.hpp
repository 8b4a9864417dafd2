// Binary for the unit type (no bytes), Bool (00, 01), Ordering (00 LT, 01
// EQ, 02 GT) and the Bool wrappers All and Any (the Bool's byte). The readers
// reject a byte that names no constructor, just after it.
//
//   runPut(put(GT));                  // 02
//   decode<Bool>(bytes {02})          // fails: "Could not map value 2 to Bool"
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Semigroup.hpp"

namespace strata::binary {

// A one-byte reader through a table: decode(byte) gives Maybe<T>, and a
// Nothing fails with message(byte) just after the byte. Reads in place when
// the chunk holds a byte.
template <class T, class Decode, class Message>
struct ByteMapNode final : GetNode<T> {
  ByteMapNode(Decode d, Message m) : d_(std::move(d)), m_(std::move(m)) {}
  bool fast(Input& in, Slot<T>& out) const override {
    if (in.cur == in.end) return false;
    Maybe<T> v = d_(*in.cur);
    if (!v) return false;
    out.emplace(std::move(*v));
    ++in.cur;
    return true;
  }
  StepCore step(Input& in, void* out) const override {
    if (in.cur != in.end) {
      Word8 w = *in.cur++;
      Maybe<T> v = d_(w);
      if (!v) return StepCore::fail(m_(w));
      slotOf<T>(out).emplace(std::move(*v));
      return StepCore::done();
    }
    Decode d = d_;
    Message m = m_;
    return StepCore::jump(binary::bindG(getWord8(), [d, m](Word8 w) -> Get<T> {
                           Maybe<T> v = d(w);
                           if (v) return binary::pureG(std::move(*v));
                           return binary::fail<T>(m(w));
                         }).owner());
  }
  Decode d_;
  Message m_;
};

template <class T, class Decode, class Message>
Get<T> byteMapped(Decode d, Message m) {
  return binary::makeGet<ByteMapNode<T, Decode, Message>>(std::move(d), std::move(m));
}

// "Could not map value " n " to " what.
String couldNotMap(Word8 n, const char* what);

Get<Bool> getBool();

template <>
struct Binary<Unit> : BinaryDefaults<Binary<Unit>, Unit> {
  static Put put(const Unit&) { return Put(Builder()); }
  static Int storeBound(const Unit&) { return 0; }
  static Word8* store(Word8* p, const Unit&) { return p; }
  static Get<Unit> get() {
    static const Get<Unit> g = binary::pureG(unit);
    return g;
  }
};

template <>
struct Binary<Bool> : BinaryDefaults<Binary<Bool>, Bool> {
  static Put put(const Bool& b) { return Put(builder::singleton(b ? 1 : 0)); }
  static Int storeBound(const Bool&) { return 1; }
  static Word8* store(Word8* p, const Bool& b) {
    *p = b ? 1 : 0;
    return p + 1;
  }
  static Get<Bool> get() { return getBool(); }
};

template <>
struct Binary<Ordering> : BinaryDefaults<Binary<Ordering>, Ordering> {
  static Put put(const Ordering& o) { return Put(builder::singleton(Word8(int(o) + 1))); }
  static Int storeBound(const Ordering&) { return 1; }
  static Word8* store(Word8* p, const Ordering& o) {
    *p = Word8(int(o) + 1);
    return p + 1;
  }
  static Get<Ordering> get();
};

template <>
struct Binary<All> : BinaryDefaults<Binary<All>, All> {
  static Put put(const All& a) { return Binary<Bool>::put(a.getAll); }
  static Int storeBound(const All&) { return 1; }
  static Word8* store(Word8* p, const All& a) { return Binary<Bool>::store(p, a.getAll); }
  static Get<All> get();
};

template <>
struct Binary<Any> : BinaryDefaults<Binary<Any>, Any> {
  static Put put(const Any& a) { return Binary<Bool>::put(a.getAny); }
  static Int storeBound(const Any&) { return 1; }
  static Word8* store(Word8* p, const Any& a) { return Binary<Bool>::store(p, a.getAny); }
  static Get<Any> get();
};

}  // namespace strata::binary
