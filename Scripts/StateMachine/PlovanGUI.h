#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class GUISkin;
class GUIStyle;
class Texture;
class Texture2D;
} // namespace QuarnEngine

namespace Quarn::StateMachine
{
class FsmInstance;
class PlovanFSM;

#define PLOVAN_GUI_FIELDS(FIELD)                          \
    FIELD(public, bool, previewGuiInEditMode, true)       \
    FIELD(public, bool, useGuiLayout, true)               \
    FIELD(public, bool, drawStateLabels, true)            \
    FIELD(public, bool, labelGuiTextures, true)           \
    FIELD(public, bool, labelGuiTexts, true)              \
    FIELD(public, bool, filterLabelsByDistance, false)    \
    FIELD(public, float, maxLabelDistance, 10.0f)         \
    FIELD(public, bool, controlMouseCursor, true)

// The GUI pass of the state machines and their debugging overlay. On every GUI event it runs the GUI
// step of the active actions of every active machine without a GUI forwarder of its own (then of its
// sub-machines); on repaint it draws the custom cursor and the state labels, and keeps the engine's
// cursor lock and visibility in line with the class-wide settings. The class-wide skin, colours and
// matrix the GUI actions set are applied at the start of every pass. One overlay is registered
// class-wide; Instance finds or makes it.
class PlovanGUI final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanGUI, PLOVAN_GUI_FIELDS);
    PlovanGUI();
    ~PlovanGUI() override;

    // The registered overlay: the first one loaded, else one on a new game object.
    static scripting::Ref<PlovanGUI> Instance();
    // Whether an overlay is registered and enabled.
    static bool IsEnabled();
    // The registered overlay's drawStateLabels; false, and the setter does nothing, while none exists.
    static bool GetEnableStateLabels();
    static void SetEnableStateLabels(bool value);

    // The GUI step of every active action of the machine's current state, in list order.
    static void DrawMachineGui(FsmInstance* machine);
    // The overlay's pass, as the engine's GUI callback runs it.
    void DrawGuiPass();
    void DrawStateLabels();
    void DrawStateLabel(PlovanFSM* component);
    static std::string GetStateLabelText(FsmInstance* machine);
    static void InitLabelStyle();
    static void PreviewSelectedGui();

    // Engine messages.
    void Awake();
    void OnGUI() { DrawGuiPass(); }
    // A destroyed overlay gives up its registration; a disabled one keeps it, so that switching it
    // back on finds the same overlay.
    void OnDestroy();
    void OnApplicationQuit();

    // The class-wide settings the GUI actions write.
    static const scripting::Ref<QuarnEngine::GUISkin>& GetGUISkin();
    static void SetGUISkin(const scripting::Ref<QuarnEngine::GUISkin>& skin);
    static QuarnEngine::Color GetGUIColor();
    static void SetGUIColor(QuarnEngine::Color color);
    static QuarnEngine::Color GetGUIBackgroundColor();
    static void SetGUIBackgroundColor(QuarnEngine::Color color);
    static QuarnEngine::Color GetGUIContentColor();
    static void SetGUIContentColor(QuarnEngine::Color color);
    static QuarnEngine::Matrix4x4 GetGUIMatrix();
    static void SetGUIMatrix(QuarnEngine::Matrix4x4 matrix);
    static const scripting::Ref<QuarnEngine::Texture>& GetCursorTexture();
    static void SetCursorTexture(const scripting::Ref<QuarnEngine::Texture>& texture);
    static bool GetCursorLocked();
    static void SetCursorLocked(bool locked);
    static bool GetCursorHidden();
    static void SetCursorHidden(bool hidden);
    // The machine the editing tools selected; cleared when that machine is destroyed.
    static FsmInstance* GetSelectedMachine();
    static void SetSelectedMachine(FsmInstance* machine);
    // What the overlays' last repaint drew, for the debugging tools: the labels in drawing order, and
    // the cursor's rectangle (false when no cursor was drawn).
    struct DrawnLabel
    {
        std::string text;
        QuarnEngine::Rect rect;
    };
    static const std::vector<DrawnLabel>& GetDrawnLabels();
    static bool GetDrawnCursor(QuarnEngine::Rect& rect);

    // Puts every class-wide setting back to its first value and forgets the registered overlay.
    static void ResetClassState();

    static constexpr const char* kOverlayObjectName = "PlovanGUI";
    static constexpr const char* kNoStateLabel = "[none]";
    static constexpr const char* kSecondOverlayWarning = "There is more than one PlovanGUI in the scene: only the first one is used.";
};
} // namespace Quarn::StateMachine
