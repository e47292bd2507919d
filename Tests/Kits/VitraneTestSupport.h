#pragma once
// The bar kit on the headless player: bars made in code, a renderer of the base alone whose bar
// rectangle the test sets, and notes that count the finished events a renderer raises.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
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

// Steps the frames one by one, expecting each to add the same number of log entries containing the
// fragment, above 0, as a failure reported on every frame does; returns that number.
size_t ExpectLoggedEveryFrame(SceneHarness& harness, const std::string& fragment, int frames = 4);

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

    // A screen-space overlay canvas with its rect transform.
    static scripting::Ref<QuarnEngine::GameObject> MakeCanvas();
    // A renderer T beside a bar of 0..100 at the value, on an object under the parent with a rect
    // transform of the size and pivot (anchors at the parent's centre).
    template<class T>
    scripting::Ref<T> MakeCanvasBar(const scripting::Ref<QuarnEngine::GameObject>& parent, float width, float height, int32_t value,
                                    QuarnEngine::Vector2 pivot = QuarnEngine::Vector2(0.5f, 0.5f))
    {
        const scripting::Ref<QuarnEngine::RectTransform> rect = CanvasBarObject(parent, width, height, value, pivot);
        return rect->get_gameObject()->template AddComponent<T>();
    }
    scripting::Ref<QuarnEngine::RectTransform> CanvasBarObject(const scripting::Ref<QuarnEngine::GameObject>& parent, float width, float height,
                                                               int32_t value, QuarnEngine::Vector2 pivot);
    // A readable texture of the size in one colour, and a sprite over all of it (or the rectangle).
    static scripting::Ref<QuarnEngine::Texture2D> MakeTexture(int32_t width, int32_t height, QuarnEngine::Color color);
    static scripting::Ref<QuarnEngine::Sprite> MakeSprite(const scripting::Ref<QuarnEngine::Texture2D>& texture);
    static scripting::Ref<QuarnEngine::Sprite> MakeSprite(const scripting::Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Rect rect);

    SceneHarness harness;
};
} // namespace vitranetest
