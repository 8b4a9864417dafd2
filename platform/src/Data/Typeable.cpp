/*
 * Builds and inspects runtime type representations, each with a kind and a fingerprint. A KindRep
 * is a compact description of a kind; instantiate turns it into a TypeRep, and makeCon calls that
 * for a constructor's own kind, so the two recurse into each other. makeCon and makeApp report
 * failure through a reason string, which mkTrCon and mkTrApp raise as ErrorCall and tryMkTrCon
 * returns. In both handle types a null node stands for the lifted Type, so code that reads nodes
 * directly has to test for null first.
 */
#include "strata/Data/Typeable.hpp"

#include <algorithm>
#include <optional>

#include "strata/Control/Exception.hpp"

namespace strata {

namespace platform::detail {

// con decides which other fields mean anything: tyCon and args for KindRepTyConApp, var for
// KindRepVar, left and right for KindRepApp and KindRepFun, rep for KindRepTYPE, sort and text for
// the two literal forms. The rest keep their defaults, and a wholly default node is the lifted
// Type.
struct KindRepNode {
  KindRep::Con con = KindRep::Con::KindRepTYPE;
  std::optional<typeable::TyCon> tyCon;
  std::vector<KindRep> args;
  Int var = 0;
  KindRep left, right;
  RuntimeRep rep = LiftedRep;
  TypeLitSort sort = TypeLitSymbol;
  String text;
};

struct TypeRepNode {
  TypeRep::Form form = TypeRep::Form::Con;
  Fingerprint fp;
  TypeRep kind;                 // Type when null
  std::optional<typeable::TyCon> tyCon;   // Con
  std::vector<TypeRep> kindArgs;
  TypeRep a, b, c;              // App: function, argument; Fun: multiplicity, argument, result
};

}  // namespace platform::detail

// ---------------------------------------------------------------------------
// KindRep

namespace {
using KNode = platform::detail::KindRepNode;
const KNode& liftedTypeNode() {
  static const KNode n;
  return n;
}
}  // namespace

KindRep::KindRep() = default;

// A null handle reads as the static default node, so accessors built on this also work on
// KindRep() and can return references.
#define STRATA_KNODE (n_ ? *n_ : liftedTypeNode())
KindRep::Con KindRep::con() const { return STRATA_KNODE.con; }
const typeable::TyCon& KindRep::tyCon() const {
  if (!n_ || !n_->tyCon) throw ErrorCall("KindRep.tyCon: not a constructor application");
  return *n_->tyCon;
}
const std::vector<KindRep>& KindRep::args() const { return STRATA_KNODE.args; }
Int KindRep::var() const { return STRATA_KNODE.var; }
const KindRep& KindRep::left() const { return STRATA_KNODE.left; }
const KindRep& KindRep::right() const { return STRATA_KNODE.right; }
const RuntimeRep& KindRep::runtimeRep() const { return STRATA_KNODE.rep; }
TypeLitSort KindRep::litSort() const { return STRATA_KNODE.sort; }
const String& KindRep::litBytes() const { return STRATA_KNODE.text; }
String KindRep::litText() const {
  const String& t = STRATA_KNODE.text;
  // The S form stores a closing NUL, so its text ends at the first NUL: ab followed by NUL reads
  // as ab. The D form has no such mark and comes back whole.
  if (con() == Con::KindRepTypeLitS) return t.substr(0, t.find('\0'));
  return t;
}
#undef STRATA_KNODE

KindRep KindRepTyConApp(typeable::TyCon c, std::vector<KindRep> args) {
  auto n = std::make_shared<KNode>();
  n->con = KindRep::Con::KindRepTyConApp;
  n->tyCon.emplace(std::move(c));
  n->args = std::move(args);
  return KindRep(std::move(n));
}
KindRep KindRepVar(Int v) {
  auto n = std::make_shared<KNode>();
  n->con = KindRep::Con::KindRepVar;
  n->var = v;
  return KindRep(std::move(n));
}
KindRep KindRepApp(KindRep f, KindRep x) {
  auto n = std::make_shared<KNode>();
  n->con = KindRep::Con::KindRepApp;
  n->left = std::move(f);
  n->right = std::move(x);
  return KindRep(std::move(n));
}
KindRep KindRepFun(KindRep a, KindRep r) {
  auto n = std::make_shared<KNode>();
  n->con = KindRep::Con::KindRepFun;
  n->left = std::move(a);
  n->right = std::move(r);
  return KindRep(std::move(n));
}
KindRep KindRepTYPE(RuntimeRep r) {
  // The lifted case returns the null handle, so it needs no node and equals KindRep() by pointer
  // alone.
  if (r == LiftedRep) return KindRep();
  auto n = std::make_shared<KNode>();
  n->rep = std::move(r);
  return KindRep(std::move(n));
}
KindRep KindRepTypeLitS(TypeLitSort s, String bytes) {
  // The NUL is added just when it is missing, so passing the bytes with or without it gives equal
  // KindReps. Empty input becomes a single NUL, which litText reads as empty.
  if (bytes.empty() || bytes.back() != '\0') bytes.push_back('\0');
  auto n = std::make_shared<KNode>();
  n->con = KindRep::Con::KindRepTypeLitS;
  n->sort = s;
  n->text = std::move(bytes);
  return KindRep(std::move(n));
}
KindRep KindRepTypeLitD(TypeLitSort s, String text) {
  auto n = std::make_shared<KNode>();
  n->con = KindRep::Con::KindRepTypeLitD;
  n->sort = s;
  n->text = std::move(text);
  return KindRep(std::move(n));
}

bool operator==(const KindRep& a, const KindRep& b) {
  if (a.n_ == b.n_) return true;
  using C = KindRep::Con;
  if (a.con() != b.con()) return false;
  switch (a.con()) {
    case C::KindRepTyConApp:
      // TyCon's ordering looks at names only, so the declared kind and its count of kind arguments
      // are compared here too; the same name at another kind makes a different KindRep.
      return a.tyCon() == b.tyCon() && a.tyCon().kindArgs() == b.tyCon().kindArgs() &&
             a.tyCon().kindRep() == b.tyCon().kindRep() && a.args() == b.args();
    case C::KindRepVar:
      return a.var() == b.var();
    case C::KindRepApp:
    case C::KindRepFun:
      return a.left() == b.left() && a.right() == b.right();
    case C::KindRepTYPE:
      return a.runtimeRep() == b.runtimeRep();
    case C::KindRepTypeLitS:
    case C::KindRepTypeLitD:
      return a.litSort() == b.litSort() && a.litBytes() == b.litBytes();
  }
  return false;
}

void Show<KindRep>::showsPrec(Int d, const KindRep& k, String& out) {
  using C = KindRep::Con;
  if (d >= 11) out.push_back('(');
  switch (k.con()) {
    case C::KindRepTyConApp:
      out += "KindRepTyConApp ";
      out += k.tyCon().name();
      out.push_back(' ');
      strata::showList(k.args(), out);
      break;
    case C::KindRepVar:
      out += "KindRepVar ";
      out += std::to_string(k.var());
      break;
    case C::KindRepApp:
    case C::KindRepFun:
      out += k.con() == C::KindRepApp ? "KindRepApp " : "KindRepFun ";
      showsPrec(11, k.left(), out);
      out.push_back(' ');
      showsPrec(11, k.right(), out);
      break;
    case C::KindRepTYPE:
      out += "KindRepTYPE ";
      Show<RuntimeRep>::showsPrec(11, k.runtimeRep(), out);
      break;
    case C::KindRepTypeLitS:
    case C::KindRepTypeLitD:
      out += k.con() == C::KindRepTypeLitS ? "KindRepTypeLitS " : "KindRepTypeLitD ";
      Show<TypeLitSort>::showsPrec(11, k.litSort(), out);
      out.push_back(' ');
      Show<String>::showsPrec(11, k.litText(), out);
      break;
  }
  if (d >= 11) out.push_back(')');
}

// ---------------------------------------------------------------------------
// TyCon

typeable::TyCon::TyCon(String package, String module, String name) : TyCon(std::move(package), std::move(module), std::move(name), 0, KindRep()) {}

// fp_ is computed from the members because the parameters have been moved from by then, so the
// class must declare package_, module_ and name_ before fp_. The kind plays no part: equal names
// give equal fingerprints whatever their kinds.
typeable::TyCon::TyCon(String package, String module, String name, Int kindArgs, KindRep kind)
    : package_(std::move(package)), module_(std::move(module)), name_(std::move(name)), kindArgs_(kindArgs),
      kind_(std::move(kind)),
      fp_(fingerprintFingerprints({fingerprintString(package_), fingerprintString(module_), fingerprintString(name_)})) {}

std::strong_ordering typeable::operator<=>(const TyCon& a, const TyCon& b) {
  if (auto c = a.package_ <=> b.package_; c != 0) return c;
  if (auto c = a.module_ <=> b.module_; c != 0) return c;
  return a.name_ <=> b.name_;
}

// ---------------------------------------------------------------------------
// The platform's constructors

namespace {

typeable::TyCon typesCon(const char* name, KindRep kind = KindRep(), Int kindArgs = 0) {
  return typeable::TyCon("strata", "Data.Types", name, kindArgs, std::move(kind));
}
KindRep conKind(const typeable::TyCon& c) { return KindRepTyConApp(c, {}); }
KindRep typeKind() { return KindRep(); }
KindRep funKinds(std::initializer_list<KindRep> ks) {
  // a -> b -> ... -> r, right-nested
  std::vector<KindRep> v(ks);
  // The last entry is the result, so the list must not be empty. For {a, b, r} the loop makes b ->
  // r at i = 1, then a -> (b -> r) at i = 0.
  KindRep r = v.back();
  for (std::size_t i = v.size() - 1; i-- > 0;) r = KindRepFun(v[i], r);
  return r;
}

// These constructors are function-local statics built on first call, so their kinds can refer to
// one another without depending on start-up order. The references must not form a cycle, since
// re-entering a static's initialiser is undefined.
const typeable::TyCon& tcRuntimeRep() { static const typeable::TyCon c = typesCon("RuntimeRep"); return c; }
const typeable::TyCon& tcLevity() { static const typeable::TyCon c = typesCon("Levity"); return c; }
const typeable::TyCon& tcVecCount() { static const typeable::TyCon c = typesCon("VecCount"); return c; }
const typeable::TyCon& tcVecElem() { static const typeable::TyCon c = typesCon("VecElem"); return c; }
const typeable::TyCon& tcMultiplicity() { static const typeable::TyCon c = typesCon("Multiplicity"); return c; }
const typeable::TyCon& tcSymbol() { static const typeable::TyCon c = typesCon("Symbol"); return c; }
const typeable::TyCon& tcTYPE() {
  static const typeable::TyCon c = typesCon("TYPE", KindRepFun(conKind(tcRuntimeRep()), typeKind()));
  return c;
}
const typeable::TyCon& tcFUN() {
  static const typeable::TyCon c = typesCon("FUN", funKinds({conKind(tcMultiplicity()), typeKind(), typeKind(), typeKind()}));
  return c;
}
const typeable::TyCon& tcMany() { static const typeable::TyCon c = typesCon("'Many", conKind(tcMultiplicity())); return c; }
const typeable::TyCon& tcBoxedRep() {
  static const typeable::TyCon c = typesCon("'BoxedRep", KindRepFun(conKind(tcLevity()), conKind(tcRuntimeRep())));
  return c;
}
const typeable::TyCon& tcLifted() { static const typeable::TyCon c = typesCon("'Lifted", conKind(tcLevity())); return c; }
const typeable::TyCon& tcUnlifted() { static const typeable::TyCon c = typesCon("'Unlifted", conKind(tcLevity())); return c; }
const typeable::TyCon& tcList() { static const typeable::TyCon c = platformTyCon("[]"); return c; }
KindRep listKind(KindRep elem) { return KindRepTyConApp(tcList(), {std::move(elem)}); }
// The promoted list constructors, at their element kind (kind argument 0).
const typeable::TyCon& tcNil() { static const typeable::TyCon c = typesCon("'[]", listKind(KindRepVar(0)), 1); return c; }
// Kind variable 0 is the element kind, giving a -> [a] -> [a]. The trailing 1 makes instantiate
// treat the first argument in a KindRep as that kind and not as an ordinary argument.
const typeable::TyCon& tcCons() {
  static const typeable::TyCon c =
      typesCon("':", funKinds({KindRepVar(0), listKind(KindRepVar(0)), listKind(KindRepVar(0))}), 1);
  return c;
}

Fingerprint appFp(const Fingerprint& f, const Fingerprint& x) { return fingerprintFingerprints({f, x}); }

// Type has no node to hold a fingerprint, so this computes the one that TYPE applied to ('BoxedRep
// 'Lifted) would get, nested the same way as in makeApp.
const Fingerprint& typeFingerprint() {
  static const Fingerprint fp =
      appFp(tcTYPE().fingerprint(), appFp(tcBoxedRep().fingerprint(), tcLifted().fingerprint()));
  return fp;
}

}  // namespace

typeable::TyCon platformTyCon(std::string_view name) {
  std::string_view module = name == "Maybe" ? "Data.Maybe" : "Data.Types";
  Int arity = 0;
  if (name == "Maybe" || name == "[]" || name == "IO") arity = 1;
  else if (name == "Either") arity = 2;
  else if (name.size() >= 3 && name.front() == '(' && name.back() == ')' && name[1] == ',')
    arity = Int(name.size()) - 1;
  KindRep kind;
  // Each round puts one more Type -> in front. A tuple's arity is its name's length less one: (,)
  // has 3 characters and gives 2, (,,) has 4 and gives 3. Names not matched above, () among them,
  // keep arity 0 and kind Type.
  for (Int i = 0; i < arity; ++i) kind = KindRepFun(KindRep(), kind);
  return typeable::TyCon("strata", String(module), String(name), 0, kind);
}

// ---------------------------------------------------------------------------
// TypeRep

struct TypeRepAccess {
  using Node = platform::detail::TypeRepNode;
  static TypeRep make(std::shared_ptr<const Node> n) { return TypeRep(std::move(n)); }
  // The pointer is borrowed and stays good only while some TypeRep holds the node.
  static const Node* node(const TypeRep& r) { return r.n_.get(); }
};

namespace {

using TNode = platform::detail::TypeRepNode;
const TNode* nodeOf(const TypeRep& r) { return TypeRepAccess::node(r); }

TypeRep makeFun(const TypeRep& m, const TypeRep& a, const TypeRep& b) {
  auto n = std::make_shared<TNode>();
  n->form = TypeRep::Form::Fun;
  // The fingerprint of FUN m a b, so that both forms are the same type.
  n->fp = appFp(appFp(appFp(tcFUN().fingerprint(), m.fingerprint()), a.fingerprint()), b.fingerprint());
  n->a = m;
  n->b = a;
  n->c = b;
  return TypeRepAccess::make(std::move(n));
}

// f applied to x, or the reason it cannot be: f's kind must be a function kind.
bool makeApp(const TypeRep& f, const TypeRep& x, TypeRep& out, String& why) {
  const TNode* fn = nodeOf(f);
  const TNode* kn = fn ? nodeOf(fn->kind) : nullptr;
  if (!kn || kn->form != TypeRep::Form::Fun) {
    why = "Applied non-arrow kind";
    return false;
  }
  // FUN m a applied to b is the function type; TYPE applied to the promoted
  // BoxedRep Lifted is Type.
  if (fn->form == TypeRep::Form::App) {
    // With f = FUN m a, fn->b is a, g is FUN m, g->b is m and h is FUN. Collapsing to a Fun node
    // lets matchFun recognise a function type that was built one argument at a time.
    const TNode* g = nodeOf(fn->a);
    if (g && g->form == TypeRep::Form::App) {
      const TNode* h = nodeOf(g->a);
      if (h && h->form == TypeRep::Form::Con && h->kindArgs.empty() && h->fp == tcFUN().fingerprint()) {
        out = makeFun(g->b, fn->b, x);
        return true;
      }
    }
  }
  // Yielding the null handle keeps Type in one form, which the null tests elsewhere rely on.
  if (fn->form == TypeRep::Form::Con && fn->fp == tcTYPE().fingerprint() &&
      x.fingerprint() == appFp(tcBoxedRep().fingerprint(), tcLifted().fingerprint())) {
    out = TypeRep();
    return true;
  }
  auto n = std::make_shared<TNode>();
  n->form = TypeRep::Form::App;
  n->fp = appFp(f.fingerprint(), x.fingerprint());
  n->kind = kn->c;
  n->a = f;
  n->b = x;
  out = TypeRepAccess::make(std::move(n));
  return true;
}

bool instantiate(const KindRep& k, const std::vector<TypeRep>& vars, TypeRep& out, String& why);

// kindArgs are the values for the variables in c's kind, so they are moved into the node only
// after instantiate has read them. '[] with no kind argument fails, as its kind mentions variable
// 0; at RuntimeRep its kind becomes [RuntimeRep].
bool makeCon(const typeable::TyCon& c, std::vector<TypeRep> kindArgs, TypeRep& out, String& why) {
  auto n = std::make_shared<TNode>();
  n->form = TypeRep::Form::Con;
  if (kindArgs.empty()) {
    n->fp = c.fingerprint();
  } else {
    // The count keeps a constructor at kind arguments apart from the same
    // constructor applied to them.
    std::vector<Fingerprint> fs{c.fingerprint(), Fingerprint(0, Word64(kindArgs.size()))};
    for (const auto& k : kindArgs) fs.push_back(k.fingerprint());
    n->fp = fingerprintFingerprints(fs);
  }
  if (!instantiate(c.kindRep(), kindArgs, n->kind, why)) return false;
  n->tyCon.emplace(c);
  n->kindArgs = std::move(kindArgs);
  out = TypeRepAccess::make(std::move(n));
  return true;
}

// Variable i in k is replaced by vars[i]. Work stops at the first failure, so why holds that
// reason.
bool instantiate(const KindRep& k, const std::vector<TypeRep>& vars, TypeRep& out, String& why) {
  using C = KindRep::Con;
  switch (k.con()) {
    case C::KindRepTyConApp: {
      const typeable::TyCon& c = k.tyCon();
      const auto& args = k.args();
      // Leading arguments fill the constructor's kind variables and the rest are applied one by
      // one. With kindArgs 1 and args {k, x, y}, k goes to makeCon, then x and y to makeApp.
      // Clamping keeps the split inside the list when the declared count is negative or too large.
      std::size_t nk = std::size_t(std::clamp<Int>(c.kindArgs(), 0, Int(args.size())));
      std::vector<TypeRep> ks(nk);
      for (std::size_t i = 0; i < nk; ++i)
        if (!instantiate(args[i], vars, ks[i], why)) return false;
      TypeRep r;
      if (!makeCon(c, std::move(ks), r, why)) return false;
      for (std::size_t i = nk; i < args.size(); ++i) {
        TypeRep x;
        if (!instantiate(args[i], vars, x, why) || !makeApp(r, x, r, why)) return false;
      }
      out = std::move(r);
      return true;
    }
    case C::KindRepVar:
      // vars is empty for a constructor without kind arguments, so a variable in its kind is
      // refused here instead of read past the end.
      if (k.var() < 0 || k.var() >= Int(vars.size())) {
        why = "Kind variable " + std::to_string(k.var()) + " out of range";
        return false;
      }
      out = vars[std::size_t(k.var())];
      return true;
    case C::KindRepApp: {
      TypeRep f, x;
      return instantiate(k.left(), vars, f, why) && instantiate(k.right(), vars, x, why) && makeApp(f, x, out, why);
    }
    case C::KindRepFun: {
      TypeRep a, r;
      if (!instantiate(k.left(), vars, a, why) || !instantiate(k.right(), vars, r, why)) return false;
      // KindRepFun holds no multiplicity, so arrows in kinds get 'Many. The kind of 'Many must
      // stay free of arrows: with one, building trMany would come back here and enter its own
      // initialiser.
      out = makeFun(trMany(), a, r);
      return true;
    }
    case C::KindRepTYPE:
      // This test also breaks a cycle: trTYPE's kind is RuntimeRep -> Type, and sending that Type
      // through trTYPE() below would re-enter its initialiser.
      if (k.runtimeRep() == LiftedRep) {
        out = TypeRep();
        return true;
      }
      return makeApp(trTYPE(), runtimeRepTypeRep(k.runtimeRep()), out, why);
    case C::KindRepTypeLitS:
    case C::KindRepTypeLitD:
      out = typeLitTypeRep(k.litSort(), k.litText());
      return true;
  }
  return false;
}

TypeRep conOrRaise(const typeable::TyCon& c, std::vector<TypeRep> ks = {}) {
  TypeRep r;
  String why;
  if (!makeCon(c, std::move(ks), r, why)) throw ErrorCall("mkTrCon: " + why);
  return r;
}

const TypeRep& trLiftedRep() {
  static const TypeRep r = mkTrApp(conOrRaise(tcBoxedRep()), conOrRaise(tcLifted()));
  return r;
}

// Built from the back: for {x, y} it makes y : '[] first, then puts x before it. The element kind
// is needed even when xs is empty, because '[] carries it as a kind argument.
TypeRep promotedList(const TypeRep& elemKind, const std::vector<TypeRep>& xs) {
  TypeRep r = conOrRaise(tcNil(), {elemKind});
  TypeRep cons = conOrRaise(tcCons(), {elemKind});
  for (std::size_t i = xs.size(); i-- > 0;) r = mkTrApp(mkTrApp(cons, xs[i]), r);
  return r;
}

}  // namespace

TypeRep::TypeRep(typeable::TyCon con, std::vector<TypeRep> args) {
  TypeRep r = conOrRaise(con);
  for (const auto& a : args) r = mkTrApp(r, a);
  n_ = std::move(r.n_);
}

TypeRep::Form TypeRep::form() const { return n_ ? n_->form : Form::Type; }
const Fingerprint& TypeRep::fingerprint() const { return n_ ? n_->fp : typeFingerprint(); }

const typeable::TyCon& TypeRep::tyCon() const {
  const TNode* n = n_.get();
  if (!n) return tcTYPE();
  if (n->form == Form::Fun) return tcFUN();
  while (n->form == Form::App) n = nodeOf(n->a);
  return *n->tyCon;
}

std::vector<TypeRep> TypeRep::args() const {
  const TNode* n = n_.get();
  if (!n) return {trLiftedRep()};
  // The multiplicity is left out, so applying tyCon() to these two does not rebuild the function
  // type; matchFun and splitApp keep it.
  if (n->form == Form::Fun) return {n->b, n->c};
  std::vector<TypeRep> out;
  while (n->form == Form::App) {
    out.push_back(n->b);
    n = nodeOf(n->a);
  }
  return {out.rbegin(), out.rend()};
}

const Fingerprint& typeRepFingerprint(const TypeRep& r) { return r.fingerprint(); }

TypeRep typeRepKind(const TypeRep& r) {
  const TNode* n = nodeOf(r);
  return n ? n->kind : TypeRep();
}

Either<String, TypeRep> tryMkTrCon(const typeable::TyCon& c, std::vector<TypeRep> kindArgs) {
  TypeRep r;
  String why;
  if (!makeCon(c, std::move(kindArgs), r, why)) return Left(std::move(why));
  return Right(std::move(r));
}

TypeRep mkTrCon(const typeable::TyCon& c, std::vector<TypeRep> kindArgs) { return conOrRaise(c, std::move(kindArgs)); }

TypeRep mkTrApp(const TypeRep& f, const TypeRep& x) {
  TypeRep r;
  String why;
  if (!makeApp(f, x, r, why)) throw ErrorCall("mkTrApp: " + why);
  return r;
}

TypeRep mkTrAppChecked(const TypeRep& f, const TypeRep& x) {
  // The arrow in f's kind must have multiplicity 'Many and take exactly x's kind. An f of kind
  // Type -> Type with an x of kind Symbol is refused, where mkTrApp would accept it.
  auto fk = matchFun(typeRepKind(f));
  if (!fk || fk->mult != trMany() || fk->arg != typeRepKind(x)) throw ErrorCall("mkTrAppChecked: kind mismatch");
  return mkTrApp(f, x);
}

TypeRep mkFunTy(const TypeRep& a, const TypeRep& b) { return makeFun(trMany(), a, b); }
TypeRep mkFunTy(const TypeRep& mult, const TypeRep& a, const TypeRep& b) { return makeFun(mult, a, b); }

std::variant<SplitCon, SplitApp> splitApp(const TypeRep& r) {
  const TNode* n = nodeOf(r);
  // Type is stored without parts, so the pair it stands for is supplied here; mkTrApp on that pair
  // returns the null handle again.
  if (!n) return SplitApp{trTYPE(), trLiftedRep()};
  switch (n->form) {
    case TypeRep::Form::Con:
      return SplitCon{*n->tyCon, n->kindArgs};
    case TypeRep::Form::Fun:
      // makeApp makes a function node only at FUN's third argument, so FUN m a remains an ordinary
      // application and can be handed back as the left part.
      return SplitApp{mkTrApp(mkTrApp(trFUN(), n->a), n->b), n->c};
    default:
      return SplitApp{n->a, n->b};
  }
}

Maybe<FunParts> matchFun(const TypeRep& r) {
  const TNode* n = nodeOf(r);
  if (!n || n->form != TypeRep::Form::Fun) return Nothing;
  return FunParts{n->a, n->b, n->c};
}

const TypeRep& trType() {
  static const TypeRep r;
  return r;
}
const TypeRep& trTYPE() {
  static const TypeRep r = conOrRaise(tcTYPE());
  return r;
}
const TypeRep& trFUN() {
  static const TypeRep r = conOrRaise(tcFUN());
  return r;
}
const TypeRep& trMany() {
  static const TypeRep r = conOrRaise(tcMany());
  return r;
}

TypeRep runtimeRepTypeRep(const RuntimeRep& rr) {
  using C = RuntimeRep::Con;
  auto promoted = [](std::string_view name, const typeable::TyCon& kind) {
    return conOrRaise(typesCon(String("'").append(name).c_str(), conKind(kind)));
  };
  switch (rr.con()) {
    case C::BoxedRep:
      return rr.levity() == Lifted ? trLiftedRep() : mkTrApp(conOrRaise(tcBoxedRep()), conOrRaise(tcUnlifted()));
    case C::VecRep: {
      static const TypeRep vecRep = conOrRaise(typesCon(
          "'VecRep", funKinds({conKind(tcVecCount()), conKind(tcVecElem()), conKind(tcRuntimeRep())})));
      // The enumerator's value is the index into conNames, so both must keep the same order.
      return mkTrApp(mkTrApp(vecRep, promoted(describe::DescriptionOf<VecCount>::conNames[std::size_t(rr.vecCount())], tcVecCount())),
                     promoted(describe::DescriptionOf<VecElem>::conNames[std::size_t(rr.vecElem())], tcVecElem()));
    }
    case C::TupleRep:
    case C::SumRep: {
      static const TypeRep rrKind = conOrRaise(tcRuntimeRep());
      std::vector<TypeRep> xs;
      for (const auto& x : rr.reps()) xs.push_back(runtimeRepTypeRep(x));
      TypeRep con = conOrRaise(typesCon(rr.con() == C::TupleRep ? "'TupleRep" : "'SumRep",
                                        KindRepFun(listKind(conKind(tcRuntimeRep())), conKind(tcRuntimeRep()))));
      return mkTrApp(con, promotedList(rrKind, xs));
    }
    default:
      return promoted(runtimeRepConName(rr.con()), tcRuntimeRep());
  }
}

// The literal becomes the name of a constructor. Fingerprints cover names but not kinds, so the
// name itself has to tell the sorts apart: the character 5 is named '5' with quotes, the natural 5
// without.
TypeRep typeLitTypeRep(TypeLitSort s, const String& text) {
  String name;
  const typeable::TyCon* kind = &tcSymbol();
  if (s == TypeLitSymbol) {
    Show<String>::showsPrec(0, text, name);
  } else if (s == TypeLitNat) {
    name = text;
    static const typeable::TyCon nat = platformTyCon("Natural");
    kind = &nat;
  } else {
    name = "'" + text + "'";
    static const typeable::TyCon chr = platformTyCon("Char");
    kind = &chr;
  }
  return conOrRaise(typeable::TyCon("strata", "Data.TypeLits", std::move(name), 0, conKind(*kind)));
}

// ---------------------------------------------------------------------------
// Text form

void showsPrecTypeRep(Int d, const TypeRep& r, String& out) {
  const TNode* n = nodeOf(r);
  if (!n) {
    out += "Type";
    return;
  }
  switch (n->form) {
    case TypeRep::Form::Con:
      out += n->tyCon->name();
      return;
    case TypeRep::Form::Fun: {
      bool paren = d > 8;
      if (paren) out.push_back('(');
      // The argument is shown at 9 and the result at 8, which makes the arrow associate to the
      // right: a -> b -> c needs no parentheses, while (a -> b) -> c keeps them.
      showsPrecTypeRep(9, n->b, out);
      if (n->a != trMany()) {
        out += " %";
        showsPrecTypeRep(10, n->a, out);
      }
      out += " -> ";
      showsPrecTypeRep(8, n->c, out);
      if (paren) out.push_back(')');
      return;
    }
    default:
      break;
  }
  std::vector<const TypeRep*> args;
  const TNode* h = n;
  while (h && h->form == TypeRep::Form::App) {
    args.push_back(&h->b);
    h = nodeOf(h->a);
  }
  std::reverse(args.begin(), args.end());
  const String& name = h && h->form == TypeRep::Form::Con ? h->tyCon->name() : String();
  if (name == "[]" && args.size() == 1) {
    out.push_back('[');
    showsPrecTypeRep(0, *args[0], out);
    out.push_back(']');
    return;
  }
  // The tuple form needs all its arguments: (,) with two prints (a,b), but with one it falls
  // through and prints (,) a.
  if (name.size() >= 3 && name[0] == '(' && name[1] == ',' && args.size() == name.size() - 1) {
    out.push_back('(');
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) out.push_back(',');
      showsPrecTypeRep(0, *args[i], out);
    }
    out.push_back(')');
    return;
  }
  // Arguments are shown at 10, so a nested application is wrapped, as in Maybe (Maybe a).
  bool paren = d > 9;
  if (paren) out.push_back('(');
  out += name;  // an application's head is always a constructor
  for (const TypeRep* a : args) {
    out.push_back(' ');
    showsPrecTypeRep(10, *a, out);
  }
  if (paren) out.push_back(')');
}

String showTypeable(const TypeRep& r) {
  String out;
  showsPrecTypeRep(0, r, out);
  return out;
}

}  // namespace strata

namespace strata::platform::detail {

namespace {
// The kind that stands for the type r.
KindRep kindOfType(const TypeRep& r) {
  // Arrows are taken first because args() omits the multiplicity, and going through FUN would give
  // an application one argument short.
  if (auto f = matchFun(r)) return KindRepFun(kindOfType(f->arg), kindOfType(f->res));
  if (r.form() == TypeRep::Form::Type) return KindRep();
  std::vector<KindRep> args;
  for (const TypeRep& a : r.args()) args.push_back(kindOfType(a));
  return KindRepTyConApp(r.tyCon(), std::move(args));
}
}  // namespace

TypeRep promotedCon(std::string_view package, std::string_view module, std::string_view con,
                    const std::vector<TypeRep>& fields, const TypeRep& result) {
  KindRep kind = kindOfType(result);
  // Fields are added from last to first: {a, b} with result r gives b -> r, then a -> b -> r.
  // Without fields the kind is just that of r.
  for (auto f = fields.rbegin(); f != fields.rend(); ++f) kind = KindRepFun(kindOfType(*f), kind);
  return TypeRep(typeable::TyCon(String(package), String(module), String("'").append(con), 0, std::move(kind)));
}

}  // namespace strata::platform::detail
