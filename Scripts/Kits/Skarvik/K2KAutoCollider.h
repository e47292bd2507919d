#pragma once
#include "Scripts/Kits/Skarvik/K2KCollider.h"

namespace Skarvik
{
#define K2K_AUTO_COLLIDER_FIELDS(FIELD) \
    FIELD(private, scripting::Ref<QuarnEngine::PolygonCollider2D>, generatedCollider, , .Attr<QuarnEngine::SerializeField>())

// The simplest collider: the engine outlines the alpha texture into one polygon collider, rebuilt
// whole after every change of the alpha data. Menu: "Shardel/K2K Auto Collider".
class K2KAutoCollider final : public K2KCollider
{
    SCRIPT_DECLARE_FIELDS(K2KAutoCollider, K2K_AUTO_COLLIDER_FIELDS);
    K2KAutoCollider();
    ~K2KAutoCollider() override;

    void UpdateColliderSettings() override;
    void HandleAlphaDataReplaced() override;
    void HandleAlphaDataModified(K2KRect rect) override;
    void HandleAlphaDataSubset(K2KRect rect) override;
    void HandleStartSplit() override;

    void RebuildCollider();
    void DestroyCollider();
    const scripting::Ref<QuarnEngine::PolygonCollider2D>& GetGeneratedCollider() const { return generatedCollider; }
    // A regular pentagon: what the engine gives a polygon collider when it finds no outline.
    static bool IsDefaultShape(const scripting::Ref<QuarnEngine::PolygonCollider2D>& collider);
};
} // namespace Skarvik
