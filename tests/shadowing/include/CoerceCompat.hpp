// The host program's own CoerceCompat.hpp, on its include path before the installed
// suite. main.cpp includes it after every strata header, with APP_OWN_HEADERS
// set; reached from a strata header (an include that is not under strata/),
// it stops the build.
#ifndef APP_COERCECOMPAT_HPP
#define APP_COERCECOMPAT_HPP
#ifndef APP_OWN_HEADERS
#error "the host's CoerceCompat.hpp was included by a header of the suite"
#endif
namespace app {
inline const char* CoerceCompatName() { return "app/CoerceCompat.hpp"; }
}  // namespace app
#endif
