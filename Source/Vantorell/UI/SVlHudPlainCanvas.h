#pragma once

// The plain station panel the display places beside the visor, in plain widgets of the toolkit.
//
// What it reads: the display actor, at each rebuild, which the display asks for after every change
// it makes to what it shows. A display that is gone empties the panel. Game thread only.

#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Platform/UI/SCompoundWidget.h"
#include "Vantorell/UI/VlHudCard.h"

#include <cstdint>
#include <memory>
#include <vector>

class AVlHUD;
class SBorder;
class STextBlock;
class SVerticalBox;

// The open station's id, cursor and last result.
class SVlHudStationView : public SCompoundWidget
{
public:
    explicit SVlHudStationView(TWeakObjectPtr<AVlHUD> InHud);

    std::string_view GetTypeName() const override { return "SVlHudStationView"; }

    // The station's options come with its own panel; none here.
    int32_t GetOptionCount() const { return 0; }
    void ActivateOption(int32_t Index) {}
    void Rebuild();

private:
    TWeakObjectPtr<AVlHUD> Hud;
    std::shared_ptr<STextBlock> Title;
    std::shared_ptr<STextBlock> Feedback;
};
