#include "Scripts/Game/Effects/EffectBrowser.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GUITexture.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Game/Effects/EffectLifetime.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
using QuarnEngine::GameObject;
using QuarnEngine::Object;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
bool BrowserAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// Whether the main camera's ray through the mouse hits the collider, and where.
bool BrowserClickHit(const Ref<QuarnEngine::Collider>& collider, Vector3& point)
{
    const Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (!BrowserAlive(camera) || !BrowserAlive(collider))
        return false;
    QuarnEngine::RaycastHit hit;
    if (!collider->Raycast(camera->ScreenPointToRay(QuarnEngine::Input::get_mousePosition()), hit, 9999.0f))
        return false;
    point = hit.get_point();
    return true;
}

Vector3 BrowserMousePosition() { return QuarnEngine::Input::get_mousePosition(); }
} // namespace

EffectBrowser::~EffectBrowser() = default;
GuiTextureButton::~GuiTextureButton() = default;
GuiTextureToggle::~GuiTextureToggle() = default;

void EffectBrowser::Start()
{
    const Ref<Transform> own = get_transform();
    std::vector<Ref<GameObject>> children;
    for (int32_t i = 0; i < own->get_childCount(); ++i)
        children.push_back(own->GetChild(i)->get_gameObject());
    std::stable_sort(children.begin(), children.end(),
                     [](const Ref<GameObject>& a, const Ref<GameObject>& b) { return scripting::CultureCompare(a->get_name(), b->get_name()) < 0; });
    effects = QuarnEngine::GameObjectArray::New(static_cast<int32_t>(children.size()));
    for (size_t i = 0; i < children.size(); ++i)
        (*effects)[static_cast<int32_t>(i)] = children[i];

    const Ref<Transform> eye = QuarnEngine::Camera::get_main()->get_transform();
    cameraStartPosition = eye->get_position();
    cameraStartRotation = eye->get_rotation();
    StartCoroutine(Texts::kPruneSpawnedRoutine);
    UpdateLabels();
}

void EffectBrowser::Update()
{
    if (QuarnEngine::Input::GetKeyDownInt(276))
        ShowPrevious();
    else if (QuarnEngine::Input::GetKeyDownInt(275))
        ShowNext();
    else if (QuarnEngine::Input::GetKeyDownInt(127))
        ClearSpawned();

    if (QuarnEngine::Input::GetMouseButtonDown(0))
    {
        Vector3 point;
        if (BrowserClickHit(groundCollider, point))
        {
            const Ref<Transform> copy = SpawnCurrent()->get_transform();
            copy->set_position(point + copy->get_position());
        }
    }

    if (const float a = QuarnEngine::Input::GetAxis(Texts::kBrowserCameraAxis); a != 0.0f)
        QuarnEngine::Camera::get_main()->get_transform()->Translate(Vector3(0.0f, 0.0f, a > 0.0f ? 1.0f : -1.0f));

    if (QuarnEngine::Input::GetMouseButtonDown(2))
    {
        const Ref<Transform> eye = QuarnEngine::Camera::get_main()->get_transform();
        eye->set_position(cameraStartPosition);
        eye->set_rotation(cameraStartRotation);
    }
}

void EffectBrowser::ShowPrevious()
{
    currentIndex = currentIndex == 0 ? effects->Length() - 1 : currentIndex - 1;
    UpdateLabels();
}

void EffectBrowser::ShowNext()
{
    currentIndex = currentIndex + 1 >= effects->Length() ? 0 : currentIndex + 1;
    UpdateLabels();
}

void EffectBrowser::ToggleGround()
{
    groundRenderer->set_enabled(!groundRenderer->get_enabled());
}

void EffectBrowser::ToggleOrbiting()
{
    TargetOrbiter::orbitingEnabled = !TargetOrbiter::orbitingEnabled;
}

void EffectBrowser::ToggleSlowMotion()
{
    slowMotion = !slowMotion;
    QuarnEngine::Time::set_timeScale(slowMotion ? 0.33f : 1.0f);
}

void EffectBrowser::UpdateLabels()
{
    nameLabel->set_text((*effects)[currentIndex]->get_name());
    const scripting::Value numbers[] = {
        scripting::Value(scripting::FormatNumber(scripting::Value(currentIndex + 1), Texts::kBrowserCounterNumberFormat)),
        scripting::Value(scripting::FormatNumber(scripting::Value(effects->Length()), Texts::kBrowserCounterNumberFormat))};
    counterLabel->set_text(scripting::FormatComposite(Texts::kBrowserCounterFormat, numbers, 2));
}

Ref<GameObject> EffectBrowser::SpawnCurrent()
{
    const Ref<Object> clone = Object::Instantiate(Ref<Object>((*effects)[currentIndex]));
    const Ref<GameObject> copy(dynamic_cast<GameObject*>(clone.Get()));
    const Ref<Transform> place = copy->get_transform();
    place->set_position(Vector3(0.0f, place->get_position().y, 0.0f));
    copy->SetActive(true);
    if (const Ref<QuarnEngine::ParticleSystem> system = copy->GetComponent<QuarnEngine::ParticleSystem>(); BrowserAlive(system) && system->get_loop())
    {
        copy->AddComponent<LoopedEffectStopper>();
        copy->AddComponent<ParticleLifetimeWatcher>();
    }
    spawned->Add(copy);
    return copy;
}

void EffectBrowser::ClearSpawned()
{
    for (int32_t i = spawned->Count() - 1; i >= 0; --i)
    {
        if (const Ref<GameObject> copy = spawned->Get(i); BrowserAlive(copy))
            Object::Destroy(Ref<Object>(copy), 0.0f);
        spawned->RemoveAt(i);
    }
}

Ref<scripting::IEnumerator> EffectBrowser::PruneSpawned()
{
    for (;;)
    {
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(5.0f);
        for (int32_t i = spawned->Count() - 1; i >= 0; --i)
            if (!BrowserAlive(spawned->Get(i)))
                spawned->RemoveAt(i);
    }
}

void GuiTextureButton::Start()
{
    screenRect = GetComponent<QuarnEngine::GUITexture>()->GetScreenRect(QuarnEngine::Camera::get_main());
}

void GuiTextureButton::Update()
{
    const Ref<QuarnEngine::GUITexture> texture = GetComponent<QuarnEngine::GUITexture>();
    if (!screenRect.Contains(BrowserMousePosition()))
    {
        texture->set_color(normalColor);
        return;
    }
    texture->set_color(hoverColor);
    if (QuarnEngine::Input::GetMouseButtonDown(0))
        receiver->SendMessage(messageName, scripting::Value(), QuarnEngine::SendMessageOptions::RequireReceiver);
}

void GuiTextureToggle::Start()
{
    screenRect = GetComponent<QuarnEngine::GUITexture>()->GetScreenRect(QuarnEngine::Camera::get_main());
    label = GetComponentInDescendants<QuarnEngine::GUIText>();
    Refresh();
}

void GuiTextureToggle::Update()
{
    if (screenRect.Contains(BrowserMousePosition()))
    {
        hovered = true;
        if (QuarnEngine::Input::GetMouseButtonDown(0))
        {
            isOn = !isOn;
            receiver->SendMessage(messageName, scripting::Value(), QuarnEngine::SendMessageOptions::RequireReceiver);
        }
    }
    else
        hovered = false;
    Refresh();
}

void GuiTextureToggle::Refresh()
{
    const QuarnEngine::Color color = isOn ? onColor : offColor;
    const Ref<QuarnEngine::GUITexture> texture = GetComponent<QuarnEngine::GUITexture>();
    texture->set_texture(hovered ? hoverTexture : normalTexture);
    texture->set_color(color);
    if (BrowserAlive(label))
        label->set_color(QuarnEngine::Color::Multiply(color, 1.75f));
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::EffectBrowser, FsmStoredNames::kGameScriptsLibrary, "EffectBrowser", EFFECT_BROWSER_FIELDS)
{
    using Quarn::Game::EffectBrowser;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&EffectBrowser::Start>("Start");
    c.Method<&EffectBrowser::Update>("Update");
    c.Method<&EffectBrowser::ShowPrevious>("ShowPrevious");
    c.Method<&EffectBrowser::ShowNext>("ShowNext");
    c.Method<&EffectBrowser::ToggleGround>("ToggleGround");
    c.Method<&EffectBrowser::ToggleOrbiting>("ToggleOrbiting");
    c.Method<&EffectBrowser::ToggleSlowMotion>("ToggleSlowMotion");
    c.Method<&EffectBrowser::PruneSpawned>(Quarn::Game::Texts::kPruneSpawnedRoutine, scripting::kMethodPrivate);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::GuiTextureButton, FsmStoredNames::kGameScriptsLibrary, "GuiTextureButton", GUI_TEXTURE_BUTTON_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::GuiTextureButton::Start>("Start");
    c.Method<&Quarn::Game::GuiTextureButton::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::GuiTextureToggle, FsmStoredNames::kGameScriptsLibrary, "GuiTextureToggle", GUI_TEXTURE_TOGGLE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::GuiTextureToggle::Start>("Start");
    c.Method<&Quarn::Game::GuiTextureToggle::Update>("Update");
}
