// The graphics device and the scripts reach the shader layer through entries the start-up pass
// installs; left empty they would answer defaults for every property, silently.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxPatchLists.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyFromScriptString.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Shaders/ShaderTestSupport.h"

TEST(ShaderWiring, StartUpConnectsTheShaderLayer)
{
    EXPECT_TRUE(IsPropertyNameRegistryReady());
    ASSERT_NE(GetGlobalShaderStatePtr(), nullptr);
    EXPECT_EQ(GetGlobalMaximumShaderLOD(), 2147483647);
    EXPECT_EQ(GetShaderKeywordCount() >= kBuiltinShaderKeywordCount, true);

    // Programs register their parameter names with the registry, scripts too.
    const int32_t id = GpuProgramPropertyID("_WiringProbe");
    EXPECT_EQ(id, PropertyIDForName("_WiringProbe"));
    const std::string name = "_WiringProbe";
    EXPECT_EQ(ShaderPropertyFromScriptString(&name), id);

    // The device reads values through the sheets: a program's value comes from the global sheet
    // and is patched at replay with the sheet's value as source.
    ScopedShaderTestDevice device;
    GetGlobalShaderState().globalSheet.SetFloat(id, 6.5f);
    GpuProgramParameters params;
    params.AddVectorParam("_WiringProbe", 0, kShaderParamFloat, 1, -1, nullptr);
    std::vector<uint8_t> block(static_cast<size_t>(params.GetValuesSize()));
    GfxPatchLists patches;
    params.WriteValues(nullptr, nullptr, block.data(), block.data(), &patches, nullptr);
    float value = 0.0f;
    std::memcpy(&value, block.data(), sizeof(value));
    EXPECT_EQ(value, 6.5f);
    ASSERT_EQ(patches.floats.size(), 1u);
    EXPECT_NE(patches.floats[0].source, nullptr);
}

TEST(ShaderWiring, StartUpCreatesTheShaderTagRegistry)
{
    // Looking a name up would create the registry on demand; reading an id back does not.
    EXPECT_EQ(ShaderTagIDToName(kShaderTagLightMode), "LIGHTMODE");
    EXPECT_EQ(ShaderTagIDToName(11), "SHADOWSUPPORT");
}
