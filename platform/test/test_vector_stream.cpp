// Fusion streams and bundles over action types, size hints, and the generic
// vector interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Vector.hpp"
#include "strata/System/IO.hpp"

using namespace strata;
namespace V = strata::vector;
namespace S = strata::vector::monadic;
namespace B = strata::vector::bundle;
using V::Size;
using V::Stream;

namespace test_vector_stream {

using Log = std::vector<std::string>;

// A pure stream of xs whose steps write "name:x" (or "name:end") to log.
Stream<TyIdentity, Int> logged(Log* log, std::string name, std::vector<Int> xs) {
  // The state is the index of the next element. xs and name are copied into the step function, but
  // log is a bare pointer, so the log must outlive each run of the stream.
  return Stream<TyIdentity, Int>(std::size_t(0), [log, name, xs](const std::size_t& i) {
    if (i == xs.size()) {
      log->push_back(name + ":end");
      // The step type is spelled out because Done alone does not name the state and element types,
      // and all returns of the lambda must have one type.
      return Identity(V::Step<std::size_t, Int>(V::Done));
    }
    log->push_back(name + ":" + std::to_string(xs[i]));
    return Identity(V::Yield(xs[i], i + 1));
  });
}

template <class A>
std::vector<A> run(const Stream<TyIdentity, A>& s) {
  // Under TyIdentity the result is wrapped in Identity, and runIdentity takes the list out; this
  // is where the steps are run.
  List<A> xs = S::toList(s).runIdentity;
  return std::vector<A>(xs.begin(), xs.end());
}

// A stream that skips before every element: skips must pass through.
Stream<TyIdentity, Int> skippy(std::vector<Int> xs) {
  // Even states skip and odd ones yield xs[k / 2]. For two elements the states are 0 skip, 1
  // first, 2 skip, 3 second, 4 done.
  return Stream<TyIdentity, Int>(Int(0), [xs](const Int& k) {
    // The end test has to come before the parity test: the final state is even, so it would
    // otherwise skip on to an index past the end of xs.
    if (k == Int(2 * xs.size())) return Identity(V::Step<Int, Int>(V::Done));
    if (k % 2 == 0) return Identity(V::Step<Int, Int>(V::Skip(k + 1)));
    return Identity(V::Yield(xs[std::size_t(k / 2)], k + 1));
  });
}

}  // namespace test_vector_stream
using namespace test_vector_stream;

TEST(Stream, CombinatorsRunEachStepOnce) {
  Log log;
  auto s = S::filter([](Int x) { return x != 20; },
                     S::map([](Int x) { return x * 10; }, logged(&log, "a", {1, 2, 3})));
  EXPECT_TRUE(log.empty());  // building reads nothing
  EXPECT_EQ(run(s), (std::vector<Int>{10, 30}));
  // Each element is read once even though it passes through map and filter, and 20 is read before
  // being dropped. The end is reported once as well.
  EXPECT_EQ(log, (Log{"a:1", "a:2", "a:3", "a:end"}));
  auto plus1 = fmap([](Int x) { return x + 1; }, skippy({1, 2}));
  EXPECT_EQ(run(plus1), (std::vector<Int>{2, 3}));
  // Here skips come from two places, the source itself and the rejected 2, and neither may end the
  // stream early.
  auto odd = S::mapMaybe([](Int x) { return x % 2 ? Maybe<Int>(-x) : Nothing; }, skippy({1, 2, 3}));
  EXPECT_EQ(run(odd), (std::vector<Int>{-1, -3}));
  EXPECT_EQ(run(S::empty<TyIdentity, Int>()), std::vector<Int>{});
  EXPECT_EQ(run(S::singleton<TyIdentity>(Int(4))), std::vector<Int>{4});
  EXPECT_EQ(run(S::generate<TyIdentity>(3, [](Int i) { return i * i; })), (std::vector<Int>{0, 1, 4}));
  EXPECT_EQ(run(S::fromList<TyIdentity>(List<String>{"x", "y"})), (std::vector<String>{"x", "y"}));
}

TEST(Stream, ZipWithStopsAtTheShorterInput) {
  Log log;
  auto z = S::zipWith([](Int a, Int b) { return a + b; }, logged(&log, "l", {1, 2, 3}), logged(&log, "r", {10}));
  EXPECT_EQ(run(z), std::vector<Int>{11});
  // One more left step reads 2, the right reports its end, and 2 is dropped.
  EXPECT_EQ(log, (Log{"l:1", "r:10", "l:2", "r:end"}));
  // Emptied so that the second case records its own steps only.
  log.clear();
  auto e = S::zipWith([](Int a, Int b) { return a + b; }, logged(&log, "l", {}), logged(&log, "r", {1}));
  EXPECT_EQ(run(e), std::vector<Int>{});
  EXPECT_EQ(log, Log{"l:end"});  // the right stream is never stepped
  // The two sides skip on their own, yet elements must pair by position: 1 * 4 and 2 * 5, with the
  // 3 left over.
  auto skipping = S::zipWith([](Int a, Int b) { return a * b; }, skippy({1, 2, 3}), skippy({4, 5}));
  EXPECT_EQ(run(skipping), (std::vector<Int>{4, 10}));
}

TEST(Stream, EffectsOfAnActionTypeRunInStepOrder) {
  std::vector<Int> log;
  auto s = S::mapM([&log](Int x) { return io([&log, x] { log.push_back(x); return x * 2; }); },
                   S::fromList<TyIO>(List<Int>{1, 2, 3}));
  // Sees the doubled values 2, 4 and 6 and keeps those above 2. It logs them negated, which tells
  // its entries apart from those of mapM.
  auto kept = S::mapMaybeM(
      [&log](Int x) { return io([&log, x] { log.push_back(-x); return x > 2 ? Maybe<Int>(x) : Nothing; }); }, s);
  IO<List<Int>> act = S::toList(kept);
  // Building the streams and the action performs no effect; the log fills when runIO runs it.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(runIO(act), (List<Int>{4, 6}));
  // Both effects of one element run before the next element is read. Running a whole stage first
  // would give 1, 2, 3 and then the negated values.
  EXPECT_EQ(log, (std::vector<Int>{1, -2, 2, -4, 3, -6}));
  // The action outlives the streams it was built from.
  IO<List<Int>> zipped = [] {
    auto l = S::filter([](Int x) { return x != 2; }, S::fromList<TyIO>(List<Int>{1, 2, 3, 4}));
    auto r = S::map([](Int x) { return x * 10; }, S::fromList<TyIO>(List<Int>{1, 2}));
    return S::toList(S::zipWith(std::plus<>{}, l, r));
  }();
  // l and r are gone once the lambda returns, so the action must keep what it needs from them. The
  // left side yields 1, 3, 4 and the right 10, 20, which pair to 11 and 23.
  EXPECT_EQ(runIO(zipped), (List<Int>{11, 23}));
  // A long stream over IO runs without deep recursion.
  Int n = 100000;
  // With one nested call for each element, a length of 100000 could exhaust the stack.
  List<Int> big = runIO(S::toList(S::generate<TyIO>(n, [](Int i) { return i; })));
  EXPECT_EQ(strata::length(big), n);
}

TEST(Stream, LargeStatesAreKept) {
  // A state too big for the inline room is shared, and still read back.
  struct Big {
    Int pos;
    // Makes the state thirteen Ints long. The running sum sits in the last slot, so losing the
    // tail of the state would change the results.
    Int pad[12];
  };
  Stream<TyIdentity, Int> s(Big{0, {}}, [](const Big& b) {
    if (b.pos == 3) return Identity(V::Step<Big, Int>(V::Done));
    Big n = b;
    ++n.pos;
    // Adds the old position to the sum: 0, then 0 + 1, then 1 + 2, giving 0, 1, 3.
    n.pad[11] = b.pad[11] + b.pos;
    return Identity(V::Yield(n.pad[11], n));
  });
  EXPECT_EQ(run(s), (std::vector<Int>{0, 1, 3}));
  // Uses s three times in one stream, each with a position of its own. Each result is a - (a + a),
  // or -a, which fails if the copies share their progress.
  auto z = S::zipWith([](Int a, Int b) { return a - b; }, s, S::zipWith(std::plus<>{}, s, s));
  EXPECT_EQ(run(z), (std::vector<Int>{0, -1, -3}));
}

TEST(BundleSize, LargerAndSmaller) {
  struct Case {
    Size a, b, larger, smaller;
  };
  // An Exact result needs a sure answer. With Exact 3 and Max 5 the bounded side may hold fewer
  // than 3, so the smaller is Max 3 and the larger Max 5. Unknown swallows the larger, while for
  // the smaller the known side still gives an upper bound.
  const Case cases[] = {
      {V::Exact(3), V::Exact(5), V::Exact(5), V::Exact(3)},
      {V::Exact(5), V::Max(3), V::Exact(5), V::Max(3)},
      {V::Exact(3), V::Max(5), V::Max(5), V::Max(3)},
      {V::Max(2), V::Max(7), V::Max(7), V::Max(2)},
      {V::Exact(4), V::Unknown, V::Unknown, V::Max(4)},
      {V::Unknown, V::Max(1), V::Unknown, V::Max(1)},
      {V::Unknown, V::Unknown, V::Unknown, V::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(V::larger(c.a, c.b), c.larger) << show(c.a) << " " << show(c.b);
    // Run with the arguments exchanged too, since both functions must be symmetric.
    EXPECT_EQ(V::larger(c.b, c.a), c.larger) << show(c.a) << " " << show(c.b);
    EXPECT_EQ(V::smaller(c.a, c.b), c.smaller) << show(c.a) << " " << show(c.b);
    EXPECT_EQ(V::smaller(c.b, c.a), c.smaller) << show(c.a) << " " << show(c.b);
  }
  EXPECT_EQ(show(V::Exact(3)), "Exact 3");
  EXPECT_EQ(show(Just(V::Max(-1))), "Just (Max (-1))");
  EXPECT_EQ(V::upperBound(V::Unknown), Nothing);
}

TEST(Bundle, OfAVectorAndBack) {
  Vector<Int> v = V::drop(1, Vector<Int>{0, 1, 2, 3});
  auto b = V::stream(v);
  EXPECT_EQ(b.sSize, V::Exact(3));
  ASSERT_TRUE(b.sVector.has_value());
  // The bundle remembers the very vector it came from, not a copy; unstream further down returns
  // that same storage.
  EXPECT_EQ(b.sVector->store(), v.store());
  EXPECT_EQ(run(b.sElems), (std::vector<Int>{1, 2, 3}));
  // The chunk stream writes the whole vector at once.
  auto chunks = run(b.sChunks);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].chunkSize, 3);
  // The target has room for exactly chunkSize elements, the length the chunk is going to write.
  auto mv = V::mutable_::new_<RealWorld, Int>(3);
  chunks[0].chunkWrite(mv);
  EXPECT_EQ(V::freeze(mv), v);
  EXPECT_EQ(V::unstream(b).store(), v.store());  // the whole vector, shared

  auto m = B::map([](Int x) { return x * 2; }, b);
  // The elements no longer match the source vector, so it must be forgotten; keeping it would make
  // unstream return the unmapped values. The size is still exact, as map drops nothing.
  EXPECT_FALSE(m.sVector.has_value());
  EXPECT_EQ(m.sSize, V::Exact(3));
  EXPECT_EQ(V::unstream(m), (Vector<Int>{2, 4, 6}));
  auto f = B::filter([](Int x) { return x != 2; }, b);
  // How many elements pass is not known before the run, so the exact size turns into an upper
  // bound.
  EXPECT_EQ(f.sSize, V::Max(3));
  Vector<Int> fv = V::unstream(f);
  EXPECT_EQ(fv, (Vector<Int>{1, 3}));
  // One-element chunks from a stream.
  auto fc = run(f.sChunks);
  ASSERT_EQ(fc.size(), 2u);
  EXPECT_EQ(fc[1].chunkSize, 1);
  auto one = V::mutable_::new_<RealWorld, Int>(1);
  // Writes the second survivor, 3, since 2 was filtered out ahead of it.
  fc[1].chunkWrite(one);
  EXPECT_EQ(V::mutable_::read(one, 0), 3);
}

TEST(Bundle, ZipEmptyAndUnknownSizes) {
  auto a = V::stream(Vector<Int>{1, 2, 3});
  auto b = V::stream(Vector<Int>{10, 20, 30, 40, 50});
  auto z = B::zipWith([](Int x, Int y) { return x + y; }, a, b);
  // The shorter input decides: the smaller of Exact 3 and Exact 5.
  EXPECT_EQ(z.sSize, V::Exact(3));
  EXPECT_EQ(V::unstream(z), (Vector<Int>{11, 22, 33}));
  auto e = B::empty<TyIdentity, TyCon<Vector>, Int>();
  EXPECT_EQ(e.sSize, V::Exact(0));
  EXPECT_TRUE(V::unstream(e).null());
  EXPECT_TRUE(run(e.sChunks).empty());
  // A hint that says nothing, or too little, still builds every element.
  auto unknown = B::fromStream<TyCon<Vector>>(S::generate<TyIdentity>(37, [](Int i) { return i; }), V::Unknown);
  // Without a size to go by, the result has to grow as elements arrive; the check at index 36
  // covers the last one.
  Vector<Int> u = V::unstream(unknown);
  EXPECT_EQ(u.size(), 37);
  EXPECT_EQ(V::index(u, 36), 36);
  auto lying = B::fromStream<TyCon<Vector>>(S::generate<TyIdentity>(5, [](Int i) { return i; }), V::Exact(2));
  // The hint promises 2 and the stream yields 5. A size hint guides the building but must not cut
  // the result short.
  EXPECT_EQ(V::unstream(lying), (Vector<Int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(V::unstream(fmap([](Int x) { return -x; }, a)), (Vector<Int>{-1, -2, -3}));
}

namespace test_vector_stream {
// Written against the generic interface only: the elements of v, last first.
template <V::generic::IsVector Vec>
Vec reversed(const Vec& v) {
  using I = V::generic::Vector<Vec>;
  using MI = V::generic::MVector<V::generic::Mutable<Vec, RealWorld>>;
  Int n = I::basicLength(v);
  auto mv = MI::basicUnsafeNew(n);
  // Element i goes to slot n - 1 - i, so the loop fills each of the n new slots exactly once
  // before the freeze. The read is made under TyIdentity, hence runIdentity to unwrap it.
  for (Int i = 0; i < n; ++i) MI::basicUnsafeWrite(mv, n - 1 - i, I::template basicUnsafeIndexM<TyIdentity>(v, i).runIdentity);
  // mv is local and is not written after this point, so the result stays constant even where
  // freezing shares the storage.
  return I::basicUnsafeFreeze(mv);
}
}  // namespace test_vector_stream
using namespace test_vector_stream;

TEST(GenericVector, InterfaceOfTheBoxedVector) {
  using I = V::generic::Vector<Vector<Int>>;
  // Starts at offset 2 of a longer storage, so an interface function that ignored the offset would
  // return 5 or 6.
  Vector<Int> v = V::drop(2, Vector<Int>{5, 6, 7, 8, 9});
  EXPECT_EQ(I::basicLength(v), 3);
  // The element comes back inside the chosen action type, here Maybe.
  EXPECT_EQ(I::basicUnsafeIndexM<TyMaybe>(v, 2), Maybe<Int>(9));
  EXPECT_EQ(I::basicUnsafeSlice(1, 2, v), (Vector<Int>{8, 9}));
  EXPECT_EQ(reversed(v), (Vector<Int>{9, 8, 7}));
  EXPECT_EQ(V::generic::index(v, 0), 7);
  EXPECT_EQ(V::generic::toList(v), (List<Int>{7, 8, 9}));
  EXPECT_EQ(V::generic::fromListN<Vector<Int>>(2, List<Int>{1, 2, 3}), (Vector<Int>{1, 2}));
  auto t = I::basicUnsafeThaw<RealWorld>(v);
  EXPECT_EQ(V::generic::MVector<V::IOVector<Int>>::basicUnsafeRead(t, 0), 7);
  // Growth keeps the old elements at the front.
  using MI = V::generic::MVector<V::IOVector<Int>>;
  // The 2 is the number of slots to add, not the new length: 3 + 2 gives 5.
  auto g = MI::basicUnsafeGrow(t, 2);
  EXPECT_EQ(MI::basicLength(g), 5);
  EXPECT_EQ(MI::basicUnsafeRead(g, 2), 9);
  // A slice of t lies in the same storage and overlaps it, while the grown vector has storage of
  // its own.
  EXPECT_TRUE(MI::basicOverlaps(t, V::mutable_::slice(1, 1, t)));
  EXPECT_FALSE(MI::basicOverlaps(t, g));
}
