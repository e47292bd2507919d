#pragma once
// Included by the .cpp of every registered class, beside the class's own code:
//
//     QUARN_IMPLEMENT_OBJECT_CLASS(TagManager, kConcreteClass);
//     QUARN_IMPLEMENT_OBJECT_CLASS(Renderer, kAbstractClass,
//                                  .initialize = &Renderer::InitializeClass, .cleanup = &Renderer::CleanupClass);
//
// This defines the class's type-registration function (registering its base first when that is not
// registered yet), its factory (for concrete classes: storage from AllocateObjectStorage,
// constructed with (label, mode) when the class takes the mode, else
// with (label)), its run factory (the same for several objects at once, storage from
// AllocateObjectStorageRun), and the registration entry RegisterNativeClass_<Name>() that enters the
// class's callbacks in the class callback table; the build's class list calls these entries once at
// start-up.
#include <cstddef>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Memory/Allocation.h"

enum ClassKind
{
    kConcreteClass,
    kAbstractClass,
};

struct ClassCallbacks
{
    ClassCallback initialize = nullptr;
    ClassCallback postInitialize = nullptr;
    ClassCallback cleanup = nullptr;
};

// Storage for one object of class T, with the class's alignment and at least 16 bytes. A class may
// specialise this in its own .cpp, ahead of its QUARN_IMPLEMENT_OBJECT_CLASS line, to take storage from
// an ObjectSlotPool; DestructAndFree gives pooled storage back to its pool.
template<class T>
void* AllocateObjectStorage(MemoryLabel label)
{
    return AllocateAlignedWithLabel(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label, kAllocateOptionNone, "", __LINE__);
}

// Storage for up to count objects of class T into out, as count calls of AllocateObjectStorage<T> would
// give it; answers how many it gave (fewer only when memory ran out). Here: one call per object. A class
// whose storage comes from a pool may specialise it beside AllocateObjectStorage, to take a run's
// slots in one request.
template<class T>
size_t AllocateObjectStorageRun(MemoryLabel label, void** out, size_t count)
{
    size_t made = 0;
    while (made < count && (out[made] = AllocateObjectStorage<T>(label)) != nullptr)
        ++made;
    return made;
}

template<class T>
[[gnu::always_inline]] inline Object* ConstructObjectOfClass(void* memory, MemoryLabel label, ObjectCreationMode mode)
{
    if constexpr (std::is_constructible_v<T, MemoryLabel, ObjectCreationMode>)
        return ::new (memory) T(label, mode);
    else
        return ::new (memory) T(label);
}

template<class T>
Object* ProduceObjectOfClass(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateObjectStorage<T>(label);
    if (memory == nullptr)
        return nullptr;
    return ConstructObjectOfClass<T>(memory, label, mode);
}

// Constructs count objects of class T in the storage given, as count constructions one after
// another would (a class may specialise it, to do once for the run what each constructor does alike).
template<class T>
void ConstructObjectRun(void* const* memory, size_t count, MemoryLabel label, ObjectCreationMode mode, Object** out)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Fresh storage is written first by the constructor: the next object's lines are fetched
        // while this one is made (a hint; nothing is read).
        if (i + 1 < count)
            for (size_t offset = 0; offset < sizeof(T); offset += 64)
                __builtin_prefetch(static_cast<const char*>(memory[i + 1]) + offset, 1);
        out[i] = ConstructObjectOfClass<T>(memory[i], label, mode);
    }
}

// The class's run factory: the storage of a stretch of objects in one request, then their
// constructors one after another.
template<class T>
size_t ProduceObjectsOfClass(MemoryLabel label, ObjectCreationMode mode, Object** out, size_t count)
{
    constexpr size_t kStretch = 64;
    void* memory[kStretch];
    size_t made = 0;
    while (made < count)
    {
        const size_t wanted = count - made < kStretch ? count - made : kStretch;
        const size_t got = AllocateObjectStorageRun<T>(label, memory, wanted);
        ConstructObjectRun<T>(memory, got, label, mode, out + made);
        made += got;
        if (got < wanted)
            break;
    }
    return made;
}

template<class T, ClassKind Kind>
void RegisterClassTypeOf()
{
    if (LookupClassRTTI(T::Super::kClassID) == nullptr)
        T::Super::RegisterType();
    ObjectFactory factory = nullptr;
    ObjectRunFactory runFactory = nullptr;
    if constexpr (Kind == kConcreteClass)
    {
        factory = &ProduceObjectOfClass<T>;
        runFactory = &ProduceObjectsOfClass<T>;
    }
    // The step's member pointer names the last class on the way down from Object that declares it: Object
    // itself when neither T nor any base between overrides it.
    constexpr bool loadingThreadStep = !std::is_same_v<decltype(&T::PostLoadOnLoadingThread), void (Object::*)()>;
    RegisterClassType(T::kClassID, T::Super::kClassID, T::kClassName, static_cast<int32_t>(sizeof(T)), factory,
                      Kind == kAbstractClass, runFactory, loadingThreadStep);
}

#define QUARN_IMPLEMENT_OBJECT_CLASS(Name, Kind, ...)                                                         \
    void Name::RegisterType() { RegisterClassTypeOf<Name, Kind>(); }                                          \
    void RegisterNativeClass_##Name()                                                                         \
    {                                                                                                         \
        const ClassCallbacks callbacks{__VA_ARGS__};                                                          \
        RegisterClassCallbacks(Name::kClassID, &Name::RegisterType, callbacks.initialize, callbacks.postInitialize, \
                               callbacks.cleanup);                                                            \
    }                                                                                                         \
    static_assert(std::is_base_of_v<Object, Name>, #Name " must derive from Object")

// The same for a class declared inside a namespace; the registration entry keeps the plain name
// (RegisterNativeClass_Canvas for UI::Canvas), so the class list names it like any other.
#define QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(Namespace, Name, Kind, ...)                                   \
    void Namespace::Name::RegisterType() { RegisterClassTypeOf<Namespace::Name, Kind>(); }                    \
    void RegisterNativeClass_##Name()                                                                         \
    {                                                                                                         \
        const ClassCallbacks callbacks{__VA_ARGS__};                                                          \
        RegisterClassCallbacks(Namespace::Name::kClassID, &Namespace::Name::RegisterType, callbacks.initialize, \
                               callbacks.postInitialize, callbacks.cleanup);                                  \
    }                                                                                                         \
    static_assert(std::is_base_of_v<Object, Namespace::Name>, #Name " must derive from Object")

template<int32_t ClassID>
void RegisterKnownClassTypeOf()
{
    RegisterKnownClassType(ClassID);
}

// The registration entry of a class the data format knows but whose code is not in the build yet:
//     QUARN_IMPLEMENT_CLASS_WITHOUT_CODE(Camera);
// It registers the ClassID table's ID, base, name and abstract flag with no factory and no class
// callbacks. When the class's code arrives, its QUARN_IMPLEMENT_OBJECT_CLASS line replaces this one
// (both define RegisterNativeClass_<Name>, so keeping both does not link).
#define QUARN_IMPLEMENT_CLASS_WITHOUT_CODE(Name)                                                              \
    void RegisterNativeClass_##Name()                                                                         \
    {                                                                                                         \
        RegisterClassCallbacks(ClassIDs::Name, &RegisterKnownClassTypeOf<ClassIDs::Name>, nullptr, nullptr, nullptr); \
    }                                                                                                         \
    static_assert(true, "")
