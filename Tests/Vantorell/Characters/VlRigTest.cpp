/*
 * Checks how a JSON part description becomes an FVlRig and then a tree of mesh components. Text
 * goes straight into ReadRig, or LoadRig finds a file and reads it, from a temporary project or
 * from the shipped rover and antenna descriptions; BuildParts then turns a rig into components
 * inside a small world. The rig keeps the file's metres and axes, and the change to centimetres
 * with Y mirrored comes only when positions are converted for the world. Reading is lenient: wrong
 * entries are skipped or take defaults, and a description without parts counts as not loaded. A
 * log capture has to exist before the read whose messages it checks.
 */
#include "Vantorell/Characters/VlRig.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/MeshIndex.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/Log.h"
#include "Platform/Files/Paths.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Every key of the format once, older single-axis forms included.
constexpr const char* FullRig = R"({
  "piezas": [
    {"nombre": "Chasis", "pivote_m": [1, 0.5, 0.2]},
    {"nombre": "Hijo", "padre": "Chasis", "pivote_m": [2],
     "articulacion": {"ejes": ["Y", "Z"], "limites_deg": [[-10, 20], [5], [-30, 30, 1], [-45, 45]], "continuo": true}},
    {"nombre": "Viejo", "eje": [0, 0, 1], "limites_deg": [-30, 45]},
    {"nombre": "Oblicuo", "eje": [0.7, 0.7, 0], "limites_deg": [-1, 1, 2]}
  ],
  "poses": {"conduccion": {"Hijo": [1, 2, 3], "Roto": 5, "Corto": [7]}, "mala": 3},
  "expresivas": {
    "atento": {},
    "alerta": {"piezas": {"Hijo": [0, -6, 0]}, "anillo": {"color": [1, 0.6], "patron": "destello 3 Hz", "intensidad": 16}},
    "texto": "no es un objeto"
  },
  "sockets": ["SOCKET_A", "SOCKET_B"],
  "orugas": {
    "puntos_xz_ang": [[0.1, -0.2, 0], [0.3], "x"],
    "por_esquina": {
      "FL": {"modulo": "Oruga_FL", "centro_oruga_local_y_m": 0.145},
      "FR": {"modulo": "Oruga_FR"},
      "RL": {"centro_oruga_local_y_m": 0.1}
    }
  }
})";

// Drops ReadRig's result, so a test that cares about success looks at bLoaded. The file name is
// only a label here; nothing is opened.
FVlRig Read(std::string_view Text)
{
    FVlRig Rig;
    VlRig::ReadRig(Rig, Text, "prueba.json");
    return Rig;
}
} // namespace

TEST(VlRig, ReadsEveryKeyOfThePartDescription)
{
    const FVlRig Rig = Read(FullRig);
    ASSERT_TRUE(Rig.bLoaded);
    ASSERT_EQ(Rig.Parts.size(), 4u);

    const FVlRigPart& Root = Rig.Parts[0];
    EXPECT_EQ(Root.Name, FName("Chasis"));
    EXPECT_TRUE(Root.Parent.IsNone());
    // The pivot is still in metres with the file's own Y sign; ToWorldCm is what mirrors it.
    EXPECT_TRUE(Root.Pivot_M.Equals({1, 0.5, 0.2}, 1e-12));

    const FVlRigPart& Child = Rig.Parts[1];
    EXPECT_EQ(Child.Parent, FName("Chasis"));
    EXPECT_TRUE(Child.Pivot_M.Equals({2, 0, 0}, 1e-12)) << "missing numbers of a vector read as 0";
    EXPECT_EQ(Child.Axes, (std::vector<std::string>{"Y", "Z"}));
    ASSERT_EQ(Child.LimitsDeg.size(), 2u) << "only pairs of exactly two numbers count";
    // Dropped limits leave no gap. [5] and [-30, 30, 1] go, so [-45, 45], fourth in the file, ends
    // up at index 1.
    EXPECT_DOUBLE_EQ(Child.LimitsDeg[1].X, -45.0);
    EXPECT_TRUE(Child.bContinuous);

    // The older form gives the axis as a vector and the limits as one flat pair. [0, 0, 1] becomes
    // the letter Z, and [-30, 45] becomes a list with a single entry.
    EXPECT_EQ(Rig.Parts[2].Axes, (std::vector<std::string>{"Z"}));
    ASSERT_EQ(Rig.Parts[2].LimitsDeg.size(), 1u);
    EXPECT_DOUBLE_EQ(Rig.Parts[2].LimitsDeg[0].X, -30.0);
    EXPECT_DOUBLE_EQ(Rig.Parts[2].LimitsDeg[0].Y, 45.0);
    EXPECT_TRUE(Rig.Parts[3].Axes.empty()) << "an oblique axis names no letter";
    // The flat form needs exactly two numbers as well, so [-1, 1, 2] yields no limits.
    EXPECT_TRUE(Rig.Parts[3].LimitsDeg.empty());

    // The pose "mala" is a number instead of an object and is left out whole, while a bad value
    // inside "conduccion" costs only that one entry.
    ASSERT_EQ(Rig.Poses.size(), 1u);
    const FVlRigPose& Pose = Rig.Poses.at(FName("conduccion"));
    EXPECT_EQ(Pose.size(), 2u) << "a pose value that is not an array is skipped";
    EXPECT_TRUE(Pose.at(FName("Corto")).Equals({7, 0, 0}, 1e-12));

    ASSERT_EQ(Rig.Expressions.size(), 2u);
    // An empty expression is still kept, and it shows the ring's defaults: a light blue, intensity
    // 10 and no pulse.
    const FVlRigExpression& Calm = Rig.Expressions.at(FName("atento"));
    EXPECT_EQ(Calm.RingColor, FLinearColor(0.2f, 0.8f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(Calm.RingIntensity, 10.0f);
    EXPECT_FLOAT_EQ(Calm.RingPulseHz, 0.0f);
    const FVlRigExpression& Alert = Rig.Expressions.at(FName("alerta"));
    // The colour lists only red and green. The missing blue reads as 0, but alpha is 1, so the
    // colour stays opaque.
    EXPECT_EQ(Alert.RingColor, FLinearColor(1.0f, 0.6f, 0.0f, 1.0f));
    EXPECT_EQ(Alert.RingPattern, "destello 3 Hz");
    EXPECT_FLOAT_EQ(Alert.RingIntensity, 16.0f);
    // The rate has no key of its own; it is taken from the pattern text "destello 3 Hz".
    EXPECT_FLOAT_EQ(Alert.RingPulseHz, 3.0f);
    EXPECT_TRUE(Alert.Parts.at(FName("Hijo")).Equals({0, -6, 0}, 1e-12));

    EXPECT_EQ(Rig.Sockets, (std::vector<FName>{FName("SOCKET_A"), FName("SOCKET_B")}));
    ASSERT_EQ(Rig.TrackPoints.size(), 2u);
    EXPECT_TRUE(Rig.TrackPoints[1].Equals({0.3, 0, 0}, 1e-12));
    ASSERT_EQ(Rig.TrackModuleCenters.size(), 1u) << "a corner missing its module or centre is skipped";
    // The centres are keyed by module name, not by corner, so a track part can be looked up
    // directly by its own name.
    EXPECT_DOUBLE_EQ(Rig.TrackModuleCenters.at(FName("Oruga_FL")), 0.145);

    FVector2D Limits;
    EXPECT_TRUE(VlRig::GetPartLimits(Rig, "Hijo", 1, Limits));
    EXPECT_DOUBLE_EQ(Limits.Y, 45.0);
    // The part has two pairs, so index 2 is just past the end. A bad index or an unknown part
    // returns false, so callers must test the result before using Limits.
    EXPECT_FALSE(VlRig::GetPartLimits(Rig, "Hijo", 2, Limits));
    EXPECT_FALSE(VlRig::GetPartLimits(Rig, "Hijo", -1, Limits));
    EXPECT_FALSE(VlRig::GetPartLimits(Rig, "Nadie", 0, Limits));
    // The result points into Rig.Parts itself and isn't a copy, so it is good only while that list
    // isn't changed.
    EXPECT_EQ(VlRig::FindRigPart(Rig, "Viejo"), &Rig.Parts[2]);
    EXPECT_EQ(VlRig::FindRigPart(Rig, "Nadie"), nullptr);
}

TEST(VlRig, FilePositionsMirrorTheYAxisInCentimetres)
{
    EXPECT_TRUE(VlRig::ToWorldCm({1, 0.5, 0.2}).Equals({100, -50, 20}, 1e-9));
    // FRotator takes pitch, yaw and roll in that order. The file's X angle becomes roll unchanged,
    // its Y angle becomes pitch and its Z angle yaw, both with the sign turned: (10, 20, 30) gives
    // (-20, -30, 10).
    EXPECT_TRUE(VlRig::ToWorldRotator({10, 20, 30}).Equals(FRotator(-20, -30, 10), 1e-12));
}

TEST(VlRig, PulseFrequencyIsTheNumberBeforeHz)
{
    // Zero is the answer for every text without a usable number, so callers need no separate error
    // path. The run of digits and separators before the first Hz must parse as a whole: "1.2.3"
    // gives 0, not 1.2. A number above the largest float, about 3.4e38, also gives 0 and not
    // infinity.
    const struct
    {
        const char* Pattern;
        float Hz;
        const char* Why;
    } Cases[] = {
        {"destello 3 Hz", 3.0f, "plain number"},
        {"pulso 0,5 Hz", 0.5f, "decimal comma"},
        {"1,5hz", 1.5f, "any case, no blank"},
        {"latido doble", 0.0f, "no Hz"},
        {"Hz", 0.0f, "nothing before"},
        {"pulso  Hz", 0.0f, "blanks but no number"},
        {"2 Hz, luego 4 Hz", 2.0f, "first Hz wins"},
        {"1.2.3 Hz", 0.0f, "unreadable run"},
        {"99999999999999999999999999999999999999999999 Hz", 0.0f, "beyond a float"},
        {"", 0.0f, "empty"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_FLOAT_EQ(VlRig::ParsePulseHz(Case.Pattern), Case.Hz) << Case.Why;
    }
}

TEST(VlRig, RepeatedPartNameKeepsTheFirstAndSaysSo)
{
    FLogCapture Capture(false);
    const FVlRig Rig = Read(R"({"piezas": [{"nombre": "A", "pivote_m": [1, 0, 0]}, {"nombre": "B"},
                                          {"nombre": "A", "pivote_m": [9, 9, 9]}]})");
    ASSERT_EQ(Rig.Parts.size(), 2u);
    // The first A has its pivot at X = 1 and the repeat at 9, so this value tells which of the two
    // was kept. Names must be unique because parents, poses and lookups refer to parts by name.
    EXPECT_DOUBLE_EQ(Rig.Parts[0].Pivot_M.X, 1.0);
    EXPECT_TRUE(Capture.Contains("Rig: pieza repetida A (se ignora)", ELogVerbosity::Warning));
}

TEST(VlRig, NoPartsMeansNotLoadedButTheRestIsRead)
{
    FLogCapture Capture(false);
    FVlRig Rig;
    // A false result doesn't mean an empty rig here: the pose is stored all the same. The log line
    // names the file without its folder.
    EXPECT_FALSE(VlRig::ReadRig(Rig, R"({"piezas": [], "poses": {"p": {"A": [1, 2, 3]}}})", "dir/vacio.json"));
    EXPECT_FALSE(Rig.bLoaded);
    EXPECT_EQ(Rig.Poses.size(), 1u);
    EXPECT_TRUE(Capture.Contains("Rig vacio.json: 0 piezas, 1 poses, 0 expresiones", ELogVerbosity::Log));
}

TEST(VlRig, WrongTypesAreSkippedAndTheSoundEntriesKept)
{
    const FVlRig Rig = Read(R"({
      "piezas": [5, "x", null, {"nombre": 7, "padre": ["a"], "pivote_m": "lejos", "articulacion": [1],
                                "eje": {"x": 1}, "limites_deg": "no"},
                 {"nombre": "Bueno", "pivote_m": [1, "2", true, 4]}],
      "poses": [1], "expresivas": {"e": {"piezas": 3, "anillo": {"color": "rojo", "intensidad": "fuerte"}}},
      "sockets": {"a": 1}, "orugas": {"puntos_xz_ang": 1, "por_esquina": [1]}
    })");
    // The three entries that aren't objects vanish, but an object is kept even when its fields
    // have the wrong type. Each such field is then converted or left at its default.
    ASSERT_EQ(Rig.Parts.size(), 2u);
    EXPECT_EQ(Rig.Parts[0].Name, FName("7")) << "a number reads as its text";
    EXPECT_TRUE(Rig.Parts[0].Parent.IsNone());
    // Elements convert one by one: the text "2" reads as 2, true reads as 1, and the fourth number
    // is ignored.
    EXPECT_TRUE(Rig.Parts[1].Pivot_M.Equals({1, 2, 1}, 1e-12));
    EXPECT_TRUE(Rig.Poses.empty());
    ASSERT_EQ(Rig.Expressions.size(), 1u);
    // Text that isn't a number leaves the default intensity of 10 in place instead of setting 0.
    EXPECT_FLOAT_EQ(Rig.Expressions.begin()->second.RingIntensity, 10.0f);
    EXPECT_TRUE(Rig.Sockets.empty());
    EXPECT_TRUE(Rig.TrackPoints.empty());
}

TEST(VlRig, ReadsTheProjectFileFirstAndTheContentCopySecond)
{
    FVlTempTree Project;
    FLogCapture Capture(false);
    const std::string Relative = "SourceAssets/REVU/revu_rig.json";
    // Only the copy exists at first, so the first load has to fall back to Content/Datos/Copias.
    Project.WriteFile("Content/Datos/Copias/" + Relative, R"({"piezas": [{"nombre": "Copia"}]})");

    FVlRig Rig;
    ASSERT_TRUE(VlRig::LoadRig(Rig, Relative));
    EXPECT_EQ(Rig.Parts[0].Name, FName("Copia"));

    // Now both files exist and the project's own wins. The same Rig is loaded again, and finding
    // the new part at index 0 shows that LoadRig starts afresh instead of appending.
    Project.WriteFile(Relative, R"({"piezas": [{"nombre": "Proyecto"}]})");
    ASSERT_TRUE(VlRig::LoadRig(Rig, Relative));
    EXPECT_EQ(Rig.Parts[0].Name, FName("Proyecto"));

    // WriteFile returns the full path, and LoadRig takes an absolute path as it stands, without
    // searching the two places.
    const std::string Absolute = Project.WriteFile("otro/sitio.json", R"({"piezas": [{"nombre": "Absoluto"}]})");
    ASSERT_TRUE(VlRig::LoadRig(Rig, Absolute));
    EXPECT_EQ(Rig.Parts[0].Name, FName("Absoluto"));
}

TEST(VlRig, UnreadableOrInvalidFileWarnsAndLeavesTheRigEmpty)
{
    FVlTempTree Project;
    FLogCapture Capture(false);
    FVlRig Rig;
    // A leftover part from an earlier load. A failed load must clear it, or the caller would go on
    // with a stale rig.
    Rig.Parts.push_back({});

    EXPECT_FALSE(VlRig::LoadRig(Rig, "no/existe.json"));
    EXPECT_TRUE(Rig.Parts.empty());
    // Both places were tried, and the warning names the last one, the copy's path.
    EXPECT_TRUE(Capture.Contains("Rig: no se pudo leer " + Project.Path("Content/Datos/Copias/no/existe.json"),
                                 ELogVerbosity::Warning));

    // The first text is broken JSON; the other two are valid JSON whose top level isn't an object.
    // All three are reported as invalid in the same way.
    for (const char* Text : {"{", "[1, 2]", "\"texto\""})
    {
        const std::string Path = Project.WriteFile("malo.json", Text);
        EXPECT_FALSE(VlRig::LoadRig(Rig, "malo.json")) << Text;
        EXPECT_TRUE(Capture.Contains("Rig: JSON invalido en " + Path, ELogVerbosity::Warning)) << Text;
    }
}

// The shipped rover: every part the placeholders and the animation name is there, each parent is a
// part read before or after it without a cycle, and the track modules sit under the ground probes.
TEST(VlRigContent, RoverDescriptionHoldsItsPartsPosesAndMoods)
{
    FVlRig Rig;
    // The absolute path ties the test to this one file, so a missing original can't be hidden by
    // the fallback to the copy.
    ASSERT_TRUE(VlRig::LoadRig(Rig, std::string(VL_PROJECT_DIR) + "/SourceAssets/REVU/revu_rig.json"));
    FVlRig Copy;
    ASSERT_TRUE(VlRig::LoadRig(Copy, std::string(VL_PROJECT_DIR) + "/Content/Datos/Copias/SourceAssets/REVU/revu_rig.json"));
    EXPECT_EQ(Copy.Parts.size(), Rig.Parts.size());

    // The 22 names here grow to 44 through the loops below: 8 for the corners, 4 for the antenna
    // whips and 10 for the joints of the two arms.
    std::vector<std::string> Expected = {
        "SM_REVU_Chasis", "SM_REVU_Modulo_Computo", "SM_REVU_Tanque_H2", "SM_REVU_Tanque_O2",
        "SM_REVU_Radiador_Izq", "SM_REVU_Radiador_Der", "SM_REVU_Malacate_Carcasa", "SM_REVU_Malacate_Tambor",
        "SM_REVU_Mastil_Base", "SM_REVU_Mastil_Tubo", "SM_REVU_AnilloLuz", "SM_REVU_Cabeza",
        "SM_REVU_Cabeza_LenteDer_Principal_Vidrio", "SM_REVU_Cabeza_LenteIzq_Principal_Vidrio",
        "SM_REVU_Cabeza_LenteDer_Nav_Vidrio", "SM_REVU_Cabeza_LenteIzq_Nav_Vidrio", "SM_REVU_Antena_Montura",
        "SM_REVU_Antena_Brazo", "SM_REVU_Baliza", "SM_REVU_BrazoPesado_Pinza_Dedo_A",
        "SM_REVU_BrazoPesado_Pinza_Dedo_B", "SM_REVU_Eslabon"};
    for (const char* Corner : {"FL", "FR", "RL", "RR"})
    {
        Expected.push_back(std::string("SM_REVU_Oruga_") + Corner);
        Expected.push_back(std::string("SM_REVU_Brazo_") + Corner);
    }
    for (int Whip = 1; Whip <= 4; ++Whip)
    {
        Expected.push_back("SM_REVU_Antena_Latigo_" + std::to_string(Whip));
    }
    for (const char* Arm : {"Pesado", "Fino"})
    {
        for (const char* Joint : {"Torreta", "Brazo", "Antebrazo", "MunecaGiro", "MunecaCabeceo"})
        {
            Expected.push_back(std::string("SM_REVU_Brazo") + Arm + "_" + Joint);
        }
    }
    for (const std::string& Name : Expected)
    {
        EXPECT_NE(VlRig::FindRigPart(Rig, FName(Name)), nullptr) << Name;
    }

    for (const FVlRigPart& Part : Rig.Parts)
    {
        // Holds the names met on the way from this part up to a root. A name that comes up twice
        // means a cycle, and without this check the walk would never end.
        std::set<FName> Chain;
        const FVlRigPart* At = &Part;
        while (!At->Parent.IsNone())
        {
            ASSERT_TRUE(Chain.insert(At->Name).second) << "cycle through " << Part.Name.ToString();
            At = VlRig::FindRigPart(Rig, At->Parent);
            // Has to stop the test at once, since the loop condition reads At->Parent next.
            ASSERT_NE(At, nullptr) << Part.Name.ToString() << " has an unknown parent";
        }
    }

    // The ground probes look at (+-92, +-103) cm; each track's centre line must pass there.
    for (const char* Corner : {"FL", "FR", "RL", "RR"})
    {
        const FName Module(std::string("SM_REVU_Oruga_") + Corner);
        ASSERT_EQ(Rig.TrackModuleCenters.count(Module), 1u) << Corner;
        const FVlRigPart* Part = VlRig::FindRigPart(Rig, Module);
        // Pivots are measured from the rig's root and not from the parent, so only the module's
        // own centre offset is added. The sum is made in the file's axes before the conversion, so
        // that both Y values are mirrored together; left tracks therefore come out at -103.
        const FVector TrackCentreCm = VlRig::ToWorldCm(Part->Pivot_M + FVector(0, Rig.TrackModuleCenters.at(Module), 0));
        const bool bFront = Corner[0] == 'F';
        const bool bLeft = Corner[1] == 'L';
        // The tolerance of 1 cm lets the description be rounded, but not moved off the probes.
        EXPECT_NEAR(TrackCentreCm.X, bFront ? 92.0 : -92.0, 1.0) << Corner;
        EXPECT_NEAR(TrackCentreCm.Y, bLeft ? -103.0 : 103.0, 1.0) << Corner;
        // The rig root is 3 cm below the ground under the body: the track's bottom sits there.
        EXPECT_NEAR(TrackCentreCm.Z - 21.5, 3.0, 1.0) << Corner;
    }

    EXPECT_EQ(Rig.Poses.count(FName("conduccion")), 1u);
    for (const char* Mood : {"atento", "curioso", "afirmativo", "negativo", "alerta", "triste"})
    {
        EXPECT_EQ(Rig.Expressions.count(FName(Mood)), 1u) << Mood;
    }
    EXPECT_GT(Rig.TrackPoints.size(), 8u);
    EXPECT_FALSE(Rig.Sockets.empty());
}

TEST(VlRigContent, AntennaDescriptionHoldsItsPartsAndMastPoses)
{
    FVlRig Rig;
    // As with the rover, the original is named by absolute path and its copy is then compared by
    // the number of parts.
    ASSERT_TRUE(VlRig::LoadRig(Rig, std::string(VL_PROJECT_DIR) + "/SourceAssets/Base/Antena/antena_rig.json"));
    FVlRig Copy;
    ASSERT_TRUE(VlRig::LoadRig(Copy, std::string(VL_PROJECT_DIR) + "/Content/Datos/Copias/SourceAssets/Base/Antena/antena_rig.json"));
    EXPECT_EQ(Copy.Parts.size(), Rig.Parts.size());
    for (const char* Name : {"SM_Antena_Base", "SM_Antena_Mastil", "SM_Antena_Acimut", "SM_Antena_Elevacion",
                             "SM_Antena_Plato", "SM_Antena_CajaElectronica", "SM_Antena_Malacate"})
    {
        EXPECT_NE(VlRig::FindRigPart(Rig, Name), nullptr) << Name;
    }
    EXPECT_EQ(Rig.Poses.count(FName("abatida")), 1u);
    EXPECT_EQ(Rig.Poses.count(FName("izada")), 1u);
}

namespace
{
// One flat triangle, its buffer inline.
constexpr const char* TriangleGltf = R"({
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIC/"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, -1], "max": [1, 0, 0]}]
})";

// A machine in a project of its own: parts out of order, a cycle, an unknown parent, the mesh
// files' collision and socket shapes, one part's mesh in the mesh folder and one elsewhere.
constexpr const char* MachineRig = R"({
  "piezas": [
    {"nombre": "Brazo", "padre": "Base", "pivote_m": [1.5, 0.5, 0.7]},
    {"nombre": "Base", "pivote_m": [1, 0.5, 0.2]},
    {"nombre": "UCX_Base"}, {"nombre": "socket_Punta", "padre": "Base"},
    {"nombre": "Huevo", "padre": "Gallina"}, {"nombre": "Gallina", "padre": "Huevo"},
    {"nombre": "Suelta", "padre": "NoEsta", "pivote_m": [0, -1, 0]},
    {"nombre": "Lejos"}
  ]
})";

// Gives each test a project folder holding two meshes, and a world with one actor to build on. The
// asset cache and the mesh index are shared by the whole process, so they are emptied both before
// and after a test; otherwise entries for another test's folder could answer a lookup.
class RigParts : public ::testing::Test
{
protected:
    RigParts()
    {
        FAssetCache::Get().Reset();
        FMeshIndex::Get().Reset();
        // This mesh lies in the folder the test passes to BuildParts. The next one lies outside it
        // and can only be found by its name.
        Tree.WriteFile("Content/Maquina/Mallas/Brazo.gltf", TriangleGltf);
        Tree.WriteFile("Content/Otra/Parte/Lejos.gltf", TriangleGltf);
        World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
        Owner = World->SpawnActor<AActor>(FTransform(FVector(0, 0, 0)));
        // Parts without a usable parent are attached to this component, so it exists and is
        // registered before any part is built.
        Root = Owner->NewComponent<USceneComponent>("Raiz");
        Owner->SetRootComponent(Root);
        Root->RegisterComponent();
    }
    ~RigParts() override
    {
        // The world ends before the caches are emptied. The members then go in reverse order of
        // declaration, so the world object is gone before the folder with its files.
        World->EndWorld(EEndPlayReason::Quit);
        FAssetCache::Get().Reset();
        FMeshIndex::Get().Reset();
    }

    FVlTempTree Tree;
    TUniqueObjectPtr<UWorld> World;
    AActor* Owner = nullptr;
    USceneComponent* Root = nullptr;
};
} // namespace

TEST_F(RigParts, BuildsTheHierarchyAtThePivotsAndFindsMeshesByName)
{
    FVlRig Rig;
    // Reading accepts the cycle and the unknown parent; they are dealt with only when the parts
    // are built.
    ASSERT_TRUE(VlRig::ReadRig(Rig, MachineRig, "maquina.json"));
    FVlPlaceholderShape Box;
    Box.Size_M = {0.5, 0.4, 0.3};
    Box.Offset_M = {0, 0.1, 0};
    Box.Color = {0.1f, 0.2f, 0.3f, 1.0f};
    // Starts at -1 so that a count BuildParts never wrote can't pass for a real one.
    int32_t RealMeshes = -1;
    // Base and Brazo are both offered a placeholder, but Brazo has a mesh, so the table entry
    // alone must not produce one.
    const std::map<FName, UStaticMeshComponent*> Parts =
        VlRig::BuildParts(Owner, Root, Rig, "/Game/Maquina/Mallas", {{"Base", Box}, {"Brazo", Box}}, RealMeshes);

    std::set<std::string> Names;
    for (const auto& [Name, Part] : Parts)
    {
        Names.insert(Name.ToString());
        EXPECT_EQ(Part->GetName(), Name.ToString());
        EXPECT_EQ(Part->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
        EXPECT_TRUE(Part->IsRegistered());
    }
    // Of the eight entries four remain. The UCX_ and socket_ names are left out, and so are Huevo
    // and Gallina, which name each other as parent and so never get one that is already built.
    EXPECT_EQ(Names, (std::set<std::string>{"Base", "Brazo", "Lejos", "Suelta"})) << "no collision or socket shapes, no cycle";
    EXPECT_EQ(RealMeshes, 2) << "one in the mesh folder, one found anywhere under /Game";

    const UStaticMeshComponent* Base = Parts.at("Base");
    const UStaticMeshComponent* Arm = Parts.at("Brazo");
    EXPECT_EQ(Base->GetAttachParent(), Root);
    EXPECT_TRUE(Base->GetRelativeLocation().Equals({100, -50, 20}, 1e-9));
    EXPECT_EQ(Arm->GetAttachParent(), Base) << "built in a later pass, under its parent";
    // The difference of the two pivots is (1.5 - 1, 0.5 - 0.5, 0.7 - 0.2) = (0.5, 0, 0.5) m, which
    // is (50, 0, 50) cm. Using the arm's own pivot unchanged would count the base's position
    // twice.
    EXPECT_TRUE(Arm->GetRelativeLocation().Equals({50, 0, 50}, 1e-9)) << "from its parent's pivot";
    EXPECT_NE(Arm->GetStaticMesh(), nullptr);
    EXPECT_EQ(Parts.at("Suelta")->GetAttachParent(), Root) << "an unknown parent hangs it from the root";
    EXPECT_TRUE(Parts.at("Suelta")->GetRelativeLocation().Equals({0, 100, 0}, 1e-9));

    // Only a part without mesh gets its placeholder, a child of the part.
    EXPECT_EQ(Owner->FindComponentByName("Brazo_Sustituto"), nullptr);
    // The placeholder is a component of its own, named after the part with "_Sustituto" added. Its
    // size and offset thus stay off the part, whose children would otherwise be scaled too.
    const auto* Stand = Cast<UStaticMeshComponent>(Owner->FindComponentByName("Base_Sustituto"));
    ASSERT_NE(Stand, nullptr);
    EXPECT_EQ(Stand->GetAttachParent(), Base);
    // The cube is 1 m on each side, so a size in metres serves directly as the scale.
    EXPECT_EQ(Stand->GetRelativeScale3D(), FVector(0.5, 0.4, 0.3));
    // The offset is mirrored like a pivot: 0.1 m along the file's Y becomes -10 cm.
    EXPECT_TRUE(Stand->GetRelativeLocation().Equals({0, -10, 0}, 1e-9));
    EXPECT_NE(Stand->GetStaticMesh(), nullptr) << "the engine cube";
    EXPECT_NE(Cast<UMaterialInstanceDynamic>(Stand->GetMaterial(0)), nullptr) << "coloured";

    // Without an owner nothing is built, and the count is still set to 0 instead of keeping the
    // caller's old value.
    int32_t None = -1;
    EXPECT_TRUE(VlRig::BuildParts(nullptr, Root, Rig, "/Game/Maquina/Mallas", {}, None).empty());
    EXPECT_EQ(None, 0);
}
