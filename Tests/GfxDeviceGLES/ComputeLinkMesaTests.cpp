// Linking a kernel's resources from the program Mesa linked, and compute calls through the threaded
// client reaching the GLES device on the render thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace
{
// One of each kind of resource a kernel can have.
const char* const kLinkKernel = "#version 310 es\n"
                                "layout(local_size_x = 1) in;\n"
                                "layout(std140, binding = 1) uniform Params { vec4 tint; float gain; };\n"
                                "layout(std430, binding = 2) buffer Output { uint values[]; };\n"
                                "layout(rgba8, binding = 3) writeonly uniform highp image2D target;\n"
                                "uniform highp sampler2D source;\n"
                                "uniform uint count;\n"
                                "void main() {\n"
                                "    values[0] = count + uint(gain) + uint(texture(source, vec2(0.5)).r);\n"
                                "    imageStore(target, ivec2(0), tint);\n"
                                "}\n";

// Writes scale times its index (plus the constant block's bias) into a storage buffer.
const char* const kScaleKernel = "#version 310 es\n"
                                 "layout(local_size_x = 64) in;\n"
                                 "layout(std430, binding = 0) buffer Values { int values[]; };\n"
                                 "layout(std140, binding = 0) uniform Bias { int bias; };\n"
                                 "uniform uint scale;\n"
                                 "void main() { uint i = gl_GlobalInvocationID.x; values[i] = int(i * scale) + bias; }\n";

// Fills an 8 x 8 image with a colour that depends on the texel.
const char* const kImageKernel = "#version 310 es\n"
                                 "layout(local_size_x = 8, local_size_y = 8) in;\n"
                                 "layout(rgba8, binding = 2) writeonly uniform highp image2D target;\n"
                                 "void main() {\n"
                                 "    ivec2 at = ivec2(gl_GlobalInvocationID.xy);\n"
                                 "    imageStore(target, at, vec4(float(at.x) / 7.0, float(at.y) / 7.0, 1.0, 1.0));\n"
                                 "}\n";

// Looks an entry up by the property id of its name, since link records carry ids rather than
// strings. A missing name gives null. The pointer refers into the vector itself, so it must not be
// used after that vector grows or is rebuilt.
const ComputeResourceBinding* LinkFind(const std::vector<ComputeResourceBinding>& list, const char* name)
{
    const int id = GpuProgramPropertyID(name);
    const auto found = std::find_if(list.begin(), list.end(), [id](const ComputeResourceBinding& e) { return e.nameId == id; });
    return found != list.end() ? &*found : nullptr;
}

// The fixture object is built afresh for each test, so each one opens its own context in SetUp. A
// device declared inside a test body is destroyed when the body returns, which is before TearDown
// closes the context it was using.
class ComputeLinkMesaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
    }
    void TearDown() override { mesa.Close(); }

    MesaContextScope mesa;
    PropertyNamesScope names;
};
} // namespace

// Links the same kernel twice with the same records: first as a full rebuild (last argument
// false), then as an update (true) after some records were deliberately put out of step with the
// program.
TEST_F(ComputeLinkMesaTest, LinkingListsEveryResourceOfTheKernelAndAnUpdateRebindsThem)
{
    GfxDeviceGLES device;
    ASSERT_TRUE(device.Init(4, 5));
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    ComputeProgramHandle* kernel = device.BuildComputeProgram(reinterpret_cast<const uint8_t*>(kLinkKernel), std::strlen(kLinkKernel));
    ASSERT_NE(kernel, nullptr);

    ComputeKernelResources resources;
    // The size check of 1 on the textures further down is what proves this entry went away;
    // appending would leave two.
    resources.textures.push_back({12345, 9, -1}); // left from an earlier link: a rebuild drops it
    std::vector<ComputeConstantBufferLayout> layouts;
    std::vector<ComputeUniformEntry> globals;
    device.LinkComputeProgramResources(kernel, resources, layouts, globals, false);

    ASSERT_EQ(resources.constantBuffers.size(), 1u);
    EXPECT_EQ(resources.constantBuffers[0].nameId, GpuProgramPropertyID("Params"));
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].nameId, GpuProgramPropertyID("Params"));
    // Under std140 the vec4 takes bytes 0 to 15 and the float bytes 16 to 19; the block's 20 bytes
    // are then rounded up to a multiple of 16, giving 32.
    EXPECT_EQ(layouts[0].size, 32);
    ASSERT_EQ(layouts[0].members.size(), 2u);
    const auto tint = std::find_if(layouts[0].members.begin(), layouts[0].members.end(),
                                   [](const ComputeUniformEntry& e) { return e.nameId == GpuProgramPropertyID("tint"); });
    const auto gain = std::find_if(layouts[0].members.begin(), layouts[0].members.end(),
                                   [](const ComputeUniformEntry& e) { return e.nameId == GpuProgramPropertyID("gain"); });
    ASSERT_NE(tint, layouts[0].members.end());
    ASSERT_NE(gain, layouts[0].members.end());
    EXPECT_EQ(tint->offset, 0);
    // A vec4 is reported as four rows.
    EXPECT_EQ(tint->rows, 4);
    EXPECT_EQ(gain->offset, 16);

    const ComputeResourceBinding* output = LinkFind(resources.buffers, "Output");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->binding, 2);
    // The kernel uses no counter with this buffer, and -1 stands for that.
    EXPECT_EQ(output->counterBinding, -1);
    const ComputeResourceBinding* target = LinkFind(resources.images, "target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->binding, 3);
    // This list runs parallel to the images, one entry for each; the kernel's single image2D is
    // recorded as 4.
    EXPECT_EQ(resources.imageDimensions, std::vector<int>{4});
    ASSERT_EQ(resources.textures.size(), 1u);
    EXPECT_EQ(resources.textures[0].nameId, GpuProgramPropertyID("source"));
    const auto count = std::find_if(globals.begin(), globals.end(),
                                    [](const ComputeUniformEntry& e) { return e.nameId == GpuProgramPropertyID("count"); });
    ASSERT_NE(count, globals.end());
    // The numeric type recorded for a uint uniform. The threaded test hands the same field back as
    // the base type when it sets a uniform.
    EXPECT_EQ(count->type, 5);
    EXPECT_EQ(count->rows, 1);
    EXPECT_EQ(count->columns, 1);
    // For a loose uniform the offset field holds the GL uniform location, whereas for a block
    // member, such as gain at 16, it holds a byte offset.
    EXPECT_EQ(count->offset, device.GetApi().gl.GetUniformLocation(kernel->program, "count"));

    // An update keeps the kernel's entries and layouts, gives them the program's bindings, and drops
    // an image the program no longer has.
    resources.buffers[0].binding = 7;
    // The extra image gets its dimension pushed too, so the two parallel lists have equal length
    // going into the update.
    resources.images.push_back({GpuProgramPropertyID("gone"), 5, -1});
    resources.imageDimensions.push_back(4);
    // Taken before the second link so the growth of the list can be measured against it.
    const size_t globalCount = globals.size();
    device.LinkComputeProgramResources(kernel, resources, layouts, globals, true);
    // The 7 written above is replaced by the binding the kernel's source declares.
    EXPECT_EQ(LinkFind(resources.buffers, "Output")->binding, 2);
    EXPECT_EQ(resources.images.size(), 1u);
    EXPECT_EQ(resources.imageDimensions.size(), 1u);
    EXPECT_EQ(LinkFind(resources.images, "gone"), nullptr);
    EXPECT_EQ(resources.constantBuffers.size(), 1u);
    EXPECT_EQ(layouts.size(), 1u);
    // The loose uniforms are appended again: the global list is the caller's to empty.
    EXPECT_EQ(globals.size(), 2 * globalCount);
    device.ReleaseComputeProgram(&kernel);
}

// Through the render thread: the uniform, the constant block (only its dirty bytes), the storage
// buffer and the dispatch arrive, and linking fills the caller's records before the call returns.
TEST_F(ComputeLinkMesaTest, ComputeThroughTheThreadedClientRunsAsOnTheDevice)
{
    // The selected API and the GLES creator have to be in place before CreateGfxDevice runs. Both
    // are set back at the end of the test so that later tests in the process do not inherit them.
    SetSelectedRenderingApi(5);
    RegisterGfxDeviceGLES();
    GfxDevice* created = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded);
    // The cast gives null if the factory returned some other kind of device. The next check then
    // makes sure that a real render thread sits behind the client, as the test is about calls
    // crossing to it.
    auto* client = dynamic_cast<GfxDeviceClient*>(created);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasRenderThread());
    SetGfxDevice(client);
    ComputeProgramHandle* kernel = client->BuildComputeProgram(reinterpret_cast<const uint8_t*>(kScaleKernel), std::strlen(kScaleKernel));
    ASSERT_NE(kernel, nullptr);
    ComputeKernelResources resources;
    std::vector<ComputeConstantBufferLayout> layouts;
    std::vector<ComputeUniformEntry> globals;
    client->LinkComputeProgramResources(kernel, resources, layouts, globals, false);
    const auto scale = std::find_if(globals.begin(), globals.end(),
                                    [](const ComputeUniformEntry& e) { return e.nameId == GpuProgramPropertyID("scale"); });
    ASSERT_NE(scale, globals.end()) << "the records are filled when the call returns";
    ASSERT_EQ(resources.constantBuffers.size(), 1u);

    ComputeUniformDesc desc;
    desc.baseType = scale->type;
    // The link stored the GL location in offset, so it is copied to location as it is.
    desc.location = scale->offset;
    const uint32_t three = 3;
    client->SetComputeUniform(kernel, desc, 4, &three);
    // The Bias block holds a single int, which std140 rounds up to 16 bytes.
    const uint32_t sizes[1] = {16};
    ComputeBufferID constants[1] = {};
    client->AllocateComputeConstantBuffers(1, sizes, constants);
    // The block holds 8 bytes ahead of the buffer's 16.
    std::vector<int32_t> block(6, 0);
    // Element 2 starts at byte 8, where the buffer's slice begins, so it lands at offset 0 of the
    // block and is read as bias. If the offset were ignored, bias would be 0 and the results would
    // be 3 * i.
    block[2] = 5;
    const int lengths[1] = {16};
    const int offsets[1] = {8};
    const int bindings[1] = {resources.constantBuffers[0].binding};
    // The mask has bit 0 set for the only buffer in the arrays. Its 16 bytes are taken from byte 8
    // of the block, so the slice ends exactly at the block's 24 bytes.
    client->BindComputeResources(1, constants, 0x1, reinterpret_cast<const uint8_t*>(block.data()), lengths, offsets, bindings);
    const ComputeBufferID values = client->CreateComputeBufferID();
    // 64 elements of 4 bytes make 256 bytes, one int for each invocation of a single group and the
    // same amount that is read back.
    client->AllocateComputeBuffer(values, 64, 4, 0);
    const ComputeBufferID buffers[1] = {values};
    // Matches the binding of Values in the kernel. The Bias block also uses 0 without a clash,
    // because GLES numbers storage and uniform buffer bindings separately.
    const uint32_t writeBindings[1] = {0};
    const int counters[1] = {-1};
    ComputeResourceBindings bound;
    bound.randomWriteCount = 1;
    bound.randomWriteBuffers = buffers;
    bound.randomWriteBindings = writeBindings;
    bound.randomWriteCounterBindings = counters;
    client->SetComputeTextures(bound);
    client->RunComputeProgram(kernel, 1, 1, 1);
    // The expected values run from 5 to 194, so an element still at -1 was never overwritten by
    // the readback.
    std::vector<int32_t> read(64, -1);
    client->ReadComputeBufferData(values, read.data(), 256);
    std::vector<int32_t> expected(64);
    for (int i = 0; i < 64; ++i)
        expected[size_t(i)] = 3 * i + 5;
    EXPECT_EQ(read, expected);

    // The buffers and the kernel are released through the client while it still exists, and the
    // current device is cleared before the delete so that it does not point at a destroyed object.
    client->FreeComputeBuffer(values);
    client->FreeComputeConstantBuffers(1, constants);
    client->ReleaseComputeProgram(&kernel);
    SetGfxDevice(nullptr);
    delete client;
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
    SetSelectedRenderingApi(0);
}

// A kernel writes a colour target through an image unit bound as a random-write target; the target
// reads back what it wrote.
TEST_F(ComputeLinkMesaTest, AKernelWritesAColourTargetThroughAnImageUnit)
{
    GfxDeviceGLES device;
    ASSERT_TRUE(device.Init(4, 5));
    ComputeProgramHandle* kernel = device.BuildComputeProgram(reinterpret_cast<const uint8_t*>(kImageKernel), std::strlen(kImageKernel));
    ASSERT_NE(kernel, nullptr);
    const TextureID texture = device.AllocateTextureId();
    RenderSurfaceBase* target = device.CreateColorTarget(texture, 8, 8, 1, 1, 2, 0, 0);
    ASSERT_NE(target, nullptr);
    const TextureID textures[1] = {texture};
    // The single random-write entry is a texture here, so its buffer slot holds 0.
    const ComputeBufferID none[1] = {0};
    // The top bit marks the entry as an image rather than a buffer, and the low bits give the
    // unit, 2, which the kernel's image declares. The threaded test passes a plain 0 for its
    // storage buffer.
    const uint32_t bindings[1] = {0x80000000u | 2u};
    const int counters[1] = {-1};
    ComputeResourceBindings bound;
    bound.randomWriteCount = 1;
    bound.randomWriteBuffers = none;
    bound.randomWriteTextures = textures;
    bound.randomWriteBindings = bindings;
    bound.randomWriteCounterBindings = counters;
    device.SetComputeTextures(bound);
    // One group of 8 x 8 invocations covers each texel of the target once.
    device.RunComputeProgram(kernel, 1, 1, 1);
    // Reading pixels owes no barrier of the device's own; the reader issues the framebuffer one.
    device.GetApi().gl.MemoryBarrier(GL_FRAMEBUFFER_BARRIER_BIT);
    // ReadPixels takes its pixels from the current render target, so the written texture is made
    // current first, with no depth surface.
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, target, nullptr);
    device.ChangeRenderTargets(setup);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    ImageView image(8, 8, 8 * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device.ReadPixels(image, 0, 0, 8, 8, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* pixel = &pixels[size_t((y * 8 + x) * 4)];
            // The expected value is truncated while the conversion to 8 bits rounds, hence the
            // tolerance of 1. At x = 2, 510 / 7 is 72.86: the division gives 72 and the stored
            // texel is 73. Red following x and green following y also catches a swapped or flipped
            // readback.
            EXPECT_NEAR(pixel[0], x * 255 / 7, 1) << x << ", " << y;
            EXPECT_NEAR(pixel[1], y * 255 / 7, 1) << x << ", " << y;
            EXPECT_EQ(pixel[2], 255);
        }
    // GL keeps an error flag until it is read, so this check also covers the calls made earlier in
    // the test.
    EXPECT_EQ(device.GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The default setup is made current again so that the target is no longer bound when it is
    // destroyed.
    device.ChangeRenderTargets(device.GetGlesFramebufferState()->GetDefaultSetup());
    device.DestroyTargetSurface(target);
    device.ReleaseComputeProgram(&kernel);
}
