/*
 * Checks the calculations that turn space-weather events and dose samples into factors relative to
 * the quiet level, where 1.0 means no change. ComputeBaselines derives the quiet rate and the
 * storm timing from a measured series; StormDoseFactor uses that timing to model a factor from
 * events alone. SurfaceDoseFactorAt prefers the measurement and falls back to the model, and
 * OrbitDoseFactor does the same with an orbit series and the surface factor. Inputs are built by
 * hand, with no game instance, so each expected number can be worked out from the test itself.
 */
#include "Vantorell/Core/VlSpaceWeatherDose.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const FDateTime ProtonStart(2017, 9, 10, 16, 0);

// Peak and end are set equal to the start, and the events share one id, so only kind and start
// time tell them apart.
FVlSpaceWeatherEvent MakeEvent(EVlSpaceWeatherKind Kind, FDateTime Start)
{
    FVlSpaceWeatherEvent Event;
    Event.Id = "evento";
    Event.Kind = Kind;
    Event.StartUtc = Start;
    Event.PeakUtc = Start;
    Event.EndUtc = Start;
    return Event;
}

FVlDoseSample Sample(FDateTime Utc, double Rate)
{
    return FVlDoseSample{Utc, Rate, "MSL-RAD"};
}

// Sets the two delays that place the storm and the decrease, and leaves the rates at their
// defaults for the caller to fill in where a measurement is needed.
FVlDoseBaselines TimingWithOnsetAfter(double SepToStormOnsetHours, double StormOnsetToArrivalDays = 0.0)
{
    FVlDoseBaselines Baselines;
    Baselines.SepToStormOnsetHours = SepToStormOnsetHours;
    Baselines.StormOnsetToArrivalDays = StormOnsetToArrivalDays;
    return Baselines;
}
} // namespace

TEST(VlSpaceWeatherDoseTest, ProtonEventLastsUntilTheExcessFallsToTenPercent)
{
    // Counted from the storm's onset. The subsystem tests bracket the same limit: the proton flag
    // is still set 42.2 hours after onset and cleared at 42.3.
    EXPECT_NEAR(VlSpaceWeatherDose::ProtonEventHours(), 42.2362, 1e-3);
}

TEST(VlSpaceWeatherDoseTest, ArrivalAloneOnlyEverLowersTheFactor)
{
    const FDateTime Arrival(2017, 9, 13, 22, 0);
    const std::vector<FVlSpaceWeatherEvent> Events = {MakeEvent(EVlSpaceWeatherKind::ImpactoMarte, Arrival)};
    // With an onset delay of 0 and 2.5 days from onset to arrival, the decrease starts 2.5 days
    // before the arrival: 13 September 22:00 becomes 11 September 10:00.
    const FVlDoseBaselines Timing = TimingWithOnsetAfter(0.0, 2.5);
    const FDateTime DecreaseStarts = Arrival - FTimespan::FromDays(2.5);
    // Starts as true so that the EXPECT_FALSE below proves the call writes the flag even when
    // there is no proton event.
    bool bProtons = true;

    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::StormDoseFactor(Events, Timing, DecreaseStarts - FTimespan::FromHours(1.0), bProtons), 1.0);
    EXPECT_FALSE(bProtons);
    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::StormDoseFactor(Events, Timing, DecreaseStarts, bProtons), 1.0);
    // The first two moments lie before the arrival itself and the last three after it; the factor
    // must stay under 1 in both stretches.
    for (double Days : {0.5, 2.0, 3.0, 6.0, 20.0})
    {
        SCOPED_TRACE(Days);
        EXPECT_LT(VlSpaceWeatherDose::StormDoseFactor(Events, Timing, DecreaseStarts + FTimespan::FromDays(Days), bProtons), 1.0);
    }
}

TEST(VlSpaceWeatherDoseTest, OverlappingStormsTakeTheLargestExcessNotTheSum)
{
    const std::vector<FVlSpaceWeatherEvent> One = {MakeEvent(EVlSpaceWeatherKind::Protones, ProtonStart)};
    // Two identical storms make the rule visible: adding them would double the excess, while
    // taking the largest gives the same factor as one.
    const std::vector<FVlSpaceWeatherEvent> Twice = {One[0], One[0]};
    const FVlDoseBaselines Timing = TimingWithOnsetAfter(4.0);
    // Four hours from protons to onset plus ten hours of rise: the moment when the excess is
    // greatest.
    const FDateTime AtPeak = ProtonStart + FTimespan::FromHours(14.0);
    bool bProtons = false;
    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::StormDoseFactor(Twice, Timing, AtPeak, bProtons),
                     VlSpaceWeatherDose::StormDoseFactor(One, Timing, AtPeak, bProtons));
}

TEST(VlSpaceWeatherDoseTest, OrbitFactorScalesTheSurfaceExcessAndKeepsADecrease)
{
    const std::vector<FVlDoseSample> NoOrbitSeries;
    const FDateTime Moment(2017, 9, 11, 12, 0);
    struct FCase
    {
        double Surface;
        double Orbit;
        const char* Why;
    };
    // Only the part above 1 is scaled. For 2.95 the excess of 1.95 grows about 2.6846 times to
    // 5.235, which gives 6.235; factors of 1 or less pass through unchanged.
    const FCase Cases[] = {
        {2.95, 6.235, "the excess under the atmosphere is 2.68 times larger unshielded"},
        {0.9, 0.9, "a Forbush decrease is the same in orbit"},
        {1.0, 1.0, "quiet stays quiet"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        EXPECT_NEAR(VlSpaceWeatherDose::OrbitDoseFactor(NoOrbitSeries, 0.0, Moment, Case.Surface), Case.Orbit, 1e-3);
    }
}

TEST(VlSpaceWeatherDoseTest, MeasuredOrbitSeriesWinsWhereItCoversTheMoment)
{
    const FDateTime Moment(2019, 6, 10, 12, 0);
    const std::vector<FVlDoseSample> Orbit = {Sample(Moment - FTimespan::FromHours(1.0), 30.0),
                                              Sample(Moment + FTimespan::FromHours(1.0), 50.0)};
    // Halfway between 30 and 50 the rate is 40, and 40 / 20 = 2.0. The surface factor of 0.5 is
    // ignored here.
    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::OrbitDoseFactor(Orbit, 20.0, Moment, 0.5), 2.0);
    // Outside the series the surface factor decides again.
    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::OrbitDoseFactor(Orbit, 20.0, Moment + FTimespan::FromDays(1.0), 0.5), 0.5);
}

TEST(VlSpaceWeatherDoseTest, SurfaceFactorIsMeasuredWhereTheSeriesCoversTheMomentElseModelled)
{
    const std::vector<FVlSpaceWeatherEvent> Events = {MakeEvent(EVlSpaceWeatherKind::Protones, ProtonStart)};
    FVlDoseBaselines Baselines = TimingWithOnsetAfter(0.0);
    Baselines.SurfaceBaseline_uGyPerHour = 8.0;
    const FDateTime Near = ProtonStart + FTimespan::FromHours(10.0);
    // Two pairs: one an hour apart around the storm's peak, one four hours apart later on.
    const std::vector<FVlDoseSample> Series = {
        Sample(Near - FTimespan::FromMinutes(30.0), 16.0), Sample(Near + FTimespan::FromMinutes(30.0), 24.0),
        Sample(Near + FTimespan::FromHours(4.5), 8.0)};
    bool bMeasured = false;

    // Near lies midway between 16 and 24, so the rate is 20 and the factor 20 / 8 = 2.5.
    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::SurfaceDoseFactorAt(Events, Baselines, Series, Near, bMeasured), 2.5);
    EXPECT_TRUE(bMeasured);

    bool bProtons = false;
    // Two hours after Near falls between the samples at +0.5 and +4.5 hours. That four-hour gap is
    // too wide to interpolate across, so the result must equal the model's.
    const FDateTime InGap = Near + FTimespan::FromHours(2.0);
    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::SurfaceDoseFactorAt(Events, Baselines, Series, InGap, bMeasured),
                     VlSpaceWeatherDose::StormDoseFactor(Events, Baselines, InGap, bProtons));
    EXPECT_FALSE(bMeasured);

    // Without a quiet rate there is nothing to divide by: the factor is 1.0 and does not count as
    // measured, although samples cover the moment.
    Baselines.SurfaceBaseline_uGyPerHour = 0.0;
    EXPECT_DOUBLE_EQ(VlSpaceWeatherDose::SurfaceDoseFactorAt(Events, Baselines, Series, Near, bMeasured), 1.0);
    EXPECT_FALSE(bMeasured);
}

TEST(VlSpaceWeatherDoseTest, BaselinesAnchorTheStormAtTheLastProtonEventBeforeThePeak)
{
    const FDateTime Peak(2017, 9, 11, 12, 0);
    // Three proton events surround the choice of anchor: the one 60 hours before the peak is not
    // the last, the one an hour after it comes too late, and the one 20 hours before is taken.
    const std::vector<FVlSpaceWeatherEvent> Events = {
        MakeEvent(EVlSpaceWeatherKind::Protones, Peak - FTimespan::FromHours(60.0)),
        MakeEvent(EVlSpaceWeatherKind::Protones, Peak - FTimespan::FromHours(20.0)),
        MakeEvent(EVlSpaceWeatherKind::ImpactoMarte, Peak - FTimespan::FromHours(30.0)), // before the anchor
        MakeEvent(EVlSpaceWeatherKind::ImpactoMarte, Peak + FTimespan::FromDays(2.0)),
        MakeEvent(EVlSpaceWeatherKind::Protones, Peak + FTimespan::FromHours(1.0)), // after the peak
    };
    const std::vector<FVlDoseSample> Raw = {
        Sample(Peak - FTimespan::FromHours(30.0), 8.0), Sample(Peak - FTimespan::FromHours(25.0), 9.0),
        Sample(Peak - FTimespan::FromHours(22.0), 7.0), Sample(Peak, 24.0), Sample(Peak + FTimespan::FromDays(3.0), 6.0)};
    // The lowest rate after the anchor is the smoothed one, which the raw series does not hold.
    std::vector<FVlDoseSample> Smoothed = Raw;
    Smoothed[4].AbsorbedDose_uGyPerHour = 6.4;

    const FVlDoseBaselines Baselines = VlSpaceWeatherDose::ComputeBaselines(FVlDoseBaselines(), Events, Raw, Smoothed);

    EXPECT_EQ(Baselines.StormAnchorUtc, Peak - FTimespan::FromHours(20.0));
    // The samples before the anchor, 8, 9 and 7, give a quiet rate of 8, so the peak of 24 is a
    // factor of 3.
    EXPECT_DOUBLE_EQ(Baselines.SurfaceBaseline_uGyPerHour, 8.0);
    EXPECT_DOUBLE_EQ(Baselines.MeasuredPeakFactor, 3.0);
    // 6.4 / 8 from the smoothed series; the raw value of 6 would have given 0.75.
    EXPECT_DOUBLE_EQ(Baselines.MeasuredMinFactor, 0.8);
    // Twenty hours from anchor to peak less the ten hours of rise leave an onset ten hours after
    // the protons. The onset is therefore ten hours before the peak, which is where the 10 / 24 of
    // a day below comes from.
    EXPECT_DOUBLE_EQ(Baselines.SepToStormOnsetHours, 10.0);
    EXPECT_EQ(Baselines.FirstArrivalUtc, Peak + FTimespan::FromDays(2.0));
    EXPECT_NEAR(Baselines.StormOnsetToArrivalDays, 2.0 + 10.0 / 24.0, 1e-12);
}

TEST(VlSpaceWeatherDoseTest, BaselinesWithoutAProtonEventLookTwelveHoursBeforeThePeak)
{
    const FDateTime Peak(2017, 9, 11, 12, 0);
    // The samples sit on either side of the twelve-hour mark: 10.0 at 13 hours before the peak
    // sets the quiet rate, while 2.0 at 11 hours before it counts towards the minimum, 2 / 10 =
    // 0.2.
    const std::vector<FVlDoseSample> Raw = {Sample(Peak - FTimespan::FromHours(13.0), 10.0),
                                            Sample(Peak - FTimespan::FromHours(11.0), 2.0), Sample(Peak, 30.0)};
    const FVlDoseBaselines Baselines = VlSpaceWeatherDose::ComputeBaselines(FVlDoseBaselines(), {}, Raw, Raw);
    EXPECT_EQ(Baselines.StormAnchorUtc, Peak - FTimespan::FromHours(12.0));
    EXPECT_DOUBLE_EQ(Baselines.SurfaceBaseline_uGyPerHour, 10.0);
    EXPECT_DOUBLE_EQ(Baselines.MeasuredMinFactor, 0.2);
    // With no arrival event the date keeps its default value and the delay is 0.
    EXPECT_EQ(Baselines.FirstArrivalUtc, FDateTime());
    EXPECT_DOUBLE_EQ(Baselines.StormOnsetToArrivalDays, 0.0);
}

TEST(VlSpaceWeatherDoseTest, EmptySeriesResetsTheRatesAndKeepsTheStormTiming)
{
    FVlDoseBaselines Previous = TimingWithOnsetAfter(7.0, 3.0);
    Previous.SurfaceBaseline_uGyPerHour = 8.0;
    Previous.MeasuredPeakFactor = 3.0;
    // Rates describe one series and would be wrong for another, so they go back to 0 and 1. The
    // delays of 7 hours and 3 days are kept, because the storm model still needs them when there
    // are no measurements.
    const FVlDoseBaselines Baselines = VlSpaceWeatherDose::ComputeBaselines(Previous, {}, {}, {});
    EXPECT_DOUBLE_EQ(Baselines.SurfaceBaseline_uGyPerHour, 0.0);
    EXPECT_DOUBLE_EQ(Baselines.MeasuredPeakFactor, 1.0);
    EXPECT_DOUBLE_EQ(Baselines.MeasuredMinFactor, 1.0);
    EXPECT_DOUBLE_EQ(Baselines.SepToStormOnsetHours, 7.0);
    EXPECT_DOUBLE_EQ(Baselines.StormOnsetToArrivalDays, 3.0);
}
