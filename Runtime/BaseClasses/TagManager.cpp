#include "Runtime/BaseClasses/TagManager.h"

#include <cstdio>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(TagManager, kConcreteClass);

namespace
{
struct BuiltInTag
{
    uint32_t tag;
    const char* name;
};
// Tag 4 is not defined.
constexpr BuiltInTag kBuiltInTags[] = {
    {0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"}, {6, "Player"},
};

struct BuiltInLayer
{
    int32_t index;
    const char* name;
};
// Layers 3, 6 and 7 have no name.
constexpr BuiltInLayer kBuiltInLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};

const std::string kEmptyString;
const std::string kDefaultSortingLayerName = "Default";
const std::string kUnknownSortingLayerName = "<unknown layer>";
}

template<class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(uniqueID, "uniqueID");
    transfer.Align();
}

namespace
{
// Data of type version 1 has no "layers" list but one string field per layer; only the reader by
// name meets it. The fields found are the layers' names, the others stay absent.
void TransferTagManagerVersionOneLayers(TypeTreeReader& transfer, TagManagerStoredData& data)
{
    data.layers.reset();
    for (int32_t i = 0; i < TagManager::kLayerCount; ++i)
    {
        char fieldName[32];
        std::snprintf(fieldName, sizeof(fieldName), i < TagManager::kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
        std::string name;
        transfer.Transfer(name, fieldName);
        if (transfer.GetFieldFound())
            data.versionOneLayers[static_cast<size_t>(i)] = std::move(name);
    }
}
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    // Names and numbers only: there are no references to remap.
    if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
        return;
    else
    {
        TagManagerStoredData data;
        if (transfer.IsReading())
        {
            // Every read starts from the built-ins: a stored layer list that cannot be read leaves
            // the reset's names, never the ones held before the read.
            ResetToBuiltIns();
            data.tags.emplace();
            data.layers.emplace(m_LayerNames.begin(), m_LayerNames.end());
            data.sortingLayers.emplace();
        }
        else
        {
            data = GetStoredData();
        }
        TransferAlignedStringArray(transfer, *data.tags, "tags", 0x800);
        TransferAlignedStringArray(transfer, *data.layers, "layers", 0x800);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        {
            if (!transfer.GetFieldFound())
                TransferTagManagerVersionOneLayers(transfer, data);
        }
        transfer.Transfer(*data.sortingLayers, "m_SortingLayers");
        if (transfer.IsReading())
            ApplyStoredData(data);
    }
}
IMPLEMENT_TRANSFER_PASSES(TagManager)

TagManager* GetTagManager()
{
    return static_cast<TagManager*>(GetGlobalManager(kTagManagerSlot));
}

void TagManager::LogRegistration(const std::string& message) const
{
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeInfo, GetInstanceID());
}

int32_t TagManager::NameToTag(const std::string& name) const
{
    auto it = m_TagsByName.find(name);
    return it != m_TagsByName.end() ? static_cast<int32_t>(it->second) : -1;
}

const std::string& TagManager::TagToName(uint32_t tag) const
{
    auto it = m_NamesByTag.find(tag);
    return it != m_NamesByTag.end() ? it->second : kEmptyString;
}

int32_t TagManager::NameToLayer(const std::string& name) const
{
    auto it = m_LayersByName.find(name);
    return it != m_LayersByName.end() ? it->second : -1;
}

const std::string& TagManager::LayerToName(int32_t index) const
{
    if (index < 0 || index >= kLayerCount)
    {
        ReportMessage("Layer index out of bounds", 0, "", __LINE__, kLogModeError, GetInstanceID());
        return kEmptyString;
    }
    return m_LayerNames[static_cast<size_t>(index)];
}

const std::string& TagManager::SortingLayerNameFromID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return kDefaultSortingLayerName;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return entry.name;
    return kUnknownSortingLayerName;
}

uint32_t TagManager::SortingLayerIDFromName(const std::string& name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.name == name)
            return entry.uniqueID;
    return 0;
}

int32_t TagManager::SortingLayerValueFromID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int32_t>(i) - m_DefaultSortingLayerPosition;
    return 0;
}

bool TagManager::IsValidSortingLayerID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == uniqueID)
            return true;
    return false;
}

void TagManager::RegisterTag(uint32_t tag, const std::string& name)
{
    if (!m_TagsByName.emplace(name, tag).second && !name.empty())
        LogRegistration("Default GameObject Tag: " + name + " already registered");
    if (!m_NamesByTag.emplace(tag, name).second)
        LogRegistration("Default GameObject Tag for name: " + name + " already registered");
}

void TagManager::RegisterLayer(int32_t index, const std::string& name)
{
    if (index < 0 || index >= kLayerCount)
        return;
    if (!m_LayersByName.emplace(name, index).second && !name.empty())
        LogRegistration("Default GameObject BitMask: " + name + " already registered");
    std::string& slot = m_LayerNames[static_cast<size_t>(index)];
    if (!slot.empty())
        LogRegistration("Default GameObject BitMask for name: " + name + " already registered");
    else
        slot = name;
}

void TagManager::ResetToBuiltIns()
{
    m_TagsByName.clear();
    m_NamesByTag.clear();
    m_LayersByName.clear();
    for (std::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.assign(1, SortingLayerEntry{kDefaultSortingLayerName, 0});
    m_DefaultSortingLayerPosition = 0;
    for (const BuiltInTag& tag : kBuiltInTags)
        RegisterTag(tag.tag, tag.name);
    for (const BuiltInLayer& layer : kBuiltInLayers)
        RegisterLayer(layer.index, layer.name);
}

void TagManager::SetSortingLayers(const std::vector<SortingLayerEntry>& layers)
{
    m_SortingLayers = layers;
    bool hasDefault = false;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        hasDefault = hasDefault || entry.uniqueID == 0;
    if (!hasDefault)
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{kDefaultSortingLayerName, 0});
    m_DefaultSortingLayerPosition = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerPosition = static_cast<int32_t>(i);
            break;
        }
    }
}

void TagManager::ApplyStoredData(const TagManagerStoredData& data)
{
    ResetToBuiltIns();

    if (data.tags)
    {
        // Empty entries take no number.
        uint32_t tag = kFirstProjectTag;
        for (const std::string& name : *data.tags)
            if (!name.empty())
                RegisterTag(tag++, name);
    }

    if (data.layers)
    {
        // Only the project's slots are taken from the data, and only as many as it holds.
        const size_t count = std::min(data.layers->size(), static_cast<size_t>(kLayerCount));
        for (size_t i = kFirstUserLayer; i < count; ++i)
            RegisterLayer(static_cast<int32_t>(i), (*data.layers)[i]);
    }
    else
    {
        for (int32_t i = kFirstUserLayer; i < kLayerCount; ++i)
            if (const std::optional<std::string>& name = data.versionOneLayers[static_cast<size_t>(i)])
                RegisterLayer(i, *name);
    }

    SetSortingLayers(data.sortingLayers ? *data.sortingLayers : m_SortingLayers);
}

TagManagerStoredData TagManager::GetStoredData() const
{
    TagManagerStoredData data;
    data.tags.emplace();
    for (auto it = m_NamesByTag.lower_bound(kFirstProjectTag); it != m_NamesByTag.end() && it->first <= kLastStoredProjectTag; ++it)
        data.tags->push_back(it->second);
    data.layers.emplace(m_LayerNames.begin(), m_LayerNames.end());
    data.sortingLayers = m_SortingLayers;
    return data;
}
