#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture.h"

namespace PelLevelManager
{
// What a cached material is made of: its main texture (by engine identity), its shader's name and its
// variant (0 for the shared material of the texture and shader, else a number from the cache's
// nextVariant for a sprite's own material).
struct PelMaterialKey
{
    int32_t textureID = 0;
    std::string shaderName;
    int32_t variant = 0;

    bool operator==(const PelMaterialKey& other) const
    {
        return textureID == other.textureID && shaderName == other.shaderName && variant == other.variant;
    }
    // texture hash x 529 + shader-name hash x 23 + variant + 206839, wrapping.
    int32_t Hash() const;
};

struct PelMaterialKeyHasher
{
    size_t operator()(const PelMaterialKey& key) const { return static_cast<size_t>(static_cast<uint32_t>(key.Hash())); }
};

#define PEL_MATERIAL_CACHE_FIELDS(FIELD) FIELD(private, int32_t, nextVariant, 1)

// The materials of one panel's sprites: one material per texture, shader name and variant, made on
// first request with the texture as its main texture, handed to every sprite that asks for the same,
// and destroyed with the cache. Main thread only.
class PelMaterialCache final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelMaterialCache, PEL_MATERIAL_CACHE_FIELDS);
    static constexpr const char* kNoTextureMessage = "The sprite GUI's material cache was asked for a material without a texture";
    static constexpr const char* kShaderNotFoundMessage = "The sprite GUI could not find the shader ";

    PelMaterialCache();
    ~PelMaterialCache() override;

    scripting::Ref<QuarnEngine::Material> GetMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName);
    // The cached material, made on first use; null (with an error) without texture or shader.
    scripting::Ref<QuarnEngine::Material> GetMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName, int32_t variant);
    // Makes and caches a new material under the key; a key already cached raises ArgumentException.
    scripting::Ref<QuarnEngine::Material> CreateMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName, int32_t variant);
    scripting::Ref<QuarnEngine::Material> CreateUniqueMaterial(const scripting::Ref<QuarnEngine::Texture>& texture, const std::string& shaderName,
                                                               int32_t& variant);
    int32_t get_nextVariant() const { return nextVariant; }
    void set_nextVariant(int32_t value) { nextVariant = value; }
    int32_t MaterialCount() const { return static_cast<int32_t>(m_Materials.size()); }

    void OnDestroy();

private:
    std::unordered_map<PelMaterialKey, scripting::Ref<QuarnEngine::Material>, PelMaterialKeyHasher> m_Materials;
};
} // namespace PelLevelManager
