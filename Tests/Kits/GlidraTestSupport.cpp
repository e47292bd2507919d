/*
 * Runs a headless scene around each test and gives tests objects that carry a recording script.
 * The script's methods are registered with the script runtime under string names, and they append
 * what they receive to public lists that tests read back through the object's component. The two
 * fixed frames have to pass before the quarter-second frame time is set.
 */
#include "GlidraTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace glidratest
{
using scripting::Ref;

void TweenNotes::Started(int32_t parameter) { messages.push_back("Started " + std::to_string(parameter)); }
void TweenNotes::Completed(int32_t parameter) { messages.push_back("Completed " + std::to_string(parameter)); }
void TweenNotes::Tinted(QuarnEngine::Color color) { colors.push_back(color); }
void TweenNotes::Valued(float value) { values.push_back(value); }

void GlidraSceneTest::SetUp()
{
    // A failed start returns from SetUp here, so no frame is stepped; the test framework then
    // skips the test body but still calls TearDown.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    // The first two frames of a scene are fixed; from then on every frame is a quarter second, which
    // sums without rounding.
    harness.StepFrames(2);
    harness.SetFrameTime(kFrame);
}

void GlidraSceneTest::TearDown() { harness.Stop(); }

Ref<QuarnEngine::GameObject> GlidraSceneTest::MakeObject(const std::string& name, QuarnEngine::Vector3 position)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    object->get_transform()->set_position(position);
    object->AddComponent<TweenNotes>();
    return object;
}

Ref<TweenNotes> GlidraSceneTest::NotesOf(const Ref<QuarnEngine::GameObject>& object) { return object->GetComponent<TweenNotes>(); }
} // namespace glidratest

SCRIPT_REGISTER_CLASS(glidratest::TweenNotes, "QuarnKitsTests.dll", "GlidraTests", "TweenNotes")
{
    using glidratest::TweenNotes;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Tweens find these methods by string, so the names must match what tests pass as callbacks,
    // such as "Started" for the start message.
    c.Method<&TweenNotes::Started>("Started");
    c.Method<&TweenNotes::Completed>("Completed");
    c.Method<&TweenNotes::Tinted>("Tinted");
    c.Method<&TweenNotes::Valued>("Valued");
}
