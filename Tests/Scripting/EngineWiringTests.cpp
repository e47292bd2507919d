// The hooks and bridges through which lower areas reach the script bridge and the persistence layer do
// nothing while uninstalled. After the start-up the player runs (native classes registered and set up,
// the script runtime started), each one the engine relies on must be in place.
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ComponentScriptHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "ScriptComponentTestSupport.h"
#include "ScriptingTestSupport.h"
#include "Tests/Support/LogCapture.h"

TEST(EngineWiring, EveryHookTheEngineReliesOnIsInstalledAfterStartUp)
{
    EnsureScriptingTestEnvironment();

    // The object model's bridges to the persistence layer.
    const ObjectReferenceHooks& references = GetObjectReferenceHooks();
    EXPECT_NE(references.localIdentifierToInstanceID, nullptr);
    EXPECT_NE(references.instanceIDToLocalIdentifier, nullptr);
    EXPECT_NE(references.remapReferencesOfInstanceID, nullptr);
    EXPECT_NE(GetPersistenceHooks(), nullptr);
    EXPECT_NE(GetPersistentObjectModel(), nullptr);

    // The script bridge's answers to the object model.
    EXPECT_NE(GetScriptComponentHooks(), nullptr);
    EXPECT_NE(GetScriptingWrapperHooks(), nullptr);
    EXPECT_NE(GetComponentScriptHooks(), nullptr);
    EXPECT_NE(GetRectTransformHooks(), nullptr);
    const ScriptAssetQueries& scripts = GetScriptAssetQueries();
    EXPECT_NE(scripts.getClass, nullptr);
    EXPECT_NE(scripts.getScriptClassName, nullptr);
}

// Adding a component by a script-side type goes through the bridge's component hooks: a script class
// becomes a script component bound to that class (its script asset made on the way), a value that is
// not a type is refused with the engine's warning.
using EngineWiringComponents = ScriptComponentTest;

TEST_F(EngineWiringComponents, AddComponentByScriptTypeUsesTheBridge)
{
    GameObject* gameObject = MakeGameObject("wired");
    const scripting::ScriptClass* playerClass = scripting::ClassOf<Game::Player>();
    ASSERT_EQ(m_Manager->FindScriptByClass(playerClass), nullptr);

    scripting::ScriptObject* wrapper = AddComponentWithType(*gameObject, scripting::Value::FromType(playerClass));
    ASSERT_NE(wrapper, nullptr);
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(gameObject->FindComponentExactClass(ClassIDs::ScriptBehaviour));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetScriptClass(), playerClass);
    auto* script = dynamic_cast<ScriptAsset*>(m_Manager->FindScriptByClass(playerClass));
    ASSERT_NE(script, nullptr);
    Own(script);
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), script->GetInstanceID());

    LogCapture log;
    EXPECT_EQ(AddComponentWithType(*gameObject, scripting::Value(int32_t(3))), nullptr);
    EXPECT_EQ(AddComponentWithType(*gameObject, scripting::Value()), nullptr);
    EXPECT_EQ(log.Count("AddComponent asking for invalid type"), 2u);
}
