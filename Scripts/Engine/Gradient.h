#pragma once
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
// A colour key of a gradient: the colour at a time from 0 to 1.
struct GradientColorKey
{
    Color color;
    float time = 0.0f;

    GradientColorKey() = default;
    GradientColorKey(Color inColor, float inTime) : color(inColor), time(inTime) {}
};

// An alpha key of a gradient: the alpha at a time from 0 to 1.
struct GradientAlphaKey
{
    float alpha = 0.0f;
    float time = 0.0f;

    GradientAlphaKey() = default;
    GradientAlphaKey(float inAlpha, float inTime) : alpha(inAlpha), time(inTime) {}
};

// A colour gradient over a native gradient record, which the object owns (handlePtr): made by the
// constructor, released with the object.
class Gradient : public ScriptingHandleObject
{
public:
    Gradient();
    Gradient(const Gradient&) = delete;
    Gradient& operator=(const Gradient&) = delete;
    ~Gradient() override;

    // Makes the native gradient and stores it in handlePtr.
    void Init();
    // Releases the native gradient.
    void Cleanup();
    // The colour at the time, from 0 to 1.
    Color Evaluate(float time);
};
} // namespace QuarnEngine
