// Short texts on hostile bytes. The first byte picks a target: 0 validates
// the rest (fromByteString) and runs every operation on the text, checking
// them against one another; 1 decodes the binary form; 2 reads the text
// form; 3 calls the support functions and the walks on the raw bytes in an
// exact-size buffer, where nothing may read outside it, holds the UTF-8
// validator's scalar and vector paths to one another, and runs the
// platform's Text readers on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "strata/Data/Compactstring.hpp"
#include "strata/Data/Text/Lazy.hpp"
#include "strata/Data/Text/Validate.hpp"

namespace {

using namespace strata;
namespace cs = strata::compactstring;
using cs::ShortText;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void operations(const ShortText& t) {
  const Int n = cs::length(t);
  check(cs::isValidUtf8(t));
  check(cs::length(cs::reverse(cs::reverse(t))) == n);
  check(cs::reverse(cs::reverse(t)) == t);
  for (Int k : {Int(-1), Int(0), Int(1), n / 2, n, n + 1}) {
    auto h = cs::splitAt(k, t);
    check(cs::append(*h.first, *h.second) == t);
    auto e = cs::splitAtEnd(k, t);
    check(cs::append(*e.first, *e.second) == t);
    check(cs::take(k, t) == *h.first && cs::dropEnd(k, t) == *e.first);
    check(cs::indexMaybe(t, k).has_value() == (k >= 0 && k < n));
    check(cs::indexEndMaybe(t, k).has_value() == (k >= 0 && k < n));
  }
  auto p = [](Char c) { return c % 3 == 0; };
  auto sp = cs::span(p, t);
  check(cs::append(*sp.first, *sp.second) == t);
  auto se = cs::spanEnd(p, t);
  check(cs::append(*se.first, *se.second) == t);
  Int pieces = 0, bytes = 0;
  for (const ShortText& s : cs::split(p, t)) {
    ++pieces;
    bytes += s.size();
  }
  check(pieces >= 1);
  ShortText kept = cs::filter(p, t), dropped = cs::filter([&](Char c) { return !p(c); }, t);
  check(kept.size() + dropped.size() == t.size());
  check(bytes == dropped.size());
  check(cs::isValidUtf8(cs::dropAround(p, t)));
  check(cs::isValidUtf8(cs::intersperse(Char(0xD800), t)));
  check(cs::foldl([](Int a, Char) { return a + 1; }, Int(0), t) == n);
  check(cs::isPrefixOf(cs::take(2, t), t) && cs::isSuffixOf(cs::takeEnd(2, t), t));
  check(cs::fromString(cs::toString(t)) == t);
  check(read<ShortText>(show(t)) == t);
  check(hashable::hash(t) == hashable::hash(t.bytes()));
  auto bin = binary::runPut(binary::put(t));
  auto back = binary::runGetOrFail(binary::get<ShortText>(), bin);
  check(!back.isLeft() && std::get<2>(back.right()) == t);
}

void rawBytes(const std::uint8_t* data, size_t size) {
  auto buf = std::make_unique<std::uint8_t[]>(size);
  if (size) std::memcpy(buf.get(), data, size);
  const std::uint8_t* b = buf.get();
  compactstring_length(b, size);
  // The validator's paths agree with one another, and the chosen one with
  // the sequence walk, on every input; the vector paths also from each
  // offset into it, so that its bytes meet every place of a block.
  const bool valid = platform::detail::text::isValidUtf8Scalar(b, size);
  for (size_t from = 0; from < size && from < 4; ++from) {
    const bool v = platform::detail::text::isValidUtf8Scalar(b + from, size - from);
    check(platform::detail::text::isValidUtf8Avx2(b + from, size - from) == v);
    check(platform::detail::text::isValidUtf8Avx512(b + from, size - from) == v);
  }
  check(text::isValidUtf8(b, size) == valid);
  check(compactstring_is_valid_utf8(b, size) == cs::detail::validateUtf8(b, size));
  check((compactstring_is_valid_utf8(b, size) == 0) == valid);
  // The platform's Text over the same bytes: its repairs, decoding,
  // encoding and chunking agree with one another.
  const std::string_view view(reinterpret_cast<const char*>(b), size);
  const text::Text tx = text::Text::pack(view), lenient = text::decodeUtf8Lenient(bytestring::ByteString::copy(b, Int(size)));
  check(tx == lenient);
  check(text::Text::fromChars(tx.toChars()) == tx);
  check(Int(tx.toChars().size()) == tx.length());
  check(text::lazy::Text::pack(view, 3).toStrict() == tx);
  check(text::lazy::Text::pack(view, 3) == text::lazy::Text::fromStrict(tx));
  compactstring_ascii_length(b, size);
  compactstring_is_ascii(b, size);
  for (std::uint64_t i = 0; i <= 3 && i <= size; ++i) {
    check(compactstring_index_ofs(b, size, i) <= size);
    check(compactstring_index_ofs_rev(b, size, i) <= size);
    compactstring_index_cp(b, size, i);
    compactstring_index_cp_rev(b, size, i);
  }
  if (size) compactstring_ofs_cp_rev(b, size);
  // The modified-UTF-8 pair over a NUL-terminated copy, into exactly the room it asks for.
  auto z = std::make_unique<std::uint8_t[]>(size + 1);
  if (size) std::memcpy(z.get(), data, size);
  z[size] = 0;
  std::int64_t r = compactstring_mutf8_strlen(z.get());
  if (r < 0) {
    auto dst = std::make_unique<std::uint8_t[]>(size_t(-r));
    compactstring_mutf8_trans(z.get(), dst.get());
  }
  // The walks over unchecked bytes.
  ShortText t = cs::fromShortByteStringUnsafe(bytestring::ShortByteString::copy(b, Int(size)));
  auto p = [](Char c) { return c % 2 == 0; };
  check(cs::reverse(t).size() <= t.size());
  check(cs::filter(p, t).size() <= t.size());
  cs::intersperse(U',', t);
  *cs::span(p, t).second;
  *cs::spanEnd(p, t).first;
  for (const ShortText& s : cs::split(p, t)) (void)s;
  for (Char c : cs::toString(t)) (void)c;
  if (auto u = cs::unsnoc(t)) *u->first;
  try {
    cs::dropAround(p, t);
  } catch (const ErrorCall&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 4;
  ++data;
  --size;
  switch (mode) {
    case 0:
      if (auto t = cs::fromByteString(bytestring::ByteString::copy(data, Int(size)))) operations(*t);
      break;
    case 1: {
      auto lbs = bytestring::lazy::ByteString::fromStrict(bytestring::ByteString::copy(data, Int(size)));
      auto r = binary::runGetOrFail(binary::get<ShortText>(), lbs);
      if (!r.isLeft()) check(cs::isValidUtf8(std::get<2>(r.right())));
      break;
    }
    case 2:
      try {
        for (const auto& [t, rest] : readsPrec<ShortText>(0, std::string_view(reinterpret_cast<const char*>(data), size)))
          check(cs::isValidUtf8(t));
      } catch (const IOException&) {
        // A surrogate read from the text form: the encoder refuses it.
      }
      break;
    default:
      rawBytes(data, size);
  }
  return 0;
}
