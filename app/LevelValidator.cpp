/*
 * Checks a built level against what gameplay expects of its layers, tags, references, counts and
 * route, and returns one text line per fault. ValidateLevel runs the checks one after another and
 * carries on after a fault, so one run shows as many problems as it can. Each text passes through
 * one local function that puts the level's name in front. The helpers walk the object tree, build
 * readable paths and read authored fields by reflection, and the island checks come last from
 * CheckLevelGeometry. The level must be instantiated already; block templates are instantiated
 * here briefly to be examined.
 */
#include "app/LevelValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "app/LevelGeometry.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Grid.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/LayerNames.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/characters/EnemyCharacter.h"
#include "game/characters/PlayerCharacter.h"
#include "game/chests/WeaponChest.h"
#include "game/enemies/EnemyManager.h"
#include "game/levelend/LevelEndCharacterManager.h"
#include "game/levelend/LevelEndCollider.h"
#include "game/trees/Tree.h"

namespace App {

namespace {

using Quillfen::Game::Autopilot::RouteStep;

constexpr float kMinCellSize = 1.8f;  // a character's capsule must fit a bridge cell

// Visits the object itself before its children, depth first, so the level's root is checked like
// the rest.
void Walk(Engine::GameObject& object, const std::function<void(Engine::GameObject&)>& visit) {
    visit(object);
    for (int i = 0; i < object.transform().childCount(); ++i)
        Walk(object.transform().GetChild(i).gameObject(), visit);
}

// Builds the path from the object upwards and stops before the root: a Hat under Red under Rivals
// reads "Rivals/Red/Hat", without the level's own name.
std::string PathOf(const Engine::GameObject& object, const Engine::GameObject& root) {
    std::string path = object.name();
    for (const Engine::Transform* t = object.transform().parent(); t && &t->gameObject() != &root;
         t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// The first component of the object whose authored type is `type`.
Engine::Component* ComponentOfType(Engine::GameObject& object, std::string_view type) {
    // Compares the authored type name exactly, so a component under another type name is not
    // found.
    for (auto* component : object.GetComponents<Engine::Component>())
        if (component->TypeName() == type) return component;
    return nullptr;
}

// Reflection lists every authored field, protected ones too.
bool IsUnset(const Engine::ListedField& field) {
    // Which member counts depends on the kind: a reference needs its target, an asset field its
    // asset. An Empty field is always unset, and other kinds, such as numbers, never are.
    return (field.kind == Engine::FieldKind::Reference && !field.target) ||
           (field.kind == Engine::FieldKind::Asset && !field.asset) || field.kind == Engine::FieldKind::Empty;
}

// Looks at the object's own colliders and not at its children's; one that is enabled and solid is
// enough.
bool HasWalkableCollider(Engine::GameObject& object) {
    for (auto* collider : object.GetComponents<Engine::Collider>())
        if (collider->enabled() && !collider->isTrigger()) return true;
    return false;
}

// Null means either no mesh or a mesh without a material. CheckBodyColours tells the two apart.
const Engine::Material* BodyOf(const Quillfen::Game::Character& character) {
    return character.mySkinMesh ? character.mySkinMesh->sharedMaterial() : nullptr;
}

// The player and every rival are told apart by their body colour, and none wears the grey of death.
template <typename Fault>
void CheckBodyColours(Engine::GameObject& level, const std::vector<Quillfen::Game::PlayerCharacter*>& players,
                      const std::vector<Quillfen::Game::EnemyCharacter*>& rivals, const Fault& fault) {
    // Grows as the rivals are checked: the player and the dead grey come first, then each rival
    // after its own check, so a clash between two rivals is reported once, on the later one.
    // Entries may hold a null material, which the comparison skips.
    std::vector<std::pair<std::string, const Engine::Material*>> worn;
    for (auto* player : players) worn.emplace_back("the player", BodyOf(*player));
    for (auto* manager : level.GetComponentsInChildren<Quillfen::Game::EnemyManager>(true))
        worn.emplace_back("the dead grey", manager->DeadEnemyGreyMat());
    for (auto* rival : rivals) {
        const std::string name = "the rival " + PathOf(rival->gameObject(), level);
        const Engine::Material* body = BodyOf(*rival);
        if (!body) {
            if (rival->mySkinMesh) fault(name + " has no body material");  // else reported as not set
            continue;
        }
        for (const auto& [other, material] : worn)
            if (material && material->color() == body->color()) {
                // Colours are compared, not materials, so two different materials of the same
                // colour clash too.
                fault(fmt::format("{} has the body colour of {}", name, other));
                // One clash per rival is enough. Of three red rivals, the second and the third are
                // each reported against the first.
                break;
            }
        // Added even after a clash, so that later rivals are compared with it as well.
        worn.emplace_back(name, body);
    }
}

}  // namespace

std::vector<std::string> ValidateLevel(Engine::GameObject& level, const std::string& levelName) {
    std::vector<std::string> faults;
    // Captures the list by reference; the checks below and CheckBodyColours report through it,
    // which keeps the level name in front of each line.
    auto fault = [&](std::string text) { faults.push_back(levelName + ": " + std::move(text)); };

    // Layers and tags: every one in use is a project name; gameplay's own names sit where it looks.
    Walk(level, [&](Engine::GameObject& object) {
        if (Engine::LayerNames::LayerToName(object.layer()).empty())
            fault(fmt::format("{} is on layer {}, which has no name", PathOf(object, level), object.layer()));
        if (!Engine::LayerNames::IsTag(object.tag()))
            fault(fmt::format("{} has the unknown tag \"{}\"", PathOf(object, level), object.tag()));
    });
    auto players = level.GetComponentsInChildren<Quillfen::Game::PlayerCharacter>(true);
    if (players.size() != 1) fault(fmt::format("{} player characters instead of one", players.size()));
    // Runs whatever the count was, so with two players both tags are still checked.
    for (auto* player : players)
        if (player->gameObject().tag() != "Player")
            fault(fmt::format("the player {} is not tagged \"Player\"", PathOf(player->gameObject(), level)));
    auto rivals = level.GetComponentsInChildren<Quillfen::Game::EnemyCharacter>(true);
    for (auto* rival : rivals)
        if (rival->gameObject().tag() != "Enemy")
            fault(fmt::format("the rival {} is not tagged \"Enemy\"", PathOf(rival->gameObject(), level)));
    CheckBodyColours(level, players, rivals, fault);
    for (auto* tree : level.GetComponentsInChildren<Quillfen::Game::Tree>(true))
        if (Engine::LayerNames::LayerToName(tree->gameObject().layer()) != "Tree")
            fault(fmt::format("the tree {} is not on layer \"Tree\"", PathOf(tree->gameObject(), level)));
    for (auto* chest : level.GetComponentsInChildren<Quillfen::Game::WeaponChest>(true)) {
        // One collider on the layer anywhere in the chest's tree, the chest itself included,
        // satisfies the check.
        bool onWeapon = false;
        Walk(chest->gameObject(), [&](Engine::GameObject& part) {
            if (!part.GetComponents<Engine::Collider>().empty() &&
                Engine::LayerNames::LayerToName(part.layer()) == "Weapon")
                onWeapon = true;
        });
        if (!onWeapon)
            fault(fmt::format("the chest {} has no collider on layer \"Weapon\"",
                              PathOf(chest->gameObject(), level)));
    }

    // Target islands.
    auto managers = level.GetComponentsInChildren<Quillfen::Game::EnemyManager>(true);
    if (managers.size() != 1) fault(fmt::format("{} enemy managers instead of one", managers.size()));
    for (auto* manager : managers) {
        int islands = 0;
        for (const auto& island : manager->targetIslandList) {
            // Unset entries do not count: a list of three with two of them empty has one island
            // and fails the minimum below.
            if (!island) continue;
            ++islands;
            if (Engine::LayerNames::LayerToName(island->gameObject().layer()) != "Ground")
                fault(fmt::format("the target island {} is not on layer \"Ground\"",
                                  PathOf(island->gameObject(), level)));
        }
        if (islands < 2) fault(fmt::format("{} target islands; at least two are needed", islands));
    }

    // Podium spots and the level end.
    auto endManagers = level.GetComponentsInChildren<Quillfen::Game::LevelEndCharacterManager>(true);
    if (endManagers.size() != 1)
        fault(fmt::format("{} level-end managers instead of one", endManagers.size()));
    if (level.GetComponentsInChildren<Quillfen::Game::LevelEndCollider>(true).empty())
        fault("no level-end volume");
    for (auto* manager : endManagers) {
        // The podium spots are read by reflection under their authored field name. Renaming that
        // field without changing the text here would make each manager report 0 spots.
        const auto fields = Engine::ListFields(*manager);
        int spots = 0;
        // An entry without a target is not counted, so four slots with one left empty give 3.
        if (const auto* positions = Engine::FindField(fields, "_finishRankingPositions"))
            for (const auto& spot : positions->members) spots += spot.target ? 1 : 0;
        if (spots != 4) fault(fmt::format("{} podium spots instead of four", spots));
    }

    // Bridge grids.
    for (auto* grid : level.GetComponentsInChildren<Engine::Grid>(true)) {
        const Engine::Vector3 cell = grid->cellSize();
        // The limit itself is refused: a cell has to be larger than the minimum on both x and z.
        // The height of the cell plays no part.
        if (cell.x <= kMinCellSize || cell.z <= kMinCellSize)
            fault(fmt::format("the grid {} has cells of {} x {}, not larger than {}",
                              PathOf(grid->gameObject(), level), cell.x, cell.z, kMinCellSize));
    }

    // Rivals: every reference of their character, movement and bridge builder is set.
    Walk(level, [&](Engine::GameObject& object) {
        // Rivals are found by tag here and by component above. An object tagged "Enemy" that lacks
        // the character component is therefore caught in this pass.
        if (object.tag() != "Enemy") return;
        for (const char* type : {"EnemyCharacter", "EnemyMovement", "PlayerGroundBlockPlacer"}) {
            Engine::Component* component = ComponentOfType(object, type);
            if (!component) {
                fault(fmt::format("the rival {} has no {}", object.name(), type));
                // The remaining types are still looked at, so a rival missing one component also
                // gets the others checked.
                continue;
            }
            for (const auto& field : Engine::ListFields(*component))
                if (IsUnset(field))
                    fault(fmt::format("the rival {}: {}.{} is not set", object.name(), type, field.name));
        }
    });

    // The block template every bridge builder places is walkable at once: active, on "Ground", solid.
    std::vector<std::string> blockPaths;
    // Covers each object with a block placer, the player's as well as the rivals', and collects
    // the template paths without duplicates, so a template shared by several builders is loaded
    // and reported once.
    Walk(level, [&](Engine::GameObject& object) {
        Engine::Component* placer = ComponentOfType(object, "PlayerGroundBlockPlacer");
        if (!placer) return;
        const auto fields = Engine::ListFields(*placer);
        const auto* block = Engine::FindField(fields, "_blockPrefab");
        if (!block || !block->asset)
            fault(fmt::format("{} places no block template", object.name()));
        else if (std::find(blockPaths.begin(), blockPaths.end(), block->asset->path()) == blockPaths.end())
            blockPaths.push_back(block->asset->path());
    });
    for (const std::string& path : blockPaths) {
        // The checks run on an instance, as they need a real object with its active state, layer
        // and colliders.
        auto& block = Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>(path));
        if (!block.activeSelf() || Engine::LayerNames::LayerToName(block.layer()) != "Ground" ||
            !HasWalkableCollider(block))
            fault(fmt::format(
                "the block template {} is not walkable at once (active, on \"Ground\", with a solid "
                "collider at its root)",
                path));
        // The instance served just these checks and must not stay behind after validation.
        Engine::DestroyImmediate(block);
    }

    // The autopilot's route.
    auto routes = level.GetComponentsInChildren<Quillfen::Game::Autopilot::AutopilotRoute>(true);
    if (routes.size() != 1) fault(fmt::format("{} autopilot routes instead of one", routes.size()));
    for (auto* route : routes) {
        // Starts anew for each route. Gather then Cross passes; Cross then Gather reports marker
        // 0, since the wood would come too late.
        bool gathered = false;
        for (size_t i = 0; i < route->markers.size(); ++i) {
            const auto& marker = route->markers[i];
            // Marker numbers in the messages count from 0, as in the list.
            if (!marker) {
                fault(fmt::format("autopilot route marker {} is not set", i));
                continue;
            }
            if (marker->step == RouteStep::Gather) gathered = true;
            if (marker->step == RouteStep::Cross && !gathered)
                fault(fmt::format("autopilot route marker {} crosses water before any wood is gathered", i));
        }
        // The emptiness test has to come first, because back() on an empty vector is undefined;
        // the null test likewise guards the read of the step.
        if (route->markers.empty() || !route->markers.back() ||
            route->markers.back()->step != RouteStep::Finish)
            fault("the autopilot route does not end at the level end");
    }

    // These texts come without the level's name, and the local function adds it. With a route
    // count other than one, that check stops after the overlaps and relies on the count fault
    // reported above.
    for (auto& text : CheckLevelGeometry(level)) fault(std::move(text));
    return faults;
}

}  // namespace App
