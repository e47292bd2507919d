/*
 * Starts the headless player on a single scene and builds the bars, canvases, textures and sprites
 * that the bar kit's tests share. SetUp has to succeed before a builder runs, since the builders
 * put engine objects into the running scene. The builders leave a bar configured but not stepped,
 * except MakeRenderedBar, which runs one frame so that its bar and renderer have started. The
 * registrations at the end give the probe renderer and the note taker their script classes, and
 * the note taker's methods the names that messages call them by.
 */
#include "VitraneTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace vitranetest
{
using scripting::Ref;

void VitraneMessageNotes::Finished(Ref<VitraneToolkit::VitraneRendererBase> renderer)
{
    // A null renderer still leaves a note, "finished none", so a test can tell an event without a
    // renderer from no event.
    notes.push_back("finished " + (renderer ? renderer->get_gameObject()->get_name() : std::string("none")));
}
void VitraneMessageNotes::Counted(int32_t value) { notes.push_back("value " + std::to_string(value)); }
// std::to_string prints a float with six decimals, so 1 is noted as "fraction 1.000000"; tests
// compare that exact text.
void VitraneMessageNotes::Fraction(float value) { notes.push_back("fraction " + std::to_string(value)); }

void VitraneSceneTest::SetUp()
{
    harness.SetScreen(kScreenWidth / 2, kScreenHeight / 2, 2.0f);
    // A failed assertion here ends SetUp at once. gtest then skips the test body but still calls
    // TearDown, so Stop also runs after a Start that failed.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    // The headless device has no display surface to take the screen's size from.
    SetCurrentScreenSize(kScreenWidth, kScreenHeight);
}

void VitraneSceneTest::TearDown() { harness.Stop(); }

size_t ExpectLoggedEveryFrame(SceneHarness& harness, const std::string& fragment, int frames)
{
    // Entries logged before the call form the baseline, so they don't count towards the first
    // frame.
    size_t last = harness.Log().CountContaining(fragment);
    size_t perFrame = 0;
    for (int frame = 0; frame < frames; ++frame)
    {
        harness.StepFrame();
        const size_t now = harness.Log().CountContaining(fragment);
        // The first frame sets the number the later ones must match: totals of 3, 5, 7 give 2 per
        // frame, while 3, 5, 6 fail on the second.
        if (frame == 0)
            perFrame = now - last;
        EXPECT_GT(now - last, 0u) << fragment << ": frame " << frame;
        EXPECT_EQ(now - last, perFrame) << fragment << ": frame " << frame;
        last = now;
    }
    return perFrame;
}

Ref<VitraneToolkit::VitraneBar> VitraneSceneTest::MakeBar(const std::string& name, int32_t minValue, int32_t maxValue, int32_t value)
{
    Ref<VitraneToolkit::VitraneBar> bar = QuarnEngine::GameObject::New(name)->AddComponent<VitraneToolkit::VitraneBar>();
    bar->minValue = minValue;
    bar->maxValue = maxValue;
    // The value is stored as given, without clamping: 150 on a range of 0..100 stays 150, which
    // tests use to tell the stored value from the clamped one.
    bar->currentValue = value;
    return bar;
}

Ref<VitraneProbeRenderer> VitraneSceneTest::MakeRenderedBar(const std::string& name, int32_t minValue, int32_t maxValue, int32_t value)
{
    Ref<VitraneToolkit::VitraneBar> bar = MakeBar(name, minValue, maxValue, value);
    Ref<VitraneProbeRenderer> renderer = bar->get_gameObject()->AddComponent<VitraneProbeRenderer>();
    harness.StepFrame();
    return renderer;
}

Ref<QuarnEngine::GameObject> VitraneSceneTest::MakeCanvas()
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Canvas");
    object->AddComponent<QuarnEngine::RectTransform>();
    object->AddComponent<QuarnEngine::Canvas>()->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
    return object;
}

Ref<QuarnEngine::RectTransform> VitraneSceneTest::CanvasBarObject(const Ref<QuarnEngine::GameObject>& parent, float width, float height, int32_t value,
                                                                  QuarnEngine::Vector2 pivot)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Bar");
    Ref<QuarnEngine::RectTransform> rect = object->AddComponent<QuarnEngine::RectTransform>();
    rect->SetParent(parent->get_transform(), false);
    rect->set_anchorMin(QuarnEngine::Vector2(0.5f, 0.5f));
    rect->set_anchorMax(QuarnEngine::Vector2(0.5f, 0.5f));
    rect->set_pivot(pivot);
    // A size delta is added to the span between the anchors. Both anchors are the same point, so
    // that span is 0 and the delta is the whole size.
    rect->set_sizeDelta(QuarnEngine::Vector2(width, height));
    Ref<VitraneToolkit::VitraneBar> bar = object->AddComponent<VitraneToolkit::VitraneBar>();
    bar->currentValue = value;
    return rect;
}

Ref<QuarnEngine::Texture2D> VitraneSceneTest::MakeTexture(int32_t width, int32_t height, QuarnEngine::Color color)
{
    Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(width, height, QuarnEngine::TextureFormat::RGBA32, false);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            texture->SetPixel(x, y, color);
    texture->Apply();
    return texture;
}

Ref<QuarnEngine::Sprite> VitraneSceneTest::MakeSprite(const Ref<QuarnEngine::Texture2D>& texture)
{
    return MakeSprite(texture, QuarnEngine::Rect(0, 0, static_cast<float>(texture->get_width()), static_cast<float>(texture->get_height())));
}

Ref<QuarnEngine::Sprite> VitraneSceneTest::MakeSprite(const Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Rect rect)
{
    // At 100 pixels per unit a texture 200 pixels wide gives a sprite 2 units wide. FullRect makes
    // the mesh a plain quad whatever the texture's alpha holds.
    return QuarnEngine::Sprite::Create(texture, rect, QuarnEngine::Vector2(0.5f, 0.5f), 100.0f, 0, QuarnEngine::SpriteMeshType::FullRect);
}
} // namespace vitranetest

SCRIPT_REGISTER_CLASS(vitranetest::VitraneProbeRenderer, "QuarnKitsTests.dll", "VitraneTests", "VitraneProbeRenderer")
{
    c.Base<VitraneToolkit::VitraneRendererBase>();
}

SCRIPT_REGISTER_CLASS(vitranetest::VitraneMessageNotes, "QuarnKitsTests.dll", "VitraneTests", "VitraneMessageNotes")
{
    using vitranetest::VitraneMessageNotes;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneMessageNotes::Finished>("Finished");
    c.Method<&VitraneMessageNotes::Counted>("Counted");
    c.Method<&VitraneMessageNotes::Fraction>("Fraction");
}
