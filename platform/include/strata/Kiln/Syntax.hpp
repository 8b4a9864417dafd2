// The syntax-tree values of generated code, as far as lifting values into
// generated code needs them: global names, string literals, variables,
// literals and applications. Lift<T> turns a value into the expression that
// rebuilds it; liftTyped gives the same expression tagged with its type.
//
//   Exp e = appE(varE(Name::global("f", "pkg", "M")), litE(stringL(U"ab")));
//   bool same = e == Lift<ShortText>::lift(t);
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "strata/Basic.hpp"

namespace strata::syntax {

// A name bound at the top level of a module of a package.
struct Name {
  String occName;
  String package;
  String module;
  static Name global(String occ, String pkg, String mod) { return Name{std::move(occ), std::move(pkg), std::move(mod)}; }
  friend bool operator==(const Name&, const Name&) = default;
};

// A literal; only string literals (a character list) so far.
struct Lit {
  std::u32string chars;
  friend bool operator==(const Lit&, const Lit&) = default;
};
inline Lit stringL(std::u32string s) { return Lit{std::move(s)}; }

class Exp;
struct VarE {
  Name name;
  friend bool operator==(const VarE&, const VarE&) = default;
};
struct LitE {
  Lit lit;
  friend bool operator==(const LitE&, const LitE&) = default;
};
struct AppE {
  std::shared_ptr<const Exp> fun, arg;
  friend bool operator==(const AppE& a, const AppE& b);
};

class Exp {
 public:
  using Rep = std::variant<VarE, LitE, AppE>;
  explicit Exp(Rep r) : rep_(std::move(r)) {}
  const Rep& rep() const { return rep_; }
  std::size_t index() const { return rep_.index(); }
  friend bool operator==(const Exp& a, const Exp& b) { return a.rep_ == b.rep_; }

 private:
  Rep rep_;
};

inline bool operator==(const AppE& a, const AppE& b) { return *a.fun == *b.fun && *a.arg == *b.arg; }

inline Exp varE(Name n) { return Exp(VarE{std::move(n)}); }
inline Exp litE(Lit l) { return Exp(LitE{std::move(l)}); }
inline Exp appE(Exp f, Exp x) {
  return Exp(AppE{std::make_shared<const Exp>(std::move(f)), std::make_shared<const Exp>(std::move(x))});
}

// An expression known to have type T.
template <class T>
struct TExp {
  Exp unType;
};

template <class T>
struct Lift;  // no primary: not liftable

}  // namespace strata::syntax
