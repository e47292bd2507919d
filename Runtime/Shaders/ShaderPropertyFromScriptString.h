#pragma once
#include <cstdint>
#include <string>

// The shader property number of a script string: -1 for a null string, else the number the shader
// property-name registry gives its UTF-8 text (registering it when new).
int32_t ShaderPropertyFromScriptString(const std::string* text);

// The registry of shader property names installs its registration here; without one every name
// answers -1.
using ShaderPropertyNameRegistrar = int32_t (*)(const char* name);
void SetShaderPropertyNameRegistrar(ShaderPropertyNameRegistrar registrar);
ShaderPropertyNameRegistrar GetShaderPropertyNameRegistrar();
