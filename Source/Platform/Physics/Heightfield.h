#pragma once

// A regular grid of ground heights: SamplesX × SamplesY samples CellSizeCm apart, sample (0, 0) at
// the local origin, X along the rows, Y across them. The collision scene makes a heightfield body of
// it (two triangles per cell) and the terrain actor a render mesh, so both read the same numbers.
//
// Heights come from a 16-bit greyscale PNG: a sample of value v stands HeightScaleCm × v / 65535
// above the origin. The file's first row is the grid's row Y = 0.

#include "Platform/Core/Vector.h"
#include "Platform/Core/Vector2D.h"

#include <cstdint>
#include <string>
#include <vector>

struct FHeightfield
{
    int32_t SamplesX = 0;
    int32_t SamplesY = 0;
    double CellSizeCm = 100.0;
    // Row-major: HeightsCm[Y * SamplesX + X].
    std::vector<float> HeightsCm;

    bool IsValid() const
    {
        return SamplesX >= 2 && SamplesY >= 2 && CellSizeCm > 0.0 &&
               HeightsCm.size() == static_cast<size_t>(SamplesX) * static_cast<size_t>(SamplesY);
    }
    // The sample at a grid point, clamped to the grid.
    float GetSample(int32_t X, int32_t Y) const;
    // Bilinear height between the four samples around a local point (cm); clamped at the edges.
    double GetHeightAt(double LocalX, double LocalY) const;
    double GetExtentXCm() const { return (SamplesX - 1) * CellSizeCm; }
    double GetExtentYCm() const { return (SamplesY - 1) * CellSizeCm; }
    float GetMinHeight() const;
    float GetMaxHeight() const;
};

// One render piece of a heightfield: a grid of vertices in the field's local frame (cm) with
// normals from the neighbouring samples and UVs of one unit per metre, cut in two triangles per
// cell along the same diagonal as the collision surface, so the picture and the ground agree.
// Triangles wind counter-clockwise seen from above (+Z).
struct FHeightfieldChunk
{
    std::vector<FVector> Positions;
    std::vector<FVector> Normals;
    std::vector<FVector2D> UVs;
    std::vector<uint32_t> Indices;
    FVector BoundsMin = FVector::ZeroVector;
    FVector BoundsMax = FVector::ZeroVector;
};

namespace VlHeightmap
{
// The field cut into chunks of at most CellsPerChunk × CellsPerChunk cells, row by row.
std::vector<FHeightfieldChunk> BuildChunks(const FHeightfield& Field, int32_t CellsPerChunk);

// Reads a 16-bit greyscale PNG into a heightfield. False (and OutField left invalid) when the file is
// missing, unreadable, not 16-bit greyscale or smaller than 2 × 2; OutError says which.
bool ReadPng16(const std::string& Path, double CellSizeCm, double HeightScaleCm, FHeightfield& OutField,
               std::string& OutError);

// Writes raw 16-bit samples (row-major, Width × Height) as a greyscale PNG, through a temporary file
// and a rename. Generators and tests make their heightmaps with it.
bool WritePng16(const std::string& Path, int32_t Width, int32_t Height, const std::vector<uint16_t>& Samples);
} // namespace VlHeightmap
