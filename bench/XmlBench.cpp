// XML save and load of a 100,000-record list through the record base and the value functions,
// to and from a file in a temporary folder.

#include "model/base/BasicObject.h"
#include "model/base/XmlHelpers.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100000;

class CBenchRecord : public CBasicObject {
public:
    std::string GetXmlName() const override { return "Record"; }
    bool LoadXml(const plat::xml::Node& element) override
    {
        return CBasicObject::LoadXml(element) && ReadXmlString("Name", name, element) &&
               ReadXmlDouble("Temperature", temperature, element) && ReadXmlDouble("Speed", speed, element) &&
               ReadXmlInt("Passes", passes, element);
    }
    bool SaveXml(const plat::xml::Node& element) const override
    {
        return CBasicObject::SaveXml(element) && WriteXmlString("Name", name, element) &&
               WriteXmlDouble("Temperature", temperature, element) &&
               WriteXmlDouble("Speed", speed, element) && WriteXmlInt("Passes", passes, element);
    }
    std::string name;
    double temperature = 0;
    double speed = 0;
    int passes = 0;
};

class CBenchList : public CBasicObjectArray {
public:
    std::unique_ptr<CBasicObject> CreateItem() const override { return std::make_unique<CBenchRecord>(); }
};

void FillList(CBenchList& list)
{
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_unique<CBenchRecord>();
        record->name = "Stand " + std::to_string(i);
        record->temperature = 1050.0 - i * 0.001;
        record->speed = 0.1 + i * 1e-4;
        record->passes = i % 40;
        list.Add(std::move(record));
    }
}

bool SaveListFile(const CBenchList& list, const std::string& path)
{
    plat::xml::Document doc;
    doc.AppendChild(doc.CreateProcessingInstruction("xml", "version='1.0'"));
    plat::xml::Node root = doc.AppendChild(doc.CreateElement("Records"));
    return list.SaveXml(root) && doc.Save(path);
}

void BM_XmlSaveRecords(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("records.xml").toStdString();
    CBenchList list;
    FillList(list);
    for (auto _ : state) {
        if (!SaveListFile(list, path))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_XmlSaveRecords)->Unit(benchmark::kMillisecond);

void BM_XmlLoadRecords(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("records.xml").toStdString();
    CBenchList saved;
    FillList(saved);
    if (!SaveListFile(saved, path)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        plat::xml::Document doc;
        CBenchList list;
        if (!doc.Load(path) || !list.LoadXml(doc.DocumentElement()) || list.GetCount() != kRecords)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_XmlLoadRecords)->Unit(benchmark::kMillisecond);

} // namespace
