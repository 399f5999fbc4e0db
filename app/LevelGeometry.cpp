/*
 * Reduces a level to islands made of world-space boxes and judges positions by x and z against
 * them. IslandsOf builds the islands, and WalkRoute follows the autopilot markers over them to
 * find the crossings, the islands reached and the finish. CheckLevelGeometry turns these into
 * fault lines, while MeasureLevel uses the same two steps to count islands and bridge blocks.
 * Islands are passed around as indices into the vector from IslandsOf, so an index is meaningful
 * just with the vector it was found in.
 */
#include "app/LevelGeometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Grid.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerNames.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/characters/EnemyCharacter.h"
#include "game/chests/WeaponChest.h"
#include "game/enemies/EnemyManager.h"
#include "game/levelend/LevelEndCollider.h"

namespace App {

namespace {

using Quillfen::Game::Autopilot::RouteStep;

constexpr float kFlush = 0.1f;    // how far an island's top may lie from the bridge's and still be walked on
constexpr float kAligned = 0.5f;  // a crossing drifting less than this sideways runs along a grid axis

// An axis-aligned box. Holds ignores height and counts the border as inside, so a marker or chest
// may float above its island and still be on it.
struct Box {
    Engine::Vector3 min, max;
    bool Holds(float x, float z) const { return x >= min.x && x <= max.x && z >= min.z && z <= max.z; }
    bool Overlaps(const Box& o) const {
        constexpr float touch = 0.01f;  // islands that only touch do not overlap
        // The spans must share more than the tolerance on both axes. With x spans 0 to 10 and
        // 9.995 to 20 the boxes merely touch; with 0 to 10 and 9.9 to 20 they overlap, if z does
        // too.
        return min.x + touch < o.max.x && o.min.x + touch < max.x && min.z + touch < o.max.z &&
               o.min.z + touch < max.z;
    }
};

// An island: a topmost object on "Ground" and the solid boxes under it, in world space.
struct IslandShape {
    std::string name;
    std::vector<Box> ground;
    bool Holds(float x, float z) const {
        return std::any_of(ground.begin(), ground.end(), [&](const Box& b) { return b.Holds(x, z); });
    }
    float Top() const {
        // The start value lies below real ground and would come back for an island without boxes;
        // IslandsOf gives each island at least one.
        float top = -1e9f;
        for (const Box& b : ground) top = std::max(top, b.max.y);
        return top;
    }
};

// Transforms all eight corners, since a rotated collider's extremes can lie at any of them. The
// result encloses a rotated box and is therefore larger than it.
Box WorldBox(const Engine::BoxCollider& collider) {
    const auto& transform = collider.transform();
    const Engine::Vector3 half = collider.size() * 0.5f;
    // Starts inside out, so that the first corner replaces both limits.
    Box box{Engine::Vector3(1e9f), Engine::Vector3(-1e9f)};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks a side of one axis: corner 5 is binary 101, which
        // gives +x, -y, +z.
        const Engine::Vector3 local = collider.center() + Engine::Vector3((corner & 1) ? half.x : -half.x,
                                                                          (corner & 2) ? half.y : -half.y,
                                                                          (corner & 4) ? half.z : -half.z);
        const Engine::Vector3 world = transform.TransformPoint(local);
        box.min = glm::min(box.min, world);
        box.max = glm::max(box.max, world);
    }
    return box;
}

bool OnGround(const Engine::GameObject& object) {
    return Engine::LayerNames::LayerToName(object.layer()) == "Ground";
}

// Groups the solid ground boxes by the topmost object of the unbroken "Ground" chain above them.
// Islands appear in the order their first collider is met.
std::vector<IslandShape> IslandsOf(Engine::GameObject& level) {
    std::vector<IslandShape> islands;
    for (auto* collider : level.GetComponentsInChildren<Engine::BoxCollider>(true)) {
        if (collider->isTrigger() || !OnGround(collider->gameObject())) continue;
        const Engine::GameObject* top = &collider->gameObject();
        // Climbs while the parent is on "Ground" too and stops at the first one that is not, so a
        // container on another layer does not merge the islands below it.
        while (top->transform().parent() && OnGround(top->transform().parent()->gameObject()))
            top = &top->transform().parent()->gameObject();
        // The name is the key: colliders whose top objects share a name land in the same island.
        auto island = std::find_if(islands.begin(), islands.end(),
                                   [&](const IslandShape& known) { return known.name == top->name(); });
        // insert returns an iterator to the new element, which stays usable even if the vector had
        // to move its storage.
        if (island == islands.end()) island = islands.insert(islands.end(), {top->name(), {}});
        island->ground.push_back(WorldBox(*collider));
    }
    return islands;
}

// The first island that holds the point wins; no value means water or a bridge.
std::optional<size_t> IslandAt(const std::vector<IslandShape>& islands, Engine::Vector3 at) {
    for (size_t i = 0; i < islands.size(); ++i)
        if (islands[i].Holds(at.x, at.z)) return i;
    return std::nullopt;
}

// A crossing of the route over water: the last point on one island and the first on the next.
struct Crossing {
    // Indices into the island vector that was given to WalkRoute.
    size_t from = 0, to = 0;
    Engine::Vector3 leave{0, 0, 0}, arrive{0, 0, 0};
};

// The islands the route walks on, in its order, and where it crosses from one to the next.
struct RouteWalk {
    std::vector<Crossing> crossings;
    // Each island once, in the order the route first comes to it.
    std::vector<size_t> reached;
    bool finishes = false;         // the route has a finish marker
    std::optional<size_t> finish;  // the island under it
};

// Goes through the markers once, remembering the last island and the last point on it. Markers on
// A, A, a bridge and B give one crossing, from the second A marker to the one on B. Walking back
// to A later adds a second crossing but no new entry in the reached list.
RouteWalk WalkRoute(const Quillfen::Game::Autopilot::AutopilotRoute& route,
                    const std::vector<IslandShape>& islands) {
    RouteWalk walk;
    std::optional<size_t> current;
    Engine::Vector3 leftAt{0, 0, 0};
    for (const auto& marker : route.markers) {
        if (!marker) continue;
        const Engine::Vector3 at = marker->transform().position();
        const auto island = IslandAt(islands, at);
        // Handled before markers off the islands are skipped, so a finish over water leaves
        // finishes true and finish without a value; the caller reports that combination.
        if (marker->step == RouteStep::Finish) {
            walk.finishes = true;
            walk.finish = island;
        }
        if (!island) continue;  // on a bridge
        if (current && *island != *current) walk.crossings.push_back({*current, *island, leftAt, at});
        current = island;
        // Updated on each marker that stands on an island, so at a crossing it still holds the
        // last point before the water.
        leftAt = at;
        if (std::find(walk.reached.begin(), walk.reached.end(), *island) == walk.reached.end())
            walk.reached.push_back(*island);
    }
    return walk;
}

}  // namespace

std::vector<std::string> CheckLevelGeometry(Engine::GameObject& level) {
    std::vector<std::string> faults;
    const auto islands = IslandsOf(level);

    // Each pair is compared once, and its box results are joined into one flag, so two islands
    // with many overlapping boxes give a single line.
    for (size_t a = 0; a < islands.size(); ++a)
        for (size_t b = a + 1; b < islands.size(); ++b) {
            bool overlap = false;
            for (const Box& one : islands[a].ground)
                for (const Box& other : islands[b].ground) overlap = overlap || one.Overlaps(other);
            if (overlap)
                faults.push_back(
                    fmt::format("the islands {} and {} overlap", islands[a].name, islands[b].name));
        }

    const auto routes = level.GetComponentsInChildren<Quillfen::Game::Autopilot::AutopilotRoute>(true);
    if (routes.size() != 1) return faults;  // the route's own checks report it
    const RouteWalk walk = WalkRoute(*routes.front(), islands);
    const auto grids = level.GetComponentsInChildren<Engine::Grid>(true);
    // A block fills its cell of row -1, so the bridge's top is the grid's row 0.
    const bool hasGrid = !grids.empty();
    // The zero is a placeholder: without a grid the height comparison below is skipped.
    const float bridgeTop = hasGrid ? grids.front()->CellToWorld({0, 0, 0}).y : 0.0f;
    for (const Crossing& crossing : walk.crossings) {
        const IslandShape& from = islands[crossing.from];
        const IslandShape& to = islands[crossing.to];
        const std::string name = fmt::format("the crossing from {} to {}", from.name, to.name);
        // A fault needs drift on both axes. From (0, 0) to (0.4, 12) runs along z and passes; from
        // (0, 0) to (3, 12) is diagonal.
        if (std::abs(crossing.arrive.x - crossing.leave.x) > kAligned &&
            std::abs(crossing.arrive.z - crossing.leave.z) > kAligned)
            faults.push_back(name + " runs diagonally; a bridge is laid along a grid axis");
        // Both ends are tested, so one crossing can report two islands.
        for (const IslandShape* end : {&from, &to})
            if (hasGrid && std::abs(end->Top() - bridgeTop) > kFlush)
                faults.push_back(fmt::format(
                    "{} is not bridgeable on row -1: the ground of {} is at height {}, a bridge's at {}",
                    name, end->name, end->Top(), bridgeTop));
    }
    const auto& reached = walk.reached;
    const auto& finish = walk.finish;
    const bool finishes = walk.finishes;

    for (auto* chest : level.GetComponentsInChildren<Quillfen::Game::WeaponChest>(true)) {
        const auto island = IslandAt(islands, chest->transform().position());
        const std::string name = chest->gameObject().name();
        if (!island)
            faults.push_back(fmt::format("the chest {} stands on no island", name));
        else if (std::find(reached.begin(), reached.end(), *island) == reached.end())
            faults.push_back(fmt::format("the chest {} stands on {}, which the route never reaches", name,
                                         islands[*island].name));
    }

    // A route without a finish marker passes through neither branch; ValidateLevel reports it from
    // the markers.
    if (finishes && !finish) {
        faults.push_back("the route finishes on no island");
    } else if (finish) {
        // Optionals are compared whole, so a volume standing on no island differs from the finish
        // and is reported as well.
        for (auto* end : level.GetComponentsInChildren<Quillfen::Game::LevelEndCollider>(true))
            if (IslandAt(islands, end->transform().position()) != finish)
                faults.push_back(fmt::format("the level-end volume is not on {}, where the route finishes",
                                             islands[*finish].name));
        // A rival heads for the second target island once it reached its first: the race's end.
        for (auto* manager : level.GetComponentsInChildren<Quillfen::Game::EnemyManager>(true)) {
            const auto& targets = manager->targetIslandList;
            // A short list or an unset second entry is skipped here.
            if (targets.size() >= 2 && targets[1] && IslandAt(islands, targets[1]->position()) != finish)
                faults.push_back(fmt::format(
                    "the second target island is not {}, where the route finishes: rivals would stop short",
                    islands[*finish].name));
        }
    }
    return faults;
}

// Islands and rivals are counted first, so they are filled in even when the gaps cannot be
// measured.
LevelMeasure MeasureLevel(Engine::GameObject& level) {
    LevelMeasure measure;
    const auto islands = IslandsOf(level);
    measure.islands = static_cast<int>(islands.size());
    measure.rivals =
        static_cast<int>(level.GetComponentsInChildren<Quillfen::Game::EnemyCharacter>(true).size());
    const auto routes = level.GetComponentsInChildren<Quillfen::Game::Autopilot::AutopilotRoute>(true);
    const auto grids = level.GetComponentsInChildren<Engine::Grid>(true);
    // Gaps need exactly one route to follow and a grid to give the block size; otherwise the list
    // stays empty.
    if (routes.size() != 1 || grids.empty()) return measure;
    const float block = grids.front()->cellSize().x;
    for (const Crossing& crossing : WalkRoute(*routes.front(), islands).crossings) {
        // The water along the crossing, sampled every tenth of a block.
        const Engine::Vector3 step = (crossing.arrive - crossing.leave) / 100.0f;
        // Each of the 100 samples stands for this much ground distance, with height left out.
        const float stepLength = glm::length(Engine::Vector2(step.x, step.z));
        float water = 0;
        for (int k = 0; k < 100; ++k) {
            // The half places each sample in the middle of its stretch, away from the end points,
            // which lie on islands.
            const Engine::Vector3 at = crossing.leave + step * (k + 0.5f);
            if (!IslandAt(islands, at)) water += stepLength;
        }
        // Rounds to whole blocks: a crossing 20 long with 60 samples over water has 60 x 0.2 = 12
        // of water, which is 6 blocks of size 2.
        measure.gaps.push_back(static_cast<int>(std::lround(water / block)));
    }
    return measure;
}

}  // namespace App
