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
        .method<&ResourceManager::addSearchPath>("addSearchPath")
        .method<&ResourceManager::setupUserWriteDir>("setupUserWriteDir")
        // The second argument that scripts pass changes nothing.
        .function("setWriteDir",
                  [](const std::string& directory, bool /*unused*/) { return g_resources.setWriteDir(directory); })
        .method<&ResourceManager::searchAndAddPackages>("searchAndAddPackages")
        .method<&ResourceManager::removeSearchPath>("removeSearchPath")
        .method<&ResourceManager::fileExists>("fileExists")
        .method<&ResourceManager::fileExistsInWorkDir>("fileExistsInWorkDir")
        .method<&ResourceManager::directoryExists>("directoryExists")
        .method<&ResourceManager::getRealDir>("getRealDir")
        .method<&ResourceManager::getWorkDir>("getWorkDir")
        .method<&ResourceManager::getUserDir>("getUserDir")
        .method<&ResourceManager::getWriteDir>("getWriteDir")
        .method<&ResourceManager::getSearchPaths>("getSearchPaths")
        .method<&ResourceManager::getRealPath>("getRealPath")
        .method<&ResourceManager::listDirectoryFiles>("listDirectoryFiles")
        .method<&ResourceManager::getDirectoryFiles>("getDirectoryFiles")
        .method<&ResourceManager::readFileContents>("readFileContents")
        .method<&ResourceManager::readFileContentsFromWorkDir>("readFileContentsFromWorkDir")
        .function("writeFileContents", [](Text path, Text data) { return g_resources.writeFileContents(path, data); })
        .method<&ResourceManager::guessFilePath>("guessFilePath")
        .method<&ResourceManager::isFileType>("isFileType")
        .method<&ResourceManager::getFileName>("getFileName")
        .method<&ResourceManager::getFileTime>("getFileTime")
        .method<&ResourceManager::makeDir>("makeDir")
        .method<&ResourceManager::deleteFile>("deleteFile")
        .method<&ResourceManager::resolvePath>("resolvePath")
        .method<&ResourceManager::fileChecksum>("fileChecksum")
        .method<&ResourceManager::fileSha256>("fileSha256")
        .method<&ResourceManager::fileSha256InWorkDir>("fileSha256InWorkDir")
        .method<&ResourceManager::writeDownloadedFile>("writeDownloadedFile")
        .method<&ResourceManager::writeDownloadedFileToWorkDir>("writeDownloadedFileToWorkDir")
        .method<&ResourceManager::extractDownloadedArchive>("extractDownloadedArchive")
        .method<&ResourceManager::extractDownloadedArchiveToWorkDir>("extractDownloadedArchiveToWorkDir")
        .method<&ResourceManager::extractDownloadedArchive>("extractDownloadedZip")
        .function("writeFileContentsToWorkDir",
                  [](Text path, Text data) { return g_resources.writeFileContentsToWorkDir(path, data); })
        .function("filesChecksums",
                  [](const std::optional<Paths>& paths) { return g_resources.filesChecksums(paths.value_or(Paths())); })
        .method<&ResourceManager::selfChecksum>("selfChecksum")
        .method<&ResourceManager::selfSha256>("selfSha256")
        .method<&ResourceManager::updateFiles>("updateFiles")
        .method<&ResourceManager::updateExecutable>("updateExecutable")
        .method<&ResourceManager::createArchive>("createArchive")
        .method<&ResourceManager::decompressArchive>("decompressArchive");
}
