#pragma once
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Shader;

// The project's map from shader names to shader assets (manager slot 4). Old names are translated
// through a fixed alias table.
class ScriptMapper : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    explicit ScriptMapper(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ScriptMapper() override;

    // Among the shaders registered under the name, the last in instance-ID order that is not hidden
    // with flags 61 (a single one whatever its flags); then the name's alias; null when none.
    Shader* LookupShaderByName(const std::string& name) const;
    void AddShader(PPtr<Shader> shader, const std::string& name);
    const std::map<int32_t, std::string>& GetObjectToName() const { return m_ObjectToName; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

private:
    Shader* LookupExact(const std::string& name) const;
    void RebuildNameIndex();

    // By instance ID.
    std::map<int32_t, std::string> m_ObjectToName;
    // Derived from m_ObjectToName; equal names in instance-ID order.
    std::multimap<std::string, int32_t> m_NameIndex;
    bool m_PreloadShaders = false;
};

ScriptMapper* GetScriptMapper();
// The current name of an old shader name, or null.
const char* FindShaderNameAlias(const std::string& oldName);
// The shader a fallback, dependency or use-pass name means: among the dependencies when baked, else
// through the name map, recording it in the dependencies. Parsed before it is returned.
Shader* FindShaderForDependency(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked);
