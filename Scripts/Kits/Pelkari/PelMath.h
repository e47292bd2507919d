#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace PelLevelManager
{
// Vector, rectangle and bounds helpers of the sprite GUI.
class PelMath final
{
public:
#if !PEL_BAR_KIT_INSTANCE
    // Each axis damped on its own with the frame time and no speed limit; the velocity is written back.
    static QuarnEngine::Vector2 SmoothDamp(const QuarnEngine::Vector2& current, const QuarnEngine::Vector2& target, QuarnEngine::Vector2& velocity,
                                          float smoothTime);
    // A point inside the half-open rectangle stays; any other is clamped into [min, max] per axis.
    static QuarnEngine::Vector2 ClampToRect(const QuarnEngine::Rect& rect, const QuarnEngine::Vector2& point);
    // Each component to the nearest whole number, halves away from zero.
    static QuarnEngine::Vector3 Round(const QuarnEngine::Vector3& value);
    static QuarnEngine::Rect RectUnion(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b);
    // Strict: rectangles that share only an edge do not overlap.
    static bool RectsOverlap(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b);
    static bool NearlyEqual(const QuarnEngine::Quaternion& a, const QuarnEngine::Quaternion& b);
    static bool NearlyEqual(const QuarnEngine::Vector4& a, const QuarnEngine::Vector4& b);
    // 0 to 3999 (0 gives the empty text); four digits with a thousands digit above 3, or more digits,
    // raise IndexOutOfRangeException, a negative value FormatException.
    static std::string ToRoman(int32_t value);
#endif
    static QuarnEngine::Vector2 ClampToBounds(const QuarnEngine::Bounds& bounds, const QuarnEngine::Vector2& point);
    static QuarnEngine::Rect RectOffset(const QuarnEngine::Rect& rect, const QuarnEngine::Vector2& offset);
    static QuarnEngine::Rect RectScale(const QuarnEngine::Rect& rect, const QuarnEngine::Vector2& factors);
    // The quarter turns [s, e) a radial fill sweeps, from its start and its length in turns (the length
    // scaled by the fill already), both as stored data gives them: a start that is no number or
    // infinite starts at the top; a length that is no number or below zero sweeps nothing. Past the
    // first two turns every visit overwrites a quarter whole or to the same end, so a length of many
    // turns sweeps the same with whole turns of eight quarters taken off: the sweep stays short, and
    // its end within an int's range.
    static void RadialSweep(float start, float length, float& s, float& e);
    // Every component passes the engine's nearly-equal test.
    static bool NearlyEqual(const QuarnEngine::Vector3& a, const QuarnEngine::Vector3& b);
};

// Matrix steps: each builds a translation, rotation or scale and applies it after the matrix
// (matrix = step x matrix).
class PelMatrix final
{
public:
    static void Translate(QuarnEngine::Matrix4x4& matrix, float x, float y, float z);
    static void Translate(QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Vector3& offset);
    static void Rotate(QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Quaternion& rotation);
#if !PEL_BAR_KIT_INSTANCE
    static void Rotate(QuarnEngine::Matrix4x4& matrix, float x, float y, float z);
    static void Rotate(QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Vector3& euler);
#endif
    static void Scale(QuarnEngine::Matrix4x4& matrix, float x, float y, float z);
    static void Scale(QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Vector3& factors);
};

// The engine's screen size in pixels.
class PelScreen final
{
public:
    static int32_t Width();
    static int32_t Height();
};
} // namespace PelLevelManager
