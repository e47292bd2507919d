#pragma once

namespace Quarn::StateMachine::Actions
{
// The category the 2D physics actions are listed under, as the editing tools spell it.
inline constexpr const char* kPhysics2dCategory = "Physics 2d";
} // namespace Quarn::StateMachine::Actions
