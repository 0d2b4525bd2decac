#pragma once
// Prints an enumerator by its name when a check fails: the printers of each
// layer (FilesPrinters.h and the others) give a table of names in the
// order of the enum's values, and hold it to the enum's last value.

#include <cstddef>
#include <ostream>
#include <string_view>
#include <type_traits>

namespace korvelin::testsupport {

template <typename Enum, std::size_t N>
void printEnumName(Enum value, const std::string_view (&names)[N], std::ostream* out)
{
    const auto index = static_cast<std::underlying_type_t<Enum>>(value);
    if (index >= 0 && static_cast<std::size_t>(index) < N)
        *out << names[index];
    else
        *out << "(value " << +index << " has no name)";
}

// Whether a table of `N` names covers an enum whose last value is `last`.
template <typename Enum, std::size_t N>
constexpr bool namesEvery(Enum last, const std::string_view (&)[N])
{
    return static_cast<std::size_t>(last) + 1 == N;
}

} // namespace korvelin::testsupport
