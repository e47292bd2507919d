#pragma once
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Math/Vector3f.h"

struct MessageDefinition;

// The abstract base of the assets the skeletal-animation runtime plays: what it asks of any motion, and
// the list of objects that use the motion, which are told when it changes.
class Motion : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Motion, NamedObject)
    explicit Motion(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Motion() override;

    // Breaks every user link.
    void ReleaseBeforeDestroy() override;

    virtual float GetDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetTurnAdjustedSpeed() = 0;
    virtual bool IsLoopTime() = 0;
    virtual bool HasMuscleCurves() = 0;
    virtual bool IsLegacy() = 0;

    // Links a user's node, or another object's list, with this motion's users.
    void AddUser(ReferrerNode& user) { m_Users.AddUser(user); }
    void AddUser(ReferrerList& users) { m_Users.Link(users); }
    const ReferrerList& GetUsers() const { return m_Users; }
    // Sends the engine message to every user, last first.
    void NotifyUsers(const MessageDefinition& message);

protected:
    ReferrerList m_Users;
};
