// The parser machine: the loop that runs a ReadP parser over its input,
// declared here in strata::kiln for the library that drives it with
// programs of its own (time's format parser compiles a format string into
// machine nodes and runs them with the readers' frames, so a parse of a
// format is one machine run rather than a chain of parser binds), and the
// readers' UTF-8 decoding that the machine uses (time, liftshim, uniqueid).
//
//   NodeBase / Node<A>   a step of a program: step(m, k, a, b) returns the next
//                        Task; SkipNode skips input the machine need not read
//   Task                 pending work: a node, its continuation and its state
//   Frame<A> / FrameBase a continuation awaiting an A; FinalFrame<A> collects
//                        the readings; HeldFrame keeps a frame for a later use
//   Machine              the run: the input, the position and the queues
//   deliver(m, k, x)     hands x to continuation k; frameOf<A>(k) recovers a
//                        frame's type
//   decodeUtf8(s, i, c), decodeAt(...)
//                        one code point of the input, as the readers decode it
//
// The node protocol and the machine's invariants are in
// strata/Text/ParserCombinators/ReadP.hpp, beside the definitions.
//
//   struct Digit final : kiln::readp::Node<Int> { ... Task step(Machine& m, ...) const override; };
#pragma once

#include "strata/Text/ParserCombinators/ReadP.hpp"

namespace strata::kiln::readp {
using platform::detail::readp::Machine;
using platform::detail::readp::Frame;
using platform::detail::readp::FrameBase;
using platform::detail::readp::FinalFrame;
using platform::detail::readp::HeldFrame;
using platform::detail::readp::Node;
using platform::detail::readp::NodeBase;
using platform::detail::readp::SkipNode;
using platform::detail::readp::Task;
using platform::detail::readp::deliver;
using platform::detail::readp::frameOf;
using platform::detail::readp::decodeUtf8;
using platform::detail::readp::decodeAt;
}  // namespace strata::kiln::readp
