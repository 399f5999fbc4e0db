// Writes live objects back in the object-tree file format (a template entry, or a scene's
// {"objects": [...]}), for tools and for tests that build fixtures. Nested instances are written out in
// full; references inside the written objects become id references, references outside them are
// written as null with a warning.
#pragma once

#include <filesystem>
#include <string>

#include "engine/data/Reflector.h"

namespace Engine {

class GameObject;
class Scene;

Json WriteTemplate(GameObject& root);
Json WriteScene(Scene scene);
// Indented JSON text with short lists of plain values on one line ("position": [1, 2, 3]).
std::string FormatJson(const Json& document);
// Writes the document as FormatJson does; raises Engine::Exception when the file cannot be written.
void SaveJson(const Json& document, const std::filesystem::path& file);

}  // namespace Engine
