// Selection of the fittest item of a sequence by a caller-supplied criterion and comparison.
#pragma once

#include <functional>
#include <iterator>
#include <ranges>
#include <utility>

#include "engine/core/Exception.h"

namespace Quillfen::Vessant::Common::Utility::SelectionUtilities {

template <typename TItem, typename TCriteria>
using CriteriaCalculator = std::function<TCriteria(TItem item)>;
// True when the current leader stays ahead of the contender.
template <typename TCriteria>
using CriteriaComparer = std::function<bool(TCriteria leaderByproduct, TCriteria contenderByproduct)>;

// Walks the sequence once, computing each criterion exactly once; a contender takes the lead whenever the
// comparer does not confirm the leader, so with a strict comparison ties go to the later element. An empty
// sequence raises "Sequence contains no elements".
template <std::ranges::input_range R, typename Calculator, typename Comparer>
std::ranges::range_value_t<R> SelectFittest(R&& source, Calculator&& criteriaCalculator,
                                            Comparer&& criteriaComparer) {
    auto it = std::ranges::begin(source);
    const auto end = std::ranges::end(source);
    if (it == end) throw Engine::InvalidOperationError("Sequence contains no elements");
    std::ranges::range_value_t<R> leader = *it;
    auto leaderValue = criteriaCalculator(leader);
    for (++it; it != end; ++it) {
        std::ranges::range_value_t<R> contender = *it;
        auto contenderValue = criteriaCalculator(contender);
        if (!criteriaComparer(leaderValue, contenderValue)) {
            leader = std::move(contender);
            leaderValue = std::move(contenderValue);
        }
    }
    return leader;
}

}  // namespace Quillfen::Vessant::Common::Utility::SelectionUtilities
