#pragma once
#include <string>
#include <vector>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Glidra/GlidraArgs.h"

// Reading tween arguments and the turning steps the tweens share. A value of the wrong type is logged
// once per read as an error naming the key and reads as missing.
namespace GlidraKit::detail
{
// What a Transform given for a vector stands for.
enum class GlidraVectorSource
{
    Position,
    EulerAngles,
    Scale,
};

float ReadFloat(const GlidraArgs& args, const char* key, float fallback);
int32_t ReadInt(const GlidraArgs& args, const char* key, int32_t fallback);
bool ReadBool(const GlidraArgs& args, const char* key, bool fallback);
std::string ReadText(const GlidraArgs& args, const char* key);
// A Vector3, a Vector2 (z 0), or a Transform or GameObject (its values as the source says, local ones
// when local is set; a position then in the space of the moved object's parent). False when missing.
bool ReadVector(const GlidraArgs& args, const char* key, GlidraVectorSource source, bool local, QuarnEngine::Transform* moved,
                QuarnEngine::Vector3& out);
bool ReadColor(const GlidraArgs& args, const char* key, QuarnEngine::Color& out, bool& isFloat);
// The points of a Vector3 list or array.
bool ReadPath(const GlidraArgs& args, const char* key, std::vector<QuarnEngine::Vector3>& out);
// True for QuarnEngine.Space.Self.
bool ReadSelfSpace(const GlidraArgs& args);

// The Euler angles that face the point from the transform, keeping the angles of the axes the text does
// not name ("x", "xz", ...; all with an empty text). False when the point is where the transform is.
bool LookAngles(QuarnEngine::Transform& transform, const QuarnEngine::Vector3& point, const std::string& axis, QuarnEngine::Vector3& out);
// The angles from `from` to `to` the short way round, per axis.
QuarnEngine::Vector3 NearestAngles(const QuarnEngine::Vector3& from, const QuarnEngine::Vector3& to);
} // namespace GlidraKit::detail
