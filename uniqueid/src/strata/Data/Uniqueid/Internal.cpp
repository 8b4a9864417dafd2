#include "strata/Data/Uniqueid/Internal.hpp"

#include <memory>
#include <vector>

#include "strata/NodePool.hpp"
#include "strata/Text/ParserCombinators/ReadP.hpp"
#include "strata/Text/Read/Lex.hpp"
#include "strata/Kiln/ParserMachine.hpp"

namespace strata::uniqueid {

using bytestring::ByteString;
namespace lazy = bytestring::lazy;

List<Word8> toList(const UUID& u) {
  std::vector<Word8> bytes(16);
  toBytes16(u, bytes.data());
  return List<Word8>(bytes);
}

lazy::ByteString toByteString(const UUID& u) {
  Word8* out;
  ByteString b = ByteString::create(16, out);
  toBytes16(u, out);
  return lazy::ByteString::fromStrict(b);
}

namespace {
// Gathers exactly n bytes from the front of a lazy string into out; false
// when it ends sooner or goes on past them. Past the n-th byte it forces one
// more chunk only, to learn whether a further byte exists.
bool exactBytes(const lazy::ByteString& s, Word8* out, Int n) {
  Int have = 0;
  const lazy::Chunks cs = s.chunks();
  auto it = cs.begin();
  for (; it != cs.end() && have < n; ++it) {
    const Int len = it->length();
    if (have + len > n) return false;
    if (len > 0) std::memcpy(out + have, it->data(), size_t(len));
    have += len;
  }
  while (it != cs.end() && it->length() == 0) ++it;
  return have == n && it == cs.end();
}
}  // namespace

Maybe<UUID> fromByteString(const lazy::ByteString& b) {
  Word8 bytes[16];
  if (!exactBytes(b, bytes, 16)) return Nothing;
  return fromBytes16(bytes);
}

String toString(const UUID& u) {
  String s(36, '\0');
  detail::writeText(u, s.data());
  return s;
}

namespace {
// The 36 bytes and their owner's count in one block of the platform's node
// pool: a pointer pop and push where the general heap costs more than
// writing the text. The one-block case takes the pool's inline paths, so
// neither end calls into the platform library.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(strata::kiln::poolAllocateOf<sizeof(T)>());
    return static_cast<T*>(strata::kiln::poolAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { strata::kiln::poolRelease(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};
struct TextBytes {
  Word8 b[36];
};
}  // namespace

ByteString toASCIIBytes(const UUID& u) {
  // Every byte is written next, so the block is left uninitialised.
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  auto block = std::allocate_shared_for_overwrite<TextBytes>(PoolAllocator<TextBytes>());
#else
  auto block = std::allocate_shared<TextBytes>(PoolAllocator<TextBytes>());
#endif
  Word8* out = block->b;
  detail::writeText(u, reinterpret_cast<char*>(out));
  return ByteString(std::shared_ptr<const void>(std::move(block), out), out, 36);
}

lazy::ByteString toLazyASCIIBytes(const UUID& u) { return lazy::ByteString::fromStrict(toASCIIBytes(u)); }

Maybe<UUID> fromLazyASCIIBytes(const lazy::ByteString& b) {
  Word8 bytes[36];
  if (!exactBytes(b, bytes, 36)) return Nothing;
  return detail::parseText(bytes, 36);
}

text::Text toText(const UUID& u) {
  ByteString b = toASCIIBytes(u);
  return text::Text::unsafeFromUtf8(b.storage(), b.data(), b.length());
}

Maybe<UUID> fromText(const text::Text& t) {
  if (t.null()) return Nothing;
  return detail::parseText(t.units(), std::size_t(t.lengthWord8()));
}

const DataType& uuidType() {
  static const DataType t = mkNoRepType("Data.Uniqueid.UUID");
  return t;
}

Constr uuidConstr(const UUID& u) { return mkNamedConstr(uuidType(), toString(u), "fixity"); }

void gunfoldError() { error("gunfold"); }

syntax::Exp liftUUID(const UUID& u) {
  using namespace syntax;
  const Exp con = conE(Name::global("UUID", "uniqueid", "Data.Uniqueid.Internal"));
  return appE(appE(con, litE(integerL(Integer(u.word1)))), litE(integerL(Integer(u.word2))));
}

TypeRep uuidTypeRep() {
  static const TypeRep r(typeable::TyCon("uniqueid", "Data.Uniqueid.Internal", "UUID"));
  return r;
}

}  // namespace strata::uniqueid

namespace strata {

ReadPrec<uniqueid::UUID> Read<uniqueid::UUID>::readPrec() {
  // White space, then up to 36 characters: fewer when the input ends, and
  // then fromString fails on them.
  static const ReadPrec<uniqueid::UUID> p = readprec::lift(readp::scanner([](std::string_view s) -> Maybe<std::pair<uniqueid::UUID, Int>> {
    std::size_t i = lex::spaceBytes(s);
    const std::size_t start = i;
    Char c;
    for (int k = 0; k < 36 && i < s.size(); ++k) i += std::size_t(kiln::readp::decodeAt(s, i, c));
    Maybe<uniqueid::UUID> u = uniqueid::fromString(s.substr(start, i - start));
    if (!u) return Nothing;
    return std::pair<uniqueid::UUID, Int>(*u, Int(i));
  }));
  return p;
}

}  // namespace strata

namespace strata::binary {

Get<uniqueid::UUID> Binary<uniqueid::UUID>::get() {
  static const Get<uniqueid::UUID> g = binary::fmapG(
      [](std::tuple<Word64, Word64> t) { return uniqueid::UUID(std::get<0>(t), std::get<1>(t)); },
      binary::getSequence(getWord64be(), getWord64be()));
  return g;
}

}  // namespace strata::binary
