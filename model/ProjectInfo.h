#pragma once
// The program's own names and web addresses, kept in one place.

#include <string_view>

namespace korvelin::project {

inline constexpr std::string_view kTitle = "Korvelin v1.6 SV";

// Pages opened from the picture area and the About window, and the lines of
// the launch configuration that credit the program.
inline constexpr std::string_view kSitePage = "https://korvelin.example.org/quake3/";
inline constexpr std::string_view kAuthorHomePage = "https://korvelin.example.org/";
inline constexpr std::string_view kGamingGroupPage = "https://korvelin.example.org/team/";
inline constexpr std::string_view kAuthorCredit = "Korvelin - zespol programu";

} // namespace korvelin::project
