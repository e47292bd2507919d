// The hooks and bridges through which lower areas reach the script bridge and the persistence layer do
// nothing while uninstalled. After the start-up the player runs (native classes registered and set up,
// the script runtime started), each one the engine relies on must be in place.
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ComponentScriptHooks.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "ScriptComponentTestSupport.h"
#include "ScriptingTestSupport.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/EngineAttributes.h"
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
    // Coroutines reach the player's loading operations through the binding list.
    const CoroutineOperationHooks* operations = GetCoroutineOperationHooks();
    ASSERT_NE(operations, nullptr);
    for (bool installed : {operations->find != nullptr, operations->isDone != nullptr, operations->hasCallback != nullptr,
                           operations->setCallback != nullptr, operations->clearCallback != nullptr, operations->retain != nullptr,
                           operations->release != nullptr})
        EXPECT_TRUE(installed);
}

// The script side of rect transforms: records each reapply of driven properties.
namespace QuarnEngine
{
class RectTransform : public Component
{
public:
    static void SendReapplyDrivenProperties(scripting::Ref<RectTransform> driven)
    {
        s_Reapplied.push_back(GetWrapperInstanceID(driven.Get()));
    }
    static std::vector<int32_t> s_Reapplied;
};
std::vector<int32_t> RectTransform::s_Reapplied;
} // namespace QuarnEngine
SCRIPT_REGISTER_CLASS(QuarnEngine::RectTransform, "QuarnEngine.dll", "QuarnEngine", "RectTransform")
{
    c.Base<QuarnEngine::Component>();
    c.Method<&QuarnEngine::RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties");
}

namespace Game
{
class WiringCompanion : public QuarnEngine::ScriptBehaviour
{
};
class WiringSoloPlayer : public QuarnEngine::ScriptBehaviour
{
};
}

SCRIPT_REGISTER_CLASS(Game::WiringCompanion, "Game.dll", "Game", "WiringCompanion") { c.Base<QuarnEngine::ScriptBehaviour>(); }
// One per game object, and it needs a companion.
SCRIPT_REGISTER_CLASS(Game::WiringSoloPlayer, "Game.dll", "Game", "WiringSoloPlayer")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::DisallowMultipleInclusionAttribute>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<Game::WiringCompanion>());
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

// The add rules read the script side's attributes through the bridge: a class that allows one
// instance is refused a second time, and a class's required script components are added first.
TEST_F(EngineWiringComponents, ScriptAttributesDecideWhatIsAdded)
{
    // The bridge finds the attribute queries by name only; naming them here links their class into
    // this program, as the player's script API does.
    volatile auto linkQueries = &QuarnEngine::AttributeHelperEngine::GetRequiredComponents;
    (void)linkQueries;
    const scripting::ScriptClass* playerClass = scripting::ClassOf<Game::WiringSoloPlayer>();
    const scripting::ScriptClass* companionClass = scripting::ClassOf<Game::WiringCompanion>();
    MakeScript(playerClass);
    MakeScript(companionClass);

    GameObject* gameObject = MakeGameObject("attributes");
    EXPECT_NE(AddComponentWithType(*gameObject, scripting::Value::FromType(playerClass)), nullptr);
    std::vector<const scripting::ScriptClass*> order;
    for (const ComponentPair& pair : gameObject->GetComponentList())
        if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(pair.component))
            order.push_back(behaviour->GetScriptClass());
    EXPECT_EQ(order, (std::vector<const scripting::ScriptClass*>{companionClass, playerClass}))
        << "the required companion is added first, the attribute's empty slots skipped";

    LogCapture log;
    EXPECT_EQ(AddComponentWithType(*gameObject, scripting::Value::FromType(playerClass)), nullptr);
    EXPECT_EQ(log.Count("Can't add 'WiringSoloPlayer' to attributes because a 'WiringSoloPlayer' is already added to the game object!"), 1u);
}

// A rect transform asks the script side to reapply the properties its drivers set, with its wrapper.
TEST_F(EngineWiringComponents, RectTransformsReapplyDrivenPropertiesOnTheScriptSide)
{
    GameObject* gameObject = CreateGameObject("rect", "RectTransform", nullptr);
    Own(gameObject);
    auto* rect = dynamic_cast<RectTransform*>(gameObject->FindComponentExactClass(ClassIDs::RectTransform));
    ASSERT_NE(rect, nullptr);
    QuarnEngine::RectTransform::s_Reapplied.clear();
    rect->SendReapplyDrivenProperties();
    EXPECT_EQ(QuarnEngine::RectTransform::s_Reapplied, std::vector<int32_t>{rect->GetInstanceID()});
}
