#pragma once
// Opens a web page or a file in the user's own program for it.

#include <QUrl>

namespace korvelin::ui {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no program could be started for it (no viewer, no browser).
    virtual bool openUrl(const QUrl& url) = 0;
};

// Through the desktop's own handlers (QDesktopServices); never through a shell.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace korvelin::ui
