// The GUI element actions in a written scene: a camera with a GUI layer, GUI textures and GUI texts,
// and machines that hold the actions as state data stores them. The player builds the actions from
// their stored class names; the hit test is asked at points on and off the elements, and the setters
// change the elements the player loaded.
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUIElements/GUITexture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/GUIText.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/GUITexture.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/Actions/GUIElement/GUIElementActions.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

namespace
{
using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
using QuarnEngine::Vector3;

// The window is 128 x 96 pixels. "Panel" covers x 48 to 80 and y 32 to 64 (the screen centre) for the
// whole window; "Side Camera" sees the right half of the window, where Panel covers x 16 to 48 of its
// pixel rectangle. "Both" has a GUI texture over x 104 to 120, y 72 to 88 and a GUI text far from it;
// "Label" has only a GUI text; "Bare" has neither.
constexpr int kGuiElementWindowWidth = 128;
constexpr int kGuiElementWindowHeight = 96;

struct GuiElementHitCase
{
    const char* name;
    const char* target;
    bool sideCamera;
    bool givePoint;
    Vector3 point;
    bool giveX, giveY;
    float x, y;
    bool normalized;
    const char* expectedState; // "Hit", "Test" while it keeps missing, "Missed" when it finished
    bool expectedResult;       // the result variable, which starts true
};

const GuiElementHitCase kGuiElementHitCases[] = {
    {"pixels inside", "Panel", false, false, {}, true, true, 64, 48, false, "Hit", true},
    {"pixels outside", "Panel", false, false, {}, true, true, 20, 20, false, "Test", false},
    {"normalized screen centre", "Panel", false, false, {}, true, true, 0.5f, 0.5f, true, "Hit", true},
    {"normalized corner", "Panel", false, false, {}, true, true, 0.9f, 0.9f, true, "Test", false},
    {"x from screenX, y from the point", "Panel", false, true, {5, 40, 0}, true, false, 64, 0, false, "Hit", true},
    {"y from the point, not from screenX", "Panel", false, true, {64, 5, 0}, true, false, 64, 0, false, "Test", false},
    {"the point alone, z unused", "Panel", false, true, {60, 50, -7}, false, false, 0, 0, false, "Hit", true},
    {"nothing bound tests (0, 0)", "Panel", false, false, {}, false, false, 0, 0, false, "Test", false},
    {"the camera's pixel rectangle", "Panel", true, false, {}, true, true, 24, 48, false, "Hit", true},
    {"the window's place is off the camera's", "Panel", true, false, {}, true, true, 64, 48, false, "Test", false},
    {"texture and text: the texture", "Both", false, false, {}, true, true, 112, 80, false, "Hit", true},
    {"no element finishes, writing nothing", "Bare", false, false, {}, true, true, 64, 48, false, "Missed", true},
};

// Idle until "GO", then the actions; a hit leaves for "Hit", finishing for "Missed".
Ref<FsmInstance> GuiElementMachine(const std::string& name, const std::vector<Ref<FsmAction>>& actions)
{
    return MakeMachine(name, {{"Idle", {}, {{"GO", "Test"}}},
                              {"Test", actions, {{"HIT", "Hit"}, {"FINISHED", "Missed"}}},
                              {"Hit", {}, {}},
                              {"Missed", {}, {}}});
}

template<class V>
Ref<FsmArray<V>> GuiElementVariables(const std::vector<std::string>& names)
{
    Ref<FsmArray<V>> variables = FsmArray<V>::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        (*variables)[static_cast<int32_t>(i)] = scripting::MakeRef<V>(FsmNameArg(names[i]));
    return variables;
}

FsmInstance* GuiElementLoadedMachine(const std::string& machineName)
{
    for (const Ref<PlovanFSM>& component : PlovanFSM::AllComponents()->Items())
        if (component->GetMachine() != nullptr && component->GetMachine()->GetName() == machineName)
            return component->GetMachine();
    return nullptr;
}

template<class T>
T* GuiElementLoadedComponent(const char* objectName, int32_t classID)
{
    ::GameObject* object = SceneHarness::FindGameObject(objectName);
    return object != nullptr ? dynamic_cast<T*>(object->FindComponentOfClass(classID)) : nullptr;
}

// The warnings the machine's actions wrote that contain the text.
size_t GuiElementWarnings(FsmInstance* machine, const std::string& text)
{
    size_t count = 0;
    if (FsmDebugLog* log = FsmDebugLog::GetLogFor(machine))
        for (const Ref<FsmDebugLogEntry>& entry : log->GetEntries()->Items())
            if (entry->GetKind() == FsmLogEntryKind::Warning && entry->GetText().find(text) != std::string::npos)
                ++count;
    return count;
}

std::string GuiElementMissing(const char* component, const char* object)
{
    return std::string(kMissingComponentLeadIn) + component + kMissingComponentSeparator + object;
}

// The objects of the written scene by name, while it is written.
struct GuiElementScene
{
    SceneWriter& scene;
    std::map<std::string, GameObject*> objects;

    Ref<FsmOwnerOrObject> Target(const std::string& name) const
    {
        auto* wrapper = dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(objects.at(name)));
        return ObjectSelector(Ref<QuarnEngine::GameObject>(wrapper));
    }
    Ref<QuarnEngine::Camera> CameraOf(const std::string& name) const
    {
        ::Camera* camera = dynamic_cast<::Camera*>(objects.at(name)->FindComponentOfClass(ClassIDs::Camera));
        return Ref<QuarnEngine::Camera>(dynamic_cast<QuarnEngine::Camera*>(GetOrCreateScriptingWrapper(camera)));
    }
    void AddMachine(const std::string& objectName, const Ref<FsmInstance>& machine)
    {
        ASSERT_NE(AddStateMachine(scene, scene.AddGameObject(objectName), machine), nullptr) << scene.GetError();
    }
};

class GUIElementActionsWrittenScene : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const Ref<PlovanFSM>& component : std::vector<Ref<PlovanFSM>>(PlovanFSM::AllComponents()->Items()))
            component->set_enabled(false);
        harness.Stop();
        FsmDebugLog::SetLoggingEnabled(true);
    }

    // Writes the scene with the camera, the elements and the machines the fill adds, starts it and
    // lays the view out over the window. The machines wait in "Idle".
    void Start(const std::function<void(GuiElementScene&)>& machines)
    {
        harness.SetScreen(kGuiElementWindowWidth / 2, kGuiElementWindowHeight / 2, 2.0f);
        ASSERT_TRUE(harness.Start([&](DataFolderWriter& data) {
            // The objects' script wrappers, which the stored parameters name, come from the folder's
            // script manager, as the player makes them.
            DataFolderScriptScope scripts(data, {"QuarnEngine.dll", FsmStoredNames::kStateMachineLibrary.assembly,
                                                 FsmStoredNames::kStandardActionsLibrary.assembly});
            ASSERT_TRUE(scripts.IsReady());
            GuiElementScene written{data.AddScene("Assets/Main.scene"), {}};
            SceneWriter& scene = written.scene;
            auto add = [&](const char* name, float x, float y) -> GameObject& {
                GameObject& object = scene.AddGameObject(name);
                SceneWriter::TransformOf(object).SetLocalPosition(Vector3f(x, y, 0.0f));
                SceneWriter::TransformOf(object).SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
                written.objects[name] = &object;
                return object;
            };
            auto texture = [&](GameObject& object, float size) {
                auto* element = dynamic_cast<::GUITexture*>(scene.AddComponent(object, "GUITexture"));
                ASSERT_NE(element, nullptr) << scene.GetError();
                element->SetPixelInset(Rectf(-size / 2.0f, -size / 2.0f, size, size));
                element->SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
            };
            auto text = [&](GameObject& object, const char* shown) {
                auto* element = dynamic_cast<TextRenderingPrivate::GUIText*>(scene.AddComponent(object, "GUIText"));
                ASSERT_NE(element, nullptr) << scene.GetError();
                element->SetText(shown);
            };
            GameObject& camera = add("Camera", 0.0f, 0.0f);
            ASSERT_NE(scene.AddComponent(camera, "Camera"), nullptr) << scene.GetError();
            ASSERT_NE(scene.AddComponent(camera, "GUILayer"), nullptr) << scene.GetError();
            auto* side = dynamic_cast<::Camera*>(scene.AddComponent(add("Side Camera", 0.0f, 0.0f), "Camera"));
            ASSERT_NE(side, nullptr) << scene.GetError();
            side->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
            texture(add("Panel", 0.5f, 0.5f), 32.0f);
            // Both's text sits at its transform's place, far from its texture's inset.
            GameObject& both = add("Both", 0.875f, 0.8333333f);
            texture(both, 16.0f);
            text(both, "Both");
            text(add("Label", 0.1f, 0.3f), "Label");
            add("Bare", 0.5f, 0.5f);
            machines(written);
        })) << harness.GetError();
        // The view lays itself out over the window, as the shell's view controller has it in the player.
        UpdateScreenSize(kGuiElementWindowWidth, kGuiElementWindowHeight, kScreenOrientationLandscape3);
        harness.StepFrames(2);
    }

    static void Go(FsmInstance* machine) { machine->RaiseEvent(Event("GO")); }

    SceneHarness harness;
};

// The family's texts for the editing tools, and the component each target needs.
TEST(GUIElementActions, CarryTheirCategoryTooltipsAndTheElementTheirTargetNeeds)
{
    struct Case
    {
        const scripting::ScriptClass* type;
        const char* tooltip;
        const scripting::ScriptClass* needs;
        const char* targetTooltip;
    };
    const Case cases[] = {
        {scripting::ClassOf<GUIElementHitTest>(), "Performs a Hit Test on a Game Object with a GUITexture or GUIText component.",
         scripting::ClassOf<QuarnEngine::GUIElement>(), "The GameObject that has a GUITexture or GUIText component."},
        {scripting::ClassOf<SetGuiText>(), "Sets the Text used by the GUIText Component attached to a Game Object.",
         scripting::ClassOf<QuarnEngine::GUIText>(), nullptr},
        {scripting::ClassOf<SetGuiTexture>(), "Sets the Texture used by the GUITexture attached to a Game Object.",
         scripting::ClassOf<QuarnEngine::GUITexture>(), "The GameObject that owns the GUITexture."},
        {scripting::ClassOf<SetGuiTextureAlpha>(),
         "Sets the Alpha of the GUITexture attached to a Game Object. Useful for fading GUI elements in/out.",
         scripting::ClassOf<QuarnEngine::GUITexture>(), nullptr},
        {scripting::ClassOf<SetGuiTextureColor>(), "Sets the Color of the GUITexture attached to a Game Object.",
         scripting::ClassOf<QuarnEngine::GUITexture>(), nullptr},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.type, nullptr);
        SCOPED_TRACE(c.type->GetFullName());
        const auto* category = c.type->GetAttribute<FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->GetCategory(), "GUIElement");
        const auto* tooltip = c.type->GetAttribute<FsmTooltipAttribute>();
        ASSERT_NE(tooltip, nullptr);
        EXPECT_EQ(tooltip->GetText(), c.tooltip);
        const scripting::ScriptField* target = c.type->GetDeclaredFields().front();
        ASSERT_EQ(target->GetName(), "gameObject");
        EXPECT_TRUE(target->HasAttribute(scripting::ClassOf<FsmRequiredFieldAttribute>()));
        const auto* check = target->GetAttribute<FsmCheckForComponentAttribute>();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->GetType0(), c.needs);
        const auto* targetTooltip = target->GetAttribute<FsmTooltipAttribute>();
        EXPECT_EQ(targetTooltip != nullptr ? targetTooltip->GetText() : std::string(), c.targetTooltip != nullptr ? c.targetTooltip : "");
    }
}

std::string GuiElementCaseMachine(size_t index) { return "Hit test " + std::to_string(index); }

// Each case is a machine of its own whose hit test takes its target, camera and position from the
// stored parameters; it tests every frame, so it leaves on its hit event, keeps missing, or finishes
// for want of an element.
TEST_F(GUIElementActionsWrittenScene, TheHitTestFindsThePointOnTheTargetsElementInTheCamerasRectangle)
{
    Start([](GuiElementScene& scene) {
        for (size_t i = 0; i < std::size(kGuiElementHitCases); ++i)
        {
            const GuiElementHitCase& c = kGuiElementHitCases[i];
            Ref<GUIElementHitTest> test = Restored<GUIElementHitTest>();
            test->gameObject = scene.Target(c.target);
            if (c.sideCamera)
                test->camera = scene.CameraOf("Side Camera");
            if (c.givePoint)
                test->screenPoint = FsmVector3::FromVector3(c.point.x, c.point.y, c.point.z);
            if (c.giveX)
                test->screenX = FsmFloat::FromFloat(c.x);
            if (c.giveY)
                test->screenY = FsmFloat::FromFloat(c.y);
            test->normalized = FsmBool::FromBool(c.normalized);
            test->hitEvent = EventRef("HIT");
            test->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("hit"));
            Ref<FsmInstance> machine = GuiElementMachine(GuiElementCaseMachine(i), {test});
            Ref<FsmArray<FsmBool>> bools = GuiElementVariables<FsmBool>({"hit"});
            (*bools)[0]->WriteValue(true);
            machine->GetVariableSet()->SetBoolArray(bools);
            scene.AddMachine(GuiElementCaseMachine(i), machine);
        }
    });
    ASSERT_EQ(QuarnEngine::Screen::get_width(), kGuiElementWindowWidth);
    ASSERT_EQ(QuarnEngine::Screen::get_height(), kGuiElementWindowHeight);
    for (size_t i = 0; i < std::size(kGuiElementHitCases); ++i)
    {
        const GuiElementHitCase& c = kGuiElementHitCases[i];
        SCOPED_TRACE(c.name);
        FsmInstance* machine = GuiElementLoadedMachine(GuiElementCaseMachine(i));
        ASSERT_NE(machine, nullptr);
        FsmStateNode* state = machine->FindState("Test");
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->GetActions()->Length(), 1);
        ASSERT_NE(dynamic_cast<GUIElementHitTest*>((*state->GetActions())[0].Get()), nullptr) << "built from its stored class name";
        EXPECT_EQ(machine->GetCurrentStateName(), "Idle");
        Go(machine);
        harness.StepFrames(2);
        EXPECT_EQ(machine->GetCurrentStateName(), c.expectedState);
        EXPECT_EQ(machine->GetFsmBool("hit")->ReadValue(), c.expectedResult);
    }
}

// A hit test every frame waits for the point: on the label's text it leaves by its event; on the text
// of an object that also has a texture it keeps testing the texture and keeps missing.
TEST_F(GUIElementActionsWrittenScene, EveryFrameTheHitTestWaitsForThePointAndTestsTheTextureBeforeTheText)
{
    Start([](GuiElementScene& scene) {
        for (const char* target : {"Label", "Both"})
        {
            Ref<GUIElementHitTest> test = Restored<GUIElementHitTest>();
            test->gameObject = scene.Target(target);
            test->screenPoint = scripting::MakeRef<FsmVector3>(FsmNameArg("point"));
            test->normalized = FsmBool::FromBool(false);
            test->hitEvent = EventRef("HIT");
            test->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("hit"));
            Ref<FsmInstance> machine = GuiElementMachine(std::string("Waiting on ") + target, {test});
            machine->GetVariableSet()->SetBoolArray(GuiElementVariables<FsmBool>({"hit"}));
            machine->GetVariableSet()->SetVector3Array(GuiElementVariables<FsmVector3>({"point"}));
            scene.AddMachine(std::string("Waiting on ") + target, machine);
        }
    });
    for (const char* target : {"Label", "Both"})
    {
        SCOPED_TRACE(target);
        FsmInstance* machine = GuiElementLoadedMachine(std::string("Waiting on ") + target);
        ASSERT_NE(machine, nullptr);
        Go(machine);
        harness.StepFrames(3);
        EXPECT_EQ(machine->GetCurrentStateName(), "Test") << "everyFrame is on by default";
        EXPECT_FALSE(machine->GetFsmBool("hit")->ReadValue());

        // The centre of the object's text.
        auto* text = GuiElementLoadedComponent<TextRenderingPrivate::GUIText>(target, ClassIDs::GUIText);
        ASSERT_NE(text, nullptr);
        const Rectf rect = text->GetScreenRect(Rectf(0.0f, 0.0f, kGuiElementWindowWidth, kGuiElementWindowHeight));
        ASSERT_GT(rect.width, 0.0f);
        ASSERT_GT(rect.height, 0.0f);
        machine->GetFsmVector3("point")->WriteValue(Vector3(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, 0.0f));
        harness.StepFrame();
        const bool textOnly = std::string(target) == "Label";
        EXPECT_EQ(machine->GetCurrentStateName(), textOnly ? "Hit" : "Test");
        EXPECT_EQ(machine->GetFsmBool("hit")->ReadValue(), textOnly);
    }
}

// A GUI texture given its texture while no graphics device exists, as a tool making data gives it,
// makes no sheet then (nor asks for the built-in shader) and builds it when it is next drawn.
TEST_F(GUIElementActionsWrittenScene, AGuiTextureChangedWithNoDeviceBuildsItsSheetAtItsNextDraw)
{
    Start([](GuiElementScene&) {});
    auto* panel = GuiElementLoadedComponent<::GUITexture>("Panel", ClassIDs::GUITexture);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetSheet(), nullptr) << "no texture, no sheet";
    const Ref<QuarnEngine::Texture2D> picture = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);
    auto* texture = dynamic_cast<Texture*>(InstanceIDMapFind(picture->GetObjectId()));
    ASSERT_NE(texture, nullptr);
    GfxDevice* device = GetGfxDevicePtr();
    SetGfxDevice(nullptr);
    panel->SetTexture(texture);
    SetGfxDevice(device);
    EXPECT_EQ(panel->GetSheet(), nullptr) << "nothing is built without a device";
    harness.StepFrames(1);
    EXPECT_NE(panel->GetSheet(), nullptr) << "the draw builds the sheet";
}

// The setters change the loaded elements once (or every frame), and on an object without the
// element warn that it is missing; the texture setter finishes even then, the every-frame alpha
// setter warns every frame.
TEST_F(GUIElementActionsWrittenScene, SettersChangeTheLoadedElementsAndWarnOfAMissingOne)
{
    Start([](GuiElementScene& scene) {
        Ref<SetGuiText> caption = Restored<SetGuiText>();
        caption->gameObject = scene.Target("Label");
        caption->text = scripting::MakeRef<FsmString>(FsmNameArg("caption"));
        Ref<SetGuiTexture> image = Restored<SetGuiTexture>();
        image->gameObject = scene.Target("Panel");
        image->texture = scripting::MakeRef<FsmTextureObject>(FsmNameArg("image"));
        Ref<SetGuiTextureAlpha> alpha = Restored<SetGuiTextureAlpha>();
        alpha->gameObject = scene.Target("Panel");
        alpha->alpha = FsmFloat::FromFloat(0.5f);
        Ref<SetGuiTextureColor> tint = Restored<SetGuiTextureColor>();
        tint->gameObject = scene.Target("Both");
        tint->color = scripting::MakeRef<FsmColor>(FsmNameArg("tint"));
        tint->everyFrame = true;
        Ref<SetGuiText> noText = Restored<SetGuiText>();
        noText->gameObject = scene.Target("Bare");
        Ref<SetGuiTexture> noTexture = Restored<SetGuiTexture>();
        noTexture->gameObject = scene.Target("Bare");
        Ref<SetGuiTextureAlpha> noAlpha = Restored<SetGuiTextureAlpha>();
        noAlpha->gameObject = scene.Target("Bare");
        noAlpha->everyFrame = true;
        Ref<SetGuiTexture> clear = Restored<SetGuiTexture>();
        clear->gameObject = scene.Target("Panel");
        clear->texture = scripting::MakeRef<FsmTextureObject>();
        Ref<FsmInstance> machine = MakeMachine("Setters", {{"Idle", {}, {{"GO", "Test"}}},
                                                           {"Test", {caption, image, alpha, tint, noText, noTexture, noAlpha}, {{"CLEAR", "Clear"}}},
                                                           {"Clear", {clear}, {}}});
        machine->GetVariableSet()->SetStringArray(GuiElementVariables<FsmString>({"caption"}));
        machine->GetVariableSet()->SetTextureArray(GuiElementVariables<FsmTextureObject>({"image"}));
        machine->GetVariableSet()->SetColorArray(GuiElementVariables<FsmColor>({"tint"}));
        scene.AddMachine("Setters", machine);
    });
    FsmInstance* machine = GuiElementLoadedMachine("Setters");
    ASSERT_NE(machine, nullptr);
    // The player starts with machine logging off; the actions' warnings show with it on.
    FsmDebugLog::SetLoggingEnabled(true);
    auto* label = GuiElementLoadedComponent<TextRenderingPrivate::GUIText>("Label", ClassIDs::GUIText);
    auto* panel = GuiElementLoadedComponent<::GUITexture>("Panel", ClassIDs::GUITexture);
    auto* both = GuiElementLoadedComponent<::GUITexture>("Both", ClassIDs::GUITexture);
    ASSERT_TRUE(label != nullptr && panel != nullptr && both != nullptr);
    const Ref<QuarnEngine::Texture2D> picture = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);
    machine->GetFsmString("caption")->WriteValue("Changed");
    machine->GetFsmTexture("image")->WriteValue(picture);
    machine->GetFsmColor("tint")->WriteValue(Color(0.25f, 0.5f, 0.75f, 1.0f));
    Go(machine);

    FsmStateNode* test = machine->FindState("Test");
    ASSERT_NE(test, nullptr);
    std::vector<bool> finished;
    for (const Ref<FsmAction>& action : *test->GetActions())
        finished.push_back(action->GetFinished());
    EXPECT_EQ(finished, (std::vector<bool>{true, true, true, false, true, true, false}));
    EXPECT_EQ(label->GetText(), "Changed");
    EXPECT_EQ(panel->GetTexture(), dynamic_cast<Texture*>(InstanceIDMapFind(picture->GetObjectId())));
    EXPECT_EQ(panel->GetColor(), ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f)) << "red, green and blue kept";
    EXPECT_EQ(both->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(GuiElementWarnings(machine, GuiElementMissing("GUIText", "Bare")), 1u);
    EXPECT_EQ(GuiElementWarnings(machine, GuiElementMissing("GUITexture", "Bare")), 2u);

    machine->GetFsmColor("tint")->WriteValue(Color(0.0f, 1.0f, 0.0f, 0.5f));
    harness.StepFrames(2);
    EXPECT_EQ(both->GetColor(), ColorRGBAf(0.0f, 1.0f, 0.0f, 0.5f)) << "every frame";
    EXPECT_EQ(GuiElementWarnings(machine, GuiElementMissing("GUITexture", "Bare")), 4u) << "every frame";

    machine->RaiseEvent(Event("CLEAR"));
    EXPECT_EQ(panel->GetTexture(), nullptr) << "none clears the texture";
}
} // namespace
