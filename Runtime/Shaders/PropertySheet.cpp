/*
 * Stores a sheet's shader properties by id and answers look-ups that go from a material sheet to a
 * second or global sheet, and from there to a default value. Each texture entry owns a texture
 * property and holds the addresses of three companion vectors (scale and offset, texel size, HDR
 * decode), which live among the sheet's own vectors or in the device's built-in table. Setters
 * first make sure the entry and its companions exist, then assign the texture, then rewrite the
 * companions, because the stored scale is multiplied by a texel scale that assignment resets. Ids
 * with kind bits address built-in device values or built-in textures instead of sheet entries.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include <cmath>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
// The unset id -1 has every bit set, so it would pass the mask test; it is excluded here to keep
// "no property" apart from "built-in property".
bool HasKindBits(int32_t id) { return id != -1 && (static_cast<uint32_t>(id) & kShaderPropBuiltinKindMask) != 0; }
uint32_t KindOf(int32_t id) { return static_cast<uint32_t>(id) & kShaderPropBuiltinKindMask; }
int IndexOf(int32_t id) { return static_cast<int>(static_cast<uint32_t>(id) & kShaderPropBuiltinIndexMask); }

// Null while there is no device, so each caller has to check the result before it reads or writes
// a built-in value.
BuiltinParamValues* DeviceValues()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

// The device's built-in vector of a vector id, or null (another kind, outside the table, no device).
Vector4f* BuiltinVectorOf(int32_t id)
{
    BuiltinParamValues* values = DeviceValues();
    if (values == nullptr || KindOf(id) != kShaderPropBuiltinVector || IndexOf(id) >= kBuiltinVectorCount)
        return nullptr;
    return &values->GetVector(IndexOf(id));
}

// Unlike the built-in vectors, this table is reached without a device. The result is null for
// another kind or an index outside the table.
ShaderLang::TextureProperty* BuiltinTextureOf(int32_t id)
{
    if (KindOf(id) != kShaderPropBuiltinTexture || IndexOf(id) >= kBuiltinTextureCount)
        return nullptr;
    return &ShaderLang::GetBuiltinTextureProperty(IndexOf(id));
}

// A sheet passed in wins. Null stands for the global state's sheet, and the result is still null
// when there is no global state.
const ShaderLang::PropertySheet* GlobalSheetOr(const ShaderLang::PropertySheet* given)
{
    if (given != nullptr)
        return given;
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    return state != nullptr ? &state->globalSheet : nullptr;
}

bool NearlyOne(float v) { return std::fabs(v - 1.0f) <= 1e-6f; }
bool NearlyZero(float v) { return std::fabs(v) <= 1e-6f; }

int ActiveColorSpaceForTextures()
{
    return GetActiveColorSpace() == 1 ? 1 : 0;
}

Vector4f DefaultHDRDecode() { return ComputeHDRDecodeValues(0, 0, 1.0f); }

// Tells the sheet's owner that values changed. A property outside a sheet, or a sheet without an
// owner, has nobody to tell, and the call does nothing.
void NotifyOwner(ShaderLang::PropertySheet* sheet)
{
    if (sheet != nullptr && sheet->GetOwner() != nullptr)
        sheet->GetOwner()->OnSheetPropertiesChanged();
}

// Tests textureID, not effectiveID: a property that merely shows its fallback does not fit, so
// FindTexture goes on to look the fallback up itself. kTexDimAny accepts whatever dimension the
// property has now.
bool Fits(const ShaderLang::TextureProperty* property, int dimension)
{
    return property != nullptr && property->textureID.IsValid() && (dimension == kTexDimAny || dimension == property->currentDimension);
}
} // namespace

namespace ShaderLang
{
// Texture property.

void TextureProperty::CopyFrom(const TextureProperty& other)
{
    Detach();
    fallbackID = other.fallbackID;
    textureID = other.textureID;
    effectiveID = other.effectiveID;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    texelScaleX = other.texelScaleX;
    texelScaleY = other.texelScaleY;
    mipBias = other.mipBias;
    currentDimension = other.currentDimension;
    expectedDimension = other.expectedDimension;
    texture = other.texture;
    // The copy registers as a user in its own right, so that detaching either property leaves the
    // other one registered.
    if (texture != nullptr)
        texture->AddTextureUser(this);
}

// Back to the state of a freshly declared property. Only the id of the default name is kept here;
// AssignTexture turns it into an effective texture when it is called with an invalid id.
void TextureProperty::InitFromDefault(const char* defaultName, int dimension)
{
    Detach();
    textureID = TextureID();
    effectiveID = TextureID();
    scaleOffsetAddress = nullptr;
    texelScaleX = texelScaleY = 1.0f;
    mipBias = 0.0f;
    scaleX = scaleY = 1.0f;
    offsetX = offsetY = 0.0f;
    fallbackID = -1;
    // A null or empty name leaves the fallback at -1, which means there is none.
    if (defaultName != nullptr && defaultName[0] != '\0')
        fallbackID = PropertyIDForName(defaultName);
    currentDimension = dimension;
    expectedDimension = dimension;
}

// Sets what the property shows. A valid id is shown as it is; an invalid one shows the fallback as
// it stands at this moment, so a later change of the fallback's texture does not reach effectiveID
// until the next assignment. newTexture may be null with a valid id, as for a bare handle.
void TextureProperty::AssignTexture(TextureID id, int dimension, ShaderTexture* newTexture, Vector4f* scaleOffset)
{
    scaleOffsetAddress = scaleOffset;
    textureID = id;
    if (id.IsValid())
        effectiveID = id;
    else if (fallbackID == -1)
        effectiveID = TextureID();
    else if (HasKindBits(fallbackID))
    {
        TextureProperty* builtin = BuiltinTextureOf(fallbackID);
        effectiveID = builtin != nullptr ? builtin->effectiveID : TextureID();
    }
    else
    {
        // A fallback without kind bits names a property of the global sheet. Without such a sheet
        // or entry, effectiveID stays invalid and FillDeviceBinding puts a default texture in.
        const PropertySheet* global = GlobalSheetOr(nullptr);
        const PropertySheet::TextureEntry* entry = global != nullptr ? global->FindTextureEntry(fallbackID) : nullptr;
        effectiveID = entry != nullptr ? entry->property->effectiveID : TextureID();
    }
    currentDimension = dimension;
    // Neutral values first: a bare handle or a cleared property has no texture object to ask, and
    // must not keep the numbers of the texture shown before.
    texelScaleX = 1.0f;
    texelScaleY = 1.0f;
    mipBias = 0.0f;
    if (newTexture == nullptr)
    {
        // The texture shown before lets go of this property: left on its users, its later changes
        // would still rewrite the scale and offset of a property that no longer shows it.
        Detach();
        return;
    }
    texelScaleX = newTexture->GetUVScaleX();
    texelScaleY = newTexture->GetUVScaleY();
    mipBias = newTexture->GetMipBias();
    // Assigning the same texture again keeps the existing registration, so the property is not
    // added to its users twice.
    if (newTexture != texture)
    {
        Detach();
        texture = newTexture;
        texture->AddTextureUser(this);
    }
    // A mismatch is only reported. The assignment above stands, and currentDimension holds the
    // dimension that was passed in.
    if (expectedDimension != kTexDimAny && newTexture->GetDimension() != expectedDimension)
        ErrorString(FormatToString("Error assigning %s texture to %s texture property: Dimensions must match",
                                   TextureDimensionName(newTexture->GetDimension()), TextureDimensionName(expectedDimension)));
}

void TextureProperty::AssignHandle(TextureID id, float x, float y)
{
    // Passes the current address back in, because AssignTexture overwrites it. The texel scale has
    // to come afterwards, since the assignment resets it to 1.
    AssignTexture(id, kTexDim2D, nullptr, scaleOffsetAddress);
    SetTexelScale(x, y);
}

// Snaps to exactly 1 only when both parts are within 1e-6 of it: (1.0000005, 1) becomes (1, 1),
// while (1.0000005, 2) is kept as given. The companion vector is not touched here; the sheet's
// setters write it.
void TextureProperty::SetScale(float x, float y)
{
    if (NearlyOne(x) && NearlyOne(y))
        x = y = 1.0f;
    scaleX = x;
    scaleY = y;
}

// Snaps to exactly 0 under the same rule as SetScale: both parts must be within 1e-6 of zero, or
// neither is changed.
void TextureProperty::SetOffset(float x, float y)
{
    if (NearlyZero(x) && NearlyZero(y))
        x = y = 0.0f;
    offsetX = x;
    offsetY = y;
}

// Components 0 and 1 are the scale, 2 and 3 the offset. Each goes through the paired setter with
// the other half's current value, so the snapping applies here too. Other components are ignored.
void TextureProperty::SetScaleOffsetComponent(int component, float value)
{
    switch (component)
    {
        case 0: SetScale(value, scaleY); break;
        case 1: SetScale(scaleX, value); break;
        case 2: SetOffset(value, offsetY); break;
        case 3: SetOffset(offsetX, value); break;
        default: break;
    }
}

void TextureProperty::SetMipBias(float bias)
{
    mipBias = bias;
    NotifyOwner(owner);
}

// Keeps the companion vector in step by rewriting x and y as scale times texel scale: a scale of 2
// with a texel scale of 0.5 stores 1. The offset in z and w does not depend on the texel scale and
// stays. The owner is told after the vector is written.
void TextureProperty::SetTexelScale(float x, float y)
{
    texelScaleX = x;
    texelScaleY = y;
    if (scaleOffsetAddress != nullptr)
    {
        scaleOffsetAddress->x = scaleX * texelScaleX;
        scaleOffsetAddress->y = scaleY * texelScaleY;
    }
    NotifyOwner(owner);
}

// Clearing the pointer makes a second call do nothing. The ids stay, so the property goes on
// naming the same texture without being one of its users.
void TextureProperty::Detach()
{
    if (texture != nullptr)
        texture->RemoveTextureUser(this);
    texture = nullptr;
}

// Needs a non-const property: when nothing valid is shown, the default texture chosen here is
// stored in effectiveID and used again until an assignment replaces it.
void TextureProperty::FillDeviceBinding(GfxTextureBinding& binding)
{
    if (!effectiveID.IsValid())
    {
        effectiveID = GetDefaultTextureID(expectedDimension);
        // The default texture needs a real dimension in the binding, so "none" and "any" become
        // 2D.
        if (currentDimension == kTexDimNone || currentDimension == kTexDimAny)
            currentDimension = kTexDim2D;
    }
    binding.texID = effectiveID;
    binding.mipBias = mipBias;
    // The dimension takes the low four bits and the high four are kept: flags 0x35 with dimension
    // 2 become 0x32.
    binding.flags = static_cast<uint8_t>((binding.flags & 0xF0) | (currentDimension & 0x0F));
}

// Shows a built-in texture and publishes its texel size and HDR decode values, each to an address,
// to a device vector index, or to both. A null address or an index of -1 skips that target. A null
// texture clears the property and returns before any of those vectors are written.
void TextureProperty::AssignBuiltinTexture(ShaderTexture* builtin, Vector4f* texelSize, int texelSizeIndex, Vector4f* hdr, int hdrIndex)
{
    if (builtin == nullptr)
    {
        AssignTexture(TextureID(), kTexDimNone, nullptr, nullptr);
        return;
    }
    AssignTexture(builtin->GetTextureID(), builtin->GetDimension(), builtin, nullptr);
    const Vector4f size(builtin->GetTexelSizeX(), builtin->GetTexelSizeY(), static_cast<float>(builtin->GetGpuWidth()),
                        static_cast<float>(builtin->GetGpuHeight()));
    BuiltinParamValues* values = DeviceValues();
    if (texelSize != nullptr)
        *texelSize = size;
    if (texelSizeIndex != -1 && values != nullptr && texelSizeIndex < kBuiltinVectorCount)
        values->SetVector(texelSizeIndex, size);
    // The texture's own colour space counts only while the active colour space is 1; otherwise 0
    // is passed.
    const Vector4f decode = ComputeHDRDecodeValues(builtin->GetHDRUsageMode(), ActiveColorSpaceForTextures() == 1 ? builtin->GetColorSpace() : 0, 1.0f);
    if (hdr != nullptr)
        *hdr = decode;
    if (hdrIndex != -1 && values != nullptr && hdrIndex < kBuiltinVectorCount)
        values->SetVector(hdrIndex, decode);
}

void TextureProperty::GetScaleOffsetValues(float out[4]) const
{
    out[0] = scaleX * texelScaleX;
    out[1] = scaleY * texelScaleY;
    out[2] = offsetX;
    out[3] = offsetY;
}

// Property sheet.

PropertySheet::PropertySheet(MemoryLabel label) : ThreadSharedObject(label) {}

// Plain values are copied as they are, but textures need new property objects, because each sheet
// deletes its own and the companion addresses must point into this sheet.
PropertySheet::PropertySheet(MemoryLabel label, const PropertySheet& source)
    : ThreadSharedObject(label), m_Floats(source.m_Floats), m_Vectors(source.m_Vectors), m_Matrices(source.m_Matrices),
      m_GammaProperties(source.m_GammaProperties), m_Buffers(source.m_Buffers)
{
    for (const auto& [id, from] : source.m_Textures)
    {
        TextureEntry entry{new TextureProperty(), nullptr, nullptr, nullptr};
        entry.property->CopyFrom(*from.property);
        entry.property->owner = this;
        // The vectors were copied before this, so the companions are found under their ids with
        // the source's values; defaults go in only where one is missing.
        EnsureTextureAuxProperties(id, entry);
        // CopyFrom leaves this address alone. Without it, a later SetTexelScale on the copy would
        // not reach the companion vector.
        entry.property->scaleOffsetAddress = entry.scaleOffset;
        if (from.scaleOffset != nullptr && entry.scaleOffset != nullptr)
            *entry.scaleOffset = *from.scaleOffset;
        if (from.texelSize != nullptr && entry.texelSize != nullptr)
            *entry.texelSize = *from.texelSize;
        if (from.hdr != nullptr && entry.hdr != nullptr)
            *entry.hdr = *from.hdr;
        m_Textures.emplace(id, entry);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& entry : m_Textures)
        delete entry.second.property;
}

// Takes the properties off their textures' user lists but keeps the entries and their ids, so
// look-ups still find the textures. Later changes of a texture no longer reach this sheet.
void PropertySheet::DetachTextures()
{
    for (auto& entry : m_Textures)
        entry.second.property->Detach();
}

// An estimate from element counts with fixed sizes, not a measurement: two floats and one vector
// give 168 + 16 + 20 = 204.
size_t PropertySheet::GetMemoryUse() const
{
    return 168 + 8 * m_Floats.size() + 20 * m_Vectors.size() + 68 * m_Matrices.size() + 36 * m_Textures.size() +
           8 * m_GammaProperties.size() + 12 * m_Buffers.size();
}

void PropertySheet::SetVectorComponent(int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto found = m_Vectors.find(id);
    // A missing vector starts at zero, so setting component 2 of a new one to 5 gives (0, 0, 5,
    // 0).
    if (found == m_Vectors.end())
        found = m_Vectors.emplace(id, Vector4f(0.0f, 0.0f, 0.0f, 0.0f)).first;
    found->second[component] = value;
}

bool PropertySheet::HasProperty(int32_t id) const
{
    return m_Floats.count(id) != 0 || m_Vectors.count(id) != 0 || m_Matrices.count(id) != 0 || m_Textures.count(id) != 0 ||
           m_Buffers.count(id) != 0;
}

const PropertySheet::TextureEntry* PropertySheet::FindTextureEntry(int32_t id) const
{
    const auto found = m_Textures.find(id);
    return found != m_Textures.end() ? &found->second : nullptr;
}

// Fills in the companion addresses that are still null, so calling it again is cheap and changes
// nothing. For a texture named _MainTex the companions are _MainTex_ST, _MainTex_TexelSize and
// _MainTex_HDR. The entry keeps raw addresses into m_Vectors, so those vectors must not be erased
// or moved while the entry lives.
void PropertySheet::EnsureTextureAuxProperties(int32_t id, TextureEntry& entry)
{
    Vector4f** addresses[3] = {&entry.scaleOffset, &entry.texelSize, &entry.hdr};
    const char* const suffixes[3] = {"_ST", "_TexelSize", "_HDR"};
    const Vector4f defaults[3] = {Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 1.0f, 1.0f), DefaultHDRDecode()};
    for (int i = 0; i < 3; ++i)
    {
        if (*addresses[i] != nullptr)
            continue;
        const std::string name = std::string(GetPropertyName(id)) + suffixes[i];
        int index = 0;
        BuiltinParamValues* values = DeviceValues();
        // A companion name that the device knows as a built-in vector is written straight to the
        // device table, which all sheets share. Without a device, the name gets a vector in this
        // sheet instead.
        if (values != nullptr && FindBuiltinVectorParam(name.c_str(), &index))
        {
            *addresses[i] = &values->GetVector(index);
            continue;
        }
        // Adding to the map does not overwrite, so a value set under the derived name before the
        // texture existed is kept.
        int32_t derived = PropertyIDForName(name.c_str());
        *addresses[i] = &m_Vectors.emplace(derived, defaults[i]).first->second;
    }
}

// The companions are resolved before the entry goes into the map, so an entry made here is
// complete from the start. The sheet owns the new property.
TextureProperty& PropertySheet::GetOrCreateTextureProperty(int32_t id)
{
    auto found = m_Textures.find(id);
    if (found != m_Textures.end())
        return *found->second.property;
    TextureEntry entry{new TextureProperty(), nullptr, nullptr, nullptr};
    entry.property->owner = this;
    EnsureTextureAuxProperties(id, entry);
    return *m_Textures.emplace(id, entry).first->second.property;
}

// Writes the whole vector from the property, so it has to run after the texture, its texel scale,
// the scale and the offset are final.
void PropertySheet::WriteScaleOffset(const TextureEntry& entry)
{
    if (entry.scaleOffset == nullptr)
        return;
    const TextureProperty& p = *entry.property;
    *entry.scaleOffset = Vector4f(p.scaleX * p.texelScaleX, p.scaleY * p.texelScaleY, p.offsetX, p.offsetY);
}

// Without a texture object, the companions get neutral values instead of keeping those of the
// texture shown before: a texel size of all ones and the default HDR decode.
void PropertySheet::WriteTexelSizeAndHDR(const TextureEntry& entry, ShaderTexture* texture)
{
    Vector4f texelSize(1.0f, 1.0f, 1.0f, 1.0f);
    Vector4f hdr = DefaultHDRDecode();
    if (texture != nullptr)
    {
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(texture->GetGpuWidth()),
                             static_cast<float>(texture->GetGpuHeight()));
        hdr = ComputeHDRDecodeValues(texture->GetHDRUsageMode(), ActiveColorSpaceForTextures() == 1 ? texture->GetColorSpace() : 0, 1.0f);
    }
    if (entry.texelSize != nullptr)
        *entry.texelSize = texelSize;
    if (entry.hdr != nullptr)
        *entry.hdr = hdr;
}

// Reports a mismatch together with the property's name, which the texture property itself does not
// know. It does not undo the assignment.
void PropertySheet::CheckTextureDimension(int32_t id, const TextureProperty& property, ShaderTexture* texture)
{
    if (texture == nullptr || property.expectedDimension == kTexDimAny || texture->GetDimension() == property.expectedDimension)
        return;
    ErrorString(FormatToString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                               TextureDimensionName(texture->GetDimension()), TextureDimensionName(property.expectedDimension),
                               GetPropertyName(id)));
}

// The entry's companion address is passed in both cases, so that a cleared property still updates
// its vector when the texel scale changes.
void PropertySheet::AssignTextureOf(TextureEntry& entry, ShaderTexture* texture)
{
    if (texture != nullptr)
        entry.property->AssignTexture(texture->GetTextureID(), texture->GetDimension(), texture, entry.scaleOffset);
    else
        entry.property->AssignTexture(TextureID(), kTexDimNone, nullptr, entry.scaleOffset);
}

// Keeps the scale and offset set earlier. They are written again at the end because the new
// texture can bring a different texel scale.
void PropertySheet::SetTexture(int32_t id, ShaderTexture* texture)
{
    GetOrCreateTextureProperty(id);
    // The call above guarantees that the entry exists. On a missing id the subscript would insert
    // an entry without a property.
    TextureEntry& entry = m_Textures[id];
    EnsureTextureAuxProperties(id, entry);
    AssignTextureOf(entry, texture);
    WriteTexelSizeAndHDR(entry, texture);
    CheckTextureDimension(id, *entry.property, texture);
    WriteScaleOffset(entry);
}

void PropertySheet::SetTextureWithScaleOffset(int32_t id, ShaderTexture* texture, float scaleX, float scaleY, float offsetX,
                                              float offsetY)
{
    GetOrCreateTextureProperty(id);
    TextureEntry& entry = m_Textures[id];
    EnsureTextureAuxProperties(id, entry);
    AssignTextureOf(entry, texture);
    // Set before the vector is written, so one write carries the new scale and offset together
    // with the new texture's texel scale.
    entry.property->SetOffset(offsetX, offsetY);
    entry.property->SetScale(scaleX, scaleY);
    WriteScaleOffset(entry);
    WriteTexelSizeAndHDR(entry, texture);
    CheckTextureDimension(id, *entry.property, texture);
}

// For a texture known only by its id. With no texture object to ask, the caller supplies the size
// and texel scale, and the dimension is taken as 2D. An invalid id clears the property and resets
// the texel size to ones.
void PropertySheet::SetTextureHandle(int32_t id, TextureID texture, int width, int height, float texelWidth, float texelHeight,
                                     float texelScaleX, float texelScaleY)
{
    GetOrCreateTextureProperty(id);
    TextureEntry& entry = m_Textures[id];
    EnsureTextureAuxProperties(id, entry);
    if (texture.IsValid())
    {
        entry.property->AssignTexture(texture, kTexDim2D, nullptr, entry.scaleOffset);
        // Must follow the assignment, which sets the texel scale back to 1.
        entry.property->SetTexelScale(texelScaleX, texelScaleY);
        if (entry.texelSize != nullptr)
            *entry.texelSize = Vector4f(texelWidth, texelHeight, static_cast<float>(width), static_cast<float>(height));
    }
    else
    {
        entry.property->AssignTexture(TextureID(), kTexDimNone, nullptr, entry.scaleOffset);
        if (entry.texelSize != nullptr)
            *entry.texelSize = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    WriteScaleOffset(entry);
    if (entry.hdr != nullptr)
        *entry.hdr = DefaultHDRDecode();
}

void PropertySheet::SetTextureScale(int32_t id, float x, float y)
{
    GetOrCreateTextureProperty(id);
    TextureEntry& entry = m_Textures[id];
    entry.property->SetScale(x, y);
    if (entry.scaleOffset != nullptr)
    {
        // The property keeps the plain scale and the vector the product: a scale of 3 with a texel
        // scale of 0.5 stores 1.5. The offset in z and w is left alone.
        entry.scaleOffset->x = x * entry.property->texelScaleX;
        entry.scaleOffset->y = y * entry.property->texelScaleY;
    }
}

void PropertySheet::SetTextureOffset(int32_t id, float x, float y)
{
    GetOrCreateTextureProperty(id);
    TextureEntry& entry = m_Textures[id];
    entry.property->SetOffset(x, y);
    if (entry.scaleOffset != nullptr)
    {
        // Offsets go in without the texel scale, unlike the scale in x and y.
        entry.scaleOffset->z = x;
        entry.scaleOffset->w = y;
    }
}

void PropertySheet::SetTextureScaleOffsetComponent(int32_t id, int component, float value)
{
    // Checked before the entry is made, so a bad component does not leave an empty texture
    // property behind.
    if (component < 0 || component > 3)
        return;
    GetOrCreateTextureProperty(id);
    TextureEntry& entry = m_Textures[id];
    entry.property->SetScaleOffsetComponent(component, value);
    if (entry.scaleOffset == nullptr)
        return;
    // Only the two scale components take the texel scale; components 2 and 3 are the offset and go
    // in as given.
    if (component == 0)
        entry.scaleOffset->x = value * entry.property->texelScaleX;
    else if (component == 1)
        entry.scaleOffset->y = value * entry.property->texelScaleY;
    else
        (*entry.scaleOffset)[component] = value;
}

// Look-ups.

const float* PropertySheet::FindFloat(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source)
{
    static const float kZero = 0.0f;
    if (id == -1)
    {
        *source = kPropertySourceUnset;
        return &kZero;
    }
    // A built-in id is settled here and never reaches the sheets. Built-in values are vectors, so
    // a float reads the x component.
    if (HasKindBits(id))
    {
        if (const Vector4f* builtin = BuiltinVectorOf(id))
        {
            *source = kPropertySourceBuiltin;
            return &builtin->x;
        }
        *source = kPropertySourceMissing;
        return &kZero;
    }
    if (sheet != nullptr)
    {
        const auto found = sheet->m_Floats.find(id);
        if (found != sheet->m_Floats.end())
        {
            *source = kPropertySourceMaterial;
            return &found->second;
        }
    }
    if (const PropertySheet* global = GlobalSheetOr(globalSheet))
    {
        const auto found = global->m_Floats.find(id);
        if (found != global->m_Floats.end())
        {
            *source = kPropertySourceSecondSheet;
            return &found->second;
        }
    }
    *source = kPropertySourceMissing;
    return &kZero;
}

// Same order and rules as FindFloat, with a zero vector when nothing is found.
const Vector4f* PropertySheet::FindVector(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source)
{
    static const Vector4f kZero(0.0f, 0.0f, 0.0f, 0.0f);
    if (id == -1)
    {
        *source = kPropertySourceUnset;
        return &kZero;
    }
    if (HasKindBits(id))
    {
        if (const Vector4f* builtin = BuiltinVectorOf(id))
        {
            *source = kPropertySourceBuiltin;
            return builtin;
        }
        *source = kPropertySourceMissing;
        return &kZero;
    }
    if (sheet != nullptr)
    {
        const auto found = sheet->m_Vectors.find(id);
        if (found != sheet->m_Vectors.end())
        {
            *source = kPropertySourceMaterial;
            return &found->second;
        }
    }
    if (const PropertySheet* global = GlobalSheetOr(globalSheet))
    {
        const auto found = global->m_Vectors.find(id);
        if (found != global->m_Vectors.end())
        {
            *source = kPropertySourceSecondSheet;
            return &found->second;
        }
    }
    *source = kPropertySourceMissing;
    return &kZero;
}

// Same order as FindFloat, but an unset or missing matrix reads as identity, so multiplying by it
// changes nothing.
const Matrix4x4f* PropertySheet::FindMatrix(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source)
{
    static const Matrix4x4f kIdentity = [] {
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }();
    if (id == -1)
    {
        *source = kPropertySourceUnset;
        return &kIdentity;
    }
    if (HasKindBits(id))
    {
        BuiltinParamValues* values = DeviceValues();
        if (values != nullptr && KindOf(id) == kShaderPropBuiltinMatrix && IndexOf(id) < kBuiltinMatrixCount)
        {
            *source = kPropertySourceBuiltin;
            return &values->GetMatrix(IndexOf(id));
        }
        *source = kPropertySourceMissing;
        return &kIdentity;
    }
    if (sheet != nullptr)
    {
        const auto found = sheet->m_Matrices.find(id);
        if (found != sheet->m_Matrices.end())
        {
            *source = kPropertySourceMaterial;
            return &found->second;
        }
    }
    if (const PropertySheet* global = GlobalSheetOr(globalSheet))
    {
        const auto found = global->m_Matrices.find(id);
        if (found != global->m_Matrices.end())
        {
            *source = kPropertySourceSecondSheet;
            return &found->second;
        }
    }
    *source = kPropertySourceMissing;
    return &kIdentity;
}

// A stored 0 counts as no buffer: a material entry holding 0 does not hide a buffer in the second
// sheet. Kind bits get no special treatment here.
const uint64_t* PropertySheet::FindBuffer(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int* source)
{
    static const uint64_t kNoBuffer = 0;
    if (id == -1)
    {
        *source = kPropertySourceUnset;
        return &kNoBuffer;
    }
    if (sheet != nullptr)
    {
        const auto found = sheet->m_Buffers.find(id);
        if (found != sheet->m_Buffers.end() && found->second != 0)
        {
            *source = kPropertySourceMaterial;
            return &found->second;
        }
    }
    if (const PropertySheet* global = GlobalSheetOr(globalSheet))
    {
        const auto found = global->m_Buffers.find(id);
        if (found != global->m_Buffers.end() && found->second != 0)
        {
            *source = kPropertySourceSecondSheet;
            return &found->second;
        }
    }
    *source = kPropertySourceMissing;
    return &kNoBuffer;
}

// Tries the built-in texture, the material's own, that property's fallback, then the second sheet
// under the same id, and takes the first with a valid texture of the wanted dimension. The result
// is never null, since a default property ends the search. source is set ahead of each attempt, so
// it is right only for the attempt that returns.
TextureProperty* PropertySheet::FindTexture(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id, int dimension,
                                            int* source)
{
    const PropertySheet* global = GlobalSheetOr(globalSheet);
    // Unlike the other look-ups, a built-in id that does not fit is not the end; the search goes
    // on through the sheets with the same id.
    if (id != -1 && HasKindBits(id))
    {
        *source = kPropertySourceBuiltin;
        TextureProperty* builtin = BuiltinTextureOf(id);
        if (Fits(builtin, dimension))
            return builtin;
    }
    const TextureEntry* own = sheet != nullptr ? sheet->FindTextureEntry(id) : nullptr;
    if (own != nullptr)
    {
        *source = kPropertySourceMaterial;
        if (Fits(own->property, dimension))
            return own->property;
        // The fallback is looked up afresh instead of through effectiveID, so a global texture set
        // after the material's assignment is found.
        const int32_t fallback = own->property->fallbackID;
        if (fallback != -1 && HasKindBits(fallback))
        {
            *source = kPropertySourceBuiltin;
            TextureProperty* builtin = BuiltinTextureOf(fallback);
            if (Fits(builtin, dimension))
                return builtin;
        }
        else
        {
            const TextureEntry* fromGlobal = global != nullptr ? global->FindTextureEntry(fallback) : nullptr;
            *source = kPropertySourceSecondSheet;
            if (fromGlobal != nullptr && Fits(fromGlobal->property, dimension))
                return fromGlobal->property;
        }
    }
    const TextureEntry* fromGlobal = global != nullptr ? global->FindTextureEntry(id) : nullptr;
    *source = kPropertySourceSecondSheet;
    if (fromGlobal != nullptr && Fits(fromGlobal->property, dimension))
        return fromGlobal->property;
    *source = kPropertySourceMissing;
    // Dimensions 0 to 5 have a default of their own; anything else, kTexDimAny included, gets the
    // one for any dimension.
    return &GetDefaultTextureProperty(dimension >= 0 && dimension < 6 ? dimension : kTexDimAny);
}

// Takes the first entry found, even one without a texture, and does not follow fallbacks, so the
// answer can differ from the dimension of what FindTexture returns. The result is -1 when neither
// sheet has the id or a built-in id is outside the table.
int PropertySheet::FindTextureDimension(const PropertySheet* sheet, const PropertySheet* globalSheet, int32_t id)
{
    if (id != -1 && HasKindBits(id))
    {
        TextureProperty* builtin = BuiltinTextureOf(id);
        return builtin != nullptr ? builtin->currentDimension : -1;
    }
    if (const TextureEntry* own = sheet != nullptr ? sheet->FindTextureEntry(id) : nullptr)
        return own->property->currentDimension;
    const PropertySheet* global = GlobalSheetOr(globalSheet);
    if (const TextureEntry* fromGlobal = global != nullptr ? global->FindTextureEntry(id) : nullptr)
        return fromGlobal->property->currentDimension;
    return -1;
}
} // namespace ShaderLang
