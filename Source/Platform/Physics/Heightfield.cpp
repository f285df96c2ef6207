#include "Platform/Physics/Heightfield.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

float FHeightfield::GetSample(int32_t X, int32_t Y) const
{
    if (!IsValid())
    {
        return 0.0f;
    }
    X = std::clamp(X, 0, SamplesX - 1);
    Y = std::clamp(Y, 0, SamplesY - 1);
    return HeightsCm[static_cast<size_t>(Y) * SamplesX + X];
}

double FHeightfield::GetHeightAt(double LocalX, double LocalY) const
{
    if (!IsValid())
    {
        return 0.0;
    }
    const double GX = std::clamp(LocalX / CellSizeCm, 0.0, static_cast<double>(SamplesX - 1));
    const double GY = std::clamp(LocalY / CellSizeCm, 0.0, static_cast<double>(SamplesY - 1));
    const int32_t X0 = std::min(static_cast<int32_t>(GX), SamplesX - 2);
    const int32_t Y0 = std::min(static_cast<int32_t>(GY), SamplesY - 2);
    const double FX = GX - X0;
    const double FY = GY - Y0;
    const double H00 = GetSample(X0, Y0);
    const double H10 = GetSample(X0 + 1, Y0);
    const double H01 = GetSample(X0, Y0 + 1);
    const double H11 = GetSample(X0 + 1, Y0 + 1);
    return (H00 * (1.0 - FX) + H10 * FX) * (1.0 - FY) + (H01 * (1.0 - FX) + H11 * FX) * FY;
}

float FHeightfield::GetMinHeight() const
{
    return HeightsCm.empty() ? 0.0f : *std::min_element(HeightsCm.begin(), HeightsCm.end());
}

float FHeightfield::GetMaxHeight() const
{
    return HeightsCm.empty() ? 0.0f : *std::max_element(HeightsCm.begin(), HeightsCm.end());
}

std::vector<FHeightfieldChunk> VlHeightmap::BuildChunks(const FHeightfield& Field, int32_t CellsPerChunk)
{
    std::vector<FHeightfieldChunk> Chunks;
    if (!Field.IsValid() || CellsPerChunk <= 0)
    {
        return Chunks;
    }
    const double Cell = Field.CellSizeCm;
    for (int32_t Y0 = 0; Y0 < Field.SamplesY - 1; Y0 += CellsPerChunk)
    {
        for (int32_t X0 = 0; X0 < Field.SamplesX - 1; X0 += CellsPerChunk)
        {
            const int32_t CellsX = std::min(CellsPerChunk, Field.SamplesX - 1 - X0);
            const int32_t CellsY = std::min(CellsPerChunk, Field.SamplesY - 1 - Y0);
            FHeightfieldChunk& Chunk = Chunks.emplace_back();
            const size_t VertexCount = static_cast<size_t>(CellsX + 1) * (CellsY + 1);
            Chunk.Positions.reserve(VertexCount);
            Chunk.Normals.reserve(VertexCount);
            Chunk.UVs.reserve(VertexCount);
            Chunk.BoundsMin = {X0 * Cell, Y0 * Cell, Field.GetSample(X0, Y0)};
            Chunk.BoundsMax = Chunk.BoundsMin;
            for (int32_t Y = Y0; Y <= Y0 + CellsY; ++Y)
            {
                for (int32_t X = X0; X <= X0 + CellsX; ++X)
                {
                    const FVector Position(X * Cell, Y * Cell, Field.GetSample(X, Y));
                    // Slopes from the neighbours on either side (one side at the field's edges).
                    const double DzDx = (Field.GetSample(X + 1, Y) - Field.GetSample(X - 1, Y)) /
                                        (Cell * ((X > 0 && X < Field.SamplesX - 1) ? 2.0 : 1.0));
                    const double DzDy = (Field.GetSample(X, Y + 1) - Field.GetSample(X, Y - 1)) /
                                        (Cell * ((Y > 0 && Y < Field.SamplesY - 1) ? 2.0 : 1.0));
                    Chunk.Positions.push_back(Position);
                    Chunk.Normals.push_back(FVector(-DzDx, -DzDy, 1.0).GetSafeNormal());
                    Chunk.UVs.push_back(FVector2D(Position.X / 100.0, Position.Y / 100.0));
                    Chunk.BoundsMin = {std::min(Chunk.BoundsMin.X, Position.X), std::min(Chunk.BoundsMin.Y, Position.Y),
                                       std::min(Chunk.BoundsMin.Z, Position.Z)};
                    Chunk.BoundsMax = {std::max(Chunk.BoundsMax.X, Position.X), std::max(Chunk.BoundsMax.Y, Position.Y),
                                       std::max(Chunk.BoundsMax.Z, Position.Z)};
                }
            }
            const uint32_t Row = static_cast<uint32_t>(CellsX + 1);
            Chunk.Indices.reserve(static_cast<size_t>(CellsX) * CellsY * 6);
            for (uint32_t Y = 0; Y < static_cast<uint32_t>(CellsY); ++Y)
            {
                for (uint32_t X = 0; X < static_cast<uint32_t>(CellsX); ++X)
                {
                    const uint32_t A = Y * Row + X; // (x, y)
                    const uint32_t B = A + 1;       // (x + 1, y)
                    const uint32_t C = A + Row;     // (x, y + 1)
                    const uint32_t D = C + 1;       // (x + 1, y + 1)
                    // Split along the diagonal from (x + 1, y) to (x, y + 1), as the collision surface is.
                    Chunk.Indices.insert(Chunk.Indices.end(), {A, B, C, B, D, C});
                }
            }
        }
    }
    return Chunks;
}

namespace
{
struct FFileCloser
{
    void operator()(FILE* File) const { std::fclose(File); }
};
using FFilePtr = std::unique_ptr<FILE, FFileCloser>;

// Largest side read: a bigger file is refused rather than allocating without bound.
constexpr uint32_t MaxHeightmapSide = 8193;
} // namespace

bool VlHeightmap::ReadPng16(const std::string& Path, double CellSizeCm, double HeightScaleCm, FHeightfield& OutField,
                            std::string& OutError)
{
    OutField = FHeightfield();
    FFilePtr File(std::fopen(Path.c_str(), "rb"));
    if (!File)
    {
        OutError = "cannot open";
        return false;
    }
    png_byte Signature[8] = {};
    if (std::fread(Signature, 1, sizeof(Signature), File.get()) != sizeof(Signature) || png_sig_cmp(Signature, 0, 8) != 0)
    {
        OutError = "not a PNG file";
        return false;
    }
    png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
    if (Info == nullptr)
    {
        png_destroy_read_struct(&Png, nullptr, nullptr);
        OutError = "out of memory";
        return false;
    }
    // Declared before setjmp so a longjmp out of libpng never skips a constructor.
    std::vector<uint16_t> Samples;
    std::vector<png_byte> Row;
    if (setjmp(png_jmpbuf(Png)))
    {
        png_destroy_read_struct(&Png, &Info, nullptr);
        OutError = "corrupt PNG data";
        return false;
    }
    png_init_io(Png, File.get());
    png_set_sig_bytes(Png, 8);
    png_read_info(Png, Info);
    const png_uint_32 Width = png_get_image_width(Png, Info);
    const png_uint_32 Height = png_get_image_height(Png, Info);
    const int BitDepth = png_get_bit_depth(Png, Info);
    const int ColorType = png_get_color_type(Png, Info);
    if (BitDepth != 16 || ColorType != PNG_COLOR_TYPE_GRAY || png_get_interlace_type(Png, Info) != PNG_INTERLACE_NONE)
    {
        png_destroy_read_struct(&Png, &Info, nullptr);
        OutError = "not a 16-bit greyscale PNG";
        return false;
    }
    if (Width < 2 || Height < 2 || Width > MaxHeightmapSide || Height > MaxHeightmapSide)
    {
        png_destroy_read_struct(&Png, &Info, nullptr);
        OutError = "size outside 2..8193 samples";
        return false;
    }
    Row.resize(static_cast<size_t>(Width) * 2);
    Samples.resize(static_cast<size_t>(Width) * Height);
    for (png_uint_32 Y = 0; Y < Height; ++Y)
    {
        png_read_row(Png, Row.data(), nullptr);
        for (png_uint_32 X = 0; X < Width; ++X)
        {
            // PNG stores 16-bit samples big-endian.
            Samples[static_cast<size_t>(Y) * Width + X] = static_cast<uint16_t>((Row[2 * X] << 8) | Row[2 * X + 1]);
        }
    }
    png_destroy_read_struct(&Png, &Info, nullptr);

    OutField.SamplesX = static_cast<int32_t>(Width);
    OutField.SamplesY = static_cast<int32_t>(Height);
    OutField.CellSizeCm = CellSizeCm;
    OutField.HeightsCm.resize(Samples.size());
    for (size_t Index = 0; Index < Samples.size(); ++Index)
    {
        OutField.HeightsCm[Index] = static_cast<float>(HeightScaleCm * Samples[Index] / 65535.0);
    }
    return true;
}

bool VlHeightmap::WritePng16(const std::string& Path, int32_t Width, int32_t Height, const std::vector<uint16_t>& Samples)
{
    if (Width <= 0 || Height <= 0 || Samples.size() != static_cast<size_t>(Width) * static_cast<size_t>(Height))
    {
        return false;
    }
    const std::string TempPath = Path + ".tmp";
    {
        FFilePtr File(std::fopen(TempPath.c_str(), "wb"));
        if (!File)
        {
            return false;
        }
        png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
        if (Info == nullptr)
        {
            png_destroy_write_struct(&Png, nullptr);
            return false;
        }
        std::vector<png_byte> Row(static_cast<size_t>(Width) * 2);
        if (setjmp(png_jmpbuf(Png)))
        {
            png_destroy_write_struct(&Png, &Info);
            return false;
        }
        png_init_io(Png, File.get());
        png_set_IHDR(Png, Info, Width, Height, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(Png, Info);
        for (int32_t Y = 0; Y < Height; ++Y)
        {
            for (int32_t X = 0; X < Width; ++X)
            {
                const uint16_t Value = Samples[static_cast<size_t>(Y) * Width + X];
                Row[2 * X] = static_cast<png_byte>(Value >> 8);
                Row[2 * X + 1] = static_cast<png_byte>(Value & 0xFF);
            }
            png_write_row(Png, Row.data());
        }
        png_write_end(Png, nullptr);
        png_destroy_write_struct(&Png, &Info);
        if (std::fflush(File.get()) != 0)
        {
            return false;
        }
    }
    std::error_code Error;
    std::filesystem::rename(TempPath, Path, Error);
    if (Error)
    {
        std::filesystem::remove(TempPath, Error);
        return false;
    }
    return true;
}
