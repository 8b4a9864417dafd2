/*
 * Turns run-time type representations, and the constructors and kinds inside them, into tagged
 * bytes and back. The writers switch on a value's form, put its tag and recurse into the fields;
 * the readers bind to one reader per field in the same order, so a change to one side needs the
 * same change to the other. Readers of nested forms share one depth count, raised by one at each
 * step inward, and the reader of the next level is made only once bytes of the current one have
 * been read. An application is rebuilt only after checkedApp has compared its kinds.
 */
#include "strata/Data/Binary/Class/TypeRep.hpp"

#include <vector>

#include "strata/Data/Enum.hpp"
#include "strata/Control/Exception.hpp"

namespace strata::binary {

namespace {

// One-byte writes are inline builder values: nothing is allocated for them.
Put byte(Word8 b) { return Put(builder::singleton(b)); }
Put cat(Put a, Put b) { return binary::seqRight(a, b); }
Put cat(Put a, Put b, Put c) { return binary::seqRight(binary::seqRight(a, b), c); }

// Puts the element count as eight bytes, then each element through `one`. An empty vector still
// writes its zero count, which the readers take back with getCount before getManyVector.
template <class T>
Put putEach(const std::vector<T>& xs, Put (*one)(const T&)) {
  std::vector<Put> ps;
  ps.reserve(xs.size() + 1);
  ps.push_back(putInt64be(Int64(xs.size())));
  for (const T& x : xs) ps.push_back(one(x));
  return binary::mconcat(ps);
}

// The toEnum failure of a derived enumeration, as the decoder's message.
template <class E>
String toEnumMessage(Int b) {
  // toEnum is called only for the ErrorCall it throws on a bad number; its result is dropped.
  try {
    (void)strata::toEnum<E>(b);
  } catch (const ErrorCall& e) {
    return e.message();
  }
  // Reached only if toEnum accepts the number, although getEnumByte has already refused it by its
  // own range check.
  return "toEnum: bad argument";
}

// Reads one byte as an enumerator's position. The range is tested before the cast, so with n
// constructors the byte n - 1 is the last one accepted and n already fails. The static gives one
// reader per enumeration, made at the first call.
template <class E>
Get<E> getEnumByte() {
  static const Get<E> g = bindG(getWord8(), [](Word8 b) -> Get<E> {
    if (Int(b) < Int(describe::conCount<E>)) return pureG(E(b));
    return fail<E>(toEnumMessage<E>(b));
  });
  return g;
}

template <class A>
Get<A> tooDeep() {
  return fail<A>(nestingTooDeep);
}

Get<Int> getIntG() { return Binary<Int>::get(); }

}  // namespace

// ---------------------------------------------------------------------------
// Messages

String nonArrowMessage(const TypeRep& f, const TypeRep& x) {
  return "Interpix.Binary.getSomeTypeRep: Applied non-arrow type\n    Applied type: " + showTypeable(f) +
         "\n    To argument:  " + showTypeable(x) + "\n";
}

// The kind of x is worked out here, while arg is the kind that f's arrow expects, as found by
// checkedApp.
String kindMismatchMessage(const TypeRep& f, const TypeRep& x, const TypeRep& arg) {
  return "Interpix.Binary.getSomeTypeRep: Kind mismatch\n    Found argument of kind:      " +
         showTypeable(typeRepKind(x)) + "\n    Where the constructor:       " + showTypeable(f) +
         "\n    Expects an argument of kind: " + showTypeable(arg) + "\n";
}

String typeMismatchMessage(const TypeRep& decoded, const TypeRep& expected) {
  return "Interpix.Binary: Type mismatch\n    Deserialized type: " + showTypeable(decoded) +
         "\n    Expected type:     " + showTypeable(expected) + "\n";
}

// ---------------------------------------------------------------------------
// The enumerations

Put putVecCount(VecCount c) { return byte(Word8(c)); }
// The byte is the enumerator's own numeric value, so reordering the enumerators would change the
// format.
Put putVecElem(VecElem e) { return byte(Word8(e)); }
Put putTypeLitSort(TypeLitSort s) { return byte(Word8(s)); }

Get<VecCount> getVecCount() { return getEnumByte<VecCount>(); }
Get<VecElem> getVecElem() { return getEnumByte<VecElem>(); }
Get<TypeLitSort> getTypeLitSort() {
  static const Get<TypeLitSort> g = bindG(getWord8(), [](Word8 b) -> Get<TypeLitSort> {
    // Bytes 0 to 2 are the whole range; others give a fixed message rather than toEnum's.
    if (b <= 2) return pureG(TypeLitSort(b));
    return fail<TypeLitSort>(invalidTypeLitSortTag);
  });
  return g;
}

// ---------------------------------------------------------------------------
// RuntimeRep: the tag table is fixed, not the constructors' positions.

namespace {

using RC = RuntimeRep::Con;

// Tags 5 to 17, in order.
constexpr RC nullaryByTag[] = {RC::IntRep,    RC::WordRep,  RC::Int64Rep, RC::Word64Rep, RC::AddrRep,
                               RC::FloatRep,  RC::DoubleRep, RC::Int8Rep, RC::Word8Rep,  RC::Int16Rep,
                               RC::Word16Rep, RC::Int32Rep, RC::Word32Rep};

// The tag is the table index plus 5: IntRep at index 0 gives 5, Word32Rep at index 12 gives 17.
// Moving an entry changes the bytes written and the meaning of bytes already stored.
Word8 nullaryTag(RC c) {
  for (Word8 i = 0; i < std::size(nullaryByTag); ++i)
    if (nullaryByTag[i] == c) return Word8(5 + i);
  return 0;  // not reached: every nullary constructor is in the table
}

// Needs a tag from 5 to 17, since the index is not checked here. The values are built once in
// table order, and the reference stays valid because the vector is static and never changed
// afterwards.
const RuntimeRep& nullaryConstant(Word8 tag) {
  static const std::vector<RuntimeRep> constants = [] {
    std::vector<RuntimeRep> a;
    for (RC c : nullaryByTag) a.push_back(RuntimeRep::nullary(c));
    return a;
  }();
  return constants[tag - 5];
}

Put putRuntimeRepRef(const RuntimeRep& r) { return putRuntimeRep(r); }

}  // namespace

Put putRuntimeRep(const RuntimeRep& r) {
  switch (r.con()) {
    // The lowest byte of the word goes out first: count 1 and element 2 make 0x020100, written as
    // 00 01 02. The zero low byte is the tag.
    case RC::VecRep:
      // The three bytes 00, count, element in one write.
      return Put(Builder::write(Word64(r.vecCount()) << 8 | Word64(r.vecElem()) << 16, 3, 3));
    case RC::TupleRep:
      return cat(byte(1), putEach(r.reps(), &putRuntimeRepRef));
    case RC::SumRep:
      return cat(byte(2), putEach(r.reps(), &putRuntimeRepRef));
    // The levity is folded into the tag, 3 for lifted and 4 otherwise, so no field follows.
    case RC::BoxedRep:
      return byte(r.levity() == Lifted ? 3 : 4);
    default:
      return byte(nullaryTag(r.con()));
  }
}

// The depth is tested before the tag is read: level 256 is still accepted, 257 fails. Asking for
// the reader of level depth + 1 inside the bind keeps the construction finite, as each call makes
// only its own level.
Get<RuntimeRep> getRuntimeRepAt(Int depth) {
  if (depth > maxTypeRepNesting) return tooDeep<RuntimeRep>();
  return bindG(getWord8(), [depth](Word8 tag) -> Get<RuntimeRep> {
    switch (tag) {
      case 0:
        return liftA2G([](VecCount c, VecElem e) { return VecRep(c, e); }, getVecCount(), getVecElem());
      case 1:
      case 2:
        // Tuples and sums have the same layout, so one path reads both and the captured tag picks
        // the constructor at the end.
        return bindG(getCount(), [depth, tag](Int64 n) {
          return fmapG(
              [tag](std::vector<RuntimeRep> xs) { return tag == 1 ? TupleRep(std::move(xs)) : SumRep(std::move(xs)); },
              getManyVector(n, getRuntimeRepAt(depth + 1)));
        });
      case 3:
        return pureG(LiftedRep);
      case 4:
        return pureG(UnliftedRep);
      default:
        // The cases above have taken tags 0 to 4, so what passes this test is 5 to 17, the range
        // nullaryConstant needs.
        if (tag <= 17) return pureG(nullaryConstant(tag));
        return fail<RuntimeRep>(invalidRuntimeRepTag);
    }
  });
}

// ---------------------------------------------------------------------------
// TyCon and KindRep

namespace {
Put putKindRepRef(const KindRep& k) { return putKindRep(k); }
}  // namespace

// Recurses with putKindRep: a constructor carries its kind, and a kind may in turn name
// constructors.
Put putTyCon(const typeable::TyCon& c) {
  return cat(cat(Binary<String>::put(c.package()), Binary<String>::put(c.module()), Binary<String>::put(c.name())),
             putInt64be(Int64(c.kindArgs())), putKindRep(c.kindRep()));
}

Put putKindRep(const KindRep& k) {
  using C = KindRep::Con;
  switch (k.con()) {
    case C::KindRepTyConApp:
      return cat(byte(0), putTyCon(k.tyCon()), putEach(k.args(), &putKindRepRef));
    case C::KindRepVar:
      return cat(byte(1), putInt64be(Int64(k.var())));
    case C::KindRepApp:
      return cat(byte(2), putKindRep(k.left()), putKindRep(k.right()));
    case C::KindRepFun:
      return cat(byte(3), putKindRep(k.left()), putKindRep(k.right()));
    case C::KindRepTYPE:
      return cat(byte(4), putRuntimeRep(k.runtimeRep()));
    // Both literal forms share tag 5, and the reader yields KindRepTypeLitD for it, so a
    // KindRepTypeLitS comes back in the other form.
    case C::KindRepTypeLitS:
    case C::KindRepTypeLitD:
      return cat(byte(5), putTypeLitSort(k.litSort()), Binary<String>::put(k.litText()));
  }
  return byte(4);  // not reached
}

Get<typeable::TyCon> getTyConAt(Int depth) {
  if (depth > maxTypeRepNesting) return tooDeep<typeable::TyCon>();
  Get<String> str = Binary<String>::get();
  return bindG(str, [str, depth](String package) {
    return bindG(str, [str, depth, package = std::move(package)](String module) {
      // Captures of a non-mutable lambda are const, so each string is moved only in the step that
      // receives it and copied by the later ones.
      return bindG(str, [depth, package, module = std::move(module)](String name) {
        return bindG(getIntG(), [depth, package, module, name = std::move(name)](Int kindArgs) {
          return fmapG(
              [package, module, name, kindArgs](KindRep kind) { return mkTyCon(package, module, name, kindArgs, kind); },
              getKindRepAt(depth + 1));
        });
      });
    });
  });
}

// Kinds, constructors and RuntimeReps count against the same limit: a kind at level 0 with tag 0
// reads its constructor at level 1, and that constructor's kind at level 2.
Get<KindRep> getKindRepAt(Int depth) {
  if (depth > maxTypeRepNesting) return tooDeep<KindRep>();
  return bindG(getWord8(), [depth](Word8 tag) -> Get<KindRep> {
    switch (tag) {
      case 0:
        return bindG(getTyConAt(depth + 1), [depth](typeable::TyCon c) {
          return bindG(getCount(), [depth, c = std::move(c)](Int64 n) {
            // The arguments are read at the constructor's level, not below it, so a long argument
            // list adds no depth.
            return fmapG([c](std::vector<KindRep> args) { return KindRepTyConApp(c, std::move(args)); },
                         getManyVector(n, getKindRepAt(depth + 1)));
          });
        });
      case 1:
        return fmapG([](Int v) { return KindRepVar(v); }, getIntG());
      case 2:
      case 3:
        // Tags 2 and 3 both hold two kinds, left then right; only the final constructor differs.
        return liftA2G([tag](KindRep a, KindRep b) { return tag == 2 ? KindRepApp(a, b) : KindRepFun(a, b); },
                       getKindRepAt(depth + 1), getKindRepAt(depth + 1));
      case 4:
        return fmapG([](RuntimeRep r) { return KindRepTYPE(std::move(r)); }, getRuntimeRepAt(depth + 1));
      case 5:
        return liftA2G([](TypeLitSort s, String text) { return KindRepTypeLitD(s, std::move(text)); },
                       getTypeLitSort(), Binary<String>::get());
      default:
        return fail<KindRep>(invalidKindRepTag);
    }
  });
}

// ---------------------------------------------------------------------------
// Type representations

namespace {

Put putTypeRepSome(const TypeRep& r) { return putTypeRep(r); }

// f applied to x once both are read: the kind checks, in order, each failing
// just after x.
Get<SomeTypeRep> checkedApp(const TypeRep& f, const TypeRep& x) {
  // Int applied to Int stops at the first check, since Int's kind is Type and no arrow; Maybe
  // applied to Int passes, its kind being an arrow from Type to Type.
  auto fk = matchFun(typeRepKind(f));
  // The null test must come first, because the later checks read through fk. An arrow whose
  // multiplicity is not Many is refused with the same message.
  if (!fk || fk->mult.fingerprint() != trMany().fingerprint()) return fail<SomeTypeRep>(nonArrowMessage(f, x));
  if (!sameTypeRep(fk->arg, typeRepKind(x))) return fail<SomeTypeRep>(kindMismatchMessage(f, x, fk->arg));
  // The result must itself have kind Type; this failure has only the short message, without the
  // representations.
  if (!sameTypeRep(typeRepKind(fk->res), trType())) return fail<SomeTypeRep>(shortKindMismatch);
  return pureG(SomeTypeRep(mkTrAppChecked(f, x)));
}

}  // namespace

// Type is tested before splitting, which gives it its one-byte form. Anything that is not a
// SplitCon must be a SplitApp, or std::get throws.
Put putTypeRep(const TypeRep& r) {
  if (sameTypeRep(r, trType())) return byte(0);
  auto s = splitApp(r);
  if (auto* c = std::get_if<SplitCon>(&s)) return cat(byte(1), putTyCon(c->tyCon), putEach(c->kindArgs, &putTypeRepSome));
  const auto& a = std::get<SplitApp>(s);
  return cat(byte(2), putTypeRep(a.fun), putTypeRep(a.arg));
}

Get<SomeTypeRep> getSomeTypeRepAt(Int depth) {
  if (depth > maxTypeRepNesting) return tooDeep<SomeTypeRep>();
  return bindG(getWord8(), [depth](Word8 tag) -> Get<SomeTypeRep> {
    switch (tag) {
      case 0: {
        // This result never varies, so one reader serves every level.
        static const Get<SomeTypeRep> type = pureG(SomeTypeRep(trType()));
        return type;
      }
      case 1:
        return bindG(getTyConAt(depth + 1), [depth](typeable::TyCon c) {
          return bindG(getCount(), [depth, c = std::move(c)](Int64 n) {
            return bindG(getManyVector(n, getSomeTypeRepAt(depth + 1)), [c](std::vector<SomeTypeRep> ks) {
              std::vector<TypeRep> kinds;
              kinds.reserve(ks.size());
              // Unwraps the decoded kind arguments, keeping their order, for tryMkTrCon.
              for (auto& k : ks) kinds.push_back(k.rep());
              auto r = tryMkTrCon(c, std::move(kinds));
              // A Left result carries the reason as text and becomes a decode failure instead of
              // an exception.
              if (r.isLeft()) return fail<SomeTypeRep>("Interpix.Binary.getSomeTypeRep: " + r.left() + "\n");
              return pureG(SomeTypeRep(r.right()));
            });
          });
        });
      case 2:
        // The function is read before its argument, both one level down. A constructor applied to
        // two arguments therefore sits at level 2, under two applications.
        return bindG(getSomeTypeRepAt(depth + 1), [depth](SomeTypeRep f) {
          return bindG(getSomeTypeRepAt(depth + 1), [f = std::move(f)](SomeTypeRep x) { return checkedApp(f.rep(), x.rep()); });
        });
      default:
        return fail<SomeTypeRep>(invalidSomeTypeRepTag);
    }
  });
}

Get<SomeTypeRep> getSomeTypeRep() {
  static const Get<SomeTypeRep> g = getSomeTypeRepAt(0);
  return g;
}

// The closure copies `expected`, as the reader may outlive the reference. The reader depends on
// that argument, so it is made at each call and not kept in a static.
Get<TypeRep> getTypeRepExpecting(const TypeRep& expected) {
  return bindG(getSomeTypeRep(), [expected](SomeTypeRep r) -> Get<TypeRep> {
    if (sameTypeRep(r.rep(), expected)) return pureG(expected);
    return fail<TypeRep>(typeMismatchMessage(r.rep(), expected));
  });
}

// Accepts whatever representation the bytes describe; use getTypeRepExpecting where one particular
// type is required.
Get<TypeRep> Binary<TypeRep>::get() {
  static const Get<TypeRep> g = fmapG([](SomeTypeRep r) { return r.rep(); }, getSomeTypeRep());
  return g;
}

}  // namespace strata::binary
