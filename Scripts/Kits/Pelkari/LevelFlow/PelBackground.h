#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"

namespace PelLevelManager
{
class PelBackground;
class PelGuiRoot;
class PelSprite;

enum class PelLayerScaleMode : int32_t
{
    Manual = 0,
    Fill = 1,
};

enum class PelLayerAlign : int32_t
{
    ScreenFraction = 0,
    Top = 1,
    Middle = 2,
    Bottom = 3,
};

#define PEL_BACKGROUND_LAYER_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, texture, )                              \
    FIELD(public, QuarnEngine::Color, tint, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))         \
    FIELD(public, QuarnEngine::Vector2, scale, (QuarnEngine::Vector2(1.0f, 1.0f)))                \
    FIELD(public, PelLayerScaleMode, scaleMode, PelLayerScaleMode::Manual)                        \
    FIELD(public, PelLayerAlign, align, PelLayerAlign::Middle)                                    \
    FIELD(public, bool, repeatX, true)                                                            \
    FIELD(public, bool, repeatY, false)                                                           \
    FIELD(public, float, fillMarginLeft, -2.0f)                                                   \
    FIELD(public, float, fillMarginTop, -2.0f)                                                    \
    FIELD(public, float, fillMarginRight, -2.0f)                                                  \
    FIELD(public, float, fillMarginBottom, -2.0f)                                                 \
    FIELD(public, bool, keepAspect, true)                                                         \
    FIELD(public, QuarnEngine::Vector2, offset, )                                                 \
    FIELD(public, float, followSpeed, 1.0f)                                                       \
    FIELD(public, QuarnEngine::Vector2, scrollSpeed, )                                            \
    FIELD(public, bool, ignoreTimeScale, false)                                                   \
    FIELD(protected, QuarnEngine::Vector2, scrollOffset, )                                        \
    FIELD(protected, float, lastUpdateTime, 0.0f)

// One layer of a level screen's background: its object's sprite shows the texture across the screen
// (a band in Manual mode, the whole screen in Fill mode, tiled or cropped to keep its aspect), follows
// the container's position source at its own speed (parallax) and scrolls at a constant speed. Its
// object keeps its name (the container orders the layers by it); UpdateName names it after the
// layer's place and texture when asked.
class PelBackgroundLayer final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelBackgroundLayer, PEL_BACKGROUND_LAYER_FIELDS);
    using ScaleMode = PelLayerScaleMode;
    using Align = PelLayerAlign;
    static constexpr const char* kNameFormatPrefix = "Layer ";
    static constexpr const char* kNoTextureName = "(no texture)";

    PelBackgroundLayer();
    ~PelBackgroundLayer() override;

    // Lets go of the container, root and sprite it found (the container holds its layers).
    void OnDestroy();
    void UpdateLayer();
    void UpdateName();
    void Cleanup();
    float GetDeltaTime();
    const QuarnEngine::Vector2& get_scrollOffset() const { return scrollOffset; }
    scripting::Ref<PelSprite> GetSprite();

private:
    scripting::Ref<PelGuiRoot> GetRoot();
    scripting::Ref<PelBackground> GetContainer();

    scripting::Ref<PelGuiRoot> m_Root;
    scripting::Ref<PelBackground> m_Container;
    scripting::Ref<PelSprite> m_Sprite;
};

using PelBackgroundLayerList = scripting::List<scripting::Ref<PelBackgroundLayer>>;

#define PEL_BACKGROUND_FIELDS(FIELD)                                                              \
    FIELD(public, scripting::Ref<QuarnEngine::Component>, positionSource, )                       \
    FIELD(public, int32_t, startDepth, -20)                                                       \
    FIELD(public, bool, ignoreVerticalMovement, false)                                            \
    FIELD(public, bool, ignoreHorizontalMovement, false)                                          \
    FIELD(public, scripting::Ref<PelBackgroundLayerList>, layers, PelBackgroundLayerList::New())

// The container of a layered background: its layers (on child objects at any depth) in the order of
// their object names, drawn at consecutive depths from startDepth, updated every frame and told the
// local position of the source they follow.
class PelBackground final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelBackground, PEL_BACKGROUND_FIELDS);
    PelBackground();
    ~PelBackground() override;

    void Start() { Refresh(); }
    void Update() { UpdateLayers(); }
    // Lets go of the layers, which hold this container.
    void OnDestroy();
    void Refresh();
    void UpdateLayers();
    QuarnEngine::Vector2 GetFollowOffset();
    int32_t GetLayerIndex(const scripting::Ref<PelBackgroundLayer>& layer);
    void RemoveLayer(const scripting::Ref<PelBackgroundLayer>& layer);

};
} // namespace PelLevelManager
