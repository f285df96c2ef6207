// A sky-table CSV file of the content folder: any text loads without fault, and the table it gives
// samples without fault at its rows, between them and beyond them.

#include "Vantorell/Sim/VlSkyTable.h"
#include "Support/FuzzSupport.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::filesystem::path Path = VlFuzz::ScratchDir() / "cielo.csv";
    VlFuzz::WriteFile(Path, VlFuzz::AsText(Data, Size));
    FVlSkyTable Table;
    if (!Table.LoadCsv(Path.string()))
    {
        return 0;
    }
    std::vector<double> Dates = {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()};
    for (size_t Row = 0; Row < Table.Times.size() && Row < 64; ++Row)
    {
        Dates.push_back(Table.Times[Row]);
        Dates.push_back(Table.Times[Row] + 0.01);
    }
    for (double JD : Dates)
    {
        for (int Body = 0; Body < FVlSkyTable::BodyCount; ++Body)
        {
            Table.Sample(static_cast<EVlSkyBody>(Body), JD);
        }
    }
    return 0;
}
