#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace PelLevelManager
{
#define PEL_RANDOM_ENTRY_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, gameObject, )          \
    FIELD(public, float, weight, 1.0f)

// One object of the activator's list and its share of the odds (PelRandomActivator.Entry).
class PelRandomEntry final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelRandomEntry, PEL_RANDOM_ENTRY_FIELDS);
    PelRandomEntry();
    ~PelRandomEntry() override;
};

using PelRandomEntryList = scripting::List<scripting::Ref<PelRandomEntry>>;

#define PEL_RANDOM_ACTIVATOR_FIELDS(FIELD) FIELD(public, scripting::Ref<PelRandomEntryList>, entries, PelRandomEntryList::New())

// When it starts, activates one object of its list, chosen at random by the entries' weights (a
// scene's variants: a background, a decoration, a hint). It never deactivates anything.
class PelRandomActivator final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelRandomActivator, PEL_RANDOM_ACTIVATOR_FIELDS);
    using Entry = PelRandomEntry;
    PelRandomActivator();
    ~PelRandomActivator() override;

    void Start() { ActivateRandom(); }
    void ActivateRandom();
    float TotalWeight() const;
    // The entry the value falls into, walking the weights in list order (the last one when rounding
    // leaves the value past them all); null for an empty list.
    scripting::Ref<PelRandomEntry> PickEntry(float value) const;
};
} // namespace PelLevelManager
