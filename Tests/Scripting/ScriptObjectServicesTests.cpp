/*
 * Drives the services that scripts call on native objects: messages sent by name, delayed calls,
 * destruction, creation of scriptable objects, and searches by type or name. The script classes at
 * the top push a line into one shared call log when they are called, mostly as "label:method", and
 * the tests compare that log with an exact sequence. Labels are tied to instance IDs, so an object
 * is labelled before its calls or search results are checked. Tests with several steps clear the
 * log between them, and Frame advances time so that delayed calls and delayed destruction take
 * place.
 */
#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "ScriptComponentTestSupport.h"

namespace Game
{
// Receives the messages of most tests. Note is a helper that is left out of the registration
// below, which lists the methods that can be called by name.
class Messenger : public QuarnEngine::ScriptBehaviour
{
public:
    void Note(const std::string& what) { ScriptCallLog().push_back(LabelOf(objectId) + ":" + what); }
    void Ping() { Note("Ping"); }
    void Hit(int32_t amount) { Note("Hit" + std::to_string(amount)); }
    void Vanish()
    {
        // Logged first, because the next lines destroy the game object that this script belongs
        // to.
        Note("Vanish");
        // The leading :: is needed: inside this class the plain name means the script-side base
        // class, not the native component.
        auto* self = dynamic_cast<::ScriptBehaviour*>(nativePtr);
        DestroyObjectChecked(&self->GetGameObject(), false);
    }
    void OnWillRenderObject() { Note("OnWillRenderObject"); }
    // Unlike OnWillRenderObject, this message also reaches a disabled script, which the
    // enabled-only test relies on.
    void OnBecameVisible() { Note("OnBecameVisible"); }
};
class Settings : public QuarnEngine::ScriptableObject
{
};
// Derives from Settings rather than directly from ScriptableObject, so a search for Settings must
// return Rules objects as well.
class Rules : public Settings
{
};
class Journal : public QuarnEngine::ScriptableObject
{
public:
    void Note(const std::string& what) { ScriptCallLog().push_back(LabelOf(objectId) + ":" + what); }
    void OnDisable() { Note("OnDisable"); }
    // Called after OnDisable when a scriptable object is about to be unloaded; logging both shows
    // their order.
    void OnDisableINTERNAL() { Note("OnDisableINTERNAL"); }
};
// Its first OnDisable destroys its own native object.
class BurningJournal : public QuarnEngine::ScriptableObject
{
public:
    void OnDisable()
    {
        // The flag is set before the destruction starts, so if destroying the object calls
        // OnDisable again, that inner call returns at once instead of destroying twice. On the
        // first call exchange yields false and the body runs.
        if (std::exchange(burning, true))
            return;
        ScriptCallLog().push_back("burn");
        DestroyObjectNow(nativePtr);
    }
    // Logs without a label, since by then the native object may be gone.
    void OnDisableINTERNAL() { ScriptCallLog().push_back("OnDisableINTERNAL"); }
    bool burning = false;
};
}

SCRIPT_REGISTER_CLASS(Game::Messenger, "Game.dll", "Game", "Messenger")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Game::Messenger::Ping>("Ping");
    c.Method<&Game::Messenger::Hit>("Hit");
    c.Method<&Game::Messenger::Vanish>("Vanish");
    c.Method<&Game::Messenger::OnWillRenderObject>("OnWillRenderObject");
    c.Method<&Game::Messenger::OnBecameVisible>("OnBecameVisible");
}
SCRIPT_REGISTER_CLASS(Game::Settings, "Game.dll", "Game", "Settings") { c.Base<QuarnEngine::ScriptableObject>(); }
// Names the direct base only; the link to ScriptableObject comes through the registration of
// Settings.
SCRIPT_REGISTER_CLASS(Game::Rules, "Game.dll", "Game", "Rules") { c.Base<Game::Settings>(); }
SCRIPT_REGISTER_CLASS(Game::Journal, "Game.dll", "Game", "Journal")
{
    c.Base<QuarnEngine::ScriptableObject>();
    c.Method<&Game::Journal::OnDisable>("OnDisable");
    c.Method<&Game::Journal::OnDisableINTERNAL>("OnDisableINTERNAL");
}
SCRIPT_REGISTER_CLASS(Game::BurningJournal, "Game.dll", "Game", "BurningJournal")
{
    c.Base<QuarnEngine::ScriptableObject>();
    c.Method<&Game::BurningJournal::OnDisable>("OnDisable");
    c.Method<&Game::BurningJournal::OnDisableINTERNAL>("OnDisableINTERNAL");
}

namespace
{
using Log = std::vector<std::string>;

// Adds shortcuts for looking up the classes registered above and for handing created objects to
// the base fixture.
class ScriptObjectServices : public ScriptComponentTest
{
protected:
    const scripting::ScriptClass* Messenger() { return FindClassInAssemblies("Game.dll", "Game", "Messenger"); }
    static const scripting::ScriptClass* GameClass(const char* name) { return FindClassInAssemblies("Game.dll", "Game", name); }
    // Wraps the class as a type value, the form in which the creators and searches by type take
    // their argument.
    static scripting::Value TypeOf(const char* name) { return scripting::Value::FromType(GameClass(name)); }
    // A scriptable object's native object, owned by the fixture.
    ScriptBehaviour* Own(scripting::ScriptObject* instance)
    {
        // A created instance is the managed side; the native object behind it is what needs an
        // owner.
        auto* native = dynamic_cast<ScriptBehaviour*>(GetWrapperCachedPtr(instance));
        // With no native object nothing is handed over and null is returned, so callers can assert
        // on the result.
        if (native != nullptr)
            ScriptComponentTest::Own(native);
        return native;
    }
    GameObject* Child(GameObject& parent, const char* name)
    {
        GameObject* child = MakeGameObject(name);
        QueryTransform(*child)->SetParent(QueryTransform(parent));
        return child;
    }
};

TEST_F(ScriptObjectServices, SendUpwardsAndBroadcastReachTheRightScripts)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* child = Child(*root, "Child");
    GameObject* grandchild = Child(*child, "Grandchild");
    AddScriptOfClass(*root, Messenger(), "R");
    AddScriptOfClass(*child, Messenger(), "C");
    AddScriptOfClass(*grandchild, Messenger(), "G");

    const scripting::Value five(int32_t(5));
    EXPECT_TRUE(SendMessageToScripts(*child, "Hit", &five));
    // A plain send stays on the one game object: neither the parent R nor the grandchild G is
    // called, and the value 5 arrives as Hit's argument.
    EXPECT_EQ(ScriptCallLog(), (Log{"C:Hit5"}));
    ScriptCallLog().clear();
    EXPECT_TRUE(SendMessageUpwardsToScripts(*grandchild, "Ping", nullptr));
    // The upward walk begins with the object itself and ends at the root.
    EXPECT_EQ(ScriptCallLog(), (Log{"G:Ping", "C:Ping", "R:Ping"}));
    ScriptCallLog().clear();
    EXPECT_TRUE(BroadcastMessageToScripts(*root, "Ping", nullptr));
    // A broadcast calls a parent before its children.
    EXPECT_EQ(ScriptCallLog(), (Log{"R:Ping", "C:Ping", "G:Ping"}));
    ScriptCallLog().clear();

    // False means that no script took the message.
    EXPECT_FALSE(SendMessageToScripts(*root, "Nobody", nullptr));
    child->SetActive(false);
    // The grandchild itself was not switched off, but an inactive parent makes it inactive too, so
    // nothing is delivered.
    EXPECT_FALSE(SendMessageToScripts(*grandchild, "Ping", nullptr));
    EXPECT_TRUE(ScriptCallLog().empty());
}

TEST_F(ScriptObjectServices, ReceiverThatDestroysItsGameObjectStopsTheWalk)
{
    GameObject* hero = MakeGameObject("Hero");
    AddScriptOfClass(*hero, Messenger(), "A");
    AddScriptOfClass(*hero, Messenger(), "B");
    // The result is true because A received the message. A's handler destroys the game object, so
    // the walk must stop before B.
    EXPECT_TRUE(SendMessageToScripts(*hero, "Vanish", nullptr));
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Vanish"}));
}

TEST_F(ScriptObjectServices, InvokeRunsByNameUntilCancelled)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScriptOfClass(*hero, Messenger(), "A");
    // A repeat interval this small is refused with an exception, and the count below shows that
    // nothing was queued before the throw.
    EXPECT_THROW(InvokeRepeatingByName(behaviour, "Ping", 0.0f, 0.000001f), std::exception);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    // An interval of 0 means a single call, here after 0.15 s; the next line queues one that
    // repeats every 0.1 s.
    InvokeRepeatingByName(behaviour, "Ping", 0.15f, 0.0f);
    InvokeRepeatingByName(behaviour, "Ping", 0.0f, 0.1f);
    // No call is queued under this name, so both stay.
    CancelInvokeByName(behaviour, "Pong");
    EXPECT_EQ(m_Calls->GetCallCount(), 2u);
    Frame(); // 0.1 s: the repeating one
    Frame(); // 0.2 s: both
    // One call in the first frame and two in the second make three.
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Ping", "A:Ping", "A:Ping"}));
    // The single call has already run and left the queue; this removes the repeating one, and a
    // further frame adds nothing to the log.
    CancelInvokeByName(behaviour, "Ping");
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    Frame();
    EXPECT_EQ(ScriptCallLog().size(), 3u);
}

TEST_F(ScriptObjectServices, DestroyWithoutDelayStopsBehavioursAtOnce)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* child = Child(*root, "Child");
    GameObject* grandchild = Child(*child, "Grandchild");
    ScriptBehaviour* own = AddScriptOfClass(*root, Messenger(), "R");
    ScriptBehaviour* childs = AddScriptOfClass(*child, Messenger(), "C");
    ScriptBehaviour* grandchilds = AddScriptOfClass(*grandchild, Messenger(), "G");
    // Read now, because the pointer must not be used once the frame below has destroyed the
    // object.
    const int32_t rootID = root->GetInstanceID();
    // Zero delay does not delete at once: the object can still be found until the next frame, but
    // the scripts on it and on its direct children are disabled right away.
    DestroyFromScript(rootID, 0.0f);
    EXPECT_FALSE(own->GetEnabled());
    EXPECT_FALSE(childs->GetEnabled());
    // The immediate stop reaches one level down only, so the grandchild's script stays enabled
    // until the hierarchy is destroyed.
    EXPECT_TRUE(grandchilds->GetEnabled());
    EXPECT_NE(InstanceIDMapFind(rootID), nullptr);
    Frame();
    EXPECT_EQ(InstanceIDMapFind(rootID), nullptr);
    DestroyFromScript(rootID, 0.0f); // gone: nothing happens
}

TEST_F(ScriptObjectServices, EngineMessagesRespectTheEnabledOnlyOption)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScriptOfClass(*hero, Messenger(), "A");
    behaviour->SetEnabled(false);
    MessagePayload payload;
    hero->SendMessageToComponents(EngineMessages::OnWillRenderObject, payload);
    hero->SendMessageToComponents(EngineMessages::OnBecameVisible, payload);
    behaviour->SetEnabled(true);
    hero->SendMessageToComponents(EngineMessages::OnWillRenderObject, payload);
    // While the script was disabled only OnBecameVisible arrived; OnWillRenderObject got through
    // once the script was enabled again.
    EXPECT_EQ(ScriptCallLog(), (Log{"A:OnBecameVisible", "A:OnWillRenderObject"}));
}

Log ServicesLabelsOf(scripting::ScriptObject* array)
{
    Log labels;
    // A distinct marker keeps a null result from passing for an empty array.
    if (array == nullptr)
        return {"<null>"};
    // Count and elements are read through the array class's own operations, so one helper serves
    // arrays of different element classes.
    const scripting::CollectionOps* ops = ManagedObjectClass(array)->GetCollectionOps();
    for (int32_t i = 0; i < ops->count(array); ++i)
        labels.push_back(LabelOf(GetWrapperInstanceID(ops->get(array, i).GetObject())));
    return labels;
}

TEST_F(ScriptObjectServices, ScriptableObjectCreators)
{
    // Creation by name needs a script asset for the class. Rules gets none here, and creating it
    // by type works all the same.
    MakeScript(GameClass("Settings"));
    MakeScript(Messenger());
    LogCapture log;

    scripting::ScriptObject* fromType = CreateScriptableObjectFromType(TypeOf("Rules"));
    ScriptBehaviour* native = Own(fromType);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetInstance(), fromType);
    // A scriptable object has a native ScriptBehaviour like a component, but no game object.
    EXPECT_EQ(native->GetGameObjectPtr(), nullptr);
    EXPECT_NE(native->GetInstanceID(), 0);
    EXPECT_EQ(ManagedObjectClass(fromType), GameClass("Rules"));
    EXPECT_EQ(CreateScriptableObjectFromType(scripting::Value()), nullptr);
    // A class that cannot be a script instance leaves no native object behind.
    const size_t before = FindObjectIDsOfClass(ClassIDs::ScriptBehaviour, nullptr, false);
    EXPECT_EQ(CreateScriptableObjectFromType(TypeOf("Probe")), nullptr);
    // With a null output list the call still returns the number of matches, so equal counts show
    // that the failed creation left nothing behind.
    EXPECT_EQ(FindObjectIDsOfClass(ClassIDs::ScriptBehaviour, nullptr, false), before);
    // Drops whatever the refused creation logged, so the emptiness check below speaks only for the
    // creation by name.
    log.entries.clear();

    scripting::ScriptObject* fromName = CreateScriptableObjectFromName("Settings");
    native = Own(fromName);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(ManagedObjectClass(fromName), GameClass("Settings"));
    EXPECT_EQ(native->GetScriptType(), 1);
    EXPECT_TRUE(log.entries.empty());

    struct Case
    {
        const char* name;
        const char* error;
    };
    // Two different failures: Nowhere has no script at all, while Messenger has one whose class
    // derives from ScriptBehaviour. The messages are compared word for word.
    const Case failures[] = {
        {"Nowhere", "Instance of Nowhere couldn't be created because there is no script with that name."},
        {"Messenger", "Instance of Messenger couldn't be created. The the script class needs to derive from ScriptableObject."},
    };
    for (const Case& c : failures)
    {
        const size_t before = FindObjectIDsOfClass(ClassIDs::ScriptBehaviour, nullptr, false);
        EXPECT_EQ(CreateScriptableObjectFromName(c.name), nullptr) << c.name;
        EXPECT_EQ(log.Count(c.error), 1u) << c.name;
        EXPECT_EQ(FindObjectIDsOfClass(ClassIDs::ScriptBehaviour, nullptr, false), before) << c.name;
    }
}

TEST_F(ScriptObjectServices, ScriptableObjectMadeWithNewGetsItsNativeObjectAndAWarning)
{
    LogCapture log;
    // The reference keeps the managed object alive for the whole test; it has no native object
    // until the next call.
    const scripting::Ref<scripting::ScriptObject> made = NewManagedObject(GameClass("Rules"));
    CreateNativeForScriptableObject(made.Get());
    ScriptBehaviour* native = Own(made.Get());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetInstance(), made.Get());
    // The message gives the full name first and the short name after "new".
    EXPECT_EQ(log.Count("Game.Rules must be instantiated using the ScriptableObject.CreateInstance method instead of new Rules."), 1u);
    CreateNativeForScriptableObject(made.Get()); // already has one: nothing happens
    // The second call must keep the existing native object and must not warn again, so the log
    // stays at one entry.
    EXPECT_EQ(GetWrapperCachedPtr(made.Get()), native);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(ScriptObjectServices, FindAllObjectsOfTypeFiltersByMode)
{
    // The results of these two calls are dropped; they are made so that the array classes for
    // Messenger and Settings exist before the searches return arrays of them.
    scripting::ClassOf<scripting::Array<scripting::Ref<Game::Messenger>>>();
    scripting::ClassOf<scripting::Array<scripting::Ref<Game::Settings>>>();
    GameObject* shown = MakeGameObject("Shown");
    GameObject* off = MakeGameObject("Off");
    AddScriptOfClass(*shown, Messenger(), "active");
    // On an active object, so only the hide flags can keep this script out of the live search.
    AddScriptOfClass(*shown, Messenger(), "hidden")->SetHideFlags(4);
    AddScriptOfClass(*off, Messenger(), "inactive");
    off->SetActive(false);
    LabelInstance(Own(CreateScriptableObjectFromType(TypeOf("Settings")))->GetInstanceID(), "scriptable");
    ScriptBehaviour* asset = Own(CreateScriptableObjectFromType(TypeOf("Rules")));
    LabelInstance(asset->GetInstanceID(), "asset");
    // A persistent object counts as an asset: the live search leaves it out and the full search
    // returns it.
    asset->SetPersistent(true);

    // The hidden script and the one on the inactive object are both left out.
    EXPECT_EQ(ServicesLabelsOf(FindAllObjectsOfType(TypeOf("Messenger"), kFindObjectsLiveInScene).Get()), (Log{"active"}));
    EXPECT_EQ(ServicesLabelsOf(FindAllObjectsOfType(TypeOf("Settings"), kFindObjectsLiveInScene).Get()), (Log{"scriptable"}));
    Log all = ServicesLabelsOf(FindAllObjectsOfType(TypeOf("Messenger"), kFindObjectsAll).Get());
    // The full search is not tested for order, so the labels are sorted before the comparison.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Log{"active", "hidden", "inactive"}));
    all = ServicesLabelsOf(FindAllObjectsOfType(TypeOf("Settings"), kFindObjectsAll).Get());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Log{"asset", "scriptable"}));
    // Put back before the fixture cleans up the object it owns.
    asset->SetPersistent(false);

    LogCapture log;
    // An empty type value and a class outside the engine hierarchy both give an empty reference,
    // each with its own message.
    EXPECT_FALSE(FindAllObjectsOfType(scripting::Value(), kFindObjectsAll));
    EXPECT_FALSE(FindAllObjectsOfType(TypeOf("Probe"), kFindObjectsAll));
    EXPECT_EQ(log.Count("FindAllObjectsOfType: Invalid Type"), 1u);
    EXPECT_EQ(log.Count("FindAllObjectsOfType: The type has to be derived from QuarnEngine.Object. Type is Probe."), 1u);
}

TEST_F(ScriptObjectServices, FindComponentByNameLooksAtNativeClassesFirst)
{
    MakeScript(Messenger());
    GameObject* hero = MakeGameObject("Hero");
    LabelInstance(QueryTransform(*hero)->GetInstanceID(), "transform");
    AddScriptOfClass(*hero, Messenger(), "M");
    AddScriptOfClass(*hero, GameClass("Player"), "P");
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // "Behaviour" names a native base class and yields the first script added, M. Player is found
    // by its full name but not by the short one; Messenger, which has a script asset made above,
    // is found by its short name. "GameObject" is no component, so nothing matches.
    const Case cases[] = {
        {"Transform", "transform"}, {"Behaviour", "M"}, {"Messenger", "M"}, {"Game.Player", "P"},
        {"Player", "null"},         {"", "null"},       {"GameObject", "null"},
    };
    for (const Case& c : cases)
    {
        scripting::ScriptObject* found = FindComponentByName(*hero, c.name);
        EXPECT_EQ(found == nullptr ? "null" : LabelOf(GetWrapperInstanceID(found)), c.expected) << c.name;
    }
}

TEST_F(ScriptObjectServices, UnloadAssetDeletesTheObject)
{
    // A null asset must be accepted and do nothing.
    UnloadAssetFromScript(nullptr);
    ScriptAsset* script = CreateScriptAssetForClass(Messenger());
    // The object is gone after the unload, so its ID is read first.
    const int32_t id = script->GetInstanceID();
    UnloadAssetFromScript(script);
    EXPECT_EQ(InstanceIDMapFind(id), nullptr);
}
}

TEST_F(ScriptObjectServices, ScriptableObjectsAreDisabledBeforeUnusedAssetsAreUnloaded)
{
    MakeScript(GameClass("Journal"));
    MakeScript(GameClass("BurningJournal"));
    ScriptBehaviour* journal = Own(CreateScriptableObjectFromName("Journal"));
    ASSERT_NE(journal, nullptr);
    LabelInstance(journal->GetInstanceID(), "J");
    // Creating the object may already have logged calls; only those made by the unload step should
    // be compared.
    ScriptCallLog().clear();
    // True tells the caller that the object still exists after its disable calls.
    EXPECT_TRUE(journal->WillUnloadScriptableObject());
    EXPECT_EQ(ScriptCallLog(), (Log{"J:OnDisable", "J:OnDisableINTERNAL"}));

    // A script component on a game object is not a scriptable object: nothing is called.
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* component = AddScriptOfClass(*hero, GameClass("Lifecycle"), "L");
    ScriptCallLog().clear();
    EXPECT_TRUE(component->WillUnloadScriptableObject());
    EXPECT_TRUE(ScriptCallLog().empty());

    // One that destroys itself while being disabled is reported gone and not called again.
    ScriptBehaviour* burning = Own(CreateScriptableObjectFromName("BurningJournal"));
    ASSERT_NE(burning, nullptr);
    // The script destroys its own native object during the call below, so the pointer cannot be
    // asked for its ID afterwards.
    const int32_t burningID = burning->GetInstanceID();
    ScriptCallLog().clear();
    // False means that the object is gone and the caller must not use the pointer any more.
    EXPECT_FALSE(burning->WillUnloadScriptableObject());
    EXPECT_EQ(InstanceIDMapFind(burningID), nullptr);
    EXPECT_EQ(ScriptCallLog().front(), "burn");
}
