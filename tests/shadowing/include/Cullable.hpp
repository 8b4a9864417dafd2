// The host program's own Cullable.hpp, on its include path before the installed
// suite. main.cpp includes it after every strata header, with APP_OWN_HEADERS
// set; reached from a strata header (an include that is not under strata/),
// it stops the build.
#ifndef APP_CULLABLE_HPP
#define APP_CULLABLE_HPP
#ifndef APP_OWN_HEADERS
#error "the host's Cullable.hpp was included by a header of the suite"
#endif
namespace app {
inline const char* CullableName() { return "app/Cullable.hpp"; }
}  // namespace app
#endif
