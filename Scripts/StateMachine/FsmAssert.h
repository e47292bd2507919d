#pragma once

namespace Quarn::StateMachine
{
class FsmAssert
{
public:
    // Raises System.Exception with its default message when the condition fails.
    static void IsTrue(bool condition);
};
} // namespace Quarn::StateMachine
