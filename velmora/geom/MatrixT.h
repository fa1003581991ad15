// velmora/geom/MatrixT.h — a 3x3 matrix for 2-D affine transforms, with inversion.
#pragma once

#include "velmora/Export.h"

namespace velmora::geom {

/// Nine elements, m[row][column], used with row vectors: [x y 1] * M. The upper-left 2x2 block
/// is the linear part, row 2 (m[2][0], m[2][1]) the translation, and an affine matrix has the
/// third column (0, 0, 1). Exported for float and double. Plain value.
template <class T>
class VELMORA_API MatrixT {
public:
    /// The identity with inIdentity; otherwise the elements hold no defined value until set.
    explicit MatrixT(bool inIdentity = false) noexcept {
        if (inIdentity) SetIdentity();
    }

    void SetZero() noexcept {
        for (auto& row : mElements)
            for (T& element : row) element = T(0);
    }

    void SetIdentity() noexcept {
        SetZero();
        mElements[0][0] = mElements[1][1] = mElements[2][2] = T(1);
    }

    /// The row inRow (0 to 2, unchecked), so that m[row][column] reads and writes an element.
    T* operator[](int inRow) noexcept { return mElements[inRow]; }
    const T* operator[](int inRow) const noexcept { return mElements[inRow]; }

    /// Replaces the matrix by its affine inverse and returns true when the determinant of the
    /// 2x2 block exceeds 1e-9 in magnitude; the third column is kept as it is. Otherwise zeroes
    /// all nine elements and returns false, raising first, with inThrowIfSingular, the
    /// non-fatal kMatrixCannotBeInverted (107/0) through ThrowError; the installed manager's
    /// exception then passes through, with the matrix already zeroed.
    bool Invert(bool inThrowIfSingular);

private:
    T mElements[3][3];
};

extern template class VELMORA_API MatrixT<float>;
extern template class VELMORA_API MatrixT<double>;

}  // namespace velmora::geom
