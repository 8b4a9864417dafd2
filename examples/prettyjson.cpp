// A JSON value under two configurations: the default (four spaces, members
// in ascending key order, numbers as the value model writes them) and a
// tab-indented one that puts "id" and "name" first, writes every number in
// exponent form and ends with a line break.
#include <cstdio>

#include "strata/Data/Jsonic/Encode/Pretty.hpp"
#include "strata/Control/Exception.hpp"

using namespace strata;
using namespace strata::jsonlayout;
namespace js = strata::jsonic;

namespace {
Text t(const char* s) { return Text::pack(s); }

void print(const bytestring::lazy::ByteString& b) {
  for (const auto& c : b.chunks()) std::fwrite(c.data(), 1, std::size_t(c.length()), stdout);
}
}  // namespace

int main() {
  try {
    js::Value v = js::Object_({
        {t("tags"), js::toJSON(std::vector<String>{"pretty", "json"})},
        {t("name"), js::toJSON(String("caf\xC3\xA9 \"corner\""))},
        {t("id"), js::toJSON(Int(42))},
        {t("ratio"), js::Number(scientific(Integer(125), -3))},
        {t("huge"), js::Number(scientific(Integer(1), 1000000000))},
        {t("empty"), js::Object_({})},
        {t("missing"), js::Null},
    });
    std::puts("-- defConfig:");
    print(encodePretty(v));
    std::puts("\n-- Tab, id and name first, Scientific, trailing newline:");
    Config c(Tab, keyOrder({t("id"), t("name")}), Scientific_, true);
    print(encodePrettyWith(c, v));
  } catch (const SomeException& e) {
    std::fprintf(stderr, "prettyjson: %s\n", e.what());
    return 1;
  }
}
