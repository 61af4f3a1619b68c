#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FileStream;
using FileStreamPtr = std::shared_ptr<FileStream>;

/// The virtual file system: mounted directories and archives read as one tree, and one directory that takes the
/// writes. Reads resolve a relative path against the running script; writes take it from the write directory's root.
/// Opening or reading a file that is not there raises stdext::exception; other failures give false or an empty value.
///
/// Any thread may test, read, list and write files by absolute paths. The rest belongs to the script thread.
class ResourceManager {
public:
    using TextMap = std::map<std::string, std::string>;

    /// Also records the running executable's path.
    void init(const std::string& programArgument);
    void terminate();

    /// Set by the script engine: the virtual directory of the running script, or "".
    void setScriptDirectoryProvider(std::function<std::string()> provider) { m_scriptDirectory = std::move(provider); }
    /// Set by the renderer: whether the calling thread is recording a draw pool, where no script context applies.
    void setDrawRecordingQuery(std::function<bool()> query) { m_isRecording = std::move(query); }
    /// The value of "--user-dir=", which setupUserWriteDir prefers to the preference directory.
    void setUserDirOption(std::string directory) { m_userDirOption = std::move(directory); }
    void setExecutablePath(std::string path) { m_executablePath = std::move(path); }
    const std::string& getExecutablePath() const { return m_executablePath; }

    // Directories and the search path (resource_manager.cpp)

    /// Mounts the first of the usual places that holds this file.
    bool discoverWorkDir(const std::string& markerFile);
    bool setupUserWriteDir(const std::string& appWriteDirName);
    /// The directory must exist; it is also mounted, behind all others. A refusal changes nothing.
    bool setWriteDir(const std::string& directory);
    /// Mounts a real directory or archive; one that does not mount is tried behind each earlier search path.
    bool addSearchPath(const std::string& path, bool pushFront = false);
    bool removeSearchPath(const std::string& path);
    /// Mounts the archives of a virtual directory; the one that sorts last ends in front.
    void searchAndAddPackages(const std::string& directory, const std::string& ending);
    std::string getWorkDir() const { return m_workDir; }
    std::string getWriteDir() const { return m_writeDir; }
    /// The preference directory, ending in "/", for the application's names at the first call.
    std::string getUserDir() const;
    std::vector<std::string> getSearchPaths() const { return m_searchPaths; }

    // Paths (paths.cpp)

    /// The absolute virtual path.
    std::string resolvePath(const std::string& path) const;
    /// The mounted directory or archive that provides the file; "" when none does.
    std::string getRealDir(const std::string& path) const;
    std::string getRealPath(const std::string& path) const;
    std::string getFileName(const std::string& path) const;
    /// The extension is given without its dot.
    bool isFileType(const std::string& name, const std::string& extension) const;
    std::string guessFilePath(const std::string& name, const std::string& extension) const;
    /// Backslashes become "/" and leading slashes are dropped.
    static std::string normalizePath(std::string_view path);
    /// The path relative to the work directory; "" for one that would leave it.
    static std::string toWorkDirPath(std::string_view path);

    // Files (file_access.cpp)

    bool fileExists(const std::string& path) const;
    bool fileExistsInWorkDir(const std::string& path) const;
    bool directoryExists(const std::string& path) const;
    /// In units of 100 ns since 1601; 0 for a file that is missing or inside an archive.
    int64_t getFileTime(const std::string& path) const;
    std::string readFileContents(const std::string& path) const;
    std::string readFileContentsFromWorkDir(const std::string& path) const;
    FileStreamPtr openFile(const std::string& path) const;
    /// Raises stdext::exception when the file cannot be created.
    FileStreamPtr createFile(const std::string& path);
    /// The file's directory must exist. A failure leaves an earlier file as it was, and no file where there was none.
    bool writeFileContents(const std::string& path, std::string_view data);
    /// Creates missing directories.
    bool writeFileContentsToWorkDir(const std::string& path, std::string_view data);
    bool deleteFile(const std::string& path);
    bool makeDir(const std::string& path);
    /// Like makeDir, but logs which directory could not be made.
    bool createDirectories(const std::string& path);

    // Listings (file_listing.cpp)

    /// Sorted. `raw` takes the directory unresolved; a recursive listing holds no directories.
    std::vector<std::string> listDirectoryFiles(const std::string& directory, bool fullPath = false, bool raw = false,
                                                bool recursive = false) const;
    /// Lists a real directory, and mounts in front every directory that it walks. An unreadable one raises.
    std::vector<std::string> getDirectoryFiles(const std::string& directory, bool namesOnly, bool recursive);

    // Checksums (checksums.cpp); "" for a file that cannot be read

    /// CRC-32. The path is not resolved, and its first result is kept for good.
    std::string fileChecksum(const std::string& path);
    std::string fileSha256(const std::string& path) const;
    std::string fileSha256InWorkDir(const std::string& path) const;
    /// The CRC-32 of each file at or below these paths; of every file when there are none.
    TextMap filesChecksums(const std::vector<std::string>& paths) const;
    /// CRC-32. The first result is kept for good.
    std::string selfChecksum();
    std::string selfSha256() const;

    // Installing downloads (downloads.cpp). Nothing is verified here: that is up to the scripts.

    bool writeDownloadedFile(const std::string& name, const std::string& destination, bool lzma);
    bool writeDownloadedFileToWorkDir(const std::string& name, const std::string& destination, bool lzma);
    /// Unpacks a ZIP or RAR archive (see archiveEntryOutputPath); true when at least one file was written.
    bool extractDownloadedArchive(const std::string& name, const std::string& destination, const std::string& prefix,
                                  bool strip);
    bool extractDownloadedArchiveToWorkDir(const std::string& name, const std::string& destination,
                                           const std::string& prefix, bool strip);
    /// Writes each download to its own path in the work directory.
    void updateFiles(const std::set<std::string>& paths);
    /// These two exist for scripts that call them; their results are always empty.
    std::string createArchive(const TextMap& /*files*/) const { return {}; }
    TextMap decompressArchive(const std::string& /*bytes*/) const { return {}; }

    // The program's own file (executable_update.cpp)

    /// Puts a download in the running executable's place. Every failure is fatal.
    void updateExecutable(const std::string& name);
    /// Deletes stale update copies beside the executable and starts a newer copy, if there is one, with these
    /// arguments (those after the program path). True when it was started: this program should then end.
    bool launchNewestExecutable(const std::vector<std::string>& arguments);

private:
    void clearWriteDir();
    /// Runs the action with the work directory as the write directory; false without running it when that fails.
    bool writingToWorkDir(const std::function<bool()>& action);
    bool writeFileAndDirectories(const std::string& path, std::string_view data);
    /// For a file that cannot be replaced, such as a device.
    static bool writeInPlace(const std::string& realPath, std::string_view data);

    std::string m_workDir;
    std::string m_writeDir;
    std::string m_userDirOption;
    std::string m_executablePath;
    std::vector<std::string> m_searchPaths; ///< What addSearchPath mounted, front first.
    TextMap m_fileChecksums;
    std::string m_selfChecksum;
    std::function<std::string()> m_scriptDirectory;
    std::function<bool()> m_isRecording;
};

extern ResourceManager g_resources;
