/*
 * Plays sound groups and changes the button's size in answer to press, click and hover
 * notifications. Awake records the rest scale and, where the options ask for it, the scales of the
 * siblings; the handlers scale from these records, so Awake must have run first. A press or
 * hover-in on a disabled button is ignored, while a release or hover-out still restores the size.
 */
#include "Scripts/Kits/Sonvane/ButtonClicker.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
constexpr float kSmallerFactor = 0.9f;
constexpr float kLargerFactor = 1.1f;

void Play(const std::string& groupName) { SonvaneManager::PlaySound(groupName, 1.0f, std::nullopt, 0.0f, ""); }
} // namespace

ButtonClicker::ButtonClicker() = default;
ButtonClicker::~ButtonClicker() = default;

void ButtonClicker::Awake()
{
    m_OwnTransform = get_transform();
    m_RestScale = m_OwnTransform->get_localScale();
    // With a rest scale of 2, the pressed size is 1.8 and the hovered size 2.2.
    m_SmallerScale = Vector3::Multiply(m_RestScale, kSmallerFactor);
    m_LargerScale = Vector3::Multiply(m_RestScale, kLargerFactor);
    const Ref<Transform> parent = m_OwnTransform->get_parent();
    if (!IsAlive(parent))
        return;
    // The parent's children include this object, which then gets the same size twice, harmlessly.
    // The sibling options count only here: one turned on later finds an empty list.
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        const Ref<Transform> sibling = parent->GetChild(i);
        if (resizeOnClick && clickResizesAllSiblings)
            m_ClickSiblingScales.emplace_back(sibling, sibling->get_localScale());
        if (resizeOnHover && hoverResizesAllSiblings)
            m_HoverSiblingScales.emplace_back(sibling, sibling->get_localScale());
    }
}

void ButtonClicker::OnDestroy()
{
    m_ClickSiblingScales.clear();
    m_HoverSiblingScales.clear();
}

// A sibling destroyed since wake-up is skipped.
void ButtonClicker::ScaleSiblings(const SiblingScales& siblings, float factor)
{
    // The factor applies to the recorded scale, not the current one, so two presses in a row give
    // 0.9 and not 0.81.
    for (const auto& [sibling, scale] : siblings)
        if (IsAlive(sibling))
            sibling->set_localScale(Vector3::Multiply(scale, factor));
}

void ButtonClicker::HandlePress(bool pressed)
{
    if (pressed)
    {
        if (!get_enabled())
            return;
        Play(pressSound);
        if (resizeOnClick)
        {
            m_OwnTransform->set_localScale(m_SmallerScale);
            ScaleSiblings(m_ClickSiblingScales, kSmallerFactor);
        }
        return;
    }
    if (get_enabled())
        Play(releaseSound);
    // Stands outside the enabled test, so a button disabled while held down is silent on release
    // but does not stay small.
    if (resizeOnClick)
    {
        m_OwnTransform->set_localScale(m_RestScale);
        ScaleSiblings(m_ClickSiblingScales, 1.0f);
    }
}

void ButtonClicker::HandleClick()
{
    if (get_enabled())
        Play(clickSound);
}

void ButtonClicker::HandleHover(bool over)
{
    if (over)
    {
        if (!get_enabled())
            return;
        Play(hoverInSound);
        if (resizeOnHover)
        {
            m_OwnTransform->set_localScale(m_LargerScale);
            ScaleSiblings(m_HoverSiblingScales, kLargerFactor);
        }
        return;
    }
    if (get_enabled())
        Play(hoverOutSound);
    // As with a release, the size returns even if the button was disabled while hovered.
    if (resizeOnHover)
    {
        m_OwnTransform->set_localScale(m_RestScale);
        ScaleSiblings(m_HoverSiblingScales, 1.0f);
    }
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::ButtonClicker, Sonvane::kSonvaneLibrary, "ButtonClicker", BUTTON_CLICKER_FIELDS)
{
    using Sonvane::ButtonClicker;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(ButtonClicker::kComponentMenuPath);
    c.Method<&ButtonClicker::Awake>("Awake");
    c.Method<&ButtonClicker::OnDestroy>("OnDestroy");
    // The press, click and hover notifications of the sprite GUI's widgets, as event sounds take them.
    c.Method<&ButtonClicker::HandlePress>("OnPress");
    c.Method<&ButtonClicker::HandleClick>("OnClick");
    c.Method<&ButtonClicker::HandleHover>("OnHover");
}
