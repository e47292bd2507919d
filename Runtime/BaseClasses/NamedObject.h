#pragma once
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PooledName.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// Base of every engine object that carries its own name (meshes, textures, materials, shaders, fonts,
// clips and the other assets). Abstract in the registry.
class NamedObject : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
    DECLARE_TRANSFER_PASSES(override)
    explicit NamedObject(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : EditorExtension(label, mode) {}

    const char* GetName() const override { return m_Name.c_str(); }
    // Assigns under the object's own memory label when the text differs from the current name.
    void SetName(const char* name) override;
    const PooledName& GetPooledName() const { return m_Name; }

protected:
    PooledName m_Name;
};
