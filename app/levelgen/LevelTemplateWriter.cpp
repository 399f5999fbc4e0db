/*
 * Turns a level layout into the JSON template of a whole level. Small helpers build references,
 * transforms and single entries; WriteLevelTemplate collects islands, trees, chests and rivals in
 * arrays and then hangs them under one root with the shared prefabs. The parts find each other by
 * id strings such as "grid", "player" or "island1", so an id and the references to it have to
 * change together. Islands carry their cells in local coordinates, while trees, chests, rivals and
 * route markers keep the layout's own.
 */
#include "app/levelgen/LevelTemplateWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace App::LevelGen {

namespace {

using Json = nlohmann::json;

// Points at a component of the entry with this id. nlohmann::json reads a braced list of pairs
// that each start with a string as an object, and the literals in this file build on that.
Json Ref(const std::string& id, const std::string& component) {
    return {{"ref", id}, {"component", component}};
}
Json At(float x, float y, float z) {
    return {{"position", {x, y, z}}};
}
Json Asset(const std::string& path) {
    return {{"asset", path}};
}

// A ground cell is the shared cell template, so every generated island looks the way that one file says.
Json GroundCell(const Island& island, const Cell& cell, const std::string& id) {
    // The island entry sits at centreX, so its cells are placed relative to that. With a west edge
    // at 12 and four columns the centre is 20, and column 0 lands at 12 + 2 - 20 = -6. Rows need
    // no such shift, as the island's z is 0: row -1 gives -2 and row 0 gives 2.
    const float localX = island.westEdge + (cell.column + 0.5f) * kCellSize - island.centreX();
    const float localZ = (cell.row + 0.5f) * kCellSize;
    return {{"template", "Levels/Shared/IslandCell"},
            {"id", id},
            {"name", fmt::format("Cell{}_{}", cell.column, cell.row)},
            {"transform", At(localX, 0, localZ)}};
}

Json IslandEntry(const Island& island, size_t index) {
    const std::string id = fmt::format("island{}", index);
    Json children = Json::array();
    for (size_t c = 0; c < island.cells.size(); ++c)
        children.push_back(GroundCell(island, island.cells[c], fmt::format("{}_cell{}", id, c)));
    // The respawn checkpoint covers the island's west crossing block, where every shape has ground.
    const float checkpointX = island.westEdge + kCellSize - island.centreX();
    // The box is 6 wide around a point 4 from the west edge, so it spans 1 to 7 and stays within
    // the two columns, 8 in all, that even the narrowest shape has.
    children.push_back({{"id", id + "_checkpoint"},
                        {"name", "Checkpoint"},
                        {"layer", "Checkpoint"},
                        {"transform", At(checkpointX, 1.5f, -1)},
                        {"components",
                         {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {6, 3, 4}}}}},
                          {{"type", "PlayerRespawnCollider"}}}}});
    return {{"id", id},
            {"name", fmt::format("Island{}", index)},
            {"layer", "Ground"},
            {"transform", At(island.centreX(), -1, 0)},
            {"children", children}};
}

// Shared by the player and the rivals, so both place blocks on the same grid and under the same
// parent. It takes the array by value and returns it extended; the ids "grid" and "blocks" are
// given out in WriteLevelTemplate.
Json WithPlacer(Json overrides) {
    overrides.push_back(
        {{"component", "PlayerGroundBlockPlacer"},
         {"fields", {{"_grid", Ref("grid", "Grid")}, {"_spawnedBlocks", Ref("blocks", "Transform")}}}});
    return overrides;
}

// Each rival of a level wears its own body colour, none of them the player's blue or the grey of death.
constexpr const char* kRivalBodies[kMaxRivals] = {"Materials/RivalRed", "Materials/RivalOrange",
                                                  "Materials/RivalPurple", "Materials/RivalYellow",
                                                  "Materials/RivalPink"};

Json RivalEntry(const Rival& rival, size_t index) {
    // Both behaviours use the same four state names and differ only in the folder,
    // "AI/Racer/CutWoodState" against "AI/CutWoodState", so a new state needs an asset in each.
    const char* set = rival.behaviour == RivalBehaviour::Racer ? "AI/Racer/" : "AI/";
    Json states = Json::array();
    for (const char* state : {"CutWoodState", "GetWeaponState", "GoTargetIslandState", "WalkAroundState"})
        states.push_back(Asset(std::string(set) + state));
    // The first move target is the rival's own start, the same point as its transform below, so
    // the two have to change together.
    Json overrides = {
        {{"component", "EnemyMovement"},
         {"fields",
          {{"currentMoveTarget", {rival.start.x, 1, rival.start.z}}, {"_moveSpeed", rival.moveSpeed}}}},
        {{"component", "EnemyCharacter"},
         {"fields", {{"TargetIsland", Ref(fmt::format("island{}", rival.targetIsland), "Transform")}}}}};
    overrides = WithPlacer(overrides);
    overrides.push_back({{"component", "EnemyAI"}, {"fields", {{"states", states}}}});
    // The modulo keeps the index inside the colour table; a sixth rival would wear the first
    // colour again.
    overrides.push_back({{"target", "model"},
                         {"component", "SkinnedMeshRenderer"},
                         {"fields", {{"sharedMaterial", Asset(kRivalBodies[index % kMaxRivals])}}}});
    return {{"template", "Prefabs/RivalCharacter"},
            {"id", fmt::format("rival{}", index)},
            {"name", fmt::format("Rival{}", index)},
            {"transform", At(rival.start.x, 1, rival.start.z)},
            {"overrides", overrides}};
}

// The index makes both the id and the name: index 3 with step "Cross" gives "m3" and "3_Cross". A
// radius of 0 leaves the field out of the marker altogether.
Json Marker(size_t index, const char* step, Point at, int logs, float radius = 0) {
    Json fields = {{"step", step}, {"logs", logs}};
    if (radius > 0) fields["radius"] = radius;
    return {{"id", fmt::format("m{}", index)},
            {"name", fmt::format("{}_{}", index, step)},
            {"transform", At(at.x, 1, at.z)},
            {"components", {{{"type", "RouteMarker"}, {"fields", fields}}}}};
}

// The autopilot's route: on each island its first chest, then wood for the gap ahead, then across.
Json Route(const LevelLayout& layout) {
    Json markers = Json::array();
    // The current size serves as the index, so ids run m0, m1, m2 in the order of the calls, which
    // is also the order of the route.
    auto add = [&](const char* step, Point at, int logs, float radius = 0) {
        markers.push_back(Marker(markers.size(), step, at, logs, radius));
    };
    // Stops before the last island, which has no gap ahead of it and so no entry in gapBlocks.
    for (size_t i = 0; i + 1 < layout.islands.size(); ++i) {
        const Island& island = layout.islands[i];
        // The autopilot is sent to a point 1.2 south of the chest, not onto the chest itself.
        if (!island.chests.empty())
            add("Chest", {island.chests.front().at.x, island.chests.front().at.z - 1.2f}, 0);
        // The mean position of the island's trees. The division needs at least one tree here,
        // which GenerateLayout provides on every island but the last.
        Point centre;
        for (const Point& tree : island.trees) centre = {centre.x + tree.x, centre.z + tree.z};
        centre = {centre.x / island.trees.size(), centre.z / island.trees.size()};
        float reach = 0;
        for (const Point& tree : island.trees)
            reach = std::max(reach, std::hypot(tree.x - centre.x, tree.z - centre.z));
        // Asks for two logs more than the gap has blocks, so 8 for a gap of 6. The marker lies 1.3
        // south of the centre from which reach was measured, and the extra 2.5 covers that shift:
        // with a reach of 3 the radius is 5.5, while the farthest tree is at most 4.3 away.
        add("Gather", {centre.x, centre.z - 1.3f}, layout.gapBlocks[i] + 2, reach + 2.5f);
        // The crossing runs between two points half a metre inside either shore, so a gap of 4
        // blocks, 8 metres of water, makes a walk of 9 metres along z = 0.
        add("Cross", {island.eastEdge() - 0.5f, 0}, 0);
        add("Cross", {layout.islands[i + 1].westEdge + 0.5f, 0}, 0);
    }
    add("Finish", {layout.islands.back().centreX(), 0}, 0);
    // The markers are written twice: whole as children of the route, and as references in the list
    // that fixes their order.
    Json refs = Json::array();
    for (const Json& marker : markers) refs.push_back(Ref(marker["id"], "RouteMarker"));
    return {{"id", "route"},
            {"name", "AutopilotRoute"},
            {"components", {{{"type", "AutopilotRoute"}, {"fields", {{"markers", refs}}}}}},
            {"children", markers}};
}

}  // namespace

// Expects at least two islands, because "island1" is named as a target whatever the layout holds.
// The first loop fills the arrays, and the root's children are put together from them afterwards.
Json WriteLevelTemplate(const LevelLayout& layout, const std::string& name) {
    Json islands = Json::array(), trees = Json::array(), chests = Json::array(), rivals = Json::array();
    Json firstTier = Json::array(), secondTier = Json::array();
    Json targets = Json::array();
    for (size_t i = 0; i < layout.islands.size(); ++i) {
        const Island& island = layout.islands[i];
        islands.push_back(IslandEntry(island, i));
        for (size_t t = 0; t < island.trees.size(); ++t)
            trees.push_back(
                {{"template", "Prefabs/Tree"},
                 {"id", fmt::format("tree{}_{}", i, t)},
                 {"name", fmt::format("Tree{}_{}", i, t)},
                 {"transform", At(island.trees[t].x, 0, island.trees[t].z)},
                 {"overrides",
                  {{{"component", "Tree"}, {"fields", {{"_woodContainer", Ref("woods", "Transform")}}}}}}});
        for (size_t c = 0; c < island.chests.size(); ++c) {
            const Chest& chest = island.chests[c];
            const bool first = chest.tier == ChestTier::First;
            // One id serves both the chest entry and its reference in the tier list, so that the
            // colour manager's lists match the chests that exist.
            const std::string id = fmt::format("chest{}_{}", i, c);
            (first ? firstTier : secondTier).push_back({{"ref", id}});
            chests.push_back({{"template", first ? "Prefabs/WeaponChestTier1" : "Prefabs/WeaponChestTier2"},
                              {"id", id},
                              {"name", fmt::format("Chest{}_{}", i, c)},
                              {"transform", At(chest.at.x, 0, chest.at.z)}});
        }
    }
    // A rival heads for the first target, then for the second: the next island, then the final one.
    const size_t last = layout.islands.size() - 1;
    // With five islands the list reads 1, 4, 2, 3: the two that count first, then the ones
    // between. With two islands it reads 1, 1 and the loop adds nothing.
    targets.push_back(Ref("island1", "Transform"));
    targets.push_back(Ref(fmt::format("island{}", last), "Transform"));  // the bridge race has two islands
    for (size_t i = 2; i < last; ++i) targets.push_back(Ref(fmt::format("island{}", i), "Transform"));
    for (size_t r = 0; r < layout.rivals.size(); ++r) rivals.push_back(RivalEntry(layout.rivals[r], r));
    const float finalX = layout.islands.back().centreX();

    Json children = Json::array();
    children.push_back({{"template", "Levels/Shared/GameFlow"}, {"id", "flow"}});
    // The extra braces around the single override keep it a list of one; without them the pairs
    // would merge into a plain object.
    children.push_back(
        {{"template", "Prefabs/GameplayCamera"},
         {"id", "vcam"},
         {"overrides",
          {{{"component", "VirtualCamera"}, {"fields", {{"m_Follow", Ref("player", "Transform")}}}}}}});
    // This group and those for trees, chests and rivals have no transform of their own, so the
    // positions inside them can be given in level coordinates.
    children.push_back({{"id", "islands"}, {"name", "Islands"}, {"children", islands}});
    children.push_back({{"template", "Prefabs/BridgeGrid"}, {"id", "grid"}});
    // Left empty on purpose, like "woods" below: the block placers and the trees refer to these
    // two entries by id as their containers.
    children.push_back({{"id", "blocks"}, {"name", "SpawnedBlocks"}});
    children.push_back({{"id", "woods"}, {"name", "Woods"}});
    children.push_back({{"id", "trees"}, {"name", "Trees"}, {"children", trees}});
    children.push_back({{"id", "chests"}, {"name", "Chests"}, {"children", chests}});
    children.push_back(
        {{"template", "Prefabs/ChestColorManager"},
         {"id", "chestColors"},
         {"overrides",
          {{{"component", "ChestColorManager"},
            {"fields", {{"_firstChestList", firstTier}, {"_secondChestList", secondTier}}}}}}});
    children.push_back({{"template", "Prefabs/PlayerCharacter"},
                        {"id", "player"},
                        {"transform", At(layout.playerStart.x, 1, layout.playerStart.z)},
                        {"overrides", WithPlacer(Json::array())}});
    children.push_back({{"id", "rivals"}, {"name", "Rivals"}, {"children", rivals}});
    children.push_back(
        {{"template", "Levels/Shared/EnemyManager"},
         {"id", "enemyManager"},
         {"overrides", {{{"component", "EnemyManager"}, {"fields", {{"targetIslandList", targets}}}}}}});
    children.push_back({{"template", "Prefabs/LevelEnd"},
                        {"id", "levelEnd"},
                        {"transform", At(finalX, 0, 0)},
                        {"overrides",
                         {{{"target", "manager"},
                           {"component", "LevelEndCharacterManager"},
                           {"fields",
                            {{"_player", Ref("player", "Transform")},
                             {"_vCam", Ref("vcam", "VirtualCamera")},
                             {"_endingIsland", Ref("finishLine", "Transform")}}}}}}});
    // Referred to above as `_endingIsland`. The final island is a square whose rows reach from z =
    // -4 to 4, so this point lies over its northern edge.
    children.push_back({{"id", "finishLine"}, {"name", "FinishLine"}, {"transform", At(finalX, 2, 4)}});
    children.push_back(Route(layout));
    return {{"id", "level"}, {"name", name}, {"children", children}};
}

}  // namespace App::LevelGen
