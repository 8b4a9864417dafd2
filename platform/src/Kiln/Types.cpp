/*
 * Builds, compares and prints runtime representations: a constructor tag, two small arguments and,
 * for tuples and sums, a shared immutable vector of nested representations. The factories zero the
 * arguments a constructor does not use, which lets comparison look at all the parts without asking
 * which constructor it has.
 */
#include "strata/Kiln/Types.hpp"

#include <algorithm>

namespace strata {

namespace {
// Gives reps() something to refer to when there is no vector. A function-local static is built on
// first use, even during other static initialisation.
const std::vector<RuntimeRep>& noReps() {
  static const std::vector<RuntimeRep> none;
  return none;
}
}  // namespace

RuntimeRep RuntimeRep::nullary(Con c) { return RuntimeRep(c, 0, 0, nullptr); }
RuntimeRep RuntimeRep::vec(VecCount n, VecElem e) { return RuntimeRep(Con::VecRep, Word8(n), Word8(e), nullptr); }
RuntimeRep RuntimeRep::tuple(std::vector<RuntimeRep> reps) {
  return RuntimeRep(Con::TupleRep, 0, 0, std::make_shared<const std::vector<RuntimeRep>>(std::move(reps)));
}
RuntimeRep RuntimeRep::sum(std::vector<RuntimeRep> reps) {
  return RuntimeRep(Con::SumRep, 0, 0, std::make_shared<const std::vector<RuntimeRep>>(std::move(reps)));
}
RuntimeRep RuntimeRep::boxed(Levity l) { return RuntimeRep(Con::BoxedRep, Word8(l), 0, nullptr); }

const std::vector<RuntimeRep>& RuntimeRep::reps() const { return reps_ ? *reps_ : noReps(); }

bool operator==(const RuntimeRep& x, const RuntimeRep& y) {
  // Vectors are compared by content, recursively, not by pointer; an absent one equals an empty
  // one.
  return x.con_ == y.con_ && x.a_ == y.a_ && x.b_ == y.b_ && x.reps() == y.reps();
}

std::strong_ordering operator<=>(const RuntimeRep& x, const RuntimeRep& y) {
  if (auto c = x.con_ <=> y.con_; c != 0) return c;
  if (auto c = x.a_ <=> y.a_; c != 0) return c;
  if (auto c = x.b_ <=> y.b_; c != 0) return c;
  const auto &xs = x.reps(), &ys = y.reps();
  // A list that is a prefix of another sorts first.
  return std::lexicographical_compare_three_way(xs.begin(), xs.end(), ys.begin(), ys.end());
}

std::string_view runtimeRepConName(RuntimeRep::Con c) {
  // Indexed by the value of Con, so the order must follow the enumeration's.
  static constexpr std::string_view names[] = {
      "VecRep",  "TupleRep",  "SumRep",    "BoxedRep",  "IntRep",    "Int8Rep", "Int16Rep",  "Int32Rep", "Int64Rep",
      "WordRep", "Word8Rep", "Word16Rep", "Word32Rep", "Word64Rep", "AddrRep", "FloatRep", "DoubleRep"};
  return names[Word8(c)];
}

void Show<RuntimeRep>::showsPrec(Int d, const RuntimeRep& r, String& out) {
  using C = RuntimeRep::Con;
  bool fields = r.con() == C::VecRep || r.con() == C::TupleRep || r.con() == C::SumRep || r.con() == C::BoxedRep;
  // Only constructors with arguments need parentheses at argument precedence: at 11 IntRep stays
  // bare, while a BoxedRep is wrapped.
  if (fields && d >= 11) out.push_back('(');
  out += runtimeRepConName(r.con());
  switch (r.con()) {
    case C::VecRep:
      out.push_back(' ');
      Show<VecCount>::showsPrec(11, r.vecCount(), out);
      out.push_back(' ');
      Show<VecElem>::showsPrec(11, r.vecElem(), out);
      break;
    case C::TupleRep:
    case C::SumRep:
      out.push_back(' ');
      strata::showList(r.reps(), out);
      break;
    case C::BoxedRep:
      out.push_back(' ');
      Show<Levity>::showsPrec(11, r.levity(), out);
      break;
    default:
      break;
  }
  if (fields && d >= 11) out.push_back(')');
}

}  // namespace strata
