#pragma once
#include "Runtime/Threads/ThreadSharedObject.h"

namespace ShaderLang
{
class PropertySheet;
}

// A recorded run of device commands that can be played again, its shader values resolved anew from
// the sheet given to each call. Shared by reference count with the thread that plays it; the last
// reference destroys it.
class GfxDisplayList : public ThreadSharedObject
{
public:
    using ThreadSharedObject::ThreadSharedObject;
    virtual void Call(const ShaderLang::PropertySheet* sheet) = 0;
};
