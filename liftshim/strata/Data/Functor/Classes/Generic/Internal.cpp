/*
 * Supplies the non-template half of the text forms and parsers: the text of unboxed fields,
 * operators and selector names, and the token parsers that read such names back. The show
 * functions append to the caller's String, and the expect functions return parsers yielding Unit,
 * so the header's templates can chain both kinds. Selector names take the isSymVar test in either
 * direction, so a name shown in parentheses is also expected in them. Nothing here keeps state
 * between calls.
 */
#include "strata/Data/Functor/Classes/Generic/Internal.hpp"
#include "strata/Kiln/ParserMachine.hpp"

namespace strata::liftshim {

Bool isSymVar(std::string_view name) {
  if (name.empty()) return false;
  Char c = 0;
  kiln::readp::decodeUtf8(name, 0, c);
  // The cast loses nothing because c is below 128. The list has no ':', so a name such as :+ gives
  // false here; constructor names are tested for ':' where they are written and read.
  if (c < 128) return std::string_view("!#$%&*+./<=>?@\\^|~-").find(static_cast<char>(c)) != std::string_view::npos;
  return strata::isSymbol(c);
}

void v1ShowsPrec(Int, const V1&, String&) {
  // V1 has no constructors, so no real value arrives. The header declares this function noreturn,
  // so the call must leave by raising.
  patError("generics/Data/Functor/Classes/Generic/Internal:1045:22-33|case");
}

namespace {
void suffix(const Options& o, const char* s, String& out) {
  if (o.kiln8ShowBehavior) out.append(s);
}
}  // namespace

void uCharShowsPrec(const Options& o, Int, const UChar& x, String& out) {
  Show<Char>::showsPrec(0, x.uChar, out);
  suffix(o, "#", out);
}
void uDoubleShowsPrec(const Options& o, Int p, const UDouble& x, String& out) {
  // With the suffix on, the precedence drops to 0 and a negative number gets no parentheses: -1.5
  // at precedence 11 gives -1.5##, but (-1.5) with the option off.
  showSignedFloat(o.kiln8ShowBehavior ? 0 : p, x.uDouble, out);
  suffix(o, "##", out);
}
void uFloatShowsPrec(const Options& o, Int p, const UFloat& x, String& out) {
  showSignedFloat(o.kiln8ShowBehavior ? 0 : p, x.uFloat, out);
  suffix(o, "#", out);
}
void uIntShowsPrec(const Options& o, Int p, const UInt& x, String& out) {
  showSigned(o.kiln8ShowBehavior ? 0 : p, x.uInt, out);
  suffix(o, "#", out);
}
void uWordShowsPrec(const Options& o, Int, const UWord& x, String& out) {
  Show<Word>::showsPrec(0, x.uWord, out);
  suffix(o, "##", out);
}

namespace detail {

void showOperator(std::string_view op, String& out) {
  if (!op.empty() && op[0] == ':') {
    out.append(op);
    return;
  }
  out.push_back('`');
  out.append(op);
  out.push_back('`');
}

void showSelName(std::string_view name, String& out) {
  Bool sym = isSymVar(name);
  if (sym) out.push_back('(');
  out.append(name);
  if (sym) out.push_back(')');
}

ReadPrec<Unit> expectPunc(const char* p) { return expectP(lex::Lexeme::Punc(p)); }

ReadPrec<Unit> expectIdent(std::string_view name) {
  if (!name.empty() && name.back() == '#')
    return readprec::then(expectP(lex::Lexeme::Ident(String(name.substr(0, name.size() - 1)))),
                          expectP(lex::Lexeme::Symbol("#")));
  return expectP(lex::Lexeme::Ident(String(name)));
}

ReadPrec<Unit> expectParenSymbol(std::string_view op) {
  return readprec::then(expectPunc("("), readprec::then(expectP(lex::Lexeme::Symbol(String(op))), expectPunc(")")));
}

ReadPrec<Unit> expectSelName(std::string_view name) {
  return isSymVar(name) ? expectParenSymbol(name) : expectIdent(name);
}

// An operator: bare when it begins with ':', else between backquotes.
ReadPrec<Unit> expectOperator(std::string_view op) {
  if (!op.empty() && op[0] == ':') return expectP(lex::Lexeme::Symbol(String(op)));
  return readprec::then(expectPunc("`"), readprec::then(expectIdent(op), expectPunc("`")));
}

}  // namespace detail
}  // namespace strata::liftshim
