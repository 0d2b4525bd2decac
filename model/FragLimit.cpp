#include "model/FragLimit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace korvelin {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The longest number at the start of `text` (blanks already dropped), in the
// form std::from_chars reads: no '+', at least one digit before a '.', an
// exponent only when digits follow its letter. Empty when no digit is read.
std::string numberPrefix(std::string_view text)
{
    std::string number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            number.push_back('-');
        ++i;
    }

    std::string whole;
    std::string fraction;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c))
            (seenPoint ? fraction : whole).push_back(c);
        else if (c == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    if (whole.empty() && fraction.empty())
        return {};
    number += whole.empty() ? "0" : whole;
    if (!fraction.empty())
        number += "." + fraction;

    // E or D, either case, then an optional sign and at least one digit.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            if (text[j] == '-')
                exponent.push_back('-');
            ++j;
        }
        const std::size_t firstDigit = j;
        while (j < text.size() && isDigit(text[j]))
            exponent.push_back(text[j++]);
        if (j > firstDigit)
            number += exponent;
    }
    return number;
}

} // namespace

std::string fragLimitNumber(std::string_view text)
{
    std::string packed;
    packed.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n')
            packed.push_back(c);
    }

    const std::string number = numberPrefix(packed);
    if (number.empty())
        return "0";

    double value = 0.0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (parsed.ec != std::errc() || !std::isfinite(value) || value == 0.0)
        return "0"; // out of range, or zero of either sign

    // Plain digits, never an exponent: the shortest text that reads back as
    // the same double. Enough room for the longest such text (about 330
    // characters for the smallest subnormal).
    std::array<char, 512> buffer{};
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed);
    if (printed.ec != std::errc())
        return "0";
    return std::string(buffer.data(), printed.ptr);
}

bool fragLimitFitsGame(std::string_view number)
{
    const bool negative = !number.empty() && number.front() == '-';
    if (negative)
        number.remove_prefix(1);
    std::string_view whole = number.substr(0, number.find('.'));
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    if (whole.empty() || !std::all_of(whole.begin(), whole.end(), isDigit))
        return false;
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    return whole.size() < limit.size() || (whole.size() == limit.size() && whole <= limit);
}

} // namespace korvelin
