// GlesApi's buffer, vertex-input, texture and sampler operations.
#include <algorithm>

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Marks a deleted name in the caller's variable, and in the tracked bindings a slot whose content
// is not known.
constexpr GLuint kGlesResourcesNoName = static_cast<GLuint>(-1);

// Clears each indexed slot that holds the buffer, both in the tracked array and in GL. A buffer
// may sit in several slots, so the loop does not stop at the first match.
void UnbindFromCache(GlesApi& api, GLuint* cache, int count, GLenum target, GLuint name)
{
    for (int i = 0; i < count; ++i)
        if (cache[i] == name)
        {
            cache[i] = 0;
            api.gl.BindBufferBase(target, static_cast<GLuint>(i), 0);
        }
}
} // namespace

// The shared first step of the buffer operations: binds the buffer to the one upload slot and
// returns the GL target of that slot for the call that follows. Uploads thus need not disturb the
// vertex or index bindings.
GLenum GlesApi::BindUploadBuffer(GLuint name)
{
    BindBuffer(m_BufferUploadTarget, name);
    return m_Translation->bufferTarget[m_BufferUploadTarget];
}

// The first argument is ignored, since a GL buffer is not tied to the target it was filled
// through. Null data reserves storage with undefined contents.
GLuint GlesApi::CreateBuffer(int, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    const GLenum target = BindUploadBuffer(name);
    gl.BufferData(target, size, data, usage);
    return name;
}

// Replaces the whole storage, so the size may change and the old contents are gone.
void GlesApi::BufferData(GLuint name, GLsizeiptr size, const void* data, GLenum usage)
{
    const GLenum target = BindUploadBuffer(name);
    gl.BufferData(target, size, data, usage);
}

void GlesApi::BufferSubData(GLuint name, GLintptr offset, GLsizeiptr size, const void* data)
{
    const GLenum target = BindUploadBuffer(name);
    gl.BufferSubData(target, offset, size, data);
}

// Returns null when the driver has no range mapping, so callers need another way to upload.
void* GlesApi::MapBuffer(GLuint name, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    if (gl.MapBufferRange == nullptr)
        return nullptr;
    const GLenum target = BindUploadBuffer(name);
    return gl.MapBufferRange(target, offset, length, access);
}

// GL_FALSE means either that unmapping is unavailable or that GL lost the contents while mapped;
// in both cases the data cannot be relied on.
GLboolean GlesApi::UnmapBuffer(GLuint name)
{
    if (gl.UnmapBuffer == nullptr)
        return GL_FALSE;
    const GLenum target = BindUploadBuffer(name);
    return gl.UnmapBuffer(target);
}

// The offset counts from the start of the mapped range, not of the buffer, and GL accepts the call
// only for a mapping made with explicit flushing.
void GlesApi::FlushMappedBufferRange(GLuint name, GLintptr offset, GLsizeiptr length)
{
    if (gl.FlushMappedBufferRange == nullptr)
        return;
    const GLenum target = BindUploadBuffer(name);
    gl.FlushMappedBufferRange(target, offset, length);
}

void GlesApi::CopyBufferSubData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size)
{
    if (gl.CopyBufferSubData == nullptr)
        return;
    // The copy below writes to GL_COPY_WRITE_BUFFER, so this relies on the upload slot being the
    // copy-write one.
    BindUploadBuffer(destination);
    BindBuffer(kGlesBufferCopyRead, source);
    gl.CopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, sourceOffset, destinationOffset, size);
}

// Removes the buffer from each tracked binding before deleting it. GL may reuse the name for a new
// buffer, and a stale entry would then make that buffer look bound already. The capability checks
// keep targets the context does not know from being bound.
void GlesApi::DeleteBuffer(GLuint& name)
{
    if (name == 0 || name == kGlesResourcesNoName)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    auto unbind = [&](int target) {
        if (m_Buffers[target] == name)
            BindBuffer(target, 0);
    };
    unbind(kGlesBufferArray);
    unbind(kGlesBufferElementArray); // BindBuffer marks the matrices dirty for this one
    if (gles.hasQueryBufferObject)
        unbind(kGlesBufferQuery);
    if (gles.hasIndirectParameters)
        unbind(kGlesBufferParameter);
    if (gles.hasCopyBuffer)
    {
        unbind(kGlesBufferCopyRead);
        unbind(kGlesBufferCopyWrite);
    }
    if (caps.hasComputeShaders)
        unbind(kGlesBufferDispatchIndirect);
    if (gles.hasDrawIndirect)
        unbind(kGlesBufferDrawIndirect);
    if (gl.BindBufferBase != nullptr)
    {
        const GLenum* targets = m_Translation->bufferTarget;
        UnbindFromCache(*this, m_UniformBuffers, kMaxUniformBufferBindings, targets[kGlesBufferUniform], name);
        UnbindFromCache(*this, m_TransformFeedbackBuffers, kMaxTransformFeedbackBindings, targets[kGlesBufferTransformFeedback], name);
        UnbindFromCache(*this, m_ShaderStorageBuffers, kMaxShaderStorageBindings, targets[kGlesBufferShaderStorage], name);
        UnbindFromCache(*this, m_AtomicCounterBuffers, kMaxAtomicCounterBindings, targets[kGlesBufferAtomicCounter], name);
    }
    // A vertex attribute that read the buffer must not be taken as set up when the name comes back.
    for (GlesVertexAttribute& attribute : m_Attributes)
        if (attribute.buffer == name)
            attribute = GlesVertexAttribute();
    gl.DeleteBuffers(1, &name);
    name = kGlesResourcesNoName;
}

// Returns 0 when vertex arrays are unsupported, which DeleteVertexArray ignores.
GLuint GlesApi::CreateVertexArray()
{
    GLuint name = 0;
    if (gl.GenVertexArrays != nullptr)
        gl.GenVertexArrays(1, &name);
    return name;
}

void GlesApi::DeleteVertexArray(GLuint& name)
{
    if (name == 0 || name == kGlesResourcesNoName || gl.DeleteVertexArrays == nullptr)
        return;
    // GL goes back to vertex array 0 here; the marker matches neither that nor the deleted name.
    if (m_VertexArray == name)
        m_VertexArray = kGlesResourcesNoName;
    gl.DeleteVertexArrays(1, &name);
    name = 0;
}

// Skips GL calls whose effect is already recorded. Kind 0 passes values as they are, 1 normalises
// them and 2 keeps them as integers. A format outside 0 to 4 is read as float.
void GlesApi::EnableVertexAttribute(int index, GLuint buffer, int kind, int count, int format, uint32_t stride, uint64_t offset)
{
    if (index < 0 || index >= kMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (!m_Caching || (m_EnabledAttributes & bit) == 0)
    {
        gl.EnableVertexAttribArray(static_cast<GLuint>(index));
        m_EnabledAttributes |= bit;
    }
    GlesVertexAttribute record;
    record.offset = offset;
    record.stride = stride;
    record.buffer = buffer;
    // Packs the layout into one comparable number: kind in bits 0-1, count in bits 2-4, format
    // above. Kind 1, count 4, format 2 gives 1 + 16 + 64 = 81.
    record.key = static_cast<uint32_t>(kind & 3) | (static_cast<uint32_t>(count & 7) << 2) | (static_cast<uint32_t>(format) << 5);
    if (m_Caching && m_Attributes[index] == record)
        return;
    m_Attributes[index] = record;
    // The pointer calls capture the buffer bound to the array target at that moment, so the bind
    // must come first. The pointer argument is then a byte offset into it.
    BindBuffer(kGlesBufferArray, buffer);
    const GLenum type = format >= 0 && format < 5 ? m_Translation->vertexComponentType[format] : static_cast<GLenum>(GL_FLOAT);
    const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    switch (kind)
    {
        case 0:
        case 1:
            gl.VertexAttribPointer(static_cast<GLuint>(index), count, type, kind == 1 ? GL_TRUE : GL_FALSE,
                                   static_cast<GLsizei>(stride), pointer);
            break;
        case 2:
            if (gl.VertexAttribIPointer != nullptr)
                gl.VertexAttribIPointer(static_cast<GLuint>(index), count, type, static_cast<GLsizei>(stride), pointer);
            break;
        default: break;
    }
}

void GlesApi::DisableVertexAttribute(int index)
{
    if (index < 0 || index >= kMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && (m_EnabledAttributes & bit) == 0)
        return;
    // The layout record stays, as GL also keeps the pointer of a disabled attribute. Enabling it
    // again with the same layout needs only the enable call.
    m_EnabledAttributes &= ~bit;
    gl.DisableVertexAttribArray(static_cast<GLuint>(index));
}

void GlesApi::SetPolygonMode(bool wireframe)
{
    if (!GetGraphicsCaps().gles.hasPolygonMode || gl.PolygonMode == nullptr)
        return;
    const int mode = wireframe ? 1 : 0;
    if (m_Caching && m_PolygonMode == mode)
        return;
    m_PolygonMode = mode;
    if (wireframe)
    {
        // GL has separate depth-offset switches for filled and line polygons, so the line switch
        // follows the mode.
        Enable(kGlesCapPolygonOffsetLine);
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(kGlesCapPolygonOffsetLine);
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void GlesApi::BindTextureOnUnit(int unit, GLuint name, int dimension)
{
    // BindTexture works on the active unit, so the unit must be selected first.
    ActiveTexture(unit);
    BindTexture(name, dimension);
}

GLuint GlesApi::CreateTextureName(int)
{
    GLuint name = 0;
    gl.GenTextures(1, &name);
    return name;
}

// Changes the texture bound to the active unit, so the caller binds it beforehand.
void GlesApi::SetTextureSamplerParams(int dimension, int filter, int wrap, int anisotropy, bool hasMips)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = dimension >= 0 && dimension < 5 ? m_Translation->textureDimension[dimension] : kGlesInvalidEnum;
    const GLint wrapMode = static_cast<GLint>(kGlesWrapMode[wrap != 0 ? 1 : 0]);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (caps.has3DTextures)
        gl.TexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    // Trilinear filtering of a texture without mips is bilinear.
    const int filterIndex = std::clamp(filter, 0, hasMips ? 2 : 1);
    if (target != GL_TEXTURE_2D_MULTISAMPLE)
    {
        gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(kGlesMagFilter[filterIndex]));
        // A mip filter on a texture without mips would make it incomplete in GL, hence the
        // separate row of the table.
        gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(kGlesMinFilter[hasMips ? 1 : 0][filterIndex]));
    }
    // A request of 16 on a device with a maximum of 8 sets 8; 0 or less leaves the value alone.
    if (caps.hasAnisoFilter && anisotropy > 0)
        gl.TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisoLevel));
}

// Borrows the active unit for the upload and then binds the earlier texture again with its own
// dimension. A positive compressedSize selects the compressed path, where format and type are not
// used.
void GlesApi::UploadTextureSubData(GLuint name, int dimension, int level, int x, int y, int z, int width, int height, int depth,
                                   GLenum format, GLenum type, const void* data, int compressedSize, GLenum compressedFormat)
{
    const int unit = m_ActiveUnit;
    const GLuint previous = GetBoundTexture(unit);
    const int previousDimension = unit >= 0 && unit < kMaxTextureUnits ? m_UnitDimensions[unit] : 2;
    BindTexture(name, dimension);
    const GLenum target = dimension >= 0 && dimension < 5 ? m_Translation->textureDimension[dimension] : kGlesInvalidEnum;
    if (compressedSize > 0)
        gl.CompressedTexSubImage2D(target, level, x, y, width, height, compressedFormat, compressedSize, data);
    else if (dimension == 3)
    {
        if (GetGraphicsCaps().has3DTextures && gl.TexSubImage3D != nullptr)
            gl.TexSubImage3D(target, level, x, y, z, width, height, depth, format, type, data);
    }
    else
        gl.TexSubImage2D(target, level, x, y, width, height, format, type, data);
    // The marker means the earlier binding is unknown, so there is nothing to restore and this
    // texture stays bound.
    if (previous != kGlesResourcesNoName)
        BindTexture(previous, previousDimension);
}

// Builds the smaller levels from the base level, so it belongs after the base level is uploaded.
// The unit is borrowed and restored as in UploadTextureSubData.
void GlesApi::GenerateMipmaps(GLuint name, int dimension)
{
    const int unit = m_ActiveUnit;
    const GLuint previous = GetBoundTexture(unit);
    const int previousDimension = unit >= 0 && unit < kMaxTextureUnits ? m_UnitDimensions[unit] : 2;
    BindTexture(name, dimension);
    const GLenum target = dimension >= 0 && dimension < 5 ? m_Translation->textureDimension[dimension] : kGlesInvalidEnum;
    gl.GenerateMipmap(target);
    if (previous != kGlesResourcesNoName)
        BindTexture(previous, previousDimension);
}

void GlesApi::DeleteTexture(GLuint& name)
{
    if (name == 0 || name == kGlesResourcesNoName)
        return;
    // The loop switches units to unbind the texture, so the active one is saved and selected again
    // afterwards. A negative value means there is none to go back to.
    const int active = m_ActiveUnit;
    const int units = std::clamp(GetGraphicsCaps().maxTextureUnits, 0, kMaxTextureUnits);
    for (int unit = 0; unit < units; ++unit)
        if (m_UnitTextures[unit] == name)
        {
            ActiveTexture(unit);
            BindTexture(0, m_UnitDimensions[unit]);
        }
    // A unit beyond the device's count may still remember the name; GL unbinds it on delete.
    ForgetTexture(name);
    if (active >= 0)
        ActiveTexture(active);
    gl.DeleteTextures(1, &name);
    name = kGlesResourcesNoName;
}

void GlesApi::DeleteSampler(GLuint& name)
{
    if (name == 0 || name == kGlesResourcesNoName || gl.DeleteSamplers == nullptr)
        return;
    // GL drops a deleted sampler from its units by itself; only the tracked entries need changing,
    // so that a reused name is not taken as bound.
    for (GLuint& sampler : m_UnitSamplers)
        if (sampler == name)
            sampler = kGlesResourcesNoName;
    gl.DeleteSamplers(1, &name);
    name = kGlesResourcesNoName;
}
