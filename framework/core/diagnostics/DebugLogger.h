// The framework's logging facade. Info writes only in editor builds and, in other builds, never even
// builds its text: it takes the text as a callable (or a literal), so nothing is evaluated there.
//
//   DebugLogger::Info([&] { return fmt::format("loaded {0} levels", count); });
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Text.h"
#include "engine/runtime/Application.h"
#include "engine/services/Log.h"

namespace Quillfen::Vessant::Common::Core {

class DebugLogger {
public:
    // A labelled value for InfoFast.
    template <typename T>
    struct NameValueBundle {
        T Value;
        std::string Name;

        NameValueBundle(T value) : Value(std::move(value)) {}  // NOLINT: implicit, as a plain value
        NameValueBundle(T value, std::string name) : Value(std::move(value)), Name(std::move(name)) {}
    };

    // Information line in editor builds; `makeText` is called only there.
    template <typename F>
    requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, std::string_view>
    static void Info(F&& makeText) {
        if (!Engine::Application::isEditor()) return;
        const auto& text = makeText();
        Engine::Log::Info(std::string_view(text));
    }
    // A literal has nothing to evaluate.
    template <size_t N>
    static void Info(const char (&text)[N]) {
        if (Engine::Application::isEditor()) Engine::Log::Info(std::string_view(text));
    }

    static void Warning(std::string_view text) { Engine::Log::Warning(text); }
    static void Error(std::string_view text) { Engine::Log::Error(text); }

    // "name : value, name : value" as one information line. The text is assembled in every build and
    // written only in editor builds.
    template <typename T>
    static void InfoFast(std::span<const NameValueBundle<T>> bundles) {
        std::string text;
        for (size_t i = 0; i < bundles.size(); ++i) {
            text += bundles[i].Name;
            text += " : ";
            text += Engine::ToText(bundles[i].Value);
            if (i + 1 < bundles.size()) text += ", ";
        }
        if (Engine::Application::isEditor()) Engine::Log::Info(std::string_view(text));
    }
    template <typename T>
    static void InfoFast(const std::vector<NameValueBundle<T>>& bundles) {
        InfoFast(std::span<const NameValueBundle<T>>(bundles));
    }
};

}  // namespace Quillfen::Vessant::Common::Core
