// Out-of-line halves of Integer: everything that touches GMP storage.
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Text/Show.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

namespace strata {

static_assert(GMP_LIMB_BITS == 64 && sizeof(unsigned long) == 8 && sizeof(long) == 8,
              "Integer assumes 64-bit limbs and longs");

using platform::detail::Big;

namespace {

// Freed values of this thread wait here, limbs and all, for the thread's next
// big result: a loop of big results (powers, sums, products) then reuses a
// block whose limbs already fit instead of making two allocations per result
// and freeing them again. Bounded to a few small values so that little memory
// stays held.
constexpr int kCacheSlots = 4;
constexpr int kCachedLimbs = 256;

struct BigCache {
  Big* slot[kCacheSlots];
  int n;
  bool registered;  // the closer below runs at the thread's exit
  bool closed;      // the thread's exit has emptied the cache: free directly
};
// Trivially destructible, so a value released while the thread's or the
// program's objects are destroyed still finds it. The library is linked, not
// loaded late, so its few bytes sit in the static block: one load from the
// thread pointer instead of a look-up call per big result.
[[gnu::tls_model("initial-exec")]] thread_local BigCache tCache;

void destroy(Big* b) noexcept {
  mpz_clear(b->z);
  delete b;
}

struct CacheCloser {
  CacheCloser() = default;
  CacheCloser(const CacheCloser&) = delete;
  CacheCloser& operator=(const CacheCloser&) = delete;
  ~CacheCloser() {
    tCache.closed = true;
    while (tCache.n > 0) destroy(tCache.slot[--tCache.n]);
  }
};
thread_local CacheCloser tCloser;

}  // namespace

namespace platform::detail {
void release(Big* b) noexcept {
  BigCache& c = tCache;
  if (c.n < kCacheSlots && !c.closed && b->z->_mp_alloc <= kCachedLimbs) {
    if (!c.registered) {
      // Touching the closer registers its destructor for this thread.
      [[maybe_unused]] CacheCloser& closer = tCloser;
      c.registered = true;
    }
    c.slot[c.n++] = b;
    return;
  }
  destroy(b);
}
void drop(Big* b) noexcept {
  // The only holder needs no locked decrement: no one else can count up.
  if (__atomic_load_n(&b->refs, __ATOMIC_ACQUIRE) == 1 || __atomic_fetch_sub(&b->refs, 1, __ATOMIC_ACQ_REL) == 1)
    release(b);
}
}  // namespace platform::detail

// Access to the representation for the helpers of this file.
struct IntegerAccess {
  static Big* big(const Integer& x) { return x.big_; }
  static Integer fromInt64(Int64 v) { return Integer::small(v); }
  // Takes ownership of a freshly computed b (refcount not yet set).
  static Integer adopt(Big* b) {
    // Only a value of at most one limb can fit; the size test spares the call.
    const int size = b->z->_mp_size;
    if (size >= -1 && size <= 1 && mpz_fits_slong_p(b->z)) {
      Int64 v = mpz_get_si(b->z);
      platform::detail::release(b);
      return Integer::small(v);
    }
    __atomic_store_n(&b->refs, 1, __ATOMIC_RELAXED);
    Integer r;
    r.big_ = b;
    return r;
  }
  static void view(const Integer& x, mpz_ptr v, mp_limb_t* limb) { x.makeView(v, limb); }
  static Big* fresh() {
    BigCache& c = tCache;
    if (c.n > 0) {
      Big* b = c.slot[--c.n];
      b->z->_mp_size = 0;  // the value 0, as mpz_init leaves it, the limbs kept
      return b;
    }
    Big* b = new Big;
    mpz_init(b->z);
    return b;
  }
};

namespace {

// A read-only GMP view of any Integer, inline values included, without
// allocating.
struct View {
  mp_limb_t limb;
  mpz_t tmp;
  mpz_srcptr p;
  explicit View(const Integer& x) {
    if (Big* b = IntegerAccess::big(x)) {
      p = b->z;
    } else {
      IntegerAccess::view(x, tmp, &limb);
      p = tmp;
    }
  }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
};

template <class Op>
Integer compute(Op op) {
  Big* b = IntegerAccess::fresh();
  op(b->z);
  return IntegerAccess::adopt(b);
}

}  // namespace

void Integer::makeView(mpz_ptr view, mp_limb_t* limb) const noexcept {
  *limb = small_ < 0 ? static_cast<mp_limb_t>(0) - static_cast<mp_limb_t>(small_)
                     : static_cast<mp_limb_t>(small_);
  mpz_roinit_n(view, limb, small_ < 0 ? -1 : 1);
}

Integer Integer::addSlow(const Integer& a, const Integer& b) {
  View x(a), y(b);
  return compute([&](mpz_ptr r) { mpz_add(r, x.p, y.p); });
}
Integer Integer::subSlow(const Integer& a, const Integer& b) {
  View x(a), y(b);
  return compute([&](mpz_ptr r) { mpz_sub(r, x.p, y.p); });
}
Integer Integer::mulSlow(const Integer& a, const Integer& b) {
  View x(a), y(b);
  return compute([&](mpz_ptr r) { mpz_mul(r, x.p, y.p); });
}
Integer Integer::negSlow(const Integer& a) {
  View x(a);
  return compute([&](mpz_ptr r) { mpz_neg(r, x.p); });
}
int Integer::cmpSlow(const Integer& a, const Integer& b) noexcept {
  View x(a), y(b);
  int c = mpz_cmp(x.p, y.p);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
Integer Integer::bitSlow(const Integer& a, const Integer& b, char op) {
  View x(a), y(b);
  return compute([&](mpz_ptr r) {
    switch (op) {
      case '&': mpz_and(r, x.p, y.p); break;
      case '|': mpz_ior(r, x.p, y.p); break;
      case '^': mpz_xor(r, x.p, y.p); break;
      default: mpz_com(r, x.p); break;
    }
  });
}
std::pair<Integer, Integer> Integer::divideSlow(const Integer& a, const Integer& b, bool floor) {
  View x(a), y(b);
  if (mpz_sgn(y.p) == 0) divZeroError();
  Big* q = IntegerAccess::fresh();
  Big* r = IntegerAccess::fresh();
  if (floor)
    mpz_fdiv_qr(q->z, r->z, x.p, y.p);
  else
    mpz_tdiv_qr(q->z, r->z, x.p, y.p);
  return {IntegerAccess::adopt(q), IntegerAccess::adopt(r)};
}
Integer Integer::quotientSlow(const Integer& a, const Integer& b, bool floor) {
  View x(a), y(b);
  if (mpz_sgn(y.p) == 0) divZeroError();
  return compute([&](mpz_ptr q) {
    if (floor)
      mpz_fdiv_q(q, x.p, y.p);
    else
      mpz_tdiv_q(q, x.p, y.p);
  });
}
Integer Integer::remainderSlow(const Integer& a, const Integer& b, bool floor) {
  View x(a), y(b);
  if (mpz_sgn(y.p) == 0) divZeroError();
  return compute([&](mpz_ptr r) {
    if (floor)
      mpz_fdiv_r(r, x.p, y.p);
    else
      mpz_tdiv_r(r, x.p, y.p);
  });
}
Integer Integer::fromWord64Slow(Word64 v) {
  return compute([&](mpz_ptr r) { mpz_set_ui(r, static_cast<unsigned long>(v)); });
}

Int64 Integer::lowBitsSlow() const noexcept {
  Word64 low = mpz_size(big_->z) ? static_cast<Word64>(mpz_getlimbn(big_->z, 0)) : 0;
  if (mpz_sgn(big_->z) < 0) low = Word64(0) - low;
  return static_cast<Int64>(low);
}

void Integer::toMpz(mpz_ptr out) const {
  if (big_)
    mpz_set(out, big_->z);
  else
    mpz_set_si(out, small_);
}
Integer Integer::fromMpz(mpz_srcptr z) {
  if (mpz_fits_slong_p(z)) return small(mpz_get_si(z));
  return compute([&](mpz_ptr r) { mpz_set(r, z); });
}

Maybe<Integer> Integer::fromString(std::string_view s) {
  std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i == s.size()) return Nothing;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return Nothing;
  std::size_t digits = s.size() - i;
  if (digits <= 18) {
    Int64 v = 0;
    for (std::size_t k = i; k < s.size(); ++k) v = v * 10 + (s[k] - '0');
    return small(i ? -v : v);
  }
  String text(s);
  return compute([&](mpz_ptr r) { mpz_set_str(r, text.c_str(), 10); });
}

namespace {
// Appends the decimal digits of x, written in place by GMP for big values.
void appendDecimal(const Integer& x, String& out) {
  if (x.isSmall()) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, x.smallValue());
    out.append(buf, res.ptr);
    return;
  }
  const std::size_t at = out.size();
  // sizeinbase may exceed the count by one; the sign and the terminator take two more.
  out.resize(at + mpz_sizeinbase(x.bigMpz(), 10) + 2);
  mpz_get_str(out.data() + at, 10, x.bigMpz());
  out.resize(at + std::strlen(out.data() + at));
}
}  // namespace

String Integer::toString() const {
  String out;
  appendDecimal(*this, out);
  return out;
}

Integer Integer::fromDouble(double d) {
  if (!std::isfinite(d)) return Integer();
  if (d > -9223372036854775808.0 && d < 9223372036854775808.0)
    return small(static_cast<Int64>(d));
  return compute([&](mpz_ptr r) { mpz_set_d(r, d); });
}

double Integer::toDouble() const {
  if (!big_) return static_cast<double>(small_);  // rounds to nearest, ties even
  mpz_t mag;
  mpz_roinit_n(mag, mpz_limbs_read(big_->z), static_cast<mp_size_t>(mpz_size(big_->z)));
  std::size_t n = mpz_sizeinbase(mag, 2);  // > 63 here
  double sign = mpz_sgn(big_->z) < 0 ? -1.0 : 1.0;
  if (n > 1025) return sign * HUGE_VAL;
  // The top 54 bits, then round the 54th by the bits below it (sticky).
  std::size_t drop = n - 54;
  mpz_t top;
  mpz_init(top);
  mpz_tdiv_q_2exp(top, mag, drop);
  Word64 m = mpz_get_ui(top);
  mpz_clear(top);
  bool sticky = mpz_scan1(mag, 0) < drop;
  if ((m & 1) && (sticky || (m & 2))) m += 2;
  m >>= 1;
  return sign * std::ldexp(static_cast<double>(m), static_cast<int>(drop + 1));
}

Integer gcd(const Integer& a, const Integer& b) {
  if (a.isSmall() && b.isSmall() && a.smallValue() != std::numeric_limits<Int64>::min() &&
      b.smallValue() != std::numeric_limits<Int64>::min())
    return Integer(std::gcd(a.smallValue(), b.smallValue()));
  View x(a), y(b);
  return compute([&](mpz_ptr r) { mpz_gcd(r, x.p, y.p); });
}

Integer lcm(const Integer& a, const Integer& b) {
  if (a.signum() == 0 || b.signum() == 0) return Integer();
  View x(a), y(b);
  return compute([&](mpz_ptr r) { mpz_lcm(r, x.p, y.p); });
}

namespace {
// Whether the power of an inline base certainly reaches 2^64: |b| is at least
// 2^low, so low * e >= 64 bits decide it without squaring in machine words.
bool powerLeavesWords(Int64 b, Word e) {
  const Word64 mag = b < 0 ? Word64(0) - static_cast<Word64>(b) : static_cast<Word64>(b);
  const Word low = mag > 1 ? Word(63 - __builtin_clzll(mag)) : 0;
  return low > 0 && e >= (64 + low - 1) / low;
}
}  // namespace

Integer power(const Integer& base, Word e) {
  if (base.isSmall() && !powerLeavesWords(base.smallValue(), e)) {
    Int64 b = base.smallValue(), r = 1;
    Word k = e;
    bool ok = true;
    while (k && ok) {
      if (k & 1) ok = !__builtin_mul_overflow(r, b, &r);
      k >>= 1;
      if (k && ok) ok = !__builtin_mul_overflow(b, b, &b);
    }
    if (ok) return Integer(r);
  }
  View x(base);
  return compute([&](mpz_ptr r) { mpz_pow_ui(r, x.p, static_cast<unsigned long>(e)); });
}

Int integerLog2(const Integer& x) {
  if (x.signum() <= 0) return -1;
  if (x.isSmall()) return 63 - __builtin_clzll(static_cast<Word64>(x.smallValue()));
  return static_cast<Int>(mpz_sizeinbase(x.bigMpz(), 2)) - 1;
}

Integer shiftL(const Integer& x, Int n) {
  if (n < 0) return shiftR(x, n == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -n);
  if (x.isSmall()) {
    Int64 v = x.smallValue();
    if (v == 0) return x;
    if (n < 63) {
      Int64 r = static_cast<Int64>(static_cast<Word64>(v) << n);
      if ((r >> n) == v) return Integer(r);
    }
  }
  View v(x);
  return compute([&](mpz_ptr r) { mpz_mul_2exp(r, v.p, static_cast<mp_bitcnt_t>(n)); });
}

Integer shiftR(const Integer& x, Int n) {
  if (n < 0) return shiftL(x, n == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -n);
  if (x.isSmall()) {
    Int64 v = x.smallValue();
    return Integer(n >= 64 ? (v < 0 ? Int64(-1) : Int64(0)) : (v >> n));
  }
  View v(x);
  return compute([&](mpz_ptr r) { mpz_fdiv_q_2exp(r, v.p, static_cast<mp_bitcnt_t>(n)); });
}

bool testBit(const Integer& x, Int i) {
  if (i < 0) return false;
  if (x.isSmall()) {
    Int64 v = x.smallValue();
    return i >= 64 ? v < 0 : ((v >> i) & 1) != 0;
  }
  return mpz_tstbit(x.bigMpz(), static_cast<mp_bitcnt_t>(i)) != 0;
}

Int popCount(const Integer& x) {
  if (x.isSmall() && x.smallValue() >= 0)
    return __builtin_popcountll(static_cast<Word64>(x.smallValue()));
  if (x.isSmall()) {
    Word64 mag = Word64(0) - static_cast<Word64>(x.smallValue());
    return -static_cast<Int>(__builtin_popcountll(mag));
  }
  mpz_t mag;
  mpz_roinit_n(mag, mpz_limbs_read(x.bigMpz()), static_cast<mp_size_t>(mpz_size(x.bigMpz())));
  Int c = static_cast<Int>(mpz_popcount(mag));
  return x.signum() < 0 ? -c : c;
}

std::vector<Word8> magnitudeBytes(const Integer& x) {
  std::vector<Word8> out;
  if (x.isSmall()) {
    Int64 v = x.smallValue();
    Word64 mag = v < 0 ? Word64(0) - static_cast<Word64>(v) : static_cast<Word64>(v);
    while (mag) {
      out.push_back(static_cast<Word8>(mag));
      mag >>= 8;
    }
    return out;
  }
  out.resize((mpz_sizeinbase(x.bigMpz(), 2) + 7) / 8);
  std::size_t count = 0;
  mpz_export(out.data(), &count, -1, 1, 0, 0, x.bigMpz());
  out.resize(count);
  return out;
}

Integer fromMagnitudeBytes(const Word8* bytes, std::size_t n, bool negative) {
  while (n && bytes[n - 1] == 0) --n;
  if (n <= 8) {
    Word64 mag = 0;
    for (std::size_t i = n; i-- > 0;) mag = (mag << 8) | bytes[i];
    if (mag <= static_cast<Word64>(std::numeric_limits<Int64>::max())) {
      Int64 v = static_cast<Int64>(mag);
      return Integer(negative ? -v : v);
    }
    if (negative && mag == (Word64(1) << 63)) return Integer(std::numeric_limits<Int64>::min());
  }
  return compute([&](mpz_ptr r) {
    mpz_import(r, n, -1, 1, 0, 0, bytes);
    if (negative) mpz_neg(r, r);
  });
}

Maybe<Natural> Natural::fromString(std::string_view s) {
  if (s.empty() || s[0] == '-') return Nothing;
  auto v = Integer::fromString(s);
  if (!v) return Nothing;
  return Natural(std::move(*v), Unchecked{});
}

void showsPrecInteger(Int d, const Integer& x, String& out) {
  bool paren = d > 6 && x.signum() < 0;
  if (paren) out += '(';
  appendDecimal(x, out);
  if (paren) out += ')';
}
void Show<Natural>::showsPrec(Int d, const Natural& x, String& out) { showsPrecInteger(d, x.toInteger(), out); }

void succBoundError(const char* typeName) {
  String t(typeName);
  error((t == "Int" ? "Prelude.Enum.succ{" : "Enum.succ{") + t +
        "}: tried to take `succ' of maxBound");
}
void predBoundError(const char* typeName) {
  String t(typeName);
  error((t == "Int" ? "Prelude.Enum.pred{" : "Enum.pred{") + t +
        "}: tried to take `pred' of minBound");
}

}  // namespace strata
