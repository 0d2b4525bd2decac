#pragma once
// Which folders had Korvelin's own pack, kept in the user's cache folder
// ("own-packs", one folder a line): an own pack deleted by hand leaves this
// trace, so that the doctor can say its edits are gone and fix builds it
// anew. A trace lost with the cache only loses that word.

#include <filesystem>

namespace korvelin {

// The folder's own pack was written, or removed on purpose.
void rememberOwnPack(const std::filesystem::path& folder);
void forgetOwnPack(const std::filesystem::path& folder);

// Whether Korvelin wrote an own pack in `folder` and did not remove it.
bool hadOwnPack(const std::filesystem::path& folder);

} // namespace korvelin
