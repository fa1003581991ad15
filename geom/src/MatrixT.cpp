// Inversion of 2-D affine matrices, and the exported instances.
#include "velmora/geom/MatrixT.h"

#include "velmora/config/Errors.h"

#include <cmath>

namespace velmora::geom {

template <class T>
bool MatrixT<T>::Invert(bool inThrowIfSingular) {
    const T(&m)[3][3] = mElements;
    const T det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // The threshold is a double for both instances; a float determinant is compared as a float.
    if (std::abs(det) > 1e-9) {
        const T d = T(1) / det;
        const T m00 = m[1][1] * d;
        const T m01 = -m[0][1] * d;
        const T m10 = -m[1][0] * d;
        const T m11 = m[0][0] * d;
        const T m20 = -(m[2][0] * m00 + m[2][1] * m10);
        const T m21 = -(m[2][0] * m01 + m[2][1] * m11);
        mElements[0][0] = m00;
        mElements[0][1] = m01;
        mElements[1][0] = m10;
        mElements[1][1] = m11;
        mElements[2][0] = m20;
        mElements[2][1] = m21;
        return true;
    }
    SetZero();
    if (inThrowIfSingular)
        config::ThrowError(config::kErrorLevelNonFatal, config::keys::kMatrixCannotBeInverted,
                           config::kErrorDomainGeom, config::kErrorMatrixCannotBeInverted, true);
    return false;
}

template class MatrixT<float>;
template class MatrixT<double>;

}  // namespace velmora::geom
