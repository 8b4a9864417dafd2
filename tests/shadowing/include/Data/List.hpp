// The host program's own Data/List.hpp, on its include path before the installed
// suite. main.cpp includes it after every strata header, with APP_OWN_HEADERS
// set; reached from a strata header (an include that is not under strata/),
// it stops the build.
#ifndef APP_DATA_LIST_HPP
#define APP_DATA_LIST_HPP
#ifndef APP_OWN_HEADERS
#error "the host's Data/List.hpp was included by a header of the suite"
#endif
namespace app {
inline const char* ListName() { return "app/Data/List.hpp"; }
}  // namespace app
#endif
