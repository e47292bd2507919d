/*
 * Listens for a playlist controller's clip-ended event while enabled and answers it with a
 * coroutine that waits and then has that controller play on. The controller is looked up by
 * controllerName in OnEnable, so a later change of the name waits for the next enable.
 */
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Kits/Sonvane/PlaylistSongGap.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using scripting::Ref;

PlaylistSongGap::PlaylistSongGap() = default;
PlaylistSongGap::~PlaylistSongGap() = default;

void PlaylistSongGap::OnEnable()
{
    m_Controller = PlaylistController::InstanceByName(controllerName, true);
    if (m_Controller)
        m_Controller->AddClipEnded(ClipNameHandler::Bind<&PlaylistSongGap::HandleClipEnded>(this));
}

void PlaylistSongGap::OnDisable()
{
    // The controller can be destroyed before this object is disabled.
    if (IsAlive(m_Controller))
        m_Controller->RemoveClipEnded(ClipNameHandler::Bind<&PlaylistSongGap::HandleClipEnded>(this));
    m_Controller = nullptr;
}

void PlaylistSongGap::OnDestroy() { m_Controller = nullptr; }

void PlaylistSongGap::HandleClipEnded(std::string)
{
    // Ends a wait that is still running, so two clip ends close together lead to one PlayNextClip.
    StopAllCoroutines();
    StartCoroutine_Auto(PlayNextAfterGap());
}

Ref<scripting::IEnumerator> PlaylistSongGap::PlayNextAfterGap()
{
    const float delay = QuarnEngine::Random::Range(minDelay, maxDelay);
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    if (manager && manager->ignoreTimeScale)
    {
        const Ref<scripting::IEnumerator> wait = AudioHelpers::WaitRealSeconds(delay);
        // Hands on the yields of the inner wait one at a time, so this coroutine lasts until the
        // real-time wait is over.
        while (wait->MoveNext())
            co_yield wait->Current();
    }
    else
    {
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(delay);
    }
    // OnDisable or the controller's own destruction may have come during the wait.
    if (IsAlive(m_Controller))
        m_Controller->PlayNextClip();
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::PlaylistSongGap, Sonvane::kSonvaneLibrary, "PlaylistSongGap", PLAYLIST_SONG_GAP_FIELDS)
{
    using Sonvane::PlaylistSongGap;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlaylistSongGap::OnEnable>("OnEnable");
    c.Method<&PlaylistSongGap::OnDisable>("OnDisable");
    c.Method<&PlaylistSongGap::OnDestroy>("OnDestroy");
    c.Method<&PlaylistSongGap::HandleClipEnded>("HandleClipEnded");
}
