// The gizmo bindings through the script side: the player has no gizmo pass, so every member is there,
// does nothing, and the colour reads opaque white whatever was set.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Vector3.h"

namespace
{
using QuarnEngine::Color;
using QuarnEngine::Gizmos;
using QuarnEngine::Vector3;

// Exact comparison is fine here because 1.0f is represented exactly and no arithmetic is done on
// the channels.
bool GizmoColorIsOpaqueWhite(const Color& color) { return color.r == 1.0f && color.g == 1.0f && color.b == 1.0f && color.a == 1.0f; }
} // namespace

TEST(GizmosBindings, EveryMemberIsBoundAndDrawsNothing)
{
    // These tests have no fixture, so each one prepares the bindings environment itself before its
    // first script call.
    EnsureBindingsTestEnvironment();
    const Vector3 centre(1.0f, 2.0f, 3.0f), size(4.0f, 5.0f, 6.0f);
    // Each case pairs a label with a deferred call, so one loop can run them all. The lambdas
    // capture centre and size by reference and must not outlive this body. The sphere's radius of
    // -1 shows that odd input is ignored as well.
    const struct
    {
        const char* member;
        std::function<void()> call;
    } cases[] = {
        {"DrawLine", [&] { Gizmos::DrawLine(centre, size); }},
        {"DrawWireSphere", [&] { Gizmos::DrawWireSphere(centre, 2.5f); }},
        {"DrawSphere", [&] { Gizmos::DrawSphere(centre, -1.0f); }},
        {"DrawWireCube", [&] { Gizmos::DrawWireCube(centre, size); }},
        {"DrawCube", [&] { Gizmos::DrawCube(centre, size); }},
        {"DrawIcon", [&] { Gizmos::DrawIcon(centre, "icon.png", false); }},
        {"DrawIcon with the default scaling", [&] { Gizmos::DrawIcon(centre, std::string()); }},
        {"set_color", [] { Gizmos::set_color(Color(1.0f, 0.0f, 0.0f, 1.0f)); }},
        {"set_matrix", [] { Gizmos::set_matrix(QuarnEngine::Matrix4x4::Scale(Vector3(2.0f, 3.0f, 4.0f))); }},
    };
    for (const auto& c : cases)
    {
        // Adds the member's label to any failure in this pass, as the expectations below are the
        // same for every case.
        SCOPED_TRACE(c.member);
        EXPECT_NO_THROW(c.call());
        // Read after every call, so the case that sets red also proves that the setter leaves the
        // colour unchanged.
        EXPECT_TRUE(GizmoColorIsOpaqueWhite(Gizmos::get_color()));
    }
}

TEST(GizmosBindings, TheColourReadsOpaqueWhiteWhateverWasSet)
{
    EnsureBindingsTestEnvironment();
    // None of these is opaque white, so a getter that returned the stored value would fail on
    // each.
    for (const Color& set : {Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 0.0f), Color(0.2f, 0.4f, 0.6f, 0.5f)})
    {
        Gizmos::set_color(set);
        const Color read = Gizmos::get_color();
        EXPECT_TRUE(GizmoColorIsOpaqueWhite(read)) << read.r << " " << read.g << " " << read.b << " " << read.a;
    }
    // The native getter writes every channel, over whatever the caller's colour held.
    Color held(0.1f, 0.1f, 0.1f, 0.1f);
    Gizmos::INTERNAL_get_color(held);
    EXPECT_TRUE(GizmoColorIsOpaqueWhite(held));
}
