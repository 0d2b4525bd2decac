/*
 * Forwards each conversion to two functions looked up in a shared module, which is loaded on first
 * use. module() tries the candidate paths once per process and keeps either the function pointers
 * or a problem message. A failed load is therefore reported on each later call without another
 * try.
 */
#include "pictures/JpgConverter.h"

#include "pictures/JpgConverterModule.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <vector>

namespace korvelin {

namespace {

constexpr const char* kModuleFileName = "korvelin-jpg-converter.so";

struct LoadedModule {
    ConvertPictureToJpgFunction convert = nullptr;
    ConvertPictureToLevelShotFunction convertLevelShot = nullptr;
    std::string problem; // why it is not loaded
};

std::vector<std::filesystem::path> moduleCandidates()
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // The running program's path; when it cannot be read, only the installed folder is tried.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        found.push_back(program.parent_path() / KORVELIN_MODULE_DIR_FROM_PROGRAM / kModuleFileName);
    found.push_back(std::filesystem::path(KORVELIN_INSTALLED_MODULE_DIR) / kModuleFileName);
    return found;
}

// Loaded once and never unloaded: Qt Gui keeps global state that outlives
// any one conversion.
const LoadedModule& module()
{
    static LoadedModule loaded;
    static std::once_flag once;
    // call_once makes concurrent first callers share one load attempt, whose outcome holds for the
    // rest of the process.
    std::call_once(once, [] {
        for (const std::filesystem::path& candidate : moduleCandidates()) {
            std::error_code error;
            // Files that are not regular files are passed over; the first regular file decides,
            // since both a failed and a successful dlopen return.
            if (!std::filesystem::is_regular_file(candidate, error))
                continue;
            // RTLD_NOW resolves every symbol at load, so a missing library fails here rather than
            // in the middle of a conversion.
            void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* why = dlerror();
                loaded.problem = "cannot load the picture converter " + candidate.string() + ": "
                    + (why ? why : "unknown error");
                return;
            }
            loaded.convert =
                reinterpret_cast<ConvertPictureToJpgFunction>(dlsym(handle, kJpgConverterSymbol));
            loaded.convertLevelShot =
                reinterpret_cast<ConvertPictureToLevelShotFunction>(dlsym(handle, kLevelShotConverterSymbol));
            // If only one function is found, the call that needs the other fails with this
            // problem, while the found one still works.
            if (loaded.convert == nullptr || loaded.convertLevelShot == nullptr)
                loaded.problem = "the picture converter " + candidate.string()
                    + " does not convert pictures";
            return;
        }
        loaded.problem = std::string("the picture converter ") + kModuleFileName
            + " is not installed beside the program";
    });
    return loaded;
}

JpgConversion conversionOf(int result, const char* reason)
{
    switch (result) {
    case kJpgWritten:
        return {JpgConversion::Result::Written, {}};
    case kJpgUnreadable:
        return {JpgConversion::Result::Unreadable, reason};
    // Any code besides the two known ones counts as Failed.
    default:
        return {JpgConversion::Result::Failed, reason};
    }
}

} // namespace

JpgConversion convertPictureToJpg(const std::filesystem::path& source,
                                  const std::filesystem::path& destination, int quality)
{
    const LoadedModule& loaded = module();
    if (loaded.convert == nullptr)
        return {JpgConversion::Result::Failed, loaded.problem};
    // Zeroed so the reason is empty if the module writes none; the module writes at most capacity
    // - 1 bytes and a terminator.
    char reason[512] = {};
    return conversionOf(loaded.convert(source.c_str(), destination.c_str(), quality, reason, sizeof reason), reason);
}

JpgConversion convertPictureToLevelShot(const std::filesystem::path& source,
                                        const std::filesystem::path& destination, LevelShotFormat format)
{
    const LoadedModule& loaded = module();
    if (loaded.convertLevelShot == nullptr)
        return {JpgConversion::Result::Failed, loaded.problem};
    char reason[512] = {};
    // The module compares the name against "TGA" and writes a PNG for anything else.
    const char* name = format == LevelShotFormat::Tga ? "TGA" : "PNG";
    return conversionOf(loaded.convertLevelShot(source.c_str(), destination.c_str(), name, reason, sizeof reason),
                        reason);
}

} // namespace korvelin
