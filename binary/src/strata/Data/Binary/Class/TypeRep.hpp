// Binary for the run-time type representations: the vector and literal
// enumerations (one byte each), RuntimeRep (a tag from a fixed table, then
// its fields), KindRep (a tag, then its fields), TyCon (package, module,
// name, kind-argument count, kind) and type representations (0: Type; 1: a
// constructor with its kind arguments; 2: an application). SomeTypeRep,
// TypeRep and TypeRepOf<T> share one format.
//
//   Put p = putTypeRep(typeRep<Maybe<Int>>());          // 02, Maybe's form, Int's form
//   Get<SomeTypeRep> g = getSomeTypeRep();              // checks every application's kinds
//   auto r = decodeOrFail<TypeRepOf<Int>>(bytes);       // fails unless the bytes are Int's
//
// Reading rebuilds each application and checks its kinds, with the messages
// below. A decoded representation is data: TypeRepOf<T>'s reader yields T's
// own representation after comparing, never one made from the input.
//
// Nothing decodes into a value that would fail when first used; the decode
// fails instead, so decodeOrFail reports it with its offset: an out-of-range
// VecCount or VecElem byte fails just after the byte (with the enumeration's
// toEnum message); a constructor whose kind
// cannot be instantiated at the decoded kind arguments (a kind variable they
// do not supply) fails just after its kind arguments; a negative count fails
// just after the count. Nesting (a representation, kind, TyCon or RuntimeRep
// inside another) is limited to maxTypeRepNesting levels; a deeper input
// fails with nestingTooDeep, so no reader, writer or text form of a decoded
// value can exhaust the stack.
#pragma once

#include "strata/Data/Binary/Class.hpp"
#include "strata/Kiln/Types.hpp"
#include "strata/Data/Typeable.hpp"

namespace strata::binary {

inline constexpr Int maxTypeRepNesting = 256;

// Failure messages.
inline const String invalidRuntimeRepTag = "Interpix.Binary.putRuntimeRep: invalid tag";
inline const String invalidTypeLitSortTag = "Interpix.Binary.putTypeLitSort: invalid tag";
inline const String invalidKindRepTag = "Interpix.Binary.putKindRep: invalid tag";
inline const String invalidSomeTypeRepTag = "Interpix.Binary.getSomeTypeRep: Invalid SomeTypeRep\n";
inline const String shortKindMismatch = "Interpix.Binary.getSomeTypeRep: Kind mismatch\n";
inline const String nestingTooDeep = "Interpix.Binary: nesting of type representations too deep\n";
// The three-line, four-line and three-line messages with the texts of the
// representations involved.
String nonArrowMessage(const TypeRep& f, const TypeRep& x);
String kindMismatchMessage(const TypeRep& f, const TypeRep& x, const TypeRep& arg);
String typeMismatchMessage(const TypeRep& decoded, const TypeRep& expected);

// Writers.
Put putVecCount(VecCount c);
Put putVecElem(VecElem e);
Put putTypeLitSort(TypeLitSort s);
Put putRuntimeRep(const RuntimeRep& r);
Put putKindRep(const KindRep& k);
Put putTyCon(const typeable::TyCon& c);
Put putTypeRep(const TypeRep& r);

// Readers; the *At forms start at a nesting level (0 at the top).
Get<VecCount> getVecCount();
Get<VecElem> getVecElem();
Get<TypeLitSort> getTypeLitSort();
Get<RuntimeRep> getRuntimeRepAt(Int depth);
Get<KindRep> getKindRepAt(Int depth);
Get<typeable::TyCon> getTyConAt(Int depth);
Get<SomeTypeRep> getSomeTypeRepAt(Int depth);
inline Get<RuntimeRep> getRuntimeRep() { return getRuntimeRepAt(0); }
inline Get<KindRep> getKindRep() { return getKindRepAt(0); }
inline Get<typeable::TyCon> getTyCon() { return getTyConAt(0); }
Get<SomeTypeRep> getSomeTypeRep();
// getSomeTypeRep, then a type-mismatch failure unless it is `expected`.
Get<TypeRep> getTypeRepExpecting(const TypeRep& expected);

template <>
struct Binary<VecCount> : BinaryDefaults<Binary<VecCount>, VecCount> {
  static Put put(const VecCount& c) { return putVecCount(c); }
  static Get<VecCount> get() { return getVecCount(); }
};
template <>
struct Binary<VecElem> : BinaryDefaults<Binary<VecElem>, VecElem> {
  static Put put(const VecElem& e) { return putVecElem(e); }
  static Get<VecElem> get() { return getVecElem(); }
};
template <>
struct Binary<TypeLitSort> : BinaryDefaults<Binary<TypeLitSort>, TypeLitSort> {
  static Put put(const TypeLitSort& s) { return putTypeLitSort(s); }
  static Get<TypeLitSort> get() { return getTypeLitSort(); }
};
template <>
struct Binary<RuntimeRep> : BinaryDefaults<Binary<RuntimeRep>, RuntimeRep> {
  static Put put(const RuntimeRep& r) { return putRuntimeRep(r); }
  static Get<RuntimeRep> get() { return getRuntimeRep(); }
};
template <>
struct Binary<KindRep> : BinaryDefaults<Binary<KindRep>, KindRep> {
  static Put put(const KindRep& k) { return putKindRep(k); }
  static Get<KindRep> get() { return getKindRep(); }
};
template <>
struct Binary<typeable::TyCon> : BinaryDefaults<Binary<typeable::TyCon>, typeable::TyCon> {
  static Put put(const typeable::TyCon& c) { return putTyCon(c); }
  static Get<typeable::TyCon> get() { return getTyCon(); }
};
template <>
struct Binary<SomeTypeRep> : BinaryDefaults<Binary<SomeTypeRep>, SomeTypeRep> {
  static Put put(const SomeTypeRep& r) { return putTypeRep(r.rep()); }
  static Get<SomeTypeRep> get() { return getSomeTypeRep(); }
};
// The unindexed representation: the SomeTypeRep format, unchecked.
template <>
struct Binary<TypeRep> : BinaryDefaults<Binary<TypeRep>, TypeRep> {
  static Put put(const TypeRep& r) { return putTypeRep(r); }
  static Get<TypeRep> get();
};
// The representation of T: reading checks that the bytes are T's.
template <IsTypeable T>
struct Binary<TypeRepOf<T>> : BinaryDefaults<Binary<TypeRepOf<T>>, TypeRepOf<T>> {
  static Put put(const TypeRepOf<T>& r) { return putTypeRep(r.rep()); }
  static Get<TypeRepOf<T>> get() {
    return binary::fmapG([](const TypeRep&) { return TypeRepOf<T>(); }, getTypeRepExpecting(typeRep<T>()));
  }
};

}  // namespace strata::binary
