#include "Tools/SceneWriter/SceneWriter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <system_error>
#include <vector>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PreloadData.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The version the player's build settings carry; scripts hear focus changes from builds this new.
constexpr const char* kSceneWriterBuildVersion = "5.1.2p3";

// The script class as the program registered it, or null: the writer needs no script manager.
const scripting::ScriptClass* SceneWriterFindScriptClass(const std::string& assembly, const std::string& nameSpace,
                                                         const std::string& className)
{
    return scripting::ScriptRegistry::Get().FindClass(assembly, nameSpace, className);
}

// A new script asset naming the class (null, with the error set, when script assets cannot be made).
ScriptAsset* SceneWriterMakeScriptAsset(const std::string& assembly, const std::string& nameSpace, const std::string& className,
                                        std::string& error)
{
    auto* script = static_cast<ScriptAsset*>(ProduceObject(ClassIDs::ScriptAsset, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
    {
        error = "script assets cannot be made: the ScriptAsset class is not registered";
        return nullptr;
    }
    script->ResetToDefaults();
    script->SetClassIdentity(className, nameSpace, assembly);
    script->SetName(className.c_str());
    return script;
}

Object* SceneWriterFind(int32_t instanceID) { return instanceID != 0 ? InstanceIDMapFind(instanceID) : nullptr; }

// The fields of a script object the writer made (a script component's or a scriptable object's
// instance; each script component's of a game object) that can hold script objects go back to their
// defaults. The writer's objects never wake, so nothing else ever lets go of what they name: script
// objects whose fields form a cycle (two components naming each other, a region and the control it
// hosts) would keep each other alive once the writer destroyed their native objects.
void SceneWriterReleaseReferences(int32_t instanceID)
{
    Object* object = SceneWriterFind(instanceID);
    std::vector<Object*> scripts;
    if (auto* gameObject = dynamic_cast<GameObject*>(object))
    {
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            scripts.push_back(gameObject->GetComponentAt(i));
    }
    else if (object != nullptr)
        scripts.push_back(object);
    constexpr uint32_t kDeclaredInstanceFields =
        scripting::kBindingDeclaredOnly | scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic;
    for (Object* each : scripts)
    {
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(each);
        scripting::Ref<scripting::ScriptObject> instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (!instance)
            continue;
        for (const scripting::ScriptClass* scriptClass = instance->GetClass(); scriptClass != nullptr; scriptClass = scriptClass->GetParent())
            for (const scripting::ScriptField* field : scriptClass->GetFields(kDeclaredInstanceFields))
            {
                const scripting::StorageOps& storage = field->GetStorage();
                if (storage.visit == nullptr || storage.construct == nullptr || storage.copy == nullptr || storage.destroy == nullptr)
                    continue;
                // The field takes a default value first; what it held goes afterwards.
                const std::align_val_t alignment{std::max<size_t>(storage.alignment, alignof(void*))};
                void* empty = ::operator new(std::max<size_t>(storage.size, 1), alignment);
                storage.construct(empty);
                storage.copy(field->GetAddress(instance.Get()), empty);
                storage.destroy(empty);
                ::operator delete(empty, alignment);
            }
    }
}

void SceneWriterDestroy(int32_t instanceID)
{
    Object* object = SceneWriterFind(instanceID);
    if (object == nullptr)
        return;
    if (object->GetClassID() == ClassIDs::GameObject)
        DestroyObjectChecked(object, false);
    else
        DestroyObjectNow(object);
}

// A game object's stored active flag, set without waking anything: the object itself stays inactive
// in memory. The fields are copied from a template in the wanted state, then its own ones put back.
void SceneWriterSetStoredActive(GameObject& gameObject, GameObject& stateTemplate)
{
    const std::string name = gameObject.GetName();
    const uint32_t layer = gameObject.GetLayer();
    const uint16_t tag = gameObject.GetTag();
    CopyGameObjectFields(stateTemplate, gameObject);
    gameObject.SetName(name.c_str());
    gameObject.SetLayer(layer);
    gameObject.SetTag(tag);
}

// References to objects of other files: each file once in the external list, in order of first
// appearance; the file being written (by its reference name) is left out.
void SceneWriterMapExternals(SerializedFileWriter& writer, const std::vector<SceneWriter::ExternalObject>& externals,
                             const std::string& self)
{
    std::map<std::string, int32_t> fileIDs;
    for (const SceneWriter::ExternalObject& external : externals)
    {
        if (external.file == self)
            continue;
        auto found = fileIDs.find(external.file);
        if (found == fileIDs.end())
        {
            ExternalFileReference reference;
            reference.path = external.file;
            found = fileIDs.emplace(external.file, writer.AddExternal(reference)).first;
        }
        writer.MapReference(external.instanceID, LocalIdentifier{found->second, external.pathID});
    }
}

// Writes the objects at their path IDs, references to the externals naming their files.
bool SceneWriterWriteObjects(const std::string& path, const std::string& self, const std::vector<std::pair<int64_t, Object*>>& objects,
                             const std::vector<SceneWriter::ExternalObject>& externals, std::string& error)
{
    SerializedFileWriter writer;
    SceneWriterMapExternals(writer, externals, self);
    for (const auto& [pathID, object] : objects)
        writer.MapReference(object->GetInstanceID(), LocalIdentifier{0, pathID});
    bool written = true;
    for (size_t i = 0; i < objects.size() && written; ++i)
        written = writer.AddObject(objects[i].first, objects[i].second->GetClassID(), *objects[i].second);
    written = written && writer.WriteFile(path);
    if (!written)
        error = FormatToString("'%s' could not be written: %s", path.c_str(), writer.GetError().c_str());
    return written;
}
}

namespace
{
// The script manager that the engine consults while the writer works: which classes are script
// components, and which field classes are serializable nested classes (those of the manager's loaded
// assemblies). Files are written before any engine runs, when no manager with the engine's assembly
// loaded is in its slot; then one stands in, with the engine's assembly and the given ones loaded,
// until the scope ends. Without it, a script's nested-class fields (and lists of them) would be left out of the
// file while the player, whose manager loads those assemblies, expects them. Unless told otherwise (a file
// with no script instance to write) it also finds the common classes, as the player's start does
// (reporting those the script API does not have yet): without them the fields that name engine objects,
// curves, gradients and styles would be left out, and the method table of a script class, built when the
// writer adds its component and shared by every later use of the class in the process, would turn away
// the messages that take a common class (the collisions).
class SceneWriterScriptManagerScope
{
public:
    explicit SceneWriterScriptManagerScope(const std::vector<std::string>& assemblies, bool commonClasses = true)
    {
        if (assemblies.empty() || !scripting::IsScriptRuntimeInitialized() || EngineManagerPresent())
            return;
        m_Previous = GetGlobalManager(kScriptManagerSlot);
        m_StandIn = static_cast<ScriptManager*>(ProduceObject(ClassIDs::ScriptManager, 0, kMemBaseObject, kCreateObjectDefault));
        if (m_StandIn == nullptr)
            return;
        std::vector<std::string> names{"QuarnEngine.dll"};
        for (const std::string& name : assemblies)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        m_StandIn->SetAssemblyNames(names);
        m_StandIn->LoadAssemblies();
        SetGlobalManager(kScriptManagerSlot, m_StandIn);
        if (commonClasses)
            m_StandIn->RebuildCommonClasses();
    }
    ~SceneWriterScriptManagerScope()
    {
        if (m_StandIn == nullptr)
            return;
        SetGlobalManager(kScriptManagerSlot, nullptr);
        DestroyObjectNow(m_StandIn);
        SetGlobalManager(kScriptManagerSlot, m_Previous);
    }
    SceneWriterScriptManagerScope(const SceneWriterScriptManagerScope&) = delete;
    SceneWriterScriptManagerScope& operator=(const SceneWriterScriptManagerScope&) = delete;

private:
    // A running engine's manager is left in place: the player reads with that one.
    static bool EngineManagerPresent()
    {
        return GetScriptManager() != nullptr && FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", "ScriptBehaviour") != nullptr;
    }

    GameManager* m_Previous = nullptr;
    ScriptManager* m_StandIn = nullptr;
};
} // namespace

SceneWriter::SceneWriter() = default;

SceneWriter::~SceneWriter()
{
    for (const StoredGameObject& stored : m_GameObjects)
        SceneWriterReleaseReferences(stored.instanceID);
    for (int32_t instanceID : m_Extra)
        SceneWriterReleaseReferences(instanceID);
    // Children go with their roots; the rest one by one.
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        SceneWriterDestroy(it->instanceID);
    for (const StoredScript& script : m_Scripts)
        SceneWriterDestroy(script.instanceID);
    for (int32_t instanceID : m_Extra)
        SceneWriterDestroy(instanceID);
}

GameObject& SceneWriter::AddGameObject(const std::string& name, GameObject* parent, bool active, uint32_t layer, uint16_t tag)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags(name.c_str(), false, 0, "Transform", nullptr);
    if (parent != nullptr)
        TransformOf(*gameObject).SetParent(&TransformOf(*parent), kLocalPositionStays);
    if (layer != 0)
        gameObject->SetLayer(layer);
    if (tag != 0)
        gameObject->SetTag(tag);
    m_GameObjects.push_back({gameObject->GetInstanceID(), active});
    return *gameObject;
}

Transform& SceneWriter::TransformOf(GameObject& gameObject) { return *QueryTransform(gameObject); }

Component* SceneWriter::AddComponent(GameObject& gameObject, const char* className)
{
    std::string error;
    Component* component = AddComponentByName(gameObject, className, &error);
    if (component == nullptr)
        m_Error = FormatToString("'%s' cannot be added to '%s': %s", className, gameObject.GetName(), error.c_str());
    return component;
}

Component* SceneWriter::AddScript(GameObject& gameObject, const std::string& assembly, const std::string& nameSpace,
                                  const std::string& className, int32_t executionOrder)
{
    // A registered class gets an instance on the component, which carries the serialized fields; the
    // game object stays inactive, so nothing wakes. Whether the class is a script component is judged
    // against the engine's script classes, which the script manager finds: while no manager with the
    // engine's assembly loaded is in its slot (no engine runs), one stands in until the component is made.
    // The instance lives only while the runtime runs: without it the native side holds no reference to it.
    const scripting::ScriptClass* scriptClass =
        scripting::IsScriptRuntimeInitialized() ? SceneWriterFindScriptClass(assembly, nameSpace, className) : nullptr;
    Component* made = nullptr;
    {
        SceneWriterScriptManagerScope scripts(scriptClass != nullptr ? std::vector<std::string>{assembly} : std::vector<std::string>{});
        made = AttachScript(gameObject, assembly, nameSpace, className, executionOrder, scriptClass != nullptr);
    }
    return made;
}

Component* SceneWriter::AttachScript(GameObject& gameObject, const std::string& assembly, const std::string& nameSpace,
                                     const std::string& className, int32_t executionOrder, bool registered)
{
    int32_t scriptID = 0;
    for (const StoredScript& script : m_Scripts)
        if (script.assembly == assembly && script.nameSpace == nameSpace && script.className == className)
            scriptID = script.instanceID;
    if (scriptID == 0)
    {
        ScriptAsset* script = SceneWriterMakeScriptAsset(assembly, nameSpace, className, m_Error);
        if (script == nullptr)
            return nullptr;
        script->SetExecutionOrder(executionOrder);
        if (registered)
            script->RebuildCache();
        scriptID = script->GetInstanceID();
        m_Scripts.push_back({assembly, nameSpace, className, scriptID});
    }
    std::string error;
    auto* behaviour = static_cast<ScriptBehaviour*>(CreateAndAttachComponent(gameObject, ClassIDs::ScriptBehaviour, nullptr, &error));
    if (behaviour == nullptr)
    {
        m_Error = FormatToString("a script component cannot be added to '%s': %s", gameObject.GetName(), error.c_str());
        return nullptr;
    }
    behaviour->SetScript(PPtr<ScriptAsset>(scriptID));
    return behaviour;
}

bool SceneWriter::SetScriptField(Component& script, const std::string& field, const scripting::Value& value)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(&script);
    scripting::ScriptObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        m_Error = FormatToString("the field '%s' cannot be set: the component has no script instance", field.c_str());
        return false;
    }
    const scripting::ScriptField* found = behaviour->GetScriptClass()->GetField(
        field, scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic);
    if (found == nullptr || found->IsStatic())
    {
        m_Error = FormatToString("the script class '%s' has no field '%s'", behaviour->GetScriptFullClassName().c_str(), field.c_str());
        return false;
    }
    try
    {
        found->SetValue(instance, value);
    }
    catch (const System::Exception& exception)
    {
        m_Error = FormatToString("the field '%s' cannot take the value: %s", field.c_str(), exception.GetMessage().c_str());
        return false;
    }
    return true;
}

void SceneWriter::AddObject(Object* object)
{
    if (object != nullptr)
        m_Extra.push_back(object->GetInstanceID());
}

bool SceneWriter::WriteFile(const std::string& path) { return WriteFileWith(path, {}, {}); }

bool SceneWriter::WriteFileWith(const std::string& path, const std::vector<Object*>& leading, const std::vector<ExternalObject>& externals)
{
    std::vector<std::string> assemblies;
    bool scriptInstances = false;
    for (const StoredScript& script : m_Scripts)
    {
        assemblies.push_back(script.assembly);
        scriptInstances = scriptInstances || (scripting::IsScriptRuntimeInitialized() &&
                                              SceneWriterFindScriptClass(script.assembly, script.nameSpace, script.className) != nullptr);
    }
    SceneWriterScriptManagerScope scripts(assemblies, scriptInstances);
    std::vector<Object*> objects = leading;
    for (int32_t instanceID : m_Extra)
        if (Object* object = SceneWriterFind(instanceID))
            objects.push_back(object);
    for (const StoredScript& script : m_Scripts)
        if (Object* object = SceneWriterFind(script.instanceID))
            objects.push_back(object);
    for (const StoredGameObject& stored : m_GameObjects)
        if (auto* gameObject = static_cast<GameObject*>(SceneWriterFind(stored.instanceID)))
        {
            objects.push_back(gameObject);
            for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
                objects.push_back(gameObject->GetComponentAt(i));
        }

    SerializedFileWriter writer;
    SceneWriterMapExternals(writer, externals, "");
    for (size_t i = 0; i < objects.size(); ++i)
        writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, static_cast<int64_t>(i) + 1});

    // Active flags are stored as asked while the objects in memory stay inactive.
    GameObject* activeTemplate = CreateGameObjectWithHideFlags("", true, 0, nullptr);
    GameObject* inactiveTemplate = CreateGameObjectWithHideFlags("", false, 0, nullptr);
    for (const StoredGameObject& stored : m_GameObjects)
        if (auto* gameObject = static_cast<GameObject*>(SceneWriterFind(stored.instanceID)); gameObject != nullptr && stored.active)
            SceneWriterSetStoredActive(*gameObject, *activeTemplate);

    bool written = true;
    for (size_t i = 0; i < objects.size() && written; ++i)
        written = writer.AddObject(static_cast<int64_t>(i) + 1, objects[i]->GetClassID(), *objects[i]);
    written = written && writer.WriteFile(path);

    for (const StoredGameObject& stored : m_GameObjects)
        if (auto* gameObject = static_cast<GameObject*>(SceneWriterFind(stored.instanceID)); gameObject != nullptr && stored.active)
            SceneWriterSetStoredActive(*gameObject, *inactiveTemplate);
    DestroyObjectChecked(activeTemplate, false);
    DestroyObjectChecked(inactiveTemplate, false);

    if (!written)
        m_Error = FormatToString("'%s' could not be written: %s", path.c_str(), writer.GetError().c_str());
    return written;
}

DataFolderWriter::DataFolderWriter() : m_Managers(kFirstLevelManagerSlot, 0)
{
    FillGlobalManagerClassIDs();
    const GlobalManagerTable& table = GetGlobalManagerTable();
    for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        const int32_t classID = table.expectedClassIDs[slot];
        if (classID == -1)
            continue;
        auto* manager = static_cast<GameManager*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
        if (manager == nullptr)
            continue;
        manager->ResetToDefaults();
        manager->SetName(ClassIDToName(classID));
        m_Managers[static_cast<size_t>(slot)] = manager->GetInstanceID();
    }
    if (BuildSettings* build = static_cast<BuildSettings*>(GetManager(kBuildSettingsSlot)))
    {
        build->m_Version = kSceneWriterBuildVersion;
        build->m_GraphicsAPIs.clear();
        build->m_GraphicsAPIs.push_back(BuildSettings::kGraphicsAPIMetal);
        build->m_GraphicsAPIs.push_back(BuildSettings::kGraphicsAPIOpenGLES3);
        // The built-in shaders carry GLSL ES 1.00 as well: systems older than 7.0 start on OpenGL ES 2.
        build->m_GraphicsAPIs.push_back(BuildSettings::kGraphicsAPIOpenGLES2);
    }
}

DataFolderWriter::~DataFolderWriter()
{
    m_Scenes.clear();
    for (int32_t instanceID : m_Managers)
        SceneWriterDestroy(instanceID);
    for (const auto& [scene, assets] : m_SharedAssets)
        for (int32_t instanceID : assets)
            SceneWriterReleaseReferences(instanceID);
    // Assets may refer to the built-in resources (a material to its shader): those go last.
    for (const auto& [scene, assets] : m_SharedAssets)
        for (int32_t instanceID : assets)
            SceneWriterDestroy(instanceID);
    for (const auto& [localID, instanceID] : m_Builtins)
        SceneWriterDestroy(instanceID);
}

bool DataFolderWriter::AddBuiltinResource(int64_t localID, Object* object)
{
    if (object == nullptr)
    {
        m_Error = FormatToString("no object for built-in resource %lld", static_cast<long long>(localID));
        return false;
    }
    if (!m_Builtins.emplace(localID, object->GetInstanceID()).second)
    {
        m_Error = FormatToString("the built-in resource %lld is there already", static_cast<long long>(localID));
        return false;
    }
    return true;
}

void DataFolderWriter::AddSharedAsset(int32_t sceneIndex, Object* object)
{
    if (object != nullptr)
        m_SharedAssets[sceneIndex].push_back(object->GetInstanceID());
}

ScriptBehaviour* DataFolderWriter::AddScriptableObject(const std::string& assembly, const std::string& nameSpace,
                                                      const std::string& className)
{
    return MakeScriptableObject(assembly, nameSpace, className, 0, 0);
}

ScriptBehaviour* DataFolderWriter::AddBuiltinScriptableObject(int64_t scriptLocalID, int64_t objectLocalID, const std::string& assembly,
                                                             const std::string& nameSpace, const std::string& className)
{
    if (m_Builtins.count(scriptLocalID) != 0 || m_Builtins.count(objectLocalID) != 0 || scriptLocalID == objectLocalID)
    {
        m_Error = FormatToString("the built-in resources %lld and %lld are not both free", static_cast<long long>(scriptLocalID),
                                 static_cast<long long>(objectLocalID));
        return nullptr;
    }
    return MakeScriptableObject(assembly, nameSpace, className, scriptLocalID, objectLocalID);
}

ScriptBehaviour* DataFolderWriter::MakeScriptableObject(const std::string& assembly, const std::string& nameSpace, const std::string& className,
                                                       int64_t scriptLocalID, int64_t objectLocalID)
{
    const std::string fullName = nameSpace.empty() ? className : nameSpace + "." + className;
    if (!scripting::IsScriptRuntimeInitialized() || SceneWriterFindScriptClass(assembly, nameSpace, className) == nullptr)
    {
        m_Error = FormatToString("the scriptable object '%s' cannot be made: its class is not registered", fullName.c_str());
        return nullptr;
    }
    // The class is judged (and the instance made) against the engine's script classes, as for a
    // script component.
    SceneWriterScriptManagerScope scripts({assembly});
    // A shared object reuses the class's script asset; a built-in one has its own in the built-in file.
    int32_t scriptID = 0;
    if (scriptLocalID == 0)
        for (const SceneWriter::StoredScript& stored : m_AssetScripts)
            if (stored.assembly == assembly && stored.nameSpace == nameSpace && stored.className == className &&
                std::none_of(m_Builtins.begin(), m_Builtins.end(), [&](const auto& entry) { return entry.second == stored.instanceID; }))
                scriptID = stored.instanceID;
    if (scriptID == 0)
    {
        ScriptAsset* script = SceneWriterMakeScriptAsset(assembly, nameSpace, className, m_Error);
        if (script == nullptr)
            return nullptr;
        script->RebuildCache();
        if (script->GetScriptType() != kScriptTypeScriptableObject)
        {
            DestroyObjectNow(script);
            m_Error = FormatToString("'%s' cannot be stored on its own: the class does not derive from ScriptableObject", fullName.c_str());
            return nullptr;
        }
        scriptID = script->GetInstanceID();
        m_AssetScripts.push_back({assembly, nameSpace, className, scriptID});
        if (scriptLocalID != 0)
            m_Builtins.emplace(scriptLocalID, scriptID);
        else
            AddSharedAsset(0, script);
    }
    auto* object = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    if (object == nullptr)
    {
        m_Error = "script objects cannot be made: the ScriptBehaviour class is not registered";
        return nullptr;
    }
    object->SetScript(PPtr<ScriptAsset>(scriptID));
    ResetAndPostLoad(object);
    if (object->GetInstance() == nullptr)
    {
        DestroyObjectNow(object);
        m_Error = FormatToString("the scriptable object '%s' has no script instance", fullName.c_str());
        return nullptr;
    }
    if (objectLocalID != 0)
        m_Builtins.emplace(objectLocalID, object->GetInstanceID());
    else
        AddSharedAsset(0, object);
    return object;
}

bool DataFolderWriter::AddResource(const std::string& path, Object* object)
{
    if (object == nullptr)
    {
        m_Error = FormatToString("the resource '%s' names no object", path.c_str());
        return false;
    }
    if (GetManager(kResourceManagerSlot) == nullptr)
    {
        m_Error = FormatToString("the resource '%s' cannot be listed: the folder has no resource manager", path.c_str());
        return false;
    }
    const int32_t instanceID = object->GetInstanceID();
    bool stored = false;
    for (const auto& [scene, assets] : m_SharedAssets)
        stored = stored || std::find(assets.begin(), assets.end(), instanceID) != assets.end();
    for (const auto& [localID, builtin] : m_Builtins)
        stored = stored || builtin == instanceID;
    if (!stored)
        AddSharedAsset(0, object);
    m_Resources.emplace_back(LowercaseCopy(path), instanceID);
    return true;
}

std::vector<SceneWriter::ExternalObject> DataFolderWriter::ExternalObjects() const
{
    std::vector<SceneWriter::ExternalObject> externals;
    for (const auto& [localID, instanceID] : m_Builtins)
        externals.push_back({instanceID, SerializedFile::kDefaultResourcesPath, localID});
    for (const auto& [scene, assets] : m_SharedAssets)
        for (size_t i = 0; i < assets.size(); ++i)
            externals.push_back({assets[i], FormatToString("sharedassets%d.assets", static_cast<int>(scene)),
                                 PreloadData::kLocalID + 1 + static_cast<int64_t>(i)});
    return externals;
}

SceneWriter& DataFolderWriter::AddScene(const std::string& scenePath)
{
    m_Scenes.push_back({scenePath, std::make_unique<SceneWriter>()});
    return *m_Scenes.back().writer;
}

GameManager* DataFolderWriter::GetManager(int32_t slot)
{
    if (slot < 0 || slot >= kFirstLevelManagerSlot)
        return nullptr;
    return static_cast<GameManager*>(SceneWriterFind(m_Managers[static_cast<size_t>(slot)]));
}

PlayerSettings& DataFolderWriter::GetPlayerSettings() { return *static_cast<PlayerSettings*>(GetManager(kPlayerSettingsSlot)); }
BuildSettings& DataFolderWriter::GetBuildSettings() { return *static_cast<BuildSettings*>(GetManager(kBuildSettingsSlot)); }

void DataFolderWriter::OmitManager(int32_t slot)
{
    if (slot < 0 || slot >= kFirstLevelManagerSlot)
        return;
    SceneWriterDestroy(m_Managers[static_cast<size_t>(slot)]);
    m_Managers[static_cast<size_t>(slot)] = 0;
}

bool DataFolderWriter::Write(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        m_Error = FormatToString("the folder '%s' cannot be made: %s", folder.c_str(), error.message().c_str());
        return false;
    }
    if (m_Scenes.empty())
        AddScene("Assets/Main.scene");
    if (BuildSettings* build = static_cast<BuildSettings*>(GetManager(kBuildSettingsSlot)))
    {
        build->scenes.clear();
        for (const Scene& scene : m_Scenes)
            build->scenes.push_back(scene.path);
    }

    // The script manager names the assemblies the player looks script classes up in: the engine's,
    // then every one a scene's scripts come from, in order of first use.
    if (auto* scripts = static_cast<ScriptManager*>(GetManager(kScriptManagerSlot)))
    {
        std::vector<std::string> assemblies = scripts->GetAssemblyNames();
        if (std::find(assemblies.begin(), assemblies.end(), "QuarnEngine.dll") == assemblies.end())
            assemblies.insert(assemblies.begin(), "QuarnEngine.dll");
        for (const Scene& scene : m_Scenes)
            for (const SceneWriter::StoredScript& script : scene.writer->m_Scripts)
                if (std::find(assemblies.begin(), assemblies.end(), script.assembly) == assemblies.end())
                    assemblies.push_back(script.assembly);
        for (const SceneWriter::StoredScript& script : m_AssetScripts)
            if (std::find(assemblies.begin(), assemblies.end(), script.assembly) == assemblies.end())
                assemblies.push_back(script.assembly);
        scripts->SetAssemblyNames(assemblies);
    }

    // Script fields are written as the player reads them: which fields are stored depends on the
    // script manager's assemblies and its common classes (the serialize-field attribute, nested
    // serializable classes). When a scene holds script instances, the manager written for the player
    // answers while the files are written, loaded as the player loads it (reporting, as the player's
    // start does, the common classes the script API does not have yet). One made here already sits in
    // its slot; otherwise it stands in for whatever does.
    struct ScriptManagerStandIn
    {
        GameManager* previous = nullptr;
        ScriptManager* manager = nullptr;
        ~ScriptManagerStandIn()
        {
            if (manager != nullptr && GetGlobalManager(kScriptManagerSlot) == manager)
                SetGlobalManager(kScriptManagerSlot, previous);
        }
    } standIn;
    bool scriptInstances = false;
    if (scripting::IsScriptRuntimeInitialized())
        for (const Scene& scene : m_Scenes)
            for (const SceneWriter::StoredScript& script : scene.writer->m_Scripts)
                scriptInstances = scriptInstances || SceneWriterFindScriptClass(script.assembly, script.nameSpace, script.className) != nullptr;
    scriptInstances = scriptInstances || !m_AssetScripts.empty();
    if (auto* scripts = static_cast<ScriptManager*>(GetManager(kScriptManagerSlot)); scripts != nullptr && scriptInstances)
    {
        if (GetGlobalManager(kScriptManagerSlot) != scripts)
        {
            standIn.previous = GetGlobalManager(kScriptManagerSlot);
            standIn.manager = scripts;
            SetGlobalManager(kScriptManagerSlot, scripts);
        }
        scripts->LoadAssemblies();
        scripts->RebuildCommonClasses();
    }

    if (!m_Resources.empty())
    {
        auto* resources = static_cast<ResourceManager*>(GetManager(kResourceManagerSlot));
        if (resources == nullptr)
        {
            m_Error = "resources cannot be listed: the folder has no resource manager";
            return false;
        }
        // Written twice, a folder lists each resource once.
        for (const auto& [path, instanceID] : m_Resources)
        {
            bool listed = false;
            const ResourceManager::Range range = resources->FindPath(path);
            for (auto it = range.first; it != range.second && !listed; ++it)
                listed = it->second.GetInstanceID() == instanceID;
            if (!listed)
                resources->AddEntry(path, instanceID);
        }
    }

    std::vector<Object*> managers;
    for (int32_t instanceID : m_Managers)
        if (Object* manager = SceneWriterFind(instanceID))
            managers.push_back(manager);
    const std::vector<SceneWriter::ExternalObject> externals = ExternalObjects();
    if (!m_Builtins.empty())
    {
        std::vector<std::pair<int64_t, Object*>> builtins;
        for (const auto& [localID, instanceID] : m_Builtins)
            if (Object* object = SceneWriterFind(instanceID))
                builtins.emplace_back(localID, object);
        // The built-in file stands alone: its objects refer only to each other.
        if (!SceneWriterWriteObjects(folder + "/quarn default resources", SerializedFile::kDefaultResourcesPath, builtins, {}, m_Error))
            return false;
    }
    for (size_t index = 0; index < m_Scenes.size(); ++index)
    {
        const std::string file = index == 0 ? std::string("mainData") : FormatToString("level%d", static_cast<int>(index - 1));
        SceneWriter& scene = *m_Scenes[index].writer;
        if (!scene.WriteFileWith(folder + "/" + file, index == 0 ? managers : std::vector<Object*>(), externals))
        {
            m_Error = scene.GetError();
            return false;
        }
        // Each scene's shared assets: the preload list the loader reads first, empty here.
        auto* preload = static_cast<PreloadData*>(ProduceObject(ClassIDs::PreloadData, 0, kMemBaseObject, kCreateObjectDefault));
        if (preload == nullptr)
        {
            m_Error = "shared assets cannot be written: the PreloadData class is not registered";
            return false;
        }
        preload->ResetToDefaults();
        const std::string sharedName = FormatToString("sharedassets%d.assets", static_cast<int>(index));
        std::vector<std::pair<int64_t, Object*>> shared = {{PreloadData::kLocalID, preload}};
        const auto assets = m_SharedAssets.find(static_cast<int32_t>(index));
        if (assets != m_SharedAssets.end())
            for (size_t i = 0; i < assets->second.size(); ++i)
                if (Object* asset = SceneWriterFind(assets->second[i]))
                    shared.emplace_back(PreloadData::kLocalID + 1 + static_cast<int64_t>(i), asset);
        const bool written = SceneWriterWriteObjects(folder + "/" + sharedName, sharedName, shared, externals, m_Error);
        DestroyObjectNow(preload);
        if (!written)
            return false;
    }
    return true;
}

DataFolderScriptScope::DataFolderScriptScope(DataFolderWriter& data, std::initializer_list<const char*> libraries)
{
    m_Manager = static_cast<ScriptManager*>(data.GetManager(kScriptManagerSlot));
    if (m_Manager == nullptr)
        return;
    std::vector<std::string> names = m_Manager->GetAssemblyNames();
    for (const char* name : libraries)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    m_Manager->SetAssemblyNames(names);
    m_Previous = GetGlobalManager(kScriptManagerSlot);
    SetGlobalManager(kScriptManagerSlot, m_Manager);
    m_Manager->LoadAssemblies();
    m_Manager->RebuildCommonClasses();
    m_Manager->RebuildClassIDToScriptingClass();
}

DataFolderScriptScope::~DataFolderScriptScope()
{
    if (m_Manager != nullptr && GetGlobalManager(kScriptManagerSlot) == m_Manager)
        SetGlobalManager(kScriptManagerSlot, m_Previous);
}
