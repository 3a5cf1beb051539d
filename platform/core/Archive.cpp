/*
 * Turns values, strings and graphs of linked objects into a flat run of little-endian bytes and
 * back. An archive works in one direction for its whole life: storing appends to m_out, loading
 * moves m_pos through m_in, and a call in the wrong direction raises an exception. Classes and
 * objects share one sequence of indices starting at 1; the writer counts them in m_nextStoreIndex
 * and the reader by the size of m_loadMap, so both sides must take indices in exactly the same
 * order. The load map also records who owns each object read, which decides whether a later read
 * may hand it over. A pointer hash map finds objects and classes already written, and objects that
 * are waiting for an owner.
 */
#include "platform/core/Archive.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace plat {

namespace {

constexpr std::uint16_t kNullTag = 0x0000;
// In a 16-bit tag this value means that a 32-bit index follows. Short indices therefore stop at
// 0x7FFE.
constexpr std::uint16_t kBigIndexTag = 0x7FFF;
constexpr std::uint16_t kClassTag = 0x8000;
// The same bits as the class bit joined with index 0x7FFF. The two cannot be confused, because an
// index of 0x7FFF is written in the 32-bit form.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint32_t kBigClassBit = 0x80000000u;
// Indices stay below the top bit of the 32-bit form, since that bit tells a class from an object.
constexpr std::uint32_t kMaxIndex = 0x7FFFFFFEu;
constexpr std::size_t kMaxClassName = 63;
constexpr std::uint16_t kWideMarker = 0xFFFE;

} // namespace

namespace detail {

std::size_t PointerIndexMap::SlotOf(const void* key) const
{
    // Objects written one after another were mostly allocated one after another: neighbouring
    // addresses land in neighbouring slots, which keeps a million-point curve in cache. The upper
    // bits folded in break up large power-of-two strides.
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) >> 4;
    // The mask below keeps only low bits, so without this step addresses that differ only in
    // higher bits would all start at the same slot.
    h ^= h >> 16;
    // The mask works as a remainder only because the slot count is a power of two. The table must
    // not be empty here, or the mask would become all ones.
    return static_cast<std::size_t>(h) & (m_slots.size() - 1);
}

std::uint32_t PointerIndexMap::Find(const void* key) const
{
    // A table that has never grown has no slots to probe, and its mask would be meaningless.
    if (m_slots.empty())
        return 0;
    // Linear probing with wrap-around. The loop ends because at least half the slots are empty,
    // and an empty slot proves the key absent: keys are never removed, so no probe chain has gaps.
    for (std::size_t i = SlotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
        if (m_slots[i].key == key)
            return m_slots[i].index;
        if (!m_slots[i].key)
            return 0;
    }
}

void PointerIndexMap::Grow()
{
    // Sixteen slots hold 8 keys; the ninth insert finds (8 + 1) * 2 = 18 > 16 and doubles the
    // table to 32.
    Rehash(std::max<std::size_t>(16, m_slots.size() * 2));
}

void PointerIndexMap::Rehash(std::size_t slotCount)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slotCount, Slot{});
    // Each key is placed afresh because its slot depends on the table size. The keys are known to
    // be distinct, so the probe looks only for an empty slot.
    for (const Slot& slot : old) {
        if (slot.key) {
            std::size_t i = SlotOf(slot.key);
            while (m_slots[i].key)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }
}

PointerIndexMap::Slot& PointerIndexMap::SlotFor(const void* key)
{
    // Growth comes before the probe, so the returned reference stays valid until the map next
    // grows. It can happen even when the key turns out to be present.
    if ((m_size + 1) * 2 > m_slots.size())
        Grow();
    std::size_t i = SlotOf(key);
    while (m_slots[i].key && m_slots[i].key != key)
        i = (i + 1) & (m_slots.size() - 1);
    return m_slots[i];
}

void PointerIndexMap::Reserve(std::size_t count)
{
    // Room for count more keys at the load that SlotFor keeps (at most half the slots filled).
    std::size_t slotCount = std::max<std::size_t>(16, m_slots.size());
    // For an empty map and a count of 100, (0 + 100 + 1) * 2 = 202, so the size goes 16, 32, 64,
    // 128, 256 in one rehash instead of several.
    while ((m_size + count + 1) * 2 > slotCount)
        slotCount *= 2;
    if (slotCount != m_slots.size())
        Rehash(slotCount);
}

void PointerIndexMap::Insert(const void* key, std::uint32_t index)
{
    if ((m_size + 1) * 2 > m_slots.size())
        Grow();
    std::size_t i = SlotOf(key);
    while (m_slots[i].key && m_slots[i].key != key)
        i = (i + 1) & (m_slots.size() - 1);
    // A key already present keeps its slot and only gets the new index, so the size counts
    // distinct keys. ReadReference relies on this when an address is used again for another
    // object.
    if (!m_slots[i].key)
        ++m_size;
    m_slots[i] = {key, index};
}

} // namespace detail

const char* ArchiveException::what() const noexcept
{
    switch (m_cause) {
    case badClass:
        return "archive: unknown class";
    case badSchema:
        return "archive: bad schema";
    case endOfFile:
        return "archive: unexpected end of data";
    case badIndex:
        return "archive: bad reference index";
    case generic:
        break;
    }
    return "archive: error";
}

Archive::Archive() : m_storing(true) {}

Archive::Archive(std::span<const std::uint8_t> bytes) : m_storing(false), m_in(bytes)
{
    // A placeholder fills index 0, which stands for no object, so that real entries start at 1 as
    // they do in the writer.
    m_loadMap.push_back({nullptr, 0, EntryKind::klass});
}

Archive::Archive(std::vector<std::uint8_t>&& bytes) : m_storing(false), m_heldVector(std::move(bytes))
{
    // The span is set only after the vector has reached its final place in the member. It points
    // into that member, which must not change while the archive reads.
    m_in = m_heldVector;
    m_loadMap.push_back({nullptr, 0, EntryKind::klass});
}

Archive::Archive(const QByteArray& bytes) : m_storing(false), m_heldBytes(bytes)
{
    // The member shares the caller's data and so keeps it alive. constData does not detach, so no
    // copy is made here.
    m_in = {reinterpret_cast<const std::uint8_t*>(m_heldBytes.constData()),
            static_cast<std::size_t>(m_heldBytes.size())};
    m_loadMap.push_back({nullptr, 0, EntryKind::klass});
}

Archive::~Archive() = default;

QByteArray Archive::ToByteArray() const
{
    return QByteArray(reinterpret_cast<const char*>(m_out.data()), static_cast<qsizetype>(m_out.size()));
}

void Archive::Fail(ArchiveException::Cause cause)
{
    throw ArchiveException(cause);
}

void Archive::RequireStoring() const
{
    if (!m_storing)
        Fail(ArchiveException::generic);
}

void Archive::RequireLoading() const
{
    if (m_storing)
        Fail(ArchiveException::generic);
}

void Archive::Put(const void* data, std::size_t size)
{
    RequireStoring();
    if (size == 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_out.insert(m_out.end(), bytes, bytes + size);
}

// Returns a pointer into the input rather than a copy, so it is valid only as long as those bytes
// are. The position moves only after the size check, so m_pos never passes the end and BytesLeft
// cannot wrap.
const std::uint8_t* Archive::Take(std::size_t size)
{
    RequireLoading();
    if (size > BytesLeft())
        Fail(ArchiveException::endOfFile);
    const std::uint8_t* p = m_in.data() + m_pos;
    m_pos += size;
    return p;
}

// ---- fixed-size values ----

template <class T> void Archive::PutValue(T v)
{
    std::uint8_t bytes[sizeof(T)];
    // The byte order is settled in a local buffer, so Put can append the value as it stands on any
    // machine.
    PutPlainValue(v, bytes);
    Put(bytes, sizeof bytes);
}

template <class T> T Archive::TakeValue()
{
    return PlainValue<T>(Take(sizeof(T)));
}

void Archive::WriteInt8(std::int8_t v)
{
    PutValue(v);
}
void Archive::WriteUInt8(std::uint8_t v)
{
    PutValue(v);
}
void Archive::WriteInt16(std::int16_t v)
{
    PutValue(v);
}
void Archive::WriteUInt16(std::uint16_t v)
{
    PutValue(v);
}
void Archive::WriteInt32(std::int32_t v)
{
    PutValue(v);
}
void Archive::WriteUInt32(std::uint32_t v)
{
    PutValue(v);
}
void Archive::WriteDouble(double v)
{
    PutValue(v);
}
std::int8_t Archive::ReadInt8()
{
    return TakeValue<std::int8_t>();
}
std::uint8_t Archive::ReadUInt8()
{
    return TakeValue<std::uint8_t>();
}
std::int16_t Archive::ReadInt16()
{
    return TakeValue<std::int16_t>();
}
std::uint16_t Archive::ReadUInt16()
{
    return TakeValue<std::uint16_t>();
}
std::int32_t Archive::ReadInt32()
{
    return TakeValue<std::int32_t>();
}
std::uint32_t Archive::ReadUInt32()
{
    return TakeValue<std::uint32_t>();
}
double Archive::ReadDouble()
{
    return TakeValue<double>();
}

void Archive::WriteBool(bool v)
{
    WriteInt32(v ? 1 : 0);
}

bool Archive::ReadBool()
{
    return ReadInt32() != 0;
}

std::int32_t Archive::ReadCount(std::size_t minItemBytes)
{
    const std::int32_t count = ReadInt32();
    if (count < 0)
        Fail(ArchiveException::badSchema);
    CheckCount(static_cast<std::size_t>(count), minItemBytes);
    return count;
}

std::int32_t Archive::ReadCountOrNone(std::size_t minItemBytes)
{
    const std::int32_t count = std::max(ReadInt32(), std::int32_t{0});
    CheckCount(static_cast<std::size_t>(count), minItemBytes);
    return count;
}

void Archive::CheckCount(std::size_t count, std::size_t minItemBytes) const
{
    RequireLoading();
    // Dividing what is left avoids the overflow that count * minItemBytes could have. With 100
    // bytes left and items of at least 24 bytes, 4 pass and 5 fail. A minimum of 0 counts as 1,
    // which also avoids dividing by zero.
    if (count > BytesLeft() / std::max<std::size_t>(minItemBytes, 1))
        Fail(ArchiveException::endOfFile);
}

std::uint8_t Archive::ReadVersionByte(std::uint8_t lowest, std::uint8_t highest)
{
    const std::uint8_t version = ReadUInt8();
    if (version < lowest || version > highest)
        Fail(ArchiveException::badSchema);
    return version;
}

// ---- strings ----

void Archive::WriteStringLength(std::size_t length, bool wide)
{
    // The marker goes in front of an ordinary length. A wide text of 300 units is written as 0xFF,
    // 0xFFFE, 0xFF, 0x012C, and one of 5 units as 0xFF, 0xFFFE, 0x05.
    if (wide) {
        WriteUInt8(0xFF);
        WriteUInt16(kWideMarker);
    }
    if (length < 0xFF) {
        WriteUInt8(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        // The 16-bit form ends at 0xFFFD, because 0xFFFE here would read as the wide marker and
        // 0xFFFF announces a 32-bit length.
        WriteUInt8(0xFF);
        WriteUInt16(static_cast<std::uint16_t>(length));
    } else {
        if (length >= 0xFFFFFFFFu)
            Fail(ArchiveException::generic);
        WriteUInt8(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(static_cast<std::uint32_t>(length));
    }
}

// Undoes WriteStringLength by widening step by step: 8 bits, then 16, then 32. The marker is
// recognised once, after which the length starts again from its 8-bit form. The result is in
// characters of the stored form, bytes or 16-bit units, and ReadString checks it against the
// input.
std::size_t Archive::ReadStringLength(bool& wide)
{
    wide = false;
    std::uint8_t shortLength = ReadUInt8();
    if (shortLength < 0xFF)
        return shortLength;
    std::uint16_t length = ReadUInt16();
    if (length == kWideMarker) {
        wide = true;
        shortLength = ReadUInt8();
        if (shortLength < 0xFF)
            return shortLength;
        length = ReadUInt16();
    }
    if (length < 0xFFFF)
        return length;
    return ReadUInt32();
}

void Archive::WriteString(std::string_view utf8)
{
    RequireStoring();
    // The conversion yields nothing when some character has no place in the code page, and the
    // whole text then goes out as UTF-16.
    if (std::optional<std::string> narrow = Utf8ToWindows1250(utf8)) {
        WriteStringLength(narrow->size(), false);
        Put(narrow->data(), narrow->size());
        return;
    }
    const std::u16string wide = Utf8ToUtf16(utf8);
    // The length counts UTF-16 units, not characters: a character outside the basic plane counts
    // as 2.
    WriteStringLength(wide.size(), true);
    for (char16_t unit : wide)
        WriteUInt16(unit);
}

std::string Archive::ReadString()
{
    bool wide = false;
    const std::size_t length = ReadStringLength(wide);
    // The length is checked against what is left before any text is allocated.
    if (length > BytesLeft() / (wide ? 2 : 1))
        Fail(ArchiveException::endOfFile);
    if (!wide) {
        const auto* p = reinterpret_cast<const char*>(Take(length));
        return Windows1250ToUtf8(std::string_view(p, length));
    }
    // The doubling cannot overflow, since the length was just limited to half the bytes left.
    const std::uint8_t* p = Take(length * 2);
    std::u16string units(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        units[i] = static_cast<char16_t>(PlainValue<std::uint16_t>(p + 2 * i));
    return Utf16ToUtf8(units);
}

// ---- objects: storing ----

void Archive::WriteIndex(std::uint32_t index, std::uint32_t classBit)
{
    // Class index 5 becomes 0x8005 and object index 5 becomes 0x0005. Class index 0x7FFF no longer
    // fits and becomes 0x7FFF followed by the 32-bit value 0x80007FFF.
    if (index < kBigIndexTag) {
        WriteUInt16(static_cast<std::uint16_t>(index | (classBit ? kClassTag : 0)));
    } else {
        WriteUInt16(kBigIndexTag);
        WriteUInt32(index | classBit);
    }
}

void Archive::WriteObject(const Object* object)
{
    // Records are written by the same Serialize that reads them; storing leaves the object as it is.
    if (WriteObjectTag(object))
        const_cast<Object*>(object)->Serialize(*this);
}

std::uint8_t* Archive::Extend(std::size_t size)
{
    RequireStoring();
    const std::size_t at = m_out.size();
    m_out.resize(at + size);
    // The pointer holds only until the next write, which may move the buffer.
    return m_out.data() + at;
}

bool Archive::WriteObjectTag(const Object* object)
{
    RequireStoring();
    if (!object) {
        WriteUInt16(kNullTag);
        return false;
    }
    // The slot reference is kept down to the Fill below. Nothing in between may insert into
    // m_storedObjects; the class goes into a map of its own.
    detail::PointerIndexMap::Slot& slot = m_storedObjects.SlotFor(object);
    if (slot.key) {
        WriteIndex(slot.index, 0);
        return false;
    }
    const RuntimeClass* cls = object->GetRuntimeClass();
    if (cls->schema > 0xFFFE || cls->name.size() > kMaxClassName)
        Fail(ArchiveException::generic);
    // A new class and its object take two indices together. Testing for both here means that
    // nothing of this object has been written if the limit is reached.
    if (m_nextStoreIndex + 1 > kMaxIndex)
        Fail(ArchiveException::generic);

    if (const std::uint32_t classIndex = m_storedClasses.Find(cls)) {
        WriteIndex(classIndex, kBigClassBit);
    } else {
        WriteUInt16(kNewClassTag);
        WriteUInt16(static_cast<std::uint16_t>(cls->schema));
        WriteUInt16(static_cast<std::uint16_t>(cls->name.size()));
        Put(cls->name.data(), cls->name.size());
        // The class takes its index before the object does, as in ReadNewClass. The first object
        // of a stream thus has class index 1 and object index 2; a second of the same class is
        // written with tag 0x8001 and takes index 3.
        m_storedClasses.Insert(cls, m_nextStoreIndex++);
    }
    // The object is entered before the caller writes its record, so a link back to it from inside
    // that record becomes a back reference instead of endless recursion.
    m_storedObjects.Fill(slot, object, m_nextStoreIndex++);
    return true;
}

void Archive::WriteOptionalObject(const Object* object)
{
    WriteInt32(object ? 1 : 0);
    if (object)
        WriteObject(object);
}

// ---- objects: loading ----

std::uint32_t Archive::NextLoadIndex() const
{
    return static_cast<std::uint32_t>(m_loadMap.size());
}

const RuntimeClass* Archive::ReadNewClass()
{
    const std::uint16_t schema = ReadUInt16();
    const std::uint16_t nameLength = ReadUInt16();
    if (nameLength > kMaxClassName)
        Fail(ArchiveException::badClass);
    const auto* name = reinterpret_cast<const char*>(Take(nameLength));
    const RuntimeClass* cls = RuntimeClass::FromName(std::string_view(name, nameLength));
    // A class without a schema of its own, or without a factory, is never archived as itself.
    if (!cls || cls->schema > 0xFFFE || !cls->factory)
        Fail(ArchiveException::badClass);
    // The schema in the stream must equal the program's own exactly; neither older nor newer
    // records are accepted.
    if (cls->schema != schema)
        Fail(ArchiveException::badSchema);
    if (NextLoadIndex() > kMaxIndex)
        Fail(ArchiveException::badIndex);
    // The class takes its index here, before CreateAndRead gives the next one to the object.
    m_loadMap.push_back({cls, 0, EntryKind::klass});
    return cls;
}

Archive::Tag Archive::ReadTag()
{
    RequireLoading();
    // After a failed record the load map may hold pointers to destroyed objects, so no tag may be
    // resolved any more.
    if (m_broken)
        Fail(ArchiveException::generic);
    const std::uint16_t shortTag = ReadUInt16();
    if (shortTag == kNewClassTag)
        return {Tag::fresh, 0, ReadNewClass()};

    // Brings both forms to one layout with the class bit on top: the short tag 0x8005 becomes
    // 0x80000005, just as the long form would hold it.
    std::uint32_t tag = shortTag == kBigIndexTag
                            ? ReadUInt32()
                            : (std::uint32_t(shortTag & kClassTag) << 16) | (shortTag & ~kClassTag);
    if (shortTag == kNullTag)
        return {Tag::none, 0, nullptr};

    const std::uint32_t index = tag & ~kBigClassBit;
    // Only entries already made can be named. Index 0 is refused too, because no object has its
    // own tag, 0x0000, handled above.
    if (index == 0 || index >= NextLoadIndex())
        Fail(ArchiveException::badIndex);
    const LoadEntry& entry = m_loadMap[index];
    const bool isClass = entry.kind == EntryKind::klass;
    // The class bit must agree with the kind of entry, or a class pointer would be used as an
    // object or the reverse.
    if (isClass != ((tag & kBigClassBit) != 0))
        Fail(ArchiveException::badIndex);
    if (isClass)
        return {Tag::fresh, 0, static_cast<const RuntimeClass*>(entry.item)};
    return {Tag::existing, index, nullptr};
}

// The index must come from a Tag::existing result, for which ReadTag has checked that the entry is
// an object and not a class.
Object* Archive::ExistingObject(std::uint32_t index, const RuntimeClass* expected)
{
    auto* object = static_cast<Object*>(const_cast<void*>(m_loadMap[index].item));
    if (expected && !object->IsKindOf(expected))
        Fail(ArchiveException::badSchema);
    return object;
}

std::unique_ptr<Object> Archive::CreateAndRead(const RuntimeClass* cls, std::uint32_t& index)
{
    // Each nested object uses more of the call stack, so the depth is bounded before anything is
    // created.
    if (m_depth >= kMaxDepth)
        Fail(ArchiveException::generic);
    if (NextLoadIndex() > kMaxIndex)
        Fail(ArchiveException::badIndex);
    std::unique_ptr<Object> object = cls->CreateObject();
    if (!object)
        Fail(ArchiveException::badClass);
    // The index is taken before the record is read: the record may refer back to its own object.
    index = NextLoadIndex();
    // While its record is being read the entry counts as owned, so a ReadObject inside that record
    // cannot claim the unfinished object. ReadReference may still link to it.
    m_loadMap.push_back({object.get(), 0, EntryKind::owned});
    ++m_depth;
    try {
        object->Serialize(*this);
    } catch (...) {
        // Objects of the failed record are gone while the index map still names them: nothing
        // more may be read from this stream.
        --m_depth;
        m_broken = true;
        throw;
    }
    --m_depth;
    return object;
}

std::unique_ptr<Object> Archive::ReadObject(const RuntimeClass* expected)
{
    const Tag tag = ReadTag();
    switch (tag.kind) {
    case Tag::none:
        return nullptr;
    case Tag::existing: {
        // Called only for its class check; the pointer itself is not needed.
        ExistingObject(tag.index, expected);
        LoadEntry& entry = m_loadMap[tag.index];
        // Only an object that nothing owns yet can be handed over; anything else would be
        // owned twice.
        if (entry.kind != EntryKind::loose)
            Fail(ArchiveException::badSchema);
        entry.kind = EntryKind::owned;
        // Leaves an empty pointer in the slot rather than removing it, because the other loose
        // entries hold their slots by number.
        return std::move(m_loose[entry.looseSlot]);
    }
    case Tag::fresh:
        break;
    }
    // The class is checked before the object is created, so an unwanted class never gets its
    // factory or Serialize run.
    if (expected && !tag.cls->IsDerivedFrom(expected))
        Fail(ArchiveException::badSchema);
    std::uint32_t index = 0;
    return CreateAndRead(tag.cls, index);
}

Object* Archive::ReadReference(const RuntimeClass* expected)
{
    const Tag tag = ReadTag();
    switch (tag.kind) {
    case Tag::none:
        return nullptr;
    case Tag::existing:
        return ExistingObject(tag.index, expected);
    case Tag::fresh:
        break;
    }
    if (expected && !tag.cls->IsDerivedFrom(expected))
        Fail(ArchiveException::badSchema);
    std::uint32_t index = 0;
    std::unique_ptr<Object> object = CreateAndRead(tag.cls, index);
    // Only now, with its record complete, may a later ReadObject claim it.
    LoadEntry& entry = m_loadMap[index];
    entry.kind = EntryKind::loose;
    entry.looseSlot = static_cast<std::uint32_t>(m_loose.size());
    m_loose.push_back(std::move(object));
    // Lets ClaimLooseObject get from the pointer to this entry without a search.
    m_looseIndex.Insert(entry.item, index);
    return static_cast<Object*>(const_cast<void*>(entry.item));
}

const std::uint8_t* Archive::TakePlainRecord(const RuntimeClass* cls, std::size_t recordSize)
{
    RequireLoading();
    // Anything ReadObject would refuse or treat otherwise is left to it.
    if (m_broken || m_depth >= kMaxDepth || NextLoadIndex() > kMaxIndex || recordSize > BytesLeft() ||
        BytesLeft() - recordSize < sizeof(std::uint16_t))
        return nullptr;
    // The tag is only looked at here. The position moves once every test has passed, so after a
    // null result ReadObjectOf starts again at the same tag.
    const std::uint16_t shortTag = PlainValue<std::uint16_t>(m_in.data() + m_pos);
    // Only a short tag with the class bit will do. Null, back references, new classes and 32-bit
    // indices take the general path.
    if (!(shortTag & kClassTag) || shortTag == kNewClassTag)
        return nullptr;
    const std::uint32_t index = shortTag & ~kClassTag;
    if (index == 0 || index >= NextLoadIndex())
        return nullptr;
    const LoadEntry& entry = m_loadMap[index];
    if (entry.kind != EntryKind::klass || entry.item != cls)
        return nullptr;
    const std::uint8_t* record = m_in.data() + m_pos + sizeof shortTag;
    m_pos += sizeof shortTag + recordSize;
    return record;
}

void Archive::EnterOwnedObject(Object* object)
{
    // This must run once per plain record, or the later indices would no longer match the
    // writer's. The pointer is stored as Object*, the type that ExistingObject casts it back to.
    m_loadMap.push_back({object, 0, EntryKind::owned});
}

void Archive::ReserveObjects(std::size_t count, std::size_t bytes)
{
    if (m_storing) {
        m_storedObjects.Reserve(count);
        m_out.reserve(m_out.size() + bytes);
    } else {
        m_loadMap.reserve(m_loadMap.size() + count);
    }
}

bool Archive::ReadPresentFlag()
{
    return ReadInt32() != 0;
}

std::vector<std::unique_ptr<Object>> Archive::TakeLooseObjects()
{
    std::vector<std::unique_ptr<Object>> loose;
    // Slots whose object was claimed earlier hold null and are passed over.
    for (auto& object : m_loose) {
        if (object)
            loose.push_back(std::move(object));
    }
    m_loose.clear();
    // The slot numbers mean nothing once m_loose is cleared. Marking the entries as owned stops a
    // later read from using them, while back references to these objects still resolve.
    for (LoadEntry& entry : m_loadMap) {
        if (entry.kind == EntryKind::loose)
            entry.kind = EntryKind::owned;
    }
    return loose;
}

std::unique_ptr<Object> Archive::ClaimLooseObject(const Object* object)
{
    if (!object)
        return nullptr;
    // The index names the last object at this address that became loose; an earlier one there was
    // owned and freed before the address came again.
    const std::uint32_t index = m_looseIndex.Find(object);
    if (index == 0)
        return nullptr;
    LoadEntry& entry = m_loadMap[index];
    // The pointer map keeps objects after they are claimed, so the entry's kind decides whether
    // this one is still free to hand over.
    if (entry.kind != EntryKind::loose || entry.item != object)
        return nullptr;
    entry.kind = EntryKind::owned;
    return std::move(m_loose[entry.looseSlot]);
}

// ---- LOGFONT ----

void SerializeLogFont(Archive& ar, LOGFONT& font)
{
    if (ar.IsStoring()) {
        ar << font.lfHeight << font.lfWidth << font.lfEscapement << font.lfOrientation << font.lfWeight;
        ar << font.lfItalic << font.lfUnderline << font.lfStrikeOut << font.lfCharSet << font.lfOutPrecision
           << font.lfClipPrecision << font.lfQuality << font.lfPitchAndFamily;
        const char* face = font.lfFaceName;
        // The length is bounded by the field, so a name that fills it without a terminator is not
        // read past its end.
        ar.WriteString(std::string_view(face, strnlen(face, LF_FACESIZE)));
        return;
    }
    ar >> font.lfHeight >> font.lfWidth >> font.lfEscapement >> font.lfOrientation >> font.lfWeight;
    // Comparing against both limits avoids negating the value, which would overflow for the
    // smallest 32-bit integer.
    auto drawable = [](std::int32_t size) { return size >= -kMaxLogFontSize && size <= kMaxLogFontSize; };
    if (!drawable(font.lfHeight) || !drawable(font.lfWidth))
        throw ArchiveException(ArchiveException::badSchema);
    ar >> font.lfItalic >> font.lfUnderline >> font.lfStrikeOut >> font.lfCharSet >> font.lfOutPrecision >>
        font.lfClipPrecision >> font.lfQuality >> font.lfPitchAndFamily;
    const std::string face = ar.ReadString();
    // One byte is left for the terminator.
    std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    // Never leave half a UTF-8 sequence at the cut.
    if (length < face.size()) {
        // If the first byte cut off continues a character, the cut moves back to where that
        // character starts. For a two-byte character at offsets 30 and 31, the length goes from 31
        // to 30 and the character is dropped whole.
        while (length > 0 && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80)
            --length;
    }
    // Clearing the whole field supplies the terminator and removes what is left of a longer
    // earlier name.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), '\0');
    std::memcpy(font.lfFaceName, face.data(), length);
}

} // namespace plat
