// Loading from asset bundles through the script API: the name and type checks before the native
// call, and the requests that load through their bundle.
#include <gtest/gtest.h>

#include "EngineApiRecorders.h"
#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/TextAsset.h"

using QuarnEngine::AssetBundle;
using QuarnEngine::AssetBundleRequest;

namespace
{
// Checks loading from a bundle by comparing the exceptions raised with the native calls recorded.
// The name and type are checked before the native call, so a refused load leaves no line in the
// record. A request keeps a bundle, a path and a type and loads when its asset is asked for,
// through the same native call as LoadAsset. The recorded call delivers no asset, so a load that
// gets through shows in the record and not in its result.
class AssetBundleApi : public EngineApiTest
{
};

TEST_F(AssetBundleApi, LoadAssetChecksTheNameBeforeTheType)
{
    auto bundle = scripting::MakeRef<AssetBundle>();
    const scripting::ScriptClass* textClass = scripting::ClassOf<QuarnEngine::TextAsset>();
    struct Case
    {
        const char* what;
        const char* name;
        const scripting::ScriptClass* type;
        const char* raises; // class name, or null when the native is reached
        const char* message;
    };
    // The rows with two faults fix the order of the checks: with a null type as well, a null or
    // empty name is still what gets reported.
    const Case cases[] = {
        {"null name", nullptr, textClass, "System.NullReferenceException", AssetBundle::kNullNameMessage},
        {"null name and type", nullptr, nullptr, "System.NullReferenceException", AssetBundle::kNullNameMessage},
        {"empty name", "", textClass, "System.ArgumentException", AssetBundle::kEmptyNameMessage},
        {"empty name, null type", "", nullptr, "System.ArgumentException", AssetBundle::kEmptyNameMessage},
        {"null type", "hero", nullptr, "System.NullReferenceException", AssetBundle::kNullTypeMessage},
        {"name and type", "hero", textClass, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            EXPECT_FALSE(bundle->LoadAsset(c.name, c.type));
            // Reached only when LoadAsset returned, so a row that expects an exception fails here
            // if none came.
            EXPECT_EQ(c.raises, nullptr) << "nothing raised";
        }
        catch (const System::Exception& e)
        {
            ASSERT_NE(c.raises, nullptr) << e.GetClassName();
            EXPECT_EQ(e.GetClassName(), c.raises);
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
    // Six loads, one line: only the last row passed the checks.
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{"LoadAsset_Internal hero QuarnEngine.TextAsset"}));
}

TEST_F(AssetBundleApi, ARequestLoadsThroughItsBundle)
{
    auto request = scripting::MakeRef<AssetBundleRequest>();
    // Without a bundle both getters raise, and neither leaves a line in the record checked at the
    // end.
    EXPECT_THROW(request->get_asset(), System::NullReferenceException);
    EXPECT_THROW(request->get_allAssets(), System::NullReferenceException);
    // The three fields are filled by hand. The getter then asks this bundle for "coin" with the
    // stored type.
    request->m_AssetBundle = scripting::MakeRef<AssetBundle>();
    request->m_Path = "coin";
    request->m_Type = scripting::ClassOf<QuarnEngine::TextAsset>();
    EXPECT_FALSE(request->get_asset());
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{"LoadAsset_Internal coin QuarnEngine.TextAsset"}));
}

TEST_F(AssetBundleApi, ACreateRequestWithoutOperationHasNoBundle)
{
    auto request = scripting::MakeRef<QuarnEngine::AssetBundleCreateRequest>();
    // With no operation behind the request, the bundle is empty and the call below does nothing
    // that raises.
    EXPECT_FALSE(request->get_assetBundle());
    EXPECT_NO_THROW(request->DisableCompatibilityChecks());
}
} // namespace
