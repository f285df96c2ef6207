/*
 * Checks how a shot list written as JSON becomes a filled-in list, an error code and a set of
 * warnings. Each test passes text to VlShotList::Read, then compares the fields, the error or the
 * message that comes back. Members of a single shot go through two small helpers that wrap them in
 * a one-shot list; anything outside a shot, such as the frame rate or output folder, is spelled
 * out as a full document. No test shares state with another, so they can run in any order. Only
 * the last one reads files from disk.
 */
#include "Vantorell/Capture/VlShotList.h"

#include "Platform/Files/FileHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A list holding one shot named "A" with the given extra members (JSON text after a comma).
FVlShotListRead ReadOneShot(const std::string& Members, const FVlShotListOptions& Options = {})
{
    // JSON allows no trailing comma, so an empty fragment must leave the shot as {"nombre":"A"},
    // while "cuadros":3 gives {"nombre":"A","cuadros":3}.
    const std::string Comma = Members.empty() ? "" : ",";
    return VlShotList::Read(R"({"tomas":[{"nombre":"A")" + Comma + Members + "}]}", Options);
}

// Returns a copy, since the read result dies with this function. ASSERT macros only compile in
// functions returning void, so a failed read is recorded with EXPECT and a default shot stands in,
// which keeps front() off an empty vector.
FVlShot OneShot(const std::string& Members, const FVlShotListOptions& Options = {})
{
    FVlShotListRead Read = ReadOneShot(Members, Options);
    EXPECT_EQ(Read.Error, EVlShotListError::None) << Members;
    return Read.List.Shots.empty() ? FVlShot() : Read.List.Shots.front();
}

// Reduces a read to its names in list order, so one comparison checks both which shots survived
// and their order.
std::vector<std::string> ShotNames(const FVlShotListRead& Read)
{
    std::vector<std::string> Names;
    for (const FVlShot& Shot : Read.List.Shots)
    {
        Names.push_back(Shot.Name);
    }
    return Names;
}
} // namespace

TEST(VlShotList, MissingKeysTakeTheirDefaults)
{
    const FVlShotListRead Read = ReadOneShot("");
    ASSERT_EQ(Read.Error, EVlShotListError::None);
    EXPECT_EQ(Read.List.OutputFolder, "Rodaje");
    EXPECT_EQ(Read.List.EphemerisFile, "cielo_milankovic_orbita+10_2044-08-16.csv");
    EXPECT_DOUBLE_EQ(Read.List.GetFixedStepSeconds(), 1.0 / 30.0);
    // A list left with no shots is reported as NothingToFilm, so the ASSERT above also guards
    // front().
    const FVlShot& Shot = Read.List.Shots.front();
    EXPECT_EQ(Shot.FrameCount, 90);
    EXPECT_EQ(Shot.SettleFrames, 150);
    EXPECT_EQ(Shot.PreviewFrames, 45);
    EXPECT_EQ(Shot.Smoothing, 1.0);
    EXPECT_FALSE(Shot.bVisor);
    EXPECT_TRUE(Shot.bSkipDialogue);
    EXPECT_EQ(Shot.View, EVlShotView::Camara);
    // Zero here comes from the default options; a test count given in the options would replace
    // it.
    EXPECT_EQ(Shot.TestFrames, 0);
    EXPECT_FALSE(Shot.bPlayableAntenna);
    EXPECT_FALSE(Shot.bGameSky);
    EXPECT_FALSE(Shot.Pawn.has_value());
}

TEST(VlShotList, ShotNumbersAreTruncatedAndHeldToTheirRanges)
{
    // Each row writes one or two members but states all four results, so it also proves that the
    // members it leaves out keep their defaults of 90, 150, 45 and 1.0.
    struct FCase
    {
        const char* Members;
        int32_t Frames, Settle, Preview;
        double Smoothing;
        const char* Why;
    };
    // A number out of range goes to the nearest limit (0 frames becomes 1), whereas a value of the
    // wrong type gives the default ([5] becomes 90, not 5 or 1). 1e300 does not fit in an int32_t,
    // so the limit has to be applied while the value is still a double.
    const FCase Cases[] = {
        {R"("cuadros":0)", 1, 150, 45, 1.0, "no frames still films one"},
        {R"("cuadros":-7)", 1, 150, 45, 1.0, "negative frames film one"},
        {R"("cuadros":12.9)", 12, 150, 45, 1.0, "truncated toward zero"},
        {R"("asentar":0)", 90, 1, 45, 1.0, "the world settles at least one frame"},
        {R"("previo":-3)", 90, 150, 0, 1.0, "no negative preview"},
        {R"("suavizado":2)", 90, 150, 45, 1.0, "easing above 1 acts as 1"},
        {R"("suavizado":-1)", 90, 150, 45, 0.0, "easing below 0 acts as 0"},
        {R"("suavizado":0.25)", 90, 150, 45, 0.25, "easing in range kept"},
        {R"("cuadros":"24")", 24, 150, 45, 1.0, "a number written as text still reads"},
        {R"("cuadros":[5])", 90, 150, 45, 1.0, "an array is not a number: default"},
        {R"("cuadros":1e300,"previo":1e300)", VlShotList::MaxFrameMagnitude, 150, VlShotList::MaxFrameMagnitude, 1.0,
         "huge counts held so frame arithmetic cannot overflow"},
    };
    for (const FCase& Case : Cases)
    {
        const FVlShot Shot = OneShot(Case.Members);
        EXPECT_EQ(Shot.FrameCount, Case.Frames) << Case.Why;
        EXPECT_EQ(Shot.SettleFrames, Case.Settle) << Case.Why;
        EXPECT_EQ(Shot.PreviewFrames, Case.Preview) << Case.Why;
        EXPECT_EQ(Shot.Smoothing, Case.Smoothing) << Case.Why;
    }
}

TEST(VlShotList, FpsGivesTheFixedStep)
{
    struct FCase
    {
        // Pasted into the JSON without quotes, so "24" here is read as the number 24.
        const char* Fps;
        double StepSeconds;
    };
    // Rates below 1 act as one frame per second: 0, -5 and 0.5 all give a step of 1.0. Without
    // that floor, 0 would divide by zero and -5 would step backwards.
    for (const FCase& Case : {FCase{"24", 1.0 / 24.0}, FCase{"0", 1.0}, FCase{"-5", 1.0}, FCase{"0.5", 1.0}, FCase{"60", 1.0 / 60.0}})
    {
        const FVlShotListRead Read =
            VlShotList::Read(std::string(R"({"fps":)") + Case.Fps + R"(,"tomas":[{"nombre":"A"}]})");
        EXPECT_DOUBLE_EQ(Read.List.GetFixedStepSeconds(), Case.StepSeconds) << Case.Fps;
    }
}

TEST(VlShotList, KeysAndNamedValuesIgnoreCase)
{
    const FVlShotListRead Read = VlShotList::Read(
        R"({"TOMAS":[{"Nombre":"A","CUADROS":3,"Vista":"OJOS","Camara":[{"POS_ENU_M":[1,2],"Pos_Ancla":"PeOn"}]}],"Salida":"Otra"})");
    ASSERT_EQ(Read.Error, EVlShotListError::None);
    EXPECT_EQ(Read.List.OutputFolder, "Otra");
    const FVlShot& Shot = Read.List.Shots.front();
    EXPECT_EQ(Shot.FrameCount, 3);
    EXPECT_EQ(Shot.View, EVlShotView::Ojos);
    ASSERT_EQ(Shot.CameraKeys.size(), 1u);
    // Reading through an empty optional is undefined, so the test must stop here if the position
    // was not parsed.
    ASSERT_TRUE(Shot.CameraKeys[0].Position.has_value());
    EXPECT_EQ(Shot.CameraKeys[0].Position->Anchor, EVlShotAnchor::Peon);
}

TEST(VlShotList, ViewNamesAnythingElseFilmsThroughTheShotCamera)
{
    struct FCase
    {
        const char* View;
        EVlShotView Expected;
    };
    for (const FCase& Case : {FCase{"camara", EVlShotView::Camara}, FCase{"", EVlShotView::Camara},
                              FCase{"PEON", EVlShotView::Peon}, FCase{"Ojos", EVlShotView::Ojos},
                              FCase{"dron", EVlShotView::Camara}})
    {
        // OneShot also expects a read without error, so the "dron" row shows that an unknown view
        // name does not reject the list.
        EXPECT_EQ(OneShot(std::string(R"("vista":")") + Case.View + "\"").View, Case.Expected) << Case.View;
    }
}

TEST(VlShotList, ShotsWithoutANameAreSkippedAndNoneLeftIsNothingToFilm)
{
    // Four elements are dropped: one with no name, one with an empty name, and two that are not
    // objects. B stands before A in the text so that a sorted result would fail.
    const FVlShotListRead Some =
        VlShotList::Read(R"({"tomas":[{"cuadros":3},{"nombre":""},5,"x",{"nombre":"B"},{"nombre":"A"}]})");
    EXPECT_EQ(Some.Error, EVlShotListError::None);
    EXPECT_EQ(ShotNames(Some), (std::vector<std::string>{"B", "A"})) << "file order kept";

    // All four texts are valid JSON objects, which is why they give NothingToFilm and not
    // NotReadable: every shot dropped, an empty array, an object in place of the array, and no
    // shot key at all.
    for (const char* Text : {R"({"tomas":[{"cuadros":3},{"nombre":""}]})", R"({"tomas":[]})", R"({"tomas":{}})", "{}"})
    {
        EXPECT_EQ(VlShotList::Read(Text).Error, EVlShotListError::NothingToFilm) << Text;
    }
}

TEST(VlShotList, TextThatIsNotAnObjectCannotBeRead)
{
    // A root that is not an object is refused even when it is valid JSON, as with [] and "tomas".
    // In the last text the first {} would read by itself; the second object after it makes the
    // whole text unreadable.
    for (const char* Text : {"", "[]", "\"tomas\"", "{\"tomas\":[", "{} {}"})
    {
        EXPECT_EQ(VlShotList::Read(Text).Error, EVlShotListError::NotReadable) << Text;
    }
}

TEST(VlShotList, OnlyFilterKeepsShotsContainingAnyPartInFileOrder)
{
    const char* Text = R"({"tomas":[{"nombre":"Paso_Rover"},{"nombre":"amanecer"},{"nombre":"Antena"},{"nombre":"pasillo"}]})";
    struct FCase
    {
        const char* Only;
        std::vector<std::string> Kept;
    };
    // The filter is split at commas and ignores case. Every name contains the empty text, so empty
    // parts must be dropped: otherwise "PASO,,aman" would keep all four shots. With no parts left,
    // as in ",,", there is no filter. "PASO" keeps Paso_Rover but not pasillo, which shares only
    // its first three letters.
    const FCase Cases[] = {
        {"", {"Paso_Rover", "amanecer", "Antena", "pasillo"}},
        {"PASO,,aman", {"Paso_Rover", "amanecer"}},
        {",,", {"Paso_Rover", "amanecer", "Antena", "pasillo"}},
        {"ant", {"Antena"}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(ShotNames(VlShotList::Read(Text, {.OnlyShots = Case.Only})), Case.Kept) << Case.Only;
    }
    // Filtering out every shot ends in the same error as a list that had none.
    EXPECT_EQ(VlShotList::Read(Text, {.OnlyShots = "nada"}).Error, EVlShotListError::NothingToFilm);
}

TEST(VlShotList, TestFramesDefaultToTheCommandLine)
{
    // The command line value fills in only when the shot is silent: 3 with no member, 5 when the
    // shot says 5, and 0 when it says 0. A written zero must therefore be told apart from a
    // missing key.
    EXPECT_EQ(OneShot("", {.OnlyShots = {}, .TestFrames = 3}).TestFrames, 3);
    EXPECT_EQ(OneShot(R"("prueba":5)", {.OnlyShots = {}, .TestFrames = 3}).TestFrames, 5);
    EXPECT_EQ(OneShot(R"("prueba":0)", {.OnlyShots = {}, .TestFrames = 3}).TestFrames, 0) << "a shot may film in full";
}

TEST(VlShotList, NamesThatWouldLeaveTheirFolderAreRefused)
{
    struct FCase
    {
        // A std::string because one row holds a zero byte: a const char* would end at it and test
        // the plain name "a" instead. The length 3 passed in that row keeps all the characters.
        std::string Name;
        bool bPlain;
    };
    // Dots are refused only when they are the whole name, "." or "..". The name "..a" is an
    // ordinary folder, so a search for two dots anywhere would be too strict.
    const FCase Cases[] = {
        {"toma 1", true},  {"Amanecer_ñ", true}, {"..", false},     {".", false}, {"a/b", false},
        {"a\\b", false},   {"C:x", false},       {std::string("a\0b", 3), false}, {"a\nb", false},
        {"..a", true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VlShotList::IsPlainFolderName(Case.Name), Case.bPlain) << Case.Name;
    }
}

TEST(VlShotList, AShotWithABadNameIsSkippedWithAWarning)
{
    const FVlShotListRead Read = VlShotList::Read(R"({"tomas":[{"nombre":"../fuera"},{"nombre":"bien"},{"nombre":"a\u0000b"}]})");
    EXPECT_EQ(Read.Error, EVlShotListError::None);
    EXPECT_EQ(ShotNames(Read), std::vector<std::string>{"bien"});
    // Two of the three shots are refused and each adds its own warning; the size is asserted
    // before the first one is indexed.
    ASSERT_EQ(Read.Warnings.size(), 2u);
    EXPECT_EQ(Read.Warnings[0], "VL_RODAJE toma con nombre no valido, no se rueda: ../fuera");

    EXPECT_EQ(VlShotList::Read(R"({"tomas":[{"nombre":"../fuera"}]})").Error, EVlShotListError::NothingToFilm);
}

TEST(VlShotList, OutputFolderMustStayInsideTheSavedFolder)
{
    struct FCase
    {
        const char* Salida;
        bool bAccepted;
    };
    // Unlike a shot name, the folder may have several levels. "a/../../b" goes down one and up
    // two, so it ends outside although it starts with a normal name. An empty text is refused and
    // does not fall back to the default folder, which is for a missing key.
    const FCase Cases[] = {
        {"Rodaje", true},   {"Rodaje/dia_1", true}, {"..", false},     {"../fuera", false}, {"a/../../b", false},
        {"/tmp/x", false},  {"C:/x", false},        {"a\\b", false},   {"", false},         {"Rodaje/", false},
    };
    for (const FCase& Case : Cases)
    {
        const FVlShotListRead Read =
            VlShotList::Read(std::string(R"({"salida":")") + Case.Salida + R"(","tomas":[{"nombre":"A"}]})");
        EXPECT_EQ(Read.Error == EVlShotListError::None, Case.bAccepted) << Case.Salida;
        if (!Case.bAccepted)
        {
            // The check above accepts any error for a refused folder; this one pins down which.
            EXPECT_EQ(Read.Error, EVlShotListError::BadOutputFolder) << Case.Salida;
        }
    }
}

TEST(VlShotList, ErrorMessagesNameTheFile)
{
    EXPECT_EQ(VlShotList::ErrorMessage(VlShotList::Read("nope"), "/x/t.json"), "VL_RODAJE no se pudo leer /x/t.json");
    EXPECT_EQ(VlShotList::ErrorMessage(VlShotList::Read("{}"), "/x/t.json"), "VL_RODAJE sin tomas que rodar en /x/t.json");
    // This text has no shots either, yet the message must quote the folder, so a bad folder is
    // reported ahead of an empty list.
    EXPECT_NE(VlShotList::ErrorMessage(VlShotList::Read(R"({"salida":"../x"})"), "/x/t.json").find("../x"),
              std::string::npos);
    EXPECT_EQ(VlShotList::ErrorMessage(ReadOneShot(""), "/x/t.json"), "");
}

TEST(VlShotList, ActionObjectMakesOneCommandPerKeyInTheFixedOrder)
{
    // The members are written out of order on purpose: commands come out in the order of kinds,
    // not of the text, so "mover" precedes "animo". Without "hasta" a command lasts one frame, 10
    // to 10. The start -3.5 is truncated toward zero to -3, and both true and 1 are stored as the
    // number 1. The last two elements, a lone "hasta" and a 7, make no command.
    const FVlShot Shot = OneShot(R"("accion":[
        {"cuadro":10,"animo":"Alerta","mover":[0,1]},
        {"cuadro":-3.5,"comando":"stat fps","apuntar":true,"hud":"Tierra","acuse":1,"mirar":[90,0],"hasta":9},
        {"hasta":2e300},
        7])");
    struct FExpected
    {
        EVlShotCommandKind Kind;
        int32_t First, Last;
        std::string Text;
        std::vector<double> Numbers;
    };
    const std::vector<FExpected> Expected = {
        {EVlShotCommandKind::Mover, 10, 10, "", {0, 1}},
        {EVlShotCommandKind::Animo, 10, 10, "Alerta", {}},
        {EVlShotCommandKind::Mirar, -3, 9, "", {90, 0}},
        {EVlShotCommandKind::Acuse, -3, 9, "", {1}},
        {EVlShotCommandKind::Hud, -3, 9, "Tierra", {}},
        {EVlShotCommandKind::Apuntar, -3, 9, "", {1}},
        {EVlShotCommandKind::Comando, -3, 9, "stat fps", {}},
    };
    // Has to stop the test on a mismatch, because the loop indexes the commands by the expected
    // count.
    ASSERT_EQ(Shot.Commands.size(), Expected.size()) << "an object with no command key makes none";
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        const FVlShotCommand& Command = Shot.Commands[Index];
        EXPECT_EQ(Command.Kind, Expected[Index].Kind) << Index;
        EXPECT_EQ(Command.FirstFrame, Expected[Index].First) << Index;
        EXPECT_EQ(Command.LastFrame, Expected[Index].Last) << Index;
        EXPECT_EQ(Command.Text, Expected[Index].Text) << Index;
        EXPECT_EQ(Command.Numbers, Expected[Index].Numbers) << Index;
    }
}

TEST(VlShotList, CameraKeysSpreadOverTheShotUnlessTimed)
{
    // An untimed key sits at its index divided by the count less one: with five keys, index 1
    // gives 1/4 = 0.25. Quarters are exact in binary, so plain equality works on these doubles.
    const FVlShot Even = OneShot(R"("camara":[{},{},{},{},{}])");
    std::vector<double> Times;
    for (const FVlShotCameraKeyEntry& Key : Even.CameraKeys)
    {
        Times.push_back(Key.Time);
    }
    EXPECT_EQ(Times, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));

    // Four elements with one skipped: the last key still has index 3, so its time is 3/3 = 1. The
    // third element would fall at 2/3, but its own "t" wins.
    const FVlShot Gaps = OneShot(R"("camara":[{}, 3, {"t":0.1}, {}])");
    ASSERT_EQ(Gaps.CameraKeys.size(), 3u) << "an element that is not an object adds no key";
    EXPECT_EQ(Gaps.CameraKeys[0].Time, 0.0);
    EXPECT_EQ(Gaps.CameraKeys[1].Time, 0.1);
    EXPECT_EQ(Gaps.CameraKeys[2].Time, 1.0) << "but keeps its place in the count";

    // With a single key the count less one is zero, so the spread formula would divide 0 by 0; the
    // key starts at 0 instead.
    EXPECT_EQ(OneShot(R"("camara":[{}])").CameraKeys[0].Time, 0.0);
}

TEST(VlShotList, CameraKeyStatesOnlyWhatItChanges)
{
    const FVlShot Shot = OneShot(R"("camara":[{"focal_mm":50}])");
    const FVlShotCameraKeyEntry& Key = Shot.CameraKeys[0];
    EXPECT_EQ(Key.FocalLengthMm, 50.0);
    // This tests whether the optionals are set, not their values: a member holding 0 would still
    // count as stated and fail here.
    EXPECT_FALSE(Key.Position || Key.LookAt || Key.LookAzimuthElevationDeg || Key.FStop || Key.FocusM || Key.RollDeg);
}

TEST(VlShotList, PositionFormsAndTheirFallbacks)
{
    // Each key pairs two ways of giving a place or direction, or spoils one of them. A form with
    // too few numbers counts as absent and lets the other take over. Extra numbers do no harm: in
    // the second key east and north come from 4 and 5, the 6 is ignored, and the height comes from
    // "pos_alto_m".
    const FVlShot Shot = OneShot(R"("camara":[
        {"pos_cm":[1,2,3],"pos_enu_m":[4,5]},
        {"pos_cm":[1,2],"pos_enu_m":[4,5,6],"pos_ancla":"antena","pos_alto_m":2},
        {"pos_enu_m":[4],"mira_enu_m":[1,1],"mira_ancla":"CABEZA"},
        {"mira_azel":[90,10],"mira_cm":[1,2,3]},
        {"mira_azel":[90],"mira_cm":[1,2,3],"pos_ancla":"peon"},
        {"pos_enu_m":[0,0],"pos_ancla":"luna"}])");
    const auto& Keys = Shot.CameraKeys;
    ASSERT_EQ(Keys.size(), 6u);
    ASSERT_TRUE(Keys[0].Position && Keys[0].Position->WorldCm);
    EXPECT_EQ(*Keys[0].Position->WorldCm, FVector(1, 2, 3)) << "centimetres win";

    ASSERT_TRUE(Keys[1].Position.has_value());
    EXPECT_FALSE(Keys[1].Position->WorldCm) << "two numbers are no position in centimetres";
    EXPECT_EQ(Keys[1].Position->EastM, 4.0);
    EXPECT_EQ(Keys[1].Position->NorthM, 5.0);
    EXPECT_EQ(Keys[1].Position->Anchor, EVlShotAnchor::Antena);
    EXPECT_EQ(Keys[1].Position->HeightM, 2.0);

    EXPECT_FALSE(Keys[2].Position) << "one east-north number is no position";
    ASSERT_TRUE(Keys[2].LookAt.has_value());
    EXPECT_EQ(Keys[2].LookAt->Anchor, EVlShotAnchor::Cabeza);
    EXPECT_FALSE(Keys[2].LookAt->HeightM) << "the caller's default height";

    ASSERT_TRUE(Keys[3].LookAzimuthElevationDeg);
    EXPECT_EQ(*Keys[3].LookAzimuthElevationDeg, std::make_pair(90.0, 10.0));
    EXPECT_FALSE(Keys[3].LookAt) << "a sky direction wins over a look target";

    EXPECT_FALSE(Keys[4].LookAzimuthElevationDeg);
    EXPECT_TRUE(Keys[4].LookAt) << "one azimuth number falls back to the look target";
    EXPECT_FALSE(Keys[4].Position) << "an anchor alone is no position";

    // Only the anchor falls back here; the position itself is kept, unlike the fifth key, where an
    // anchor had no coordinates to go with.
    EXPECT_EQ(Keys[5].Position->Anchor, EVlShotAnchor::Origen) << "an unknown anchor is the world origin";
}

TEST(VlShotList, SkyKeysKeepOneListPerPropertyName)
{
    // Four names give three entries, since "dustamount" lands on the entry made by "DustAmount",
    // which keeps its first spelling. A bare number becomes a list of one. In "Tinte" the text is
    // skipped while true counts as 1, leaving 1, 0, 1. "Nada" has no number at all but still gets
    // an entry with an empty list.
    const FVlShot Shot = OneShot(R"("cielo":[
        {"sol_el":-4,"paleta":"alba","props":{"DustAmount":0.2,"dustamount":[0.3],"Tinte":[1,"x",0,true],"Nada":"x"}},
        {"t":0.5}])");
    ASSERT_EQ(Shot.SkyKeys.size(), 2u);
    const FVlShotSkyKeyEntry& First = Shot.SkyKeys[0];
    EXPECT_EQ(First.SunElevationDeg, -4.0);
    EXPECT_EQ(First.Palette, "alba");
    ASSERT_EQ(First.Props.size(), 3u);
    EXPECT_EQ(First.Props[0].Name, "DustAmount");
    EXPECT_EQ(First.Props[0].Numbers, std::vector<double>{0.3}) << "a later name in another case replaces the list";
    EXPECT_EQ(First.Props[1].Numbers, (std::vector<double>{1, 0, 1})) << "elements that are not numbers are skipped";
    EXPECT_TRUE(First.Props[2].Numbers.empty());
    EXPECT_FALSE(Shot.SkyKeys[1].SunElevationDeg) << "a sky key does not inherit";
    EXPECT_EQ(Shot.SkyKeys[1].Time, 0.5);
}

TEST(VlShotList, PawnObjectWithAndWithoutPrefix)
{
    // Gives the position both with and without the "pos_" prefix; the prefixed 1, 2, 3 must win
    // over 7, 8, 9.
    const FVlShot Prefixed = OneShot(R"("peon":{"pos_cm":[1,2,3],"cm":[7,8,9],"rumbo":90,"exterior":false,"mastil":[10,-5],"animo":"Curioso"})");
    ASSERT_TRUE(Prefixed.Pawn && Prefixed.Pawn->Position);
    EXPECT_EQ(*Prefixed.Pawn->Position->WorldCm, FVector(1, 2, 3));
    // An unset optional compares unequal to any value, so these lines fail cleanly without a check
    // first, which the dereference above needs.
    EXPECT_EQ(Prefixed.Pawn->HeadingDeg, 90.0);
    EXPECT_EQ(Prefixed.Pawn->bExterior, false);
    EXPECT_EQ(Prefixed.Pawn->MastYawPitchDeg, std::make_pair(10.0, -5.0));
    EXPECT_EQ(Prefixed.Pawn->Mood, "Curioso");

    const FVlShot Plain = OneShot(R"("peon":{"enu_m":[3,4],"ancla":"peon","yaw":45,"mastil":[1]})");
    ASSERT_TRUE(Plain.Pawn && Plain.Pawn->Position);
    EXPECT_EQ(Plain.Pawn->Position->EastM, 3.0);
    EXPECT_EQ(Plain.Pawn->YawDeg, 45.0);
    EXPECT_FALSE(Plain.Pawn->PitchDeg);
    EXPECT_FALSE(Plain.Pawn->bExterior) << "unset: the shot's visor decides";
    EXPECT_FALSE(Plain.Pawn->MastYawPitchDeg) << "the mast needs two numbers";

    EXPECT_FALSE(OneShot(R"("peon":[1,2])").Pawn) << "a pawn entry that is not an object";
}

TEST(VlShotList, ShotListsOfTextsLightsAndSettings)
{
    // The number 3 among the commands is turned into the text "3", not dropped. The second light
    // has an empty search text and is skipped, so "Lampara" moves up to index 1 and takes the
    // default factor of 1.
    const FVlShot Shot = OneShot(R"("comandos":["r.a 1","",3],"ocultar":["Niebla",""],
        "luces":[{"contiene":"Foco","factor":2},{"contiene":""},{"contiene":"Lampara"}],
        "pp":{"BloomIntensity":0.5,"SceneColorTint":[1,0.9,0.8]},"antena_jugable":true,"cielo_del_juego":true,"visor":true,"sin_dialogo":false)");
    EXPECT_EQ(Shot.ConsoleCommands, (std::vector<std::string>{"r.a 1", "3"})) << "empty texts skipped";
    EXPECT_EQ(Shot.Hide, std::vector<std::string>{"Niebla"});
    ASSERT_EQ(Shot.Lights.size(), 2u) << "a light entry with nothing to find does nothing";
    EXPECT_EQ(Shot.Lights[0].Factor, 2.0);
    EXPECT_EQ(Shot.Lights[1].Contains, "Lampara");
    EXPECT_EQ(Shot.Lights[1].Factor, 1.0);
    ASSERT_EQ(Shot.PostProcess.size(), 2u);
    EXPECT_EQ(Shot.PostProcess[1].Numbers, (std::vector<double>{1, 0.9, 0.8}));
    // Each flag is written as the opposite of its default, so a key that was ignored would show up
    // here.
    EXPECT_TRUE(Shot.bPlayableAntenna && Shot.bGameSky && Shot.bVisor && !Shot.bSkipDialogue);
}

TEST(VlShotList, ShippedShotListsCanBeFilmed)
{
    // A chapter's file is covered only once its name is in this list.
    for (const char* Chapter : {"cap12", "cap24"})
    {
        std::string Text;
        ASSERT_TRUE(FFileHelper::LoadFileToString(Text, std::string(VL_TEST_DIR) + "/../Content/Datos/Rodaje/" + Chapter + ".json"))
            << Chapter;
        const FVlShotListRead Read = VlShotList::Read(Text);
        EXPECT_EQ(Read.Error, EVlShotListError::None) << Chapter;
        // A shot with a bad name is skipped while the read still reports no error, so the warnings
        // must be checked separately to notice a lost shot.
        EXPECT_TRUE(Read.Warnings.empty()) << Chapter;
        EXPECT_GE(Read.List.Shots.size(), 2u) << Chapter;
    }
}
