/*
 * Passes the URL to QDesktopServices and returns its answer.
 */
#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace korvelin::ui {

bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace korvelin::ui
