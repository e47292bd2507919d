#pragma once
#include <cstdint>

// Packs a version text such as "3.2.7p4" into a number that orders versions:
//   bits 31-24 the major number's last two decimal digits, 23-20 the minor digit, 19-16 the
//   revision digit, 15-12 the release type (a 4, b 6, d 2, f and r 8, p 10, any other letter 0),
//   11-0 the build number's last three decimal digits.
// A text that ends before its release letter counts as a release ('r') with build 0; the empty
// text gives 0.
uint32_t ParseVersionNumber(const char* text);
