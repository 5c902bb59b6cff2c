// Three-vector of doubles: positions, displacements, axes; '|' is the dot and '^' the cross product.
#pragma once

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>

class cVector3 {
public:
    double x;
    double y;
    double z;

    // Components are left undefined; use setZero or cVector3(0.0) for zeros.
    cVector3() = default;
    explicit cVector3(double v) : x(v), y(v), z(v) {}
    cVector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // Reads the triple p[0], p[1], p[2] (the layout of an array of cVector3).
    explicit cVector3(double const* p) : x(p[0]), y(p[1]), z(p[2]) {}

    void setZero() { x = y = z = 0.0; }

    double norm() const { return std::sqrt(x * x + y * y + z * z); }
    double norm2() const { return x * x + y * y + z * z; }
    // No zero test: a zero vector gives NaN components.
    cVector3 normalizedVersion() const { return *this / norm(); }
    void normalize() { *this /= norm(); }

    double operator|(cVector3 const& b) const { return x * b.x + y * b.y + z * b.z; }
    cVector3 operator^(cVector3 const& b) const {
        return cVector3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }

    cVector3 operator+(cVector3 const& b) const { return cVector3(x + b.x, y + b.y, z + b.z); }
    cVector3& operator+=(cVector3 const& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    cVector3 operator-(cVector3 const& b) const { return cVector3(x - b.x, y - b.y, z - b.z); }
    cVector3& operator-=(cVector3 const& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    cVector3 operator-() const { return cVector3(-x, -y, -z); }

    cVector3 operator*(double s) const { return cVector3(x * s, y * s, z * s); }
    cVector3& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    cVector3 operator/(double s) const { return cVector3(x / s, y / s, z / s); }
    cVector3& operator/=(double s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Componentwise product and quotient.
    cVector3 operator*(cVector3 const& b) const { return cVector3(x * b.x, y * b.y, z * b.z); }
    cVector3 operator/(cVector3 const& b) const { return cVector3(x / b.x, y / b.y, z / b.z); }
    void scale(cVector3 const& b) {
        x *= b.x;
        y *= b.y;
        z *= b.z;
    }

    bool operator==(cVector3 const& b) const { return x == b.x && y == b.y && z == b.z; }
    bool operator!=(cVector3 const& b) const { return !(*this == b); }
    // Strict in every component: a partial order, not a lexicographic one.
    bool operator<(cVector3 const& b) const { return x < b.x && y < b.y && z < b.z; }

    // Each component becomes its floor as a 32-bit integer.
    void round() {
        x = floorToInt32(x);
        y = floorToInt32(y);
        z = floorToInt32(z);
    }

    // Widens the box [lo, hi] per component; the upper bound is not examined when the lower one moved.
    void updateMinMax(cVector3& lo, cVector3& hi) const {
        if (x < lo.x)
            lo.x = x;
        else if (x > hi.x)
            hi.x = x;
        if (y < lo.y)
            lo.y = y;
        else if (y > hi.y)
            hi.y = y;
        if (z < lo.z)
            lo.z = z;
        else if (z > hi.z)
            hi.z = z;
    }

    // The output and input below are offered for callers outside the run: no step of a run calls them.
    // Writes " [x x y x z]" and a line end on standard output, then flushes.
    void print() const;
    // Writes "x y z " (each component followed by a blank) in the stream's number format.
    void save(std::ostream& out) const;
    // Reads three whitespace-separated numbers; on a read error the vector is unchanged.
    void load(std::istream& in);
    // File forms: a file that cannot be opened is skipped silently.
    void save(std::string const& fileName) const;
    void load(std::string const& fileName);

private:
    // Values outside the 32-bit range saturate and NaN gives 0, instead of an undefined conversion.
    static double floorToInt32(double v) {
        const double f = std::floor(v);
        if (std::isnan(f)) return 0.0;
        if (f < static_cast<double>(INT32_MIN)) return static_cast<double>(INT32_MIN);
        if (f > static_cast<double>(INT32_MAX)) return static_cast<double>(INT32_MAX);
        return static_cast<double>(static_cast<std::int32_t>(f));
    }
};

inline cVector3 operator*(double s, cVector3 const& v) {
    return v * s;
}

// Writes x, y and z separated by single blanks, without a line end.
std::ostream& operator<<(std::ostream& out, cVector3 const& v);

static_assert(sizeof(cVector3) == 3 * sizeof(double), "cVector3 must be exactly three doubles");
static_assert(std::is_standard_layout<cVector3>::value, "cVector3 must have standard layout");
static_assert(std::is_trivially_copyable<cVector3>::value, "cVector3 must be trivially copyable");
