#include "Platform/Assets/BasicShapes.h"

#include "Platform/Core/MathUtil.h"
#include "Platform/Core/StringUtil.h"

#include <cmath>
#include <string>

namespace
{
constexpr double Half = 50.0;
// Round shapes: segments around, and rings from pole to pole for the sphere.
constexpr int32_t Segments = 32;
constexpr int32_t SphereRings = 16;

class FShapeBuilder
{
public:
    explicit FShapeBuilder(UStaticMesh& InMesh) : Mesh(InMesh) {}

    uint32_t Vertex(const FVector& Position, const FVector& Normal, double U, double V)
    {
        FStaticMeshVertex Vertex;
        Vertex.Position[0] = static_cast<float>(Position.X);
        Vertex.Position[1] = static_cast<float>(Position.Y);
        Vertex.Position[2] = static_cast<float>(Position.Z);
        const FVector Unit = Normal.GetSafeNormal();
        Vertex.Normal[0] = static_cast<float>(Unit.X);
        Vertex.Normal[1] = static_cast<float>(Unit.Y);
        Vertex.Normal[2] = static_cast<float>(Unit.Z);
        Vertex.UV[0] = static_cast<float>(U);
        Vertex.UV[1] = static_cast<float>(V);
        Mesh.Vertices.push_back(Vertex);
        return static_cast<uint32_t>(Mesh.Vertices.size() - 1);
    }

    void Triangle(uint32_t A, uint32_t B, uint32_t C) { Mesh.Indices.insert(Mesh.Indices.end(), {A, B, C}); }

    // A quad of corners in order around its front face.
    void Quad(uint32_t A, uint32_t B, uint32_t C, uint32_t D)
    {
        Triangle(A, B, C);
        Triangle(A, C, D);
    }

    // A flat disc at height Z facing up (+1) or down (-1).
    void Cap(double Z, double Facing)
    {
        const FVector Normal(0.0, 0.0, Facing);
        const uint32_t Centre = Vertex(FVector(0.0, 0.0, Z), Normal, 0.5, 0.5);
        const uint32_t First = static_cast<uint32_t>(Mesh.Vertices.size());
        for (int32_t Index = 0; Index <= Segments; ++Index)
        {
            const double Angle = 2.0 * FMath::Pi * Index / Segments;
            Vertex(FVector(Half * std::cos(Angle), Half * std::sin(Angle), Z), Normal, 0.5 + 0.5 * std::cos(Angle),
                   0.5 - 0.5 * std::sin(Angle));
        }
        for (uint32_t Index = 0; Index < static_cast<uint32_t>(Segments); ++Index)
        {
            if (Facing > 0.0)
            {
                Triangle(Centre, First + Index, First + Index + 1);
            }
            else
            {
                Triangle(Centre, First + Index + 1, First + Index);
            }
        }
    }

private:
    UStaticMesh& Mesh;
};

void BuildCube(FShapeBuilder& Builder)
{
    struct FFace
    {
        FVector Normal;
        FVector U;
        FVector V;
    };
    // U x V = Normal, so corners -U-V, +U-V, +U+V, -U+V go round the front face.
    const FFace Faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const FFace& Face : Faces)
    {
        const FVector Centre = Face.Normal * Half;
        const uint32_t A = Builder.Vertex(Centre - Face.U * Half - Face.V * Half, Face.Normal, 0.0, 1.0);
        const uint32_t B = Builder.Vertex(Centre + Face.U * Half - Face.V * Half, Face.Normal, 1.0, 1.0);
        const uint32_t C = Builder.Vertex(Centre + Face.U * Half + Face.V * Half, Face.Normal, 1.0, 0.0);
        const uint32_t D = Builder.Vertex(Centre - Face.U * Half + Face.V * Half, Face.Normal, 0.0, 0.0);
        Builder.Quad(A, B, C, D);
    }
}

void BuildSphere(FShapeBuilder& Builder)
{
    // Rings from the south pole up; each ring repeats its first vertex so the texture can wrap.
    uint32_t First = 0;
    for (int32_t Ring = 0; Ring <= SphereRings; ++Ring)
    {
        const double Latitude = -FMath::Pi / 2.0 + FMath::Pi * Ring / SphereRings;
        for (int32_t Segment = 0; Segment <= Segments; ++Segment)
        {
            const double Longitude = 2.0 * FMath::Pi * Segment / Segments;
            const FVector Normal(std::cos(Latitude) * std::cos(Longitude), std::cos(Latitude) * std::sin(Longitude),
                                 std::sin(Latitude));
            const uint32_t Index = Builder.Vertex(Normal * Half, Normal, static_cast<double>(Segment) / Segments,
                                                  1.0 - static_cast<double>(Ring) / SphereRings);
            if (Ring == 0 && Segment == 0)
            {
                First = Index;
            }
        }
    }
    const uint32_t Row = Segments + 1;
    for (uint32_t Ring = 0; Ring < static_cast<uint32_t>(SphereRings); ++Ring)
    {
        for (uint32_t Segment = 0; Segment < static_cast<uint32_t>(Segments); ++Segment)
        {
            // Next to a pole one corner pair is the pole twice: keep only the triangle with area.
            const uint32_t A = First + Ring * Row + Segment;
            if (Ring > 0)
            {
                Builder.Triangle(A, A + 1, A + Row + 1);
            }
            if (Ring + 1 < static_cast<uint32_t>(SphereRings))
            {
                Builder.Triangle(A, A + Row + 1, A + Row);
            }
        }
    }
}

void BuildCylinder(FShapeBuilder& Builder)
{
    uint32_t First = 0;
    for (int32_t Segment = 0; Segment <= Segments; ++Segment)
    {
        const double Angle = 2.0 * FMath::Pi * Segment / Segments;
        const FVector Normal(std::cos(Angle), std::sin(Angle), 0.0);
        const double U = static_cast<double>(Segment) / Segments;
        const uint32_t Bottom = Builder.Vertex(Normal * Half + FVector(0, 0, -Half), Normal, U, 1.0);
        Builder.Vertex(Normal * Half + FVector(0, 0, Half), Normal, U, 0.0);
        if (Segment == 0)
        {
            First = Bottom;
        }
    }
    for (uint32_t Segment = 0; Segment < static_cast<uint32_t>(Segments); ++Segment)
    {
        const uint32_t Bottom = First + Segment * 2;
        Builder.Quad(Bottom, Bottom + 2, Bottom + 3, Bottom + 1);
    }
    Builder.Cap(Half, 1.0);
    Builder.Cap(-Half, -1.0);
}

void BuildCone(FShapeBuilder& Builder)
{
    // The side's normal leans up by the slope: radius 50 over height 100.
    for (uint32_t Segment = 0; Segment < static_cast<uint32_t>(Segments); ++Segment)
    {
        const double Angle0 = 2.0 * FMath::Pi * Segment / Segments;
        const double Angle1 = 2.0 * FMath::Pi * (Segment + 1) / Segments;
        const double AngleMid = 0.5 * (Angle0 + Angle1);
        const auto SideNormal = [](double Angle) { return FVector(2.0 * std::cos(Angle), 2.0 * std::sin(Angle), 1.0); };
        const uint32_t A = Builder.Vertex(FVector(Half * std::cos(Angle0), Half * std::sin(Angle0), -Half), SideNormal(Angle0),
                                          static_cast<double>(Segment) / Segments, 1.0);
        const uint32_t B = Builder.Vertex(FVector(Half * std::cos(Angle1), Half * std::sin(Angle1), -Half), SideNormal(Angle1),
                                          static_cast<double>(Segment + 1) / Segments, 1.0);
        const uint32_t Apex = Builder.Vertex(FVector(0.0, 0.0, Half), SideNormal(AngleMid),
                                             (Segment + 0.5) / Segments, 0.0);
        Builder.Triangle(A, B, Apex);
    }
    Builder.Cap(-Half, -1.0);
}

void BuildPlane(FShapeBuilder& Builder)
{
    const FVector Up = FVector::UpVector;
    const uint32_t A = Builder.Vertex(FVector(-Half, -Half, 0.0), Up, 0.0, 1.0);
    const uint32_t B = Builder.Vertex(FVector(Half, -Half, 0.0), Up, 1.0, 1.0);
    const uint32_t C = Builder.Vertex(FVector(Half, Half, 0.0), Up, 1.0, 0.0);
    const uint32_t D = Builder.Vertex(FVector(-Half, Half, 0.0), Up, 0.0, 0.0);
    Builder.Quad(A, B, C, D);
}
} // namespace

TUniqueObjectPtr<UStaticMesh> VlBasicShapes::MakeShape(std::string_view ShapeName, UMaterialInterface* Material)
{
    struct FShape
    {
        std::string_view Name;
        void (*Build)(FShapeBuilder&);
    };
    static constexpr FShape Shapes[] = {
        {"Cube", &BuildCube}, {"Cylinder", &BuildCylinder}, {"Sphere", &BuildSphere}, {"Cone", &BuildCone}, {"Plane", &BuildPlane},
    };
    for (const FShape& Shape : Shapes)
    {
        if (!VlString::EqualsIgnoreCase(Shape.Name, ShapeName))
        {
            continue;
        }
        TUniqueObjectPtr<UStaticMesh> Mesh = NewObject<UStaticMesh>(nullptr);
        FShapeBuilder Builder(*Mesh);
        Shape.Build(Builder);
        Mesh->StaticMaterials.push_back({"Material", Material});
        Mesh->Build();
        const std::string Name(Shape.Name);
        Mesh->SetNames("/Engine/BasicShapes/" + Name + "." + Name, Name);
        return Mesh;
    }
    return nullptr;
}

TUniqueObjectPtr<UMaterial> VlBasicShapes::MakeMaterial()
{
    TUniqueObjectPtr<UMaterial> Material = NewObject<UMaterial>(nullptr);
    Material->SetNames(std::string(MaterialPath), "BasicShapeMaterial");
    Material->Parameters.SetVector("Color", FLinearColor::White);
    Material->Parameters.SetScalar("Roughness", 0.6f);
    return Material;
}
