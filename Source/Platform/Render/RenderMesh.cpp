#include "Platform/Render/RenderMesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace
{
constexpr double Pi = 3.14159265358979323846;

void AddVertex(FVlRenderMesh& Mesh, const FVector& P, const FVector& N)
{
    Mesh.Positions.insert(Mesh.Positions.end(), {float(P.X), float(P.Y), float(P.Z)});
    const FVector U = N.GetSafeNormal();
    Mesh.Normals.insert(Mesh.Normals.end(), {float(U.X), float(U.Y), float(U.Z)});
}

uint32_t VertexCount(const FVlRenderMesh& Mesh)
{
    return static_cast<uint32_t>(Mesh.GetVertexCount());
}

// Four corners in order round the face; two triangles.
void AddQuad(FVlRenderMesh& Mesh, const FVector (&Corners)[4], const FVector& Normal)
{
    const uint32_t Base = VertexCount(Mesh);
    for (const FVector& C : Corners)
    {
        AddVertex(Mesh, C, Normal);
    }
    Mesh.Indices.insert(Mesh.Indices.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
}

// A ring of Segments + 1 vertices (the seam doubled) at height Z and radius R, normals from Normal(angle).
template <typename FNormal>
uint32_t AddRing(FVlRenderMesh& Mesh, int32_t Segments, double R, double Z, FNormal Normal)
{
    const uint32_t Base = VertexCount(Mesh);
    for (int32_t I = 0; I <= Segments; ++I)
    {
        const double A = 2.0 * Pi * I / Segments;
        AddVertex(Mesh, FVector(R * std::cos(A), R * std::sin(A), Z), Normal(A));
    }
    return Base;
}

void JoinRings(FVlRenderMesh& Mesh, uint32_t Lower, uint32_t Upper, int32_t Segments)
{
    for (int32_t I = 0; I < Segments; ++I)
    {
        const uint32_t A = Lower + I, B = Lower + I + 1, C = Upper + I + 1, D = Upper + I;
        Mesh.Indices.insert(Mesh.Indices.end(), {A, B, C, A, C, D});
    }
}

void AddDisc(FVlRenderMesh& Mesh, int32_t Segments, double R, double Z, double Facing)
{
    const uint32_t Center = VertexCount(Mesh);
    AddVertex(Mesh, FVector(0, 0, Z), FVector(0, 0, Facing));
    const uint32_t Ring = AddRing(Mesh, Segments, R, Z, [Facing](double) { return FVector(0, 0, Facing); });
    // Counter-clockwise seen from the side it faces, as every other face of the shapes.
    for (int32_t I = 0; I < Segments; ++I)
    {
        const uint32_t A = Ring + I, B = Ring + I + 1;
        Mesh.Indices.insert(Mesh.Indices.end(), {Center, Facing > 0 ? A : B, Facing > 0 ? B : A});
    }
}
} // namespace

FVlRenderMesh::FLod FVlRenderMesh::GetLod(int32_t Index) const
{
    if (Lods.empty())
    {
        return {0, static_cast<uint32_t>(Indices.size())};
    }
    return Lods[static_cast<size_t>(std::clamp(Index, 0, static_cast<int32_t>(Lods.size()) - 1))];
}

void FVlRenderMesh::UpdateBounds()
{
    if (Positions.empty())
    {
        BoundsMin = BoundsMax = FVector::ZeroVector;
        return;
    }
    BoundsMin = FVector(Positions[0], Positions[1], Positions[2]);
    BoundsMax = BoundsMin;
    for (size_t I = 0; I + 2 < Positions.size(); I += 3)
    {
        BoundsMin = FVector(std::min<double>(BoundsMin.X, Positions[I]), std::min<double>(BoundsMin.Y, Positions[I + 1]),
                            std::min<double>(BoundsMin.Z, Positions[I + 2]));
        BoundsMax = FVector(std::max<double>(BoundsMax.X, Positions[I]), std::max<double>(BoundsMax.Y, Positions[I + 1]),
                            std::max<double>(BoundsMax.Z, Positions[I + 2]));
    }
}

int32_t FVlRenderMesh::ClosedWinding() const
{
    // Terrain-sized meshes are open anyway, and not worth the check.
    constexpr size_t MaxTriangles = 20000;
    const size_t Triangles = Indices.size() / 3;
    if (Triangles == 0 || Triangles > MaxTriangles || Normals.size() != Positions.size())
    {
        return 0;
    }
    // Vertices at the same place (split for hard edges) are one corner of the solid.
    std::unordered_map<uint64_t, uint32_t> Corners;
    std::vector<uint32_t> Corner(GetVertexCount());
    for (size_t V = 0; V < Corner.size(); ++V)
    {
        uint64_t Key = 1469598103934665603ull;
        for (int C = 0; C < 3; ++C)
        {
            Key = (Key ^ static_cast<uint64_t>(std::llround(Positions[V * 3 + C] * 64.0))) * 1099511628211ull;
        }
        Corner[V] = Corners.emplace(Key, static_cast<uint32_t>(Corners.size())).first->second;
    }
    std::unordered_map<uint64_t, int32_t> Edges;
    int64_t Agreeing = 0;
    for (size_t T = 0; T < Triangles; ++T)
    {
        const uint32_t* I = &Indices[T * 3];
        const uint32_t A = Corner[I[0]], B = Corner[I[1]], C = Corner[I[2]];
        if (A == B || B == C || C == A)
        {
            continue;
        }
        for (const auto& [From, To] : {std::pair{A, B}, std::pair{B, C}, std::pair{C, A}})
        {
            if (++Edges[(static_cast<uint64_t>(From) << 32) | To] > 1)
            {
                return 0;
            }
        }
        auto At = [this](uint32_t Vertex, const std::vector<float>& From) {
            return FVector(From[Vertex * 3], From[Vertex * 3 + 1], From[Vertex * 3 + 2]);
        };
        const FVector P0 = At(I[0], Positions);
        const FVector Geometric = (At(I[1], Positions) - P0).Cross(At(I[2], Positions) - P0);
        const double Facing = Geometric.Dot(At(I[0], Normals) + At(I[1], Normals) + At(I[2], Normals));
        Agreeing += Facing > 0.0 ? 1 : Facing < 0.0 ? -1 : 0;
    }
    for (const auto& [Edge, Count] : Edges)
    {
        if (Edges.find((Edge << 32) | (Edge >> 32)) == Edges.end())
        {
            return 0;
        }
    }
    return Agreeing > 0 ? 1 : Agreeing < 0 ? -1 : 0;
}

namespace VlRenderShapes
{
FVlRenderMesh Cube()
{
    FVlRenderMesh Mesh;
    constexpr double H = 50.0;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        for (double Sign : {-1.0, 1.0})
        {
            // Face axis A, with two tangent axes U, V chosen so the corners go round the face.
            const int U = (Axis + 1) % 3, V = (Axis + 2) % 3;
            auto Corner = [&](double Su, double Sv) {
                double P[3];
                P[Axis] = Sign * H;
                P[U] = Su * H;
                P[V] = Sv * H * Sign;
                return FVector(P[0], P[1], P[2]);
            };
            double N[3] = {0, 0, 0};
            N[Axis] = Sign;
            const FVector Corners[4] = {Corner(-1, -1), Corner(1, -1), Corner(1, 1), Corner(-1, 1)};
            AddQuad(Mesh, Corners, FVector(N[0], N[1], N[2]));
        }
    }
    Mesh.UpdateBounds();
    return Mesh;
}

FVlRenderMesh Plane()
{
    FVlRenderMesh Mesh;
    const FVector Corners[4] = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
    AddQuad(Mesh, Corners, FVector(0, 0, 1));
    Mesh.UpdateBounds();
    return Mesh;
}

FVlRenderMesh Sphere(int32_t Segments, int32_t Rings)
{
    FVlRenderMesh Mesh;
    constexpr double R = 50.0;
    uint32_t Previous = 0;
    for (int32_t Ring = 0; Ring <= Rings; ++Ring)
    {
        const double Polar = Pi * Ring / Rings;
        const double Z = R * std::cos(Polar), RingR = R * std::sin(Polar);
        const uint32_t Current = AddRing(Mesh, Segments, RingR, Z, [Polar](double A) {
            return FVector(std::sin(Polar) * std::cos(A), std::sin(Polar) * std::sin(A), std::cos(Polar));
        });
        if (Ring > 0)
        {
            JoinRings(Mesh, Current, Previous, Segments);
        }
        Previous = Current;
    }
    Mesh.UpdateBounds();
    return Mesh;
}

FVlRenderMesh Cylinder(int32_t Segments)
{
    FVlRenderMesh Mesh;
    auto Side = [](double A) { return FVector(std::cos(A), std::sin(A), 0); };
    const uint32_t Lower = AddRing(Mesh, Segments, 50, -50, Side);
    const uint32_t Upper = AddRing(Mesh, Segments, 50, 50, Side);
    JoinRings(Mesh, Lower, Upper, Segments);
    AddDisc(Mesh, Segments, 50, 50, 1);
    AddDisc(Mesh, Segments, 50, -50, -1);
    Mesh.UpdateBounds();
    return Mesh;
}

FVlRenderMesh Cone(int32_t Segments)
{
    FVlRenderMesh Mesh;
    // Slant normal of a cone of radius 50 and height 100.
    auto Side = [](double A) { return FVector(std::cos(A), std::sin(A), 0.5); };
    const uint32_t Lower = AddRing(Mesh, Segments, 50, -50, Side);
    const uint32_t Upper = AddRing(Mesh, Segments, 0.001, 50, Side);
    JoinRings(Mesh, Lower, Upper, Segments);
    AddDisc(Mesh, Segments, 50, -50, -1);
    Mesh.UpdateBounds();
    return Mesh;
}

FVlRenderMesh HeightGrid(int32_t Count, double SizeCm, const std::function<double(double, double)>& HeightCm)
{
    FVlRenderMesh Mesh;
    Count = std::max(Count, 2);
    const double Step = SizeCm / (Count - 1);
    auto At = [&](int32_t I, int32_t J) {
        const double X = -SizeCm * 0.5 + I * Step, Y = -SizeCm * 0.5 + J * Step;
        return FVector(X, Y, HeightCm(X, Y));
    };
    for (int32_t J = 0; J < Count; ++J)
    {
        for (int32_t I = 0; I < Count; ++I)
        {
            const FVector P = At(I, J);
            const double Dx = HeightCm(P.X + Step, P.Y) - HeightCm(P.X - Step, P.Y);
            const double Dy = HeightCm(P.X, P.Y + Step) - HeightCm(P.X, P.Y - Step);
            AddVertex(Mesh, P, FVector(-Dx, -Dy, 2 * Step));
        }
    }
    for (int32_t Stride = 1; Stride < Count && (Count - 1) % Stride == 0; Stride *= 2)
    {
        FVlRenderMesh::FLod Lod{static_cast<uint32_t>(Mesh.Indices.size()), 0};
        for (int32_t J = 0; J + Stride < Count; J += Stride)
        {
            for (int32_t I = 0; I + Stride < Count; I += Stride)
            {
                const uint32_t A = J * Count + I, B = A + Stride, C = A + Stride * Count + Stride, D = A + Stride * Count;
                Mesh.Indices.insert(Mesh.Indices.end(), {A, B, C, A, C, D});
            }
        }
        Lod.IndexCount = static_cast<uint32_t>(Mesh.Indices.size()) - Lod.FirstIndex;
        Mesh.Lods.push_back(Lod);
    }
    Mesh.UpdateBounds();
    return Mesh;
}

void AddClusteredLods(FVlRenderMesh& Mesh, size_t MinTriangles, int32_t MaxLevels)
{
    if (!Mesh.Lods.empty() || Mesh.Indices.size() / 3 < MinTriangles || Mesh.GetVertexCount() < 4)
    {
        return;
    }
    const FVector Size = Mesh.BoundsMax - Mesh.BoundsMin;
    // Mean spacing as if the vertices covered the two largest sides of the box evenly.
    const double Sides[3] = {Size.X, Size.Y, Size.Z};
    const double Largest = std::max({Sides[0], Sides[1], Sides[2]});
    const double Second = Sides[0] + Sides[1] + Sides[2] - Largest - std::min({Sides[0], Sides[1], Sides[2]});
    const double Spacing = std::sqrt(std::max(Largest * Second, 1.0) / static_cast<double>(Mesh.GetVertexCount()));
    const uint32_t FullCount = static_cast<uint32_t>(Mesh.Indices.size());
    Mesh.Lods.push_back({0, FullCount});
    std::unordered_map<uint64_t, uint32_t> Representative;
    std::vector<uint32_t> Remap(Mesh.GetVertexCount());
    for (int32_t Level = 1; Level <= MaxLevels; ++Level)
    {
        const double Cell = Spacing * std::ldexp(1.0, Level);
        Representative.clear();
        for (size_t V = 0; V < Remap.size(); ++V)
        {
            auto Coordinate = [&](int Axis) {
                return static_cast<uint64_t>(static_cast<int64_t>(std::floor(Mesh.Positions[V * 3 + Axis] / Cell)) & 0x1FFFFF);
            };
            const uint64_t Key = Coordinate(0) | (Coordinate(1) << 21) | (Coordinate(2) << 42);
            Remap[V] = Representative.try_emplace(Key, static_cast<uint32_t>(V)).first->second;
        }
        const uint32_t First = static_cast<uint32_t>(Mesh.Indices.size());
        for (uint32_t I = 0; I + 2 < FullCount; I += 3)
        {
            const uint32_t A = Remap[Mesh.Indices[I]], B = Remap[Mesh.Indices[I + 1]], C = Remap[Mesh.Indices[I + 2]];
            if (A != B && B != C && A != C)
            {
                Mesh.Indices.insert(Mesh.Indices.end(), {A, B, C});
            }
        }
        const uint32_t Count = static_cast<uint32_t>(Mesh.Indices.size()) - First;
        if (Count == 0 || Count > Mesh.Lods.back().IndexCount * 0.8)
        {
            Mesh.Indices.resize(First);
            break;
        }
        Mesh.Lods.push_back({First, Count});
    }
    if (Mesh.Lods.size() == 1)
    {
        Mesh.Lods.clear();
    }
}
} // namespace VlRenderShapes
