// Pass state: values resolved and clamped into device states, the stencil face rule, the shadow
// caster's offset, the bounded state list, applying to the device, and combiner codes.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"

namespace
{
using PassStateCompilation = ShaderRuntimeTest;

// The shader must not be null, so callers assert that first. A missing subshader or pass throws
// from at() instead of reading out of bounds. The reference points into the shader and is valid
// only as long as the shader is.
ShaderLang::Pass& FirstPass(ShaderLang::RuntimeShader* shader)
{
    return *shader->subShaders.at(0)->passes.at(0);
}

// Blend values are cut to whole numbers and then limited: 12.7 becomes 12 and then 10, and -3
// becomes 0. Cull 99 is limited to 2. Depth writing is a test against zero instead, since
// truncating 0.25 would turn it off.
TEST_F(PassStateCompilation, PropertyValuesAreTruncatedAndClamped)
{
    ShaderLang::RuntimeShader* shader =
        Build(OnePassShader("Blend [_Src] [_Dst] ZWrite [_Z] Cull [_Cull]", "Test/Clamp",
                            "_Src (\"s\", Float) = 1 _Dst (\"d\", Float) = 0 _Z (\"z\", Float) = 1 _Cull (\"c\", Float) = 2"));
    ASSERT_NE(shader, nullptr);
    ShaderLang::PassState& state = FirstPass(shader).state;
    ShaderLang::PropertySheet* sheet = shader->CreatePropertySheet();
    sheet->SetFloat(PropertyIDForName("_Src"), 12.7f);
    sheet->SetFloat(PropertyIDForName("_Dst"), -3.0f);
    sheet->SetFloat(PropertyIDForName("_Z"), 0.25f);
    sheet->SetFloat(PropertyIDForName("_Cull"), 99.0f);
    // Key 7 is not in the list yet, so this call resolves the sheet's values into a new entry
    // behind the one from the build.
    const ShaderLang::PassState::DeviceStates& entry = state.GetDeviceStates(7, sheet, nullptr);
    EXPECT_EQ(entry.blend->sourceState.srcBlend, 10);
    EXPECT_EQ(entry.blend->sourceState.dstBlend, 0);
    EXPECT_EQ(entry.depth->sourceState.depthWrite, 1) << "any value but 0 writes depth";
    EXPECT_EQ(entry.raster->sourceState.cullMode, 2);
    // The key-0 entry from the build read the global sheet only, which has no _Src.
    EXPECT_EQ(state.deviceStates.front().key, 0u);
    EXPECT_EQ(state.deviceStates.front().blend->sourceState.srcBlend, 0);
    // The lookup goes by key alone: the null sheet is not consulted and the values resolved
    // earlier stand. Whoever picks the key must therefore change it whenever the values change.
    EXPECT_EQ(&state.GetDeviceStates(7, nullptr, nullptr), &entry) << "an existing key is reused";
    sheet->DropReference();
}

// The offset is dropped only when the pass is a shadow caster, with the tag compared without
// regard to case, and the offset is exactly 1, 1.
TEST_F(PassStateCompilation, ShadowCastersDropTheUnitOffset)
{
    struct Case
    {
        const char* pass;
        int depthBias;
        float slopeBias;
    };
    // The last row also shows the order of the two numbers: Offset 1, 2 gives a slope bias of 1
    // and a depth bias of 2.
    const Case cases[] = {
        {"Tags { \"LightMode\" = \"ShadowCaster\" } Offset 1, 1", 0, 0.0f},
        {"Tags { \"LightMode\" = \"shadowcaster\" } Offset 1, 1", 0, 0.0f},
        {"Tags { \"LightMode\" = \"ForwardBase\" } Offset 1, 1", 1, 1.0f},
        {"Offset 1, 1", 1, 1.0f},
        {"Tags { \"LightMode\" = \"ShadowCaster\" } Offset 1, 2", 2, 1.0f},
    };
    for (const Case& c : cases)
    {
        ShaderLang::RuntimeShader* shader = Build(OnePassShader(c.pass));
        ASSERT_NE(shader, nullptr) << c.pass;
        // The offsets are constants in the shader text, so the entry made by the build already
        // holds the result and no apply is needed.
        const GfxRasterState& raster = FirstPass(shader).state.deviceStates.front().raster->sourceState;
        EXPECT_EQ(raster.depthBias, c.depthBias) << c.pass;
        EXPECT_EQ(raster.slopeScaledDepthBias, c.slopeBias) << c.pass;
    }
}

// The plain Comp and Pass settings go to the faces that culling leaves visible, and a culled face
// falls back to Always and Keep. With Cull Back, for instance, Equal and Replace reach the front
// only. Settings written per face are kept for both faces, even for the one that is culled.
TEST_F(PassStateCompilation, StencilSetsFeedTheFacesByCulling)
{
    struct Case
    {
        const char* pass;
        uint8_t frontFunc, frontPass, backFunc, backPass;
    };
    const Case cases[] = {
        {"Cull Back Stencil { Comp Equal Pass Replace }", kFuncEqual, kStencilOpReplace, kFuncAlways, kStencilOpKeep},
        {"Cull Off Stencil { Comp Equal Pass Replace }", kFuncEqual, kStencilOpReplace, kFuncEqual, kStencilOpReplace},
        {"Cull Front Stencil { Comp Equal Pass Replace }", kFuncAlways, kStencilOpKeep, kFuncEqual, kStencilOpReplace},
        {"Cull Back Stencil { CompFront Less PassFront Zero CompBack Greater PassBack Invert }", kFuncLess, kStencilOpZero, kFuncGreater,
         kStencilOpInvert},
        {"Cull Off Stencil { CompFront Less PassFront Zero CompBack Greater PassBack Invert }", kFuncLess, kStencilOpZero, kFuncGreater,
         kStencilOpInvert},
    };
    for (const Case& c : cases)
    {
        ShaderLang::RuntimeShader* shader = Build(OnePassShader(c.pass));
        ASSERT_NE(shader, nullptr) << c.pass;
        const GfxStencilState& stencil = FirstPass(shader).state.deviceStates.front().stencil->sourceState;
        EXPECT_EQ(stencil.stencilEnable, 1) << c.pass;
        EXPECT_EQ(stencil.stencilFuncFront, c.frontFunc) << c.pass;
        EXPECT_EQ(stencil.stencilPassOpFront, c.frontPass) << c.pass;
        EXPECT_EQ(stencil.stencilFuncBack, c.backFunc) << c.pass;
        EXPECT_EQ(stencil.stencilPassOpBack, c.backPass) << c.pass;
    }
}

// Each new value of an undeclared property makes another entry, so the list would grow without
// end. Once it is full, the oldest entry after the build's is dropped for each new one.
TEST_F(PassStateCompilation, UndeclaredStatePropertiesKeepABoundedListOfStates)
{
    // _Mode is not declared: every apply hashes its current value into the key.
    ShaderLang::RuntimeShader* shader = Build(OnePassShader("Blend [_Mode] Zero"));
    ASSERT_NE(shader, nullptr);
    ShaderLang::Pass& pass = FirstPass(shader);
    EXPECT_TRUE(pass.state.dependsOnUndeclaredProperties);
    ASSERT_EQ(shader->fixedStateProperties.size(), 1u);

    ShaderLang::PropertySheet* sheet = shader->CreatePropertySheet();
    const int32_t mode = PropertyIDForName("_Mode");
    const size_t bound = ShaderLang::PassState::kMaxDeviceStateEntries;
    std::vector<uint32_t> keys;
    // Five applies more than the bound, together with the build's entry, make bound + 6 entries,
    // so six of them have to go.
    for (size_t i = 0; i < bound + 5; ++i)
    {
        // The whole part picks the blend value and the small fraction makes each value new, so
        // every apply gets its own key. For i = 1 and i = 12 the values are 1.001 and 1.012: both
        // blend as 1, but they hash apart. The fraction must stay below 1, so this holds for i
        // under 1000.
        sheet->SetFloat(mode, static_cast<float>(i % 11) + static_cast<float>(i) * 0.001f);
        pass.ApplyPass(0, sheet, nullptr, nullptr);
        // A new entry is appended at the end, so the last key is the one this apply made.
        keys.push_back(pass.state.deviceStates.back().key);
        // The state set is the one the current value makes.
        EXPECT_EQ(m_Device->GetBlendState()->sourceState.srcBlend, i % 11) << i;
    }
    EXPECT_EQ(pass.state.deviceStates.size(), bound);
    EXPECT_EQ(pass.state.deviceStates.front().key, 0u) << "the build's entry stays";
    // The oldest of the others made room: with the build's entry, keys.size() + 1 entries were
    // made, so the first keys.size() + 1 - bound applied keys are gone.
    EXPECT_EQ(pass.state.deviceStates[1].key, keys[keys.size() + 1 - bound]);
    EXPECT_EQ(pass.state.deviceStates.back().key, keys.back());
    sheet->DropReference();
}

TEST_F(PassStateCompilation, ApplySetsStatesAndFixedFunctionValues)
{
    ShaderLang::RuntimeShader* shader =
        Build(OnePassShader("Stencil { Ref [_Ref] Comp Always Pass Replace } Color (0.5, 0.25, 1, 1) Fog { Mode Linear Range 2, 8 }",
                            "Test/Apply", "_Ref (\"r\", Float) = 3.9"));
    ASSERT_NE(shader, nullptr);
    ShaderLang::Pass& pass = FirstPass(shader);
    ShaderLang::PropertySheet* sheet = shader->CreatePropertySheet();
    const ChannelAssigns* channels = pass.ApplyPass(0, sheet, nullptr, nullptr);
    EXPECT_EQ(channels, &pass.channels) << "without a vertex program the pass's own bindings";
    // The reference is truncated like the other state values, so 3.9 is set as 3.
    EXPECT_EQ(m_Device->GetStencilRef(), 3);
    EXPECT_EQ(m_Device->GetStencilState(), pass.state.deviceStates.front().stencil);
    EXPECT_EQ(m_Device->GetFogParams().mode, kFogLinear);
    EXPECT_EQ(m_Device->GetFogParams().end, 8.0f);

    // With this switch off the second apply leaves the stencil state alone and passes on the
    // reference by itself. The single recorded call shows that the first apply, made with the
    // switch on, did not go that way.
    GetGlobalShaderState().shaderStencilEnabled = false;
    pass.ApplyPass(0, sheet, nullptr, nullptr);
    ASSERT_EQ(m_Device->stencilRefOnly.size(), 1u) << "only the reference while the loops own the stencil";
    EXPECT_EQ(m_Device->stencilRefOnly[0], 3);
    sheet->DropReference();
}

TEST(UnpackCombinerCode, SourcesModifiersOperationAndScale)
{
    const ShaderLang::UnpackedCombiner color = ShaderLang::UnpackCombinerCode(kDefaultColorCombiner);
    EXPECT_EQ(color.scale, 1);
    EXPECT_EQ(color.operation, 0);
    EXPECT_EQ(color.sources[0], 1);
    EXPECT_EQ(color.modifiers[0], 0);
    EXPECT_EQ(color.sources[1], 0);
    EXPECT_EQ(color.modifiers[1], 0);

    // The alpha default has the same two sources as the colour default and differs in the
    // modifier, which is 1 for both instead of 0.
    const ShaderLang::UnpackedCombiner alpha = ShaderLang::UnpackCombinerCode(kDefaultAlphaCombiner);
    EXPECT_EQ(alpha.sources[0], 1);
    EXPECT_EQ(alpha.modifiers[0], 1);
    EXPECT_EQ(alpha.sources[1], 0);
    EXPECT_EQ(alpha.modifiers[1], 1);

    // An interpolation: third source 2 with one-minus, operation 8 once bits 13-14 are set.
    const ShaderLang::UnpackedCombiner lerp = ShaderLang::UnpackCombinerCode(0x02018000u | (2u << 8) | (1u << 11) | (1u << 13));
    EXPECT_EQ(lerp.scale, 2);
    EXPECT_EQ(lerp.sources[2], 2);
    EXPECT_EQ(lerp.modifiers[2], 3);
    EXPECT_EQ(lerp.operation, 8);
    // The same base code with scale 1 and bits 13-14 clear gives operation 5, so it is those bits
    // that turn it into 8 above.
    EXPECT_EQ(ShaderLang::UnpackCombinerCode(0x01018000u).operation, 5);
}
} // namespace
