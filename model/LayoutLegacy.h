#pragma once
// Layout and process files written before the root technologies carried their own slab,
// corrections and steel (root schema below 5) kept the slab and the metallurgical corrections on the
// root element itself: schema 1 the transformation-diagram values and the property corrections as
// plain values of "Layout", schemas 3 and 4 a slab record and a corrections record as its children.
// The import moves them into every root technology. Roll-pass technologies of schema 2 and below
// stored their exit section instead of their relative reduction; the repair computes it.

#include "platform/store/Xml.h"

class CBasicObject;
class CIraDbRecord;
class CLayout;

// The schema-1 diagram values of the "Layout" element into the record's diagram corrections: the
// whole diagram block is zeroed first, then the values are read in file order until one is missing.
void ImportLegacyIraData(CIraDbRecord& record, const plat::xml::Node& node);
// The schema-1 correction factors into the record's property corrections, until one is missing.
void ImportLegacyCorrections(CIraDbRecord& record, const plat::xml::Node& node);
// Reads the record from its child element of the node; true when the element exists and read.
bool ImportLegacyRecord(CBasicObject& record, const plat::xml::Node& node);
// The import for a root read from the node with a schema below 5: every root technology gets the
// slab and the corrections the file holds (defaults where it holds none). False when a root
// technology is no CLayoutTechnology.
bool ImportLegacyLayout(CLayout& layout, const plat::xml::Node& node);
// For every technology variant: the continuous roll gaps in line order, up to the first whose
// technology was read with schema 3 or higher, get their reduction from their stored exit section
// and the section before them (the slab of the current root technology at first). Nothing without
// a current root technology of the layout class.
void RepairRollGapReductions(CLayout& layout);
