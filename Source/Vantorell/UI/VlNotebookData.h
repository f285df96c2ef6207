#pragma once

// The mission notebook's content: the pages of the chapters and their challenges, each section
// written for an academic level ("Datos/Narrativa/cuaderno.json"), the Canadian Space Agency's
// food-production cards ("Datos/CSA/csa_tarjetas.json") and the index of NASA OSDR plant-growth
// studies ("Datos/NASA/osdr/osdr_index.json"), and which pages the player has unlocked.
//
// The three files are read once per process, on the first lookup, into one cached record that
// lives until the process ends: a change to them shows at the next start. A file that cannot be
// read is logged ("Cuaderno: no se pudo leer ...") and its part stays empty; a file that is not
// JSON, or whose root is of the wrong kind, leaves its part empty without a message; elements of
// the wrong kind are skipped one by one. Lookups are linear scans. Game thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Json/Json.h"
#include "Vantorell/UI/VlBoardRecords.h"

class UGameInstance;

namespace VlBoardModel
{
// The cached content; the first call loads it.
const FVlNotebookData& GetNotebookData();
// Reads the three files now, bypassing the cache, and logs the counts.
FVlNotebookData LoadNotebookData();
// The parsed content of a file under the content folder; empty when it cannot be read or parsed.
std::optional<VlJson::FValue> ReadContentJson(std::string_view RelativePath);

// The readers of each file's document; a root of the wrong kind gives nothing.
std::vector<FVlNotebookPage> ReadNotebookPages(const VlJson::FValue& Root);
std::vector<FVlCsaCard> ReadCsaCards(const VlJson::FValue& Root);
// Only the studies whose matched terms hold both "radish" and "plant growth" (ignoring case).
std::vector<FVlOsdrStudy> ReadOsdrStudies(const VlJson::FValue& Root);

// The first cached page with that id, or null.
const FVlNotebookPage* FindNotebookPage(FName Id);
const std::vector<FVlCsaCard>& GetCsaCards();
// The cards whose chapter list holds ChapterNumber ("12", "24"; ignoring case), in file order.
std::vector<FVlCsaCard> GetCsaCardsForChapter(std::string_view ChapterNumber);
// "Credit: Canadian Space Agency", as the agency asks it to be written.
FText GetCsaCredit();
std::vector<FVlOsdrStudy> GetOsdrStudies();

// "cuaderno_cap12"; "cuaderno_cap24" once chapter 24 runs or has finished; then the challenge pages
// unlocked so far. Only the ids that have a page, in that order, each once.
std::vector<FName> GetUnlockedNotebookPages(const UGameInstance* GameInstance);
} // namespace VlBoardModel
