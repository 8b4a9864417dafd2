// The check every console style enumeration passes, from its names and the
// call site of its errors: bounds, enumeration and its errors, index ranges,
// text forms, readers, type representations. One instantiation per type;
// the types are spread over two test files to keep each one cheap to build.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "strata/System/Console/ANSI/Types.hpp"

namespace style_test {

using namespace strata::consolestyle;
using strata::Int;
using strata::List;
using strata::show;

// Expected facts about one enumeration. The names must stand in constructor order, because the
// position of a name is taken as its tag, and the list must not be empty, because its first and
// last entries serve as the bounds.
struct EnumInfo {
  std::vector<std::string> names;
  // Place of the call site that the enumeration's own errors must report; the one line number is
  // used as both start and end line.
  Int line, startCol, endCol;
};

// Runs f and gives back the message of the ErrorCall it raises, or "no error", a text that matches
// none of the expected messages. The location is stored only when the call stack has exactly one
// entry; otherwise the caller's value stays as it was, so callers clear it between uses.
template <class T>
std::string raised(std::function<T()> f, strata::SrcLoc* where = nullptr) {
  try {
    (void)f();
  } catch (const strata::ErrorCall& e) {
    if (where && e.callStack() && e.callStack()->size() == 1) *where = e.callStack()->front().second;
    return e.what();
  }
  return "no error";
}

// All parses of s at precedence d, each a value with the text left after it. An empty vector means
// that nothing could be read.
template <class T>
std::vector<std::pair<T, std::string>> readings(Int d, std::string_view s) {
  return strata::readsPrec<T>(d, s);
}

// Everything every enumeration does the same way, from its names alone.
template <class T>
void checkEnumeration(const EnumInfo& info) {
  const std::string type(strata::describe::typeName<T>);
  SCOPED_TRACE(type);
  // Highest tag, as tags count from 0: the eight names of Color give 7.
  const Int last = Int(info.names.size()) - 1;
  const strata::SrcLoc site{"consolestyle", "System.Console.ANSI.Types", "src/System/Console/ANSI/Types",
                            info.line, info.startCol, info.line, info.endCol};

  EXPECT_EQ(show(strata::minBound<T>()), info.names.front());
  EXPECT_EQ(show(strata::maxBound<T>()), info.names.back());
  // The lambda joins the names with commas and no spaces, so Dull and Vivid give "[Dull,Vivid]",
  // the text of the whole enumeration.
  EXPECT_EQ(show(strata::enumFrom(strata::minBound<T>())), "[" + [&] {
              std::string s;
              for (const auto& n : info.names) s += (s.empty() ? "" : ",") + n;
              return s;
            }() + "]");
  EXPECT_EQ(strata::rangeSize(std::pair(strata::minBound<T>(), strata::maxBound<T>())), last + 1);

  // Walks the tags from 0 to last, so toEnum, fromEnum, index and the position in the names must
  // all agree on one order.
  for (Int i = 0; i <= last; ++i) {
    T x = strata::toEnum<T>(i);
    const std::string& name = info.names[std::size_t(i)];
    EXPECT_EQ(strata::fromEnum(x), i);
    EXPECT_EQ(show(x), name);
    // Precedence 11 is that of a constructor argument. A constructor without fields gets no
    // parentheses even there, so the text must still be the bare name.
    std::string at11;
    strata::showsPrec(11, x, at11);
    EXPECT_EQ(at11, name);
    EXPECT_EQ(strata::index(std::pair(strata::minBound<T>(), strata::maxBound<T>()), x), i);
    // The last value has no successor and the first no predecessor; both calls raise, and their
    // errors are checked after the loop.
    if (i < last) {
      EXPECT_EQ(strata::fromEnum(strata::succ(x)), i + 1);
    }
    if (i > 0) {
      EXPECT_EQ(strata::fromEnum(strata::pred(x)), i - 1);
    }
    // Readers: at every precedence, white space, nested parentheses; the
    // rest after the name is left.
    for (std::string text : {name, "  " + name, "(" + name + ")", " ( ( " + name + " ) )", "((" + name + "))"}) {
      // Names without fields read alike at 0 and 11, in contrast to settings with fields, which
      // need parentheses at 11.
      for (Int d : {Int(0), Int(11)}) {
        auto r = readings<T>(d, text);
        // Exactly one reading is wanted, so an ambiguous parse fails as well. ASSERT leaves the
        // function here, since the next lines index r[0].
        ASSERT_EQ(r.size(), 1u) << text << " at " << d;
        EXPECT_EQ(r[0].first, x);
        EXPECT_EQ(r[0].second, "");
      }
    }
    auto rest = readings<T>(0, name + " more text");
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].second, " more text");
    std::string lower = name, upper = name;
    lower[0] = char(std::tolower(lower[0]));
    for (char& c : upper) c = char(std::toupper(c));
    // Near misses that must give no reading. For Red they are "red", "RED", "Redx", "Red1",
    // "(Red", "Re d", "[Red]" and the empty text. The split after two characters needs names
    // longer than two, or the space would not fall inside the name.
    for (std::string bad : {lower, upper, name + "x", name + "1", "(" + name, name.substr(0, 2) + " " + name.substr(2),
                            "[" + name + "]", std::string()}) {
      EXPECT_TRUE(readings<T>(0, bad).empty()) << bad;
    }
    // The promoted constructor's representation.
    strata::TypeRep con = strata::promotedTypeRep<T>(std::size_t(i));
    EXPECT_EQ(strata::tyConName(con.tyCon()), "'" + name);
    EXPECT_EQ(strata::tyConModule(con.tyCon()), "System.Console.ANSI.Types");
  }

  // The errors, with their call site.
  strata::SrcLoc where;
  // One past the last tag: for Color this is tag (8) with the range (0,7).
  EXPECT_EQ(raised<T>([&] { return strata::toEnum<T>(last + 1); }, &where),
            "toEnum{" + type + "}: tag (" + std::to_string(last + 1) + ") is outside of enumeration's range (0," +
                std::to_string(last) + ")");
  EXPECT_EQ(where, site);
  where = {};
  // The location was cleared just before, so a match below cannot be left over from the previous
  // error.
  EXPECT_EQ(raised<T>([&] { return strata::toEnum<T>(-1); }, &where),
            "toEnum{" + type + "}: tag (-1) is outside of enumeration's range (0," + std::to_string(last) + ")");
  EXPECT_EQ(where, site);
  where = {};
  EXPECT_EQ(raised<T>([&] { return strata::succ(strata::maxBound<T>()); }, &where),
            "succ{" + type + "}: tried to take `succ' of last tag in enumeration");
  EXPECT_EQ(where, site);
  where = {};
  EXPECT_EQ(raised<T>([&] { return strata::pred(strata::minBound<T>()); }, &where),
            "pred{" + type + "}: tried to take `pred' of first tag in enumeration");
  EXPECT_EQ(where, site);
  // index outside the bounds is the general index error, with no record.
  try {
    (void)strata::index(std::pair(strata::maxBound<T>(), strata::maxBound<T>()), strata::minBound<T>());
    // Reached only if index returned a value. The bounds hold just the last constructor, so the
    // first lies outside them in an enumeration of two or more.
    ADD_FAILURE() << "no index error";
  } catch (const strata::ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Error in array index");
    EXPECT_FALSE(e.callStack());
  }

  // The list forms.
  std::vector<T> all(strata::enumFrom(strata::minBound<T>()).toVector());
  std::string listText;
  strata::showList(all, listText);
  // The list form with blanks around brackets, commas and names, such as " [ Dull , Vivid ] "; the
  // reader must skip them all.
  std::string spaced = " [ " + info.names.front();
  for (std::size_t i = 1; i < info.names.size(); ++i) spaced += " , " + info.names[i];
  spaced += " ] ";
  // The compact, the spaced and the parenthesised text must each give one reading with the same
  // values.
  for (const std::string& text : {listText, spaced, "(" + listText + ")"}) {
    auto r = strata::readList<T>(text);
    ASSERT_EQ(r.size(), 1u) << text;
    EXPECT_EQ(r[0].first, all);
  }
  // Showing an empty list has a path of its own, with no first element to write before the commas.
  std::string empty;
  strata::showList(std::vector<T>{}, empty);
  EXPECT_EQ(empty, "[]");

  strata::TypeRep rep = strata::typeRep<T>();
  EXPECT_EQ(show(rep), type);
  EXPECT_EQ(strata::tyConModule(rep.tyCon()), "System.Console.ANSI.Types");
  EXPECT_EQ(strata::tyConPackage(rep.tyCon()), "consolestyle");
}

}  // namespace style_test
