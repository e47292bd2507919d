// The shader layer's process-wide state: the global shader state, the default and built-in texture
// records, and the look-ups through which the graphics device reads property sheets.
#include <new>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
GlobalShaderState* g_GlobalShaderState = nullptr;
bool g_ShaderLangGlobalsReady = false;
int32_t g_GlobalMaximumShaderLOD = 0;
ShaderLang::TextureProperty* g_DefaultTextureProperties = nullptr; // six, by dimension
ShaderLang::TextureProperty* g_BuiltinTextureProperties = nullptr; // kBuiltinTextureCount

void CreateTextureRecords()
{
    if (g_DefaultTextureProperties != nullptr)
        return;
    g_DefaultTextureProperties = new ShaderLang::TextureProperty[6];
    for (int dimension = 0; dimension < 6; ++dimension)
    {
        g_DefaultTextureProperties[dimension].currentDimension = dimension;
        g_DefaultTextureProperties[dimension].expectedDimension = dimension;
    }
    g_BuiltinTextureProperties = new ShaderLang::TextureProperty[kBuiltinTextureCount];
}

void DestroyTextureRecords()
{
    delete[] g_DefaultTextureProperties;
    g_DefaultTextureProperties = nullptr;
    delete[] g_BuiltinTextureProperties;
    g_BuiltinTextureProperties = nullptr;
}

// The graphics device reads sheets through these.
const float* SheetLookupFloat(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    return ShaderLang::PropertySheet::FindFloat(sheet, second, id, source);
}
const Vector4f* SheetLookupVector(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    return ShaderLang::PropertySheet::FindVector(sheet, second, id, source);
}
const Matrix4x4f* SheetLookupMatrix(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    return ShaderLang::PropertySheet::FindMatrix(sheet, second, id, source);
}
const void* SheetLookupTextureProperty(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int dimension,
                                       GfxTextureBinding* binding, float* texel, int* source)
{
    ShaderLang::TextureProperty* property = ShaderLang::PropertySheet::FindTexture(sheet, second, id, dimension, source);
    *binding = GfxTextureBinding();
    property->FillDeviceBinding(*binding);
    if (texel != nullptr)
        property->GetScaleOffsetValues(texel);
    return property;
}
void SheetLookupTexture(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int dimension, GfxTextureBinding* binding,
                        int* source)
{
    SheetLookupTextureProperty(sheet, second, id, dimension, binding, nullptr, source);
}
const uint64_t* SheetLookupBuffer(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    return ShaderLang::PropertySheet::FindBuffer(sheet, second, id, source);
}
// A replayed display list binds its recorded texture property again.
void SheetBindingOfTextureProperty(const void* record, GfxTextureBinding* binding)
{
    // The record is one findTextureProperty answered; binding it resolves its texture on first use.
    auto* property = const_cast<ShaderLang::TextureProperty*>(static_cast<const ShaderLang::TextureProperty*>(record));
    *binding = GfxTextureBinding();
    property->FillDeviceBinding(*binding);
}
const PropertySheetLookups kShaderSheetLookups = {&SheetLookupFloat,  &SheetLookupVector, &SheetLookupMatrix,
                                                  &SheetLookupTexture, &SheetLookupBuffer, &SheetLookupTextureProperty,
                                                  &SheetBindingOfTextureProperty, &FindCombinerSource,
                                                  &TextureStageDimensionSupported};

void StartShaderGlobalState(void*) { CreateGlobalShaderState(); }
void StopShaderGlobalState(void*) { DestroyGlobalShaderState(); }
void StartShaderLang(void*) { InitializeShaderLangGlobals(); }
void StopShaderLang(void*) { CleanupShaderLangGlobals(); }

// The global state comes first; the shader globals need the property-name registry (order 0).
struct ShaderLangStartupEntries
{
    ShaderLangStartupEntries()
    {
        RegisterStartupCleanupCallbacks(&StartShaderGlobalState, &StopShaderGlobalState, -1, nullptr);
        RegisterStartupCleanupCallbacks(&StartShaderLang, &StopShaderLang, 1, nullptr);
    }
} g_ShaderLangStartupEntries;
} // namespace

GlobalShaderState* GetGlobalShaderStatePtr() { return g_GlobalShaderState; }

GlobalShaderState& GetGlobalShaderState()
{
    if (g_GlobalShaderState == nullptr)
        CreateGlobalShaderState();
    return *g_GlobalShaderState;
}

void CreateGlobalShaderState()
{
    if (g_GlobalShaderState != nullptr)
        return;
    g_GlobalShaderState = new GlobalShaderState();
    g_GlobalShaderState->maskWordsInUse = GetKeywordMaskWordsInUse();
}

void DestroyGlobalShaderState()
{
    delete g_GlobalShaderState;
    g_GlobalShaderState = nullptr;
}

namespace ShaderLang
{
TextureProperty& GetBuiltinTextureProperty(int index)
{
    CreateTextureRecords();
    return g_BuiltinTextureProperties[index >= 0 && index < kBuiltinTextureCount ? index : 0];
}

TextureProperty& GetDefaultTextureProperty(int dimension)
{
    CreateTextureRecords();
    return g_DefaultTextureProperties[dimension >= 0 && dimension < 6 ? dimension : kTexDimAny];
}
} // namespace ShaderLang

void InitializeShaderLangGlobals()
{
    if (g_ShaderLangGlobalsReady)
        return;
    g_ShaderLangGlobalsReady = true;
    g_GlobalMaximumShaderLOD = 2147483647;
    CreateTextureRecords();
    CreateBuiltinKeywords();
    SetPropertySheetLookups(&kShaderSheetLookups);
}

void CleanupShaderLangGlobals()
{
    if (!g_ShaderLangGlobalsReady)
        return;
    g_ShaderLangGlobalsReady = false;
    SetPropertySheetLookups(nullptr);
    DestroyTextureRecords();
    DestroyKeywords();
}

int32_t GetGlobalMaximumShaderLOD() { return g_GlobalMaximumShaderLOD; }
