#pragma once
#include <cstdint>

#include "Scripts/UI/RaycastResultInfo.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine
{
class Camera;
}

namespace QuarnEngine::UI
{
class PointerEventInfo;

// The base of every raycaster: registered exactly while enabled, asked by EventSystem::RaycastAll to
// append its hits under a pointer.
class RaycasterBase : public UIComponentBase
{
public:
    ~RaycasterBase() override;

    // Appends this raycaster's hits for the record's position; each hit's index is the list's length
    // when it is appended.
    virtual void Raycast(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results) = 0;
    virtual scripting::Ref<Camera> GetEventCamera() = 0;
    // Kept for old callers.
    virtual int32_t GetPriority();
    // Between raycasters, the greater value's hits come first; the base gives the lowest.
    virtual int32_t get_sortOrderPriority();
    virtual int32_t get_renderOrderPriority();

    void OnEnable() override;
    void OnDisable() override;

protected:
    RaycasterBase();
};

using RaycasterList = scripting::List<scripting::Ref<RaycasterBase>>;

// The enabled raycasters, in registration order. Main thread.
class RaycasterRegistry
{
public:
    RaycasterRegistry() = delete;

    // Appends the raycaster unless it is listed already.
    static void AddRaycaster(const scripting::Ref<RaycasterBase>& raycaster);
    static void RemoveRaycaster(const scripting::Ref<RaycasterBase>& raycaster);
    // The list itself, which callers walk in order.
    static const scripting::Ref<RaycasterList>& GetRaycasters();
};
} // namespace QuarnEngine::UI
