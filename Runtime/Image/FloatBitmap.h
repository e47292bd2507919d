#pragma once
#include <cstdint>

struct Bitmap;

// Blits where either side is a half or float layout: conversions between integer, half and float
// channels, and bilinear scaling of 128-bit float images. Refusals are reported and write nothing.
void BlitFloatBitmap(const Bitmap& destination, const Bitmap& source, int32_t mode);
// Same-size conversions over the overlap of the two sizes.
void ConvertIntegerToFloatBitmap(const Bitmap& destination, const Bitmap& source);
void ConvertFloatToIntegerBitmap(const Bitmap& destination, const Bitmap& source);
void ConvertFloatBitmaps(const Bitmap& destination, const Bitmap& source);
void BlitBilinearFloat(const Bitmap& destination, const Bitmap& source);

// Half float <-> float. Entry h of the first table is the float bit pattern of half h; the second,
// indexed by a float's sign and exponent, gives the half exponent bits of values the fast path takes.
extern uint32_t HalfToFloatTable[65536];
extern uint16_t HalfExponentTable[512];
// Fills both tables; runs at start-up and may be called again harmlessly.
void InitHalfFloatTables();
// Float bits to half bits, rounding to nearest (ties away from zero); overflow gives infinity.
uint16_t FloatToHalf(uint32_t floatBits);
uint16_t FloatToHalfSlow(uint32_t floatBits);
