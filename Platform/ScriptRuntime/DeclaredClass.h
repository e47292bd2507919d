#pragma once
// Registration of a class whose fields come from a field list (see DeclaredFields.h). Include in
// the class's .cpp only.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"

// Defines the class's field registration and registers the class under the library's assembly and
// namespace. The body (the builder is `c`) runs first: base class, interfaces, class attributes;
// the listed fields follow, in list order.
#define SCRIPT_REGISTER_DECLARED_CLASS(Type, library, className, FIELDS) \
    SCRIPT_REGISTER_DECLARED_CLASS_NUMBERED(Type, library, className, FIELDS, SCRIPT_NO_SHARED_FIELDS, __COUNTER__)
// The same for a class derived from a C++ base with shared fields (SCRIPT_DECLARE_SHARED_FIELDS):
// the class's own fields, then the base's, all registered on this class. The body names the
// registered base, which is the shared class's own base, never the shared class.
#define SCRIPT_REGISTER_DECLARED_CLASS_SHARING(Type, library, className, FIELDS, SHARED_FIELDS) \
    SCRIPT_REGISTER_DECLARED_CLASS_NUMBERED(Type, library, className, FIELDS, SHARED_FIELDS, __COUNTER__)
#define SCRIPT_REGISTER_DECLARED_CLASS_NUMBERED(Type, library, className, FIELDS, SHARED_FIELDS, id)                          \
    void Type::RegisterDeclaredFields(::scripting::ClassBuilder<Type>& c)                                                      \
    {                                                                                                                          \
        using ScriptFieldOwner [[maybe_unused]] = Type;                                                                        \
        FIELDS(SCRIPT_DETAIL_REGISTER_FIELD)                                                                                   \
        SHARED_FIELDS(SCRIPT_DETAIL_REGISTER_FIELD)                                                                            \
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

// The shared-field list of a class with none (for family macros built on the sharing form).
#define SCRIPT_NO_SHARED_FIELDS(FIELD)
#define SCRIPT_DETAIL_REGISTER_FIELD(access, Type, name, initial, ...) \
    c.Field(#name, &ScriptFieldOwner::name, SCRIPT_DETAIL_FIELD_ACCESS_##access) __VA_ARGS__;
#define SCRIPT_DETAIL_FIELD_ACCESS_public ::scripting::kFieldPublic
#define SCRIPT_DETAIL_FIELD_ACCESS_protected ::scripting::kFieldFamily
#define SCRIPT_DETAIL_FIELD_ACCESS_private ::scripting::kFieldPrivate
