/*
 * Implements run-time descriptions of data types and their constructors. A description is an
 * immutable node behind a shared pointer, and a constructor handle points at a node inside it, or
 * inside a small holder for primitive values, while sharing ownership of the whole. Handles are
 * therefore made through Access, which sets up both the ownership and the back reference from
 * constructor to type. Queries read the nodes, and those that make sense just for algebraic types
 * raise an error on other kinds.
 */
#include "strata/Data/Data.hpp"

#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>

#include "strata/Text/Show.hpp"

namespace strata {

namespace platform::detail {

// One constructor's description. For a primitive value, name holds the shown text of the value.
// The datatype pointer does not own its target; whoever holds the node must keep the type alive.
struct ConstrNode {
  ConstrRep rep;
  String name;
  std::vector<String> fields;
  Fixity fixity;
  const DataTypeNode* datatype;
  String fixityError;  // non-empty: the fixity is unknown and asking raises this
};

// Constructors are stored by value, so handles and back references point straight into this node
// and it must stay at one address.
struct DataTypeNode {
  String name;
  DataRepKind kind;
  std::vector<ConstrNode> constrs;  // never resized once published
};

// A primitive constructor keeps its data type alive through this holder.
struct PrimitiveConstr {
  std::shared_ptr<const DataTypeNode> datatype;
  ConstrNode node;
};

// Gateway to the private pointers of Constr and DataType, and the place where their lifetime rules
// are kept.
struct Access {
  static const ConstrNode& node(const Constr& c) { return *c.n_; }
  static const DataTypeNode& node(const DataType& d) { return *d.n_; }
  static const std::shared_ptr<const DataTypeNode>& ptr(const DataType& d) { return d.n_; }
  // The aliasing pointer refers to element i but counts references on the whole type, so a Constr
  // may outlive the DataType it came from. The index is not checked here.
  static Constr algebraic(const DataType& d, std::size_t i) {
    return Constr(std::shared_ptr<const ConstrNode>(d.n_, &d.n_->constrs[i]));
  }
  // Each call allocates a fresh holder with its own reference to the type. The type does not point
  // back at the holder, so no ownership cycle arises.
  static Constr primitive(const DataType& d, ConstrRep rep, String name, String fixityError = {}) {
    auto p = std::make_shared<const PrimitiveConstr>(PrimitiveConstr{
        d.n_, ConstrNode{std::move(rep), std::move(name), {}, Fixity::Prefix, d.n_.get(), std::move(fixityError)}});
    return Constr(std::shared_ptr<const ConstrNode>(p, &p->node));
  }
  static DataType make(String name, DataRepKind kind, std::vector<ConstrNode> cs) {
    auto n = std::make_shared<DataTypeNode>(DataTypeNode{std::move(name), kind, std::move(cs)});
    // Back references are filled in after the vector has reached its final heap node; set earlier,
    // they would have no address to refer to.
    for (auto& c : n->constrs) c.datatype = n.get();
    return DataType(std::move(n));
  }
  static DataType owner(const Constr& c) {
    // The data type node is the control block's owner in both forms; find it
    // through the node's back reference and the aliasing pointer's lifetime.
    const DataTypeNode* dt = c.n_->datatype;
    // Sharing the constructor's control block is enough: for an algebraic constructor it is the
    // type's own, and for a primitive one it is the holder, which in turn owns the type.
    return DataType(std::shared_ptr<const DataTypeNode>(c.n_, dt));
  }
};

}  // namespace platform::detail

using platform::detail::Access;

const String& Constr::name() const { return n_->name; }

// Compares the representation and the type's name, so handles from separately built but equally
// named types can match. The constructor's own name plays no part.
bool operator==(const Constr& a, const Constr& b) {
  return a.n_->rep == b.n_->rep && a.n_->datatype->name == b.n_->datatype->name;
}
// The same node is equal at once; otherwise name and kind decide, and the constructor lists are
// not compared.
bool operator==(const DataType& a, const DataType& b) {
  return a.n_ == b.n_ || (a.n_->name == b.n_->name && a.n_->kind == b.n_->kind);
}

DataType mkDataType(String name, std::vector<ConstrDecl> constrs) {
  std::vector<platform::detail::ConstrNode> cs;
  cs.reserve(constrs.size());
  // Indices count from 1 in declaration order, so LT, EQ, GT become 1, 2, 3. The null datatype is
  // a placeholder that Access::make replaces.
  Int i = 1;
  for (auto& d : constrs)
    cs.push_back({AlgConstr{i++}, std::move(d.name), std::move(d.fields), d.fixity, nullptr, {}});
  return Access::make(std::move(name), DataRepKind::AlgRep, std::move(cs));
}

// Looks up a constructor that mkDataType already declared rather than creating one. The field list
// and fixity arguments are ignored, the declared ones being kept, and an unknown name raises an
// error.
Constr mkConstr(const DataType& dt, std::string_view name, std::vector<String>, Fixity) {
  const auto& n = Access::node(dt);
  for (std::size_t i = 0; i < n.constrs.size(); ++i)
    if (n.constrs[i].name == name) return Access::algebraic(dt, i);
  error("Data.Data.mkConstr: couldn't find constructor " + String(name) + " in " + n.name);
}

DataType mkIntType(String name) { return Access::make(std::move(name), DataRepKind::IntRep, {}); }
DataType mkFloatType(String name) { return Access::make(std::move(name), DataRepKind::FloatRep, {}); }
DataType mkCharType(String name) { return Access::make(std::move(name), DataRepKind::CharRep, {}); }
DataType mkNoRepType(String name) { return Access::make(std::move(name), DataRepKind::NoRep, {}); }

// Index 0 lies outside the 1-based range of declared constructors. A non-empty fixityError is
// stored now and raised when constrFixity is asked.
Constr mkNamedConstr(const DataType& dt, String name, String fixityError) {
  return Access::primitive(dt, AlgConstr{0}, std::move(name), std::move(fixityError));
}

namespace {
[[noreturn]] void notOf(const DataType& dt, std::string_view what) {
  error("Data.Data." + String(what) + " is not supported for " + Access::node(dt).name +
        ", as it is not an algebraic data type.");
}
// Guards the literal constructors below, so a value's representation agrees with the kind of its
// type.
void requireKind(const DataType& dt, DataRepKind k, std::string_view fn) {
  if (Access::node(dt).kind != k)
    error("Data.Data." + String(fn) + ": Constructor has wrong type: " + Access::node(dt).name);
}
}  // namespace

Constr mkIntegralConstr(const DataType& dt, Integer value) {
  requireKind(dt, DataRepKind::IntRep, "mkIntegralConstr");
  String s;
  // The text is produced before the value is moved into the representation on the return line; it
  // becomes the constructor's name.
  Show<Integer>::showsPrec(0, value, s);
  return Access::primitive(dt, IntConstr{std::move(value)}, std::move(s));
}
Constr mkRealConstr(const DataType& dt, Double value) {
  requireKind(dt, DataRepKind::FloatRep, "mkRealConstr");
  String s;
  Show<Double>::showsPrec(0, value, s);
  return Access::primitive(dt, FloatConstr{value}, std::move(s));
}
Constr mkCharConstr(const DataType& dt, Char value) {
  requireKind(dt, DataRepKind::CharRep, "mkCharConstr");
  String s;
  Show<Char>::showsPrec(0, value, s);
  return Access::primitive(dt, CharConstr{value}, std::move(s));
}

const String& dataTypeName(const DataType& dt) { return Access::node(dt).name; }

// For kinds other than AlgRep the constructor list comes back empty, as just mkDataType fills it.
DataRep dataTypeRep(const DataType& dt) {
  const auto& n = Access::node(dt);
  DataRep r{n.kind, {}};
  for (std::size_t i = 0; i < n.constrs.size(); ++i) r.constrs.push_back(Access::algebraic(dt, i));
  return r;
}

std::vector<Constr> dataTypeConstrs(const DataType& dt) {
  if (!isAlgType(dt)) notOf(dt, "dataTypeConstrs");
  return dataTypeRep(dt).constrs;
}

bool isAlgType(const DataType& dt) { return Access::node(dt).kind == DataRepKind::AlgRep; }

// Takes the same 1-based index that constrIndex returns: 1 selects constrs[0]. Zero, negatives and
// anything above the count raise an error.
Constr indexConstr(const DataType& dt, Int index) {
  if (!isAlgType(dt)) notOf(dt, "indexConstr");
  const auto& n = Access::node(dt);
  if (index < 1 || index > Int(n.constrs.size()))
    error("Data.Data.indexConstr: index " + std::to_string(index) + " out of range for " + n.name);
  return Access::algebraic(dt, std::size_t(index - 1));
}

Int maxConstrIndex(const DataType& dt) {
  if (!isAlgType(dt)) notOf(dt, "maxConstrIndex");
  return Int(Access::node(dt).constrs.size());
}

// Parses the text according to the type's kind and returns Nothing on a mismatch instead of
// raising. Literal kinds go through the mk functions, so the result carries freshly shown text,
// which may differ from the input.
Maybe<Constr> readConstr(const DataType& dt, std::string_view s) {
  const auto& n = Access::node(dt);
  switch (n.kind) {
    case DataRepKind::AlgRep:
      for (std::size_t i = 0; i < n.constrs.size(); ++i)
        if (n.constrs[i].name == s) return Access::algebraic(dt, i);
      return Nothing;
    case DataRepKind::IntRep:
      if (auto v = Integer::fromString(s)) return mkIntegralConstr(dt, *v);
      return Nothing;
    case DataRepKind::FloatRep: {
      // strtod needs a terminated string, which a view does not promise.
      String t(s);
      char* end = nullptr;
      Double d = std::strtod(t.c_str(), &end);
      // The whole text must be consumed, so "1.5x" is rejected. The empty case needs its own test,
      // since there end equals the start and the size is 0.
      if (t.empty() || end != t.c_str() + t.size()) return Nothing;
      return mkRealConstr(dt, d);
    }
    case DataRepKind::CharRep: {
      // 'c' for a plain character.
      if (s.size() >= 3 && s.front() == '\'' && s.back() == '\'' && s[1] != '\\') {
        // Starts past the opening quote; decoding moves i past one character.
        std::size_t i = 1;
        Char c = decodeChar(s, i);
        // Accepts exactly one character: for 'ab' the index stops at 2 while the closing quote is
        // at 3, giving Nothing.
        if (i == s.size() - 1) return mkCharConstr(dt, c);
      }
      return Nothing;
    }
    case DataRepKind::NoRep:
      return Nothing;
  }
  return Nothing;
}

String tyconModule(std::string_view q) { return String(describe::initSegments(q)); }
String tyconUQname(std::string_view q) { return String(describe::lastSegment(q)); }

DataType constrType(const Constr& c) { return Access::owner(c); }
ConstrRep constrRep(const Constr& c) { return Access::node(c).rep; }
const std::vector<String>& constrFields(const Constr& c) { return Access::node(c).fields; }
// Raises the stored message first, because the fixity field of such a node is just a filler.
Fixity constrFixity(const Constr& c) {
  const auto& n = Access::node(c);
  if (!n.fixityError.empty()) error(n.fixityError);
  return n.fixity;
}
const String& showConstr(const Constr& c) { return Access::node(c).name; }

// Works for any node holding an AlgConstr, including those from mkNamedConstr, which answer 0.
// Integer, floating and character constructors raise an error.
Int constrIndex(const Constr& c) {
  const auto& n = Access::node(c);
  if (auto* a = std::get_if<AlgConstr>(&n.rep)) return a->index;
  error("Data.Data.constrIndex is not supported for " + n.datatype->name +
        ", as it is not an algebraic data type.");
}

void gmapQiIndexError() {
  error("Maybe.fromJust: Nothing",
        CallStack{{"fromJust", SrcLoc{"strata", "Data.Data", "platform/include/strata/Data/Data.hpp", 0, 0, 0, 0}}});
}

void gunfoldPrimitiveError(const Constr& c, std::string_view typeName) {
  error("Data.Data.gunfold: Constructor " + showConstr(c) + " is not of type " + String(typeName));
}

namespace platform::detail {
// The name must be one of the keys inserted below, since the lookup result is dereferenced without
// a test. Returned references stay valid because the finished map is not changed.
const DataType& primitiveType(std::string_view which) {
  static const auto* table = [] {
    // Allocated and not freed, so the descriptions remain usable while other static objects are
    // destroyed. The string_view keys are backed by literals, which live as long as the program.
    auto* m = new std::map<std::string_view, DataType, std::less<>>;
    for (const char* n : {"Int", "Word", "Int8", "Int16", "Int32", "Int64", "Word8", "Word16",
                          "Word32", "Word64", "Integer"})
      m->emplace(n, mkIntType("Prelude." + String(n)));
    m->emplace("Char", mkCharType("Prelude.Char"));
    m->emplace("Double", mkFloatType("Prelude.Double"));
    m->emplace("Float", mkFloatType("Prelude.Float"));
    m->emplace("()", mkDataType("Prelude.()", {{"()", {}}}));
    m->emplace("Ordering", mkDataType("Prelude.Ordering", {{"LT", {}}, {"EQ", {}}, {"GT", {}}}));
    m->emplace("Bool", mkDataType("Bool", {{"False", {}}, {"True", {}}}));
    m->emplace("[]", mkDataType("Prelude.[]", {{"[]", {}}, {"(:)", {}, Fixity::Infix}}));
    m->emplace("Maybe", mkDataType("Maybe", {{"Nothing", {}}, {"Just", {}}}));
    m->emplace("Identity", mkDataType("Data.Functor.Identity.Identity", {{"Identity", {"runIdentity"}}}));
    m->emplace("(,)", mkDataType("Prelude.(,)", {{"(,)", {}, Fixity::Infix}}));
    return m;
  }();
  return table->find(which)->second;
}
}  // namespace platform::detail

}  // namespace strata
