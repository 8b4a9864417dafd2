// A user program: a small JSON value encoded with indentation, and a
// document laid out at a page width. Its peers, json_peer_*.cpp, do the same
// with a JSON library and a hand-written layout.
#include <cstdio>
#include <string>

#include "strata/Data/Jsonic/Encode/Pretty.hpp"
#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"

using namespace strata;
namespace js = strata::jsonic;

int main() {
  js::Value v = js::Object_({
      {js::Text::pack("name"), js::toJSON(String("sensor-7"))},
      {js::Text::pack("ok"), js::toJSON(true)},
      {js::Text::pack("readings"), js::Array_({js::toJSON(Int(3)), js::toJSON(Int(5)), js::toJSON(Int(8))})},
  });
  std::string json;
  for (Word8 b : jsonlayout::encodePretty(v).unpack()) json += char(b);

  namespace ld = strata::layoutdoc;
  ld::Doc d = ld::hang(2, ld::fillSep({ld::text("readings:"), ld::list({ld::int_(3), ld::int_(5), ld::int_(8)}),
                                       ld::text("from"), ld::dquotes(ld::text("sensor-7"))}));
  String laid = ld::displayS(ld::renderPretty(1.0f, 40, d)).text();
  std::printf("%s\n%s\n", json.c_str(), laid.c_str());
}
