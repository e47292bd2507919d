#pragma once
#include <cstdint>

class MeshListenerList;

// An object told when a mesh's bounds change or the mesh goes away. It links itself into the
// mesh's listener list and unlinks when it stops listening (or when it is destroyed). Main thread.
class MeshListener
{
public:
    MeshListener() = default;
    virtual ~MeshListener() { Unlink(); }
    MeshListener(const MeshListener&) = delete;
    MeshListener& operator=(const MeshListener&) = delete;

    virtual void OnMeshBoundsChanged() = 0;
    virtual void OnMeshDestroyed() = 0;

    bool IsLinked() const { return m_List != nullptr; }
    void Unlink();

private:
    friend class MeshListenerList;
    friend void NotifyIntermediateMeshUsers(MeshListenerList& users, int32_t kind);
    MeshListenerList* m_List = nullptr;
    MeshListener* m_Previous = nullptr;
    MeshListener* m_Next = nullptr;
};

class MeshListenerList
{
public:
    enum Event : int32_t
    {
        kMeshDestroyed = 0,
        kBoundsChanged = 1,
    };

    MeshListenerList() = default;
    ~MeshListenerList() { UnlinkAll(); }
    MeshListenerList(const MeshListenerList&) = delete;
    MeshListenerList& operator=(const MeshListenerList&) = delete;

    // Appends the listener, moving it out of any list it is in.
    void Add(MeshListener& listener);
    void Remove(MeshListener& listener);
    // Unlinks every listener without telling them.
    void UnlinkAll();

    bool IsEmpty() const { return m_First == nullptr; }
    int32_t GetCount() const;

private:
    friend void NotifyIntermediateMeshUsers(MeshListenerList& users, int32_t kind);

    MeshListener* m_First = nullptr;
    MeshListener* m_Last = nullptr;
    // The listener Notify visits next, kept right when a callback unlinks it.
    MeshListener* m_NotifyNext = nullptr;
};

// Tells each listener in list order: kind 0 (kMeshDestroyed) that the mesh is being destroyed, kind 1
// (kBoundsChanged) that its data changed; any other kind tells nobody. A listener may unlink itself
// (or the next one) from its callback. The intermediate renderers that draw a mesh listen this way.
void NotifyIntermediateMeshUsers(MeshListenerList& users, int32_t kind);
