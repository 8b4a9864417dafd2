// The error capability: its laws over every carrier, what survives a
// caught error in each carrier, IO's catch restricted to IOException; and
// the combined capability's components.
#include "observe.hpp"
#include "strata/System/IO/Handle.hpp"

namespace strata::effectclasses::testing {
namespace test_error_class {

using Id = TyIdentity;
using Ei = TyCon<Either, String>;

// An error value of each error type, and a number standing for it.
template <class E>
E sampleError() {
  // The branches must be `if constexpr`: `Unit` has just the one value and takes no text, so the
  // last branch could not be left to compile for it. A discarded branch is not instantiated.
  if constexpr (std::is_same_v<E, IOException>)
    return userError("boom");
  else if constexpr (std::is_same_v<E, Unit>)
    return unit;
  else
    return E("boom");
}
// `code` lets a handler's result depend on the error it received: the String "boom" gives 4.
// `Unit` carries nothing to measure, so it gets -1, which no text length can equal.
inline Int code(const String& e) { return Int(e.size()); }
inline Int code(const IOException& e) { return Int(String(e.what()).size()); }
inline Int code(Unit) { return -1; }

template <class T>
void errorLaws() {
  using E = ErrorOf<T>;
  const E x = sampleError<E>();
  // The handler returns the error's code, so the first law also checks that the thrown value
  // arrives intact. Over a String error both sides give 4, while the success value 3 in the second
  // law would show up as changed if the handler ran.
  auto h = [](const E& e) { return pure<T>(code(e)); };
  EXPECT_EQ(observe(catchError(throwError<T, Int>(x), h)), observe(h(x)));
  EXPECT_EQ(observe(catchError(pure<T>(Int(3)), h)), observe(pure<T>(Int(3))));
  // A throw ends the sequence: the continuation has no Int to work on, so binding it must leave
  // the same error as the throw alone.
  EXPECT_EQ(observe(strata::bind(throwError<T, Int>(x), [](Int a) { return pure<T>(a + 1); })), observe(throwError<T, Int>(x)));
  EXPECT_EQ(observe(liftEither<T>(Either<E, Int>(Left(x)))), observe(throwError<T, Int>(x)));
  EXPECT_EQ(observe(liftEither<T>(Either<E, Int>(Right(Int(4))))), observe(pure<T>(Int(4))));
}

// A function template cannot be passed as an argument, so this generic lambda carries it to
// `over`, which supplies the carrier types.
constexpr auto errors = []<class T>() { errorLaws<T>(); };

}  // namespace test_error_class

// This specialization has to stand in the namespace of `Obs`, hence the closed and reopened inner
// namespace, and before the first test that observes a `TyMaybe` value. A `Maybe` needs no
// starting environment or state, so showing it is enough.
template <>
struct Obs<TyMaybe> {
  template <class A>
  static String run(const Maybe<A>& x) {
    return show(x);
  }
};

namespace test_error_class {

using XI = TyCon<ExceptT, String, Id>;
TEST(ErrorClass, LawsOverHolders) {
  over(STRATA_ROWS(TyIO, TyMaybe, Ei, TyCon<ExceptT, String, TyIO>, TyCon<ErrorT, String, Ei>, XI), errors);
}
TEST(ErrorClass, LawsOverPassers) {
  over(STRATA_ROWS(TyCon<IdentityT, Ei>, TyCon<ListT, TyIO>, TyCon<MaybeT, XI>, TyCon<ReaderT, Int, Ei>, TyCon<StateT, Int, TyIO>,
                   TyCon<strict::StateT, Int, Ei>, TyCon<WriterT, String, XI>, TyCon<strict::WriterT, String, TyIO>,
                   TyCon<RWST, Int, String, Int, Ei>, TyCon<strict::RWST, Int, String, Int, XI>),
       errors);
}

// What a caught error leaves: the state at entry, the handler's output
// alone (beside the output before the catch), the handler's result list.
TEST(ErrorClass, WhatSurvivesACatch) {
  auto fail = [](auto tag) { return throwError<decltype(tag), Int>(String("e")); };
  using LS = TyCon<StateT, Int, Ei>;
  using SS = TyCon<strict::StateT, Int, Ei>;
  // The failing action sets the state to 7 before it throws. The handler starts from the state at
  // entry, so `get` returns 2 and the final state is 2 as well; a leaked change would give (7,7).
  auto stateRow = [&](auto tag) {
    using T = decltype(tag);
    return then(put<T>(Int(2)), catchError(then(put<T>(Int(7)), fail(tag)), [](const String&) { return get<T>(); }));
  };
  EXPECT_EQ(observe(stateRow(LS{})), "Right (2,2)");
  EXPECT_EQ(observe(stateRow(SS{})), "Right (2,2)");

  // "a" is told before the catch and stays, "b" is lost with the failing action, and "c" comes
  // from the handler, which leaves "ac".
  auto writerRow = [&](auto tag) {
    using T = decltype(tag);
    return then(tell<T>("a"),
                catchError(then(tell<T>("b"), fail(tag)), [](const String&) { return then(tell<T>("c"), pure<T>(Int(1))); }));
  };
  EXPECT_EQ(observe(writerRow(TyCon<WriterT, String, Ei>{})), "Right (1,\"ac\")");
  EXPECT_EQ(observe(writerRow(TyCon<strict::WriterT, String, Ei>{})), "Right (1,\"ac\")");

  // Environment, state and output are checked together. The handler computes 10 * 100 + 2 = 1002
  // from the outer environment 10 and the entry state 2. If the changed environment 11 and the
  // state 7 leaked into it, the result would be 1107.
  auto rwsRow = [&](auto tag) {
    using T = decltype(tag);
    auto act = then(put<T>(Int(7)), then(tell<T>("b"), local([](Int e) { return e + 1; }, fail(tag))));
    auto handler = [](const String&) {
      return then(tell<T>("c"), strata::bind(ask<T>(), [](Int e) { return gets<T>([e](Int s) { return e * 100 + s; }); }));
    };
    return then(put<T>(Int(2)), then(tell<T>("a"), catchError(act, handler)));
  };
  EXPECT_EQ(observe(rwsRow(TyCon<RWST, Int, String, Int, Ei>{})), "Right (1002,2,\"ac\")");
  EXPECT_EQ(observe(rwsRow(TyCon<strict::RWST, Int, String, Int, Ei>{})), "Right (1002,2,\"ac\")");

  using Rd = TyCon<ReaderT, Int, Ei>;
  // The handler stands outside the `local` block, so it reads 10 and not the 15 seen inside.
  EXPECT_EQ(observe(catchError(local([](Int e) { return e + 5; }, fail(Rd{})), [](const String&) { return ask<Rd>(); })), "Right 10");

  using Mb = TyCon<MaybeT, Ei>;
  auto toSeven = [](const String&) { return pure<Mb>(Int(7)); };
  // An empty `MaybeT` result is a success of the `Either` below it, so the handler is not run.
  // Only a `Left` in the base reaches it, as the next check shows.
  EXPECT_EQ(observe(catchError(MaybeT<Ei, Int>{Right(Maybe<Int>())}, toSeven)), "Right Nothing");
  EXPECT_EQ(observe(catchError(fail(Mb{}), toSeven)), "Right (Just 7)");

  using L = TyCon<ListT, Ei>;
  // Element 1 succeeds before element 2 fails, but the `Either` holds one outcome for the whole
  // list. The handler's list therefore replaces everything, giving [7,8] and not [1,7,8].
  auto someThenFail = strata::bind(ListT<Ei, Int>{Right(List<Int>{1, 2})}, [&](Int x) { return x == 2 ? fail(L{}) : pure<L>(x); });
  EXPECT_EQ(observe(catchError(someThenFail, [](const String&) { return ListT<Ei, Int>{Right(List<Int>{7, 8})}; })),
            "Right [7,8]");

  using It = TyCon<IdentityT, Ei>;
  EXPECT_EQ(observe(catchError(fail(It{}), [](const String& e) { return pure<It>(code(e)); })), "Right 1");
  EXPECT_EQ(observe(throwError<TyMaybe, Int>(unit)), "Nothing");
}

// IO's errors are exactly IOExceptions: another exception passes the
// handler untouched, a failing file operation reaches it.
TEST(ErrorClass, IOCatchesOnlyIOExceptions) {
  // Both halves of the test share this flag, so their order matters: it must still be false after
  // the arithmetic exception and turns true only with the failing file operation.
  bool ran = false;
  auto handler = [&ran](const IOException&) {
    ran = true;
    return pure<TyIO>(Int(0));
  };
  auto arith = IO<Int>([]() -> Int { throw ArithException(ArithError::DivideByZero); });
  try {
    runIO(catchError(arith, handler));
    // This is reached only when `runIO` returns normally, which would mean that the handler had
    // swallowed the exception.
    ADD_FAILURE() << "the arithmetic exception was caught";
  } catch (const ArithException& e) {
    EXPECT_EQ(e, ArithException(ArithError::DivideByZero));
  }
  EXPECT_FALSE(ran);

  // The open fails before the return, so 1 would mean that the file was opened and 0 can only come
  // from the handler.
  auto open = IO<Int>([] {
    openFile("/nonexistent-dir/none", IOMode::ReadMode);
    return Int(1);
  });
  EXPECT_EQ(runIO(catchError(open, handler)), 0);
  EXPECT_TRUE(ran);
  auto viaThrow = catchError(throwError<TyIO, Int>(userError("u")), [](const IOException& e) { return pure<TyIO>(code(e)); });
  EXPECT_EQ(runIO(viaThrow), code(userError("u")));
}

// The combined capability names the three records of one carrier, and they
// act on one run.
TEST(RWSClass, ComponentsShareOneRun) {
  using T = TyCon<strict::RWST, Int, String, Int, Id>;
  using X = TyCon<ExceptT, String, T>;
  static_assert(IsMonadRWS<T> && IsMonadRWS<X> && IsMonadRWS<TyCon<MaybeT, X>> && IsMonadRWS<TyCon<IdentityT, T>> &&
                IsMonadRWS<TyCon<ErrorT, String, TyCon<RWST, Int, String, Int, TyIO>>>);
  // A further reader, state or list layer over `T` does not count as the combined capability,
  // although `T` beneath it does.
  static_assert(!IsMonadRWS<TyCon<ReaderT, Int, T>> && !IsMonadRWS<TyCon<strict::StateT, Int, T>> && !IsMonadRWS<TyCon<ListT, T>>);
  static_assert(std::is_same_v<MonadRWS<X>::MonoidRecord, Monoid<String>> &&
                std::is_same_v<MonadRWS<X>::StateRecord, MonadState<X>>);
  // The environment 10 is told as "10" and 11 is put as the state. `ExceptT` lies above `T`, so
  // its `Right ()` wraps the result alone, with state and output beside it.
  auto m = strata::bind(MonadRWS<X>::ReaderRecord::ask(), [](Int e) {
    return then(MonadRWS<X>::WriterRecord::tell(show(e)), MonadRWS<X>::StateRecord::put(Lazy<Int>::ready(e + 1)));
  });
  EXPECT_EQ(observe(m), "(Right (),11,\"10\")");
}

}  // namespace test_error_class
}  // namespace strata::effectclasses::testing
