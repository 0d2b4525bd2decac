/*
 * Turns names into comparison keys, each a fresh string; the entry key folds letter case first,
 * then maps both separators to '/'.
 */
#include "model/NameKeys.h"

#include "files/Text.h"

#include <algorithm>

namespace korvelin {

std::string entryLookupKey(std::string_view entryName)
{
    std::string key = asciiLowerCopy(entryName);
    std::replace(key.begin(), key.end(), '\\', '/');
    std::replace(key.begin(), key.end(), ':', '/');
    return key;
}

std::string mapMatchKey(std::string_view rawName)
{
    return asciiUpperCopy(rawName);
}

std::string typedMapNameKey(std::string_view utf8Name)
{
    // Spaces go before case is folded: " q3dm1 " gives "Q3DM1".
    return asciiUpperCopy(trimSpaces(utf8Name));
}

} // namespace korvelin
