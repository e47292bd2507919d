/*
 * Starts a player on an empty scene and builds tile prefabs, dungeons and placed tiles in it by
 * code, so tests need no stored assets. A prefab from MakeTilePrefab and a dungeon from
 * MakeDungeon go into Place, which makes a tile from the one and adds it to the other. The
 * templates made on the way stay in a list on the fixture until TearDown.
 */
#include "TessikTestSupport.h"

#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace tessiktest
{
using QuarnEngine::Vector3;
using scripting::Ref;

void TessikSceneTest::SetUp()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void TessikSceneTest::TearDown()
{
    // The templates were made from the running player's objects, so they are released before it
    // stops.
    templates.clear();
    harness.Stop();
}

Ref<QuarnEngine::GameObject> TessikSceneTest::MakeTilePrefab(const std::string& name, Vector3 boxSize, const std::vector<DoorwaySpec>& doorways)
{
    Ref<QuarnEngine::GameObject> prefab = QuarnEngine::GameObject::New(name);
    // One positive side is enough to get a mesh; a size of all zeros gives a prefab without one.
    if (boxSize.x > 0.0f || boxSize.y > 0.0f || boxSize.z > 0.0f)
    {
        const Vector3 h = boxSize * 0.5f;
        // Two opposite corners are enough for the bounds: a size of (4, 2, 6) gives (-2, -1, -3)
        // and (2, 1, 3).
        Ref<QuarnEngine::Mesh::Vector3Array> vertices = QuarnEngine::Mesh::Vector3Array::New(2);
        (*vertices)[0] = Vector3(-h.x, -h.y, -h.z);
        (*vertices)[1] = Vector3(h.x, h.y, h.z);
        Ref<QuarnEngine::Mesh> mesh = QuarnEngine::Mesh::New();
        mesh->set_vertices(vertices);
        mesh->RecalculateBounds();
        prefab->AddComponent<QuarnEngine::MeshFilter>()->set_sharedMesh(mesh);
        prefab->AddComponent<QuarnEngine::MeshRenderer>();
    }
    int index = 0;
    for (const DoorwaySpec& spec : doorways)
    {
        Ref<QuarnEngine::GameObject> child = QuarnEngine::GameObject::New(name + " doorway " + std::to_string(index++));
        child->get_transform()->SetParent(prefab->get_transform(), false);
        // Set after parenting, so the position is measured from the prefab's origin.
        child->get_transform()->set_localPosition(spec.position);
        child->get_transform()->set_forward(spec.facing);
        child->AddComponent<Tessik::Doorway>()->Socket = spec.socket;
    }
    return prefab;
}

Ref<Tessik::GeneratedDungeon> TessikSceneTest::MakeDungeon(const std::string& name)
{
    return QuarnEngine::GameObject::New(name)->AddComponent<Tessik::GeneratedDungeon>();
}

Ref<Tessik::TilePlacement> TessikSceneTest::Place(const Ref<QuarnEngine::GameObject>& prefab, const Ref<Tessik::GeneratedDungeon>& dungeon,
                                                  bool onMainPath, Vector3 position)
{
    Ref<Tessik::TileTemplate> made = scripting::MakeRef<Tessik::TileTemplate>(prefab, false);
    templates.push_back(made);
    Ref<Tessik::TilePlacement> placement = scripting::MakeRef<Tessik::TilePlacement>(made, onMainPath, nullptr, nullptr, dungeon);
    placement->Root->get_transform()->SetParent(dungeon->get_transform(), true);
    placement->Root->get_transform()->set_position(position);
    placement->Root->SetActive(true);
    // Comes after the move, since bounds taken earlier would describe the old position.
    placement->RecalculateBounds(false);
    dungeon->AddTile(placement->Tile);
    return placement;
}

Ref<QuarnEngine::GameObject> TessikSceneTest::MakeDoorPrefab(const std::string& name)
{
    return QuarnEngine::GameObject::New(name);
}

} // namespace tessiktest
