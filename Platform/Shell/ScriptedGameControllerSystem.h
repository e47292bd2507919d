#pragma once
#include <vector>

#include "Platform/Shell/GameControllerSystem.h"

// Game controllers played from a test: controllers are added, changed and removed by hand, and a
// pause press calls the installed handler at once.
class ScriptedGameControllerSystem : public GameControllerSystem
{
public:
    // Returns the new controller's index; its id is given when not 0, else made up.
    int AddController(const GameControllerState& state);
    void RemoveController(int index);
    void Clear() { m_Controllers.clear(); }
    // Null for an index outside the list.
    GameControllerState* Controller(int index);
    // Does nothing for a controller without a handler.
    void PressPause(int index);

    int GetControllerCount() override { return static_cast<int>(m_Controllers.size()); }
    const GameControllerState* GetController(int index) override;
    bool HasPauseHandler(int index) override;
    void SetPauseHandler(int index, GameControllerPauseHandler handler) override;

private:
    struct Entry
    {
        GameControllerState state;
        GameControllerPauseHandler pauseHandler = nullptr;
    };
    std::vector<Entry> m_Controllers;
    int64_t m_NextId = 1;
};
