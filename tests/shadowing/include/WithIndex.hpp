// The host program's own WithIndex.hpp, on its include path before the installed
// suite. main.cpp includes it after every strata header, with APP_OWN_HEADERS
// set; reached from a strata header (an include that is not under strata/),
// it stops the build.
#ifndef APP_WITHINDEX_HPP
#define APP_WITHINDEX_HPP
#ifndef APP_OWN_HEADERS
#error "the host's WithIndex.hpp was included by a header of the suite"
#endif
namespace app {
inline const char* WithIndexName() { return "app/WithIndex.hpp"; }
}  // namespace app
#endif
