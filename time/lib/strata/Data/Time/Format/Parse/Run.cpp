// The compiled match of Parse/Run.hpp. This file is compiled with hidden
// visibility (time/CMakeLists.txt): the templates it instantiates stay
// inside the library, so a program that compiles the same templates from
// Parse.hpp keeps its own copies bound in place; exported from the library,
// they made a program's UTCTime parse a tenth slower.
#include "strata/Data/Time/Format/Parse.hpp"

namespace strata::time::detail::parse {
#define STRATA_TIME_COMPILED_PARSE(T)                                                                     \
  Maybe<String> matchAndBuildCompiled(std::string_view who, const TimeLocale& l, std::string_view format,  \
                                      bool acceptWS, std::string_view input, Maybe<T>& v) {                \
    return matchAndBuild<T>(who, l, format, acceptWS, input, v);                                           \
  }                                                                                                         \
  Maybe<T> parseMaybeCompiled(std::type_identity<T>, const TimeLocale& l, std::string_view format,          \
                              bool acceptWS, std::string_view input) {                                      \
    Maybe<T> v;                                                                                             \
    if (matchAndBuild<T>("parseTimeM", l, format, acceptWS, input, v)) v.reset();                           \
    return v;                                                                                               \
  }
STRATA_TIME_COMPILED_PARSE_TYPES(STRATA_TIME_COMPILED_PARSE)
#undef STRATA_TIME_COMPILED_PARSE
}  // namespace strata::time::detail::parse
