/*
 * Loads assets out of bundles and registers the bundle class with its two request classes.
 * LoadAsset checks its arguments and passes them to LoadAsset_Internal, which calls the native
 * binding and casts the result. AssetBundleCreateRequest asks the native side for its bundle,
 * while AssetBundleRequest only stores a bundle, a path and a type and does its loading through
 * that bundle when a result is read.
 */
#include "Scripts/Engine/AssetBundle.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/AssetBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace asset_bindings;

// These are instance calls, so each binding takes the script object itself as its first argument,
// ahead of those listed in the signature text.
struct AssetBundleWrapperSlots
{
    detail::WrapperSlot<BundleLoadAsset> loadAsset{"QuarnEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)"};
    detail::WrapperSlot<BundleLoadAssetWithSubAssets> loadAssetWithSubAssets{
        "QuarnEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)"};
    detail::WrapperSlot<CreateRequestGetBundle> getAssetBundle{"QuarnEngine.AssetBundleCreateRequest::get_assetBundle()"};
    detail::WrapperSlot<CreateRequestAction> disableCompatibilityChecks{
        "QuarnEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()"};
};
AssetBundleWrapperSlots g_AssetBundleSlots;
} // namespace

scripting::Ref<Object> AssetBundle::LoadAsset(const char* name, const scripting::ScriptClass* type)
{
    // Has to come first: the next test reads name[0], and the call at the end builds a std::string
    // from the pointer, neither of which is allowed on null.
    if (name == nullptr)
        throw System::NullReferenceException(kNullNameMessage);
    // Only the first byte is looked at, so a name made of blanks passes.
    if (name[0] == '\0')
        throw System::ArgumentException(kEmptyNameMessage);
    if (type == nullptr)
        throw System::NullReferenceException(kNullTypeMessage);
    return LoadAsset_Internal(name, type);
}

// The form scripts call. Script text slots are never null in this runtime (a null reads as the empty
// text), so a script's null name meets the empty-name check; native callers reach the null check
// through the form above.
scripting::Ref<Object> AssetBundle::LoadAsset(const std::string& name, const scripting::ScriptClass* type)
{
    // The const char* argument selects the checking overload above, so this does not call itself.
    return LoadAsset(name.c_str(), type);
}

scripting::Ref<Object> AssetBundle::LoadAsset_Internal(const std::string& name, const scripting::ScriptClass* type)
{
    // Name and type go on unchecked, as LoadAsset has tested them by now. The binding's result is
    // first held as a general ScriptObject reference and then cast to Object.
    return detail::CastReference<Object>(scripting::Ref<scripting::ScriptObject>(g_AssetBundleSlots.loadAsset()(this, name.c_str(), type)));
}

scripting::Ref<ObjectArray> AssetBundle::LoadAssetWithSubAssets_Internal(const std::string& name, const scripting::ScriptClass* type)
{
    return CastObjectArray<Object>(g_AssetBundleSlots.loadAssetWithSubAssets()(this, name.c_str(), type));
}

scripting::Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    return detail::CastReference<AssetBundle>(scripting::Ref<scripting::ScriptObject>(g_AssetBundleSlots.getAssetBundle()(this)));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    g_AssetBundleSlots.disableCompatibilityChecks()(this);
}

scripting::Ref<Object> AssetBundleRequest::get_asset()
{
    // Each read calls LoadAsset again, as the result is not stored in the request. The argument
    // checks apply here too: an empty m_Path raises System.ArgumentException and a null m_Type
    // System.NullReferenceException.
    return m_AssetBundle->LoadAsset(m_Path, m_Type);
}

scripting::Ref<ObjectArray> AssetBundleRequest::get_allAssets()
{
    // Goes straight to the internal method, so the name and type checks of LoadAsset do not run on
    // this path.
    return m_AssetBundle->LoadAssetWithSubAssets_Internal(m_Path, m_Type);
}
} // namespace QuarnEngine

using AssetBundleObjectRef = scripting::Ref<QuarnEngine::Object>;

SCRIPT_REGISTER_CLASS(QuarnEngine::AssetBundle, "QuarnEngine.dll", "QuarnEngine", "AssetBundle")
{
    using QuarnEngine::AssetBundle;
    c.Base<QuarnEngine::Object>();
    // The cast picks the std::string overload; the const char* one stays for C++ callers.
    c.Method<static_cast<AssetBundleObjectRef (AssetBundle::*)(const std::string&, const scripting::ScriptClass*)>(&AssetBundle::LoadAsset)>(
        "LoadAsset");
    c.Method<&AssetBundle::LoadAsset_Internal>("LoadAsset_Internal", scripting::kMethodPrivate);
    c.Method<&AssetBundle::LoadAssetWithSubAssets_Internal>("LoadAssetWithSubAssets_Internal", scripting::kMethodPrivate);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AssetBundleCreateRequest, "QuarnEngine.dll", "QuarnEngine", "AssetBundleCreateRequest")
{
    c.Base<QuarnEngine::AsyncOperation>();
    c.Property<&QuarnEngine::AssetBundleCreateRequest::get_assetBundle>("assetBundle");
    c.Method<&QuarnEngine::AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AssetBundleRequest, "QuarnEngine.dll", "QuarnEngine", "AssetBundleRequest")
{
    using QuarnEngine::AssetBundleRequest;
    c.Base<QuarnEngine::AsyncOperation>();
    // The three fields are public in C++ but private to scripts, which read the outcome through
    // the asset and allAssets properties.
    c.Field("m_AssetBundle", &AssetBundleRequest::m_AssetBundle, scripting::kFieldPrivate);
    c.Field("m_Path", &AssetBundleRequest::m_Path, scripting::kFieldPrivate);
    c.Field("m_Type", &AssetBundleRequest::m_Type, scripting::kFieldPrivate);
    c.Property<&AssetBundleRequest::get_asset>("asset");
    c.Property<&AssetBundleRequest::get_allAssets>("allAssets");
}
