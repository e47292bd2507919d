/*
 * Keeps a list of shader variants and draws an invisible triangle with those that match a pass,
 * ahead of their first real use. Transfer turns keyword masks into names and back, so the stored
 * list does not depend on how the keywords are numbered at run time. WarmUp opens a frame if none
 * is running, takes the triangle from the device's shared dynamic buffer and hands each variant to
 * WarmUpVariant, which finds the pass and draws. The keyword mask, the matrices and the frame are
 * shared state, put back before WarmUp returns.
 */
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <cstring>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ShaderVariantCollection, kConcreteClass);

namespace
{
// 12 bytes of position, 12 of normal, 4 of colour, 8 for each of the two texture coordinate sets
// and 16 of tangent make 60. A change to the channel mask below needs a matching stride.
constexpr uint32_t kWarmUpVertexStride = 60;
constexpr uint32_t kWarmUpVertexCount = 3;
// Position, normal, colour, two texture coordinate sets and tangent: 60 bytes in the packed layout.
constexpr uint32_t kWarmUpChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                     (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTangent);

// A variant as stored: the keyword names joined with spaces, and the pass's light mode.
struct StoredShaderVariant
{
    std::string keywords;
    int32_t passType = 0;

    static const char* GetTypeString() { return "ShaderVariant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these calls is the stored layout. The text can end at any byte, so the
        // stream is aligned before the 4-byte integer.
        transfer.Transfer(keywords, "keywords");
        transfer.Align();
        transfer.Transfer(passType, "passType");
    }
};

struct StoredShaderInfo
{
    std::vector<StoredShaderVariant> variants;

    static const char* GetTypeString() { return "ShaderInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(variants, "variants");
    }
};

// Saves and restores the device's view, world and projection matrices around the warm-up. The
// camera area's matrix scopes sit above this library; the restore here leaves the same matrices.
class WarmUpMatrixSave
{
public:
    explicit WarmUpMatrixSave(GfxDevice& device)
        : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()), m_Projection(device.GetProjectionMatrix())
    {
    }
    ~WarmUpMatrixSave()
    {
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    WarmUpMatrixSave(const WarmUpMatrixSave&) = delete;
    WarmUpMatrixSave& operator=(const WarmUpMatrixSave&) = delete;

private:
    GfxDevice& m_Device;
    // Held by value, so later changes to the device's matrices cannot alter what the destructor
    // restores.
    Matrix4x4f m_View;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
};

// Applies the first pass of the variant's light mode in the first subshader within the LOD limit
// that has one, and draws the geometry with it; grab passes are passed over.
void WarmUpVariant(Shader& shader, const ShaderVariant& variant, DynamicVBO& geometry, GlobalShaderState& global)
{
    ShaderLang::RuntimeShader* runtime = shader.GetRuntimeShader();
    const int32_t maximumLOD = GetGlobalMaximumLOD();
    for (size_t subShaderIndex = 0; subShaderIndex < runtime->subShaders.size(); ++subShaderIndex)
    {
        const ShaderLang::SubShader* subShader = runtime->subShaders[subShaderIndex];
        if (subShader == nullptr || subShader->lod > maximumLOD)
            continue;
        for (size_t passIndex = 0; passIndex < subShader->passes.size(); ++passIndex)
        {
            const ShaderLang::Pass* pass = subShader->passes[passIndex];
            // The first pass with the wanted light mode ends the search through the return below,
            // even when it is not a normal pass or ApplyPass yields no channels; later subshaders
            // are then not tried.
            if (pass == nullptr || pass->lightMode != variant.passType)
                continue;
            if (pass->kind == ShaderLang::kPassNormal)
            {
                // Replaces the whole mask instead of adding to it, so keywords of the previous
                // variant do not carry over. It has to be set before ApplyPass; WarmUp restores
                // the mask after the last variant.
                global.globalKeywords = variant.keywords;
                const ChannelAssigns* channels = shader.ApplyPass(static_cast<int>(subShaderIndex), static_cast<int>(passIndex), 0,
                                                                  runtime->defaultSheet, nullptr);
                if (channels != nullptr)
                {
                    VertexFormat* format = GetMeshVertexFormatManager().GetFormat(kWarmUpChannels);
                    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels->GetSourceMask(), nullptr) : nullptr;
                    geometry.DrawChunk(*channels, declaration);
                }
            }
            return;
        }
    }
}
} // namespace

ShaderVariantCollection::ShaderVariantCollection(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template<class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<std::pair<PPtr<Shader>, StoredShaderInfo>> stored;
    if (!transfer.IsReading())
    {
        for (const auto& [shader, variants] : m_Shaders)
        {
            StoredShaderInfo info;
            for (const ShaderVariant& variant : variants)
            {
                StoredShaderVariant entry;
                KeywordMaskToString(variant.keywords, entry.keywords);
                entry.passType = variant.passType;
                info.variants.push_back(std::move(entry));
            }
            stored.emplace_back(PPtr<Shader>(shader), std::move(info));
        }
    }
    transfer.Transfer(stored, "m_Shaders");
    if (transfer.IsReading())
    {
        m_Shaders.clear();
        for (const auto& [shader, info] : stored)
        {
            // Indexing creates the list on first use, so a shader that is stored twice ends up
            // with both lists joined under one ID.
            std::vector<ShaderVariant>& variants = m_Shaders[shader.GetInstanceID()];
            for (const StoredShaderVariant& entry : info.variants)
            {
                ShaderVariant variant;
                ParseKeywordList(entry.keywords.c_str(), variant.keywords);
                variant.passType = entry.passType;
                variants.push_back(variant);
            }
        }
    }
}
IMPLEMENT_TRANSFER_PASSES(ShaderVariantCollection)

void ShaderVariantCollection::AddVariant(int32_t shader, const ShaderVariant& variant) { m_Shaders[shader].push_back(variant); }

DynamicVBO* AcquireWarmUpGeometry()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNone)
        return nullptr;
    DynamicVBO* vbo = device->GetSharedDynamicVBO();
    if (vbo == nullptr)
        return nullptr;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo->GetChunk(kWarmUpVertexStride, kWarmUpVertexCount, 0, kPrimitiveTriangleStrip, &vertices, &indices) || vertices == nullptr)
        return nullptr;
    // 60 * 3 = 180 bytes of zeros put all three corners on the same point, so the triangle has no
    // area. The chunk has to be filled before it is released.
    std::memset(vertices, 0, kWarmUpVertexStride * kWarmUpVertexCount);
    vbo->ReleaseChunk(kWarmUpVertexCount, 0);
    return vbo;
}

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set ahead of the checks below, so an attempt that stops for lack of a device, context or
    // geometry also counts and is not repeated.
    m_WarmedUp = true;
    if (m_Shaders.empty())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Only a frame begun here is ended here; a caller already inside a frame keeps it open. The
    // context is checked after BeginFrame, so the early exit has to end the frame as well.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    if (!device->IsContextValid())
    {
        if (beganFrame)
            device->EndFrame();
        return;
    }
    GlobalShaderState* global = GetGlobalShaderStatePtr();
    DynamicVBO* geometry = global != nullptr ? AcquireWarmUpGeometry() : nullptr;
    if (geometry != nullptr)
    {
        // Lives until the end of this block, so the matrices are back before EndFrame.
        WarmUpMatrixSave matrices(*device);
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device->SetProjectionMatrix(projection);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetViewMatrix(identity);
        const ShaderKeywordMask savedKeywords = global->globalKeywords;
        for (const auto& [shaderID, variants] : m_Shaders)
        {
            // The cast gives null when the ID resolves to nothing or to another kind of object.
            // WarmUpVariant uses the runtime shader unchecked, so a missing one must be ruled out
            // here.
            Shader* shader = dynamic_cast<Shader*>(ResolvePPtr(shaderID));
            if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
                continue;
            // Transfer takes the light mode as stored, without a range check, so values outside
            // the known modes are skipped here.
            for (const ShaderVariant& variant : variants)
                if (variant.passType >= 0 && variant.passType < ShaderLang::kLightModeCount)
                    WarmUpVariant(*shader, variant, *geometry, *global);
        }
        global->globalKeywords = savedKeywords;
    }
    if (beganFrame)
        device->EndFrame();
}
