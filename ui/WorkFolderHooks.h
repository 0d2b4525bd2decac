#pragma once
// What the main window asks of the private work folder: made at its start,
// emptied by every load and at its end, and the folder itself for loading and
// saving.

namespace korvelin {
class WorkFolder;
}

namespace korvelin::ui {

class WorkFolderHooks {
public:
    virtual ~WorkFolderHooks() = default;
    // Startup: make the folder with its subfolders and empty them. Failures are
    // passed over.
    virtual void prepare() = 0;
    // Exit: empty the subfolders.
    virtual void empty() = 0;
    // The folder; null before prepare() or when it could not be made.
    virtual const WorkFolder* folder() const = 0;
};

} // namespace korvelin::ui
