// The level screens' interface actions in machines built in code: the layout's active icon, the level
// behind an icon, a sprite's taps and clicks raised as machine events once per attachment (one per entry), and the drag
// check; what they do when what they read is missing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLayoutSupport.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelDragLayout.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelInterfaceActions.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Support/FsmMachineBuilder.h"

namespace pelkaritest
{
#define PEL_COUNT_ENTRIES_FIELDS(FIELD)
// Counts how often its state is entered, then finishes.
class PelCountEntries final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(PelCountEntries, PEL_COUNT_ENTRIES_FIELDS);
    ~PelCountEntries() override = default;
    void Enter() override
    {
        ++entries;
        MarkFinished();
    }
    int entries = 0;
};

namespace
{
using namespace PelLevelManager;
using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::GameObject;

class PelkariInterfaceActions : public PelkariIconTest
{
protected:
    // The action in "Act" (FINISHED leads to "Wait"); TOUCHED leads from anywhere to "Touched", which
    // counts its entries and goes back to "Wait"; AGAIN leads back to "Act".
    Ref<FsmInstance> Watch(const Ref<FsmAction>& action, const Ref<GameObject>& host)
    {
        Ref<FsmInstance> machine = fsmtest::MakeMachine(
            "Watch", {{"Act", {action}, {{"FINISHED", "Wait"}}}, {"Wait", {}, {}}, {"Touched", {counter}, {{"FINISHED", "Wait"}}}},
            {{"TOUCHED", "Touched"}, {"AGAIN", "Act"}});
        Ref<PlovanFSM> component = host->AddComponent<PlovanFSM>();
        component->SetMachine(machine);
        machine->Init(component.Get());
        machine->OnEnable();
        machine->Start();
        return machine;
    }
    QuarnEngine::Vector2 PixelOfSprite(const Ref<PelSprite>& sprite)
    {
        const QuarnEngine::Vector3 local = panel->get_transform()->InverseTransformPoint(sprite->get_transform()->get_position());
        return PixelOf(QuarnEngine::Vector2(local.x, local.y));
    }

    Ref<PelCountEntries> counter = scripting::MakeRef<PelCountEntries>();
};

TEST_F(PelkariInterfaceActions, TheActiveIconAndItsLevelNameAreReadFromTheLayout)
{
    StartLayout(2);
    Ref<PelGetActiveIcon> active = Fresh<PelGetActiveIcon>();
    active->result = Bound<FsmGameObject>("icon");
    EXPECT_EQ(StateOf(RunAction(active)), "Done");
    EXPECT_FALSE(active->result->ReadValue()) << "no icon has the focus";
    EXPECT_EQ(harness.Log().CountContaining(kPelNoLayoutOrIcon), 1u);

    layout->FocusOrActivate(Icon(1));
    RunAction(active);
    EXPECT_EQ(active->result->ReadValue().Get(), Icon(1)->get_gameObject().Get());

    Ref<PelGetIconLevelName> name = Fresh<PelGetIconLevelName>();
    name->icon = Bound<FsmGameObject>("icon");
    name->icon->WriteValue(Icon(1)->get_gameObject());
    name->levelName = Bound<FsmString>("level");
    RunAction(name);
    EXPECT_EQ(name->levelName->ReadValue(), "L2");
    name->icon->WriteValue(panel->get_gameObject());
    name->levelName->WriteValue("kept");
    EXPECT_EQ(StateOf(RunAction(name)), "Done");
    EXPECT_EQ(name->levelName->ReadValue(), "kept") << "nothing is stored for an object that is no icon";
    EXPECT_EQ(harness.Log().CountContaining(kPelNoIconLevel), 1u);
}

TEST_F(PelkariInterfaceActions, TheActiveIconOfASceneWithoutALayoutIsTheLookupsError)
{
    StartScene();
    Ref<PelGetActiveIcon> active = Fresh<PelGetActiveIcon>();
    active->result = Bound<FsmGameObject>("icon");
    harness.Log().ExpectError(PelLevelFlowTexts::kNoLayout);
    EXPECT_EQ(StateOf(RunAction(active)), "Done");
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(active->result->ReadValue());
    EXPECT_EQ(harness.Log().CountContaining(kPelNoLayoutOrIcon), 0u) << "the lookup's error alone";
}

TEST_F(PelkariInterfaceActions, SpriteEventsRaiseTheirEventOncePerTapAndOnlyTheEventsThatAreSet)
{
    StartScene();
    Ref<PelSprite> button = MakeSprite("Button", MakeTexture(8, 8, QuarnEngine::Color(1, 1, 1, 1)), QuarnEngine::Vector2(60, 60), true);
    harness.StepFrame();
    const auto tapHandlers = [&] { return button->Stored_onTap() ? button->Stored_onTap()->GetInvocationCount() : 0; };
    const int32_t ownHandlers = tapHandlers();
    Ref<PelSpriteEvents> events = Fresh<PelSpriteEvents>();
    events->gameObject->SetMode(FsmOwnerOrObjectMode::UseOwner);
    events->touchEvent = FsmNamedEvent::GetOrCreate("TOUCHED");
    Ref<FsmInstance> machine = Watch(events, button->get_gameObject());
    EXPECT_EQ(StateOf(machine), "Wait");
    const QuarnEngine::Vector2 at = PixelOfSprite(button);
    const auto tap = [&] {
        harness.TouchDown(0, at.x, at.y);
        harness.StepFrame();
        harness.TouchUp(0, at.x, at.y);
        harness.StepFrame();
    };
    tap();
    EXPECT_EQ(counter->entries, 1);
    // The shell makes the mouse a finger, so the mouse slots are raised as the panel's mouse pass does.
    for (const auto& slot : {button->get_onHoverEnter(), button->get_onMouseDown(), button->get_onMouseUp(), button->get_onHoverExit()})
        PelSprite::Raise(slot, button);
    EXPECT_EQ(counter->entries, 1) << "the mouse events are not set";

    // Entering the state again attaches a further set: one tap now raises the event twice.
    machine->RaiseEventByName("AGAIN");
    EXPECT_EQ(StateOf(machine), "Wait");
    tap();
    EXPECT_EQ(counter->entries, 3);
    machine->RaiseEventByName("AGAIN");
    tap();
    EXPECT_EQ(counter->entries, 6);
    EXPECT_EQ(tapHandlers(), ownHandlers + 3);

    // With the machine's component gone the sprite raises nothing into it, and every set is let go of.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(button->get_gameObject()->GetComponent<PlovanFSM>()));
    tap();
    EXPECT_EQ(counter->entries, 6);
    EXPECT_EQ(tapHandlers(), ownHandlers) << "no handler of the action is left on the sprite";
}

TEST_F(PelkariInterfaceActions, TheDragCheckReadsTheOwnersDragLayoutAndMissingPartsAreWarnedOnce)
{
    StartScene();
    Ref<GameObject> area = GameObject::New("Area");
    Ref<PelDragLayout> drag = area->AddComponent<PelDragLayout>();
    drag->dragging = true;
    Ref<PelCheckDragging> check = Fresh<PelCheckDragging>();
    check->result = Bound<FsmBool>("dragging");
    Watch(check, area);
    EXPECT_TRUE(check->result->ReadValue());

    Ref<PelCheckDragging> elsewhere = Fresh<PelCheckDragging>();
    elsewhere->result = Bound<FsmBool>("dragging");
    elsewhere->result->WriteValue(true);
    Ref<FsmInstance> machine = Watch(elsewhere, GameObject::New("Plain"));
    EXPECT_EQ(StateOf(machine), "Wait") << "finished";
    EXPECT_TRUE(elsewhere->result->ReadValue()) << "nothing stored";
    EXPECT_EQ(harness.Log().CountContaining(kPelNoDragLayout), 1u);
    harness.StepFrames(3);
    EXPECT_EQ(harness.Log().CountContaining(kPelNoDragLayout), 1u) << "not again on later frames";

    Ref<PelSpriteEvents> noSprite = Fresh<PelSpriteEvents>();
    noSprite->touchEvent = FsmNamedEvent::GetOrCreate("TOUCHED");
    Watch(noSprite, GameObject::New("No sprite"));
    EXPECT_EQ(harness.Log().CountContaining(kPelNoSprite), 1u);
}
} // namespace
} // namespace pelkaritest

SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::PelCountEntries, pelkaritest::kPelkariTestLibrary, "PelCountEntries", PEL_COUNT_ENTRIES_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
