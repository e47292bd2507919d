#include "StateMachineTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/ScriptingEnvironment.h"

namespace QuarnEngine
{
namespace
{
scripting::Ref<GUILayoutOption> StandInLayoutOption(const char* madeBy, scripting::Value value)
{
    scripting::Ref<GUILayoutOption> option = scripting::MakeRef<GUILayoutOption>();
    option->madeBy = madeBy;
    option->value = value;
    return option;
}
} // namespace

scripting::Ref<GUILayoutOption> GUILayout::FixedWidthOption(float value) { return StandInLayoutOption("FixedWidthOption", value); }
scripting::Ref<GUILayoutOption> GUILayout::FixedHeightOption(float value) { return StandInLayoutOption("FixedHeightOption", value); }
scripting::Ref<GUILayoutOption> GUILayout::MinWidthOption(float value) { return StandInLayoutOption("MinWidthOption", value); }
scripting::Ref<GUILayoutOption> GUILayout::MaxWidthOption(float value) { return StandInLayoutOption("MaxWidthOption", value); }
scripting::Ref<GUILayoutOption> GUILayout::MinHeightOption(float value) { return StandInLayoutOption("MinHeightOption", value); }
scripting::Ref<GUILayoutOption> GUILayout::MaxHeightOption(float value) { return StandInLayoutOption("MaxHeightOption", value); }
scripting::Ref<GUILayoutOption> GUILayout::StretchWidthOption(bool value) { return StandInLayoutOption("StretchWidthOption", value); }
scripting::Ref<GUILayoutOption> GUILayout::StretchHeightOption(bool value) { return StandInLayoutOption("StretchHeightOption", value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Material, "QuarnEngine.dll", "QuarnEngine", "Material")
{
    c.Base<QuarnEngine::Object>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::Texture, "QuarnEngine.dll", "QuarnEngine", "Texture")
{
    c.Base<QuarnEngine::Object>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::Texture2D, "QuarnEngine.dll", "QuarnEngine", "Texture2D")
{
    c.Base<QuarnEngine::Texture>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::AnimationCurve, "QuarnEngine.dll", "QuarnEngine", "AnimationCurve")
{
    c.Field("keyCount", &QuarnEngine::AnimationCurve::keyCount);
}
SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutOption, "QuarnEngine.dll", "QuarnEngine", "GUILayoutOption") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayout, "QuarnEngine.dll", "QuarnEngine", "GUILayout")
{
    c.Method<&QuarnEngine::GUILayout::FixedWidthOption>("FixedWidthOption");
    c.Method<&QuarnEngine::GUILayout::FixedHeightOption>("FixedHeightOption");
    c.Method<&QuarnEngine::GUILayout::MinWidthOption>("MinWidthOption");
    c.Method<&QuarnEngine::GUILayout::MaxWidthOption>("MaxWidthOption");
    c.Method<&QuarnEngine::GUILayout::MinHeightOption>("MinHeightOption");
    c.Method<&QuarnEngine::GUILayout::MaxHeightOption>("MaxHeightOption");
    c.Method<&QuarnEngine::GUILayout::StretchWidthOption>("StretchWidthOption");
    c.Method<&QuarnEngine::GUILayout::StretchHeightOption>("StretchHeightOption");
}

ScopedGlobalVariables::ScopedGlobalVariables(scripting::Ref<Quarn::StateMachine::FsmVariableSet> variables)
{
    scripting::Ref<Quarn::StateMachine::FsmGlobalsAsset> asset = scripting::MakeRef<Quarn::StateMachine::FsmGlobalsAsset>();
    asset->SetVariables(std::move(variables));
    Quarn::StateMachine::FsmGlobalsAsset::SetInstance(asset);
}

ScopedGlobalVariables::~ScopedGlobalVariables()
{
    Quarn::StateMachine::FsmGlobalsAsset::ResetInstance();
}

void EnsureEngineLogBindings()
{
    static bool s_Ready = false;
    if (!s_Ready)
    {
        s_Ready = true;
        RegisterInternalCalls();
        EnsureScriptingEnvironment();
    }
}

void StateMachineSceneTest::SetUp()
{
    EnsureEngineLogBindings();
    m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
    m_Manager->PostLoad(kPostLoadFromFile);
}

void StateMachineSceneTest::TearDown()
{
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
        DestroyNow(*made);
    m_Made.clear();
    DestroyObjectNow(m_Manager);
}

scripting::Ref<QuarnEngine::GameObject> StateMachineSceneTest::MakeGameObject(const char* name)
{
    ::GameObject* native = CreateGameObject(name, "Transform", nullptr);
    scripting::Ref<QuarnEngine::GameObject> made(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)));
    EXPECT_TRUE(made) << name << " has no QuarnEngine.GameObject wrapper";
    m_Made.push_back(made);
    return made;
}

void StateMachineSceneTest::DestroyNow(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    if (auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get())))
        DestroyObjectChecked(native, false);
}
