#pragma once
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedIdentifiers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

// How one object is entered in the object table and its type record.
struct SerializedObjectOptions
{
    int32_t typeID = INT32_MIN;   // the key of the object's type record; INT32_MIN = the class ID
    int16_t scriptTypeIndex = -1;
    uint8_t stripped = 0;
    uint8_t scriptID[16] = {};    // stored with negative type IDs
    uint8_t typeHash[16] = {};
};

// Writes serialized files that the engine's reader accepts: any format version it reads (2 to 15),
// either byte order, with or without type trees, with external references, script types, 32- or
// 64-bit path IDs and resource images. Test and content tooling; the player never writes these files.
//
//   SerializedFileWriter writer(15, false);
//   writer.AddExternal({"library/quarn default resources"});
//   writer.MapReference(door.m_Key.GetInstanceID(), {1, 12});
//   writer.AddObject(1, 1001, door);
//   writer.WriteFile("level0");
class SerializedFileWriter
{
public:
    using ObjectOptions = SerializedObjectOptions;

    explicit SerializedFileWriter(uint32_t formatVersion = SerializedFile::kNewestFormatVersion, bool bigEndian = false);
    ~SerializedFileWriter();

    uint32_t GetFormatVersion() const { return m_Version; }
    bool IsBigEndian() const { return m_BigEndian; }
    void SetEngineVersion(const std::string& text) { m_EngineVersion = text; }
    void SetBuildTarget(int32_t target) { m_BuildTarget = target; }
    // Type trees are stored unless turned off. Files of versions up to 12 without trees store no types.
    void SetTypeTreesEnabled(bool enabled) { m_TypeTrees = enabled; }
    bool GetTypeTreesEnabled() const { return m_TypeTrees; }

    // Appends an external reference; answers the file ID by which objects refer to it.
    int32_t AddExternal(const ExternalFileReference& reference);
    // Appends a script type; answers its index.
    int16_t AddScriptType(const LocalIdentifier& script);
    // What a reference to the instance ID is stored as. Unmapped IDs other than 0 are an error.
    void MapReference(int32_t instanceID, const LocalIdentifier& local) { m_References[instanceID] = local; }

    // Gives the file a companion resource image in the slot (0 "resG", 1 "res", 2 "resS"): the write
    // pass puts the fields that ask for it there.
    void EnableResourceImage(int slot);
    bool HasResourceImage(int slot) const { return m_ImageEnabled[slot]; }
    const std::vector<uint8_t>& GetResourceImage(int slot) const { return m_Images[slot]; }

    // Stores the type record of a type ID; tree may be null. The first record of a type ID holds.
    void AddType(int32_t typeID, const TypeTree* tree, const ObjectOptions& options = ObjectOptions());
    // Adds an object's stored bytes as they are. False (with GetError) for a repeated path ID or one
    // the version cannot store. Unless the options name a type ID, the object is stored under its class
    // ID; with type trees on, a layout other than the one already stored there gets a negative type ID
    // of its own (objects of one class whose fields differ, like script components of other scripts).
    bool AddObjectData(int64_t pathID, int32_t classID, std::vector<uint8_t> bytes, const TypeTree* tree,
                       const ObjectOptions& options = ObjectOptions());
    // Runs the object's write pass in the file's byte order and, for the type record, its type-tree pass.
    template<TransferPassTarget T>
    bool AddObject(int64_t pathID, int32_t classID, T& object, const ObjectOptions& options = ObjectOptions())
    {
        return AddObjectWithPasses(
            pathID, classID, [](SerializedWriter& w, void* o) { static_cast<T*>(o)->TransferWrite(w); },
            TypeTreeRootOf(object), [](TypeTreeBuilder& b, void* o) { static_cast<T*>(o)->TransferTypeTree(b); }, &object,
            options);
    }
    bool AddObjectWithPasses(int64_t pathID, int32_t classID, void (*write)(SerializedWriter&, void*),
                             const TypeTreeRoot& root, void (*typeTree)(TypeTreeBuilder&, void*), void* object,
                             const ObjectOptions& options);

    // The whole file.
    bool Write(std::vector<uint8_t>& out);
    // The file and, next to it, its resource images (path + ".resG", ".res", ".resS").
    bool WriteFile(const std::string& path);
    const std::string& GetError() const { return m_Error; }

    // Looks up a mapped reference (used while the write pass runs).
    bool FindReference(int32_t instanceID, LocalIdentifier& local) const;
    // A sticky error makes Write fail; a refused addition only leaves its message.
    void SetError(const std::string& error, bool sticky = true);

private:
    // The type ID an object of the class with the tree's layout is stored under.
    int32_t TypeIDForLayout(int32_t classID, const TypeTree* tree) const;
    struct StoredType
    {
        ObjectOptions options;
        std::unique_ptr<TypeTree> tree;
    };
    struct StoredObject
    {
        int32_t classID;
        int32_t typeID;
        ObjectOptions options;
        std::vector<uint8_t> bytes;
    };

    void WriteMetadata(std::vector<uint8_t>& out, const std::vector<std::pair<int64_t, uint32_t>>& starts) const;
    template<class T>
    void Put(std::vector<uint8_t>& out, T value) const;

    uint32_t m_Version;
    bool m_BigEndian;
    bool m_TypeTrees = true;
    std::string m_EngineVersion = SerializedFile::kExpectedEngineVersion;
    int32_t m_BuildTarget = SerializedFile::kSupportedBuildTarget;
    std::vector<ExternalFileReference> m_Externals;
    std::vector<LocalIdentifier> m_ScriptTypes;
    std::map<int32_t, LocalIdentifier> m_References;
    std::map<int32_t, StoredType> m_Types;
    std::map<int64_t, StoredObject> m_Objects;
    bool m_ImageEnabled[SerializedFile::kResourceImageCount] = {};
    std::vector<uint8_t> m_Images[SerializedFile::kResourceImageCount];
    std::string m_Error;
    bool m_Failed = false;
};
