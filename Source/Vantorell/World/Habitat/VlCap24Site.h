#pragma once

// The site description of the base at Redaved: where it lives and the one figure the chapter-24
// trip reads from it.

#include <string>

namespace VlCap24Site
{
// "SourceAssets/Terrain/Redaved/sitio.json" under the project folder, and its copy under the
// content folder's "Datos/Copias".
std::string GetSourcePath();
std::string GetCopyPath();

// Reads "distancia_aterrizaje_base_m" from the first of the two files that exists; 0 when it is
// missing, unreadable or not a positive number. LastTriedPath receives the file it read (or the
// copy's path when neither exists). No cache, no log.
double ReadLandingDistance_m(std::string& LastTriedPath);

// The trip's hours: suit and airlock, the walk there and back at the speed (none at 0), loading.
double TripHours(double Distance_m, double WalkSpeed_MPerS);
} // namespace VlCap24Site
