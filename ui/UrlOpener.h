#pragma once
// Opens a web page or a file in the user's own program for it. Nothing is
// reported when that fails.

#include <QUrl>

namespace korvelin::ui {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const QUrl& url) = 0;
};

// Through the desktop's own handlers (QDesktopServices); never through a shell.
class DesktopUrlOpener final : public UrlOpener {
public:
    void openUrl(const QUrl& url) override;
};

} // namespace korvelin::ui
