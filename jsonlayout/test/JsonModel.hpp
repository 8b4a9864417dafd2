// For checking the printer's text against the value it came from: random
// values and configurations from a stream of bytes, and a reader of JSON
// text that also checks the layout a configuration asks for (one item per
// line at its level's indentation, or none of either). Both are loops with
// stacks of their own, so deep values cost no C++ stack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "strata/Data/Jsonic/Encode/Pretty.hpp"

namespace json_model {

using namespace strata;
using namespace strata::jsonlayout;
using jsonic::Array_;
using jsonic::Object_;

class Generator {
 public:
  Generator(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool done() const { return p_ >= end_; }
  std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }

  Config config() {
    const std::uint8_t b = byte();
    Indent in = b % 5 == 4 ? Tab : Spaces(Int(b % 5) * (b & 0x80 ? -1 : 1) + (b & 0x40 ? 2 : 0));
    const std::uint8_t c = byte();
    KeyCompare cmp = defConfig.confCompare;
    if (c % 3 == 1) cmp = keyOrder({Text::pack("b"), Text::pack("a"), Text::pack(""), Text::pack("b")});
    if (c % 3 == 2)
      cmp = KeyCompare([](Text x, Text y) { return y.unpack() < x.unpack() ? LT : x.unpack() < y.unpack() ? GT : EQ; });
    static const NumberFormat formats[] = {Generic, Scientific_, Decimal};
    return Config(in, cmp, formats[(c / 3) % 3], (c & 0x80) != 0);
  }

  // A value of up to about `budget` parts, built from the leaves up.
  Value value(int budget = 64) {
    std::vector<Open> open;
    for (;;) {
      Value v;
      const std::uint8_t k = byte();
      if (budget-- > 0 && k % 8 < 2 && open.size() < 200) {
        open.push_back(Open{k % 8 == 0, int(byte() % 6), {}, {}});
        if (open.back().left > 0) continue;
        v = finish(open);
      } else {
        v = scalar(k);
      }
      // Give v to the containers waiting for it, closing those it fills.
      for (;;) {
        if (open.empty()) return v;
        Open& o = open.back();
        if (o.object) o.members.emplace_back(key(), v);
        else o.items.push_back(v);
        if (--o.left > 0) break;
        v = finish(open);
      }
    }
  }

 private:
  struct Open {
    bool object;
    int left;
    std::vector<Value> items;
    std::vector<Member> members;
  };
  static Value finish(std::vector<Open>& open) {
    Open o = std::move(open.back());
    open.pop_back();
    return o.object ? Object_(std::move(o.members)) : Array_(std::move(o.items));
  }
  Text key() {
    static const char* const keys[] = {"a", "b", "", "m", "z", "\xC3\xA9", "a\"b", "k\n"};
    return Text::pack(keys[byte() % 8]);
  }
  Value scalar(std::uint8_t k) {
    switch (k % 8) {
      case 2:
      case 3: return jsonic::String_(string());
      case 4: return jsonic::Bool_(k & 0x80);
      case 5: return jsonic::Null;
      default: {
        Integer c = Integer(Int(byte()) - 128);
        for (int j = byte() % 4; j > 0; --j) c = c * Integer(Int(1) << 40) + Integer(Int(byte()));
        Int e = Int(byte() % 41) - 20;
        if (byte() % 16 == 0) e *= 100;
        return jsonic::Number(Scientific(c, e));
      }
    }
  }
  Text string() {
    static const char* const pieces[] = {"a", " ", "\"", "\\", "\n", "\t", "\x01", "\x1f", "\x7f", "\xC3\xA9",
                                         "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "/", "\r", "\b", "\f"};
    String s;
    for (int j = byte() % 6; j > 0; --j) s += pieces[byte() % 16];
    return Text::pack(s);
  }

  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Reads text as one JSON value laid out as c asks; "" and the value, or a
// message saying where the text departs from it.
class Reader {
 public:
  Reader(std::string_view text, const Config& c) : s_(text) {
    if (c.confIndent.kind() == Indent::Kind::Tab) unit_ = "\t";
    else if (c.confIndent.spaces() > 0) unit_ = String(std::size_t(c.confIndent.spaces()), ' ');
    lines_ = c.confIndent.kind() == Indent::Kind::Tab || c.confIndent.spaces() != 0;
    colon_ = lines_ ? ": " : ":";
    trailing_ = c.confTrailingNewline;
  }

  String read(Value& out) {
    struct Open {
      bool object;
      std::vector<Value> items;
      std::vector<Member> members;
      Text key;
    };
    std::vector<Open> open;
    for (;;) {
      // At a value: a scalar, or a container opening.
      Value v;
      if (at('{') || at('[')) {
        const bool obj = s_[i_++] == '{';
        if (at(obj ? '}' : ']')) {
          ++i_;
          v = obj ? membersValue({}) : Array_({});
        } else {
          open.push_back(Open{obj, {}, {}, {}});
          if (String e = lineBreak(open.size()); !e.empty()) return e;
          if (obj) {
            if (String e = member(open.back().key); !e.empty()) return e;
          }
          continue;
        }
      } else if (String e = scalar(v); !e.empty()) {
        return e;
      }
      // v ends an item: the next item, or the close of its container.
      for (;;) {
        if (open.empty()) {
          if (trailing_) {
            if (!at('\n')) return fail("no trailing line break");
            ++i_;
          }
          if (i_ != s_.size()) return fail("text after the value");
          out = v;
          return "";
        }
        Open& o = open.back();
        if (o.object) o.members.emplace_back(o.key, v);
        else o.items.push_back(v);
        if (at(',')) {
          ++i_;
          if (String e = lineBreak(open.size()); !e.empty()) return e;
          if (o.object) {
            if (String e = member(o.key); !e.empty()) return e;
          }
          break;
        }
        if (String e = lineBreak(open.size() - 1); !e.empty()) return e;
        if (!at(o.object ? '}' : ']')) return fail("no closing bracket");
        ++i_;
        // The members in the order written, not the map's.
        v = o.object ? membersValue(std::move(o.members)) : Array_(std::move(o.items));
        open.pop_back();
      }
    }
  }

  // Objects read keep the written order here, for comparing with the sorted
  // members of the value printed.
  static Value membersValue(std::vector<Member> ms) {
    std::vector<Value> pairs;
    for (auto& [k, x] : ms) pairs.push_back(Array_({jsonic::String_(k), x}));
    return Object_({{Text::pack("members in order"), Array_(std::move(pairs))}});
  }

 private:
  bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
  String fail(const char* what) const { return String(what) + " at byte " + std::to_string(i_); }

  // A line break and the indentation of `level` levels, or nothing.
  String lineBreak(std::size_t level) {
    if (!lines_) return "";
    if (!at('\n')) return fail("no line break");
    ++i_;
    for (std::size_t j = 0; j < level; ++j) {
      if (s_.substr(i_, unit_.size()) != unit_) return fail("wrong indentation");
      i_ += unit_.size();
    }
    if (at(' ') || at('\t')) return fail("too much indentation");
    return "";
  }
  String member(Text& key) {
    Value k;
    if (!at('"')) return fail("no key");
    if (String e = scalar(k); !e.empty()) return e;
    key = k.string();
    if (s_.substr(i_, colon_.size()) != colon_) return fail("no key separator");
    i_ += colon_.size();
    if (at(' ')) return fail("a space after the key separator");
    return "";
  }
  String scalar(Value& v) {
    if (s_.substr(i_, 4) == "true") return i_ += 4, v = jsonic::Bool_(true), "";
    if (s_.substr(i_, 5) == "false") return i_ += 5, v = jsonic::Bool_(false), "";
    if (s_.substr(i_, 4) == "null") return i_ += 4, v = jsonic::Null, "";
    if (at('"')) {
      String t;
      for (++i_;;) {
        if (i_ >= s_.size()) return fail("an unended string");
        const char c = s_[i_++];
        if (c == '"') break;
        if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
        if (c != '\\') {
          t += c;
          continue;
        }
        if (i_ >= s_.size()) return fail("an unended escape");
        const char e = s_[i_++];
        switch (e) {
          case '"': t += '"'; break;
          case '\\': t += '\\'; break;
          case '/': t += '/'; break;
          case 'b': t += '\b'; break;
          case 'f': t += '\f'; break;
          case 'n': t += '\n'; break;
          case 'r': t += '\r'; break;
          case 't': t += '\t'; break;
          case 'u': {
            if (i_ + 4 > s_.size()) return fail("a short \\u escape");
            const unsigned long cp = std::stoul(String(s_.substr(i_, 4)), nullptr, 16);
            i_ += 4;
            if (cp >= 0x80) return fail("a \\u escape of a character written as it is");
            t += static_cast<char>(cp);
            break;
          }
          default: return fail("an unknown escape");
        }
      }
      v = jsonic::String_(Text::pack(t));
      return "";
    }
    // A number: -?digits(.digits)?(e[+-]?digits)?
    String digits;
    if (at('-')) digits += s_[i_++];
    auto run = [&](String& into) {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') into += s_[i_++];
      return i_ > from;
    };
    if (!run(digits)) return fail("no value");
    Int exponent = 0;
    if (at('.')) {
      ++i_;
      String frac;
      if (!run(frac)) return fail("no digits after the point");
      digits += frac;
      exponent -= Int(frac.size());
    }
    if (at('e') || at('E')) {
      ++i_;
      String e;
      if (at('-') || at('+')) e += s_[i_++];
      if (!run(e) || e.size() > 18) return fail("a bad exponent");
      exponent += std::stoll(e);
    }
    Maybe<Integer> c = Integer::fromString(digits);
    if (!c) return fail("bad digits");
    v = jsonic::Number(Scientific(*c, exponent));
    return "";
  }

  std::string_view s_;
  std::size_t i_ = 0;
  String unit_, colon_;
  bool lines_ = true, trailing_ = false;
};

// Whether two values are equal, numbers by value; a read object (written
// order, see membersValue) against an object's members sorted by c.
inline bool same(const Value& printed, const Value& read, const PState& st) {
  std::vector<std::pair<const Value*, const Value*>> todo{{&printed, &read}};
  std::vector<std::shared_ptr<const std::vector<Member>>> kept;  // the sorted members compared
  while (!todo.empty()) {
    auto [a, b] = todo.back();
    todo.pop_back();
    if (a->kind() == Value::Kind::Object) {
      if (b->kind() != Value::Kind::Object || b->object().size() != 1) return false;
      const Value& pairs = b->object().toAscList()[0].second;
      auto ms = std::make_shared<const std::vector<Member>>(st.pSort(a->object().toAscList()));
      kept.push_back(ms);
      if (pairs.array().size() != Int(ms->size())) return false;
      for (std::size_t j = 0; j < ms->size(); ++j) {
        const auto& kv = pairs.array().elements()[j].array().elements();
        if (!(kv[0].string() == (*ms)[j].first)) return false;
        todo.push_back({&(*ms)[j].second, &kv[1]});
      }
      continue;
    }
    if (a->kind() != b->kind()) return false;
    switch (a->kind()) {
      case Value::Kind::Array: {
        if (a->array().size() != b->array().size()) return false;
        for (std::size_t j = 0; j < a->array().elements().size(); ++j)
          todo.push_back({&a->array().elements()[j], &b->array().elements()[j]});
        break;
      }
      case Value::Kind::String:
        if (!(a->string() == b->string())) return false;
        break;
      case Value::Kind::Number:
        if (!(a->number() == b->number())) return false;
        break;
      case Value::Kind::Bool:
        if (a->boolean() != b->boolean()) return false;
        break;
      default: break;
    }
  }
  return true;
}

// "" when the printed text of v under c reads back to v in c's layout.
inline String checkPrinted(const Config& c, const Value& v) {
  String text;
  for (const auto& chunk : encodePrettyWith(c, v).chunks()) text.append(chunk.view());
  Value back;
  if (String e = Reader(text, c).read(back); !e.empty()) return e + " of:\n" + text;
  if (!same(v, back, initialState(c))) return "a different value read from:\n" + text;
  return "";
}

}  // namespace json_model
