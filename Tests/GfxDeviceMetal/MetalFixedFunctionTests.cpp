/*
 * Checks how the device draws with no shader programs bound and how it normalises fixed-function
 * state. Tests that draw build a FixedFunctionScene, whose constructor opens a frame and sets the
 * states, vertex buffer and declaration that its Draw method relies on. They then read the
 * generated source from the recorder's libraries and the program counts from the device. Tests of
 * material, light and combiner calls use a bare MetalTestDevice and read the values back without
 * drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

namespace
{
// A device in a frame with no programs bound: every draw goes through the generated programs.
struct FixedFunctionScene
{
    // Declared first, so it is constructed before the other members and destroyed after them; the
    // destructor body can still use the device.
    MetalTestDevice fixture;
    VertexBuffer* vertices = nullptr;
    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels = MetalTestChannels();

    // The order matters: the registrar is installed before the frame opens, and the shell frame is
    // started before BeginFrame.
    FixedFunctionScene()
    {
        // Answers 100 for whatever property name is asked. The lambda captures nothing, so it can
        // be passed as a plain function pointer.
        SetGpuProgramPropertyRegistrar([](const char*) { return int32_t(100); });
        GfxDeviceMetal& device = fixture.device();
        fixture.StartShellFrame();
        device.BeginFrame();
        vertices = device.CreateVertexBuffer();
        // Four zeroed vertices of 16 bytes, 64 bytes in all. The 16 must match the stride given in
        // Draw, which reads three of them.
        std::vector<uint8_t> bytes(4 * 16, 0);
        device.UpdateVertexBuffer(vertices, 0, 0, bytes.size(), bytes.data(), 0);
        declaration = MetalTestDeclaration(device);
        device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.5f);
        device.SetDepthState(device.CreateDepthState(GfxDepthState()));
        device.SetRasterState(device.CreateRasterState(GfxRasterState()));
    }
    // The registrar is set through a free function and not through the fixture, so it is reset
    // here to keep it from serving later tests.
    ~FixedFunctionScene()
    {
        fixture.device().DeleteVertexBuffer(vertices);
        SetGpuProgramPropertyRegistrar(nullptr);
    }
    // As a pass without programs applies itself: both program slots emptied, then the draw.
    void Draw()
    {
        // Empty braces make each entry null, so a program bound by an earlier draw is not carried
        // into this one.
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        fixture.device().SetProgramsFromRecording(programs, parameters, values);
        VertexStreamSource stream{vertices, 16};
        DrawBuffersRange range;
        range.vertexCount = 3;
        fixture.device().DrawFromBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
    }
    const std::vector<std::shared_ptr<MetalLibrary>>& GetLibraries() const
    {
        // The cast reaches the fixture's recorder from a const method. Callers fetch the list
        // again after each draw instead of keeping a reference.
        return const_cast<MetalTestDevice&>(fixture).recorder().libraries();
    }
};

// Two equal draws must share one library that holds both kinds of program. Changing the alpha test
// then adds a second library with a fragment program alone, so the counts go from 1 and 1 to 1
// vertex and 2 fragment programs.
TEST(MetalFixedFunction, ProgramsAreGeneratedOncePerStateAndOnlyTheMissingKind)
{
    FixedFunctionScene scene;
    GfxDeviceMetal& device = scene.fixture.device();
    scene.Draw();
    scene.Draw();
    // An ASSERT, because the next check indexes the list.
    ASSERT_EQ(scene.GetLibraries().size(), 1u);
    EXPECT_NE(scene.GetLibraries()[0]->source().find("/* Fragment Shader */"), std::string::npos);
    EXPECT_EQ(device.GetFixedFunctionVertexProgramCount(), 1u);
    EXPECT_EQ(device.GetFixedFunctionFragmentProgramCount(), 1u);
    // Draw empties the program slots first, so a bound stage here was filled by the draw itself.
    EXPECT_TRUE(device.IsProgramStageBound(1));
    EXPECT_TRUE(device.IsProgramStageBound(2));
    // The pipeline was made with the generated functions.
    ASSERT_EQ(scene.fixture.recorder().pipelines().size(), 1u);
    EXPECT_EQ(scene.fixture.recorder().pipelines()[0]->descriptor.vertexFunction->name, "ffpMtlVProgMain");
    EXPECT_EQ(scene.fixture.recorder().pipelines()[0]->descriptor.fragmentFunction->name, "ffpMtlFShaderMain");

    // An alpha test changes only the fragment program: the vertex program is reused.
    GfxBlendState tested;
    tested.alphaTest = kFuncGreater;
    device.SetBlendState(device.CreateBlendState(tested), 0.5f);
    scene.Draw();
    ASSERT_EQ(scene.GetLibraries().size(), 2u);
    const std::string& fragmentOnly = scene.GetLibraries()[1]->source();
    EXPECT_EQ(fragmentOnly.find("ffpMtlVProgMain"), std::string::npos);
    // The generated text tests for the failing case, so kFuncGreater appears as its inverse. With
    // a reference of 0.5, an alpha of 0.5 meets the condition and 0.6 does not. The match includes
    // indentation and the newline, so a change of layout in the generator breaks it too.
    EXPECT_NE(fragmentOnly.find("    if(color.a <= mtl_u.alphaTestReference.a)\n"), std::string::npos);
    EXPECT_EQ(device.GetFixedFunctionVertexProgramCount(), 1u);
    EXPECT_EQ(device.GetFixedFunctionFragmentProgramCount(), 2u);
}

TEST(MetalFixedFunction, MaterialShininessAndAlphasAreNormalised)
{
    MetalTestDevice fixture;
    struct Case
    {
        float shininess, stored;
    };
    // Shininess is limited to 0..1 and scaled by 128: 0.5 gives 64, 2.0 is held at 128 and -1.0
    // becomes 0.
    const Case cases[] = {{0.5f, 64.0f}, {2.0f, 128.0f}, {-1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        GfxFixedFunctionMaterial material;
        material.ambient = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
        material.diffuse = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.3f);
        material.shininess = c.shininess;
        fixture.device().SetFixedFunctionMaterial(material);
        EXPECT_FLOAT_EQ(fixture.device().GetFixedFunctionMaterial().shininess, c.stored) << c.shininess;
        EXPECT_FLOAT_EQ(fixture.device().GetFixedFunctionMaterial().diffuse.a, 0.3f);
        // The ambient alpha of 0.4 is replaced by 1, while the diffuse alpha of 0.3 is kept as
        // given.
        EXPECT_FLOAT_EQ(fixture.device().GetFixedFunctionMaterial().ambient.a, 1.0f);
    }
}

TEST(MetalFixedFunction, LightCountsAreClampedAndUnusedLightsSwitchedOff)
{
    MetalTestDevice fixture;
    GfxDeviceMetal& device = fixture.device();
    GfxFixedFunctionLight light;
    light.color = ColorRGBAf(1, 1, 1, 1);
    light.type = kLightDirectional;
    // Fills eight slots with a white light, so that black found in slots 3 to 7 later can only
    // come from setting the count.
    for (int i = 0; i < 8; ++i)
        device.SetFixedFunctionLight(i, light);
    device.SetFixedFunctionLight(9, light); // past the caps: ignored
    device.SetFixedFunctionLightCount(3);
    const BuiltinParamValues& values = device.GetBuiltinParamValues();
    for (int i = 3; i < 8; ++i)
    {
        // The light constants are consecutive, so adding i selects the light. A switched-off light
        // has a black diffuse colour and a position with z 1 and w 0.
        EXPECT_EQ(values.GetVector(kShaderVecLight0Diffuse + i).x, 0.0f) << i;
        EXPECT_EQ(values.GetVector(kShaderVecLight0Position + i).z, 1.0f) << i;
        EXPECT_EQ(values.GetVector(kShaderVecLight0Position + i).w, 0.0f) << i;
    }
    // Light 2 is the last of the three in use; its colour must survive, which catches a count that
    // is off by one.
    EXPECT_NE(values.GetVector(kShaderVecLight0Diffuse + 2).x, 0.0f);
}

TEST(MetalFixedFunction, LinearFogWithoutARangeDividesByNothing)
{
    FixedFunctionScene scene;
    GfxDeviceMetal& device = scene.fixture.device();
    struct Case
    {
        float start, end;
        float z, w;
    };
    // For linear fog z is -1 / (end - start) and w is end / (end - start). A range of 0 to 10
    // gives -0.1 and 1. With 5 and 5 the difference is zero, and the inverse is taken as 0, which
    // gives -0 and 0 instead of infinity.
    const Case cases[] = {{5.0f, 5.0f, -0.0f, 0.0f}, {0.0f, 10.0f, -0.1f, 1.0f}};
    for (const Case& c : cases)
    {
        GfxFogParams fog;
        fog.mode = kFogLinear;
        fog.start = c.start;
        fog.end = c.end;
        fog.density = 2.0f;
        fog.color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
        device.SetFogParams(fog);
        scene.Draw();
        const Vector4f& params = device.GetBuiltinParamValues().GetVector(kShaderVecFFFogParams);
        // The density terms are filled in for linear fog as well, and do not depend on the range:
        // x is 2 * 1.2011224 in both cases.
        EXPECT_FLOAT_EQ(params.x, 2.0f * 1.2011224f);
        EXPECT_FLOAT_EQ(params.y, 2.0f * 1.442695f);
        EXPECT_FLOAT_EQ(params.z, c.z) << c.end;
        EXPECT_FLOAT_EQ(params.w, c.w) << c.end;
    }
    // Fog reached the generated text.
    EXPECT_NE(scene.GetLibraries()[0]->source().find("mtl_o.fogVar"), std::string::npos);
}

// A combiner record is the device's memory: allocated and freed under its label; deleting it clears
// the caller's pointer.
TEST(MetalFixedFunction, CombinerRecordsAreCountedUnderTheDeviceLabel)
{
    MetalTestDevice fixture;
    TextureCombinerStage stages[2] = {};
    // Created before the combiners, so that it sees their allocation.
    AllocationLabelWatch watch;
    TextureCombiners* combiners = fixture.device().CreateTextureCombiners(2, stages, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);
    EXPECT_EQ(combiners->GetStageCount(), 2);
    EXPECT_EQ(watch.AllocatedLabel(combiners), kMemGfxDevice);
    // Keeps the address, because the delete call sets the caller's pointer to null. It serves only
    // as a key for the watch and is not dereferenced after the free.
    const void* block = combiners;
    fixture.device().DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
    EXPECT_EQ(watch.FreedLabel(block), kMemGfxDevice);
}
}
