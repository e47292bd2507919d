#include "VitraneTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace vitranetest
{
using scripting::Ref;

void VitraneMessageNotes::Finished(Ref<VitraneToolkit::VitraneRendererBase> renderer)
{
    notes.push_back("finished " + (renderer ? renderer->get_gameObject()->get_name() : std::string("none")));
}
void VitraneMessageNotes::Counted(int32_t value) { notes.push_back("value " + std::to_string(value)); }
void VitraneMessageNotes::Fraction(float value) { notes.push_back("fraction " + std::to_string(value)); }

void VitraneSceneTest::SetUp()
{
    harness.SetScreen(kScreenWidth / 2, kScreenHeight / 2, 2.0f);
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    // The headless device has no display surface to take the screen's size from.
    SetCurrentScreenSize(kScreenWidth, kScreenHeight);
}

void VitraneSceneTest::TearDown() { harness.Stop(); }

Ref<VitraneToolkit::VitraneBar> VitraneSceneTest::MakeBar(const std::string& name, int32_t minValue, int32_t maxValue, int32_t value)
{
    Ref<VitraneToolkit::VitraneBar> bar = QuarnEngine::GameObject::New(name)->AddComponent<VitraneToolkit::VitraneBar>();
    bar->minValue = minValue;
    bar->maxValue = maxValue;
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
