#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Scripting/TextAsset.h"

class ScriptAssetCache;
namespace scripting
{
class ScriptClass;
}

// The stored asset that names one script class (class name, namespace, assembly) and the execution
// order of its components. Its cache holds the resolved class and its engine-known methods.
class ScriptAsset : public TextAsset
{
    QUARN_DECLARE_OBJECT_CLASS(ScriptAsset, TextAsset)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 4;
    explicit ScriptAsset(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ScriptAsset() override;

    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    // Rebuilds the cache unless load-mode bit 2 is set.
    void PostLoad(int32_t loadMode) override;
    void PostLoadOnLoadingThread() override;
    bool AssetFlag() const override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Finds the class by assembly, namespace and name and swaps in its cache.
    void RebuildCache();
    // Names the class and registers the script with the script manager.
    void Init(const scripting::ScriptClass* scriptClass);

    const scripting::ScriptClass* GetClass() const;
    // -1 without a cache.
    int32_t GetScriptType() const;
    ScriptAssetCache* GetCache() const { return m_Cache; }
    // "Namespace.ClassName", or the class name alone without a namespace.
    std::string GetFullClassName() const;

    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const std::string& GetNamespace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    void SetClassIdentity(std::string className, std::string nameSpace, std::string assemblyName);
    bool IsEditorScript() const { return m_IsEditorScript; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }

private:
    void ReleaseCache();

    int32_t m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript;
    ScriptAssetCache* m_Cache;
};

// A new script asset for the class: new instance ID, defaults, Init, then post-load as created.
ScriptAsset* CreateScriptAssetForClass(const scripting::ScriptClass* scriptClass);
