// Bounding volumes: the extents pass into the root's frame, the normalisation pass, the face planes and the box
// helpers; the loader's bounds pass over both.
#include "sources_base/draw3d/rotate_bounds.h"

#include "sources_base/draw3d/3dsystem.h"
#include "sources_base/draw3d/mesh_objects.h"
#include "sources_base/world/legacy_reset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class Bounds : public ::testing::Test {
protected:
    void SetUp() override { Legacy_ResetAll(); }
    void TearDown() override {
        if (root) FreeXVBx(root, true);
        Legacy_ResetAll();
    }

    // A mesh of the given positions with one face over the first three.
    static XVOStruct* mesh_of(std::initializer_list<PONTTYPE> points) {
        XVOStruct* mesh = AllocXVO(int(points.size()), 1, 0, 0);
        int i = 0;
        for (const PONTTYPE& p : points) {
            mesh->vertices[i].x = p.x;
            mesh->vertices[i].y = p.y;
            mesh->vertices[i].z = p.z;
            ++i;
        }
        mesh->faces[0].a = 0;
        mesh->faces[0].b = 1;
        mesh->faces[0].c = 2;
        return mesh;
    }
    // Puts the model into a new slot of the container at pos with an identity base.
    static BoxType& add(XVBStruct* container, XVOStruct* model, PONTTYPE pos) {
        matrix33 base{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const int index = AddToXVB(&base, container, model); // may move the slots
        BoxType& slot = container->boxes[index];
        slot.pos[0] = pos.x;
        slot.pos[1] = pos.y;
        slot.pos[2] = pos.z;
        return slot;
    }
    static void expect_block(const matrix33& block, PONTTYPE low, PONTTYPE high, PONTTYPE pivot) {
        const float want[3][3] = {{low.x, high.x, pivot.x}, {low.y, high.y, pivot.y}, {low.z, high.z, pivot.z}};
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(block[axis][k], want[axis][k]) << axis << " " << k;
    }
    static void expect_vertex(const VertType& v, PONTTYPE want) {
        EXPECT_FLOAT_EQ(v.x, want.x);
        EXPECT_FLOAT_EQ(v.y, want.y);
        EXPECT_FLOAT_EQ(v.z, want.z);
    }

    XVBStruct* root = nullptr;
};

// A root of extents (2, 3, 4) with one mesh spanning x 0..2, y and z -1..1 in a slot at (1, 0, 0): the loader's
// pass brings the mesh to 0..1 and -1..1 about its own pivot, the slot to a scale of 4/6 on x placed at 1/3, and
// the root to half extents (6, 3, 4); the model drawn at those extents is where it was.
TEST_F(Bounds, TheLoaderPassNormalisesMeshesSlotsAndTheRoot) {
    root = CreateXVBx();
    root->extent[0] = 2;
    root->extent[1] = 3;
    root->extent[2] = 4;
    XVOStruct* mesh = mesh_of({{0, -1, -1, 0}, {2, 1, 1, 0}, {2, -1, 1, 0}});
    add(root, mesh, {1, 0, 0, 0});
    BoxUjraszamol(root);

    expect_block(befoglalomatrix, {2, -3, -4, 0}, {6, 3, 4, 0}, {0, 0, 0, 0});
    EXPECT_FLOAT_EQ(root->extent[0], 6);
    EXPECT_FLOAT_EQ(root->extent[1], 3);
    EXPECT_FLOAT_EQ(root->extent[2], 4);
    const BoxType& slot = root->boxes[0];
    expect_block(slot.worldmatrix, {2, -3, -4, 0}, {6, 3, 4, 0}, {2, 0, 0, 0});
    EXPECT_FLOAT_EQ(slot.basematrix[0][0], 4.0f / 6);
    EXPECT_FLOAT_EQ(slot.basematrix[1][1], 1);
    EXPECT_FLOAT_EQ(slot.basematrix[2][2], 1);
    EXPECT_EQ(slot.basematrix[0][1], 0);
    EXPECT_FLOAT_EQ(slot.pos[0], 1.0f / 3);
    EXPECT_EQ(slot.pos[1], 0);
    EXPECT_FLOAT_EQ(slot.matrix[0][0], 4.0f / 6) << "rotmatrix x basematrix";
    expect_vertex(mesh->vertices[0], {0, -1, -1, 0});
    expect_vertex(mesh->vertices[1], {1, 1, 1, 0});
    // The far corner back in the root's frame: extent x (pos + base x v).
    EXPECT_FLOAT_EQ(root->extent[0] * (slot.pos[0] + slot.basematrix[0][0] * mesh->vertices[1].x), 6);
    // The face plane follows the normalised positions: (1, 2, 2) x (1, 0, 2) normalised.
    const FaceType& f = mesh->faces[0];
    const float n[3] = {4, 0, -2}, len = std::sqrt(20.0f);
    EXPECT_FLOAT_EQ(f.nx, n[0] / len);
    EXPECT_NEAR(f.ny, n[1] / len, 1e-6);
    EXPECT_FLOAT_EQ(f.nz, n[2] / len);
    EXPECT_FLOAT_EQ(f.d, (0 * n[0] - 1 * n[1] - 1 * n[2]) / len);
}

// A mesh flat on y keeps y at 0 (no division by zero); slots with nothing are left alone; a container without
// children leaves the pass where it is.
TEST_F(Bounds, AFlatMeshAndEmptySlotsNormaliseWithoutDividingByZero) {
    root = CreateXVBx();
    XVOStruct* flat = mesh_of({{-2, 5, -2, 0}, {2, 5, -2, 0}, {2, 5, 2, 0}});
    add(root, flat, {0, 0, 0, 0});
    XVBStruct* empty = CreateXVBx();
    BoxType& empty_slot = add(root, reinterpret_cast<XVOStruct*>(empty), {0, 0, 0, 0});
    empty_slot.mesh = nullptr;
    const matrix33 untouched = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
    std::memcpy(empty_slot.basematrix, untouched, sizeof untouched);
    const matrix33 block = {{-2, 2, 0}, {5, 5, 5}, {-2, 2, 0}};
    std::memcpy(root->boxes[0].worldmatrix, block, sizeof block);
    boxujraszamol(root, &block);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(flat->vertices[i].y, 0) << i;
        EXPECT_TRUE(std::isfinite(flat->vertices[i].x) && std::isfinite(flat->vertices[i].z)) << i;
    }
    EXPECT_EQ(flat->vertices[1].x, 1);
    EXPECT_EQ(root->boxes[0].basematrix[1][1], 0) << "the flat axis scales to nothing";
    EXPECT_EQ(std::memcmp(empty_slot.basematrix, untouched, sizeof untouched), 0);
    FreeXVBx(empty, true);
}

// Slot 0 seeds the container's extents from its bounds block even when it holds nothing; only slots with an
// object widen them.
TEST_F(Bounds, AnEmptyFirstSlotStillSeedsTheExtents) {
    root = CreateXVBx();
    XVBStruct* first = CreateXVBx();
    XVBStruct* third = CreateXVBx();
    add(root, reinterpret_cast<XVOStruct*>(first), {0, 0, 0, 0});
    add(root, mesh_of({{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}}), {0, 0, 0, 0});
    add(root, reinterpret_cast<XVOStruct*>(third), {0, 0, 0, 0});
    root->boxes[0].mesh = root->boxes[2].mesh = nullptr;
    FreeXVBx(first, true);
    FreeXVBx(third, true);
    const matrix33 seed = {{-10, -9, 0}, {20, 21, 0}, {0, 1, 0}};
    std::memcpy(root->boxes[0].worldmatrix, seed, sizeof seed);
    const matrix33 ignored = {{-100, 100, 0}, {-100, 100, 0}, {-100, 100, 0}};
    std::memcpy(root->boxes[2].worldmatrix, ignored, sizeof ignored);

    const matrix33 identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    elsobefoglalo = 1;
    EXPECT_EQ(kilogasvizsgalat(root, PONTTYPE{0, 0, 0, 0}, &identity), 0);
    EXPECT_EQ(elsobefoglalo, 0);
    expect_block(befoglalomatrix, {-10, 0, 0, 0}, {1, 21, 1, 0}, {0, 0, 0, 0});
}

// Two detail levels of one root both merge into the global bounds, with the same pivot; a mesh without positions
// is a point at its place.
TEST_F(Bounds, DetailLevelsMergeIntoTheGlobalBounds) {
    root = CreateXVBx();
    add(root, mesh_of({{-1, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}), {0, 0, 0, 0});
    XVBStruct* coarse = CreateXVBx();
    add(coarse, AllocXVO(0, 0, 0, 0), {0, 0, 3, 0});
    root->nextlevel = coarse;
    const matrix33 scale = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    elsobefoglalo = 1;
    kilogasvizsgalat(root, PONTTYPE{10, 0, 0, 0}, &scale);
    expect_block(coarse->boxes[0].worldmatrix, {10, 0, 6, 0}, {10, 0, 6, 0}, {10, 0, 6, 0});
    expect_block(befoglalomatrix, {8, 0, 0, 0}, {12, 2, 6, 0}, {10, 0, 0, 0});
}

TEST_F(Bounds, FacePlanesOfATriangleAndOfADegenerateOne) {
    XVOStruct* mesh = AllocXVO(4, 2, 0, 0);
    const float points[4][3] = {{0, 0, 5}, {2, 0, 5}, {0, 3, 5}, {4, 0, 5}};
    for (int i = 0; i < 4; ++i) {
        mesh->vertices[i].x = points[i][0];
        mesh->vertices[i].y = points[i][1];
        mesh->vertices[i].z = points[i][2];
    }
    mesh->faces[0] = FaceType{0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    mesh->faces[1] = FaceType{0, 1, 3, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 0}; // on one line: the zero cross product stays zero
    CalcCullPoints(mesh);
    EXPECT_EQ(mesh->faces[0].nz, 1);
    EXPECT_EQ(mesh->faces[0].nx, 0);
    EXPECT_EQ(mesh->faces[0].d, 5);
    EXPECT_EQ(mesh->faces[1].nx, 0);
    EXPECT_EQ(mesh->faces[1].ny, 0);
    EXPECT_EQ(mesh->faces[1].nz, 0);
    EXPECT_EQ(mesh->faces[1].d, 0);
    FreeXVOx(mesh);
}

TEST_F(Bounds, BoxHelpers) {
    PONTTYPE corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = PONTTYPE{i & 1 ? 1024.0f : -1024.0f, i & 2 ? 1024.0f : -1024.0f, i & 4 ? 1024.0f : -1024.0f, 0};
    PONTTYPE centre{1, 1, 1, 0};
    kozeppont(corners, &centre);
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.y, 0);
    EXPECT_EQ(centre.z, 0);
    const matrix33 m = {{-1, 5, 5}, {5, 2, 5}, {5, 5, 2}};
    EXPECT_FLOAT_EQ(befoglalogombsugar(&m), 6); // sqrt(2^2 + 4^2 + 4^2)
}

} // namespace
