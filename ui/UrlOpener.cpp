#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace korvelin::ui {

void DesktopUrlOpener::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace korvelin::ui
