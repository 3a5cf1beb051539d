// Fuzz target for the readers of the program's XML data files: the material, slab, corrections,
// technology, heat-transfer template and diagram-correction databases, heat conditions and heat-transfer groups. Each reader
// that accepts the input writes its record back, so writers meet whatever a reader let through; a group that reads hands out only
// tables without NaN or infinity.

#include "conditions/Heat.h"
#include "conditions/Register.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "graph/Register.h"
#include "materials/Databases.h"
#include "materials/HctCorrectionsDatabase.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/HtcGroupDbRecord.h"
#include "model/Register.h"
#include "model/TechnologyDbRecord.h"
#include "model/base/Register.h"
#include "platform/core/MessageBox.h"
#include "platform/store/Xml.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/Register.h"
#include "thermal/SegmentHtc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

void WriteBack(const CBasicObject& record)
{
    plat::xml::Document out;
    plat::xml::Node root = out.CreateElement(record.GetXmlName().empty() ? "Root" : record.GetXmlName());
    out.AppendChild(root);
    record.SaveXml(root);
    out.SaveToString();
}

// Writes a record that was read into a fresh document under the given root element.
template <class Record> void WriteInto(const char* rootName, const Record& record)
{
    plat::xml::Document out;
    plat::xml::Node root = out.CreateElement(rootName);
    out.AppendChild(root);
    record.WriteXml(root);
    out.SaveToString();
}

// Whatever values a group read, the tables it hands a device hold no NaN or infinity.
void CheckTables(const CHtcGroupEx& group)
{
    const int count = std::min(group.GetCountInCollection(), 4);
    for (int i = 0; i < count; ++i) {
        SHtcTable table;
        double emissivity = 0.0;
        if (!GetHtcTable(&group, table, emissivity, i))
            continue;
        if (!IsUsableHtcTable(table) || !IsUsableEmissivity(emissivity))
            __builtin_trap();
        for (double t : {-300.0, 0.0, 850.0, 1e300})
            if (!std::isfinite(HtcTableCoefficientAt(table, t)))
                __builtin_trap();
    }
}

template <class Database> void ReadDatabase(const plat::xml::Node& root)
{
    Database database;
    if (database.LoadXml(root))
        WriteBack(database);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered =
        (RegisterModelBase(), RegisterGraph(), RegisterMaterials(), RegisterConditions(), RegisterThermal(),
         RegisterModel(), RegisterMetallurgy(), RegisterDevicesLine(), RegisterDevicesCooling(),
         RegisterDevicesMill(), true);
    (void)registered;
    static plat::MessageBoxRecorder quiet; // value readers report DOM errors in boxes

    plat::xml::Document document;
    if (!document.LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    try {
        const plat::xml::Node root = document.DocumentElement();
        ReadDatabase<CZorSteelDatabase>(root);
        ReadDatabase<CZorSlabDatabase>(root);
        ReadDatabase<CZorMetCorrectionsDatabase>(root);
        ReadDatabase<CZorTechnologyDatabase>(root);
        ReadDatabase<CZorHtcGroupDatabase>(root);
        ReadDatabase<CZorHctCorrectionsDatabase>(root);

        if (plat::xml::Node heatElement = document.FindFirst("Heat")) {
            CHeat heat;
            if (heat.ReadXml(heatElement))
                WriteInto("Assembly", heat);
        }

        CHtcGroupEx group;
        if (group.ReadXml(root)) {
            WriteInto("Group", group);
            CheckTables(group);
        }
    } catch (const plat::ComError&) {
        // A reader may leave a DOM failure to its caller; that is a clean refusal.
    }
    quiet.Clear();
    return 0;
}
