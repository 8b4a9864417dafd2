// The proxy quasi-quoters: the trees each quoted text gives, in the three
// positions, and the failures.
#include <gtest/gtest.h>

#include "strata/Data/Proxy/Synth.hpp"

namespace strata::tagged {
namespace test_proxy_synth {

using namespace syntax;

Type con(const char* n) { return conT(mkName(n)); }
Type var(const char* n) { return varT(mkName(n)); }
Type list(std::vector<Type> ts) {
  Type t = promotedNilT();
  for (auto i = ts.rbegin(); i != ts.rend(); ++i) t = appT(appT(promotedConsT(), *i), t);
  return t;
}
Type proxyOf(Type t) { return appT(conT(proxyTypeName), std::move(t)); }

TEST(ProxySynth, PrTypes) {
  struct Case {
    const char* text;
    Type t;
  };
  const Case cases[] = {
      {"Int", con("Int")},
      {"a", var("a")},
      {"Int , Bool", list({con("Int"), con("Bool")})},
      {"a,b", list({con("a"), con("b")})},  // in a list every name is a constructor
      {"Int,", con("Int")},                 // a trailing comma opens no piece
      {",Int", list({con(""), con("Int")})},
      {"A,,B", list({con("A"), con(""), con("B")})},
      {",", list({con("")})},
      {"", list({})},
      {" ", list({con("")})},
      {"Maybe Int", con("Maybe")},  // cut at the inner space
      {" Int ", con("Int")},
      {"\u00a0Int", con("Int")},  // no-break space is white space
      {"\u00e9t\u00e9", var("\u00e9t\u00e9")},
      {"\u00c9t\u00e9", con("\u00c9t\u00e9")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pr.quoteType(c.text).unQ(), proxyOf(c.t)) << '"' << c.text << '"';
    EXPECT_EQ(pr.quoteExp(c.text).unQ(), sigE(conE(proxy_d), proxyOf(c.t))) << c.text;
    EXPECT_EQ(runIO(runQ<TyIO>(pr.quotePat(c.text))), sigP(conP(proxy_d, {}, {}), proxyOf(c.t))) << c.text;
  }
}

TEST(ProxySynth, Pr1Types) {
  struct Case {
    const char* text;
    Type t0;
  };
  const Case cases[] = {
      {"Int", con("Int")},
      {" Int", var(" Int")},  // kept as written; not upper case at its start
      {"A,B", con("A,B")},
      {"maybe", var("maybe")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pr1.quoteType(c.text).unQ(), proxyOf(list({c.t0}))) << c.text;
    EXPECT_EQ(pr1.quoteExp(c.text).unQ(), sigE(conE(proxy_d), proxyOf(list({c.t0})))) << c.text;
  }
}

TEST(ProxySynth, Failures) {
  // The empty text fails when the quoter's action runs.
  Q<Exp> q = pr1.quoteExp("");
  try {
    q.unQ();
    FAIL() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Empty string passed to pr1");
    ASSERT_TRUE(e.callStack().has_value());
    EXPECT_EQ(e.callStack()->front().first, "error");
    EXPECT_EQ(e.callStack()->front().second.srcLocModule, "Data.Proxy.Synth");
  }
  EXPECT_THROW(runIO(runQ<TyIO>(pr1.quoteType(""))), ErrorCall);
  // Declaration positions are the undefined value.
  for (const QuasiQuoter* qq : {&pr, &pr1}) {
    try {
      qq->quoteDec("Int");
      FAIL() << "no error";
    } catch (const ErrorCall& e) {
      EXPECT_STREQ(e.what(), "Prelude.undefined");
      EXPECT_EQ(e.callStack()->front().second.srcLocModule, "Data.Proxy.Synth");
    }
  }
}

TEST(ProxySynth, Names) {
  EXPECT_EQ(proxyTypeName.occName, "Proxy");
  EXPECT_EQ(std::get<NameG>(proxyTypeName.flavour).space, NameSpace::TcClsName);
  EXPECT_EQ(std::get<NameG>(proxy_d.flavour).space, NameSpace::DataName);
  EXPECT_EQ(std::get<NameG>(proxy_d.flavour).module, "Data.Proxy");
  EXPECT_EQ(strip("  Maybe Int"), "Maybe");
  EXPECT_EQ(strip(""), "");
  EXPECT_EQ(strip("\t\n"), "");
}

}  // namespace test_proxy_synth
}  // namespace strata::tagged
