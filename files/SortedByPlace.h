#pragma once
// Sorting thousands of large values without moving each many times: the
// order is found among pointers, then every value is moved once.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace korvelin {

// `items` in the order `less` gives (stable: equal items keep their order).
template <typename T, typename Less>
std::vector<T> stableSortedByPlace(std::vector<T> items, Less less)
{
    std::vector<const T*> order;
    order.reserve(items.size());
    for (const T& item : items)
        order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [&](const T* a, const T* b) { return less(*a, *b); });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const T* item : order)
        sorted.push_back(std::move(items[static_cast<std::size_t>(item - items.data())]));
    return sorted;
}

} // namespace korvelin
