#include "Runtime/Shaders/ShaderPropertyNames.h"

#include <cstring>
#include <map>
#include <vector>
#include <zlib.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Shaders/ShaderPropertyFromScriptString.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
const char kNoPropertyName[] = "<noninit>";

struct PropertyNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct PropertyNameRegistry
{
    std::map<const char*, int32_t, PropertyNameLess> ids; // keys are the registry's own copies
    dynamic_array<const char*> plainNames{kMemDynamicArray}; // by plain id
};

PropertyNameRegistry* g_PropertyNames = nullptr;

// Requests made during static initialisation; constant-initialised so that any static initialiser
// may add to it. Requests beyond its capacity wait in a list made on first use, so none is lost.
struct PendingPropertyName
{
    int32_t* slot;
    const char* name;
};
PendingPropertyName g_PendingPropertyNames[kPendingPropertyNameCapacity];
int g_PendingPropertyNameCount = 0;

std::vector<PendingPropertyName>& OverflowPendingPropertyNames()
{
    static std::vector<PendingPropertyName> overflow;
    return overflow;
}

int32_t RegisterFromGpuProgram(const char* name) { return PropertyIDForName(name); }

void StartupPropertyNames(void*) { InitializePropertyNameRegistry(); }
void CleanupPropertyNames(void*) { CleanupPropertyNameRegistry(); }
// Order -1: the registry exists before any entry of order 0 or above starts, and goes after they are
// cleaned up. At order 0 an entry started before it would register into the pending table after the
// replay, and its slot would keep -1 for the whole run.
StartupCallbackRegistrar g_PropertyNameStartup(&StartupPropertyNames, &CleanupPropertyNames, -1);
} // namespace

void RegisterPropertyName(int32_t* slot, const char* name)
{
    if (slot == nullptr || name == nullptr)
        return;
    if (g_PropertyNames == nullptr)
    {
        if (g_PendingPropertyNameCount < kPendingPropertyNameCapacity)
            g_PendingPropertyNames[g_PendingPropertyNameCount++] = {slot, name};
        else
            OverflowPendingPropertyNames().push_back({slot, name});
        return;
    }
    const auto found = g_PropertyNames->ids.find(name);
    if (found != g_PropertyNames->ids.end())
    {
        *slot = found->second;
        return;
    }
    const size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(AllocateWithLabel(length + 1, kMemShader, 16, __FILE__, __LINE__));
    std::memcpy(copy, name, length + 1);

    int index = 0;
    int32_t id;
    if (FindBuiltinVectorParam(copy, &index))
        id = static_cast<int32_t>(kShaderPropBuiltinVector | static_cast<uint32_t>(index));
    else if (FindBuiltinMatrixParam(copy, &index))
        id = static_cast<int32_t>(kShaderPropBuiltinMatrix | static_cast<uint32_t>(index));
    else if (FindBuiltinTextureParam(copy, &index))
        id = static_cast<int32_t>(kShaderPropBuiltinTexture | static_cast<uint32_t>(index));
    else
    {
        id = static_cast<int32_t>(g_PropertyNames->plainNames.size());
        g_PropertyNames->plainNames.push_back(copy);
    }
    *slot = id;
    g_PropertyNames->ids.emplace(copy, id);
}

int32_t PropertyIDForName(const char* name)
{
    int32_t id = -1;
    if (g_PropertyNames != nullptr)
        RegisterPropertyName(&id, name);
    return id;
}

const char* GetPropertyName(int32_t id)
{
    if (id == -1)
        return kNoPropertyName;
    const uint32_t bits = static_cast<uint32_t>(id);
    const int index = static_cast<int>(bits & kShaderPropBuiltinIndexMask);
    const char* name = nullptr;
    switch (bits & kShaderPropBuiltinKindMask)
    {
        case kShaderPropBuiltinVector: name = index < kBuiltinVectorCount ? GetBuiltinVectorName(index) : nullptr; break;
        case kShaderPropBuiltinMatrix: name = index < kBuiltinMatrixCount ? GetBuiltinMatrixName(index) : nullptr; break;
        case kShaderPropBuiltinTexture: name = index < kBuiltinTextureCount ? GetBuiltinTextureName(index) : nullptr; break;
        default:
            if (g_PropertyNames != nullptr && static_cast<size_t>(id) < g_PropertyNames->plainNames.size())
                name = g_PropertyNames->plainNames[static_cast<size_t>(id)];
            break;
    }
    return name != nullptr ? name : kNoPropertyName;
}

uint32_t HashPropertyName(const char* name)
{
    if (name == nullptr)
        return 0;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name)));
    return static_cast<uint32_t>(crc) & 0x0FFFFFFFu;
}

void FindPropertyIDByHash(int32_t* id, uint32_t hash)
{
    if (id == nullptr)
        return;
    *id = -1;
    if (g_PropertyNames == nullptr)
        return;
    for (const auto& [name, nameID] : g_PropertyNames->ids)
        if (HashPropertyName(name) == hash)
            *id = nameID;
}

void InitializePropertyNameRegistry()
{
    if (g_PropertyNames != nullptr)
        return;
    InitBuiltinParamLookup();
    g_PropertyNames = new PropertyNameRegistry();
    for (int i = 0; i < g_PendingPropertyNameCount; ++i)
        RegisterPropertyName(g_PendingPropertyNames[i].slot, g_PendingPropertyNames[i].name);
    g_PendingPropertyNameCount = 0;
    std::vector<PendingPropertyName> overflow;
    overflow.swap(OverflowPendingPropertyNames());
    for (const PendingPropertyName& pending : overflow)
        RegisterPropertyName(pending.slot, pending.name);
    // The layers below reach the registry through these.
    SetGpuProgramPropertyRegistrar(&RegisterFromGpuProgram);
    SetShaderPropertyNameRegistrar(&RegisterFromGpuProgram);
}

void CleanupPropertyNameRegistry()
{
    if (g_PropertyNames == nullptr)
        return;
    SetGpuProgramPropertyRegistrar(nullptr);
    SetShaderPropertyNameRegistrar(nullptr);
    for (const auto& entry : g_PropertyNames->ids)
        FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
    delete g_PropertyNames;
    g_PropertyNames = nullptr;
    ShutdownBuiltinParamLookup();
}

bool IsPropertyNameRegistryReady() { return g_PropertyNames != nullptr; }

int32_t GetPlainPropertyNameCount()
{
    return g_PropertyNames != nullptr ? static_cast<int32_t>(g_PropertyNames->plainNames.size()) : 0;
}
