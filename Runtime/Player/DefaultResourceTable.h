#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Object;

// The engine's built-in assets (internal shaders, the default font, primitive meshes, the default
// sprite material, the GUI skin and its textures) by name and class, mapped to their objects in the
// built-in resource file. Filled when graphics start, emptied (destroying what was loaded) when they
// stop; objects load one by one on their first Find. Main thread.
class DefaultResourceTable
{
public:
    struct Entry
    {
        const char* name;   // a static text
        int32_t classID;
        int64_t localID;    // the object's path ID in the built-in file
        int32_t instanceID;
    };

    // Where the built-in objects live, as the persistent manager knows the file.
    static constexpr const char* kBuiltinResourcePath = "Library/quarn default resources";
    // The path ID of the text material "Font.mat" in the built-in file; whatever writes that file
    // stores the material under it.
    static constexpr int64_t kFontMaterialLocalID = 10104;
    // The default skin "GameSkin/GameSkin.guiskin" (a script object), the script asset naming its
    // class, and the first of its textures (GetBuiltinSkinTextureNames, in that order).
    static constexpr int64_t kDefaultSkinLocalID = 11000;
    static constexpr int64_t kSkinScriptLocalID = 12001;
    static constexpr int64_t kFirstSkinTextureLocalID = 11001;

    // Registers every built-in entry under the logical path, marks the table filled and sorts it.
    void RegisterBuiltins();
    // Appends one entry; the instance ID is allocated for (path, local ID) without reading anything.
    void Register(int64_t localID, const char* name, const char* className);
    // The instance ID of the entry of exactly this class and name, or 0.
    int32_t Lookup(int32_t classID, const char* name) const;
    // The asset, loaded when needed. Before the table is filled only six names are asked for at all
    // (others answer null silently); a missing entry, or an object that does not load or is not of
    // the class, reports "The resource <name> could not be loaded from the resource file!".
    Object* Find(int32_t classID, const char* name) const;
    // Destroys every entry's live object, then empties the table; it counts as not filled again, so a
    // later engine start fills it anew and nothing in between reports its names missing.
    void UnloadAll();

    bool IsFilled() const { return m_Filled; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
    std::string m_ResourcePath;
    bool m_Filled = false;
};

// The process's table, created empty by the start-up pass and destroyed by the clean-up pass.
DefaultResourceTable& GetDefaultResourceTable();
// The names of the default skin's textures ("GameSkin/box.png", ...), at local IDs
// kFirstSkinTextureLocalID onwards.
std::span<const char* const> GetBuiltinSkinTextureNames();
