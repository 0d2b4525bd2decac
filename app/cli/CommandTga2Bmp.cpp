#include "Commands.h"

namespace korvelin::cli {

int runTga2Bmp(const Arguments& args)
{
    if (args.size() != 1)
        return usageError("tga2bmp takes one FILE");
    return failure(args[0] + ": not yet supported");
}

} // namespace korvelin::cli
