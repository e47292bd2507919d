#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace scripting
{
class ScriptClass;
class ScriptObject;
template<class T>
class Ref;
}

// One asset of a bundle: the object, and where its dependencies lie in the bundle's preload table.
class AssetCacheLock;
class WebStreamJob;

struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// The object inside an archive that describes it: its assets by lower-case path, the objects each asset
// needs loaded first, the main asset and the archives it depends on. A loaded bundle with a name can be
// found by it (AssetBundleManager::FindBundle) while it lives. Main thread.
class AssetBundle : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)
    DECLARE_TRANSFER_PASSES(override)

    // Paths compared byte by byte; entries of one path in the order they were read.
    using Container = std::multimap<std::string, AssetInfo>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;
    // What a lookup gives for a resolved asset (the object, or something it holds), or null.
    using Match = Object* (*)(Object* object, void* userData);

    static constexpr uint32_t kBundleHideFlags = 61;
    static constexpr int kSerializedVersion = 3;

    explicit AssetBundle(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AssetBundle() override;

    bool AssetFlag() const override { return true; }
    void PostLoad(int32_t loadMode) override;

    // The entries of a name: the whole key, or (for a name without '/') the first key whose last
    // component, without extension unless the name has one, is the name. Lower-cased, '\' as '/'.
    Range FindContainerRange(const std::string& name) const;
    // The entries of the name in order (every entry when allOnEmptyName and the name is empty): each
    // one's scripts are loaded, then its asset; a match has the rest of its dependencies loaded and is
    // kept. Stops at the first match when firstOnly.
    std::vector<Object*> LoadMatchingAssets(const std::string& name, bool allOnEmptyName, bool firstOnly, Match match,
                                            void* userData);
    // The first asset of the name whose script object is of the type or derives from it, or null. An
    // engine object's script object is of its class's script class (or its nearest bound base's); an
    // object bound to a script instance, such as a script component, is of that instance's class.
    Object* LoadAsset(const std::string& name, const scripting::ScriptClass* type);
    // Every such asset of the name, in container order; for the empty name, every such asset of the bundle.
    std::vector<Object*> LoadAssetWithSubAssets(const std::string& name, const scripting::ScriptClass* type);
    // Loads the asset's dependencies (only the scripts among them when scriptsOnly) in loading order.
    // A range outside the preload table is reported and nothing of it is loaded.
    void LoadPreloadRange(const AssetInfo& info, bool scriptsOnly);
    // Appends the dependencies of every entry of the asset; false when no entry holds it.
    bool CollectPreloadForAsset(int32_t instanceID, std::vector<int32_t>& list) const;
    // Lets go of what the bundle was read from.
    void ReleaseSources();

    const std::string& GetAssetBundleName() const { return m_AssetBundleName; }
    const std::vector<std::string>& GetDependencies() const { return m_Dependencies; }
    const std::vector<PPtr<Object>>& GetPreloadTable() const { return m_PreloadTable; }
    const AssetInfo& GetMainAsset() const { return m_MainAsset; }
    uint32_t GetRuntimeCompatibility() const { return m_RuntimeCompatibility; }
    bool IsStreamedSceneAssetBundle() const { return m_IsStreamedSceneAssetBundle; }

    // Building a bundle in code (tools and tests).
    void AddAsset(const std::string& path, const AssetInfo& info) { m_Container.emplace(path, info); }
    void AddPreloadEntry(int32_t instanceID) { m_PreloadTable.push_back(PPtr<Object>(instanceID)); }
    void SetAssetBundleName(std::string name) { m_AssetBundleName = std::move(name); }
    void SetDependencies(std::vector<std::string> names) { m_Dependencies = std::move(names); }
    void SetStreamedSceneAssetBundle(bool streamed) { m_IsStreamedSceneAssetBundle = streamed; }

    // What the archive was read from: a downloaded web stream (the bundle takes a reference on the
    // job), or a folder of the asset cache (the bundle owns the lock; the folder stays in use until
    // the bundle goes). A streamed-scene bundle with a source enters its scenes in the manager.
    void SetWebStreamSource(WebStreamJob* job);
    void SetCacheSource(std::unique_ptr<AssetCacheLock> lock);
    WebStreamJob* GetWebStreamJob() const { return m_WebStreamJob; }
    const AssetCacheLock* GetCacheLock() const { return m_CacheLock.get(); }
    // The file the archive's paths are rooted at: the stream's first file (kept in memory), else the
    // cache lock's first name, else the empty text.
    std::string GetSourcePath() const;
    // The scenes the source holds: "X" for each of its files named "BuildPlayer-X" (X without a '.').
    std::vector<std::string> GetStreamedSceneNames() const;
    // Opens every complete file of the source as a serialized file under the archive root of the
    // source path, so that its scenes and objects load by their archive paths. True when any opened.
    bool OpenSourceFiles();
    // Closes them again (main thread, outside the object table's lock). A bundle destroyed with its
    // files open hands them, with its web stream, to CloseReleasedBundleSources: destruction runs
    // under the object table's lock, which the loader takes inside the persistent manager's.
    void CloseSourceFiles();

private:
    template<class TransferFunction>
    void TransferCurrentFields(TransferFunction& transfer, bool withRuntimeCompatibility);
    // Data of another stored version, read by field name: versions 1 and 2 land in today's members as
    // their layouts hold them; any other version is read by today's field names.
    void ReadOtherVersionByName(TypeTreeReader& transfer);
    // The asset's dependencies, or false (reported) when its range does not lie inside the table.
    bool CopyPreloadRange(const AssetInfo& info, std::vector<int32_t>& list) const;

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    std::string m_AssetBundleName;
    std::vector<std::string> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    bool m_Registered = false; // entered in the manager's bundle table
    WebStreamJob* m_WebStreamJob = nullptr; // one reference held
    std::unique_ptr<AssetCacheLock> m_CacheLock;
    std::vector<std::string> m_OpenedSourcePaths; // archive paths opened by OpenSourceFiles
};

// Main thread, outside the object table's lock: closes the files of destroyed bundles, then lets their
// web streams go. Level loading and OpenSourceFiles call it first.
void CloseReleasedBundleSources();

// The script API's loads with its argument checks; a null name stands for the null script string.
// LoadAssetForScript raises System.NullReferenceException "The asset name cannot be null." for a null
// name, System.ArgumentException "The asset name cannot be empty." for an empty one (both before the
// type is looked at) and System.NullReferenceException "(null)" for a null type; it answers the asset's
// script object or null.
scripting::ScriptObject* LoadAssetForScript(AssetBundle& bundle, const char* name, const scripting::ScriptClass* type);
// A null name reads as the empty name (every asset of the bundle); a null type raises
// System.NullReferenceException "(null)". Answers a new array of the script class of Object, one script
// object per asset, in container order.
scripting::Ref<scripting::ScriptObject> LoadAssetWithSubAssetsForScript(AssetBundle& bundle, const char* name,
                                                                        const scripting::ScriptClass* type);
