#include "graph/Polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <unordered_set>

namespace {

using VertexList = std::list<CPolygon::VERTEX>;
using VertexIt = VertexList::iterator;

double Cross(const C2DPoint& u, const C2DPoint& v)
{
    return u.X() * v.Y() - u.Y() * v.X();
}

// Direction comparison: both vectors normalised and compared exactly; a null vector matches none.
bool SameDirection(const C2DPoint& u, const C2DPoint& v)
{
    return static_cast<const CVector&>(u) == static_cast<const CVector&>(v);
}

VertexIt CyclicNext(VertexList& list, VertexIt it)
{
    ++it;
    return it == list.end() ? list.begin() : it;
}

VertexIt CyclicPrev(VertexList& list, VertexIt it)
{
    if (it == list.begin())
        it = list.end();
    return --it;
}

// Turn at V between predecessor and successor.
bool TurnAt(const C2DPoint& pv, const C2DPoint& v, const C2DPoint& nv)
{
    return Cross(pv - v, nv - v) >= 0;
}

// Types of intersection records: 0 and 1 proper crossings (entering, leaving); 2..5 records at
// an end of the subject edge (2 and 3 at its end, 4 and 5 at its start).
struct Intersection {
    C2DPoint point;
    int type = 0;
    VertexIt subjectStart;
    VertexIt subjectEnd;
    double tA = 0.0;
    VertexIt clipStart;
    VertexIt clipEnd;
    double tB = 0.0;
};

// The records of one subject edge against every clip edge, classified; false drops the record.
class EdgeIntersector {
public:
    EdgeIntersector(VertexList& clip, VertexIt a0, VertexIt a1, std::vector<Intersection>& records)
        : m_clip(clip), m_a0(a0), m_a1(a1), m_records(records), m_first(records.size())
    {
    }

    void Run()
    {
        VertexIt b0 = std::prev(m_clip.end());
        for (VertexIt b1 = m_clip.begin(); b1 != m_clip.end(); b0 = b1, ++b1)
            Against(b0, b1);
        SortByTA();
    }

private:
    void Against(VertexIt b0, VertexIt b1)
    {
        const C2DPoint& a0 = m_a0->point;
        const C2DPoint& a1 = m_a1->point;
        const C2DPoint d = a1 - a0;
        const C2DPoint e = b1->point - b0->point;
        const C2DPoint w = a0 - b0->point;
        const double den = Cross(d, e);
        if (den == 0.0)
            return;
        const double tA = Cross(e, w) / den;
        const C2DPoint along = w + d * tA;
        const double tB = std::fabs(e.Y()) < std::fabs(e.X()) ? along.X() / e.X() : along.Y() / e.Y();
        if (!(tA >= 0.0 && tA <= 1.0 && tB >= 0.0 && tB <= 1.0))
            return;

        Intersection rec;
        rec.tA = tA;
        rec.tB = tB;
        rec.subjectStart = m_a0;
        rec.subjectEnd = m_a1;
        rec.clipStart = b0;
        rec.clipEnd = b1;
        // Twin vertices must carry the very same coordinates, or the tracing would not recognise
        // where it started: an end of either edge gives its exact point.
        if (tA == 0.0)
            rec.point = a0;
        else if (tA == 1.0)
            rec.point = a1;
        else if (tB == 0.0)
            rec.point = b0->point;
        else if (tB == 1.0)
            rec.point = b1->point;
        else
            rec.point = a0 + d * tA;

        const bool aInner = tA > 0.0 && tA < 1.0;
        const bool bInner = tB > 0.0 && tB < 1.0;
        const double p = den;
        if (bInner) {
            if (aInner)
                rec.type = p > 0 ? 0 : 1;
            else if (tA == 0.0)
                rec.type = p > 0 ? 4 : 5;
            else
                rec.type = p > 0 ? 2 : 3;
            m_records.push_back(rec);
            return;
        }

        // The record sits on clip vertex V; E2 is the other clip edge at V.
        const bool atEnd = tB == 1.0;
        const VertexIt v = atEnd ? b1 : b0;
        const VertexIt pv = CyclicPrev(m_clip, v);
        const VertexIt nv = CyclicNext(m_clip, v);
        const C2DPoint e2Start = atEnd ? v->point : pv->point;
        const C2DPoint e2End = atEnd ? nv->point : v->point;
        const C2DPoint e2 = e2End - e2Start;
        const double l = Cross(d, e2);
        const bool turn = TurnAt(pv->point, v->point, nv->point);
        const VertexIt otherEdgeEnd = atEnd ? nv : v;
        const std::size_t earlier = FindEarlier(otherEdgeEnd);
        const bool hasEarlier = earlier != kNone;

        if (!aInner) {
            if (hasEarlier)
                return;
            const bool notAlongForward = !SameDirection(d, e2) || (a0 != e2Start && a1 != e2End);
            const bool notAlongBackward = !SameDirection(d, e2 * -1.0) || (a0 != e2End && a1 != e2Start);
            if (!(notAlongForward && notAlongBackward))
                return;
            if (tA == 1.0)
                rec.type = ((p > 0 && l > 0) || (turn && p * l <= 0)) ? 2 : 3;
            else
                rec.type = ((p > 0 && l > 0) || (!turn && p * l <= 0)) ? 4 : 5;
            m_records.push_back(rec);
            return;
        }

        if (hasEarlier) {
            rec.type = ((p > 0 && l > 0) || (!turn && p * l < 0)) ? 4 : 5;
            m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(earlier + 1), rec);
            return;
        }
        const C2DPoint minusE2 = e2 * -1.0;
        if ((atEnd && SameDirection(d, e2)) || (!atEnd && SameDirection(d, minusE2)))
            rec.type = p > 0 ? 2 : 3;
        else if ((!atEnd && SameDirection(d, e2)) || (atEnd && SameDirection(d, minusE2)))
            rec.type = p > 0 ? 4 : 5;
        else
            rec.type = ((p > 0 && l > 0) || (turn && p * l < 0)) ? 2 : 3;
        m_records.push_back(rec);
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // A record of this subject edge already lying on the clip edge that ends at edgeEnd.
    std::size_t FindEarlier(VertexIt edgeEnd) const
    {
        for (std::size_t i = m_first; i < m_records.size(); ++i)
            if (m_records[i].clipEnd == edgeEnd)
                return i;
        return kNone;
    }

    // Ascending tA; exchanges only on a strictly smaller value.
    void SortByTA()
    {
        for (std::size_t i = m_first; i < m_records.size(); ++i)
            for (std::size_t j = i + 1; j < m_records.size(); ++j)
                if (m_records[j].tA < m_records[i].tA)
                    std::swap(m_records[i], m_records[j]);
    }

    VertexList& m_clip;
    VertexIt m_a0;
    VertexIt m_a1;
    std::vector<Intersection>& m_records;
    std::size_t m_first;
};

// Removes touching pairs: a record of type 2 followed by 5, or 3 followed by 4, in one cyclic
// pass starting with the pair (last, first).
void CancelTouches(std::vector<Intersection>& records)
{
    const std::size_t n = records.size();
    if (n < 2)
        return;
    std::vector<bool> alive(n, true);
    auto nextAlive = [&](std::size_t i) {
        for (std::size_t k = 1; k <= n; ++k) {
            const std::size_t j = (i + k) % n;
            if (alive[j])
                return j;
        }
        return i;
    };
    std::size_t prev = n - 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (!alive[i] || !alive[prev] || prev == i)
            continue;
        const int a = records[prev].type;
        const int b = records[i].type;
        if ((a == 2 && b == 5) || (a == 3 && b == 4)) {
            alive[prev] = alive[i] = false;
            const std::size_t next = nextAlive(i);
            if (!alive[next] || next <= i)
                break; // the scan has come round
            prev = next;
            i = next; // the follower is the new predecessor, not a record to test
            continue;
        }
        prev = i;
    }
    std::vector<Intersection> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (alive[i])
            kept.push_back(records[i]);
    records.swap(kept);
}

// A clip vertex to be made inside a clip edge.
struct ClipInsertion {
    const Intersection* rec;
    VertexIt clipVertex;
};

// Inserts the new clip vertices inside the clip edges (for the caller to link), given in the
// order the records are taken. On each edge the vertices run from its start to its end; a vertex
// comes before the ones at the same position that were taken earlier. Sorting keeps this
// O(n log n) for curves that cross one edge many times.
void InsertOnClipEdges(VertexList& clip, std::vector<ClipInsertion>& insertions)
{
    struct Key {
        std::uintptr_t edge; // the edge's end vertex
        double along;        // position on the edge, growing towards its end
        std::size_t index;   // into insertions, the order the records are taken in
    };
    std::vector<Key> keys;
    keys.reserve(insertions.size());
    for (std::size_t i = 0; i < insertions.size(); ++i) {
        const Intersection& rec = *insertions[i].rec;
        const C2DPoint edge = rec.clipEnd->point - rec.clipStart->point;
        const bool alongX = std::fabs(edge.X()) >= std::fabs(edge.Y());
        const double coordinate = alongX ? rec.point.X() : rec.point.Y();
        const double direction = alongX ? edge.X() : edge.Y();
        keys.push_back(
            {reinterpret_cast<std::uintptr_t>(&*rec.clipEnd), direction >= 0 ? coordinate : -coordinate, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.edge != b.edge)
            return a.edge < b.edge;
        if (a.along != b.along)
            return a.along < b.along;
        return a.index > b.index;
    });
    for (const Key& key : keys) {
        ClipInsertion& insertion = insertions[key.index];
        insertion.clipVertex =
            clip.insert(insertion.rec->clipEnd, CPolygon::VERTEX{insertion.rec->point, {}, 1});
    }
}

} // namespace

CPolygon::CPolygon(const CPolygon& other)
{
    *this = other;
}

CPolygon& CPolygon::operator=(const CPolygon& other)
{
    if (this == &other)
        return *this;
    m_vertices.clear();
    for (const VERTEX& v : other.m_vertices)
        m_vertices.push_back(VERTEX{v.point, {}, 1});
    return *this;
}

void CPolygon::AddVertex(C2DPoint point)
{
    m_vertices.push_back(VERTEX{std::move(point), {}, 1});
}

CPolygon::POSITION CPolygon::GetHeadPosition()
{
    return m_vertices.empty() ? POSITION() : POSITION(m_vertices.begin());
}

CPolygon::POSITION CPolygon::GetTailPosition()
{
    return m_vertices.empty() ? POSITION() : POSITION(std::prev(m_vertices.end()));
}

C2DPoint CPolygon::GetAt(POSITION position) const
{
    if (!position)
        throw std::invalid_argument("CPolygon: null position");
    return position.m_it->point;
}

C2DPoint CPolygon::GetNext(POSITION& position)
{
    C2DPoint point = GetAt(position);
    auto next = std::next(position.m_it);
    position = next == m_vertices.end() ? POSITION() : POSITION(next);
    return point;
}

C2DPoint CPolygon::GetPrev(POSITION& position)
{
    C2DPoint point = GetAt(position);
    position = position.m_it == m_vertices.begin() ? POSITION() : POSITION(std::prev(position.m_it));
    return point;
}

std::vector<C2DPoint> CPolygon::GetPoints() const
{
    std::vector<C2DPoint> points;
    points.reserve(m_vertices.size());
    for (const VERTEX& v : m_vertices)
        points.push_back(v.point);
    return points;
}

bool CPolygon::Contains(const C2DPoint& point, bool& onBoundary) const
{
    onBoundary = false;
    if (m_vertices.empty())
        return false;
    const double px = point.X();
    const double py = point.Y();

    // Which side of P's height the boundary comes from, found from the last vertex backwards.
    bool below = true;
    for (auto it = m_vertices.rbegin(); it != m_vertices.rend(); ++it) {
        if (it->point.Y() != py) {
            below = it->point.Y() < py;
            break;
        }
    }

    int count = 0;
    const VERTEX* prev = &m_vertices.back();
    for (const VERTEX& cur : m_vertices) {
        const C2DPoint& a = prev->point;
        const C2DPoint& b = cur.point;
        prev = &cur;
        const double dx = b.X() - a.X();
        const double dy = b.Y() - a.Y();
        if (dy == 0.0) {
            if (py == a.Y() && px >= std::min(a.X(), b.X()) && px <= std::max(a.X(), b.X())) {
                onBoundary = true;
                return true;
            }
            continue;
        }
        const double t = (py - a.Y()) / dy;
        const bool crossing =
            (t > 0.0 && t < 1.0) || (t == 0.0 && ((below && b.Y() > py) || (!below && b.Y() < py)));
        if (!crossing)
            continue;
        const double xi = a.X() + t * dx;
        if (px > xi)
            ++count;
        else if (px == xi) {
            onBoundary = true;
            return true;
        }
        below = py > b.Y();
    }
    return count % 2 == 1;
}

bool CPolygon::IsClockwise() const
{
    if (m_vertices.size() < 2)
        throw std::invalid_argument("CPolygon: fewer than two vertices");
    // Twice the signed area; with y pointing up a clockwise polygon has a negative one. A polygon
    // without area counts as clockwise, so it is left as it is.
    double area = 0.0;
    const VERTEX* prev = &m_vertices.back();
    for (const VERTEX& cur : m_vertices) {
        area += prev->point.X() * cur.point.Y() - cur.point.X() * prev->point.Y();
        prev = &cur;
    }
    return area <= 0.0;
}

void CPolygon::MakeClockwise()
{
    if (IsClockwise() || m_vertices.size() < 3)
        return;
    // Reverse everything after the first vertex, so the first stays first.
    std::list<VERTEX> rest;
    rest.splice(rest.begin(), m_vertices, std::next(m_vertices.begin()), m_vertices.end());
    rest.reverse();
    m_vertices.splice(m_vertices.end(), rest);
}

int CPolygon::InsertIntersections(CPolygon& subject, CPolygon& clip)
{
    VertexList& a = subject.m_vertices;
    VertexList& b = clip.m_vertices;
    for (VERTEX& v : a)
        v.link = POSITION(), v.entry = 1;
    for (VERTEX& v : b)
        v.link = POSITION(), v.entry = 1;
    if (a.empty() || b.empty())
        return 0;

    std::vector<Intersection> records;
    VertexIt a0 = std::prev(a.end());
    for (VertexIt a1 = a.begin(); a1 != a.end(); a0 = a1, ++a1)
        EdgeIntersector(b, a0, a1, records).Run();

    CancelTouches(records);

    // Twins are linked in record order once every clip vertex exists (a later link of a vertex
    // replaces an earlier one).
    struct Link {
        VertexIt av;
        VertexIt bv;
        std::size_t insertion; // index into insertions when the clip vertex is new
    };
    constexpr std::size_t kExisting = static_cast<std::size_t>(-1);
    std::vector<Link> links;
    std::vector<ClipInsertion> insertions;
    for (const Intersection& rec : records) {
        if (rec.type == 2 || rec.type == 5)
            continue;
        VertexIt av;
        if (rec.tA == 0.0)
            av = rec.subjectStart;
        else if (rec.tA == 1.0)
            av = rec.subjectEnd;
        else
            av = a.insert(rec.subjectEnd, VERTEX{rec.point, {}, 1});
        av->entry = (rec.type == 0 || rec.type == 4) ? 1 : 0;
        if (rec.tB > 0.0 && rec.tB < 1.0) {
            links.push_back({av, {}, insertions.size()});
            insertions.push_back({&rec, {}});
        } else {
            links.push_back({av, rec.tB == 0.0 ? rec.clipStart : rec.clipEnd, kExisting});
        }
    }
    InsertOnClipEdges(b, insertions);
    for (const Link& link : links) {
        const VertexIt bv = link.insertion == kExisting ? link.bv : insertions[link.insertion].clipVertex;
        link.av->link = POSITION(bv);
        bv->link = POSITION(link.av);
    }
    return static_cast<int>(links.size());
}

void CPolygon::Intersect(const CPolygon& clip, std::vector<std::unique_ptr<CPolygon>>& result) const
{
    CPolygon a(*this);
    CPolygon b(clip);
    a.MakeClockwise();
    b.MakeClockwise();
    const int linked = InsertIntersections(a, b);

    if (linked == 0) {
        // Without crossings one polygon lies inside the other, or they are apart.
        auto inside = [](const CPolygon& inner, const CPolygon& outer) {
            bool anyOutside = false;
            for (const VERTEX& v : inner.m_vertices) {
                bool onBoundary = false;
                if (outer.Contains(v.point, onBoundary)) {
                    if (!onBoundary)
                        return true;
                } else
                    anyOutside = true;
            }
            return !anyOutside;
        };
        if (inside(a, b))
            result.push_back(std::make_unique<CPolygon>(a));
        else if (inside(b, a))
            result.push_back(std::make_unique<CPolygon>(b));
        return;
    }

    VertexList& av = a.m_vertices;
    VertexList& bv = b.m_vertices;
    // Entering vertices in subject order; one that a traced piece passes through is done, and is
    // skipped when its turn comes.
    std::vector<VertexIt> pending;
    for (VertexIt it = av.begin(); it != av.end(); ++it)
        if (it->link && it->entry == 1)
            pending.push_back(it);
    std::unordered_set<const VERTEX*> done;

    // A sound configuration visits every vertex at most once per polygon; a degenerate one that
    // never returns to its start is cut off there and dropped.
    const std::size_t maxSteps = av.size() + bv.size() + 1;
    for (const VertexIt start : pending) {
        if (!done.insert(&*start).second)
            continue;
        const C2DPoint& startPoint = start->point;
        auto piece = std::make_unique<CPolygon>();
        piece->AddVertex(startPoint);
        bool onA = true;
        VertexIt it = CyclicNext(av, start);
        bool closed = false;
        for (std::size_t step = 0; step < maxSteps; ++step) {
            if (onA) {
                if (it == start) {
                    closed = true;
                    break;
                }
                piece->AddVertex(it->point);
                if (it->link) {
                    it = CyclicNext(bv, it->link.m_it);
                    onA = false;
                } else
                    it = CyclicNext(av, it);
            } else {
                if (it->point == startPoint) {
                    closed = true;
                    break;
                }
                piece->AddVertex(it->point);
                if (it->link) {
                    const VertexIt twin = it->link.m_it;
                    if (twin->entry == 1)
                        done.insert(&*twin);
                    it = CyclicNext(av, twin);
                    onA = true;
                } else
                    it = CyclicNext(bv, it);
            }
        }
        if (closed)
            result.push_back(std::move(piece));
    }
}
