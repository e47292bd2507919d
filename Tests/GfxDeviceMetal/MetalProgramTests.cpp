/*
 * Tests how the Metal device turns shader text into programs, writes parameter values into its
 * constant ring, binds programs to stages and feeds texture combiners to fixed-function draws. The
 * fixture's recorder stands where a GPU would be, so checks read libraries, log text, ring bytes
 * and counts. MetalProgramPack builds the value blocks handed to the programs, and the spy device
 * adds a list of texture bindings. Registrars and look-ups are global hooks, installed before the
 * lists or combiners that need them. In the program arrays slot 0 is stage 1 (vertex) and slot 1
 * is stage 2 (fragment).
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A Metal device that also keeps every texture binding it is asked for.
class MetalProgramSpyDevice final : public GfxDeviceMetal
{
public:
    // One SetTexture call. The fields stand in the order of that method's arguments, because the
    // override fills them with a positional brace list; reordering them would silently swap the
    // integers.
    struct Binding
    {
        int stage, unit, sampler;
        TextureID texture;
        int dimension;
        float mipBias;
    };
    // Shares the fixture's recorder, so libraries and calls made through the spy show up in the
    // fixture too. The spy then becomes the current device, which lets code that isn't handed a
    // device still reach the SetTexture override.
    explicit MetalProgramSpyDevice(MetalTestDevice& fixture)
        : GfxDeviceMetal(std::static_pointer_cast<MetalDevice>(fixture.recorder().shared_from_this())), m_Fixture(fixture)
    {
        SetGfxDevice(this);
    }
    // Puts the fixture's device back before the base part is torn down. This needs the spy to be
    // declared after the fixture, so that it is destroyed first and m_Fixture still refers to a
    // live object.
    ~MetalProgramSpyDevice() override { SetGfxDevice(&m_Fixture.device()); }
    void SetTexture(int stage, int unit, int sampler, TextureID texture, int dimension, float mipBias) override
    {
        // Recorded before forwarding, so the list keeps call order while the real binding still
        // takes place.
        bindings.push_back({stage, unit, sampler, texture, dimension, mipBias});
        GfxDeviceMetal::SetTexture(stage, unit, sampler, texture, dimension, mipBias);
    }
    std::vector<Binding> bindings;

private:
    MetalTestDevice& m_Fixture;
};

// Gives ids from 1 to 100000, never zero or negative. The hash differs between standard libraries,
// so tests compare ids through this function and not with literal numbers. Two names can collide,
// in which case MetalProgramPack would give both members the same value.
int32_t MetalProgramTestIds(const char* name) { return int32_t(std::hash<std::string>{}(name) % 100000) + 1; }

// The packed block of a list as the material code writes it: 16 bytes per vector member (top level
// first, then each buffer's), then 16 bytes per texture.
std::vector<uint8_t> MetalProgramPack(const GpuProgramParameters& list, const std::map<std::string, std::vector<float>>& values,
                                      const std::vector<GfxTextureBinding>& textures)
{
    std::vector<uint8_t> block;
    // Appends 16 bytes for a member whatever its type or component count. Values are found by id,
    // since the list keeps no name to compare here. Components that aren't given stay zero: {2.7,
    // -2.7} fills 8 bytes and leaves 8 zero bytes, and a member without an entry becomes 16 zero
    // bytes. An entry may hold at most four floats, the size of words.
    auto add = [&](const GpuProgramParameters::ValueParameter& member) {
        float words[4] = {};
        for (const auto& [name, components] : values)
            if (MetalProgramTestIds(name.c_str()) == member.nameId)
                std::memcpy(words, components.data(), components.size() * 4);
        const auto* bytes = reinterpret_cast<const uint8_t*>(words);
        block.insert(block.end(), bytes, bytes + 16);
    };
    // The order is part of the format: the block holds no ids or offsets, so a reader can find a
    // value just by walking the same list in the same way.
    for (const auto& member : list.GetValues())
        add(member);
    for (const auto& buffer : list.GetConstantBuffers())
        for (const auto& member : buffer.values)
            add(member);
    for (const GfxTextureBinding& binding : textures)
    {
        // Copies the binding's raw bytes, so the struct has to stay trivially copyable and 16
        // bytes long to match the block's step.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&binding);
        block.insert(block.end(), bytes, bytes + 16);
    }
    return block;
}

TEST(MetalPrograms, SectionsMakeProgramsOfTheirStageAndKeepFailedOnes)
{
    MetalTestDevice fixture;
    GpuProgramCreationRecord record;
    // The device installed its creator: sections reach it through the common entry.
    const std::string fragmentText = "metal_fs\nfragment half4 xlatMtlMain() {}\n";
    // The first line of the text selects the kind of program; the stage number isn't passed
    // separately.
    GpuProgram* fragment = CreateGpuProgramFromSource(fragmentText, record);
    ASSERT_NE(fragment, nullptr);
    auto* metal = dynamic_cast<GpuProgramMetal*>(fragment);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->kind, 2);
    EXPECT_EQ(metal->stage, 2);
    EXPECT_TRUE(metal->IsSupported());
    ASSERT_NE(metal->function, nullptr);
    EXPECT_EQ(metal->function->name, "xlatMtlMain");
    ASSERT_EQ(fixture.recorder().libraries().size(), 1u);
    // The header "metal_fs" and its newline are 9 characters, so the library must receive the text
    // from "fragment" on, without the header.
    EXPECT_EQ(fixture.recorder().libraries()[0]->source(), fragmentText.substr(9));

    // Without the entry point the program stays, marked not supported, and the entry is named.
    LogCapture log;
    // This text does make a library, but its function is called main0, so the look-up of the fixed
    // entry name fails. The caller still gets an object that it has to free, and must ask
    // IsSupported before using it.
    GpuProgram* vertex = CreateGpuProgramFromSource("metal_vs vertex float4 main0() {}\n", record);
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->kind, 1);
    EXPECT_FALSE(vertex->IsSupported());
    EXPECT_NE(log.Printed().find("Metal: Failed to get shader entry point 'xlatMtlMain'\n"), std::string::npos);
    fixture.device().FreeGpuProgramObject(fragment);
    fixture.device().FreeGpuProgramObject(vertex);
}

TEST(MetalPrograms, LibraryErrorsPrintDescriptionReasonAndSource)
{
    MetalTestDevice fixture;
    const std::string source = "fragment half4 fmain() {}\n// second line\n";
    {
        // A warning comes back with the library: printed, and the program is made all the same.
        fixture.recorder().SetLibraryWarning("Compilation succeeded with warnings", "unused variable 'x'");
        LogCapture log;
        // Here stage and entry name are arguments, as there is no header line to take them from.
        GpuProgramMetal* program = CreateGpuProgramMetalFromSource(2, source, "fmain");
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->stage, 2);
        const std::string printed = log.Printed();
        EXPECT_NE(printed.find("Compilation succeeded with warnings\nunused variable 'x'\n\n"), std::string::npos);
        EXPECT_NE(printed.find("fragment half4 fmain() {}"), std::string::npos);
        EXPECT_NE(printed.find("// second line"), std::string::npos);
        delete program;
        // The recorder belongs to both blocks. With the warning left set, the compile that must
        // print nothing would print it again.
        fixture.recorder().SetLibraryWarning("", "");
    }
    {
        // A failed library: the error without a reason is printed, and the two creators without a
        // section give nothing.
        LogCapture log;
        EXPECT_EQ(CreateGpuProgramMetalFromSource(1, "", "vmain"), nullptr);
        // The layout is description, newline, reason, newline, blank line. An empty reason
        // therefore leaves three newlines in a row after the description.
        EXPECT_NE(log.Printed().find("Empty source\n\n\n"), std::string::npos);
        EXPECT_EQ(CreateGpuProgramMetalFromLibrary(nullptr, "vmain", 1), nullptr);
        // A clean compile prints nothing.
        LogCapture quiet;
        // Compiled under its own capture, so the error printed just above doesn't count against
        // it.
        GpuProgramMetal* program = CreateGpuProgramMetalFromSource(1, "vertex float4 vmain() {}", "vmain");
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(quiet.Printed(), "");
        delete program;
    }
}

TEST(MetalPrograms, ParametersAreWrittenInTheirStorageTypesAndTexturesBoundPerStage)
{
    MetalTestDevice fixture;
    MetalProgramSpyDevice spy(fixture);
    fixture.StartShellFrame();
    MetalTestPrograms programs;
    // Has to come before the list is built: the ids stored in the members must be the ones
    // MetalProgramPack computes from the same names.
    SetGpuProgramPropertyRegistrar(&MetalProgramTestIds);

    GpuProgramParameters list;
    // The members leave gaps on purpose to show writes that run too far: bools fill bytes 0 to 3,
    // halves 8 to 13, ints 16 to 23, shorts 24 to 27 and floats 32 to 47.
    const int first = list.AddConstantBuffer("Values", 64, 0);
    list.AddVectorParam("_Flags", 0, kShaderParamBool, 4, first, nullptr);
    list.AddVectorParam("_Half", 8, kShaderParamHalf, 3, first, nullptr);
    list.AddVectorParam("_Count", 16, kShaderParamInt, 2, first, nullptr);
    list.AddVectorParam("_Short", 24, kShaderParamShort, 2, first, nullptr);
    list.AddVectorParam("_Tint", 32, kShaderParamFloat, 4, first, nullptr);
    // A second buffer is not written: its member would land in the first one's bytes 48 to 63.
    const int second = list.AddConstantBuffer("Other", 64, 1);
    list.AddVectorParam("_Other", 48, kShaderParamFloat, 4, second, nullptr);
    // Unit 3 and sampler 4 differ, so the binding checks below would notice if the two were
    // swapped.
    list.AddTextureParam(3, 4, "_MainTex", 2, nullptr);
    list.MakeReady();
    GfxTextureBinding texture;
    texture.texID = TextureID(77);
    texture.mipBias = -0.5f;
    texture.flags = 2;
    // Six vector members take 96 bytes and the texture follows at offset 96, 112 bytes in total.
    // _Other has its 16 bytes here although its buffer isn't written, so the program must step
    // over them to find the texture.
    const std::vector<uint8_t> block = MetalProgramPack(
        list,
        {{"_Flags", {2.0f, 0.0f, -1.0f, 0.5f}}, {"_Half", {1.0f, -2.0f, 65520.0f}}, {"_Count", {2.7f, -2.7f}},
         {"_Short", {-3.9f, 40000.0f}}, {"_Tint", {0.25f, 0.5f, 0.75f, 1.0f}}, {"_Other", {9.0f, 9.0f, 9.0f, 9.0f}}},
        {texture});

    // The same list on the vertex stage binds its texture there without the mip bias.
    GpuProgram* bound[kShaderStageCount] = {programs.vertex, programs.fragment};
    // Both slots share one list and one block, so differences between the stages come from the
    // programs and not from the input.
    const GpuProgramParameters* lists[kShaderStageCount] = {&list, &list};
    const uint8_t* values[kShaderStageCount] = {block.data(), block.data()};
    spy.SetProgramsFromRecording(bound, lists, values);

    for (int stage : {1, 2})
    {
        SCOPED_TRACE(stage);
        const uint8_t* constants = spy.GetConstantRing().StageConstants(stage);
        ASSERT_NE(constants, nullptr);
        // A bool is a test against zero, not a conversion to int: 2, 0, -1 and 0.5 give 1, 0, 1,
        // 1, where truncation would turn 0.5 into 0.
        const uint8_t bools[4] = {1, 0, 1, 1};
        EXPECT_EQ(std::memcmp(constants, bools, 4), 0);
        EXPECT_EQ(constants[4], 0) << "a bool member of 4 components writes 4 bytes";
        // The largest finite half is 65504 and the next step would be 65536. 65520 lies exactly
        // between them and the tie goes to the even side, which is infinity, 0x7C00.
        uint16_t halves[4] = {};
        std::memcpy(halves, constants + 8, 8);
        EXPECT_EQ(halves[0], 0x3C00);
        EXPECT_EQ(halves[1], 0xC000);
        EXPECT_EQ(halves[2], 0x7C00) << "rounded to nearest, past the largest half";
        EXPECT_EQ(halves[3], 0u) << "a half member of 3 components writes 6 bytes";
        int32_t ints[2] = {};
        std::memcpy(ints, constants + 16, 8);
        // Conversion truncates toward zero: 2.7 gives 2 and -2.7 gives -2, where rounding down
        // would give -3.
        EXPECT_EQ(ints[0], 2);
        EXPECT_EQ(ints[1], -2);
        int16_t shorts[2] = {};
        std::memcpy(shorts, constants + 24, 4);
        EXPECT_EQ(shorts[0], -3);
        // 40000 doesn't fit a signed 16-bit value and keeps its low 16 bits, 40000 - 65536 =
        // -25536. It is not clamped to 32767.
        EXPECT_EQ(shorts[1], static_cast<int16_t>(40000));
        float tint[4] = {};
        std::memcpy(tint, constants + 32, 16);
        EXPECT_FLOAT_EQ(tint[2], 0.75f);
        // _Other's 9.0 would show up here. The check relies on ring bytes that nobody wrote being
        // zero.
        for (int i = 48; i < 64; ++i)
            EXPECT_EQ(constants[i], 0) << i;
    }
    // One binding per stage, the vertex stage first; the indices below depend on that order.
    ASSERT_EQ(spy.bindings.size(), 2u);
    EXPECT_EQ(spy.bindings[0].stage, 1);
    EXPECT_FLOAT_EQ(spy.bindings[0].mipBias, 0.0f);
    EXPECT_EQ(spy.bindings[1].stage, 2);
    EXPECT_EQ(spy.bindings[1].unit, 3);
    EXPECT_EQ(spy.bindings[1].sampler, 4);
    EXPECT_EQ(spy.bindings[1].texture, TextureID(77));
    EXPECT_EQ(spy.bindings[1].dimension, 2);
    EXPECT_FLOAT_EQ(spy.bindings[1].mipBias, -0.5f);

    // A list without constant buffers writes nothing and binds only its textures.
    GpuProgramParameters bare;
    bare.AddTextureParam(1, 1, "_MainTex", 2, nullptr);
    bare.MakeReady();
    // A copy is needed because StageConstants points into the ring itself, and comparing that
    // memory with itself would prove nothing.
    std::vector<uint8_t> before(spy.GetConstantRing().StageConstants(2), spy.GetConstantRing().StageConstants(2) + 64);
    GfxTextureBinding other;
    other.texID = TextureID(78);
    const std::vector<uint8_t> bareBlock = MetalProgramPack(bare, {}, {other});
    programs.fragment->ApplyParameters(bare, bareBlock.data());
    EXPECT_EQ(std::memcmp(before.data(), spy.GetConstantRing().StageConstants(2), 64), 0);
    EXPECT_EQ(spy.bindings.size(), 2u);
}

TEST(MetalPrograms, BoundProgramsDecideTheStagesAndFreeingOneUnbindsIt)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    GfxDeviceMetal& device = fixture.device();
    MetalTestPrograms programs;
    EXPECT_FALSE(device.IsProgramStageBound(1));
    programs.Bind(device);
    EXPECT_TRUE(device.IsProgramStageBound(1));
    EXPECT_TRUE(device.IsProgramStageBound(2));
    // Numbers outside the two bound stages must answer false, including 0, which is no slot's
    // stage number.
    EXPECT_FALSE(device.IsProgramStageBound(3));
    EXPECT_FALSE(device.IsProgramStageBound(0));
    // Each stage with a first constant buffer got its share of the block, the vertex stage first.
    const MetalConstantRing& ring = device.GetConstantRing();
    // Compares the distance and not the offsets themselves, so the test doesn't depend on where in
    // the ring the block starts.
    EXPECT_EQ(ring.stageOffset[2] - ring.stageOffset[1], 128);

    // A recording with only a fragment program leaves the vertex slot empty.
    GpuProgram* fragmentOnly[kShaderStageCount] = {nullptr, programs.fragment};
    const GpuProgramParameters* lists[kShaderStageCount] = {nullptr, programs.fragmentParameters};
    // The fragment slot has a list but a null value block; the program must count as bound all the
    // same.
    const uint8_t* values[kShaderStageCount] = {};
    device.SetProgramsFromRecording(fragmentOnly, lists, values);
    EXPECT_FALSE(device.IsProgramStageBound(1));
    EXPECT_TRUE(device.IsProgramStageBound(2));

    // Freeing a bound program empties its slot; null is ignored.
    device.FreeGpuProgramObject(programs.fragment);
    // The object is gone, so the helper's pointer is cleared to keep later code from reaching it.
    programs.fragment = nullptr;
    EXPECT_FALSE(device.IsProgramStageBound(2));
    device.FreeGpuProgramObject(nullptr);
}

// The property look-ups of the combiner tests: floats 501 to 504 are the constant colour's
// components, texture ids are 1000 + the property id.
const float* MetalCombinerFloat(const PropertySheet*, const PropertySheet*, int32_t id, int* source)
{
    static const float kComponents[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    static const float kZero = 0.0f;
    *source = kPropertySourceMaterial;
    return id >= 501 && id <= 504 ? &kComponents[id - 501] : &kZero;
}
// Gives the same vector for any id. Its x of 0.9 can't be mistaken for the 0.1 that the float
// look-up supplies, so the test can tell which path a stage's colour took.
const Vector4f* MetalCombinerVector(const PropertySheet*, const PropertySheet*, int32_t, int* source)
{
    static const Vector4f kVector(0.9f, 0.8f, 0.7f, 0.6f);
    *source = kPropertySourceMaterial;
    return &kVector;
}
const Matrix4x4f* MetalCombinerMatrix(const PropertySheet*, const PropertySheet*, int32_t, int* source)
{
    static const Matrix4x4f kIdentity = Matrix4x4f::identity;
    *source = kPropertySourceMaterial;
    return &kIdentity;
}
// Fills the caller's binding instead of returning a pointer. The id carries the property through:
// property 12 becomes texture 1012.
void MetalCombinerTexture(const PropertySheet*, const PropertySheet*, int32_t id, int dimension, GfxTextureBinding* binding, int* source)
{
    binding->texID = TextureID(uint64_t(1000 + id));
    binding->flags = static_cast<uint8_t>(dimension);
    *source = kPropertySourceMaterial;
}
const uint64_t* MetalCombinerBuffer(const PropertySheet*, const PropertySheet*, int32_t, int* source)
{
    static const uint64_t kNone = 0;
    *source = kPropertySourceMaterial;
    return &kNone;
}

TEST(MetalCombiners, StagesAreCappedAtFourAndFeedTheNextFixedFunctionDraw)
{
    MetalTestDevice fixture;
    MetalProgramSpyDevice device(fixture);
    // Leaves room for more than the six stages made below, so a result of four can't come from
    // this limit.
    GetGraphicsCaps().maxTextureBindings = 8;
    SetGpuProgramPropertyRegistrar([](const char*) { return int32_t(100); });
    const PropertySheetLookups lookups = {&MetalCombinerFloat, &MetalCombinerVector, &MetalCombinerMatrix, &MetalCombinerTexture,
                                          &MetalCombinerBuffer};
    SetPropertySheetLookups(&lookups);
    fixture.StartShellFrame();
    device.BeginFrame();

    TextureCombinerStage stages[6];
    for (int i = 0; i < 6; ++i)
    {
        // Each stage gets its own ids and combiner words, so a mixed-up stage is visible in the
        // bound textures, 1010 for stage 0 up to 1013 for stage 3.
        stages[i].texturePropertyID = 10 + i;
        stages[i].combColor = 0x100u + uint32_t(i);
        stages[i].combAlpha = 0x200u + uint32_t(i);
        stages[i].constantColorPropertyID = 20 + i;
    }
    // Stage 0: the constant colour as four float properties, and the lightmap's scale and offset.
    stages[0].constantColorPropertyID = -1;
    // The literal part is 0.0, so components of 0.1 to 0.4 later prove that the ids 501 to 504
    // were looked up.
    for (int c = 0; c < 4; ++c)
        stages[0].constantColor[c] = TextureCombinerStage::FloatRef{0.0f, 501 + c};
    stages[0].flags[0] = 1;
    TextureCombiners* combiners = device.CreateTextureCombiners(6, stages, nullptr, false, false);
    // Textures are bound at once, on the fragment stage with the stage index as unit; colours and
    // scale-offsets are checked after the draw.
    device.SetTextureCombiners(combiners, nullptr, nullptr);
    ASSERT_EQ(device.bindings.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(device.bindings[size_t(i)].stage, 2);
        EXPECT_EQ(device.bindings[size_t(i)].unit, i);
        EXPECT_EQ(device.bindings[size_t(i)].texture, TextureID(uint64_t(1010 + i)));
    }

    const Vector4f lightmapST(2.0f, 3.0f, 0.25f, 0.5f);
    // Set before the draw, since the draw is expected to carry it into stage 0's texture scale and
    // offset.
    device.GetBuiltinParamValues().SetVector(kShaderVecLightmapST, lightmapST);
    VertexBuffer* vertices = device.CreateVertexBuffer();
    std::vector<uint8_t> bytes(3 * 16, 0);
    device.UpdateVertexBuffer(vertices, 0, 0, bytes.size(), bytes.data(), 0);
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.5f);
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    device.SetRasterState(device.CreateRasterState(GfxRasterState()));
    GpuProgram* none[kShaderStageCount] = {};
    const GpuProgramParameters* noLists[kShaderStageCount] = {};
    const uint8_t* noValues[kShaderStageCount] = {};
    // With no program in any slot the draw has to use generated fixed-function programs.
    device.SetProgramsFromRecording(none, noLists, noValues);
    VertexStreamSource stream{vertices, 16};
    DrawBuffersRange range;
    range.vertexCount = 3;
    device.DrawFromBuffers(nullptr, &stream, 1, &range, 1, MetalTestDeclaration(device), MetalTestChannels());

    const BuiltinParamValues& values = device.GetBuiltinParamValues();
    const Vector4f& color0 = values.GetVector(kShaderVecFFTextureEnvColor0);
    EXPECT_FLOAT_EQ(color0.x, 0.1f);
    EXPECT_FLOAT_EQ(color0.w, 0.4f);
    const Vector4f& st0 = values.GetVector(kShaderVecFFTextureST0);
    EXPECT_FLOAT_EQ(st0.x, lightmapST.x);
    EXPECT_FLOAT_EQ(st0.w, lightmapST.w);
    // The other stages take their vector colour; the fifth and sixth stage were never stored.
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecFFTextureEnvColor0 + 3).x, 0.9f);
    // The generated programs follow four stages with their combiners.
    ASSERT_FALSE(fixture.recorder().libraries().empty());
    EXPECT_EQ(device.GetFixedFunctionStageCount(), 4);
    // A fixed-function pass without stages keeps none of them.
    device.SetTextureCombiners(nullptr, nullptr, nullptr);
    EXPECT_EQ(device.GetFixedFunctionStageCount(), 0);

    device.DeleteVertexBuffer(vertices);
    // The combiners were unset above, so the device no longer uses them. The pointer is taken by
    // reference and comes back null.
    device.DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
    // Both hooks are global; clearing them keeps these look-ups out of tests that run later in the
    // process.
    SetPropertySheetLookups(nullptr);
    SetGpuProgramPropertyRegistrar(nullptr);
}
} // namespace
