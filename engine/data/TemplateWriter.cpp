/*
 * Turns live objects into JSON, and JSON into indented text. A tree is walked twice: the first
 * walk gives the objects ids, the second writes their entries and looks references up among those
 * ids. The ids have to be complete before the first entry is written, because a reference may lead
 * to an object that comes later in the tree. Component fields go through a Reflector, which gets
 * the writer as its context for references and assets. The text functions know nothing of objects
 * and take any JSON document.
 */
#include "engine/data/TemplateWriter.h"

#include <fstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/data/Asset.h"
#include "engine/data/PathContext.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerNames.h"
#include "engine/services/Log.h"

namespace Engine {

namespace {

// Holds the ids of one document, so each document needs a fresh instance. Ids are unique across
// all the trees passed to AssignIds, not just within one tree.
class Writer final : public PathContext {
public:
    void AssignIds(GameObject& object) {
        std::string id = object.name().empty() ? "object" : object.name();
        // TreeBuilder::Locate splits a reference at '/', so an id holding one could not be found
        // again: "a/b" becomes "a_b".
        for (char& c : id)
            if (c == '/') c = '_';
        // Three objects named "Coin" get "Coin", "Coin-2" and "Coin-3". If an object really named
        // "Coin-2" was visited before the second "Coin", the insert fails for that suffix too and
        // the loop moves on to "Coin-3".
        std::string unique = id;
        // Each name counts on from its last suffix, so that many objects of one name cost linear time; the
        // ids are the same as trying every suffix from 2 (the ones skipped are all taken).
        int& next = _nextSuffix.try_emplace(id, 2).first->second;
        while (!_used.insert(unique).second) unique = id + "-" + std::to_string(next++);
        _ids.emplace(&object, unique);
        for (const auto& child : object.children())
            if (child->IsAlive()) AssignIds(*child);
    }

    Json Entry(GameObject& object) {
        Json entry = Json::object();
        // at() throws for an object without an id, so this walk must visit no object that
        // AssignIds skipped. Both leave out dead children by the same test.
        entry["id"] = _ids.at(&object);
        entry["name"] = object.name();
        // Tag, layer, active state and transform parts are written only when they differ from the
        // values tested here, so a plain object comes out as just its id and name.
        if (object.tag() != "Untagged") entry["tag"] = object.tag();
        if (object.layer() != 0) {
            std::string layer = LayerNames::LayerToName(object.layer());
            // A layer without a name is written as its number, so it is not lost.
            entry["layer"] = layer.empty() ? Json(object.layer()) : Json(layer);
        }
        if (!object.activeSelf()) entry["active"] = false;
        const Transform& t = object.transform();
        Json transform = Json::object();
        if (t.localPosition() != Vector3(0, 0, 0))
            transform["position"] = DataTraits<Vector3>::Write(t.localPosition(), *this);
        if (t.localRotation() != IdentityRotation())
            transform["rotation"] = DataTraits<Quaternion>::Write(t.localRotation(), *this);
        if (t.localScale() != Vector3(1, 1, 1))
            transform["scale"] = DataTraits<Vector3>::Write(t.localScale(), *this);
        if (!transform.empty()) entry["transform"] = std::move(transform);
        Json components = Json::array();
        for (const auto& component : object.components()) {
            // The transform already has its own key in the entry and would otherwise appear a
            // second time as a component.
            if (!component->IsAlive() || component.get() == &object.transform()) continue;
            const Component& source = *component;
            // typeid on the reference gives the dynamic type, so the most derived type has to be
            // registered; a registered base is not enough.
            const TypeInfo* info = TypeRegistry::Find(typeid(source));
            if (!info)
                throw Exception("Writing \"" + object.name() + "\": " + component->TypeName() +
                                " is not a registered component");
            Json fields = Json::object();
            // In write mode Reflect fills `fields`; a component that writes none gets an item with
            // only its type.
            Reflector writer(Reflector::Mode::Write, fields, *this);
            component->Reflect(writer);
            Json item{{"type", info->name}};
            if (!fields.empty()) item["fields"] = std::move(fields);
            components.push_back(std::move(item));
        }
        if (!components.empty()) entry["components"] = std::move(components);
        Json children = Json::array();
        for (const auto& child : object.children())
            if (child->IsAlive()) children.push_back(Entry(*child));
        if (!children.empty()) entry["children"] = std::move(children);
        return entry;
    }

    Json WriteReference(const Object* target) override {
        if (!IsAlive(target)) return nullptr;
        const GameObject* object = dynamic_cast<const GameObject*>(target);
        const Component* component = dynamic_cast<const Component*>(target);
        // A component has no id of its own: it is written as the id of its game object plus its
        // registered type name, which is how ResolveReferences finds it again.
        if (component) object = &component->gameObject();
        auto it = object ? _ids.find(object) : _ids.end();
        if (it == _ids.end()) {
            Log::Warning(
                "Writing objects: a reference to {} leads outside the written objects and is written as null",
                ToText(target));
            return nullptr;
        }
        if (!component) return Json{{"ref", it->second}};
        const TypeInfo* info = TypeRegistry::Find(typeid(*component));
        if (!info)
            throw Exception("Writing objects: " + component->TypeName() + " is not a registered component");
        return Json{{"ref", it->second}, {"component", info->name}};
    }

    Json WriteAsset(const Asset* asset) override {
        if (!asset) return nullptr;
        // The path is what identifies an asset in the file, so one without a path cannot be
        // referred to.
        if (asset->path().empty()) {
            Log::Warning("Writing objects: the asset {} has no path and is written as null", asset->name());
            return nullptr;
        }
        return Json{{"asset", asset->path()}};
    }

private:
    std::unordered_map<const GameObject*, std::string> _ids;
    std::unordered_set<std::string> _used;
    // The suffix to try next for each base id, after '/' has been replaced.
    std::unordered_map<std::string, int> _nextSuffix;
};

}  // namespace

Json WriteTemplate(GameObject& root) {
    Writer writer;
    writer.AssignIds(root);
    return writer.Entry(root);
}

Json WriteScene(Scene scene) {
    Writer writer;
    auto roots = scene.GetRootGameObjects();
    // All roots get their ids before any is written, because an object under the first root may
    // refer to one under the last.
    for (auto* root : roots) writer.AssignIds(*root);
    Json objects = Json::array();
    for (auto* root : roots) objects.push_back(writer.Entry(*root));
    return Json{{"objects", std::move(objects)}};
}

namespace {

// An empty array passes too, which Format relies on to print it as [].
bool IsScalarList(const Json& node) {
    if (!node.is_array()) return false;
    for (const auto& item : node)
        if (item.is_structured()) return false;
    return true;
}

// Two-space indentation with short lists of plain values ([1, 2, 3]) kept on one line, as people write them.
void Format(const Json& node, int depth, std::string& out) {
    // Members sit one level deeper than the closing bracket: at depth 1 they are indented by four
    // spaces and the bracket by two.
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    if (node.is_object() && !node.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = node.begin(); it != node.end(); ++it, ++i) {
            out += indent;
            // Dumping the key as a JSON string adds the quotes and escapes special characters.
            out += Json(it.key()).dump();
            out += ": ";
            Format(*it, depth + 1, out);
            out += i + 1 < node.size() ? ",\n" : "\n";
        }
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += '}';
    } else if (node.is_array() && !node.empty() && !IsScalarList(node)) {
        out += "[\n";
        for (size_t i = 0; i < node.size(); ++i) {
            out += indent;
            Format(node[i], depth + 1, out);
            out += i + 1 < node.size() ? ",\n" : "\n";
        }
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += ']';
    } else if (node.is_array()) {
        out += '[';
        for (size_t i = 0; i < node.size(); ++i) {
            if (i) out += ", ";
            out += node[i].dump();
        }
        out += ']';
    } else {
        // Plain values and the empty object, which dumps as {}.
        out += node.dump();
    }
}

}  // namespace

std::string FormatJson(const Json& document) {
    std::string out;
    Format(document, 0, out);
    out += '\n';
    return out;
}

void SaveJson(const Json& document, const std::filesystem::path& file) {
    // The error code keeps create_directories from throwing. A directory that could not be made
    // shows up as a failure to open the file, which raises the exception below.
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    // Binary mode keeps '\n' as it is on Windows, so the same document gives the same bytes on
    // each platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw Exception("Cannot write " + file.string());
    out << FormatJson(document);
    if (!out) throw Exception("Cannot write " + file.string());
}

}  // namespace Engine
