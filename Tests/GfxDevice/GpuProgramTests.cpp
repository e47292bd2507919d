/*
 * Checks which program sections a device accepts, what text reaches the program constructor, what
 * is logged when creation fails, and how stage blocks are cut out of GLSL text. The
 * ProgramSections fixture sends log and console output to g_SectionLog and installs
 * CreateTestProgram for GLSL and Metal alike, so the created program tells what text it was given.
 * A test calls UseDevice before it creates anything, except the one about having no device. The
 * ExtractDefineBlocks tests work on plain strings and need no fixture.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
struct SectionLogEntry
{
    std::string text;
    int logType; // -1 for plain console output
};
// Log messages and console prints share one list, so tests can check their order as well as their
// text.
std::vector<SectionLogEntry> g_SectionLog;

void SectionListen(const std::string& message, const std::string&, int logType) { g_SectionLog.push_back({message, logType}); }
// Plain output is recorded with type -1 to tell it from the listener's entries; prints of other
// levels are dropped.
int SectionPrint(int level, const char* format, va_list args)
{
    if (level == kConsoleLevelPlain)
        g_SectionLog.push_back({FormatToStringV(format, args), -1});
    return 0;
}

class TestProgram : public GpuProgram
{
public:
    explicit TestProgram(std::string source) : m_Source(std::move(source)) { kind = kGpuProgramKindGLSL; }
    void ApplyParameters(const GpuProgramParameters&, const uint8_t*) override {}
    const std::string& Source() const { return m_Source; }

private:
    std::string m_Source;
};

std::vector<std::string> g_CreatedFrom;
// Allocates both parts of the record, which the caller then has to free with Destroy or take over.
// A text containing "unsupported" still yields a program, marked as not supported, so that this
// case can be told from a null result.
GpuProgram* CreateTestProgram(std::string_view source, GpuProgramCreationRecord& output)
{
    g_CreatedFrom.emplace_back(source);
    output.CreateParameters();
    output.CreateChannelAssigns();
    TestProgram* program = new TestProgram(std::string(source));
    program->notSupported = source.find("unsupported") != std::string_view::npos;
    return program;
}

// A device of the given renderer and GLES level, with program constructors that record their input.
class ProgramSections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SectionLog.clear();
        g_CreatedFrom.clear();
        SetLogListener(&SectionListen);
        SetPrintHook(&SectionPrint);
        SetGlslGpuProgramCreator(&CreateTestProgram);
        SetMetalGpuProgramCreator(&CreateTestProgram);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        m_Device.reset();
        // The caps are global and outlive the device; without this the compatibility flags set by
        // one test would reach the next.
        GetGraphicsCaps().gles = GraphicsCapsGLES();
        SetGlslGpuProgramCreator(nullptr);
        SetMetalGpuProgramCreator(nullptr);
        SetPrintHook(nullptr);
        SetLogListener(nullptr);
    }
    void UseDevice(GfxDeviceRenderer renderer, int level)
    {
        SetGfxDevice(nullptr);
        m_Device = std::make_unique<NullGfxDevice>(renderer);
        SetGfxDevice(m_Device.get());
        // A fresh struct drops flags left from an earlier call, so a table row starts with its
        // level alone. Flags a test needs must be set after UseDevice.
        GetGraphicsCaps().gles = GraphicsCapsGLES();
        GetGraphicsCaps().gles.level = level;
    }
    // Creates, checks and frees; returns the text the constructor was given, or "<null>".
    std::string Create(std::string_view text)
    {
        GpuProgramCreationRecord record;
        GpuProgram* program = CreateGpuProgramFromSource(text, record);
        // The cast holds because the fixture installs CreateTestProgram as the constructor for
        // both kinds. The text is copied out before the program is deleted; the record is
        // destroyed on its own, also after a null result.
        std::string result = program == nullptr ? "<null>" : static_cast<TestProgram*>(program)->Source();
        delete program;
        record.Destroy();
        return result;
    }

    std::unique_ptr<NullGfxDevice> m_Device;
};

// The function answers 1 for a refused section and 0 for a usable one, so an expected 0 means the
// device takes the text. The rows sit on both sides of a limit: "!!GLES31AEP" is refused at level
// 3 and taken at 4, "!!GL4x" is refused at 11 and taken at 12.
TEST_F(ProgramSections, UsabilityFollowsTheDeviceLevel)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int level;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        // ES 3.0 takes ES 3 sections only, ES 2.0 the reverse.
        {kGfxRendererOpenGLES3x, 2, "!!GLES\nvoid main(){}", 1},
        {kGfxRendererOpenGLES3x, 2, "!!GLES3\nvoid main(){}", 0},
        {kGfxRendererOpenGLES20, 1, "!!GLES\nvoid main(){}", 0},
        {kGfxRendererOpenGLES20, 1, "!!GLES3\nvoid main(){}", 1},
        // The longer marker wins: "!!GLES31" is never taken for "!!GLES3".
        {kGfxRendererOpenGLES3x, 2, "!!GLES31\n", 1},
        {kGfxRendererOpenGLES3x, 3, "!!GLES31\n", 0},
        {kGfxRendererOpenGLES3x, 3, "!!GLES31AEP\n", 1},
        {kGfxRendererOpenGLES3x, 4, "!!GLES31AEP\n", 0},
        {kGfxRendererOpenGLES3x, 5, "!!GLES3", 0},
        // Desktop levels.
        {kGfxRendererOpenGLCore, 7, "!!GL3x", 0},
        {kGfxRendererOpenGLCore, 6, "!!GL3x", 1},
        {kGfxRendererOpenGLCore, 11, "!!GL4x", 1},
        {kGfxRendererOpenGLCore, 12, "!!GL4x", 0},
        {kGfxRendererOpenGLCore, 1, "!!GL2x", 0}, // not a marker to this test
        // Other APIs and retired formats.
        {kGfxRendererOpenGLES3x, 2, "!!GLSL", 1},
        {kGfxRendererOpenGLES3x, 2, "vs_3_0", 1},
        {kGfxRendererOpenGLES3x, 2, "ps_4_0_level_9_1", 1},
        {kGfxRendererOpenGLES3x, 2, "sce_fp_psp2", 1},
        {kGfxRendererOpenGLES3x, 2, "!!ARBfp1.0", 1},
        {kGfxRendererOpenGLES3x, 2, "3.0-!!ARBvp1.0", 1},
        {kGfxRendererOpenGLES3x, 2, "agal_vs", 0},
        {kGfxRendererOpenGLES3x, 2, "metal_vs", 1},
        {kGfxRendererMetal, 0, "metal_fs", 0},
        {kGfxRendererMetal, 2, "!!GLES3", 1},
        {kGfxRendererOpenGLES3x, 2, "anything else", 0},
        {kGfxRendererOpenGLES3x, 2, "!!GLE", 0}, // shorter than every marker
        // Without an API device every text is accepted.
        {kGfxRendererNone, 0, "!!GLSL", 0},
        {kGfxRendererNone, 0, "vs_2_0", 0},
        {kGfxRendererNone, 0, "metal_vs", 0},
    };
    for (const Case& c : cases)
    {
        UseDevice(c.renderer, c.level);
        EXPECT_EQ(IsProgramSectionUnsupported(c.text), c.expected) << c.text << " renderer " << c.renderer << " level " << c.level;
    }
}

// A desktop device refuses ES sections until a flag opens them. The ES 3 flag is enough for
// "!!GLES3"; the ES 3.1 flag also covers the AEP marker. Usability and creation are checked side
// by side because they differ for "!!GLES".
TEST_F(ProgramSections, CompatibilityFlagsOpenSectionsToDesktopDevices)
{
    UseDevice(kGfxRendererOpenGLCore, 9);
    EXPECT_EQ(IsProgramSectionUnsupported("!!GLES3"), 1);
    EXPECT_EQ(IsProgramSectionUnsupported("!!GLES31"), 1);
    GetGraphicsCaps().gles.hasES3Compatibility = true;
    EXPECT_EQ(IsProgramSectionUnsupported("!!GLES3"), 0);
    EXPECT_EQ(Create("!!GLES3body"), "body");
    GetGraphicsCaps().gles.hasES31Compatibility = true;
    EXPECT_EQ(IsProgramSectionUnsupported("!!GLES31AEP"), 0);
    EXPECT_EQ(Create("!!GLES31AEPbody"), "body");

    // The ES 2.0 flag serves creation only; the usability test keeps "!!GLES" for level 1.
    GetGraphicsCaps().gles.hasES2Compatibility = true;
    EXPECT_EQ(IsProgramSectionUnsupported("!!GLES"), 1);
    EXPECT_EQ(Create("!!GLESbody"), "body");
}

// The marker is cut off and the rest passed on unchanged: "!!GLES31AEPx" gives "x", not "AEPx",
// and "!!GL2xy" gives "y" because the marker includes the first x. Metal text keeps its prefix and
// is handed on whole.
TEST_F(ProgramSections, CreationHandsOnTheTextAfterTheMarker)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int level;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, 2, "!!GLES3#ifdef VERTEX", "#ifdef VERTEX"},
        {kGfxRendererOpenGLES3x, 2, "!!GLES#ifdef VERTEX", "<null>"},
        {kGfxRendererOpenGLES20, 1, "!!GLES#ifdef VERTEX", "#ifdef VERTEX"},
        {kGfxRendererOpenGLES20, 1, "!!GLES3#ifdef VERTEX", "<null>"},
        {kGfxRendererOpenGLES3x, 4, "!!GLES31AEPx", "x"},
        {kGfxRendererOpenGLES3x, 3, "!!GLES31x", "x"},
        {kGfxRendererOpenGLCore, 7, "!!GL2xy", "y"},
        {kGfxRendererOpenGLCore, 7, "!!GL3xy", "y"},
        {kGfxRendererOpenGLCore, 7, "!!GL4xy", "<null>"},
        {kGfxRendererMetal, 2, "!!GLES3x", "<null>"},
        {kGfxRendererOpenGLES3x, 2, "!!GLSLx", "<null>"},
        {kGfxRendererOpenGLES3x, 2, "vs_dx11", "<null>"},
        {kGfxRendererOpenGLES3x, 2, "agal_ps", "<null>"},
        {kGfxRendererOpenGLES3x, 2, "metal_vs main", "<null>"},
        {kGfxRendererMetal, 0, "metal_vs main", "metal_vs main"},
    };
    for (const Case& c : cases)
    {
        UseDevice(c.renderer, c.level);
        EXPECT_EQ(Create(c.text), c.expected) << c.text;
    }
    // The log collects over all rows. front() is evaluated only when the check fails, and then the
    // log has an entry.
    EXPECT_TRUE(g_SectionLog.empty()) << "known markers fail without a message: " << g_SectionLog.front().text;
}

TEST_F(ProgramSections, CreationFillsTheRecordAndKeepsUnsupportedPrograms)
{
    UseDevice(kGfxRendererOpenGLES3x, 2);
    GpuProgramCreationRecord record;
    GpuProgramPropertyNameSet names;
    record.propertyNames = &names;
    GpuProgram* program = CreateGpuProgramFromSource("!!GLES3 unsupported", record);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(program->kind, kGpuProgramKindGLSL);
    ASSERT_NE(record.parameters, nullptr);
    ASSERT_NE(record.channels, nullptr);
    EXPECT_EQ(record.parameters->GetValuesSize(), 0);
    EXPECT_TRUE(record.channels->IsEmpty());
    // The program does not own the record's parameters and channels, so they are still there after
    // this delete.
    delete program;

    // Clear forgets what another owner took over; Destroy then frees nothing.
    GpuProgramParameters* parameters = record.parameters;
    ChannelAssigns* channels = record.channels;
    // Clear drops the pointers without freeing, so they are copied out first and deleted by hand
    // below.
    record.Clear();
    EXPECT_EQ(record.parameters, nullptr);
    EXPECT_EQ(record.channels, nullptr);
    EXPECT_EQ(record.propertyNames, &names) << "the name set is the shader's and stays";
    delete parameters;
    delete channels;
    record.Destroy(); // nothing left to free
}

// Five failures leave five entries in call order. An "!!error" section goes to the plain console
// and an empty text has its own warning. The others quote at most the first ten characters:
// "0123456789ABCDEF" is cut to "0123456789", while "abcd" appears in full.
TEST_F(ProgramSections, FailedCreationsReportTheirText)
{
    UseDevice(kGfxRendererOpenGLES3x, 2);
    EXPECT_EQ(Create("!!error"), "<null>");
    EXPECT_EQ(Create(""), "<null>");
    EXPECT_EQ(Create("abcd"), "<null>");
    EXPECT_EQ(Create("0123456789ABCDEF"), "<null>");
    EXPECT_EQ(Create("!!ARBvp1.0 code"), "<null>");
    ASSERT_EQ(g_SectionLog.size(), 5u);
    EXPECT_EQ(g_SectionLog[0].text, "Shader had programs with errors, disabling subshader\n");
    EXPECT_EQ(g_SectionLog[0].logType, -1);
    EXPECT_EQ(g_SectionLog[1].text, "GpuProgram creation error: empty shader string");
    EXPECT_EQ(g_SectionLog[1].logType, kLogTypeWarning);
    EXPECT_EQ(g_SectionLog[2].text, "Failed to create a shader variant (starts with 'abcd'). You probably have precompiled "
                                    "shader asset from an old Quarn version.");
    EXPECT_EQ(g_SectionLog[2].logType, kLogTypeWarning);
    EXPECT_NE(g_SectionLog[3].text.find("(starts with '0123456789')"), std::string::npos);
    EXPECT_NE(g_SectionLog[4].text.find("(starts with '!!ARBvp1.0')"), std::string::npos);
}

// The section suits the device, so the missing constructor is the sole reason for the null result.
// That is logged as an error, unlike the silent refusal of a marker meant for another device.
TEST_F(ProgramSections, UsableSectionWithoutAConstructorIsAnError)
{
    SetGlslGpuProgramCreator(nullptr);
    UseDevice(kGfxRendererOpenGLES3x, 2);
    EXPECT_EQ(Create("!!GLES3 code"), "<null>");
    ASSERT_EQ(g_SectionLog.size(), 1u);
    EXPECT_EQ(g_SectionLog[0].logType, kLogTypeError);
    EXPECT_NE(g_SectionLog[0].text.find("GLSL"), std::string::npos);
}

// No UseDevice call comes first, so there is no current device. The usability test then accepts
// even "!!GLSL", but creation gives up before it reaches the constructor, as the empty
// g_CreatedFrom shows.
TEST_F(ProgramSections, WithoutADeviceNothingIsCreated)
{
    EXPECT_EQ(IsProgramSectionUnsupported("!!GLSL"), 0);
    EXPECT_EQ(Create("!!GLES3 code"), "<null>");
    EXPECT_TRUE(g_CreatedFrom.empty());
}

// Tag and input text, then the expected results: the joined contents of the tag's blocks and the
// text left once they are cut out.
struct DefineBlockCase
{
    const char* name;
    const char* text;
    const char* body;
    const char* rest;
};

// A body runs from right after the tag to right before the closing #endif, so it keeps the white
// space behind the tag. In the two-block case "\nf1\n" and "\tf2\n" join to "\nf1\n\tf2\n", while
// a, b and c stay in the rest.
TEST(ExtractDefineBlocks, CutsStageBlocksOutOfTheText)
{
    const DefineBlockCase cases[] = {
        // The character after the tag must be white space.
        {"VERTEX", "#ifdef VERTEXX\na\n#endif\n", "", "#ifdef VERTEXX\na\n#endif\n"},
        // Inner #if ... #endif pairs stay in the body; the block ends at the second #endif.
        {"VERTEX", "pre\n#ifdef VERTEX\nv1\n#if A\nx\n#endif\nv2\n#endif\npost\n", "\nv1\n#if A\nx\n#endif\nv2\n", "pre\npost\n"},
        {"VERTEX", "common\n", "", "common\n"},
        // Two blocks: bodies are joined, the line break after each #endif is dropped from the rest.
        {"FRAGMENT", "a\n#ifdef FRAGMENT\nf1\n#endif\nb\n#ifdef FRAGMENT\tf2\n#endif\nc", "\nf1\n\tf2\n", "a\nb\nc"},
        // An unterminated block is left in place.
        {"VERTEX", "x\n#ifdef VERTEX\nv\n", "", "x\n#ifdef VERTEX\nv\n"},
        // The text ends right after the closing #endif.
        {"VERTEX", "#ifdef VERTEX v #endif", " v ", ""},
        {"VERTEX", "#ifdef VERTEX", "", "#ifdef VERTEX"},
        {"VERTEX", "", "", ""},
    };
    for (const DefineBlockCase& c : cases)
    {
        // Starts non-empty to show that the old content is replaced, even when the input text is
        // empty.
        std::string rest = "stale";
        EXPECT_EQ(ExtractDefineBlocks(c.name, c.text, &rest), c.body) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
        EXPECT_EQ(ExtractDefineBlocks(c.name, c.text, nullptr), c.body) << c.text;
    }
}

// The second call works on what the first one left, so the order of the calls matters for the
// intermediate text. The version line belongs to neither block and is all that remains after both
// cuts.
TEST(ExtractDefineBlocks, StagesPeelOffOneAfterAnother)
{
    const std::string text = "#version 300 es\n"
                             "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\nout lowp vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    std::string afterVertex, afterFragment;
    const std::string vertex = ExtractDefineBlocks("VERTEX", text, &afterVertex);
    const std::string fragment = ExtractDefineBlocks("FRAGMENT", afterVertex, &afterFragment);
    EXPECT_EQ(vertex, "\nvoid main() { gl_Position = vec4(0.0); }\n");
    EXPECT_EQ(fragment, "\nout lowp vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    EXPECT_EQ(afterFragment, "#version 300 es\n");
}
} // namespace
