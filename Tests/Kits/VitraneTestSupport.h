#pragma once
// The bar kit on the headless player: bars made in code, a renderer of the base alone whose bar
// rectangle the test sets, and notes that count the finished events a renderer raises.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Tests/Harness/SceneHarness.h"

namespace vitranetest
{
// The renderer base with nothing drawn: the bar rectangle is the test's.
class VitraneProbeRenderer final : public VitraneToolkit::VitraneRendererBase
{
public:
    QuarnEngine::Rect BarRect() override { return rect; }
    QuarnEngine::Rect rect;
};

// Counts the engine messages a notifier sends to its receiver's object.
class VitraneMessageNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    void Finished(scripting::Ref<VitraneToolkit::VitraneRendererBase> renderer);
    void Counted(int32_t value);
    void Fraction(float value);
    std::vector<std::string> notes;
};

class VitraneSceneTest : public ::testing::Test
{
protected:
    // The screen in pixels: 1024 x 768 (512 x 384 points at scale 2).
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    void SetUp() override;
    void TearDown() override;

    // A bar of the range at the value, on a new object.
    static scripting::Ref<VitraneToolkit::VitraneBar> MakeBar(const std::string& name, int32_t minValue, int32_t maxValue, int32_t value);
    // A bar with the probe renderer beside it, started.
    scripting::Ref<VitraneProbeRenderer> MakeRenderedBar(const std::string& name, int32_t minValue, int32_t maxValue, int32_t value);
    void Frames(int count) { harness.StepFrames(count); }

    SceneHarness harness;
};
} // namespace vitranetest
