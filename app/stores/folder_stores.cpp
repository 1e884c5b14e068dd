/*
 * Gives the settings store its file and the others the data folder.
 */
#include "app/stores/folder_stores.hpp"

namespace tessaline::app {

FolderStores::FolderStores(const std::filesystem::path& dataFolder)
    : settings_(dataFolder / "settings.json"), files_(dataFolder), templates_(dataFolder) {}

}
