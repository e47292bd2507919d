#pragma once
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

// Stored in every shared-assets file under local ID 1: the assets a scene needs before its own objects
// are read, and the archives they come from.
class PreloadData : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(PreloadData, NamedObject)
    DECLARE_TRANSFER_PASSES(override)

    // The local ID a shared-assets file keeps it under.
    static constexpr int64_t kLocalID = 1;

    explicit PreloadData(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PreloadData() override;

    bool AssetFlag() const override { return true; }

    dynamic_array<PPtr<Object>> m_Assets;
    std::vector<std::string> m_Dependencies;
};
