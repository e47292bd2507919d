/*
 * Draws a number between zero and the sum of the weights, finds the entry it lands in and switches
 * that entry's object on. The sum and the walk must skip the same null entries, or the odds would
 * no longer match the weights. Start makes one draw, and each further call of ActivateRandom makes
 * another.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelRandomActivator.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using scripting::Ref;

PelRandomEntry::PelRandomEntry() = default;
PelRandomEntry::~PelRandomEntry() = default;
PelRandomActivator::PelRandomActivator() = default;
PelRandomActivator::~PelRandomActivator() = default;

// Returns 0 for a missing or empty list.
float PelRandomActivator::TotalWeight() const
{
    float total = 0.0f;
    for (int32_t i = 0; entries && i < entries->Count(); ++i)
        if ((*entries)[i])
            total += (*entries)[i]->weight;
    return total;
}

// With weights 1, 2 and 1, a value of 2.5 is past the first entry, leaves 1.5, and lands in the
// second. A value equal to a weight still belongs to that entry.
Ref<PelRandomEntry> PelRandomActivator::PickEntry(float value) const
{
    Ref<PelRandomEntry> last;
    for (int32_t i = 0; entries && i < entries->Count(); ++i)
    {
        const Ref<PelRandomEntry>& entry = (*entries)[i];
        if (!entry)
            continue;
        if (value <= entry->weight)
            return entry;
        value -= entry->weight;
        last = entry;
    }
    return last;
}

void PelRandomActivator::ActivateRandom()
{
    if (!entries || entries->Count() == 0)
    {
        PelLog::Write(1, Texts::kRandomNothing, Ref<Object>(this));
        return;
    }
    const Ref<PelRandomEntry> entry = PickEntry(QuarnEngine::Random::Range(0.0f, TotalWeight()));
    // The entry is null when the list holds only nulls. An entry without an object keeps its share
    // of the odds: drawing it ends the call with a log message, and no other entry is tried.
    if (!entry || !Object::OperatorBool(Ref<Object>(entry->gameObject)))
    {
        PelLog::Write(2, Texts::kRandomNoObject, Ref<Object>(this));
        return;
    }
    if (!PelObjectUtil::IsActiveInHierarchy(entry->gameObject))
        PelObjectUtil::SetActive(entry->gameObject, true);
    else
        PelLog::Write(1, Texts::kRandomAlreadyActive + entry->gameObject->get_name(), Ref<Object>(entry->gameObject));
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelRandomEntry, PelLevelManager::kPelLevelFlowLibrary, "Entry", PEL_RANDOM_ENTRY_FIELDS)
{
    // Scripts see this type as Entry inside PelRandomActivator, although the C++ class stands on
    // its own.
    c.NestedIn<PelLevelManager::PelRandomActivator>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelRandomActivator, PelLevelManager::kPelLevelFlowLibrary, "PelRandomActivator", PEL_RANDOM_ACTIVATOR_FIELDS)
{
    using A = PelLevelManager::PelRandomActivator;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&A::Start>("Start").Method<&A::ActivateRandom>("ActivateRandom").Method<&A::TotalWeight>("TotalWeight").Method<&A::PickEntry>("PickEntry");
}
