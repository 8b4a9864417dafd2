// Containers nested in containers: each type below instantiates encode and
// decodeOrFail through every layer (a call inside the decoder that lookup
// by argument type could hand to a container's own function of the same
// name fails to compile here), and round-trips under every chunking. Then
// the same for a user's type whose namespace defines functions named like
// every function of this library: none of them may be picked up.
#include <compare>

#include "strata/Data/Binary.hpp"
#include "strata/Data/Binary/Class/Optional.hpp"
#include "strata/Data/Binary/Class/Tuples.hpp"
#include "test_cont_support.hpp"

// A user's namespace: a type with its own Binary, and a function of every
// name the library defines that fails to compile when a call inside the
// library considers it.
namespace lookuptrap {

// Small enough that any nesting has easily counted bytes, yet a class type in this namespace:
// lookup by argument type reaches lookuptrap from T itself and also from types that name it as a
// template argument, such as List<T>.
struct T {
  strata::Word16 v = 0;
  // Defaulting the three-way comparison also declares ==. The ordering lets T be a Map key and a
  // Set element, and the equality serves the EXPECT_EQ lines on decoded values.
  friend auto operator<=>(const T&, const T&) = default;
};

// The size of a pack is unsigned and so never below zero, which makes the assertion false for
// every X. Because it depends on X, it fires only when some call instantiates the struct, not when
// the header of declarations is parsed.
template <class... X>
struct Captured {
  static_assert(sizeof...(X) < 0, "a call inside the library found a user's function by argument type");
  using type = void;
};

// Overload resolution must form the return type as soon as the arguments are deduced, and that
// instantiates Captured. The error arises inside Captured's body, so it is a hard error, not a
// candidate quietly dropped. A... takes any arguments, while E... takes explicit type arguments,
// so a call written name<X>(y) is caught as well. Nothing is defined, since no call may get as far
// as linking.
#define STRATA_TRAP(name) \
  template <class... E, class... A> \
  auto name(A&&...) -> typename Captured<E..., A...>::type;
// A trap works only for the names listed, so a function added to the library needs its name added
// here too, or unqualified calls to it go unnoticed by this test. Calls qualified with a namespace
// skip lookup by argument type and never see these declarations.
STRATA_TRAP(apG) STRATA_TRAP(appendBuilders) STRATA_TRAP(appendPut) STRATA_TRAP(asciiWord) STRATA_TRAP(bindG)
STRATA_TRAP(boolLike) STRATA_TRAP(boundsSize) STRATA_TRAP(builderBE) STRATA_TRAP(byte) STRATA_TRAP(byteMapped)
STRATA_TRAP(bytesOf) STRATA_TRAP(bytesRead) STRATA_TRAP(cat) STRATA_TRAP(checkedApp) STRATA_TRAP(conMinBytes)
STRATA_TRAP(conStorable) STRATA_TRAP(concatFused) STRATA_TRAP(concatPuts) STRATA_TRAP(consumeAll)
STRATA_TRAP(consumeBytes) STRATA_TRAP(consumeUntilNul) STRATA_TRAP(continueChar) STRATA_TRAP(couldNotMap)
STRATA_TRAP(boundsFailure) STRATA_TRAP(counted) STRATA_TRAP(dataMinBytes) STRATA_TRAP(decode) STRATA_TRAP(decodeAt)
STRATA_TRAP(decodeFile) STRATA_TRAP(decodeFileOrFail) STRATA_TRAP(decodeFloat) STRATA_TRAP(decodeOrFail)
STRATA_TRAP(defaultPutList) STRATA_TRAP(doubleToWord) STRATA_TRAP(drive) STRATA_TRAP(driveJumps) STRATA_TRAP(emptyG) STRATA_TRAP(encode)
STRATA_TRAP(encodeCharUtf8) STRATA_TRAP(encodeFile) STRATA_TRAP(encodeFloat) STRATA_TRAP(ensureN)
STRATA_TRAP(exactSmall) STRATA_TRAP(execPut) STRATA_TRAP(fail) STRATA_TRAP(failOnEOF) STRATA_TRAP(failWithInput) STRATA_TRAP(feedAll)
STRATA_TRAP(fieldsStorable) STRATA_TRAP(finish) STRATA_TRAP(finished) STRATA_TRAP(fixedBytes) STRATA_TRAP(fixedReader)
STRATA_TRAP(floatToWord) STRATA_TRAP(fmapG) STRATA_TRAP(forEachLeaf) STRATA_TRAP(fromByteString)
STRATA_TRAP(fromLazyByteString) STRATA_TRAP(fromShortByteString) STRATA_TRAP(genericGet) STRATA_TRAP(genericPut)
STRATA_TRAP(getArray) STRATA_TRAP(getAscending) STRATA_TRAP(getBool) STRATA_TRAP(getByteString) STRATA_TRAP(getBytes)
STRATA_TRAP(getCallSite) STRATA_TRAP(getChar) STRATA_TRAP(getConstructorTag) STRATA_TRAP(getCount)
STRATA_TRAP(getCounted) STRATA_TRAP(getEnumByte) STRATA_TRAP(getInt) STRATA_TRAP(getIntG) STRATA_TRAP(getIntList)
STRATA_TRAP(getInteger) STRATA_TRAP(getLazyByteString) STRATA_TRAP(getLazyByteStringNul) STRATA_TRAP(getList)
STRATA_TRAP(getListWith) STRATA_TRAP(getMany) STRATA_TRAP(getManyVector) STRATA_TRAP(getManyWith)
STRATA_TRAP(getRemainingLazyByteString) STRATA_TRAP(getSequence) STRATA_TRAP(getStringChars)
STRATA_TRAP(getTagOfWidth) STRATA_TRAP(getVectorWith) STRATA_TRAP(hostWrite) STRATA_TRAP(inPlaceFields)
STRATA_TRAP(isEmpty) STRATA_TRAP(isolate) STRATA_TRAP(isolateLoop) STRATA_TRAP(isolateRun) STRATA_TRAP(isolateUnderrun) STRATA_TRAP(joinBytes)
STRATA_TRAP(label) STRATA_TRAP(lazyOf) STRATA_TRAP(leadBits) STRATA_TRAP(liftA2G) STRATA_TRAP(load) STRATA_TRAP(loadBE)
STRATA_TRAP(lookAhead) STRATA_TRAP(lookAheadE) STRATA_TRAP(lookAheadM) STRATA_TRAP(lookAheadPolicy) STRATA_TRAP(loop)
STRATA_TRAP(make) STRATA_TRAP(makeRead) STRATA_TRAP(manyLoop) STRATA_TRAP(mappendStrict) STRATA_TRAP(minBytes)
STRATA_TRAP(mplus) STRATA_TRAP(mzero) STRATA_TRAP(negativeCount) STRATA_TRAP(nullaryConstant)
STRATA_TRAP(nullaryTag) STRATA_TRAP(offsets) STRATA_TRAP(onCon) STRATA_TRAP(oneBE) STRATA_TRAP(pureG)
STRATA_TRAP(pushChunk) STRATA_TRAP(pushChunks) STRATA_TRAP(pushEndOfInput) STRATA_TRAP(put) STRATA_TRAP(putArray)
STRATA_TRAP(putBuilder) STRATA_TRAP(putByteString) STRATA_TRAP(putConstructorTag) STRATA_TRAP(putCount)
STRATA_TRAP(putCounted) STRATA_TRAP(putCountedList) STRATA_TRAP(putEach) STRATA_TRAP(putLarge) STRATA_TRAP(putList)
STRATA_TRAP(putTree) STRATA_TRAP(putWord8) STRATA_TRAP(readN) STRATA_TRAP(readNWith) STRATA_TRAP(readTreeNode)
STRATA_TRAP(readerBE) STRATA_TRAP(rebuildOrFail) STRATA_TRAP(remaining) STRATA_TRAP(replicateLoop)
STRATA_TRAP(replicateM) STRATA_TRAP(reserveMore) STRATA_TRAP(resultOf) STRATA_TRAP(resumeG) STRATA_TRAP(runFast)
STRATA_TRAP(runFrom) STRATA_TRAP(runG) STRATA_TRAP(runGet) STRATA_TRAP(runGetIncremental) STRATA_TRAP(runGetOrFail)
STRATA_TRAP(runGetState) STRATA_TRAP(runNode) STRATA_TRAP(runWhole) STRATA_TRAP(runPut) STRATA_TRAP(runPutM) STRATA_TRAP(runSpine) STRATA_TRAP(settle) STRATA_TRAP(settleTree)
STRATA_TRAP(skip) STRATA_TRAP(slotOf) STRATA_TRAP(spineLoop) STRATA_TRAP(store) STRATA_TRAP(storeBound) STRATA_TRAP(storeBoundData)
STRATA_TRAP(storeData) STRATA_TRAP(storeRunBE) STRATA_TRAP(storeTag) STRATA_TRAP(storedBuilder) STRATA_TRAP(storedBytes)
STRATA_TRAP(storedData) STRATA_TRAP(suspendRead) STRATA_TRAP(suspended) STRATA_TRAP(swapBE) STRATA_TRAP(swapRun) STRATA_TRAP(tagBuilder) STRATA_TRAP(tagChoice)
STRATA_TRAP(tagWidth) STRATA_TRAP(takeHeadChunk) STRATA_TRAP(tell) STRATA_TRAP(toVectorG) STRATA_TRAP(tooManyRepeated)
STRATA_TRAP(track) STRATA_TRAP(trackedRun) STRATA_TRAP(valueBytes) STRATA_TRAP(walkPublic) STRATA_TRAP(wicGo)
STRATA_TRAP(withInputChunks) STRATA_TRAP(writeEncodedFile)
STRATA_TRAP(construct) STRATA_TRAP(countedBy) STRATA_TRAP(dataTakesBytes) STRATA_TRAP(elemOf)
STRATA_TRAP(expandRepeats) STRATA_TRAP(fieldsReader) STRATA_TRAP(freshAcc) STRATA_TRAP(getSequenceWith)
STRATA_TRAP(intoCounted) STRATA_TRAP(intoList) STRATA_TRAP(intoTree) STRATA_TRAP(listOf) STRATA_TRAP(readCounted)
STRATA_TRAP(repeatedTakingBytes) STRATA_TRAP(tagChoiceStep) STRATA_TRAP(takesBytes)
// Names the library shares with the platform's own namespaces.
STRATA_TRAP(walk) STRATA_TRAP(toList) STRATA_TRAP(collect) STRATA_TRAP(alt) STRATA_TRAP(many) STRATA_TRAP(some)
STRATA_TRAP(seqLeft) STRATA_TRAP(seqRight) STRATA_TRAP(liftA2) STRATA_TRAP(mapConst) STRATA_TRAP(fmap)
STRATA_TRAP(mconcat) STRATA_TRAP(mappend) STRATA_TRAP(get) STRATA_TRAP(ap) STRATA_TRAP(bind)
STRATA_TRAP(then) STRATA_TRAP(sconcat) STRATA_TRAP(stimes) STRATA_TRAP(mempty) STRATA_TRAP(eachBytes)
STRATA_TRAP(traverseEach) STRATA_TRAP(resumeElement)
#undef STRATA_TRAP

}  // namespace lookuptrap

namespace strata::binary {
// Must stand before the first use of Binary for T, since a specialization declared after an
// implicit instantiation is ill-formed.
template <>
struct Binary<lookuptrap::T> : BinaryDefaults<Binary<lookuptrap::T>, lookuptrap::T> {
  // The qualification is needed: inside this struct a plain put would find this member, which
  // takes a T and cannot accept a Word16. The same holds for get below.
  static Put put(const lookuptrap::T& x) { return binary::put(x.v); }
  static Get<lookuptrap::T> get() {
    return binary::fmapG([](Word16 v) { return lookuptrap::T{v}; }, binary::get<Word16>());
  }
};
}  // namespace strata::binary

namespace strata::binary::test {
namespace test_cont_nested {

using tree::Node;

// Decoded under every chunking, the value has the bytes it came from, and
// every proper prefix fails.
template <class T>
void roundTrips(const T& x) {
  // Values are compared through their bytes, so T needs no equality of its own. Tests that also
  // want the values equal check that separately.
  Bytes bytes = encodeBytes(x);
  Outcome o = decodeEveryChunking<T>(bytes);
  // A failed ASSERT returns from this function only, so the decodeAll below is not reached with
  // bytes already known to fail, and the calling test goes on with its next value.
  ASSERT_TRUE(o.ok) << o.message << " at " << o.offset;
  // The decode must end exactly at the end of the input, as a layer that read too little could
  // still succeed.
  EXPECT_EQ(o.offset, Int64(bytes.size()));
  EXPECT_EQ(encodeBytes(decodeAll<T>(bytes)), bytes);
  expectEveryTruncationFails<T>(bytes);
}

TEST(ContNested, ListsOfTrees) {
  using T = List<Tree<Word8>>;
  // Two trees in 35 bytes: 8 for the list's count, then 9 for each of the three nodes, a 1-byte
  // label and an 8-byte count of children. The leaves 2 and 3 still write a zero count.
  T xs{Node(Word8(1), {Node(Word8(2))}), Node(Word8(3))};
  // The list's count, then each tree: its label and its forest.
  EXPECT_EQ(encodeBytes(xs), cat({be64(2), {1}, be64(1), {2}, be64(0), {3}, be64(0)}));
  EXPECT_EQ(decodeAll<T>(encodeBytes(xs)), xs);
  roundTrips(xs);
  // The empty list is its zero count alone, so the truncations tried are the prefixes of 0 to 7
  // bytes.
  roundTrips(T{});
}

TEST(ContNested, MapsOfSequences) {
  using M = Map<String, Seq<Int>>;
  // The keys are given as b, a and stored in key order, so the entry with the empty sequence is
  // written first and an empty inner container is followed by more input.
  M m = map::fromList(List<std::pair<String, Seq<Int>>>{{"b", Seq<Int>{1, -2}}, {"a", Seq<Int>{}}});
  EXPECT_EQ(decodeAll<M>(encodeBytes(m)), m);
  roundTrips(m);
  roundTrips(Seq<Map<Int, Seq<Word8>>>{map::singleton(Int(4), Seq<Word8>{9})});
}

TEST(ContNested, TreesOfMaps) {
  using T = Tree<Map<Int, String>>;
  // The second node holds an empty map, and the third an entry whose string is empty, so zero
  // counts occur in the middle of the bytes.
  T t = Node(map::singleton(Int(1), String("one")), {Node(Map<Int, String>()), Node(map::singleton(Int(-3), String()))});
  EXPECT_EQ(decodeAll<T>(encodeBytes(t)), t);
  roundTrips(t);
  // Lists are the set's elements here, so decoding also needs an ordering on lists: the empty one
  // sorts before {1, 2}.
  roundTrips(List<Tree<Set<List<Word16>>>>{Node(set::fromList(List<List<Word16>>{{1, 2}, {}}))});
}

TEST(ContNested, EitherOfTuples) {
  using E = Either<std::tuple<Int, String, Bool>, std::pair<Word8, Maybe<Char>>>;
  E l = Left(std::tuple<Int, String, Bool>{-1, "x", true});
  E r = Right(std::pair<Word8, Maybe<Char>>{7, Just(Char(U'\xE9'))});
  // One byte for Right, 7 for the Word8, one byte for Just, then U+00E9 as its two UTF-8 bytes.
  // The pair adds nothing of its own.
  EXPECT_EQ(encodeBytes(r), (Bytes{1, 7, 1, 0xC3, 0xA9}));
  EXPECT_EQ(decodeAll<E>(encodeBytes(l)), l);
  EXPECT_EQ(decodeAll<E>(encodeBytes(r)), r);
  roundTrips(l);
  roundTrips(List<E>{r, l, r});
}

TEST(ContNested, ArraysOfMaybe) {
  auto boxed = array::listArray<array::Array<Int, Maybe<Int>>>(
      {-1, 1}, List<Lazy<Maybe<Int>>>{Lazy<Maybe<Int>>::ready(Just(Int(5))), Lazy<Maybe<Int>>::ready(Nothing),
                                      Lazy<Maybe<Int>>::ready(Just(Int(-5)))});
  // Bounds -1 to 1 make 1 - (-1) + 1 = 3 cells. Each cell starts with its own tag, so the elements
  // differ in size: 9 bytes, 1 byte, 9 bytes.
  EXPECT_EQ(encodeBytes(boxed), cat({be64(-1), be64(1), be64(3), {1}, be64(5), {0}, {1}, be64(-5)}));
  roundTrips(boxed);
  // Word8 indices shrink the two bounds to one byte each, while the count stays 8 bytes wide.
  auto ofTrees = array::listArray<array::Array<Word8, Maybe<Tree<Int>>>>(
      {0, 0}, List<Lazy<Maybe<Tree<Int>>>>{Lazy<Maybe<Tree<Int>>>::ready(Just(Node(Int(2))))});
  roundTrips(ofTrees);
  roundTrips(Maybe<array::UArray<Int, Word16>>(array::listArray<array::UArray<Int, Word16>>({0, 1}, {1, 2})));
}

// Most of this test happens in the compiler: each line instantiates another part of the library
// with T, and a captured call stops the build. The checks at run time confirm that the intended
// functions ran.
TEST(ContNested, AUsersFunctionsAreNeverPickedUp) {
  using lookuptrap::T;
  // The two bytes of b differ, so a reader that starts one byte off cannot yield the same value.
  // As a key, a sorts before b.
  const T a{1}, b{0x0203};
  roundTrips(List<T>{a, b});
  roundTrips(Maybe<T>(a));
  roundTrips(Either<T, List<T>>(Right(List<T>{b})));
  roundTrips(std::tuple<T, T, T>{a, b, a});
  roundTrips(Node(a, {Node(b)}));
  roundTrips(Seq<T>{a, b});
  // T serves as key and as set element at once, which brings the ordered containers' decoding
  // paths into the check.
  roundTrips(map::singleton(a, Set<T>{a, b}));
  roundTrips(NonEmpty<T>(a, List<T>{b}));
  roundTrips(intmap::singleton(Int(3), a));
  roundTrips(array::listArray<array::Array<Int, T>>({0, 0}, List<Lazy<T>>{Lazy<T>::ready(b)}));
  // The decoder combinators over a user's type.
  Bytes two = encodeBytes(std::pair<T, T>{a, b});
  // The one reader is shared by all the runs below. Each run starts again at the first of the four
  // bytes in two, a's pair and then b's.
  auto g = Binary<T>::get();
  EXPECT_EQ(binary::runGet(binary::replicateM(2, g), lazyOf(two)), (std::vector<T>{a, b}));
  // No count is given, so many repeats until the input runs out after b; some does the same but
  // needs at least one success.
  EXPECT_EQ(binary::runGet(binary::many(g), lazyOf(two)), (std::vector<T>{a, b}));
  EXPECT_EQ(binary::runGet(binary::some(g), lazyOf(two)), (std::vector<T>{a, b}));
  // lookAhead gives back the bytes it read, so the isolated reader sees a again. Had they been
  // consumed, the result would be b. The 2 matches exactly what g takes.
  EXPECT_EQ(binary::runGet(binary::seqRight(binary::lookAhead(g), binary::isolate(2, binary::label("x", g))), lazyOf(two)), a);
  // The first branch fails, so the second runs from the start: it reads a and then b, and keeps a.
  EXPECT_EQ(binary::runGet(binary::alt(binary::fail<T>("no"), binary::seqLeft(g, g)), lazyOf(two)), a);
  EXPECT_EQ(binary::runGet(binary::lookAheadM(binary::fmapG([](T x) { return Maybe<T>(x); }, g)), lazyOf(two)), Maybe<T>(a));
  EXPECT_TRUE((binary::runGetOrFail(binary::liftA2G([](T x, T y) { return std::pair<T, T>{x, y}; }, g, g), lazyOf(two)).isRight()));
  // With chunks of one byte, g must pause between the two bytes of a. It is done after the second
  // chunk, with no end of input pushed.
  auto d = binary::pushChunks(binary::runGetIncremental(g), chunked(two, 1));
  EXPECT_TRUE(d.isDone());
  // Neither the sequence of puts nor the pair writes a count, so both give the same four bytes.
  EXPECT_EQ(binary::runPut(binary::mapM_([](const T& x) { return Binary<T>::put(x); }, std::vector<T>{a, b})).unpack(), two);
}

}  // namespace test_cont_nested
}  // namespace strata::binary::test
