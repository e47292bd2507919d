#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

namespace Sonvane
{
#define BUTTON_CLICKER_FIELDS(FIELD)                      \
    FIELD(public, bool, resizeOnClick, true)              \
    FIELD(public, bool, clickResizesAllSiblings, false)   \
    FIELD(public, bool, resizeOnHover, false)             \
    FIELD(public, bool, hoverResizesAllSiblings, false)   \
    FIELD(public, std::string, pressSound, )              \
    FIELD(public, std::string, releaseSound, )            \
    FIELD(public, std::string, clickSound, )              \
    FIELD(public, std::string, hoverInSound, )            \
    FIELD(public, std::string, hoverOutSound, )

// A button's sounds and its small size response: each press, click and hover notification plays a
// sound group, and pressing (hovering) shrinks to 0.9 (grows to 1.1) of the scale the object had at
// wake-up, optionally with all its siblings. Menu: "Ferrow/Sonvane/Button Clicker".
class ButtonClicker final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ButtonClicker, BUTTON_CLICKER_FIELDS);
    static constexpr const char* kComponentMenuPath = "Ferrow/Sonvane/Button Clicker";
    ButtonClicker();
    ~ButtonClicker() override;

    void Awake();
    void OnDestroy();
    void HandlePress(bool pressed);
    void HandleClick();
    void HandleHover(bool over);

    QuarnEngine::Vector3 RestScale() const { return m_RestScale; }

private:
    using SiblingScales = std::vector<std::pair<scripting::Ref<QuarnEngine::Transform>, QuarnEngine::Vector3>>;
    void ScaleSiblings(const SiblingScales& siblings, float factor);

    QuarnEngine::Vector3 m_RestScale;
    QuarnEngine::Vector3 m_SmallerScale;
    QuarnEngine::Vector3 m_LargerScale;
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    SiblingScales m_ClickSiblingScales;
    SiblingScales m_HoverSiblingScales;
};
} // namespace Sonvane
