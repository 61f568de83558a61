// Encoding and decoding a large picture, beside a baseline that only reads the
// source file and writes as many bytes as the conversion writes. Each case
// also reports its peak heap use against the larger of its two files.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "FileIo.h"
#include "HeapCount.h"
#include "Shape.h"

namespace
{

// The oval, eye and slit figures in MakePictureBitmap are written for this side, so changing it
// alone moves the shapes off centre. At 2048 the bitmap takes 54 + 6144 * 2048 = 12,582,966 bytes.
constexpr std::uint32_t SIDE = 2048;

// A portrait-like picture: a coloured oval on a black background with some
// near-black noise, cut by two eye holes and a few thin transparent slits.
std::vector<std::uint8_t> MakePictureBitmap()
{
    // BMP rows are padded to a multiple of 4 bytes. Here (6144 + 3) / 4 * 4 is 6144, so no padding
    // is added.
    const std::uint32_t nStride = (3 * SIDE + 3) / 4 * 4;
    std::vector<std::uint8_t> arr(54 + nStride * SIDE, 0);
    // BMP stores its numbers low byte first; shifting writes them so whatever the machine's own
    // byte order.
    auto put32 = [&](std::size_t nPos, std::uint32_t n) {
        for (int i = 0; i < 4; ++i)
            arr[nPos + i] = static_cast<std::uint8_t>(n >> (8 * i));
    };
    // The header is 14 bytes of file header and 40 of info header, so the pixels start at 54.
    // Fields not set here stay zero, which for the compression field means plain uncompressed
    // rows.
    arr[0] = 'B';
    arr[1] = 'M';
    put32(2, static_cast<std::uint32_t>(arr.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, SIDE);
    put32(22, SIDE);
    arr[26] = 1;
    arr[28] = 24;
    // A fixed seed makes the same picture on every run, so results can be compared between runs.
    std::uint32_t nSeed = 1;
    for (std::uint32_t y = 0; y < SIDE; ++y)
    {
        for (std::uint32_t x = 0; x < SIDE; ++x)
        {
            const double dx = (x - 1024.0) / 900.0;
            const double dy = (y - 1100.0) / 1000.0;
            // The modulo folds both halves onto one formula: on the left the eye's centre is x =
            // 700 - 376 = 324, on the right 1024 + 700 = 1724, each 700 from the middle.
            const double ex = (x % 1024 - 700.0 + (x < 1024 ? 376.0 : 0.0)) / 90.0;
            const double ey = (y - 800.0) / 60.0;
            const bool bOval = dx * dx + dy * dy < 1.0;
            const bool bEye = ex * ex + ey * ey < 1.0;
            // Three columns out of every 256 are cut, in rows 101 to 511 of each 512, so a cut row
            // is split into several pieces.
            const bool bSlit = x % 256 < 3 && y % 512 > 100;
            // The generator wraps modulo 2^32, which is defined for unsigned numbers. Its upper
            // bits are used below because the low bits of such a generator repeat after short
            // periods.
            nSeed = nSeed * 214013 + 2531011;
            // Inside the oval green runs from 64 to 64 + 2047 * 191 / 2048 = 254, so it never
            // spills into red and never comes near black. Outside, about one pixel in 16 gets the
            // noise colour.
            std::uint32_t c = 0;
            if (bOval && !bEye && !bSlit)
                c = ((x * 255 / SIDE) << 16) | ((64 + y * 191 / SIDE) << 8) | ((x ^ y ^ (nSeed >> 16)) & 0xFF);
            else if ((nSeed >> 16) % 16 == 0)
                c = 0x030102; // near black: transparent
            // BMP rows run from the bottom up: y = 2047 lands at offset 54 and y = 0 in the last
            // row. Each pixel is stored blue, green, red.
            const std::size_t p = 54 + static_cast<std::size_t>(SIDE - 1 - y) * nStride + 3 * x;
            arr[p] = static_cast<std::uint8_t>(c);
            arr[p + 1] = static_cast<std::uint8_t>(c >> 8);
            arr[p + 2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
    return arr;
}

void WriteFile(const std::string& strPath, const std::vector<std::uint8_t>& arr)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    // The close is checked too, since buffered bytes may fail to reach the file only then.
    if (!pFile || std::fwrite(arr.data(), 1, arr.size(), pFile) != arr.size() || std::fclose(pFile) != 0)
    {
        std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
        std::exit(1);
    }
}

// The bitmap and shape files of the picture, made once in a temporary folder.
struct CFixture
{
    CFixture()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "shape-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the path is kept only after the call.
        if (!mkdtemp(strTemplate.data()))
            std::exit(1);
        m_dir = strTemplate;
        const std::vector<std::uint8_t> arrBitmap = MakePictureBitmap();
        WriteFile(Path("picture.bmp"), arrBitmap);
        if (!BitmapToShape(Path("picture.bmp"), Path("picture.shp")))
            std::exit(1);
        // The sizes come from the finished files; the baselines write exactly these many bytes.
        m_nBitmapSize = std::filesystem::file_size(Path("picture.bmp"));
        m_nShapeSize = std::filesystem::file_size(Path("picture.shp"));
    }
    ~CFixture()
    {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Path(const char* pszName) const { return (m_dir / pszName).string(); }

    std::filesystem::path m_dir;
    std::uintmax_t m_nBitmapSize = 0;
    std::uintmax_t m_nShapeSize = 0;
};

const CFixture& Fixture()
{
    // Built on the first call. Each benchmark calls this before its loop, so making the files is
    // never timed.
    static const CFixture fixture;
    return fixture;
}

// What any conversion has to do at least: read the source whole and write a
// target of the converted size through a temporary file, synced, and a rename.
void CopyWithSize(const std::string& strSource, const std::string& strTarget, std::uintmax_t nTargetSize)
{
    FileBytes arrSource;
    std::string strError;
    if (!ReadFileBytes(strSource, arrSource, strError))
        std::exit(1);
    const std::string strTemp = strTarget + ".tmp";
    std::FILE* pFile = std::fopen(strTemp.c_str(), "wb");
    // The source bytes serve as filler, repeated until the target size is reached; the last chunk
    // is cut to what is left.
    std::uintmax_t nLeft = nTargetSize;
    while (nLeft > 0)
    {
        const std::size_t nChunk = static_cast<std::size_t>(std::min<std::uintmax_t>(nLeft, arrSource.size()));
        std::fwrite(arrSource.data(), 1, nChunk, pFile);
        nLeft -= nChunk;
    }
    // fflush hands the stream's buffer to the system first, as fsync only reaches what the system
    // already holds.
    std::fflush(pFile);
    fsync(fileno(pFile));
    std::fclose(pFile);
    std::rename(strTemp.c_str(), strTarget.c_str());
}

// Expects g_nHeapPeak to have been set to nHeapBefore before the loop. The peak is then the
// highest over all iterations, and the subtraction cannot wrap as long as the peak only rises.
void ReportMemory(benchmark::State& state, std::size_t nHeapBefore)
{
    const CFixture& f = Fixture();
    const double nLarger = static_cast<double>(std::max(f.m_nBitmapSize, f.m_nShapeSize));
    const double nPeak = static_cast<double>(g_nHeapPeak.load() - nHeapBefore);
    state.counters["peak_MB"] = nPeak / (1 << 20);
    state.counters["peak_vs_larger_file"] = nPeak / nLarger;
}

void BM_EncodeBitmapToShape(benchmark::State& state)
{
    const CFixture& f = Fixture();
    // Read after Fixture() so that memory used to make the picture stays out of the peak.
    const std::size_t nHeapBefore = g_nHeapNow.load();
    g_nHeapPeak = nHeapBefore;
    for (auto _ : state)
        if (!BitmapToShape(f.Path("picture.bmp"), f.Path("out.shp")))
            state.SkipWithError("conversion failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.m_nBitmapSize));
    ReportMemory(state, nHeapBefore);
}

void BM_EncodeBaselineIo(benchmark::State& state)
{
    const CFixture& f = Fixture();
    const std::size_t nHeapBefore = g_nHeapNow.load();
    g_nHeapPeak = nHeapBefore;
    for (auto _ : state)
        CopyWithSize(f.Path("picture.bmp"), f.Path("out.shp"), f.m_nShapeSize);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.m_nBitmapSize));
    ReportMemory(state, nHeapBefore);
}

void BM_DecodeShapeToBitmap(benchmark::State& state)
{
    const CFixture& f = Fixture();
    const std::size_t nHeapBefore = g_nHeapNow.load();
    g_nHeapPeak = nHeapBefore;
    for (auto _ : state)
        if (!ShapeToBitmap(f.Path("picture.shp"), f.Path("out.bmp")))
            state.SkipWithError("conversion failed");
    // Counts the bitmap's bytes although the shape is read, so all four file benchmarks state
    // their speed in the same unit.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.m_nBitmapSize));
    ReportMemory(state, nHeapBefore);
}

void BM_DecodeBaselineIo(benchmark::State& state)
{
    const CFixture& f = Fixture();
    const std::size_t nHeapBefore = g_nHeapNow.load();
    g_nHeapPeak = nHeapBefore;
    for (auto _ : state)
        CopyWithSize(f.Path("picture.shp"), f.Path("out.bmp"), f.m_nBitmapSize);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.m_nBitmapSize));
    ReportMemory(state, nHeapBefore);
}

// A crafted shape image of 320 KB: a table of 40,000 rows that all point into one
// run list of 26,000 runs, at staggered places. Each row reads as far as a row
// of its width can reach, so the conversion costs what writing the bitmap costs.
void BM_DecodeSharedRows(benchmark::State& state)
{
    constexpr std::uint32_t WIDTH = 16;
    constexpr std::uint32_t HEIGHT = 40000;
    constexpr std::uint32_t RUNS = 26000;
    // 36 bytes of header, then a 4-byte offset for each row. The run list is appended behind this
    // table.
    std::vector<std::uint8_t> arrShape(36 + 4 * HEIGHT, 0);
    auto put16 = [&](std::uint16_t n) {
        arrShape.push_back(static_cast<std::uint8_t>(n));
        arrShape.push_back(static_cast<std::uint8_t>(n >> 8));
    };
    PutU32(arrShape.data(), SHAPE_MAGIC);
    PutU32(arrShape.data() + 20, WIDTH);
    PutU32(arrShape.data() + 24, HEIGHT);
    // Taken before the runs are appended, so it is the offset of the first run: 36 + 160,000 =
    // 160,036.
    const auto nRow = static_cast<std::uint32_t>(arrShape.size());
    for (std::uint32_t i = 0; i < RUNS; ++i)
    {
        // Each run is three 16-bit words, 6 bytes, which is the step used for the row offsets
        // below.
        put16(static_cast<std::uint16_t>(i % WIDTH));
        put16(1);
        put16(static_cast<std::uint16_t>(0xF800 | i));
    }
    put16(SHAPE_END);
    // Row 1 starts 6 bytes after row 0, and row 26,000 starts at the first run again. The furthest
    // offset, 6 * 25,999 past nRow, is still the start of a run.
    for (std::uint32_t k = 0; k < HEIGHT; ++k)
        PutU32(arrShape.data() + 36 + 4 * k, nRow + 6 * (k % RUNS));
    for (auto _ : state)
    {
        CMemorySink bitmap;
        if (!ShapeToBitmap(std::span<const std::uint8_t>(arrShape), bitmap))
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(bitmap.m_arrBytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * arrShape.size()));
    state.counters["input_KB"] = static_cast<double>(arrShape.size()) / 1024;
}

BENCHMARK(BM_EncodeBitmapToShape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBaselineIo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeShapeToBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBaselineIo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSharedRows)->Unit(benchmark::kMillisecond);

} // namespace
