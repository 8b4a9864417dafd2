// The interface records of the printer's types, as generic code finds
// them: none of the four is compared, ordered or shown; each has its
// run-time type representation.
#include <gtest/gtest.h>

#include <concepts>

#include "strata/Data/Jsonic/Encode/Pretty.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Text/Show.hpp"

namespace jsonlayout_records {

using namespace strata;
using namespace strata::jsonlayout;

template <class T>
constexpr bool representedOnly =
    IsTypeable<T> && !std::equality_comparable<T> && !std::totally_ordered<T> && !IsShow<T>;
static_assert(representedOnly<Config> && representedOnly<Indent> && representedOnly<NumberFormat> &&
              representedOnly<PState>);

TEST(Records, TypeRepresentationsNameTheTypesOfTheModule) {
  for (const auto& [rep, name] : {std::pair{typeRep<Config>(), "Config"}, std::pair{typeRep<Indent>(), "Indent"},
                                  std::pair{typeRep<NumberFormat>(), "NumberFormat"},
                                  std::pair{typeRep<PState>(), "PState"}}) {
    EXPECT_EQ(show(rep), name);
    EXPECT_EQ(typeRepTyCon(rep).module(), "Data.Jsonic.Encode.Pretty");
    EXPECT_EQ(typeRepTyCon(rep).package(), "jsonlayout");
  }
  EXPECT_NE(typeRep<Config>(), typeRep<PState>());
}

}  // namespace jsonlayout_records
