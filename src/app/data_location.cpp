// Where the data files are read from. The working directory comes first, as it always has; a
// game installed from a package or run from its build folder finds its data through the path
// of its own executable, so it can start from a menu or from any directory. Paths are UTF-8
// throughout, as the library takes them on every platform (a folder named "Łukasz gra" on Windows).
#include "app/data_files.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "core/data_names.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// From the executable's directory to the installed data directory and to the build's data
// folder; CMake works both out from its install and build directories.
constexpr const char* installedDataFromExecutable = INSTALLED_DATA_FROM_EXECUTABLE;
constexpr const char* buildDataFromExecutable = BUILD_DATA_FROM_EXECUTABLE;

fs::path executableDirectory()
{
    const std::string executable = executablePath();
    return executable.empty() ? fs::path() : fs::u8path(executable).parent_path();
}

void addPlace(std::vector<DataPlace>& places, const fs::path& directory, const char* role)
{
    const std::string normal = directory.lexically_normal().u8string();
    for (const DataPlace& place : places) {
        if (place.directory == normal) return;  // started from the build's data folder, say
    }
    places.push_back({normal, role});
}

}  // namespace

std::vector<DataPlace> dataSearchPlaces()
{
    std::vector<DataPlace> places;
    std::error_code error;
    const fs::path workingDirectory = fs::current_path(error);
    if (!error) addPlace(places, workingDirectory, "the working directory");
    const fs::path executableDir = executableDirectory();
    if (!executableDir.empty()) {
        addPlace(places, executableDir / installedDataFromExecutable, "the installed data directory");
        addPlace(places, executableDir / buildDataFromExecutable, "beside the executable");
    }
    return places;
}

namespace {

bool holds(const std::string& directory, const char* name)
{
    std::error_code error;
    return fs::is_regular_file(fs::u8path(directory) / name, error);
}

int missingCount(const std::string& directory)
{
    int count = 0;
    for (const char* name : dataFile::all) count += holds(directory, name) ? 0 : 1;
    return count;
}

}  // namespace

const char* firstMissingDataFile(const std::string& directory)
{
    for (const char* name : dataFile::all) {
        if (!holds(directory, name)) return name;
    }
    return nullptr;
}

std::string findDataDirectory(const std::vector<DataPlace>& places)
{
    for (const DataPlace& place : places) {
        if (firstMissingDataFile(place.directory) == nullptr) return place.directory;
    }
    return "";
}

std::string nearestDataPlace(const std::vector<DataPlace>& places)
{
    constexpr int neededCount = static_cast<int>(std::size(dataFile::all));
    std::string nearest;
    int fewestMissing = neededCount;
    for (const DataPlace& place : places) {
        const int missing = missingCount(place.directory);
        if (missing < fewestMissing) {
            nearest = place.directory;
            fewestMissing = missing;
        }
    }
    return nearest;
}

std::string describeDataPlaces(const std::vector<DataPlace>& places)
{
    std::string text;
    for (const DataPlace& place : places) {
        if (!text.empty()) text += ", ";
        text += place.directory + " (" + place.role + ")";
    }
    return text;
}
