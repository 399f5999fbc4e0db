// The JSON-path bookkeeping shared by every reader: which file, which node ("$.children[0].fields._speed"),
// kept cheap on the hot path (one growing string) and turned into text only for a message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Reflector.h"

namespace Engine {

// Where a node was, kept for a message raised later (a reference that fails to resolve).
struct PathSnapshot {
    const std::string* file = nullptr;
    const std::string* base = nullptr;
    std::string suffix;
};

// A DataContext that knows its file and path; readers derive from it and add references and assets.
class PathContext : public DataContext {
public:
    std::string Where() const override;
    void PushPath(std::string_view segment) override;
    void PushIndex(size_t index) override;
    void PopPath() override;

    // Starts a new node: `file` ("Prefabs/Log.json") and `base` ("$.children[0].components[1].fields")
    // must outlive the use of the context.
    void SetBase(const std::string* file, const std::string* base);
    // The JSON path without the file: "$.children[0].name".
    std::string Path() const;
    PathSnapshot Snapshot() const { return {_file, _base, _suffix}; }
    void Restore(const PathSnapshot& snapshot);

    // The default references and assets of contexts that have none.
    void DeferReference(const Json& node, const std::type_info& expected, std::function<bool(Object*)> assign,
                        std::string expectation) override;
    Json WriteReference(const Object* target) override;
    Asset* LoadAsset(std::string_view path, const std::type_info& expected) override;

private:
    const std::string* _file = nullptr;
    const std::string* _base = nullptr;
    std::string _suffix;
    std::vector<size_t> _marks;
};

// Why an asset path is not acceptable, or empty when it is: paths are relative to an asset root, use '/',
// have no empty, "." or ".." segment, and carry no ".json" extension.
std::string AssetPathProblem(std::string_view path);

}  // namespace Engine
