// The host program's own Data/Format.hpp, on its include path before the installed
// suite. main.cpp includes it after every strata header, with APP_OWN_HEADERS
// set; reached from a strata header (an include that is not under strata/),
// it stops the build.
#ifndef APP_DATA_FORMAT_HPP
#define APP_DATA_FORMAT_HPP
#ifndef APP_OWN_HEADERS
#error "the host's Data/Format.hpp was included by a header of the suite"
#endif
namespace app {
inline const char* FormatName() { return "app/Data/Format.hpp"; }
}  // namespace app
#endif
