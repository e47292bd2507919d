#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Vector3.h"

namespace Skarvik
{
// A point on the alpha-pixel grid: corners of fracture quads, triangle vertices, raycast steps.
struct K2KPoint
{
    int32_t X = 0;
    int32_t Y = 0;

    K2KPoint() = default;
    K2KPoint(int32_t x, int32_t y) : X(x), Y(y) {}

    static int32_t SqrDistance(const K2KPoint& a, const K2KPoint& b);
    // Computed in double precision from the integer squares.
    float get_Magnitude() const;
    QuarnEngine::Vector3 ToVector3() const;

    // Sums, differences and squares wrap around in 32 bits, as the script side's int32 arithmetic does:
    // points from scripts may be anything, and an overflow must not be undefined behaviour.
    static int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
    static int32_t WrapSubtract(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
    static int32_t WrapMultiply(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
    static K2KPoint Add(const K2KPoint& a, const K2KPoint& b) { return K2KPoint(WrapAdd(a.X, b.X), WrapAdd(a.Y, b.Y)); }
    static K2KPoint Subtract(const K2KPoint& a, const K2KPoint& b) { return K2KPoint(WrapSubtract(a.X, b.X), WrapSubtract(a.Y, b.Y)); }
    // Each coordinate times f, truncated toward zero.
    static K2KPoint Multiply(const K2KPoint& a, float f);
    // Integer division truncating toward zero; a divisor of 0 raises System.ArgumentOutOfRangeException,
    // the smallest int32 divided by -1 System.OverflowException.
    static K2KPoint Divide(const K2KPoint& a, int32_t n);
    static bool OperatorEqual(const K2KPoint& a, const K2KPoint& b) { return a.X == b.X && a.Y == b.Y; }
    static bool OperatorNotEqual(const K2KPoint& a, const K2KPoint& b) { return !OperatorEqual(a, b); }

    // True only for a boxed K2KPoint with the same coordinates.
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const { return X ^ Y; }
    std::string ToString() const;
};

inline K2KPoint operator+(const K2KPoint& a, const K2KPoint& b) { return K2KPoint::Add(a, b); }
inline K2KPoint operator-(const K2KPoint& a, const K2KPoint& b) { return K2KPoint::Subtract(a, b); }
inline K2KPoint operator*(const K2KPoint& a, float f) { return K2KPoint::Multiply(a, f); }
inline K2KPoint operator/(const K2KPoint& a, int32_t n) { return K2KPoint::Divide(a, n); }
inline bool operator==(const K2KPoint& a, const K2KPoint& b) { return K2KPoint::OperatorEqual(a, b); }
inline bool operator!=(const K2KPoint& a, const K2KPoint& b) { return K2KPoint::OperatorNotEqual(a, b); }
} // namespace Skarvik
