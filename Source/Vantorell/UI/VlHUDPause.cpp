// The display's pause menu and toasts.

#include "Vantorell/UI/VlHUD.h"

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/PlatformMisc.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlFlow.h"

#include <cmath>

// Gives the pause menu its row texts, carries out the chosen row, and raises the short notices
// called toasts. GetPauseMenuRow and ActivatePauseRow share one row numbering, so a row that moves
// must move in both. Settings rows are handed to VlFlow, while the others resume, save, load,
// leave for the menu or exit. ShowToast only stores the notice; UpdateVisor counts it down and
// fades it.
#define LOCTEXT_NAMESPACE "VlVisor"

namespace
{
// Rows 1 to 13 are the settings rows; the others act only on the accept key.
constexpr int32_t ResumeRow = 0;
constexpr int32_t FirstSettingsRow = 1;
// The settings range must stay in step with the fixed rows after it, since both the text and the
// action test this range first.
constexpr int32_t LastSettingsRow = 13;
constexpr int32_t SaveRow = 14;
constexpr int32_t LoadAutoRow = 15;
constexpr int32_t MenuRow = 16;
constexpr int32_t QuitRow = 17;

const char* const SaveSlot = "VlRanura1";
// This menu only reads the autosave slot; its save row writes to the other one.
const char* const AutoSlot = "VlAuto";
} // namespace

// A settings row is looked up by its place in the settings order: row 3 is entry 2. If the order
// is shorter than the range, the row is empty and ActivatePauseRow ignores it as well.
FText AVlHUD::GetPauseMenuRow(int32_t Index) const
{
    if (Index >= FirstSettingsRow && Index <= LastSettingsRow)
    {
        const std::vector<uint8_t> Order = VlFlow::GetSettingsRowOrder();
        const size_t Entry = static_cast<size_t>(Index - FirstSettingsRow);
        return Entry < Order.size() ? VlFlow::GetSettingRowText(GetGameInstance(), Order[Entry]) : FText();
    }
    switch (Index)
    {
    case ResumeRow:
        return LOCTEXT("Resume", "Seguir");
    case SaveRow:
        return LOCTEXT("Save", "Guardar en la ranura 1");
    case LoadAutoRow:
        return LOCTEXT("LoadAuto", "Cargar el último guardado automático");
    case MenuRow:
        return LOCTEXT("Menu", "Volver al menú principal");
    case QuitRow:
        return LOCTEXT("Quit", "Salir del juego");
    default:
        return FText();
    }
}

std::vector<FText> AVlHUD::GetPauseMenuRows() const
{
    std::vector<FText> Rows;
    Rows.reserve(PauseRowCount);
    for (int32_t Row = 0; Row < PauseRowCount; ++Row)
    {
        // Empty rows are kept, so a position in the list stays equal to the row number that
        // ActivatePauseRow expects.
        Rows.push_back(GetPauseMenuRow(Row));
    }
    return Rows;
}

// A Direction of zero stands for the accept key; other values come from stepping a setting up or
// down.
void AVlHUD::ActivatePauseRow(int32_t Index, int32_t Direction)
{
    IVlPauseOwner* Pause = GetPauseOwner();
    UGameInstance* Game = GetGameInstance();
    if (Index >= FirstSettingsRow && Index <= LastSettingsRow)
    {
        const std::vector<uint8_t> Order = VlFlow::GetSettingsRowOrder();
        const size_t Entry = static_cast<size_t>(Index - FirstSettingsRow);
        if (Entry < Order.size())
        {
            // Accepting a settings row steps it forward.
            VlFlow::AdjustSetting(Game, Order[Entry], Direction == 0 ? 1 : Direction);
            ApplySettingsToPawn();
        }
        return;
    }
    // Stepping sideways does nothing on the remaining rows, so it can't save, load or quit by
    // accident.
    if (Direction != 0)
    {
        return;
    }
    switch (Index)
    {
    case ResumeRow:
        if (Pause != nullptr)
        {
            Pause->TogglePause();
        }
        break;
    case SaveRow:
        if (UVlSaveSubsystem* Save = GetSaveSubsystem(Game))
        {
            ShowToast(Save->SaveToSlot(SaveSlot) ? LOCTEXT("Saved", "Guardado en la ranura 1")
                                                 : LOCTEXT("SaveFail", "No se pudo guardar"));
        }
        break;
    case LoadAutoRow:
    {
        if (Pause != nullptr)
        {
            // The call flips the pause rather than clearing it, so it counts on the game being
            // paused when the row is used.
            Pause->TogglePause();
        }
        // The autosave of the chapter being played is restored in place; another chapter's needs
        // its own map.
        const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game);
        UVlSaveSubsystem* Save = GetSaveSubsystem(Game);
        // If the narrative or save service is missing, the chapters can't be compared and the slot
        // is loaded by travelling.
        if (Narrative != nullptr && Save != nullptr && VlFlow::GetSlotChapter(Game, AutoSlot) == Narrative->GetCurrentChapterId())
        {
            Save->LoadFromSlot(AutoSlot);
        }
        else
        {
            VlFlow::LoadSlotAndTravel(this, AutoSlot);
        }
        break;
    }
    case MenuRow:
        if (Pause != nullptr)
        {
            Pause->TogglePause();
        }
        VlFlow::GoToMenu(this);
        break;
    case QuitRow:
        // The orderly exit of the loop this world runs in (the program's when it has no host).
        if (UWorld* World = GetWorld(); World != nullptr && World->GetHost() != nullptr)
        {
            World->GetHost()->RequestExit();
        }
        else
        {
            FPlatformMisc::RequestExit(false);
        }
        break;
    default:
        break;
    }
}

// There is one toast at a time: a new one replaces the text and restarts the full display time.
void AVlHUD::ShowToast(const FText& Text)
{
    ToastMessage = Text;
    ToastSecondsLeft = ToastSeconds;
    PlayUiSound(0);
}

void AVlHUD::HandleTimeAdvanced(double FromSeconds, double ToSeconds, const FText& Reason)
{
    const double Minutes = (ToSeconds - FromSeconds) / 60.0;
    // The exact minutes are compared with the threshold before rounding, and an advance without a
    // reason stays silent.
    if (Minutes < TimeToastMinMinutes || Reason.IsEmpty())
    {
        return;
    }
    // Halves round up: from 600 s to 1530 s is 15.5 minutes, shown as +16.
    const int64_t Rounded = static_cast<int64_t>(std::floor(Minutes + 0.5));
    ShowToast(FText::Format(LOCTEXT("TimeToast", "+{0} min de misión · {1}"), FText::AsNumber(Rounded), Reason));
}
