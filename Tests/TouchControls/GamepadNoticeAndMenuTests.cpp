// The gamepad notices (their pool, their time on screen and the manager's events that raise them) and
// the sample menu screens' open chain, on the headless player.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputAxes.h"
#include "Scripts/Kits/TouchControls/Gamepad/PadStatusNotifier.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutBank.h"
#include "Scripts/Kits/TouchControls/Samples/MenuScreenBase.h"
#include "Scripts/Kits/TouchControls/Samples/SampleMenuScreens.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Text.h"
#include "Scripts/UI/UILibrary.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using Ruskel2::MenuScreenBase;
using Ruskel2::PadStatusNotice;
using Ruskel2::PadStatusNotifier;

namespace
{
// The component is cast to a ScriptBehaviour, then the object behind it to T. A null component,
// another kind of component or an instance of another type all give null, so callers check the
// result.
template<class T>
T* NoticeTestInstance(Component* component)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(component);
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// T and className must name the same class: the string decides what is added, T only how the
// instance is cast, and a mismatch gives null.
template<class T>
T* NoticeTestKit(SceneWriter& scene, GameObject& holder, const char* className)
{
    return NoticeTestInstance<T>(scene.AddScript(holder, "Ruskel2.dll", "Ruskel2", className));
}

// A notifier "Notices" with a container "List" and a notice template "Template" (a rect transform, a
// UI text), the given pool size, and a gamepad manager "Pads" when asked.
void NoticeTestScene(DataFolderWriter& data, int32_t maxNotifications, bool withManager)
{
    SceneWriter& scene = data.AddScene("Assets/Main.scene");
    GameObject& list = scene.AddGameObject("List");
    scene.AddComponent(list, "RectTransform");
    GameObject& templ = scene.AddGameObject("Template");
    scene.AddComponent(templ, "RectTransform");
    scene.AddComponent(templ, "CanvasRenderer");
    const scripting::ScriptLibrary& ui = QuarnEngine::UI::kUILibrary;
    auto* text = NoticeTestInstance<QuarnEngine::UI::Text>(scene.AddScript(templ, ui.assembly, ui.nameSpace, "Text"));
    auto* notice = NoticeTestKit<PadStatusNotice>(scene, templ, "PadStatusNotice");
    // A failed ASSERT returns from this function only, leaving the rest of the scene unwritten;
    // the caller goes on.
    ASSERT_TRUE(text && notice) << scene.GetError();
    // Set on the template before the pool is built from it. Each pooled copy ends up with a text
    // of its own, which is why the tests can read a different message from every item.
    notice->text = scripting::Ref<QuarnEngine::UI::Text>(text);
    auto* notifier = NoticeTestKit<PadStatusNotifier>(scene, scene.AddGameObject("Notices"), "PadStatusNotifier");
    ASSERT_NE(notifier, nullptr) << scene.GetError();
    notifier->maxNotifications = maxNotifications;
    notifier->itemTemplate = scripting::Ref<PadStatusNotice>(notice);
    // With a manager, connected pads raise notices by themselves. The pool and timing tests leave
    // it out, so only their own calls show anything.
    if (withManager)
        ASSERT_NE(scene.AddScript(scene.AddGameObject("Pads"), "Ruskel2.dll", "Ruskel2", "GamepadManager"), nullptr);
}

// Finds the notifier by the object name that NoticeTestScene gave it. The result is a null
// reference when there is no such object.
scripting::Ref<PadStatusNotifier> NoticeTestNotifier()
{
    scripting::Ref<QuarnEngine::GameObject> object = touchtests::FindSceneObject("Notices");
    return object ? object->GetComponent<PadStatusNotifier>() : nullptr;
}

// The placeholder turns a notice without a text into a failed comparison instead of a null
// dereference. The notice itself must not be null.
std::string NoticeTestText(PadStatusNotice* notice) { return notice->text ? notice->text->GetText() : std::string("<no text>"); }
} // namespace

class GamepadNotices : public ::testing::Test
{
protected:
    void Start(int32_t maxNotifications, bool withManager = false)
    {
        ASSERT_TRUE(harness.Start([&](DataFolderWriter& data) { NoticeTestScene(data, maxNotifications, withManager); })) << harness.GetError();
        notifier = NoticeTestNotifier();
        ASSERT_TRUE(notifier);
        // The container is set on the running scene; enabling again parents the pool to it.
        notifier->container = touchtests::FindSceneObject("List")->get_transform();
        // Off first, because the pool is parented on the change to enabled; setting true on a
        // notifier that is already on would change nothing.
        notifier->set_enabled(false);
        notifier->set_enabled(true);
    }
    void TearDown() override
    {
        notifier = nullptr;
        // The bank is reached through a static call, not through the fixture, so it is reset here
        // to keep one test's layouts from reaching the next.
        Ruskel2::PadLayoutBank::ResetBankForPlatform();
    }
    // The index is a place in the sorted order, not a fixed notice: showing a message re-sorts the
    // items. To follow one notice across a call, keep its pointer, as the tests do.
    PadStatusNotice* Item(int32_t i) { return (*notifier->items)[i].Get(); }
    int Shown()
    {
        int shown = 0;
        for (int32_t i = 0; i < notifier->items->Count(); ++i)
            shown += Item(i)->IsShown() ? 1 : 0;
        return shown;
    }

    SceneHarness harness;
    // Declared after the harness and cleared in TearDown, so the reference is gone before the
    // harness is destroyed.
    scripting::Ref<PadStatusNotifier> notifier;
};

TEST_F(GamepadNotices, APoolOfAtLeastOneItemHiddenInTheContainer)
{
    Start(0);
    // The requested 0 is raised to 1 and written back to the field, so the pool is never empty.
    EXPECT_EQ(notifier->maxNotifications, 1);
    ASSERT_EQ(notifier->items->Count(), 1);
    EXPECT_FALSE(Item(0)->IsShown());
    EXPECT_FALSE(notifier->itemTemplate->IsShown()) << "the template itself is hidden";
    EXPECT_NE(Item(0), notifier->itemTemplate.Get()) << "a copy of the template";
    ASSERT_TRUE(notifier->container);
    ASSERT_TRUE(Item(0)->get_transform()->get_parent());
    EXPECT_EQ(Item(0)->get_transform()->get_parent()->get_gameObject()->get_name(), "List");
}

TEST_F(GamepadNotices, ANinthNoticeReplacesTheOldestWhichThenSortsFirst)
{
    Start(8);
    ASSERT_EQ(notifier->items->Count(), 8);
    for (int i = 0; i < 8; ++i)
    {
        notifier->ShowNotification("notice " + std::to_string(i), nullptr);
        // The frame between two messages gives them different ages. After the loop "notice 0" has
        // been up for eight frames and "notice 7" for one; without the step all would be equally
        // old and there would be no oldest to replace.
        harness.StepFrame();
    }
    ASSERT_EQ(Shown(), 8);
    EXPECT_EQ(NoticeTestText(Item(0)), "notice 7") << "the newest first";
    EXPECT_EQ(NoticeTestText(Item(7)), "notice 0");
    PadStatusNotice* oldest = Item(7);
    // An empty message shows nothing and leaves the order.
    notifier->ShowNotification("", nullptr);
    EXPECT_EQ(Item(7), oldest);
    EXPECT_EQ(NoticeTestText(Item(0)), "notice 7");

    // All eight items are in use, so the one holding "notice 0" is taken over. It moves from index
    // 7 to 0 and the others shift down by one, which puts "notice 1" last.
    notifier->ShowNotification("notice 8", nullptr);
    EXPECT_EQ(Item(0), oldest) << "the one shown longest was taken and sorts first";
    EXPECT_EQ(NoticeTestText(Item(0)), "notice 8");
    // No frame has run since the call, so this also proves that reuse restarts the clock.
    EXPECT_EQ(Item(0)->GetElapsed(), 0.0f);
    EXPECT_EQ(NoticeTestText(Item(7)), "notice 1");
    EXPECT_EQ(Item(0)->get_transform()->GetSiblingIndex(), 0) << "first among the container's children";
}

TEST_F(GamepadNotices, ANoticeShrinksInTheLastEighthOfItsTimeAndAZeroTimeIsOverAtOnce)
{
    Start(2);
    PadStatusNotice* item = Item(0);
    const scripting::Ref<QuarnEngine::Transform> list = notifier->container;
    // With 5 seconds, the last eighth is 0.625 seconds and starts at 4.375, where the scale is
    // still 1. At 4.6875 there are 0.3125 seconds left, and 0.3125 / 0.625 = 0.5; at 4.99 it is
    // 0.01 / 0.625 = 0.016. Past 5 the scale is 0 and the notice is hidden.
    struct Step
    {
        float at;
        float scale;
        bool shown;
    } steps[] = {{1.0f, 1.0f, true}, {4.375f, 1.0f, true}, {4.6875f, 0.5f, true}, {4.99f, 0.016f, true}, {5.01f, 0.0f, false}};
    item->Show("five seconds", nullptr, list, 5.0f);
    float now = 0.0f;
    for (const Step& step : steps)
    {
        // Tick takes the time passed since the last call, not a point in time, so the steps must
        // be in rising order: the second one passes 4.375 - 1 = 3.375. No frames are stepped here,
        // so the notice ages by these calls alone.
        item->Tick(step.at - now);
        now = step.at;
        EXPECT_NEAR(item->get_transform()->get_localScale().x, step.scale, 0.01f) << "at " << step.at;
        EXPECT_EQ(item->IsShown(), step.shown) << "at " << step.at;
    }
    for (float time : {0.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f})
    {
        item->Show("no time", nullptr, list, time);
        item->Tick(0.01f);
        EXPECT_FALSE(item->IsShown()) << time;
        // NaN equals nothing, not even itself, so this exact comparison also fails if a zero or
        // NaN time leaks into the scale through a division.
        EXPECT_EQ(item->get_transform()->get_localScale().x, 0.0f) << time << ": a number, not NaN";
    }
}

TEST_F(GamepadNotices, TheManagersEventsBecomeNotices)
{
    // The pad is named before the scene starts, so the manager finds it by the first stepped
    // frame.
    touchtests::ScopedJoystickNames names({"Pad A"});
    Start(4, true);
    Ruskel2::AddGamepadInputAxes(*GetInputManager());
    harness.StepFrame();
    ASSERT_EQ(Shown(), 1);
    EXPECT_EQ(NoticeTestText(Item(0)), "Generic Gamepad connected");
    harness.SetKey(350, true);
    harness.StepFrames(3);
    ASSERT_EQ(Shown(), 2);
    EXPECT_EQ(NoticeTestText(Item(0)), "Generic Gamepad joined in slot 0");
    names.Set({});
    harness.StepFrames(55);
    EXPECT_EQ(NoticeTestText(Item(0)), "Generic Gamepad left slot 0") << "the lost device shows the slot notice only";
    // The two earlier notices are still on screen, so a count of 3 means the loss added one
    // notice, not two. The pool of four still has room, so nothing was replaced.
    EXPECT_EQ(Shown(), 3);

    // Without a layout the device name is shown; a text that is not a format is the formatter's
    // error, and no notice is shown for it.
    notifier->textA = "{oops";
    // The gamepad can still be fetched after its device is lost and keeps the device name, which
    // the last check reads as "Pad A".
    Ruskel2::GamepadManager::Gamepad* gamepad = Ruskel2::GamepadManager::get_instance()->GetDeviceGamepad(0);
    gamepad->SetLayout(nullptr);
    EXPECT_THROW(notifier->OnConnected(gamepad), System::FormatException);
    // The newest notice is unchanged, so the text is formatted before any item of the pool is
    // taken.
    EXPECT_EQ(NoticeTestText(Item(0)), "Generic Gamepad left slot 0");
    harness.StepFrame();
    notifier->textA = "Found {0}";
    notifier->OnConnected(gamepad);
    EXPECT_EQ(NoticeTestText(Item(0)), "Found Pad A");
}

TEST_F(GamepadNotices, EachNoticeShowsTheIconOfItsEvent)
{
    touchtests::ScopedJoystickNames names({"Pad A"});
    Start(4, true);
    Ruskel2::AddGamepadInputAxes(*GetInputManager());
    harness.StepFrame();
    Ruskel2::GamepadManager::Gamepad* gamepad = Ruskel2::GamepadManager::get_instance()->GetDeviceGamepad(0);
    ASSERT_NE(gamepad, nullptr);
    // A precondition: without a layout the first OnConnected below would choose iconA instead of
    // iconB.
    ASSERT_FALSE(gamepad->GetLayoutName().empty());

    // One image serves every notice of the pool, so that it shows whichever notice came last.
    scripting::Ref<QuarnEngine::GameObject> iconObject = QuarnEngine::GameObject::New("Icon");
    iconObject->AddComponent<QuarnEngine::RectTransform>();
    const scripting::Ref<QuarnEngine::UI::Image> image = iconObject->AddComponent<QuarnEngine::UI::Image>();
    ASSERT_TRUE(image);
    for (int32_t i = 0; i < notifier->items->Count(); ++i)
        Item(i)->icon = image;
    const scripting::Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);
    // Pointers to the notifier's own fields, so the loop fills them in place. Each gets a separate
    // sprite, though all share one texture, so comparing pointers tells the icons apart.
    scripting::Ref<QuarnEngine::Sprite>* icons[] = {&notifier->iconA, &notifier->iconB, &notifier->iconC, &notifier->iconD, &notifier->iconE};
    for (scripting::Ref<QuarnEngine::Sprite>* icon : icons)
        *icon = QuarnEngine::Sprite::Create(texture, QuarnEngine::Rect(0, 0, 4, 4), QuarnEngine::Vector2(0.5f, 0.5f));

    // The handlers are called directly, without the manager's events. There are more calls than
    // the four items, so older notices are reused along the way; the shared image makes it
    // irrelevant which item is taken.
    notifier->OnConnected(gamepad);
    EXPECT_EQ(image->GetSprite().Get(), notifier->iconB.Get()) << "found with a layout";
    notifier->OnActivated(gamepad);
    EXPECT_EQ(image->GetSprite().Get(), notifier->iconC.Get()) << "joined a slot";
    notifier->OnDeactivated(gamepad, Ruskel2::GamepadDisconnectionReason::DeviceLost);
    EXPECT_EQ(image->GetSprite().Get(), notifier->iconE.Get()) << "left its slot: the fifth icon, not the fourth";
    gamepad->SetLayout(nullptr);
    notifier->OnConnected(gamepad);
    EXPECT_EQ(image->GetSprite().Get(), notifier->iconA.Get()) << "found without a layout";
    EXPECT_TRUE(image->get_enabled());
    notifier->iconC = nullptr;
    notifier->OnActivated(gamepad);
    EXPECT_FALSE(image->get_enabled()) << "a notice without its icon hides the image";
    QuarnEngine::Object::DestroyImmediate(iconObject);
}

// Menu screens

class MenuScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            for (const char* name : {"Root", "Options", "Sound", "Other"})
                EXPECT_NE(scene.AddScript(scene.AddGameObject(name), "Ruskel2.dll", "Ruskel2", "MenuScreenBase"), nullptr);
        })) << harness.GetError();
        // The names must stay in this order, since the pointers below are taken by index.
        for (const char* name : {"Root", "Options", "Sound", "Other"})
            screens.push_back(touchtests::FindSceneObject(name)->GetComponent<MenuScreenBase>());
        root = screens[0].Get();
        options = screens[1].Get();
        sound = screens[2].Get();
        other = screens[3].Get();
    }
    SceneHarness harness;
    std::vector<scripting::Ref<MenuScreenBase>> screens;
    MenuScreenBase* root = nullptr;
    MenuScreenBase* options = nullptr;
    MenuScreenBase* sound = nullptr;
    MenuScreenBase* other = nullptr;
};

TEST_F(MenuScreens, OneOpenChildPerScreenAndNoCycles)
{
    root->OpenChild(options);
    options->OpenChild(sound);
    EXPECT_TRUE(options->IsOpen());
    EXPECT_EQ(sound->GetParent(), options);
    // The argument is the possible ancestor: the search goes up from the screen it is called on,
    // here sound, options, root. The reverse call fails because root has no parent.
    EXPECT_TRUE(sound->IsSelfOrAncestorOf(root));
    EXPECT_FALSE(root->IsSelfOrAncestorOf(sound));

    // The parent, the grandparent and the screen itself: each would close the chain into a loop.
    // The refusal must come before any link is changed, so the checks after it find the old chain
    // whole.
    for (MenuScreenBase* cycle : {options, root, sound})
    {
        EXPECT_THROW(sound->OpenChild(cycle), System::Exception) << cycle->get_name();
        EXPECT_EQ(sound->GetChild(), nullptr) << "nothing changed";
        EXPECT_TRUE(options->IsOpen());
        EXPECT_EQ(options->GetChild(), sound);
    }

    // A new child closes the previous one and its open chain; the links below stay.
    root->OpenChild(other);
    EXPECT_FALSE(options->IsOpen());
    EXPECT_FALSE(sound->IsOpen());
    // A link to a child therefore does not mean that the child is open; ask IsOpen for that.
    EXPECT_EQ(options->GetChild(), sound);
    EXPECT_TRUE(other->IsOpen());
    EXPECT_EQ(root->GetChild(), other);

    root->Close();
    EXPECT_EQ(root->GetChild(), other) << "a root has no parent to close it";
    // Closing a screen that has a parent also clears the parent's link to it, unlike options
    // above, which kept its link to sound when it was closed from higher up.
    other->Close();
    EXPECT_FALSE(root->HasChild());
    EXPECT_FALSE(other->IsOpen());
}
