#include "strata/Data/Proxy/Synth.hpp"

#include "strata/Data/Char.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata::tagged {

using namespace syntax;

const Name proxyTypeName = Name::global(NameSpace::TcClsName, "Proxy", "strata", "Data.Proxy");
const Name proxy_d = Name::global(NameSpace::DataName, "Proxy", "strata", "Data.Proxy");

namespace {

// The Latin-1 range and the Greek block's start use their own fixed set;
// beyond it, the Unicode white-space test.
bool isWhite(Char c) {
  if (c <= 0x377) return c == 0x20 || (c >= 0x9 && c <= 0xD) || c == 0xA0;
  return isSpace(c);
}

bool startsUpper(const String& s) {
  if (s.empty()) return false;
  std::size_t i = 0;
  return isUpper(decodeChar(s, i));
}

CallStack synthSite() {
  return CallStack{{"error", SrcLoc{"tagged", "Data.Proxy.Synth", "src/Data/Proxy/Synth", 0, 0, 0, 0}}};
}

// Comma-separated pieces; a trailing comma opens none, an empty text has none.
std::vector<String> pieces(std::string_view text) {
  std::vector<String> out;
  if (text.empty()) return out;
  String cur;
  for (char ch : text) {
    if (ch == ',') {
      out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(ch);
    }
  }
  if (text.back() != ',') out.push_back(std::move(cur));
  return out;
}

Q<Type> named(const String& n) { return Applicative<TyQ>::pure(startsUpper(n) ? conT(mkName(n)) : varT(mkName(n))); }

// '[t1, ..., tn] from the element actions, run in order: one action over
// all of them, so n names cost O(n) and no nesting of actions.
Q<Type> typeList(std::vector<Q<Type>> elems) {
  return Q<Type>([elems = std::move(elems)] {
    std::vector<Type> ts;
    ts.reserve(elems.size());
    for (const auto& e : elems) ts.push_back(e.unQ());
    Type t = promotedNilT();
    for (auto i = ts.rbegin(); i != ts.rend(); ++i) t = appT(appT(promotedConsT(), std::move(*i)), std::move(t));
    return t;
  });
}

Q<Type> prType(String text) {
  std::vector<String> ps = pieces(text);
  if (ps.empty()) return Applicative<TyQ>::pure(promotedNilT());
  for (auto& p : ps) p = strip(p);
  if (ps.size() == 1 && !ps[0].empty()) return named(ps[0]);
  std::vector<Q<Type>> elems;
  for (const auto& p : ps) elems.push_back(Applicative<TyQ>::pure(conT(mkName(p))));
  return typeList(std::move(elems));
}

Q<Type> pr1Type(String text) {
  return Q<Type>([text] {
    if (text.empty()) error("Empty string passed to pr1", synthSite());
    Type t0 = startsUpper(text) ? conT(mkName(text)) : varT(mkName(text));
    return appT(appT(promotedConsT(), t0), promotedNilT());
  });
}

// Proxy t, and the value and pattern Proxy annotated with it.
Q<Type> proxyType(const Q<Type>& t) {
  return Monad<TyQ>::bind(Applicative<TyQ>::pure(conT(proxyTypeName)), [t](const Type& p) {
    return Monad<TyQ>::bind(t, [p](const Type& x) { return Applicative<TyQ>::pure(appT(p, x)); });
  });
}
Q<Exp> proxyExp(const Q<Type>& t) {
  return Monad<TyQ>::bind(Applicative<TyQ>::pure(conE(proxy_d)), [t](const Exp& e) {
    return Monad<TyQ>::bind(proxyType(t), [e](const Type& ty) { return Applicative<TyQ>::pure(sigE(e, ty)); });
  });
}
Q<Pat> proxyPat(const Q<Type>& t) {
  return Monad<TyQ>::bind(Applicative<TyQ>::pure(conP(proxy_d, {}, {})), [t](const Pat& p) {
    return Monad<TyQ>::bind(proxyType(t), [p](const Type& ty) { return Applicative<TyQ>::pure(sigP(p, ty)); });
  });
}

// The declaration quoter is the undefined value.
Q<std::vector<Dec>> noDeclarations(String) {
  undefined(SrcLoc{"tagged", "Data.Proxy.Synth", "src/Data/Proxy/Synth", 0, 0, 0, 0});
}

template <class Read>
QuasiQuoter quoter(Read read) {
  return QuasiQuoter{[read](String s) { return proxyExp(read(std::move(s))); },
                     [read](String s) { return proxyPat(read(std::move(s))); },
                     [read](String s) { return proxyType(read(std::move(s))); }, noDeclarations};
}

}  // namespace

String strip(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    if (!isWhite(decodeChar(text, next))) break;
    i = next;
  }
  std::size_t start = i;
  while (i < text.size()) {
    std::size_t next = i;
    if (isWhite(decodeChar(text, next))) break;
    i = next;
  }
  return String(text.substr(start, i - start));
}

const QuasiQuoter pr = quoter(prType);
const QuasiQuoter pr1 = quoter(pr1Type);

}  // namespace strata::tagged
