/*
 * Finds the components that belong to a variation definition and loosens the references between a
 * group and its variations when they are destroyed. The parent group, transform and audio source
 * are kept after the first lookup and looked up again when the kept one is no longer alive. The
 * filters are looked up at each call, so a filter that was added or removed in the meantime is
 * seen.
 */
#include "Scripts/Kits/Sonvane/RuntimeGroupDefinition.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using scripting::Ref;

RuntimeVariationDefinition::RuntimeVariationDefinition() = default;
RuntimeVariationDefinition::~RuntimeVariationDefinition() = default;
RuntimeGroupDefinition::RuntimeGroupDefinition() = default;
RuntimeGroupDefinition::~RuntimeGroupDefinition() = default;

void RuntimeVariationDefinition::OnDestroy() { m_ParentGroup = nullptr; }

// The variations list the group and the group lists them: neither would ever go.
void RuntimeGroupDefinition::OnDestroy()
{
    // The list is a public field and may have been set to null.
    if (groupVariations)
        groupVariations->Clear();
}

// Looks only at the direct parent, not further up. A failed lookup leaves the member null, so the
// next call searches again and finds a group definition added since.
Ref<RuntimeGroupDefinition> RuntimeVariationDefinition::ParentGroup()
{
    if (IsAlive(m_ParentGroup))
        return m_ParentGroup;
    const Ref<QuarnEngine::Transform> parent = OwnTransform()->get_parent();
    // An object at the top of the scene has no parent; that case ends in the same message as a
    // parent without the component.
    m_ParentGroup = IsAlive(parent) ? parent->get_gameObject()->GetComponent<RuntimeGroupDefinition>() : Ref<RuntimeGroupDefinition>();
    if (!m_ParentGroup)
        KitLog(2, "The variation definition " + Quoted(get_name()) + " has no group definition as its parent.");
    return m_ParentGroup;
}

const Ref<QuarnEngine::Transform>& RuntimeVariationDefinition::OwnTransform()
{
    if (!IsAlive(m_OwnTransform))
        m_OwnTransform = get_transform();
    return m_OwnTransform;
}

const Ref<QuarnEngine::AudioSource>& RuntimeVariationDefinition::VariationSource()
{
    // Without an audio source the result is a null reference, and the next call looks again.
    if (!IsAlive(m_Source))
        m_Source = GetComponent<QuarnEngine::AudioSource>();
    return m_Source;
}

Ref<QuarnEngine::AudioChorusFilter> RuntimeVariationDefinition::ChorusFilter() { return GetComponent<QuarnEngine::AudioChorusFilter>(); }
Ref<QuarnEngine::AudioDistortionFilter> RuntimeVariationDefinition::DistortionFilter() { return GetComponent<QuarnEngine::AudioDistortionFilter>(); }
Ref<QuarnEngine::AudioEchoFilter> RuntimeVariationDefinition::EchoFilter() { return GetComponent<QuarnEngine::AudioEchoFilter>(); }
Ref<QuarnEngine::AudioHighPassFilter> RuntimeVariationDefinition::HighPassFilter() { return GetComponent<QuarnEngine::AudioHighPassFilter>(); }
Ref<QuarnEngine::AudioLowPassFilter> RuntimeVariationDefinition::LowPassFilter() { return GetComponent<QuarnEngine::AudioLowPassFilter>(); }
Ref<QuarnEngine::AudioReverbFilter> RuntimeVariationDefinition::ReverbFilter() { return GetComponent<QuarnEngine::AudioReverbFilter>(); }

// A filter that is present but switched off does not count. The lookups stop at the first enabled
// one.
bool RuntimeVariationDefinition::HasEnabledFilter()
{
    const auto enabled = [](const auto& filter) { return filter && filter->get_enabled(); };
    return enabled(ChorusFilter()) || enabled(DistortionFilter()) || enabled(EchoFilter()) || enabled(HighPassFilter()) || enabled(LowPassFilter()) ||
           enabled(ReverbFilter());
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::RuntimeVariationDefinition, Sonvane::kSonvaneLibrary, "RuntimeVariationDefinition",
                               RUNTIME_VARIATION_DEFINITION_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Sonvane::RuntimeVariationDefinition::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::RuntimeGroupDefinition, Sonvane::kSonvaneLibrary, "RuntimeGroupDefinition", RUNTIME_GROUP_DEFINITION_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Sonvane::RuntimeGroupDefinition::OnDestroy>("OnDestroy");
}
