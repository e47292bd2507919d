#pragma once
#include <string>

#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// A loaded file of serialized assets, loaded from by name and class.
class AssetBundle : public Object
{
public:
    static constexpr const char* kNullNameMessage = "The asset name is null.";
    static constexpr const char* kEmptyNameMessage = "The asset name is empty.";
    static constexpr const char* kNullTypeMessage = "The asset type is null.";

    // A null name raises System.NullReferenceException, an empty one System.ArgumentException (checked
    // before the type), a null type System.NullReferenceException. Null when the bundle has no such
    // asset.
    scripting::Ref<Object> LoadAsset(const char* name, const scripting::ScriptClass* type);
    scripting::Ref<Object> LoadAsset(const std::string& name, const scripting::ScriptClass* type);
    scripting::Ref<Object> LoadAsset_Internal(const std::string& name, const scripting::ScriptClass* type);
    // A new array of the named asset and its sub-assets; empty when there is none.
    scripting::Ref<ObjectArray> LoadAssetWithSubAssets_Internal(const std::string& name, const scripting::ScriptClass* type);
};

// The loading of a bundle.
class AssetBundleCreateRequest : public AsyncOperation
{
public:
    // Null while the request has no native operation.
    scripting::Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();
};

// The loading of assets from a bundle; made with its three fields set.
class AssetBundleRequest : public AsyncOperation
{
public:
    // Through the bundle, so a null bundle raises System.NullReferenceException.
    scripting::Ref<Object> get_asset();
    scripting::Ref<ObjectArray> get_allAssets();

    scripting::Ref<AssetBundle> m_AssetBundle;
    std::string m_Path;
    const scripting::ScriptClass* m_Type = nullptr;
};
} // namespace QuarnEngine
