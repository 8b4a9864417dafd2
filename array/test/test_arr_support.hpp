// Shared helpers of the array tests: catching an ErrorCall and checking its
// text and the one-entry call-stack record it carries.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "strata/Data/Array/Base.hpp"

namespace arrtest {

using namespace strata;

struct Raised {
  std::string message;
  Int line = -1, col = -1, endLine = -1, endCol = -1;
  std::string name, package, module, file;
};

inline Raised raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorCall& e) {
    Raised r;
    r.message = e.message();
    if (e.callStack() && e.callStack()->size() == 1) {
      const auto& [name, loc] = e.callStack()->front();
      r.name = name;
      r.package = loc.srcLocPackage;
      r.module = loc.srcLocModule;
      r.file = loc.srcLocFile;
      r.line = loc.srcLocStartLine;
      r.col = loc.srcLocStartCol;
      r.endLine = loc.srcLocEndLine;
      r.endCol = loc.srcLocEndCol;
    }
    return r;
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

// The message and the source position of the record.
inline void expectArrayError(const std::function<void()>& f, const std::string& msg, Int line, Int col,
                             Int endCol) {
  Raised r = raised(f);
  EXPECT_EQ(r.message, msg);
  EXPECT_EQ(r.name, "error");
  EXPECT_EQ(r.package, "array");
  EXPECT_EQ(r.module, "Data.Array.Base");
  EXPECT_EQ(r.file, "array/Data/Array/Base");
  EXPECT_EQ(r.line, line);
  EXPECT_EQ(r.col, col);
  EXPECT_EQ(r.endLine, line);
  EXPECT_EQ(r.endCol, endCol);
}

// The boxed immutable array's own error for a cell nothing filled: no
// call-stack record, unlike arrEleBottom's.
inline void expectUndefinedCell(const std::function<void()>& f) {
  Raised r = raised(f);
  EXPECT_EQ(r.message, "undefined array element");
  EXPECT_EQ(r.line, -1);
}
inline void expectBottom(const std::function<void()>& f) {
  expectArrayError(f, "MArray: undefined array element", 812, 16, 21);
}

inline void expectNegative(const std::function<void()>& f) { expectArrayError(f, "Negative range size", 87, 40, 45); }
inline void expectIndexError(const std::function<void()>& f, Int k, Int n) {
  expectArrayError(f, "Error in array index; " + std::to_string(k) + " not in range [0.." + std::to_string(n) + ")",
                   95, 31, 36);
}

}  // namespace arrtest
