/*
 * Checks that the transform classes agree with each other and that the render state nests matrices
 * properly. A CTransform is turned into a CMatrix and a CMatrix3, whose results must match and
 * whose inverse must lead back to the local point. Chains of parents are checked by comparing
 * GetWorldTransform() with the product of the separate matrices. The fixture fills the sine table
 * first because the angles here are chosen to suit its steps. The RenderState tests follow one
 * stack from its single identity entry up to its limit and back.
 */
#include "CMatrix.h"
#include "CMatrix3.h"
#include "CRenderState.h"
#include "CTransform.h"
#include "MathUtils.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QEL;

namespace
{
// Leaves the parent link alone; tests that need a chain set it afterwards, and the linked objects
// must outlive the calls that follow it.
CTransform MakeTransform(Vector pivot, float rotation, Vector scale, Vector position)
{
    CTransform transform;
    transform.pivot = pivot;
    transform.rotation = rotation;
    transform.scale = scale;
    transform.position = position;
    return transform;
}

// An angle a fifth of the way into table step `steps`, so that sums of a few such angles stay within one
// step of the table and rotations compose without the table's rounding.
float TableAngle(int steps) { return (static_cast<float>(steps) + 0.2f) * 6.28318531f / 4096.0f; }

class Transforms : public testing::Test
{
  protected:
    void SetUp() override { FillSinTable(); }
};
} // namespace

TEST_F(Transforms, PointBuiltThroughTheTransformReturnsThroughTheInverse)
{
    struct Case
    {
        const char* name;
        CTransform transform;
    } cases[] = {
        {"identity", MakeTransform({0, 0}, 0.0f, {1, 1}, {0, 0})},
        {"moved with pivot", MakeTransform({20, 10}, 0.0f, {1, 1}, {300, -40})},
        {"rotated", MakeTransform({0, 0}, 0.7f, {1, 1}, {12, 5})},
        {"rotated about pivot", MakeTransform({50, 25}, -2.3f, {1, 1}, {-100, 60})},
        {"scaled unevenly", MakeTransform({8, 8}, 0.0f, {2.5f, 0.5f}, {1, 2})},
        {"mirrored in x", MakeTransform({10, 0}, 0.0f, {-1, 1}, {40, 0})},
        {"mirrored in y and rotated", MakeTransform({3, 4}, 1.1f, {1.5f, -2}, {-7, 9})},
        {"large angle", MakeTransform({0, 0}, 1000.25f, {1, 1}, {0, 0})},
    };
    const Vector points[] = {{0, 0}, {1, 0}, {0, 1}, {64, -32}, {-150.5f, 99}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMatrix forward;
        // Passing true makes the matrix take the pivot into account, which the cases with a pivot
        // need to match Compose().
        forward.BuildFromTransform(c.transform, true);
        CMatrix3 composed;
        composed.Compose(c.transform);
        // Invert() works in place, so the composed matrix is kept apart for the forward
        // comparison.
        CMatrix3 inverse = composed;
        ASSERT_TRUE(inverse.Invert());
        for (const Vector& local : points)
        {
            const Vector world = forward.TransformPoint(local.x, local.y);
            const Vector sameWorld = composed.TransformPoint(local);
            EXPECT_NEAR(sameWorld.x, world.x, 1e-3);
            EXPECT_NEAR(sameWorld.y, world.y, 1e-3);
            // Feeds in the point from CMatrix rather than the one from CMatrix3, so the round trip
            // also ties the two classes together.
            const Vector back = inverse.TransformPoint(world);
            EXPECT_NEAR(back.x, local.x, 1e-3);
            EXPECT_NEAR(back.y, local.y, 1e-3);
        }
    }
}

TEST_F(Transforms, ZeroScaleCannotBeInvertedAndMapsNoPointInside)
{
    CMatrix3 matrix;
    // A scale of 0 in x squeezes the plane onto a line, so no inverse exists.
    matrix.Compose(MakeTransform({0, 0}, 0.0f, {0, 1}, {5, 5}));
    EXPECT_FALSE(matrix.Invert());
    const Vector mapped = matrix.TransformPoint({5, 5});
    // Only NaN fails both comparisons; even an infinity would pass one. A range check on the
    // mapped point therefore finds it outside.
    EXPECT_FALSE(mapped.x >= 0.0f || mapped.x < 0.0f);
}

TEST_F(Transforms, WorldTransformOfAChainMatchesTheProductOfItsMatrices)
{
    // Parents with uniform scale: the combined description draws exactly what the matrices multiply to.
    const CTransform parents[] = {
        MakeTransform({0, 0}, 0.0f, {1, 1}, {100, 50}),
        MakeTransform({0, 0}, TableAngle(300), {2, 2}, {-30, 10}),
        MakeTransform({0, 0}, TableAngle(-800), {0.5f, 0.5f}, {7, -3}),
    };
    for (const CTransform& parentLocal : parents)
    {
        CTransform root = MakeTransform({0, 0}, TableAngle(150), {1.5f, 1.5f}, {10, 20});
        // A copy, because the link to root has to be set and the table entry is const.
        CTransform parent = parentLocal;
        parent.parent = &root;
        // Uneven scale is fine on the last child. On a parent, together with a rotated child, it
        // would shear the picture, and position, rotation and scale cannot describe that.
        CTransform child = MakeTransform({0, 0}, TableAngle(200), {1, 3}, {15, -5});
        child.parent = &parent;

        CMatrix expected, parentMatrix, rootMatrix;
        // Each matrix holds only its own local values. If the build followed the parent link, the
        // parents would count twice in the product.
        expected.BuildFromTransform(child, false);
        parentMatrix.BuildFromTransform(parent, false);
        rootMatrix.BuildFromTransform(root, false);
        // Multiplied from the child outwards, so the child's matrix applies first and the root's
        // last.
        expected.Multiply(parentMatrix);
        expected.Multiply(rootMatrix);

        CMatrix combined;
        combined.BuildFromTransform(child.GetWorldTransform(), false);
        // The origin and one point on each axis settle a flat affine map completely, so agreement
        // here means agreement everywhere.
        const Vector points[] = {{0, 0}, {10, 0}, {0, 10}};
        for (const Vector& p : points)
        {
            const Vector a = expected.TransformPoint(p.x, p.y);
            const Vector b = combined.TransformPoint(p.x, p.y);
            EXPECT_NEAR(a.x, b.x, 2e-3);
            EXPECT_NEAR(a.y, b.y, 2e-3);
        }
    }
}

TEST_F(Transforms, CombineLeavesThePivotAndWithoutParentTheWorldIsACopy)
{
    CTransform parent = MakeTransform({1, 2}, 1.5707964f, {2, 2}, {10, 0});
    CTransform child = MakeTransform({5, 6}, 0.0f, {1, 1}, {3, 0});
    child.parent = &parent;
    const CTransform world = child.GetWorldTransform();
    // The child's own pivot survives and the parent's (1, 2) does not enter; rotations add up and
    // scales multiply.
    EXPECT_EQ(world.pivot, Vector(5, 6));
    EXPECT_FLOAT_EQ(world.rotation, 1.5707964f);
    EXPECT_EQ(world.scale.x, 2.0f);
    EXPECT_EQ(world.scale.y, 2.0f);
    // (3, 0) scaled by 2 and moved to (16, 0), then turned a quarter about the parent's position.
    EXPECT_NEAR(world.position.x, 10.0f, 1e-4);
    // (16, 0) lies 6 to the right of the parent at (10, 0); the quarter turn makes that 6
    // downwards, giving (10, 6).
    EXPECT_NEAR(world.position.y, 6.0f, 1e-4);

    const CTransform rootWorld = parent.GetWorldTransform();
    EXPECT_EQ(rootWorld.position, parent.position);
    EXPECT_EQ(rootWorld.rotation, parent.rotation);
}

TEST(Matrix, EqualityComparesTheSixValuesOnly)
{
    CMatrix a = CMatrix::Translation(3, 4);
    CMatrix b = a;
    // Transforming a point must not make two equal matrices compare as different.
    b.TransformPoint(9, 9);
    EXPECT_TRUE(a == b);
    b.c = 0.5f;
    EXPECT_FALSE(a == b);
}

TEST(RenderState, PushMultiplyAndPopNestTranslations)
{
    CRenderState state;
    EXPECT_EQ(state.GetCount(), 1);
    EXPECT_TRUE(state.GetTop() == CMatrix::Identity());

    // The new entry starts with the matrix below it, so MultiplyTop adds to what the outer levels
    // have set.
    ASSERT_TRUE(state.Push());
    state.MultiplyTop(CMatrix::Translation(5, 0));
    Vector moved = state.GetTop().TransformPoint(1, 1);
    EXPECT_EQ(moved, Vector(6, 1));

    // A child's local matrix applies first, then the parent's.
    ASSERT_TRUE(state.Push());
    state.MultiplyTop(CMatrix::Scaling(2, 2));
    // (1, 1) is doubled to (2, 2) and then moved by 5 to (7, 2). The other order would give (12,
    // 2).
    EXPECT_EQ(state.GetTop().TransformPoint(1, 1), Vector(7, 2));

    state.Pop();
    state.Pop();
    EXPECT_EQ(state.GetCount(), 1);
    EXPECT_TRUE(state.GetTop() == CMatrix::Identity());
    // One pop too many is ignored: the last entry stays, so there is a top to read at any time.
    state.Pop();
    EXPECT_EQ(state.GetCount(), 1);
}

TEST(RenderState, RefusesAPushPastItsEntriesWithAConsoleLine)
{
    CRenderState state;
    // Counting starts at 2 because a fresh state already has one entry; 126 pushes fill it to 127.
    for (int level = 2; level <= 127; ++level)
        ASSERT_TRUE(state.Push()) << level;
    // A matrix unlike the identity shows that the refused push leaves the top entry as it was.
    state.SetTop(CMatrix::Translation(1, 2));
    EXPECT_EQ(state.GetCount(), 127);

    qeltest::ConsoleCapture console;
    EXPECT_FALSE(state.Push());
    EXPECT_EQ(state.GetCount(), 127);
    EXPECT_TRUE(state.GetTop() == CMatrix::Translation(1, 2));
    EXPECT_EQ(console.Lines(),
              std::vector<std::string>{"ERROR: Render state is full - more than 127 nested levels, push refused"});

    // Drops all nested levels at once, without matching pops, and makes the remaining entry the
    // identity again.
    state.Reset();
    EXPECT_EQ(state.GetCount(), 1);
    EXPECT_TRUE(state.GetTop() == CMatrix::Identity());
}
