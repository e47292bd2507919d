/*
 * Declares a class of static queries, so callers need no instance. Each getter forwards to a
 * native function on every call and stores nothing, so code that needs a value repeatedly can keep
 * its own copy.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// Hardware and graphics queries.
class SystemInfo : public scripting::ScriptObject
{
public:
    // The get_ prefix marks a property accessor: scripts read this one as operatingSystem.
    static std::string get_operatingSystem();
    static std::string get_processorType();
    static int32_t get_processorCount();
    static int32_t get_systemMemorySize();
    static int32_t get_graphicsMemorySize();
    static std::string get_graphicsDeviceName();
    static std::string get_graphicsDeviceVendor();
    static int32_t get_graphicsDeviceID();
    static int32_t get_graphicsDeviceVendorID();
    static std::string get_graphicsDeviceVersion();
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsShadows();
    static bool get_supportsRenderTextures();
    static bool get_supportsImageEffects();
    // Formats 0 to 21; any other number raises System.ArgumentException.
    static bool SupportsRenderTextureFormat(int32_t format);
    // An int rather than a bool, unlike the supports getters above; the native number is returned
    // unchanged.
    static int32_t get_npotSupport();
    static std::string get_deviceUniqueIdentifier();
    static std::string get_deviceName();
    static std::string get_deviceModel();
    static bool get_supportsAccelerometer();
    static bool get_supportsLocationService();
    static bool get_supportsVibration();
    // 1 on this player.
    static int32_t get_deviceType();
};
} // namespace QuarnEngine
