// The gradient natives called through the binding table: the record's lifetime and evaluation over
// colour and alpha keys.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/GUIElementBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
namespace gradb = gui_element_bindings;

class GradientBindings : public ::testing::Test
{
protected:
    void SetUp() override { EnsureBindingsTestEnvironment(); }
    void TearDown() override
    {
        if (m_Handle.handlePtr != nullptr)
            ResolvedBinding<gradb::GradientLifetime>("QuarnEngine.Gradient::Cleanup")(&m_Handle);
    }

    GradientNEW& MadeGradient()
    {
        ResolvedBinding<gradb::GradientLifetime>("QuarnEngine.Gradient::Init")(&m_Handle);
        return *static_cast<GradientNEW*>(m_Handle.handlePtr);
    }
    ColorRGBAf Evaluate(float time) { return ResolvedBinding<gradb::GradientEvaluate>("QuarnEngine.Gradient::Evaluate")(&m_Handle, time); }

    ScriptingHandleObject m_Handle;
};

void ExpectGradientColor(const ColorRGBAf& got, const ColorRGBAf& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.r, want.r) << what;
    EXPECT_FLOAT_EQ(got.g, want.g) << what;
    EXPECT_FLOAT_EQ(got.b, want.b) << what;
    EXPECT_FLOAT_EQ(got.a, want.a) << what;
}

TEST_F(GradientBindings, InitMakesTheDefaultRecordAndCleanupReleasesIt)
{
    GradientNEW& gradient = MadeGradient();
    EXPECT_EQ(gradient.GetNumColorKeys(), 2);
    EXPECT_EQ(gradient.GetNumAlphaKeys(), 2);
    ExpectGradientColor(Evaluate(0.5f), ColorRGBAf(1, 1, 1, 1), "fresh gradient");
    // A second Init replaces the record rather than leaking it.
    MadeGradient();
    ResolvedBinding<gradb::GradientLifetime>("QuarnEngine.Gradient::Cleanup")(&m_Handle);
    EXPECT_EQ(m_Handle.handlePtr, nullptr);
    // Cleanup of nothing is harmless.
    ResolvedBinding<gradb::GradientLifetime>("QuarnEngine.Gradient::Cleanup")(&m_Handle);
    ResolvedBinding<gradb::GradientLifetime>("QuarnEngine.Gradient::Cleanup")(nullptr);
}

TEST_F(GradientBindings, EvaluateWithoutARecordRaisesGetRef)
{
    ExpectThrowsWithMessage<System::NullReferenceException>([&] { Evaluate(0.5f); }, "GetRef", "no record");
    ExpectThrowsWithMessage<System::NullReferenceException>(
        [&] { ResolvedBinding<gradb::GradientEvaluate>("QuarnEngine.Gradient::Evaluate")(nullptr, 0.5f); }, "GetRef", "no receiver");
}

TEST_F(GradientBindings, ColourKeysInterpolateByAnEightBitFractionAndTimesClamp)
{
    GradientNEW& gradient = MadeGradient();
    // Red at 0 and blue at 1, alpha keys opaque at both ends.
    gradient.GetKey(0) = ColorRGBA32(255, 0, 0, 255);
    gradient.GetKey(1) = ColorRGBA32(0, 0, 255, 255);
    struct Case
    {
        float time;
        ColorRGBAf want;
    };
    const Case cases[] = {
        {0.5f, ColorRGBAf(127 / 255.0f, 0, 127 / 255.0f, 1)},
        {0.0f, ColorRGBAf(1, 0, 0, 1)},
        {1.0f, ColorRGBAf(0, 0, 1, 1)},
        {-1.0f, ColorRGBAf(1, 0, 0, 1)},
        {2.0f, ColorRGBAf(0, 0, 1, 1)},
        {std::nanf(""), ColorRGBAf(1, 0, 0, 1)},
    };
    for (const Case& each : cases)
        ExpectGradientColor(Evaluate(each.time), each.want, std::to_string(each.time).c_str());
}

TEST_F(GradientBindings, AlphaKeysHaveTheirOwnTimesAndFewerThanTwoKeysLeaveWhiteOrTheColourAlpha)
{
    GradientNEW& gradient = MadeGradient();
    // Three colour keys, the middle one green at the half; alpha from 0 at the half to 255 at the end.
    gradient.SetNumColorKeys(3);
    gradient.GetKey(0) = ColorRGBA32(255, 0, 0, 0);
    gradient.GetKey(1) = ColorRGBA32(0, 255, 0, 255);
    gradient.GetKey(2) = ColorRGBA32(0, 0, 255, 255);
    gradient.SetColorTime(1, 32768);
    gradient.SetColorTime(2, 65535);
    gradient.SetAlphaTime(0, 32768);
    gradient.SetAlphaTime(1, 65535);
    // At a quarter: half way from red to green (fraction 128); the alpha time clamps to the first
    // alpha key's, so the alpha is key 0's.
    ExpectGradientColor(Evaluate(0.25f), ColorRGBAf(127 / 255.0f, 127 / 255.0f, 0, 0), "quarter");
    // At three quarters the fraction is 127 for both: each step rounds down.
    ExpectGradientColor(Evaluate(0.75f), ColorRGBAf(0, 128 / 255.0f, 126 / 255.0f, 126 / 255.0f), "three quarters");

    // One alpha key: the colour keys' alpha bytes stand, interpolated with the colour.
    gradient.SetNumAlphaKeys(1);
    EXPECT_FLOAT_EQ(Evaluate(0.0f).a, 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(1.0f).a, 1.0f);
    // One colour key: white whatever the key, the alpha still from the alpha keys when there are two.
    gradient.SetNumColorKeys(1);
    gradient.SetNumAlphaKeys(2);
    ExpectGradientColor(Evaluate(0.0f), ColorRGBAf(1, 1, 1, 0), "one colour key");
    // A count stored above eight reads only the eight keys there are.
    gradient.SetNumColorKeys(200);
    gradient.SetNumAlphaKeys(200);
    Evaluate(0.5f);
}
} // namespace
