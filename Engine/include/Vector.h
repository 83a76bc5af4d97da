/*
 * Value arithmetic on three components: the operators return new vectors and leave their operands
 * alone, while Normalize rewrites its own vector in place through GetLength.
 */
#pragma once
// Three floats: positions, sizes, scales and pointer positions. Zero by default.

#include <cmath>

namespace QEL
{
struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector() = default;
    Vector(float xValue, float yValue, float zValue = 0.0f) : x(xValue), y(yValue), z(zValue) {}

    float GetLength() const { return std::sqrt(x * x + y * y + z * z); }

    // A zero-length vector stays as it is.
    void Normalize()
    {
        // Taken once before the divisions, since x changes first: (3, 4, 0) has length 5 and
        // becomes (0.6, 0.8, 0).
        const float length = GetLength();
        if (length == 0.0f)
            return;
        x /= length;
        y /= length;
        z /= length;
    }

    float DotProduct(const Vector& other) const { return x * other.x + y * other.y + z * other.z; }

    Vector operator+(const Vector& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector operator-(const Vector& other) const { return {x - other.x, y - other.y, z - other.z}; }
    // Multiplies component by component, so (2, 3, 1) * (4, 5, 1) is (8, 15, 1); DotProduct gives
    // the sum instead.
    Vector operator*(const Vector& other) const { return {x * other.x, y * other.y, z * other.z}; }
    Vector operator/(const Vector& other) const { return {x / other.x, y / other.y, z / other.z}; }
    Vector operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    Vector operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }

    // Compares exactly, without tolerance, so results that differ by rounding are unequal.
    bool operator==(const Vector& other) const = default;
};
} // namespace QEL
