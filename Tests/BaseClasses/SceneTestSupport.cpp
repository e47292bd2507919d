/*
 * Implements the scene fixture and its recording components: message handlers and overridden
 * callbacks append text to one global log in the order they run, and tests take that log out to
 * compare it. Optional global hooks let a test act in the middle of a callback. Setup makes sure
 * the classes are registered before objects are made; teardown drops the hooks, then destroys the
 * objects and waits for pending deletions.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Log.h"

std::vector<std::string> g_SceneEvents;
std::function<void(Component&)> g_OnProbeDeactivate;
std::function<void(Component&)> g_OnProbeLayersChanged;
std::function<void(Component&)> g_OnProbePostLoad;

QUARN_IMPLEMENT_OBJECT_CLASS(ProbeComponent, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(TransformListener, kConcreteClass);

void RegisterSceneTestClasses()
{
    RegisterNativeClass_ProbeComponent();
    RegisterNativeClass_TransformListener();
}

namespace
{
// The cast is unchecked, so these handlers may be registered for component classes only.
const char* NameOf(Object* receiver)
{
    return static_cast<Component*>(receiver)->GetName();
}

// A handler is not told which message it serves, so the definition is a template parameter and
// each instantiation is its own function with the name built in.
template<const MessageDefinition& Message>
void RecordMessage(Object* receiver, int32_t, MessagePayload&)
{
    g_SceneEvents.push_back(std::string(Message.name) + " " + NameOf(receiver));
}

void RecordTransformChanged(Object* receiver, int32_t, MessagePayload& data)
{
    g_SceneEvents.push_back(FormatToString("OnTransformChanged %s 0x%x", NameOf(receiver), data.intValue));
}

void LayersChanged(Object* receiver, int32_t, MessagePayload&)
{
    // Recorded before the hook runs, unlike in PostLoad and Deactivate, so whatever the hook
    // causes is listed after this entry.
    g_SceneEvents.push_back(std::string("OnLayersChanged ") + NameOf(receiver));
    if (g_OnProbeLayersChanged)
        g_OnProbeLayersChanged(*static_cast<Component*>(receiver));
}
}

void RegisterSceneTestMessageHandlers()
{
    using namespace EngineMessages;
    const int32_t probe = ProbeComponent::kClassID;
    RegisterClassMessageHandler(probe, OnBeforeTransformParentChanged, &RecordMessage<OnBeforeTransformParentChanged>, 0);
    RegisterClassMessageHandler(probe, OnTransformParentChanged, &RecordMessage<OnTransformParentChanged>, 0);
    RegisterClassMessageHandler(probe, OnTransformChildrenChanged, &RecordMessage<OnTransformChildrenChanged>, 0);
    RegisterClassMessageHandler(probe, OnLayersChanged, &LayersChanged, 0);
    // The handler reads intValue, hence the integer parameter type; the handlers above ignore the
    // payload and pass 0.
    RegisterClassMessageHandler(TransformListener::kClassID, OnTransformChanged, &RecordTransformChanged, kMessageParameterInt);
}

void ProbeComponent::PostLoad(int32_t loadMode)
{
    Component::PostLoad(loadMode);
    if (g_OnProbePostLoad)
        g_OnProbePostLoad(*this);
    g_SceneEvents.push_back(FormatToString("PostLoad %s %d", GetName(), loadMode));
}

void ProbeComponent::Deactivate(int32_t reason)
{
    if (g_OnProbeDeactivate)
        g_OnProbeDeactivate(*this);
    g_SceneEvents.push_back(FormatToString("Deactivate %s %d", GetName(), reason));
}

void SceneTest::SetUp()
{
    EnsureTestClassesRegistered();
    g_SceneEvents.clear();
}

void SceneTest::TearDown()
{
    // Destroying objects can still reach the probes' callbacks, and a hook may hold references to
    // locals of the finished test body.
    g_OnProbeDeactivate = nullptr;
    g_OnProbeLayersChanged = nullptr;
    g_OnProbePostLoad = nullptr;
    DestroyAllLiveObjects();
    // A hierarchy the test destroyed is freed on the deletion thread: it is done before the next test
    // counts the destructors that run.
    WaitForBatchDeletes();
    g_SceneEvents.clear();
}

GameObject* SceneTest::Make(const char* name, Transform* parent, Extra extra, bool active)
{
    auto* gameObject = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    auto* transform = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    // The Transform goes in first, so it is component 0 and a probe or listener is component 1;
    // tests rely on these indices.
    gameObject->AttachComponent(transform);
    if (extra != kNoExtra)
    {
        const int32_t classID = extra == kListener ? TransformListener::kClassID : ProbeComponent::kClassID;
        gameObject->AttachComponent(static_cast<Component*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault)));
    }
    if (parent != nullptr)
        transform->SetParent(parent, kLocalPositionStays);
    if (active)
        gameObject->Activate();
    // Drops everything recorded so far, including earlier events the test has not taken yet.
    g_SceneEvents.clear();
    return gameObject;
}

std::vector<std::string> SceneTest::TakeEvents()
{
    std::vector<std::string> events;
    events.swap(g_SceneEvents);
    return events;
}
