/*
 * Sets up the level screens that the icon tests run on. PrepareLevels makes the scene, the font,
 * the active configuration and last the icon template; StartLayout then adds a row layout and
 * steps one frame, in which the layout's Start builds one icon per level. The order matters,
 * because the template takes its panel and font from the fixture's members and the layout takes
 * its template from there too. The row's icon list is in level order, and both the lookups by name
 * or position and the fixture's Icon read it.
 */
#include "PelkariLayoutSupport.h"

#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace pelkaritest
{
using namespace PelLevelManager;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

PelRowLayout::~PelRowLayout() = default;

// Destroyed icons are passed over before anything is read from them, since the list may still hold
// a reference to one. The first match wins, and a name without an icon gives null.
Ref<PelLevelIcon> PelRowLayout::GetIcon(const std::string& levelName)
{
    for (const Ref<PelLevelIcon>& icon : icons)
        if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(icon)) && icon->get_level() && icon->get_level()->name == levelName)
            return icon;
    return nullptr;
}

Ref<PelLevelIcon> PelRowLayout::FindClosestIcon(const Vector3& worldPosition)
{
    Ref<PelLevelIcon> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<PelLevelIcon>& icon : icons)
    {
        const float distance = Vector3::Distance(icon->get_transform()->get_position(), worldPosition);
        // Strictly nearer, so of two icons at the same distance the earlier in the row is kept; an
        // empty row returns null.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = icon;
        }
    }
    return best;
}

// Only records the request and scrolls nothing; the count rises even when the same icon is asked
// for again.
void PelRowLayout::LookAtIcon(const Ref<PelLevelIcon>& icon, bool)
{
    lookedAt = icon;
    ++lookCount;
}

void PelRowLayout::Build()
{
    const Ref<PelLevelConfiguration> shown = GetConfiguration();
    Ref<PelLevelIcon> previous;
    for (int32_t index = 0;; ++index)
    {
        // The first index without a level or a template ends the row: with two levels, indices 0
        // and 1 make icons and index 2 breaks out.
        const Ref<PelConfigurationLevel> level = shown->GetLevelOfType(PelLevelType::Level, configurationGroup, index);
        const Ref<PelLevelIcon> made = level ? TemplateFor(index) : nullptr;
        if (!made)
            break;
        Ref<PelLevelIcon> icon = CreateIcon(get_transform(), "Icon " + std::to_string(index + 1), made);
        icon->get_gameObject()->SetActive(true);
        icon->hasLevelConfiguration = true;
        icon->levelIndex = index;
        icon->set_configuration(shown);
        icon->set_groupId(configurationGroup);
        icon->get_transform()->set_localPosition(Vector3(spacing * static_cast<float>(index), 0.0f, 0.0f));
        if (icon->levelNumber)
            icon->levelNumber->text = GetIconNumberText(index);
        // The link is stored on the earlier icon, so previous must not advance until it is made.
        // The first icon has none before it to unlock it.
        if (previous)
            previous->unlockOnComplete->Add(icon);
        else
            icon->SetLocked(false);
        icons.push_back(icon);
        previous = icon;
    }
}

void PelRowLayout::Start()
{
    // The icons must exist before the base class starts. A row that was already filled is not
    // built a second time.
    if (icons.empty() && iconTemplate && GetConfiguration())
        Build();
    PelIconLayout::Start();
}

void PelkariIconTest::SetUp()
{
    PelkariSceneTest::SetUp();
    prefs = std::make_unique<PelTemporaryPrefs>();
}

void PelkariIconTest::TearDown()
{
    if (harness.IsRunning())
        DisableMachines();
    // The references go before the base takes the scene down, and the temporary preferences go
    // last, so they outlast the scene.
    layout = nullptr;
    iconTemplate = nullptr;
    configuration = nullptr;
    font = nullptr;
    PelkariSceneTest::TearDown();
    prefs.reset();
}

Ref<PelLevelIcon> PelkariIconTest::MakeTemplate()
{
    const Ref<QuarnEngine::Texture2D> white = MakeTexture(8, 8, QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Icon Template");
    // Kept inactive until the panel, textures, font and child parts are set, so that no component
    // is enabled half configured.
    object->SetActive(false);
    // Beside the layout on the panel: copies keep the template's world scale.
    object->get_transform()->SetParent(panel->get_transform(), false);
    // Clear of the row: icons 60 high at height 0 reach up to 30, while the template starts at
    // 170.
    object->get_transform()->set_localPosition(Vector3(0.0f, 200.0f, 0.0f));
    AddBoxCollider(object);
    Ref<PelLevelIcon> icon = object->AddComponent<PelLevelIcon>();
    icon->panel = panel;
    icon->texture = white;
    icon->set_size(Vector2(kIconSize, kIconSize));
    const auto child = [&](const char* name) {
        Ref<QuarnEngine::GameObject> part = QuarnEngine::GameObject::New(name);
        part->get_transform()->SetParent(object->get_transform(), false);
        Ref<PelSprite> sprite = part->AddComponent<PelSprite>();
        sprite->panel = panel;
        sprite->texture = white;
        sprite->set_size(Vector2(10.0f, 10.0f));
        return part;
    };
    icon->showWhenLocked->Add(child("Lock"));
    icon->showWhenCompleted->Add(child("Done"));
    Ref<QuarnEngine::GameObject> number = QuarnEngine::GameObject::New("Number");
    number->get_transform()->SetParent(object->get_transform(), false);
    Ref<PelText> text = number->AddComponent<PelText>();
    text->panel = panel;
    text->font = font;
    icon->levelNumber = text;
    object->SetActive(true);
    return icon;
}

void PelkariIconTest::StartLayout(int levels, const std::function<void()>& prepare)
{
    PrepareLevels(levels, prepare);
    layout = AddLayout<PelRowLayout>();
    harness.StepFrame();
}

void PelkariIconTest::PrepareLevels(int levels, const std::function<void()>& prepare)
{
    StartScene();
    font = MakeFont(kTestFontDescriptor, MakeTexture(256, 256, QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    configuration = QuarnEngine::ScriptableObject::New<PelLevelConfiguration>();
    for (int i = 1; i <= levels; ++i)
        configuration->AddLevel("L" + std::to_string(i), PelLevelType::Level, 0)->sceneName = "Main";
    (*configuration->levels)[0]->lockedByDefault = false;
    PelLevelConfiguration::SetActive(configuration);
    if (prepare)
        prepare();
    iconTemplate = MakeTemplate();
}

void PelkariIconTest::Tap(const Ref<PelSprite>& icon)
{
    // PixelOf takes panel coordinates, so the world position is converted first; this also holds
    // for an icon under a moved layout.
    const Vector3 local = panel->get_transform()->InverseTransformPoint(icon->get_transform()->get_position());
    const Vector2 pixel = PixelOf(Vector2(local.x, local.y));
    harness.TouchDown(0, pixel.x, pixel.y);
    harness.StepFrame();
    harness.TouchUp(0, pixel.x, pixel.y);
    harness.StepFrame();
}
} // namespace pelkaritest

SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::PelRowLayout, pelkaritest::kPelkariTestLibrary, "PelRowLayout", PEL_ROW_LAYOUT_FIELDS)
{
    c.Base<PelLevelManager::PelIconLayout>();
}
