// Clears inside an open pass on Metal, drawn with the built-in clear shader's Metal programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"
#include "Tests/Support/BuiltinShaderTestFile.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_Material();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();

namespace
{
class MetalQuadClear : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                                &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                                &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_Material, &RegisterNativeClass_Texture,
                                &RegisterNativeClass_Texture2D});
        fixture = std::make_unique<MetalTestDevice>();
        InitializeShaderLangGlobals();
        m_PreviousHooks = GetPersistenceHooks();
        SetPersistenceHooks(&m_File);
        if (GetDefaultResourceTable().GetEntries().empty())
            GetDefaultResourceTable().RegisterBuiltins();
        // Graphics start installs the quad clear, as the camera hooks register it.
        InstallMetalQuadClear();
    }
    void TearDown() override
    {
        RemoveMetalQuadClear();
        DestroyAllLiveObjects();
        GetDefaultResourceTable().UnloadAll();
        Shader::ReleaseDefaultShader();
        SetPersistenceHooks(m_PreviousHooks);
        fixture.reset();
        InitializeShaderLangGlobals();
    }
    // The pipelines whose functions came from the clear shader's Metal text.
    size_t ClearPipelines() const
    {
        size_t count = 0;
        for (const auto& pipeline : fixture->recorder().pipelines())
            if (pipeline->descriptor.vertexFunction != nullptr && pipeline->descriptor.vertexFunction->name == "xlatMtlMain" &&
                pipeline->descriptor.fragmentFunction != nullptr && pipeline->descriptor.fragmentFunction->name == "xlatMtlMain")
                ++count;
        return count;
    }

    std::unique_ptr<MetalTestDevice> fixture;

private:
    // The built-in resource file as these tests see it: only the clear shader, with its real text.
    BuiltinShaderTestFile m_File{"Internal-Clear.shader", FindBuiltinShaderText("Internal-Clear.shader"), 600000};
    PersistenceHooks* m_PreviousHooks = nullptr;
};

TEST_F(MetalQuadClear, TheFirstClearIsTheLoadActionTheSecondDrawsWithTheClearShader)
{
    fixture->StartShellFrame();
    fixture->device().BeginFrame();
    fixture->device().Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    ASSERT_NE(fixture->encoder(), nullptr);
    EXPECT_EQ(fixture->encoder()->descriptor.colorAttachments[0]->loadAction, kMtlLoadClear);
    EXPECT_EQ(MetalTestDevice::Count("drawPrimitives:vertexStart:vertexCount:") +
                  MetalTestDevice::Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"),
              0u);

    ClearMetalCallLog();
    fixture->device().Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    const size_t draws = MetalTestDevice::Count("drawPrimitives:vertexStart:vertexCount:") +
                         MetalTestDevice::Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:");
    EXPECT_EQ(draws, 1u);
    EXPECT_EQ(MetalTestDevice::Count("renderCommandEncoderWithDescriptor:"), 0u);
    EXPECT_EQ(ClearPipelines(), 1u);
    // The clear shader's Metal functions were compiled from its sections' text.
    bool compiled = false;
    for (const auto& library : fixture->recorder().libraries())
        compiled = compiled || library->source().find("vertex xlatMtlShaderOutput xlatMtlMain") != std::string::npos;
    EXPECT_TRUE(compiled);
}

TEST_F(MetalQuadClear, APartialViewportIsClearedWithAQuadIntoAPassThatLoads)
{
    fixture->StartShellFrame();
    fixture->device().BeginFrame();
    fixture->device().SetViewport(RectInt{0, 0, 32, 16});
    ClearCurrentTarget(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    ASSERT_NE(fixture->encoder(), nullptr);
    EXPECT_EQ(fixture->encoder()->descriptor.colorAttachments[0]->loadAction, kMtlLoadLoad);
    EXPECT_EQ(MetalTestDevice::Count("renderCommandEncoderWithDescriptor:"), 1u);
    EXPECT_EQ(ClearPipelines(), 1u);
    EXPECT_EQ(MetalTestDevice::Count("drawPrimitives:vertexStart:vertexCount:") +
                  MetalTestDevice::Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"),
              1u);
}

} // namespace
