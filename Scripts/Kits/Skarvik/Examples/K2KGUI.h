#pragma once
// The example scenes' overlay: three level buttons (reload, previous, next, wrapping round the
// build's levels), the frame rate, and a text at the top and bottom centre, drawn white with a black
// outline. Menu: "Shardel/K2K GUI".
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class GUIStyle;
}

namespace Skarvik
{
#define K2K_GUI_FIELDS(FIELD)                    \
    FIELD(public, std::string, TopText, , .Attr<QuarnEngine::FieldMultilineAttribute>())    \
    FIELD(public, std::string, BottomText, , .Attr<QuarnEngine::FieldMultilineAttribute>()) \
    FIELD(private, float, counter, 0.0f)         \
    FIELD(private, int32_t, frames, 0)           \
    FIELD(private, float, fps, 0.0f)

class K2KGUI final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KGUI, K2K_GUI_FIELDS);
    K2KGUI();
    ~K2KGUI() override;
    // Measures the frame rate over spans of at least a second.
    void Update();
    void OnGUI();
    float GetFps() const { return fps; }

    // The text inside the screen less the margins, at the anchor (the engine's text-anchor codes);
    // an empty text draws nothing and makes no styles.
    static void DrawText(const std::string& text, int32_t anchor, float marginX, float marginY);
    static int32_t GetLevelIndex();
    static int32_t GetLevelCount();
    static void LoadLevelByIndex(int32_t index);
    // The level each button loads from the current one in a build of the count.
    static int32_t PreviousLevel(int32_t current, int32_t count);
    static int32_t NextLevel(int32_t current, int32_t count);

    static scripting::Ref<QuarnEngine::GUIStyle> whiteStyle;
    static scripting::Ref<QuarnEngine::GUIStyle> blackStyle;

    static constexpr const char* kReloadCaption = "Reload";
    static constexpr const char* kPreviousCaption = "Previous";
    static constexpr const char* kNextCaption = "Next";
    static constexpr const char* kFpsCaption = "FPS: ";
};
} // namespace Skarvik
