// The UUID's other forms and interfaces, over the value of Values.hpp: its
// byte-list, byte-string and text forms, its reader, its binary encoding,
// hash, memory layout, reflection and syntax, and draws through a stateful
// generator. No operation here tests or sets version or variant bits except
// the builders, and the parsers report malformed input by an absent result.
//
//   UUID u = fromWords(0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f);
//   String s = toString(u);                          // "00010203-0405-...-0a0b0c0d0e0f"
//   Maybe<UUID> v = fromASCIIBytes(toASCIIBytes(u)); // Just(u)
//   constexpr UUID k = "00010203-0405-0607-0809-0a0b0c0d0e0f"_uuid;  // bad text fails to compile
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#include "strata/Control/Monad/State/Class.hpp"
#include "strata/Data/Binary/Class.hpp"
#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/Uniqueid/Values.hpp"
#include "strata/Basic.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/ByteString.hpp"
#include "strata/Data/ByteString/Lazy.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/Text.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Describe.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/System/Random.hpp"
#include "strata/System/Random/Stateful.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::uniqueid {

// ---- byte and text forms -------------------------------------------------------------------

// The 16 bytes, byte 0 first.
List<Word8> toList(const UUID& u);
// The 16 bytes as one chunk.
bytestring::lazy::ByteString toByteString(const UUID& u);
// Present exactly for 16 bytes; looks no further than a 17th.
Maybe<UUID> fromByteString(const bytestring::lazy::ByteString& b);

bytestring::ByteString toASCIIBytes(const UUID& u);
inline Maybe<UUID> fromASCIIBytes(const bytestring::ByteString& b) noexcept {
  return detail::parseText(b.data(), std::size_t(b.length()));
}
bytestring::lazy::ByteString toLazyASCIIBytes(const UUID& u);
// Reads no further than a 37th byte before deciding on the length.
Maybe<UUID> fromLazyASCIIBytes(const bytestring::lazy::ByteString& b);
text::Text toText(const UUID& u);
Maybe<UUID> fromText(const text::Text& t);

// ---- interface records that live out of line -----------------------------------------------

const DataType& uuidType();
Constr uuidConstr(const UUID& u);
[[noreturn]] void gunfoldError();
syntax::Exp liftUUID(const UUID& u);
TypeRep uuidTypeRep();

}  // namespace strata::uniqueid

// ---- interface implementations -------------------------------------------------------------

namespace strata {

// At any precedence: white space, then the next 36 characters as fromString
// takes them; no parentheses.
template <>
struct Read<uniqueid::UUID> : ReadDefaults<Read<uniqueid::UUID>, uniqueid::UUID> {
  static ReadPrec<uniqueid::UUID> readPrec();
};

template <>
struct Typeable<uniqueid::UUID> {
  static TypeRep typeRep() { return uniqueid::uuidTypeRep(); }
};

// 16 bytes, alignment 4: the fields of the unpacked form, the first three in
// the machine's byte order.
template <>
struct Storable<uniqueid::UUID> {
  static constexpr Int sizeOf() noexcept { return 16; }
  static constexpr Int alignment() noexcept { return 4; }
  template <class B>
  static uniqueid::UUID peekByteOff(Ptr<B> p, Int off) noexcept {
    const char* q = static_cast<const char*>(p.addr) + off;
    Word32 tl;
    Word16 tm, thv;
    std::memcpy(&tl, q, 4);
    std::memcpy(&tm, q + 4, 2);
    std::memcpy(&thv, q + 6, 2);
    Word64 rest;
    std::memcpy(&rest, q + 8, 8);
    return uniqueid::UUID((Word64(tl) << 32) | (Word64(tm) << 16) | thv, uniqueid::detail::bigEndian64(rest));
  }
  template <class B>
  static void pokeByteOff(Ptr<B> p, Int off, const uniqueid::UUID& u) noexcept {
    char* q = static_cast<char*>(p.addr) + off;
    const Word32 tl = Word32(u.word1 >> 32);
    const Word16 tm = Word16(u.word1 >> 16), thv = Word16(u.word1);
    const Word64 rest = uniqueid::detail::bigEndian64(u.word2);
    std::memcpy(q, &tl, 4);
    std::memcpy(q + 4, &tm, 2);
    std::memcpy(q + 6, &thv, 2);
    std::memcpy(q + 8, &rest, 8);
  }
  static uniqueid::UUID peekElemOff(Ptr<uniqueid::UUID> p, Int i) noexcept { return peekByteOff(p, 16 * i); }
  static void pokeElemOff(Ptr<uniqueid::UUID> p, Int i, const uniqueid::UUID& u) noexcept {
    pokeByteOff(p, 16 * i, u);
  }
  static uniqueid::UUID peek(Ptr<uniqueid::UUID> p) noexcept { return peekByteOff(p, 0); }
  static void poke(Ptr<uniqueid::UUID> p, const uniqueid::UUID& u) noexcept { pokeByteOff(p, 0, u); }
};

// A value without inner structure: a constructor named by its text, no fields.
template <>
struct Data<uniqueid::UUID> : DataDefaults<Data<uniqueid::UUID>, uniqueid::UUID> {
  static DataType dataTypeOf() { return uniqueid::uuidType(); }
  static Constr toConstr(const uniqueid::UUID& u) { return uniqueid::uuidConstr(u); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const uniqueid::UUID& u) {
    return z(u);
  }
  // Raises "gunfold".
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr&) -> decltype(z(uniqueid::nil)) {
    uniqueid::gunfoldError();
  }
};

// The state-held generator in any action type with the state capability:
// each draw is one state step that takes the generator and leaves the next.
template <class M>
  requires effectclasses::IsMonadState<M>
struct GenStateOf<M> {
  template <class Fn>
  static auto state(Fn f) {
    return effectclasses::MonadState<M>::state(std::move(f));
  }
};

// Draws two 64-bit words, one after the other, and builds the version-4 UUID
// of their bytes.
template <>
struct Uniform<uniqueid::UUID> {
  template <class M, class Gen>
    requires IsStatefulGen<Gen, M>
  static App<M, uniqueid::UUID> uniformM(const Gen& g) {
    return Monad<M>::bind(strata::uniformWord64<M>(g), [g](Word64 a) {
      return Monad<M>::bind(strata::uniformWord64<M>(g), [a](Word64 b) {
        return Applicative<M>::template pure<uniqueid::UUID>(uniqueid::buildRandom(a, b));
      });
    });
  }
};

}  // namespace strata

namespace strata::binary {
// Word 1 then word 2, each big-endian: the 16 bytes in order.
template <>
struct Binary<uniqueid::UUID> : BinaryDefaults<Binary<uniqueid::UUID>, uniqueid::UUID> {
  static Put put(const uniqueid::UUID& u) {
    Word8 b[16];
    uniqueid::toBytes16(u, b);
    return Put(binary::fixedBytes(b, 16));
  }
  static Get<uniqueid::UUID> get();
  // The direct store of list writers.
  static constexpr Int storeBound(const uniqueid::UUID&) noexcept { return 16; }
  static Word8* store(Word8* p, const uniqueid::UUID& u) noexcept {
    uniqueid::toBytes16(u, p);
    return p + 16;
  }
};
}  // namespace strata::binary

namespace strata::hashable {
// The salted step over the four 32-bit words of toWords, read off the two
// words in place.
template <>
struct Hashable<uniqueid::UUID> : HashableDefaults<Hashable<uniqueid::UUID>, uniqueid::UUID> {
  static constexpr Word64 prime = 0x100000001B3ULL;
  static Int hashWithSalt(Int s, const uniqueid::UUID& u) noexcept {
    Word64 h = Word64(s);
    h = (h * prime) ^ (u.word1 >> 32);
    return Int(rest(h, u));
  }
  static Int hash(const uniqueid::UUID& u) noexcept { return Int(rest(u.word1 >> 32, u)); }

 private:
  static Word64 rest(Word64 h, const uniqueid::UUID& u) noexcept {
    h = (h * prime) ^ (u.word1 & 0xFFFFFFFFULL);
    h = (h * prime) ^ (u.word2 >> 32);
    return (h * prime) ^ (u.word2 & 0xFFFFFFFFULL);
  }
};
}  // namespace strata::hashable

namespace strata::syntax {
// The constructor UUID applied to the integer literals of word 1 and word 2,
// each the word's unsigned value.
template <>
struct Lift<uniqueid::UUID> {
  static Exp lift(const uniqueid::UUID& u) { return uniqueid::liftUUID(u); }
  static TExp<uniqueid::UUID> liftTyped(const uniqueid::UUID& u) { return {lift(u)}; }
};
}  // namespace strata::syntax
