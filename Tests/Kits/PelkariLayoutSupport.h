#pragma once
// Level screens on the sprite GUI's test scene: a small layout that puts one icon per playable level
// of its group in a row (to drive the layout base), an icon template with a number text, a lock and a
// completion mark, and a configuration built in code, with each test on a preferences file of its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PelkariLevelSupport.h"
#include "PelkariTestSupport.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"

namespace pelkaritest
{
#define PEL_ROW_LAYOUT_FIELDS(FIELD) FIELD(public, float, spacing, 100.0f)

// Icons of the group's playable levels from the template, left to right from the layout's origin,
// each unlocked by completing the one before; the first starts unlocked.
class PelRowLayout final : public PelLevelManager::PelIconLayout
{
    SCRIPT_DECLARE_FIELDS(PelRowLayout, PEL_ROW_LAYOUT_FIELDS);
    ~PelRowLayout() override;

    Ref<PelLevelManager::PelLevelIcon> GetIcon(const std::string& levelName) override;
    Ref<PelLevelManager::PelLevelIcon> FindClosestIcon(const QuarnEngine::Vector3& worldPosition) override;
    void LookAtIcon(const Ref<PelLevelManager::PelLevelIcon>& icon, bool animate) override;
    void Start() override;
    void Build();

    std::vector<Ref<PelLevelManager::PelLevelIcon>> icons;
    Ref<PelLevelManager::PelLevelIcon> lookedAt;
    int lookCount = 0;
};

class PelkariIconTest : public PelkariSceneTest
{
protected:
    static constexpr float kIconSize = 60.0f;

    void SetUp() override;
    void TearDown() override;
    // The scene, a configuration of `levels` playable levels in the default group (named L1, L2, ...,
    // all on the scene "Main", L1 unlocked by default), the template and a layout on the panel; the
    // preparation runs once the configuration is active, before the layout is made; one frame then
    // starts the layout, which builds its icons.
    void StartLayout(int levels, const std::function<void()>& prepare = nullptr);
    // The same scene, configuration and template without a layout.
    void PrepareLevels(int levels, const std::function<void()>& prepare = nullptr);
    // A layout of the class on an object named as the level screens name it, under the parent (the
    // panel by default), showing the active configuration with the template; configured while
    // inactive, then enabled. No frame is stepped.
    template<class T>
    Ref<T> AddLayout(const std::function<void(T&)>& configure = nullptr, const Ref<QuarnEngine::GameObject>& parent = nullptr)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(PelLevelManager::PelLevelFlowTexts::kLayoutMarkerObject);
        object->SetActive(false);
        object->get_transform()->SetParent((parent ? parent : panel->get_gameObject())->get_transform(), false);
        Ref<T> made = object->AddComponent<T>();
        made->iconTemplate = iconTemplate;
        made->useActiveConfiguration = true;
        if (configure)
            configure(*made);
        object->SetActive(true);
        return made;
    }
    // An icon template outside any layout: a sprite with a collider, a "Number" text, a "Lock" shown
    // while locked and a "Done" mark shown when completed.
    Ref<PelLevelManager::PelLevelIcon> MakeTemplate();
    // A tap (touch down and up in one frame each) at the icon's centre.
    void Tap(const Ref<PelLevelManager::PelSprite>& icon);
    Ref<PelLevelManager::PelLevelIcon> Icon(int index) const { return layout->icons.at(static_cast<size_t>(index)); }

    std::unique_ptr<PelTemporaryPrefs> prefs;
    Ref<PelLevelManager::PelLevelConfiguration> configuration;
    Ref<PelLevelManager::PelLevelIcon> iconTemplate;
    Ref<PelRowLayout> layout;
    Ref<PelLevelManager::PelBitmapFont> font;
};
} // namespace pelkaritest
