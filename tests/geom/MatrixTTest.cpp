/*
 * Checks MatrixT for float and double: construction, setters and above all Invert. Matrices are
 * filled from nine doubles in row order, inverted in place and compared element by element.
 * Translation sits in the third row. A singular matrix must end up as all zeros, and a
 * RecordingErrorManager shows whether an error was raised.
 */
#include "velmora/geom/MatrixT.h"

#include "velmora/config/Errors.h"
#include "tests/support/RecordingErrorManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace velmora::geom {
namespace {

using velmora::testing::IsLibraryError;
using velmora::testing::RecordedErrorException;
using velmora::testing::RecordingErrorManager;
using Elements = std::array<double, 9>;

// The flat index maps to row i / 3 and column i % 3: element 5 goes to row 1, column 2. Each value
// is rounded to T here, which matters for float.
template <class T>
MatrixT<T> Make(const Elements& inElements) {
    MatrixT<T> m;
    for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = static_cast<T>(inElements[i]);
    return m;
}

// With the default tolerance of 0 the elements must match exactly. The trace gives the flat index
// of a mismatch.
template <class T>
void ExpectElements(const MatrixT<T>& inMatrix, const Elements& inExpected, double inTolerance = 0) {
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(inMatrix[i / 3][i % 3], inExpected[i], inTolerance);
    }
}

template <class T>
class MatrixTTest : public ::testing::Test {};
using Instances = ::testing::Types<float, double>;
// Every typed test below runs once for each of the two element types.
TYPED_TEST_SUITE(MatrixTTest, Instances);

constexpr Elements kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr Elements kZero = {};

struct InvertCase {
    const char* mName;
    Elements mMatrix;
    Elements mInverse;
};

// The inverse translation is the negated translation times the inverted 2x2 part. For
// ScaleAndTranslate that is -10 * 0.5 = -5 and -20 * 0.25 = -5; for the rotation, (3, 4) becomes
// (-4, 3). In ThirdColumnKept the values 7, 8, 9 come through unchanged, as Invert leaves that
// column alone.
constexpr InvertCase kInvertCases[] = {
    {"Identity", kIdentity, kIdentity},
    {"ScaleAndTranslate", {2, 0, 0, 0, 4, 0, 10, 20, 1}, {0.5, 0, 0, 0, 0.25, 0, -5, -5, 1}},
    {"Rotation90AndTranslate", {0, 1, 0, -1, 0, 0, 3, 4, 1}, {0, -1, 0, 1, 0, 0, -4, 3, 1}},
    {"ThirdColumnKept", {2, 0, 7, 0, 2, 8, 0, 0, 9}, {0.5, 0, 7, 0, 0.5, 8, 0, 0, 9}},
};

TYPED_TEST(MatrixTTest, InvertsAffineMatrices) {
    for (const InvertCase& c : kInvertCases) {
        SCOPED_TRACE(c.mName);
        MatrixT<TypeParam> m = Make<TypeParam>(c.mMatrix);
        // Invert works in place, so m holds the result afterwards.
        EXPECT_TRUE(m.Invert(true));
        ExpectElements(m, c.mInverse, 1e-6);
    }
}

TYPED_TEST(MatrixTTest, ConstructorsAndSetters) {
    ExpectElements(MatrixT<TypeParam>(true), kIdentity);
    MatrixT<TypeParam> m = Make<TypeParam>({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The copy is checked before m is overwritten by the setters.
    const MatrixT<TypeParam> copy(m);
    ExpectElements(copy, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    m.SetZero();
    ExpectElements(m, kZero);
    m.SetIdentity();
    ExpectElements(m, kIdentity);
}

TYPED_TEST(MatrixTTest, ProductWithItsInverseIsTheIdentity) {
    // The fixed seed gives the same matrices on every run, so the trial number in the trace
    // identifies a failure.
    std::mt19937 random(20240501);
    std::uniform_real_distribution<double> linear(-10.0, 10.0);
    std::uniform_real_distribution<double> translation(-1000.0, 1000.0);
    for (int trial = 0; trial < 100; ++trial) {
        SCOPED_TRACE(trial);
        Elements e;
        // Draws again until the determinant of the 2x2 part is at least 0.1 in size.
        do {
            e = {linear(random), linear(random), 0, linear(random), linear(random), 0,
                 translation(random), translation(random), 1};
        } while (std::abs(e[0] * e[4] - e[1] * e[3]) < 0.1);  // too close to singular for float
        const MatrixT<TypeParam> original = Make<TypeParam>(e);
        MatrixT<TypeParam> inverse = original;
        ASSERT_TRUE(inverse.Invert(false));
        // Translations reach 1000, so float rounding shows in the third row of the product and
        // needs a much wider bound than double.
        const double tolerance = sizeof(TypeParam) == sizeof(float) ? 1e-2 : 1e-9;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                // Summing in double keeps the check's own rounding far below that of the float
                // elements.
                for (int k = 0; k < 3; ++k) sum += double(original[r][k]) * double(inverse[k][c]);
                EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, tolerance) << "at " << r << "," << c;
            }
        }
    }
}

TYPED_TEST(MatrixTTest, SingularMatrixIsZeroedAndRaisesTheGeomErrorOnlyWhenAsked) {
    for (const bool throwIfSingular : {false, true}) {
        SCOPED_TRACE(throwIfSingular);
        // A new manager for each pass starts the error count at zero.
        RecordingErrorManager manager;
        // The second row is twice the first: 1 * 4 - 2 * 2 = 0.
        MatrixT<TypeParam> m = Make<TypeParam>({1, 2, 0, 2, 4, 0, 5, 6, 1});
        // The flag decides about the error alone; the return value and the zeroed matrix are the
        // same either way.
        EXPECT_FALSE(m.Invert(throwIfSingular));
        ExpectElements(m, kZero);
        ASSERT_EQ(manager.ErrorCount(), throwIfSingular ? 1u : 0u);
        // Without an error there is nothing recorded to look at.
        if (!throwIfSingular) continue;
        const auto error = manager.LastError();
        EXPECT_TRUE(IsLibraryError(error, config::kErrorLevelNonFatal, config::keys::kMatrixCannotBeInverted,
                                   config::kErrorDomainGeom, config::kErrorMatrixCannotBeInverted));
        // The message has no placeholders, so no replacement value may be set.
        for (const auto& value : error.mValues) EXPECT_EQ(value.mType, config::ReplacementValue::kNone);
    }
}

TYPED_TEST(MatrixTTest, SingularMatrixIsZeroedBeforeAThrowingManagerThrows) {
    RecordingErrorManager manager(RecordingErrorManager::Mode::kThrow);
    MatrixT<TypeParam> m = Make<TypeParam>({3, 3, 1, 3, 3, 1, 1, 1, 1});
    EXPECT_THROW(m.Invert(true), RecordedErrorException);
    // The exception leaves Invert in the middle of the error call, so the zeros prove that the
    // matrix was cleared before it.
    ExpectElements(m, kZero);
}

TYPED_TEST(MatrixTTest, DeterminantThresholdIsStrict) {
    // 1e-9 itself fails; 2e-9 passes. For float, 1e-9f lies just below 1e-9 as a double.
    MatrixT<TypeParam> tiny = Make<TypeParam>({1e-9, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_FALSE(tiny.Invert(false));
    MatrixT<TypeParam> small = Make<TypeParam>({2e-9, 0, 0, 0, 1, 0, 0, 0, 1});
    EXPECT_TRUE(small.Invert(false));
    // The inverse of 2e-9 is 5e8. The bound is relative, one millionth of that, because a fixed
    // small one would be finer than float can hold at this size.
    EXPECT_NEAR(small[0][0], 5e8, 5e8 * 1e-6);
}

}  // namespace
}  // namespace velmora::geom
