#pragma once
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A 3D collision shape of a game object, as physics queries hand it to scripts. Its own members
// arrive with the 3D physics.
class Collider : public Component
{
};

using ColliderArray = scripting::Array<scripting::Ref<Collider>>;

// A box-shaped 3D collider: its centre and size in the object's local space. Its natives arrive with
// the 3D physics; they resolve through the binding table under their registration strings.
class BoxCollider : public Collider
{
public:
    ~BoxCollider() override;

    void INTERNAL_get_center(Vector3& value);
    void INTERNAL_set_center(Vector3& value);
    void INTERNAL_get_size(Vector3& value);
    void INTERNAL_set_size(Vector3& value);
    Vector3 get_center();
    void set_center(Vector3 value);
    Vector3 get_size();
    void set_size(Vector3 value);
};
} // namespace QuarnEngine
