#include "EngineSceneTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/ScriptingEnvironment.h"

void RegisterNativeClass_RectTransform();
void RegisterNativeClass_TimeManager();

void EnsureScriptEngineTestEnvironment()
{
    EnsureScriptingEnvironment({&RegisterNativeClass_RectTransform, &RegisterNativeClass_TimeManager});
}

void EngineSceneTest::SetUpTestSuite()
{
    EnsureScriptEngineTestEnvironment();
}

void EngineSceneTest::SetUp()
{
    m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
    m_Manager->PostLoad(kPostLoadFromFile);
}

void EngineSceneTest::ClearLog()
{
    log.entries.clear();
    log.messages.clear();
    log.types.clear();
    log.printed.clear();
}

void EngineSceneTest::TearDown()
{
    // Children first, so that no object is destroyed twice through its parent.
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
    {
        if (auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(made->Get())))
            DestroyObjectChecked(native, false);
    }
    m_Made.clear();
    DestroyObjectNow(m_Manager);
}

scripting::Ref<QuarnEngine::GameObject> EngineSceneTest::Make(const char* name, const scripting::Ref<QuarnEngine::GameObject>& parent,
                                                              const char* transformClass)
{
    ::GameObject* native = CreateGameObject(name, transformClass, nullptr);
    scripting::Ref<QuarnEngine::GameObject> made(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)));
    EXPECT_TRUE(made) << name << " has no QuarnEngine.GameObject wrapper";
    m_Made.push_back(made);
    if (parent)
        TransformOf(made)->SetParent(TransformOf(parent), false);
    return made;
}

scripting::Ref<QuarnEngine::Transform> EngineSceneTest::TransformOf(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return gameObject->get_transform();
}

void EngineSceneTest::SetSelfActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool active)
{
    static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()))->SetActive(active);
}
