// The syntax-tree values of generated code, as far as lifting values and
// quasi-quoting need them: names with their flavour, string literals,
// expressions (variables, string and integer literals, applications, constructors, type
// annotations), types (constructors, variables, applications, the
// type-level list constructors) and patterns (constructor patterns,
// annotated patterns). Lift<T> turns a value into the expression that
// rebuilds it. Q<A> is the quotation action a quoter gives; runQ runs it in
// any action type with a Quasi implementation. A QuasiQuoter holds the four
// quoters, for expressions, patterns, types and declarations.
//
//   Exp e = appE(varE(Name::global("f", "pkg", "M")), litE(stringL(U"ab")));
//   Type t = appT(conT(mkName("Maybe")), varT(mkName("a")));
//   Exp x = quoter.quoteExp("Int").unQ();          // or runQ<TyIO>(...) as an action
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Function.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/StackRoom.hpp"
#include "strata/System/IO.hpp"

namespace strata::syntax {

// The name spaces of global names.
enum class NameSpace { VarName, DataName, TcClsName };

// A name as written, resolved where it is spliced.
struct NameS {
  friend bool operator==(const NameS&, const NameS&) = default;
};
// A name bound at the top level of a module of a package.
struct NameG {
  NameSpace space;
  String package;
  String module;
  friend bool operator==(const NameG&, const NameG&) = default;
};
using NameFlavour = std::variant<NameS, NameG>;

struct Name {
  String occName;
  NameFlavour flavour;
  // A value-level global name.
  static Name global(String occ, String pkg, String mod) {
    return Name{std::move(occ), NameG{NameSpace::VarName, std::move(pkg), std::move(mod)}};
  }
  static Name global(NameSpace space, String occ, String pkg, String mod) {
    return Name{std::move(occ), NameG{space, std::move(pkg), std::move(mod)}};
  }
  friend bool operator==(const Name&, const Name&) = default;
};
// The name made from a text, as written.
inline Name mkName(String s) { return Name{std::move(s), NameS{}}; }

// A literal; only string literals (a character list) so far.
// A literal: a string literal (a character list) or an integer literal.
struct Lit {
  std::variant<std::u32string, Integer> value;
  friend bool operator==(const Lit&, const Lit&) = default;
};
inline Lit stringL(std::u32string s) { return Lit{std::move(s)}; }
inline Lit integerL(Integer n) { return Lit{std::move(n)}; }

class Type;
struct ConT {
  Name name;
  friend bool operator==(const ConT&, const ConT&) = default;
};
struct VarT {
  Name name;
  friend bool operator==(const VarT&, const VarT&) = default;
};
// A long type-level list nests one application per element: its parts are
// released by a loop and compared with stack room.
struct AppT {
  std::shared_ptr<const Type> fun, arg;
  ~AppT() {
    releaseShared(std::move(fun));
    releaseShared(std::move(arg));
  }
  friend bool operator==(const AppT& a, const AppT& b);
};
// The cons and empty constructors of type-level lists.
struct PromotedConsT {
  friend bool operator==(const PromotedConsT&, const PromotedConsT&) = default;
};
struct PromotedNilT {
  friend bool operator==(const PromotedNilT&, const PromotedNilT&) = default;
};
class Type {
 public:
  using Rep = std::variant<ConT, VarT, AppT, PromotedConsT, PromotedNilT>;
  explicit Type(Rep r) : rep_(std::move(r)) {}
  const Rep& rep() const { return rep_; }
  std::size_t index() const { return rep_.index(); }
  friend bool operator==(const Type& a, const Type& b) { return a.rep_ == b.rep_; }

 private:
  Rep rep_;
};
inline bool operator==(const AppT& a, const AppT& b) {
  return withStackRoom([&] { return *a.fun == *b.fun && *a.arg == *b.arg; });
}
inline Type conT(Name n) { return Type(ConT{std::move(n)}); }
inline Type varT(Name n) { return Type(VarT{std::move(n)}); }
inline Type appT(Type f, Type x) {
  return Type(AppT{std::make_shared<const Type>(std::move(f)), std::make_shared<const Type>(std::move(x))});
}
inline Type promotedConsT() { return Type(PromotedConsT{}); }
inline Type promotedNilT() { return Type(PromotedNilT{}); }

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
// A data constructor used as a value.
struct ConE {
  Name name;
  friend bool operator==(const ConE&, const ConE&) = default;
};
// An expression annotated with a type.
struct SigE {
  std::shared_ptr<const Exp> exp;
  Type type;
  friend bool operator==(const SigE& a, const SigE& b);
};

class Exp {
 public:
  using Rep = std::variant<VarE, LitE, AppE, ConE, SigE>;
  explicit Exp(Rep r) : rep_(std::move(r)) {}
  const Rep& rep() const { return rep_; }
  std::size_t index() const { return rep_.index(); }
  friend bool operator==(const Exp& a, const Exp& b) { return a.rep_ == b.rep_; }

 private:
  Rep rep_;
};

inline bool operator==(const AppE& a, const AppE& b) { return *a.fun == *b.fun && *a.arg == *b.arg; }
inline bool operator==(const SigE& a, const SigE& b) { return *a.exp == *b.exp && a.type == b.type; }

inline Exp varE(Name n) { return Exp(VarE{std::move(n)}); }
inline Exp litE(Lit l) { return Exp(LitE{std::move(l)}); }
inline Exp appE(Exp f, Exp x) {
  return Exp(AppE{std::make_shared<const Exp>(std::move(f)), std::make_shared<const Exp>(std::move(x))});
}
inline Exp conE(Name n) { return Exp(ConE{std::move(n)}); }
inline Exp sigE(Exp e, Type t) { return Exp(SigE{std::make_shared<const Exp>(std::move(e)), std::move(t)}); }

class Pat;
// A constructor pattern: its type arguments, then its sub-patterns.
struct ConP {
  Name name;
  std::vector<Type> types;
  std::vector<Pat> pats;
  friend bool operator==(const ConP& a, const ConP& b);
};
// A pattern annotated with a type.
struct SigP {
  std::shared_ptr<const Pat> pat;
  Type type;
  friend bool operator==(const SigP& a, const SigP& b);
};
class Pat {
 public:
  using Rep = std::variant<ConP, SigP>;
  explicit Pat(Rep r) : rep_(std::move(r)) {}
  const Rep& rep() const { return rep_; }
  std::size_t index() const { return rep_.index(); }
  friend bool operator==(const Pat& a, const Pat& b) { return a.rep_ == b.rep_; }

 private:
  Rep rep_;
};
inline bool operator==(const ConP& a, const ConP& b) {
  return a.name == b.name && a.types == b.types && a.pats == b.pats;
}
inline bool operator==(const SigP& a, const SigP& b) { return *a.pat == *b.pat && a.type == b.type; }
inline Pat conP(Name n, std::vector<Type> ts, std::vector<Pat> ps) { return Pat(ConP{std::move(n), std::move(ts), std::move(ps)}); }
inline Pat sigP(Pat p, Type t) { return Pat(SigP{std::make_shared<const Pat>(std::move(p)), std::move(t)}); }

// Declarations: none are built yet; a quoter's declaration result is a list of them.
struct Dec {
  friend bool operator==(const Dec&, const Dec&) = default;
};

// -- quotation actions -------------------------------------------------------------------

// A quotation action: a computation of an A that runs when the quoter's
// result is spliced (runQ), raising there what it raises.
template <class A>
class Q {
 public:
  explicit Q(Function<A()> run) : run_(std::move(run)) {}
  A unQ() const { return run_(); }

 private:
  Function<A()> run_;
};
using TyQ = TyCon<Q>;

// Action types a quotation runs in: runQ<M>(q) is q's computation as an M
// action. Q and IO have it.
template <class M>
struct Quasi;  // no primary: no implementation
template <>
struct Quasi<TyQ> {
  template <class A>
  static Q<A> runQ(const Q<A>& q) {
    return q;
  }
};
template <>
struct Quasi<TyIO> {
  template <class A>
  static IO<A> runQ(const Q<A>& q) {
    return IO<A>([q] { return q.unQ(); });
  }
};
template <class M = TyQ, class A>
  requires requires(const Q<A>& q) { Quasi<M>::runQ(q); }
App<M, A> runQ(const Q<A>& q) {
  return Quasi<M>::runQ(q);
}

// The four quoters of a quasi-quoter, in order: expressions, patterns,
// types, declarations; each takes the quoted text.
struct QuasiQuoter {
  Function<Q<Exp>(String)> quoteExp;
  Function<Q<Pat>(String)> quotePat;
  Function<Q<Type>(String)> quoteType;
  Function<Q<std::vector<Dec>>(String)> quoteDec;
};

// An expression known to have type T.
template <class T>
struct TExp {
  Exp unType;
};

template <class T>
struct Lift;  // no primary: not liftable
template <class T>
concept IsLift = requires(const T& x) {
  { Lift<T>::lift(x) } -> std::same_as<Exp>;
  { Lift<T>::liftTyped(x) } -> std::same_as<TExp<T>>;
};

}  // namespace strata::syntax

namespace strata {

template <>
struct Functor<syntax::TyQ> : FunctorDefaults<Functor<syntax::TyQ>, syntax::TyQ> {
  template <class Fn, class A>
  static syntax::Q<ResultOf<Fn&, const A&>> fmap(Fn&& f, const syntax::Q<A>& q) {
    using B = ResultOf<Fn&, const A&>;
    return syntax::Q<B>([f = std::decay_t<Fn>(std::forward<Fn>(f)), q] { return B(std::invoke(f, q.unQ())); });
  }
};
template <>
struct Applicative<syntax::TyQ> : ApplicativeDefaults<Applicative<syntax::TyQ>, syntax::TyQ> {
  template <class A>
  static syntax::Q<A> pure(A x) {
    return syntax::Q<A>([x = std::move(x)] { return x; });
  }
  // The first action's computation runs first.
  template <class Fn, class A, class B>
  static syntax::Q<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const syntax::Q<A>& a, const syntax::Q<B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    return syntax::Q<C>([f = std::decay_t<Fn>(std::forward<Fn>(f)), a, b] {
      A x = a.unQ();
      return C(std::invoke(f, x, b.unQ()));
    });
  }
};
template <>
struct Monad<syntax::TyQ> : MonadDefaults<Monad<syntax::TyQ>, syntax::TyQ> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const syntax::Q<A>& m, Fn&& f) {
    using QB = ResultOf<Fn&, const A&>;
    using B = ArgOf<QB>;
    return QB([m, f = std::decay_t<Fn>(std::forward<Fn>(f))] { return B(std::invoke(f, m.unQ()).unQ()); });
  }
};

}  // namespace strata
