// The layout the JSON peers write by hand, in place of a document: words
// filled into lines of a width, continuation lines indented by hang.
#pragma once

#include <string>
#include <vector>

inline std::string fill(const std::vector<std::string>& words, std::size_t width, std::size_t hang) {
  std::string out, line;
  for (const std::string& w : words) {
    if (!line.empty() && line.size() + 1 + w.size() > width) {
      out += line + "\n";
      line = std::string(hang, ' ');
    } else if (!line.empty() && line.find_first_not_of(' ') != std::string::npos) {
      line += ' ';
    }
    line += w;
  }
  return out + line;
}
