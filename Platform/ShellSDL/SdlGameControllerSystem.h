#pragma once
#include <vector>

#include "Platform/Shell/GameControllerSystem.h"

// Real game pads through SDL's game-controller layer. Every pad SDL knows a mapping for is listed,
// in the order it was connected; a pad with sticks and triggers is extended, else basic. The start
// button is the pause button. Update pumps SDL's controller state and follows connections.
class SdlGameControllerSystem : public GameControllerSystem
{
public:
    SdlGameControllerSystem();
    ~SdlGameControllerSystem() override;

    // False when SDL's controller layer could not start: the list stays empty.
    bool IsStarted() const { return m_Started; }

    void Update() override;
    int GetControllerCount() override { return static_cast<int>(m_Pads.size()); }
    const GameControllerState* GetController(int index) override;
    bool HasPauseHandler(int index) override;
    void SetPauseHandler(int index, GameControllerPauseHandler handler) override;

private:
    struct Pad
    {
        void* controller = nullptr;
        int32_t instanceId = -1;
        GameControllerState state;
        GameControllerPauseHandler pauseHandler = nullptr;
        bool startWasDown = false;
    };
    void OpenNewPads();
    void ReadPad(Pad& pad);

    std::vector<Pad> m_Pads;
    bool m_Started = false;
};
