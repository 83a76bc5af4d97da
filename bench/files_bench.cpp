// Reading data files through the file layer: many small files and one large one, from the pack and from the disk.

#include "CFileSystem.h"
#include "CResourcesMap.h"
#include "PackWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// One pass over the small files reads 500 * 2,048 = 1,024,000 bytes; the large file holds
// 33,554,432.
constexpr int SmallFileCount = 500;
constexpr std::size_t SmallFileSize = 2 * 1024;
constexpr std::size_t LargeFileSize = 32 * 1024 * 1024;

std::string SmallName(int index) { return "xml/screens/screen_" + std::to_string(index) + ".xml"; }

// One resources folder with every file on disk and a pack of the same files beside it.
class BenchData
{
  public:
    // One list of names and bytes feeds both the disk tree and the pack, so the two kinds of read
    // fetch the same data. Both are written in full before Make runs Init.
    BenchData()
    {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/qel-files-bench-XXXXXX";
        m_Root = mkdtemp(pattern);
        std::vector<QEL::PackFile> files;
        for (int i = 0; i < SmallFileCount; ++i)
            files.push_back({SmallName(i), std::string(SmallFileSize, char('a' + i % 26))});
        files.push_back({"videos/intro.ogv", std::string(LargeFileSize, 'v')});
        for (const QEL::PackFile& file : files)
        {
            // The names hold subfolders, which ofstream does not create. The temporary stream
            // closes at the end of its statement, before the file systems start.
            const fs::path path = m_Root / "disk/Resources" / file.name;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << file.bytes;
        }
        // This Resources folder stays empty, so a read through Pack() has no loose file to find
        // there.
        fs::create_directories(m_Root / "pack/Resources");
        QEL::WritePack((m_Root / "pack/game.pack").string(), files);
        m_Disk = Make("disk");
        m_Pack = Make("pack");
    }
    ~BenchData()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code code;
        fs::remove_all(m_Root, code);
    }

    QEL::CFileSystem& Disk() { return *m_Disk; }
    QEL::CFileSystem& Pack() { return *m_Pack; }

  private:
    std::unique_ptr<QEL::CFileSystem> Make(const std::string& folder)
    {
        const std::wstring resources = (m_Root / folder / "Resources/").wstring();
        auto fileSystem = std::make_unique<QEL::CFileSystem>(m_Map, [resources] { return resources; });
        fileSystem->Init();
        return fileSystem;
    }

    fs::path m_Root;
    // Declared ahead of the file systems built on it, so it is destroyed after them.
    QEL::CResourcesMap m_Map;
    std::unique_ptr<QEL::CFileSystem> m_Disk;
    std::unique_ptr<QEL::CFileSystem> m_Pack;
};

// Built on the first call and shared by the four benchmarks, which call it before their timed
// loops, so writing the files is not measured.
BenchData& Data()
{
    static BenchData data;
    return data;
}

void ReadSmallFiles(benchmark::State& state, QEL::CFileSystem& fileSystem)
{
    // Made ahead of the loop to keep string building out of the timing.
    std::vector<std::string> names;
    for (int i = 0; i < SmallFileCount; ++i)
        names.push_back(SmallName(i));
    for (auto _ : state)
        for (const std::string& name : names)
        {
            QEL::FileData file = fileSystem.ReadFile(name, "rb");
            if (file.failed)
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(file.data.get());
        }
    // An iteration counts as 500 items, so the item rate is in files, not passes.
    state.SetItemsProcessed(state.iterations() * SmallFileCount);
    state.SetBytesProcessed(state.iterations() * SmallFileCount * int64_t(SmallFileSize));
}

void ReadLargeFile(benchmark::State& state, QEL::CFileSystem& fileSystem)
{
    for (auto _ : state)
    {
        // The result dies within the iteration, so releasing it is timed along with the read.
        QEL::FileData file = fileSystem.ReadFile("videos/intro.ogv", "rb");
        if (file.failed)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(file.data.get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(LargeFileSize));
}

void BM_SmallFilesFromPack(benchmark::State& state) { ReadSmallFiles(state, Data().Pack()); }
void BM_SmallFilesFromDisk(benchmark::State& state) { ReadSmallFiles(state, Data().Disk()); }
void BM_LargeEntryFromPack(benchmark::State& state) { ReadLargeFile(state, Data().Pack()); }
void BM_LargeFileFromDisk(benchmark::State& state) { ReadLargeFile(state, Data().Disk()); }

BENCHMARK(BM_SmallFilesFromPack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallFilesFromDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeEntryFromPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeFileFromDisk)->Unit(benchmark::kMillisecond);
} // namespace
