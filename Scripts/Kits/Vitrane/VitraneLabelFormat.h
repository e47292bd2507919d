#pragma once

// The placeholders of a bar's label template and the number formats of its percentages. FormatLabel
// replaces them in this order: the value, the minimum, the maximum, then the whole percentage and the
// percentage with two decimals (no token is part of another that comes before it).
namespace VitraneToolkit::VitraneLabelFormat
{
inline constexpr const char* kValueToken = "{value}";
inline constexpr const char* kMinToken = "{min}";
inline constexpr const char* kMaxToken = "{max}";
inline constexpr const char* kPercentToken = "{percent}";
inline constexpr const char* kPercentDecimalsToken = "{percent.2}";
// The default template: the value over the maximum.
inline constexpr const char* kDefaultTemplate = "{value} / {max}";
// The first percentage is whole (rounded, halves away from zero), the second has two decimals.
inline constexpr int kPercentDecimals = 2;
} // namespace VitraneToolkit::VitraneLabelFormat
