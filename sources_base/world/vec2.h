// The two-dimensional vector of the touch converter (finger positions, motions, gesture directions) and the
// generic square that many legacy modules use.
#pragma once

#include <cmath>

template <typename T> inline T sqr(T x) { return x * x; }

class vec2 {
public:
    // A vector this short counts as null: no direction can be taken from it.
    static constexpr float null_length2 = 0.000001f;

    vec2() = default;
    vec2(float x_, float y_) : x(x_), y(y_) {}
    vec2(const vec2&) = default;
    vec2& operator=(const vec2&) = default;

    void Null() { x = y = 0.0f; }
    bool IsNull() const { return GetLength2() <= null_length2; }
    void Normalize() {
        const float length2 = GetLength2();
        if (length2 <= null_length2) return;
        const float length = std::sqrt(length2);
        x /= length;
        y /= length;
    }

    // Dot and cross product.
    float operator*(const vec2& v) const { return x * v.x + y * v.y; }
    float operator^(const vec2& v) const { return x * v.y - y * v.x; }

    vec2 operator+(const vec2& v) const { return vec2(x + v.x, y + v.y); }
    vec2 operator-(const vec2& v) const { return vec2(x - v.x, y - v.y); }
    vec2 operator*(float s) const { return vec2(x * s, y * s); }
    vec2& operator-=(const vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    float GetLength2() const { return x * x + y * y; }
    float GetLength() const { return std::sqrt(GetLength2()); }
    float GetDist2(const vec2& v) const { return (*this - v).GetLength2(); }
    float GetDist(const vec2& v) const { return std::sqrt(GetDist2(v)); }
    // Radians; 0 for a null vector.
    float GetAngle() const {
        vec2 n = *this;
        if (n.IsNull()) return 0.0f;
        n.Normalize();
        return std::atan2(n.y, n.x);
    }
    // The direction from this point to v.
    float GetAngle(const vec2& v) const { return (v - *this).GetAngle(); }

    float x = 0.0f;
    float y = 0.0f;
};
