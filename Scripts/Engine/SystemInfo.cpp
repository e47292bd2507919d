/*
 * Answers questions about the device, its processor and its graphics hardware by forwarding each
 * one to a native function. A static method fetches the function from its slot in one shared
 * table, calls it and returns the result. Nothing is cached on this side, so each read is a new
 * native call. The registration at the end publishes the getters as script properties and the one
 * query with an argument as a method. A new query therefore needs a slot, a declaration, a
 * forwarding method and a registration line.
 */
#include "Scripts/Engine/SystemInfo.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/SystemBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace system_bindings;

// Holds the slots for all the queries of this class. The template argument fixes the native
// function's type (text, integer or yes/no), and the string is the script signature that
// identifies it. The two have to agree, since the compiler cannot check a signature held in a
// string.
struct SystemInfoWrapperSlots
{
    // The signature keeps the get_ prefix of the accessor, while the property registered below is
    // called operatingSystem without it.
    detail::WrapperSlot<SystemGetString> get_operatingSystem{"QuarnEngine.SystemInfo::get_operatingSystem()"};
    detail::WrapperSlot<SystemGetString> get_processorType{"QuarnEngine.SystemInfo::get_processorType()"};
    detail::WrapperSlot<SystemGetInt> get_processorCount{"QuarnEngine.SystemInfo::get_processorCount()"};
    detail::WrapperSlot<SystemGetInt> get_systemMemorySize{"QuarnEngine.SystemInfo::get_systemMemorySize()"};
    detail::WrapperSlot<SystemGetInt> get_graphicsMemorySize{"QuarnEngine.SystemInfo::get_graphicsMemorySize()"};
    detail::WrapperSlot<SystemGetString> get_graphicsDeviceName{"QuarnEngine.SystemInfo::get_graphicsDeviceName()"};
    detail::WrapperSlot<SystemGetString> get_graphicsDeviceVendor{"QuarnEngine.SystemInfo::get_graphicsDeviceVendor()"};
    // The device and vendor IDs are fetched as integers, separately from the device and vendor
    // names, which have text slots of their own.
    detail::WrapperSlot<SystemGetInt> get_graphicsDeviceID{"QuarnEngine.SystemInfo::get_graphicsDeviceID()"};
    detail::WrapperSlot<SystemGetInt> get_graphicsDeviceVendorID{"QuarnEngine.SystemInfo::get_graphicsDeviceVendorID()"};
    detail::WrapperSlot<SystemGetString> get_graphicsDeviceVersion{"QuarnEngine.SystemInfo::get_graphicsDeviceVersion()"};
    detail::WrapperSlot<SystemGetInt> get_graphicsShaderLevel{"QuarnEngine.SystemInfo::get_graphicsShaderLevel()"};
    detail::WrapperSlot<SystemGetBool> get_supportsShadows{"QuarnEngine.SystemInfo::get_supportsShadows()"};
    detail::WrapperSlot<SystemGetBool> get_supportsRenderTextures{"QuarnEngine.SystemInfo::get_supportsRenderTextures()"};
    detail::WrapperSlot<SystemGetBool> get_supportsImageEffects{"QuarnEngine.SystemInfo::get_supportsImageEffects()"};
    // Uses the integer type although its neighbours with similar names are yes/no queries, so the
    // answer can tell more than two cases apart.
    detail::WrapperSlot<SystemGetInt> get_npotSupport{"QuarnEngine.SystemInfo::get_npotSupport()"};
    detail::WrapperSlot<SystemGetString> get_deviceUniqueIdentifier{"QuarnEngine.SystemInfo::get_deviceUniqueIdentifier()"};
    detail::WrapperSlot<SystemGetString> get_deviceName{"QuarnEngine.SystemInfo::get_deviceName()"};
    detail::WrapperSlot<SystemGetString> get_deviceModel{"QuarnEngine.SystemInfo::get_deviceModel()"};
    detail::WrapperSlot<SystemGetBool> get_supportsAccelerometer{"QuarnEngine.SystemInfo::get_supportsAccelerometer()"};
    detail::WrapperSlot<SystemGetBool> get_supportsLocationService{"QuarnEngine.SystemInfo::get_supportsLocationService()"};
    detail::WrapperSlot<SystemGetBool> get_supportsVibration{"QuarnEngine.SystemInfo::get_supportsVibration()"};
    detail::WrapperSlot<SystemGetInt> get_deviceType{"QuarnEngine.SystemInfo::get_deviceType()"};
    // The only slot here whose function takes an argument, so its signature lists a parameter
    // type. The signature names the enumeration, while the C++ method passes the format as its
    // plain int32_t number.
    detail::WrapperSlot<SystemSupportsRenderTextureFormat> supportsRenderTextureFormat{
        "QuarnEngine.SystemInfo::SupportsRenderTextureFormat(QuarnEngine.RenderTextureFormat)"};
};
// One table for the whole program, built during static initialization. The methods below have no
// other state, which is why they can all be static.
SystemInfoWrapperSlots g_SystemInfoSlots;
} // namespace

// The first pair of parentheses gets the native function from the slot and the second calls it. No
// object is passed, because the query is static. Text results are returned as std::string by
// value, so the caller owns its copy.
std::string SystemInfo::get_operatingSystem() { return g_SystemInfoSlots.get_operatingSystem()(); }
std::string SystemInfo::get_processorType() { return g_SystemInfoSlots.get_processorType()(); }
int32_t SystemInfo::get_processorCount() { return g_SystemInfoSlots.get_processorCount()(); }
// The number is passed on exactly as the native side reports it, with no scaling or range check
// here; the same holds for the other integer getters.
int32_t SystemInfo::get_systemMemorySize() { return g_SystemInfoSlots.get_systemMemorySize()(); }
int32_t SystemInfo::get_graphicsMemorySize() { return g_SystemInfoSlots.get_graphicsMemorySize()(); }
std::string SystemInfo::get_graphicsDeviceName() { return g_SystemInfoSlots.get_graphicsDeviceName()(); }
std::string SystemInfo::get_graphicsDeviceVendor() { return g_SystemInfoSlots.get_graphicsDeviceVendor()(); }
int32_t SystemInfo::get_graphicsDeviceID() { return g_SystemInfoSlots.get_graphicsDeviceID()(); }
int32_t SystemInfo::get_graphicsDeviceVendorID() { return g_SystemInfoSlots.get_graphicsDeviceVendorID()(); }
std::string SystemInfo::get_graphicsDeviceVersion() { return g_SystemInfoSlots.get_graphicsDeviceVersion()(); }
int32_t SystemInfo::get_graphicsShaderLevel() { return g_SystemInfoSlots.get_graphicsShaderLevel()(); }
// The yes/no getters return the native answer as a bool and combine it with nothing else, so one
// supports query never depends on another.
bool SystemInfo::get_supportsShadows() { return g_SystemInfoSlots.get_supportsShadows()(); }
bool SystemInfo::get_supportsRenderTextures() { return g_SystemInfoSlots.get_supportsRenderTextures()(); }
bool SystemInfo::get_supportsImageEffects() { return g_SystemInfoSlots.get_supportsImageEffects()(); }
int32_t SystemInfo::get_npotSupport() { return g_SystemInfoSlots.get_npotSupport()(); }
std::string SystemInfo::get_deviceUniqueIdentifier() { return g_SystemInfoSlots.get_deviceUniqueIdentifier()(); }
std::string SystemInfo::get_deviceName() { return g_SystemInfoSlots.get_deviceName()(); }
std::string SystemInfo::get_deviceModel() { return g_SystemInfoSlots.get_deviceModel()(); }
bool SystemInfo::get_supportsAccelerometer() { return g_SystemInfoSlots.get_supportsAccelerometer()(); }
bool SystemInfo::get_supportsLocationService() { return g_SystemInfoSlots.get_supportsLocationService()(); }
bool SystemInfo::get_supportsVibration() { return g_SystemInfoSlots.get_supportsVibration()(); }
int32_t SystemInfo::get_deviceType() { return g_SystemInfoSlots.get_deviceType()(); }
// The format is not checked here before the call. A number outside the accepted range goes to the
// native function as it is, and the exception described in the header comes out of that call.
bool SystemInfo::SupportsRenderTextureFormat(int32_t format) { return g_SystemInfoSlots.supportsRenderTextureFormat()(format); }
} // namespace QuarnEngine

// Scripts find the class by the assembly, namespace and class name given here, and its members by
// the strings below.
SCRIPT_REGISTER_CLASS(QuarnEngine::SystemInfo, "QuarnEngine.dll", "QuarnEngine", "SystemInfo")
{
    using QuarnEngine::SystemInfo;
    // Only a getter is given, so scripts can read the property but not assign it. The string is
    // the script name and must keep its exact spelling and letter case.
    c.Property<&SystemInfo::get_operatingSystem>("operatingSystem");
    c.Property<&SystemInfo::get_processorType>("processorType");
    c.Property<&SystemInfo::get_processorCount>("processorCount");
    c.Property<&SystemInfo::get_systemMemorySize>("systemMemorySize");
    c.Property<&SystemInfo::get_graphicsMemorySize>("graphicsMemorySize");
    c.Property<&SystemInfo::get_graphicsDeviceName>("graphicsDeviceName");
    c.Property<&SystemInfo::get_graphicsDeviceVendor>("graphicsDeviceVendor");
    c.Property<&SystemInfo::get_graphicsDeviceID>("graphicsDeviceID");
    c.Property<&SystemInfo::get_graphicsDeviceVendorID>("graphicsDeviceVendorID");
    c.Property<&SystemInfo::get_graphicsDeviceVersion>("graphicsDeviceVersion");
    c.Property<&SystemInfo::get_graphicsShaderLevel>("graphicsShaderLevel");
    c.Property<&SystemInfo::get_supportsShadows>("supportsShadows");
    c.Property<&SystemInfo::get_supportsRenderTextures>("supportsRenderTextures");
    c.Property<&SystemInfo::get_supportsImageEffects>("supportsImageEffects");
    // Registered as a method because it takes an argument, which a property getter cannot.
    c.Method<&SystemInfo::SupportsRenderTextureFormat>("SupportsRenderTextureFormat");
    c.Property<&SystemInfo::get_npotSupport>("npotSupport");
    c.Property<&SystemInfo::get_deviceUniqueIdentifier>("deviceUniqueIdentifier");
    c.Property<&SystemInfo::get_deviceName>("deviceName");
    c.Property<&SystemInfo::get_deviceModel>("deviceModel");
    c.Property<&SystemInfo::get_supportsAccelerometer>("supportsAccelerometer");
    c.Property<&SystemInfo::get_supportsLocationService>("supportsLocationService");
    c.Property<&SystemInfo::get_supportsVibration>("supportsVibration");
    c.Property<&SystemInfo::get_deviceType>("deviceType");
}
