/*
 * Checks that structures with parts made on demand own all they need. Each case builds a result
 * inside a lambda passed to builtApart, where the function, the source and the Held numbers are
 * locals or temporaries. The result is read after that lambda has returned, so a part that kept a
 * reference to one of them would read an object whose life has ended. The expected numbers mix the
 * source values with the Held ones, which shows that both were still there. The table of cases is
 * handed to the suite macro at the end.
 */
#include <gtest/gtest.h>

#include "strata/Control/Comonad.hpp"
#include "strata/Control/Comonad/Store.hpp"
#include "strata/Control/Comonad/Trans/Env.hpp"
#include "strata/Control/Comonad/Trans/Identity.hpp"
#include "strata/Control/Comonad/Trans/Store.hpp"
#include "strata/Control/Comonad/Trans/Traced.hpp"
#include "strata_test/ForcedLater.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_owned {

using strata_test::builtApart;
using strata_test::Held;
using L = List<Int>;
using Ne = NonEmpty<Int>;
using It = IdentityT<TyCon<NonEmpty>, Int>;
using S = functor::Sum<TyCon<NonEmpty>, TyCon<NonEmpty>, Int>;
using St = cm::StoreT<Int, TyIdentity, Int>;
using Acc = Function<Int(Int)>;

// Both sides hold the same type, so the index alone tells which one is in use; it is tested before
// either is read.
L sideOf(const S& s) { return s.index() == 0 ? s.inL().toList() : s.inR().toList(); }

// Every operation that hands back a structure whose parts are made on
// demand (a non-empty list's rest, a stored function, a deferred value).
const strata_test::ForcedLaterCase cases[] = {
    {"ExtendOfIdentityT", [] {
       auto r = builtApart([] {
         // The Held number lives inside the closure, so it lasts as long as some copy of f does.
         // The later positions of the result call f again when their turn comes: 2 + 100 and 3 +
         // 100.
         auto f = [h = Held(100)](const It& x) { return x.runIdentityT.head() + *h; };
         It w{Ne{1, 2, 3}};
         return cm::extend(f, w);
       });
       EXPECT_EQ(r.runIdentityT.toList(), (L{101, 102, 103}));
     }},
    {"ExtendOfSumLeft", [] {
       auto r = builtApart([] {
         auto f = [h = Held(100)](const S& x) { return sideOf(x).head() + *h; };
         S w(functor::InL(Ne{1, 2, 3}));
         return cm::extend(f, w);
       });
       // Ends the case here if the side changed, before inL is read.
       ASSERT_EQ(r.index(), 0u);
       EXPECT_EQ(r.inL().toList(), (L{101, 102, 103}));
     }},
    {"ExtendOfSumRight", [] {
       auto r = builtApart([] {
         auto f = [h = Held(100)](const S& x) { return sideOf(x).head() + *h; };
         S w(functor::InR(Ne{4, 5}));
         return cm::extend(f, w);
       });
       ASSERT_EQ(r.index(), 1u);
       EXPECT_EQ(r.inR().toList(), (L{104, 105}));
     }},
    {"DuplicateOfIdentityT", [] {
       // No function is involved here; the source is itself a temporary, and the later suffixes
       // must keep hold of its elements.
       auto r = builtApart([] { return cm::duplicate(It{Ne{1, 2, 3}}); });
       EXPECT_EQ(fmap([](const It& x) { return x.runIdentityT.head(); }, r.runIdentityT.toList()), (L{1, 2, 3}));
     }},
    {"DuplicateOfSum", [] {
       auto r = builtApart([] { return cm::duplicate(S(functor::InR(Ne{7, 8}))); });
       EXPECT_EQ(fmap([](const S& x) { return sideOf(x).head(); }, r.inR().toList()), (L{7, 8}));
     }},
    {"ExtendOfNonEmpty", [] {
       auto r = builtApart([] {
         auto f = [h = Held(10)](const Ne& x) { return x.head() * *h; };
         return cm::extend(f, Ne{1, 2, 3});
       });
       EXPECT_EQ(r.toList(), (L{10, 20, 30}));
     }},
    {"ApOfNonEmpty", [] {
       auto r = builtApart([] {
         Held h(1000);
         // The number is captured by a function that is itself an element of a list, so the result
         // has to keep that element alive to give 1 + 1000 and 2 + 1000.
         NonEmpty<Acc> fs{Acc([h](Int x) { return x + *h; })};
         return cm::ap(fs, Ne{1, 2});
       });
       EXPECT_EQ(r.toList(), (L{1001, 1002}));
     }},
    {"ExtendOfEnvT", [] {
       auto r = builtApart([] {
         // Uses the environment, the focus and the captured number together: 1000 + 1 + 100 at the
         // first position. The environment must be there at each later position too.
         auto f = [h = Held(100)](const cm::EnvT<Int, TyCon<NonEmpty>, Int>& x) {
           return cm::ask(x) + cm::extract(x) + *h;
         };
         cm::EnvT<Int, TyCon<NonEmpty>, Int> w(Int(1000), Ne{1, 2, 3});
         return cm::extend(f, w);
       });
       EXPECT_EQ(r.inner.toList(), (L{1101, 1102, 1103}));
     }},
    {"ExtendOfStoreT", [] {
       auto r = builtApart([] {
         auto f = [h = Held(100)](const St& x) { return cm::extract(x) + *h; };
         Held g(10);
         // Two captured numbers are at stake, one in f and one in the stored accessor. Extracting
         // needs both, 5 * 10 + 100 = 150, and so does a peek at a new position, 7 * 10 + 100 =
         // 170.
         St w = cm::store(Acc([g](Int p) { return p * *g; }), Int(5));
         return cm::extend(f, w);
       });
       EXPECT_EQ(cm::extract(r), 150);
       EXPECT_EQ(cm::peek(Int(7), r), 170);
     }},
    {"ExperimentOfStoreT", [] {
       auto r = builtApart([] {
         // Gives the positions 4 and 6 around 5, which the accessor turns into 40 and 60.
         auto g = [h = Held(1)](Int p) { return L{p - *h, p + *h}; };
         Held k(10);
         St w = cm::store(Acc([k](Int p) { return p * *k; }), Int(5));
         return cm::experiment(g, w);
       });
       EXPECT_EQ(r, (L{40, 60}));
     }},
    // The interface's own experiment, through pos and peek.
    {"ExperimentOfTheStoreDefault", [] {
       using D = cm::ComonadStoreDefaults<cm::ComonadStore<TyCon<cm::StoreT, Int, TyIdentity>>, TyCon<cm::StoreT, Int, TyIdentity>>;
       auto r = builtApart([] {
         auto g = [h = Held(1)](Int p) { return L{p - *h, p, p + *h}; };
         Held k(10);
         St w = cm::store(Acc([k](Int p) { return p * *k; }), Int(5));
         return D::experiment(g, w);
       });
       EXPECT_EQ(r, (L{40, 50, 60}));
     }},
    {"ExtendOfTracedT", [] {
       auto r = builtApart([] {
         // Traces one more element at whatever point the result is read. Reading r at L{2, 3}
         // measures a list of three and adds 100, giving 103.
         auto f = [h = Held(100)](const cm::TracedT<L, TyIdentity, Int>& x) { return cm::trace(L{1}, x) + *h; };
         auto w = cm::traced(Function<Int(L)>([](L m) { return Int(length(m)); }));
         return cm::extend(f, w);
       });
       EXPECT_EQ(cm::trace(L{2, 3}, r), 103);
     }},
    {"ExtendOfFunctionsFromAMonoid", [] {
       auto r = builtApart([] {
         // The same sum as for TracedT, but with a bare function as the comonad, so the extended
         // function itself must hold f and the source.
         auto f = [h = Held(100)](const Function<Int(L)>& g) { return g(L{1}) + *h; };
         return cm::extend(f, Function<Int(L)>([](L m) { return Int(length(m)); }));
       });
       EXPECT_EQ(r(L{2, 3}), 103);
     }},
    {"ExtendOfTree", [] {
       auto r = builtApart([] {
         auto f = [h = Held(100)](const tree::Tree<Int>& t) { return t.rootLabel + *h; };
         tree::Tree<Int> t(1, List<tree::Tree<Int>>{tree::Tree<Int>(2, {}), tree::Tree<Int>(3, {})});
         return cm::extend(f, t);
       });
       // Flattening visits the root and then its children, so every label is made and read after
       // the builder has returned.
       EXPECT_EQ(tree::flatten(r), (L{101, 102, 103}));
     }},
};
STRATA_FORCED_LATER_SUITE(Comonad, cases);

}  // namespace test_comonad_owned
}  // namespace strata
