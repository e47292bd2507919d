#pragma once
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Threads/ThreadSharedObject.h"

class ShaderTexture;
struct GfxTextureBinding;
struct GlobalShaderState;

// Look-ups report where they found a value as a ShaderPropertySource: 0 the sheet, 1 the global
// sheet, 2 a built-in device value, 3 no property (id -1), 4 not found (the default value).

// Told when a texture shown by one of the owner's sheets changes (a material's property-change flag).
class PropertySheetOwner
{
public:
    virtual void OnSheetPropertiesChanged() = 0;

protected:
    ~PropertySheetOwner() = default;
};

namespace ShaderLang
{
class PropertySheet;

// One texture property: the texture assigned (or its fallback's), its scale and offset, and where its
// derived scale-and-offset vector lives.
class TextureProperty
{
public:
    TextureProperty() = default;
    TextureProperty(const TextureProperty&) = delete;
    TextureProperty& operator=(const TextureProperty&) = delete;
    ~TextureProperty() { Detach(); }

    // Copies everything but the owner and the "_ST" address, and joins the texture's users.
    void CopyFrom(const TextureProperty& other);
    // Registers the default's name ("white", "bump", ...) and keeps it as the fallback.
    void InitFromDefault(const char* defaultName, int dimension);
    void AssignTexture(TextureID id, int dimension, ShaderTexture* texture, Vector4f* scaleOffset);
    void AssignHandle(TextureID id, float texelScaleX, float texelScaleY);
    // A scale within 1e-6 of (1, 1) is stored as (1, 1), an offset within 1e-6 of 0 as (0, 0).
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int component, float value);
    // Texture change notifications: store and tell the owning sheet's owner.
    void SetMipBias(float bias);
    void SetTexelScale(float x, float y);
    // Leaves the texture's user list.
    void Detach();
    // The binding the devices bind: the effective texture, or the default of the expected dimension.
    void FillDeviceBinding(GfxTextureBinding& binding);
    // The record of one of the device's built-in textures.
    void AssignBuiltinTexture(ShaderTexture* texture, Vector4f* texelSize, int texelSizeIndex, Vector4f* hdr, int hdrIndex);
    // The four texel values a fixed-function stage reads: scale times texel scale in x and y, then the offset.
    void GetScaleOffsetValues(float out[4]) const;

    int32_t currentDimension = 0;
    int32_t expectedDimension = 5;
    TextureID textureID;
    TextureID effectiveID;
    ShaderTexture* texture = nullptr;
    PropertySheet* owner = nullptr;
    Vector4f* scaleOffsetAddress = nullptr;
    float texelScaleX = 1.0f;
    float texelScaleY = 1.0f;
    float mipBias = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int32_t fallbackID = -1;
};

// Typed values of shader properties by property id, shared by reference count: a shader's defaults, a
// material's values or the global values.
class PropertySheet : public ThreadSharedObject
{
public:
    struct TextureEntry
    {
        TextureProperty* property;
        Vector4f* scaleOffset;
        Vector4f* texelSize;
        Vector4f* hdr;
    };

    explicit PropertySheet(MemoryLabel label = kMemShader);
    // A copy of the source's values, its texture properties following their textures.
    PropertySheet(MemoryLabel label, const PropertySheet& source);
    ~PropertySheet() override;

    void DetachTextures();
    size_t GetMemoryUse() const;

    void SetFloat(int32_t id, float value) { m_Floats[id] = value; }
    void SetVector(int32_t id, const Vector4f& value) { m_Vectors[id] = value; }
    void SetVectorComponent(int32_t id, int component, float value);
    void SetMatrix(int32_t id, const Matrix4x4f& value) { m_Matrices[id] = value; }
    void SetBuffer(int32_t id, uint64_t handle) { m_Buffers[id] = handle; }
    void SetTexture(int32_t id, ShaderTexture* texture);
    void SetTextureWithScaleOffset(int32_t id, ShaderTexture* texture, float scaleX, float scaleY, float offsetX, float offsetY);
    void SetTextureHandle(int32_t id, TextureID texture, int width, int height, float texelWidth, float texelHeight,
                          float texelScaleX, float texelScaleY);
    void SetTextureScale(int32_t id, float x, float y);
    void SetTextureOffset(int32_t id, float x, float y);
    void SetTextureScaleOffsetComponent(int32_t id, int component, float value);
    void AddGammaProperty(int32_t id) { m_GammaProperties.insert(id); }
    bool IsGammaProperty(int32_t id) const { return m_GammaProperties.count(id) != 0; }
    bool HasProperty(int32_t id) const;
    // The texture property of the id, created (with its derived vectors, accepting any dimension) when
    // missing.
    TextureProperty& GetOrCreateTextureProperty(int32_t id);

    // Look-ups for binding: the sheet, then the global sheet, with the device's values answering ids
    // with kind bits. A null global sheet is the global shader state's.
    static const float* FindFloat(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source);
    static const Vector4f* FindVector(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source);
    static const Matrix4x4f* FindMatrix(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source);
    static const uint64_t* FindBuffer(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source);
    static TextureProperty* FindTexture(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int dimension,
                                        int* source);
    static int FindTextureDimension(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id);

    const std::map<int32_t, float>& GetFloats() const { return m_Floats; }
    const std::map<int32_t, Vector4f>& GetVectors() const { return m_Vectors; }
    const std::map<int32_t, Matrix4x4f>& GetMatrices() const { return m_Matrices; }
    const std::map<int32_t, TextureEntry>& GetTextures() const { return m_Textures; }
    const std::map<int32_t, uint64_t>& GetBuffers() const { return m_Buffers; }
    const TextureEntry* FindTextureEntry(int32_t id) const;

    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }

private:
    void EnsureTextureAuxProperties(int32_t id, TextureEntry& entry);
    void WriteScaleOffset(const TextureEntry& entry);
    void WriteTexelSizeAndHDR(const TextureEntry& entry, ShaderTexture* texture);
    void CheckTextureDimension(int32_t id, const TextureProperty& property, ShaderTexture* texture);
    void AssignTextureOf(TextureEntry& entry, ShaderTexture* texture);

    std::map<int32_t, float> m_Floats;
    std::map<int32_t, Vector4f> m_Vectors;
    std::map<int32_t, Matrix4x4f> m_Matrices;
    std::map<int32_t, TextureEntry> m_Textures;
    std::set<int32_t> m_GammaProperties;
    std::map<int32_t, uint64_t> m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};

// The records of the device's built-in textures, by the low 30 bits of their ids, and the default
// record of each dimension (0 to 5). Both exist from InitializeShaderLangGlobals on.
TextureProperty& GetBuiltinTextureProperty(int index);
TextureProperty& GetDefaultTextureProperty(int dimension);
} // namespace ShaderLang

// Once until CleanupShaderLangGlobals: the default texture records, the built-in keywords, and the
// property look-ups the graphics device reads.
void InitializeShaderLangGlobals();
void CleanupShaderLangGlobals();
int32_t GetGlobalMaximumShaderLOD();
