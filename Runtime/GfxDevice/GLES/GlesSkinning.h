#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class DataBufferGLES;
class GfxDeviceGLES;
class GlesApi;
class TransformFeedbackSkinPoseBuffer;
class Matrix4x4f;
struct VertexStreamSource;
class VertexBuffer;

// Transform-feedback skinning: how a pose buffer hands its bone matrices (three vec4 rows per bone)
// to the skinning program.
class TFMethod
{
public:
    enum Kind : int
    {
        kUniform = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };
    explicit TFMethod(int methodKind) : kind(methodKind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Room for that many floats; EndWrite makes them the GPU's.
    virtual float* BeginWrite(int floatCount) = 0;
    virtual void EndWrite(GfxDeviceGLES& device) = 0;
    // Binds the storage for the skinning program (location: the uniform or block it reads).
    virtual void Bind(GfxDeviceGLES& device, GLint location) = 0;
    virtual void AfterDraw(GfxDeviceGLES& device) = 0;
    virtual bool CanHold(int boneCount) const = 0;

    const int kind;
};

// A plain uniform array of vec4, set with glUniform4fv.
class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniform) {}
    float* BeginWrite(int floatCount) override;
    void EndWrite(GfxDeviceGLES&) override {}
    void Bind(GfxDeviceGLES& device, GLint location) override;
    void AfterDraw(GfxDeviceGLES&) override {}
    bool CanHold(int boneCount) const override;

private:
    std::vector<float> m_Values;
};

// A uniform buffer bound at binding 0; every write maps a buffer the GPU is not reading.
class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* BeginWrite(int floatCount) override;
    void EndWrite(GfxDeviceGLES& device) override;
    void Bind(GfxDeviceGLES& device, GLint location) override;
    void AfterDraw(GfxDeviceGLES& device) override;
    bool CanHold(int boneCount) const override;
    DataBufferGLES* GetBuffer() const { return m_Buffer; }

private:
    DataBufferGLES* m_Buffer = nullptr;
};

// A 3-texel-wide RGBA float texture, one row per bone, in a ring of three so that an upload never
// waits for the draw still sampling the previous pose.
class TextureTFMethod : public TFMethod
{
public:
    explicit TextureTFMethod(GfxDeviceGLES& device);
    ~TextureTFMethod() override;
    float* BeginWrite(int floatCount) override;
    void EndWrite(GfxDeviceGLES& device) override;
    void Bind(GfxDeviceGLES& device, GLint location) override;
    void AfterDraw(GfxDeviceGLES& device) override;
    bool CanHold(int boneCount) const override;
    GLuint GetCurrentTexture() const { return m_Textures[m_Ring]; }

private:
    GfxDeviceGLES* m_Device;
    std::vector<float> m_Values;
    GLuint m_Textures[3] = {};
    int m_Heights[3] = {};
    int m_Ring = 0;
    int m_BoneCount = 0;
};

// Bone counts are kept in multiples of 8.
int RoundSkinBoneCount(int boneCount);
// The method a pose of that many (rounded) bones gets: uniforms while they fit, then a uniform
// buffer when allowed and large enough, else a texture.
int ChooseSkinMethodKind(int boneCount);
// The key of the skinning program for a request.
uint64_t SkinProgramKey(uint32_t channelMask, int bonesPerVertex, int methodKind, int boneCount);
// The vertex program text of a skinning program.
std::string GenerateSkinVertexShader(int boneCount, int bonesPerVertex, uint32_t channelMask, int methodKind);

// Writes the pose into the pose buffer, choosing (or replacing) its method as the bone count needs.
void SkinPoseUpload(GfxDeviceGLES& device, TransformFeedbackSkinPoseBuffer& poses, const Matrix4x4f* matrices, int boneCount);
// Queues one request; runNow runs every queued request. False when its program could not be built
// (nothing queued for it).
bool QueueGpuSkinning(GfxDeviceGLES& device, const VertexStreamSource& source, VertexBuffer* influences,
                      TransformFeedbackSkinPoseBuffer& poses, VertexBuffer* destination, int vertexCount, int bonesPerVertex,
                      uint32_t channelMask, bool runNow);
void RunQueuedGpuSkinning(GfxDeviceGLES& device);
// Drops the queued requests that read or write the object (a vertex buffer or a pose buffer).
void ForgetQueuedGpuSkinning(const void* object);
// Deletes the shared fragment shader and every cached program, and forgets queued requests.
void ReleaseSkinningPrograms(GlesApi& api);
// How many programs the cache holds and how many requests wait (for the tests).
size_t GetSkinningProgramCount();
size_t GetQueuedSkinningCount();
