// Recorded command buffers over the null device: the checks of the stream before each record runs, the
// pass selection of the draws, target resolution and restoration, the temporaries and their return
// to the pool after the camera, and the event lists' references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"

using Quarn::Material;

namespace
{
// Holds one buffer reference for a test.
struct CmdBufTestHandle
{
    explicit CmdBufTestHandle(const char* name) : buffer(RenderingCommandBuffer::Create(name)) {}
    ~CmdBufTestHandle() { buffer->Release(); }
    RenderingCommandBuffer* operator->() const { return buffer; }
    RenderingCommandBuffer* buffer;
};

void CmdBufTestAppendInt(RenderingCommandBuffer& buffer, int32_t value)
{
    dynamic_array<uint8_t>& stream = buffer.GetStream();
    const size_t at = stream.size();
    stream.resize_initialized(at + 4, 0);
    std::memcpy(stream.data() + at, &value, 4);
}

size_t CmdBufTestCount(const NullGfxDevice& device, const char* call)
{
    size_t count = 0;
    for (const std::string& entry : device.GetCallLog())
        count += entry == call ? 1 : 0;
    return count;
}

const float* CmdBufTestGlobalFloat(int32_t id)
{
    const auto& floats = GetGlobalShaderState().globalSheet.GetFloats();
    auto found = floats.find(id);
    return found != floats.end() ? &found->second : nullptr;
}

class CommandBufferTest : public CameraRenderTextureTest
{
protected:
    void SetUp() override
    {
        CameraRenderTextureTest::SetUp();
        ClearReportedMessages();
        camera = &MakeCamera();
        Registry().SetCurrentCamera(camera);
        floatID = PropertyIDForName("_CmdBufTestFloat");
        tempID = PropertyIDForName("_CmdBufTestTemp");
    }
    void TearDown() override
    {
        GetGlobalShaderState().globalSheet.SetFloat(floatID, 0.0f);
        ClearReportedMessages();
        CameraRenderTextureTest::TearDown();
    }

    Material& MakeMaterial(int passes, const char* name = "CmdBufTest")
    {
        return *Material::NewForShader(&AddPassShader(name, passes), 61);
    }
    void Run(RenderingCommandBuffer* buffer) { buffer->Execute(GetGlobalShaderState()); }

    Camera* camera = nullptr;
    int32_t floatID = -1;
    int32_t tempID = -1;
};
} // namespace

// An empty stream touches nothing; a first code of 20 reports itself with the starting previous
// command and runs nothing after it.
TEST_F(CommandBufferTest, AnEmptyStreamDoesNothingAndAnUnknownCodeStopsTheRun)
{
    CmdBufTestHandle empty("Empty");
    device->ClearCallLog();
    Run(empty.buffer);
    EXPECT_TRUE(device->GetCallLog().empty());
    EXPECT_FALSE(GetGlobalShaderState().insideCommandBufferExecution);

    LogCapture log;
    CmdBufTestHandle unknown("Broken");
    CmdBufTestAppendInt(*unknown.buffer, 20);
    unknown->SetGlobalFloat(floatID, 5.0f);
    Run(unknown.buffer);
    EXPECT_EQ(log.Count("Unknown RenderingCommandBuffer command: 20 (previous command: 14) in Broken"), 1u);
    const float* value = CmdBufTestGlobalFloat(floatID);
    EXPECT_TRUE(value == nullptr || *value == 0.0f);
    EXPECT_FALSE(GetGlobalShaderState().insideCommandBufferExecution);
}

// A record cut short, a block larger than the stream, a negative count and a property record that
// points past its values are all caught before use: the commands before them ran, the rest did not.
TEST_F(CommandBufferTest, DamagedStreamsAreCaughtBeforeTheirRecordsAreRead)
{
    Mesh& mesh = MakeMesh(1);
    Material& material = MakeMaterial(1);
    struct Case
    {
        const char* name;
        void (*damage)(RenderingCommandBuffer&, int32_t mesh, int32_t material);
        const char* expected;
        bool trailing;
    };
    const Case cases[] = {
        {"Cut",
         [](RenderingCommandBuffer& b, int32_t, int32_t) {
             b.SetGlobalVector(1, Vector4f(1, 2, 3, 4));
             b.GetStream().resize_initialized(b.GetStream().size() - 2, 0);
         },
         "Unknown RenderingCommandBuffer command: 11 (previous command: 10) in Cut", false},
        {"Huge",
         [](RenderingCommandBuffer& b, int32_t meshID, int32_t materialID) {
             MaterialPropertyBlock block;
             block.AddFloat(1, 2.0f);
             b.DrawMesh(Matrix4x4f::identity, meshID, materialID, 0, -1, &block);
             // The counts sit in the last two words of the record, right before the block.
             dynamic_array<uint8_t>& s = b.GetStream();
             const int32_t huge = 1 << 28;
             std::memcpy(s.data() + s.size() - 16 - 4 - 8, &huge, 4);
         },
         "Unknown RenderingCommandBuffer command: 1 (previous command: 10) in Huge", true},
        {"Negative",
         [](RenderingCommandBuffer& b, int32_t meshID, int32_t materialID) {
             MaterialPropertyBlock block;
             block.AddFloat(1, 2.0f);
             b.DrawMesh(Matrix4x4f::identity, meshID, materialID, 0, -1, &block);
             dynamic_array<uint8_t>& s = b.GetStream();
             const int32_t negative = -3;
             std::memcpy(s.data() + s.size() - 16 - 4 - 4, &negative, 4);
         },
         "Unknown RenderingCommandBuffer command: 1 (previous command: 10) in Negative", true},
        {"Offset",
         [](RenderingCommandBuffer& b, int32_t meshID, int32_t materialID) {
             MaterialPropertyBlock block;
             block.AddFloat(1, 2.0f);
             b.DrawMesh(Matrix4x4f::identity, meshID, materialID, 0, -1, &block);
             // The record's value offset, 12 bytes into the 16-byte property record.
             dynamic_array<uint8_t>& s = b.GetStream();
             const int32_t offset = 7;
             std::memcpy(s.data() + s.size() - 4 - 4, &offset, 4);
         },
         "Unknown RenderingCommandBuffer command: 1 (previous command: 10) in Offset", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearReportedMessages();
        GetGlobalShaderState().globalSheet.SetFloat(floatID, 0.0f);
        LogCapture log;
        CmdBufTestHandle buffer(c.name);
        buffer->SetGlobalFloat(floatID, 3.0f);
        c.damage(*buffer.buffer, mesh.GetInstanceID(), material.GetInstanceID());
        if (c.trailing)
            buffer->SetGlobalFloat(floatID, 9.0f);
        device->ClearCallLog();
        Run(buffer.buffer);
        EXPECT_EQ(log.Count(c.expected), 1u);
        ASSERT_NE(CmdBufTestGlobalFloat(floatID), nullptr);
        EXPECT_EQ(*CmdBufTestGlobalFloat(floatID), 3.0f);
        EXPECT_EQ(CmdBufTestCount(*device, "DrawFromBuffers"), 0u);
    }
}

// Pass -1 draws every pass of the material; a pass beyond the last reports itself and draws nothing;
// a missing mesh draws nothing without a word.
TEST_F(CommandBufferTest, DrawMeshRunsTheSelectedPasses)
{
    Mesh& mesh = MakeMesh(1);
    Material& material = MakeMaterial(2);
    MaterialPropertyBlock block;
    block.AddFloat(floatID, 1.5f);

    CmdBufTestHandle all("All");
    all->DrawMesh(Matrix4x4f::identity, mesh.GetInstanceID(), material.GetInstanceID(), 0, -1, &block);
    device->ClearCallLog();
    Run(all.buffer);
    EXPECT_EQ(CmdBufTestCount(*device, "DrawFromBuffers"), 2u);

    LogCapture log;
    CmdBufTestHandle invalid("Invalid");
    invalid->DrawMesh(Matrix4x4f::identity, mesh.GetInstanceID(), material.GetInstanceID(), 0, 2, nullptr);
    invalid->DrawMesh(Matrix4x4f::identity, 0, material.GetInstanceID(), 0, 0, nullptr);
    device->ClearCallLog();
    Run(invalid.buffer);
    EXPECT_EQ(CmdBufTestCount(*device, "DrawFromBuffers"), 0u);
    EXPECT_EQ(log.Count("RenderingCommandBuffer: invalid pass index 2 in DrawMesh"), 1u);
    EXPECT_EQ(log.messages.size(), 1u);
}

// A temporary taken by name is drawn into and read by name; the targets active before the run are
// active again; an unknown temporary cancels its command with the warning.
TEST_F(CommandBufferTest, TemporariesResolveByNameAndTheTargetsComeBack)
{
    RenderTexture& before = MakeRenderTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(&before));
    ASSERT_EQ(RenderTexture::GetActive(), &before);
    LogCapture log;
    CmdBufTestHandle buffer("Temps");
    buffer->GetTemporaryRenderTexture(tempID, 16, 16, 0, 0, 1, 0, 1);
    buffer->SetRenderTarget(RenderTargetRef::Temporary(tempID));
    buffer->ClearRenderTarget(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    const int32_t unknownID = PropertyIDForName("_CmdBufTestMissing");
    const RenderTargetRef colors[1] = {RenderTargetRef::Builtin(1)};
    buffer->SetRenderTargetBuffers(1, colors, RenderTargetRef::Temporary(unknownID));
    Run(buffer.buffer);

    EXPECT_EQ(RenderTexture::GetActive(), &before);
    EXPECT_EQ(buffer->GetActiveTemporaryCount(), 1u);
    EXPECT_EQ(Pool().GetInUseCount(), 1u);
    EXPECT_EQ(log.Count("CommandBuffer: temporary render texture _CmdBufTestMissing not found while executing Temps (SetRenderTarget depth buffer)"),
              1u);
    EXPECT_EQ(log.messages.size(), 1u);

    buffer->ReleaseTemporaries();
    EXPECT_EQ(buffer->GetActiveTemporaryCount(), 0u);
    EXPECT_EQ(Pool().GetInUseCount(), 0u);

    // Without a target change the targets are not set again.
    CmdBufTestHandle plain("Plain");
    plain->SetGlobalFloat(floatID, 2.0f);
    device->ClearCallLog();
    Run(plain.buffer);
    EXPECT_EQ(CmdBufTestCount(*device, "SetRenderTargets"), 0u);
}

// A buffer that changes the target while a cube face is being drawn gives the same face back.
TEST_F(CommandBufferTest, TheTargetsComeBackWithTheirCubeFace)
{
    GetGraphicsCaps().hasRenderToCubemap = true;
    RenderTexture& cube = MakeRenderTexture(32, 32);
    cube.SetDimension(4);
    ASSERT_TRUE(RenderTexture::SetActive(&cube, 0, 3, 0));
    ASSERT_EQ(device->GetRenderTargets().cubemapFace, 3);
    CmdBufTestHandle buffer("Face");
    buffer->GetTemporaryRenderTexture(tempID, 16, 16, 0, 0, 1, 0, 1);
    buffer->SetRenderTarget(RenderTargetRef::Temporary(tempID));
    Run(buffer.buffer);

    EXPECT_EQ(RenderTexture::GetActive(), &cube);
    EXPECT_EQ(device->GetRenderTargets().cubemapFace, 3);
    EXPECT_EQ(device->GetActiveCubeFace(), 3);
    buffer->ReleaseTemporaries();
}

// A buffer on the camera's last event runs when the camera renders, and what it still holds goes
// back to the pool afterwards without a release command. The lists hold one reference per entry.
TEST_F(CommandBufferTest, TheCameraRunsItsBuffersAndGivesTheirTemporariesBack)
{
    MakeMaterial(1, "Hidden/BlitCopy");
    CmdBufTestHandle buffer("AfterEverything");
    buffer->GetTemporaryRenderTexture(tempID, 16, 16, 0, 0, 1, 0, 1);
    buffer->SetRenderTarget(RenderTargetRef::Temporary(tempID));
    buffer->ClearRenderTarget(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    buffer->Blit(RenderTargetRef::Temporary(tempID), RenderTargetRef::Builtin(2));
    buffer->SetGlobalFloat(floatID, 4.0f);
    camera->GetCommandBuffers().AddCommandBuffer(kCameraEventAfterEverything, buffer.buffer);
    EXPECT_EQ(buffer->GetReferenceCount(), 2);
    camera->SetClearFlags(kCameraClearSolidColor);

    device->ClearCallLog();
    camera->StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
    EXPECT_GE(CmdBufTestCount(*device, "Clear"), 1u);
    ASSERT_NE(CmdBufTestGlobalFloat(floatID), nullptr);
    EXPECT_EQ(*CmdBufTestGlobalFloat(floatID), 4.0f);
    EXPECT_GE(Pool().GetCreatedCount(), 1);
    EXPECT_EQ(buffer->GetActiveTemporaryCount(), 0u);
    EXPECT_EQ(Pool().GetInUseCount(), 0u);

    camera->GetCommandBuffers().RemoveCommandBuffer(kCameraEventAfterEverything, buffer.buffer);
    EXPECT_EQ(buffer->GetReferenceCount(), 1);
    camera->GetCommandBuffers().AddCommandBuffer(kCameraEventCount, buffer.buffer);
    EXPECT_EQ(buffer->GetReferenceCount(), 1);
}

// A camera or light about to be destroyed lets go of its command buffers at once; a camera also gives
// back what a render it did not finish still held (its loop's temporaries).
TEST_F(CommandBufferTest, ACameraOrLightAboutToBeDestroyedLetsGoOfWhatItHolds)
{
    GameObject& object = MakeObject("Light");
    auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
    ASSERT_NE(light, nullptr);
    CmdBufTestHandle buffer("Held");
    camera->GetCommandBuffers().AddCommandBuffer(kCameraEventAfterEverything, buffer.buffer);
    light->GetCommandBuffers().AddCommandBuffer(kLightEventAfterShadowMap, buffer.buffer);
    ASSERT_EQ(buffer->GetReferenceCount(), 3);
    RenderTexture* temporary = Pool().GetTemporary(16, 16, 0, 0, 0, 0, 1);
    ASSERT_NE(temporary, nullptr);
    SetLoopTemporary(camera->GetRenderLoop(), 3, temporary);
    ASSERT_EQ(Pool().GetInUseCount(), 1u);

    light->ReleaseBeforeDestroy();
    EXPECT_EQ(light->GetCommandBuffers().GetBufferCount(kLightEventAfterShadowMap), 0u);
    EXPECT_EQ(buffer->GetReferenceCount(), 2);

    camera->ReleaseBeforeDestroy();
    EXPECT_EQ(camera->GetCommandBuffers().GetBufferCount(kCameraEventAfterEverything), 0u);
    EXPECT_EQ(buffer->GetReferenceCount(), 1);
    EXPECT_EQ(GetLoopTemporary(camera->GetRenderLoop(), 3), nullptr);
    EXPECT_EQ(Pool().GetInUseCount(), 0u);
}

// After a camera has rendered, the buffers of the lights that took part give their temporaries back
// too, without a release command.
TEST_F(CommandBufferTest, TheLightsOfTheFrameGiveTheirTemporariesBack)
{
    GameObject& object = MakeObject("Light");
    auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
    ASSERT_NE(light, nullptr);
    CmdBufTestHandle buffer("LightTemps");
    buffer->GetTemporaryRenderTexture(tempID, 16, 16, 0, 0, 1, 0, 1);
    light->GetCommandBuffers().AddCommandBuffer(kLightEventBeforeShadowMap, buffer.buffer);
    light->GetCommandBuffers().ExecuteEvent(kLightEventBeforeShadowMap, GetGlobalShaderState());
    ASSERT_EQ(buffer->GetActiveTemporaryCount(), 1u);
    EXPECT_EQ(Pool().GetInUseCount(), 1u);

    CullResults cull;
    ActiveLight active;
    active.light = light;
    cull.activeLights.lights.push_back(active);
    camera->CleanupAfterRender(&cull);
    EXPECT_EQ(buffer->GetActiveTemporaryCount(), 0u);
    EXPECT_EQ(Pool().GetInUseCount(), 0u);
    light->GetCommandBuffers().ClearAll();
    EXPECT_EQ(buffer->GetReferenceCount(), 1);
}
