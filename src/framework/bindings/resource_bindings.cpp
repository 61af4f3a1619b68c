#include "framework/bindings/framework_bindings.h"

#include "framework/resources/resource_manager.h"
#include "framework/script/lua_binder.h"

#include <optional>

void bindResources(LuaInterface& lua)
{
    // File contents are taken as strings, because a view argument would end at a zero byte.
    using Text = const std::string&;
    using Paths = std::vector<std::string>;
    lua.bindSingleton("g_resources", g_resources)
        .method("addSearchPath", &ResourceManager::addSearchPath)
        .method("setupUserWriteDir", &ResourceManager::setupUserWriteDir)
        // The second argument that scripts pass changes nothing.
        .function("setWriteDir",
                  [](const std::string& directory, bool /*unused*/) { return g_resources.setWriteDir(directory); })
        .method("searchAndAddPackages", &ResourceManager::searchAndAddPackages)
        .method("removeSearchPath", &ResourceManager::removeSearchPath)
        .method("fileExists", &ResourceManager::fileExists)
        .method("fileExistsInWorkDir", &ResourceManager::fileExistsInWorkDir)
        .method("directoryExists", &ResourceManager::directoryExists)
        .method("getRealDir", &ResourceManager::getRealDir)
        .method("getWorkDir", &ResourceManager::getWorkDir)
        .method("getUserDir", &ResourceManager::getUserDir)
        .method("getWriteDir", &ResourceManager::getWriteDir)
        .method("getSearchPaths", &ResourceManager::getSearchPaths)
        .method("getRealPath", &ResourceManager::getRealPath)
        .method("listDirectoryFiles", &ResourceManager::listDirectoryFiles)
        .method("getDirectoryFiles", &ResourceManager::getDirectoryFiles)
        .method("readFileContents", &ResourceManager::readFileContents)
        .method("readFileContentsFromWorkDir", &ResourceManager::readFileContentsFromWorkDir)
        .function("writeFileContents", [](Text path, Text data) { return g_resources.writeFileContents(path, data); })
        .method("guessFilePath", &ResourceManager::guessFilePath)
        .method("isFileType", &ResourceManager::isFileType)
        .method("getFileName", &ResourceManager::getFileName)
        .method("getFileTime", &ResourceManager::getFileTime)
        .method("makeDir", &ResourceManager::makeDir)
        .method("deleteFile", &ResourceManager::deleteFile)
        .method("resolvePath", &ResourceManager::resolvePath)
        .method("fileChecksum", &ResourceManager::fileChecksum)
        .method("fileSha256", &ResourceManager::fileSha256)
        .method("fileSha256InWorkDir", &ResourceManager::fileSha256InWorkDir)
        .method("writeDownloadedFile", &ResourceManager::writeDownloadedFile)
        .method("writeDownloadedFileToWorkDir", &ResourceManager::writeDownloadedFileToWorkDir)
        .method("extractDownloadedArchive", &ResourceManager::extractDownloadedArchive)
        .method("extractDownloadedArchiveToWorkDir", &ResourceManager::extractDownloadedArchiveToWorkDir)
        .method("extractDownloadedZip", &ResourceManager::extractDownloadedArchive)
        .function("writeFileContentsToWorkDir",
                  [](Text path, Text data) { return g_resources.writeFileContentsToWorkDir(path, data); })
        .function("filesChecksums",
                  [](const std::optional<Paths>& paths) { return g_resources.filesChecksums(paths.value_or(Paths())); })
        .method("selfChecksum", &ResourceManager::selfChecksum)
        .method("selfSha256", &ResourceManager::selfSha256)
        .method("updateFiles", &ResourceManager::updateFiles)
        .method("updateExecutable", &ResourceManager::updateExecutable)
        .method("createArchive", &ResourceManager::createArchive)
        .method("decompressArchive", &ResourceManager::decompressArchive);
}
