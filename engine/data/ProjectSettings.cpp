/*
 * Turns a settings document into a ProjectSettings value and back, and pushes part of that value
 * into the running engine. Reading starts from the built-in defaults, overrides the keys that are
 * present, and throws at the first fault with its JSON path, so a caller never receives half-read
 * settings. Layers are named in the file but are indices from 0 to 31 in memory, which is why
 * names must be unique and be read before the collision pairs.
 */
#include "engine/data/ProjectSettings.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/data/PathContext.h"
#include "engine/runtime/Domain.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/LayerNames.h"

namespace Engine {

namespace {

// Finds the slot that holds a name. An empty name is refused even though unnamed slots hold empty
// strings, since it would otherwise match the first of them.
int LayerIndex(const ProjectSettings& settings, const Json& node, DataContext& context) {
    if (!node.is_string()) context.Fail("expected a layer name");
    const auto& name = node.get_ref<const std::string&>();
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && settings.layers[i] == name) return i;
    context.Fail("unknown layer \"" + name + "\"");
}

}  // namespace

// Slots 3 and 6 to 31 stay unnamed. Filling the masks with ones makes each layer collide with all
// 32, itself included.
ProjectSettings::ProjectSettings() {
    collisionMasks.fill(0xFFFFFFFFu);
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

// Changes both masks so that the matrix stays symmetric. Indices outside 0 to 31 are ignored,
// which also keeps the shifts within the 32 bits of a mask.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        collisionMasks[a] |= 1u << b;
        collisionMasks[b] |= 1u << a;
    } else {
        collisionMasks[a] &= ~(1u << b);
        collisionMasks[b] &= ~(1u << a);
    }
}

ProjectSettings ProjectSettings::FromJson(const Json& document, const std::string& file) {
    PathContext context;
    context.SetBase(&file, nullptr);
    if (!document.is_object()) context.Fail("expected an object");
    ProjectSettings settings;
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = *it;
        // Keeps the key on the path for this iteration, so a failure below reports, for example,
        // "$.fixedTimestep".
        PathScope path(context, key);
        if (key == "layers") {
            DataTraits<std::array<std::string, 32>>::Read(value, settings.layers, context);
            // Compares each name with the earlier slots only, so the later duplicate is the one
            // reported. Empty names may repeat.
            for (int i = 0; i < 32; ++i)
                for (int k = 0; k < i; ++k)
                    if (!settings.layers[i].empty() && settings.layers[i] == settings.layers[k]) {
                        PathScope index(context, static_cast<size_t>(i));
                        context.Fail("layer name \"" + settings.layers[i] + "\" is used twice");
                    }
        } else if (key == "tags") {
            // Read into a separate list because the file's tags add to the built-in ones: listing
            // "Player" again changes nothing, and a new tag goes to the end.
            std::vector<std::string> tags;
            DataTraits<std::vector<std::string>>::Read(value, tags, context);
            for (size_t i = 0; i < tags.size(); ++i) {
                PathScope index(context, i);
                if (tags[i].empty()) context.Fail("a tag may not be empty");
                if (std::find(settings.tags.begin(), settings.tags.end(), tags[i]) == settings.tags.end())
                    settings.tags.push_back(tags[i]);
            }
        } else if (key == "fixedTimestep") {
            DataTraits<float>::Read(value, settings.fixedTimestep, context);
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // is refused too.
            if (!(settings.fixedTimestep >= MinimumFixedTimestep &&
                  settings.fixedTimestep <= MaximumFixedTimestep))
                context.Fail(fmt::format("the fixed time step must be from {} to {} seconds",
                                         MinimumFixedTimestep, MaximumFixedTimestep));
        } else if (key == "gravity") {
            DataTraits<Vector3>::Read(value, settings.gravity, context);
            // The finite checks are needed beside the length limit, because a NaN length would not
            // compare greater than the maximum.
            if (!std::isfinite(settings.gravity.x) || !std::isfinite(settings.gravity.y) ||
                !std::isfinite(settings.gravity.z) || glm::length(settings.gravity) > MaximumGravity)
                context.Fail(
                    fmt::format("the gravity must be finite and at most {} m/s² strong", MaximumGravity));
        } else if (key == "queriesHitTriggers") {
            DataTraits<bool>::Read(value, settings.queriesHitTriggers, context);
        } else if (key == "scenes") {
            DataTraits<std::vector<std::string>>::Read(value, settings.scenes, context);
            for (size_t i = 0; i < settings.scenes.size(); ++i) {
                PathScope index(context, i);
                if (auto problem = AssetPathProblem(settings.scenes[i]); !problem.empty())
                    context.Fail(problem);
            }
        } else if (key != "layerCollisionMatrix") {
            // The matrix key is let through here and read after the loop. Json iterates its keys
            // in sorted order, which puts "layerCollisionMatrix" before "layers", so resolving
            // names at this point would use the default layers.
            context.Fail("unknown key \"" + key + "\" of the project settings");
        }
    }
    // The matrix names layers, so it is read once the layer names are known.
    if (auto matrix = document.find("layerCollisionMatrix"); matrix != document.end()) {
        PathScope path(context, "layerCollisionMatrix");
        if (!matrix->is_object()) context.Fail("expected {\"ignore\": [[layer, layer], ...]}");
        for (auto it = matrix->begin(); it != matrix->end(); ++it)
            if (it.key() != "ignore") {
                PathScope key(context, it.key());
                context.Fail("unknown key \"" + it.key() + "\" of the collision matrix");
            }
        if (auto ignore = matrix->find("ignore"); ignore != matrix->end()) {
            PathScope ignorePath(context, "ignore");
            if (!ignore->is_array()) context.Fail("expected a list of layer pairs");
            for (size_t i = 0; i < ignore->size(); ++i) {
                PathScope index(context, i);
                const Json& pair = (*ignore)[i];
                if (!pair.is_array() || pair.size() != 2) context.Fail("expected a pair [layer, layer]");
                int a, b;
                {
                    // The inner blocks end each scope before the next index is pushed, so a bad
                    // second name is reported at "ignore[0][1]" for the first pair.
                    PathScope first(context, size_t{0});
                    a = LayerIndex(settings, pair[0], context);
                }
                {
                    PathScope second(context, size_t{1});
                    b = LayerIndex(settings, pair[1], context);
                }
                // With the default names, ["Water", "UI"] gives 4 and 5, clearing bit 5 of mask 4
                // and bit 4 of mask 5. Pairs that are not listed keep colliding.
                settings.SetLayersCollide(a, b, false);
            }
        }
    }
    return settings;
}

// Starting b at a writes each symmetric pair once and still covers a layer that ignores itself.
// Pairs with an unnamed layer are left out, because the file can refer to layers only by name.
Json ProjectSettings::ToJson() const {
    PathContext context;
    Json ignore = Json::array();
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            if (!LayersCollide(a, b) && !layers[a].empty() && !layers[b].empty())
                ignore.push_back(Json::array({layers[a], layers[b]}));
    return Json{{"layers", DataTraits<std::array<std::string, 32>>::Write(layers, context)},
                {"tags", tags},
                {"layerCollisionMatrix", Json{{"ignore", ignore}}},
                {"fixedTimestep", fixedTimestep},
                {"gravity", DataTraits<Vector3>::Write(gravity, context)},
                {"queriesHitTriggers", queriesHitTriggers},
                {"scenes", scenes}};
}

// The old names are reset first, then all 32 slots and the tags are set. The time step is set only
// if a runtime exists; gravity, masks, the trigger setting and scenes are not passed on here.
void ProjectSettings::Apply() const {
    LayerNames::Reset();
    for (int i = 0; i < 32; ++i) LayerNames::SetLayerName(i, layers[i]);
    for (const auto& tag : tags) LayerNames::AddTag(tag);
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->clock().fixedDeltaTime = fixedTimestep;
}

ProjectSettings& ProjectSettings::Current() {
    static DomainStatic<ProjectSettings> settings;
    return *settings;
}

}  // namespace Engine
