// The stress level of the game benchmarks, written from the shipped data into an asset root of its own:
// the shipped level with the most rivals and islands, filled up to 16 rivals (the shipped rival template,
// wired as the level wires its own) and a number of free logs (the shipped log template) standing on its
// islands and on more islands of the shipped island template, plus a level database that lists only that
// level. The asset root goes before the shipped one.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace GameBench {

using Json = nlohmann::json;

inline Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    Json document = Json::parse(in, nullptr, false);
    if (document.is_discarded()) throw std::runtime_error("cannot read " + file.string());
    return document;
}

inline void WriteJson(const std::filesystem::path& file, const Json& document) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << document.dump();
}

// The child of the level root with this id (the level's folders: "islands", "rivals", "woods" ...).
inline Json* Folder(Json& level, const std::string& id) {
    for (auto& child : level["children"])
        if (child.value("id", "") == id) return &child;
    return nullptr;
}

struct Point {
    double x, z;
};

inline Point PositionOf(const Json& node) {
    if (!node.contains("transform") || !node["transform"].contains("position")) return {0, 0};
    const auto& p = node["transform"]["position"];
    return {p[0].get<double>(), p[2].get<double>()};
}

// The shipped level the stress level is built on: fixed, so that its figures stay comparable while levels
// are added (it was the largest by rivals, then islands, then trees, of the hand-made ones).
inline constexpr const char* kStressBaseLevel = "Levels/Reef";

struct StressLevelFacts {
    std::string base;  // the shipped level it was made from
    int rivals = 0;
    int logs = 0;
    int islands = 0;
};

// Writes Levels/Stress.json and the database listing it under `root`.
inline StressLevelFacts WriteStressLevel(const std::filesystem::path& assets,
                                         const std::filesystem::path& root, int rivalCount, int logCount) {
    StressLevelFacts facts;
    facts.base = kStressBaseLevel;
    Json level = ReadJson(assets / (facts.base + ".json"));
    level["name"] = "Stress";
    Json* islands = Folder(level, "islands");
    Json* rivals = Folder(level, "rivals");
    Json* woods = Folder(level, "woods");
    if (!islands || !rivals || !woods || (*rivals)["children"].empty())
        throw std::runtime_error(facts.base + " has no islands, rivals or woods folder to build on");

    std::vector<Point> islandCentres;
    std::vector<std::string> islandIds;
    for (const auto& island : (*islands)["children"]) {
        islandCentres.push_back(PositionOf(island));
        islandIds.push_back(island.value("id", ""));
    }
    // Places taken by the level's own things, kept clear of logs.
    std::vector<std::pair<Point, double>> taken;
    for (const char* folder : {"trees", "chests", "rivals"})
        if (Json* f = Folder(level, folder))
            for (const auto& child : (*f)["children"]) taken.push_back({PositionOf(child), 1.2});
    for (const char* id : {"player", "levelEnd"})
        if (Json* f = Folder(level, id))
            taken.push_back({PositionOf(*f), id == std::string("player") ? 1.2 : 3.0});

    // More rivals from the first one's wiring, around the island centres, each aiming at another island.
    const Json model = (*rivals)["children"][0];
    const int shipped = static_cast<int>((*rivals)["children"].size());
    for (int r = shipped; r < rivalCount; ++r) {
        Json rival = model;
        const size_t island = static_cast<size_t>(r) % islandCentres.size();
        const double angle = 0.9 * r;
        const Point at{islandCentres[island].x + 1.4 * std::cos(angle),
                       islandCentres[island].z + 1.4 * std::sin(angle)};
        rival["id"] = "stressRival" + std::to_string(r);
        rival["name"] = "Rival" + std::to_string(r);
        rival["transform"]["position"] = {at.x, 1, at.z};
        for (auto& override : rival["overrides"]) {
            if (override["component"] == "EnemyMovement")
                override["fields"]["currentMoveTarget"] = {at.x, 1, at.z};
            if (override["component"] == "EnemyCharacter")
                override["fields"]["TargetIsland"]["ref"] = islandIds[(island + 1 + r) % islandIds.size()];
        }
        (*rivals)["children"].push_back(rival);
        taken.push_back({at, 1.2});
    }
    facts.rivals = static_cast<int>((*rivals)["children"].size());

    // One log standing on each free cell of a 0.7 m grid over an island's 8 x 8 top: the level's own
    // islands first (strided, so that fewer logs still spread over all of them), then as many more
    // islands of the shipped template as the rest needs, in rows beside the level. The density stays the
    // same whatever the number of logs, so the cost per log can be compared.
    auto cellsOf = [&](const Point& centre) {
        std::vector<Point> cells;
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < 11; ++j) {
                const Point p{centre.x - 3.5 + 0.7 * i, centre.z - 3.5 + 0.7 * j};
                bool free = true;
                for (const auto& [place, radius] : taken)
                    free = free && std::hypot(p.x - place.x, p.z - place.z) > radius;
                if (free) cells.push_back(p);
            }
        return cells;
    };
    std::vector<Point> shippedCells;
    for (const Point& centre : islandCentres)
        for (const Point& p : cellsOf(centre)) shippedCells.push_back(p);
    std::vector<Point> cells;
    const size_t stride = 7919;  // prime, so it visits every cell once
    for (size_t n = 0; n < shippedCells.size(); ++n)
        cells.push_back(shippedCells[n * stride % shippedCells.size()]);
    const Json islandModel = (*islands)["children"][0];
    double minX = islandCentres[0].x, minZ = islandCentres[0].z;
    for (const Point& c : islandCentres) minX = std::min(minX, c.x), minZ = std::min(minZ, c.z);
    for (int extra = 0; static_cast<int>(cells.size()) < logCount; ++extra) {
        const Point centre{minX + 14.0 * (extra % 5), minZ - 14.0 * (1 + extra / 5)};
        Json island = islandModel;
        island["id"] = "stressIsland" + std::to_string(extra);
        island["name"] = "StressIsland" + std::to_string(extra);
        island["transform"]["position"] = {centre.x, -1, centre.z};
        (*islands)["children"].push_back(island);
        for (const Point& p : cellsOf(centre)) cells.push_back(p);
    }
    for (int n = 0; n < logCount; ++n) {
        const Point& p = cells[static_cast<size_t>(n)];
        Json log = {
            {"template", "Prefabs/WoodenLog"},
            {"id", "stressLog" + std::to_string(n)},
            {"transform", {{"position", {p.x, 0.23, p.z}}}},
            // Free for the whole run: the shipped countdown would clear them away.
            {"overrides", Json::array({{{"component", "WoodenLog"}, {"fields", {{"_destroyTime", 1e6}}}}})}};
        (*woods)["children"].push_back(log);
    }
    facts.islands = static_cast<int>((*islands)["children"].size());
    facts.logs = logCount;

    WriteJson(root / "Levels" / "Stress.json", level);
    Json database = ReadJson(assets / "Configuration" / "PrefabLevelDatabase.json");
    database["fields"]["Levels"] =
        Json::array({{{"prefab", {{"asset", "Levels/Stress"}}}, {"levelType", "Normal"}}});
    WriteJson(root / "Configuration" / "PrefabLevelDatabase.json", database);
    return facts;
}

}  // namespace GameBench
