// The navigation-mesh agent's bindings called through the binding table.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/NavMeshAgentBindings.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/NavMeshAgent.h"

namespace
{
namespace navb = navmesh_bindings;

// Calls the agent's natives the way script code reaches them: each is looked up by name in the
// binding table, then called with a script wrapper as the receiver. The fixture builds a script
// manager that knows the engine assembly, and MakeAgent supplies an agent on a fresh game object.
// Teardown destroys that object before the manager. The tests cover name lookup, the exception
// raised for null or destroyed receivers, and the answers of an agent that was never placed on a
// mesh.
class NavMeshAgentBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // The script class is found by name once the manager knows the engine's assembly.
        [[maybe_unused]] volatile auto keepAgentClass = &QuarnEngine::NavMeshAgent::Stop;
        // The fixture creates the manager itself and keeps the raw pointer, so TearDown has to
        // destroy it.
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }
    void TearDown() override
    {
        // Null when the test made no agent, or destroyed it itself and cleared the pointer.
        if (m_GameObject != nullptr)
            DestroyObjectChecked(m_GameObject, false);
        // The manager goes last, so it still exists while the agent's object is being destroyed.
        DestroyObjectNow(m_Manager);
    }
    // Call this at most once per test: the fixture remembers a single object, and a second call
    // would overwrite the pointer TearDown relies on.
    NavMeshAgent& MakeAgent()
    {
        m_GameObject = CreateGameObject("Walker", "Transform", "NavMeshAgent", nullptr);
        // The cast is unchecked. It is valid because the lookup asks for this exact class and the
        // component was named in the creation call above.
        return *static_cast<NavMeshAgent*>(m_GameObject->FindComponentExactClass(ClassIDs::NavMeshAgent));
    }

    GameObject* m_GameObject = nullptr;
    ScriptManager* m_Manager = nullptr;
};
} // namespace

// A name must lead to the same native whether or not it carries its parameter list.
TEST_F(NavMeshAgentBindings, ScriptSignaturesResolveToTheRegisteredNatives)
{
    const struct
    {
        const char* registered;
        const char* signature;
    } pairs[] = {
        {"QuarnEngine.NavMeshAgent::INTERNAL_CALL_SetDestination",
         "QuarnEngine.NavMeshAgent::INTERNAL_CALL_SetDestination(QuarnEngine.NavMeshAgent,QuarnEngine.Vector3&)"},
        {"QuarnEngine.NavMeshAgent::INTERNAL_get_destination", "QuarnEngine.NavMeshAgent::INTERNAL_get_destination(QuarnEngine.Vector3&)"},
        {"QuarnEngine.NavMeshAgent::get_stoppingDistance", "QuarnEngine.NavMeshAgent::get_stoppingDistance()"},
        {"QuarnEngine.NavMeshAgent::INTERNAL_get_velocity", "QuarnEngine.NavMeshAgent::INTERNAL_get_velocity(QuarnEngine.Vector3&)"},
        {"QuarnEngine.NavMeshAgent::INTERNAL_set_velocity", "QuarnEngine.NavMeshAgent::INTERNAL_set_velocity(QuarnEngine.Vector3&)"},
        {"QuarnEngine.NavMeshAgent::get_remainingDistance", "QuarnEngine.NavMeshAgent::get_remainingDistance()"},
        {"QuarnEngine.NavMeshAgent::get_pathPending", "QuarnEngine.NavMeshAgent::get_pathPending()"},
        {"QuarnEngine.NavMeshAgent::StopInternal", "QuarnEngine.NavMeshAgent::StopInternal()"},
        {"QuarnEngine.NavMeshAgent::Resume", "QuarnEngine.NavMeshAgent::Resume()"},
        {"QuarnEngine.NavMeshAgent::set_speed", "QuarnEngine.NavMeshAgent::set_speed(System.Single)"},
        {"QuarnEngine.NavMeshAgent::set_angularSpeed", "QuarnEngine.NavMeshAgent::set_angularSpeed(System.Single)"},
    };
    for (const auto& pair : pairs)
    {
        // Checked for null first, because two failed lookups would compare equal below and hide a
        // missing registration. EXPECT rather than ASSERT lets the loop go on to report the other
        // pairs.
        const void* registered = scripting::ResolveInternalCall(pair.registered);
        EXPECT_NE(registered, nullptr) << pair.registered;
        EXPECT_EQ(scripting::ResolveInternalCall(pair.signature), registered) << pair.signature;
    }
}

TEST_F(NavMeshAgentBindings, NullOrDestroyedAgentsRaiseTheNullReference)
{
    using NRE = System::NullReferenceException;
    NavMeshAgent& agent = MakeAgent();
    // The wrapper has to be obtained while the agent is alive, since it is made from the native
    // object.
    scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(&agent);
    ASSERT_NE(wrapper, nullptr);
    // Holds a reference across the destruction, so the wrapper can still be passed as a receiver
    // once its agent is gone.
    scripting::Ref<scripting::ScriptObject> kept(wrapper);
    DestroyObjectChecked(m_GameObject, false);
    // Cleared so that TearDown does not destroy the same object a second time.
    m_GameObject = nullptr;

    // A valid argument, so the receiver is the one thing wrong with the calls below.
    Vector3f vector(1.0f, 2.0f, 3.0f);
    // The bindings have different signatures. Each lambda fixes the other arguments and leaves
    // just the receiver open, so one loop can run them all.
    const std::vector<std::pair<const char*, std::function<void(scripting::ScriptObject*)>>> calls = {
        {"SetDestination", [&](scripting::ScriptObject* self) {
             ResolvedBinding<navb::AgentSetDestination>("QuarnEngine.NavMeshAgent::INTERNAL_CALL_SetDestination")(self, &vector);
         }},
        {"destination", [&](scripting::ScriptObject* self) {
             ResolvedBinding<navb::AgentGetVector>("QuarnEngine.NavMeshAgent::INTERNAL_get_destination")(self, &vector);
         }},
        {"stoppingDistance", [](scripting::ScriptObject* self) {
             ResolvedBinding<navb::AgentGetFloat>("QuarnEngine.NavMeshAgent::get_stoppingDistance")(self);
         }},
        {"velocity", [&](scripting::ScriptObject* self) {
             ResolvedBinding<navb::AgentGetVector>("QuarnEngine.NavMeshAgent::INTERNAL_get_velocity")(self, &vector);
         }},
        {"set velocity", [&](scripting::ScriptObject* self) {
             ResolvedBinding<navb::AgentSetVector>("QuarnEngine.NavMeshAgent::INTERNAL_set_velocity")(self, &vector);
         }},
        {"remainingDistance", [](scripting::ScriptObject* self) {
             ResolvedBinding<navb::AgentGetFloat>("QuarnEngine.NavMeshAgent::get_remainingDistance")(self);
         }},
        {"pathPending", [](scripting::ScriptObject* self) { ResolvedBinding<navb::AgentGetBool>("QuarnEngine.NavMeshAgent::get_pathPending")(self); }},
        {"StopInternal", [](scripting::ScriptObject* self) { ResolvedBinding<navb::AgentAction>("QuarnEngine.NavMeshAgent::StopInternal")(self); }},
        {"Resume", [](scripting::ScriptObject* self) { ResolvedBinding<navb::AgentAction>("QuarnEngine.NavMeshAgent::Resume")(self); }},
        {"speed", [](scripting::ScriptObject* self) { ResolvedBinding<navb::AgentSetFloat>("QuarnEngine.NavMeshAgent::set_speed")(self, 2.0f); }},
        {"angularSpeed", [](scripting::ScriptObject* self) {
             ResolvedBinding<navb::AgentSetFloat>("QuarnEngine.NavMeshAgent::set_angularSpeed")(self, 2.0f);
         }},
    };
    for (const auto& call : calls)
    {
        // The two bad receivers differ: here there is no wrapper at all, while the next call
        // passes a non-null wrapper whose native agent has been destroyed. A plain null check on
        // the argument would catch just the first.
        ExpectThrowsWithMessage<NRE>([&] { call.second(nullptr); }, "", call.first);
        ExpectThrowsWithMessage<NRE>([&] { call.second(kept.Get()); }, "", call.first);
    }
}

TEST_F(NavMeshAgentBindings, UnplacedAgentAnswersWithoutACrowd)
{
    NavMeshAgent& agent = MakeAgent();
    scripting::ScriptObject* self = GetOrCreateScriptingWrapper(&agent);
    ASSERT_NE(self, nullptr);
    const float infinity = std::numeric_limits<float>::infinity();
    // Starts at zero, so the infinities expected below can only come from the call. The same
    // variable then holds infinity when velocity is read, which proves that the zeros are written
    // too.
    Vector3f out(0.0f, 0.0f, 0.0f);
    ResolvedBinding<navb::AgentGetVector>("QuarnEngine.NavMeshAgent::INTERNAL_get_destination")(self, &out);
    EXPECT_EQ(out, Vector3f(infinity, infinity, infinity));
    ResolvedBinding<navb::AgentGetVector>("QuarnEngine.NavMeshAgent::INTERNAL_get_velocity")(self, &out);
    EXPECT_EQ(out, Vector3f(0.0f, 0.0f, 0.0f));
    // Capture starts after the getters, so the comparison below expects exactly one message, the
    // one from SetDestination.
    BindingsLogCapture log;
    const Vector3f target(1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(ResolvedBinding<navb::AgentSetDestination>("QuarnEngine.NavMeshAgent::INTERNAL_CALL_SetDestination")(self, &target));
    EXPECT_EQ(log.messages, std::vector<std::string>{"\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."});
    // Unlike SetDestination, the setters work without a mesh. The value is read back from the
    // native agent, so the check does not depend on a second binding.
    ResolvedBinding<navb::AgentSetFloat>("QuarnEngine.NavMeshAgent::set_speed")(self, 4.0f);
    EXPECT_FLOAT_EQ(agent.GetSpeed(), 4.0f);
    ResolvedBinding<navb::AgentSetFloat>("QuarnEngine.NavMeshAgent::set_angularSpeed")(self, 40.0f);
    EXPECT_FLOAT_EQ(agent.GetAngularSpeed(), 40.0f);
    // Nothing has set this value, so zero is what a new agent starts with.
    EXPECT_FLOAT_EQ(ResolvedBinding<navb::AgentGetFloat>("QuarnEngine.NavMeshAgent::get_stoppingDistance")(self), 0.0f);
}
