/*
 * Implements the user list shared by motion assets, which carries change messages and is emptied
 * before the base class releases the object.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Motion, kAbstractClass);

Motion::Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Motion::~Motion() = default;

void Motion::ReleaseBeforeDestroy()
{
    m_Users.Clear();
    Super::ReleaseBeforeDestroy();
}

void Motion::NotifyUsers(const MessageDefinition& message) { m_Users.SendMessage(message); }
