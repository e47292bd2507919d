/*
 * Answers two device queries by forwarding each to a native function through its wrapper slot, and
 * exposes both to scripts as read-only properties. Nothing is cached here, so each read makes a
 * native call.
 */
#include "Scripts/Engine/IOSDevice.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/IOSBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine::iOS
{
namespace
{
struct DeviceWrapperSlots
{
    QuarnEngine::detail::WrapperSlot<ios_bindings::DeviceGetGeneration> getGeneration{"QuarnEngine.iOS.Device::get_generation()"};
    QuarnEngine::detail::WrapperSlot<ios_bindings::DeviceGetVendorIdentifier> getVendorIdentifier{
        "QuarnEngine.iOS.Device::get_vendorIdentifier()"};
};
DeviceWrapperSlots g_DeviceSlots;
} // namespace

int32_t Device::get_generation()
{
    return g_DeviceSlots.getGeneration()();
}

// Returns a Value instead of a std::string because a string could not tell null from empty text.
scripting::Value Device::get_vendorIdentifier()
{
    return g_DeviceSlots.getVendorIdentifier()();
}
} // namespace QuarnEngine::iOS

SCRIPT_REGISTER_CLASS(QuarnEngine::iOS::Device, "QuarnEngine.dll", "QuarnEngine.iOS", "Device")
{
    c.Property<&QuarnEngine::iOS::Device::get_generation>("generation");
    c.Property<&QuarnEngine::iOS::Device::get_vendorIdentifier>("vendorIdentifier");
}
