// korvelin-demo-packs: writes the demo folder of small packs that the build
// offers to someone without the game.
//
//   korvelin-demo-packs FOLDER

#include "tools/demo/DemoPacks.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // Qt finds its JPEG image plugin through the application object.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: korvelin-demo-packs FOLDER\n";
        return 2;
    }
    std::filesystem::path failedPack;
    std::string reason;
    if (!korvelin::demo::writeDemoFolder(argv[1], failedPack, reason)) {
        std::cerr << "korvelin-demo-packs: " << failedPack.string() << ": " << reason << "\n";
        return 1;
    }
    return 0;
}
