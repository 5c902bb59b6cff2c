// Rigid transform x -> R x + t: inverse, composition, points, spatial motion and force vectors.
#pragma once

#include <type_traits>

#include "cMatrix33.h"
#include "cVector3.h"

// Six-component spatial vector: the angular part (angular velocity of a motion, moment of a force) first,
// then the linear part (linear velocity, force).
class cVector6 {
public:
    cVector3 angular;
    cVector3 linear;

    cVector6() = default;
    cVector6(cVector3 const& angular_, cVector3 const& linear_) : angular(angular_), linear(linear_) {}
};

class cSpatialTransform {
public:
    cMatrix33 rotation;    // R, applied first
    cVector3 translation;  // t, added after the rotation

    cSpatialTransform() : rotation(cMatrix33::identity()), translation(0.0) {}
    cSpatialTransform(cMatrix33 R, cVector3 t) : rotation(R), translation(t) {}

    // (R^T, -R^T t); the rotation is taken as orthonormal. The target may be this transform itself.
    void computeInverse(cSpatialTransform& target) const {
        const cMatrix33 rt = rotation.getTranspose();
        const cVector3 t = -(rt * translation);
        target.rotation = rt;
        target.translation = t;
    }
    cSpatialTransform getInverse() const {
        cSpatialTransform inverse;
        computeInverse(inverse);
        return inverse;
    }
    void transformPoint(cVector3 const& p, cVector3& out) const { out = rotation * p + translation; }
    // out = T after this transform; out may be this transform or T.
    void rightMultiply3d(cSpatialTransform const& T, cSpatialTransform& out) const {
        const cMatrix33 r = T.rotation * rotation;
        const cVector3 t = T.rotation * translation + T.translation;
        out.rotation = r;
        out.translation = t;
    }
    // out = T after the inverse of this transform; out may be this transform or T.
    void rightMultiplyInverse3d(cSpatialTransform const& T, cSpatialTransform& out) const {
        const cMatrix33 r = T.rotation * rotation.getTranspose();
        const cVector3 t = T.translation - r * translation;
        out.rotation = r;
        out.translation = t;
    }
    // (w, v) -> (R w, R v + t x R w); in and out may be the same vector.
    void transformMotion(cVector6 const& in, cVector6& out) const {
        const cVector3 w = rotation * in.angular;
        const cVector3 v = rotation * in.linear + (translation ^ w);
        out.angular = w;
        out.linear = v;
    }
    // (w, v) -> (R^T w, R^T (v - t x w)), the inverse of transformMotion.
    void inverseTransformMotion(cVector6 const& in, cVector6& out) const {
        const cMatrix33 rt = rotation.getTranspose();
        const cVector3 w = rt * in.angular;
        const cVector3 v = rt * (in.linear - (translation ^ in.angular));
        out.angular = w;
        out.linear = v;
    }
    // (n, f) -> (R n + t x R f, R f).
    void transformForce(cVector6 const& in, cVector6& out) const {
        const cVector3 f = rotation * in.linear;
        const cVector3 n = rotation * in.angular + (translation ^ f);
        out.angular = n;
        out.linear = f;
    }
    // The 4x4 matrix [R t; 0 0 0 1] in column-major order, element (r, c) at 4c + r.
    void openGlMatrix(double* out) const {
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) out[4 * c + r] = rotation.m[r][c];
            out[4 * c + 3] = 0.0;
        }
        out[12] = translation.x;
        out[13] = translation.y;
        out[14] = translation.z;
        out[15] = 1.0;
    }

    // Offered for callers outside the run: no step of a run calls it.
    void print() const;
};

static_assert(std::is_standard_layout<cSpatialTransform>::value, "cSpatialTransform must have standard layout");
static_assert(std::is_trivially_copyable<cSpatialTransform>::value, "cSpatialTransform must be trivially copyable");
