// The sprite animator actions: which states of which animator get the sprite and the colour.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/StateMachine/Actions/TouchControls/SpriteAnimatorActions.h"

namespace actiontest
{
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

namespace
{
// What one state shows: its sprite and its colour.
struct StateLook
{
    // Compared by address, so it has to be the very sprite object that was assigned. The look does
    // not keep the sprite alive; the tests hold their own reference while they compare.
    const QuarnEngine::Sprite* sprite;
    Color color;
    bool operator==(const StateLook& other) const { return sprite == other.sprite && color == other.color; }
};
// Lets a failed comparison print the sprite address and the colour parts instead of raw bytes. It
// sits in the same namespace as StateLook, which is how googletest finds it.
std::ostream& operator<<(std::ostream& out, const StateLook& look)
{
    return out << "{" << look.sprite << ", (" << look.color.r << ", " << look.color.g << ", " << look.color.b << ", " << look.color.a << ")}";
}
} // namespace

// A test takes the looks of an animator, runs one action in a small machine and takes the looks
// again, so that both what changed and what stayed can be compared.
class SpriteAnimatorActions : public ActionSceneTest
{
protected:
    // A sprite animator of the class on a new rect-transform object.
    template<class Animator>
    static Ref<Animator> AnimatorOn(const std::string& name)
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        object->AddComponent<QuarnEngine::RectTransform>();
        Ref<Animator> animator = object->AddComponent<Animator>();
        // An EXPECT, since googletest's fatal checks cannot be used in a function that returns a
        // value. Callers assert on the result before they use it.
        EXPECT_TRUE(animator) << "no animator on " << name;
        return animator;
    }
    // The result has one entry per state, at the state's own index. A missing state fails the test
    // but still adds an empty look, so later entries do not shift.
    static std::vector<StateLook> Looks(Ruskel2::SpriteStateAnimatorBase& animator)
    {
        std::vector<StateLook> looks;
        for (int32_t i = 0; i < animator.GetStateCount(); ++i)
        {
            const Ref<Ruskel2::SpriteAnimatorState> state = animator.GetState(i);
            EXPECT_TRUE(state) << "state " << i;
            looks.push_back(state ? StateLook{state->sprite.Get(), state->color} : StateLook{nullptr, Color()});
        }
        return looks;
    }
    static Ref<QuarnEngine::Texture2D> Texture() { return QuarnEngine::Texture2D::New(8, 8, QuarnEngine::TextureFormat::RGBA32, false); }
    // Each call builds a new texture and a new sprite, so by address the result differs from any
    // sprite an animator already shows.
    static Ref<QuarnEngine::Sprite> MakeSprite()
    {
        return QuarnEngine::Sprite::Create(Texture(), QuarnEngine::Rect(0.0f, 0.0f, 8.0f, 8.0f), QuarnEngine::Vector2(0.5f, 0.5f));
    }
    static Ref<FsmObject> ObjectVariable(const Ref<QuarnEngine::Object>& object)
    {
        Ref<FsmObject> variable = scripting::MakeRef<FsmObject>(FsmNameArg("picked"));
        variable->WriteValue(object);
        return variable;
    }
    template<class A>
    static Ref<A> Fresh()
    {
        Ref<A> action = scripting::MakeRef<A>();
        // Has to run before a test sets its own values, and it supplies the default state that the
        // first test checks.
        action->RestoreDefaults();
        return action;
    }
    // FINISHED is the one way from Act to Done, so a machine found in Done shows that the action
    // finished.
    Ref<FsmInstance> Run(const Ref<FsmAction>& action, const std::string& host)
    {
        Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {action}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        StartMachine(host, machine);
        return machine;
    }

    // Runs a fresh action of the class (all states by default) with the sprite on a new animator:
    // every state must show it, with its colour untouched.
    template<class Action, class Animator>
    void ExpectDefaultReachesEveryState(const char* name, int32_t expectedAll)
    {
        Ref<Animator> animator = AnimatorOn<Animator>(std::string(name) + "Object");
        ASSERT_TRUE(animator);
        Ref<Action> action = Fresh<Action>();
        // The value for all states equals the number of states, because states are indexed from 0:
        // a button has 0 to 3, and 4 stands for all of them. One number can therefore check both
        // the default and the animator.
        EXPECT_EQ(static_cast<int32_t>(action->state), expectedAll) << name;
        EXPECT_EQ(animator->GetStateCount(), expectedAll) << name;
        const std::vector<StateLook> before = Looks(*animator);
        Ref<QuarnEngine::Sprite> sprite = MakeSprite();
        action->target = ObjectSelector(animator->get_gameObject());
        action->sprite = ObjectVariable(sprite);
        Ref<FsmInstance> machine = Run(action, std::string(name) + "Host");
        const std::vector<StateLook> after = Looks(*animator);
        // The loop below reads both lists with one index, so unequal lengths have to stop the
        // helper here.
        ASSERT_EQ(after.size(), before.size()) << name;
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], (StateLook{sprite.Get(), before[i].color})) << name << " state " << i;
        EXPECT_EQ(StateOf(machine.Get()), "Done") << name;
    }
};

TEST_F(SpriteAnimatorActions, TheDefaultStateOfEachActionIsAllOfItsAnimatorsStates)
{
    ExpectDefaultReachesEveryState<ButtonSpriteAnimatorSetState, Ruskel2::TouchButtonSpriteAnimator>("Button", 4);
    ExpectDefaultReachesEveryState<JoystickSpriteAnimatorSetState, Ruskel2::TouchJoystickSpriteAnimator>("Joystick", 10);
    ExpectDefaultReachesEveryState<WheelSpriteAnimatorSetState, Ruskel2::TouchSteeringWheelSpriteAnimator>("Wheel", 2);
    ExpectDefaultReachesEveryState<TouchZoneSpriteAnimatorSetState, Ruskel2::SuperTouchZoneSpriteAnimator>("TouchZone", 15);
    ExpectDefaultReachesEveryState<TrackPadSpriteAnimatorSetState, Ruskel2::TouchTrackPadSpriteAnimator>("TrackPad", 2);
}

// Sprite and colour are applied independently of each other, and what is not given keeps its
// earlier look. The one sprite made here serves the whole table and has to outlive it, because
// looks are compared by address.
TEST_F(SpriteAnimatorActions, OnlyWhatIsGivenChanges)
{
    using ButtonState = Ruskel2::TouchButtonSpriteAnimator::ButtonAnimatorState;
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    Ref<QuarnEngine::Sprite> sprite = MakeSprite();
    struct Case
    {
        const char* name;
        ButtonState state;
        // Null stands for a field that was not given. That differs from a None variable and from a
        // variable that exists but holds no object, and the table has a case for each.
        Ref<FsmObject> sprite;
        Ref<FsmColor> color;
        // Per state: whether the sprite and the colour were applied.
        std::vector<bool> spriteSet;
        std::vector<bool> colorSet;
    };
    // The two lists are read by state index: Pressed is 1 and Toggled is 2, so their cases have a
    // single true at that place. A texture in the sprite field is passed over without holding back
    // the colour.
    const Case cases[] = {
        {"only colour", ButtonState::All, nullptr, FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f), {false, false, false, false}, {true, true, true, true}},
        {"sprite None, colour to one state", ButtonState::Toggled, NoneVariable<FsmObject>(), FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f),
         {false, false, false, false}, {false, false, true, false}},
        {"both None", ButtonState::All, NoneVariable<FsmObject>(), NoneVariable<FsmColor>(), {false, false, false, false}, {false, false, false, false}},
        {"both to one state", ButtonState::Pressed, ObjectVariable(sprite), FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f),
         {false, true, false, false}, {false, true, false, false}},
        {"not a sprite: the colour still applies", ButtonState::All, ObjectVariable(Texture()), FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f),
         {false, false, false, false}, {true, true, true, true}},
        {"an empty sprite variable", ButtonState::All, ObjectVariable(nullptr), nullptr, {false, false, false, false}, {false, false, false, false}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Gives each case its own animator and host, such as Button0 and Host0, so no look carries
        // over from the case before.
        const std::string suffix = std::to_string(index++);
        Ref<Ruskel2::TouchButtonSpriteAnimator> animator = AnimatorOn<Ruskel2::TouchButtonSpriteAnimator>("Button" + suffix);
        ASSERT_TRUE(animator);
        const std::vector<StateLook> before = Looks(*animator);
        Ref<ButtonSpriteAnimatorSetState> action = Fresh<ButtonSpriteAnimatorSetState>();
        action->target = ObjectSelector(animator->get_gameObject());
        action->state = c.state;
        action->sprite = c.sprite;
        action->color = c.color;
        Ref<FsmInstance> machine = Run(action, "Host" + suffix);
        const std::vector<StateLook> after = Looks(*animator);
        ASSERT_EQ(after.size(), 4u);
        for (size_t i = 0; i < after.size(); ++i)
        {
            // In the Toggled case state 2 is expected red with its old sprite, while 0, 1 and 3
            // keep both. The red used here has to match the colour given in the table.
            const StateLook expected{c.spriteSet[i] ? sprite.Get() : before[i].sprite, c.colorSet[i] ? red : before[i].color};
            EXPECT_EQ(after[i], expected) << c.name << ", state " << i;
        }
        EXPECT_EQ(StateOf(machine.Get()), "Done") << c.name;
        EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty()) << c.name;
    }
}

TEST_F(SpriteAnimatorActions, ATargetWithoutTheAnimatorIsReportedAndTheActionStillFinishes)
{
    Ref<ButtonSpriteAnimatorSetState> action = Fresh<ButtonSpriteAnimatorSetState>();
    action->target = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    action->sprite = ObjectVariable(MakeSprite());
    action->color = FsmColor::FromColor(0.0f, 1.0f, 0.0f, 1.0f);
    Ref<FsmInstance> machine = Run(action, "Host");
    // Comparing the whole list demands exactly one warning, whose text names the action, the
    // animator class and the object.
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning),
              (std::vector<std::string>{std::string("ButtonSpriteAnimatorSetState: ") + kMissingComponentLeadIn + "TouchButtonSpriteAnimator" +
                                        kMissingComponentSeparator + "Bare"}));
    EXPECT_EQ(StateOf(machine.Get()), "Done");

    // A target naming no object finishes without a report.
    Ref<WheelSpriteAnimatorSetState> noObject = Fresh<WheelSpriteAnimatorSetState>();
    // A colour is still given, so there is something to apply but no object to apply it to.
    noObject->target = ObjectSelector(nullptr);
    noObject->color = FsmColor::FromColor(0.0f, 1.0f, 0.0f, 1.0f);
    Ref<FsmInstance> second = Run(noObject, "Second");
    EXPECT_TRUE(ActionLines(second.Get(), FsmLogEntryKind::Warning).empty());
    EXPECT_EQ(StateOf(second.Get()), "Done");
}
} // namespace actiontest
