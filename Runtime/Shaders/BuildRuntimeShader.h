#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/RuntimeShader.h"

class Shader;
class ShaderErrors;

// Parses a shader text and builds its run-time shader: the default property sheet, the subshaders
// with their passes (borrowed passes and grab passes included), the programs with their variants,
// the fallback's subshaders, and the pruning of what the device cannot draw. Null when the text does
// not parse, leaves an error, or no subshader remains. The parse tree comes back through parseTree
// whenever the parse gave one; the caller destroys it. Main thread, one build at a time.
ShaderLang::RuntimeShader* BuildRuntimeShader(const char* text, size_t length, ShaderDependencyList& dependencies, bool baked,
                                              ShaderLang::ParserShader** parseTree, ShaderErrors& errors, int32_t rendererKind,
                                              Shader* owner);

namespace ShaderLang
{
RuntimeShader* ConvertParserShader(const ParserShader& parsed, ShaderDependencyList& dependencies, bool baked, ShaderErrors& errors,
                                   Shader* owner);
SubShader* ConvertParserSubShader(const ParserSubShader& parsed, ShaderDependencyList& dependencies, bool baked, ShaderErrors& errors,
                                  Shader* owner);
Pass* ConvertParserPass(const ParserPass& parsed);
Pass* ConvertGrabPass(const ParserGrabPass& parsed);
Program* BuildProgram(const ParserProgram& parsed, int programKind, int32_t gpuProgramID, PropertyUsage* usage);
ProgramVariant* BuildProgramVariant(const ParserSubProgram& parsed, PropertyUsage* usage);
} // namespace ShaderLang
