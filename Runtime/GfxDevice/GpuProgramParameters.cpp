/*
 * Collects the parameters of a GPU program and packs their current values into one byte block. The
 * Add methods turn names into property ids, append to the parameter lists and grow the block size;
 * MakeReady then sorts the value arrays and builds the name index, and WriteValues walks the lists
 * in that final order. Values come from look-up functions installed in a file-wide table, with the
 * device's built-in values or fixed defaults standing in when an entry is absent. Each look-up
 * also reports where its value came from, which decides whether a recorded block gets a patch
 * entry for it.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SortedIntSet.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

namespace
{
// Shared by all look-ups below. Both the table and its single entries may be null, so each use
// tests the two before calling.
const PropertySheetLookups* g_SheetLookups = nullptr;
GpuProgramPropertyRegistrar g_PropertyRegistrar = nullptr;

// Ids of the device's built-in values carry kind bits; -1 (no property) is offered like a plain id.
bool HasBuiltinKindBits(int32_t id)
{
    // The test for -1 must come first: as an unsigned number it is 0xFFFFFFFF and would otherwise
    // pass as an id with kind bits.
    return id != -1 && static_cast<uint32_t>(id) >= kShaderPropBuiltinVector;
}

// Adds an id to the shader-wide set and counts its bytes only when it was not there yet. Two
// programs reading the same vector property therefore add 16 bytes once, and the first offer of an
// id settles the size counted for it. Built-in ids are left out.
void OfferToNameSet(GpuProgramPropertyNameSet* names, int32_t id, int32_t packedSize)
{
    if (names == nullptr || HasBuiltinKindBits(id))
        return;
    if (SortedIntSetInsert(names->ids, id).inserted)
        names->totalSize += packedSize;
}

bool IsOpenGLFamilyDevice()
{
    // Without a device the answer is false, so AddBufferParam then appends its entries instead of
    // placing them by binding.
    const GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const GfxDeviceRenderer renderer = device->GetRenderer();
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// The answers a property sheet gives when it has no value of its own: the device's built-in values
// for ids with kind bits, defaults for the rest.
const BuiltinParamValues* DeviceBuiltinValues()
{
    const GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// Returns a pointer that is never null on the fallback path. The default is a static because
// callers keep the address after the return: WriteValues copies from it and may hand it on to a
// patch entry.
const Vector4f* FindVectorValue(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    if (g_SheetLookups != nullptr && g_SheetLookups->findVector != nullptr)
        return g_SheetLookups->findVector(sheet, second, id, source);
    static const Vector4f kDefault(0.0f, 0.0f, 0.0f, 0.0f);
    const BuiltinParamValues* builtins = DeviceBuiltinValues();
    // Splits the id the way GpuProgramPropertyID composed it: the low bits are the table index,
    // the kind bits say which table. An id of another kind, or an index past the table's end,
    // falls through to the zero default.
    const uint32_t index = static_cast<uint32_t>(id) & kShaderPropBuiltinIndexMask;
    if (id != -1 && (static_cast<uint32_t>(id) & kShaderPropBuiltinKindMask) == kShaderPropBuiltinVector && builtins != nullptr &&
        index < kBuiltinVectorCount)
    {
        *source = kPropertySourceBuiltin;
        return &builtins->GetVector(static_cast<int>(index));
    }
    *source = id == -1 ? kPropertySourceUnset : kPropertySourceMissing;
    return &kDefault;
}

const float* FindFloatValue(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    if (g_SheetLookups != nullptr && g_SheetLookups->findFloat != nullptr)
        return g_SheetLookups->findFloat(sheet, second, id, source);
    // Without a float look-up a scalar is the x component of the vector answer, so it still
    // benefits from an installed vector look-up, and a scalar's id can name a built-in vector.
    return &FindVectorValue(sheet, second, id, source)->x;
}

const Matrix4x4f* FindMatrixValue(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    if (g_SheetLookups != nullptr && g_SheetLookups->findMatrix != nullptr)
        return g_SheetLookups->findMatrix(sheet, second, id, source);
    // Built once on first use. The matrix default is the identity, not zero, so an unset transform
    // leaves positions unchanged.
    static const Matrix4x4f kDefault = [] {
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }();
    const BuiltinParamValues* builtins = DeviceBuiltinValues();
    const uint32_t index = static_cast<uint32_t>(id) & kShaderPropBuiltinIndexMask;
    if (id != -1 && (static_cast<uint32_t>(id) & kShaderPropBuiltinKindMask) == kShaderPropBuiltinMatrix && builtins != nullptr &&
        index < kBuiltinMatrixCount)
    {
        *source = kPropertySourceBuiltin;
        return &builtins->GetMatrix(static_cast<int>(index));
    }
    *source = id == -1 ? kPropertySourceUnset : kPropertySourceMissing;
    return &kDefault;
}

void FindTextureValue(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int dimension, GfxTextureBinding* binding,
                      int* source)
{
    if (g_SheetLookups != nullptr && g_SheetLookups->findTexture != nullptr)
    {
        g_SheetLookups->findTexture(sheet, second, id, dimension, binding, source);
        return;
    }
    *binding = GfxTextureBinding();
    // The low four bits of the flags carry the dimension, so even an empty binding tells which
    // kind of texture was asked for: dimension 2 gives flags 2.
    binding->flags = static_cast<uint8_t>(dimension & 0xF);
    *source = id == -1 ? kPropertySourceUnset : kPropertySourceMissing;
}

// Buffers have no built-in values, so the fallback answers a zero handle for every id and only the
// reported source tells -1 from a real id.
const uint64_t* FindBufferValue(const PropertySheet* sheet, const PropertySheet* second, int32_t id, int* source)
{
    if (g_SheetLookups != nullptr && g_SheetLookups->findBuffer != nullptr)
        return g_SheetLookups->findBuffer(sheet, second, id, source);
    static const uint64_t kNoBuffer = 0;
    *source = id == -1 ? kPropertySourceUnset : kPropertySourceMissing;
    return &kNoBuffer;
}

// Values from the second sheet, the device or defaults can change before a recorded block is
// replayed; material values cannot.
bool NeedsPatch(int source)
{
    // kPropertySourceUnset is absent on purpose: the fallbacks report it for id -1, which names no
    // property that could change later.
    return source == kPropertySourceSecondSheet || source == kPropertySourceBuiltin || source == kPropertySourceMissing;
}

// Notes a value to refresh at replay. The id is widened through uint32_t so that a negative id
// does not fill the upper half with ones, and the position is kept as an offset from the block
// start, which stays valid if the block is copied elsewhere. A missing property gets a null
// source, as a default has no storage to read again.
void AddPatch(std::vector<GfxPatch>& list, int32_t id, int source, const void* value, const uint8_t* at, const uint8_t* blockStart)
{
    list.push_back({static_cast<uint64_t>(static_cast<uint32_t>(id)), {source == kPropertySourceMissing ? nullptr : value},
                    static_cast<int64_t>(at - blockStart)});
}

bool LessByNameId(const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b)
{
    return a.nameId < b.nameId;
}
} // namespace

// Keeps the pointer, not a copy, so the table must outlive its use here. Passing null returns
// every look-up to its fallback.
void SetPropertySheetLookups(const PropertySheetLookups* lookups) { g_SheetLookups = lookups; }

const float* LookUpFloatProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source)
{
    return FindFloatValue(sheet, secondSheet, id, source);
}

const Vector4f* LookUpVectorProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source)
{
    return FindVectorValue(sheet, secondSheet, id, source);
}

const void* LookUpTextureProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int dimension,
                                  GfxTextureBinding* binding, float* texel, int* source)
{
    if (g_SheetLookups != nullptr && g_SheetLookups->findTextureProperty != nullptr)
        return g_SheetLookups->findTextureProperty(sheet, secondSheet, id, dimension, binding, texel, source);
    FindTextureValue(sheet, secondSheet, id, dimension, binding, source);
    if (texel != nullptr)
    {
        // Scale 1, 1 and offset 0, 0 leave texture coordinates unchanged. The null returned below
        // means there is no record to ask again later.
        texel[0] = 1.0f;
        texel[1] = 1.0f;
        texel[2] = 0.0f;
        texel[3] = 0.0f;
    }
    return nullptr;
}
const Matrix4x4f* LookUpMatrixProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source)
{
    return FindMatrixValue(sheet, secondSheet, id, source);
}

const uint64_t* LookUpBufferProperty(const PropertySheet* sheet, const PropertySheet* secondSheet, int32_t id, int* source)
{
    return FindBufferValue(sheet, secondSheet, id, source);
}

void LookUpTextureCombinerValues(const TextureCombinerStage* stages, int count, const PropertySheet* sheet,
                                 const PropertySheet* secondSheet, GfxTextureBinding textures[4], Vector4f texels[4],
                                 Vector4f colors[4])
{
    // Bounds the loop to the four-element output arrays: a count of 6 becomes 4, and a null stage
    // list or a negative count becomes 0. Output elements from count upwards are left untouched.
    count = stages != nullptr ? std::clamp(count, 0, 4) : 0;
    for (int i = 0; i < count; ++i)
    {
        const TextureCombinerStage& stage = stages[i];
        int source = 0;
        float texel[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        LookUpTextureProperty(sheet, secondSheet, stage.texturePropertyID, 2, &textures[i], texel, &source);
        texels[i] = Vector4f(texel[0], texel[1], texel[2], texel[3]);
        // A vector property takes precedence over the four components. Otherwise each component
        // decides for itself, so a colour can mix literals with float properties.
        if (stage.constantColorPropertyID != -1)
            colors[i] = *LookUpVectorProperty(sheet, secondSheet, stage.constantColorPropertyID, &source);
        else
        {
            float components[4];
            for (int c = 0; c < 4; ++c)
                components[c] = stage.constantColor[c].propertyID == -1
                                    ? stage.constantColor[c].value
                                    : *LookUpFloatProperty(sheet, secondSheet, stage.constantColor[c].propertyID, &source);
            colors[i] = Vector4f(components[0], components[1], components[2], components[3]);
        }
    }
}

bool BindingOfTextureProperty(const void* record, GfxTextureBinding* binding)
{
    if (record == nullptr || g_SheetLookups == nullptr || g_SheetLookups->bindingOfTextureProperty == nullptr)
        return false;
    g_SheetLookups->bindingOfTextureProperty(record, binding);
    return true;
}

bool LookUpCombinerSourceAllowed(const TextureCombinerStage& stage, const PropertySheet* sheet)
{
    // Both functions are needed, since the kind found by one is the input of the other; with
    // either absent the stage is accepted.
    if (g_SheetLookups == nullptr || g_SheetLookups->findCombinerSource == nullptr || g_SheetLookups->isCombinerSourceAllowed == nullptr)
        return true;
    return g_SheetLookups->isCombinerSourceAllowed(stage, g_SheetLookups->findCombinerSource(sheet, stage.texturePropertyID));
}

void SetGpuProgramPropertyRegistrar(GpuProgramPropertyRegistrar registrar) { g_PropertyRegistrar = registrar; }

// Tries the built-in vectors, matrices and textures before the registry, so a built-in name never
// reaches the registrar. The result joins kind and table index: the vector at index 5 gives
// kShaderPropBuiltinVector | 5, which FindVectorValue takes apart again. A null name gives -1.
int32_t GpuProgramPropertyID(const char* name)
{
    if (name == nullptr)
        return -1;
    int index = 0;
    if (FindBuiltinVectorParam(name, &index))
        return static_cast<int32_t>(kShaderPropBuiltinVector | static_cast<uint32_t>(index));
    if (FindBuiltinMatrixParam(name, &index))
        return static_cast<int32_t>(kShaderPropBuiltinMatrix | static_cast<uint32_t>(index));
    if (FindBuiltinTextureParam(name, &index))
        return static_cast<int32_t>(kShaderPropBuiltinTexture | static_cast<uint32_t>(index));
    if (g_PropertyRegistrar == nullptr)
    {
        ReportMessageOnce("GpuProgramParameters: no shader property registry is installed; plain property names cannot be "
                          "resolved",
                          kLogModeError, 0);
        return -1;
    }
    return g_PropertyRegistrar(name);
}

// Picks the array a new value goes into, or null with an error for a position that does not exist.
// The pointer reaches into m_ConstantBuffers, so it must not be kept across AddConstantBuffer,
// which can move the elements.
std::vector<GpuProgramParameters::ValueParameter>* GpuProgramParameters::ValuesFor(int cbPosition)
{
    if (cbPosition < 0)
        return &m_Values;
    if (static_cast<size_t>(cbPosition) < m_ConstantBuffers.size())
        return &m_ConstantBuffers[static_cast<size_t>(cbPosition)].values;
    ErrorString(FormatToString("GpuProgramParameters: constant buffer %d does not exist", cbPosition));
    return nullptr;
}

int GpuProgramParameters::AddConstantBuffer(const char* name, int size, int bindIndex)
{
    // The buffer itself adds nothing to m_ValuesSize; its members do as they are added. It must be
    // added before them, because they refer to it by the returned position.
    m_ConstantBuffers.push_back({GpuProgramPropertyID(name), {}, size, bindIndex});
    return static_cast<int>(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::AddVectorParam(const char* name, int index, int dataType, int columnCount, int cbPosition,
                                          GpuProgramPropertyNameSet* names)
{
    std::vector<ValueParameter>* values = ValuesFor(cbPosition);
    if (values == nullptr)
        return;
    const int32_t id = GpuProgramPropertyID(name);
    // Scalars and short vectors take the full 16 bytes too; columnCount only selects the look-up
    // and the form in WriteValues.
    values->push_back({id, index, 1, dataType, 1, static_cast<uint8_t>(columnCount), false});
    m_ValuesSize += kPackedVectorSize;
    m_State = kStateChanged;
    OfferToNameSet(names, id, kPackedVectorSize);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int index, int dataType, int rowCount, int columnCount,
                                          int cbPosition, GpuProgramPropertyNameSet* names)
{
    int32_t bufferKey = 0;
    if (cbPosition >= 0 && static_cast<size_t>(cbPosition) < m_ConstantBuffers.size())
    {
        const ConstantBufferInfo& buffer = m_ConstantBuffers[static_cast<size_t>(cbPosition)];
        // Identifies the constant buffer by name id in the low bits and size from bit 16 up: name
        // id 5 with size 256 gives 0x01000005. Top-level matrices keep the key 0.
        bufferKey = static_cast<int32_t>(static_cast<uint32_t>(buffer.nameId) | (static_cast<uint32_t>(buffer.size) << 16));
    }
    // A matrix taken by a per-draw slot ends here: it gets no property id, no list entry and no
    // bytes, so WriteValues never sees it.
    if (SetBuiltinPerDrawMatrixBinding(m_PerDrawMatrices, name, index, static_cast<int16_t>(rowCount), static_cast<int16_t>(columnCount),
                                       bufferKey))
        return;
    std::vector<ValueParameter>* values = ValuesFor(cbPosition);
    if (values == nullptr)
        return;
    const int32_t id = GpuProgramPropertyID(name);
    values->push_back({id, index, 1, dataType, static_cast<uint8_t>(rowCount), static_cast<uint8_t>(columnCount), true});
    m_ValuesSize += kPackedMatrixSize;
    m_State = kStateChanged;
    OfferToNameSet(names, id, kPackedMatrixSize);
}

void GpuProgramParameters::AddTextureParam(int index, int samplerIndex, const char* name, int dimension,
                                           GpuProgramPropertyNameSet* names)
{
    const int32_t id = GpuProgramPropertyID(name);
    m_Textures.push_back({id, index, samplerIndex, dimension});
    m_ValuesSize += kPackedTextureSize;
    m_State = kStateChanged;
    OfferToNameSet(names, id, kPackedTextureSize);
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, GpuProgramPropertyNameSet* names, int counterBinding)
{
    const int32_t id = GpuProgramPropertyID(name);
    const BufferParameter entry = {id, index, counterBinding};
    // A negative binding has no slot to overwrite (indexing by it would write before the array); it is
    // appended as on other devices.
    if (IsOpenGLFamilyDevice() && index >= 0)
    {
        // Indexed by binding: unused bindings below hold fillers so the block keeps one slot each.
        while (m_Buffers.size() < static_cast<size_t>(index) + 1)
        {
            // Every filler is paid for when it is added, so the overwrite below changes no size.
            // Binding 3 on an empty list adds four fillers, 32 bytes, and then replaces the last;
            // a later binding 1 replaces its filler at no cost. A repeated binding replaces the
            // earlier entry.
            m_Buffers.push_back({-1, 0, -1});
            m_ValuesSize += kPackedBufferSize;
        }
        m_Buffers[static_cast<size_t>(index)] = entry;
    }
    else
    {
        m_Buffers.push_back(entry);
        m_ValuesSize += kPackedBufferSize;
    }
    OfferToNameSet(names, id, kPackedBufferSize);
}

// Sorts each value array by name id and rebuilds the index from scratch. Sorting moves elements,
// which changes the block layout and leaves earlier ValueParameter pointers naming other entries,
// so back ends should walk the lists only after this has run.
void GpuProgramParameters::MakeReady()
{
    m_NameIndex.clear();
    auto indexArray = [this](std::vector<ValueParameter>& values, uint64_t bufferPosition) {
        std::sort(values.begin(), values.end(), LessByNameId);
        // One index entry packs the id in bits 0 to 31, the buffer position in bits 32 to 47 and
        // the place in the array in bits 48 to 63. Id 7 at place 2 of constant buffer 1 becomes
        // 0x0002000100000007. The places are taken after the sort, so they match the final order.
        for (size_t i = 0; i < values.size(); ++i)
            m_NameIndex.push_back(static_cast<uint64_t>(static_cast<uint32_t>(values[i].nameId)) | (bufferPosition << 32) |
                                  (static_cast<uint64_t>(i & 0xFFFF) << 48));
    };
    indexArray(m_Values, kTopLevel);
    for (size_t i = 0; i < m_ConstantBuffers.size(); ++i)
        indexArray(m_ConstantBuffers[i].values, i & 0xFFFF);
    // Compares only the id, as a signed number, so entries with id -1 come first. Entries with
    // equal ids have no fixed order among themselves.
    std::sort(m_NameIndex.begin(), m_NameIndex.end(), [](uint64_t a, uint64_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a)) < static_cast<int32_t>(static_cast<uint32_t>(b));
    });
    m_State = kStateReady;
}

// Scans the index and unpacks the first entry with this id. The result points into the program's
// own arrays and holds until values are added or sorted again. When nothing matches, cbPosition is
// not written.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(int32_t nameId, int* cbPosition) const
{
    for (uint64_t entry : m_NameIndex)
    {
        if (static_cast<int32_t>(static_cast<uint32_t>(entry)) != nameId)
            continue;
        const uint32_t buffer = static_cast<uint32_t>(entry >> 32) & 0xFFFF;
        const size_t position = static_cast<size_t>(entry >> 48);
        if (buffer == kTopLevel)
        {
            if (cbPosition != nullptr)
                *cbPosition = -1;
            return &m_Values[position];
        }
        if (cbPosition != nullptr)
            *cbPosition = static_cast<int>(buffer);
        return &m_ConstantBuffers[buffer].values[position];
    }
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int32_t nameId, int dimension) const
{
    // The same property can be listed under several dimensions, so both must match. Textures are
    // not in the name index and are searched directly.
    for (const TextureParameter& texture : m_Textures)
        if (texture.nameId == nameId && texture.dimension == dimension)
            return &texture;
    return nullptr;
}

uint8_t* GpuProgramParameters::WriteValues(const PropertySheet* sheet, const PropertySheet* secondSheet, uint8_t* out,
                                           const uint8_t* blockStart, GfxPatchLists* patches, bool* failed)
{
    // The order must be final before the first byte is written, since the position of each value
    // follows from it. A program still in kStateNew has no values to sort.
    if (m_State == kStateChanged)
        MakeReady();

    // Writes one value array at out and moves out past it; the lambda shares out with the texture
    // and buffer loops that follow.
    auto writeArray = [&](const std::vector<ValueParameter>& values) {
        for (const ValueParameter& value : values)
        {
            int source = kPropertySourceMissing;
            if (value.isMatrix || value.arraySize > 1)
            {
                const Matrix4x4f* matrix = FindMatrixValue(sheet, secondSheet, value.nameId, &source);
                const uint32_t count = 16;
                // A matrix entry is a 4-byte element count followed by 64 bytes of floats. With
                // one vector before it, the entry starts at offset 16, its patch names offset 20,
                // where the floats begin, and the next entry starts at 84.
                std::memcpy(out, &count, 4);
                std::memcpy(out + 4, matrix->GetPtr(), 64);
                if (patches != nullptr && NeedsPatch(source))
                    AddPatch(patches->matrices, value.nameId, source, matrix, out + 4, blockStart);
                out += kPackedMatrixSize;
            }
            else if (value.columnCount == 1)
            {
                const float* scalar = FindFloatValue(sheet, secondSheet, value.nameId, &source);
                // The scalar goes in the first word and the other three are zeroed, so the 16
                // bytes hold no leftover data.
                const float words[4] = {*scalar, 0.0f, 0.0f, 0.0f};
                std::memcpy(out, words, 16);
                if (patches != nullptr && NeedsPatch(source))
                    AddPatch(patches->floats, value.nameId, source, scalar, out, blockStart);
                out += kPackedVectorSize;
            }
            else
            {
                const Vector4f* vector = FindVectorValue(sheet, secondSheet, value.nameId, &source);
                std::memcpy(out, vector, 16);
                if (patches != nullptr && NeedsPatch(source))
                    AddPatch(patches->vectors, value.nameId, source, vector, out, blockStart);
                out += kPackedVectorSize;
            }
        }
    };
    writeArray(m_Values);
    for (const ConstantBufferInfo& buffer : m_ConstantBuffers)
        writeArray(buffer.values);

    for (const TextureParameter& texture : m_Textures)
    {
        if (patches != nullptr)
        {
            // The binding is written in place so that its patch points into the block.
            if (!GfxDevice::PatchRecordTexture(*patches, texture.nameId, texture.dimension, out, nullptr, blockStart, sheet,
                                               secondSheet) &&
                failed != nullptr)
                *failed = true;
        }
        else
        {
            GfxTextureBinding binding;
            int source = kPropertySourceMissing;
            FindTextureValue(sheet, secondSheet, texture.nameId, texture.dimension, &binding, &source);
            std::memcpy(out, &binding, kPackedTextureSize);
        }
        out += kPackedTextureSize;
    }

    for (const BufferParameter& buffer : m_Buffers)
    {
        int source = kPropertySourceMissing;
        const uint64_t* handle = FindBufferValue(sheet, secondSheet, buffer.nameId, &source);
        // Copied bytewise because 68-byte matrix entries can leave out off an 8-byte boundary:
        // after a single matrix the handle lands at offset 68. Fillers are written as well, so
        // slot n of the list stays at n times 8 from the first handle.
        std::memcpy(out, handle, kPackedBufferSize);
        if (patches != nullptr && NeedsPatch(source))
            AddPatch(patches->buffers, buffer.nameId, source, handle, out, blockStart);
        out += kPackedBufferSize;
    }
    // Each step advanced by the size its Add method counted, so the end lies GetValuesSize bytes
    // after the start.
    return out;
}
