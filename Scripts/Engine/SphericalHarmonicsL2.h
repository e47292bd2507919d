#pragma once
#include <cstdint>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Vector3.h"

namespace scripting
{
class Value;
}

namespace QuarnEngine::Rendering
{
// Ambient and probe lighting as 27 coefficients: nine for red, then nine for green, then nine for
// blue (coefficient c of channel k is element k * 9 + c). A pure value; only clearing and adding
// lights go to native code.
struct SphericalHarmonicsL2
{
    static constexpr int32_t kCoefficientsPerChannel = 9;
    static constexpr int32_t kCoefficientCount = 27;

    float coefficients[kCoefficientCount] = {};

    // Raises System.IndexOutOfRangeException, changing nothing, when rgb * 9 + coefficient is
    // outside 0..26.
    float get_Item(int32_t rgb, int32_t coefficient) const;
    void set_Item(int32_t rgb, int32_t coefficient, float value);

    static void INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh);
    void Clear();
    static void INTERNAL_CALL_AddAmbientLightInternal(Color& color, SphericalHarmonicsL2& sh);
    void AddAmbientLight(Color color);
    static void INTERNAL_CALL_AddDirectionalLightInternal(Vector3& direction, Color& color, SphericalHarmonicsL2& sh);
    // The colour counts 2 * intensity times, alpha included.
    void AddDirectionalLight(Vector3 direction, Color color, float intensity);

    static SphericalHarmonicsL2 Multiply(const SphericalHarmonicsL2& sh, float factor);
    static SphericalHarmonicsL2 Multiply(float factor, const SphericalHarmonicsL2& sh);
    static SphericalHarmonicsL2 Add(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b);
    // Every coefficient exactly equal, no tolerance.
    static bool OperatorEqual(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b);
    static bool OperatorNotEqual(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b);
    // False for null and for anything but a boxed SphericalHarmonicsL2.
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
};

inline SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& sh, float f) { return SphericalHarmonicsL2::Multiply(sh, f); }
inline SphericalHarmonicsL2 operator*(float f, const SphericalHarmonicsL2& sh) { return SphericalHarmonicsL2::Multiply(f, sh); }
inline SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) { return SphericalHarmonicsL2::Add(a, b); }
inline bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) { return SphericalHarmonicsL2::OperatorEqual(a, b); }
inline bool operator!=(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) { return SphericalHarmonicsL2::OperatorNotEqual(a, b); }
} // namespace QuarnEngine::Rendering
