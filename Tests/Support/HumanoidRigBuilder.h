#pragma once
// A small humanoid built in code: an avatar whose skeleton is its human skeleton (18 nodes: the root,
// hips, spine, chest, neck, head, both legs and both arms, no hands or fingers), standing upright with
// the arms out to the sides, every muscle joint with an identity frame of limits of one radian each way.
#include <string>
#include <vector>

struct AvatarConstant;
namespace skarvel::memory
{
class Allocator;
}

namespace skeletaltest
{
struct HumanoidNode
{
    const char* name;
    int parent;
    float x, y, z;
    // The human bone the node carries, -1 for none.
    int bone;
};

// The nodes in parent-before-child order.
const std::vector<HumanoidNode>& HumanoidNodes();
// The transform path of a node below the avatar root ("Hips/Spine/Chest").
std::string HumanoidPath(int node);
AvatarConstant* BuildHumanoidAvatar(skarvel::memory::Allocator& allocator);
} // namespace skeletaltest
