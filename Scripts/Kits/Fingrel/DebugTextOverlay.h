#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Fingrel
{
#define FINGREL_DEBUG_TEXT_OVERLAY_FIELDS(FIELD)                              \
    FIELD(public, scripting::Ref<QuarnEngine::GUIText>, logText, )            \
    FIELD(public, scripting::Ref<QuarnEngine::GUIText>, messageText, )        \
    FIELD(public, bool, logClearing, false)                                   \
    FIELD(public, float, logTime, 0.0f)                                       \
    FIELD(public, bool, messageClearing, false)                               \
    FIELD(public, float, messageTime, 0.0f)                                   \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, holder, )

// Two lines of screen text for diagnostics: a log line that messages are appended to, in the lower
// right corner, and a message line whose text is replaced, in the upper right. Each empties itself after
// a quiet period of real time (3 s for the log, 2 s for the message). The first Log builds the overlay
// on a holder object of its own, so scripts only call the two operations.
class DebugTextOverlay final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DebugTextOverlay, FINGREL_DEBUG_TEXT_OVERLAY_FIELDS);
    DebugTextOverlay() = default;
    ~DebugTextOverlay() override;

    // Names of the objects the overlay makes, and what follows every logged text.
    static constexpr const char* kHolderName = "Debug Text Overlay";
    static constexpr const char* kLogLineName = "Debug Log Line";
    static constexpr const char* kMessageLineName = "Debug Message Line";
    static constexpr const char* kLogSeparator = "\n";
    static constexpr float kLogQuietTime = 3.0f;
    static constexpr float kMessageQuietTime = 2.0f;

    static scripting::Ref<DebugTextOverlay> instance;
    static bool initialised;

    static void Log(const std::string& text);
    // Needs an overlay (System.NullReferenceException before the first Log or an overlay's wake).
    static void ShowMessage(const std::string& text);
    static void Init();

    void Awake();
    void OnDestroy();

private:
    scripting::Ref<scripting::IEnumerator> ClearLogRoutine();
    scripting::Ref<scripting::IEnumerator> ClearMessageRoutine();
    static scripting::Ref<DebugTextOverlay> MakeOverlay();
    scripting::Ref<QuarnEngine::GUIText> MakeLine(const char* name, float y, QuarnEngine::TextAnchor anchor);
};
} // namespace Fingrel
