// Size hints of bundles: the exact element count, an upper bound, or
// nothing known. Builders allocate from the hint; combinators keep it as
// tight as their inputs allow.
//
//   Size s = larger(Exact(3), Exact(5));     // Exact 5
//   Size z = smaller(Exact(3), Unknown);     // Max 3
//   Maybe<Int> u = upperBound(z);            // Just 3
#pragma once

#include <variant>

#include "strata/Basic.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Text/Show.hpp"

namespace strata::vector {

class Size {
 public:
  struct ExactC {
    Int n;
    friend bool operator==(const ExactC&, const ExactC&) = default;
  };
  struct MaxC {
    Int n;
    friend bool operator==(const MaxC&, const MaxC&) = default;
  };
  struct UnknownC {
    friend bool operator==(const UnknownC&, const UnknownC&) = default;
  };

  constexpr Size(ExactC c) noexcept : v_(c) {}    // NOLINT: constructor values convert
  constexpr Size(MaxC c) noexcept : v_(c) {}      // NOLINT
  constexpr Size(UnknownC c) noexcept : v_(c) {}  // NOLINT

  // 0 Exact, 1 Max, 2 Unknown.
  constexpr Int index() const noexcept { return Int(v_.index()); }
  constexpr bool isExact() const noexcept { return v_.index() == 0; }
  constexpr bool isMax() const noexcept { return v_.index() == 1; }
  constexpr bool isUnknown() const noexcept { return v_.index() == 2; }
  // The count of Exact or Max; 0 for Unknown.
  constexpr Int count() const noexcept {
    if (auto* e = std::get_if<ExactC>(&v_)) return e->n;
    if (auto* m = std::get_if<MaxC>(&v_)) return m->n;
    return 0;
  }
  friend bool operator==(const Size&, const Size&) = default;

 private:
  std::variant<ExactC, MaxC, UnknownC> v_;
};

constexpr Size Exact(Int n) noexcept { return Size::ExactC{n}; }
constexpr Size Max(Int n) noexcept { return Size::MaxC{n}; }
inline constexpr Size Unknown = Size::UnknownC{};

template <class FE, class FM, class FU>
decltype(auto) match(const Size& s, FE&& onExact, FM&& onMax, FU&& onUnknown) {
  if (s.isExact()) return std::forward<FE>(onExact)(s.count());
  if (s.isMax()) return std::forward<FM>(onMax)(s.count());
  return std::forward<FU>(onUnknown)();
}

// The hint of the longer of two bundles (alignment): unknown if either is.
constexpr Size larger(const Size& a, const Size& b) noexcept {
  if (a.isUnknown() || b.isUnknown()) return Unknown;
  Int m = a.count() > b.count() ? a.count() : b.count();
  if (a.isExact() && b.isExact()) return Exact(m);
  // An exact count at least the other's bound is the answer itself.
  if (a.isExact() && a.count() >= b.count()) return a;
  if (b.isExact() && b.count() >= a.count()) return b;
  return Max(m);
}

// The hint of the shorter of two bundles (zips): any known side bounds it.
constexpr Size smaller(const Size& a, const Size& b) noexcept {
  if (a.isUnknown() && b.isUnknown()) return Unknown;
  if (a.isUnknown()) return Max(b.count());
  if (b.isUnknown()) return Max(a.count());
  Int m = a.count() < b.count() ? a.count() : b.count();
  if (a.isExact() && b.isExact()) return Exact(m);
  return Max(m);
}

// The hint after dropping an unknown number of elements.
constexpr Size toMax(const Size& s) noexcept { return s.isExact() ? Max(s.count()) : s; }

constexpr Maybe<Int> upperBound(const Size& s) noexcept {
  if (s.isUnknown()) return Nothing;
  return s.count();
}
constexpr Maybe<Int> exactSize(const Size& s) noexcept {
  if (!s.isExact()) return Nothing;
  return s.count();
}

}  // namespace strata::vector

namespace strata {
template <>
struct Show<vector::Size> : ShowDefaults<Show<vector::Size>, vector::Size> {
  static void showsPrec(Int d, const vector::Size& s, String& out) {
    if (s.isUnknown()) {
      out += "Unknown";
      return;
    }
    if (d > 10) out.push_back('(');
    out += s.isExact() ? "Exact " : "Max ";
    Show<Int>::showsPrec(11, s.count(), out);
    if (d > 10) out.push_back(')');
  }
};
}  // namespace strata
