/*
 * Applies the exponential form of the rocket equation to get mass ratios and propellant masses,
 * and finds the largest crew a propellant load can lift by trying crews upward from one. The
 * propellant functions subtract 1 from MassRatio because that ratio still includes the dry mass.
 */
#include "Vantorell/Sim/VlRocket.h"

#include <cmath>

namespace
{
constexpr double InverseStandardGravity = 0.10197162129779283; // s^2/m
} // namespace

namespace VlOrbit
{
double MassRatio(double DeltaVMps, double SpecificImpulseS)
{
    return std::exp(InverseStandardGravity / SpecificImpulseS * DeltaVMps);
}

double PropellantMassKg(double DeltaVMps, double SpecificImpulseS, double DryMassKg)
{
    return (MassRatio(DeltaVMps, SpecificImpulseS) - 1.0) * DryMassKg;
}

double ExhaustVelocityMps(double SpecificImpulseS)
{
    return SpecificImpulseS * StandardGravityMps2;
}

double AscentPropellantKg(int32_t CrewCount)
{
    return (AscentDryMassKg + AscentDryMassPerCrewKg * CrewCount) *
           (MassRatio(AscentDeltaVMps, AscentSpecificImpulseS) - 1.0);
}

int32_t AscentCrewCapacity(double PropellantKg)
{
    int32_t Capacity = 0;
    // Each added person raises the need by about 619 kg, so the first crew that does not fit ends
    // the search: 11000 kg covers one person (about 10529 kg) but not two (about 11149 kg).
    for (int32_t Crew = 1; Crew <= AscentMaxCrew; ++Crew)
    {
        // Written so that a NaN mass fits nobody.
        if (!(AscentPropellantKg(Crew) <= PropellantKg))
        {
            break;
        }
        Capacity = Crew;
    }
    return Capacity;
}
} // namespace VlOrbit
