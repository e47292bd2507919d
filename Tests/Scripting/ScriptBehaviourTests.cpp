/*
 * Drives native script components through their whole life with small script classes and checks
 * the calls that reach them. The classes write labelled notes to one shared call log, and a test
 * builds a game object, adds a script to it, steps frames or sends messages, then compares the
 * log. The first groups cover the order of lifecycle calls, exceptions, the lifetime of instances
 * and the caches that script assets share per class. Later ones cover coroutines, copying of
 * objects, messages with arguments and the animated enabled flag. The log is shared, so tests
 * clear it before the stretch they want to check.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/Instantiate.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/IPhysics2D.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptBehaviourPropertyBinding.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"
#include "ScriptComponentTestSupport.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/YieldInstruction.h"

using scripting::IEnumerator;
using scripting::Ref;


namespace Game
{
// Base of nearly all the script classes below, so that their notes share one format, such as
// "A:Awake".
class Recorder : public QuarnEngine::ScriptBehaviour
{
public:
    // The label is looked up from the object id held by the instance, not through the native
    // component. That is why the destructors below can still write a note once their component is
    // gone.
    void Note(const std::string& what) { ScriptCallLog().push_back(LabelOf(objectId) + ":" + what); }
};

// Answers each lifecycle and update message with a note, so a log from this class shows the
// complete order of calls.
class Lifecycle : public Recorder
{
public:
    void Awake() { Note("Awake"); }
    void OnEnable() { Note("OnEnable"); }
    void Start() { Note("Start"); }
    void Update() { Note("Update"); }
    void FixedUpdate() { Note("FixedUpdate"); }
    void LateUpdate() { Note("LateUpdate"); }
    void OnDisable() { Note("OnDisable"); }
    void OnDestroy() { Note("OnDestroy"); }
};

// Has a single message method, so its component should join the update list and no other.
class OnlyUpdate : public Recorder
{
public:
    void Update() { Note("Update"); }
};

// A derived class's Update hides the base's.
class DerivedUpdate : public OnlyUpdate
{
public:
    void Update() { Note("DerivedUpdate"); }
};

// Has no per-frame method, so its component should join none of the three update lists.
class NoUpdates : public Recorder
{
public:
    void Awake() { Note("Awake"); }
};

// Its methods break the signature rules: Update takes a parameter, Awake is a coroutine and
// OnCollisionEnter has the wrong parameter type. The notes would give it away if a rejected method
// were called.
class BadSignatures : public Recorder
{
public:
    void Update(int32_t) { Note("Update"); }
    Ref<IEnumerator> Awake()
    {
        Note("Awake");
        // This keyword is what turns the method into a coroutine. Its body yields nothing, but the
        // method still counts as one because of its return type.
        co_return;
    }
    void OnCollisionEnter(int32_t) {}
    void OnTransformChanged() {}
};

// Takes the 2D collision as a plain object, which the signature rules accept for any message.
class CollisionReceiver : public Recorder
{
public:
    // Notes a null argument separately, because the message is delivered even when no collision
    // object could be made.
    void OnCollisionEnter2D(Ref<scripting::ScriptObject> collision) { Note(collision ? "Collision2D" : "null"); }
};

// Answers two argument-less messages, one of them only while enabled, and a message written as a coroutine.
class MessageReceiver : public Recorder
{
public:
    void OnWillRenderObject() { Note("OnWillRenderObject"); }
    void OnBecameVisible() { Note("OnBecameVisible"); }
    Ref<IEnumerator> OnApplicationPause(bool paused)
    {
        Note(paused ? "Pause-1:paused" : "Pause-1:resumed");
        // Yielding null suspends the method until a later frame, so the two notes can never appear
        // in the same step.
        co_yield nullptr;
        Note("Pause-2");
    }
};

// Has both Start and a drawing message, to show which of them runs first when drawing comes before
// any frame.
class RenderObjectStarter : public Recorder
{
public:
    void Start() { Note("Start"); }
    void OnRenderObject() { Note("OnRenderObject"); }
};

// OnEnable and Update are there only to show that neither is reached once Awake has thrown.
class ThrowingAwake : public Recorder
{
public:
    void Awake() { throw System::InvalidOperationException("broken"); }
    void OnEnable() { Note("OnEnable"); }
    void Update() { Note("Update"); }
};

// Its Start returns an enumerator, which the script cache files under a separate entry from a
// plain Start.
class CoroutineStart : public Recorder
{
public:
    Ref<IEnumerator> Start()
    {
        Note("Start-1");
        co_yield nullptr;
        Note("Start-2");
    }
};

// Supplies coroutines that end, wait, fail or nest in different ways, and one method per parameter
// kind for calls by name.
class Blinker : public Recorder
{
public:
    Ref<IEnumerator> Blink(int32_t times)
    {
        // With times at 3 it notes Blink0, Blink1 and Blink2 and yields after each. A fourth
        // resume is needed to leave the loop and finish.
        for (int32_t i = 0; i < times; ++i)
        {
            Note("Blink" + std::to_string(i));
            co_yield nullptr;
        }
    }
    Ref<IEnumerator> Wait(float seconds)
    {
        Note("Wait-before");
        auto wait = scripting::MakeRef<QuarnEngine::WaitForSeconds>();
        wait->m_Seconds = seconds;
        // The wait object tells the native side when to resume. Its seconds have to be set before
        // this point, because it is handed over here.
        co_yield wait;
        Note("Wait-after");
    }
    Ref<IEnumerator> Fixed()
    {
        Note("Fixed-before");
        co_yield scripting::MakeRef<QuarnEngine::WaitForFixedUpdate>();
        Note("Fixed-after");
    }
    Ref<IEnumerator> Immediate()
    {
        Note("Immediate");
        // Ends during the very first step, so there is never a suspended coroutine to keep track
        // of.
        co_return;
    }
    Ref<IEnumerator> Failing()
    {
        Note("Failing-1");
        co_yield nullptr;
        // Thrown on the second step, when the coroutine is being resumed from a frame and no
        // longer from the call that started it.
        throw System::InvalidOperationException("step failed");
    }
    Ref<IEnumerator> Outer()
    {
        Note("Outer-1");
        auto* self = dynamic_cast<::ScriptBehaviour*>(nativePtr);
        // Held in a local so that the new enumerator stays referenced while its bare object is
        // passed to the start call.
        const scripting::Value inner(Inner());
        scripting::Ref<scripting::ScriptObject> handle = WrapCoroutine(StartCoroutineManaged(*self, inner.GetObject()));
        // Yielding another coroutine's handle makes this one wait until that one has finished,
        // instead of waiting for the next frame.
        co_yield handle;
        Note("Outer-2");
    }
    Ref<IEnumerator> Inner()
    {
        Note("Inner-1");
        co_yield nullptr;
        Note("Inner-2");
    }
    // Scales by ten so that the converted value is visible as a whole number: an argument of 3 is
    // noted as Plain30.
    void Plain(float value) { Note("Plain" + std::to_string(static_cast<int>(value * 10))); }
    // One parameter of each kind a call by name converts to.
    void TakeDouble(double value) { Note(FormatToString("Double%.2f", value)); }
    void TakeFloat(float value) { Note(FormatToString("Float%.2f", value)); }
    void TakeInt(int32_t value) { Note("Int" + std::to_string(value)); }
    void TakeString(std::string value) { Note("String" + value); }
    void TakeObject(scripting::Value value) { Note("Object" + value.ToString()); }
    void TakeVec(Vec value) { Note(FormatToString("Vec%.1f,%.1f", value.x, value.y)); }
    void TakeRecorder(Ref<Recorder> value) { Note(value ? "Recorder" : "Recorder-null"); }
};

// Has an Update method but no script component base, so the method alone must not make it usable
// as a component.
class NotAScript : public scripting::ScriptObject
{
public:
    void Update() {}
};

// Lets go of its own instance inside its Update, in the way s_Way says (taking s_Replacement as its
// new script in the last), and goes on using its fields afterwards; its destructor notes when the
// instance is gone.
class Doomed : public Recorder
{
public:
    enum Way
    {
        kDestroyGameObject,
        kDestroyInNestedCall,
        kTakeAnotherScript,
    };
    // Marks the moment of destruction in the log, so a test can see whether it falls after the
    // running call has returned.
    ~Doomed() override { Note("gone"); }
    void Update()
    {
        Note("Update");
        // Read before the component is let go. After the branches below, the method touches only
        // its own fields and no longer uses this pointer.
        auto* self = static_cast<::ScriptBehaviour*>(nativePtr);
        if (s_Way == kDestroyGameObject)
            DestroyObjectChecked(self->GetGameObjectPtr(), false);
        else if (s_Way == kDestroyInNestedCall)
            self->CallMethodByName("Die");
        else
            self->SetScript(PPtr<ScriptAsset>(s_Replacement->GetInstanceID()));
        // Writes to a field of the instance after its component has released it. If the instance
        // were destroyed at once, this would be memory that is already freed.
        m_Trail += "used after";
        Note(m_Trail);
    }
    // Runs inside Update through a call by name, so two calls on the same instance are still open
    // when the game object is destroyed.
    void Die()
    {
        Note("Die");
        DestroyObjectChecked(static_cast<::ScriptBehaviour*>(nativePtr)->GetGameObjectPtr(), false);
    }

    // Both settings are static, so a test can choose them before the instance exists, and they
    // must be set before the frame that reads them.
    static Way s_Way;
    static ScriptAsset* s_Replacement;
    std::string m_Trail;
};
Doomed::Way Doomed::s_Way = Doomed::kDestroyGameObject;
// Used only with kTakeAnotherScript and must be set by then, as Update reads its instance id
// without a null check.
ScriptAsset* Doomed::s_Replacement = nullptr;

// Its Update in the first frame takes the two components it was given out of the walk.
class Culler : public Recorder
{
public:
    void Update()
    {
        Note("Update");
        if (s_Disable != nullptr)
            s_Disable->SetEnabled(false);
        if (s_Destroy != nullptr)
            DestroyObjectChecked(s_Destroy, false);
        // Cleared after use, so later frames do not touch a component that has been disabled or an
        // object that no longer exists.
        s_Disable = nullptr;
        s_Destroy = nullptr;
    }
    static ::ScriptBehaviour* s_Disable;
    static GameObject* s_Destroy;
};
::ScriptBehaviour* Culler::s_Disable = nullptr;
GameObject* Culler::s_Destroy = nullptr;

// Declared ahead because the struct and the class refer to each other.
class Partner;

// Holds its partner inside a struct.
struct PartnerLink
{
    // A reference that sits inside a struct, so it is found only by looking into the struct's own
    // fields.
    Ref<Partner> other;
    int32_t strength = 0;
};

// Refers to other components through fields of each kind that holds a reference; notes when it is gone.
class Partner : public Recorder
{
public:
    // Shows when the last reference is dropped. Two partners that keep each other alive would
    // never write this note.
    ~Partner() override { Note("gone"); }
    // Whether this has run decides what happens to the fields on destruction: they are emptied
    // before Awake and left alone after it.
    void Awake() { Note("Awake"); }
    Ref<Partner> partner;
    PartnerLink link;
    // Can hold any kind of value, so whether it keeps another object alive depends on its content
    // and not on its declared type.
    scripting::Value anything;
    // Not a reference, and so expected to keep its value when the references are emptied.
    float weight = 0.0f;
};

// Notes the call before throwing, which shows that the method ran and that the exception came from
// it.
class ThrowingUpdate : public Recorder
{
public:
    void Update()
    {
        Note("Update");
        throw System::InvalidOperationException("update broke");
    }
};
}

// Registered as a class of its own because the classes below name it as their base, and the chain
// must lead to ScriptBehaviour.
SCRIPT_REGISTER_CLASS(Game::Recorder, "Game.dll", "Game", "Recorder") { c.Base<QuarnEngine::ScriptBehaviour>(); }
SCRIPT_REGISTER_CLASS(Game::Lifecycle, "Game.dll", "Game", "Lifecycle")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::Lifecycle::Awake>("Awake");
    c.Method<&Game::Lifecycle::OnEnable>("OnEnable");
    c.Method<&Game::Lifecycle::Start>("Start");
    c.Method<&Game::Lifecycle::Update>("Update");
    c.Method<&Game::Lifecycle::FixedUpdate>("FixedUpdate");
    c.Method<&Game::Lifecycle::LateUpdate>("LateUpdate");
    c.Method<&Game::Lifecycle::OnDisable>("OnDisable");
    c.Method<&Game::Lifecycle::OnDestroy>("OnDestroy");
}
SCRIPT_REGISTER_CLASS(Game::OnlyUpdate, "Game.dll", "Game", "OnlyUpdate")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::OnlyUpdate::Update>("Update");
}
// Registers its own Update over a base that has one too, so a lookup has to prefer the most
// derived method.
SCRIPT_REGISTER_CLASS(Game::DerivedUpdate, "Game.dll", "Game", "DerivedUpdate")
{
    c.Base<Game::OnlyUpdate>();
    c.Method<&Game::DerivedUpdate::Update>("Update");
}
SCRIPT_REGISTER_CLASS(Game::NoUpdates, "Game.dll", "Game", "NoUpdates")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::NoUpdates::Awake>("Awake");
}
// Registration accepts these methods as they are. They are turned down later, when the cache for
// the class is filled.
SCRIPT_REGISTER_CLASS(Game::BadSignatures, "Game.dll", "Game", "BadSignatures")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::BadSignatures::Update>("Update");
    c.Method<&Game::BadSignatures::Awake>("Awake");
    c.Method<&Game::BadSignatures::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&Game::BadSignatures::OnTransformChanged>("OnTransformChanged");
}
SCRIPT_REGISTER_CLASS(Game::CollisionReceiver, "Game.dll", "Game", "CollisionReceiver")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::CollisionReceiver::OnCollisionEnter2D>("OnCollisionEnter2D");
}
SCRIPT_REGISTER_CLASS(Game::MessageReceiver, "Game.dll", "Game", "MessageReceiver")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::MessageReceiver::OnWillRenderObject>("OnWillRenderObject");
    c.Method<&Game::MessageReceiver::OnBecameVisible>("OnBecameVisible");
    c.Method<&Game::MessageReceiver::OnApplicationPause>("OnApplicationPause");
}
SCRIPT_REGISTER_CLASS(Game::RenderObjectStarter, "Game.dll", "Game", "RenderObjectStarter")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::RenderObjectStarter::Start>("Start");
    c.Method<&Game::RenderObjectStarter::OnRenderObject>("OnRenderObject");
}
SCRIPT_REGISTER_CLASS(Game::ThrowingAwake, "Game.dll", "Game", "ThrowingAwake")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::ThrowingAwake::Awake>("Awake");
    c.Method<&Game::ThrowingAwake::OnEnable>("OnEnable");
    c.Method<&Game::ThrowingAwake::Update>("Update");
}
SCRIPT_REGISTER_CLASS(Game::CoroutineStart, "Game.dll", "Game", "CoroutineStart")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::CoroutineStart::Start>("Start");
}
SCRIPT_REGISTER_CLASS(Game::Blinker, "Game.dll", "Game", "Blinker")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::Blinker::Blink>("Blink");
    c.Method<&Game::Blinker::Wait>("Wait");
    c.Method<&Game::Blinker::Fixed>("Fixed");
    c.Method<&Game::Blinker::Immediate>("Immediate");
    c.Method<&Game::Blinker::Failing>("Failing");
    c.Method<&Game::Blinker::Plain>("Plain");
    c.Method<&Game::Blinker::Outer>("Outer");
    c.Method<&Game::Blinker::Inner>("Inner");
    c.Method<&Game::Blinker::TakeDouble>("TakeDouble");
    c.Method<&Game::Blinker::TakeFloat>("TakeFloat");
    c.Method<&Game::Blinker::TakeInt>("TakeInt");
    c.Method<&Game::Blinker::TakeString>("TakeString");
    c.Method<&Game::Blinker::TakeObject>("TakeObject");
    c.Method<&Game::Blinker::TakeVec>("TakeVec");
    c.Method<&Game::Blinker::TakeRecorder>("TakeRecorder");
}
// The script side's converting call by name: records what it was asked to do.
namespace QuarnEngine
{
// Receives calls by name whose argument the native side could not convert. It only records the
// request, so the log shows which route a call took.
class SetupCoroutine : public scripting::ScriptObject
{
public:
    static scripting::Value InvokeMember(scripting::Value target, std::string name, scripting::Value argument)
    {
        // A missing target adds ":no target" to the entry, so a lost instance would make the
        // comparison fail.
        ScriptCallLog().push_back("InvokeMember:" + name + ":" + argument.ToString() + (target.GetObject() != nullptr ? "" : ":no target"));
        return scripting::Value();
    }
};
}
SCRIPT_REGISTER_CLASS(QuarnEngine::SetupCoroutine, "QuarnEngine.dll", "QuarnEngine", "SetupCoroutine")
{
    c.Method<&QuarnEngine::SetupCoroutine::InvokeMember>("InvokeMember");
}
// No base is named here, and that is what makes the script type come out as an invalid base.
SCRIPT_REGISTER_CLASS(Game::NotAScript, "Game.dll", "Game", "NotAScript") { c.Method<&Game::NotAScript::Update>("Update"); }
SCRIPT_REGISTER_CLASS(Game::Doomed, "Game.dll", "Game", "Doomed")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::Doomed::Update>("Update");
    c.Method<&Game::Doomed::Die>("Die");
}
SCRIPT_REGISTER_CLASS(Game::Culler, "Game.dll", "Game", "Culler")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::Culler::Update>("Update");
}
// Registers the struct's fields, so that code going through registered fields can reach the
// reference inside.
SCRIPT_REGISTER_CLASS(Game::PartnerLink, "Game.dll", "Game", "PartnerLink")
{
    c.Field("other", &Game::PartnerLink::other);
    c.Field("strength", &Game::PartnerLink::strength);
}
SCRIPT_REGISTER_CLASS(Game::Partner, "Game.dll", "Game", "Partner")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::Partner::Awake>("Awake");
    // All three fields that can hold a reference are registered, along with the plain number that
    // must survive when they are emptied.
    c.Field("partner", &Game::Partner::partner);
    c.Field("link", &Game::Partner::link);
    c.Field("anything", &Game::Partner::anything);
    c.Field("weight", &Game::Partner::weight);
}
SCRIPT_REGISTER_CLASS(Game::ThrowingUpdate, "Game.dll", "Game", "ThrowingUpdate")
{
    c.Base<Game::Recorder>();
    c.Method<&Game::ThrowingUpdate::Update>("Update");
}

namespace
{
using Log = std::vector<std::string>;

// Looks the class up by its registered name, so a spelling that differs from the registration does
// not find it.
const scripting::ScriptClass* GameClass(const char* name) { return FindClassInAssemblies("Game.dll", "Game", name); }

class ScriptBehaviourLifecycle : public ScriptComponentTest
{
};

TEST_F(ScriptBehaviourLifecycle, CallsArriveInOrderAcrossFramesAndDestruction)
{
    GameObject* hero = MakeGameObject("Hero");
    // Adding the script to an active object wakes and enables it at once, while Start is put off
    // until the first step or frame.
    ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("Lifecycle")), "A");
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Awake", "A:OnEnable"}));
    EXPECT_TRUE(behaviour->DidAwake());
    EXPECT_FALSE(behaviour->DidStart());

    ScriptCallLog().clear();
    // The fixed step comes first here, so Start has to run ahead of FixedUpdate. The frame after
    // it must not run Start again.
    FixedStep();
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));

    ScriptCallLog().clear();
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Update", "A:LateUpdate"}));

    ScriptCallLog().clear();
    behaviour->SetEnabled(false);
    // Runs while the component is off, so any update call would show up between OnDisable and
    // OnEnable.
    Frame();
    behaviour->SetEnabled(true);
    EXPECT_EQ(ScriptCallLog(), (Log{"A:OnDisable", "A:OnEnable"}));

    ScriptCallLog().clear();
    // An enabled component is disabled before it is destroyed. The pointers to it are not used
    // after this.
    DestroyObjectChecked(hero, false);
    EXPECT_EQ(ScriptCallLog(), (Log{"A:OnDisable", "A:OnDestroy"}));
    Frame();
    EXPECT_EQ(ScriptCallLog().size(), 2u);
}

TEST_F(ScriptBehaviourLifecycle, UpdatesFollowExecutionOrder)
{
    GameObject* hero = MakeGameObject("Hero");
    // Added late-first so insertion order alone would give the wrong answer.
    AddScript(*hero, MakeScript(GameClass("OnlyUpdate"), 50), "Late");
    AddScript(*hero, MakeScript(GameClass("DerivedUpdate"), -100), "Early");
    AddScript(*hero, MakeScript(GameClass("Lifecycle"), 0), "Middle");
    ScriptCallLog().clear();
    // The orders are -100, 0 and 50, so Update goes Early, Middle, Late. Start still precedes
    // every Update, and LateUpdate follows all of them.
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"Middle:Start", "Early:DerivedUpdate", "Middle:Update", "Late:Update", "Middle:LateUpdate"}));
}

TEST_F(ScriptBehaviourLifecycle, JoinsOnlyTheListsOfMethodsItHas)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* onlyUpdate = AddScript(*hero, MakeScript(GameClass("OnlyUpdate")), "U");
    ScriptBehaviour* none = AddScript(*hero, MakeScript(GameClass("NoUpdates")), "N");
    // A linked node means the component sits in that manager's list. Joining only where a method
    // exists keeps the walk free of components with nothing to call.
    EXPECT_TRUE(onlyUpdate->GetUpdateNode().IsLinked());
    EXPECT_FALSE(onlyUpdate->GetFixedUpdateNode().IsLinked());
    EXPECT_FALSE(onlyUpdate->GetLateUpdateNode().IsLinked());
    EXPECT_FALSE(none->GetUpdateNode().IsLinked());
    EXPECT_FALSE(none->GetFixedUpdateNode().IsLinked());
    EXPECT_FALSE(none->GetLateUpdateNode().IsLinked());
    onlyUpdate->SetEnabled(false);
    EXPECT_FALSE(onlyUpdate->GetUpdateNode().IsLinked());
}

TEST_F(ScriptBehaviourLifecycle, StartRunsOnceWhenUpdateComesFirst)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("Lifecycle")), "A");
    ScriptCallLog().clear();
    // The update walk runs before any delayed-call pass: its catch-up runs Start.
    GetBehaviourManager().Update();
    // The put-off Start call may still be due in this pass, so it has to notice that Start has
    // already run.
    m_Calls->Update(kRunAtFrameStart | kRunAfterUpdate | kRunAfterFixedStep);
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Start", "A:Update"}));
    EXPECT_TRUE(behaviour->DidStart());
}

TEST_F(ScriptBehaviourLifecycle, DisabledInStoredDataAwakesWithoutEnable)
{
    GameObject* hero = MakeGameObject("Hero");
    // Built step by step instead of through AddScript, because the enabled flag must be off before
    // the component is attached and loaded.
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    LabelInstance(behaviour->GetInstanceID(), "A");
    behaviour->SetScript(PPtr<ScriptAsset>(MakeScript(GameClass("Lifecycle"))->GetInstanceID()));
    behaviour->SetEnabled(false);
    hero->AttachComponent(behaviour);
    // Loading is what triggers Awake. It runs for a disabled component too, but OnEnable does not
    // follow.
    behaviour->PostLoad(kPostLoadCreated);
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Awake"}));
    ScriptCallLog().clear();
    // Enabling calls OnEnable straight away, while Start still waits for the frame.
    behaviour->SetEnabled(true);
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST_F(ScriptBehaviourLifecycle, ThrowingAwakeDisablesTheBehaviour)
{
    LogCapture capture;
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("ThrowingAwake")), "T");
    // An exception in Awake switches the component off. It never joins the update list, and
    // OnEnable is skipped, which is why the log stays empty.
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->GetUpdateNode().IsLinked());
    Frame();
    EXPECT_TRUE(ScriptCallLog().empty());
}

TEST_F(ScriptBehaviourLifecycle, InactiveGameObjectDefersAwakeUntilActivation)
{
    GameObject* hero = MakeGameObject("Hero");
    // Switched off before the script is added, so the component is created without being woken.
    hero->SetActive(false);
    AddScript(*hero, MakeScript(GameClass("Lifecycle")), "A");
    EXPECT_TRUE(ScriptCallLog().empty());
    hero->SetActive(true);
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Awake", "A:OnEnable"}));
    ScriptCallLog().clear();
    // Deactivation is reported as OnDisable. Nothing is destroyed, so OnDestroy must not appear.
    hero->SetActive(false);
    EXPECT_EQ(ScriptCallLog(), (Log{"A:OnDisable"}));
}

TEST_F(ScriptBehaviourLifecycle, InvalidClassLeavesNoInstanceAndWarns)
{
    LogCapture capture;
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScriptOfClass(*hero, GameClass("NotAScript"), "X");
    // The component itself exists and can be asked for its script type; only the script instance
    // is missing.
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetScriptType(), kScriptTypeInvalidBase);
    EXPECT_EQ(capture.Count("The class named 'Game.NotAScript' is not derived from ScriptBehaviour or ScriptableObject!"), 1u);
    Frame();
    EXPECT_TRUE(ScriptCallLog().empty());
}

TEST_F(ScriptBehaviourLifecycle, DestroyingItselfInsideOnDestroyIsRefused)
{
    LogCapture capture;
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("Lifecycle")), "A");
    behaviour->OnBeforeDestroy();
    // The second call finds the component already marked as destroyed and logs the refusal instead
    // of running the steps again. That is why the message is counted exactly once.
    behaviour->OnBeforeDestroy();
    EXPECT_EQ(capture.Count("DestroyImmediate should not be called on the same game object when destroying a ScriptBehaviour"), 1u);
    // The object model asks the hooks before destroying a component twice.
    ASSERT_NE(GetScriptComponentHooks(), nullptr);
    EXPECT_TRUE(GetScriptComponentHooks()->IsMarkedDestroyed(*behaviour));
}

TEST_F(ScriptBehaviourLifecycle, AnInstanceLetGoInsideItsOwnCallLivesUntilTheCallReturns)
{
    struct Case
    {
        Game::Doomed::Way way;
        Log duringFrame;
        Log nextFrame;
    };
    // In every case "gone" must come last in the frame. An earlier one would mean the instance was
    // destroyed while its own method was still using it.
    const Case cases[] = {
        {Game::Doomed::kDestroyGameObject, {"D:Update", "D:used after", "D:gone"}, {}},
        {Game::Doomed::kDestroyInNestedCall, {"D:Update", "D:Die", "D:used after", "D:gone"}, {}},
        // The new script's instance is the one called from then on.
        {Game::Doomed::kTakeAnotherScript, {"D:Update", "D:used after", "D:gone"}, {"D:Update"}},
    };
    // Shared by all the cases, though only the last one takes it as its new script.
    Game::Doomed::s_Replacement = MakeScript(GameClass("OnlyUpdate"));
    for (const Case& c : cases)
    {
        Game::Doomed::s_Way = c.way;
        GameObject* hero = MakeGameObject("Hero");
        ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("Doomed")), "D");
        // Taken now because two of the cases destroy the component, after which the pointer may
        // not be read.
        const int32_t id = behaviour->GetInstanceID();
        ScriptCallLog().clear();
        Frame();
        EXPECT_EQ(ScriptCallLog(), c.duringFrame) << c.way;
        ScriptCallLog().clear();
        Frame();
        EXPECT_EQ(ScriptCallLog(), c.nextFrame) << c.way;
        // Only the case that swaps scripts leaves the component alive, and the id lookup tells so
        // without touching the pointer. The label belongs to the component, so the new class still
        // logs as D.
        if (InstanceIDMapFind(id) != nullptr)
        {
            EXPECT_EQ(behaviour->GetScriptClass(), GameClass("OnlyUpdate")) << c.way;
            DestroyObjectChecked(hero, false);
        }
    }
}

// Components that never woke never ran OnDestroy, where scripts let go of one another: their objects
// going away must not leave them keeping each other alive (LeakSanitizer finds what is left).
TEST_F(ScriptBehaviourLifecycle, ComponentsThatNeverWokeLetGoOfEachOtherWhenTheirObjectsGo)
{
    struct Case
    {
        const char* label;
        void (*link)(Game::Partner& a, Game::Partner& b);
    };
    // The cycles are built from a direct reference, from a struct field together with an object
    // field, and from objects that refer to themselves.
    const Case cases[] = {
        {"through reference fields", [](Game::Partner& a, Game::Partner& b) { a.partner = &b, b.partner = &a; }},
        {"through a struct and an object field",
         [](Game::Partner& a, Game::Partner& b) { a.link.other = &b, b.anything = scripting::Value(Ref<scripting::ScriptObject>(&a)); }},
        {"each through itself", [](Game::Partner& a, Game::Partner& b) { a.partner = &a, b.link.other = &b; }},
    };
    for (const Case& c : cases)
    {
        // On inactive objects: Awake is still to come.
        GameObject* first = MakeGameObject("First");
        GameObject* second = MakeGameObject("Second");
        first->SetActive(false);
        second->SetActive(false);
        // Plain pointers do not keep the instances alive, so only the components and the links
        // made below do.
        auto* a = dynamic_cast<Game::Partner*>(AddScriptOfClass(*first, GameClass("Partner"), "A")->GetInstance());
        auto* b = dynamic_cast<Game::Partner*>(AddScriptOfClass(*second, GameClass("Partner"), "B")->GetInstance());
        ASSERT_TRUE(a != nullptr && b != nullptr) << c.label;
        c.link(*a, *b);
        a->weight = 2.0f;
        // Something alive still holds the first one: it outlives its object, comparing equal to null,
        // and keeps what is not a reference.
        Ref<Game::Partner> kept(a);
        ScriptCallLog().clear();
        DestroyObjectChecked(first, false);
        DestroyObjectChecked(second, false);
        // Destroying the first object empties A's fields, and destroying the second releases B,
        // which nothing else holds. A stays because of the extra reference.
        EXPECT_EQ(ScriptCallLog(), (Log{"B:gone"})) << c.label;
        // The script object still exists but its native component is gone, and the engine's own
        // comparison treats that as null.
        EXPECT_FALSE(QuarnEngine::Object::OperatorBool(kept)) << c.label;
        EXPECT_EQ(kept->weight, 2.0f) << c.label;
        // This is the last reference to A. Had B or A itself kept one, the note would not appear
        // here.
        kept = nullptr;
        EXPECT_EQ(ScriptCallLog(), (Log{"B:gone", "A:gone"})) << c.label;
    }

    // Once woken, letting go is the scripts' own business in OnDestroy: fields stay as they are.
    GameObject* woken = MakeGameObject("Woken");
    auto* awake = dynamic_cast<Game::Partner*>(AddScriptOfClass(*woken, GameClass("Partner"), "W")->GetInstance());
    ASSERT_NE(awake, nullptr);
    Ref<Game::Partner> keptAwake(awake);
    // A link to itself made after Awake, which the destruction below is expected to leave in
    // place.
    awake->partner = awake;
    DestroyObjectChecked(woken, false);
    EXPECT_EQ(keptAwake->partner.Get(), awake);
    // Breaks the cycle by hand. Without this the instance would keep itself alive after the test.
    keptAwake->partner = nullptr;
}

TEST_F(ScriptBehaviourLifecycle, ComponentsTakenOutDuringTheWalkAreNotCalled)
{
    GameObject* first = MakeGameObject("First");
    GameObject* second = MakeGameObject("Second");
    AddScript(*first, MakeScript(GameClass("Culler")), "C");
    ScriptBehaviour* disabled = AddScript(*first, MakeScript(GameClass("OnlyUpdate")), "Off");
    AddScript(*second, MakeScript(GameClass("OnlyUpdate")), "Dead");
    AddScript(*first, MakeScript(GameClass("OnlyUpdate")), "Last");
    // An ordinary frame with nothing to take out, so that the change below happens in a walk that
    // is already under way in the usual way.
    Frame();
    ScriptCallLog().clear();

    // Both targets come after the Culler in the list and before Last. The walk therefore has to
    // skip two neighbours that vanish and still reach the one after them.
    Game::Culler::s_Disable = disabled;
    Game::Culler::s_Destroy = second;
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"C:Update", "Last:Update"}));
    ScriptCallLog().clear();
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"C:Update", "Last:Update"}));
    ScriptCallLog().clear();
    // Enabling joins the list anew at its end, so Off now runs after Last although it was added
    // before it.
    disabled->SetEnabled(true);
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"C:Update", "Last:Update", "Off:Update"}));
}

TEST_F(ScriptBehaviourLifecycle, UpdateExceptionsAreLoggedAndReportedAndTheFrameGoesOn)
{
    struct Unhandled
    {
        // A plain function with a context pointer, which here is the vector that collects the
        // descriptions.
        static void Catch(std::exception_ptr exception, void* self)
        {
            static_cast<std::vector<scripting::ExceptionInfo>*>(self)->push_back(scripting::DescribeException(exception));
        }
    };
    std::vector<scripting::ExceptionInfo> unhandled;
    scripting::AddUnhandledExceptionHandler(&Unhandled::Catch, &unhandled);
    GameObject* hero = MakeGameObject("Hero");
    AddScript(*hero, MakeScript(GameClass("ThrowingUpdate")), "T");
    AddScript(*hero, MakeScript(GameClass("OnlyUpdate")), "Next");
    // The exception is logged in both rounds. The setting decides only whether the handler hears
    // of it as well.
    for (const bool report : {true, false})
    {
        SetReportUnhandledScriptExceptions(report);
        unhandled.clear();
        ScriptCallLog().clear();
        LogCapture capture;
        Frame();
        // Next comes after the throwing component in the walk, so its entry shows that one failure
        // does not end the frame.
        EXPECT_EQ(ScriptCallLog(), (Log{"T:Update", "Next:Update"})) << report;
        ASSERT_EQ(capture.entries.size(), 1u) << report;
        EXPECT_EQ(capture.entries[0].type, kLogTypeException);
        EXPECT_NE(capture.entries[0].message.find("update broke"), std::string::npos) << capture.entries[0].message;
        ASSERT_EQ(unhandled.size(), report ? 1u : 0u);
        if (report)
        {
            EXPECT_EQ(unhandled[0].className, "System.InvalidOperationException");
            EXPECT_EQ(unhandled[0].stackTrace, "  at Game.ThrowingUpdate.Update ()");
        }
    }
    SetReportUnhandledScriptExceptions(true);
    // The handler was given the address of a local vector, so it has to be removed before the test
    // returns.
    scripting::RemoveUnhandledExceptionHandler(&Unhandled::Catch, &unhandled);
}

TEST_F(ScriptBehaviourLifecycle, AChangeBetweenSteadyFramesThatLeavesTheListsIsSeenByTheNextFrame)
{
    // Steady frames are walked from the managers' kept calls; these changes touch no list.
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("OnlyUpdate")), "A");
    AddScript(*hero, MakeScript(GameClass("OnlyUpdate")), "B");
    // Runs two equal frames, so that the second can be walked from calls kept by the first, and
    // leaves the log empty.
    const auto steadyFrames = [&] {
        for (int i = 0; i < 2; ++i)
        {
            ScriptCallLog().clear();
            Frame();
            EXPECT_EQ(ScriptCallLog(), (Log{"A:Update", "B:Update"}));
        }
        ScriptCallLog().clear();
    };
    steadyFrames();

    // The instance let go by its wrapper is not called; bound again, it is.
    EngineObjectWrapper* wrapper = AsEngineObjectWrapper(behaviour->GetInstance());
    ASSERT_NE(wrapper, nullptr);
    // Cuts the script object's link to its component while the component stays enabled and in the
    // list. Only a check made during the walk can notice this.
    SetWrapperCachedPtr(wrapper, nullptr);
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Update"}));
    // With the link restored, A is called again in its old place before B, so it never left the
    // list.
    SetWrapperCachedPtr(wrapper, behaviour);
    steadyFrames();

    // Another script's instance is the one called (the component joins again, after B).
    behaviour->SetScript(PPtr<ScriptAsset>(MakeScript(GameClass("DerivedUpdate"))->GetInstanceID()));
    // The label stays A because the component is the same one; only the class behind it has
    // changed.
    ScriptCallLog().clear();
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Update", "A:DerivedUpdate"}));
}

class ScriptAssetCaches : public ScriptComponentTest
{
};

TEST_F(ScriptAssetCaches, SignatureRulesFillOrEmptyTheEntries)
{
    LogCapture capture;
    ScriptAsset* bad = MakeScript(GameClass("BadSignatures"));
    ScriptAssetCache* cache = bad->GetCache();
    ASSERT_NE(cache, nullptr);
    // Bad method signatures do not make the class itself unusable: it is still a component type,
    // with the affected entries left empty.
    EXPECT_EQ(cache->scriptType, kScriptTypeBehaviour);
    EXPECT_EQ(cache->GetMethod(kScriptMethodUpdate), nullptr);
    EXPECT_EQ(cache->GetMethod(kScriptMethodAwake), nullptr);
    EXPECT_EQ(capture.Count("Script error (BadSignatures): Update() can not take parameters."), 1u);
    EXPECT_EQ(capture.Count("Script error (BadSignatures): Awake() can not be a coroutine."), 1u);
    EXPECT_EQ(capture.Count("Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be ignored."),
              1u);

    ScriptAsset* start = MakeScript(GameClass("CoroutineStart"));
    EXPECT_EQ(start->GetCache()->GetMethod(kScriptMethodStart), nullptr);
    // The coroutine form is kept in an entry of its own, so the caller knows to start it as a
    // coroutine and not just call it.
    EXPECT_NE(start->GetCache()->GetMethod(kScriptMethodCoroutineStart), nullptr);

    ScriptAsset* derived = MakeScript(GameClass("DerivedUpdate"));
    // The base has an Update as well, so the declaring class shows which of the two was stored.
    EXPECT_EQ(derived->GetCache()->GetMethod(kScriptMethodUpdate)->GetDeclaringClass(), GameClass("DerivedUpdate"));

    ScriptAsset* plain = MakeScript(GameClass("NotAScript"));
    EXPECT_EQ(plain->GetScriptType(), kScriptTypeInvalidBase);
    // A class that cannot be a component gets a cache without any method entries, even though it
    // has an Update.
    EXPECT_TRUE(plain->GetCache()->methods.empty());
}

namespace
{
// A script asset as the first stored version wrote it: the assembly named by an identifier.
struct StoredScriptAssetVersion1
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "ScriptAsset"; }

    std::string m_Name = "Stored";
    int32_t m_ExecutionOrder = 3;
    std::string m_ClassName = "Mover";
    std::string m_Namespace = "Game";
    std::string m_AssemblyIdentifier;
};

// Writes the fields in the order and with the alignment of the old layout. The type tree is
// generated from the same function, so the tree and the bytes agree.
template<class TransferFunction>
void StoredScriptAssetVersion1::Transfer(TransferFunction& transfer)
{
    // Marks the data as version 1, which tells the reader that it carries an assembly identifier
    // where an assembly name is now expected.
    transfer.SetFieldVersion(1);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_Namespace, "m_Namespace");
    transfer.Align();
    transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(StoredScriptAssetVersion1)
} // namespace

TEST_F(ScriptAssetCaches, FirstVersionAssemblyIdentifiersBecomeAssemblyNames)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // The two special identifiers set the assembly and also replace the stored namespace "Game".
    // Any other is wrapped, so "CSharp" becomes "Assembly - CSharp.dll", and the namespace is
    // kept.
    const Case cases[] = {
        {"Quarn Engine Special", "QuarnEngine.dll", "QuarnEngine"},
        {"Quarn Editor Special", "QuarnEditor.dll", "QuarnEditor"},
        {"CSharp", "Assembly - CSharp.dll", "Game"},
        {"", "Assembly - .dll", "Game"},
    };
    for (const Case& c : cases)
    {
        StoredScriptAssetVersion1 stored;
        stored.m_AssemblyIdentifier = c.identifier;
        TypeTree tree;
        GenerateTypeTree(stored, tree);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(stored, bytes));
        // Starts without a class, so the names checked below can only come from the data that is
        // read.
        ScriptAsset* script = MakeScript(nullptr);
        // Read by field name through the tree, since the stored layout differs from the present
        // one and could not be matched by position.
        ASSERT_TRUE(ReadObjectByNameFromVector(*script, bytes, tree)) << c.identifier;
        EXPECT_EQ(script->GetAssemblyName(), c.assembly) << c.identifier;
        EXPECT_EQ(script->GetNamespace(), c.nameSpace) << c.identifier;
        EXPECT_EQ(script->GetScriptClassName(), "Mover") << c.identifier;
        EXPECT_EQ(script->GetExecutionOrder(), 3) << c.identifier;
    }
}

TEST_F(ScriptAssetCaches, OneCachePerClassKeptWhileAnyHolderRemains)
{
    ScriptAsset* first = MakeScript(GameClass("OnlyUpdate"));
    ScriptAsset* second = MakeScript(GameClass("OnlyUpdate"));
    ScriptAssetCache* cache = first->GetCache();
    ASSERT_EQ(cache, second->GetCache());
    // Copied out while the cache is alive, because the final lookup happens after the cache has
    // been let go.
    const uint32_t key = cache->keyHash;
    EXPECT_EQ(FindScriptCache(key), cache);
    DestroyObjectNow(first);
    // One holder is gone, but the second asset still needs the cache, so it has to remain
    // findable.
    EXPECT_EQ(FindScriptCache(key), cache);
    EXPECT_EQ(second->GetScriptClassName(), "OnlyUpdate");
    DestroyObjectNow(second);
    EXPECT_EQ(FindScriptCache(key), nullptr);
}

// Script assets take caches on the loading thread while the main thread takes and lets go of others:
// each side gets the class's one cache, and what both took is let go of entirely.
struct CacheChurn
{
    // Two classes, so that the threads both compete for the same cache and work on different ones
    // at the same moment.
    const scripting::ScriptClass* classes[2] = {};
    // Each thread has its own counter and the test reads both after the join, so a plain int is
    // enough.
    int wrongClass = 0;
    Thread thread;

    static void* Run(void* self)
    {
        static_cast<CacheChurn*>(self)->Churn();
        return nullptr;
    }
    void Churn()
    {
        for (int i = 0; i < 10000; ++i)
        {
            const scripting::ScriptClass* wanted = classes[i % 2];
            // Every round takes one reference and gives it back. Between rounds a cache may
            // therefore drop to no holders and have to be made anew, which is where the two
            // threads can collide.
            ScriptAssetCache* cache = CreateScriptAssetCache(wanted, nullptr);
            // Must be read before Release, after which the cache may no longer exist.
            if (cache->scriptClass != wanted)
                ++wrongClass;
            cache->Release();
        }
    }
};

TEST_F(ScriptAssetCaches, TakenAndLetGoOnTwoThreadsAtOnce)
{
    CacheChurn loading;
    CacheChurn main;
    loading.classes[0] = main.classes[0] = GameClass("OnlyUpdate");
    loading.classes[1] = main.classes[1] = GameClass("DerivedUpdate");
    uint32_t keys[2] = {};
    ScriptAssetCache* before[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ScriptAssetCache* cache = CreateScriptAssetCache(main.classes[i], nullptr);
        keys[i] = cache->keyHash;
        cache->Release();
        // Looked up after the release, so this is null unless something else already holds the
        // cache. Comparing with it later works in either case.
        before[i] = FindScriptCache(keys[i]);
    }

    loading.thread.StartThread(&CacheChurn::Run, &loading);
    // Runs the same loop on this thread while the loading thread is busy with its own.
    main.Churn();
    loading.thread.Join(false);

    EXPECT_EQ(loading.wrongClass, 0);
    EXPECT_EQ(main.wrongClass, 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(FindScriptCache(keys[i]), before[i]) << "every reference taken was given back";
}

TEST(ScriptTypeMessages, NamesTheClassOrUnknown)
{
    // The abstract and generic messages quote the class name, while the one for a missing script
    // ignores the name it is given.
    const struct
    {
        int32_t type;
        const char* name;
        const char* expected;
    } cases[] = {
        {kScriptTypeBehaviour, "A", ""},
        {kScriptTypeNotInitialized, "", "The class named 'Unknown' is not yet initialized!"},
        {kScriptTypeAbstract, "Ns.A", "The class named 'Ns.A' is abstract. The script class can't be abstract!"},
        {kScriptTypeGeneric, "G", "The class named 'G' is generic. Generic ScriptBehaviours are not supported!"},
        {kScriptTypeNoClass, "A", "The referenced script on this Behaviour is missing!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptTypeErrorMessage(c.type, c.name), c.expected) << c.type;
}
}

namespace
{
class ScriptCoroutines : public ScriptComponentTest
{
protected:
    // Blinker has no Awake, OnEnable or Start, so the log is still empty when a test starts its
    // first coroutine.
    ScriptBehaviour* MakeBlinker()
    {
        GameObject* hero = MakeGameObject("Hero");
        return AddScript(*hero, MakeScript(GameClass("Blinker")), "B");
    }
};

TEST_F(ScriptCoroutines, StartByNameResumesAfterUpdateOnLaterFrames)
{
    ScriptBehaviour* behaviour = MakeBlinker();
    scripting::Value three(int32_t(3));
    // The first step runs inside this call, which is why Blink0 is logged before any frame.
    Coroutine* running = StartCoroutineByName(*behaviour, "Blink", &three);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Blink0"}));
    // A step scheduled in this frame never runs in this frame.
    m_Calls->Update(kRunAfterUpdate);
    EXPECT_EQ(ScriptCallLog().size(), 1u);
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Blink0", "B:Blink1"}));
    // The first of these two frames logs Blink2, and the second only lets the loop end. No note
    // comes with it, but the coroutine is finished afterwards.
    Frame();
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Blink0", "B:Blink1", "B:Blink2"}));
    // The owner's list and the pending calls are checked separately, because a finished coroutine
    // must leave both.
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(ScriptCoroutines, StartedFromEnumeratorHonoursWaits)
{
    ScriptBehaviour* behaviour = MakeBlinker();
    auto* blinker = static_cast<Game::Blinker*>(behaviour->GetInstance());
    // Both enumerators are kept in named values for the whole test, as the start calls get only
    // the bare object.
    const scripting::Value wait(blinker->Wait(0.25f));
    const scripting::Value fixed(blinker->Fixed());
    ASSERT_NE(StartCoroutineManaged(*behaviour, wait.GetObject()), nullptr);
    ASSERT_NE(StartCoroutineManaged(*behaviour, fixed.GetObject()), nullptr);
    ScriptCallLog().clear();
    // The wait is 0.25 s and a frame is 0.1 s. It is therefore not over at 0.2 s and ends in the
    // third frame, at 0.3 s.
    Frame(); // 0.1 s
    Frame(); // 0.2 s
    EXPECT_TRUE(ScriptCallLog().empty());
    // A wait for the fixed step is not ended by ordinary frames, so only this call resumes it.
    FixedStep();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Fixed-after"}));
    Frame(); // 0.3 s
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Fixed-after", "B:Wait-after"}));
}

TEST_F(ScriptCoroutines, EndingOrFailingCoroutinesLeaveNothingBehind)
{
    LogCapture capture;
    ScriptBehaviour* behaviour = MakeBlinker();
    // The body has run, as the log shows later, but a coroutine that ends in its first step gives
    // no handle.
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Immediate", nullptr), nullptr);
    scripting::Value three(int32_t(3));
    // A method that returns no enumerator runs and starts nothing; the int converts to its float.
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Plain", &three), nullptr);
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Missing", nullptr), nullptr);
    EXPECT_EQ(capture.Count("Coroutine 'Missing' couldn't be started!"), 1u);
    ASSERT_NE(StartCoroutineByName(*behaviour, "Failing", nullptr), nullptr);
    // The second step throws in this frame. The coroutine is then dropped like a finished one,
    // with no step left to run.
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Immediate", "B:Plain30", "B:Failing-1"}));
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(ScriptCoroutines, CallsByNameConvertTheArgumentByParameterKind)
{
    LogCapture capture;
    ScriptBehaviour* behaviour = MakeBlinker();
    Game::Vec vec;
    vec.x = 1.0f;
    vec.y = 2.0f;
    // A script object that is not a Recorder, for the case where an object argument does not fit
    // the parameter.
    auto probe = scripting::MakeRef<Game::Probe>();
    // Conversions to int cut off the fraction, so 2.9 gives 2 and -2.9 gives -2, and a value out
    // of range such as 1e20 stops at 2147483647. Text, bool and 64-bit values are not converted to
    // numbers here and go to the script side.
    const struct
    {
        const char* method;
        scripting::Value argument;
        const char* expected;
    } cases[] = {
        {"TakeDouble", scripting::Value(int32_t(3)), "B:Double3.00"},
        {"TakeDouble", scripting::Value(1.5f), "B:Double1.50"},
        {"TakeFloat", scripting::Value(2.25), "B:Float2.25"},
        {"TakeFloat", scripting::Value(int32_t(-4)), "B:Float-4.00"},
        {"TakeInt", scripting::Value(2.9f), "B:Int2"},
        {"TakeInt", scripting::Value(-2.9), "B:Int-2"},
        {"TakeInt", scripting::Value(1e20), "B:Int2147483647"},
        {"TakeInt", scripting::Value(int32_t(5)), "B:Int5"},
        {"TakeString", scripting::Value("hi"), "B:Stringhi"},
        {"TakeObject", scripting::Value(int32_t(3)), "B:Object3"},
        {"TakeVec", scripting::Value::FromStruct(scripting::ClassOf<Game::Vec>(), &vec), "B:Vec1.0,2.0"},
        {"TakeRecorder", scripting::Value(behaviour->GetInstance()), "B:Recorder"},
        // No conversion fits: the script side converts.
        {"TakeInt", scripting::Value("7"), "InvokeMember:TakeInt:7"},
        {"TakeInt", scripting::Value(int64_t(5)), "InvokeMember:TakeInt:5"},
        {"TakeDouble", scripting::Value(true), "InvokeMember:TakeDouble:True"},
        {"TakeString", scripting::Value(int32_t(3)), "InvokeMember:TakeString:3"},
        {"TakeVec", scripting::Value(int32_t(1)), "InvokeMember:TakeVec:1"},
        {"TakeRecorder", scripting::Value(probe.Get()), "InvokeMember:TakeRecorder:Game.Probe"},
    };
    for (const auto& c : cases)
    {
        ScriptCallLog().clear();
        // None of these methods returns an enumerator, so the result is null even though each call
        // was made.
        EXPECT_EQ(StartCoroutineByName(*behaviour, c.method, &c.argument), nullptr);
        EXPECT_EQ(ScriptCallLog(), (Log{c.expected})) << c.method << " " << c.argument.ToString();
    }
    // The text after the stream operator is evaluated only when the check fails, so the first
    // entry is never read from an empty list.
    EXPECT_TRUE(capture.entries.empty()) << capture.entries[0].message;
}

TEST_F(ScriptCoroutines, StopByNameAndDeactivationEndThem)
{
    ScriptBehaviour* behaviour = MakeBlinker();
    scripting::Value many(int32_t(100));
    ASSERT_NE(StartCoroutineByName(*behaviour, "Blink", &many), nullptr);
    ASSERT_NE(StartCoroutineByName(*behaviour, "Blink", &many), nullptr);
    // Both coroutines carry the same name, and one call ends them both, not just the first that is
    // found.
    StopCoroutineByName(*behaviour, "Blink");
    // Both pending steps are cancelled, and with them the last references of both records.
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
    ScriptCallLog().clear();
    Frame();
    EXPECT_TRUE(ScriptCallLog().empty());

    ASSERT_NE(StartCoroutineByName(*behaviour, "Blink", &many), nullptr);
    ScriptCallLog().clear();
    // Update calls stop here, but the coroutine goes on, because its steps depend on the game
    // object being active and not on the component's flag.
    behaviour->SetEnabled(false);
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Blink1"})); // disabling does not stop it
    behaviour->GetGameObject().SetActive(false);
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Blink1"}));
}

TEST_F(ScriptCoroutines, WaiterResumesInTheStepTheOtherFinishes)
{
    ScriptBehaviour* behaviour = MakeBlinker();
    ASSERT_NE(StartCoroutineByName(*behaviour, "Outer", nullptr), nullptr);
    // Starting Outer runs it up to its yield, and on the way starts Inner, which also runs to its
    // first yield. Both notes are thus made before any frame.
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Outer-1", "B:Inner-1"}));
    Frame();
    // Inner ends in this frame and resumes Outer within the same step, so Outer does not wait for
    // another frame.
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Outer-1", "B:Inner-1", "B:Inner-2", "B:Outer-2"}));
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);

    // Stopping the waiter: the other one finishes later without resuming it.
    ScriptCallLog().clear();
    ASSERT_NE(StartCoroutineByName(*behaviour, "Outer", nullptr), nullptr);
    // Inner was started from an enumerator by Outer and is not stopped by this name, so it still
    // runs to its end.
    StopCoroutineByName(*behaviour, "Outer");
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Outer-1", "B:Inner-1", "B:Inner-2"}));
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
}

TEST_F(ScriptCoroutines, InactiveGameObjectCannotStartOne)
{
    LogCapture capture;
    ScriptBehaviour* behaviour = MakeBlinker();
    behaviour->GetGameObject().SetActive(false);
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Blink", nullptr), nullptr);
    // A separate message from the one for an unknown method. The method is not entered at all, so
    // no first step is logged.
    EXPECT_EQ(capture.Count("Coroutine 'Blink' couldn't be started because the the game object 'Hero' is inactive!"), 1u);
    EXPECT_TRUE(ScriptCallLog().empty());
}

TEST_F(ScriptCoroutines, StartWrittenAsCoroutineRunsAsOne)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("CoroutineStart")), "S");
    // The put-off Start call begins the coroutine in this frame. Its next step waits for the
    // following frame, although a pass after the update is still to come.
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"S:Start-1"}));
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"S:Start-1", "S:Start-2"}));
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
}

TEST_F(ScriptCoroutines, DestroyingTheOwnerDropsPendingSteps)
{
    ScriptBehaviour* behaviour = MakeBlinker();
    scripting::Value many(int32_t(100));
    ASSERT_NE(StartCoroutineByName(*behaviour, "Blink", &many), nullptr);
    // The owner goes away with its game object, so the pending step must be cancelled before it
    // could resume into a destroyed component.
    DestroyObjectChecked(&behaviour->GetGameObject(), false);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"B:Blink0"}));
}

class ScriptComponentObjectModel : public ScriptComponentTest
{
};

TEST_F(ScriptComponentObjectModel, FindDescribeAndInstantiateSeeTheScript)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptAsset* lifecycle = MakeScript(GameClass("Lifecycle"), 7);
    ScriptAsset* onlyUpdate = MakeScript(GameClass("OnlyUpdate"));
    // Added before the Lifecycle component, so a search by base class meets it first.
    ScriptBehaviour* derived = AddScriptOfClass(*hero, GameClass("DerivedUpdate"), "D");
    ScriptBehaviour* life = AddScript(*hero, lifecycle, "L");

    // A query for a base script class finds the derived script component first.
    EXPECT_EQ(FindComponentOfClassOrScript(*hero, ClassIDs::ScriptBehaviour, onlyUpdate), derived);
    EXPECT_EQ(FindComponentOfClassOrScript(*hero, ClassIDs::ScriptBehaviour, lifecycle), life);
    // The description gives the object's name followed by the full script class name.
    EXPECT_EQ(DescribeObject(life), "Hero (Game.Lifecycle)");
    EXPECT_EQ(GetScriptComponentHooks()->GetExecutionOrder(*life), 7);

    ScriptCallLog().clear();
    Object* copy = CopyObject(*hero);
    ASSERT_NE(copy, nullptr);
    Own(copy);
    auto* copyObject = static_cast<GameObject*>(copy);
    ScriptBehaviour* copiedLife = nullptr;
    // Keeps the last script component in the copy that refers to a script asset, which is the
    // Lifecycle one here because it was added last.
    for (int32_t i = 0; i < copyObject->GetComponentCount(); ++i)
        if (auto* s = dynamic_cast<ScriptBehaviour*>(copyObject->GetComponentAt(i)); s != nullptr && s->GetScript().GetInstanceID() != 0)
            copiedLife = s;
    ASSERT_NE(copiedLife, nullptr);
    EXPECT_EQ(copiedLife->GetScript().GetInstanceID(), lifecycle->GetInstanceID());
    ASSERT_NE(copiedLife->GetInstance(), nullptr);
    // The copy shares the script asset but must have an instance of its own, or both components
    // would act on the same script fields.
    EXPECT_NE(copiedLife->GetInstance(), life->GetInstance());
    EXPECT_EQ(copiedLife->GetScriptClass(), GameClass("Lifecycle"));
    size_t awakes = 0;
    // The copies have other ids and so other labels, which is why only the end of each entry is
    // compared. Of the copied scripts only Lifecycle has an Awake, so one is expected.
    for (const std::string& entry : ScriptCallLog())
        awakes += entry.ends_with(":Awake") ? 1 : 0;
    EXPECT_EQ(awakes, 1u);
}

// The 2D physics module as the script bridge sees it: it makes a collision object of each record.
class ConvertingPhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void Interpolate() override {}
    scripting::Ref<scripting::ScriptObject> ConvertCollision2D(const ContactRecord2D& record) override
    {
        // Keeps only the address, so a test can check that the very record it sent has arrived.
        // The content is not looked at.
        converted.push_back(&record);
        return scripting::MakeRef<Game::Probe>();
    }
    // The interface requires the remaining methods, but no test here depends on their results.
    bool RaycastTry(const Ray&, int32_t, RaycastHit2D&, float) override { return false; }
    GameObject* GetHitGameObject(const RaycastHit2D&) override { return nullptr; }
    std::vector<const ContactRecord2D*> converted;
};

TEST_F(ScriptBehaviourLifecycle, ACollision2DArgumentIsMadeByThe2DPhysicsModule)
{
    GameObject* hero = MakeGameObject("Hero");
    AddScriptOfClass(*hero, GameClass("CollisionReceiver"), "C");
    // The module pointer is global and the replacement lives on this stack, so the previous one
    // has to be put back.
    IPhysics2D* previous = GetIPhysics2D();
    ConvertingPhysics2D physics;
    // A zeroed, aligned block used only for its address, as the converting module above never
    // reads the record.
    alignas(8) unsigned char record[256] = {};
    MessagePayload data;
    // The type tells the receiver how to treat the pointer, so the two must be set together.
    data.type = kMessageParameterCollision2D;
    data.pointer = record;

    SetIPhysics2D(nullptr);
    ScriptCallLog().clear();
    // The method is called even though no collision could be made, which the note for null
    // confirms.
    hero->SendMessageToComponents(EngineMessages::OnCollisionEnter2D, data);
    EXPECT_EQ(ScriptCallLog(), (Log{"C:null"})) << "without the module the argument is null";

    SetIPhysics2D(&physics);
    ScriptCallLog().clear();
    hero->SendMessageToComponents(EngineMessages::OnCollisionEnter2D, data);
    // Restored before the checks, because a failed ASSERT returns at once and would leave the
    // global pointing at a destroyed local.
    SetIPhysics2D(previous);
    EXPECT_EQ(ScriptCallLog(), (Log{"C:Collision2D"}));
    ASSERT_EQ(physics.converted.size(), 1u);
    EXPECT_EQ(static_cast<const void*>(physics.converted[0]), static_cast<const void*>(record)) << "the record sent";
}

TEST_F(ScriptBehaviourLifecycle, DisabledBehavioursGetOnlyMessagesMeantForAllAndAMessageMethodMayBeACoroutine)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScript(*hero, MakeScript(GameClass("MessageReceiver")), "M");
    MessagePayload none;
    const struct
    {
        bool enabled;
        Log expected;
    } cases[] = {
        {true, {"M:OnWillRenderObject", "M:OnBecameVisible"}},
        {false, {"M:OnBecameVisible"}},
    };
    // OnWillRenderObject reaches the component only while it is enabled, but OnBecameVisible
    // arrives in both states.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.enabled);
        behaviour->SetEnabled(c.enabled);
        ScriptCallLog().clear();
        hero->SendMessageToComponents(EngineMessages::OnWillRenderObject, none);
        hero->SendMessageToComponents(EngineMessages::OnBecameVisible, none);
        EXPECT_EQ(ScriptCallLog(), c.expected);
    }

    behaviour->SetEnabled(true);
    Frame();
    ScriptCallLog().clear();
    MessagePayload paused;
    paused.type = kMessageParameterBool;
    paused.boolValue = true;
    // The method runs to its first yield during the send, so the first note is there as soon as
    // this call returns.
    hero->SendMessageToComponents(EngineMessages::OnApplicationPause, paused);
    EXPECT_EQ(ScriptCallLog(), (Log{"M:Pause-1:paused"}));
    EXPECT_NE(behaviour->m_CoroutineFirst, nullptr) << "the method's enumerator runs on as a coroutine";
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"M:Pause-1:paused", "M:Pause-2"}));
    EXPECT_EQ(behaviour->m_CoroutineFirst, nullptr);
}

// The binding an animation curve drives a script component's enabled flag through: only the value curve
// "m_Enabled" binds, as a boolean; a value within 0.001 of zero switches the component off.
TEST_F(ScriptBehaviourLifecycle, AnAnimatedEnabledFlagSwitchesTheComponentOffNearZeroOnly)
{
    const ScriptBehaviourPropertyBinding binding;
    // The name has to match exactly, including its capital letter and without a suffix, and a
    // curve of object references is refused even under the right name.
    const struct
    {
        const char* attribute;
        bool reference;
        bool accepted;
    } names[] = {
        {"m_Enabled", false, true},
        {"m_Enabled", true, false},
        {"m_enabled", false, false},
        {"m_Enabled.x", false, false},
    };
    for (const auto& n : names)
    {
        GenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(n.attribute, n.reference, generic), n.accepted) << n.attribute << " " << n.reference;
    }

    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScriptOfClass(*hero, GameClass("Lifecycle"), "L");
    GenericBinding generic;
    ASSERT_TRUE(binding.GenerateBinding("m_Enabled", false, generic));
    BoundProperty bound;
    EXPECT_EQ(binding.BindValue(*behaviour, generic, bound), IAnimationBinding::kBindBool);
    // Binding does not fill in the target here, so it is set by hand before the values are written
    // through it.
    bound.target = behaviour;
    // The distance from zero counts, not the sign: -0.5 switches the component on, while 0.0005
    // and -0.0005 switch it off. 0.002 is already far enough away.
    const struct
    {
        float value;
        bool enabled;
    } values[] = {{1.0f, true}, {0.0005f, false}, {0.002f, true}, {0.0f, false}, {-0.0005f, false}, {-0.5f, true}};
    for (const auto& v : values)
    {
        SCOPED_TRACE(v.value);
        binding.SetFloatValue(bound, v.value);
        EXPECT_EQ(behaviour->GetEnabled(), v.enabled);
        // Reading returns the flag as 1 or 0 and not the number written, so 0.002 comes back as 1.
        EXPECT_EQ(binding.GetFloatValue(bound), v.enabled ? 1.0f : 0.0f);
    }
    // The last value written was -0.5, so the component is on at this point and has to stay so.
    binding.SetPPtrValue(bound, hero->GetInstanceID());
    EXPECT_TRUE(behaviour->GetEnabled()) << "an object-reference write does nothing";
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);

    // Made only where the animation module is: the test program has none.
    EXPECT_EQ(GetScriptBehaviourPropertyBinding(), nullptr);
}

// A component drawn before its first frame catches up on Start first; an inactive one is not called.
TEST_F(ScriptBehaviourLifecycle, OnRenderObjectRunsStartFirstWhenItHasNotRunAndSkipsInactiveObjects)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScriptOfClass(*hero, GameClass("RenderObjectStarter"), "R");
    ScriptCallLog().clear();
    // Called directly before any frame has passed, so Start has not run and must be caught up
    // first.
    behaviour->CallOnRenderObject();
    EXPECT_EQ(ScriptCallLog(), (Log{"R:Start", "R:OnRenderObject"}));
    ScriptCallLog().clear();
    behaviour->CallOnRenderObject();
    // The Start call put off when the component was added may still come due in this frame, and
    // must then do nothing.
    Frame();
    EXPECT_EQ(ScriptCallLog(), (Log{"R:OnRenderObject"})) << "Start runs once";
    hero->SetActive(false);
    ScriptCallLog().clear();
    // The method itself checks whether the object is active, since this call does not go through
    // any list that would leave the component out.
    behaviour->CallOnRenderObject();
    EXPECT_TRUE(ScriptCallLog().empty());
}
}
