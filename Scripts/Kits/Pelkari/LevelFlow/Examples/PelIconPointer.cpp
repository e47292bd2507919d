/*
 * Places a marker beside the icon of the last unlocked level, in two stages run from the late
 * update. Attaching is tried each frame until the layout, its group and the icon are all found,
 * and then stores the icon's transform; from then on each frame sets the marker's position from
 * that transform.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelIconPointer.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelExampleTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
using QuarnEngine::Object;
using scripting::Ref;

PelIconPointer::PelIconPointer() = default;
PelIconPointer::~PelIconPointer() = default;

void PelIconPointer::LateUpdate()
{
    // Attaching and following can happen in the same frame, so the marker takes its place without
    // a frame of delay.
    if (!m_Attached)
        Attach();
    Follow();
}

void PelIconPointer::Attach()
{
    const Ref<PelIconLayout> layout = PelLayoutLookup::TryGetCurrent();
    if (!Object::OperatorBool(Ref<Object>(layout)))
    {
        if (!m_NoLayoutReported)
            PelLog::Write(1, PelExampleTexts::kNoLayout, Ref<Object>(this));
        m_NoLayoutReported = true;
        return;
    }
    // The icons take their unlocks in their first update, which may come in the frame after the layout
    // is ready: the frontier is known after the updates of the next frame.
    if (!layout->get_layoutReady())
        return;
    // The first ready frame makes the count 1 and leaves; the second makes it 2 and goes on. If a
    // later step fails, the following frames try again without a new wait.
    if (++m_ReadyFrames < 2)
        return;
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    const Ref<PelConfigurationGroup> group = configuration ? configuration->FindGroupById(layout->configurationGroup) : nullptr;
    if (!group)
        return;
    // Asked once: a level unlocked after the attach does not move the marker to another icon.
    const Ref<PelLevelIcon> icon = layout->GetIcon(PelLevel::FindLastUnlockedLevelName(group->name));
    if (!Object::OperatorBool(Ref<Object>(icon)))
        return;
    m_Target = icon->get_transform();
    m_Attached = true;
}

void PelIconPointer::Follow()
{
    // The icon can be destroyed after the attach; the marker then stays where it was.
    if (!m_Attached || !Object::OperatorBool(Ref<Object>(m_Target)))
        return;
    // The sine takes radians: at frequency 3 one swing lasts about 2.1 seconds, and with amplitude
    // 0.02 and offset 0.37 the marker moves between 0.35 and 0.39 from the icon in x.
    const float swing = amplitude * std::sin(QuarnEngine::Time::get_time() * frequency);
    const QuarnEngine::Vector3 at = m_Target->get_position();
    get_transform()->set_position(QuarnEngine::Vector3(at.x + offset.x + swing, at.y + offset.y, at.z + offset.z));
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconPointer, PelLevelManager::kPelLevelFlowLibrary, "PelIconPointer", PEL_ICON_POINTER_FIELDS)
{
    using P = PelLevelManager::PelIconPointer;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&P::LateUpdate>("LateUpdate");
}
