#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
// A colour of four float channels, nominally 0 to 1 and not clamped when stored.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}

    static Color get_red() { return Color(1.0f, 0.0f, 0.0f, 1.0f); }
    static Color get_green() { return Color(0.0f, 1.0f, 0.0f, 1.0f); }
    static Color get_blue() { return Color(0.0f, 0.0f, 1.0f, 1.0f); }
    static Color get_white() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static Color get_black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    // 235/255 and 4/255.
    static Color get_yellow() { return Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f); }
    static Color get_gray() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color get_grey() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color get_transparent() { return Color(0.0f, 0.0f, 0.0f, 0.0f); }

    static Color Lerp(const Color& a, const Color& b, float t);
    // All four channels times f, alpha included.
    static Color Multiply(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a * f); }
    // Implicit conversion to Vector4 (r, g, b, a as x, y, z, w).
    static Vector4 ToVector4(const Color& c) { return Vector4(c.r, c.g, c.b, c.a); }
    operator Vector4() const { return ToVector4(*this); }

    // Tolerant, as Vector4; NotEqual is its negation.
    static bool OperatorEqual(const Color& a, const Color& b);
    static bool OperatorNotEqual(const Color& a, const Color& b);
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
};

inline Color operator*(const Color& c, float f) { return Color::Multiply(c, f); }
inline bool operator==(const Color& a, const Color& b) { return Color::OperatorEqual(a, b); }
inline bool operator!=(const Color& a, const Color& b) { return Color::OperatorNotEqual(a, b); }
} // namespace QuarnEngine
