#pragma once
// The tweening library on the headless player: a fixture whose frames are a quarter second long (after
// the two fixed first frames of a scene), and a script that notes the messages tweens send.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Harness/SceneHarness.h"

namespace glidratest
{
// Notes "Started <n>", "Completed <n>", and every value handed to Tinted and Valued.
class TweenNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    void Started(int32_t parameter);
    void Completed(int32_t parameter);
    void Tinted(QuarnEngine::Color color);
    void Valued(float value);

    std::vector<std::string> messages;
    std::vector<QuarnEngine::Color> colors;
    std::vector<float> values;
};

class GlidraSceneTest : public ::testing::Test
{
protected:
    static constexpr double kFrame = 0.25;
    void SetUp() override;
    void TearDown() override;

    // A new object at the position with notes on it.
    scripting::Ref<QuarnEngine::GameObject> MakeObject(const std::string& name, QuarnEngine::Vector3 position = QuarnEngine::Vector3());
    static scripting::Ref<TweenNotes> NotesOf(const scripting::Ref<QuarnEngine::GameObject>& object);

    SceneHarness harness;
};
} // namespace glidratest
