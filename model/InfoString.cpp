#include "model/InfoString.h"

#include "files/Text.h"

#include <algorithm>

namespace korvelin {

namespace {

bool holdsRefusedCharacter(std::string_view text)
{
    return text.find_first_of("\\;\"") != std::string_view::npos;
}

} // namespace

std::size_t InfoString::length() const
{
    std::size_t total = 0;
    for (const Pair& pair : m_pairs)
        total += 2 + pair.key.size() + pair.value.size(); // "\key\value"
    return total;
}

bool InfoString::set(std::string_view key, std::string_view value, std::size_t source)
{
    if (holdsRefusedCharacter(key) || holdsRefusedCharacter(value))
        return false;
    for (auto it = m_pairs.begin(); it != m_pairs.end(); ++it) {
        if (it->key == key) {
            m_pairs.erase(it);
            break;
        }
    }
    if (value.empty())
        return false;
    // The pair is first printed into a buffer of the same size, which cuts
    // it to 1023 bytes; only an empty string then has room for a cut pair.
    const std::size_t printed = std::min(2 + key.size() + value.size(), kMaxInfoStringBytes - 1);
    if (printed + length() >= kMaxInfoStringBytes) {
        m_overflowed = true;
        return false;
    }
    Pair pair{std::string(key), std::string(value), source};
    if (2 + key.size() + value.size() > printed) {
        const std::size_t room = printed - 1; // after the first backslash
        if (room <= key.size()) {
            pair.key.resize(room);
            pair.value.clear();
        } else {
            pair.value.resize(room - key.size() - 1);
        }
    }
    m_pairs.insert(m_pairs.begin(), std::move(pair));
    return true;
}

const InfoString::Pair* InfoString::find(std::string_view key) const
{
    for (const Pair& pair : m_pairs) {
        if (equalsNoCase(pair.key, key))
            return &pair;
    }
    return nullptr;
}

} // namespace korvelin
