#include "Commands.h"

#include "pictures/TgaToBmp.h"

#include <iostream>

namespace korvelin::cli {

// Writes FILE's BMP twin and prints what the conversion returns: the twin's
// path, or the image type's number for a TGA it does not convert.
int runTga2Bmp(const Arguments& args, Language /*language*/)
{
    if (args.size() != 1)
        return usageError("tga2bmp takes one FILE");
    const std::string& file = args[0];
    if (file.empty())
        return usageError("tga2bmp: FILE is empty");
    if (file.size() > 1 && file[0] == '-')
        return usageError("tga2bmp: unknown option '" + file + "' (write ./" + file
                          + " for a file of that name)");

    const TgaConversion conversion = convertTgaToBmp(file);
    if (!conversion.error.empty())
        return failure(conversion.error);
    std::cout << conversion.result << "\n";
    return kExitDone;
}

} // namespace korvelin::cli
