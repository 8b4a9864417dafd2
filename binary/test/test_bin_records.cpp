// The interface records of the decoder, the encoder and the encoded types,
// as generic code finds them, and a few each type must not have.
#include "test_class_support.hpp"
#include "test_bin_support.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata::binary::test {
namespace test_bin_records {

using bintest::bs;

using G = TyCon<Get>;
static_assert(IsFunctor<G> && IsApplicative<G> && IsMonad<G> && IsMonadFail<G>);
static_assert(IsAlternative<G> && IsMonadPlus<G>);
static_assert(!IsFoldable<G> && !IsTraversable<G> && !IsSemigroup<Get<String>>);

using ID = TyCon<internal::Decoder>;
static_assert(IsFunctor<ID> && !IsApplicative<ID> && IsShow<internal::Decoder<Int>>);
static_assert(!IsFunctor<TyCon<Decoder>> && !IsApplicative<TyCon<Decoder>>);

using P = TyCon<PutM>;
static_assert(IsFunctor<P> && IsApplicative<P> && IsMonad<P>);
static_assert(!IsMonadFail<P> && !IsAlternative<P> && !IsFoldable<P>);
static_assert(IsSemigroup<Put> && IsMonoid<Put> && !IsSemigroup<PutM<Int>>);

// The standard types with an encoding, and types that have none.
static_assert(IsBinary<Unit> && IsBinary<Bool> && IsBinary<Ordering> && IsBinary<Char> && IsBinary<String>);
static_assert(IsBinary<Int8> && IsBinary<Int16> && IsBinary<Int32> && IsBinary<Int64> && IsBinary<Int>);
static_assert(IsBinary<Word8> && IsBinary<Word16> && IsBinary<Word32> && IsBinary<Word64> && IsBinary<Word>);
static_assert(IsBinary<Integer> && IsBinary<Natural> && IsBinary<Float> && IsBinary<Double> && IsBinary<Pico>);
static_assert(IsBinary<Rational> && IsBinary<Ratio<Int>> && IsBinary<Complex<Double>>);
static_assert(IsBinary<ByteString> && IsBinary<lazy::ByteString> && IsBinary<bytestring::ShortByteString>);
static_assert(IsBinary<List<Int>> && IsBinary<NonEmpty<Char>> && IsBinary<Maybe<Int>> && IsBinary<Void>);
static_assert(IsBinary<Either<String, Int>> && IsBinary<std::pair<Int, Bool>>);
static_assert(IsBinary<std::tuple<Int, Bool, Char>> &&
              IsBinary<std::tuple<Int, Int, Int, Int, Int, Int, Int, Int, Int, Int>>);
static_assert(IsBinary<All> && IsBinary<Any> && IsBinary<Identity<Int>> && IsBinary<Dual<Int>> &&
              IsBinary<Sum<Int>> && IsBinary<Product<Int>> && IsBinary<Min<Int>> && IsBinary<Max<Int>>);
static_assert(IsBinary<First<Int>> && IsBinary<Last<Int>> && IsBinary<monoid::First<Int>> &&
              IsBinary<monoid::Last<Int>> && IsBinary<WrappedMonoid<String>> && IsBinary<Alt<TyMaybe, Int>> &&
              IsBinary<Arg<Int, Bool>>);
static_assert(IsBinary<map::Map<Int, String>> && IsBinary<set::Set<Int>> && IsBinary<intmap::IntMap<Bool>> &&
              IsBinary<intset::IntSet> && IsBinary<seq::Seq<Int>> && IsBinary<tree::Tree<Int>>);
static_assert(IsBinary<array::Array<Int, String>> && IsBinary<array::UArray<Int, Double>>);
static_assert(IsBinary<Version> && IsBinary<Fingerprint> && IsBinary<SomeTypeRep> && IsBinary<typeable::TyCon>);
static_assert(IsBinary<KindRep> && IsBinary<RuntimeRep> && IsBinary<VecCount> && IsBinary<VecElem> &&
              IsBinary<TypeLitSort>);
static_assert(!IsBinary<Function<Int(Int)>> && !IsBinary<Lazy<Int>> && !IsBinary<Get<Int>> && !IsBinary<Put>);
static_assert(!IsBinary<array::UArray<Int, String>> && !IsBinary<List<Function<Int(Int)>>>);

// The outcome of g over the bytes in chunks of `size`: the value or the
// failure's offset and message, and the offset reached.
template <class A>
Either<std::pair<Int64, String>, std::pair<A, Int64>> runOver(const Get<A>& g, const Bytes& b, size_t size) {
  auto r = runGetOrFail(g, chunked(b, size));
  if (r.isLeft()) return Left(std::pair(std::get<1>(r.left()), std::get<2>(r.left())));
  return Right(std::pair(std::get<2>(r.right()), std::get<1>(r.right())));
}

// The first n bytes of out, demanding no more chunks than they need.
Bytes prefix(const lazy::ByteString& out, size_t n) {
  Bytes b;
  for (const ByteString& c : out.chunks()) {
    for (Word8 w : c.unpack()) b.push_back(w);
    if (b.size() >= n) break;
  }
  b.resize(std::min(b.size(), n));
  return b;
}

// Generic code over Get runs the decoder's own nodes: the same values,
// offsets and failures at every chunking.
TEST(DecoderRecords, GenericCodeDecodes) {
  Bytes in{3, 1, 2, 3, 9, 8};
  // A count, then as many bytes, each read by the decoder the element makes.
  auto counted = strata::bind(getWord8(), [](Word8 n) {
    return strata::traverse([](Int k) { return strata::fmap([k](Word8 b) { return k * 100 + b; }, getWord8()); },
                            take(Int(n), rangeFrom(Int(1))));
  });
  for (size_t size : {size_t(1), size_t(2), size_t(6)}) {
    auto r = runOver(counted, in, size);
    ASSERT_TRUE(r.isRight()) << r.left().second;
    EXPECT_EQ(r.right(), std::pair(List<Int>{101, 202, 303}, Int64(4)));
    auto seq = runOver(strata::sequence(List<Get<Word8>>{getWord8(), getWord8()}), in, size);
    EXPECT_EQ(seq.right(), std::pair(List<Word8>{3, 1}, Int64(2)));
    // A failure in the middle of the walk is the element's, where it began.
    auto bad = runOver(strata::mapM([](Int k) { return k == 2 ? fail_<G, Word8>("two") : getWord8(); },
                                    List<Int>{1, 2, 3}), in, size);
    EXPECT_EQ(bad.left(), std::pair(Int64(1), String("two")));
    auto tooFew = runOver(strata::traverse_([](Int) { return getWord16be(); }, List<Int>{1, 2, 3, 4}), in, size);
    EXPECT_EQ(tooFew.left(), std::pair(Int64(6), String("not enough bytes")));
    EXPECT_EQ(runOver(strata::replicateM_(5, getWord8()), in, size).right(), std::pair(unit, Int64(5)));
  }
  // The walk of an endless list goes on until a decoder fails.
  auto endless = runOver(strata::traverse_([](Word8 k) { return k < 9 ? getWord8() : emptyG<Word8>(); },
                                           cycle(List<Word8>{1, 2})), in, 4);
  EXPECT_EQ(endless.left(), std::pair(Int64(6), String("not enough bytes")));
  // A suspended walk resumes independently each time.
  Decoder<List<Word16>> d = pushChunk(runGetIncremental(strata::traverse([](Int) { return getWord16be(); },
                                                                          List<Int>{1, 2})), bs({1, 2, 3}));
  ASSERT_TRUE(d.isPartial());
  EXPECT_EQ(pushChunk(d, bs({4})).done().value, (List<Word16>{0x0102, 0x0304}));
  EXPECT_EQ(pushChunk(d, bs({5, 6})).done().value, (List<Word16>{0x0102, 0x0305}));
  EXPECT_TRUE(pushEndOfInput(d).isFail());
}

TEST(DecoderRecords, ChoiceAndFailure) {
  Get<Word8> small = strata::bind(getWord8(), [](Word8 b) { return b < 5 ? strata::pure<G>(b) : strata::empty<G, Word8>(); });
  Bytes in{1, 2, 7};
  EXPECT_EQ(runOver(strata::many(small), in, 1).right(), std::pair(List<Word8>{1, 2}, Int64(2)));
  EXPECT_EQ(runOver(strata::some(small), in, 2).right(), std::pair(List<Word8>{1, 2}, Int64(2)));
  // empty fails where it is reached, after the byte it was given.
  EXPECT_EQ(runOver(strata::some(small), Bytes{9}, 1).left(),
            std::pair(Int64(1), String("Data.Binary.Get(Alternative).empty")));
  auto either = strata::mplus(strata::then(getWord16be(), strata::mzero<G, Word8>()), strata::alt(small, getWord8()));
  EXPECT_EQ(runOver(either, in, 1).right(), std::pair(Word8(1), Int64(1)));
  auto both = strata::liftA2([](Word8 a, Word8 b) { return a * 10 + b; }, getWord8(), strata::seqLeft(getWord8(), getWord8()));
  EXPECT_EQ(runOver(both, in, 1).right(), std::pair(12, Int64(3)));
  auto applied = strata::ap(strata::pure<G>(Function<Int(Word8)>([](Word8 b) { return Int(b) + 1; })), getWord8());
  EXPECT_EQ(runOver(strata::join(strata::pure<G>(applied)), in, 1).right(), std::pair(Int(2), Int64(1)));
  EXPECT_EQ(runOver(strata::mapConst(Int(4), getWord8()), in, 1).right(), std::pair(Int(4), Int64(1)));
}

TEST(DecoderRecords, InternalDecoderMapsItsStates) {
  auto d = internal::runGetIncremental(getWord16be());
  auto m = strata::fmap([](Word16 w) { return Int(w) + 1; }, d);
  ASSERT_TRUE(m.isPartial());
  auto done = m.partial().k(Maybe<ByteString>(bs({1, 2, 3})));
  EXPECT_EQ(done.done().value, 0x0103);
  EXPECT_EQ(done.done().input.unpack(), (Bytes{3}));
  EXPECT_EQ(strata::mapConst(String("x"), done).done().value, "x");
}

// Generic code over the encoder: the bytes in order, the results on demand,
// the list walked only while the bytes are written.
TEST(EncoderRecords, GenericCodeEncodes) {
  Bytes big(9000, 5);
  List<ByteString> parts{bs({1}), bs(big), bs({2, 3})};
  Bytes want = cat({Bytes{1}, big, Bytes{2, 3}});
  EXPECT_EQ(runPut(strata::traverse_([](const ByteString& b) { return putByteString(b); }, parts)).unpack(), want);
  EXPECT_EQ(runPut(strata::mconcat(strata::fmap([](const ByteString& b) { return putByteString(b); }, parts))).unpack(), want);
  EXPECT_EQ(runPut(strata::sconcat(NonEmpty<Put>(putWord8(1), List<Put>{putWord8(2), putWord8(3)}))).unpack(),
            (Bytes{1, 2, 3}));
  EXPECT_EQ(runPut(strata::then(putWord8(1), strata::sappend(putWord8(2), strata::mempty<Put>()))).unpack(), (Bytes{1, 2}));
  // Across buffer borders, the bytes of the encoder's own loop.
  std::vector<Word64> ws(100000);
  for (size_t i = 0; i < ws.size(); ++i) ws[i] = Word64(i) * 0x9E3779B97F4A7C15ULL;
  EXPECT_TRUE(runPut(strata::traverse_(putWord64be, List<Word64>(ws))) == runPut(mapM_(putWord64be, ws)));
  auto [r, b] = runPutM(strata::traverse([](Int x) { return strata::mapConst(x * 2, putWord8(Word8(x))); },
                                         List<Int>{1, 2, 3}));
  EXPECT_EQ(b.unpack(), (Bytes{1, 2, 3}));
  EXPECT_EQ(r.force(), (List<Int>{2, 4, 6}));
  auto k = strata::bind(strata::pure<P>(Int(7)), [](Int x) { return strata::seqLeft(strata::pure<P>(x + 1), putWord8(Word8(x))); });
  auto [kr, kb] = runPutM(strata::liftA2([](Int a, Unit) { return a * 2; }, k, putWord8(8)));
  EXPECT_EQ(kb.unpack(), (Bytes{7, 8}));
  EXPECT_EQ(kr.force(), 16);
  // An endless list: the output is written as far as it is demanded, and a
  // list cell that raises does so only when its bytes are reached.
  EXPECT_EQ(prefix(runPut(strata::mconcat(cycle(List<Put>{putWord8(1), putWord8(2)}))), 5),
            (Bytes{1, 2, 1, 2, 1}));
  List<Word8> raising = cons(Word8(4), List<Word8>::lazy([]() -> List<Word8> { throw ErrorCall("cell"); }));
  Put p = strata::mapM_(putWord8, raising);
  EXPECT_THROW(runPut(p).unpack(), ErrorCall);
  // Repetition by doubling holds a few encoders, whatever the count.
  Put many = strata::stimes(Int64(1) << 40, putWord8(6));
  EXPECT_EQ(prefix(runPut(many), 3), (Bytes{6, 6, 6}));
  EXPECT_EQ(runPut(binary::stimes(3, putWord8(6))).unpack(), (Bytes{6, 6, 6}));
  EXPECT_THROW(strata::stimes(0, putWord8(1)), ErrorCall);
}

}  // namespace test_bin_records
}  // namespace strata::binary::test
