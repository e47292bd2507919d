#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferDeclarations.h"

struct SortingLayerEntry
{
    std::string name;
    uint32_t uniqueID = 1; // 0 always denotes the layer "Default"

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The serialized fields of the tag manager as its passes read and write them; an absent optional is a
// field the stored data lacks (only the read by name meets those).
struct TagManagerStoredData
{
    std::optional<std::vector<std::string>> tags;   // project tag names, ascending by tag number
    std::optional<std::vector<std::string>> layers; // the 32 layer names in slot order
    // Data of type version 1 stores the layers as fields "Builtin Layer %d" / "User Layer %d" instead.
    std::array<std::optional<std::string>, 32> versionOneLayers;
    std::optional<std::vector<SortingLayerEntry>> sortingLayers;
};

// The project's tags, its 32 layers and its sorting layers (global manager slot 2). Filled from the
// project data when the global managers are loaded, read-only afterwards. Main thread.
class TagManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kFirstUserLayer = 8;
    static constexpr int32_t kFirstProjectTag = 20000;
    static constexpr int32_t kLastStoredProjectTag = 30000;
    static constexpr int32_t kSerializedVersion = 2;

    explicit TagManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : GlobalGameManager(label, mode) {}

    void SetName(const char*) override {}
    bool AssetFlag() const override { return true; }

    // -1 when no tag has the name.
    int32_t NameToTag(const std::string& name) const;
    // The empty string when the number is not defined.
    const std::string& TagToName(uint32_t tag) const;
    // -1 when no layer has the name.
    int32_t NameToLayer(const std::string& name) const;
    // The name of a layer (empty when unnamed); indices outside 0 to 31 are reported.
    const std::string& LayerToName(int32_t index) const;

    const std::string& SortingLayerNameFromID(uint32_t uniqueID) const;
    uint32_t SortingLayerIDFromName(const std::string& name) const;
    int32_t SortingLayerValueFromID(uint32_t uniqueID) const;
    bool IsValidSortingLayerID(uint32_t uniqueID) const;

    void RegisterTag(uint32_t tag, const std::string& name);
    void RegisterLayer(int32_t index, const std::string& name);
    void ResetToBuiltIns();

    // The read passes: reset to the built-ins, then register what the stored data holds.
    void ApplyStoredData(const TagManagerStoredData& data);
    // The write pass: project tags 20000 to 30000, the 32 layer names, the sorting layers.
    TagManagerStoredData GetStoredData() const;

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerPosition() const { return m_DefaultSortingLayerPosition; }

private:
    void SetSortingLayers(const std::vector<SortingLayerEntry>& layers);
    void LogRegistration(const std::string& message) const;

    std::map<std::string, uint32_t> m_TagsByName;
    std::map<uint32_t, std::string> m_NamesByTag;
    std::map<std::string, int32_t> m_LayersByName;
    std::array<std::string, kLayerCount> m_LayerNames;
    std::vector<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerPosition = 0;
};

// The tag manager of global manager slot 2, or null.
TagManager* GetTagManager();
