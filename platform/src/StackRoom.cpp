#include "strata/StackRoom.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRATA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define STRATA_ASAN 1
#endif
#ifdef STRATA_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

__thread std::uintptr_t strata_stack_floor __attribute__((tls_model("initial-exec"))) = UINTPTR_MAX;

#if defined(__x86_64__)
// callOnStack(ctx, fn, top): calls fn(ctx) with the stack pointer at top and
// returns on the caller's stack. The frame is an ordinary frame-pointer frame
// to the unwinder, so a cancellation unwind crosses it.
extern "C" void strata_call_on_stack(void* ctx, void (*fn)(void*), void* top);
asm(R"(
  .text
  .p2align 4
  .globl strata_call_on_stack
  .hidden strata_call_on_stack
  .type strata_call_on_stack, @function
strata_call_on_stack:
  .cfi_startproc
  pushq %rbp
  .cfi_def_cfa_offset 16
  .cfi_offset %rbp, -16
  movq %rsp, %rbp
  .cfi_def_cfa_register %rbp
  movq %rdx, %rsp
  callq *%rsi
  movq %rbp, %rsp
  popq %rbp
  .cfi_def_cfa %rsp, 8
  ret
  .cfi_endproc
  .size strata_call_on_stack, .-strata_call_on_stack
)");
#elif defined(__aarch64__)
extern "C" void strata_call_on_stack(void* ctx, void (*fn)(void*), void* top);
asm(R"(
  .text
  .p2align 4
  .globl strata_call_on_stack
  .hidden strata_call_on_stack
  .type strata_call_on_stack, %function
strata_call_on_stack:
  .cfi_startproc
  stp x29, x30, [sp, #-16]!
  .cfi_def_cfa_offset 16
  .cfi_offset x29, -16
  .cfi_offset x30, -8
  mov x29, sp
  .cfi_def_cfa_register x29
  mov sp, x2
  blr x1
  mov sp, x29
  .cfi_def_cfa_register sp
  ldp x29, x30, [sp], #16
  .cfi_def_cfa_offset 0
  .cfi_restore x29
  .cfi_restore x30
  ret
  .cfi_endproc
  .size strata_call_on_stack, .-strata_call_on_stack
)");
#else
#include <ucontext.h>
#endif

namespace strata::platform::detail {

namespace {

// A fresh segment: reserved address space, committed only as it is touched,
// with an inaccessible page below it so an overflow faults at once. Under
// the address sanitizer a segment is a quarter the size: each segment gets
// a fake stack of its own (the frames use-after-return detection keeps),
// and once a size class of it is full every call scans the whole class
// before it falls back to the real stack; a 16 MiB segment holds frames to
// fill it many times over, and that scan took nine tenths of a
// million-level run.
#ifdef STRATA_ASAN
constexpr std::size_t kSegment = std::size_t(4) << 20;
#else
constexpr std::size_t kSegment = std::size_t(16) << 20;
#endif
constexpr std::size_t kGuard = 64 << 10;
// Room a step may use between two checks.
constexpr std::size_t kReserve = std::size_t(1) << 20;

std::uintptr_t floorOf(std::uintptr_t low, std::size_t size) {
  return low + (size / 4 < kReserve ? size / 4 : kReserve);
}

struct Segment {
  void* map = nullptr;  // guard and stack
  std::uintptr_t low() const { return reinterpret_cast<std::uintptr_t>(map) + kGuard; }
  std::uintptr_t high() const { return reinterpret_cast<std::uintptr_t>(map) + kGuard + kSegment; }
};

Segment mapSegment() {
  void* m = ::mmap(nullptr, kGuard + kSegment, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  ::mprotect(m, kGuard, PROT_NONE);
  return Segment{m};
}

void unmapSegment(Segment s) noexcept { ::munmap(s.map, kGuard + kSegment); }

// What this thread knows of the stack it runs on, and one segment kept for
// the next move, so a walk that hovers at a segment's end does not map and
// unmap on every step.
struct ThreadStacks {
  std::uintptr_t low = 0, high = 0;  // bounds of the current stack; 0: unknown
  Segment spare;
  ~ThreadStacks() {
    if (spare.map) unmapSegment(spare);
  }
};
thread_local ThreadStacks stacks;

void learnThreadStack() {
  pthread_attr_t attr;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  if (low) {
    stacks.low = reinterpret_cast<std::uintptr_t>(low);
    stacks.high = stacks.low + size;
    strata_stack_floor = floorOf(stacks.low, size);
  } else {
    // An unknown stack never moves (a floor of 0 is below every address).
    strata_stack_floor = 0;
  }
}

Segment takeSegment() {
  Segment s = stacks.spare;
  if (s.map) {
    stacks.spare = Segment{};
    return s;
  }
  return mapSegment();
}

void giveBack(Segment s) noexcept {
  if (!stacks.spare.map) stacks.spare = s;
  else unmapSegment(s);
}

// The step's state while it runs on the segment, restored however it ends
// (the cancellation unwind included).
class OnSegment {
 public:
  explicit OnSegment(Segment s) noexcept
      : seg_(s), floor_(strata_stack_floor), low_(stacks.low), high_(stacks.high) {
    stacks.low = seg_.low();
    stacks.high = seg_.high();
    strata_stack_floor = floorOf(seg_.low(), kSegment);
  }
  ~OnSegment() {
    strata_stack_floor = floor_;
    stacks.low = low_;
    stacks.high = high_;
    giveBack(seg_);
  }
  OnSegment(const OnSegment&) = delete;
  OnSegment& operator=(const OnSegment&) = delete;

 private:
  Segment seg_;
  std::uintptr_t floor_, low_, high_;
};

struct Call {
  void (*body)(void*);
  void* ctx;
#ifdef STRATA_ASAN
  void* fake = nullptr;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
#endif
};

void onSegment(void* p) {
  auto* c = static_cast<Call*>(p);
#ifdef STRATA_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &c->callerBottom, &c->callerSize);
  // The segment is left for good each time: its fake frames go with it.
  struct Back {
    Call* c;
    ~Back() { __sanitizer_start_switch_fiber(nullptr, c->callerBottom, c->callerSize); }
  } back{c};
#endif
  c->body(c->ctx);
}

#if !defined(__x86_64__) && !defined(__aarch64__)
void callOnStack(Call* c, std::uintptr_t low, std::uintptr_t high) {
  ucontext_t here, there;
  getcontext(&there);
  there.uc_stack.ss_sp = reinterpret_cast<void*>(low);
  there.uc_stack.ss_size = high - low;
  there.uc_link = &here;
  static thread_local Call* current;
  current = c;
  makecontext(&there, [] { onSegment(current); }, 0);
  swapcontext(&here, &there);
}
#endif

}  // namespace

void runWithStackRoom(void (*body)(void*), void* ctx) {
  if (stacks.high == 0 && strata_stack_floor == UINTPTR_MAX) learnThreadStack();
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // Room after all, or a stack whose bounds are not ours to know (a
  // coroutine's): run here.
  if (here >= strata_stack_floor || here < stacks.low || here >= stacks.high) {
    body(ctx);
    return;
  }
  Segment seg = takeSegment();
  OnSegment on(seg);
  Call call{body, ctx};
#ifdef STRATA_ASAN
  struct Arrived {
    Call& c;
    ~Arrived() { __sanitizer_finish_switch_fiber(c.fake, nullptr, nullptr); }
  };
  __sanitizer_start_switch_fiber(&call.fake, reinterpret_cast<const void*>(seg.low()), kSegment);
  Arrived back{call};
#endif
#if defined(__x86_64__) || defined(__aarch64__)
  strata_call_on_stack(&call, &onSegment, reinterpret_cast<void*>(seg.high()));
#else
  callOnStack(&call, seg.low(), seg.high());
#endif
}

}  // namespace strata::platform::detail
