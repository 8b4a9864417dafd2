// Six libraries of the suite in one program, as a user would write it: a date
// and its text, a random UUID (the generator split in two), the UUID through
// the binary encoding and the hash, a line split into cells, and the lot laid
// out as JSON. Prints what it made; exits 1 at the first wrong answer.
#include <cstdio>
#include <string>

#include "strata/Data/Binary.hpp"
#include "strata/Data/Hashable.hpp"
#include "strata/Data/Jsonic/Encode/Pretty.hpp"
#include "strata/Data/List/Split.hpp"
#include "strata/Data/Time/Calendar/Gregorian.hpp"
#include "strata/Data/Time/Format.hpp"
#include "strata/Data/Uniqueid.hpp"
#include "strata/Control/Exception.hpp"

using namespace strata;

namespace {
int failures = 0;
void expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "consumer: wrong %s\n", what);
    ++failures;
  }
}
}  // namespace

int main() {
  try {
    time::Day d = time::fromGregorian(2024, 2, 30);
    String day = time::formatTime(time::defaultTimeLocale(), "%Y-%m-%d %A", d);
    expect(day == "2024-02-29 Thursday", "date");

    auto [g1, g2] = splitGen(mkStdGen(7));
    auto [u, g3] = random<uniqueid::UUID>(g1);
    auto [v, g4] = random<uniqueid::UUID>(g2);
    (void)g3, (void)g4;
    expect(!(u == v), "split generators");
    expect(uniqueid::fromString(uniqueid::toString(u)) == Maybe<uniqueid::UUID>(u), "UUID text");

    auto bytes = binary::encode(u);
    expect(binary::decode<uniqueid::UUID>(bytes) == u, "UUID encoding");
    expect(bytes.toStrict().length() == 16, "UUID byte count");
    expect(hashable::hash(u) == hashable::hash(*uniqueid::fromString(uniqueid::toString(u))), "hash");

    List<Char> line{U'a', U',', U',', U'b'};
    List<List<Char>> cells = split::splitOn(List<Char>{U','}, line);
    expect(length(cells) == 3, "split");

    namespace js = strata::jsonic;
    js::Value doc = js::Object_({
        {js::Text::pack("day"), js::toJSON(day)},
        {js::Text::pack("id"), js::toJSON(uniqueid::toString(u))},
        {js::Text::pack("cells"), js::toJSON(Int(length(cells)))},
    });
    std::string out;
    for (Word8 b : jsonlayout::encodePretty(doc).unpack()) out += char(b);
    expect(out.find("\"cells\": 3") != std::string::npos, "JSON layout");
    std::printf("%s\n", out.c_str());
  } catch (const SomeException& e) {
    std::fprintf(stderr, "consumer: %s\n", e.what());
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
