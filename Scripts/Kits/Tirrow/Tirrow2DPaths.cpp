// The map's path requests: the direct answer, the queue, the temporary start and end nodes of the
// running search, and the hand-over of its result. Registration of the map class.
#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Kits/Tirrow/Tirrow2D.h"
#include "Scripts/Kits/Tirrow/TirrowObstacle.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Tirrow
{
using QuarnEngine::Vector2;
using scripting::Ref;

namespace
{
int32_t IndexOfNode(const std::vector<Ref<PathNode>>& nodes, const PathNode* node)
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].Get() == node)
            return static_cast<int32_t>(i);
    return -1;
}

void EraseNode(std::vector<Ref<PathNode>>& nodes, const PathNode* node)
{
    const int32_t index = IndexOfNode(nodes, node);
    if (index >= 0)
        nodes.erase(nodes.begin() + index);
}
} // namespace

void Tirrow2D::FindPath(Vector2 start, Vector2 end, Ref<PathCallback> callback)
{
    if (!callback)
        throw System::ArgumentNullException("callback");
    if (HasLineOfSight(start, end))
    {
        Ref<PathPoints> path = PathPoints::New(2);
        (*path)[0] = start;
        (*path)[1] = end;
        callback->Invoke(path, true);
        return;
    }
    pathRequests.push_back(PathRequest{start, end, std::move(callback)});
    ProcessNextRequest();
}

void Tirrow2D::ProcessNextRequest()
{
    if (searchInProgress || pathRequests.empty())
        return;
    // A switched-off map runs no routines: its requests wait until it is enabled again rather than
    // blocking the queue behind a search that never ends.
    if (!get_isActiveAndEnabled())
        return;
    currentRequest = pathRequests.front();
    pathRequests.pop_front();
    searchInProgress = true;
    if (!PointIsValid(currentRequest.start))
        currentRequest.start = ClosestValidPoint(currentRequest.start);
    startNode = scripting::MakeRef<PathNode>(currentRequest.start);
    endNode = scripting::MakeRef<PathNode>(currentRequest.end);
    nodes.push_back(startNode);
    LinkStartNode(*startNode);
    nodes.push_back(endNode);
    LinkEndNode(*endNode);
    const PathNode* searchedEnd = endNode.Get();
    runningSearch = PathSearch::CalculatePath(startNode, endNode, nodes, [this, searchedEnd](Ref<PathPoints> path, bool found) {
        // A search abandoned meanwhile (the map was switched off) hands nothing over.
        if (searchInProgress && endNode.Get() == searchedEnd)
            OnSearchDone(std::move(path), found);
    });
    StartCoroutine(runningSearch);
}

void Tirrow2D::LinkStartNode(PathNode& start)
{
    // One-way: no node links back to the start node.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (HasLineOfSight(start.position, nodes[i]->position))
            start.links.push_back(static_cast<int32_t>(i));
}

void Tirrow2D::LinkEndNode(PathNode& end)
{
    const int32_t endIndex = IndexOfNode(nodes, &end);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!HasLineOfSight(end.position, nodes[i]->position))
            continue;
        end.links.push_back(static_cast<int32_t>(i));
        nodes[i]->links.push_back(endIndex);
    }
}

void Tirrow2D::RemoveSearchNodes()
{
    // After a regeneration the node list holds new nodes only: the temporary ones are gone already
    // and no permanent node links to them.
    const int32_t endIndex = IndexOfNode(nodes, endNode.Get());
    if (endIndex >= 0)
    {
        for (const int32_t linked : endNode->links)
        {
            if (linked == endIndex || linked < 0 || linked >= static_cast<int32_t>(nodes.size()))
                continue;
            std::vector<int32_t>& links = nodes[static_cast<size_t>(linked)]->links;
            const auto found = std::find(links.begin(), links.end(), endIndex);
            if (found != links.end())
                links.erase(found);
        }
    }
    EraseNode(nodes, endNode.Get());
    EraseNode(nodes, startNode.Get());
}

void Tirrow2D::OnSearchDone(Ref<PathPoints> path, bool found)
{
    RemoveSearchNodes();
    searchInProgress = false;
    runningSearch = nullptr;
    startNode = nullptr;
    endNode = nullptr;
    const Ref<PathCallback> callback = std::move(currentRequest.callback);
    currentRequest = PathRequest{};
    // The queue goes on even when the callback fails; the failure still reaches the routine runner,
    // which reports it.
    try
    {
        callback->Invoke(path, found);
    }
    catch (...)
    {
        ProcessNextRequest();
        throw;
    }
    ProcessNextRequest();
}

void Tirrow2D::AbandonSearch()
{
    if (!searchInProgress)
        return;
    if (runningSearch)
        StopCoroutine(runningSearch);
    RemoveSearchNodes();
    searchInProgress = false;
    runningSearch = nullptr;
    startNode = nullptr;
    endNode = nullptr;
    // The request is searched again, first, once the map runs again.
    pathRequests.push_front(std::move(currentRequest));
    currentRequest = PathRequest{};
}
} // namespace Tirrow

SCRIPT_REGISTER_DECLARED_CLASS(Tirrow::Tirrow2D, FsmStoredNames::kNavigation2DKit, "Tirrow2D", TIRROW_2D_FIELDS)
{
    using Tirrow::Tirrow2D;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(Tirrow2D::kMenuPath);
    c.Property<&Tirrow2D::get_current>("current");
    c.Property<&Tirrow2D::get_masterCollider>("masterCollider");
    c.Property<&Tirrow2D::get_nodesCount>("nodesCount");
    c.Property<&Tirrow2D::get_searchInProgress>("searchInProgress");
    c.Method<&Tirrow2D::GenerateMap>("GenerateMap");
    c.Method<&Tirrow2D::AddObstacle>("AddObstacle");
    c.Method<&Tirrow2D::RemoveObstacle>("RemoveObstacle");
    c.Method<&Tirrow2D::PointIsValid>("PointIsValid");
    c.Method<&Tirrow2D::HasLineOfSight>("HasLineOfSight");
    c.Method<&Tirrow2D::ClosestValidPoint>("ClosestValidPoint");
    c.Method<&Tirrow2D::FindPath>("FindPath");
    c.Method<&Tirrow2D::Reset>("Reset");
    c.Method<&Tirrow2D::Start>("Start");
    c.Method<&Tirrow2D::Update>("Update");
    c.Method<&Tirrow2D::OnEnable>("OnEnable");
    c.Method<&Tirrow2D::OnDisable>("OnDisable");
    c.Method<&Tirrow2D::OnDestroy>("OnDestroy");
}
