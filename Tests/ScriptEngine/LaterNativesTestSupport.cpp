/*
 * Replaces a group of engine internal calls with fakes that record what they were given, so the
 * script API can be tested without the engine behind it. RegisterLaterNativesForTests empties the
 * shared record and binds each fake under its script name. Script calls then reach the fakes,
 * which append to the record or hand back results stored in it, and tests get at it through
 * LaterNatives. Because registering clears the record, a test must set its prepared results
 * afterwards.
 */
#include "LaterNativesTestSupport.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Scripts/Engine/Resources.h"

namespace
{
// The one record that the fakes share. It has no lock, so calls must not overlap on different
// threads.
LaterNativesRecord g_LaterNatives;

void KeepAcrossLoadsForTest(scripting::ScriptObject* target)
{
    g_LaterNatives.keptAcrossLoads.push_back(target);
}

scripting::Ref<scripting::ScriptObject> LoadForTest(const char* path, const scripting::ScriptClass* type)
{
    // A null path is noted as "<null>", which keeps it apart from an empty one.
    g_LaterNatives.loadedPaths.push_back(path != nullptr ? path : "<null>");
    g_LaterNatives.loadedTypes.push_back(type);
    // The prepared result is returned for whatever path and type were asked for.
    return g_LaterNatives.loadResult;
}

// Leaves the shared record alone: the path and type travel in the returned request, where a null
// path becomes an empty string.
scripting::Ref<scripting::ScriptObject> LoadAsyncForTest(const char* path, const scripting::ScriptClass* type)
{
    auto request = scripting::MakeRef<QuarnEngine::ResourceRequest>();
    request->path = path != nullptr ? path : "";
    request->assetType = type;
    return request;
}

scripting::Ref<scripting::ScriptObject> LoadAllForTest(const char* path, const scripting::ScriptClass* type)
{
    // Goes into the same lists as a single load, so the order of calls tells the entries apart.
    g_LaterNatives.loadedPaths.push_back(path != nullptr ? path : "<null>");
    g_LaterNatives.loadedTypes.push_back(type);
    return g_LaterNatives.arrayResult;
}

scripting::Ref<scripting::ScriptObject> FindAllForTest(const scripting::ScriptClass* type)
{
    // Adds a type but no path, so after this call the two lists no longer line up by index.
    g_LaterNatives.loadedTypes.push_back(type);
    return g_LaterNatives.arrayResult;
}

void UnloadForTest(scripting::ScriptObject* asset)
{
    g_LaterNatives.unloaded.push_back(asset);
}

// Gives the same prepared text for every asset.
std::string TextForTest(scripting::ScriptObject*)
{
    return g_LaterNatives.text;
}

void CreateScriptableForTest(scripting::ScriptObject* self)
{
    g_LaterNatives.createdScriptableObjects.push_back(self);
}

scripting::Ref<scripting::ScriptObject> CreateInstanceFromTypeForTest(const scripting::ScriptClass* type)
{
    // Really creates the object, unlike the lookup by name below; a null type gives null.
    return type != nullptr ? type->CreateObject() : nullptr;
}

scripting::Ref<scripting::ScriptObject> CreateInstanceForTest(const char* className)
{
    g_LaterNatives.createdByName.push_back(className != nullptr ? className : "<null>");
    // Creation by name is only noted and always yields null.
    return nullptr;
}
void DrawTextureForTest(const void* arguments)
{
    // The pointer arrives untyped and must point to this argument struct. The struct is copied, so
    // the entry outlives the caller's own.
    g_LaterNatives.drawnTextures.push_back(*static_cast<const QuarnEngine::InternalDrawTextureArguments*>(arguments));
}

void BlitForTest(scripting::ScriptObject* source, scripting::ScriptObject* dest)
{
    // A null material, pass -1 and false fill the fields that this form of the call doesn't have.
    g_LaterNatives.blits.push_back({source, dest, nullptr, -1, false});
}

void BlitMaterialForTest(scripting::ScriptObject* source, scripting::ScriptObject* dest, scripting::ScriptObject* mat, int32_t pass, bool setRT)
{
    g_LaterNatives.blits.push_back({source, dest, mat, pass, setRT});
}
} // namespace

void RegisterLaterNativesForTests()
{
    // Clears leftovers of an earlier test first, including any prepared results.
    g_LaterNatives = LaterNativesRecord();
    using namespace object_bindings;
    // The casts name the signature each binding expects, so a fake whose parameters drift from it
    // fails to compile instead of being called wrongly.
    scripting::RegisterInternalCall("QuarnEngine.Object::DontDestroyOnLoad", static_cast<ObjectDontDestroyOnLoad>(&KeepAcrossLoadsForTest));
    scripting::RegisterInternalCall("QuarnEngine.Resources::Load", static_cast<ResourcesLoad>(&LoadForTest));
    scripting::RegisterInternalCall("QuarnEngine.Resources::LoadAsync", static_cast<ResourcesLoadAsync>(&LoadAsyncForTest));
    scripting::RegisterInternalCall("QuarnEngine.Resources::LoadAll", static_cast<ResourcesLoadAll>(&LoadAllForTest));
    scripting::RegisterInternalCall("QuarnEngine.Resources::FindObjectsOfTypeAll", static_cast<ResourcesFindObjectsOfTypeAll>(&FindAllForTest));
    scripting::RegisterInternalCall("QuarnEngine.Resources::UnloadAsset", static_cast<ResourcesUnloadAsset>(&UnloadForTest));
    scripting::RegisterInternalCall("QuarnEngine.TextAsset::get_text", static_cast<TextAssetGetText>(&TextForTest));
    scripting::RegisterInternalCall("QuarnEngine.ScriptableObject::Internal_CreateScriptableObject",
                                    static_cast<ScriptableObjectCreate>(&CreateScriptableForTest));
    scripting::RegisterInternalCall("QuarnEngine.ScriptableObject::CreateInstance", static_cast<ScriptableObjectCreateInstance>(&CreateInstanceForTest));
    scripting::RegisterInternalCall("QuarnEngine.ScriptableObject::CreateInstanceFromType",
                                    static_cast<ScriptableObjectCreateInstanceFromType>(&CreateInstanceFromTypeForTest));
    using QuarnEngine::Graphics;
    scripting::RegisterInternalCall("QuarnEngine.Graphics::DrawTexture", static_cast<Graphics::DrawTextureNative>(&DrawTextureForTest));
    scripting::RegisterInternalCall("QuarnEngine.Graphics::Blit", static_cast<Graphics::BlitNative>(&BlitForTest));
    scripting::RegisterInternalCall("QuarnEngine.Graphics::Internal_BlitMaterial", static_cast<Graphics::BlitMaterialNative>(&BlitMaterialForTest));
}

LaterNativesRecord& LaterNatives()
{
    // Hands out the record itself, so tests can set results as well as read calls. Registering
    // again assigns into the same object, and a held reference then sees the emptied record.
    return g_LaterNatives;
}
