#pragma once
// CPolygon: the geometry engine behind the filled charts. A closed polygon of data points with
// a point-in-polygon test, an orientation test and the intersection of two polygons by linking
// their crossing points and tracing the common parts.

#include "graph/Vector.h"

#include <list>
#include <memory>
#include <vector>

class CPolygon {
public:
    struct VERTEX;
    // A position in the vertex list, as the system's list positions: null past either end.
    class POSITION {
    public:
        POSITION() = default;
        explicit operator bool() const { return m_valid; }
        bool operator==(const POSITION& other) const
        {
            return m_valid == other.m_valid && (!m_valid || m_it == other.m_it);
        }

    private:
        friend class CPolygon;
        explicit POSITION(std::list<VERTEX>::iterator it) : m_it(it), m_valid(true) {}
        std::list<VERTEX>::iterator m_it{};
        bool m_valid = false;
    };

    struct VERTEX {
        C2DPoint point;
        POSITION link; // the twin vertex in the other polygon during an intersection
        int entry = 1; // of a subject intersection vertex: 1 enters the clip polygon, 0 leaves
    };

    CPolygon() = default;
    // Copies the points only: every vertex of the copy is unlinked with entry flag 1.
    CPolygon(const CPolygon& other);
    CPolygon& operator=(const CPolygon& other);
    ~CPolygon() = default;

    void AddVertex(C2DPoint point);
    int GetCount() const { return static_cast<int>(m_vertices.size()); }
    POSITION GetHeadPosition();
    POSITION GetTailPosition();
    // The point at a position; GetNext and GetPrev also move the position on (null past the end).
    // A null position raises std::invalid_argument.
    C2DPoint GetAt(POSITION position) const;
    C2DPoint GetNext(POSITION& position);
    C2DPoint GetPrev(POSITION& position);
    void RemoveAll() { m_vertices.clear(); }
    // The vertex points in order.
    std::vector<C2DPoint> GetPoints() const;

    // Whether the point lies inside or on the boundary; onBoundary tells which.
    bool Contains(const C2DPoint& point, bool& onBoundary) const;
    bool Contains(const C2DPoint& point) const
    {
        bool onBoundary = false;
        return Contains(point, onBoundary);
    }
    // Clockwise with y pointing up, by the sign of the area. Fewer than two vertices raise
    // std::invalid_argument.
    bool IsClockwise() const;
    // Reverses the vertex order, keeping the first vertex first, when the polygon is not clockwise.
    void MakeClockwise();
    // Inserts the intersection points of two clockwise polygons into both as linked vertices;
    // returns the number of linked pairs.
    static int InsertIntersections(CPolygon& subject, CPolygon& clip);
    // Appends the polygons of this polygon intersected with the clip polygon to the result; neither
    // input changes. The results are clockwise.
    void Intersect(const CPolygon& clip, std::vector<std::unique_ptr<CPolygon>>& result) const;

private:
    std::list<VERTEX> m_vertices;
};
