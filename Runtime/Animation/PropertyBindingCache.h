#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Renderers/IAnimationBinding.h"

class Object;
class Transform;
namespace scripting
{
class ScriptClass;
}

// Resolves the skeletal runtime's GenericBinding records (CRC-32 hashes of a Transform path and of an
// attribute) against a Transform to BoundProperty records, through the custom binders other modules
// register and tables of the animatable fields of each component class and script class. One per
// process, from the animation module's start-up to its clean-up. Main thread only.
class PropertyBindingCache
{
public:
    static constexpr int kCustomBindingCount = 25;
    static constexpr int kComponentTableCount = 303;

    // Bound types the bind operations answer: a bool, a float, or (object references) the ClassID of the
    // objects the field takes; -1 for not bound.
    static constexpr int32_t kBoundTypeBool = 100001;
    static constexpr int32_t kBoundTypeFloat = 100002;
    static constexpr int32_t kNotBound = -1;

    static PropertyBindingCache* Get();
    static void Create();
    static void Destroy();

    void RegisterCustomBinding(int32_t classID, int32_t customType, const IAnimationBinding* binder);
    const IAnimationBinding* GetCustomBinding(int32_t customType) const;
    const std::vector<std::pair<int32_t, int32_t>>& GetRegistrations() const { return m_Registrations; }

    int32_t BindFloat(const GenericBinding& binding, Transform& transform, BoundProperty& out);
    int32_t BindObjectRef(const GenericBinding& binding, Transform& transform, BoundProperty& out);

    // Drops the tables of script classes (script classes may have changed); the next binding rebuilds them.
    static void ReleaseScriptTables();
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }
    uint32_t GetActiveHash() const { return m_ActiveHash; }

    struct FieldEntry
    {
        uint32_t hash;
        // Offset from the component, or from the script instance; for object references (kind 9) the
        // script field itself is kept in `field`.
        uint32_t offset;
        int32_t kind;
        int32_t referencedClassID;
        const void* field;
    };
    struct FieldTable
    {
        const scripting::ScriptClass* scriptClass = nullptr;
        int32_t classID = 0;
        std::vector<FieldEntry> entries;
    };

private:
    int32_t BindCustom(const GenericBinding& binding, Transform& transform, BoundProperty& out);
    int32_t BindScriptField(const GenericBinding& binding, Transform& transform, BoundProperty& out);
    int32_t BindComponentField(const GenericBinding& binding, Transform& transform, BoundProperty& out);
    static int32_t FindField(const FieldTable& table, const GenericBinding& binding, Object* target, void* base, BoundProperty& out);
    static std::unique_ptr<FieldTable> BuildFieldTable(int32_t classID, void* instance, const scripting::ScriptClass* scriptClass, Object& object);

    std::vector<std::pair<int32_t, int32_t>> m_Registrations;
    const IAnimationBinding* m_Binders[kCustomBindingCount] = {};
    std::unique_ptr<FieldTable> m_ComponentTables[kComponentTableCount];
    std::vector<std::unique_ptr<FieldTable>> m_ScriptTables;
    uint32_t m_ActiveHash = 0;
};

// The CRC-32 of the text (the hash GenericBinding uses for paths and attributes).
uint32_t GenericBindingHash(const char* text);
