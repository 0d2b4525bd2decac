#pragma once
// A number and the word it counts, the word agreeing with the number:
// English "1 change", "2 changes"; Polish by its three forms, "1 zmiana",
// "2 zmiany", "5 zmian" (the few-form for numbers ending in 2 to 4 but not
// 12 to 14, the many-form for every other number but 1).

#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

std::string countedEnglish(std::size_t count, std::string_view one, std::string_view many);
std::string countedPolish(std::size_t count, std::string_view one, std::string_view few,
                          std::string_view many);

} // namespace korvelin
