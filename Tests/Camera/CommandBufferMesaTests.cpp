// A recorded command buffer drawing for real on Mesa's OpenGL ES: a temporary cleared and blitted
// into the camera's target at the camera's last event.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CameraMesaTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

namespace
{
// Fixture that puts a real device behind the cameras and fills the global manager slots a camera
// render and a blit look things up in. The three pointers stay null when StartMesa returns false.
class CommandBufferMesaTest : public CameraMesaFixture
{
protected:
    void SetUp() override
    {
        if (!StartMesa(3, true))
            return;
        mapper = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
        SetGlobalManager(kScriptMapperSlot, mapper);
        auto* blit = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        ASSERT_TRUE(blit->SetScript(FindBuiltinShaderText("Internal-BlitCopy.shader"), false));
        // Blits recorded without a material depend on a copy shader the mapper can find by name,
        // so the script is parsed first and the shader is then registered under the name it
        // reports.
        mapper->AddShader(PPtr<Shader>(blit->GetInstanceID()), blit->GetName());
        quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        SetGlobalManager(kQualitySettingsSlot, quality);
        settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGlobalManager(kRenderSettingsSlot, settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the mapper is destroyed with the other live objects, so it
        // never points at a dead one. gtest also runs this after a failed assertion in SetUp.
        SetGlobalManager(kScriptMapperSlot, nullptr);
        DestroyAllLiveObjects();
        StopMesa();
    }

    ScriptMapper* mapper = nullptr;
    QualitySettings* quality = nullptr;
    RenderSettings* settings = nullptr;
};
} // namespace

// The camera clears its target blue; its buffer at the last event clears a temporary red and blits it
// over the target. The temporary goes back to the pool with no release command.
TEST_F(CommandBufferMesaTest, ABufferAfterEverythingBlitsATemporaryIntoTheCameraTarget)
{
    Camera& camera = MakeCamera();
    // Blue shares no channel with the red of the buffer, so a blit that never lands leaves 0,0,255
    // and fails both the red and the blue check.
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    RenderTexture& target = MakeRenderTexture(16, 16);
    ASSERT_TRUE(target.Create());
    camera.SetTargetTexture(&target);

    const int32_t tempID = PropertyIDForName("_CmdBufMesaTemp");
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("Red");
    // The temporary has to be taken before later commands name it: a name not found at execution
    // cancels its command with a warning. All of these calls only record; drawing waits for the
    // camera's event.
    buffer->GetTemporaryRenderTexture(tempID, 16, 16, 0, 0, 0, 0, 1);
    buffer->SetRenderTarget(RenderTargetRef::Temporary(tempID));
    buffer->ClearRenderTarget(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    buffer->Blit(RenderTargetRef::Temporary(tempID), RenderTargetRef::Builtin(2));
    camera.GetCommandBuffers().AddCommandBuffer(kCameraEventAfterEverything, buffer);
    // The event list took its own reference, so the count goes from 2 to 1 here and the buffer
    // lives on until ClearAll drops the last one.
    buffer->Release();

    camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);

    ColorRGBA32 pixel;
    // The view wraps the single pixel with a row of 4 bytes, so ReadPixels writes straight into
    // it.
    ImageView image(1, 1, 4, kTexFormatRGBA32, &pixel);
    ASSERT_TRUE(RenderTexture::SetActive(&target));
    // Reads from the active render texture, at 8,8 in the middle of the 16x16 target, away from
    // its edges.
    ASSERT_TRUE(GetGfxDevice().ReadPixels(image, 8, 8, 1, 1, 0, 0));
    EXPECT_GE(pixel.r, 250) << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b);
    EXPECT_LE(pixel.g, 5);
    EXPECT_LE(pixel.b, 5);
    RenderTexture::SetActive(nullptr);
    camera.GetCommandBuffers().ClearAll();
}
