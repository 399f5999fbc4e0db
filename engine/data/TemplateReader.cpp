// Reads object-tree files into their compiled form. A template file is one object entry (its root); a
// scene file is {"objects": [entries]}. An object entry:
//
//   {"id": "log", "name": "Log", "tag": "Untagged", "layer": "Wood", "active": true,
//    "transform": {"position": [x, y, z], "rotation": [x, y, z, w] or {"euler": [x, y, z]}, "scale": [x, y,
//    z]}, "components": [{"type": "WoodenLog", "fields": {...}}], "children": [entries]}
//
// Only "id" is required (unique in the file, without '/'). An instance entry places another template:
//
//   {"template": "Prefabs/Tree", "id": "tree1", "transform": {...},
//    "overrides": [{"target": "trunk", "component": "Damageable", "fields": {"health": 5}},
//                  {"target": "trunk/leaves", "active": false}],
//    "components": [...], "children": [...]}
//
// "name", "tag", "layer", "active" and "transform" on an instance entry change the nested root; its
// "components" and "children" are added to it. An override's "target" is an id path into the nested
// template ('/' descends into the nested template's own instances), absent for the nested root; it either
// sets object properties or, with "component", fields of the first component of that type (a field given
// replaces that field's whole value). References {"ref": "tree1/trunk"} use the same id paths.
#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/ObjectTree.h"
#include "engine/data/PathContext.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/LayerNames.h"

namespace Engine {

namespace {

constexpr int kMaxDepth = 128;
// Objects built in one chain, nested templates counted: every pass over a hierarchy (building, waking,
// writing, destroying) recurses this deep, which must fit a phone's 1 MB stack.
constexpr int kMaxTotalDepth = 128;

// The depth, in the hierarchy being compiled, at which the template now compiling is nested: nested
// templates compile inside their user's compile, so the reader's recursion adds up across files.
int s_outerDepth = 0;

// Walks the JSON document by recursion and fills the tree's flat object list, in which parents
// name children by index. Each PathScope adds a step to _context while it lives, so a failure
// names the exact spot. Fail does not return, which is why the code after a check relies on it
// without an else.
class Compiler {
public:
    Compiler(ObjectTree& tree, TreeKind kind) : _tree(tree), _kind(kind) {
        _context.SetBase(&_tree.file, nullptr);
    }

    void Run(const std::string& defaultRootName) {
        Json& document = _tree.document;
        if (!document.is_object()) _context.Fail("expected an object");
        if (_kind == TreeKind::Template) {
            const int root = Entry(document, 0);
            // The default name is left out for an instance root, since a name there would replace
            // that of the nested template's root.
            if (!_tree.objects[root].properties.name && !_tree.objects[root].nested)
                _tree.objects[root].properties.name = defaultRootName;
            _tree.roots.push_back(root);
            return;
        }
        for (auto it = document.begin(); it != document.end(); ++it)
            if (it.key() != "objects") {
                PathScope key(_context, it.key());
                _context.Fail("unknown key \"" + it.key() + "\" of a scene file");
            }
        PathScope objects(_context, "objects");
        // operator[] adds a null when the key is missing, so a scene without "objects" fails at
        // the next check instead of needing one of its own.
        Json& list = document["objects"];
        if (!list.is_array()) _context.Fail("expected a list of object entries");
        for (size_t i = 0; i < list.size(); ++i) {
            PathScope index(_context, i);
            _tree.roots.push_back(Entry(list[i], 0));
        }
    }

private:
    int Entry(Json& entry, int depth) {
        if (depth > kMaxDepth) _context.Fail("objects nested too deeply");
        // s_outerDepth is where this file's root sits in the outermost hierarchy. If it is nested
        // at depth 100, an entry at depth 27 is the 128th level and fits, while one at depth 28
        // gives 128 >= 128 and is refused.
        if (s_outerDepth + depth >= kMaxTotalDepth) FailTooDeep();
        _tree.depth = std::max(_tree.depth, depth + 1);
        if (!entry.is_object()) _context.Fail("expected an object entry");
        const bool instance = entry.contains("template");
        // Keys are checked before the values are read, so a misspelt key is an error rather than a
        // setting silently ignored.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const bool common = key == "id" || key == "name" || key == "tag" || key == "layer" ||
                                key == "active" || key == "transform" || key == "components" ||
                                key == "children";
            if (common || (instance && (key == "template" || key == "overrides"))) continue;
            PathScope path(_context, key);
            if (key == "overrides") _context.Fail("\"overrides\" needs a \"template\" to override");
            _context.Fail("unknown key \"" + key + "\" of an object entry");
        }

        // The slot is taken before the children are read, so a parent comes before its
        // descendants: a root with children A (holding B) and C gives root 0, A 1, B 2, C 3.
        // Objects are reached by index throughout, because a reference would dangle once a nested
        // Entry call grows the vector.
        const int index = static_cast<int>(_tree.objects.size());
        _tree.objects.emplace_back();
        _tree.objects[index].path = _context.Path();
        ReadId(entry, index);
        {
            TreeProperties properties;
            ReadProperties(entry, properties);
            _tree.objects[index].properties = std::move(properties);
        }
        if (instance) ReadInstance(entry, index, depth);
        if (auto components = entry.find("components"); components != entry.end()) {
            PathScope path(_context, "components");
            if (!components->is_array()) _context.Fail("expected a list of components");
            for (size_t i = 0; i < components->size(); ++i) {
                PathScope item(_context, i);
                TreeComponent component = Component((*components)[i]);
                _tree.objects[index].components.push_back(std::move(component));
            }
        }
        if (auto children = entry.find("children"); children != entry.end()) {
            PathScope path(_context, "children");
            if (!children->is_array()) _context.Fail("expected a list of object entries");
            for (size_t i = 0; i < children->size(); ++i) {
                PathScope item(_context, i);
                // Kept in a local so that objects[index] is looked up after the recursive call,
                // which may have moved the vector's storage.
                const int child = Entry((*children)[i], depth + 1);
                _tree.objects[index].children.push_back(child);
            }
        }
        return index;
    }

    // Ids are unique across the whole file, not just among siblings, since _tree.ids maps an id
    // straight to its object index. The slash is refused because Override splits target paths on
    // it.
    void ReadId(const Json& entry, int index) {
        auto id = entry.find("id");
        if (id == entry.end()) _context.Fail("missing \"id\"");
        PathScope path(_context, "id");
        if (!id->is_string() || id->get_ref<const std::string&>().empty())
            _context.Fail("expected a non-empty id");
        const std::string& text = id->get_ref<const std::string&>();
        if (text.find('/') != std::string::npos) _context.Fail("an id may not contain '/'");
        if (!_tree.ids.emplace(text, index).second) _context.Fail("duplicate id \"" + text + "\"");
        _tree.objects[index].id = text;
    }

    // Fills just the properties whose keys are present and leaves the rest unset, so that an
    // override or instance changes nothing it does not mention. Entry and Override share it, and
    // both have rejected unknown keys beforehand.
    void ReadProperties(const Json& entry, TreeProperties& properties) {
        if (auto name = entry.find("name"); name != entry.end()) {
            PathScope path(_context, "name");
            DataTraits<std::string>::Read(*name, properties.name.emplace(), _context);
        }
        if (auto tag = entry.find("tag"); tag != entry.end()) {
            PathScope path(_context, "tag");
            std::string& text = properties.tag.emplace();
            DataTraits<std::string>::Read(*tag, text, _context);
            // An empty tag stands for "Untagged"; it is replaced before the check, so the stored
            // tag is one that LayerNames accepts.
            if (text.empty()) text = "Untagged";
            if (!LayerNames::IsTag(text)) _context.Fail("tag \"" + text + "\" is not defined");
        }
        if (auto layer = entry.find("layer"); layer != entry.end()) {
            PathScope path(_context, "layer");
            // A layer may be an integer or a name and is stored as a number either way. A
            // fractional form such as 3.0 is not an integer here and fails as not being a name.
            if (layer->is_number_integer()) {
                int number = 0;
                DataTraits<int>::Read(*layer, number, _context);
                if (number < 0 || number > 31) _context.Fail("a layer number is in [0, 31]");
                properties.layer = number;
            } else {
                if (!layer->is_string()) _context.Fail("expected a layer name");
                const auto& name = layer->get_ref<const std::string&>();
                const int number = LayerNames::NameToLayer(name);
                if (number < 0) _context.Fail("unknown layer \"" + name + "\"");
                properties.layer = number;
            }
        }
        if (auto active = entry.find("active"); active != entry.end()) {
            PathScope path(_context, "active");
            DataTraits<bool>::Read(*active, properties.active.emplace(), _context);
        }
        if (auto transform = entry.find("transform"); transform != entry.end()) {
            PathScope path(_context, "transform");
            if (!transform->is_object()) _context.Fail("expected {\"position\", \"rotation\", \"scale\"}");
            for (auto it = transform->begin(); it != transform->end(); ++it) {
                PathScope key(_context, it.key());
                if (it.key() == "position")
                    DataTraits<Vector3>::Read(*it, properties.position.emplace(), _context);
                else if (it.key() == "rotation")
                    DataTraits<Quaternion>::Read(*it, properties.rotation.emplace(), _context);
                else if (it.key() == "scale")
                    DataTraits<Vector3>::Read(*it, properties.scale.emplace(), _context);
                else
                    _context.Fail("unknown key \"" + it.key() + "\" of a transform");
            }
        }
    }

    TreeComponent Component(Json& entry) {
        if (!entry.is_object()) _context.Fail("expected {\"type\": ..., \"fields\": {...}}");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "type" && it.key() != "fields") {
                PathScope key(_context, it.key());
                _context.Fail("unknown key \"" + it.key() + "\" of a component entry");
            }
        TreeComponent component;
        auto type = entry.find("type");
        if (type == entry.end()) _context.Fail("missing \"type\"");
        {
            PathScope path(_context, "type");
            component.type = ComponentType(*type, true);
        }
        // Opened even when the entry has no fields, so that fieldsPath is set either way.
        PathScope path(_context, "fields");
        component.fieldsPath = _context.Path();
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            if (!fields->is_object()) _context.Fail("expected an object of fields");
            // Points into the tree's own document, so that document must not be changed or moved
            // while the tree is in use.
            component.fields = &*fields;
        }
        return component;
    }

    // A registered component type; `creatable` asks for one that an entry can add.
    const TypeInfo* ComponentType(const Json& node, bool creatable) {
        if (!node.is_string()) _context.Fail("expected a component type name");
        const auto& name = node.get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::Find(name);
        if (!info) _context.Fail("unknown component type \"" + name + "\"");
        // Asset types are tested first so that the message says what the name is, not merely what
        // it is not.
        if (info->createAsset) _context.Fail("\"" + name + "\" is an asset type, not a component");
        if (!info->isComponent) _context.Fail("\"" + name + "\" is not a component type");
        // An override passes false for creatable, so it gets past this check and the next: it adds
        // no component, and may name Transform or an abstract type.
        if (creatable && name == "Transform")
            _context.Fail("every object has its Transform: use \"transform\"");
        if (creatable && !info->addComponent)
            _context.Fail("\"" + name + "\" cannot be added (it is abstract)");
        return info;
    }

    // The tree of a template this one is compiled against, noted among its dependencies.
    const ObjectTree& Use(Template& nested) {
        // Tree() may compile the nested template here or bring back a released one, so the version
        // is read from the tree it returns. Two instances of one template leave a single
        // dependency.
        const ObjectTree& tree = nested.Tree();
        auto& uses = _tree.dependencies;
        if (std::none_of(uses.begin(), uses.end(),
                         [&](const TreeDependency& d) { return d.nested == &nested; }))
            uses.push_back({&nested, tree.version});
        return tree;
    }

    [[noreturn]] void FailTooDeep() {
        _context.Fail(fmt::format("objects nested too deeply: more than {} levels, nested templates counted",
                                  kMaxTotalDepth));
    }

    // Resolves the template an instance entry names, makes sure its depth fits, then reads the
    // overrides against its compiled tree. The entry's own components and children are left to
    // Entry.
    void ReadInstance(Json& entry, int index, int depth) {
        Template* nested = nullptr;
        {
            PathScope path(_context, "template");
            const Json& name = entry["template"];
            if (!name.is_string()) _context.Fail("expected a template path");
            const auto& templatePath = name.get_ref<const std::string&>();
            if (auto problem = AssetPathProblem(templatePath); !problem.empty()) _context.Fail(problem);
            auto& database = AssetDatabase::Current();
            auto& stack = database.compileStack();
            // The stack lists the files now compiling, outermost first. When A nests B and B names
            // A, it holds A and B, and the message shows A -> B -> A; the test comes before Find
            // so that the whole chain can be shown.
            for (const auto& compiling : stack)
                if (compiling == templatePath) {
                    std::string chain;
                    for (const auto& step : stack) chain += step + " -> ";
                    _context.Fail("template \"" + templatePath + "\" nests itself (" + chain + templatePath +
                                  ")");
                }
            if (stack.size() >= kMaxDepth) _context.Fail("templates nested too deeply");
            // Set before the look-up, which compiles a template not compiled yet inside this one.
            const int outer = s_outerDepth;
            s_outerDepth += depth;
            // Puts the depth back on an exception as well; otherwise a failed compile would leave
            // later ones with a wrong starting depth.
            struct Restore {
                int value;
                ~Restore() { s_outerDepth = value; }
            } restore{outer};
            Asset* asset = database.Find(templatePath);
            if (!asset) _context.Fail("no template at \"" + templatePath + "\"");
            nested = dynamic_cast<Template*>(asset);
            if (!nested)
                _context.Fail("\"" + templatePath + "\" is a " + asset->TypeName() + ", not a template");
            // A template compiled earlier brings its own depth along.
            const int nestedDepth = Use(*nested).depth;
            // The nested root takes the place of the instance entry, so the levels add up without
            // an extra one. At outer 0 and depth 100, a nested depth of 28 gives 128 and passes;
            // 29 gives 129 and fails.
            if (outer + depth + nestedDepth > kMaxTotalDepth) FailTooDeep();
            // Counts levels within this file's own hierarchy, so outer is left out: an instance at
            // depth 2 with a nested depth of 3 makes 5 levels.
            _tree.depth = std::max(_tree.depth, depth + nestedDepth);
        }
        _tree.objects[index].nested = nested;
        auto overrides = entry.find("overrides");
        if (overrides == entry.end()) return;
        PathScope path(_context, "overrides");
        if (!overrides->is_array()) _context.Fail("expected a list of overrides");
        for (size_t i = 0; i < overrides->size(); ++i) {
            PathScope item(_context, i);
            TreeOverride override = Override((*overrides)[i], *nested);
            _tree.objects[index].overrides.push_back(std::move(override));
        }
    }

    // The target is resolved now against the nested tree, so a bad path fails when the file
    // compiles, not when objects are built. One entry may set properties and fields together.
    TreeOverride Override(Json& entry, Template& nested) {
        if (!entry.is_object()) _context.Fail("expected an override entry");
        TreeOverride override;
        override.path = _context.Path();
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "target" || key == "component" || key == "fields" || key == "name" || key == "tag" ||
                key == "layer" || key == "active" || key == "transform")
                continue;
            PathScope path(_context, key);
            _context.Fail("unknown key \"" + key + "\" of an override");
        }
        if (auto target = entry.find("target"); target != entry.end()) {
            PathScope path(_context, "target");
            if (!target->is_string()) _context.Fail("expected an id path");
            override.targetText = target->get<std::string>();
            const ObjectTree* tree = &Use(nested);
            size_t start = 0;
            const std::string& text = override.targetText;
            // Takes one id per pass. For "tree1/trunk" the first pass has end 5, finds "tree1" and
            // moves to its template's tree with start 6; the second has end 11, the text's size,
            // finds "trunk" and stops. An empty step, as in "tree1//trunk" or an empty target,
            // fails because ReadId lets no empty id into a tree.
            while (true) {
                size_t end = text.find('/', start);
                if (end == std::string::npos) end = text.size();
                const std::string id = text.substr(start, end - start);
                auto found = tree->ids.find(id);
                if (found == tree->ids.end()) _context.Fail("no object \"" + id + "\" in " + tree->file);
                override.target.push_back(found->second);
                if (end == text.size()) break;
                Template* inner = tree->objects[found->second].nested;
                if (!inner) _context.Fail("\"" + id + "\" is not a template instance to reach into");
                // The inner template becomes a dependency too, because the index found next holds
                // only for this version of its tree.
                tree = &Use(*inner);
                start = end + 1;
            }
        }
        ReadProperties(entry, override.properties);
        const bool hasComponent = entry.contains("component");
        const bool hasFields = entry.contains("fields");
        // Unequal means just one of the two is present. Past this check hasComponent stands for
        // both, so entry["fields"] below finds an existing key and adds nothing to the document.
        if (hasComponent != hasFields)
            _context.Fail("an override of fields needs both \"component\" and \"fields\"");
        if (hasComponent) {
            {
                PathScope path(_context, "component");
                override.component = ComponentType(entry["component"], false);
            }
            PathScope path(_context, "fields");
            Json& fields = entry["fields"];
            if (!fields.is_object()) _context.Fail("expected an object of fields");
            override.fields = &fields;
            override.fieldsPath = _context.Path();
        }
        return override;
    }

    ObjectTree& _tree;
    TreeKind _kind;
    PathContext _context;
};

}  // namespace

std::unique_ptr<ObjectTree> CompileObjectTree(Json document, std::string file, TreeKind kind,
                                              const std::string& defaultRootName) {
    static uint64_t s_versions = 0;
    auto tree = std::make_unique<ObjectTree>();
    // Numbers come from one counter shared by all trees, so a tree compiled again never gets its
    // former version, which TakeKeptIfCurrent relies on. A failed compile merely skips a number.
    tree->version = ++s_versions;
    tree->file = std::move(file);
    // File and document are in place before the Compiler runs, since pointers are kept to both: to
    // the file for messages, and to the document's nodes for component and override fields.
    tree->document = std::move(document);
    Compiler(*tree, kind).Run(defaultRootName);
    return tree;
}

}  // namespace Engine
