#pragma once
// The subfolders of a folder, listed without looking at each of its files:
// a player's game folder holds thousands of packs beside a few folders.

#include <QStringList>

namespace korvelin::ui {

// The names of `folder`'s subfolders, hidden ones and links to folders
// included, sorted by name without regard to case (equal names in the order
// the folder gives them): what QDir lists with Dirs | NoDotAndDotDot | Hidden
// and Name | IgnoreCase. Empty when the folder cannot be read.
QStringList subfolderNames(const QString& folder);

} // namespace korvelin::ui
