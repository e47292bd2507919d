#include "Platform/Shell/ScriptedGameControllerSystem.h"

int ScriptedGameControllerSystem::AddController(const GameControllerState& state)
{
    Entry entry;
    entry.state = state;
    if (entry.state.id == 0)
        entry.state.id = m_NextId++;
    m_Controllers.push_back(entry);
    return static_cast<int>(m_Controllers.size()) - 1;
}

void ScriptedGameControllerSystem::RemoveController(int index)
{
    if (index >= 0 && index < GetControllerCount())
        m_Controllers.erase(m_Controllers.begin() + index);
}

GameControllerState* ScriptedGameControllerSystem::Controller(int index)
{
    return index >= 0 && index < GetControllerCount() ? &m_Controllers[static_cast<size_t>(index)].state : nullptr;
}

const GameControllerState* ScriptedGameControllerSystem::GetController(int index)
{
    return Controller(index);
}

void ScriptedGameControllerSystem::PressPause(int index)
{
    if (index < 0 || index >= GetControllerCount())
        return;
    const Entry& entry = m_Controllers[static_cast<size_t>(index)];
    if (entry.pauseHandler != nullptr)
        entry.pauseHandler(entry.state.id);
}

bool ScriptedGameControllerSystem::HasPauseHandler(int index)
{
    return index >= 0 && index < GetControllerCount() && m_Controllers[static_cast<size_t>(index)].pauseHandler != nullptr;
}

void ScriptedGameControllerSystem::SetPauseHandler(int index, GameControllerPauseHandler handler)
{
    if (index >= 0 && index < GetControllerCount())
        m_Controllers[static_cast<size_t>(index)].pauseHandler = handler;
}
