/*
 * Registers the probe classes with the script runtime under one test library and supplies
 * LoadTestOwner's construction, object access and variable lookup. The two task classes also
 * declare their task base, which the plain settings object does without.
 */
#include "TreeLoadingTestSupport.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"

namespace
{
constexpr scripting::ScriptLibrary kTreeLoadingTestLibrary{"Quarn.BehaviourTree.TestTasks.dll", "Quarn.BehaviourTree.TestTasks"};
}

LoadTestOwner::LoadTestOwner() : source(scripting::MakeRef<Quarn::BehaviourTree::TreeSource>(this)), object(MakeStandInGameObject(7)) {}

scripting::Ref<QuarnEngine::Object> LoadTestOwner::OwnerObject()
{
    return object;
}

scripting::Ref<Quarn::BehaviourTree::SharedVariable> LoadTestOwner::FindVariable(const std::string& name)
{
    // An unforced load comes first, so a lookup on a source that was given data but not yet loaded
    // still finds the stored variables.
    source->LoadStoredForm(false, nullptr);
    return source->FindVariable(name);
}

SCRIPT_REGISTER_DECLARED_CLASS(BehaviourTreeTests::LoadProbeSettings, kTreeLoadingTestLibrary, "LoadProbeSettings", LOAD_PROBE_SETTINGS_FIELDS) {}

SCRIPT_REGISTER_DECLARED_CLASS(BehaviourTreeTests::LoadProbeAction, kTreeLoadingTestLibrary, "LoadProbeAction", LOAD_PROBE_ACTION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
}

SCRIPT_REGISTER_DECLARED_CLASS(BehaviourTreeTests::LoadProbeComposite, kTreeLoadingTestLibrary, "LoadProbeComposite", LOAD_PROBE_COMPOSITE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
}
