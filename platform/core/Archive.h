#pragma once
// The binary object archive of the graph library: little-endian values, strings, fonts and
// object references with class and object indices, written to and read from memory. The main
// program and the chart control exchange these bytes, so the framing is fixed. Loading treats the
// bytes as untrusted: every read is bounded, and bad input raises ArchiveException.

#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat {

namespace detail {
// Index of each object already written: open addressing over pointers, since a curve brings a
// million objects that are looked up once and inserted once.
class PointerIndexMap {
public:
    // The index stored for key, or 0.
    std::uint32_t Find(const void* key) const;
    void Insert(const void* key, std::uint32_t index);
    // Room for count more keys without growing.
    void Reserve(std::size_t count);

    struct Slot {
        const void* key = nullptr;
        std::uint32_t index = 0;
    };
    // One probe for a writer that inserts what it does not find: the key's slot, or the empty slot
    // it would take (room for one more is made first). Fill an empty one before the next insert.
    Slot& SlotFor(const void* key);
    void Fill(Slot& slot, const void* key, std::uint32_t index)
    {
        slot = {key, index};
        ++m_size;
    }

private:
    void Grow();
    void Rehash(std::size_t slotCount); // a power of two
    std::size_t SlotOf(const void* key) const;
    std::vector<Slot> m_slots; // a power of two of them
    std::size_t m_size = 0;
};
} // namespace detail

class ArchiveException : public std::exception {
public:
    enum Cause {
        generic,   // a value the archive cannot hold, nesting too deep, wrong direction
        badClass,  // a class the program does not know or cannot create
        badSchema, // another schema or version, or an object of the wrong class
        endOfFile, // the stream ends inside a value
        badIndex,  // a class or object reference to an index the stream has not defined
    };

    explicit ArchiveException(Cause cause) : m_cause(cause) {}
    Cause GetCause() const { return m_cause; }
    const char* what() const noexcept override;

private:
    Cause m_cause;
};

class Archive {
public:
    // Deepest nesting of objects read inside the records of other objects.
    static constexpr int kMaxDepth = 256;

    // A storing archive; its bytes collect in memory.
    Archive();
    // A loading archive over bytes that the caller keeps alive while the archive reads.
    explicit Archive(std::span<const std::uint8_t> bytes);
    // Loading archives that keep the bytes themselves, so a temporary is fine.
    explicit Archive(std::vector<std::uint8_t>&& bytes);
    explicit Archive(const QByteArray& bytes); // shared, not copied
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    // The bytes written so far (storing).
    const std::vector<std::uint8_t>& GetBuffer() const { return m_out; }
    std::vector<std::uint8_t> TakeBuffer() { return std::move(m_out); }
    QByteArray ToByteArray() const;

    // What is left to read (loading).
    std::size_t BytesLeft() const { return m_in.size() - m_pos; }

    // Fixed-size values.
    void WriteInt8(std::int8_t v);
    void WriteUInt8(std::uint8_t v);
    void WriteInt16(std::int16_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteDouble(double v);
    void WriteBool(bool v); // 32-bit 0 or 1
    std::int8_t ReadInt8();
    std::uint8_t ReadUInt8();
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    double ReadDouble();
    bool ReadBool(); // any value but 0 is true

    Archive& operator<<(std::int8_t v) { return WriteInt8(v), *this; }
    Archive& operator<<(std::uint8_t v) { return WriteUInt8(v), *this; }
    Archive& operator<<(std::int16_t v) { return WriteInt16(v), *this; }
    Archive& operator<<(std::uint16_t v) { return WriteUInt16(v), *this; }
    Archive& operator<<(std::int32_t v) { return WriteInt32(v), *this; }
    Archive& operator<<(std::uint32_t v) { return WriteUInt32(v), *this; }
    Archive& operator<<(double v) { return WriteDouble(v), *this; }
    Archive& operator<<(bool v) { return WriteBool(v), *this; }
    Archive& operator>>(std::int8_t& v) { return v = ReadInt8(), *this; }
    Archive& operator>>(std::uint8_t& v) { return v = ReadUInt8(), *this; }
    Archive& operator>>(std::int16_t& v) { return v = ReadInt16(), *this; }
    Archive& operator>>(std::uint16_t& v) { return v = ReadUInt16(), *this; }
    Archive& operator>>(std::int32_t& v) { return v = ReadInt32(), *this; }
    Archive& operator>>(std::uint32_t& v) { return v = ReadUInt32(), *this; }
    Archive& operator>>(double& v) { return v = ReadDouble(), *this; }
    Archive& operator>>(bool& v) { return v = ReadBool(), *this; }

    // Counts of the records that follow, with the one rule of every reader: a count below 0 is
    // not a count (badSchema); a count of more items than the bytes left can hold, at the least
    // bytes an item takes, is a stream cut short (endOfFile). Both are checked before the caller
    // allocates anything. ReadCountOrNone is for the records whose format reads a count below 1
    // as no items (0 then); CheckCount applies the bytes rule to a count read otherwise.
    std::int32_t ReadCount(std::size_t minItemBytes);
    std::int32_t ReadCountOrNone(std::size_t minItemBytes);
    void CheckCount(std::size_t count, std::size_t minItemBytes) const;

    // Version byte of a record: written as is; reading raises badSchema for a byte outside
    // [lowest, highest] and returns the byte otherwise.
    void WriteVersionByte(std::uint8_t version) { WriteUInt8(version); }
    std::uint8_t ReadVersionByte(std::uint8_t accepted) { return ReadVersionByte(accepted, accepted); }
    std::uint8_t ReadVersionByte(std::uint8_t lowest, std::uint8_t highest);

    // String record: 8-bit Windows-1250 when every character has a place in it, else UTF-16
    // behind the marker 0xFF 0xFFFE; both forms are read. The text is UTF-8 in memory.
    void WriteString(std::string_view utf8);
    std::string ReadString();
    Archive& operator<<(const std::string& s) { return WriteString(s), *this; }
    Archive& operator<<(const char* s) { return WriteString(s), *this; }
    Archive& operator>>(std::string& s) { return s = ReadString(), *this; }

    // Object references. An object is written in full the first time and as a back reference
    // afterwards; null is written as "no object". Writing an object whose class has no schema
    // raises generic.
    void WriteObject(const Object* object);
    // WriteObject for an object whose record is `recordSize` bytes of plain values that
    // write(bytes) puts in place (PutPlainValue), the same bytes as its Serialize would write.
    template <class Write> void WritePlainObject(const Object* object, std::size_t recordSize, Write write);
    // Object pointers go to WriteObject rather than converting to bool.
    template <class T> Archive& operator<<(const T* object)
    {
        static_assert(std::is_base_of_v<Object, T>, "only archived objects are written through pointers");
        return WriteObject(object), *this;
    }

    // Reads an owned object: a new object of the stream, created by class and read at once (its
    // index is taken before its record is read), or an object that was first met by
    // ReadReference and has no owner yet. Returns null for "no object". A present object that is
    // not of class `expected` (when given), or one that already has an owner, raises badSchema.
    // An exception ends the stream: every object read after it raises generic.
    std::unique_ptr<Object> ReadObject(const RuntimeClass* expected = nullptr);
    // Owned object of class T; "no object" raises badSchema too.
    template <class T> std::unique_ptr<T> ReadObjectOf();

    // A fast path for stores of many small objects whose records are plain values (no strings, no
    // objects), with the bytes, objects and indices of ReadObjectOf<T>(): when the next object is
    // a new T whose class the stream has named before, make(record) builds it from its
    // recordSize bytes (raising ArchiveException as T's Serialize would for a bad record). Any
    // other next object, and a stream too short for the record, take ReadObjectOf<T>().
    template <class T, class Make> std::unique_ptr<T> ReadPlainObjectOf(std::size_t recordSize, Make make);
    // Little-endian values of a plain record.
    template <class V> static V PlainValue(const std::uint8_t* bytes);
    template <class V> static void PutPlainValue(V v, std::uint8_t* bytes);

    // Room for `count` more objects (and, storing, `bytes` more bytes) for a record that knows how
    // many objects follow; only the speed changes.
    void ReserveObjects(std::size_t count, std::size_t bytes = 0);

    // Reads a non-owning link: usually a back reference to an object read before (or still being
    // read). A new object met here stays owned by the archive until a later ReadObject claims it
    // or TakeLooseObjects hands it out; it is deleted with the archive otherwise.
    Object* ReadReference(const RuntimeClass* expected = nullptr);
    // Link to an object of class T; "no object" raises badSchema too.
    template <class T> T* ReadReferenceOf();

    // Optional objects: a 32-bit 1 followed by the object, or a 32-bit 0 alone. Reading treats any
    // flag but 0 as present; a present flag followed by "no object" or by an object of another
    // class raises badSchema.
    void WriteOptionalObject(const Object* object);
    template <class T> std::unique_ptr<T> ReadOptionalObjectOf();
    template <class T> T* ReadOptionalReferenceOf();

    // The objects read through ReadReference that no ReadObject claimed, for callers that must
    // keep the targets of such links alive beyond the archive.
    std::vector<std::unique_ptr<Object>> TakeLooseObjects();
    // Hands over one object that was met through ReadReference and that nothing owns yet; null
    // when the object is not such an object (owned already, or not read from this stream). Takes
    // the same time however many objects the stream holds.
    std::unique_ptr<Object> ClaimLooseObject(const Object* object);

private:
    enum class EntryKind : std::uint8_t { klass, owned, loose };
    struct LoadEntry {
        const void* item; // RuntimeClass* for classes, Object* for objects
        std::uint32_t looseSlot;
        EntryKind kind;
    };
    struct Tag {
        enum Kind { none, existing, fresh } kind;
        std::uint32_t index;     // existing: the object's index
        const RuntimeClass* cls; // fresh: the class of the new object
    };

    void RequireStoring() const;
    void RequireLoading() const;
    void Put(const void* data, std::size_t size);
    const std::uint8_t* Take(std::size_t size);
    template <class T> void PutValue(T v);
    template <class T> T TakeValue();

    void WriteStringLength(std::size_t length, bool wide);
    std::size_t ReadStringLength(bool& wide);

    void WriteIndex(std::uint32_t index, std::uint32_t classBit);
    // WriteObject up to the record: the tag (and the class on its first use), or the back
    // reference. True when the object's record must follow.
    bool WriteObjectTag(const Object* object);
    // Room for size more bytes at the end of the output, returned to be filled.
    std::uint8_t* Extend(std::size_t size);
    Tag ReadTag();
    const RuntimeClass* ReadNewClass();
    std::uint32_t NextLoadIndex() const;
    Object* ExistingObject(std::uint32_t index, const RuntimeClass* expected);
    std::unique_ptr<Object> CreateAndRead(const RuntimeClass* cls, std::uint32_t& index);
    bool ReadPresentFlag();
    // ReadPlainObjectOf's halves: the record of the next object when it is a new object of class
    // cls named before (its tag and record then consumed), else null with nothing consumed; and
    // the new object's entry under the next index.
    const std::uint8_t* TakePlainRecord(const RuntimeClass* cls, std::size_t recordSize);
    void EnterOwnedObject(Object* object);
    [[noreturn]] static void Fail(ArchiveException::Cause cause);

    bool m_storing;

    std::vector<std::uint8_t> m_out;
    detail::PointerIndexMap m_storedObjects;
    detail::PointerIndexMap m_storedClasses;
    std::uint32_t m_nextStoreIndex = 1;

    QByteArray m_heldBytes;
    std::vector<std::uint8_t> m_heldVector;
    std::span<const std::uint8_t> m_in;
    std::size_t m_pos = 0;
    std::vector<LoadEntry> m_loadMap; // index 0 is "no object"
    std::vector<std::unique_ptr<Object>> m_loose;
    // The load index of each object that became loose, so that claiming one takes no search.
    detail::PointerIndexMap m_looseIndex;
    int m_depth = 0;
    bool m_broken = false; // an object record failed; its objects are gone
};

// The largest font height or width a LOGFONT record may hold, in whatever unit it is given
// (about 11 m in points, 33 cm in 1/100 mm): no device draws a larger character.
inline constexpr std::int32_t kMaxLogFontSize = 32767;

// The LOGFONT record in the archive's direction: five 32-bit fields, eight 8-bit fields and the
// face name as a string; a face name read is cut to 31 bytes (at a character boundary). A height
// or width read beyond kMaxLogFontSize (either sign) raises badSchema.
void SerializeLogFont(Archive& ar, LOGFONT& font);

template <class T> std::unique_ptr<T> Archive::ReadObjectOf()
{
    std::unique_ptr<Object> object = ReadObject(T::Class());
    if (!object)
        Fail(ArchiveException::badSchema);
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

template <class T, class Make> std::unique_ptr<T> Archive::ReadPlainObjectOf(std::size_t recordSize, Make make)
{
    const std::uint8_t* record = TakePlainRecord(T::Class(), recordSize);
    if (!record)
        return ReadObjectOf<T>();
    std::unique_ptr<T> object;
    try {
        object = make(record);
    } catch (...) {
        // As after any failed record: nothing more may be read from this stream.
        m_broken = true;
        throw;
    }
    EnterOwnedObject(object.get());
    return object;
}

template <class Write> void Archive::WritePlainObject(const Object* object, std::size_t recordSize, Write write)
{
    if (WriteObjectTag(object))
        write(Extend(recordSize));
}

template <class V> void Archive::PutPlainValue(V v, std::uint8_t* bytes)
{
    static_assert(std::is_arithmetic_v<V>);
    std::memcpy(bytes, &v, sizeof v);
    if constexpr (std::endian::native == std::endian::big && sizeof(V) > 1)
        std::reverse(bytes, bytes + sizeof v);
}

template <class V> V Archive::PlainValue(const std::uint8_t* bytes)
{
    static_assert(std::is_arithmetic_v<V>);
    V v;
    std::memcpy(&v, bytes, sizeof v);
    if constexpr (std::endian::native == std::endian::big && sizeof(V) > 1) {
        auto* b = reinterpret_cast<unsigned char*>(&v);
        std::reverse(b, b + sizeof v);
    }
    return v;
}

template <class T> T* Archive::ReadReferenceOf()
{
    Object* object = ReadReference(T::Class());
    if (!object)
        Fail(ArchiveException::badSchema);
    return static_cast<T*>(object);
}

template <class T> std::unique_ptr<T> Archive::ReadOptionalObjectOf()
{
    return ReadPresentFlag() ? ReadObjectOf<T>() : nullptr;
}

template <class T> T* Archive::ReadOptionalReferenceOf()
{
    return ReadPresentFlag() ? ReadReferenceOf<T>() : nullptr;
}

} // namespace plat
