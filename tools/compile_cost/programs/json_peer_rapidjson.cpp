// json_strata.cpp with RapidJSON's PrettyWriter and the layout written by
// hand: the words filled into lines of 40 columns, continuation lines
// indented by 2.
#include <cstdio>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "peer_fill.hpp"

int main() {
  rapidjson::Document v(rapidjson::kObjectType);
  auto& a = v.GetAllocator();
  rapidjson::Value readings(rapidjson::kArrayType);
  for (int r : {3, 5, 8}) readings.PushBack(r, a);
  v.AddMember("name", "sensor-7", a);
  v.AddMember("ok", true, a);
  v.AddMember("readings", readings, a);
  rapidjson::StringBuffer buf;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
  v.Accept(w);
  std::string json = buf.GetString();
  std::string laid = fill({"readings:", "[3,5,8]", "from", "\"sensor-7\""}, 40, 2);
  std::printf("%s\n%s\n", json.c_str(), laid.c_str());
}
