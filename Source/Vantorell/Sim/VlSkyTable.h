#pragma once

// A sky table of the base site: azimuth and elevation of the Sun, the Earth, Phobos and Deimos at
// listed UTC times, read from a CSV file of the content folder ("Datos/NASA/horizons") and sampled
// by linear interpolation. The capture tools use it to place the sky of a shot.
//
// File format, one record a line: "<year>-<Mon>-<day> <hour>:<minute>" followed by eight angles in
// degrees (azimuth then elevation of the Sun, the Earth, Phobos and Deimos), separated by ",".
// Empty lines, lines beginning with "#" or "utc" (any case) and lines that do not parse are skipped.
// Rows must be in ascending time: sampling bisects without checking.

#include "Vantorell/Sim/VlSky.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class EVlSkyBody : uint8_t
{
    Sun = 0,
    Earth = 1,
    Phobos = 2,
    Deimos = 3,
};

struct FVlSkyTable
{
    static constexpr int BodyCount = 4;

    std::vector<double> Times; // Julian dates, in file order
    std::array<std::vector<float>, BodyCount> Azimuth;   // degrees, per body
    std::array<std::vector<float>, BodyCount> Elevation; // degrees, per body

    // The file name joined to the sky-table folder of the content folder.
    static std::string ContentPath(const std::string& FileName);

    // Replaces the rows with the file's; true when at least two rows were read. An unreadable file
    // returns false and keeps the previous rows; a file with one good row keeps that row.
    bool LoadCsv(const std::string& Path);

    // Parses the text of a whole file as LoadCsv does.
    bool ParseCsv(const std::vector<std::string>& Lines);

    // Azimuth and elevation at a date. Times before the first row give the first row, after the last
    // the last; with fewer than two rows the answer is (0, 0). Azimuths interpolate the short way
    // across north.
    FVlSkyPosition Sample(EVlSkyBody Body, double JD) const;
};
