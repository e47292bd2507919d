// The dungeon kit's components in a running scene: doorways and doors, tile templates and placement
// records, tiles, the generated dungeon's connections, its tile graph, the placement geometry and
// character tile tracking.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGeometry.h"
#include "Scripts/Kits/Tessik/TessikCharacter.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"
#include "Scripts/Kits/Tessik/TileGraph.h"
#include "Tests/Harness/FakeModules.h"
#include "TessikTestSupport.h"

namespace tessiktest
{
// A component of the extra bounds type the templates look up by name; the kit itself has none.
class TileBoundsVolume : public QuarnEngine::ScriptBehaviour
{
public:
    // Reached by its registered name, not through this declaration, so the member can be renamed
    // only if the name given at registration stays. A null array is not taken as "no points":
    // recalculating bounds with one fails with a cast error.
    scripting::Ref<scripting::Array<QuarnEngine::Vector3>> Points;
};
} // namespace tessiktest

// The namespace and type name come from TileTemplate's own constants, so FindExtraBoundsType finds
// this class even though it is registered under a test assembly. Writing the names out here
// instead would break the lookup as soon as the constants change.
SCRIPT_REGISTER_CLASS(tessiktest::TileBoundsVolume, "Tessik.Bounds.Tests.dll", Tessik::TileTemplate::kExtraBoundsNamespace,
                      Tessik::TileTemplate::kExtraBoundsTypeName)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The string is the key for the field at run time; the member pointer only says where the
    // value lives.
    c.Field("Points", &tessiktest::TileBoundsVolume::Points);
}

namespace tessiktest
{
namespace
{
using QuarnEngine::Bounds;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;
using namespace Tessik;

// Unit vectors along the ground plane with y up; +x counts as east and +z as north. The prefab
// helper takes them as the direction a doorway faces, pointing out of the room.
const Vector3 kEast(1.0f, 0.0f, 0.0f);
const Vector3 kWest(-1.0f, 0.0f, 0.0f);
const Vector3 kNorth(0.0f, 0.0f, 1.0f);
const Vector3 kSouth(0.0f, 0.0f, -1.0f);

// Compares each component within 1e-4, because rotations and the half-percent shrinking of shells
// leave rounding errors. It uses EXPECT, so one wrong component still lets the others, and the
// rest of the test, report.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A 4 x 2 x 4 room with a doorway in the middle of its east and west walls.
class TessikRoomTest : public TessikSceneTest
{
protected:
    // The room is centred on the origin, so the doorways at x = 2 and x = -2 lie on its faces and
    // y = -1 is its floor. East is listed first and West second; the two accessors below depend on
    // that order. Both doorways share one socket, so any two corridors with equal sockets fit
    // together.
    Ref<QuarnEngine::GameObject> Corridor(const std::string& name, int32_t socket = 0)
    {
        return MakeTilePrefab(name, Vector3(4.0f, 2.0f, 4.0f),
                              {{Vector3(2.0f, -1.0f, 0.0f), kEast, socket}, {Vector3(-2.0f, -1.0f, 0.0f), kWest, socket}});
    }
    // Reads AllDoorways, whose order stays put when doorways are joined or released; the
    // unconnected list is reordered by that. Index 0 is the east doorway only for placements of a
    // Corridor prefab or of another prefab that lists east first.
    Ref<Doorway> East(const Ref<TilePlacement>& placement) { return placement->AllDoorways->Get(0); }
    Ref<Doorway> West(const Ref<TilePlacement>& placement) { return placement->AllDoorways->Get(1); }
};

// Size and id are checked on a fresh component, then the drawing is checked against hand-worked
// coordinates, and finally the flag for placed doorways is set to see the drawing stop.
TEST_F(TessikRoomTest, ANewDoorwayDrawsItsOpeningUnlessTheGeneratorPlacedIt)
{
    // Collects what the gizmo calls draw, so it has to exist before OnDrawGizmos runs.
    HarnessFakes fakes;
    const Ref<Doorway> doorway = QuarnEngine::GameObject::New("Opening")->AddComponent<Doorway>();
    EXPECT_EQ(doorway->Size.x, 1.0f);
    EXPECT_EQ(doorway->Size.y, 2.0f);
    EXPECT_FALSE(doorway->HasOptionalId());
    doorway->get_transform()->set_position(Vector3(3.0f, 0.0f, 0.0f));
    doorway->OnDrawGizmos();
    // A reference to the live list, not a copy: the size check at the end of the test sees
    // anything a later draw call would add.
    const std::vector<FakeLines::Drawn>& drawn = fakes.Lines().drawn;
    // One arrow and four outline edges. This is an ASSERT because the checks below index into the
    // list.
    ASSERT_EQ(drawn.size(), 5u);
    // The facing arrow from the middle of the opening, one unit long, in its own colour.
    EXPECT_EQ(drawn[0].a, Vector3f(3.0f, 1.0f, 0.0f));
    // An unrotated doorway faces +z, so the arrow runs from z = 0 to z = 1. Its height of 1 is
    // half of the opening's height of 2.
    EXPECT_EQ(drawn[0].b, Vector3f(3.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(drawn[0].color.b, 0.93f);
    // The outline stands on the position: 1 wide and 2 high.
    const std::vector<std::pair<Vector3f, Vector3f>> outline = {{Vector3f(2.5f, 2.0f, 0.0f), Vector3f(3.5f, 2.0f, 0.0f)},
                                                                {Vector3f(3.5f, 2.0f, 0.0f), Vector3f(3.5f, 0.0f, 0.0f)},
                                                                {Vector3f(3.5f, 0.0f, 0.0f), Vector3f(2.5f, 0.0f, 0.0f)},
                                                                {Vector3f(2.5f, 0.0f, 0.0f), Vector3f(2.5f, 2.0f, 0.0f)}};
    // Entry 0 is the arrow, so edge i of the outline is found at i + 1. The edges go round the
    // opening in order, each starting where the previous one ended.
    for (size_t i = 0; i < outline.size(); ++i)
    {
        EXPECT_EQ(drawn[i + 1].a, outline[i].first) << i;
        EXPECT_EQ(drawn[i + 1].b, outline[i].second) << i;
        EXPECT_EQ(drawn[i + 1].color.g, 1.0f) << i;
    }
    // With the flag set the second call must add nothing, so the count stays at the 5 entries of
    // the first call.
    doorway->PlacedByGenerator = true;
    doorway->OnDrawGizmos();
    EXPECT_EQ(drawn.size(), 5u);
}

TEST_F(TessikRoomTest, SocketsMatchOnlyWhenEqual)
{
    // Zero is an ordinary socket and no wildcard: 0 fits 0 but not 1. The pair -2 and 2 shows that
    // the sign counts as well.
    const struct
    {
        int32_t a, b;
        bool compatible;
    } cases[] = {{3, 3, true}, {0, 1, false}, {0, 0, true}, {-2, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Doorway::AreCompatible(c.a, c.b), c.compatible) << c.a << " " << c.b;
}

// The flag acts on both lists at once, whichever way the doorway is used: hiding turns off the
// arch and the wall together, and showing turns both back on.
TEST_F(TessikRoomTest, ConditionalObjectsFollowTheHideFlagAndNullsAreSkipped)
{
    const Ref<Doorway> doorway = QuarnEngine::GameObject::New("Opening")->AddComponent<Doorway>();
    const Ref<QuarnEngine::GameObject> arch = QuarnEngine::GameObject::New("Arch");
    const Ref<QuarnEngine::GameObject> wall = QuarnEngine::GameObject::New("Wall");
    doorway->InUseObjects->Add(arch);
    // An empty slot between real entries must not stop the loop or throw when the flag is applied.
    doorway->InUseObjects->Add(nullptr);
    doorway->NotInUseObjects->Add(wall);
    doorway->SetHideConditionalObjects(true);
    EXPECT_TRUE(doorway->get_HideConditionalObjects());
    EXPECT_FALSE(arch->get_activeSelf());
    EXPECT_FALSE(wall->get_activeSelf());
    doorway->SetHideConditionalObjects(false);
    EXPECT_TRUE(arch->get_activeSelf());
    EXPECT_TRUE(wall->get_activeSelf());
}

// The room is 6 wide but its east doorway sits at x = 2, one unit inside the face at x = 3. That
// gap is what makes the condensing of the bounds visible, apart from the shrinking that follows
// it.
TEST_F(TessikRoomTest, TemplatesListDoorwaysSocketsAndAShrunkShell)
{
    const Ref<QuarnEngine::GameObject> prefab = MakeTilePrefab(
        "Hall", Vector3(6.0f, 2.0f, 6.0f), {{Vector3(2.0f, -1.0f, 0.0f), kEast, 4}, {Vector3(0.0f, -1.0f, -3.0f), kSouth, 1}});
    // Moved away from the origin first, so that the position check below can tell whether the
    // template's constructor really resets it.
    prefab->get_transform()->set_position(Vector3(50.0f, 0.0f, 0.0f));
    const Ref<TileTemplate> hall = MakeRef<TileTemplate>(prefab, false);
    // The prefab itself is put at the origin.
    ExpectNear(prefab->get_transform()->get_position(), Vector3(), "prefab position");
    ASSERT_EQ(hall->Doorways->Count(), 2);
    // The sockets are gathered into a set, so they come out sorted and without duplicates,
    // whatever the order of the doorways.
    EXPECT_EQ(hall->Sockets, (std::set<int32_t>{1, 4}));
    ASSERT_EQ(hall->DoorwayMarkers->Count(), 2);
    EXPECT_EQ(hall->DoorwayMarkers->Get(0)->get_name(), TileTemplate::kMarkerName);
    // Because the markers hang under the shell, moving or turning the shell carries them along,
    // and a marker can be aligned to a doorway without touching the prefab.
    EXPECT_TRUE(hall->DoorwayMarkers->Get(0)->get_transform()->IsChildOf(hall->CollisionShell->get_transform()));
    EXPECT_EQ(hall->CollisionShell->get_name(), std::string("Hall") + TileTemplate::kShellSuffix);
    // The east face moves in to the doorway at x = 2; the south doorway already lies on its face.
    ExpectNear(hall->ShellBounds.get_min(), Vector3(-3.0f + 5.0f * 0.005f, -1.0f + 2.0f * 0.005f, -3.0f + 6.0f * 0.005f), "shell min");
    // Each face moves in by half a percent of the condensed size on its axis. The width runs from
    // -3 to 2, which is 5, so x loses 0.025 per side and ends at 1.975; y loses 0.01 of its 2 and
    // ends at 0.99; z loses 0.03 of its 6 and ends at 2.97.
    ExpectNear(hall->ShellBounds.get_max(), Vector3(2.0f - 5.0f * 0.005f, 1.0f - 2.0f * 0.005f, 3.0f - 6.0f * 0.005f), "shell max");
    // ShellBounds stays in the shell's own space, while GetShellWorldBounds follows the transform:
    // a shift of 10 along x moves the centre by exactly that much.
    hall->CollisionShell->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    ExpectNear(hall->GetShellWorldBounds().get_center(), hall->ShellBounds.get_center() + Vector3(10.0f, 0.0f, 0.0f), "moved shell");

    // Starts at a value no call should return, so a call that forgets to write the index is
    // noticed.
    int32_t index = 7;
    Ref<Doorway> chosen;
    // The first filter is a socket, the second a facing direction, and nullopt leaves a filter
    // out. Only the south doorway has socket 1, so the answer does not depend on the random
    // stream.
    ASSERT_TRUE(hall->ChooseDoorway(*random, 1, std::nullopt, index, chosen));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(chosen.Get(), hall->Doorways->Get(1).Get());
    ASSERT_TRUE(hall->ChooseDoorway(*random, std::nullopt, kEast, index, chosen));
    EXPECT_EQ(index, 0);
    // Socket 4 exists and a south doorway exists, but not on the same doorway. Both filters must
    // hold for one candidate, so nothing is chosen, the index becomes -1 and the doorway left over
    // from the previous call is cleared.
    EXPECT_FALSE(hall->ChooseDoorway(*random, 4, kSouth, index, chosen));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(chosen);
}

// One crate goes through four states: collider only, with an extra volume, with that volume
// inactive, and with a volume whose array is missing. The extra bounds type is static on
// TileTemplate and therefore shared with other tests, which is why it is set to null at both ends.
TEST_F(TessikRoomTest, ColliderOnlyTilesGetAShellBoxColliderAndExtraBoundsGrowIt)
{
    // The generator's tests may have looked the type up already.
    TileTemplate::set_ExtraBoundsType(nullptr);
    // Only a 4 x 2 x 6 box collider, with doorways on its east and south faces.
    const Ref<QuarnEngine::GameObject> crate = MakeTilePrefab("Crate", Vector3(), {{Vector3(2.0f, -1.0f, 0.0f), kEast}, {Vector3(0.0f, -1.0f, -3.0f), kSouth}});
    crate->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(4.0f, 2.0f, 6.0f));
    // With no mesh to measure, the size has to come from the collider.
    ExpectNear(DungeonGeometry::CalculateObjectBounds(crate, true, false).get_size(), Vector3(4.0f, 2.0f, 6.0f), "collider bounds");
    const Ref<TileTemplate> plain = MakeRef<TileTemplate>(crate, false);
    const Ref<QuarnEngine::BoxCollider> box = plain->CollisionShell->GetComponent<QuarnEngine::BoxCollider>();
    ASSERT_TRUE(box);
    // Both doorways already lie on their faces, so nothing is condensed and only the shrinking
    // shows: 3.96 by 1.98 by 5.94.
    ExpectNear(box->get_size(), Vector3(4.0f, 2.0f, 6.0f) * 0.99f, "shell size");
    ExpectNear(box->get_center(), Vector3(), "shell centre");
    // Recalculating resizes the one box.
    plain->RecalculateBounds(false);
    // A second collider would leave the old box in place beside the new one, and GetComponent
    // would go on returning only one of them.
    EXPECT_EQ(plain->CollisionShell->GetComponents<QuarnEngine::BoxCollider>()->Length(), 1);
    // The shell's box collider is what the overlap test places.
    plain->CollisionShell->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    ExpectNear(plain->GetShellWorldBounds().get_center(), Vector3(10.0f, 0.0f, 0.0f), "placed shell");

    // With the extra bounds type found, a volume on a child grows the bounds to its points' box.
    TileTemplate::FindExtraBoundsType();
    // Found through the registration at the top of this file; without it the lookup would have
    // nothing to return and the volume below would be ignored.
    ASSERT_NE(TileTemplate::get_ExtraBoundsType(), nullptr);
    EXPECT_EQ(TileTemplate::get_ExtraBoundsType()->GetName(), TileTemplate::kExtraBoundsTypeName);
    const Ref<QuarnEngine::GameObject> volumeObject = QuarnEngine::GameObject::New("Volume");
    // The false keeps the local pose, so the volume sits at the crate's origin and its points can
    // be read directly as crate coordinates.
    volumeObject->get_transform()->SetParent(crate->get_transform(), false);
    const Ref<TileBoundsVolume> volume = volumeObject->AddComponent<TileBoundsVolume>();
    // Two opposite corners are enough. The box around them spans (-1, 0, 0) to (3, 2, 1); joined
    // with the crate's own (-2, -1, -3) to (2, 1, 3) it gives (-2, -1, -3) to (3, 2, 3).
    volume->Points = scripting::Array<Vector3>::New(2);
    (*volume->Points)[0] = Vector3(-1.0f, 0.0f, 0.0f);
    (*volume->Points)[1] = Vector3(3.0f, 2.0f, 1.0f);
    const Ref<TileTemplate> grown = MakeRef<TileTemplate>(crate, false);
    // Kept for the checks after the next recalculation too, which work because that call resizes
    // this same collider instead of replacing it.
    const Ref<QuarnEngine::BoxCollider> grownBox = grown->CollisionShell->GetComponent<QuarnEngine::BoxCollider>();
    // x reaches 3 before the east doorway at x = 2 pulls the face back; y grows from 1 to 2.
    ExpectNear(grownBox->get_center() - grownBox->get_size() * 0.5f, Vector3(-2.0f + 4.0f * 0.005f, -1.0f + 3.0f * 0.005f, -3.0f + 6.0f * 0.005f), "grown min");
    // After the doorway pulls x back to 2 the box measures 4 by 3 by 6. Half a percent per side is
    // 0.02, 0.015 and 0.03, so the upper corner lands at (1.98, 1.985, 2.97).
    ExpectNear(grownBox->get_center() + grownBox->get_size() * 0.5f, Vector3(2.0f - 4.0f * 0.005f, 2.0f - 3.0f * 0.005f, 3.0f - 6.0f * 0.005f), "grown max");
    // An inactive volume adds nothing.
    volumeObject->SetActive(false);
    // Bounds are not tracked as objects change; switching the volume off has no effect on the
    // shell until this call measures again.
    grown->RecalculateBounds(false);
    ExpectNear(grownBox->get_size(), Vector3(4.0f, 2.0f, 6.0f) * 0.99f, "inactive volume");
    // A field that holds no Vector3[] is a cast error.
    volumeObject->SetActive(true);
    // The volume has to be active for this step, as an inactive one is passed over before its
    // field could matter.
    volume->Points = nullptr;
    // Written out instead of EXPECT_THROW because the text of the error is checked as well. The
    // failure after the call catches the case where nothing is thrown.
    try
    {
        grown->RecalculateBounds(false);
        ADD_FAILURE() << "no cast error";
    }
    catch (const System::InvalidCastException& error)
    {
        // The runtime's own cast error, naming the type the field should hold.
        EXPECT_EQ(std::string(error.what()), "Cannot cast from source type 'null' to destination type 'QuarnEngine.Vector3[]'.");
    }
    // Puts the shared static back to unset, so templates made in later tests do not pick up extra
    // bounds they did not ask for.
    TileTemplate::set_ExtraBoundsType(nullptr);
}

TEST_F(TessikRoomTest, TemplatesWithoutDoorwaysOrPrefabHaveNothingToJoin)
{
    const Ref<TileTemplate> closed = MakeRef<TileTemplate>(MakeTilePrefab("Closet", Vector3(2.0f, 2.0f, 2.0f), {}), false);
    EXPECT_TRUE(closed->Sockets.empty());
    // A room without doorways still has a size, so it gets a shell like any other; only choosing a
    // doorway fails.
    EXPECT_TRUE(closed->CollisionShell);
    int32_t index = 0;
    Ref<Doorway> chosen;
    EXPECT_FALSE(closed->ChooseDoorway(*random, std::nullopt, std::nullopt, index, chosen));
    // A null prefab is accepted by the constructor. It leaves no shell, but the doorway list is an
    // empty list rather than null, so callers can count it without a check.
    const Ref<TileTemplate> missing = MakeRef<TileTemplate>(nullptr, false);
    EXPECT_FALSE(missing->CollisionShell);
    EXPECT_EQ(missing->Doorways->Count(), 0);
}

// The placement clones the template's prefab and wires the clone up: tile to placement, archetype
// and dungeon, and each doorway to its tile and dungeon. The checks go through the instance, never
// the prefab.
TEST_F(TessikRoomTest, APlacementTiesItsInstanceDoorwaysToTheTileAndDungeon)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<QuarnEngine::GameObject> prefab = Corridor("Corridor");
    const Ref<TileTemplate> corridor = MakeRef<TileTemplate>(prefab, false);
    const Ref<PathArchetype> archetype = PathArchetype::Create();
    const Ref<TilePlacement> placement = MakeRef<TilePlacement>(corridor, false, archetype, nullptr, dungeon);
    EXPECT_NE(placement->Root.Get(), prefab.Get());
    // The instance starts switched off, so the room is not yet live in the scene after
    // construction alone.
    EXPECT_FALSE(placement->Root->get_activeSelf());
    ASSERT_TRUE(placement->Tile);
    EXPECT_EQ(placement->Tile->Placement.Get(), placement.Get());
    EXPECT_EQ(placement->Tile->Archetype.Get(), archetype.Get());
    EXPECT_EQ(placement->Tile->Dungeon.Get(), dungeon.Get());
    ASSERT_EQ(placement->AllDoorways->Count(), 2);
    // AllDoorways keeps everything, while the other two lists split it: each doorway is either
    // unconnected or connected, and at first all are unconnected.
    EXPECT_EQ(placement->UnconnectedDoorways->Count(), 2);
    EXPECT_EQ(placement->ConnectedDoorways->Count(), 0);
    for (const Ref<Doorway>& doorway : *placement->AllDoorways)
    {
        EXPECT_EQ(doorway->Tile.Get(), placement->Tile.Get());
        EXPECT_EQ(doorway->Dungeon.Get(), dungeon.Get());
        EXPECT_TRUE(doorway->get_transform()->IsChildOf(placement->Root->get_transform()));
    }
    // This placement was made with the main path flag false, so its depth is the one along the
    // branch.
    EXPECT_EQ(placement->get_Depth(), placement->BranchDepth);
    // A tile component the prefab already has is kept.
    const Ref<QuarnEngine::GameObject> tiled = Corridor("Tiled");
    // RepeatsAllowed is false on a new Tile, so setting it marks this component: if the clone
    // still carries true, the prefab's own component was kept, and the count below rules out a
    // second one beside it.
    tiled->AddComponent<Tile>()->RepeatsAllowed = true;
    const Ref<TilePlacement> second = MakeRef<TilePlacement>(MakeRef<TileTemplate>(tiled, false), true, nullptr, nullptr, dungeon);
    EXPECT_TRUE(second->Tile->RepeatsAllowed);
    EXPECT_EQ(second->Root->GetComponents<Tile>()->Length(), 1);
    QuarnEngine::Object::DestroyImmediate(archetype);
}

// The cross lists its doorways as 0 east, 1 north, 2 west, 3 south. The tile is entered through
// west, so going straight on means leaving by east, index 0. The straighten chance of 1 makes that
// certain, but only for a tile on the main path.
TEST_F(TessikRoomTest, AStraightenedMainPathTileLeavesOppositeItsEntrance)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<QuarnEngine::GameObject> prefab = MakeTilePrefab(
        "Cross", Vector3(4.0f, 2.0f, 4.0f),
        {{Vector3(2.0f, -1.0f, 0.0f), kEast}, {Vector3(0.0f, -1.0f, 2.0f), kNorth}, {Vector3(-2.0f, -1.0f, 0.0f), kWest}, {Vector3(0.0f, -1.0f, -2.0f), kSouth}});
    const Ref<PathArchetype> straight = PathArchetype::Create();
    straight->StraightenChance = 1.0f;
    for (bool mainPath : {true, false})
    {
        const Ref<TilePlacement> placement = Place(prefab, dungeon, mainPath);
        const Ref<TilePlacement> other = Place(prefab, dungeon, mainPath);
        // Joining takes the west doorway out of the unconnected ones, which is why index 2 never
        // shows up among the exits of either case.
        dungeon->MakeConnection(placement->AllDoorways->Get(2), other->AllDoorways->Get(0), *random);
        std::set<int32_t> exits;
        // Drawn often enough that every possible exit appears. With three equally likely doorways,
        // the chance that 40 draws miss one of them is about 3 * (2/3)^40, or under one in a
        // million.
        for (int i = 0; i < 40; ++i)
            exits.insert(placement->AllDoorways->IndexOf(placement->PickExitDoorway(*random, true, straight)));
        if (mainPath)
            EXPECT_EQ(exits, (std::set<int32_t>{0}));
        else
            EXPECT_EQ(exits, (std::set<int32_t>{0, 1, 3}));
    }
    // Without doorways left there is no exit, and the index draw says so.
    const Ref<TilePlacement> closed = Place(MakeTilePrefab("Closet", Vector3(2.0f, 2.0f, 2.0f), {}), dungeon, true);
    // The two pickers report failure differently: the index form gives -1 and the doorway form
    // gives null. Callers must check before using either.
    EXPECT_EQ(closed->PickRandomDoorwayIndex(*random, false), -1);
    EXPECT_EQ(closed->PickExitDoorway(*random, true, nullptr), nullptr);
    QuarnEngine::Object::DestroyImmediate(straight);
}

// Follows one connection through its whole life: joined, recorded, given a door, then undone.
// Undoing has to reverse everything the joining did, on both doorways as well as in the dungeon's
// lists.
TEST_F(TessikRoomTest, ConnectionsMoveDoorwaysAndPlaceOneSharedDoor)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> first = Place(Corridor("First"), dungeon, true);
    // At x = 4 the second room's west doorway lies at world x = 2, exactly on the first room's
    // east doorway, as it would in a finished dungeon.
    const Ref<TilePlacement> second = Place(Corridor("Second"), dungeon, true, Vector3(4.0f, 0.0f, 0.0f));
    const Ref<QuarnEngine::GameObject> doorPrefab = MakeDoorPrefab("Door");
    // Only one of the two doorways offers a door, which is enough for the pair to receive one.
    East(first)->DoorPrefabs->Add(doorPrefab);

    dungeon->MakeConnection(East(first), West(second), *random);
    EXPECT_EQ(first->ConnectedDoorways->Count(), 1);
    EXPECT_EQ(first->UnconnectedDoorways->Count(), 1);
    EXPECT_EQ(East(first)->ConnectedDoorway.Get(), West(second).Get());
    EXPECT_EQ(West(second)->ConnectedDoorway.Get(), East(first).Get());
    ASSERT_EQ(dungeon->get_Connections()->Count(), 1);
    ASSERT_EQ(dungeon->get_Doors()->Count(), 1);
    const Ref<QuarnEngine::GameObject> door = dungeon->get_Doors()->Get(0);
    // Despite its name the field holds the placed instance, not the prefab, and both doorways
    // point at the same object. Destroying it through one side therefore affects the other.
    EXPECT_EQ(East(first)->UsedDoorPrefab.Get(), door.Get());
    EXPECT_EQ(West(second)->UsedDoorPrefab.Get(), door.Get());
    // Hanging the door under the dungeon's root lets Clear remove it together with the tiles.
    EXPECT_TRUE(door->get_transform()->IsChildOf(dungeon->get_transform()));
    ExpectNear(door->get_transform()->get_position(), East(first)->get_transform()->get_position(), "door position");
    const Ref<PlacedDoor> placed = door->GetComponent<PlacedDoor>();
    ASSERT_TRUE(placed);
    // A and B follow the order of the arguments to MakeConnection, for the doorways and for the
    // tiles alike.
    EXPECT_EQ(placed->DoorwayA.Get(), East(first).Get());
    EXPECT_EQ(placed->DoorwayB.Get(), West(second).Get());
    EXPECT_EQ(placed->TileA.Get(), first->Tile.Get());
    EXPECT_EQ(placed->TileB.Get(), second->Tile.Get());
    EXPECT_EQ(placed->Dungeon.Get(), dungeon.Get());
    // The lookup works from either end of the recorded connection; a doorway in no connection
    // gives null.
    EXPECT_EQ(dungeon->GetConnectedDoorway(East(first)).Get(), West(second).Get());
    EXPECT_EQ(dungeon->GetConnectedDoorway(West(second)).Get(), East(first).Get());
    EXPECT_EQ(dungeon->GetConnectedDoorway(West(first)), nullptr);
    EXPECT_TRUE(first->Tile->IsAdjacentTo(second->Tile));
    // Adjacency comes from connections, so a tile counts as its own neighbour only if it is joined
    // to itself, which this one is not.
    EXPECT_FALSE(first->Tile->IsAdjacentTo(first->Tile));

    // Works like a stack: the connection made last is taken back first, together with its door.
    dungeon->RemoveLastConnection();
    EXPECT_EQ(dungeon->get_Connections()->Count(), 0);
    EXPECT_EQ(dungeon->get_Doors()->Count(), 0);
    EXPECT_FALSE(East(first)->ConnectedDoorway);
    EXPECT_FALSE(East(first)->UsedDoorPrefab);
    EXPECT_FALSE(West(second)->UsedDoorPrefab);
    // Back among the unconnected, at the end of the list.
    EXPECT_EQ(first->UnconnectedDoorways->Get(1).Get(), East(first).Get());
    // West was the only free doorway left, so the released east one now follows it at index 1,
    // although it is still index 0 in AllDoorways.
    EXPECT_EQ(first->ConnectedDoorways->Count(), 0);
    // The door's destruction is deferred to the end of the frame. The dungeon's list forgets it at
    // once, but the object itself is only gone after this step.
    harness.StepFrame();
    // The reference is still held here, so a plain null test would not notice; the engine's own
    // check reports whether the object behind it still lives.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(door));
    // Taking back a connection when there is none is an error, not a silent return.
    EXPECT_THROW(dungeon->RemoveLastConnection(), System::InvalidOperationException);
}

// Separates three outcomes of MakeConnection. Within one dungeon without door prefabs the
// connection is recorded but has no door; across two dungeons the doorways are joined but nothing
// is recorded; a null entry among the door prefabs places nothing.
TEST_F(TessikRoomTest, ConnectionsWithoutDoorPrefabsOrIntoAnotherDungeonPlaceNoDoor)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<GeneratedDungeon> other = MakeDungeon("Other");
    const Ref<TilePlacement> first = Place(Corridor("First"), dungeon, true);
    const Ref<TilePlacement> second = Place(Corridor("Second"), dungeon, false);
    const Ref<TilePlacement> foreign = Place(Corridor("Foreign"), other, true);
    dungeon->MakeConnection(East(first), West(second), *random);
    EXPECT_EQ(dungeon->get_Connections()->Count(), 1);
    EXPECT_EQ(dungeon->get_Doors()->Count(), 0);
    EXPECT_EQ(second->ConnectedDoorways->Count(), 1);

    // A list holding only an empty slot is not the same as an empty list, so this covers a prefab
    // choice that yields null.
    West(first)->DoorPrefabs->Add(nullptr);
    dungeon->MakeConnection(West(first), East(foreign), *random);
    // Still 1 from the first pair. The connection into the other dungeon shows only on the
    // doorways themselves, checked on the next line.
    EXPECT_EQ(dungeon->get_Connections()->Count(), 1);
    EXPECT_EQ(West(first)->ConnectedDoorway.Get(), East(foreign).Get());
    EXPECT_EQ(dungeon->get_Doors()->Count(), 0);
    // The flag given on placement decides the list: the first room is on the main path and the
    // second on a branch. The foreign room belongs to the other dungeon and counts in neither.
    EXPECT_EQ(dungeon->get_MainPathTiles()->Count(), 1);
    EXPECT_EQ(dungeon->get_BranchPathTiles()->Count(), 1);
}

TEST_F(TessikRoomTest, ASharedDoorDestroyedThroughOneSideOnlyClearsTheOther)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> first = Place(Corridor("First"), dungeon, true);
    const Ref<TilePlacement> second = Place(Corridor("Second"), dungeon, true);
    // The mirror of the other connection test: here the prefab is on the second doorway, and the
    // first one still receives the shared instance.
    West(second)->DoorPrefabs->Add(MakeDoorPrefab("Door"));
    dungeon->MakeConnection(East(first), West(second), *random);
    ASSERT_TRUE(East(first)->HasDoorPrefabInstance());
    const Ref<QuarnEngine::GameObject> door = East(first)->UsedDoorPrefab;
    // The door goes away without either doorway being told, so both are left with a reference to a
    // destroyed object.
    QuarnEngine::Object::DestroyImmediate(door);
    EXPECT_FALSE(West(second)->HasDoorPrefabInstance());
    // The doorway must cope with a door that no longer exists: nothing is left to destroy, but its
    // own reference still has to be cleared.
    West(second)->RemoveUsedPrefab();
    EXPECT_FALSE(West(second)->UsedDoorPrefab);
}

// A receiver that notes the door changes it is told of.
class NotedDoorStates final : public DoorStateReceiver
{
public:
    // Stores a raw pointer for identity comparison only; it keeps nothing alive, so the test
    // itself has to hold the door.
    void OnDoorStateChanged(const Ref<PlacedDoor>& door, bool isOpen) override { changes.emplace_back(door.Get(), isOpen); }
    std::vector<std::pair<PlacedDoor*, bool>> changes;
};

TEST_F(TessikRoomTest, DoorsKeepTheirComponentAndTellTheReceiver)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> first = Place(Corridor("First"), dungeon, true);
    const Ref<TilePlacement> second = Place(Corridor("Second"), dungeon, true);
    const Ref<QuarnEngine::GameObject> prefab = MakeDoorPrefab("Door");
    // Putting the component on the prefab means that the placed clone arrives with one already,
    // which is the case where a careless attach would add a second.
    const Ref<PlacedDoor> own = prefab->AddComponent<PlacedDoor>();
    East(first)->DoorPrefabs->Add(prefab);
    dungeon->MakeConnection(East(first), West(second), *random);
    const Ref<QuarnEngine::GameObject> door = dungeon->get_Doors()->Get(0);
    ASSERT_EQ(door->GetComponents<PlacedDoor>()->Length(), 1);
    const Ref<PlacedDoor> placed = door->GetComponent<PlacedDoor>();
    // Attaching again to the same door returns the component that is there, so the call can be
    // repeated without piling up components.
    EXPECT_EQ(PlacedDoor::AttachDoorComponent(dungeon, door, East(first)).Get(), placed.Get());
    EXPECT_EQ(door->GetComponents<PlacedDoor>()->Length(), 1);

    // No receiver is set at this point: the door must change state without one. This change is
    // also absent from the receiver's notes later.
    placed->set_IsOpen(true);
    EXPECT_TRUE(placed->get_IsOpen());
    const Ref<NotedDoorStates> receiver = MakeRef<NotedDoorStates>();
    dungeon->DoorStateReceiver = receiver;
    placed->set_IsOpen(false);
    // Exactly one entry, the closing. A receiver set late hears nothing about earlier changes.
    ASSERT_EQ(receiver->changes.size(), 1u);
    EXPECT_EQ(receiver->changes[0], std::make_pair(placed.Get(), false));
    EXPECT_FALSE(own->get_IsOpen());
}

TEST_F(TessikRoomTest, ClearDestroysEveryChildOfTheRootAndEmptiesTheLists)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<DungeonFlow> flow = DungeonFlow::Create();
    dungeon->Flow = flow;
    const Ref<TilePlacement> first = Place(Corridor("First"), dungeon, true);
    const Ref<TilePlacement> second = Place(Corridor("Second"), dungeon, false);
    East(first)->DoorPrefabs->Add(MakeDoorPrefab("Door"));
    dungeon->MakeConnection(East(first), West(second), *random);
    // Objects the dungeon never registered in any list. Clear must remove them too, because it
    // goes by the children of the root and not only by its own records.
    for (const char* name : {"Torch", "Rubble", "Banner"})
        QuarnEngine::GameObject::New(name)->get_transform()->SetParent(dungeon->get_transform(), true);
    const int children = dungeon->get_transform()->get_childCount();
    // Two tiles, one door and the three loose objects; counting them first proves that there is
    // something for Clear to destroy.
    EXPECT_EQ(children, 6);
    dungeon->Clear();
    EXPECT_EQ(dungeon->get_AllTiles()->Count(), 0);
    EXPECT_EQ(dungeon->get_MainPathTiles()->Count(), 0);
    EXPECT_EQ(dungeon->get_BranchPathTiles()->Count(), 0);
    EXPECT_EQ(dungeon->get_Doors()->Count(), 0);
    EXPECT_EQ(dungeon->get_Connections()->Count(), 0);
    // The flow is an input to the dungeon rather than part of its result, so it survives the
    // clearing.
    EXPECT_EQ(dungeon->Flow.Get(), flow.Get());
    // The lists are empty as soon as Clear returns, but the children only disappear at the end of
    // the frame, so the child count is read after this step.
    harness.StepFrame();
    EXPECT_EQ(dungeon->get_transform()->get_childCount(), 0);
    // An empty dungeon clears without change.
    dungeon->Clear();
    EXPECT_EQ(dungeon->get_AllTiles()->Count(), 0);
    QuarnEngine::Object::DestroyImmediate(flow);
}

TEST_F(TessikRoomTest, TileBoundsAreDrawnInPathColoursWhileDebugging)
{
    HarnessFakes fakes;
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> main = Place(Corridor("Main"), dungeon, true);
    const Ref<TilePlacement> branch = Place(Corridor("Branch"), dungeon, false, Vector3(0.0f, 0.0f, 8.0f));
    // The two depths differ, and each is set on the kind of tile that uses it, so a mix-up of the
    // main and branch colours would show in the values below.
    main->NormalizedPathDepth = 0.5f;
    branch->NormalizedBranchDepth = 1.0f;
    dungeon->OnDrawGizmos();
    // Drawing is off by default; the same call with the flag set draws one cube per tile.
    EXPECT_TRUE(fakes.Lines().drawn.empty());
    dungeon->DebugRender = true;
    dungeon->OnDrawGizmos();
    const std::vector<FakeLines::Drawn>& drawn = fakes.Lines().drawn;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].member, "Gizmos.DrawCube");
    // At half depth a main path tile has equal red and green and no blue; the branch tile mixes
    // red with blue instead. Both are partly transparent at 0.75.
    EXPECT_EQ(drawn[0].color, ColorRGBAf(0.5f, 0.5f, 0.0f, 0.75f));
    EXPECT_EQ(drawn[1].color, ColorRGBAf(0.5f, 0.0f, 0.5f, 0.75f));
    // The cube is drawn one percent larger than the bounds, so a side of 4 becomes 4.04 and its
    // faces do not coincide with the room's walls.
    const Vector3 size = main->Bounds.get_size() * 1.01f;
    EXPECT_EQ(drawn[0].b, Vector3f(size.x, size.y, size.z));
    // Depths outside 0..1 are clamped.
    main->NormalizedPathDepth = 3.0f;
    // Without the clamp a depth of 3 would push green beyond the range of a colour channel; it
    // stops at 1, as for a depth of exactly 1.
    EXPECT_EQ(GeneratedDungeon::TileGizmoColour(*main).g, 1.0f);
}

TEST_F(TessikRoomTest, TheTileGraphHasANodePerTileAndALinkPerConnection)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> lone = Place(Corridor("Lone"), dungeon, true);
    {
        // Built directly here, before any connection exists: a single tile still gets its node,
        // with an empty list of links.
        const Ref<TileGraph> graph = MakeRef<TileGraph>(dungeon);
        ASSERT_EQ(graph->Nodes->Count(), 1);
        EXPECT_EQ(graph->Links->Count(), 0);
        EXPECT_EQ(graph->Nodes->Get(0)->Links->Count(), 0);
        EXPECT_EQ(graph->Nodes->Get(0)->Tile.Get(), lone->Tile.Get());
    }
    // Joined to itself, and two tiles joined twice.
    const Ref<TilePlacement> a = Place(Corridor("A"), dungeon, true);
    const Ref<TilePlacement> b = Place(Corridor("B"), dungeon, false);
    // The tile's two own doorways are joined, so both ends of the link are the same node.
    dungeon->MakeConnection(East(lone), West(lone), *random);
    dungeon->MakeConnection(East(a), West(b), *random);
    dungeon->MakeConnection(West(a), East(b), *random);
    // Builds the graph from the tiles and connections as they are now, so it has to come after the
    // joins. It accepts a null argument.
    dungeon->PostGenerateDungeon(nullptr);
    const Ref<TileGraph> graph = dungeon->ConnectionGraph;
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->Nodes->Count(), 3);
    // One link per recorded connection: the self-join and the two between A and B. Links are not
    // merged when they join the same pair.
    ASSERT_EQ(graph->Links->Count(), 3);
    const Ref<TileGraphNode> self = graph->Nodes->Get(0);
    // The single link is entered once for each of its ends, so the self-joined node lists it
    // twice.
    EXPECT_EQ(self->Links->Count(), 2);
    EXPECT_EQ(graph->Links->Get(0)->NodeA.Get(), self.Get());
    EXPECT_EQ(graph->Links->Get(0)->NodeB.Get(), self.Get());
    const Ref<TileGraphNode> nodeA = graph->FindNode(a->Tile);
    const Ref<TileGraphNode> nodeB = graph->FindNode(b->Tile);
    ASSERT_TRUE(nodeA && nodeB);
    EXPECT_EQ(nodeA->Links->Count(), 2);
    EXPECT_EQ(nodeB->Links->Count(), 2);
    // Links keep the order of the connections, and their ends keep the order of the doorways, so
    // index 2 is the third join with A's west doorway as its first end.
    EXPECT_EQ(graph->Links->Get(2)->DoorwayA.Get(), West(a).Get());
    EXPECT_EQ(graph->Links->Get(2)->NodeB.Get(), nodeB.Get());
    // The adjacent tiles list a neighbour once per connection.
    const Ref<TileList> adjacent = a->Tile->GetAdjacentTiles();
    ASSERT_EQ(adjacent->Count(), 2);
    EXPECT_EQ(adjacent->Get(0).Get(), b->Tile.Get());
    EXPECT_EQ(adjacent->Get(1).Get(), b->Tile.Get());
}

TEST_F(TessikRoomTest, TheTileGraphRefusesDuplicateAndForeignTiles)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<GeneratedDungeon> other = MakeDungeon("Other");
    const Ref<TilePlacement> home = Place(Corridor("Home"), dungeon, true);
    const Ref<TilePlacement> away = Place(Corridor("Away"), other, true);
    // The runtime dictionary's own errors, as a tile-keyed dictionary gives them.
    const auto errorOf = [&dungeon]() -> std::string {
        // The prefix records which of the two exception types was caught, so a comparison of the
        // returned text checks type and message together. Other exceptions pass through and fail
        // the test.
        try
        {
            MakeRef<TileGraph>(dungeon);
        }
        catch (const System::ArgumentException& error)
        {
            return std::string("argument: ") + error.what();
        }
        catch (const System::Collections::Generic::KeyNotFoundException& error)
        {
            return std::string("key not found: ") + error.what();
        }
        return "none";
    };
    // The second entry for the same tile makes the graph add a key twice while it builds its
    // nodes.
    dungeon->AllTiles->Add(home->Tile);
    EXPECT_EQ(errorOf(), "argument: An element with the same key already exists in the dictionary.");
    // Takes out the duplicate, leaving the original at index 0, so the next case fails only for
    // its own reason.
    dungeon->AllTiles->RemoveAt(1);
    // A connection recorded here with a doorway whose tile is elsewhere.
    dungeon->Connections->Add(MakeRef<DoorwayConnection>(East(home), West(away)));
    // The away tile never became a node of this graph, so the lookup for the link's second end
    // fails instead of leaving a half-connected link.
    EXPECT_EQ(errorOf(), "key not found: The given key was not present in the dictionary.");
    // Cleared so that the broken connection does not outlive its case.
    dungeon->Connections->Clear();
    EXPECT_THROW(MakeRef<TileGraph>(nullptr), System::NullReferenceException);
}

TEST_F(TessikRoomTest, TilesKnowTheirFlowNodeAndLine)
{
    const Ref<DungeonFlow> flow = DungeonFlow::Create();
    // Supplies the nodes and lines the tile can refer to; the test needs at least two nodes and
    // one line.
    flow->ResetToDefaultGraph();
    const Ref<Tile> tile = QuarnEngine::GameObject::New("Room")->AddComponent<Tile>();
    EXPECT_TRUE(tile->RotationAllowed);
    EXPECT_FALSE(tile->RepeatsAllowed);
    EXPECT_TRUE(tile->get_Visible());
    // A tile that was never given a node answers null instead of throwing.
    EXPECT_EQ(tile->get_Node(), nullptr);
    tile->set_Node(flow->Nodes->Get(1));
    EXPECT_EQ(tile->get_Node().Get(), flow->Nodes->Get(1).Get());
    tile->set_Line(flow->Lines->Get(0));
    EXPECT_EQ(tile->get_Line().Get(), flow->Lines->Get(0).Get());
    // Setting null is how the link to a node is removed again; it must not fail on the missing
    // object.
    tile->set_Node(nullptr);
    EXPECT_EQ(tile->get_Node(), nullptr);
    QuarnEngine::Object::DestroyImmediate(flow);
}

// The tile remembers its own state and touches the renderers only when that state flips. What
// others do to the renderers in the meantime is therefore neither noticed nor undone.
TEST_F(TessikRoomTest, VisibilityChangesOnlyWhenTheStateChanges)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> placement = Place(Corridor("Room"), dungeon, true);
    const Ref<Tile> tile = placement->Tile;
    const Ref<QuarnEngine::Renderer> renderer = placement->Root->GetComponent<QuarnEngine::MeshRenderer>();
    ASSERT_TRUE(renderer);
    // A new tile is already visible, so this call changes nothing.
    tile->Show();
    EXPECT_TRUE(renderer->get_enabled());
    tile->Hide();
    EXPECT_FALSE(tile->get_Visible());
    EXPECT_FALSE(renderer->get_enabled());
    // Other code turned the renderer back on: hiding a hidden tile leaves it so.
    renderer->set_enabled(true);
    // Both ways of hiding are tried, and each must return early because the tile already counts as
    // hidden.
    tile->SetVisible(false);
    tile->Hide();
    EXPECT_TRUE(renderer->get_enabled());
    // Now the state does flip, from hidden to visible, although the renderer happens to be enabled
    // already.
    tile->Show();
    EXPECT_TRUE(tile->get_Visible());
    EXPECT_TRUE(renderer->get_enabled());
}

TEST_F(TessikRoomTest, BoundsComeFromMeshesAndSpritesAndCondenseOntoDoorways)
{
    const Ref<QuarnEngine::GameObject> box = MakeTilePrefab("Box", Vector3(6.0f, 2.0f, 2.0f), {});
    // A 6-wide box centred at x = 3 spans 0 to 6, so bounds measured in local space would give -3
    // to 3 and fail.
    box->get_transform()->set_position(Vector3(3.0f, 0.0f, 0.0f));
    const Bounds bounds = DungeonGeometry::CalculateObjectBounds(box, false, true);
    ExpectNear(bounds.get_min(), Vector3(0.0f, -1.0f, -1.0f), "mesh min");
    ExpectNear(bounds.get_max(), Vector3(6.0f, 1.0f, 1.0f), "mesh max");
    // An object with nothing to measure yields a zero-sized box at the origin, not an error.
    const Bounds empty = DungeonGeometry::CalculateObjectBounds(QuarnEngine::GameObject::New("Bare"), true, false);
    ExpectNear(empty.get_center(), Vector3(), "empty centre");
    ExpectNear(empty.get_size(), Vector3(), "empty size");

    const Ref<Doorway> eastern = QuarnEngine::GameObject::New("East")->AddComponent<Doorway>();
    eastern->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    // The facing decides which face is moved: east means the upper x face. Only that one changes,
    // from 6 to the doorway's 5, and the other five stay.
    eastern->get_transform()->set_forward(kEast);
    const Bounds condensed = DungeonGeometry::CondenseBounds(bounds, {eastern});
    ExpectNear(condensed.get_min(), Vector3(0.0f, -1.0f, -1.0f), "condensed min");
    ExpectNear(condensed.get_max(), Vector3(5.0f, 1.0f, 1.0f), "condensed max");
    const Bounds unchanged = DungeonGeometry::CondenseBounds(bounds, {});
    ExpectNear(unchanged.get_center(), bounds.get_center(), "unchanged centre");
    ExpectNear(unchanged.get_size(), bounds.get_size(), "unchanged size");
}

TEST_F(TessikRoomTest, CardinalDirectionsAndMaskedComponents)
{
    // The result is the axis of the largest component by absolute value, with its sign also
    // returned separately. For (0.2, -3, 1) that is -y; for (-5, 1, 4) it is -x although z is
    // nearly as large. In the tie (1, 1, 0) x wins.
    const struct
    {
        Vector3 direction;
        Vector3 axis;
        float sign;
    } cases[] = {
        {Vector3(0.0f, 0.0f, -2.0f), Vector3(0.0f, 0.0f, -1.0f), -1.0f}, {Vector3(1.0f, 1.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), 1.0f},
        {Vector3(0.2f, -3.0f, 1.0f), Vector3(0.0f, -1.0f, 0.0f), -1.0f}, {Vector3(-5.0f, 1.0f, 4.0f), Vector3(-1.0f, 0.0f, 0.0f), -1.0f},
        // No single largest component and no x to follow: +x rather than a division by zero.
        {Vector3(0.0f, 1.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f), 1.0f},
    };
    for (const auto& c : cases)
    {
        // Starts at 0, which no case expects, so a sign that is never written fails the check.
        float sign = 0.0f;
        ExpectNear(DungeonGeometry::CardinalDirection(c.direction, sign), c.axis, "axis");
        EXPECT_EQ(sign, c.sign);
    }
    ExpectNear(DungeonGeometry::AbsoluteVector(Vector3(-1.0f, 2.0f, -3.0f)), Vector3(1.0f, 2.0f, 3.0f), "absolute");
    Vector3 target(1.0f, 2.0f, 3.0f);
    // A component is copied where the mask is not zero; its sign and size do not matter. Here x
    // keeps its 1 because its mask is 0, while -1 and 0.5 let y and z through as 8 and 9.
    DungeonGeometry::SetMaskedComponents(target, Vector3(7.0f, 8.0f, 9.0f), Vector3(0.0f, -1.0f, 0.5f));
    ExpectNear(target, Vector3(1.0f, 8.0f, 9.0f), "masked");
}

TEST_F(TessikRoomTest, AligningPutsOneDoorwayOnAnotherFacingIt)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> fixed = Place(Corridor("Fixed"), dungeon, true, Vector3(10.0f, 0.0f, 0.0f));
    const Ref<TilePlacement> moving = Place(Corridor("Moving"), dungeon, true);
    // Starts from a quarter turn so that the alignment cannot pass by keeping the room's rotation
    // and only shifting it.
    moving->Root->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    const Ref<QuarnEngine::Transform> own = East(moving)->get_transform();
    const Ref<QuarnEngine::Transform> target = East(fixed)->get_transform();
    // Moves the root, given first, so that one of its child doorways lands on the target. The
    // doorways must face each other, so the room ends up turned half round with its east doorway
    // pointing west.
    DungeonGeometry::AlignByDoorway(moving->Root->get_transform(), own, target);
    ExpectNear(own->get_position(), target->get_position(), "doorway position");
    ExpectNear(own->get_forward(), -target->get_forward(), "doorway facing");
    ExpectNear(own->get_up(), target->get_up(), "doorway up");
    // The moved room lies east of the fixed one, its bounds touching but not overlapping.
    moving->RecalculateBounds(false);
    // The stored bounds do not follow the transform, hence the recalculation first. The fixed
    // room's east doorway is at x = 12 and the moved room reaches 2 further to its centre, at x =
    // 14.
    ExpectNear(moving->Bounds.get_center(), Vector3(14.0f, 0.0f, 0.0f), "moved centre");
    // A template shell aligned at a doorway on a placed tile's face stays out of its bounds.
    const Ref<TileTemplate> shellTemplate = MakeRef<TileTemplate>(Corridor("Shell"), false);
    // Marker 1 stands for the corridor's west doorway, so here the shell needs no turn, just a
    // shift.
    const Ref<QuarnEngine::Transform> marker = shellTemplate->DoorwayMarkers->Get(1)->get_transform();
    DungeonGeometry::AlignByDoorway(shellTemplate->CollisionShell->get_transform(), marker, target);
    const Bounds shell = shellTemplate->GetShellWorldBounds();
    EXPECT_GT(shell.get_min().x, fixed->Bounds.get_max().x);
    // The marker sits on the true face at x = 12, while the shell's face lies half a percent of 4,
    // or 0.02, inside the room at x = 12.02. This gap is what keeps neighbours that merely touch
    // from counting as overlapping.
    EXPECT_NEAR(shell.get_min().x - fixed->Bounds.get_max().x, 4.0f * 0.005f, 1e-4f);
}

TEST_F(TessikRoomTest, AttachingDungeonsJoinsTheEndOfOneToTheStartOfTheOther)
{
    const Ref<GeneratedDungeon> a = MakeDungeon("A");
    const Ref<GeneratedDungeon> b = MakeDungeon("B");
    Place(Corridor("A start"), a, true);
    // Tiles join the main path in the order they are placed, so the last one placed is the end of
    // the dungeon and the first one the start.
    const Ref<TilePlacement> aEnd = Place(Corridor("A end"), a, true, Vector3(4.0f, 0.0f, 0.0f));
    const Ref<TilePlacement> bStart = Place(Corridor("B start"), b, true, Vector3(30.0f, 0.0f, 5.0f));
    const Ref<QuarnEngine::GameObject> plug = QuarnEngine::GameObject::New("Plug");
    // An object for an unused doorway; once the doorway is joined it has no place any more and
    // should disappear.
    East(aEnd)->NotInUseObjects->Add(plug);
    DungeonGeometry::AttachDungeon(a, b, *random);
    ExpectNear(East(aEnd)->get_transform()->get_position(), East(bStart)->get_transform()->get_position(), "joined doorways");
    EXPECT_EQ(East(aEnd)->ConnectedDoorway.Get(), East(bStart).Get());
    // Doorways of two dungeons: joined, but recorded in neither.
    EXPECT_EQ(b->get_Connections()->Count(), 0);
    // The plug is destroyed at the end of the frame, not during the attachment.
    harness.StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(plug));
    // A dungeon without a main path cannot be attached.
    EXPECT_THROW(DungeonGeometry::AttachDungeon(MakeDungeon("Empty"), b, *random), System::ArgumentOutOfRangeException);
}

// Notes each tile change a character raises.
struct TileChange
{
    // Raw pointers, compared for identity and never followed, so an entry may name a tile whose
    // object has since been destroyed.
    Tile* previous;
    Tile* current;
};

class TessikCharacterTest : public TessikRoomTest
{
protected:
    // The handler writes through a reference to the caller's vector, so the vector has to outlive
    // every subscription. The character argument is ignored.
    Ref<CharacterTileChangedHandler> Noting(std::vector<TileChange>& changes)
    {
        return CharacterTileChangedHandler::FromFunction(
            [&changes](Ref<TessikCharacter>, Ref<Tile> previous, Ref<Tile> current) { changes.push_back({previous.Get(), current.Get()}); });
    }
};

TEST_F(TessikCharacterTest, ChangesRaiseTheEventOncePerSubscriptionAndNotForTheSameTile)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<Tile> first = Place(Corridor("First"), dungeon, true)->Tile;
    const Ref<Tile> second = Place(Corridor("Second"), dungeon, true, Vector3(4.0f, 0.0f, 0.0f))->Tile;
    const Ref<TessikCharacter> character = QuarnEngine::GameObject::New("Hero")->AddComponent<TessikCharacter>();
    std::vector<TileChange> changes;
    const Ref<CharacterTileChangedHandler> handler = Noting(changes);
    character->add_OnTileChanged(handler);
    // The same handler on purpose: subscriptions are not merged, so one tile change now produces
    // two entries.
    character->add_OnTileChanged(handler);
    character->SetCurrentTile(first);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].previous, nullptr);
    EXPECT_EQ(changes[0].current, first.Get());
    // Setting the tile the character already has is no change, so the count stays at 2.
    character->SetCurrentTile(first);
    EXPECT_EQ(changes.size(), 2u);
    // Removes one of the two subscriptions, not both, so the next change adds a single entry and
    // brings the count to 3.
    character->remove_OnTileChanged(handler);
    character->SetCurrentTile(second);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[2].previous, first.Get());
    // The plain setter raises nothing.
    character->set_CurrentTile(first);
    EXPECT_EQ(changes.size(), 3u);
    // A destroyed current tile counts as none, and is handed on as the previous tile.
    QuarnEngine::Object::DestroyImmediate(first->get_gameObject());
    character->SetCurrentTile(second);
    // The previous tile is given as it was, even though its object is gone; a handler that uses it
    // has to check whether it still lives.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[3].previous, first.Get());
}

// Script code subscribes through the event's add and remove operations, found by reflection.
TEST_F(TessikCharacterTest, ScriptsSubscribeToTheTileChangeByReflection)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<Tile> first = Place(Corridor("First"), dungeon, true)->Tile;
    const Ref<Tile> second = Place(Corridor("Second"), dungeon, true, Vector3(4.0f, 0.0f, 0.0f))->Tile;
    const Ref<TessikCharacter> character = QuarnEngine::GameObject::New("Hero")->AddComponent<TessikCharacter>();
    const scripting::ScriptClass* type = scripting::ClassOf<TessikCharacter>();
    // The lookup goes by name and number of parameters. Renaming the accessor in C++ or dropping
    // it from the registration would only show up here, as a null result.
    const scripting::ScriptMethod* add = type->FindMethod("add_OnTileChanged", 1);
    const scripting::ScriptMethod* remove = type->FindMethod("remove_OnTileChanged", 1);
    ASSERT_NE(add, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(add->GetParameter(0).type, scripting::ClassOf<CharacterTileChangedHandler>());
    std::vector<TileChange> changes;
    // One boxed handler serves both calls, since removal has to be given the same handler that was
    // added.
    scripting::Value handler(Noting(changes));
    add->Invoke(character.Get(), &handler, 1);
    character->SetCurrentTile(first);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].current, first.Get());
    remove->Invoke(character.Get(), &handler, 1);
    character->SetCurrentTile(second);
    // Still 1: the removal through reflection took effect on the same event the C++ side raises.
    EXPECT_EQ(changes.size(), 1u);
}

// A character that notes its own notification after the event's handlers.
class NotingCharacter final : public TessikCharacter
{
public:
    // Set by the test after the component is created. It is used without a null check, so it must
    // be in place before the first tile change.
    std::vector<std::string>* journal = nullptr;

protected:
    // Reads the new tile's object without a check, so this character must not be moved to a null
    // tile.
    void OnTileChanged(const Ref<Tile>&, const Ref<Tile>& newTile) override
    {
        journal->push_back("notified " + newTile->get_gameObject()->get_name());
    }
};

TEST_F(TessikCharacterTest, TheNotificationFollowsTheHandlersAndNotAFailingOne)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<Tile> first = Place(Corridor("First"), dungeon, true)->Tile;
    const Ref<Tile> second = Place(Corridor("Second"), dungeon, true)->Tile;
    std::vector<std::string> journal;
    // Adding it as a component relies on the registration at the end of this file, and the
    // assertion after it stops the test if the component was not created.
    const Ref<NotingCharacter> character = QuarnEngine::GameObject::New("Hero")->AddComponent<NotingCharacter>();
    ASSERT_TRUE(character);
    character->journal = &journal;
    // Captured by reference, so the handler already subscribed starts to throw as soon as the test
    // sets it.
    bool fail = false;
    character->add_OnTileChanged(CharacterTileChangedHandler::FromFunction([&journal, &fail](Ref<TessikCharacter>, Ref<Tile>, Ref<Tile> tile) {
        journal.push_back("handled " + tile->get_gameObject()->get_name());
        if (fail)
            throw System::InvalidOperationException("handler failed");
    }));
    character->SetCurrentTile(first);
    // The order of the entries is the point: subscribers first, the character's own notification
    // after them. The names end in "(Clone)" because the tiles are instances of the prefabs.
    EXPECT_EQ(journal, (std::vector<std::string>{"handled First(Clone)", "notified First(Clone)"}));
    fail = true;
    // The handler's exception passes out through SetCurrentTile to the caller; it is not
    // swallowed.
    EXPECT_THROW(character->SetCurrentTile(second), System::InvalidOperationException);
    // No "notified" entry follows, so the failing handler cut off the character's own
    // notification.
    EXPECT_EQ(journal.back(), "handled Second(Clone)");
    // The tile is stored before the handlers run and is not put back when one fails. Setting the
    // same tile again would therefore count as no change.
    EXPECT_EQ(character->CurrentTile.Get(), second.Get());
}

TEST_F(TessikCharacterTest, RefreshFindsTheFirstTileContainingTheCharacter)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<Tile> first = Place(Corridor("First"), dungeon, true)->Tile;
    const Ref<Tile> overlapping = Place(Corridor("Overlapping"), dungeon, true, Vector3(1.0f, 0.0f, 0.0f))->Tile;
    // A tile without placement data is passed over.
    QuarnEngine::GameObject::New("Loose")->AddComponent<Tile>();
    const Ref<TessikCharacter> character = QuarnEngine::GameObject::New("Hero")->AddComponent<TessikCharacter>();
    std::vector<TileChange> changes;
    character->add_OnTileChanged(Noting(changes));
    // The rooms span x from -2 to 2 and from -1 to 3, so 1.5 lies inside both and the search order
    // has to decide.
    character->get_transform()->set_position(Vector3(1.5f, 0.0f, 0.0f));
    character->RefreshCurrentTile();
    // The order of the engine's search is not assumed to be the order of placement, so the
    // expected tile is worked out from the same search: the first entry that has a placement.
    const Ref<scripting::Array<Ref<Tile>>> order = QuarnEngine::Object::FindObjectsOfType<Tile>();
    Tile* expected = nullptr;
    for (const Ref<Tile>& tile : *order)
        if (tile->Placement)
        {
            expected = tile.Get();
            break;
        }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].current, expected);
    // Guards the test itself: the expected tile must be one of the two rooms, neither null nor the
    // loose tile.
    EXPECT_TRUE(expected == first.Get() || expected == overlapping.Get());
    // Outside every tile the character keeps its tile.
    character->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
    character->RefreshCurrentTile();
    EXPECT_EQ(changes.size(), 1u);
    // Leaving all rooms raises no event and does not reset the tile to null, so CurrentTile means
    // the last tile entered, not proof of being inside it.
    EXPECT_EQ(character->CurrentTile.Get(), expected);
}

TEST_F(TessikCharacterTest, TheTriggerVolumeCoversThePlacementOnTheTilesOwnObject)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    // A hall longer than it is wide.
    const Ref<TilePlacement> placement = Place(
        MakeTilePrefab("Hall", Vector3(6.0f, 2.0f, 2.0f), {{Vector3(3.0f, -1.0f, 0.0f), kEast, 0}, {Vector3(-3.0f, -1.0f, 0.0f), kWest, 0}}),
        dungeon, true, Vector3(2.0f, 0.0f, 0.0f));
    const Ref<Tile> tile = placement->Tile;
    // A quarter turn about up: the box is given in the tile's own space, its size turned with it.
    tile->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The placement's bounds are not recalculated after the turn, so they still run 6 along world
    // x. The box must undo the tile's rotation to cover them, which swaps its local x and z.
    tile->AddTriggerVolume();
    const Ref<QuarnEngine::BoxCollider> box = tile->get_gameObject()->GetComponent<QuarnEngine::BoxCollider>();
    ASSERT_TRUE(box);
    const QuarnEngine::Bounds covered = box->get_bounds();
    ExpectNear(covered.get_center(), placement->Bounds.get_center(), "the box covers the placement: centre");
    ExpectNear(covered.get_size(), placement->Bounds.get_size(), "size");
    const Vector3 size = placement->Bounds.get_size();
    // Guards the test: with a nearly square room the swapped sizes checked next would be equal
    // anyway, and a box that ignored the rotation would pass. Here the sizes are 6 and 2.
    ASSERT_GT(size.x, size.z + 1.0f);
    // Compared as absolute values, since turning a size vector into another space can make a
    // component negative without changing the extent.
    EXPECT_NEAR(std::fabs(box->get_size().x), size.z, 1e-4f) << "given in the turned tile's own space";
    EXPECT_NEAR(std::fabs(box->get_size().z), size.x, 1e-4f);
    EXPECT_EQ(tile->get_transform()->get_childCount(), 2) << "only the doorways: no object of its own";

    // What enters hands the tile only to a character on its object.
    const Ref<QuarnEngine::GameObject> hero = QuarnEngine::GameObject::New("Hero");
    // The character and its collider share one object, which is what lets the trigger find the
    // character from the collider it is handed.
    const Ref<TessikCharacter> character = hero->AddComponent<TessikCharacter>();
    const Ref<QuarnEngine::SphereCollider> heroShape = hero->AddComponent<QuarnEngine::SphereCollider>();
    const Ref<QuarnEngine::SphereCollider> crateShape = QuarnEngine::GameObject::New("Crate")->AddComponent<QuarnEngine::SphereCollider>();
    // A collider without a character, and then a null one, must both be ignored without an error.
    tile->OnTriggerEnter(crateShape);
    tile->OnTriggerEnter(nullptr);
    EXPECT_FALSE(character->CurrentTile);
    tile->OnTriggerEnter(heroShape);
    EXPECT_EQ(character->CurrentTile.Get(), tile.Get());

    // Without a placement there are no bounds to cover.
    const Ref<Tile> loose = QuarnEngine::GameObject::New("Loose")->AddComponent<Tile>();
    EXPECT_THROW(loose->AddTriggerVolume(), System::NullReferenceException);
}

// The doorways a walk of GetComponentsInParents gives, by object name, one step at a time.
std::vector<std::string> WalkNames(const Ref<ParentComponentSequence::Walk>& walk)
{
    std::vector<std::string> names;
    // A walk stands before its first element, so MoveNext has to succeed before the current
    // component is read. A walk that was already advanced gives only what is left, which one test
    // below makes use of.
    while (walk->MoveNext())
        names.push_back(walk->CurrentComponent()->get_name() + "/" + std::to_string(scripting::RefCast<Doorway>(walk->CurrentComponent())->Socket));
    return names;
}

// The sequence is lazy: it reads flags, components and parents while it is being walked. The
// socket numbers only serve to tell the doorways apart in the expected names.
TEST_F(TessikRoomTest, ComponentsInParentsComeObjectByObjectUpTheChainAsEachObjectsFlagSays)
{
    // top (one) -> middle (none) -> start (two)
    const Ref<QuarnEngine::GameObject> top = QuarnEngine::GameObject::New("Top");
    const Ref<QuarnEngine::GameObject> middle = QuarnEngine::GameObject::New("Middle");
    const Ref<QuarnEngine::GameObject> start = QuarnEngine::GameObject::New("Start");
    middle->get_transform()->SetParent(top->get_transform(), false);
    start->get_transform()->SetParent(middle->get_transform(), false);
    const auto doorway = [](const Ref<QuarnEngine::GameObject>& on, int32_t socket) { on->AddComponent<Doorway>()->Socket = socket; };
    doorway(top, 3);
    const Ref<ParentComponentSequence> sequence = TessikUtil::GetComponentsInParents<Doorway>(start, false);
    // Nothing is read before the walk: components added now are found.
    doorway(start, 1);
    doorway(start, 2);
    // The start object comes first with its doorways in the order they were added; the middle
    // object has none and is passed without ending the walk.
    EXPECT_EQ(WalkNames(sequence->GetEnumerator()), (std::vector<std::string>{"Start/1", "Start/2", "Top/3"}));
    EXPECT_EQ(WalkNames(sequence->GetEnumerator()), WalkNames(sequence->GetEnumerator())) << "every walk starts afresh";

    // An object's own flag decides for it alone: a switched-off start gives nothing, its parents still count.
    start->SetActive(false);
    EXPECT_EQ(WalkNames(sequence->GetEnumerator()), (std::vector<std::string>{"Top/3"}));
    // With the second argument true the flag is not consulted, so the switched-off start
    // contributes again.
    EXPECT_EQ(WalkNames(TessikUtil::GetComponentsInParents<Doorway>(start, true)->GetEnumerator()),
              (std::vector<std::string>{"Start/1", "Start/2", "Top/3"}));
    start->SetActive(true);
    top->SetActive(false);
    // Start is inactive in the hierarchy once its top parent is off, but its own flag is still
    // set, so it counts; only the top object drops out.
    EXPECT_EQ(WalkNames(sequence->GetEnumerator()), (std::vector<std::string>{"Start/1", "Start/2"})) << "active itself, inactive in the hierarchy";
    top->SetActive(true);

    // Ancestors are looked at only when the walk gets there.
    const Ref<ParentComponentSequence::Walk> walk = sequence->GetEnumerator();
    // Stops after the first doorway, with the walk still on the start object and its parent not
    // yet read.
    ASSERT_TRUE(walk->MoveNext());
    const Ref<QuarnEngine::GameObject> other = QuarnEngine::GameObject::New("Other");
    doorway(other, 4);
    // Moved in the middle of the walk. The next parent is read from the transform at that time, so
    // the walk goes on to the new parent and never reaches the old middle and top objects.
    start->get_transform()->SetParent(other->get_transform(), false);
    EXPECT_EQ(WalkNames(walk), (std::vector<std::string>{"Start/2", "Other/4"}));
    // A used walk cannot be rewound; a fresh one has to be asked of the sequence.
    EXPECT_THROW(walk->Reset(), System::NotSupportedException);
    const Ref<ParentComponentSequence::Walk> ended = sequence->GetEnumerator();
    ASSERT_TRUE(ended->MoveNext());
    // Disposing ends the walk for good, even though a second doorway was still to come.
    ended->Dispose();
    EXPECT_FALSE(ended->MoveNext());

    EXPECT_TRUE(WalkNames(TessikUtil::GetComponentsInParents<Doorway>(QuarnEngine::GameObject::New("Alone"), false)->GetEnumerator()).empty());
    // Neither creating the sequence nor asking for its walk touches the start object, so a null is
    // only reported by the first MoveNext.
    const Ref<ParentComponentSequence> missing = TessikUtil::GetComponentsInParents<Doorway>(nullptr, false);
    EXPECT_THROW(missing->GetEnumerator()->MoveNext(), System::NullReferenceException) << "a missing start fails once walked";
}

TEST_F(TessikRoomTest, ListViewsFollowTheirListsUntilReplaced)
{
    const Ref<GeneratedDungeon> dungeon = MakeDungeon();
    const Ref<TilePlacement> placement = Place(Corridor("Room"), dungeon, true);
    const Ref<TileListView> view = dungeon->get_AllTiles();
    EXPECT_EQ(view->Count(), 1);
    // Loading stored data puts new lists in the fields; the views then show those.
    dungeon->AllTiles = TileList::New();
    // The getter is called again instead of reusing the earlier view, because it is the getter
    // that has to match the list now in the field.
    EXPECT_EQ(dungeon->get_AllTiles()->Count(), 0);
    // Added to the list in the field, not through the view: the view shares that list and shows
    // the tile without being rebuilt.
    dungeon->AllTiles->Add(placement->Tile);
    EXPECT_EQ(dungeon->get_AllTiles()->Count(), 1);
    // A replaced view stays as given; the list behind the old one is untouched.
    dungeon->set_AllTiles(MakeRef<TileListView>(TileList::New()));
    EXPECT_EQ(dungeon->get_AllTiles()->Count(), 0);
    // From here on the field and the view are separate: the view shows the empty list it was
    // given, while the field's list still holds the one tile.
    EXPECT_EQ(dungeon->AllTiles->Count(), 1);
}
} // namespace
} // namespace tessiktest

// Needed for AddComponent to create the class by type. The class lives in an unnamed namespace and
// so can only be named within this source file, which is why the registration has to stay here.
SCRIPT_REGISTER_CLASS(tessiktest::NotingCharacter, "QuarnKitsTests.dll", "TessikTests", "NotingCharacter")
{
    // Naming the base makes the runtime treat it as a TessikCharacter, so it inherits the event
    // and the component behaviour.
    c.Base<Tessik::TessikCharacter>();
}
