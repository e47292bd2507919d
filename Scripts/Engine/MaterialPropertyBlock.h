#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class Texture;

// Shader property values that override a renderer's materials for that renderer alone. The object owns
// its native property sheet (handlePtr): the constructor creates it, the destructor frees it. Names are
// turned into property identifiers with Shader::PropertyToID.
class MaterialPropertyBlock : public ScriptingHandleObject
{
public:
    MaterialPropertyBlock();
    MaterialPropertyBlock(const MaterialPropertyBlock&) = delete;
    MaterialPropertyBlock& operator=(const MaterialPropertyBlock&) = delete;
    ~MaterialPropertyBlock() override;

    void InitBlock();
    // Frees the sheet when there is one and clears the pointer.
    void DestroyBlock();

    // A block without its sheet raises System.NullReferenceException "GetRef".
    void SetFloat(const std::string& name, float value);
    void SetFloat(int32_t nameID, float value);
    void SetVector(const std::string& name, Vector4 value);
    void SetVector(int32_t nameID, Vector4 value);
    static void INTERNAL_CALL_SetVector(const scripting::Ref<MaterialPropertyBlock>& self, int32_t nameID, Vector4& value);
    // A null or destroyed texture logs "Invalid argument for SetTexture()" and changes nothing.
    void SetTexture(const std::string& name, const scripting::Ref<Texture>& value);
    void SetTexture(int32_t nameID, const scripting::Ref<Texture>& value);
};
} // namespace QuarnEngine
