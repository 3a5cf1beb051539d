#pragma once
// C2DPoints: the point store that the chart classes embed. It holds an array of points that it
// either owns (and deletes with itself) or borrows from its caller (and never touches).

#include "graph/Vector.h"

#include <memory>
#include <span>
#include <vector>

using C2DPointArray = std::vector<std::unique_ptr<C2DPoint>>;

class C2DPoints : public plat::Object {
public:
    C2DPoints() = default;
    // Copies hold their own copy of every point, owned; a store without an array copies as one.
    C2DPoints(const C2DPoints& other);
    C2DPoints& operator=(const C2DPoints& other);
    C2DPoints(C2DPoints&& other) noexcept;
    C2DPoints& operator=(C2DPoints&& other) noexcept;
    ~C2DPoints() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 1, 32-bit count (0 without an array), then every point as an object.
    // Loading replaces the content with an owned array; each point must be a new C2DPoint.
    void Serialize(plat::Archive& ar) override;

    // Releases the current content, then takes the array as it is: with owns set the store deletes
    // the array and its points when it is released, otherwise it only refers to them. Null gives
    // a store without an array.
    void Attach(C2DPointArray* array, bool owns);
    void Attach(std::unique_ptr<C2DPointArray> array);

    int GetCount() const { return m_points ? static_cast<int>(m_points->size()) : 0; }
    // A copy of point i, 0-based; an index outside 0..count-1 raises std::invalid_argument.
    C2DPoint GetPoint(int i) const;
    // Point i without a copy, with the same check.
    const C2DPoint& PointAt(int i) const;
    C2DPoint& PointAt(int i);
    // All points in order, for loops over large curves.
    std::span<const std::unique_ptr<C2DPoint>> Points() const;

    const C2DPointArray* GetArray() const { return m_points; }
    C2DPointArray* GetArray() { return m_points; }
    bool IsOwner() const { return m_owned != nullptr; }

    // Adds a copy of the point and returns its index. Sorted: before the first point whose x is
    // greater (points of equal x keep their order), found by bisection, so the store keeps x order
    // when it was in x order; otherwise appended. A store without an array creates an owned one.
    int AddPoint(const C2DPoint& point, bool sorted);

private:
    void Release();

    C2DPointArray* m_points = nullptr;      // the array in use, owned or borrowed
    std::unique_ptr<C2DPointArray> m_owned; // set when the store owns m_points
};
