/*
 * Registers the stick direction, shape, mode and direction-change enums with the script runtime,
 * one block for each enum, pairing every listed name with its C++ enumerator.
 */
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::DirectionCode, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "DirectionCode")
{
    using D = Ruskel2::Internal::DirectionCode;
    // Each value comes from the enumerator beside the name, not from its place in the chain, so
    // reordering these calls does not renumber anything. After None, the directions run clockwise
    // from Up.
    c.Item("None", D::None).Item("Up", D::Up).Item("UpRight", D::UpRight).Item("Right", D::Right);
    c.Item("DownRight", D::DownRight).Item("Down", D::Down).Item("DownLeft", D::DownLeft).Item("Left", D::Left);
    c.Item("UpLeft", D::UpLeft);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::JoystickShape, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "JoystickShape")
{
    using S = Ruskel2::Internal::JoystickShape;
    c.Item("Circle", S::Circle).Item("Square", S::Square);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::StickMode, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "StickMode")
{
    using M = Ruskel2::Internal::StickMode;
    c.Item("Analog", M::Analog).Item("FourWay", M::FourWay).Item("EightWay", M::EightWay);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::DirectionChangeMode, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace,
                      "DirectionChangeMode")
{
    using M = Ruskel2::Internal::DirectionChangeMode;
    // M is local to this block and names a different enum from the M in the block above.
    c.Item("Never", M::Never).Item("Opposite", M::Opposite).Item("Over135", M::Over135).Item("Over90", M::Over90);
}
