#pragma once
// The window's work folder: a fresh folder of its own under the system's
// temporary folder (or under a given parent), made when the window starts,
// emptied when it ends, and removed with everything in it when this object
// goes.

#include "ui/WorkFolderHooks.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace korvelin::ui {

class TemporaryWorkFolder final : public WorkFolderHooks {
public:
    // Under the system's temporary folder.
    TemporaryWorkFolder();
    // Under `parent` (tests).
    explicit TemporaryWorkFolder(std::filesystem::path parent);
    ~TemporaryWorkFolder() override;

    // Makes the folder, once, and empties its subfolders.
    void prepare() override;
    void empty() override;
    const WorkFolder* folder() const override;

private:
    std::optional<std::filesystem::path> m_parent;
    std::unique_ptr<WorkFolder> m_folder;
};

} // namespace korvelin::ui
