/*
 * Tracks a position in a JSON document as a borrowed file name and base path plus one suffix
 * string that grows and shrinks. Each push saves the suffix length and the matching pop cuts back
 * to it, so pops must run in reverse order of pushes. The defaults for contexts without objects or
 * assets, and the asset path check, are here too.
 */
#include "engine/data/PathContext.h"

namespace Engine {

namespace {
const std::string kNoFile = "<memory>";
const std::string kRoot = "$";
}  // namespace

std::string PathContext::Where() const {
    return (_file ? *_file : kNoFile) + ": " + Path();
}

std::string PathContext::Path() const {
    return (_base ? *_base : kRoot) + _suffix;
}

// With the suffix ".a" (length 2), pushing "b" saves 2 and gives ".a.b"; PopPath then resizes to
// 2.
void PathContext::PushPath(std::string_view segment) {
    _marks.push_back(_suffix.size());
    _suffix += '.';
    _suffix += segment;
}

void PathContext::PushIndex(size_t index) {
    _marks.push_back(_suffix.size());
    _suffix += '[';
    _suffix += std::to_string(index);
    _suffix += ']';
}

// SetBase and Restore drop the marks, so a scope still open across them pops nothing here.
void PathContext::PopPath() {
    if (_marks.empty()) return;
    _suffix.resize(_marks.back());
    _marks.pop_back();
}

void PathContext::SetBase(const std::string* file, const std::string* base) {
    _file = file;
    _base = base;
    _suffix.clear();
    _marks.clear();
}

void PathContext::Restore(const PathSnapshot& snapshot) {
    _file = snapshot.file;
    _base = snapshot.base;
    _suffix = snapshot.suffix;
    _marks.clear();
}

void PathContext::DeferReference(const Json& node, const std::type_info&, std::function<bool(Object*)> assign,
                                 std::string) {
    // Both null and {"ref": null} count as unset and are assigned at once instead of being
    // deferred.
    const bool empty = node.is_null() || (node.is_object() && node.size() == 1 && node.contains("ref") &&
                                          node["ref"].is_null());
    if (!empty) Fail("references to objects are not possible here");
    assign(nullptr);
}

Json PathContext::WriteReference(const Object* target) {
    if (target) Fail("references to objects are not possible here");
    return nullptr;
}

Asset* PathContext::LoadAsset(std::string_view, const std::type_info&) {
    Fail("asset references are not possible here");
}

std::string AssetPathProblem(std::string_view path) {
    if (path.empty()) return "an asset path may not be empty";
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        (path.size() > 1 && path[1] == ':'))
        return "asset path \"" + std::string(path) +
               "\" must be relative to an asset root, with '/' between folders";
    size_t start = 0;
    // The bound includes the path's end so that a trailing slash is caught: "a/" leaves start at
    // 2, equal to the size, and yields an empty last segment.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == ".")
            return "asset path \"" + std::string(path) + "\" has an empty or \".\" folder";
        if (segment == "..")
            return "asset path \"" + std::string(path) + "\" climbs out of the asset root with \"..\"";
        start = end + 1;
    }
    if (path.size() >= 5 && path.substr(path.size() - 5) == ".json")
        return "asset path \"" + std::string(path) + "\" must not end in \".json\"";
    return {};
}

}  // namespace Engine
