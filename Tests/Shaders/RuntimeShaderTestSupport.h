#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/BuildRuntimeShader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Tests/Support/LogCapture.h"

class Shader;
class ScriptMapper;

// A program the fake builder makes from a program text: "null..." builds nothing, "bad..." builds a
// program that is not supported, a text containing "glsl" gives a GLSL-kind program.
class FakeShaderGpuProgram final : public GpuProgram
{
public:
    explicit FakeShaderGpuProgram(std::string text) : source(std::move(text)) {}
    void ApplyParameters(const GpuProgramParameters&, const uint8_t*) override {}
    std::string source;
};
// How many programs the fake builder was asked for.
int FakeShaderProgramBuilds();

// A null device that keeps the programs it was last asked to bind, by device stage.
class ProgramRecordingDevice final : public NullGfxDevice
{
public:
    void SetProgramsFromRecording(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const parameters[kShaderStageCount],
                                  const uint8_t* const values[kShaderStageCount]) override;
    void SetStencilRefMask(int mask) override
    {
        stencilRefOnly.push_back(mask);
        NullGfxDevice::SetStencilRefMask(mask);
    }

    GpuProgram* bound[kShaderStageCount] = {};
    int bindCount = 0;
    std::vector<int> stencilRefOnly;
};

// The classes every shader test program registers, once per process: the object model's own, the
// shader classes, the name map, textures and the shared assets' preload list.
void EnsureShaderTestClasses();

// The shader tests' world: a recording null device with settable caps, the fake program builder, the
// object model with the shader classes, a name map in its manager slot and a built-in file that
// holds the error shader. The log is captured.
class ShaderRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a run-time shader from the text (owned by the test); null when the build gives none.
    ShaderLang::RuntimeShader* Build(const std::string& text);
    // A live shader asset parsed from the text, registered in the name map under its parsed name.
    Shader* MakeShader(const std::string& text, bool registerName = true);
    bool Printed(const std::string& text) const { return m_Log.printed.find(text) != std::string::npos; }
    size_t Reported(const std::string& text) const { return m_Log.Count(text); }
    std::vector<std::string> ErrorMessages() const;

    std::unique_ptr<ProgramRecordingDevice> m_Device;
    ScriptMapper* m_Mapper = nullptr;
    ShaderErrors m_Errors;
    ShaderDependencyList m_Dependencies;
    std::vector<std::unique_ptr<ShaderLang::RuntimeShader>> m_Built;
    LogCapture m_Log;
};

// The text of the built-in error shader the tests' built-in file holds.
extern const char* const kTestErrorShaderText;
// A shader with one pass holding the pass text.
std::string OnePassShader(const std::string& passText, const std::string& name = "Test/Pass", const std::string& properties = "");
