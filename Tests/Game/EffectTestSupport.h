#pragma once
// Effect components on the headless player: a fixture with an empty running scene and exact frame
// times, particle systems made in code that burst once and die, and the effect showcase's GUI row.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Tests/Harness/SceneHarness.h"

namespace QuarnEngine
{
class GUILayoutItem;
}

namespace gametest
{
class EffectSceneTest : public ::testing::Test
{
protected:
    // A power of two: frame sums stay exact.
    static constexpr double kEffectFrameTime = 1.0 / 32.0;

    void SetUp() override;
    void TearDown() override;
    void Frames(int count) { harness.StepFrames(count); }

    // A new object in the scene with a particle system that bursts count particles of the lifetime at
    // its start and then stays quiet; looping repeats the burst every tenth of a second.
    static scripting::Ref<QuarnEngine::ParticleSystem> AddBurstSystem(const scripting::Ref<QuarnEngine::GameObject>& owner, float lifetime,
                                                                      bool looping = false);
    static void SetPlayOnAwake(const scripting::Ref<QuarnEngine::ParticleSystem>& system, bool playOnAwake);
    static bool Alive(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }

    SceneHarness harness;
};

// The controls of the GUI row an effect showcase lays out, in order; empty when no row was laid out
// (before the first GUI pass).
std::vector<scripting::Ref<QuarnEngine::GUILayoutItem>> EffectShowcaseRow(const scripting::ScriptObject* owner);
// Whether the row's controls each lie inside a screen of that many pixels and right of the control
// before (the row's rectangles are relative to its area's corner at (5, 20)).
::testing::AssertionResult EffectShowcaseRowFits(const std::vector<scripting::Ref<QuarnEngine::GUILayoutItem>>& row, float width, float height);
} // namespace gametest
