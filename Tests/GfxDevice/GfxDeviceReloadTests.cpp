#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// Serves only as a recognisable address: the tests compare the returned pointer with it and never
// apply parameters.
class MarkerProgram : public GpuProgram
{
public:
    void ApplyParameters(const GpuProgramParameters&, const uint8_t*) override {}
};

// The text is copied into a string because the view handed to the splitter need not outlive the
// call. The record is kept as a pointer, to prove that the caller's own object was passed on and
// not a copy.
struct SplitterCall
{
    std::string text;
    const GpuProgramCreationRecord* record = nullptr;
    int calls = 0;
};
SplitterCall g_SplitterCall;
MarkerProgram* g_SplitterResult = nullptr;

GpuProgram* RecordingSplitter(std::string_view text, GpuProgramCreationRecord& output)
{
    g_SplitterCall.text.assign(text);
    g_SplitterCall.record = &output;
    ++g_SplitterCall.calls;
    return g_SplitterResult;
}

TEST(GfxDeviceBase, ProgramSourcesGoToTheSplitterWithTheCreationRecord)
{
    NullGfxDevice device;
    GpuProgramCreationRecord record;
    {
        // Nothing installed: the engine's own splitter answers (it reports an empty text).
        LogCapture log;
        EXPECT_EQ(device.BuildGpuProgramFromSource("", 0, record), nullptr);
        EXPECT_TRUE(log.Contains("GpuProgram creation error: empty shader string"));
    }

    // Lives on the stack, so g_SplitterResult must be cleared before the test returns; the device
    // hands the pointer back without owning it here.
    MarkerProgram program;
    g_SplitterResult = &program;
    g_SplitterCall = SplitterCall();
    SetGpuProgramSourceSplitter(&RecordingSplitter);
    // The length bounds the text: what follows is not part of the source.
    EXPECT_EQ(device.BuildGpuProgramFromSource("!!GLES3 void main(){}trailing", 21, record), &program);
    EXPECT_EQ(g_SplitterCall.text, "!!GLES3 void main(){}");
    EXPECT_EQ(g_SplitterCall.record, &record);
    // A null source counts as empty text even with a length of 5. The length must not be trusted
    // on its own, since a five-character view over null would be read by the splitter's assign.
    EXPECT_EQ(device.BuildGpuProgramFromSource(nullptr, 5, record), &program);
    EXPECT_EQ(g_SplitterCall.text, "");
    EXPECT_EQ(g_SplitterCall.calls, 2);
    SetGpuProgramSourceSplitter(nullptr);
    g_SplitterResult = nullptr;

    LogCapture log;
    EXPECT_EQ(device.BuildGpuProgramFromSource("", 0, record), nullptr);
    EXPECT_TRUE(log.Contains("GpuProgram creation error: empty shader string")) << "null puts the engine's splitter back";
}

// Collects the calls in sequence, so comparing the whole vector checks both which services ran and
// their order.
std::vector<std::string> g_Reloads;
void ReuploadTextures() { g_Reloads.push_back("textures"); }
void ReloadShaders() { g_Reloads.push_back("shaders"); }
void RecreateRenderTextures() { g_Reloads.push_back("render textures"); }

TEST(GfxDeviceBase, ReloadingResourcesRunsTheFlaggedServicesInOrder)
{
    NullGfxDevice device;
    GraphicsResourceReloaders reloaders;
    reloaders.reuploadAllTextures = &ReuploadTextures;
    reloaders.reloadAllShaders = &ReloadShaders;
    reloaders.recreateAllRenderTextures = &RecreateRenderTextures;
    SetGraphicsResourceReloaders(reloaders);
    struct Case
    {
        uint32_t flags;
        std::vector<std::string> expected;
    };
    // Bit 4 selects textures, bit 2 shaders and bit 1 render textures. Flags 5 are 4 + 1, so
    // shaders are skipped and the other two keep their relative order.
    const Case cases[] = {
        {7, {"textures", "shaders", "render textures"}},
        {1, {"render textures"}},
        {2, {"shaders"}},
        {4, {"textures"}},
        {5, {"textures", "render textures"}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        g_Reloads.clear();
        device.ReloadGraphicsResources(c.flags);
        EXPECT_EQ(g_Reloads, c.expected) << c.flags;
    }

    // A service nobody installed is reported instead of skipped in silence.
    SetGraphicsResourceReloaders(GraphicsResourceReloaders());
    LogCapture log;
    device.ReloadGraphicsResources(kReloadAllGraphicsResources);
    // One message for each of the three missing services: a missing first one must not stop the
    // later ones from being tried.
    EXPECT_EQ(log.Messages().size(), 3u);
    EXPECT_TRUE(log.Contains("cannot reload shaders"));
}
} // namespace
