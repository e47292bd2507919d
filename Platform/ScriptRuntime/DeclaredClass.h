#pragma once
// Registration of a class whose fields come from a field list (see DeclaredFields.h). Include in
// the class's .cpp only.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"

// Defines the class's field registration and registers the class under the library's assembly and
// namespace. The body (the builder is `c`) runs first: base class, interfaces, class attributes;
// the listed fields follow, in list order.
#define SCRIPT_REGISTER_DECLARED_CLASS(Type, library, className, FIELDS) \
    SCRIPT_REGISTER_DECLARED_CLASS_NUMBERED(Type, library, className, FIELDS, __COUNTER__)
#define SCRIPT_REGISTER_DECLARED_CLASS_NUMBERED(Type, library, className, FIELDS, id)                                         \
    void Type::RegisterDeclaredFields(::scripting::ClassBuilder<Type>& c)                                                      \
    {                                                                                                                          \
        using ScriptFieldOwner [[maybe_unused]] = Type;                                                                        \
        FIELDS(SCRIPT_DETAIL_REGISTER_FIELD)                                                                                   \
    }                                                                                                                          \
    static void SCRIPT_CONCAT(DeclaredClassBody_, id)(::scripting::ClassBuilder<Type> & c);                                    \
    static void SCRIPT_CONCAT(DeclaredClassRegistration_, id)(::scripting::ClassBuilder<Type> & c)                             \
    {                                                                                                                          \
        SCRIPT_CONCAT(DeclaredClassBody_, id)(c);                                                                              \
        c.DeclaredFields();                                                                                                    \
    }                                                                                                                          \
    static ::scripting::ClassRegistration<Type> SCRIPT_CONCAT(s_DeclaredClassRegistration_, id)(                               \
        (library).assembly, (library).nameSpace, className, &SCRIPT_CONCAT(DeclaredClassRegistration_, id));                   \
    static void SCRIPT_CONCAT(DeclaredClassBody_, id)([[maybe_unused]] ::scripting::ClassBuilder<Type> & c)

#define SCRIPT_DETAIL_REGISTER_FIELD(access, Type, name, initial, ...) \
    c.Field(#name, &ScriptFieldOwner::name, SCRIPT_DETAIL_FIELD_ACCESS_##access) __VA_ARGS__;
#define SCRIPT_DETAIL_FIELD_ACCESS_public ::scripting::kFieldPublic
#define SCRIPT_DETAIL_FIELD_ACCESS_protected ::scripting::kFieldFamily
#define SCRIPT_DETAIL_FIELD_ACCESS_private ::scripting::kFieldPrivate
