#pragma once

// The named solvers that turn a challenge variant and its drawn values into the expected answer,
// the grading tolerance, the typical wrong answers (keyed by the ids of the variant's explanations)
// and the values that the question and solution texts may show. Order and choice solvers build
// their options from the variant's material with a shuffle seeded by the instance's seed, so the
// same seed always poses the same options.
//
// A solver reads the instance's Values (a missing value reads as the solver's default), Seed and the
// variant's Pool, and writes the expected answer fields and extra Values. It returns false when the
// challenge cannot be built. Solvers keep no state.

#include <string>
#include <utility>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Core/RandomStream.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/Education/VlChallengeInstance.h"

using FVlChallengeSolver = bool (*)(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);

namespace VlChallengeSolvers
{
// Solver names with their solvers, in filling order. Filled once on first use, never changed.
using FRegistry = std::vector<std::pair<FName, FVlChallengeSolver>>;
const FRegistry& GetRegistry();

// Null when no solver has that name.
FVlChallengeSolver FindSolver(FName SolverName);
std::vector<FName> GetSolverNames();

// Seeded in-place shuffle: for i from n - 1 down to 1, swaps element i with element
// floor(f * (i + 1)), f the stream's next fraction (product in single precision).
void ShuffleOptions(std::vector<std::string>& Options, FRandomStream& Stream);

// Splits a pool entry "kind|shown text" at its first bar; an entry without a bar has an empty kind.
std::pair<std::string, std::string> SplitPoolEntry(const std::string& Entry);

bool SolveApuntarAntena(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveRetrasoLuz(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveAnchoHaz(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolvePresupuestoEnlace(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveColaPrioridad(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveEntropia(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveCompararPlantas(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveUnidadesMgg(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveLavados(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
bool SolveNernst(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
// Also refuses a sample of 0 mg/g or less: its logarithm would leave the calibration plot and the
// expected answer without a finite value.
bool SolveCurvaCalibracion(const FVlChallengeVariant& Variant, FVlChallengeInstance& Instance);
} // namespace VlChallengeSolvers
