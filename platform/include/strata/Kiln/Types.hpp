// How the values of a type are represented at run time (RuntimeRep), with
// the small enumerations the type representations use: vector lane counts
// (VecCount), vector element kinds (VecElem), levities and the sorts of
// type-level literals (TypeLitSort).
//
//   RuntimeRep r = TupleRep({IntRep, BoxedRep(Lifted)});
//   RuntimeRep v = VecRep(Vec4, FloatElemRep);
//   show(r);                        // "TupleRep [IntRep,BoxedRep Lifted]"
//
// The enumerations number their constructors 0, 1, ... in declaration order
// (Enum, Bounded and Show are derived).
#pragma once

#include <compare>
#include <memory>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

STRATA_ENUM(VecCount, "strata", "Data.Types.VecCount", Vec2, Vec4, Vec8, Vec16, Vec32, Vec64)
STRATA_ENUM(VecElem, "strata", "Data.Types.VecElem", Int8ElemRep, Int16ElemRep, Int32ElemRep, Int64ElemRep, Word8ElemRep,
            Word16ElemRep, Word32ElemRep, Word64ElemRep, FloatElemRep, DoubleElemRep)
STRATA_ENUM(Levity, "strata", "Data.Types.Levity", Lifted, Unlifted)
STRATA_ENUM(TypeLitSort, "strata", "Data.Types.TypeLitSort", TypeLitSymbol, TypeLitNat, TypeLitChar)

class RuntimeRep {
 public:
  // The constructors, in declaration order.
  enum class Con : Word8 {
    VecRep, TupleRep, SumRep, BoxedRep, IntRep, Int8Rep, Int16Rep, Int32Rep, Int64Rep,
    WordRep, Word8Rep, Word16Rep, Word32Rep, Word64Rep, AddrRep, FloatRep, DoubleRep
  };

  // A constructor without fields; c is none of VecRep, TupleRep, SumRep, BoxedRep.
  static RuntimeRep nullary(Con c);
  static RuntimeRep vec(VecCount n, VecElem e);
  static RuntimeRep tuple(std::vector<RuntimeRep> reps);
  static RuntimeRep sum(std::vector<RuntimeRep> reps);
  static RuntimeRep boxed(Levity l);

  Con con() const { return con_; }
  Int index() const { return Int(con_); }
  // Fields; each is meaningful only for its constructor.
  VecCount vecCount() const { return VecCount(a_); }
  VecElem vecElem() const { return VecElem(b_); }
  Levity levity() const { return Levity(a_); }
  const std::vector<RuntimeRep>& reps() const;  // TupleRep, SumRep (empty otherwise)

  friend bool operator==(const RuntimeRep& x, const RuntimeRep& y);
  friend std::strong_ordering operator<=>(const RuntimeRep& x, const RuntimeRep& y);

 private:
  RuntimeRep(Con c, Word8 a, Word8 b, std::shared_ptr<const std::vector<RuntimeRep>> r)
      : con_(c), a_(a), b_(b), reps_(std::move(r)) {}
  Con con_ = Con::IntRep;
  Word8 a_ = 0, b_ = 0;
  std::shared_ptr<const std::vector<RuntimeRep>> reps_;
};

inline RuntimeRep VecRep(VecCount n, VecElem e) { return RuntimeRep::vec(n, e); }
inline RuntimeRep TupleRep(std::vector<RuntimeRep> reps) { return RuntimeRep::tuple(std::move(reps)); }
inline RuntimeRep SumRep(std::vector<RuntimeRep> reps) { return RuntimeRep::sum(std::move(reps)); }
inline RuntimeRep BoxedRep(Levity l) { return RuntimeRep::boxed(l); }

#define STRATA_PP_RUNTIME_REP(C) inline const RuntimeRep C = RuntimeRep::nullary(RuntimeRep::Con::C);
STRATA_PP_RUNTIME_REP(IntRep)
STRATA_PP_RUNTIME_REP(Int8Rep)
STRATA_PP_RUNTIME_REP(Int16Rep)
STRATA_PP_RUNTIME_REP(Int32Rep)
STRATA_PP_RUNTIME_REP(Int64Rep)
STRATA_PP_RUNTIME_REP(WordRep)
STRATA_PP_RUNTIME_REP(Word8Rep)
STRATA_PP_RUNTIME_REP(Word16Rep)
STRATA_PP_RUNTIME_REP(Word32Rep)
STRATA_PP_RUNTIME_REP(Word64Rep)
STRATA_PP_RUNTIME_REP(AddrRep)
STRATA_PP_RUNTIME_REP(FloatRep)
STRATA_PP_RUNTIME_REP(DoubleRep)
#undef STRATA_PP_RUNTIME_REP
inline const RuntimeRep LiftedRep = BoxedRep(Lifted);
inline const RuntimeRep UnliftedRep = BoxedRep(Unlifted);

// The constructor's name ("IntRep", "VecRep", ...).
std::string_view runtimeRepConName(RuntimeRep::Con c);

template <>
struct Show<RuntimeRep> : ShowDefaults<Show<RuntimeRep>, RuntimeRep> {
  static void showsPrec(Int d, const RuntimeRep& r, String& out);
};

}  // namespace strata
