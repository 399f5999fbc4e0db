// The framework's text constants: its name, the texts of internal-error reports and the preference keys.
#pragma once

#include <string_view>

namespace Quillfen::Vessant::Common::Core {

struct Constants {
    static constexpr std::string_view Quillfen = "Quillfen";
    static constexpr std::string_view FrameworkName = "Quillfen.Vessant.Common";

    struct Errors {
        static constexpr std::string_view PleaseReport = "Please report it as soon as possible.";
        static constexpr std::string_view InternalFramework =
            "This is an internal error in the Quillfen.Vessant.Common framework. Please report it as soon as "
            "possible.";
    };

    // Keys of the framework's values in the preferences store, all under one prefix.
    struct PrefsKeys {
        static constexpr std::string_view PrefsKeyPrefix = "Quillfen.Vessant.Common__";
        static constexpr std::string_view LastSuccessfulLevelIndex =
            "Quillfen.Vessant.Common__LastSuccessfulLevelIndex";
        static constexpr std::string_view DidCompleteAtLeastOnce =
            "Quillfen.Vessant.Common__DidCompleteAtLeastOnce";
        static constexpr std::string_view LastSuccessfulVirtualLevelIndex =
            "Quillfen.Vessant.Common__LastSuccessfulVirtualLevelIndex";
    };
};

}  // namespace Quillfen::Vessant::Common::Core
