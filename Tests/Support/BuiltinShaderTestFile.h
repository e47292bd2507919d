#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PersistenceHooks.h"

// The built-in resource file as a test that draws with one built-in shader sees it: every entry of the
// default resource table has an instance ID (path ID p gives instanceIDBase + 2p, a range of the test's
// own), and only the shader of that asset name loads, with the text set; none loads while the text is
// empty. Install it with SetPersistenceHooks; the default resource table must list the shader.
class BuiltinShaderTestFile final : public PersistenceHooks
{
public:
    BuiltinShaderTestFile(std::string shaderAssetName, std::string shaderText, int32_t instanceIDBase);

    Object* LoadObject(int32_t instanceID) override;
    Object* ReadObjectForLoadingThread(int32_t instanceID) override { return LoadObject(instanceID); }
    bool IsObjectOnDisk(int32_t) override { return false; }
    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    void RaiseInstanceIDFloors() override {}
    void InstanceIDToLocalIdentifier(int32_t, int32_t& fileID, int64_t& pathID) override
    {
        fileID = 0;
        pathID = 0;
    }
    int32_t LocalIdentifierToInstanceID(int32_t, int64_t) override { return 0; }
    void Lock() override {}
    void Unlock() override {}
    void GetObjectPathIDsAndClassIDs(const std::string&, std::vector<int64_t>&, std::vector<int32_t>&) override {}
    int32_t PathAndPathIDToInstanceID(const std::string&, int64_t pathID) override
    {
        return static_cast<int32_t>(m_InstanceIDBase + 2 * pathID);
    }

    std::string text; // empty: the shader is missing

private:
    std::string m_ShaderAssetName;
    int32_t m_InstanceIDBase;
};
