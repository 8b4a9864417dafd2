/*
 * Converts between a constructor's position and its big-endian tag. Writer and reader both take
 * the width from tagWidth(size) and halve the constructor range in the same way, so they must
 * change together.
 */
#include "strata/Data/Binary/Generic.hpp"

namespace strata::binary {

Builder tagBuilder(Int width, Word64 code) {
  switch (width) {
    case 1: return builder::singleton(Word8(code));
    case 2: return builder::putWord16be(Word16(code));
    case 4: return builder::putWord32be(Word32(code));
    default: return builder::putWord64be(code);
  }
}

Put putConstructorTag(Word64 size, Word64 index) {
  // The descent: a left run keeps the code, a right run adds the left's size.
  Word64 code = 0;
  for (Word64 n = size; n > 1;) {
    generics::SumStep s = generics::sumStep(n, index);
    if (!s.left) code += generics::leftRunSize(n);
    n = s.size;
    index = s.index;
  }
  return Put(tagBuilder(tagWidth(size), code));
}

// Mirrors tagBuilder: a width other than 1, 2 or 4 means eight bytes.
Get<Word64> getTagOfWidth(Int width) {
  switch (width) {
    case 1: {
      static const Get<Word64> g = fmapG([](Word8 w) { return Word64(w); }, getWord8());
      return g;
    }
    case 2: {
      static const Get<Word64> g = fmapG([](Word16 w) { return Word64(w); }, getWord16be());
      return g;
    }
    case 4: {
      static const Get<Word64> g = fmapG([](Word32 w) { return Word64(w); }, getWord32be());
      return g;
    }
    default:
      return getWord64be();
  }
}

Get<Word64> getConstructorTag(Word64 size) {
  return bindG(getTagOfWidth(tagWidth(size)), [size](Word64 tag) -> Get<Word64> {
    // Without this test the descent would still end somewhere: tag 9 of 5 would give position 4.
    if (tag >= size) return fail<Word64>(unknownConstructor);
    // The descent by the tag reaches the constructor at that position.
    Word64 pos = 0;
    // Tag 3 of 5: half 2 leaves pos 2, code 1, n 3; half 1 leaves pos 3, code 0, n 2; then n
    // becomes 1 and pos stays 3.
    for (Word64 code = tag, n = size; n > 1;) {
      Word64 half = n >> 1;
      if (code < half) {
        n = half;
      } else {
        pos += half;
        code -= half;
        n -= half;
      }
    }
    return pureG(pos);
  });
}

}  // namespace strata::binary
