/*
 * Supplies the sprite GUI's geometry, comparison, numeral and matrix helpers, along with the
 * screen size. The functions keep no state between calls; what must last, such as a damping
 * velocity or a matrix being built up, belongs to the caller and is passed by reference. The
 * matrix steps all go through one helper that multiplies in place, so the order of calls decides
 * the result. The bar kit's copy compiles only part of the set.
 */
#include "Scripts/Kits/Pelkari/PelMath.h"

#include <cmath>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"

namespace PelLevelManager
{
using QuarnEngine::Mathf;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

#if !PEL_BAR_KIT_INSTANCE
// Each axis is damped on its own with its own part of the velocity. The caller must pass the same
// velocity vector again in the next frame for the motion to carry on.
Vector2 PelMath::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime)
{
    const float delta = QuarnEngine::Time::get_deltaTime();
    const float x = Mathf::DampTowards(current.x, target.x, velocity.x, smoothTime, INFINITY, delta);
    const float y = Mathf::DampTowards(current.y, target.y, velocity.y, smoothTime, INFINITY, delta);
    return Vector2(x, y);
}

Vector2 PelMath::ClampToRect(const Rect& rect, const Vector2& point)
{
    if (rect.Contains(point))
        return point;
    // Each axis is clamped alone: for a rect from 0 to 10 on both axes, (12, 5) becomes (10, 5).
    return Vector2(Mathf::Clamp(point.x, rect.get_xMin(), rect.get_xMax()), Mathf::Clamp(point.y, rect.get_yMin(), rect.get_yMax()));
}
#endif

Vector2 PelMath::ClampToBounds(const QuarnEngine::Bounds& bounds, const Vector2& point)
{
    // The point is tested at z = 0. Bounds that do not reach that plane fail the test, but the
    // clamp below then leaves an x and y already in range unchanged.
    if (bounds.Contains(Vector3(point.x, point.y, 0.0f)))
        return point;
    const Vector3 min = bounds.get_min();
    const Vector3 max = bounds.get_max();
    return Vector2(Mathf::Clamp(point.x, min.x, max.x), Mathf::Clamp(point.y, min.y, max.y));
}

#if !PEL_BAR_KIT_INSTANCE
Vector3 PelMath::Round(const Vector3& value)
{
    // Rounded as floats: going through an int would clamp whole numbers beyond its range.
    return Vector3(Mathf::Round(value.x), Mathf::Round(value.y), Mathf::Round(value.z));
}

Rect PelMath::RectUnion(const Rect& a, const Rect& b)
{
    const float xMin = std::fmin(a.get_xMin(), b.get_xMin());
    const float yMin = std::fmin(a.get_yMin(), b.get_yMin());
    // The size is the largest far edge minus the smallest near edge, so a gap between the rects is
    // covered: x 0 with width 4 and x 6 with width 2 give x 0 and width 8.
    return Rect(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.get_xMax(), b.get_xMax()) - xMin, std::fmax(a.get_yMax(), b.get_yMax()) - yMin);
}
#endif

Rect PelMath::RectOffset(const Rect& rect, const Vector2& offset) { return Rect(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height); }

// The position is scaled as well, so the rect grows away from the origin and not from its own
// corner: x 2 with width 3 at factor 2 becomes x 4 with width 6.
Rect PelMath::RectScale(const Rect& rect, const Vector2& f) { return Rect(rect.x * f.x, rect.y * f.y, rect.width * f.x, rect.height * f.y); }

// Takes start and length in whole turns and gives the sweep's ends in quarter turns, with s from 0
// to 4 and e from s to s + 16. Start 1.25 with length 0.5 gives s = 1 and e = 3.
void PelMath::RadialSweep(float start, float length, float& s, float& e)
{
    // fmod drops whole turns but gives NaN for an infinite start, which then counts as 0.
    float t = std::fmod(start, 1.0f);
    if (!std::isfinite(t))
        t = 0.0f;
    // fmod keeps the sign of its input, so a start of -0.25 is moved to 0.75.
    if (t < 0.0f)
        t += 1.0f;
    s = 4.0f * t;
    e = 4.0f * (t + length);
    // NaN or a negative length gives an empty sweep, and an endless one stops at four turns. A
    // longer finite sweep loses two turns at a time, which keeps its end angle: s = 0 and e = 20
    // become 0 + 8 + (12 mod 8) = 12.
    if (std::isnan(e) || e < s)
        e = s;
    else if (!std::isfinite(e))
        e = s + 16.0f;
    else if (e > s + 16.0f)
        e = s + 8.0f + std::fmod(e - s - 8.0f, 8.0f);
}

#if !PEL_BAR_KIT_INSTANCE
bool PelMath::RectsOverlap(const Rect& a, const Rect& b)
{
    // The comparisons are strict, so rects that only share an edge do not overlap.
    return a.get_xMin() < b.get_xMax() && a.get_xMax() > b.get_xMin() && a.get_yMin() < b.get_yMax() && a.get_yMax() > b.get_yMin();
}
#endif

bool PelMath::NearlyEqual(const Vector3& a, const Vector3& b)
{
    return Mathf::NearlyEqual(a.x, b.x) && Mathf::NearlyEqual(a.y, b.y) && Mathf::NearlyEqual(a.z, b.z);
}

#if !PEL_BAR_KIT_INSTANCE
bool PelMath::NearlyEqual(const QuarnEngine::Quaternion& a, const QuarnEngine::Quaternion& b)
{
    // Compared part by part, so a quaternion and its negation count as different although they
    // describe the same rotation.
    return Mathf::NearlyEqual(a.x, b.x) && Mathf::NearlyEqual(a.y, b.y) && Mathf::NearlyEqual(a.z, b.z) && Mathf::NearlyEqual(a.w, b.w);
}

bool PelMath::NearlyEqual(const QuarnEngine::Vector4& a, const QuarnEngine::Vector4& b)
{
    return Mathf::NearlyEqual(a.x, b.x) && Mathf::NearlyEqual(a.y, b.y) && Mathf::NearlyEqual(a.z, b.z) && Mathf::NearlyEqual(a.w, b.w);
}

std::string PelMath::ToRoman(int32_t value)
{
    static const char* const kPlaces[4][10] = {
        {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"},
        {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"},
        {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"},
        {"", "M", "MM", "MMM", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    static const int kPlaceLengths[4] = {10, 10, 10, 4};
    if (value < 0)
        throw System::FormatException("Input string was not in a correct format: the sign of " + std::to_string(value) + " is not a digit");
    // Zero has no numeral and yields an empty text, because the loop then has no digits.
    const std::string digits = value == 0 ? std::string() : std::to_string(value);
    std::string roman;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // The leftmost digit has the highest place: 1994 gives M, CM, XC and IV, joined as
        // MCMXCIV.
        const size_t place = digits.size() - 1 - i;
        const int digit = digits[i] - '0';
        // The place is tested first, so kPlaceLengths is not read past its end. 10000 fails on the
        // place and 4000 on the digit, which keeps the null table entries from being appended.
        if (place >= 4 || digit >= kPlaceLengths[place])
            throw System::IndexOutOfRangeException("Index was outside the bounds of the array: " + std::to_string(value) + " has no Roman numeral");
        roman += kPlaces[place][digit];
    }
    return roman;
}
#endif

namespace
{
// step x matrix.
void PelApplyAfter(QuarnEngine::Matrix4x4& matrix, const Vector3& translation, const QuarnEngine::Quaternion& rotation, const Vector3& scale)
{
    // Multiplying from the left makes the new step act on the result of the earlier ones: moving
    // by 3 and then scaling by 2 leaves an offset of 6, while the reverse order leaves 3.
    matrix = QuarnEngine::Matrix4x4::Multiply(QuarnEngine::Matrix4x4::TRS(translation, rotation, scale), matrix);
}
const Vector3 kPelOne(1.0f, 1.0f, 1.0f);
} // namespace

void PelMatrix::Translate(QuarnEngine::Matrix4x4& matrix, float x, float y, float z) { Translate(matrix, Vector3(x, y, z)); }
void PelMatrix::Translate(QuarnEngine::Matrix4x4& matrix, const Vector3& offset)
{
    PelApplyAfter(matrix, offset, QuarnEngine::Quaternion::get_identity(), kPelOne);
}
// The rotation turns about the origin, so an offset applied earlier is swung round with it.
void PelMatrix::Rotate(QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Quaternion& rotation) { PelApplyAfter(matrix, Vector3(), rotation, kPelOne); }
#if !PEL_BAR_KIT_INSTANCE
void PelMatrix::Rotate(QuarnEngine::Matrix4x4& matrix, float x, float y, float z) { Rotate(matrix, QuarnEngine::Quaternion::Euler(x, y, z)); }
void PelMatrix::Rotate(QuarnEngine::Matrix4x4& matrix, const Vector3& euler) { Rotate(matrix, QuarnEngine::Quaternion::Euler(euler)); }
#endif
void PelMatrix::Scale(QuarnEngine::Matrix4x4& matrix, float x, float y, float z) { Scale(matrix, Vector3(x, y, z)); }
void PelMatrix::Scale(QuarnEngine::Matrix4x4& matrix, const Vector3& factors)
{
    PelApplyAfter(matrix, Vector3(), QuarnEngine::Quaternion::get_identity(), factors);
}

int32_t PelScreen::Width() { return QuarnEngine::Screen::get_width(); }
int32_t PelScreen::Height() { return QuarnEngine::Screen::get_height(); }
} // namespace PelLevelManager
