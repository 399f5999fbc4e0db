// Emitted by the progression manager at the end of every recorded completion, success or failure.
#pragma once

#include "framework/core/utility/ObjectSummary.h"

namespace Quillfen::Vessant::Common::LevelManagement::Events {

// Holds plain values without setters. The bus passes every listener its own copy, so the event
// stays valid after the emit.
class LevelCompletedEvent {
public:
    // The indices arrive with any overrides already applied, so they can differ from the loader's
    // current ones.
    LevelCompletedEvent(int levelIndex, int virtualLevelIndex, bool isSuccess, int score)
        : _levelIndex(levelIndex),
          _virtualLevelIndex(virtualLevelIndex),
          _isSuccess(isSuccess),
          _score(score) {}

    int LevelIndex() const { return _levelIndex; }
    int VirtualLevelIndex() const { return _virtualLevelIndex; }
    bool IsSuccess() const { return _isSuccess; }
    // The progression manager does not store the score; it travels only in this event.
    int Score() const { return _score; }

    void ListMembers(Utility::MemberSummary& s) const {
        s.Member("LevelIndex", _levelIndex);
        s.Member("VirtualLevelIndex", _virtualLevelIndex);
        s.Member("IsSuccess", _isSuccess);
        s.Member("Score", _score);
    }

private:
    int _levelIndex;
    int _virtualLevelIndex;
    bool _isSuccess;
    int _score;
};

}  // namespace Quillfen::Vessant::Common::LevelManagement::Events
