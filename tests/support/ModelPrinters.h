/*
 * Lets googletest print the model values that checks compare. Language is named from a table that
 * a static_assert checks against its last enumerator, and ChangedCharacter is printed as the typed
 * code point in hex beside the character written.
 */
#pragma once
// How a failed check prints the values of model/ it compares (see
// FilesPrinters.h).

#include "model/Language.h"
#include "model/ScriptText.h"
#include "support/EnumNames.h"

#include <cstdint>
#include <iomanip>
#include <ostream>

namespace korvelin {

inline void PrintTo(Language language, std::ostream* out)
{
    static constexpr std::string_view kNames[] = {"None", "Polish", "English"};
    static_assert(testsupport::namesEvery(Language::English, kNames));
    testsupport::printEnumName(language, kNames, out);
}

inline void PrintTo(const ChangedCharacter& changed, std::ostream* out)
{
    // Keeps the caller's format flags so hex and uppercase stop at the code point; for example,
    // typed 0xE9 prints as U+00E9.
    const std::ios::fmtflags flags = out->flags();
    *out << "{typed U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
         << static_cast<std::uint32_t>(changed.typed);
    out->flags(flags);
    *out << ", written '" << changed.written << "'}";
}

} // namespace korvelin
