#pragma once
#include <cstddef>
#include <cstdint>

// The lights the kit's input-lighting phase sums at every input point.
namespace Enlighten
{
enum InputLightType : int32_t
{
    kInputLightTypeInvalid = -1,
    kInputLightTypeSpot = 0,
    kInputLightTypePoint = 1,
    kInputLightTypeDirectional = 2,
};

// Attenuation over the normalised squared distance s = (d / range)^2: samples 0 to 12 lie at
// s = kLightFalloffSampleDistance[i]^2 (falling), sample 13 is the value at the light (s = 0). Between
// samples the kit interpolates linearly in s, and from sample 0 to s = 1 it falls linearly to 0.
struct LightFalloffTable
{
    uint64_t m_Reserved = 0;
    float m_Samples[14];
};
static_assert(sizeof(LightFalloffTable) == 64, "the falloff table is 64 bytes");

extern const float kLightFalloffSampleDistance[13];

// The kit's defaults: 1 / (1 + 25 s) at each sample, 1 at the light.
void InitialiseLightFalloffTable(LightFalloffTable* table);
// The table's attenuation at the normalised squared distance s.
float EvaluateLightFalloff(const LightFalloffTable& table, float s);

struct InputLight
{
    int32_t m_Type = kInputLightTypeInvalid; // 0
    uint8_t m_Enabled = 1;                   // 4
    uint8_t m_Reserved0[11] = {};
    float m_Position[4] = {};                // 16
    float m_Direction[4] = {};               // 32: where the light shines
    float m_Reserved1[8] = {};               // 48
    float m_Colour[4] = {};                  // 80: linear, intensity included
    int32_t m_FalloffModel = 0;              // 96: 0 the falloff table
    float m_Range = 0.0f;                    // 100
    float m_SpotAngle = 0.0f;                // 104: full cone angle in radians
    float m_InnerSpotAngle = 0.0f;           // 108
    float m_Reserved2[6] = {};
    const LightFalloffTable* m_FalloffTable = nullptr; // 136
    uint8_t m_Reserved3[16] = {};
};
static_assert(offsetof(InputLight, m_Position) == 16 && offsetof(InputLight, m_Direction) == 32 &&
                  offsetof(InputLight, m_Colour) == 80 && offsetof(InputLight, m_FalloffModel) == 96 &&
                  offsetof(InputLight, m_Range) == 100 && offsetof(InputLight, m_SpotAngle) == 104 &&
                  offsetof(InputLight, m_InnerSpotAngle) == 108 && offsetof(InputLight, m_FalloffTable) == 136 &&
                  sizeof(InputLight) == 160,
              "the input light's fields sit at the kit's offsets");
} // namespace Enlighten
