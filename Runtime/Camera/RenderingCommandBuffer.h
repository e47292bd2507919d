#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/dynamic_array.h"

struct GlobalShaderState;
class Matrix4x4f;
struct Vector4f;
struct ColorRGBAf;
class MaterialPropertyBlock;
class RenderTexture;
class Texture;

// The command codes of a recorded stream.
enum RenderCommandType : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetBuffers = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTemporaryRenderTexture = 8,
    kRenderCommandReleaseTemporaryRenderTexture = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandCount = 14,
};

// Where a command draws or reads: a texture by instance ID, a built-in texture (1 the active render
// texture, 2 the camera's target, 3 to 14 the camera's own textures), or a temporary the buffer took
// under a property name ID.
struct RenderTargetRef
{
    int32_t instanceID = 0;
    int32_t builtinType = 0;
    int32_t nameID = -1;

    static RenderTargetRef Texture(int32_t instanceID) { return {instanceID, 0, -1}; }
    static RenderTargetRef Builtin(int32_t type) { return {0, type, -1}; }
    static RenderTargetRef Temporary(int32_t nameID) { return {0, 0, nameID}; }
};
static_assert(sizeof(RenderTargetRef) == 12, "target references are stored as three int32 values");

// A named, reference-counted list of recorded rendering commands in one byte stream: every command an
// int32 code at a 4-byte boundary followed by its record (8-byte aligned for the indirect draw).
// Cameras and lights execute their buffers at their render events; whatever temporaries a buffer still
// holds when its camera has rendered go back to the pool. Main thread, except the reference count.
class RenderingCommandBuffer
{
public:
    // A new buffer holding one reference.
    static RenderingCommandBuffer* Create(const char* name);

    void AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel); }
    // Drops one reference; the last destroys the buffer.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    const std::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }

    // Recording. Object arguments are instance IDs; passes of -1 mean every pass. A property block
    // (may be null) is copied into the stream.
    void DrawRenderer(int32_t rendererID, int32_t materialID, int submesh, int pass);
    void DrawMesh(const Matrix4x4f& matrix, int32_t meshID, int32_t materialID, int submesh, int pass, const MaterialPropertyBlock* block);
    void DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology, int vertexCount, int instanceCount,
                        const MaterialPropertyBlock* block);
    void DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology, uint64_t argumentBuffer,
                                int32_t argumentOffset, const MaterialPropertyBlock* block);
    void SetRenderTarget(const RenderTargetRef& target);
    void SetRenderTargetBuffers(int colorCount, const RenderTargetRef* colors, const RenderTargetRef& depth);
    void Blit(const RenderTargetRef& source, const RenderTargetRef& destination, int32_t materialID = 0, int pass = -1);
    void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    void GetTemporaryRenderTexture(int32_t nameID, int width, int height, int format, int depthFormat, int filterMode, int readWrite,
                                   int antiAliasing);
    void ReleaseTemporaryRenderTexture(int32_t nameID);
    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, const Vector4f& value);
    void SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value);
    void SetGlobalTexture(int32_t nameID, const RenderTargetRef& texture);
    // Empties the stream (the temporaries stay until given back).
    void Clear() { m_Stream.clear(); }

    // The raw stream, for recorders that write records themselves.
    dynamic_array<uint8_t>& GetStream() { return m_Stream; }
    const dynamic_array<uint8_t>& GetStream() const { return m_Stream; }

    // Runs the stream once. Every record is checked against the stream's end before it runs; an unknown
    // code or a record that does not fit logs the unknown-command error and stops. Targets changed by
    // the stream are set back to what was active before.
    void Execute(GlobalShaderState& state);
    // Resolves one target's built-in type or temporary name; texture holds what its instance ID gave.
    bool ResolveRenderTarget(int32_t builtinType, int32_t nameID, const char* commandText, Texture*& texture) const;
    // Gives every active temporary back to the pool.
    void ReleaseTemporaries();
    size_t GetActiveTemporaryCount() const { return m_Temporaries.size(); }

    // The property records and values of a draw's trailing block (both null when either count is 0).
    // False, with the position unchanged, when the block does not fit in the stream or a record points
    // outside the values.
    static bool TakePropertyBlockData(int32_t propertyCount, int32_t valueCount, const dynamic_array<uint8_t>& stream, size_t& position,
                                      const void*& properties, const float*& values);

private:
    struct TemporaryTextureEntry
    {
        int32_t nameID;
        RenderTexture* texture;
    };

    explicit RenderingCommandBuffer(const char* name);
    ~RenderingCommandBuffer();
    void AppendCommand(RenderCommandType code, const void* record, size_t size, size_t alignment);
    void AppendBlock(const MaterialPropertyBlock* block);

    dynamic_array<uint8_t> m_Stream;
    dynamic_array<TemporaryTextureEntry> m_Temporaries;
    std::string m_Name;
    std::atomic<int32_t> m_ReferenceCount{1};
};
