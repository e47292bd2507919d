#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ScriptTypes.h"

// Class-level attributes through which script classes describe themselves to the engine. They hold
// data only; AttributeHelperEngine answers the script bridge's questions from them.
namespace QuarnEngine
{
// On a behaviour class: the component types its game object must have. Each type is optional.
class RequiredComponentsAttribute : public System::Attribute
{
public:
    explicit RequiredComponentsAttribute(const scripting::ScriptClass* requiredType);
    RequiredComponentsAttribute(const scripting::ScriptClass* requiredType, const scripting::ScriptClass* requiredType2);
    ~RequiredComponentsAttribute() override;

    const scripting::ScriptClass* m_Type0 = nullptr;
    const scripting::ScriptClass* m_Type1 = nullptr;
    const scripting::ScriptClass* m_Type2 = nullptr;
};

// On a component class: where the component menu lists it, and its place there.
class ComponentMenuPathAttribute : public System::Attribute
{
public:
    explicit ComponentMenuPathAttribute(std::string menuPath);
    ComponentMenuPathAttribute(std::string menuPath, int32_t order);
    ~ComponentMenuPathAttribute() override;

    std::string m_MenuPath;
    int32_t m_Order = 0;
};

// On a method: it appears in the component's context menu under this text.
class ContextMenuEntryAttribute : public System::Attribute
{
public:
    explicit ContextMenuEntryAttribute(std::string menuText);
    ~ContextMenuEntryAttribute() override;

    std::string m_MenuText;
};

// Marks without data.
// On a behaviour class: a game object holds at most one component of the class.
class DisallowMultipleInclusionAttribute : public System::Attribute
{
public:
    ~DisallowMultipleInclusionAttribute() override;
};
// On a behaviour class: it also runs in edit mode.
class EditorScriptAttribute : public System::Attribute
{
public:
    ~EditorScriptAttribute() override;
};
// The marks below carry no behaviour: nothing reads them back.
class EngineMarkerAttribute : public System::Attribute
{
public:
    ~EngineMarkerAttribute() override;
};
class KitMarkerAttribute : public System::Attribute
{
public:
    ~KitMarkerAttribute() override;
};
class EngineFlagAttribute : public System::Attribute
{
public:
    ~EngineFlagAttribute() override;
};
class EngineOptionAttribute : public System::Attribute
{
public:
    EngineOptionAttribute() = default;
    ~EngineOptionAttribute() override;

    int32_t m_Value = 1;
};
} // namespace QuarnEngine
