/*
 * Keeps one shared set of level-progress entries and hands out references to its members. Each
 * accessor goes through Entries(), so a write made through one caller's reference notifies
 * subscribers added through another's.
 */
#include "framework/core/prefs/PrefsGateway.h"

#include <string>

#include "engine/runtime/Domain.h"
#include "framework/core/diagnostics/Constants.h"

namespace Quillfen::Vessant::Common::Core {

namespace {

using PrefsUtils::PrefsEntryBool;
using PrefsUtils::PrefsEntryInt;

struct LevelManagementEntries {
    // The default of -1 is returned by reads but not written, so HasValue can be false while Value
    // gives -1.
    PrefsEntryInt LastSuccessfulLevelIndex{std::string(Constants::PrefsKeys::LastSuccessfulLevelIndex), -1};
    PrefsEntryBool DidCompleteAtLeastOnce{std::string(Constants::PrefsKeys::DidCompleteAtLeastOnce), false};
    PrefsEntryInt LastSuccessfulVirtualLevelIndex{
        std::string(Constants::PrefsKeys::LastSuccessfulVirtualLevelIndex), -1};
};

// The entries hold no values, only subscribers; a new runtime starts them without subscribers.
LevelManagementEntries& Entries() {
    // Subscribers have to be added again after a new runtime starts.
    static Engine::DomainStatic<LevelManagementEntries> entries;
    return *entries;
}

}  // namespace

PrefsUtils::PrefsEntryInt& PrefsGateway::LevelManagement::LastSuccessfulLevelIndex() {
    return Entries().LastSuccessfulLevelIndex;
}
PrefsUtils::PrefsEntryBool& PrefsGateway::LevelManagement::DidCompleteAtLeastOnce() {
    return Entries().DidCompleteAtLeastOnce;
}
PrefsUtils::PrefsEntryInt& PrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex() {
    return Entries().LastSuccessfulVirtualLevelIndex;
}

}  // namespace Quillfen::Vessant::Common::Core
