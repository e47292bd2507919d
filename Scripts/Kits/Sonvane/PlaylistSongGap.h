#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"

namespace Sonvane
{
#define PLAYLIST_SONG_GAP_FIELDS(FIELD)                                       \
    FIELD(public, float, minDelay, 1.0f)                                      \
    FIELD(public, float, maxDelay, 2.0f)                                      \
    FIELD(public, std::string, controllerName, Texts::kDefaultControllerName)

// A random pause between the clips of a playlist controller: after each clip ends it waits between
// minDelay and maxDelay seconds (real time when the manager ignores the time scale), then plays the
// controller's next clip.
class PlaylistSongGap final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlaylistSongGap, PLAYLIST_SONG_GAP_FIELDS);
    PlaylistSongGap();
    ~PlaylistSongGap() override;

    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void HandleClipEnded(std::string clipName);

private:
    scripting::Ref<scripting::IEnumerator> PlayNextAfterGap();

    scripting::Ref<PlaylistController> m_Controller;
};
} // namespace Sonvane
