#include "Runtime/Shaders/ShaderPropertyFromScriptString.h"

namespace
{
ShaderPropertyNameRegistrar g_Registrar = nullptr;
}

void SetShaderPropertyNameRegistrar(ShaderPropertyNameRegistrar registrar) { g_Registrar = registrar; }
ShaderPropertyNameRegistrar GetShaderPropertyNameRegistrar() { return g_Registrar; }

int32_t ShaderPropertyFromScriptString(const std::string* text)
{
    if (text == nullptr || g_Registrar == nullptr)
        return -1;
    return g_Registrar(text->c_str());
}
