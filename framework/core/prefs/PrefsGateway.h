// The framework's shared preference entries, created together on first use and shared by every user.
#pragma once

#include "framework/core/prefs/PrefsEntries.h"

namespace Quillfen::Vessant::Common::Core {

class PrefsGateway {
public:
    class LevelManagement {
    public:
        // Level index of the last completed level; -1 before the first completion.
        static PrefsUtils::PrefsEntryInt& LastSuccessfulLevelIndex();
        static PrefsUtils::PrefsEntryBool& DidCompleteAtLeastOnce();
        // Virtual level index of the last completed level; -1 before the first completion.
        static PrefsUtils::PrefsEntryInt& LastSuccessfulVirtualLevelIndex();
    };
};

}  // namespace Quillfen::Vessant::Common::Core
