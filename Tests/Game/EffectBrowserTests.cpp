// The effect browser and the screen-texture buttons on the headless player: name-ordered browsing,
// the counter, clicks on the ground, the camera axis, clearing and pruning of spawned copies, and
// the buttons' edges, tints and messages.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/GUIText.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/GUITexture.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectBrowser.h"
#include "Scripts/Game/Effects/EffectLifetime.h"
#include "Scripts/Game/Effects/EffectMotion.h"

namespace gametest::effectbrowsertest
{
using namespace Quarn::Game;
using QuarnEngine::GameObject;
using QuarnEngine::Vector3;
using scripting::Ref;

// Logs each message the screen buttons send it.
class BrowserMessageProbe final : public QuarnEngine::ScriptBehaviour
{
public:
    // This log line is the one trace a press leaves. The button tests count it to tell how many
    // messages arrived.
    void Pressed() { QuarnEngine::Debug::Internal_Log(0, "pressed", nullptr); }
};
} // namespace gametest::effectbrowsertest

SCRIPT_REGISTER_CLASS(gametest::effectbrowsertest::BrowserMessageProbe, "Quarn.Game.Tests.dll", "Quarn.Game.Tests", "BrowserMessageProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The buttons reach the method through this registered name. MakeButton puts the same text in
    // messageName, so the two must change together.
    c.Method<&gametest::effectbrowsertest::BrowserMessageProbe::Pressed>("Pressed");
}

namespace gametest::effectbrowsertest
{
class EffectBrowsing : public EffectSceneTest
{
protected:
    // The camera stands ten units in front of the origin and looks along +z. It has to exist
    // before MakeBrowser runs, because the browser notes the camera's starting position, and a
    // test reads that back as z = -10.
    void SetUp() override
    {
        EffectSceneTest::SetUp();
        Ref<GameObject> eye = GameObject::New("Eye");
        eye->set_tag("MainCamera");
        camera = eye->AddComponent<QuarnEngine::Camera>();
        eye->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    }
    void TearDown() override
    {
        EffectSceneTest::TearDown();
        // The time scale is set through a static call and not on an object the fixture owns, so it
        // is put back to 1 whatever value the test ended on.
        QuarnEngine::Time::set_timeScale(1.0f);
    }
    // A browser over inactive children of these names, in this hierarchy order, with its labels and a
    // ground box facing the camera.
    Ref<EffectBrowser> MakeBrowser(std::initializer_list<const char*> names)
    {
        Ref<GameObject> owner = GameObject::New("Browser");
        // The owner stays inactive until the children, labels and ground are in place, so the
        // browser's start-up code first runs in the frame at the end of this method and finds them
        // all.
        owner->SetActive(false);
        for (const char* name : names)
        {
            Ref<GameObject> child = GameObject::New(name);
            child->get_transform()->SetParent(owner->get_transform(), false);
            // The half unit of height is there for the click test: a copy spawned at a hit point
            // with y = 1 must end up at y = 1.5.
            child->get_transform()->set_localPosition(Vector3(0.0f, 0.5f, 0.0f));
            child->SetActive(false);
        }
        Ref<GameObject> ground = GameObject::New("Ground");
        Ref<QuarnEngine::BoxCollider> box = ground->AddComponent<QuarnEngine::BoxCollider>();
        // Centred on the origin, the box covers -10 to 10 in x and y and -0.5 to 0.5 in z, so the
        // face towards the camera lies at z = -0.5.
        box->set_size(Vector3(20.0f, 20.0f, 1.0f));
        Ref<EffectBrowser> browser = owner->AddComponent<EffectBrowser>();
        browser->nameLabel = GameObject::New("Name")->AddComponent<QuarnEngine::GUIText>();
        browser->counterLabel = GameObject::New("Counter")->AddComponent<QuarnEngine::GUIText>();
        browser->groundCollider = box;
        browser->groundRenderer = ground->AddComponent<QuarnEngine::MeshRenderer>();
        owner->SetActive(true);
        Frames(1);
        return browser;
    }
    // One frame sees the key go down and the next sees it released. One call is therefore one
    // step, and the same key can be pressed again straight afterwards.
    void Key(int32_t code)
    {
        harness.PressKey(code);
        Frames(1);
        harness.ReleaseKey(code);
        Frames(1);
    }
    // A left click at the screen point (pixels from the bottom left).
    void Click(Vector3 screen)
    {
        // The harness numbers the buttons 1 left, 2 middle, 3 right, while Input numbers them 0
        // left, 2 middle, 1 right.
        harness.MouseDown(1, screen.x, screen.y);
        Frames(1);
        harness.MouseUp(1, screen.x, screen.y);
        Frames(1);
    }

    Ref<QuarnEngine::Camera> camera;
};

// The names are given in neither order that matters. A plain byte comparison would put "Smoke"
// before "flame", because capitals sort first, so the expected order also shows that case is
// ignored.
TEST_F(EffectBrowsing, ChildrenAreBrowsedInNameOrderAndTheCounterFollows)
{
    Ref<EffectBrowser> browser = MakeBrowser({"Smoke", "flame", "Beam"});
    ASSERT_EQ(browser->effects->Length(), 3);
    EXPECT_EQ((*browser->effects)[0]->get_name(), "Beam");
    EXPECT_EQ((*browser->effects)[1]->get_name(), "flame");
    EXPECT_EQ((*browser->effects)[2]->get_name(), "Smoke");
    EXPECT_EQ(browser->nameLabel->get_text(), "Beam");
    EXPECT_EQ(browser->counterLabel->get_text(), "1 / 3");
    Key(276); // back from the first goes to the last
    EXPECT_EQ(browser->nameLabel->get_text(), "Smoke");
    EXPECT_EQ(browser->counterLabel->get_text(), "3 / 3");
    Key(275); // on from the last goes to the first
    EXPECT_EQ(browser->currentIndex, 0);
    EXPECT_FALSE((*browser->effects)[0]->get_activeSelf()) << "the children are left as they were";
}

// With one child both directions wrap onto the same entry: 0 - 1 goes to the last index, which is
// 0, and 0 + 1 goes back to the first.
TEST_F(EffectBrowsing, ASingleChildStaysAtOneOfOne)
{
    Ref<EffectBrowser> browser = MakeBrowser({"Only"});
    for (const int32_t key : {276, 275})
    {
        Key(key);
        EXPECT_EQ(browser->currentIndex, 0);
        EXPECT_EQ(browser->counterLabel->get_text(), "1 / 1");
    }
}

TEST_F(EffectBrowsing, AClickOnTheGroundSpawnsAndDeleteClearsEvenAfterOthersDestroyedCopies)
{
    Ref<EffectBrowser> browser = MakeBrowser({"Puff"});
    Key(127); // nothing spawned: nothing happens
    EXPECT_EQ(browser->spawned->Count(), 0);

    // The point must lie on the face itself. With z = 0 the ray through the pixel would meet the
    // face at depth 9.5 instead of 10, giving x = 2 * 9.5 / 10 = 1.9, which is outside the
    // tolerance below.
    const Vector3 at = camera->WorldToScreenPoint(Vector3(2.0f, 1.0f, -0.5f)); // on the box's near face
    Click(at);
    ASSERT_EQ(browser->spawned->Count(), 1);
    const Ref<GameObject> copy = browser->spawned->Get(0);
    EXPECT_TRUE(copy->get_activeSelf());
    EXPECT_NEAR(copy->get_transform()->get_position().x, 2.0f, 1e-2f);
    EXPECT_NEAR(copy->get_transform()->get_position().y, 1.5f, 1e-2f) << "the hit point raised by the prefab's own height";
    EXPECT_NEAR(copy->get_transform()->get_position().z, -0.5f, 1e-3f) << "the box's near face";
    EXPECT_FALSE(copy->GetComponent<LoopedEffectStopper>()) << "no particle system, no stopper";

    // A click beside the ground spawns nothing.
    Click(camera->WorldToScreenPoint(Vector3(40.0f, 0.0f, 0.0f)));
    EXPECT_EQ(browser->spawned->Count(), 1);

    Click(at);
    ASSERT_EQ(browser->spawned->Count(), 2);
    // The copy is destroyed without telling the browser, whose list keeps the entry. Delete then
    // meets a dead reference in front of a live copy and must still empty the list.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(browser->spawned->Get(0)));
    Key(127);
    EXPECT_EQ(browser->spawned->Count(), 0);
    Frames(1);
    EXPECT_FALSE(Alive(copy));
}

TEST_F(EffectBrowsing, LoopingEffectsEndByThemselvesAndArePrunedFromTheList)
{
    Ref<EffectBrowser> browser = MakeBrowser({"Flame", "Spark"});
    // The particle systems go onto the inactive children, so the copies made below carry them.
    // Names are in order already: index 0 is the looping one and index 1 plays once.
    AddBurstSystem((*browser->effects)[0], 0.05f, true);
    AddBurstSystem((*browser->effects)[1], 0.05f, false);
    const Ref<GameObject> looping = browser->SpawnCurrent();
    browser->ShowNext();
    const Ref<GameObject> once = browser->SpawnCurrent();
    EXPECT_TRUE(looping->GetComponent<LoopedEffectStopper>());
    EXPECT_TRUE(looping->GetComponent<ParticleLifetimeWatcher>());
    EXPECT_FALSE(once->GetComponent<LoopedEffectStopper>());
    EXPECT_FALSE(once->GetComponent<ParticleLifetimeWatcher>());
    // This leaves a dead entry in the list from the start, so the pruning has to drop both a copy
    // destroyed from outside and one that ended by itself.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(once));

    // Stopped after its delay, gone once its particles are; the list is pruned every 5 seconds.
    Frames(32 * 4);
    EXPECT_FALSE(Alive(looping));
    // At 32 frames a second this is about 4 s after the browser started. The next two seconds
    // carry it past the 5 s mark once.
    EXPECT_EQ(browser->spawned->Count(), 2) << "not pruned before 5 s";
    Frames(32 * 2);
    EXPECT_EQ(browser->spawned->Count(), 0);
}

TEST_F(EffectBrowsing, TheAxisMovesTheCameraOneUnitAFrameWhateverItsValue)
{
    Ref<EffectBrowser> browser = MakeBrowser({"Puff"});
    const Ref<QuarnEngine::Transform> eye = camera->get_transform();
    harness.PressKey(273); // up: the axis climbs from a small value
    Frames(1);
    // One frame after the press the axis is still below 0.2, yet the camera has gone from -10 to
    // -9. The sign of the axis sets the step and its size does not.
    const float small = QuarnEngine::Input::GetAxis("Vertical");
    EXPECT_GT(small, 0.0f);
    EXPECT_LT(small, 0.2f);
    EXPECT_FLOAT_EQ(eye->get_position().z, -9.0f) << "a small axis value moves as far as a full one";
    Frames(2);
    EXPECT_FLOAT_EQ(eye->get_position().z, -7.0f);
    harness.ReleaseKey(273);
    Frames(3); // the axis snaps back to 0 after a while
    // The axis may still be above 0 for a frame or more after the release, which moves the camera
    // further. The resting place is therefore read here and not written as a fixed number.
    const float settled = eye->get_position().z;
    Frames(1);
    EXPECT_FLOAT_EQ(eye->get_position().z, settled);
    EXPECT_EQ(browser->cameraStartPosition.z, -10.0f) << "where the middle button puts it back";

    // The middle button, which is no finger: the camera goes back to where it started, turned as it
    // was, and nothing is spawned on the ground under the pointer.
    eye->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    // The pixel is worked out after the turn, so it is the one where the turned camera sees the
    // ground. A middle press mistaken for a left one would spawn a copy there.
    const Vector3 centre = camera->WorldToScreenPoint(Vector3(0.0f, 0.0f, -0.5f));
    harness.MouseDown(2, centre.x, centre.y);
    Frames(1);
    EXPECT_TRUE(QuarnEngine::Input::GetMouseButton(2));
    EXPECT_FALSE(QuarnEngine::Input::GetMouseButton(0)) << "the middle button is not the left";
    harness.MouseUp(2, centre.x, centre.y);
    Frames(1);
    EXPECT_FALSE(QuarnEngine::Input::GetMouseButton(2));
    EXPECT_EQ(eye->get_position(), Vector3(0.0f, 0.0f, -10.0f));
    // A quaternion and its negative are the same rotation, hence the absolute value. No turn gives
    // 1, while the 30 degree turn would give cos 15°, about 0.966.
    EXPECT_NEAR(std::fabs(eye->get_rotation().w), 1.0f, 1e-6f) << "turned back to the start";
    EXPECT_EQ(browser->spawned->Count(), 0);
    // The right button is the engine's mouse button 1, no finger either.
    harness.MouseDown(3, centre.x, centre.y);
    Frames(1);
    EXPECT_TRUE(QuarnEngine::Input::GetMouseButton(1));
    EXPECT_FALSE(QuarnEngine::Input::GetMouseButton(0));
    harness.MouseUp(3, centre.x, centre.y);
    Frames(1);
    EXPECT_FALSE(QuarnEngine::Input::GetMouseButton(1));
    EXPECT_EQ(browser->spawned->Count(), 0);
}

TEST_F(EffectBrowsing, ThePublicSwitchesFlipGroundOrbitAndSlowMotion)
{
    Ref<EffectBrowser> browser = MakeBrowser({"Puff"});
    browser->ToggleGround();
    EXPECT_FALSE(browser->groundRenderer->get_enabled());
    browser->ToggleOrbiting();
    // The flag is a static member, so the toggle acts on the orbiter class and no orbiter needs to
    // be in the scene.
    EXPECT_FALSE(TargetOrbiter::orbitingEnabled);
    // Starting from 0.7, which is neither of the two speeds, shows that the first toggle goes to
    // 0.33 and that the second goes to 1 and does not restore the earlier value.
    harness.SetTimeScale(0.7f);
    browser->ToggleSlowMotion();
    EXPECT_FLOAT_EQ(QuarnEngine::Time::get_timeScale(), 0.33f);
    browser->ToggleSlowMotion();
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);
}

class ScreenTextureButtons : public EffectBrowsing
{
protected:
    template<class T>
    Ref<T> MakeButton(Ref<GameObject>& owner)
    {
        owner = GameObject::New("Button");
        owner->SetActive(false);
        owner->get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));
        // With no scale in x and y the size comes from the pixel inset alone, so the button covers
        // x from 100 to 150 and y from 100 to 140 on the screen.
        owner->get_transform()->set_localScale(Vector3(0.0f, 0.0f, 1.0f));
        owner->AddComponent<QuarnEngine::GUITexture>()->set_pixelInset(QuarnEngine::Rect(100.0f, 100.0f, 50.0f, 40.0f));
        Ref<T> button = owner->AddComponent<T>();
        button->receiver = GameObject::New("Receiver");
        // The button's type depends on T, so the template keyword is needed for the compiler to
        // read the angle bracket as a template argument list.
        button->receiver->template AddComponent<BrowserMessageProbe>();
        button->messageName = "Pressed";
        owner->SetActive(true);
        Frames(1);
        return button;
    }
};

TEST_F(ScreenTextureButtons, TheButtonTintsUnderTheMouseAndSendsOnAClickInsideOnly)
{
    Ref<GameObject> owner;
    Ref<GuiTextureButton> button = MakeButton<GuiTextureButton>(owner);
    button->hoverColor = QuarnEngine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    const Ref<QuarnEngine::GUITexture> texture = owner->GetComponent<QuarnEngine::GUITexture>();
    // The press is held here instead of using Click, because the tint must be read while the
    // pointer is on the button. The count shows that the message goes out on the press, before the
    // release.
    harness.MouseDown(1, 120.0f, 120.0f);
    Frames(1);
    EXPECT_EQ(texture->get_color().r, 1.0f) << "tinted under the pointer";
    EXPECT_EQ(harness.Log().Count("pressed"), 1u);
    harness.MouseUp(1, 120.0f, 120.0f);
    Frames(1);
    // The right and the top edge are outside; the left and the bottom edge inside.
    for (const Vector3 edge : {Vector3(150.0f, 120.0f, 0.0f), Vector3(120.0f, 140.0f, 0.0f)})
    {
        Click(edge);
        EXPECT_EQ(harness.Log().Count("pressed"), 1u);
        // Besides the missing message, this checks that the red tint has been taken back to the
        // resting 128 once the pointer is off the button.
        EXPECT_FLOAT_EQ(texture->get_color().r, 128 / 255.0f);
    }
    Click(Vector3(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(harness.Log().Count("pressed"), 2u);
}

TEST_F(ScreenTextureButtons, TheToggleFlipsBeforeSendingAndTintsItsLabel)
{
    Ref<GameObject> owner;
    Ref<GuiTextureToggle> toggle = MakeButton<GuiTextureToggle>(owner);
    const Ref<QuarnEngine::GUITexture> texture = owner->GetComponent<QuarnEngine::GUITexture>();
    EXPECT_TRUE(toggle->isOn);
    EXPECT_FLOAT_EQ(texture->get_color().a, 128 / 255.0f);
    Click(Vector3(120.0f, 120.0f, 0.0f));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(harness.Log().Count("pressed"), 1u);
    // The alpha of the texture carries the state: 128 of 255 while on, 48 of 255 while off.
    EXPECT_FLOAT_EQ(texture->get_color().a, 48 / 255.0f);

    // With a screen text below it, the text takes the colour times 1.75.
    Ref<GameObject> labelled;
    Ref<GuiTextureToggle> second = MakeButton<GuiTextureToggle>(labelled);
    Ref<GameObject> caption = GameObject::New("Caption");
    caption->get_transform()->SetParent(labelled->get_transform(), false);
    Ref<QuarnEngine::GUIText> text = caption->AddComponent<QuarnEngine::GUIText>();
    // MakeButton has already run a frame, so the toggle started before it had a caption. Starting
    // it again by hand lets it find the text and tint it.
    second->Start();
    // The colour is read from the engine object behind the script wrapper, where it is held in
    // bytes. The cast holds only because this wrapper belongs to a GUIText.
    const TextRenderingPrivate::GUIText& native = *static_cast<TextRenderingPrivate::GUIText*>(GetWrapperCachedPtr(text.Get()));
    EXPECT_NEAR(native.m_Color.a, 224, 1) << "128 / 255 times 1.75, in bytes";
}
} // namespace gametest::effectbrowsertest
