#pragma once

// A fresh interface for each test: an empty 800 × 600 viewport, no focus, clock at 0.

#include "Platform/Fonts/FontMeasure.h"
#include "Platform/Render/WindowElementList.h"
#include "Platform/UI/InputInjector.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/UI/SWidget.h"

#include <gtest/gtest.h>

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App().Reset();
        App().GetGameViewport().SetViewportSize({800.0, 600.0});
    }
    void TearDown() override { App().Reset(); }

    static FSlateApplication& App() { return FSlateApplication::Get(); }

    // Puts Widget over the whole viewport and lays it out.
    void Show(const std::shared_ptr<SWidget>& Widget, int32_t ZOrder = 0)
    {
        App().GetGameViewport().AddViewportWidgetContent(Widget, ZOrder);
        App().Tick(0.0f);
    }

    // One frame: tick and paint into Elements.
    void Frame(float DeltaSeconds = 1.0f / 60.0f)
    {
        App().Tick(DeltaSeconds);
        Elements.Reset(800.0f, 600.0f);
        App().Paint(Elements);
    }

    FGeometry GeometryOf(const std::shared_ptr<SWidget>& Widget)
    {
        App().PrepassNow();
        const std::optional<FGeometry> Geometry = App().FindWidgetGeometry(Widget);
        EXPECT_TRUE(Geometry.has_value()) << "the widget is not laid out in the viewport";
        return Geometry.value_or(FGeometry());
    }

    static FSlateFontInfo Font(int32_t Size = 12) { return FSlateFontInfo(FName("Regular"), Size); }
    static double LineHeight(int32_t Size = 12) { return FSlateFontMeasure::GetMaxCharacterHeight(Font(Size)); }
    static double TextWidth(const std::string& Text, int32_t Size = 12)
    {
        return FSlateFontMeasure::Measure(Text, Font(Size)).X;
    }

    FSlateInputInjector Input;
    FSlateWindowElementList Elements;
};
