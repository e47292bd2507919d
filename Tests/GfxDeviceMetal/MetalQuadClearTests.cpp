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
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

// These stand at global scope because SetUp takes their addresses. Declared inside the unnamed
// namespace, they would name different functions and fail to link.
void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_Material();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();

namespace
{
// The built-in resource file as these tests see it: only the clear shader, with its real text.
class MetalQuadClearBuiltinFile final : public PersistenceHooks
{
public:
    // Answers for one instance id, the one the default resource table holds for the clear shader,
    // and returns null for any other. The id is looked up on every call, so the table has to be
    // filled before the shader is requested.
    Object* LoadObject(int32_t instanceID) override
    {
        if (instanceID != GetDefaultResourceTable().Lookup(ClassIDs::Shader, "Internal-Clear.shader"))
            return nullptr;
        Object* object = ProduceObject(ClassIDs::Shader, instanceID, kMemShader, kCreateObjectDefault);
        // The new object is empty until SetScript gives it the shader text; the cast guards
        // against a null or differently typed result.
        if (auto* shader = dynamic_cast<Shader*>(object))
            shader->SetScript(FindBuiltinShaderText("Internal-Clear.shader"));
        return object;
    }
    // Loads directly on the calling thread, with the same result as LoadObject.
    Object* ReadObjectForLoadingThread(int32_t instanceID) override { return LoadObject(instanceID); }
    bool IsObjectOnDisk(int32_t) override { return false; }
    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    void RaiseInstanceIDFloors() override {}
    void InstanceIDToLocalIdentifier(int32_t, int32_t& fileID, int64_t& pathID) override
    {
        fileID = 0;
        pathID = 0;
    }
    int32_t LocalIdentifierToInstanceID(int32_t, int64_t) override { return 0; }
    void Lock() override {}
    void Unlock() override {}
    void GetObjectPathIDsAndClassIDs(const std::string&, std::vector<int64_t>&, std::vector<int32_t>&) override {}
    // Ignores the path, so ids are distinct per path id but not per file: path id 5 gives 600010
    // for any file name.
    int32_t PathAndPathIDToInstanceID(const std::string&, int64_t pathID) override { return static_cast<int32_t>(600000 + 2 * pathID); }
};

class MetalQuadClear : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: classes are registered before objects of them are produced, and the
        // hooks are in place before the quad clear can ask for its shader.
        EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                                &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                                &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_Material, &RegisterNativeClass_Texture,
                                &RegisterNativeClass_Texture2D});
        fixture = std::make_unique<MetalTestDevice>();
        InitializeShaderLangGlobals();
        // Kept so that TearDown can restore whatever was installed before.
        m_PreviousHooks = GetPersistenceHooks();
        SetPersistenceHooks(&m_File);
        // The table is global and can still hold its entries from an earlier test, so it is filled
        // just once.
        if (GetDefaultResourceTable().GetEntries().empty())
            GetDefaultResourceTable().RegisterBuiltins();
        // Graphics start installs the quad clear, as the camera hooks register it.
        InstallMetalQuadClear();
    }
    void TearDown() override
    {
        // The quad clear goes first, while the shader objects it draws with still exist. The hooks
        // are swapped back before m_File dies with the test object, and the shader globals are set
        // up again after the test device is gone.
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
        // Both functions must carry the entry name that shader sections use. The name is enough to
        // identify the clear shader, as it is the one shader these hooks can load. The null checks
        // cover pipelines without one of the functions.
        size_t count = 0;
        for (const auto& pipeline : fixture->recorder().pipelines())
            if (pipeline->descriptor.vertexFunction != nullptr && pipeline->descriptor.vertexFunction->name == "xlatMtlMain" &&
                pipeline->descriptor.fragmentFunction != nullptr && pipeline->descriptor.fragmentFunction->name == "xlatMtlMain")
                ++count;
        return count;
    }

    std::unique_ptr<MetalTestDevice> fixture;

private:
    // Held by value: the global hooks point at it from SetUp until TearDown restores the previous
    // ones.
    MetalQuadClearBuiltinFile m_File;
    PersistenceHooks* m_PreviousHooks = nullptr;
};

TEST_F(MetalQuadClear, TheFirstClearIsTheLoadActionTheSecondDrawsWithTheClearShader)
{
    fixture->StartShellFrame();
    fixture->device().BeginFrame();
    fixture->device().Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    ASSERT_NE(fixture->encoder(), nullptr);
    // No pass was open yet, so the clear costs no draw and becomes the load action of the pass
    // about to start.
    EXPECT_EQ(fixture->encoder()->descriptor.colorAttachments[0]->loadAction, kMtlLoadClear);
    // Adds up both draw calls, indexed and not, so the test doesn't care which one the quad uses.
    EXPECT_EQ(MetalTestDevice::Count("drawPrimitives:vertexStart:vertexCount:") +
                  MetalTestDevice::Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"),
              0u);

    // Empties the log so that the counts below belong to the second clear alone.
    ClearMetalCallLog();
    fixture->device().Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    const size_t draws = MetalTestDevice::Count("drawPrimitives:vertexStart:vertexCount:") +
                         MetalTestDevice::Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:");
    EXPECT_EQ(draws, 1u);
    // No new encoder means the quad was drawn inside the open pass; a second pass would have been
    // the other way to clear.
    EXPECT_EQ(MetalTestDevice::Count("renderCommandEncoderWithDescriptor:"), 0u);
    EXPECT_EQ(ClearPipelines(), 1u);
    // The clear shader's Metal functions were compiled from its sections' text.
    bool compiled = false;
    // Looks through all the libraries, because the clear shader's text may sit at any position
    // among them.
    for (const auto& library : fixture->recorder().libraries())
        compiled = compiled || library->source().find("vertex xlatMtlShaderOutput xlatMtlMain") != std::string::npos;
    EXPECT_TRUE(compiled);
}

TEST_F(MetalQuadClear, APartialViewportIsClearedWithAQuadIntoAPassThatLoads)
{
    fixture->StartShellFrame();
    fixture->device().BeginFrame();
    // The display is 64 by 32, so this covers a quarter of it. A load action would clear the whole
    // attachment, which is why a quad is needed even for the first clear.
    fixture->device().SetViewport(RectInt{0, 0, 32, 16});
    ClearCurrentTarget(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    ASSERT_NE(fixture->encoder(), nullptr);
    // Loading keeps the pixels outside the viewport.
    EXPECT_EQ(fixture->encoder()->descriptor.colorAttachments[0]->loadAction, kMtlLoadLoad);
    EXPECT_EQ(MetalTestDevice::Count("renderCommandEncoderWithDescriptor:"), 1u);
    EXPECT_EQ(ClearPipelines(), 1u);
    EXPECT_EQ(MetalTestDevice::Count("drawPrimitives:vertexStart:vertexCount:") +
                  MetalTestDevice::Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"),
              1u);
}

} // namespace
