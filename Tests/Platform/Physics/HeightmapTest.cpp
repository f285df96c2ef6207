// Heightmaps read from 16-bit greyscale PNG files.

#include "Platform/Physics/Heightfield.h"
#include "Platform/Render/PngFile.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

TEST(Heightmap, SixteenBitSamplesBecomeHeightsScaledToTheFullRange)
{
    FVlTempTree Tree(false);
    const std::string Path = Tree.Path("alturas.png");
    // Row 0 first: the file's first row is the grid's Y = 0.
    ASSERT_TRUE(VlHeightmap::WritePng16(Path, 3, 2, {0, 65535, 32768, 1, 2, 258}));
    FHeightfield Field;
    std::string Error;
    ASSERT_TRUE(VlHeightmap::ReadPng16(Path, 50.0, 1000.0, Field, Error)) << Error;
    EXPECT_EQ(Field.SamplesX, 3);
    EXPECT_EQ(Field.SamplesY, 2);
    EXPECT_EQ(Field.CellSizeCm, 50.0);
    EXPECT_FLOAT_EQ(Field.GetSample(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(Field.GetSample(1, 0), 1000.0f);
    EXPECT_NEAR(Field.GetSample(2, 0), 1000.0 * 32768 / 65535, 1e-3);
    EXPECT_NEAR(Field.GetSample(2, 1), 1000.0 * 258 / 65535, 1e-4) << "both bytes of a sample count";
    EXPECT_NEAR(Field.GetHeightAt(25, 0), 500.0, 1e-3);
}

TEST(Heightmap, FilesThatAreNotSixteenBitGreyHeightmapsAreRefused)
{
    FVlTempTree Tree(false);
    FVlImage Colour;
    Colour.Width = 4;
    Colour.Height = 4;
    Colour.Pixels.resize(16);
    ASSERT_TRUE(VlPng::Write(Tree.Path("color.png"), Colour));
    ASSERT_TRUE(VlHeightmap::WritePng16(Tree.Path("linea.png"), 5, 1, {1, 2, 3, 4, 5}));
    Tree.WriteFile("texto.png", "no es una imagen");

    struct FCase
    {
        const char* File;
        const char* Why;
    };
    const FCase Cases[] = {
        {"falta.png", "missing"},
        {"texto.png", "not a PNG"},
        {"color.png", "8-bit colour"},
        {"linea.png", "a single row has no cells"},
    };
    for (const FCase& Case : Cases)
    {
        FHeightfield Field;
        std::string Error;
        EXPECT_FALSE(VlHeightmap::ReadPng16(Tree.Path(Case.File), 100.0, 100.0, Field, Error)) << Case.Why;
        EXPECT_FALSE(Field.IsValid()) << Case.Why;
        EXPECT_FALSE(Error.empty()) << Case.Why;
    }
}
