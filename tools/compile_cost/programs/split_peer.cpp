// split_strata.cpp over abseil's StrSplit.
#include <cstdio>
#include <string>
#include <vector>

#include "absl/strings/str_split.h"

// Prints the byte length of each comma-separated field; adjacent commas yield an empty field, so
// the default text gives 5, 4, 0, 5.
int main(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : "alpha,beta,,gamma";
  std::vector<std::string> fields = absl::StrSplit(text, ',');
  for (const std::string& f : fields) std::printf("[%zu]\n", f.size());
}
