// Measuring points: their XML in a layout file, the samples they record from the history of the
// measuring device, the owner-active test, their editors and ordering, their symbols.

#include "TestDevices.h"

#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/MeasuringPoint.h"

#include "platform/core/DeviceContext.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

// The XML of an element written into an "Object" document, and a fresh element of class T read
// back from it.
std::string Write(const CLayoutElement& element)
{
    plat::xml::Document document;
    plat::xml::Node object = document.CreateElement("Object");
    document.AppendChild(object);
    EXPECT_TRUE(element.WriteXml(object));
    return document.SaveToString();
}

template <class T> bool Read(T& element, const std::string& xml)
{
    plat::xml::Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml)) << document.LastError();
    return element.ReadXml(document.DocumentElement().FirstChild());
}

std::vector<std::string> VariableNames(const std::string& xml, const std::string& type)
{
    plat::xml::Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml));
    std::vector<std::string> names;
    for (const plat::xml::Node child : document.FindFirst(type + "LayoutVariables").Children())
        names.push_back(child.Name());
    return names;
}

// A history in which entry i has core 1000 - 10 i, surface 900 - 20 i and average 950 - 15 i.
void FillHistory(CMeasuringDevice& device, const std::vector<double>& positions,
                 const std::vector<double>& times)
{
    device.AddCurve(kCurveAverage, 0.0, 0, 1);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const double k = static_cast<double>(i);
        device.AddTime(times[i]);
        device.AddPosition(positions[i]);
        const double profile[] = {1000.0 - 10.0 * k, 950.0 - 15.0 * k, 900.0 - 20.0 * k};
        device.AddProfile(profile);
        device.AddAverageTemperature(950.0 - 15.0 * k);
    }
}

// A roller table of the length that owns the point.
struct SOwnedPoint {
    std::unique_ptr<CTestRoller> owner = std::make_unique<CTestRoller>();
    CMeasuringPointBase* point = nullptr;

    template <class T> SOwnedPoint(double rollerLength, std::unique_ptr<T> made)
    {
        owner->CreateDefaultTechnology();
        owner->SetOwnRollerLength(rollerLength);
        made->SetOwnerDevice(owner.get());
        made->SetName("P");
        point = made.get();
        owner->GetCurrentTechnology()->AddElement(std::move(made));
    }
};

std::unique_ptr<CMeasuringPoint> DistancePoint(double distance)
{
    auto point = std::make_unique<CMeasuringPoint>();
    point->SetDistance(distance);
    return point;
}

std::unique_ptr<CTimeMeasuringPoint> TimePoint(double waitingTime)
{
    auto point = std::make_unique<CTimeMeasuringPoint>();
    point->SetWaitingTime(waitingTime);
    return point;
}

} // namespace

TEST(MeasuringPoints, DefaultsAndRegistration)
{
    CMeasuringPoint distance;
    EXPECT_EQ(distance.GetName(), "MPoint");
    EXPECT_EQ(distance.GetTypeName(), "MeasuringPoint");
    EXPECT_EQ(distance.GetObjectSchema(), 2);
    EXPECT_TRUE(distance.IsOfKind(ElementKind::MeasuringPointBase));
    CTimeMeasuringPoint time;
    EXPECT_EQ(time.GetTypeName(), "TimeMeasuringPoint");
    EXPECT_EQ(time.GetObjectSchema(), 0);
    EXPECT_TRUE(
        plat::DynamicDowncast<CMeasuringPoint>(CreateTechnologyElementOfType("MeasuringPoint").get()));
    EXPECT_TRUE(plat::DynamicDowncast<CTimeMeasuringPoint>(
        CreateTechnologyElementOfType("TimeMeasuringPoint").get()));
    // Points never become children.
    CTestPlain device;
    EXPECT_EQ(device.AddChild(std::make_unique<CMeasuringPoint>()), nullptr);
}

TEST(MeasuringPoints, ValueComesFirstAmongTheLayoutVariables)
{
    CMeasuringPoint distance;
    distance.SetDistance(12.5);
    const std::string distanceXml = Write(distance);
    EXPECT_NE(distanceXml.find("<MeasuringPoint Name=\"MPoint\" ObjectSchema=\"2\">"), std::string::npos);
    EXPECT_EQ(VariableNames(distanceXml, "MeasuringPoint"),
              (std::vector<std::string>{"DistanceFromThePreviousDevice", "Symbol", "SymbolSize"}));
    CMeasuringPoint readDistance;
    ASSERT_TRUE(Read(readDistance, distanceXml));
    EXPECT_EQ(readDistance.GetDistance(), 12.5);
    EXPECT_TRUE(readDistance.IsEqual(distance));

    CTimeMeasuringPoint time;
    time.SetWaitingTime(30.0);
    const std::string timeXml = Write(time);
    EXPECT_EQ(VariableNames(timeXml, "TimeMeasuringPoint"),
              (std::vector<std::string>{"WaitingTime", "Symbol", "SymbolSize"}));
    CTimeMeasuringPoint readTime;
    ASSERT_TRUE(Read(readTime, timeXml));
    EXPECT_EQ(readTime.GetWaitingTime(), 30.0);
    EXPECT_TRUE(readTime.IsEqual(time));
    readTime.SetWaitingTime(31.0);
    EXPECT_FALSE(readTime.IsEqual(time));
    EXPECT_FALSE(readTime.IsEqual(distance));
}

TEST(MeasuringPoints, ReadingByTheSchemaOfTheFile)
{
    const std::string variables = "<Symbol>0</Symbol><SymbolSize>1</SymbolSize>";
    auto point = [&](const std::string& type, int schema, const std::string& value) {
        return "<Object><" + type + " Name=\"P\" ObjectSchema=\"" + std::to_string(schema) + "\"><" + type +
               "LayoutVariables>" + value + variables + "</" + type + "LayoutVariables></" + type +
               "></Object>";
    };
    struct SCase {
        const char* type;
        int schema;
        const char* value;
        bool loads;
        double read;
    };
    const SCase cases[] = {
        {"MeasuringPoint", 0, "<DistanceFromThePreviousDevice>4</DistanceFromThePreviousDevice>", true, 0.0},
        {"MeasuringPoint", 1, "<DistanceFromThePreviousDevice>4</DistanceFromThePreviousDevice>", true, 4.0},
        {"MeasuringPoint", 2, "", false, 0.0},
        {"MeasuringPoint", 0, "", true, 0.0},
        {"TimeMeasuringPoint", 0, "<WaitingTime>9</WaitingTime>", true, 9.0},
        {"TimeMeasuringPoint", 3, "", false, 0.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.schema) + " " + c.value);
        std::unique_ptr<CLayoutElement> element = CreateTechnologyElementOfType(c.type);
        auto* base = static_cast<CMeasuringPointBase*>(element.get());
        EXPECT_EQ(Read(*base, point(c.type, c.schema, c.value)), c.loads);
        if (c.loads) {
            EXPECT_EQ(base->GetValue(), c.read);
        }
    }
}

// Points travel with their technologies through a process file and come back owned by their device.
TEST(MeasuringPoints, RoundTripThroughAProcessFile)
{
    ScopedTestTypes types;
    QTemporaryDir dir;
    CLayout layout;
    layout.CreateDefaultTechnology();
    layout.CreateDefaultTechnology();
    auto* roller = Add<CTestRoller>(layout);
    roller->GetTechnology(0)->AddElement(DistancePoint(3.0));
    roller->GetTechnology(1)->AddElement(DistancePoint(1.5));
    roller->GetTechnology(1)->AddElement(TimePoint(20.0));
    const std::string path = (dir.path() + "/points.prj").toStdString();
    ASSERT_TRUE(layout.SaveToFile(path));
    std::unique_ptr<CLayout> read = LoadLayoutFile(path);
    ASSERT_TRUE(read);
    const CLayoutElement* readRoller = read->GetChild(0);
    ASSERT_EQ(readRoller->GetTechnology(1)->GetElementCount(), 2);
    const auto* time =
        plat::DynamicDowncast<CTimeMeasuringPoint>(readRoller->GetTechnology(1)->GetElement(1));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->GetWaitingTime(), 20.0);
    EXPECT_EQ(time->GetOwnerDevice(), readRoller);
    EXPECT_EQ(static_cast<CMeasuringPoint*>(readRoller->GetTechnology(0)->GetElement(0))->GetDistance(), 3.0);
}

// The piece's head went through 0, 2, 4, 6, 8 and 10 m at 0 ... 5 s; the owner's roller table is
// 6 m long, so the owner starts at 4 m.
TEST(MeasuringPoints, DistancePointRecordsWhereThePiecePassed)
{
    struct SCase {
        double distance;
        bool recorded;
        double position, time, core, surface, average;
    };
    const SCase cases[] = {
        {1.0, true, 5.0, 2.5, 975.0, 850.0, 912.5},  // between the entries at 4 and 6 m
        {0.0, true, 4.0, 2.0, 980.0, 860.0, 920.0},  // at the start of the table
        {6.0, true, 10.0, 5.0, 950.0, 800.0, 875.0}, // at the end of the table
        {6.5, false, 0, 0, 0, 0, 0},                 // beyond the table: not yet passed
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.distance);
        CMeasuringDevice device;
        FillHistory(device, {0, 2, 4, 6, 8, 10}, {0, 1, 2, 3, 4, 5});
        CStock stock;
        stock.SetMeasuringDevice(&device);
        SOwnedPoint owned(6.0, DistancePoint(c.distance));
        EXPECT_EQ(owned.point->Record(stock), c.recorded);
        ASSERT_EQ(device.GetMeasuringPointCount(), c.recorded ? 1 : 0);
        if (!c.recorded)
            continue;
        const CMeasuringDevice::SMeasuringPoint& sample = *device.GetMeasuringPoint(0);
        EXPECT_EQ(sample.kind, CMeasuringDevice::kDistancePoint);
        EXPECT_EQ(sample.name, "P");
        EXPECT_DOUBLE_EQ(sample.position, c.position);
        EXPECT_DOUBLE_EQ(sample.time, c.time);
        EXPECT_EQ(sample.waitingTime, 0.0);
        EXPECT_DOUBLE_EQ(sample.coreTemperature, c.core);
        EXPECT_DOUBLE_EQ(sample.surfaceTemperature, c.surface);
        EXPECT_DOUBLE_EQ(sample.averageTemperature, c.average);
    }
}

// The piece ran 0, 2, 4, 6 m at 0 ... 3 s and then waited at 6 m until 9 s; the owner's roller
// table is 2 m long, so the piece reached the owner at 4 m and 2 s.
TEST(MeasuringPoints, TimePointRecordsAfterTheWait)
{
    struct SCase {
        double rollerLength;
        double waitingTime;
        bool recorded;
        double time, core, surface, average;
    };
    const SCase cases[] = {
        {2.0, 0.0, true, 2.0, 980.0, 860.0, 920.0},                             // the moment it arrived
        {2.0, 5.0, true, 7.0, 960.0 - 10.0 / 3, 820.0 - 20.0 / 3, 890.0 - 5.0}, // 1/3 from 6 s to 9 s
        {2.0, 7.0, true, 9.0, 950.0, 800.0, 875.0},                             // the last entry
        {2.0, 8.0, false, 0, 0, 0, 0},                                          // still waiting
        {6.0, 0.0, false, 0, 0, 0, 0},                                          // the owner starts at 0 m
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rollerLength) + " " + std::to_string(c.waitingTime));
        CMeasuringDevice device;
        FillHistory(device, {0, 2, 4, 6, 6, 6}, {0, 1, 2, 3, 6, 9});
        CStock stock;
        stock.SetMeasuringDevice(&device);
        SOwnedPoint owned(c.rollerLength, TimePoint(c.waitingTime));
        EXPECT_EQ(owned.point->Record(stock), c.recorded);
        ASSERT_EQ(device.GetMeasuringPointCount(), c.recorded ? 1 : 0);
        if (!c.recorded)
            continue;
        const CMeasuringDevice::SMeasuringPoint& sample = *device.GetMeasuringPoint(0);
        EXPECT_EQ(sample.kind, CMeasuringDevice::kTimePoint);
        EXPECT_DOUBLE_EQ(sample.position, 4.0);
        EXPECT_DOUBLE_EQ(sample.time, c.time);
        EXPECT_EQ(sample.waitingTime, c.waitingTime);
        EXPECT_NEAR(sample.coreTemperature, c.core, 1e-9);
        EXPECT_NEAR(sample.surfaceTemperature, c.surface, 1e-9);
        EXPECT_NEAR(sample.averageTemperature, c.average, 1e-9);
    }
}

TEST(MeasuringPoints, DevicesLetTheirPointsRecord)
{
    CMeasuringDevice device;
    FillHistory(device, {0, 2, 4, 6, 8, 10}, {0, 1, 2, 3, 4, 5});
    CStock stock;
    SOwnedPoint owned(6.0, DistancePoint(1.0));
    owned.owner->GetCurrentTechnology()->AddElement(TimePoint(0.0));
    owned.owner->GetCurrentTechnology()->AddElement(std::make_unique<CTestPoint>());

    // Nothing without a measuring device, a device or an empty history.
    RecordMeasuringPoints(owned.owner.get(), stock);
    CMeasuringDevice empty;
    stock.SetMeasuringDevice(&empty);
    RecordMeasuringPoints(owned.owner.get(), stock);
    EXPECT_EQ(empty.GetMeasuringPointCount(), 0);
    stock.SetMeasuringDevice(&device);
    RecordMeasuringPoints(nullptr, stock);
    EXPECT_EQ(device.GetMeasuringPointCount(), 0);

    RecordMeasuringPoints(owned.owner.get(), stock);
    ASSERT_EQ(device.GetMeasuringPointCount(), 2);
    EXPECT_EQ(device.GetMeasuringPoint(0)->kind, CMeasuringDevice::kDistancePoint);
    EXPECT_EQ(device.GetMeasuringPoint(1)->kind, CMeasuringDevice::kTimePoint);
}

namespace {

const SDeviceTraits kCompoundTraits{
    "CTestCompound", "TestCompound", {ElementKind::EndingDevice, ElementKind::CoolingBedAndCoiler}, {}, {}};
const SDeviceTraits kSwitchUpTraits{"CTestSwitchUp", "TestSwitchUp", {ElementKind::SwitchUp}, {}, {}};
const SDeviceTraits kSwitchDownTraits{"CTestSwitchDown", "TestSwitchDown", {ElementKind::SwitchDown}, {}, {}};
using CTestCompound = TTestDevice<kCompoundTraits>;
using CTestSwitchUp = TTestDevice<kSwitchUpTraits>;
using CTestSwitchDown = TTestDevice<kSwitchDownTraits>;

bool ActiveOn(CLayoutElement* owner)
{
    CMeasuringPoint point(owner);
    return point.IsOwnerActive();
}

} // namespace

TEST(MeasuringPoints, OwnerIsActiveWhenItRunsOnItsOwn)
{
    CTestPlain root;
    root.CreateDefaultTechnology();
    auto* roller = Add<CTestRoller>(root);
    auto* plain = Add<CTestPlain>(root);
    auto* compound = Add<CTestCompound>(root);
    auto* up = Add<CTestSwitchUp>(*compound);
    auto* bed = Add<CTestLayTable>(*compound);
    auto* down = Add<CTestSwitchDown>(*compound);
    auto* coiler = Add<CTestCoiler>(*compound);
    auto* looseCoiler = Add<CTestCoiler>(root);

    EXPECT_FALSE(ActiveOn(nullptr));
    EXPECT_FALSE(ActiveOn(roller));
    roller->GetCurrentTechnology()->SetContiSwitch(0);
    EXPECT_TRUE(ActiveOn(roller));
    plain->GetCurrentTechnology()->SetContiSwitch(0);
    EXPECT_FALSE(ActiveOn(plain)) << "no roller table";

    EXPECT_FALSE(ActiveOn(bed));
    EXPECT_FALSE(ActiveOn(coiler));
    up->GetCurrentTechnology()->SetContiSwitch(0);
    EXPECT_TRUE(ActiveOn(bed));
    EXPECT_FALSE(ActiveOn(coiler));
    down->GetCurrentTechnology()->SetContiSwitch(0);
    EXPECT_TRUE(ActiveOn(coiler));
    looseCoiler->GetCurrentTechnology()->SetContiSwitch(0);
    EXPECT_FALSE(ActiveOn(looseCoiler));
}

namespace {

// Records the measuring-point editor opened on it; lies in a switched-off branch when asked to.
class CPointOwner : public CTestPlain {
public:
    explicit CPointOwner(CLayoutElement* parent = nullptr) : CTestPlain(parent) {}
    int EditMeasuringPoints(QWidget*) override
    {
        ++edits;
        return 1;
    }
    bool IsInInactiveBranch(const CLayoutElement*) const override { return switchedOff; }
    int edits = 0;
    bool switchedOff = false;
};

} // namespace

TEST(MeasuringPoints, EditingFromTheLayout)
{
    CPointOwner owner;
    CMeasuringPoint distance(&owner);
    CTimeMeasuringPoint time(&owner);
    EXPECT_EQ(distance.EditMeasuringPoints(), 1);
    EXPECT_EQ(distance.EditLayoutParameters(), 1);
    EXPECT_EQ(distance.EditTechnologyParameters(), 1);
    EXPECT_EQ(owner.edits, 3);
    EXPECT_EQ(time.EditMeasuringPoints(), 2);
    EXPECT_EQ(time.EditTechnologyParameters(), 2);
    EXPECT_TRUE(distance.IsSelectable());

    owner.switchedOff = true;
    EXPECT_FALSE(distance.IsSelectable());
    EXPECT_EQ(distance.EditTechnologyParameters(), 2);
    EXPECT_EQ(owner.edits, 3);

    CMeasuringPoint orphan;
    EXPECT_EQ(orphan.EditMeasuringPoints(), 2);
    EXPECT_TRUE(orphan.IsSelectable());
}

TEST(MeasuringPoints, OrderByValue)
{
    CMeasuringPoint near;
    near.SetDistance(1.0);
    CMeasuringPoint far;
    far.SetDistance(2.0);
    CTestPlain other;
    EXPECT_EQ(CompareMeasuringPoints(&near, &far), -1);
    EXPECT_EQ(CompareMeasuringPoints(&far, &near), 1);
    EXPECT_EQ(CompareMeasuringPoints(&near, &near), 0);
    EXPECT_EQ(CompareMeasuringPoints(&near, nullptr), 0);
    EXPECT_EQ(CompareMeasuringPoints(&other, &near), 0);

    // Many equal values sort without trouble.
    CTechnologyElementArray points;
    for (int i = 0; i < 64; ++i)
        points.Add(DistancePoint(static_cast<double>((i * 7) % 5)));
    points.Sort(CompareMeasuringPoints);
    for (int i = 1; i < points.GetCount(); ++i)
        EXPECT_LE(static_cast<CMeasuringPoint*>(points.GetAt(i - 1))->GetDistance(),
                  static_cast<CMeasuringPoint*>(points.GetAt(i))->GetDistance());
}

TEST(MeasuringPoints, SymbolsAndLabels)
{
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);

    CMeasuringPoint point;
    point.InitSymbolSize();
    EXPECT_EQ(point.GetHeightAbove(), 66);
    EXPECT_EQ(point.GetHeightBelow(), 50);
    EXPECT_EQ(point.GetWidth(), 64);
    point.FitNameWidth(dc);
    EXPECT_EQ(point.GetWidth(), 64) << "a short name keeps the symbol";
    EXPECT_FALSE(point.GetLabelWrap());
    EXPECT_EQ(point.GetLabelLines(dc), std::vector<std::string>{"MPoint"});

    point.SetName("Pyrometer after the finishing block");
    point.FitNameWidth(dc);
    EXPECT_EQ(point.GetWidth(), 112);
    EXPECT_TRUE(point.GetLabelWrap());
    const std::vector<std::string> lines = point.GetLabelLines(dc);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0] + " " + lines[1], "Pyrometer after the finishing block");

    point.SetName("Pyrometerafterthefinishingblock");
    point.InitSymbolSize();
    point.FitNameWidth(dc);
    EXPECT_EQ(point.GetLabelLines(dc), (std::vector<std::string>{"Pyrometeraftert", "hefinishingblock"}));

    CTimeMeasuringPoint time;
    time.InitSymbolSize();
    EXPECT_EQ(time.GetHeightAbove(), 15);
    EXPECT_EQ(time.GetHeightBelow(), 15);
    EXPECT_EQ(time.GetWidth(), 20);
}

// The gauge hangs from a line along its top: red while the owner runs with the line, the active
// colour of the settings when it runs on its own.
TEST(MeasuringPoints, GaugeShowsWhetherItsOwnerIsActive)
{
    for (bool active : {false, true}) {
        SCOPED_TRACE(active);
        SOwnedPoint owned(5.0, DistancePoint(1.0));
        owned.owner->GetCurrentTechnology()->SetContiSwitch(active ? 0 : 1);
        CLayoutElement& point = *owned.point;
        point.InitSymbolSize();
        point.SetX(100);
        point.SetY(150);
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            plat::DC dc(painter);
            point.Draw(dc);
        }
        const QColor line = image.pixelColor(110, 150 - 32);
        EXPECT_EQ(line, active ? QColor(0, 255, 0) : QColor(255, 0, 0));
        // The stem below the line's middle.
        EXPECT_EQ(image.pixelColor(132, 150 - 32 + 5), active ? QColor(0, 255, 0) : QColor(0, 0, 0));
    }
}

// Points in a layout take their fitted width in the rows of a single arrangement.
TEST(MeasuringPoints, RowsMakeRoomForWideLabels)
{
    ScopedTestTypes types;
    CLayout layout;
    layout.CreateDefaultTechnology();
    auto* first = Add<CTestPlain>(layout);
    first->SetMargins(10, 10, 10, 10);
    auto point = DistancePoint(2.0);
    point->SetName("A rather long measuring point name");
    point->InitSymbolSize();
    CMeasuringPoint* raw = point.get();
    first->GetCurrentTechnology()->AddElement(std::move(point));
    auto* second = Add<CTestPlain>(layout);
    second->SetMargins(10, 10, 10, 10);

    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    plat::DC dc(painter);
    CMainLayoutRow main;
    layout.SetWidthLimit(1000);
    main.AddElement(&layout);
    main.ArrangeFittingNames(dc);
    EXPECT_EQ(raw->GetWidth(), 112);
    EXPECT_EQ(raw->GetX(), first->GetRight() + 5);
    EXPECT_EQ(second->GetX(), raw->GetRight() + 5);
    EXPECT_EQ(raw->GetY(), first->GetY());
}
