// The list builders: how another library makes and walks platform lists at
// the speed of the list's own operations, declared here in strata::kiln for
// the libraries whose producers emit list cells directly (cullable, keywalk,
// overlay, split). The list's representation and its invariants are in
// strata/Data/List/Internal.hpp; lists gathered by ropes (keywalk, reducible)
// are declared in strata/Rope.hpp.
//
//   ListCore<T>      a list's producer cells: a step that makes the next cell
//                    when someone looks past it (make, emit, finish)
//   ListOut<T>       where a step writes the cells it emits
//   ListCursor<T>    a position in a list that a step reads from
//   PackedNode<T>, SegmentFill<T>, listPacks<T>
//                    packed segments: many evaluated elements in one buffer,
//                    filled in place (listPacks: whether T is packed at all)
//   walk(xs)         an iterator that frees what is behind it when xs is the
//                    only holder
//
//   for (auto it = kiln::walk(std::move(xs)); it != ListIterator<T>(); ++it) use(*it);
#pragma once

#include "strata/Data/List/Internal.hpp"

namespace strata::kiln {
using platform::detail::ListCore;
using platform::detail::ListOut;
using platform::detail::ListCursor;
using platform::detail::PackedNode;
using platform::detail::SegmentFill;
using platform::detail::listPacks;
using platform::detail::walk;
}  // namespace strata::kiln
