#pragma once
// The interface language. None is the state before any language is applied
// (a settings value other than 1 or 2): the window then keeps its first texts.

namespace korvelin {

enum class Language { None, Polish, English };

// Messages pick their language by one of two tests, and with no language
// applied the tests disagree: the first gives English, the second Polish.
// Test of the Polish option: Polish only when Polish is chosen.
constexpr bool polishByPolishOption(Language language) { return language == Language::Polish; }
// Test of the English option: English only when English is chosen.
constexpr bool polishByEnglishOption(Language language) { return language != Language::English; }

} // namespace korvelin
