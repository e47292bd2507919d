/*
 * Lets scripts fill a native sheet of shader property values. The constructor creates the sheet,
 * the setters write to it through file-wide slots, and the destructor frees it if it still exists.
 * Each setter has a name overload that converts the name and passes it to the identifier overload,
 * where the native call starts.
 */
#include "Scripts/Engine/MaterialPropertyBlock.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/RendererBindings.h"
#include "Runtime/Math/Vector4f.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
namespace
{
using namespace renderer_bindings;

// Creating and destroying share the function type BlockAction, so only the signature strings keep
// those two slots apart.
struct PropertyBlockWrapperSlots
{
    detail::WrapperSlot<BlockAction> initBlock{"QuarnEngine.MaterialPropertyBlock::InitBlock()"};
    detail::WrapperSlot<BlockAction> destroyBlock{"QuarnEngine.MaterialPropertyBlock::DestroyBlock()"};
    detail::WrapperSlot<BlockSetFloat> setFloat{"QuarnEngine.MaterialPropertyBlock::SetFloat(System.Int32,System.Single)"};
    detail::WrapperSlot<BlockSetVector> setVector{
        "QuarnEngine.MaterialPropertyBlock::INTERNAL_CALL_SetVector(QuarnEngine.MaterialPropertyBlock,System.Int32,QuarnEngine.Vector4&)"};
    detail::WrapperSlot<BlockSetTexture> setTexture{"QuarnEngine.MaterialPropertyBlock::SetTexture(System.Int32,QuarnEngine.Texture)"};
};
PropertyBlockWrapperSlots g_PropertyBlockSlots;
} // namespace

// Runs before any setter can be called, since the setters need the native sheet to write to.
MaterialPropertyBlock::MaterialPropertyBlock() { InitBlock(); }

MaterialPropertyBlock::~MaterialPropertyBlock()
{
    // An explicit DestroyBlock() has already cleared the pointer, which keeps the sheet from being
    // freed twice.
    if (handlePtr == nullptr)
        return;
    // The lambda uses this and therefore must not outlive the destructor.
    detail::ReleaseFromDestructor([this] { DestroyBlock(); });
}

void MaterialPropertyBlock::InitBlock() { g_PropertyBlockSlots.initBlock()(this); }
void MaterialPropertyBlock::DestroyBlock() { g_PropertyBlockSlots.destroyBlock()(this); }

// The name is converted on every call. Code that sets the same property often can convert it once
// and use the identifier overload.
void MaterialPropertyBlock::SetFloat(const std::string& name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void MaterialPropertyBlock::SetFloat(int32_t nameID, float value) { g_PropertyBlockSlots.setFloat()(this, nameID, value); }
void MaterialPropertyBlock::SetVector(const std::string& name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }

void MaterialPropertyBlock::SetVector(int32_t nameID, Vector4 value)
{
    // The native signature names the block as its first parameter, so a reference to this object
    // is built for it. The by-value vector binds to the non-const reference.
    INTERNAL_CALL_SetVector(scripting::Ref<MaterialPropertyBlock>(this), nameID, value);
}

void MaterialPropertyBlock::INTERNAL_CALL_SetVector(const scripting::Ref<MaterialPropertyBlock>& self, int32_t nameID, Vector4& value)
{
    // Holds the converted vector in a local because the native call takes its address.
    const Vector4f native = detail::AsNative<Vector4f>(value);
    g_PropertyBlockSlots.setVector()(self.Get(), nameID, &native);
}

void MaterialPropertyBlock::SetTexture(const std::string& name, const scripting::Ref<Texture>& value)
{
    SetTexture(Shader::PropertyToID(name), value);
}

void MaterialPropertyBlock::SetTexture(int32_t nameID, const scripting::Ref<Texture>& value)
{
    // Only a plain pointer is passed; the caller's reference keeps the texture alive during the
    // call.
    g_PropertyBlockSlots.setTexture()(this, nameID, value.Get());
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::MaterialPropertyBlock, "QuarnEngine.dll", "QuarnEngine", "MaterialPropertyBlock")
{
    using QuarnEngine::MaterialPropertyBlock;
    using TextureRef = const scripting::Ref<QuarnEngine::Texture>&;
    // Creation and destruction are private to scripts; the C++ constructor and destructor call
    // them directly.
    c.Method<&MaterialPropertyBlock::InitBlock>("InitBlock", scripting::kMethodPrivate);
    c.Method<&MaterialPropertyBlock::DestroyBlock>("DestroyBlock", scripting::kMethodPrivate);
    // Each cast selects one overload by its exact parameter types, so a changed signature has to
    // be changed here as well.
    c.Method<static_cast<void (MaterialPropertyBlock::*)(const std::string&, float)>(&MaterialPropertyBlock::SetFloat)>("SetFloat");
    c.Method<static_cast<void (MaterialPropertyBlock::*)(int32_t, float)>(&MaterialPropertyBlock::SetFloat)>("SetFloat");
    c.Method<static_cast<void (MaterialPropertyBlock::*)(const std::string&, QuarnEngine::Vector4)>(&MaterialPropertyBlock::SetVector)>(
        "SetVector");
    c.Method<static_cast<void (MaterialPropertyBlock::*)(int32_t, QuarnEngine::Vector4)>(&MaterialPropertyBlock::SetVector)>("SetVector");
    c.Method<&MaterialPropertyBlock::INTERNAL_CALL_SetVector>("INTERNAL_CALL_SetVector", scripting::kMethodPrivate);
    c.Method<static_cast<void (MaterialPropertyBlock::*)(const std::string&, TextureRef)>(&MaterialPropertyBlock::SetTexture)>("SetTexture");
    c.Method<static_cast<void (MaterialPropertyBlock::*)(int32_t, TextureRef)>(&MaterialPropertyBlock::SetTexture)>("SetTexture");
}
