// Helpers on lists and sequences: circular indices and items, index checks, random picks, ordering,
// multiset comparison, repetition, null filtering and removal from the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/services/Random.h"
#include "framework/core/utility/NumberExtensions.h"

namespace Quillfen::Vessant::Common::Utility {

// A list that can be indexed and knows its size: std::vector, std::array, std::span, std::deque...
template <typename L>
concept IndexableList = std::ranges::random_access_range<const L> && std::ranges::sized_range<const L>;

template <typename L>
using ListElement = std::ranges::range_value_t<L>;

namespace detail {
template <typename L>
int Count(const L& list) {
    return static_cast<int>(std::ranges::size(list));
}
[[noreturn]] inline void ThrowIndexOutOfRange() {
    throw Engine::ArgumentOutOfRangeError(
        "Index was out of range. Must be non-negative and less than the size of the collection.");
}
[[noreturn]] inline void ThrowNoElements() {
    throw Engine::InvalidOperationError("Sequence contains no elements");
}
}  // namespace detail

namespace Extensions {

// ModuloNonNegative(index, number of elements); an empty list raises the modulo error.
template <IndexableList L>
int WrapIndex(const L& source, int index) {
    return ModuloNonNegative(index, detail::Count(source));
}

// The first index whose element equals `item` under `equal` (== when none is given), or -1.
template <IndexableList L, typename Equal = std::equal_to<>>
int IndexOf(const L& source, const std::type_identity_t<ListElement<L>>& item, Equal equal = {}) {
    const int count = detail::Count(source);
    for (int i = 0; i < count; ++i)
        if (equal(std::ranges::begin(source)[i], item)) return i;
    return -1;
}

// The circular successor of an index: the last index is followed by 0, and so is -1.
template <IndexableList L>
int GetNextIndexCircular(const L& list, int currentIndex) {
    return WrapIndex(list, currentIndex + 1);
}
// The circular successor of the item's first index; an absent item gives 0. For a list of int, an int
// argument is an index, as the index overload is the better match.
template <IndexableList L, typename Equal = std::equal_to<>>
int GetNextIndexCircular(const L& list, const std::type_identity_t<ListElement<L>>& item,
                         Equal equal = {}) requires(!std::is_same_v<ListElement<L>, int> ||
                                                    !std::is_same_v<Equal, std::equal_to<>>) {
    return GetNextIndexCircular(list, IndexOf(list, item, equal));
}

template <IndexableList L>
decltype(auto) GetNextItemCircular(const L& list, int currentIndex) {
    return std::ranges::begin(list)[GetNextIndexCircular(list, currentIndex)];
}
template <IndexableList L, typename Equal = std::equal_to<>>
decltype(auto) GetNextItemCircular(const L& list, const std::type_identity_t<ListElement<L>>& item,
                                   Equal equal = {}) requires(!std::is_same_v<ListElement<L>, int> ||
                                                              !std::is_same_v<Equal, std::equal_to<>>) {
    return std::ranges::begin(list)[GetNextIndexCircular(list, item, equal)];
}

// Whether 0 <= index < number of elements.
template <IndexableList L>
bool ContainsIndex(const L& source, int suspiciousIndex) {
    return suspiciousIndex >= 0 && suspiciousIndex < detail::Count(source);
}

// A uniform random index in [0, count) from the global random source (0 for an empty list).
template <IndexableList L>
int GetRandomIndex(const L& list) {
    return Engine::Random::Range(0, detail::Count(list));
}
// The element at GetRandomIndex; an empty list raises Engine::ArgumentOutOfRangeError.
template <IndexableList L>
decltype(auto) GetRandomItem(const L& list) {
    const int index = GetRandomIndex(list);
    if (!ContainsIndex(list, index)) detail::ThrowIndexOutOfRange();
    return std::ranges::begin(list)[index];
}

// The elements in ascending order of <, equal elements in their original order.
template <std::ranges::input_range R>
std::vector<std::ranges::range_value_t<R>> Order(const R& source) {
    std::vector<std::ranges::range_value_t<R>> ordered(std::ranges::begin(source), std::ranges::end(source));
    std::stable_sort(ordered.begin(), ordered.end());
    return ordered;
}

// True when both sequences hold the same elements the same number of times.
template <std::ranges::input_range A, std::ranges::input_range B>
bool HasSameElementsWith(const A& first, const B& second) {
    const auto a = Order(first);
    const auto b = Order(second);
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// `count` copies of `item`; a negative count raises Engine::ArgumentOutOfRangeError.
template <typename T>
std::vector<T> Repeat(const T& item, int count) {
    if (count < 0) throw Engine::ArgumentOutOfRangeError("count is less than 0.");
    return std::vector<T>(static_cast<size_t>(count), item);
}

// Lazily, the elements that are not null pointers (a handle counts as null only when it is empty).
template <std::ranges::viewable_range R>
auto WhereNotNull(R&& source) {
    return std::forward<R>(source) | std::views::filter([](const auto& element) {
               using E = std::remove_cvref_t<decltype(element)>;
               if constexpr (requires { element.Raw(); })
                   return element.Raw() != nullptr;
               else
                   return element != E{};
           });
}

// Removes and returns the last element; an empty list raises "Sequence contains no elements".
template <typename T, typename A>
T PopLast(std::vector<T, A>& list) {
    if (list.empty()) detail::ThrowNoElements();
    T last = std::move(list.back());
    list.pop_back();
    return last;
}

template <typename K, typename V>
std::tuple<K, V> Deconstruct(const std::pair<K, V>& pair) {
    return {pair.first, pair.second};
}

}  // namespace Extensions

namespace ListUtility {

// The last element, or a default-constructed one for an empty list.
template <IndexableList L>
ListElement<L> GetLast(const L& list) {
    if (std::ranges::empty(list)) return ListElement<L>{};
    return std::ranges::begin(list)[detail::Count(list) - 1];
}

// An empty list raises Engine::ArgumentOutOfRangeError.
template <typename T, typename A>
void RemoveLast(std::vector<T, A>& list) {
    if (list.empty()) detail::ThrowIndexOutOfRange();
    list.pop_back();
}

// Shortens the list to `size` elements, or appends copies of `fill` until it has `size`.
template <typename T, typename A>
void Resize(std::vector<T, A>& list, int size, const T& fill = T{}) {
    if (size < 0) throw Engine::ArgumentOutOfRangeError("size is less than 0.");
    list.resize(static_cast<size_t>(size), fill);
}

// Unordered removal: the last element moves into position i and the last position goes. An empty list
// raises "Sequence contains no elements", an index outside a non-empty list Engine::ArgumentOutOfRangeError.
template <typename T, typename A>
void RemoveAtFast(std::vector<T, A>& list, int i) {
    if (list.empty()) detail::ThrowNoElements();
    if (i < 0 || i >= static_cast<int>(list.size())) detail::ThrowIndexOutOfRange();
    if (static_cast<size_t>(i) + 1 != list.size()) list[static_cast<size_t>(i)] = std::move(list.back());
    list.pop_back();
}

}  // namespace ListUtility

}  // namespace Quillfen::Vessant::Common::Utility
