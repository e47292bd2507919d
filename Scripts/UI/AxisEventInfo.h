/*
 * Stores a move vector and a direction as separate values: neither setter updates the other, so
 * whoever fills the event has to set both.
 */
#pragma once
#include <cstdint>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/BaseEventInfo.h"

namespace QuarnEngine::UI
{
enum class AxisDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

// A navigation event: the raw move input and the direction classified from it.
class AxisEventInfo : public BaseEventInfo
{
public:
    explicit AxisEventInfo(scripting::Ref<EventSystem> eventSystem);
    ~AxisEventInfo() override;

    Vector2 GetMoveVector() const { return m_MoveVector; }
    void SetMoveVector(Vector2 moveVector) { m_MoveVector = moveVector; }
    AxisDirection GetDirection() const { return m_MoveDirection; }
    void SetDirection(AxisDirection direction) { m_MoveDirection = direction; }

private:
    Vector2 m_MoveVector;
    // The initializer matters because None is 4; a zeroed field would read as Left.
    AxisDirection m_MoveDirection = AxisDirection::None;
};
} // namespace QuarnEngine::UI
