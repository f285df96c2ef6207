#pragma once

// The display in chapter 24 with a station open, for the station panel's tests: the chapter is
// played forward to a beat by the habitat's own play logic, a station of the wanted id stands in the
// map, and the panel is read back as the player sees it (texts in order with their colours, the
// option labels, which option is selected). Keys go in through the scripted driver.

#include "VlHudTestGame.h"

#include "Platform/Files/FileHelper.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/STextBlock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/UI/SVlStationPanel.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

#include <string>
#include <vector>

struct FVlShownText
{
    std::string Text;
    FLinearColor Colour;
};

class VlStationPanelGameTest : public VlHudGameTest
{
protected:
    void SetUp() override
    {
        VlHudGameTest::SetUp();
        // The outside trip's distance comes from the site description.
        const char* Site = "Datos/Copias/SourceAssets/Terrain/Redaved/sitio.json";
        std::string Text;
        ASSERT_TRUE(FFileHelper::LoadFileToString(Text, std::string(VL_TEST_DIR "/../Content/") + Site));
        Tree.WriteFile(std::string("Content/") + Site, Text);
    }

    // Chapter 24 at the level, played to the beat as a player would.
    void PlayTo(const char* BeatId, EVlAcademicLevel Level = EVlAcademicLevel::Cadete)
    {
        GetSettingsSubsystem(Game.get())->SetAcademicLevel(Level);
        ASSERT_TRUE(Service<UVlNarrativeSubsystem>()->StartChapter(VlNames::Chapter::Cap24));
        Service<UVlNarrativeSubsystem>()->Tick(0.0f);
        ASSERT_TRUE(VlCap24Play::SkipToBeat(Game.get(), FName(BeatId), 600))
            << "stopped at " << Service<UVlNarrativeSubsystem>()->GetCurrentBeatId().ToString();
    }

    // Opens the station as using it in the world does, then lets a frame pass so the controller
    // takes the interface keys.
    AVlHudTestStation* Open(FName StationId)
    {
        AVlHudTestStation* Station = SpawnStation(StationId);
        Hud()->OpenStation(Station);
        Frame();
        return Station;
    }

    SVlStationPanel& Panel() const { return *Hud()->GetStationPanel(); }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> Found;
        for (const FText& Label : Panel().GetOptionLabels())
        {
            Found.push_back(Label.ToString());
        }
        return Found;
    }

    // Every text of the panel in the order it is laid out.
    std::vector<FVlShownText> Texts() const
    {
        std::vector<FVlShownText> Found;
        Collect(Hud()->GetStationPanel(), Found);
        return Found;
    }
    // The first text that contains Part; an empty text when there is none.
    FVlShownText TextWith(const std::string& Part) const
    {
        for (const FVlShownText& Shown : Texts())
        {
            if (Shown.Text.find(Part) != std::string::npos)
            {
                return Shown;
            }
        }
        return {};
    }
    bool Shows(const std::string& Part) const { return !TextWith(Part).Text.empty(); }

    // The option buttons in order.
    std::vector<std::shared_ptr<SButton>> Buttons() const
    {
        std::vector<std::shared_ptr<SButton>> Found;
        CollectButtons(Hud()->GetStationPanel(), Found);
        return Found;
    }

    // Moves the cursor to Index with the arrow keys.
    void Select(int32_t Index)
    {
        while (Hud()->StationCursor < Index)
        {
            const int32_t Before = Hud()->StationCursor;
            Tap(EKeys::Down);
            ASSERT_NE(Hud()->StationCursor, Before) << "the cursor stops before option " << Index;
        }
        while (Hud()->StationCursor > Index)
        {
            Tap(EKeys::Up);
        }
    }
    // Selects option Index and presses Enter.
    void Choose(int32_t Index)
    {
        Select(Index);
        Tap(EKeys::Enter);
    }
    int32_t IndexOf(const std::string& Part) const
    {
        const std::vector<std::string> Found = Labels();
        for (size_t Index = 0; Index < Found.size(); ++Index)
        {
            if (Found[Index].find(Part) != std::string::npos)
            {
                return static_cast<int32_t>(Index);
            }
        }
        return -1;
    }

    bool HasFlag(const char* Flag) const { return Service<UVlNarrativeSubsystem>()->HasFlag(FName(Flag)); }

    // Close is the last option and the keys line the last text, whatever the page.
    void ExpectCloseAndKeysLast() const
    {
        ASSERT_FALSE(Labels().empty());
        EXPECT_EQ(Labels().back(), "Cerrar");
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().back().Text, "↑↓ elegir · Intro aceptar · Esc cerrar");
    }

private:
    static void Collect(const std::shared_ptr<SWidget>& Widget, std::vector<FVlShownText>& Found)
    {
        if (!Widget)
        {
            return;
        }
        if (const auto* Block = dynamic_cast<const STextBlock*>(Widget.get()))
        {
            Found.push_back({Block->GetText().ToString(), Block->GetColorAndOpacity()});
        }
        for (int32_t Child = 0; Child < Widget->NumChildren(); ++Child)
        {
            Collect(Widget->GetChildAt(Child), Found);
        }
    }
    static void CollectButtons(const std::shared_ptr<SWidget>& Widget, std::vector<std::shared_ptr<SButton>>& Found)
    {
        if (!Widget)
        {
            return;
        }
        if (auto Button = std::dynamic_pointer_cast<SButton>(Widget))
        {
            Found.push_back(Button);
            return;
        }
        for (int32_t Child = 0; Child < Widget->NumChildren(); ++Child)
        {
            CollectButtons(Widget->GetChildAt(Child), Found);
        }
    }
};
