#pragma once
#include <cstdint>

#include "Runtime/Player/AsyncOperation.h"

// The operation behind QuarnEngine.AssetBundleCreateRequest: what it produced (the bundle, by instance ID,
// 0 while none) and whether the bundle is checked for runtime compatibility when it is loaded. The
// loading itself is done by whoever creates the operation; it calls SetAssetBundle and then Complete.
class AssetBundleCreateOperation : public AsyncOperation
{
public:
    AssetBundleCreateOperation() = default;

    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0f : 0.0f; }

    int32_t GetAssetBundleInstanceID() const { return m_AssetBundle; }
    void SetAssetBundle(int32_t instanceID) { m_AssetBundle = instanceID; }
    bool GetCompatibilityChecks() const { return m_CompatibilityChecks != 0; }
    void DisableCompatibilityChecks() { m_CompatibilityChecks = 0; }
    void Complete() { m_Done = true; }

private:
    int32_t m_AssetBundle = 0;
    uint8_t m_CompatibilityChecks = 1;
    bool m_Done = false;
};
