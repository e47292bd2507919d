/*
 * Supplies a soft body with a sprite as its source: the sprite gives the bounds, the texture
 * coordinate range and the texture of the material. Materials are kept in one list shared by all
 * instances, so bodies whose sprites use the same texture can draw with the same material. The
 * bounds, range and material methods use the sprite unchecked, so IsSourceValid has to hold before
 * they are called.
 */
#include "Scripts/Kits/Wobblix/QuarnWobblix.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
namespace
{
bool QuarnWobblixAlive(const scripting::Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object);
}
} // namespace

QuarnWobblix::~QuarnWobblix() = default;

const scripting::Ref<WobblixMaterialList>& QuarnWobblix::SharedMaterials()
{
    // Created on the first call and then kept for the rest of the program, so every body sees the
    // same list.
    static const scripting::Ref<WobblixMaterialList> s_Materials = WobblixMaterialList::New();
    return s_Materials;
}

void QuarnWobblix::ClearMaterialCache()
{
    // Only the list is emptied and no material is destroyed here; the next InitMaterial finds no
    // match and creates a new one.
    SharedMaterials()->Clear();
}

QuarnEngine::Bounds QuarnWobblix::GetSourceBounds()
{
    return sprite->get_bounds();
}

bool QuarnWobblix::IsSourceValid()
{
    return QuarnWobblixAlive(scripting::Ref<QuarnEngine::Object>(sprite));
}

void QuarnWobblix::GetSourceTexCoordRange(QuarnEngine::Vector2& min, QuarnEngine::Vector2& max)
{
    // Divides the sprite's pixel rectangle by the texture size: x from 64 to 128 in a texture 256
    // wide becomes 0.25 to 0.5.
    const QuarnEngine::Rect r = sprite->get_textureRect();
    const scripting::Ref<QuarnEngine::Texture2D> texture = sprite->get_texture();
    const float width = static_cast<float>(texture->get_width());
    const float height = static_cast<float>(texture->get_height());
    min = QuarnEngine::Vector2(r.get_xMin() / width, r.get_yMin() / height);
    max = QuarnEngine::Vector2(r.get_xMax() / width, r.get_yMax() / height);
}

void QuarnWobblix::InitMaterial()
{
    scripting::Ref<QuarnEngine::Renderer> renderer = GetComponent<QuarnEngine::Renderer>();
    const scripting::Ref<QuarnEngine::Texture2D> texture = sprite->get_texture();
    scripting::Ref<QuarnEngine::Material> chosen;
    for (const scripting::Ref<QuarnEngine::Material>& material : *SharedMaterials())
    {
        // Destroyed materials, and those whose texture is gone, are passed over but stay in the
        // list until ClearMaterialCache.
        if (!QuarnWobblixAlive(scripting::Ref<QuarnEngine::Object>(material)))
            continue;
        const scripting::Ref<QuarnEngine::Texture> main = material->get_primaryTexture();
        if (!QuarnWobblixAlive(scripting::Ref<QuarnEngine::Object>(main)))
            continue;
        // The walk goes on: the last material of the texture wins.
        if (texture && main->GetObjectId() == texture->GetObjectId())
            chosen = material;
    }
    // Without a match a new material is made and added to the list, where the next body with this
    // texture finds it.
    if (!chosen)
    {
        chosen = QuarnEngine::Material::New(QuarnEngine::Shader::Find(FsmStoredNames::kSoftBodyShaderName));
        chosen->set_primaryTexture(texture);
        chosen->set_name((texture ? texture->get_name() : std::string()) + FsmStoredNames::kSoftBodyMaterialSuffix);
        SharedMaterials()->Add(chosen);
    }
    // Tested only here, so the material is cached even when the object has no renderer.
    if (renderer)
        renderer->set_sharedMaterial(chosen);
}
} // namespace Wobblix

SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::QuarnWobblix, FsmStoredNames::kSoftBodyKit, "QuarnWobblix", QUARN_WOBBLIX_FIELDS)
{
    c.Base<Wobblix::WobblixBody>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(Wobblix::QuarnWobblix::kComponentMenuPath);
    c.Method<&Wobblix::QuarnWobblix::ClearMaterialCache>("ClearMaterialCache");
}
