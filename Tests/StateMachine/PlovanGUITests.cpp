// The machines' GUI overlay in the headless player: the GUI pass it gives machines, the state labels
// and the cursor it draws on repaint (read back from what it reports drawing), and its class-wide
// settings. The screen is 320 x 480 pixels; the main camera stands at z -10 looking along +z.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FsmMachineTestSupport.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmLabels.h"
#include "Scripts/StateMachine/FsmTemplate.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/StateMachine/PlovanGUI.h"
#include "Tools/SceneWriter/SceneWriter.h"

using namespace fsmtest;
using QuarnEngine::Rect;
using QuarnEngine::Vector3;

namespace
{
// Counts the GUI passes it is given.
class PlovanGuiPassCounter : public FsmAction
{
public:
    explicit PlovanGuiPassCounter(int* passCount) : passes(passCount) {}
    void DrawGui() override { ++*passes; }
    int* passes;
};

// Sets a rotated GUI matrix in every pass.
class PlovanGuiRotator : public FsmAction
{
public:
    void DrawGui() override
    {
        QuarnEngine::GUIUtility::RotateAroundPoint(30.0f, QuarnEngine::Vector2(10.0f, 10.0f));
        PlovanGUI::SetGUIMatrix(QuarnEngine::GUI::get_matrix());
    }
};

class PlovanGUIOverlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.SetScreen(320, 480, 1.0f);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        int width = 0;
        int height = 0;
        harness.Backend().DrawableSize(&width, &height);
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationPortrait);
    }
    void TearDown() override
    {
        const std::vector<Ref<PlovanFSM>> components = PlovanFSM::AllComponents()->Items();
        for (const Ref<PlovanFSM>& component : components)
            if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        harness.Stop();
        ResetMachineRuntime();
        PlovanGUI::ResetClassState();
    }
    Ref<QuarnEngine::Camera> MainCamera()
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Camera");
        object->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        std::string error;
        EXPECT_NE(AddComponentByName(static_cast<::GameObject&>(UnwrapNativeObject(object.Get())), "Camera", &error), nullptr) << error;
        object->set_tag("MainCamera");
        return object->GetComponent<QuarnEngine::Camera>();
    }
    // A machine in the state of the name on the object, started.
    Ref<PlovanFSM> Label(const Ref<QuarnEngine::GameObject>& object, const std::string& stateName, std::vector<Ref<FsmAction>> actions = {})
    {
        Ref<FsmInstance> machine = MakeMachine("M", {{stateName, std::move(actions), {}}});
        Ref<PlovanFSM> component = object->AddComponent<PlovanFSM>();
        component->SetMachine(machine);
        component->InitMachine();
        machine->OnEnable();
        machine->Start();
        return component;
    }
    static Ref<QuarnEngine::GameObject> ObjectAt(const std::string& name, const Vector3& position)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        object->get_transform()->set_position(position);
        return object;
    }
    static std::vector<PlovanGUI::DrawnLabel> Labels() { return PlovanGUI::GetDrawnLabels(); }

    SceneHarness harness;
};
} // namespace

// Machines on one object stack their labels 15 pixels apart from the object's point; another object
// starts again at its own point. A long state name is cut to 200 pixels; an empty one gets no label.
TEST_F(PlovanGUIOverlay, StateLabelsStackPerObjectAndKeepTheirWidthInBounds)
{
    const Ref<QuarnEngine::Camera> camera = MainCamera();
    PlovanGUI::Instance();
    const Ref<QuarnEngine::GameObject> pair = ObjectAt("Pair", Vector3(0.0f, 0.0f, 0.0f));
    Label(pair, "Idle");
    Label(pair, "Run");
    const Ref<QuarnEngine::GameObject> other = ObjectAt("Single", Vector3(1.0f, 0.0f, 0.0f));
    Label(other, std::string(250, 'x'));
    Label(ObjectAt("Unnamed", Vector3(-1.0f, 0.0f, 0.0f)), "");
    harness.StepFrames(2);

    const std::vector<PlovanGUI::DrawnLabel> labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    const float height = static_cast<float>(QuarnEngine::Screen::get_height());
    const Vector3 pairPoint = camera->WorldToScreenPoint(Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(labels[0].text, "Idle");
    EXPECT_FLOAT_EQ(labels[0].rect.y, height - pairPoint.y);
    EXPECT_EQ(labels[1].text, "Run");
    EXPECT_FLOAT_EQ(labels[1].rect.y, height - pairPoint.y - 15.0f);
    EXPECT_FLOAT_EQ(labels[1].rect.x, pairPoint.x - labels[1].rect.width * 0.5f);
    EXPECT_EQ(labels[2].text, std::string(250, 'x'));
    EXPECT_EQ(labels[2].rect.width, 200.0f);
    EXPECT_FLOAT_EQ(labels[2].rect.y, height - camera->WorldToScreenPoint(Vector3(1.0f, 0.0f, 0.0f)).y);
}

// Behind the camera nothing is labelled; with the distance filter the limit itself is still labelled.
TEST_F(PlovanGUIOverlay, StateLabelsSkipObjectsBehindTheCameraAndBeyondTheDistanceLimit)
{
    MainCamera();
    const Ref<PlovanGUI> overlay = PlovanGUI::Instance();
    overlay->filterLabelsByDistance = true;
    overlay->maxLabelDistance = 10.0f;
    Label(ObjectAt("At the limit", Vector3(0.0f, 0.0f, 0.0f)), "Near");
    Label(ObjectAt("Beyond", Vector3(0.0f, 0.0f, 0.5f)), "Far");
    Label(ObjectAt("Behind", Vector3(0.0f, 0.0f, -12.0f)), "Behind");
    harness.StepFrames(2);
    const std::vector<PlovanGUI::DrawnLabel> labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "Near");

    overlay->filterLabelsByDistance = false;
    harness.StepFrames(2);
    EXPECT_EQ(Labels().size(), 2u) << "without the filter the far object too, never the one behind";
}

// The cursor is centred on the mouse; machines with a GUI forwarder get no pass from the overlay; the
// class-wide matrix is the identity after a repaint.
TEST_F(PlovanGUIOverlay, TheOverlayDrawsTheCursorSkipsForwardedMachinesAndResetsTheMatrix)
{
    PlovanGUI::Instance();
    PlovanGUI::SetCursorTexture(QuarnEngine::Texture2D::New(32, 32, QuarnEngine::TextureFormat::ARGB32, false));
    harness.TouchDown(1, 100.0f, 50.0f);
    int overlayPasses = 0;
    int forwardedPasses = 0;
    Label(ObjectAt("Drawn", Vector3()), "S", {scripting::MakeRef<PlovanGuiPassCounter>(&overlayPasses), scripting::MakeRef<PlovanGuiRotator>()});
    Ref<FsmInstance> forwarded = MakeMachine("F", {{"S", {scripting::MakeRef<PlovanGuiPassCounter>(&forwardedPasses)}, {}}});
    forwarded->RequestGui(true);
    Ref<PlovanFSM> component = ObjectAt("Forwarded", Vector3())->AddComponent<PlovanFSM>();
    component->SetMachine(forwarded);
    component->InitMachine();
    forwarded->OnEnable();
    forwarded->Start();
    harness.StepFrames(2);

    Rect cursor;
    ASSERT_TRUE(PlovanGUI::GetDrawnCursor(cursor));
    EXPECT_EQ(QuarnEngine::Screen::get_height(), 480);
    EXPECT_EQ(cursor, Rect(84.0f, 414.0f, 32.0f, 32.0f));
    EXPECT_GT(overlayPasses, 0);
    // The forwarder's own passes only: one per GUI event, as many as the overlay gave the other.
    EXPECT_EQ(forwardedPasses, overlayPasses);
    EXPECT_TRUE(PlovanGUI::GetGUIMatrix().get_isIdentity());
    harness.TouchUp(1, 100.0f, 50.0f);
}

// The label switch reads false and ignores a write while no overlay exists; Instance makes one, and a
// destroyed machine is no longer the selected one.
TEST_F(PlovanGUIOverlay, StateLabelSwitchNeedsAnOverlayAndADestroyedMachineIsDeselected)
{
    PlovanGUI::SetEnableStateLabels(true);
    EXPECT_FALSE(PlovanGUI::GetEnableStateLabels());
    EXPECT_FALSE(PlovanGUI::IsEnabled());
    const Ref<PlovanGUI> overlay = PlovanGUI::Instance();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(PlovanGUI::Instance().Get(), overlay.Get());
    EXPECT_TRUE(PlovanGUI::IsEnabled());
    PlovanGUI::SetEnableStateLabels(false);
    EXPECT_FALSE(overlay->drawStateLabels);

    const Ref<PlovanFSM> component = Label(ObjectAt("Selected", Vector3()), "S");
    PlovanGUI::SetSelectedMachine(component->GetInstance());
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(component->get_gameObject().Get()));
    harness.StepFrames(2);
    EXPECT_EQ(PlovanGUI::GetSelectedMachine(), nullptr);
}

// A machine's label names its template when it has one, else its owner and name.
TEST_F(PlovanGUIOverlay, MachineLabelsNameTheTemplateOrTheOwnerAndMachine)
{
    EXPECT_EQ(FsmLabels::MachineLabel(nullptr), FsmLabels::kNoMachineText);
    const Ref<PlovanFSM> component = Label(ObjectAt("Door", Vector3()), "S");
    EXPECT_EQ(FsmLabels::MachineLabel(component->GetInstance()), "Door : M");
    Ref<FsmInstance> loose = MakeMachine("Loose", {{"S", {}, {}}});
    EXPECT_EQ(FsmLabels::MachineLabel(loose.Get()), FsmLabels::kUnownedMachineText);
}
