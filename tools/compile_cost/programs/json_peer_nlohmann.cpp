// json_strata.cpp with nlohmann::json and the layout written by hand: the
// words filled into lines of 40 columns, continuation lines indented by 2.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "peer_fill.hpp"

int main() {
  nlohmann::ordered_json v = {{"name", "sensor-7"}, {"ok", true}, {"readings", {3, 5, 8}}};
  std::string json = v.dump(4);
  std::string laid = fill({"readings:", "[3,5,8]", "from", "\"sensor-7\""}, 40, 2);
  std::printf("%s\n%s\n", json.c_str(), laid.c_str());
}
