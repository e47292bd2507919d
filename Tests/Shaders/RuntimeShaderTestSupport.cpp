/*
 * Builds the world the run-time shader tests run in and takes it down again. SetUp installs a
 * recording device, a fake program builder, persistence hooks and a name map in process-wide
 * slots, Build and MakeShader turn shader text into objects inside that world, and TearDown
 * empties the slots in an order that leaves none pointing at a destroyed object. Graphics caps are
 * reset for each test, so a test changes them after SetUp and before it builds.
 */
#include "Tests/Shaders/RuntimeShaderTestSupport.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/BuiltinShaderTestFile.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_CGProgram();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_PreloadData();
void RegisterNativeClass_Material();
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_Font();
void RegisterNativeClass_Mesh();

// The extern declaration in the header gives this constant external linkage; const alone would
// keep it private to this file.
const char* const kTestErrorShaderText = R"(Shader "Hidden/InternalErrorShader" {
SubShader { Pass {
    Program "vp" { SubProgram { "errorvp" } }
    Program "fp" { SubProgram { "errorfp" } }
} } })";

namespace
{
// Grows for the whole process and is not reset by SetUp, so a test should compare the count before
// and after.
int g_FakeShaderProgramBuilds = 0;

GpuProgram* FakeShaderProgramSplitter(std::string_view text, GpuProgramCreationRecord&)
{
    // Counted before the text is looked at, so a request that yields null counts too.
    ++g_FakeShaderProgramBuilds;
    if (text.substr(0, 4) == "null")
        return nullptr;
    auto* program = new FakeShaderGpuProgram(std::string(text));
    // The prefix and the "glsl" search are independent: "bad glsl" gives an unsupported program of
    // GLSL kind.
    program->notSupported = text.substr(0, 3) == "bad";
    if (text.find("glsl") != std::string_view::npos)
        program->kind = kGpuProgramKindGLSL;
    return program;
}

// The built-in resource file as the shader tests see it: every entry has an instance ID, and only
// the error shader can be loaded.
BuiltinShaderTestFile g_ShaderTestBuiltinFile{"Internal-ErrorShader.shader", kTestErrorShaderText, 400000};
} // namespace

int FakeShaderProgramBuilds() { return g_FakeShaderProgramBuilds; }

void ProgramRecordingDevice::SetProgramsFromRecording(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const[kShaderStageCount],
                                                      const uint8_t* const[kShaderStageCount])
{
    // Every stage is overwritten, so a stage bound as null clears the earlier program. Only
    // pointers are kept, not ownership, and the count goes up once per call, not per stage.
    for (int i = 0; i < kShaderStageCount; ++i)
        bound[i] = programs[i];
    ++bindCount;
}

void EnsureShaderTestClasses()
{
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                            &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_CGProgram, &RegisterNativeClass_Material,
                            &RegisterNativeClass_PlayerSettings, &RegisterNativeClass_Texture, &RegisterNativeClass_Texture2D,
                            &RegisterNativeClass_PreloadData, &RegisterNativeClass_Font, &RegisterNativeClass_Mesh});
}

void ShaderRuntimeTest::SetUp()
{
    EnsureShaderTestClasses();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Reset comes first so that caps changed by an earlier test cannot leak in; the values below
    // are then the same for each test.
    caps.Reset();
    caps.maxTextureUnits = 8;
    caps.hasRenderTextures = true;
    caps.imageEffectCount = 1;
    caps.hasSeparateAlphaBlend = true;
    caps.hasFullBlendFactors = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = true;
    m_Device = std::make_unique<ProgramRecordingDevice>();
    SetGfxDevice(m_Device.get());
    SetGpuProgramSourceSplitter(&FakeShaderProgramSplitter);
    GetGlobalShaderState().globalKeywords.Reset();
    GetGlobalShaderState().shaderStencilEnabled = true;

    SetPersistenceHooks(&g_ShaderTestBuiltinFile);
    DefaultResourceTable& table = GetDefaultResourceTable();
    // The table lasts for the process, so it is filled only when still empty.
    if (table.GetEntries().empty())
        table.RegisterBuiltins();

    m_Mapper = static_cast<ScriptMapper*>(ProduceObject(ClassIDs::ScriptMapper, 0, kMemDefault, kCreateObjectDefault));
    SetGlobalManager(kScriptMapperSlot, m_Mapper);
}

void ShaderRuntimeTest::TearDown()
{
    // The run-time shaders are freed first, while the device and the object model they were built
    // with still exist.
    m_Built.clear();
    ForgetGrabTextures();
    SetGrabPassBackend(nullptr);
    Shader::ProcessPendingChanges();
    // The slot is cleared before the live objects are destroyed, because the name map is one of
    // them and the slot would dangle.
    SetGlobalManager(kScriptMapperSlot, nullptr);
    DestroyAllLiveObjects();
    // The shared default goes with the error shader; the globals come back for the next test.
    Shader::ReleaseDefaultShader();
    InitializeShaderLangGlobals();
    SetPersistenceHooks(nullptr);
    SetGpuProgramSourceSplitter(nullptr);
    // The global pointer is cleared before the device it points to is freed.
    SetGfxDevice(nullptr);
    m_Device.reset();
    GetGraphicsCaps().Reset();
    GetGlobalShaderState().globalKeywords.Reset();
    // A test may take the stencil from the shaders as the deferred loops do; the next draws own it again.
    GetGlobalShaderState().shaderStencilEnabled = true;
}

ShaderLang::RuntimeShader* ShaderRuntimeTest::Build(const std::string& text)
{
    ShaderLang::ParserShader* tree = nullptr;
    ShaderLang::RuntimeShader* shader =
        BuildRuntimeShader(text.data(), text.size(), m_Dependencies, false, &tree, m_Errors, m_Device->GetRenderer(), nullptr);
    // The parse tree belongs to the caller even when the build fails; deleting null does nothing.
    delete tree;
    if (shader != nullptr)
    {
        // Chosen here so that callers can read the choice at once. A test that changes the maximum
        // LOD afterwards has to call this again.
        shader->ChooseSubShaders();
        // The test owns the shader from here on, so the returned pointer is valid until TearDown.
        m_Built.emplace_back(shader);
    }
    return shader;
}

Shader* ShaderRuntimeTest::MakeShader(const std::string& text, bool registerName)
{
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    shader->SetScript(text);
    // Must follow SetScript, since the name comes from the parsed text.
    if (registerName)
        m_Mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), shader->GetName());
    return shader;
}

std::vector<std::string> ShaderRuntimeTest::ErrorMessages() const
{
    std::vector<std::string> messages;
    for (const ShaderError& error : m_Errors.GetErrors())
        messages.push_back(error.message);
    return messages;
}

std::string OnePassShader(const std::string& passText, const std::string& name, const std::string& properties)
{
    // The parts are pasted in unescaped: "Blend One One" with the default name becomes a shader
    // "Test/Pass" with empty properties and one pass holding that blend command.
    return "Shader \"" + name + "\" { Properties { " + properties + " } SubShader { Pass { " + passText + " } } }";
}
