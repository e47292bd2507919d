#pragma once
// A script class's fields, named once in a field list that yields both the C++ members and their
// registration, in the same order. Stored data rebuilds such classes by full name, by the order of
// their public fields and by a hash of those fields' type names, so the two must never drift.
//
/* In the header, before the class, a list with one entry per field:

     #define WANDER_FIELDS(FIELD)                                                           \
         FIELD(public, float, speed, 2.0f, .Attr<TooltipAttribute>("Metres per second"))    \
         FIELD(public, int32_t, turns, 3)                                                   \
         FIELD(public, scripting::Ref<scripting::Array<float>>, weights, nullptr)           \
         FIELD(protected, bool, started, false)

     class Wander : public Action
     {
         SCRIPT_DECLARE_FIELDS(Wander, WANDER_FIELDS);
         ...
     };

   and in the class's .cpp, the registration (DeclaredClass.h), which lists the fields after
   whatever its body adds:

     SCRIPT_REGISTER_DECLARED_CLASS(Wander, kActionsLibrary, "Wander", WANDER_FIELDS)
     {
         c.Base<Action>();
     }
*/
// An entry is FIELD(access, C++ type, name, default, attribute calls...):
//  - access is public, protected or private; the member gets that C++ access and the script field
//    the matching access (only public fields are stored parameters: bookkeeping goes protected);
//  - the default initialises the member ("Type name{default}"; empty for a zero value), so a new
//    instance has it; a default with a top-level comma goes in parentheses, a type with one gets
//    an alias first;
//  - the attribute calls are builder calls applied to the field's registration
//    (.Attr<A>(arguments) ...); names in them resolve as inside a member function of the class.
// The macro leaves the class in a public section.
//
// This header stays small: classes declaring fields include it, not the class builder.

namespace scripting
{
template<class C>
class ClassBuilder;

// The assembly and namespace one script library registers its classes under. Stored data names
// classes by namespace, so like-named classes of two libraries never meet.
struct ScriptLibrary
{
    const char* assembly;  // "Quarn.StateMachine.dll"
    const char* nameSpace; // "Quarn.StateMachine"
};
} // namespace scripting

#define SCRIPT_DECLARE_FIELDS(Self, FIELDS) \
    FIELDS(SCRIPT_DETAIL_DECLARE_FIELD)     \
public:                                     \
    static void RegisterDeclaredFields(::scripting::ClassBuilder<Self>& c)

#define SCRIPT_DETAIL_DECLARE_FIELD(access, Type, name, initial, ...) \
    access:                                                           \
    Type name{initial};

// The fields of a C++ base that several script classes share but that is itself no script class: it
// declares the members of its list, and each class derived from it registers them as its own
// (SCRIPT_REGISTER_DECLARED_CLASS_SHARING), so reflection and stored data see the derived class
// and the base it registers, with no class between them. A private entry is a protected member in
// C++, for the derived registrations to reach; its script field stays private.
#define SCRIPT_DECLARE_SHARED_FIELDS(Self, FIELDS) \
    FIELDS(SCRIPT_DETAIL_DECLARE_SHARED_FIELD)     \
public:                                            \
    using ScriptSharedFieldsOwner = Self

#define SCRIPT_DETAIL_DECLARE_SHARED_FIELD(access, Type, name, initial, ...) \
    SCRIPT_DETAIL_SHARED_MEMBER_ACCESS_##access:                            \
    Type name{initial};
#define SCRIPT_DETAIL_SHARED_MEMBER_ACCESS_public public
#define SCRIPT_DETAIL_SHARED_MEMBER_ACCESS_protected protected
#define SCRIPT_DETAIL_SHARED_MEMBER_ACCESS_private protected
