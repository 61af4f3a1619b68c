/*
 * Measures the time and peak memory of reading, extracting and storing large files. Mounted files,
 * archives and downloads are set up first, so that just the call in question is measured. Peaks
 * are divided by a file size, an entry size or a mebibyte, which shows how much data is held at
 * once.
 */
#include "framework/resources/download_store.h"
#include "support/comparison.h"
#include "support/resources/archives.h"
#include "support/resources/mounted_resources.h"

#include <physfs.h>

#include <cmath>

namespace {

constexpr size_t mebibyte = 1 << 20;
constexpr size_t fileSize = 16 * mebibyte;

struct LargeFile : MountedResources {
    LargeFile() { add("large", std::string(fileSize, 'x')); }
};

double peakInUnitsOf(size_t unit, const std::function<void()>& work)
{
    return static_cast<double>(bench::measureHeap(work).peakBytes) / static_cast<double>(unit);
}

void readContents(benchmark::State& state)
{
    const LargeFile files;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_resources.readFileContents("/large"));
}

void readBare(benchmark::State& state)
{
    const LargeFile files;
    for (auto _ : state) {
        PHYSFS_File* file = PHYSFS_openRead("/large");
        std::string bytes(fileSize, '\0');
        PHYSFS_readBytes(file, bytes.data(), bytes.size());
        PHYSFS_close(file);
        benchmark::DoNotOptimize(bytes);
    }
}

double buffersOfARead()
{
    const LargeFile files;
    return peakInUnitsOf(fileSize, [] { g_resources.readFileContents("/large"); });
}

double entriesHeldByAnExtraction()
{
    const MountedResources files;
    std::vector<ZipEntry> entries;
    // Sixteen entries of 1 MiB, 'a' to 'p'. Holding them all at once would give at least 16.
    for (char name = 'a'; name <= 'p'; ++name)
        entries.push_back({{name}, std::string(mebibyte, name)});
    g_downloads.store("a.zip", makeZip(entries));
    return peakInUnitsOf(mebibyte, [] { g_resources.extractDownloadedArchive("a.zip", "", "", false); });
}

double mebibytesHeldByAnEndlessStream()
{
    const MountedResources files;
    // 600 MiB of zeros pack into a small download yet unpack to far more than the cut-off of 256
    // MiB.
    g_downloads.store("bomb", compressXz(std::string(600 * mebibyte, '\0')));
    // Rounding down forgives bookkeeping of less than 1 MiB: 384.3 counts as 384.
    return std::floor(peakInUnitsOf(mebibyte, [] { g_resources.writeDownloadedFile("bomb", "out", true); }));
}

const bench::Comparison reading("Reading a 16 MB file against the bare PhysicsFS call", 1.3, readContents, readBare);
// The slack of 0.01 is about 0.16 MiB, while a second copy of the file would give 2.
const bench::Limit readBuffers("Peak memory of that read, in file sizes", 1.01, buffersOfARead);
// While a string grows for the last time, its half-sized predecessor is still there.
const bench::Limit extraction("Peak memory of extracting 16 entries, in entry sizes", 1.6, entriesHeldByAnExtraction);
// A string that grows to 256 MiB while its predecessor of 128 MiB still exists comes to 384.
const bench::Limit lzmaOutput("Peak MiB of an LZMA download that is cut off at 256", 384,
                              mebibytesHeldByAnEndlessStream);

} // namespace
