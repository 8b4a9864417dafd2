// A host program whose own headers carry the generic names the suite once
// installed at the top of include/ (Data/Format.hpp, Data/List.hpp,
// WithIndex.hpp, Cullable.hpp, CoerceCompat.hpp), on its include path before
// the installed suite, built against eight of the suite's libraries. Every
// strata header comes first: one that reached a host header (an include not
// under strata/) stops the build there. Exits 1 at the first wrong answer.
#include <cstdio>
#include <cstring>
#include <string>

#include "strata/CoerceCompat.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Cullable.hpp"
#include "strata/Data/Binary.hpp"
#include "strata/Data/Hashable.hpp"
#include "strata/Data/Jsonic/Encode/Pretty.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/List/Split.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Uniqueid.hpp"
#include "strata/WithIndex.hpp"

#define APP_OWN_HEADERS
#include "CoerceCompat.hpp"
#include "Cullable.hpp"
#include "Data/Format.hpp"
#include "Data/List.hpp"
#include "WithIndex.hpp"

using namespace strata;

namespace {
int failures = 0;
void expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "shadowing: wrong %s\n", what);
    ++failures;
  }
}
}  // namespace

int main() {
  expect(std::strcmp(app::FormatName(), "app/Data/Format.hpp") == 0, "host header");
  expect(std::strcmp(app::WithIndexName(), "app/WithIndex.hpp") == 0, "host header");
  try {
    String day = time::formatTime(time::defaultTimeLocale(), "%Y-%m-%d", time::fromGregorian(2024, 2, 30));
    expect(day == "2024-02-29", "date");

    List<Int> xs{3, 1, 3, 2, 1};
    expect(keywalk::imap([](Int i, Int x) { return i * x; }, xs) == List<Int>{0, 1, 6, 6, 4}, "imap");
    expect(cullable::ordNub(xs) == List<Int>{3, 1, 2}, "ordNub");
    expect(cullable::mapMaybe([](Int x) { return x > 1 ? Just(x) : Maybe<Int>(); }, xs) == List<Int>{3, 3, 2},
           "mapMaybe");

    List<List<Char>> cells = split::splitOn(List<Char>{U','}, List<Char>{U'a', U',', U'b'});
    expect(length(cells) == 2, "split");

    auto [u, g] = random<uniqueid::UUID>(mkStdGen(11));
    (void)g;
    expect(binary::decode<uniqueid::UUID>(binary::encode(u)) == u, "UUID encoding");
    expect(hashable::hash(u) == hashable::hash(*uniqueid::fromString(uniqueid::toString(u))), "hash");

    namespace js = strata::jsonic;
    js::Value doc = js::Object_({{js::Text::pack("day"), js::toJSON(day)}});
    std::string out;
    for (Word8 b : jsonlayout::encodePretty(doc).unpack()) out += char(b);
    expect(out.find("2024-02-29") != std::string::npos, "JSON layout");
    std::printf("%s\n", out.c_str());
  } catch (const SomeException& e) {
    std::fprintf(stderr, "shadowing: %s\n", e.what());
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
