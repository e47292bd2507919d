// The terrain, tree and detail renderers' property names: registered before start-up, answered by it,
// the names new to the registry numbered set by set in their order.
#include <gtest/gtest.h>

#include "Runtime/Renderers/NatureRendererPropertyNames.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

TEST(NatureRendererPropertyNames, StartUpAnswersEverySetInItsOrder)
{
    ASSERT_TRUE(IsPropertyNameRegistryReady());
    const int expectedCounts[kNatureRendererPropertySetCount] = {1, 8, 27, 2, 1, 8};
    for (int set = 0; set < kNatureRendererPropertySetCount; ++set)
    {
        const NatureRendererProperties properties = GetNatureRendererProperties(NatureRendererPropertySet(set));
        ASSERT_EQ(properties.count, expectedCounts[set]) << "set " << set;
        for (int i = 0; i < properties.count; ++i)
        {
            SCOPED_TRACE(properties.names[i]);
            EXPECT_NE(properties.ids[i], -1) << "answered at start-up";
            EXPECT_EQ(properties.ids[i], PropertyIDForName(properties.names[i]));
            EXPECT_STREQ(GetPropertyName(properties.ids[i]), properties.names[i]);
        }
    }

    // The splat maps' "_Splat0" to "_Smoothness3" and the tree lights are new to the registry: one id
    // after the other, the tree lights after the splat maps.
    const NatureRendererProperties splat = GetNatureRendererProperties(kNatureTerrainSplatProperties);
    ASSERT_STREQ(splat.names[6], "_Splat0");
    ASSERT_STREQ(splat.names[25], "_Smoothness3");
    for (int i = 6; i < 25; ++i)
        EXPECT_EQ(splat.ids[i + 1], splat.ids[i] + 1) << splat.names[i + 1];
    const NatureRendererProperties lights = GetNatureRendererProperties(kNatureTerrainTreeLightProperties);
    for (int i = 0; i + 1 < lights.count; ++i)
        EXPECT_EQ(lights.ids[i + 1], lights.ids[i] + 1) << lights.names[i + 1];
    EXPECT_GT(lights.ids[0], splat.ids[25]);
    // A name registered twice has one id.
    EXPECT_EQ(GetNatureRendererProperties(kNatureTreeWindQualityProperties).ids[0], GetNatureRendererProperties(kNatureTreeWindProperties).ids[1]);
    EXPECT_EQ(GetNatureRendererProperties(NatureRendererPropertySet(kNatureRendererPropertySetCount)).count, 0);
}
