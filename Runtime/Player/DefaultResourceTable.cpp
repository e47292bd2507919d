#include "Runtime/Player/DefaultResourceTable.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Core/StringHelpers.h"

namespace
{
LabelledStatic<DefaultResourceTable> g_DefaultResourceTable(kMemResource, "Player", "DefaultResourceTable",
                                                            kCreateInStartupPass);

struct BuiltinEntry
{
    int64_t localID;
    const char* name;
    const char* className;
};

// In registration order; the table sorts them afterwards.
constexpr BuiltinEntry kBuiltins[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {69, "Internal-Colored.shader", "Shader"},
    {70, "Internal-SplashShadowCaster.shader", "Shader"},
    {71, "Internal-SplashShadowBlur.shader", "Shader"},
    {72, "Internal-SplashShadowReceiver.shader", "Shader"},
    {73, "Internal-SplashShadowReceiverSimple.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {DefaultResourceTable::kFontMaterialLocalID, "Font.mat", "Material"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {DefaultResourceTable::kDefaultSkinLocalID, "GameSkin/GameSkin.guiskin", "ScriptBehaviour"},
};

// Local IDs 11001 onwards, in this order.
constexpr const char* kSkinTextures[] = {
    "GameSkin/box.png",
    "GameSkin/button active.png",
    "GameSkin/button hover.png",
    "GameSkin/button on hover.png",
    "GameSkin/button on.png",
    "GameSkin/button.png",
    "GameSkin/horizontal scrollbar thumb.png",
    "GameSkin/horizontal scrollbar.png",
    "GameSkin/horizontalslider.png",
    "GameSkin/slider thumb active.png",
    "GameSkin/slider thumb.png",
    "GameSkin/slidert humb hover.png",
    "GameSkin/toggle active.png",
    "GameSkin/toggle hover.png",
    "GameSkin/toggle on hover.png",
    "GameSkin/toggle on.png",
    "GameSkin/toggle on active.png",
    "GameSkin/toggle.png",
    "GameSkin/vertical scrollbar thumb.png",
    "GameSkin/vertical scrollbar.png",
    "GameSkin/verticalslider.png",
    "GameSkin/window on.png",
    "GameSkin/window.png",
    "GameSkin/textfield.png",
    "GameSkin/textfield on.png",
    "GameSkin/textfield hover.png",
};
constexpr int64_t kFirstSkinTextureID = DefaultResourceTable::kFirstSkinTextureLocalID;

constexpr BuiltinEntry kBuiltinScripts[] = {
    {11998, "DeveloperConsole", "ScriptAsset"},
    {11999, "UserAuthorizationDialog", "ScriptAsset"},
    {DefaultResourceTable::kSkinScriptLocalID, "GUISkin", "ScriptAsset"},
};

// Asked for before graphics start, so answered even while the table is empty.
constexpr const char* kAlwaysAnswered[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader",
};

bool IsAlwaysAnswered(const char* name)
{
    return std::any_of(std::begin(kAlwaysAnswered), std::end(kAlwaysAnswered),
                       [name](const char* answered) { return std::strcmp(answered, name) == 0; });
}

bool EntryBefore(const DefaultResourceTable::Entry& entry, const char* name, int32_t classID)
{
    const int order = std::strcmp(entry.name, name);
    return order != 0 ? order < 0 : entry.classID < classID;
}
}

std::span<const char* const> GetBuiltinSkinTextureNames() { return kSkinTextures; }

DefaultResourceTable& GetDefaultResourceTable()
{
    return g_DefaultResourceTable.GetOrCreate();
}

void DefaultResourceTable::RegisterBuiltins()
{
    m_ResourcePath = kBuiltinResourcePath;
    m_Filled = true;
    for (const BuiltinEntry& entry : kBuiltins)
        Register(entry.localID, entry.name, entry.className);
    for (size_t i = 0; i < std::size(kSkinTextures); ++i)
        Register(kFirstSkinTextureID + static_cast<int64_t>(i), kSkinTextures[i], "Texture2D");
    for (const BuiltinEntry& entry : kBuiltinScripts)
        Register(entry.localID, entry.name, entry.className);
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const Entry& a, const Entry& b) { return EntryBefore(a, b.name, b.classID); });
}

void DefaultResourceTable::Register(int64_t localID, const char* name, const char* className)
{
    PersistenceHooks* hooks = GetPersistenceHooks();
    const int32_t instanceID = hooks != nullptr ? hooks->PathAndPathIDToInstanceID(m_ResourcePath, localID) : 0;
    m_Entries.push_back(Entry{name, ClassNameToID(className), localID, instanceID});
}

int32_t DefaultResourceTable::Lookup(int32_t classID, const char* name) const
{
    if (name == nullptr)
        return 0;
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0, [&](const Entry& entry, int) {
        return EntryBefore(entry, name, classID);
    });
    if (it == m_Entries.end() || it->classID != classID || std::strcmp(it->name, name) != 0)
        return 0;
    return it->instanceID;
}

Object* DefaultResourceTable::Find(int32_t classID, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    if (!m_Filled && !IsAlwaysAnswered(name))
        return nullptr;
    const int32_t instanceID = Lookup(classID, name);
    Object* object = nullptr;
    if (instanceID != 0)
    {
        object = InstanceIDMapFind(instanceID);
        if (object == nullptr)
            object = LoadObjectForInstanceID(instanceID);
    }
    if (object != nullptr && IsDerivedFrom(object->GetClassID(), classID))
        return object;
    ErrorString("The resource " + EscapeStoredText(name) + " could not be loaded from the resource file!");
    return nullptr;
}

void DefaultResourceTable::UnloadAll()
{
    for (const Entry& entry : m_Entries)
    {
        if (Object* live = InstanceIDMapFind(entry.instanceID))
            DestroyObjectNow(live);
    }
    m_Entries.clear();
    m_Filled = false;
}
