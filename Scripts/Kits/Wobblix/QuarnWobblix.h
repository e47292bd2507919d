#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"

namespace Wobblix
{
using WobblixMaterialList = scripting::List<scripting::Ref<QuarnEngine::Material>>;

#define QUARN_WOBBLIX_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::Sprite>, sprite, )

// The soft body of a sprite. Its renderer draws with a material that shows the sprite's texture, one
// material per texture shared by every sprite body: the mesh's texture coordinates are remapped into the
// sprite's rectangle, so sprites cut from one atlas all draw with one material. Menu: "Wobblix/Quarn Wobblix".
class QuarnWobblix final : public WobblixBody
{
    SCRIPT_DECLARE_FIELDS(QuarnWobblix, QUARN_WOBBLIX_FIELDS);
    static constexpr const char* kComponentMenuPath = "Wobblix/Quarn Wobblix";

    QuarnWobblix() = default;
    ~QuarnWobblix() override;

    QuarnEngine::Bounds GetSourceBounds() override;
    bool IsSourceValid() override;
    void InitMaterial() override;
    bool IsSourceRotated() override { return false; }
    void GetSourceTexCoordRange(QuarnEngine::Vector2& min, QuarnEngine::Vector2& max) override;

    // The materials of every sprite body, kept until cleared; destroyed entries are passed over.
    static const scripting::Ref<WobblixMaterialList>& SharedMaterials();
    static void ClearMaterialCache();
};
} // namespace Wobblix
