#include "Scripts/Kits/Skarvik/Examples/K2KHealDamage.h"

#include <cstdlib>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
K2KHealDamage::K2KHealDamage() = default;
K2KHealDamage::~K2KHealDamage() = default;

void K2KHealDamage::Start()
{
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
    snapshot = destructible->GetSnapshot(nullptr);
}

void K2KHealDamage::Update()
{
    countdown -= QuarnEngine::Time::get_deltaTime();
    if (countdown > 0.0f)
        return;
    countdown = Delay;
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(destructible)))
        destructible = GetComponent<K2KDestructible>();
    if (!snapshot || !destructible)
        return;
    const int32_t w = destructible->get_AlphaWidth();
    const int32_t h = destructible->get_AlphaHeight();
    // The rows below are read straight from the byte buffers: data shorter than its width times its
    // height would be read past its end.
    if (snapshot->AlphaWidth != w || snapshot->AlphaHeight != h || !destructible->get_AlphaIsValid())
        return;
    const uint8_t* current = destructible->get_AlphaData()->Data();
    const uint8_t* target = snapshot->AlphaData->Data();
    destructible->BeginAlphaModifications();
    for (int32_t y = h - 1; y >= 0; --y)
        for (int32_t x = w - 1; x >= 0; --x)
        {
            const int32_t index = x + y * w;
            const int32_t cur = current[index];
            const int32_t goal = target[index];
            if (cur == goal)
                continue;
            int32_t value = std::abs(goal - cur) <= HealAmount ? goal : (goal > cur ? cur + HealAmount : cur - HealAmount);
            // A negative amount moves away from the goal; a wrapped byte would turn a cut pixel solid
            // (−7 as 249), so the value stops at 0 and 255.
            value = value < 0 ? 0 : (value > 255 ? 255 : value);
            destructible->WriteAlpha(x, y, static_cast<uint8_t>(value));
        }
    destructible->EndAlphaModifications();
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KHealDamage, FsmStoredNames::kBreakableSpritesKit, "K2KHealDamage", K2K_HEAL_DAMAGE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Heal Damage");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<Skarvik::K2KDestructible>());
    c.Method<&Skarvik::K2KHealDamage::Start>("Start").Method<&Skarvik::K2KHealDamage::Update>("Update");
}
