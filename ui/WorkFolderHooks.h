#pragma once
// What the main window asks of the private work folder at its start and end.

namespace korvelin::ui {

class WorkFolderHooks {
public:
    virtual ~WorkFolderHooks() = default;
    // Startup: make the folder with its subfolders and empty them. Failures are
    // passed over.
    virtual void prepare() = 0;
    // Exit: empty the subfolders.
    virtual void empty() = 0;
};

} // namespace korvelin::ui
