// Skinning on the GPU through transform feedback: a generated vertex program blends the bone
// matrices of each source vertex and captures position, normal and tangent into the destination
// vertex buffer, with rasterisation off.
#include "Runtime/GfxDevice/GLES/GlesSkinning.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTranslation.h"
#include "Runtime/GfxDevice/GLES/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
constexpr int kSkinUsageUniformBuffer = 6;
constexpr int kSkinStageVertex = 0;
constexpr int kSkinStageFragment = 4;
// Bits of the channel mask that select what is captured. All three together give 1 + 2 + 128 =
// 131, which fits the low 16 bits that SkinProgramKey leaves for the mask.
constexpr uint32_t kSkinChannelPosition = 1u << 0;
constexpr uint32_t kSkinChannelNormal = 1u << 1;
constexpr uint32_t kSkinChannelTangent = 1u << 7;

// An OpenGL ES 3.0 program needs a fragment shader to link, even though rasterisation is off
// during the capture and this one never produces a pixel.
const char* const kSkinFragmentShader =
    "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// One linked program in the cache. What location means depends on the pose method: the index of
// the uniform block for uniform buffers, otherwise the location of the "bones" uniform.
struct SkinProgram
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint location = -1;
};

// One queued draw. The pointers are borrowed, so the buffers and poses must outlive the queue
// entry or be removed with ForgetQueuedGpuSkinning. The pose method is read when the job runs, not
// when it is queued.
struct SkinJob
{
    GLuint program = 0;
    VertexStreamSource source;
    VertexBuffer* influences = nullptr;
    SkinProgram record;
    VertexBuffer* destination = nullptr;
    TransformFeedbackSkinPoseBuffer* poses = nullptr;
    int vertexCount = 0;
    int bonesPerVertex = 0;
    uint32_t channelMask = 0;
};

// Process-wide, made by the start-up pass (or on first use before it) and freed by the clean-up
// pass; touched only by the thread that owns the GL context. Jobs are ordered by program, a new job
// after those of its program.
std::map<uint64_t, SkinProgram>* g_SkinPrograms = nullptr;
std::multimap<GLuint, SkinJob>* g_SkinJobs = nullptr;

// Each map is made only when it is missing, so the start-up pass and the accessors below can both
// call this in either order.
void StartGlesSkinning(void*)
{
    if (g_SkinPrograms == nullptr)
        g_SkinPrograms = new std::map<uint64_t, SkinProgram>();
    if (g_SkinJobs == nullptr)
        g_SkinJobs = new std::multimap<GLuint, SkinJob>();
}

// The GL names are the device's to delete (ReleaseSkinningPrograms); only the records go here.
void StopGlesSkinning(void*)
{
    delete g_SkinPrograms;
    g_SkinPrograms = nullptr;
    delete g_SkinJobs;
    g_SkinJobs = nullptr;
}

// The constructor of the static instance registers the two callbacks during static initialisation,
// before the start-up pass runs them.
struct GlesSkinningStartupEntry
{
    GlesSkinningStartupEntry() { RegisterStartupCleanupCallbacks(&StartGlesSkinning, &StopGlesSkinning, 0, nullptr); }
} g_GlesSkinningStartupEntry;

// Goes through the start function so that a call before the start-up pass, or after the clean-up
// pass, still finds a map.
std::map<uint64_t, SkinProgram>& SkinPrograms()
{
    StartGlesSkinning(nullptr);
    return *g_SkinPrograms;
}

std::multimap<GLuint, SkinJob>& SkinJobs()
{
    StartGlesSkinning(nullptr);
    return *g_SkinJobs;
}

// Shared by all skinning programs; compiled with the first one and kept until
// ReleaseSkinningPrograms.
GLuint g_SkinFragmentShader = 0;

// Bytes per vertex in the influence stream: four float weights and four 32-bit indices take 16 +
// 16 = 32, two of each take 8 + 8 = 16, and a single bone is just an index of 4 bytes. The offsets
// in SkinVertexInputs rely on the same layout.
int SkinInfluenceStride(int bonesPerVertex) { return bonesPerVertex >= 4 ? 32 : bonesPerVertex == 2 ? 16 : 4; }

void AppendLocation(std::string& text, const char* before, int location, const char* after)
{
    text += before;
    text += std::to_string(location);
    text += after;
}

// Compiles, links and caches the program for a key. On failure nothing is stored under the key and
// out stays as it was, so a later request can try again.
bool BuildSkinProgram(GfxDeviceGLES& device, uint64_t key, int boneCount, int bonesPerVertex, uint32_t channelMask, int methodKind,
                      SkinProgram& out)
{
    GlesApi& api = device.GetApi();
    if (g_SkinFragmentShader == 0)
    {
        GLuint fragment = api.CreateShader(kSkinStageFragment, kSkinFragmentShader);
        if (!api.CheckShader(fragment))
        {
            LogPrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return false;
        }
        g_SkinFragmentShader = fragment;
    }
    const std::string vertexText = GenerateSkinVertexShader(boneCount, bonesPerVertex, channelMask, methodKind);
    GLuint vertex = api.CreateShader(kSkinStageVertex, vertexText.c_str());
    if (!api.CheckShader(vertex))
    {
        LogPrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return false;
    }
    GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, g_SkinFragmentShader);
    // The order of the names fixes the layout of the destination vertices, because the capture is
    // interleaved: position at 0, normal at 12 and tangent at 24, 40 bytes in all when all three
    // are present.
    const char* varyings[3];
    int varyingCount = 0;
    if ((channelMask & kSkinChannelPosition) != 0)
        varyings[varyingCount++] = "out_pos";
    if ((channelMask & kSkinChannelNormal) != 0)
        varyings[varyingCount++] = "out_normal";
    if ((channelMask & kSkinChannelTangent) != 0)
        varyings[varyingCount++] = "out_tangent";
    // GL reads the list of captured outputs when it links, so it has to be set before LinkProgram.
    api.gl.TransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    api.LinkProgram(program);
    if (!api.CheckProgram(program))
    {
        LogPrintf("ERROR: Unable to link Transform Feedback shader!\n");
        api.DeleteProgram(program);
        api.DeleteShader(vertex);
        return false;
    }
    GLint location = -1;
    // Block binding 0 here must match the binding point that UniformBufferTFMethod::Bind uses.
    if (methodKind == TFMethod::kUniformBuffer)
    {
        location = GLint(api.gl.GetUniformBlockIndex(program, "MtxBlock"));
        api.gl.UniformBlockBinding(program, GLuint(location), 0);
    }
    else if (methodKind == TFMethod::kTexture)
    {
        location = api.gl.GetUniformLocation(program, "bones");
        // Uniform1i writes to the program in use, so the program is made current first. The value
        // 0 is the texture unit that TextureTFMethod::Bind fills.
        device.GetState().UseProgram(program, false, 0);
        api.gl.Uniform1i(location, 0);
    }
    else
        location = api.gl.GetUniformLocation(program, "bones");
    out.program = program;
    out.vertexShader = vertex;
    out.location = location;
    SkinPrograms()[key] = out;
    return true;
}

// The channel assignments and vertex layout of one skinning draw: stream 0 the source vertices,
// stream 1 the bone indices and weights.
void SkinVertexInputs(int bonesPerVertex, uint32_t channelMask, ChannelAssigns& channels, VertexChannelsLayout& layout)
{
    const bool normal = (channelMask & kSkinChannelNormal) != 0;
    const bool tangent = (channelMask & kSkinChannelTangent) != 0;
    channels.Bind(kShaderChannelVertex, 0);
    // The entries read as stream, byte offset, format and component count.
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    if (normal)
    {
        channels.Bind(kShaderChannelNormal, 2);
        layout.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    }
    if (tangent)
    {
        channels.Bind(kShaderChannelTangent, 4);
        // The tangent follows the normal at 12 + 12 = 24, or the position directly at 12 when the
        // source has no normal.
        layout.channels[kShaderChannelTangent] = {0, uint8_t(normal ? 24 : 12), kChannelFormatFloat, 4};
    }
    channels.Bind(4, 5);
    // The indices lie behind the weights: after four floats at 16, after two at 8, and at 0 for a
    // single bone, which has no weights.
    if (bonesPerVertex >= 4)
        layout.channels[4] = {1, 16, kChannelFormatUInt32, 4};
    else if (bonesPerVertex == 2)
        layout.channels[4] = {1, 8, kChannelFormatUInt32, 2};
    else
        layout.channels[4] = {1, 0, kChannelFormatUInt32, 1};
    // With one bone the shader applies the matrix unweighted and declares no weight input, so none
    // is bound.
    if (bonesPerVertex >= 2)
    {
        channels.Bind(5, 6);
        layout.channels[5] = {1, 0, kChannelFormatFloat, uint8_t(bonesPerVertex >= 4 ? 4 : 2)};
    }
}
} // namespace

// ---- Pose storage ----

float* UniformTFMethod::BeginWrite(int floatCount)
{
    // The size is kept exactly at the requested count, smaller as well as larger, because Bind
    // works out how many vectors to send from it.
    if (int(m_Values.size()) != floatCount)
        m_Values.resize(size_t(std::max(floatCount, 0)));
    return m_Values.data();
}

// Sends the matrices to the program in use, so the run loop selects the program before it calls
// this. Eight bones are 96 floats and go out as 24 vectors.
void UniformTFMethod::Bind(GfxDeviceGLES& device, GLint location)
{
    if (!m_Values.empty())
        device.GetApi().gl.Uniform4fv(location, GLsizei(m_Values.size() / 4), m_Values.data());
}

bool UniformTFMethod::CanHold(int boneCount) const
{
    // A bone takes three vec4 uniforms, and ten vectors are set aside. With 1024 components there
    // are 256 vectors, (256 - 10) / 3 = 82, so a rounded count of 80 fits and 88 does not.
    return boneCount < (GetGraphicsCaps().gles.maxVertexUniformComponents / 4 - 10) / 3;
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

float* UniformBufferTFMethod::BeginWrite(int floatCount)
{
    const int bytes = std::max(floatCount, 0) * 4;
    // A buffer the GPU may still read goes back to the manager; one it is done with is written again
    // when it is large enough, so that no held buffer is ever dropped.
    if (m_Buffer != nullptr && (m_Buffer->IsInFlight() || m_Buffer->GetSize() < bytes))
    {
        m_Buffer->Release();
        m_Buffer = nullptr;
    }
    if (m_Buffer == nullptr)
    {
        // The manager may hand out a buffer without suitable storage, so the size is ensured
        // before mapping.
        m_Buffer = BufferManagerGLES::Get().AcquireBuffer(bytes, kSkinUsageUniformBuffer);
        m_Buffer->EnsureStorage(bytes);
    }
    // The mapping discards the old contents and stays open until EndWrite. A null result makes
    // SkinPoseUpload give up on the upload.
    return static_cast<float*>(m_Buffer->Map(0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void UniformBufferTFMethod::EndWrite(GfxDeviceGLES&)
{
    if (m_Buffer == nullptr)
        return;
    // The buffer has to be unmapped before a draw may read from it.
    m_Buffer->Unmap();
    m_Buffer->MarkWritten();
}

void UniformBufferTFMethod::Bind(GfxDeviceGLES& device, GLint)
{
    // The program's block was tied to binding point 0 when it was built, so the location is not
    // needed.
    if (m_Buffer != nullptr)
        device.GetApi().BindUniformBuffer(0, m_Buffer->GetName());
}

void UniformBufferTFMethod::AfterDraw(GfxDeviceGLES&)
{
    // Recorded after the draw so that the next BeginWrite can tell whether the GPU may still be
    // reading this buffer.
    if (m_Buffer != nullptr)
        m_Buffer->MarkUsed();
}

bool UniformBufferTFMethod::CanHold(int boneCount) const
{
    const auto& gles = GetGraphicsCaps().gles;
    // Three vec4 of 16 bytes make 48 bytes per bone. A block limit of 16384 bytes allows 341
    // bones, so a rounded count of 336 fits and 344 does not.
    return gles.allowUniformBufferSkinning && gles.maxUniformBlockSize / 48 >= boneCount;
}

// Only the three names are made here; each texture gets its storage in EndWrite when it is first
// needed. The device pointer is kept for the destructor, so the device must outlive this object.
TextureTFMethod::TextureTFMethod(GfxDeviceGLES& device) : TFMethod(kTexture), m_Device(&device)
{
    for (GLuint& texture : m_Textures)
        texture = device.GetApi().CreateTextureName(2);
}

TextureTFMethod::~TextureTFMethod()
{
    for (GLuint& texture : m_Textures)
        if (texture != 0)
        {
            // The state cache drops the name before GL deletes it. GL can give the same name to a
            // new texture, which the cache could otherwise take for one already bound.
            m_Device->GetState().ForgetTexture(texture);
            m_Device->GetApi().DeleteTexture(texture);
        }
}

float* TextureTFMethod::BeginWrite(int floatCount)
{
    // Twelve floats make one bone. The vector only grows, so this count, not the vector's size,
    // tells EndWrite how many rows to upload.
    m_BoneCount = std::max(floatCount, 0) / 12;
    if (int(m_Values.size()) < floatCount)
        m_Values.resize(size_t(floatCount));
    return m_Values.data();
}

void TextureTFMethod::EndWrite(GfxDeviceGLES& device)
{
    if (m_BoneCount <= 0)
        return;
    GlesApi& api = device.GetApi();
    GlesDeviceState& state = device.GetState();
    // A reference, so that a name made below replaces the old one in the ring.
    GLuint& texture = m_Textures[m_Ring];
    // Storage made with TexStorage2D cannot be resized, so a texture with too few rows is deleted
    // and made again. One that is high enough is kept.
    if (m_Heights[m_Ring] < m_BoneCount)
    {
        state.ForgetTexture(texture);
        api.DeleteTexture(texture);
        texture = api.CreateTextureName(2);
        state.BindTexture(texture, 2, 0, GlesDeviceState::kNoBuiltinSampler);
        // Each bone is one row of three RGBA texels, and each texel holds one row of the bone's
        // matrix.
        api.gl.TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, 3, m_BoneCount);
        // Float textures are sampled unfiltered: every lookup hits a texel centre.
        api.SetTextureSamplerParams(2, 0, 1, 1, false);
        m_Heights[m_Ring] = m_BoneCount;
    }
    api.UploadTextureSubData(texture, 2, 0, 0, 0, 0, 3, m_BoneCount, 1, GL_RGBA, GL_FLOAT, m_Values.data(), 0, 0);
}

void TextureTFMethod::Bind(GfxDeviceGLES& device, GLint)
{
    device.GetState().BindTexture(m_Textures[m_Ring], 2, 0, GlesDeviceState::kNoBuiltinSampler);
}

void TextureTFMethod::AfterDraw(GfxDeviceGLES& device)
{
    device.GetState().BindTexture(0, 2, 0, GlesDeviceState::kNoBuiltinSampler);
    // Moving on after the draw sends the next upload to a different texture from the one the GPU
    // may still be reading. A slot comes round again after three draws.
    m_Ring = (m_Ring + 1) % 3;
}

// One texture row per bone makes the height the limit.
bool TextureTFMethod::CanHold(int boneCount) const { return GetGraphicsCaps().maxTextureSize >= boneCount; }

// ---- Choice, keys and program text ----

int RoundSkinBoneCount(int boneCount) { return boneCount <= 0 ? 0 : (boneCount + 7) / 8 * 8; }

// Tries plain uniforms first, then a uniform buffer, and takes the texture for whatever is left.
// The two tests repeat those in the CanHold methods, so a change to one has to be made in the
// other. With the limits used as examples there, and uniform buffers allowed, 80 bones use
// uniforms, 88 a uniform buffer and 344 a texture.
int ChooseSkinMethodKind(int boneCount)
{
    const auto& gles = GetGraphicsCaps().gles;
    if (boneCount < (gles.maxVertexUniformComponents / 4 - 10) / 3)
        return TFMethod::kUniform;
    if (gles.allowUniformBufferSkinning && gles.maxUniformBlockSize / 48 >= boneCount)
        return TFMethod::kUniformBuffer;
    return TFMethod::kTexture;
}

uint64_t SkinProgramKey(uint32_t channelMask, int bonesPerVertex, int methodKind, int boneCount)
{
    // The fields sit side by side: the mask in bits 0 to 15, bones per vertex in 16 to 18, the
    // method kind in 19 to 24 and the bone count from 25 up. Adding them is unambiguous only while
    // each stays within its width. Four bones per vertex contribute 4 << 16 = 262144, for example.
    return uint64_t(channelMask) + (uint64_t(uint32_t(bonesPerVertex)) << 16) + (uint64_t(uint32_t(methodKind)) << 19) +
           (uint64_t(uint32_t(boneCount)) << 25);
}

std::string GenerateSkinVertexShader(int boneCount, int bonesPerVertex, uint32_t channelMask, int methodKind)
{
    // The text depends on nothing but the arguments, which are the same four values that make up
    // the program key, so one key stands for one text.
    const bool normal = (channelMask & kSkinChannelNormal) != 0;
    const bool tangent = (channelMask & kSkinChannelTangent) != 0;
    std::string text = "#version 300 es\n\nconst int max_bone_count = ";
    text += std::to_string(boneCount);
    // These constants place a texture lookup in the middle of a bone's row. With 8 bones, bone 2
    // is read at 2 / 8 + 1 / 16 = 0.3125, the centre of the third row.
    text += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float half_texel = 0.5 * "
            "max_bone_count_inv; \n";
    AppendLocation(text, "layout(location=", 0, ") in vec3 in_vertex;\n");
    if (normal)
        AppendLocation(text, "layout(location=", 2, ") in vec3 in_normal;\n");
    if (tangent)
        AppendLocation(text, "layout(location=", 3, ") in vec4 in_tangent;\n");
    if (bonesPerVertex == 2)
    {
        AppendLocation(text, "layout(location=", 4, ") in ivec2 in_boneIndices;\n");
        AppendLocation(text, "layout(location=", 5, ") in vec2  in_boneWeights;\n");
    }
    else if (bonesPerVertex == 4)
    {
        AppendLocation(text, "layout(location=", 4, ") in ivec4 in_boneIndices;\n");
        AppendLocation(text, "layout(location=", 5, ") in vec4  in_boneWeights;\n");
    }
    else
        AppendLocation(text, "layout(location=", 4, ") in int in_boneIndices;\n");
    text += "out vec3 out_pos;\n";
    if (normal)
        text += "out vec3 out_normal;\n";
    if (tangent)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    // The uniform is called bones in two of the forms and the block MtxBlock in the third;
    // BuildSkinProgram looks them up by these names.
    if (methodKind == TFMethod::kUniformBuffer)
        text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (methodKind == TFMethod::kTexture)
        text += "uniform sampler2D bones;\n";
    else
        text += "uniform vec4 bones[max_bone_count*3];\n";
    // GET_MATRIX hides where the matrices come from. It puts the three stored rows into the
    // columns of a mat4, and the text after the branches adds the fourth column and closes the
    // bracket. For the texture, 0.166, 0.5 and 0.833 are close to the centres of three texels, at
    // 1/6, 1/2 and 5/6.
    text += "#define GET_MATRIX(idx) ";
    if (methodKind == TFMethod::kUniformBuffer)
        text += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (methodKind == TFMethod::kTexture)
        text += "mat4("
                "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        text += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The first influence is applied without a test, and the others are skipped when their
        // weight is zero, which saves the matrix fetch. The weights are used as they come and are
        // not normalised.
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        text += "\tif(in_boneWeights[1] > 0.0)\n";
        text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            text += "\tif(in_boneWeights[2] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            text += "\tif(in_boneWeights[3] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    // The vector stands on the left because GET_MATRIX holds the matrix transposed; the product
    // equals the original matrix times a column vector.
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps the translation out of directions, and normalising removes any scale.
    if (normal)
        text += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    // Only xyz is transformed; w is copied from the source unchanged.
    if (tangent)
        text += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    text += "}\n";
    return text;
}

// ---- Upload, queue and run ----

void SkinPoseUpload(GfxDeviceGLES& device, TransformFeedbackSkinPoseBuffer& poses, const Matrix4x4f* matrices, int boneCount)
{
    // Without matrices the poses keep their earlier method and bone count.
    if (matrices == nullptr || boneCount <= 0)
        return;
    const int rounded = RoundSkinBoneCount(boneCount);
    // A method is replaced only when the count changed and it cannot hold the new one. Poses that
    // shrink therefore stay with their method even if ChooseSkinMethodKind would now pick another.
    if (rounded != poses.GetBoneCount() && poses.GetMethod() != nullptr && !poses.GetMethod()->CanHold(rounded))
        poses.SetMethod(nullptr);
    // QueueGpuSkinning builds the program key from this count, so the array size in the shader
    // matches what is uploaded here.
    poses.SetBoneCount(rounded);
    if (poses.GetMethod() == nullptr)
    {
        switch (ChooseSkinMethodKind(rounded))
        {
            case TFMethod::kUniform: poses.SetMethod(new UniformTFMethod()); break;
            case TFMethod::kUniformBuffer: poses.SetMethod(new UniformBufferTFMethod()); break;
            default: poses.SetMethod(new TextureTFMethod(device)); break;
        }
    }
    TFMethod* method = poses.GetMethod();
    // Three rows of four floats per bone; the last matrix row is not sent because the shader
    // supplies it as a constant.
    float* out = method->BeginWrite(rounded * 12);
    if (out == nullptr)
        return;
    // Row r of bone b: matrix elements (r, 0..3), stored column-major at 4c + r.
    const int written = std::min(rounded, boneCount);
    // With 10 bones the count is rounded to 16 and the first 10 are filled, so vertex indices are
    // expected to stay below the number of matrices passed in.
    for (int b = 0; b < written; ++b)
    {
        const float* m = matrices[b].GetPtr();
        float* rows = out + b * 12;
        // Transposes while copying: row 1, column 3, the y translation, goes from m[13] to
        // rows[7].
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                rows[r * 4 + c] = m[4 * c + r];
    }
    method->EndWrite(device);
}

bool QueueGpuSkinning(GfxDeviceGLES& device, const VertexStreamSource& source, VertexBuffer* influences,
                      TransformFeedbackSkinPoseBuffer& poses, VertexBuffer* destination, int vertexCount, int bonesPerVertex,
                      uint32_t channelMask, bool runNow)
{
    bool queued = false;
    // The poses have no method until SkinPoseUpload has given them one, so a request made before
    // the first upload is not queued.
    if (poses.GetMethod() != nullptr && destination != nullptr && source.buffer != nullptr && influences != nullptr && vertexCount > 0)
    {
        const int kind = poses.GetMethod()->kind;
        // Bone count and method kind come from the poses as they are now, so a pose upload belongs
        // before the request that uses it.
        const uint64_t key = SkinProgramKey(channelMask, bonesPerVertex, kind, poses.GetBoneCount());
        SkinProgram record;
        const auto found = SkinPrograms().find(key);
        if (found != SkinPrograms().end())
            record = found->second;
        // A request without a program has nothing to run with; the next one with its key tries again.
        if (found != SkinPrograms().end() ||
            BuildSkinProgram(device, key, poses.GetBoneCount(), bonesPerVertex, channelMask, kind, record))
        {
            SkinJob job;
            job.program = record.program;
            job.source = source;
            job.influences = influences;
            job.record = record;
            job.destination = destination;
            job.poses = &poses;
            job.vertexCount = vertexCount;
            job.bonesPerVertex = bonesPerVertex;
            job.channelMask = channelMask;
            SkinJobs().emplace(record.program, job);
            queued = true;
        }
    }
    // The requests queued before still run when this one asked to.
    if (runNow)
        RunQueuedGpuSkinning(device);
    return queued;
}

// Runs the queued captures in program order, which keeps program changes few, and empties the
// queue. An empty queue returns before any GL state is touched.
void RunQueuedGpuSkinning(GfxDeviceGLES& device)
{
    auto& jobs = SkinJobs();
    if (jobs.empty())
        return;
    GlesApi& api = device.GetApi();
    api.Enable(kGlesCapRasterizerDiscard);
    for (auto& entry : jobs)
    {
        SkinJob& job = entry.second;
        auto* destination = static_cast<VertexBufferGLES*>(job.destination);
        // A destination that was never filled has no GL buffer yet. An update with null data gives
        // it one of its full size for the capture to write into.
        if (destination->GetDataBuffer() == nullptr && destination->GetSize() > 0)
            destination->Update(destination->GetUsageMode(), destination->GetAuxMode(), destination->GetSize(), nullptr);
        DataBufferGLES* data = destination->GetDataBuffer();
        TFMethod* method = job.poses->GetMethod();
        // A job that cannot run is skipped without stopping the others, and the clear after the
        // loop drops it too.
        if (data == nullptr || method == nullptr)
            continue;
        api.BindTransformFeedbackBuffer(0, data->GetName());
        // The program goes before the method's Bind, because the plain uniform method writes to
        // the program in use.
        device.GetState().UseProgram(job.program, false, 0);
        method->Bind(device, job.record.location);
        ChannelAssigns channels;
        VertexChannelsLayout layout;
        SkinVertexInputs(job.bonesPerVertex, job.channelMask, channels, layout);
        // The streams match the numbers in the layout: 0 for the source vertices, 1 for the
        // influences with their computed stride.
        const VertexStreamSource streams[2] = {job.source, {job.influences, uint32_t(SkinInfluenceStride(job.bonesPerVertex))}};
        SetupVertexAttributesGLES(device, channels, device.GetVertexDeclaration(layout), streams, 2, false);
        // Drawing points captures one output vertex for each input vertex, in the same order, so
        // the destination keeps the source's vertex numbering.
        api.DrawCapture(kPrimitivePoints, job.vertexCount);
        method->AfterDraw(device);
        data->MarkWritten();
    }
    jobs.clear();
    api.Disable(kGlesCapRasterizerDiscard);
    // Binding point 0 is cleared only on devices that have uniform buffer bindings.
    if (GetGraphicsCaps().gles.maxUniformBufferBindings > 0)
        api.BindUniformBuffer(0, 0);
    // Takes the last destination off the capture binding, so that it can be used as an ordinary
    // vertex buffer afterwards.
    api.BindTransformFeedbackBuffer(0, 0);
}

// Removes the jobs that refer to an object about to go away, and has to be called before the
// object is freed, since the jobs hold bare pointers.
void ForgetQueuedGpuSkinning(const void* object)
{
    auto& jobs = SkinJobs();
    for (auto it = jobs.begin(); it != jobs.end();)
    {
        const SkinJob& job = it->second;
        // The poses are compared through their GPUSkinPoseBuffer base, whose address can differ
        // from that of the derived object, so callers pass the base pointer.
        const bool uses = job.source.buffer == object || job.influences == object || job.destination == object ||
                          static_cast<const void*>(static_cast<GPUSkinPoseBuffer*>(job.poses)) == object;
        // Erasing hands back the next valid iterator, so the loop can go on after a removal.
        it = uses ? jobs.erase(it) : std::next(it);
    }
}

void ReleaseSkinningPrograms(GlesApi& api)
{
    // Queued jobs carry program names that are about to be deleted, so they go first.
    SkinJobs().clear();
    if (g_SkinFragmentShader != 0)
        api.DeleteShader(g_SkinFragmentShader);
    // With the name at 0, the next build compiles the fragment shader again.
    g_SkinFragmentShader = 0;
    for (auto& entry : SkinPrograms())
    {
        api.DeleteProgram(entry.second.program);
        api.DeleteShader(entry.second.vertexShader);
    }
    // Emptying the cache keeps later requests from finding deleted names; they build their
    // programs afresh.
    SkinPrograms().clear();
}

size_t GetSkinningProgramCount() { return SkinPrograms().size(); }
size_t GetQueuedSkinningCount() { return SkinJobs().size(); }
