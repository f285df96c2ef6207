#include "Platform/Render/FrameWriter.h"

#include "Platform/Render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

FVlImage Flat(FColor Color)
{
    FVlImage Image;
    Image.Width = 48;
    Image.Height = 20;
    Image.Pixels.assign(static_cast<size_t>(Image.Width) * Image.Height, Color);
    // A row of another colour, so a flipped or shifted picture would show.
    for (int32_t X = 0; X < Image.Width; ++X)
    {
        Image.Pixels[static_cast<size_t>(X)] = FColor{255, 255, 255, 255};
    }
    return Image;
}

// What the workers reported, path by path, and how often.
struct FReports
{
    std::mutex Mutex;
    std::map<std::string, std::pair<bool, int32_t>> ByPath;

    void Add(const std::string& Path, bool bWritten)
    {
        std::lock_guard Lock(Mutex);
        auto& [bLast, Count] = ByPath[Path];
        bLast = bWritten;
        ++Count;
    }
};

class FrameWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("vl_writer_" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    fs::path Folder;
    FReports Reports;
};
} // namespace

TEST_F(FrameWriter, EveryFrameHandedOverEndsOnDiskWithItsPixelsOrReportedFailedBeforeTheWriterIsGone)
{
    std::vector<std::pair<std::string, FColor>> Frames;
    for (int32_t Index = 0; Index < 7; ++Index)
    {
        Frames.emplace_back((Folder / ("f" + std::to_string(Index) + ".png")).string(),
                            FColor{static_cast<uint8_t>(30 * Index), 100, static_cast<uint8_t>(200 - 20 * Index), 9});
    }
    const std::string Unwritable = (Folder / "no_existe" / "f.png").string();
    {
        // One place in the queue: most frames wait for room, none is dropped.
        FVlFrameWriter Writer([this](const std::string& Path, bool bWritten) { Reports.Add(Path, bWritten); }, 2, 1);
        for (const auto& [Path, Color] : Frames)
        {
            Writer.Write(Path, Flat(Color));
        }
        Writer.Write(Unwritable, Flat(FColor{1, 2, 3, 255}));
        Writer.Write((Folder / "vacia.png").string(), FVlImage());
    }
    for (const auto& [Path, Color] : Frames)
    {
        ASSERT_EQ(Reports.ByPath[Path], std::make_pair(true, 1)) << Path << " is reported once, as written";
        FVlImage Read;
        ASSERT_TRUE(VlPng::Read(Path, Read)) << Path;
        ASSERT_EQ(Read.Width, 48);
        EXPECT_EQ(Read.GetPixel(5, 0), (FColor{255, 255, 255, 255}));
        const FColor Opaque{Color.R, Color.G, Color.B, 255};
        EXPECT_EQ(Read.GetPixel(47, 19), Opaque) << "colours kept exactly; frames are stored opaque";
    }
    EXPECT_EQ(Reports.ByPath[Unwritable], std::make_pair(false, 1));
    EXPECT_EQ(Reports.ByPath[(Folder / "vacia.png").string()], std::make_pair(false, 1)) << "an empty frame is no file";
    int32_t Files = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Folder))
    {
        ++Files;
    }
    EXPECT_EQ(Files, 7) << "no temporary file is left behind";
}

TEST_F(FrameWriter, FlushReturnsWithNothingUnfinishedAndTheStagesTimed)
{
    FVlFrameWriter Writer([this](const std::string& Path, bool bWritten) { Reports.Add(Path, bWritten); });
    EXPECT_EQ(Writer.GetUnfinished(), 0);
    Writer.Flush(); // nothing handed over: returns at once
    for (int32_t Index = 0; Index < 3; ++Index)
    {
        Writer.Write((Folder / ("g" + std::to_string(Index) + ".png")).string(), Flat(FColor{10, 20, 30, 255}));
    }
    Writer.Flush();
    EXPECT_EQ(Writer.GetUnfinished(), 0);
    EXPECT_EQ(Reports.ByPath.size(), 3u);
    const FVlFrameWriter::FStageSeconds Stages = Writer.GetStageSeconds();
    EXPECT_EQ(Stages.Frames, 3u);
    EXPECT_GT(Stages.Encode, 0.0);
    EXPECT_GT(Stages.Write, 0.0);
}
