#pragma once
#include <cstdint>

// Codes shared by the type registry, reflection and invocation. The numeric values are those the
// engine stores and compares (element kinds, field and method attribute bits, binding flags).
namespace scripting
{
class Assembly;
class ScriptClass;
class ScriptField;
class ScriptProperty;
class ScriptMethod;
class ScriptObject;
class Value;
struct StorageOps;

// Element kind of a type record.
enum ElementKind : int
{
    kElementEnd = 0,
    kElementVoid = 1,
    kElementBoolean = 2,
    kElementChar = 3,
    kElementInt8 = 4,
    kElementUInt8 = 5,
    kElementInt16 = 6,
    kElementUInt16 = 7,
    kElementInt32 = 8,
    kElementUInt32 = 9,
    kElementInt64 = 10,
    kElementUInt64 = 11,
    kElementFloat32 = 12,
    kElementFloat64 = 13,
    kElementString = 14,
    kElementValueType = 17,
    kElementClass = 18,
    kElementGenericInstance = 21,
    kElementIntPtr = 24,
    kElementObject = 28,
    kElementArray = 29,
};

enum ClassFlags : uint32_t
{
    kClassAbstract = 1u << 0,
    kClassInterface = 1u << 1,
    kClassEnum = 1u << 2,
    kClassValueType = 1u << 3,
    kClassGenericInstance = 1u << 4,
    kClassSealed = 1u << 5,
    kClassSerializable = 1u << 6,
    kClassArray = 1u << 7,
    kClassPrimitive = 1u << 8,
    kClassDelegate = 1u << 9,
    kClassPublic = 1u << 10,
    // Fields registered from one field list (DeclaredFields.h); such classes are listed with their
    // field signatures because stored data rebuilds them by name and field order.
    kClassDeclaredFields = 1u << 11,
};

// Field attribute bits: the low four bits are the access level (6 public, 1 private, 4 family).
enum FieldFlags : uint32_t
{
    kFieldAccessMask = 0x7,
    kFieldPrivate = 0x1,
    kFieldFamily = 0x4,
    kFieldPublic = 0x6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
};

// Method attribute bits, same layout for the access level.
enum MethodFlags : uint32_t
{
    kMethodAccessMask = 0x7,
    kMethodPrivate = 0x1,
    kMethodFamily = 0x4,
    kMethodPublic = 0x6,
    kMethodStatic = 0x10,
    kMethodVirtual = 0x40,
    kMethodAbstract = 0x400,
    kMethodSpecialName = 0x800,
};

// Reflection binding flags.
enum BindingFlags : uint32_t
{
    kBindingDefault = 0,
    kBindingIgnoreCase = 1,
    kBindingDeclaredOnly = 2,
    kBindingInstance = 4,
    kBindingStatic = 8,
    kBindingPublic = 16,
    kBindingNonPublic = 32,
    kBindingFlattenHierarchy = 64,
    kBindingInvokeMethod = 256,
};

// Search flags of ScriptClass::FindMethod.
enum FindMethodFlags : int
{
    kFindMethodNoStatic = 1,
    kFindMethodNoInstance = 2,
    kFindMethodNoParameters = 4,
    kFindMethodNoBaseClasses = 8,
};
} // namespace scripting
