#include "Runtime/Player/AssetBundle.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Player/ArchivePaths.h"
#include "Runtime/Player/AssetBundleManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Web/AssetCache/AssetCache.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamJob.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AssetBundle, kConcreteClass);

namespace
{
// One container entry as stored: a "pair" of the path (padded to 4 bytes) and the asset, which the
// first stored version kept as a plain reference.
template<class Asset>
struct StoredBundlePair
{
    std::string first;
    Asset second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Align();
        transfer.Transfer(second, "second");
    }
};
using StoredBundleEntry = StoredBundlePair<AssetInfo>;
using StoredBundleEntryVersion1 = StoredBundlePair<PPtr<Object>>;
}

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Includes the flag that keeps the unused-asset collection away from the bundle and what it holds.
    SetHideFlags(kBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    ReleaseSources();
    if (m_Registered)
        if (AssetBundleManager* manager = GetAssetBundleManagerPtr())
            manager->UnregisterBundle(*this);
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(kSerializedVersion);
    Super::Transfer(transfer);
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    // Only the tolerant reader sees data of other versions: the stream passes read the running layout.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        if (!transfer.VersionIsCurrent())
        {
            ReadOtherVersionByName(transfer);
            return;
        }
    }
    TransferCurrentFields(transfer, true);
}

template<class TransferFunction>
void AssetBundle::TransferCurrentFields(TransferFunction& transfer, bool withRuntimeCompatibility)
{
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");

    TransferMultimapAsMap<StoredBundleEntry>(transfer, m_Container, "m_Container");

    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (withRuntimeCompatibility)
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();
}

void AssetBundle::ReadOtherVersionByName(TypeTreeReader& transfer)
{
    const TypeTreeReader::PositionEntry* top = transfer.GetTopEntry();
    const int version = top != nullptr ? int(top->node.Node().m_Version) : kSerializedVersion;
    if (version == 1)
    {
        // The first version kept a plain reference per path and for the main asset, and no dependencies.
        std::vector<StoredBundleEntryVersion1> entries;
        TransferArrayAsMap(transfer, entries, "m_Container");
        m_Container.clear();
        for (StoredBundleEntryVersion1& entry : entries)
            m_Container.emplace(std::move(entry.first), AssetInfo{0, 0, entry.second});
        PPtr<Object> mainAsset = m_MainAsset.asset;
        transfer.Transfer(mainAsset, "m_MainAsset");
        m_MainAsset = AssetInfo{0, 0, mainAsset};
        return;
    }
    // Version 2 had no compatibility stamp; any other version is read by today's field names.
    TransferCurrentFields(transfer, version != 2);
}
IMPLEMENT_TRANSFER_PASSES(AssetBundle)

void AssetBundle::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Named bundles can be found by the bundles that depend on them.
    if (!m_AssetBundleName.empty())
    {
        GetAssetBundleManager().RegisterBundle(*this);
        m_Registered = true;
    }
    if (m_IsStreamedSceneAssetBundle && GetAssetBundleManager().RegisterStreamedScenes(*this))
        m_Registered = true;
}

void AssetBundle::SetWebStreamSource(WebStreamJob* job)
{
    if (job == m_WebStreamJob)
        return;
    if (job != nullptr)
        job->AddReference();
    if (m_WebStreamJob != nullptr)
        m_WebStreamJob->Release();
    m_WebStreamJob = job;
    if (m_IsStreamedSceneAssetBundle && GetAssetBundleManager().RegisterStreamedScenes(*this))
        m_Registered = true;
}

void AssetBundle::SetCacheSource(std::unique_ptr<AssetCacheLock> lock)
{
    if (m_CacheLock)
        GetAssetCacheManager().GetCurrentCache().ReleaseFolder(m_CacheLock->GetFolder());
    m_CacheLock = std::move(lock);
    if (m_CacheLock)
        GetAssetCacheManager().GetCurrentCache().RetainFolder(m_CacheLock->GetFolder());
    if (m_IsStreamedSceneAssetBundle && GetAssetBundleManager().RegisterStreamedScenes(*this))
        m_Registered = true;
}

std::string AssetBundle::GetSourcePath() const
{
    if (m_WebStreamJob != nullptr)
        if (const FileStream* stream = m_WebStreamJob->GetFileStream())
        {
            const int kind = stream->GetStorageKind();
            if ((kind == 0 || kind == 2) && !stream->GetFiles().empty())
                return stream->GetFiles().front().name;
        }
    if (m_CacheLock && !m_CacheLock->names.empty())
        return m_CacheLock->names.front();
    return std::string();
}

std::vector<std::string> AssetBundle::GetStreamedSceneNames() const
{
    std::vector<std::string> files;
    if (m_WebStreamJob != nullptr)
        if (const FileStream* stream = m_WebStreamJob->GetFileStream())
            for (const WebStreamFileEntry& file : stream->GetFiles())
                files.push_back(file.name);
    if (files.empty() && m_CacheLock)
        files = m_CacheLock->names;
    static const std::string kPrefix = "BuildPlayer-";
    std::vector<std::string> scenes;
    for (const std::string& file : files)
    {
        const std::string name = LastPathComponent(file);
        if (name.size() > kPrefix.size() && name.compare(0, kPrefix.size(), kPrefix) == 0 && name.find('.') == std::string::npos)
            scenes.push_back(name.substr(kPrefix.size()));
    }
    return scenes;
}

namespace
{
// What destroyed bundles left open, in the order they went.
struct AssetBundleClosingSources
{
    std::vector<std::string> paths;
    WebStreamJob* job = nullptr;
};

Mutex& GetAssetBundleClosingMutex()
{
    static Mutex* s_Mutex = new Mutex();
    return *s_Mutex;
}

std::vector<AssetBundleClosingSources>& GetAssetBundleClosingSources()
{
    static std::vector<AssetBundleClosingSources>* s_Closing = new std::vector<AssetBundleClosingSources>();
    return *s_Closing;
}
} // namespace

void CloseReleasedBundleSources()
{
    std::vector<AssetBundleClosingSources> closing;
    {
        Mutex::AutoLock lock(GetAssetBundleClosingMutex());
        closing.swap(GetAssetBundleClosingSources());
    }
    PersistentManager* manager = GetPersistentManagerPtr();
    for (AssetBundleClosingSources& sources : closing)
    {
        if (manager != nullptr)
            for (const std::string& path : sources.paths)
                manager->UnloadStream(path, false);
        if (sources.job != nullptr)
            sources.job->Release();
    }
}

void AssetBundle::CloseSourceFiles()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        for (const std::string& path : m_OpenedSourcePaths)
            manager->UnloadStream(path, false);
    m_OpenedSourcePaths.clear();
}

bool AssetBundle::OpenSourceFiles()
{
    CloseReleasedBundleSources();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return false;
    std::vector<std::pair<std::string, std::string>> files; // name, where it is
    if (m_WebStreamJob != nullptr)
    {
        if (const FileStream* stream = m_WebStreamJob->GetFileStream())
            for (const WebStreamFileEntry& file : stream->GetFiles())
                if (!file.fullPath.empty())
                    files.emplace_back(file.name, file.fullPath);
    }
    else if (m_CacheLock)
        for (const std::string& name : m_CacheLock->names)
            files.emplace_back(name, JoinPath(m_CacheLock->GetFolder(), name));
    const std::string root = ArchiveRootForSource(GetSourcePath());
    bool opened = false;
    for (const auto& file : files)
    {
        const std::string path = JoinPath(root, file.first);
        if (manager->IsExternalStream(path) || !manager->LoadExternalStream(path, file.second, 0, 0, -1))
            continue;
        m_OpenedSourcePaths.push_back(path);
        opened = true;
    }
    return opened;
}

void AssetBundle::ReleaseSources()
{
    if (!m_OpenedSourcePaths.empty())
    {
        // Open files close later, outside the lock destruction runs under; the stream that holds
        // them stays until they have.
        Mutex::AutoLock lock(GetAssetBundleClosingMutex());
        GetAssetBundleClosingSources().push_back({std::move(m_OpenedSourcePaths), m_WebStreamJob});
        m_OpenedSourcePaths.clear();
        m_WebStreamJob = nullptr;
    }
    if (m_WebStreamJob != nullptr)
    {
        m_WebStreamJob->Release();
        m_WebStreamJob = nullptr;
    }
    if (m_CacheLock)
    {
        GetAssetCacheManager().GetCurrentCache().ReleaseFolder(m_CacheLock->GetFolder());
        m_CacheLock.reset();
    }
}

AssetBundle::Range AssetBundle::FindContainerRange(const std::string& name) const
{
    std::string query = LowercaseCopy(name);
    std::replace(query.begin(), query.end(), '\\', '/');
    if (query.find('/') == std::string::npos)
    {
        const bool hasExtension = !GetPathExtension(query).empty();
        for (const auto& entry : m_Container)
        {
            const std::string& key = entry.first;
            if (LastPathComponent(hasExtension ? key : DeletePathExtension(key)) == query)
            {
                query = key;
                break;
            }
        }
    }
    return m_Container.equal_range(query);
}

namespace
{
Object* BundleMatchScriptType(Object* object, void* type)
{
    scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper == nullptr)
        return nullptr;
    return ManagedClassIsSubclassOf(ManagedObjectClass(wrapper), static_cast<const scripting::ScriptClass*>(type))
               ? object
               : nullptr;
}
}

Object* AssetBundle::LoadAsset(const std::string& name, const scripting::ScriptClass* type)
{
    if (type == nullptr)
        return nullptr;
    std::vector<Object*> found =
        LoadMatchingAssets(name, false, true, &BundleMatchScriptType, const_cast<scripting::ScriptClass*>(type));
    return found.empty() ? nullptr : found.front();
}

std::vector<Object*> AssetBundle::LoadAssetWithSubAssets(const std::string& name, const scripting::ScriptClass* type)
{
    if (type == nullptr)
        return {};
    return LoadMatchingAssets(name, true, false, &BundleMatchScriptType, const_cast<scripting::ScriptClass*>(type));
}

scripting::ScriptObject* LoadAssetForScript(AssetBundle& bundle, const char* name, const scripting::ScriptClass* type)
{
    if (name == nullptr)
        ThrowNullReferenceFormatted("The asset name cannot be null.");
    if (name[0] == '\0')
        ThrowArgumentException("The asset name cannot be empty.");
    ThrowIfNull(type);
    return GetOrCreateScriptingWrapper(bundle.LoadAsset(name, type));
}

scripting::Ref<scripting::ScriptObject> LoadAssetWithSubAssetsForScript(AssetBundle& bundle, const char* name,
                                                                        const scripting::ScriptClass* type)
{
    ThrowIfNull(type);
    const std::vector<Object*> found = bundle.LoadAssetWithSubAssets(name != nullptr ? name : "", type);
    ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptClass* objectClass = manager != nullptr ? manager->ClassForClassID(ClassIDs::Object) : nullptr;
    scripting::Ref<scripting::ScriptObject> array =
        NewManagedArray(objectClass, sizeof(scripting::ScriptObject*), int32_t(found.size()));
    if (!array)
        ThrowQuarnException("No script class stands for engine objects; the bundle's assets cannot be returned.");
    for (size_t i = 0; i < found.size(); ++i)
        ManagedArraySetRef(array.Get(), int32_t(i), GetOrCreateScriptingWrapper(found[i]));
    return array;
}

std::vector<Object*> AssetBundle::LoadMatchingAssets(const std::string& name, bool allOnEmptyName, bool firstOnly,
                                                     Match match, void* userData)
{
    const Range range =
        allOnEmptyName && name.empty() ? Range{m_Container.begin(), m_Container.end()} : FindContainerRange(name);
    // Copied: loading runs object code, which must not pull the entries from under the loop.
    std::vector<AssetInfo> infos;
    for (auto it = range.first; it != range.second; ++it)
        infos.push_back(it->second);

    std::vector<Object*> found;
    for (const AssetInfo& info : infos)
    {
        LoadPreloadRange(info, true);
        Object* object = ResolvePPtr(info.asset.GetInstanceID());
        if (object == nullptr)
            continue;
        Object* matched = match(object, userData);
        if (matched == nullptr)
            continue;
        LoadPreloadRange(info, false);
        found.push_back(matched);
        if (firstOnly)
            break;
    }
    return found;
}

bool AssetBundle::CopyPreloadRange(const AssetInfo& info, std::vector<int32_t>& list) const
{
    // The range comes from the file: it must lie inside the table.
    const int64_t end = int64_t(info.preloadIndex) + int64_t(info.preloadSize);
    if (info.preloadIndex < 0 || info.preloadSize < 0 || end > int64_t(m_PreloadTable.size()))
    {
        ErrorString(FormatToString("The asset bundle '%s' has a preload range (%d, %d entries) outside its preload "
                                   "table of %d entries; its dependencies are not loaded.",
                                   EscapeStoredText(GetName()).c_str(), info.preloadIndex, info.preloadSize, int(m_PreloadTable.size())));
        return false;
    }
    for (int64_t i = info.preloadIndex; i < end; ++i)
        list.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
    return true;
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info, bool scriptsOnly)
{
    std::vector<int32_t> list;
    if (!CopyPreloadRange(info, list))
        return;
    GetAssetBundleManager().ResolvePreloadOrder(m_Dependencies, list, scriptsOnly);
    for (int32_t instanceID : list)
        ResolvePPtr(instanceID);
}

bool AssetBundle::CollectPreloadForAsset(int32_t instanceID, std::vector<int32_t>& list) const
{
    bool any = false;
    for (const auto& entry : m_Container)
    {
        if (entry.second.asset.GetInstanceID() != instanceID)
            continue;
        any = true;
        CopyPreloadRange(entry.second, list);
    }
    return any;
}
