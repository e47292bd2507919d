#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class ChannelAssigns;
class GpuProgramParameters;
struct GpuProgramPropertyNameSet;

// Program kinds the back ends give their programs.
enum GpuProgramKind : int32_t
{
    kGpuProgramKindUnknown = -1,
    kGpuProgramKindMetalVertex = 1,
    kGpuProgramKindMetalFragment = 2,
    kGpuProgramKindGLSL = 6, // one program object for all stages
};

// Base of the back ends' GPU programs. The device owns them: DeleteGpuProgram and
// FreeGpuProgramObject destroy one through this virtual destructor.
class GpuProgram
{
public:
    GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram() = default;

    // Applies one packed value block written by GpuProgramParameters::WriteValues for this program.
    virtual void ApplyParameters(const GpuProgramParameters& parameters, const uint8_t* values) = 0;
    bool IsSupported() const { return !notSupported; }

    int32_t kind = kGpuProgramKindUnknown;
    // Set by a back end when the program cannot run on this device; the program object still exists.
    bool notSupported = false;
};

// The in/out record of one program build. The material code owns it and the property-name set;
// the program constructor fills the parameter list and the channel assignments through it.
struct GpuProgramCreationRecord
{
    GpuProgramParameters* parameters = nullptr;
    ChannelAssigns* channels = nullptr;
    GpuProgramPropertyNameSet* propertyNames = nullptr; // may be null
    const char* shaderName = nullptr;                   // may be null; only used in messages

    // A new empty list or channel record, stored here and returned. A previous one is not freed:
    // whoever took it over owns it.
    GpuProgramParameters* CreateParameters();
    ChannelAssigns* CreateChannelAssigns();
    // Forgets the list, the channels and the shader name without freeing them.
    void Clear();
    // Frees the list (with its constant buffers) and the channel record when present.
    void Destroy();
};

// Whether the current device cannot use a compiled program section: 1 when it cannot, 0 when it
// can. Decided by the section marker the text starts with.
int IsProgramSectionUnsupported(const char* text);

// Builds the program object of a compiled program section for the executing device: the GLSL
// program for a usable GLES or desktop GL section, the Metal program for a Metal section on a Metal
// device, null otherwise (with a message for an empty, an erroneous or an unknown text). The caller
// owns the result and frees it through GfxDevice::FreeGpuProgramObject; a program that the back end
// marked not supported is still returned.
GpuProgram* CreateGpuProgramFromSource(std::string_view text, GpuProgramCreationRecord& output);

// The back ends' program constructors. A creator receives the text the program is built from (for
// GLSL the text after the section marker, for Metal the whole text) and fills the record.
using GpuProgramSourceCreator = GpuProgram* (*)(std::string_view source, GpuProgramCreationRecord& output);
void SetGlslGpuProgramCreator(GpuProgramSourceCreator creator);
void SetMetalGpuProgramCreator(GpuProgramSourceCreator creator);

// The concatenated bodies of every "#ifdef <name>" block of a GLSL text (nested #if ... #endif
// pairs stay inside their block). When rest is given it receives the text outside those blocks.
std::string ExtractDefineBlocks(const char* name, std::string_view text, std::string* rest);
