/*
 * Checks VlNames constants against literal values: an angle to within 0.0001, two names by their
 * text, two stations by being different.
 */
#include "Vantorell/Core/VlNames.h"

#include <gtest/gtest.h>

namespace
{
TEST(VlNames, RoverPoseOffsetIsTheAngleOfItsLever)
{
    EXPECT_NEAR(VlNames::RoverPoseOffsetDeg, 7.8002, 1e-4);
}

TEST(VlNames, ConstantsAreReadyBeforeTheGameStarts)
{
    EXPECT_EQ(VlNames::Chapter::Cap12, FName("CAP12"));
    EXPECT_EQ(VlNames::Beat::C24TresSoles.ToString(), "c24_09_tres_soles");
    EXPECT_NE(VlNames::Station::EscotillaA, VlNames::Station::EscotillaB);
}
} // namespace
