// The derived members of sample types, as one test file sees them. Each file
// that includes this gets its own copy of `taken` (an unnamed namespace), so
// comparing what two files return shows whether the members themselves are
// one function program-wide: with internal linkage every file would hold a
// copy of its own (and of its function-local statics), and a library could
// not export them.
#pragma once

#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"
#include "test_data_samples.hpp"

namespace sample {

struct DerivedMembers {
  decltype(&Show<Color>::showsPrec) showColor;
  decltype(&Read<Color>::readPrec) readColor;
  decltype(&Enum<Color>::succ) succColor;
  decltype(&Bounded<Color>::maxBound) maxColor;
  decltype(&Ix<Color>::inRange) inRangeColor;
  decltype(&Data<Color>::dataTypeOf) dataTypeColor;
  decltype(&Show<Shape>::showsPrec) showShape;
  decltype(&Read<Shape>::readPrec) readShape;
  decltype(&NFData<Shape>::rnf) rnfShape;
  decltype(&Data<Shape>::dataTypeOf) dataTypeShape;
  decltype(&Show<Int>::showsPrec) showInt;
  decltype(&Read<Int>::readPrec) readInt;
  friend bool operator==(const DerivedMembers&, const DerivedMembers&) = default;
};

// Taken in test_data_enum.cpp.
DerivedMembers derivedMembersOfEnumTests();

namespace {
[[maybe_unused]] DerivedMembers taken() {
  return {&Show<Color>::showsPrec,  &Read<Color>::readPrec, &Enum<Color>::succ, &Bounded<Color>::maxBound,
          &Ix<Color>::inRange,      &Data<Color>::dataTypeOf, &Show<Shape>::showsPrec, &Read<Shape>::readPrec,
          &NFData<Shape>::rnf,      &Data<Shape>::dataTypeOf, &Show<Int>::showsPrec,   &Read<Int>::readPrec};
}
}  // namespace

}  // namespace sample
