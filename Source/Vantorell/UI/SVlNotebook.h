#pragma once

// The mission notebook and the final board: two scrolling boards in one frame and one text style.
//
// SVlNotebook (the notebook card): the player's academic level, the open challenge with its worked
// example and steps, every unlocked page with the sections of the player's level highlighted, the
// Canadian Space Agency's food-production cards of each page's chapter and, on the chapter-24 pages,
// the real plant studies of NASA's OSDR. SVlFinalBoard (the final card): the final board record
// (title, balance of the habitat, decisions, learned pages, data credits) and a button back to the
// menu. Texts are in the namespace "VlCuaderno".
//
// What they read: only the services of the game instance they are given, at each Refresh. The
// display that owns them passes that instance (and, for the final board, what the back button
// does), calls Refresh whenever their card opens, and scrolls them with ScrollBy from its keys,
// the pad and the wheel; nothing else of the display is read. A refresh empties the content column
// and builds it again; between refreshes nothing changes. Game thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Text.h"
#include "Platform/UI/SCompoundWidget.h"

class SScrollBox;
class SVerticalBox;

class SVlNotebook : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<UGameInstance> GameInstance;
    };

    SVlNotebook() = default;
    // Builds the frame and refreshes once.
    explicit SVlNotebook(const FArguments& Args) { Construct(Args); }
    void Construct(const FArguments& Args);

    std::string_view GetTypeName() const override { return "SVlNotebook"; }

    void Refresh();
    // The offset plus Delta, never above the top.
    void ScrollBy(float Delta);

    // What the last refresh showed.
    const std::vector<FText>& GetPageTitles() const { return PageTitles; }
    int32_t GetHighlightedSections() const { return HighlightedSections; }
    const std::shared_ptr<SScrollBox>& GetScrollBox() const { return ScrollBox; }

private:
    void AddRow(const std::shared_ptr<SWidget>& Widget, float Top);

    TWeakObjectPtr<UGameInstance> GameInstance;
    std::shared_ptr<SScrollBox> ScrollBox;
    std::shared_ptr<SVerticalBox> ContentBox;
    std::vector<FText> PageTitles;
    int32_t HighlightedSections = 0;
};

class SVlFinalBoard : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<UGameInstance> GameInstance;
        // What "Volver al menú" does; a click without it is still handled.
        FSimpleDelegate OnBack;
    };

    SVlFinalBoard() = default;
    explicit SVlFinalBoard(FArguments Args) { Construct(std::move(Args)); }
    void Construct(FArguments Args);

    std::string_view GetTypeName() const override { return "SVlFinalBoard"; }

    void Refresh();
    void ScrollBy(float Delta);
    const std::shared_ptr<SScrollBox>& GetScrollBox() const { return ScrollBox; }

private:
    void AddRow(const std::shared_ptr<SWidget>& Widget, float Top);
    void AddSection(const FText& Heading, const std::vector<FText>& Lines, float Size);

    TWeakObjectPtr<UGameInstance> GameInstance;
    FSimpleDelegate OnBack;
    std::shared_ptr<SScrollBox> ScrollBox;
    std::shared_ptr<SVerticalBox> ContentBox;
};
