/*
 * Checks the link between a native object and its script wrapper from both ends: creation on
 * demand, lookup by instance ID, binding of an existing script object, and what remains once the
 * native side is destroyed. The alias below makes each test a ScriptManagerTest, so a freshly
 * loaded manager is in place. The last test covers records that are no engine objects and keep
 * their wrapper through a handle the caller stores.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/StrongHandles.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "ScriptingTestSupport.h"
#include "Scripts/Engine/Animation.h"

namespace
{
using ScriptingWrappers = ScriptManagerTest;

TEST_F(ScriptingWrappers, OneWrapperPerObjectUntilTheObjectGoes)
{
    WrapTarget* target = MakeNative<WrapTarget>();
    scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(target);
    ASSERT_NE(wrapper, nullptr);
    // No script class is registered for WrapTarget, so its wrapper falls back to the base Object.
    EXPECT_EQ(wrapper->GetClass(), scripting::ClassOf<QuarnEngine::Object>());
    EXPECT_EQ(GetOrCreateScriptingWrapper(target), wrapper);
    EXPECT_EQ(WrapperForInstanceID(target->GetInstanceID()), wrapper);
    EXPECT_EQ(GetWrapperCachedPtr(wrapper), target);
    const int32_t id = target->GetInstanceID();
    EXPECT_EQ(GetWrapperInstanceID(wrapper), id);

    // A second script object bound later loses to the first.
    scripting::Ref<QuarnEngine::Object> late = scripting::MakeRef<QuarnEngine::Object>();
    EXPECT_EQ(BindScriptingWrapper(late.Get(), target), wrapper);
    EXPECT_EQ(late->nativePtr, nullptr);

    // Holds the wrapper across the destruction. The native object gives up its handle then, and
    // without this reference the checks below could read a freed wrapper. The count of 1 proves
    // that this is the only reference left.
    scripting::Ref<scripting::ScriptObject> kept(wrapper);
    DestroyObjectNow(target);
    EXPECT_EQ(GetWrapperCachedPtr(kept.Get()), nullptr);
    EXPECT_EQ(GetWrapperInstanceID(kept.Get()), id);
    EXPECT_EQ(kept->GetRefCount(), 1) << "the destroyed object let go of its handle";
    EXPECT_EQ(WrapperForInstanceID(id), nullptr);
}

TEST_F(ScriptingWrappers, NullsAndScriptComponentsHaveNoWrapper)
{
    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);
    EXPECT_EQ(WrapperForInstanceID(0), nullptr);
    EXPECT_EQ(GetWrapperInstanceID(static_cast<const scripting::ScriptObject*>(nullptr)), 0);
    EXPECT_EQ(GetWrapperCachedPtr(static_cast<const scripting::ScriptObject*>(nullptr)), nullptr);
    scripting::Ref<Game::Probe> notAWrapper = scripting::MakeRef<Game::Probe>();
    EXPECT_EQ(GetWrapperInstanceID(notAWrapper.Get()), 0);

    // A script component gets no wrapper on demand, unlike WrapTarget. It returns null until a
    // script instance is bound to it.
    ScriptBehaviour* behaviour = MakeNative<ScriptBehaviour>();
    EXPECT_EQ(GetOrCreateScriptingWrapper(behaviour), nullptr);
    // Its script instance, bound when its script is, is its wrapper from then on.
    scripting::Ref<Game::Player> instance = scripting::MakeRef<Game::Player>();
    EXPECT_EQ(BindScriptingWrapper(instance.Get(), behaviour), instance.Get());
    EXPECT_EQ(GetOrCreateScriptingWrapper(behaviour), instance.Get());
    EXPECT_EQ(instance->objectId, behaviour->GetInstanceID());
    DestroyObjectNow(behaviour);
    EXPECT_EQ(instance->nativePtr, nullptr);

    WrapTarget* target = MakeNative<WrapTarget>();
    // Probe is a script object but no QuarnEngine::Object, so the binding is refused with null.
    EXPECT_EQ(BindScriptingWrapper(notAWrapper.Get(), target), nullptr);
    DestroyObjectNow(target);
}

TEST_F(ScriptingWrappers, NewWrappersTakeTheNearestBoundClass)
{
    struct Case
    {
        int32_t classID;
        const scripting::ScriptClass* scriptClass;
    };
    const Case cases[] = {
        {ClassIDs::Transform, scripting::ClassOf<QuarnEngine::Transform>()},
        {ClassIDs::GameObject, scripting::ClassOf<QuarnEngine::GameObject>()},
        {WrapTarget::kClassID, scripting::ClassOf<QuarnEngine::Object>()},
        {-7, nullptr},
    };
    for (const Case& c : cases)
    {
        scripting::Ref<scripting::ScriptObject> made = NewWrapperForClassID(c.classID);
        // An unknown class ID gives a null reference, which must not be dereferenced for its
        // class.
        EXPECT_EQ(made ? made->GetClass() : nullptr, c.scriptClass) << c.classID;
    }
}

TEST_F(ScriptingWrappers, RecordWrappersAreKeptByTheRecordsHandle)
{
    // Any address can serve as a record. The handle is read and written by the call: 0 asks for a
    // new wrapper, and the value stored back finds the same one next time.
    int record = 0;
    uint32_t handle = 0;
    const scripting::ScriptClass* stateClass = scripting::ClassOf<QuarnEngine::AnimationState>();
    scripting::ScriptObject* first = GetOrCreateRecordWrapper(&record, handle, stateClass);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(static_cast<ScriptingHandleObject*>(first)->handlePtr, &record);
    EXPECT_EQ(GetOrCreateRecordWrapper(&record, handle, stateClass), first);

    // A handle whose target is gone gets a new object.
    scripting::FreeManagedHandle(handle);
    // Not compared with first, because a new object may get the address of a freed one.
    scripting::ScriptObject* second = GetOrCreateRecordWrapper(&record, handle, stateClass);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(scripting::GetHandleTarget(handle), second);
    scripting::FreeManagedHandle(handle);

    // A class unfit for records yields null and leaves the handle at 0, so there is nothing to
    // free.
    uint32_t none = 0;
    EXPECT_EQ(GetOrCreateRecordWrapper(&record, none, scripting::ClassOf<QuarnEngine::Object>()), nullptr);
    EXPECT_EQ(none, 0u);
}
}
