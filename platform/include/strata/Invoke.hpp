// Calling what an operation was given, as std::invoke calls it: a function
// object or a function pointer with the arguments, a pointer to a member on
// an object (or on a pointer or a smart pointer to one). The value headers
// call their users' functions through this rather than std::invoke, whose
// header (<functional>) would cost every unit that holds a list or a
// deferred value a tenth of a second. The result type is std::invoke's, and
// a call std::invoke rejects is rejected here too (a reference_wrapper as
// the object of a member pointer is the one form left out).
//
//   strata::invoke([](Int x) { return x + 1; }, 1);   // 2
//   strata::invoke(&std::pair<Int, Int>::first, p);    // p.first
#pragma once

#include <type_traits>
#include <utility>

namespace strata {

namespace platform::detail {
template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<T C::*> {
  using type = C;
};
// The object a member pointer of class C applies to: the argument itself,
// or what it points to.
template <class C, class A>
constexpr decltype(auto) memberObject(A&& a) {
  if constexpr (std::is_base_of_v<C, std::remove_cvref_t<A>>) {
    return std::forward<A>(a);
  } else {
    return *std::forward<A>(a);
  }
}
template <class M, class A, class... Args>
constexpr decltype(auto) invokeMember(M m, A&& a, Args&&... args) {
  using C = typename MemberOf<std::remove_cv_t<M>>::type;
  if constexpr (std::is_member_function_pointer_v<M>) {
    return (detail::memberObject<C>(std::forward<A>(a)).*m)(std::forward<Args>(args)...);
  } else {
    return (detail::memberObject<C>(std::forward<A>(a)).*m);
  }
}
}  // namespace platform::detail

template <class F, class... Args>
constexpr std::invoke_result_t<F, Args...> invoke(F&& f, Args&&... args) noexcept(
    std::is_nothrow_invocable_v<F, Args...>) {
  if constexpr (std::is_member_pointer_v<std::remove_cvref_t<F>>) {
    return platform::detail::invokeMember(f, std::forward<Args>(args)...);
  } else {
    return std::forward<F>(f)(std::forward<Args>(args)...);
  }
}

}  // namespace strata
