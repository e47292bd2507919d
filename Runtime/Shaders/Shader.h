#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PPtr.h"

class ChannelAssigns;
namespace ShaderLang
{
class Pass;
class PropertySheet;
class RuntimeShader;
}

// A shader asset: the text of one shader, parsed into a run-time shader on load. A shader whose text
// cannot run on the device uses the shared default (the error shader's run-time shader).
class Shader : public TextAsset
{
    QUARN_DECLARE_OBJECT_CLASS(Shader, TextAsset)
    DECLARE_TRANSFER_PASSES(override)
    explicit Shader(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Shader() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void PostLoadOnLoadingThread() override;
    const char* GetName() const override { return m_ParsedName.c_str(); }
    // Parses the new text; true when it gives a runnable shader.
    bool SetScript(const std::string& text, bool flag) override;
    using TextAsset::SetScript;
    // The parsed name.
    const std::string& GetScriptClassName() const override { return m_ParsedName; }

    void Parse(const char* text, size_t length);
    void UpdateShadowCasterPass();
    void EnsureParsed();
    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    ShaderLang::PropertySheet* CreatePropertySheet() const;
    const ChannelAssigns* ApplyPass(int subShaderIndex, int passIndex, uint32_t key, const ShaderLang::PropertySheet* materialSheet,
                                    const ShaderLang::PropertySheet* blockSheet);
    ShaderLang::Pass* GetShadowCasterPass(int subShaderIndex, int& passIndex) const;
    int FindSubShaderWithTag(int32_t tagName, int32_t tagValue) const;
    // Some subshader has a pass lit by real-time lights ("VERTEX", "FORWARDBASE", "FORWARDADD",
    // "PREPASSBASE" or "PREPASSFINAL").
    bool HasRealtimeLitPasses() const;
    bool IsBatchingDisabled(float lodFade) const;

    ShaderLang::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    bool NeedsParse() const { return m_NeedsParse; }

    // Shaders whose programs failed at draw time, dealt with at the next ProcessPendingChanges.
    static void QueueUseDefault(Shader* shader);
    static void QueueRecheck(Shader* shader);
    static void ProcessPendingChanges();
    // After the device lost its resources: every shader is parsed again.
    static void ReloadAll();
    static void ReleaseDefaultShader();

private:
    void DestroyRuntimeShader();

    ShaderLang::RuntimeShader* m_RuntimeShader = nullptr;
    ShaderLang::Pass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    std::string m_ParsedName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};

// The built-in error and clear shaders, loaded on first request; null when the resource is missing.
Shader* GetErrorShader();
Shader* GetClearShader();
// The error shader's run-time shader, standing in for every shader that cannot run; null before the
// error shader is loaded.
ShaderLang::RuntimeShader* GetSharedDefaultRuntimeShader();
int32_t GetGlobalMaximumLOD();

// What the material code does when shaders change; it installs these. Without them there are no
// materials to tell.
struct ShaderChangeCallbacks
{
    void (*dropShaderDerivedData)() = nullptr; // every material drops what it derived from shaders
    void (*rebuildPropertySheets)() = nullptr; // every material rebuilds its property sheet
};
void SetShaderChangeCallbacks(const ShaderChangeCallbacks& callbacks);
