#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxPatchLists.h"
#include "Runtime/GfxDevice/PerDrawMatrixSlot.h"

namespace ShaderLang
{
class PropertySheet;
}
using ShaderLang::PropertySheet;
class Matrix4x4f;
struct Vector4f;
struct GfxTextureBinding;
struct TextureCombinerStage;

// The property ids a shader's programs read, shared by all its programs, with the packed bytes
// they need in total (each id counted once).
struct GpuProgramPropertyNameSet
{
    std::vector<int32_t> ids; // ascending
    int32_t totalSize = 0;
};

enum ShaderParamDataType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
    kShaderParamUInt = 5,
};

// Where a property look-up found its value.
enum ShaderPropertySource : int32_t
{
    kPropertySourceMaterial = 0,
    kPropertySourceSecondSheet = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceUnset = 3,   // the id was -1
    kPropertySourceMissing = 4, // a default value
};

// The material code's property look-ups. Each answers the value and where it came from; the
// texture look-up writes the 16-byte binding. Installed by the property-sheet code; without it the
// device's built-in values answer ids with built-in kind bits and defaults answer the rest.
struct PropertySheetLookups
{
    const float* (*findFloat)(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
    const Vector4f* (*findVector)(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
    const Matrix4x4f* (*findMatrix)(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
    void (*findTexture)(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int dimension,
                        GfxTextureBinding* binding, int* source);
    const uint64_t* (*findBuffer)(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
    // The texture-property record the id resolves to (null when there is none), with the binding
    // filled as the record binds and, when texel is given, the record's four scale-and-offset values
    // (scale times texel scale in x and y, offset x and y). Optional: without it the texture look-up
    // answers the binding and no record.
    const void* (*findTextureProperty)(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int dimension,
                                       GfxTextureBinding* binding, float* texel, int* source) = nullptr;
    // The binding a texture-property record (as findTextureProperty answers it) gives now, its
    // texture resolved on first use. Optional: without it a recorded binding is replayed unchanged.
    void (*bindingOfTextureProperty)(const void* record, GfxTextureBinding* binding) = nullptr;
    // The source kind of a fixed-function stage's texture property in the sheet (the dimension of
    // its texture; -1 when the sheet has no such property), and whether a stage may read a kind.
    // Optional: without them every stage is accepted.
    int (*findCombinerSource)(const PropertySheet* sheet, int32_t id) = nullptr;
    bool (*isCombinerSourceAllowed)(const TextureCombinerStage& stage, int kind) = nullptr;
};
void SetPropertySheetLookups(const PropertySheetLookups* lookups);

// The look-ups as the installed property-sheet code answers them; without it the device's built-in
// values answer ids with built-in kind bits and defaults answer the rest.
const float* LookUpFloatProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
const Vector4f* LookUpVectorProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
const void* LookUpTextureProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int dimension,
                                  GfxTextureBinding* binding, float* texel, int* source);
const Matrix4x4f* LookUpMatrixProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
const uint64_t* LookUpBufferProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source);
// False, leaving the binding alone, when no installed look-up can answer for the record.
bool BindingOfTextureProperty(const void* record, GfxTextureBinding* binding);
// Whether the installed material code lets a fixed-function stage read the source its texture
// property resolves to in the sheet; true when none is installed.
bool LookUpCombinerSourceAllowed(const TextureCombinerStage& stage, const PropertySheet* sheet);
// The values of count fixed-function texture stages (at most four) as the sheets give them now:
// each stage's 2D texture binding and texel, and its constant colour (a vector property, or four
// components each a literal or a float property).
void LookUpTextureCombinerValues(const TextureCombinerStage* stages, int count, const PropertySheet* sheet,
                                 const PropertySheet* secondSheet, GfxTextureBinding textures[4], Vector4f texels[4],
                                 Vector4f colors[4]);

// The shader parameters of one GPU program: which properties it reads, where each value goes and in
// what form. Filled once while the program is built, then read-only. WriteValues packs the current
// values into one block in list order; the back ends walk the list in the same order to apply it.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t nameId;
        int32_t index; // uniform location, or byte offset inside a constant buffer
        int32_t arraySize;
        int32_t dataType;
        uint8_t rowCount;
        uint8_t columnCount;
        bool isMatrix;
    };
    struct TextureParameter
    {
        int32_t nameId;
        int32_t index; // texture unit
        int32_t samplerIndex; // -1 without a separate sampler
        int32_t dimension; // 2 2D, 3 3D, 4 cube
    };
    struct BufferParameter
    {
        int32_t nameId;
        int32_t index; // binding
        int32_t counterBinding; // -1 for none
    };
    struct ConstantBufferInfo
    {
        int32_t nameId;
        std::vector<ValueParameter> values; // index is the byte offset
        int32_t size;
        int32_t bindIndex; // -1 when the program gives none
    };
    using PerDrawMatrixSlot = ::PerDrawMatrixSlot;

    enum State : int32_t
    {
        kStateNew = 0,
        kStateChanged = 1,
        kStateReady = 2,
    };
    enum
    {
        kTopLevel = 0xFFFF, // constant-buffer position of the top-level values in the name index
        kPackedVectorSize = 16,
        kPackedMatrixSize = 68,
        kPackedTextureSize = 16,
        kPackedBufferSize = 8,
    };

    // cbPosition -1 adds to the top-level values, otherwise to that constant buffer's members.
    void AddVectorParam(const char* name, int index, int dataType, int columnCount, int cbPosition,
                        GpuProgramPropertyNameSet* names);
    // The seven per-draw matrices go to their slots and take no room in the value block.
    void AddMatrixParam(const char* name, int index, int dataType, int rowCount, int columnCount, int cbPosition,
                        GpuProgramPropertyNameSet* names);
    void AddTextureParam(int index, int samplerIndex, const char* name, int dimension, GpuProgramPropertyNameSet* names);
    // On OpenGL devices buffers are kept by binding, with filler entries (id -1) for unused bindings.
    void AddBufferParam(int index, const char* name, GpuProgramPropertyNameSet* names, int counterBinding);
    // Appends a constant buffer and returns its position.
    int AddConstantBuffer(const char* name, int size, int bindIndex);
    // An image a compute or fragment program writes: its property id and image unit.
    void AddImageParam(int32_t nameId, int unit) { m_Images.push_back({nameId, unit}); }

    void MakeReady();
    void MakeReadyIfChanged()
    {
        if (m_State == kStateChanged)
            MakeReady();
    }

    // Null before the first MakeReady. cbPosition receives the buffer position (-1 top level).
    const ValueParameter* FindValueParam(int32_t nameId, int* cbPosition = nullptr) const;
    const TextureParameter* FindTextureParam(int32_t nameId, int dimension) const;

    // Packs the current values into out (GetValuesSize bytes) and returns the end of what was
    // written. With patch lists, values that may change before replay are noted, and failed is set
    // when a texture binding cannot be replayed.
    uint8_t* WriteValues(const PropertySheet* sheet, const PropertySheet* secondSheet, uint8_t* out, const uint8_t* blockStart,
                         GfxPatchLists* patches, bool* failed);

    const std::vector<ValueParameter>& GetValues() const { return m_Values; }
    const std::vector<uint64_t>& GetNameIndex() const { return m_NameIndex; }
    const std::vector<TextureParameter>& GetTextures() const { return m_Textures; }
    const std::vector<BufferParameter>& GetBuffers() const { return m_Buffers; }
    const std::vector<ConstantBufferInfo>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const std::vector<std::pair<int32_t, int32_t>>& GetImages() const { return m_Images; }
    const PerDrawMatrixSlot& GetPerDrawMatrix(int which) const { return m_PerDrawMatrices[which]; }
    // The seven slots, in the per-draw table's order.
    const PerDrawMatrixSlot* GetPerDrawMatrices() const { return m_PerDrawMatrices; }
    int32_t GetValuesSize() const { return m_ValuesSize; }
    State GetState() const { return m_State; }

private:
    std::vector<ValueParameter>* ValuesFor(int cbPosition);

    std::vector<ValueParameter> m_Values;
    std::vector<uint64_t> m_NameIndex;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    std::vector<ConstantBufferInfo> m_ConstantBuffers;
    std::vector<std::pair<int32_t, int32_t>> m_Images; // property id, image unit
    PerDrawMatrixSlot m_PerDrawMatrices[7];
    int32_t m_ValuesSize = 0;
    State m_State = kStateNew;
};

// The property id of a name: names of the device's built-in values carry their kind bits, plain
// names get the id the shader property registry gives them. The registry lives above this layer
// and installs its registration here; without it a plain name gets -1 and an error.
using GpuProgramPropertyRegistrar = int32_t (*)(const char* name);
void SetGpuProgramPropertyRegistrar(GpuProgramPropertyRegistrar registrar);
int32_t GpuProgramPropertyID(const char* name);
