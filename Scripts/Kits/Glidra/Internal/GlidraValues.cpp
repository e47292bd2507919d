/*
 * Turns the loosely typed entries of a tween's argument table into the numbers, texts, vectors,
 * colors and paths the tween works with. The readers share one rule: a missing or null entry
 * quietly gives the fallback or false, while an entry of the wrong type is also logged, and the
 * tween carries on. Readers that fill an output return whether they found something usable. Two
 * helpers at the end work out the angles for facing a point and for turning the short way.
 */
#include "Scripts/Kits/Glidra/Internal/GlidraValues.h"

#include <cctype>
#include <cmath>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Vector2.h"

namespace GlidraKit::detail
{
namespace
{
void ReportWrongType(const char* key, const scripting::Value& value, const char* wanted)
{
    QuarnEngine::Debug::Internal_Log(2, std::string("Tween argument \"") + key + "\" holds " + value.ToString() + ", not " + wanted, nullptr);
}

// Matches the exact struct type; nothing is converted here.
template<class T>
bool IsStructOf(const scripting::Value& value)
{
    return value.GetKind() == scripting::ValueKind::Struct && value.GetClass() == scripting::ClassOf<T>();
}

// Accepts a Transform or a GameObject. A destroyed one counts as no Transform, so ReadVector
// reports it as a wrong type.
scripting::Ref<QuarnEngine::Transform> TransformOf(const scripting::Value& value)
{
    if (value.GetKind() != scripting::ValueKind::Object)
        return nullptr;
    if (auto transform = scripting::RefCast<QuarnEngine::Transform>(scripting::Ref<scripting::ScriptObject>(value.GetObject())))
        return QuarnEngine::Object::OperatorBool(transform) ? transform : nullptr;
    if (auto gameObject = scripting::RefCast<QuarnEngine::GameObject>(scripting::Ref<scripting::ScriptObject>(value.GetObject())))
        return QuarnEngine::Object::OperatorBool(gameObject) ? gameObject->get_transform() : nullptr;
    return nullptr;
}
} // namespace

float ReadFloat(const GlidraArgs& args, const char* key, float fallback)
{
    const scripting::Value* value = args.Find(key);
    if (value == nullptr || value->IsNull())
        return fallback;
    // Whole numbers are accepted too, so a duration of 2 reads as 2.0.
    if (value->IsNumeric())
        return static_cast<float>(value->ToDouble());
    ReportWrongType(key, *value, "a number");
    return fallback;
}

int32_t ReadInt(const GlidraArgs& args, const char* key, int32_t fallback)
{
    const scripting::Value* value = args.Find(key);
    if (value == nullptr || value->IsNull())
        return fallback;
    // Stricter than ReadFloat: a fractional type is refused even when it holds a whole value such
    // as 2.0.
    if (value->IsInteger())
        return static_cast<int32_t>(value->ToInt64());
    ReportWrongType(key, *value, "a whole number");
    return fallback;
}

bool ReadBool(const GlidraArgs& args, const char* key, bool fallback)
{
    const scripting::Value* value = args.Find(key);
    if (value == nullptr || value->IsNull())
        return fallback;
    if (value->GetKind() == scripting::ValueKind::Boolean)
        return value->GetBoolean();
    ReportWrongType(key, *value, "true or false");
    return fallback;
}

std::string ReadText(const GlidraArgs& args, const char* key)
{
    const scripting::Value* value = args.Find(key);
    if (value == nullptr || value->IsNull())
        return std::string();
    if (value->GetKind() == scripting::ValueKind::String)
        return value->GetString();
    ReportWrongType(key, *value, "a text");
    return std::string();
}

// Leaves out untouched when it returns false, so callers can put their fallback there first.
bool ReadVector(const GlidraArgs& args, const char* key, GlidraVectorSource source, bool local, QuarnEngine::Transform* moved,
                QuarnEngine::Vector3& out)
{
    const scripting::Value* value = args.Find(key);
    if (value == nullptr || value->IsNull())
        return false;
    if (IsStructOf<QuarnEngine::Vector3>(*value))
    {
        out = scripting::Unbox<QuarnEngine::Vector3>(*value);
        return true;
    }
    if (IsStructOf<QuarnEngine::Vector2>(*value))
    {
        const auto flat = scripting::Unbox<QuarnEngine::Vector2>(*value);
        // A Vector2 sets z to 0; it doesn't keep the object's own z.
        out = QuarnEngine::Vector3(flat.x, flat.y, 0.0f);
        return true;
    }
    if (scripting::Ref<QuarnEngine::Transform> transform = TransformOf(*value))
    {
        switch (source)
        {
        case GlidraVectorSource::Position:
            out = transform->get_position();
            // The target's world position is converted into the space of the moved object's
            // parent, since it will be written as that object's local position. Without a parent,
            // local and world positions are the same.
            if (local && moved != nullptr)
                if (scripting::Ref<QuarnEngine::Transform> parent = moved->get_parent(); QuarnEngine::Object::OperatorBool(parent))
                    out = parent->InverseTransformPoint(out);
            break;
        case GlidraVectorSource::EulerAngles: out = local ? transform->get_localEulerAngles() : transform->get_eulerAngles(); break;
        case GlidraVectorSource::Scale: out = transform->get_localScale(); break;
        }
        return true;
    }
    ReportWrongType(key, *value, "a Vector3 or a Transform");
    return false;
}

// A number travels in the red channel with the others at 0: 5 becomes (5, 0, 0, 0). isFloat tells
// the two cases apart, and it is set only when the result is true.
bool ReadColor(const GlidraArgs& args, const char* key, QuarnEngine::Color& out, bool& isFloat)
{
    const scripting::Value* value = args.Find(key);
    if (value == nullptr || value->IsNull())
        return false;
    if (IsStructOf<QuarnEngine::Color>(*value))
    {
        out = scripting::Unbox<QuarnEngine::Color>(*value);
        isFloat = false;
        return true;
    }
    if (value->IsNumeric())
    {
        out = QuarnEngine::Color(static_cast<float>(value->ToDouble()), 0.0f, 0.0f, 0.0f);
        isFloat = true;
        return true;
    }
    ReportWrongType(key, *value, "a Color or a number");
    return false;
}

// Takes a List or an Array of Vector3. An empty one still returns true, so the caller has to check
// for points. A missing entry leaves out as it was, but a wrong type leaves it cleared.
bool ReadPath(const GlidraArgs& args, const char* key, std::vector<QuarnEngine::Vector3>& out)
{
    const scripting::Value* value = args.Find(key);
    if (value == nullptr || value->IsNull())
        return false;
    out.clear();
    if (value->GetKind() == scripting::ValueKind::Object)
    {
        scripting::Ref<scripting::ScriptObject> object(value->GetObject());
        if (auto list = scripting::RefCast<scripting::List<QuarnEngine::Vector3>>(object))
        {
            for (int32_t i = 0; i < list->Count(); ++i)
                out.push_back((*list)[i]);
            return true;
        }
        if (auto array = scripting::RefCast<scripting::Array<QuarnEngine::Vector3>>(object))
        {
            out.assign(array->begin(), array->end());
            return true;
        }
    }
    ReportWrongType(key, *value, "a list of Vector3 points");
    return false;
}

// Anything other than Self, including a missing or wrongly typed entry, means world space.
bool ReadSelfSpace(const GlidraArgs& args)
{
    const scripting::Value* value = args.Find("space");
    if (value == nullptr || value->IsNull())
        return false;
    if (value->IsInteger())
        return value->ToInt64() == static_cast<int64_t>(QuarnEngine::Space::Self);
    ReportWrongType("space", *value, "a Space");
    return false;
}

bool LookAngles(QuarnEngine::Transform& transform, const QuarnEngine::Vector3& point, const std::string& axis, QuarnEngine::Vector3& out)
{
    const QuarnEngine::Vector3 direction = point - transform.get_position();
    // Points closer than about a millionth of a unit give no usable direction; out is then left as
    // it was.
    if (direction.get_sqrMagnitude() < 1e-12f)
        return false;
    const QuarnEngine::Vector3 facing = QuarnEngine::Quaternion::LookRotation(direction, QuarnEngine::Vector3::get_up()).get_eulerAngles();
    out = facing;
    if (axis.empty())
        return true;
    const QuarnEngine::Vector3 own = transform.get_eulerAngles();
    // The axis text lists the angles that may turn, in either case: "y" or "Y" takes only the
    // heading and keeps the object's own x and z. A text with none of the three letters keeps all
    // its angles.
    const auto keeps = [&axis](char letter) {
        for (char c : axis)
            if (std::tolower(static_cast<unsigned char>(c)) == letter)
                return true;
        return false;
    };
    out = QuarnEngine::Vector3(keeps('x') ? facing.x : own.x, keeps('y') ? facing.y : own.y, keeps('z') ? facing.z : own.z);
    return true;
}

// Moves each target angle by whole turns to lie within half a turn of the start, so a plain blend
// goes the short way: 350 to 10 becomes 370, and 10 to 350 becomes -10. The results may therefore
// lie outside 0 to 360.
QuarnEngine::Vector3 NearestAngles(const QuarnEngine::Vector3& from, const QuarnEngine::Vector3& to)
{
    return QuarnEngine::Vector3(from.x + QuarnEngine::Mathf::AngleDifference(from.x, to.x), from.y + QuarnEngine::Mathf::AngleDifference(from.y, to.y),
                                from.z + QuarnEngine::Mathf::AngleDifference(from.z, to.z));
}
} // namespace GlidraKit::detail
