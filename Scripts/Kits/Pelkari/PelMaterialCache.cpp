/*
 * Hands out materials for sprites from a map keyed by texture identity, shader name and variant.
 * Shared requests use variant 0 and create the material on a miss; unique requests draw a fresh
 * variant from a counter and always create. Both ways end in CreateMaterial, the one place that
 * fills the map. OnDestroy destroys the cached materials, so sprites must not go on using them
 * after that.
 */
#include "Scripts/Kits/Pelkari/PelMaterialCache.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace
{
// The hide flags of materials made for the GUI: kept out of saving and not editable (the bar kit's copy
// marks them with its own value).
#if PEL_BAR_KIT_INSTANCE
constexpr int32_t kPelCachedMaterialHideFlags = 4;
#else
constexpr int32_t kPelCachedMaterialHideFlags = 52;
#endif
} // namespace

// The same as starting at 17 and, for texture, name and variant in turn, multiplying by 23 and
// adding: 23 x 23 = 529 and 17 x 23 x 23 x 23 = 206839. The sum is unsigned because signed
// overflow is undefined. Keys that collide are still told apart by operator==.
int32_t PelMaterialKey::Hash() const
{
    const uint32_t textureHash = static_cast<uint32_t>(textureID);
    const uint32_t nameHash = static_cast<uint32_t>(PelHash::HashCodeOf(scripting::Value(shaderName)));
    return static_cast<int32_t>(textureHash * 529u + nameHash * 23u + static_cast<uint32_t>(variant) + 206839u);
}

PelMaterialCache::PelMaterialCache() = default;
PelMaterialCache::~PelMaterialCache() = default;

scripting::Ref<QuarnEngine::Material> PelMaterialCache::GetMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName)
{
    return GetMaterial(texture, shaderName, 0);
}

scripting::Ref<QuarnEngine::Material> PelMaterialCache::GetMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName,
                                                                    int32_t variant)
{
    // Tested before the identity is read below. CreateMaterial, called directly, does accept a
    // missing texture.
    if (!QuarnEngine::Object::OperatorBool(texture))
    {
        PelLog::Write(2, kNoTextureMessage, scripting::Ref<QuarnEngine::Object>(this));
        return nullptr;
    }
    auto found = m_Materials.find(PelMaterialKey{texture->GetObjectId(), shaderName, variant});
    if (found != m_Materials.end())
        return found->second;
    return CreateMaterial(texture, shaderName, variant);
}

scripting::Ref<QuarnEngine::Material> PelMaterialCache::CreateMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName,
                                                                       int32_t variant)
{
    // Without a texture the identity is 0, so such materials share one slot per shader name and
    // variant.
    PelMaterialKey key{QuarnEngine::Object::OperatorBool(texture) ? texture->GetObjectId() : 0, shaderName, variant};
    scripting::Ref<QuarnEngine::Shader> shader = QuarnEngine::Shader::Find(shaderName);
    if (!QuarnEngine::Object::OperatorBool(shader))
    {
        // Nothing is cached on failure, so each further request searches for the shader and logs
        // the error again.
        PelLog::Write(2, kShaderNotFoundMessage + shaderName);
        return nullptr;
    }
    scripting::Ref<QuarnEngine::Material> material = QuarnEngine::Material::New(shader);
    material->SetTexture(QuarnEngine::Material::kMainTextureName, texture);
    material->set_hideFlags(static_cast<QuarnEngine::HideFlags>(kPelCachedMaterialHideFlags));
    // emplace does not replace an existing entry, so sprites that hold the earlier material keep
    // it. GetMaterial comes here only after a miss; a direct call can meet a taken key.
    if (!m_Materials.emplace(std::move(key), material).second)
        throw System::ArgumentException("An item with the same key has already been added");
    return material;
}

scripting::Ref<QuarnEngine::Material> PelMaterialCache::CreateUniqueMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName,
                                                                             int32_t& variant)
{
    // With the initial counter of 1 the first call gets variant 1 and the next 2, clear of the
    // shared 0. The number is used up, and handed to the caller, even when creation returns null.
    variant = nextVariant++;
    return CreateMaterial(texture, shaderName, variant);
}

void PelMaterialCache::OnDestroy()
{
    // Destroyed at once, also in the player; the entries stay.
    for (auto& entry : m_Materials)
        if (QuarnEngine::Object::OperatorBool(entry.second))
            QuarnEngine::Object::DestroyImmediate(scripting::Ref<QuarnEngine::Object>(entry.second));
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelMaterialCache, PelLevelManager::kPelLibrary, "PelMaterialCache", PEL_MATERIAL_CACHE_FIELDS)
{
    using PelLevelManager::PelMaterialCache;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelMaterialCache::OnDestroy>("OnDestroy");
    // Setting this back to a number already used makes CreateUniqueMaterial raise
    // ArgumentException for the same texture and shader.
    c.Property<&PelMaterialCache::get_nextVariant, &PelMaterialCache::set_nextVariant>("NextVariant");
}
