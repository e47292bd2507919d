#pragma once

class AwakeFromLoadQueue;

// Every walk of the hierarchy (activation, destruction, component searches up and down) trusts the links
// between game objects, their components and the transforms: a game object lists its components, each
// component names that game object, the game object's one transform comes first, a parent lists the
// children that name it, and parents never loop. A damaged file can hold links that disagree (a few
// changed bytes make a reference name another object of the right class), and then a walk reaches an
// object that was freed by a walk that never saw it.
//
// Makes the links of the queued objects agree, after they are registered and before any is post-loaded,
// without sending a message or post-loading anything:
// - a component listed by its game object stays there and leaves every other list; one listed only by
//   others names the first of them instead; one listed by none joins the game object it names (as the
//   load repair of a component does, but quietly: the queue post-loads it with the others);
// - empty and repeated list entries go, every entry carries its component's class, and a game object's
//   first transform moves to the front; further transforms leave it, and with them their place in the
//   hierarchy;
// - a transform without a game object leaves the hierarchy;
// - a parent's list keeps only the children that name it, once; a child that names a parent not listing
//   it joins that parent's list; a parent link that closes a loop is cut.
// Each repair is reported as an error naming the object. Main thread.
void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue);
