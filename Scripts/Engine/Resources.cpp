/*
 * Carries resource calls from scripts to the native side and gives the results their script types.
 * Each native call takes its function from g_ResourcesSlots, passes raw pointers and casts a
 * returned reference. The overloads without a type forward to the typed ones with the class
 * Object. A ResourceRequest gets its asset through the same Resources::Load, so its path and type
 * must be filled first.
 */
#include "Scripts/Engine/Resources.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
template<class F>
using ResourcesSlot = detail::WrapperSlot<F>;

// Pairs the type of each native function with the script signature it stands for. The compiler
// does not compare the two, so a change to one needs the matching change in the other.
struct ResourcesWrapperSlots
{
    ResourcesSlot<object_bindings::ResourcesLoad> load{"QuarnEngine.Resources::Load(System.String,System.Type)"};
    ResourcesSlot<object_bindings::ResourcesLoadAsync> loadAsync{"QuarnEngine.Resources::LoadAsync(System.String,System.Type)"};
    ResourcesSlot<object_bindings::ResourcesLoadAll> loadAll{"QuarnEngine.Resources::LoadAll(System.String,System.Type)"};
    ResourcesSlot<object_bindings::ResourcesFindObjectsOfTypeAll> findObjectsOfTypeAll{
        "QuarnEngine.Resources::FindObjectsOfTypeAll(System.Type)"};
    ResourcesSlot<object_bindings::ResourcesUnloadAsset> unloadAsset{"QuarnEngine.Resources::UnloadAsset(QuarnEngine.Object)"};
};
ResourcesWrapperSlots g_ResourcesSlots;
} // namespace

scripting::Ref<Object> Resources::Load(const std::string& path, const scripting::ScriptClass* type)
{
    // The pointer from c_str() is good only while path lives, which covers the call. A null result
    // stays null through the cast.
    return detail::CastReference<Object>(g_ResourcesSlots.load()(path.c_str(), type));
}

scripting::Ref<Object> Resources::Load(const std::string& path)
{
    // Object as the class lets an asset of any class derived from it match.
    return Load(path, scripting::ClassOf<Object>());
}

scripting::Ref<ResourceRequest> Resources::LoadAsync(const std::string& path, const scripting::ScriptClass* type)
{
    return detail::CastReference<ResourceRequest>(g_ResourcesSlots.loadAsync()(path.c_str(), type));
}

scripting::Ref<ResourceRequest> Resources::LoadAsync(const std::string& path)
{
    return LoadAsync(path, scripting::ClassOf<Object>());
}

scripting::Ref<ObjectArray> Resources::LoadAll(const std::string& path, const scripting::ScriptClass* type)
{
    return CastObjectArray<Object>(g_ResourcesSlots.loadAll()(path.c_str(), type));
}

scripting::Ref<ObjectArray> Resources::FindObjectsOfTypeAll(const scripting::ScriptClass* type)
{
    return CastObjectArray<Object>(g_ResourcesSlots.findObjectsOfTypeAll()(type));
}

void Resources::UnloadAsset(scripting::Ref<Object> asset)
{
    g_ResourcesSlots.unloadAsset()(asset.Get());
}

scripting::Ref<Object> ResourceRequest::get_asset()
{
    // assetType is null until the native side has filled the request.
    return Resources::Load(path, assetType);
}
} // namespace QuarnEngine

using ResourcesObjectRef = scripting::Ref<QuarnEngine::Object>;
using ResourcesRequestRef = scripting::Ref<QuarnEngine::ResourceRequest>;

SCRIPT_REGISTER_CLASS(QuarnEngine::Resources, "QuarnEngine.dll", "QuarnEngine", "Resources")
{
    using QuarnEngine::Resources;
    c.Method<static_cast<ResourcesObjectRef (*)(const std::string&, const scripting::ScriptClass*)>(&Resources::Load)>("Load");
    // The template Load<Object> has this signature too; the cast still picks one function, because
    // a non-template is preferred.
    c.Method<static_cast<ResourcesObjectRef (*)(const std::string&)>(&Resources::Load)>("Load");
    c.Method<static_cast<ResourcesRequestRef (*)(const std::string&, const scripting::ScriptClass*)>(&Resources::LoadAsync)>("LoadAsync");
    c.Method<static_cast<ResourcesRequestRef (*)(const std::string&)>(&Resources::LoadAsync)>("LoadAsync");
    c.Method<&Resources::LoadAll>("LoadAll");
    // The cast leaves out the template of the same name, which takes no argument.
    c.Method<static_cast<scripting::Ref<QuarnEngine::ObjectArray> (*)(const scripting::ScriptClass*)>(&Resources::FindObjectsOfTypeAll)>(
        "FindObjectsOfTypeAll");
    c.Method<&Resources::UnloadAsset>("UnloadAsset");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::ResourceRequest, "QuarnEngine.dll", "QuarnEngine", "ResourceRequest")
{
    c.Base<QuarnEngine::AsyncOperation>();
    c.Field("path", &QuarnEngine::ResourceRequest::path, scripting::kFieldPrivate);
    c.Field("assetType", &QuarnEngine::ResourceRequest::assetType, scripting::kFieldPrivate);
    c.Property<&QuarnEngine::ResourceRequest::get_asset>("asset");
}
