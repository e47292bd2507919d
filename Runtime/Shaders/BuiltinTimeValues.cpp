/*
 * Computes the time and colour-space constants that shaders read and stores them in the current
 * device's built-in values. Time comes from the argument or, if that is negative, from the time
 * manager, and the frame deltas are clamped before use. The colour-space constants are chosen by
 * the active colour space and stored at indices found by name on first use.
 */
#include "Runtime/Shaders/BuiltinTimeValues.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// The lower limit also keeps the reciprocals finite: a frame delta of 0 becomes 0.005, whose
// reciprocal is 200. The upper limit keeps them at 5 or more.
constexpr float kTimeValuesMinDelta = 0.005f;
constexpr float kTimeValuesMaxDelta = 0.2f;
constexpr float kTimeValuesPi = 3.1415927f;

// The colour-space constants have no fixed index of their own; they are looked up by name once.
int TimeValuesVectorIndex(const char* name)
{
    int index = -1;
    return FindBuiltinVectorParam(name, &index) ? index : -1;
}

void TimeValuesSet(BuiltinParamValues& values, int index, const Vector4f& value)
{
    // Drops the -1 of a name that was not found, so a missing constant is skipped without harm to
    // the others.
    if (index >= 0 && index < kBuiltinVectorCount)
        values.SetVector(index, value);
}
}

void SetBuiltinTimeValues(float time)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const TimeManager* timeManager = GetTimeManager();
    if (time < 0.0f)
        time = timeManager != nullptr ? static_cast<float>(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    const float delta = std::clamp(timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f, kTimeValuesMinDelta, kTimeValuesMaxDelta);
    const float smoothDelta =
        std::clamp(timeManager != nullptr ? timeManager->GetSmoothDeltaTime() : 0.0f, kTimeValuesMinDelta, kTimeValuesMaxDelta);
    const int colorSpace = GetActiveColorSpace();
    const bool linear = colorSpace == 1;

    // Looked up on the first call that finds a device and then kept, including a failed lookup,
    // which stays -1.
    static const int greyIndex = TimeValuesVectorIndex("quarn_ColorSpaceGrey");
    static const int doubleIndex = TimeValuesVectorIndex("quarn_ColorSpaceDouble");
    static const int dielectricIndex = TimeValuesVectorIndex("quarn_ColorSpaceDielectricSpec");
    static const int luminanceIndex = TimeValuesVectorIndex("quarn_ColorSpaceLuminance");
    static const int gammaConstsIndex = TimeValuesVectorIndex("quarn_LightGammaCorrectionConsts");

    BuiltinParamValues& values = device->GetBuiltinParamValues();
    // A time of 20 gives 1, 20, 40 and 60.
    TimeValuesSet(values, kShaderVecTime, Vector4f(time * 0.05f, time, 2.0f * time, 3.0f * time));
    TimeValuesSet(values, kShaderVecSinTime, Vector4f(std::sin(time / 8.0f), std::sin(time / 4.0f), std::sin(time / 2.0f), std::sin(time)));
    TimeValuesSet(values, kShaderVecCosTime, Vector4f(std::cos(time / 8.0f), std::cos(time / 4.0f), std::cos(time / 2.0f), std::cos(time)));
    // Each multiple is wrapped on its own, so all four stay below pi however long the level runs.
    // A time of 5 gives about 1.86, 0.58, 2.43 and 1.15.
    TimeValuesSet(values, kShaderVecPiTime,
                  Vector4f(std::fmod(time, kTimeValuesPi), std::fmod(2.0f * time, kTimeValuesPi), std::fmod(3.0f * time, kTimeValuesPi),
                           std::fmod(4.0f * time, kTimeValuesPi)));
    TimeValuesSet(values, kShaderVecDeltaTime, Vector4f(delta, 1.0f / delta, smoothDelta, 1.0f / smoothDelta));

    // The linear value is the sRGB mid-grey 0.5 converted to linear. Alpha is not a colour and
    // stays 0.5 in both cases.
    const float grey = linear ? 0.21404114f : 0.5f;
    TimeValuesSet(values, greyIndex, Vector4f(grey, grey, grey, 0.5f));
    // The linear factor is 2 raised to 2.2, which matches doubling a gamma-encoded value.
    const float twice = linear ? 4.5947938f : 2.0f;
    TimeValuesSet(values, doubleIndex, Vector4f(twice, twice, twice, 2.0f));
    const float specular = linear ? 0.040002052f : 0.22092226f;
    // The last component is what remains after the specular part: about 0.96 in linear and 0.78 in
    // gamma.
    TimeValuesSet(values, dielectricIndex, Vector4f(specular, specular, specular, 1.0f - specular));
    // The last component also tells the two cases apart: 1 for linear, 0 otherwise.
    TimeValuesSet(values, luminanceIndex,
                  linear ? Vector4f(0.039681915f, 0.45802179f, 0.0060965395f, 1.0f) : Vector4f(0.22f, 0.707f, 0.071f, 0.0f));
    // This one asks for gamma rather than linear: an undetermined colour space (-1) takes the
    // non-gamma constants here but the gamma values above.
    TimeValuesSet(values, gammaConstsIndex,
                  colorSpace == 0 ? Vector4f(0.57937318f, 0.021774162f, 97.005867f, 0.60024792f)
                                  : Vector4f(0.78539819f, 0.15915494f, 8.0f, 0.79788452f));
}
