/*
 * Checks how ShaderPropertyFromScriptString turns a string pointer into an id through a
 * replaceable registrar, using one that records the names it is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderPropertyFromScriptString.h"

namespace
{
std::vector<std::string> g_Registered;
int32_t RecordingRegistrar(const char* name)
{
    g_Registered.push_back(name);
    // The size is taken after the push, so the first name gets 1001.
    return 1000 + static_cast<int32_t>(g_Registered.size());
}

TEST(ShaderPropertyFromScriptString, NullIsMinusOneOtherNamesAreRegistered)
{
    // The start-up's registrar comes back however the test ends: later tests name properties through it.
    struct RestoreRegistrar
    {
        ShaderPropertyNameRegistrar saved = GetShaderPropertyNameRegistrar();
        ~RestoreRegistrar() { SetShaderPropertyNameRegistrar(saved); }
    } restore;
    SetShaderPropertyNameRegistrar(&RecordingRegistrar);
    const std::string name = "_MainTex";
    EXPECT_EQ(ShaderPropertyFromScriptString(nullptr), -1);
    EXPECT_EQ(ShaderPropertyFromScriptString(&name), 1001);
    // A single entry shows that the null string did not reach the registrar.
    EXPECT_EQ(g_Registered, std::vector<std::string>{"_MainTex"});
    SetShaderPropertyNameRegistrar(nullptr);
    EXPECT_EQ(ShaderPropertyFromScriptString(&name), -1);
}
}
