// The range concepts that the value headers take ranges by, defined as the
// standard defines std::ranges::input_range, sized_range and
// range_reference_t, over the begin, end and size that <iterator> already
// gives. <ranges> itself (the views and their adaptors) costs every unit
// that holds a list or shows a value 0.05 s; a header that offers views
// includes it.
//
//   template <InputRange R> requires std::same_as<RangeReference<const R>, const Char&>
//   String fromChars(const R& cs);
//   static_assert(InputRange<std::vector<Int>> && SizedRange<std::vector<Int>>);
#pragma once

#include <iterator>
#include <utility>

namespace strata {

template <class R>
using RangeIterator = decltype(std::ranges::begin(std::declval<R&>()));

template <class R>
concept Range = requires(R& r) {
  std::ranges::begin(r);
  std::ranges::end(r);
};
template <class R>
concept InputRange = Range<R> && std::input_iterator<RangeIterator<R>>;
template <class R>
concept SizedRange = Range<R> && requires(R& r) { std::ranges::size(r); };

template <class R>
  requires Range<R>
using RangeReference = std::iter_reference_t<RangeIterator<R>>;

}  // namespace strata
