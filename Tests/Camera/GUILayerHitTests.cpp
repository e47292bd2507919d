// A camera's GUI layer answering which screen-space GUI element lies under a screen point, in the
// headless player on the null device: overlapping elements, the edges of an element, the layer that is
// never hit, and elements switched on and off between draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/GUIElements/GUILayer.h"
#include "Runtime/GUIElements/GUITexture.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// The window is 128 x 96 pixels. "Wide" covers x 32 to 96 and y 16 to 80 at z 0; "Front" covers x 80 to
// 112 and y 32 to 64 at z 1, over Wide's right part; "Ignored", on layer 2, covers x 8 to 24 and y 8 to
// 24; "Blinker" covers x 104 to 120 and y 72 to 88. Answers the failures, space-separated.
std::string GUILayerHitTestScene()
{
    TemporaryFolder folder("gui-layer-hits");
    SceneHarness harness;
    {
        DataFolderWriter data;
        std::string error;
        if (!AddBuiltinResources(data, error))
            return " write:" + error;
        SceneWriter& scene = data.AddScene("Assets/GUI.scene");
        GameObject& cameraObject = scene.AddGameObject("Camera");
        if (scene.AddComponent(cameraObject, "Camera") == nullptr || scene.AddComponent(cameraObject, "GUILayer") == nullptr)
            return " scene:" + scene.GetError();
        struct Element
        {
            const char* name;
            float x, y, z;
            float size;
            uint32_t layer;
        };
        for (const Element& e : {Element{"Wide", 0.5f, 0.5f, 0.0f, 64.0f, 0}, Element{"Front", 0.75f, 0.5f, 1.0f, 32.0f, 0},
                                 Element{"Ignored", 0.125f, 1.0f / 6.0f, 5.0f, 16.0f, 2}, Element{"Blinker", 0.875f, 0.8333333f, 0.0f, 16.0f, 0}})
        {
            GameObject& object = scene.AddGameObject(e.name);
            object.SetLayer(e.layer);
            SceneWriter::TransformOf(object).SetLocalPosition(Vector3f(e.x, e.y, e.z));
            SceneWriter::TransformOf(object).SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
            auto* texture = dynamic_cast<GUITexture*>(scene.AddComponent(object, "GUITexture"));
            if (texture == nullptr)
                return " scene:" + scene.GetError();
            texture->SetPixelInset(Rectf(-e.size / 2.0f, -e.size / 2.0f, e.size, e.size));
        }
        if (!data.Write(folder.Path("Bundle/Data")))
            return " write:" + data.GetError();
    }
    harness.SetScreen(64, 48, 2.0f);
    if (!harness.StartFromDataFolder(folder.Path("Bundle/Data")))
        return " start:" + harness.GetError();
    // The view lays itself out over the window, as the shell's view controller has it in the player.
    UpdateScreenSize(128, 96, kScreenOrientationLandscape3);
    harness.StepFrames(2);
    GameObject* cameraObject = SceneHarness::FindGameObject("Camera");
    auto* layer = cameraObject != nullptr ? dynamic_cast<GUILayer*>(cameraObject->FindComponentOfClass(ClassIDs::GUILayer)) : nullptr;
    if (layer == nullptr)
        return " no-layer";
    const auto hit = [&](float x, float y) -> std::string {
        GUIElement* element = layer->HitTest(x, y);
        return element == nullptr ? "none" : element->GetGameObject().GetName();
    };

    std::string failures;
    struct Case
    {
        float x, y;
        const char* expected;
    };
    const Case cases[] = {
        {40, 48, "Wide"},    {88, 48, "Front"},   {104, 48, "Front"}, // the greater z wins where they overlap
        {32, 16, "Wide"},    {95.9f, 79.9f, "Wide"}, {80, 32, "Front"}, // left and bottom edges hit
        {50, 80, "none"},    {96, 70, "none"},    {31.9f, 20, "none"}, {112, 48, "none"}, // top and right edges do not
        {16, 16, "none"},                                         // layer 2 is never hit
        {-1, 48, "none"},    {128, 48, "none"},   {40, 96, "none"},   // outside the camera
    };
    for (const Case& c : cases)
        if (const std::string got = hit(c.x, c.y); got != c.expected)
            failures += " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")=" + got;

    GameObject* blinkerObject = SceneHarness::FindGameObject("Blinker");
    auto* blinker = blinkerObject != nullptr ? dynamic_cast<GUITexture*>(blinkerObject->FindComponentOfClass(ClassIDs::GUITexture)) : nullptr;
    if (blinker == nullptr)
        return failures + " no-blinker";
    if (hit(112, 80) != "Blinker")
        failures += " blinker-shown";
    blinker->SetEnabled(false);
    harness.StepFrame();
    if (hit(112, 80) != "none")
        failures += " blinker-disabled";
    // Switched on and off again before the next draw: the requests apply in order, so it stays out.
    blinker->SetEnabled(true);
    blinker->SetEnabled(false);
    harness.StepFrame();
    if (hit(112, 80) != "none")
        failures += " blinker-on-and-off";
    blinker->SetEnabled(true);
    harness.StepFrame();
    if (hit(112, 80) != "Blinker")
        failures += " blinker-back";
    return failures;
}

// The harness runs the player with its own object model, which cannot share this program's: the scene
// runs in a child process that reports what it found.
TEST(GUILayerDeathTest, TheGUILayerHitsTheFrontElementUnderAPointWithinItsHalfOpenRectangle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failures = GUILayerHitTestScene();
            std::fprintf(stderr, "failures:%s\n", failures.c_str());
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "failures:\n");
}
} // namespace
