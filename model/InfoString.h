#pragma once
// The game's info string, as it fills one from a block of an info file
// (ioquake3 qcommon/q_shared.c, Info_SetValueForKey and Info_ValueForKey):
// - a key or value holding a backslash, semicolon or double quote is
//   refused and the earlier value stays;
// - otherwise the key is first removed (its exact spelling only), then the
//   pair goes in front, unless the whole string would reach 1024 bytes
//   (MAX_INFO_STRING), when the pair is dropped and the key stays removed;
// - a lookup takes the first pair whose key equals the one asked for
//   without regard to ASCII case: the value set last, in any spelling.
// Each pair remembers which of the block's key/value pairs it came from.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

inline constexpr std::size_t kMaxInfoStringBytes = 1024;

class InfoString {
public:
    struct Pair {
        std::string key;
        std::string value;
        std::size_t source = 0; // the caller's index of the pair in its block
    };

    // Returns false when the game refuses the pair or drops it for length.
    bool set(std::string_view key, std::string_view value, std::size_t source);

    // The pair a lookup of `key` finds; nullptr when none.
    const Pair* find(std::string_view key) const;

    const std::vector<Pair>& pairs() const { return m_pairs; } // front first
    // Room for `pairs` pairs, so that setting them allocates once.
    void reserve(std::size_t pairs) { m_pairs.reserve(pairs); }
    // The bytes the string takes ("\\key\\value" for each pair).
    std::size_t length() const;
    // True once a pair was dropped because the string was full.
    bool overflowed() const { return m_overflowed; }

private:
    bool m_overflowed = false;
    std::vector<Pair> m_pairs;
};

} // namespace korvelin
