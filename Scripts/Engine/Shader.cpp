/*
 * Forwards shader lookup, the two capability queries and property-name lookup to the native engine
 * through one shared set of wrapper slots, and registers them for scripts. Nothing is cached here,
 * so each call reaches the native side.
 */
#include "Scripts/Engine/Shader.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ShaderBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct ShaderWrapperSlots
{
    detail::WrapperSlot<shader_bindings::ShaderFind> find{"QuarnEngine.Shader::Find(System.String)"};
    // Both queries share one native function type, so the compiler would accept them swapped; only
    // the signature text tells them apart.
    detail::WrapperSlot<shader_bindings::ShaderGetBool> getIsSupported{"QuarnEngine.Shader::get_isSupported()"};
    detail::WrapperSlot<shader_bindings::ShaderGetBool> getDisableBatching{"QuarnEngine.Shader::get_disableBatching()"};
    detail::WrapperSlot<shader_bindings::ShaderPropertyToID> propertyToID{"QuarnEngine.Shader::PropertyToID(System.String)"};
};
ShaderWrapperSlots g_ShaderSlots;
} // namespace

scripting::Ref<Shader> Shader::Find(const std::string& name)
{
    // The native result is wrapped in a general script reference first, then cast to Shader.
    return detail::CastReference<Shader>(scripting::Ref<scripting::ScriptObject>(g_ShaderSlots.find()(name.c_str())));
}

bool Shader::get_isSupported() { return g_ShaderSlots.getIsSupported()(this); }
bool Shader::get_disableBatching() { return g_ShaderSlots.getDisableBatching()(this); }
int32_t Shader::PropertyToID(const std::string& name) { return g_ShaderSlots.propertyToID()(name.c_str()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Shader, "QuarnEngine.dll", "QuarnEngine", "Shader")
{
    using QuarnEngine::Shader;
    c.Base<QuarnEngine::Object>();
    c.Method<&Shader::Find>("Find");
    // Only getters are registered, so scripts can read these two properties but not assign them.
    c.Property<&Shader::get_isSupported>("isSupported");
    c.Property<&Shader::get_disableBatching>("disableBatching");
    c.Method<&Shader::PropertyToID>("PropertyToID");
}
