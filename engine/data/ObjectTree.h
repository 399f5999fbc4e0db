// The compiled form of an object-tree file (a template or a scene): the JSON is parsed and checked once
// when the file loads, and every instantiation walks this form. Component fields stay JSON nodes of the
// kept document; they are read through each component's Reflect.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Reflector.h"

namespace Engine {

struct TypeInfo;
class Template;

// Object properties an entry sets; absent ones keep the object's default (or the nested template's value).
struct TreeProperties {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
};

struct TreeComponent {
    const TypeInfo* type = nullptr;
    const Json* fields = nullptr;  // null when the entry has none
    std::string fieldsPath;        // "$.children[0].components[1].fields"
};

// A change to an object inside a nested instance: its properties, or fields of one of its components.
struct TreeOverride {
    std::vector<int>
        target;  // object index per nesting level, from the instance's template down; empty: its root
    std::string targetText;  // the authored id path, for messages
    TreeProperties properties;
    const TypeInfo* component = nullptr;
    const Json* fields = nullptr;
    std::string path;        // "$.children[0].overrides[1]"
    std::string fieldsPath;  // path + ".fields"
};

struct TreeObject {
    std::string id;
    std::string path;  // "$.children[0]" (or "$.objects[2]" in a scene)
    TreeProperties properties;
    std::vector<TreeComponent> components;
    std::vector<int> children;   // object indices
    Template* nested = nullptr;  // an instance entry: the template it places
    std::vector<TreeOverride> overrides;
};

// A template whose compiled tree went into compiling another (an instance entry places it, or an override
// reaches into it), with the version it had.
struct TreeDependency {
    Template* nested = nullptr;
    uint64_t version = 0;
};

struct ObjectTree {
    std::string file;      // "Prefabs/Log.json"
    uint64_t version = 0;  // unique to each compile in the process
    std::vector<TreeDependency> dependencies;
    Json document;
    std::vector<TreeObject> objects;  // in file order, parents before children
    std::vector<int> roots;           // one for a template, the "objects" of a scene
    std::unordered_map<std::string, int> ids;
    int depth = 0;  // the longest chain of objects it builds, those of nested templates counted
};

enum class TreeKind { Template, Scene };

// Compiles a template (the document is its root entry) or a scene ({"objects": [...]}). Nested templates
// are loaded and compiled through the asset database; a template that nests itself is refused. Raises
// Engine::Exception naming the file and JSON path of the first fault.
std::unique_ptr<ObjectTree> CompileObjectTree(Json document, std::string file, TreeKind kind,
                                              const std::string& defaultRootName);

}  // namespace Engine
