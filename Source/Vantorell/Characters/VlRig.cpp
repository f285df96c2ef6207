#include "Vantorell/Characters/VlRig.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/BasicShapes.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Assets/MeshIndex.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Platform/World/Actor.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Vantorell/Core/VlLog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace
{
using VlJson::FValue;

// A file number as a float, held within the float range (a double beyond it does not convert).
float ToFloat(double Value)
{
    constexpr double Largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(Value, -Largest, Largest));
}

// The first three numbers of an array; missing or unreadable ones are 0.
FVector ReadVector3(const FValue& Array)
{
    double Values[3] = {0.0, 0.0, 0.0};
    if (Array.is_array())
    {
        for (size_t Index = 0; Index < 3 && Index < Array.size(); ++Index)
        {
            VlJson::TryAsNumber(Array[Index], Values[Index]);
        }
    }
    return {Values[0], Values[1], Values[2]};
}

// The texts of an array member, appended; elements that are no text are skipped.
void AppendStrings(const FValue& Object, std::string_view Key, std::vector<std::string>& Out)
{
    if (const FValue* Array = VlJson::FindArray(Object, Key))
    {
        for (const FValue& Element : *Array)
        {
            std::string Text;
            if (VlJson::TryAsString(Element, Text))
            {
                Out.push_back(std::move(Text));
            }
        }
    }
}

// An array of exactly two numbers as (minimum, maximum).
bool ReadLimitPair(const FValue& Array, FVector2D& Out)
{
    double Min = 0.0;
    double Max = 0.0;
    if (!Array.is_array() || Array.size() != 2 || !VlJson::TryAsNumber(Array[0], Min) ||
        !VlJson::TryAsNumber(Array[1], Max))
    {
        return false;
    }
    Out = FVector2D(Min, Max);
    return true;
}

// Part name -> three angles; entries whose value is not an array are skipped.
FVlRigPose ReadPose(const FValue& Object)
{
    FVlRigPose Pose;
    for (auto It = Object.begin(); It != Object.end(); ++It)
    {
        if (It.value().is_array())
        {
            Pose[FName(It.key())] = ReadVector3(It.value());
        }
    }
    return Pose;
}

// The older single-axis form: a unit axis vector names its axis letter.
const char* AxisLetter(const FVector& Axis)
{
    // The sign is dropped, so (0, -1, 0) also gives Y. An oblique axis yields null, and ReadPart
    // then adds no axis for it.
    if (std::fabs(Axis.X) > 0.99)
    {
        return "X";
    }
    if (std::fabs(Axis.Y) > 0.99)
    {
        return "Y";
    }
    if (std::fabs(Axis.Z) > 0.99)
    {
        return "Z";
    }
    return nullptr;
}

FVlRigPart ReadPart(const FValue& Entry)
{
    FVlRigPart Part;
    Part.Name = FName(VlJson::GetStringOr(Entry, "nombre"));
    std::string Parent;
    if (VlJson::TryGetString(Entry, "padre", Parent))
    {
        Part.Parent = FName(Parent);
    }
    // Pivots are measured from the rig's origin, not from the parent; BuildParts takes the
    // difference.
    if (const FValue* Pivot = VlJson::FindArray(Entry, "pivote_m"))
    {
        Part.Pivot_M = ReadVector3(*Pivot);
    }
    if (const FValue* Joint = VlJson::FindObject(Entry, "articulacion"))
    {
        AppendStrings(*Joint, "ejes", Part.Axes);
        if (const FValue* Limits = VlJson::FindArray(*Joint, "limites_deg"))
        {
            for (const FValue& Pair : *Limits)
            {
                FVector2D Limit;
                if (ReadLimitPair(Pair, Limit))
                {
                    Part.LimitsDeg.push_back(Limit);
                }
            }
        }
        VlJson::TryGetBool(*Joint, "continuo", Part.bContinuous);
    }
    // In the older form limites_deg sits beside the axis and is one bare pair, not a list of
    // pairs. Both forms append to the same two lists.
    if (const FValue* Axis = VlJson::FindArray(Entry, "eje"))
    {
        if (const char* Letter = AxisLetter(ReadVector3(*Axis)))
        {
            Part.Axes.emplace_back(Letter);
        }
        FVector2D Limit;
        if (const FValue* Limits = VlJson::FindArray(Entry, "limites_deg"); Limits && ReadLimitPair(*Limits, Limit))
        {
            Part.LimitsDeg.push_back(Limit);
        }
    }
    return Part;
}

void ReadParts(FVlRig& Rig, const FValue& Parts)
{
    std::set<FName> Seen;
    for (const FValue& Entry : Parts)
    {
        if (!Entry.is_object())
        {
            continue;
        }
        FVlRigPart Part = ReadPart(Entry);
        // The first entry of a name wins. Names have to be unique because FindRigPart, the map of
        // built parts and the components all go by them.
        if (!Seen.insert(Part.Name).second)
        {
            UE_LOG(LogVantorell, Warning, "Rig: pieza repetida %s (se ignora)", Part.Name.ToString().c_str());
            continue;
        }
        Rig.Parts.push_back(std::move(Part));
    }
}

FVlRigExpression ReadExpression(const FValue& Object)
{
    FVlRigExpression Expression;
    if (const FValue* Parts = VlJson::FindObject(Object, "piezas"))
    {
        Expression.Parts = ReadPose(*Parts);
    }
    if (const FValue* Ring = VlJson::FindObject(Object, "anillo"))
    {
        if (const FValue* Color = VlJson::FindArray(*Ring, "color"))
        {
            const FVector RGB = ReadVector3(*Color);
            Expression.RingColor = FLinearColor(ToFloat(RGB.X), ToFloat(RGB.Y), ToFloat(RGB.Z), 1.0f);
        }
        VlJson::TryGetString(*Ring, "patron", Expression.RingPattern);
        double Intensity = 0.0;
        if (VlJson::TryGetNumber(*Ring, "intensidad", Intensity))
        {
            Expression.RingIntensity = ToFloat(Intensity);
        }
        // The frequency is only found inside the pattern text, so this must follow the reading of
        // patron. A pattern without one gives 0, which RingLevel takes as the cue for its double
        // beat.
        Expression.RingPulseHz = VlRig::ParsePulseHz(Expression.RingPattern);
    }
    return Expression;
}

void ReadTracks(FVlRig& Rig, const FValue& Tracks)
{
    if (const FValue* Points = VlJson::FindArray(Tracks, "puntos_xz_ang"))
    {
        for (const FValue& Point : *Points)
        {
            if (Point.is_array())
            {
                // By its key a point holds x, z and an angle in that order, so the vector's Y is
                // not a y coordinate and ToWorldCm does not apply to it.
                Rig.TrackPoints.push_back(ReadVector3(Point));
            }
        }
    }
    if (const FValue* Corners = VlJson::FindObject(Tracks, "por_esquina"))
    {
        for (const FValue& Corner : *Corners)
        {
            std::string Module;
            double CentreY = 0.0;
            if (Corner.is_object() && VlJson::TryGetString(Corner, "modulo", Module) &&
                VlJson::TryGetNumber(Corner, "centro_oruga_local_y_m", CentreY))
            {
                Rig.TrackModuleCenters[FName(Module)] = CentreY;
            }
        }
    }
}
} // namespace

namespace VlRig
{
// Mirrors y and goes from metres to centimetres: (1.21, -0.34, 0.28) becomes (121, 34, 28). It
// adds no offset, so it serves for differences between points as well as for points.
FVector ToWorldCm(const FVector& Rig_M)
{
    return {Rig_M.X * 100.0, -Rig_M.Y * 100.0, Rig_M.Z * 100.0};
}

// The rotator's order is pitch, yaw, roll. Pitch and yaw have the opposite sign in the rig frame:
// a look yaw of 30, which SetLook stores as z = -30, comes out as yaw +30. The x angle passes
// unchanged as roll.
FRotator ToWorldRotator(const FVector& AnglesDeg)
{
    return {-AnglesDeg.Y, -AnglesDeg.Z, AnglesDeg.X};
}

std::string ResolveRigPath(std::string_view RigFile)
{
    if (!FPaths::IsRelative(RigFile))
    {
        return std::string(RigFile);
    }
    // The project folder is tried first, then the copy under the content folder. The second path
    // is returned unchecked, so it is LoadRig's read that finds out when neither exists.
    std::string Path = FPaths::Combine(FPaths::ProjectDir(), RigFile);
    if (!FPaths::FileExists(Path))
    {
        Path = FPaths::Combine(FPaths::ProjectContentDir(), "Datos/Copias", RigFile);
    }
    return Path;
}

bool LoadRig(FVlRig& OutRig, std::string_view RigFile)
{
    // Cleared before reading, so a failed load leaves an empty rig and not the caller's previous
    // one.
    OutRig = FVlRig();
    const std::string Path = ResolveRigPath(RigFile);
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogVantorell, Warning, "Rig: no se pudo leer %s", Path.c_str());
        return false;
    }
    return ReadRig(OutRig, Text, Path);
}

bool ReadRig(FVlRig& OutRig, std::string_view JsonText, std::string_view SourceName)
{
    OutRig = FVlRig();
    const std::optional<FValue> Root = VlJson::ParseObject(JsonText);
    if (!Root)
    {
        UE_LOG(LogVantorell, Warning, "Rig: JSON invalido en %s", std::string(SourceName).c_str());
        return false;
    }
    if (const FValue* Parts = VlJson::FindArray(*Root, "piezas"))
    {
        ReadParts(OutRig, *Parts);
    }
    if (const FValue* Poses = VlJson::FindObject(*Root, "poses"))
    {
        for (auto It = Poses->begin(); It != Poses->end(); ++It)
        {
            if (It.value().is_object())
            {
                OutRig.Poses[FName(It.key())] = ReadPose(It.value());
            }
        }
    }
    if (const FValue* Expressions = VlJson::FindObject(*Root, "expresivas"))
    {
        for (auto It = Expressions->begin(); It != Expressions->end(); ++It)
        {
            if (It.value().is_object())
            {
                OutRig.Expressions[FName(It.key())] = ReadExpression(It.value());
            }
        }
    }
    std::vector<std::string> Sockets;
    AppendStrings(*Root, "sockets", Sockets);
    OutRig.Sockets.assign(Sockets.begin(), Sockets.end());
    if (const FValue* Tracks = VlJson::FindObject(*Root, "orugas"))
    {
        ReadTracks(OutRig, *Tracks);
    }

    // Parts are the one thing a rig needs: missing poses, expressions, sockets or tracks are no
    // failure. Without parts the result is false, even though other sections may have been filled.
    OutRig.bLoaded = !OutRig.Parts.empty();
    UE_LOG(LogVantorell, Log, "Rig %s: %d piezas, %d poses, %d expresiones",
           FPaths::GetCleanFilename(SourceName).c_str(), static_cast<int>(OutRig.Parts.size()),
           static_cast<int>(OutRig.Poses.size()), static_cast<int>(OutRig.Expressions.size()));
    return OutRig.bLoaded;
}

// Takes the number standing before the first hz, in any letter case, with blanks allowed between.
// "pulso 1,5 Hz" steps back over the blank, collects 1,5 and gives 1.5. No hz, no digits before
// it, or a run that is no number gives 0. A minus sign is not part of the run, so the result is
// never negative.
float ParsePulseHz(std::string_view Pattern)
{
    size_t HzAt = std::string_view::npos;
    for (size_t Index = 0; Index + 1 < Pattern.size(); ++Index)
    {
        if ((Pattern[Index] == 'h' || Pattern[Index] == 'H') && (Pattern[Index + 1] == 'z' || Pattern[Index + 1] == 'Z'))
        {
            HzAt = Index;
            break;
        }
    }
    if (HzAt == std::string_view::npos)
    {
        return 0.0f;
    }
    size_t End = HzAt;
    while (End > 0 && (Pattern[End - 1] == ' ' || Pattern[End - 1] == '\t'))
    {
        --End;
    }
    size_t Start = End;
    auto IsNumberChar = [](char C) { return (C >= '0' && C <= '9') || C == '.' || C == ','; };
    while (Start > 0 && IsNumberChar(Pattern[Start - 1]))
    {
        --Start;
    }
    std::string Run(Pattern.substr(Start, End - Start));
    for (char& C : Run)
    {
        if (C == ',')
        {
            C = '.';
        }
    }
    double Value = 0.0;
    const char* First = Run.data();
    const char* Last = Run.data() + Run.size();
    const std::from_chars_result Result = std::from_chars(First, Last, Value);
    // The whole run must be consumed, or 1.2.3 would pass as 1.2. The last test stops values that
    // fit a double but not a float, which a long row of digits can reach.
    if (Run.empty() || Result.ec != std::errc() || Result.ptr != Last ||
        !(Value <= std::numeric_limits<float>::max()))
    {
        return 0.0f;
    }
    return static_cast<float>(Value);
}

const FVlRigPart* FindRigPart(const FVlRig& Rig, FName PartName)
{
    // Returns the first match. The pointer goes into Rig.Parts and is no longer valid once that
    // vector changes or the rig is reloaded.
    for (const FVlRigPart& Part : Rig.Parts)
    {
        if (Part.Name == PartName)
        {
            return &Part;
        }
    }
    return nullptr;
}

bool GetPartLimits(const FVlRig& Rig, FName PartName, int32_t AxisIndex, FVector2D& OutLimits)
{
    const FVlRigPart* Part = FindRigPart(Rig, PartName);
    // The negative test comes before the cast, which would turn -1 into a huge index. On false
    // OutLimits is left as the caller had it.
    if (!Part || AxisIndex < 0 || static_cast<size_t>(AxisIndex) >= Part->LimitsDeg.size())
    {
        return false;
    }
    OutLimits = Part->LimitsDeg[static_cast<size_t>(AxisIndex)];
    return true;
}

UStaticMesh* FindPartMesh(std::string_view MeshFolder, FName PartName)
{
    if (PartName.IsNone())
    {
        return nullptr;
    }
    return FMeshIndex::Get().FindMesh(MeshFolder, PartName.ToString());
}

void ApplyPlaceholderMaterial(UStaticMeshComponent* Component, const FLinearColor& Color)
{
    if (Component == nullptr)
    {
        return;
    }
    UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, VlBasicShapes::MaterialPath, nullptr, LOAD_Quiet);
    if (Material == nullptr)
    {
        return;
    }
    if (UMaterialInstanceDynamic* Instance = Component->CreateDynamicMaterialInstance(0, Material))
    {
        Instance->SetVectorParameterValue("Color", Color);
    }
}

namespace
{
// Each pass builds the parts whose parent already exists. A file listing parents first is done in
// one pass; a chain listed child first takes one pass per level, so 16 levels fit. The bound also
// ends the loop when parents form a ring, or when a parent is one of the skipped UCX_ or SOCKET_
// entries; the parts still waiting are then left out of the result.
constexpr int32_t MaxBuildPasses = 16;

// Returned unregistered, so the caller can finish its mesh and transform before calling
// RegisterComponent.
UStaticMeshComponent* MakePartComponent(AActor& Owner, USceneComponent& Parent, FName Name, const FVector& RelativeCm)
{
    UStaticMeshComponent* Component = Owner.NewComponent<UStaticMeshComponent>(Name);
    Component->SetupAttachment(&Parent);
    Component->SetRelativeLocation(RelativeCm);
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Component->SetCanEverAffectNavigation(false);
    return Component;
}

void AddPlaceholder(AActor& Owner, UStaticMeshComponent& Part, const FVlPlaceholderShape& Shape)
{
    // The shape is a child of its own and not a mesh on the part, because scale and rotation pass
    // down the attachment: set on the part itself, they would distort everything hanging from it.
    UStaticMeshComponent* Stand =
        MakePartComponent(Owner, Part, FName(Part.GetName() + "_Sustituto"), ToWorldCm(Shape.Offset_M));
    Stand->SetRelativeRotation(Shape.Rotation);
    Stand->SetRelativeScale3D(Shape.Size_M);
    const std::string ShapePath = "/Engine/BasicShapes/" + Shape.Shape + "." + Shape.Shape;
    if (UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, ShapePath, nullptr, LOAD_Quiet))
    {
        Stand->SetStaticMesh(Mesh);
    }
    ApplyPlaceholderMaterial(Stand, Shape.Color);
    Stand->RegisterComponent();
}
} // namespace

std::map<FName, UStaticMeshComponent*> BuildParts(AActor* Owner, USceneComponent* Root, const FVlRig& Rig,
                                                  std::string_view MeshFolder, const FVlPlaceholderTable& Placeholders,
                                                  int32_t& OutRealMeshCount)
{
    OutRealMeshCount = 0;
    std::map<FName, UStaticMeshComponent*> Built;
    if (Owner == nullptr || Root == nullptr)
    {
        return Built;
    }
    std::vector<const FVlRigPart*> Waiting;
    for (const FVlRigPart& Part : Rig.Parts)
    {
        const std::string& Name = Part.Name.ToString();
        if (!VlString::StartsWithIgnoreCase(Name, "UCX_") && !VlString::StartsWithIgnoreCase(Name, "SOCKET_"))
        {
            Waiting.push_back(&Part);
        }
    }
    for (int32_t Pass = 0; Pass < MaxBuildPasses && !Waiting.empty(); ++Pass)
    {
        std::vector<const FVlRigPart*> Later;
        for (const FVlRigPart* Part : Waiting)
        {
            USceneComponent* Parent = Root;
            FVector ParentPivot_M = FVector::ZeroVector;
            if (!Part->Parent.IsNone())
            {
                // A parent that is named but not in the rig at all matches neither branch below,
                // and the part hangs from Root by its full pivot.
                const auto ParentBuilt = Built.find(Part->Parent);
                if (ParentBuilt != Built.end())
                {
                    Parent = ParentBuilt->second;
                    // The lookup cannot fail, since Built only holds names taken from this rig.
                    // The child is placed by the difference of the pivots: x = 1.39 under a parent
                    // at 1.21 comes to 18 cm.
                    ParentPivot_M = FindRigPart(Rig, Part->Parent)->Pivot_M;
                }
                else if (FindRigPart(Rig, Part->Parent) != nullptr)
                {
                    Later.push_back(Part);
                    continue;
                }
            }
            UStaticMeshComponent* Component =
                MakePartComponent(*Owner, *Parent, Part->Name, ToWorldCm(Part->Pivot_M - ParentPivot_M));
            if (UStaticMesh* Mesh = FindPartMesh(MeshFolder, Part->Name))
            {
                Component->SetStaticMesh(Mesh);
                ++OutRealMeshCount;
            }
            Component->RegisterComponent();
            if (Component->GetStaticMesh() == nullptr)
            {
                if (const auto Shape = Placeholders.find(Part->Name); Shape != Placeholders.end())
                {
                    AddPlaceholder(*Owner, *Component, Shape->second);
                }
            }
            // Entered at once and not after the pass, so a child further down the same list finds
            // its parent without waiting.
            Built[Part->Name] = Component;
        }
        Waiting = std::move(Later);
    }
    return Built;
}
} // namespace VlRig
