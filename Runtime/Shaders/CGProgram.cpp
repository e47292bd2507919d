/*
 * Registers a concrete object class and leaves its construction entirely to the text-asset base.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(CGProgram, kConcreteClass);

CGProgram::CGProgram(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

CGProgram::~CGProgram() = default;
