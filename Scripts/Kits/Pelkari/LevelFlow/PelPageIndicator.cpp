/*
 * Keeps one dot sprite per page below its own object and shows the current page by swapping
 * textures. Each update compares a hash of the settings and the page count with the stored one: a
 * difference destroys and recreates all dots, otherwise the existing ones are only given their
 * textures again. Rebuild stores the new hash, which is what ends the difference.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelPageIndicator.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
bool PelIndicatorAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

PelPageIndicator::PelPageIndicator() = default;
PelPageIndicator::~PelPageIndicator() = default;

bool PelPageIndicator::IsReady()
{
    return PelIndicatorAlive(Ref<Object>(draggable)) && PelIndicatorAlive(Ref<Object>(dotTexture)) && PelIndicatorAlive(Ref<Object>(currentDotTexture));
}

int32_t PelPageIndicator::ComputeHash()
{
    // The current page is left out on purpose of the sum: turning a page must lead to new
    // textures, not to new dots. A setting that CreateDots reads has to be added here, or changing
    // it will not show.
    int32_t h = PelHash::kSeed;
    h = PelHash::Combine(h, scripting::Box(Ref<Object>(dotTexture)));
    h = PelHash::Combine(h, scripting::Box(Ref<Object>(currentDotTexture)));
    h = PelHash::Combine(h, hideDots);
    h = PelHash::Combine(h, spacing);
    h = PelHash::Combine(h, guiDepth);
    if (PelIndicatorAlive(Ref<Object>(draggable)))
        h = PelHash::Combine(h, draggable->PageCount());
    return h;
}

bool PelPageIndicator::HasChanged() { return ComputeHash() != hash; }

bool PelPageIndicator::IsCurrent(int32_t index) { return index == draggable->get_currentPage(); }

Ref<QuarnEngine::Texture2D> PelPageIndicator::GetTexture(int32_t index) { return IsCurrent(index) ? currentDotTexture : dotTexture; }

void PelPageIndicator::Start()
{
    if (IsReady())
        Rebuild();
}

void PelPageIndicator::Update()
{
    const int32_t now = ComputeHash();
    // While a reference is missing the new hash is not stored, so the difference remains and the
    // dots are built on the first update that finds everything ready.
    if (now == hash || !IsReady())
    {
        UpdateTextures();
        return;
    }
    // The dots are recorded for editing tools only, which the game does not have: no record switch.
    Rebuild();
}

void PelPageIndicator::Rebuild()
{
    hash = ComputeHash();
    DestroyDots();
    CreateDots();
}

void PelPageIndicator::DestroyDots()
{
    // Finds the dots by the start of their names and not through the array, so dots the array does
    // not know go too. Other child sprites must not have names starting with the stem.
    const auto old = PelObjectUtil::FindChildComponents<PelSprite>(
        get_transform(), [](const Ref<PelSprite>& sprite) { return sprite->get_gameObject()->get_name().rfind(kDotStem, 0) == 0; });
    for (int32_t i = 0; i < old->Count(); ++i)
        PelObjectUtil::DestroyObject(Ref<Object>((*old)[i]->get_gameObject()));
}

void PelPageIndicator::CreateDots()
{
    if (!PelIndicatorAlive(Ref<Object>(draggable)))
        return;
    const int32_t n = draggable->PageCount();
    dots = PelDotArray::New(n);
    // Centres the row on this object. With 4 pages and a spacing of (64, 0) the start is -1.5 * 64
    // = -96, and the dots stand at -96, -32, 32 and 96.
    const Vector2 start = Vector2::Multiply(spacing, -static_cast<float>(n - 1) / 2.0f);
    // Each dot starts active: its enable step finds no panel yet (the sprite logs that), and its start
    // step looks the panel up and registers with it.
    for (int32_t i = 0; i < n; ++i)
    {
        // Names count from 1 while page indices count from 0.
        const Ref<PelSprite> dot = PelObjectUtil::CreateChild<PelSprite>(get_transform(), kDotPrefix + std::to_string(i + 1));
        const Vector2 at = Vector2::Add(start, Vector2::Multiply(spacing, static_cast<float>(i)));
        dot->get_transform()->set_localPosition(Vector3(at.x, at.y, 0.0f));
        dot->texture = GetTexture(i);
        dot->depth = guiDepth;
        (*dots)[i] = dot;
        if (hideDots)
            dot->get_gameObject()->set_hideFlags(QuarnEngine::HideFlags::HideInHierarchy);
    }
}

void PelPageIndicator::UpdateTextures()
{
    // There is no array until the first rebuild.
    if (!dots)
        return;
    // A dot destroyed from elsewhere is passed over, not replaced; only a rebuild makes it again.
    for (int32_t i = 0; i < dots->Length(); ++i)
        if (const Ref<PelSprite>& dot = (*dots)[i]; PelIndicatorAlive(Ref<Object>(dot)))
            dot->texture = GetTexture(i);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelPageIndicator, PelLevelManager::kPelLevelFlowLibrary, "PelPageIndicator", PEL_PAGE_INDICATOR_FIELDS)
{
    using I = PelLevelManager::PelPageIndicator;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&I::Start>("Start").Method<&I::Update>("Update").Method<&I::IsReady>("IsReady").Method<&I::Rebuild>("Rebuild");
    c.Method<&I::HasChanged>("HasChanged").Method<&I::IsCurrent>("IsCurrent").Method<&I::GetTexture>("GetTexture");
}
