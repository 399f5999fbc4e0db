// An axis-aligned rectangle in screen or canvas units: x and y are the lower-left corner, +y up.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Text.h"

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    static Rect Centered(Vector2 center, Vector2 size) {
        return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // The lower and left edges belong to the rectangle, the upper and right ones do not, so that
    // rectangles sharing an edge never both contain a point.
    bool Contains(Vector2 point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }

    // Whether the two share any area; rectangles that only touch along an edge do not.
    bool Overlaps(const Rect& other) const {
        return xMin() < other.xMax() && other.xMin() < xMax() && yMin() < other.yMax() &&
               other.yMin() < yMax();
    }

    bool operator==(const Rect&) const = default;
};

inline std::string ToText(const Rect& rect) {
    return "(x:" + ToText(rect.x) + ", y:" + ToText(rect.y) + ", width:" + ToText(rect.width) +
           ", height:" + ToText(rect.height) + ")";
}

}  // namespace Engine
