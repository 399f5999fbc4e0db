/*
 * Builds the text of type names and values for messages. A type name goes from the demangler
 * through StripNamespaces, which cuts qualifiers in one pass over the characters; values go
 * through fmt, whose default formatting ignores the locale.
 */
#include "engine/core/Text.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Object.h"

namespace Engine {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure
    // the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string StripNamespaces(std::string_view input) {
    std::string name(input);
    constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    // Has to go first: the marker contains a space, at which the backward scan below stops, so
    // "(anonymous namespace)::Foo" would end up as "(anonymous Foo".
    for (size_t pos; (pos = name.find(kAnonymous)) != std::string::npos;) name.erase(pos, kAnonymous.size());
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            // Drop the qualifier written so far: back to the start of this name, skipping whole
            // template argument lists so that "Box<Item>::Nested" becomes "Nested".
            size_t cut = out.size();
            // In "A::Box<B::Item>::Nested" the second "::" stops at the open "<" and drops only
            // "B"; at the third, depth rises at ">" and falls at "<", so all of "Box<Item>" goes.
            int depth = 0;
            while (cut > 0) {
                char c = out[cut - 1];
                if (c == '>') ++depth;
                else if (c == '<' && depth > 0) --depth;
                else if (depth == 0 && (c == '<' || c == ',' || c == ' ' || c == '(' || c == '*' || c == '&')) break;
                --cut;
            }
            out.erase(cut);
            ++i;
            continue;
        }
        out += name[i];
    }
    // The demangler writes nested template ends as "> >"; code and messages write ">>".
    for (size_t pos; (pos = out.find("> >")) != std::string::npos;) out.erase(pos + 1, 1);
    return out;
}

std::string FormattedTypeName(const std::type_info& type) { return StripNamespaces(FullTypeName(type)); }

std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(int value) { return fmt::format("{}", value); }
std::string ToText(long value) { return fmt::format("{}", value); }
std::string ToText(long long value) { return fmt::format("{}", value); }
std::string ToText(unsigned value) { return fmt::format("{}", value); }
std::string ToText(unsigned long value) { return fmt::format("{}", value); }
std::string ToText(unsigned long long value) { return fmt::format("{}", value); }
// Kept apart from double so that 0.1f prints as "0.1", not with the extra digits it gains when
// widened.
std::string ToText(float value) { return fmt::format("{}", value); }
std::string ToText(double value) { return fmt::format("{}", value); }
std::string ToText(const Vector2& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
std::string ToText(const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string ToText(const Quaternion& q) {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
}
std::string ToText(const Color& c) { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); }
std::string ToText(const Object* value) {
    // The check precedes any use of the object, because name() and TypeName() need a live one.
    if (!IsAlive(value)) return "null";
    return fmt::format("{} ({})", value->name(), value->TypeName());
}

}  // namespace Engine
