/*
 * Serves one built-in shader to code that loads objects by instance ID, answering null for any
 * other ID.
 */
#include "Tests/Support/BuiltinShaderTestFile.h"

#include <utility>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/Shader.h"

BuiltinShaderTestFile::BuiltinShaderTestFile(std::string shaderAssetName, std::string shaderText, int32_t instanceIDBase)
    : text(std::move(shaderText)), m_ShaderAssetName(std::move(shaderAssetName)), m_InstanceIDBase(instanceIDBase)
{
}

Object* BuiltinShaderTestFile::LoadObject(int32_t instanceID)
{
    // The table is asked on each load, and an empty text ends the test before that lookup.
    if (text.empty() || instanceID != GetDefaultResourceTable().Lookup(ClassIDs::Shader, m_ShaderAssetName.c_str()))
        return nullptr;
    Object* object = ProduceObject(ClassIDs::Shader, instanceID, kMemShader, kCreateObjectDefault);
    // An object that is not a Shader is returned without the text.
    if (auto* shader = dynamic_cast<Shader*>(object))
        shader->SetScript(text);
    return object;
}
