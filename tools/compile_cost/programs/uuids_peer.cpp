// uuids_strata.cpp over libuuid.
#include <uuid/uuid.h>

#include <cstdio>
#include <string>

// Prints the parsed UUID in lower case, then a random one; malformed text exits with 1.
int main(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : "123e4567-e89b-12d3-a456-426614174000";
  uuid_t u;
  if (uuid_parse(text, u) != 0) {
    std::fprintf(stderr, "not a UUID: %s\n", text);
    return 1;
  }
  uuid_t r;
  uuid_generate_random(r);
  // Each buffer holds 36 characters plus the terminating NUL.
  char a[37], b[37];
  uuid_unparse_lower(u, a);
  uuid_unparse_lower(r, b);
  std::string line = std::string(a) + " " + b;
  std::printf("%s\n", line.c_str());
}
