// The hooks and bridges through which lower areas reach the script bridge and the persistence layer do
// nothing while uninstalled. After the start-up the player runs (native classes registered and set up,
// the script runtime started), each one the engine relies on must be in place.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "ScriptingTestSupport.h"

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
    const ScriptAssetQueries& scripts = GetScriptAssetQueries();
    EXPECT_NE(scripts.getClass, nullptr);
    EXPECT_NE(scripts.getScriptClassName, nullptr);
}
