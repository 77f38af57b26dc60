// The linear conversions between data values and device pixels that every graph uses: a data
// range low..high maps onto a pixel range first..last (last < first for a y axis).
#pragma once

namespace pelmar {

// first + 0.5 + (v − low)·(last − first)/(high − low): the quotient in extended precision, the
// sum rounded to single precision and truncated toward zero (so −9.5 gives −9).  An empty data
// range (high = low), a range with an end that is not finite, or a v that is not a number gives
// `first`; an infinite v and a result beyond ±2^30 are held at ±2^30.
int value_to_pixel(float low, float high, int first, int last, float v);

// low + (p − first)·(high − low)/(last − first), the product before the division, rounded to
// single precision; no clamping.  An empty pixel or data range gives low.
float pixel_to_value(float low, float high, int first, int last, int p);

}  // namespace pelmar
