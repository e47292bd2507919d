#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"

namespace PelLevelManager
{
class PelPagedLayout;
class PelSprite;

using PelDotArray = scripting::Array<scripting::Ref<PelSprite>>;

#define PEL_PAGE_INDICATOR_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<PelPagedLayout>, draggable, )                                  \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, dotTexture, )                         \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, currentDotTexture, )                  \
    FIELD(public, QuarnEngine::Vector2, spacing, (QuarnEngine::Vector2(64.0f, 0.0f)))           \
    FIELD(public, int32_t, guiDepth, 0)                                                         \
    FIELD(public, bool, hideDots, true)                                                         \
    FIELD(protected, scripting::Ref<PelDotArray>, dots, )                                       \
    FIELD(protected, int32_t, hash, 0)

// A row of dots centred on its object, one per page of a paged drag layout, the current page's dot in
// a texture of its own. The dots are made again when the settings or the number of pages change, and
// only retextured when the current page changes.
class PelPageIndicator final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelPageIndicator, PEL_PAGE_INDICATOR_FIELDS);
    static constexpr const char* kDotPrefix = "Dot ";
    static constexpr const char* kDotStem = "Dot";

    PelPageIndicator();
    ~PelPageIndicator() override;

    void Start();
    void Update();

    bool IsReady();
    void Rebuild();
    bool HasChanged();
    bool IsCurrent(int32_t index);
    scripting::Ref<QuarnEngine::Texture2D> GetTexture(int32_t index);
    int32_t ComputeHash();
    const scripting::Ref<PelDotArray>& get_dots() const { return dots; }

private:
    void DestroyDots();
    void CreateDots();
    void UpdateTextures();
};
} // namespace PelLevelManager
