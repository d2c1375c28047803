// The lane the program's window operations run on: the SSE2 register where the processor has
// one, eight bytes in a 64-bit word elsewhere. Code written against `simd::Lane` (splat, load,
// store, equals, in_range, bits, |, &, and_not, +, select) is written once for both.
#pragma once

#include "simd/plain_lane.hpp"
#include "simd/sse2_lane.hpp"

namespace simd {

#if defined(__SSE2__)
using Lane = Sse2Lane;
#else
using Lane = PlainLane;
#endif

}  // namespace simd
