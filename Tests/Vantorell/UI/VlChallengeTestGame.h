#pragma once

// A chapter map with the display for the challenge panel's tests: the game's own challenges and one
// more graded on two numbers, and the steps a player takes on the panel (start a challenge, type,
// move the selection, click), all through the scripted input driver. Also what the panel shows.

#include "VlHudTestGame.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SEditableText.h"
#include "Platform/UI/STextBlock.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/UI/SVlChallengePanel.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A challenge graded on two numbers: the beam width of a dish and its elevation toward the Earth.
inline constexpr const char* TwoNumberChallenge = R"({"retos": [{
  "id": "haz_y_elevacion", "capitulo": "cap12", "titulo": "Ancho del haz y elevación",
  "variantes": [{
    "nivel": "Cadete", "plantilla": "NumeroConUnidades",
    "pregunta": "¿Qué ancho tiene el haz de un plato de {diametro_m} m y a qué elevación apunta?",
    "ejemplo": "Un plato de 1 m en banda X tiene un haz de unos 2.5°.",
    "pasos": ["Calcula la longitud de onda.", "Divide entre el diámetro."],
    "parametros": [
      {"nombre": "diametro_m", "min": 2, "max": 2, "paso": 0, "canon": 1, "unidad": "m"},
      {"nombre": "tierra_el", "min": 35, "max": 35, "paso": 0, "canon": 30, "unidad": "°"}
    ],
    "resolutor": "ancho_haz", "unidad_respuesta": "°",
    "pistas": ["El haz se estrecha con el diámetro."],
    "errores_tipicos": [], "error_generico": "Revisa el cálculo.", "solucion": "{respuesta}°"
  }]
}]})";

struct FShownText
{
    std::string Text;
    FLinearColor Colour;
};

class VlChallengeGameTest : public VlHudGameTest
{
protected:
    void SetUp() override
    {
        Tree.WriteFile("Content/Datos/Retos/zz_pruebas.json", TwoNumberChallenge);
        VlHudGameTest::SetUp();
    }

    UVlEducationSubsystem* Education() const { return Service<UVlEducationSubsystem>(); }
    SVlChallengePanel& Panel() const { return *Hud()->GetChallengePanel(); }

    // Starts a challenge and runs frames until the panel shows and takes the keys.
    FVlChallengeInstance Start(FName Id, EVlAcademicLevel Level, int32_t Seed = 7)
    {
        EXPECT_TRUE(Education()->StartChallengeAtLevel(Id, Level, Seed)) << Id.ToString();
        for (int32_t I = 0; I < 40 && !Hud()->IsChallengePanelVisible(); ++I)
        {
            Frame();
        }
        EXPECT_TRUE(Hud()->IsChallengePanelVisible());
        Frame();
        return Education()->GetActiveInstance();
    }

    // The tallest answer area, the calibration, worked through and answered wrongly, then two hints
    // and the worked example below it; the selection ends on the example.
    FVlChallengeInstance StartCalibrationWithNotes()
    {
        const FVlChallengeInstance Instance = Start("curva_calibracion", EVlAcademicLevel::Cadete);
        for (int32_t Step = 0; Step < SVlChallengePanel::CalibrationSteps; ++Step)
        {
            SelectEntry(Step);
            Tap(EKeys::Enter);
        }
        SelectAction(SVlChallengePanel::Check);
        Type(WithComma(*Instance.TypicalWrongAnswers.Find("en_porcentaje")));
        Tap(EKeys::Enter);
        SelectAction(SVlChallengePanel::Hint);
        Tap(EKeys::Enter, 2);
        SelectAction(SVlChallengePanel::Example);
        Tap(EKeys::Enter);
        return Instance;
    }

    void Type(const std::string& Text)
    {
        Frame([Text](FVlScriptedInput& S) { S.TypeText(Text); });
    }

    // Moves the selection to an entry with the arrow keys.
    void SelectEntry(int32_t Entry)
    {
        while (Hud()->ChallengeCursor < Entry)
        {
            const int32_t Before = Hud()->ChallengeCursor;
            Tap(EKeys::Down);
            ASSERT_NE(Hud()->ChallengeCursor, Before) << "the selection is stuck";
        }
        while (Hud()->ChallengeCursor > Entry)
        {
            const int32_t Before = Hud()->ChallengeCursor;
            Tap(EKeys::Up);
            ASSERT_NE(Hud()->ChallengeCursor, Before) << "the selection is stuck";
        }
    }
    void SelectAction(int32_t Action) { SelectEntry(Panel().GetRowCount() + Action); }

    // A left click in the middle of a widget as the panel is laid out.
    void Click(const std::shared_ptr<SWidget>& Widget)
    {
        ASSERT_TRUE(Widget);
        const std::optional<FGeometry> Geometry = FSlateApplication::Get().FindWidgetGeometry(Widget);
        ASSERT_TRUE(Geometry.has_value());
        const FVector2D Centre = Geometry->LocalToAbsolute(Geometry->GetLocalSize() * 0.5);
        Frame([Centre](FVlScriptedInput& S) {
            S.MoveCursor(Centre.X, Centre.Y);
            S.PressKey(EKeys::LeftMouseButton);
        });
        Frame([](FVlScriptedInput& S) { S.ReleaseKey(EKeys::LeftMouseButton); });
    }

    // The texts the panel shows, top to bottom.
    std::vector<FShownText> Shown() const
    {
        std::vector<FShownText> Texts;
        Collect(Hud()->GetChallengePanel(), Texts);
        return Texts;
    }
    std::vector<std::string> ShownStrings() const
    {
        std::vector<std::string> Strings;
        for (const FShownText& Text : Shown())
        {
            Strings.push_back(Text.Text);
        }
        return Strings;
    }
    bool Shows(const std::string& Text) const
    {
        const std::vector<std::string> Strings = ShownStrings();
        return std::find(Strings.begin(), Strings.end(), Text) != Strings.end();
    }
    // The first shown text that starts with Prefix; empty when none does.
    std::string ShownStartingWith(const std::string& Prefix) const
    {
        for (const std::string& Text : ShownStrings())
        {
            if (Text.rfind(Prefix, 0) == 0)
            {
                return Text;
            }
        }
        return {};
    }
    FLinearColor ColourOf(const std::string& Text) const
    {
        for (const FShownText& Entry : Shown())
        {
            if (Entry.Text == Text)
            {
                return Entry.Colour;
            }
        }
        ADD_FAILURE() << "\"" << Text << "\" is not shown";
        return FLinearColor();
    }
    bool IsActionEnabled(int32_t Action) const
    {
        const std::shared_ptr<SButton> Button = Panel().GetEntryButton(Panel().GetRowCount() + Action);
        return Button && Button->IsEnabled();
    }

    std::string TypicalErrorText(FName ChallengeId, FName ErrorId) const
    {
        FVlChallengeDefinition Definition;
        EXPECT_TRUE(Education()->GetDefinition(ChallengeId, Definition));
        const FVlChallengeVariant Variant = Education()->GetActiveVariant();
        for (const FVlTypicalError& Error : Variant.TypicalErrors)
        {
            if (Error.Id == ErrorId)
            {
                return Error.Explanation.ToString();
            }
        }
        ADD_FAILURE() << "no typical error " << ErrorId.ToString();
        return {};
    }

    // The start of a text, as the first line of it drawn wrapped shows it.
    static std::string FirstWords(const std::string& Text, int32_t Count)
    {
        size_t End = 0;
        for (int32_t Word = 0; Word < Count && End != std::string::npos; ++Word)
        {
            End = Text.find(' ', End + 1);
        }
        return Text.substr(0, End);
    }

    // A number as a player with a decimal comma types it.
    static std::string WithComma(double Value)
    {
        std::string Text = VlString::Printf("%.6g", Value);
        std::replace(Text.begin(), Text.end(), '.', ',');
        return Text;
    }

    // Every widget of type T in the panel, in tree order.
    template <typename T>
    std::vector<std::shared_ptr<T>> PanelWidgets() const
    {
        std::vector<std::shared_ptr<T>> Found;
        Find<T>(Hud()->GetChallengePanel(), Found);
        return Found;
    }

private:
    template <typename T>
    static void Find(const std::shared_ptr<SWidget>& Widget, std::vector<std::shared_ptr<T>>& Out)
    {
        if (auto Typed = std::dynamic_pointer_cast<T>(Widget))
        {
            Out.push_back(Typed);
        }
        for (int32_t I = 0; Widget && I < Widget->NumChildren(); ++I)
        {
            Find<T>(Widget->GetChildAt(I), Out);
        }
    }
    static void Collect(const std::shared_ptr<SWidget>& Widget, std::vector<FShownText>& Out)
    {
        if (!Widget || !VlVisibility::IsPainted(Widget->GetVisibility()))
        {
            return;
        }
        if (const auto* Block = dynamic_cast<const STextBlock*>(Widget.get()))
        {
            Out.push_back({Block->GetText().ToString(), Block->GetColorAndOpacity()});
        }
        for (int32_t I = 0; I < Widget->NumChildren(); ++I)
        {
            Collect(Widget->GetChildAt(I), Out);
        }
    }
};
