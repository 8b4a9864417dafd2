// What the format modules make of a format text, kept per thread: the last
// few made are found again by their text, the one found last looked at
// first, so a loop that formats or parses with a few formats makes each once.
// An entry is made again when it has been the oldest of a full cache.
//
//   using Plans = FormatCache<Plan>;
//   const Plan& p = Plans::find(format, [](const Plan&) { return true; },
//                               [&](Plan& e) { e = planOf(format); });
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "strata/Basic.hpp"

namespace strata::time::detail::format {

// Format texts are short: compared a word at a time rather than by a call,
// the last word ending with the text (overlapping the one before).
[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b, std::size_t n) {
  auto same = [&](std::size_t i, auto word) {
    decltype(word) x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    return x == y;
  };
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (!same(i, std::uint64_t())) return false;
    return same(n - 8, std::uint64_t());
  }
  if (n >= 4) return same(0, std::uint32_t()) && same(n - 4, std::uint32_t());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

template <class Entry, std::size_t Size = 16>
class FormatCache {
 public:
  // The entry made for format of which same(entry) holds; else the oldest
  // slot's, remade by make(entry), whose throw leaves the slot empty.
  template <class Same, class Make>
  [[gnu::always_inline]] static Entry& find(std::string_view format, Same&& same, Make&& make) {
    Slots& c = slots();
    if (Slot& s = c.at(c.last); s.holds(format, same)) [[likely]]
      return s.entry;
    return findOther(c, format, same, make);
  }

 private:
  struct Slot {
    bool used = false;
    String text;
    Entry entry;
    template <class Same>
    bool holds(std::string_view format, Same& same) const {
      return used && text.size() == format.size() && same(entry) &&
             sameBytes(text.data(), format.data(), format.size());
    }
  };
  struct Slots {
    std::array<Slot, Size> slots;
    std::size_t next = 0;
    std::size_t last = 0;
    Slot& at(std::size_t i) { return slots[i]; }
  };

  template <class Same, class Make>
  [[gnu::noinline]] static Entry& findOther(Slots& c, std::string_view format, Same& same, Make& make) {
    for (std::size_t k = 1; k < Size; ++k) {
      std::size_t i = (c.last + k) % Size;
      if (c.at(i).holds(format, same)) {
        c.last = i;
        return c.at(i).entry;
      }
    }
    c.last = c.next++ % Size;
    Slot& s = c.at(c.last);
    s.used = false;
    s.text.assign(format);
    make(s.entry);
    s.used = true;
    return s.entry;
  }

  // Reached through a constant-initialised pointer in the initial thread
  // storage: no guard and no call to find it, where a thread_local cache
  // itself would cost both on every look-up. The owner frees it when the
  // thread ends.
  static inline constinit __attribute__((tls_model("initial-exec"))) thread_local Slots* current = nullptr;

  static Slots& slots() {
    Slots* c = current;
    if (!c) [[unlikely]]
      c = install();
    return *c;
  }
  [[gnu::noinline]] static Slots* install() {
    struct Owner {
      Slots* slots = nullptr;
      ~Owner() {
        delete slots;
        current = nullptr;
      }
    };
    thread_local Owner owner;
    if (!owner.slots) owner.slots = new Slots();
    return current = owner.slots;
  }
};

}  // namespace strata::time::detail::format
