// A coloured document on the terminal: a small program text laid out at two
// page widths, with keywords in bold blue, names in green and numbers in
// vivid red. Where the output is no terminal the escape sequences still go
// out; plain strips them.
#include <cstdio>

#include "strata/System/IO/Handle.hpp"

#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"
#include "strata/Control/Exception.hpp"

using namespace strata;
using namespace strata::layoutdoc;

namespace {
Doc kw(const char* s) { return bold(blue(text(s))); }
Doc name(const char* s) { return green(text(s)); }
Doc num(Int n) { return red(int_(n)); }

Doc binding(const char* n, Doc value) { return hang(2, fillSep({kw("let"), name(n), equals, value})); }

Doc program() {
  Doc call = besideSpace(name("sum"), layoutdoc::list({num(1), num(2), num(3), num(5), num(8), num(13)}));
  Doc body = vsep({binding("xs", call), binding("label", dquotes(text("fibonacci numbers"))),
                   binding("pair", tupled({name("xs"), name("label")}))});
  return besideLine(nest(4, besideLine(kw("module"), body)), kw("end"));
}
}  // namespace

int main() {
  try {
    // Documents go to the handle directly, so the headings do too.
    hPutStr(stdout_(), "-- page width 80:\n");
    putDoc(program());
    hPutStr(stdout_(), "\n-- page width 24, ribbon 1.0:\n");
    displayIO(stdout_(), renderPretty(1.0f, 24, program()));
    hPutStr(stdout_(), "\n-- plain, compact:\n");
    displayIO(stdout_(), renderCompact(plain(program())));
    hPutStr(stdout_(), "\n");
  } catch (const SomeException& e) {
    std::fprintf(stderr, "prettydoc: %s\n", e.what());
    return 1;
  }
}
