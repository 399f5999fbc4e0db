// Member summaries of value records ("Name: value" lines), used when the event bus logs an event's members.
// A record lists its public members once, properties first, then fields, each in declaration order:
//
//   void ListMembers(MemberSummary& s) const { s.Member("LifetimeStage", LifetimeStage()); }
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace Quillfen::Vessant::Common::Utility {

class MemberSummary {
public:
    template <typename V>
    void Member(std::string_view name, const V& value) {
        _text += fmt::format("{0}: {1}\n", name, Engine::ToText(value));
    }
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

template <typename T>
concept ListsMembers = requires(const T& record, MemberSummary& summary) {
    record.ListMembers(summary);
};

namespace Extensions {

// One line "{name}: {value}" per listed member, each ending with a line break; a type that lists no
// members has an empty summary.
template <typename T>
std::string ToObjectSummaryString(const T& object) {
    MemberSummary summary;
    if constexpr (ListsMembers<T>) object.ListMembers(summary);
    return summary.Text();
}

}  // namespace Extensions

}  // namespace Quillfen::Vessant::Common::Utility
