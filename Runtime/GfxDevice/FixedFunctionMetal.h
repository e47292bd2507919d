#pragma once
#include <string>

#include "Runtime/GfxDevice/FixedFunctionKey.h"

class GpuProgramParameters;

// The Metal shading-language text of the fixed-function emulation programs: a vertex function
// "ffpMtlVProgMain" and a fragment function "ffpMtlFShaderMain", each with its input, output and
// uniform structures. The uniforms are filled from the device's built-in values through the two
// shared parameter lists.

// Both functions in one text, compiled into one library.
std::string GenerateFixedFunctionMetalSource(const FixedFunctionKey& key);
std::string GenerateFixedFunctionMetalVertex(const FixedFunctionKey& key);
std::string GenerateFixedFunctionMetalFragment(const FixedFunctionKey& key);

// The vertex list (one constant buffer "ffpMtlVProgUniform" of 912 bytes) and the fragment list
// ("ffpMtlFShaderUniform", 80 bytes), made ready.
void BuildFixedFunctionMetalParameters(GpuProgramParameters& vertex, GpuProgramParameters& fragment);

// One combiner line and one argument, as their GLSL twins with the Metal spellings.
void EmitCombinerMetal(std::string& out, int stage, uint32_t combiner, int channel);
void EmitCombinerArgumentMetal(std::string& out, int stage, int channel, int operand, int source);

// Whether a stage's combiners read its texture, and whether the vertex colour reaches the shader.
bool FixedFunctionMetalStageSamples(const FixedFunctionKey& key, int stage);
bool FixedFunctionMetalUsesVertexColor(const FixedFunctionKey& key);
