#include "platform/core/Archive.h"
#include "tests/platform_core/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using plat::Archive;
using plat::ArchiveException;

namespace {

// Byte fixtures written the way the stream lays them out.
struct Bytes {
    std::vector<std::uint8_t> v;
    Bytes& u8(unsigned x) { return v.push_back(static_cast<std::uint8_t>(x)), *this; }
    Bytes& u16(unsigned x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
    Bytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
    Bytes& f64(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    }
    Bytes& text(std::string_view s) { return v.insert(v.end(), s.begin(), s.end()), *this; }
    Bytes& newClass(std::string_view name, unsigned schema = 1)
    {
        return u16(0xFFFF).u16(schema).u16(static_cast<unsigned>(name.size())).text(name);
    }
};

// An archived leaf with one value.
class TestLeaf : public plat::Object {
public:
    static const plat::RuntimeClass* Class()
    {
        static const auto cls = plat::RuntimeClass::Make<TestLeaf>("TestLeaf", 1, plat::Object::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    std::int32_t value = 0;
};

// An archived node with an optional owned child and an optional non-owning link.
class TestNode : public plat::Object {
public:
    static const plat::RuntimeClass* Class()
    {
        static const auto cls = plat::RuntimeClass::Make<TestNode>("TestNode", 1, plat::Object::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void Serialize(Archive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value;
            ar.WriteOptionalObject(child.get());
            ar.WriteOptionalObject(link);
        } else {
            ar >> value;
            child = ar.ReadOptionalObjectOf<TestNode>();
            link = ar.ReadOptionalReferenceOf<plat::Object>();
        }
    }
    std::int32_t value = 0;
    std::unique_ptr<TestNode> child;
    plat::Object* link = nullptr;
};

class ArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        plat::RuntimeClass::Register(TestLeaf::Class());
        plat::RuntimeClass::Register(TestNode::Class());
    }
};

// The cause raised when the whole stream is read as one object.
ArchiveException::Cause ReadObjectCause(const std::vector<std::uint8_t>& bytes)
{
    return CauseOf([&] {
        Archive ar(bytes);
        ar.ReadObject();
    });
}

std::unique_ptr<TestNode> Chain(int depth)
{
    auto root = std::make_unique<TestNode>();
    TestNode* last = root.get();
    for (int i = 1; i < depth; ++i) {
        last->child = std::make_unique<TestNode>();
        last = last->child.get();
    }
    return root;
}

} // namespace

TEST_F(ArchiveTest, WritesValuesLittleEndian)
{
    Archive out;
    out << std::int8_t(-2) << std::uint8_t(0xAB) << std::int16_t(-3) << std::uint16_t(0x1234)
        << std::int32_t(-4) << std::uint32_t(0x89ABCDEF) << 1.5 << true << false;
    const auto expected = Bytes()
                              .u8(0xFE)
                              .u8(0xAB)
                              .u16(0xFFFD)
                              .u16(0x1234)
                              .u32(0xFFFFFFFC)
                              .u32(0x89ABCDEF)
                              .f64(1.5)
                              .u32(1)
                              .u32(0)
                              .v;
    EXPECT_EQ(out.GetBuffer(), expected);

    Archive in(expected);
    EXPECT_TRUE(in.IsLoading());
    EXPECT_EQ(in.ReadInt8(), -2);
    EXPECT_EQ(in.ReadUInt8(), 0xAB);
    EXPECT_EQ(in.ReadInt16(), -3);
    EXPECT_EQ(in.ReadUInt16(), 0x1234);
    EXPECT_EQ(in.ReadInt32(), -4);
    EXPECT_EQ(in.ReadUInt32(), 0x89ABCDEFu);
    EXPECT_EQ(in.ReadDouble(), 1.5);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_FALSE(in.ReadBool());
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(CauseOf([&] { in.ReadUInt8(); }), ArchiveException::endOfFile);
    // A read never moves past the end, even when it fails.
    const auto threeBytes = Bytes().u8(1).u8(2).u8(3).v;
    Archive three(threeBytes);
    EXPECT_EQ(CauseOf([&] { three.ReadInt32(); }), ArchiveException::endOfFile);
    EXPECT_EQ(three.ReadUInt16(), 0x0201);
}

TEST_F(ArchiveTest, RefusesTheWrongDirection)
{
    Archive out;
    EXPECT_EQ(CauseOf([&] { out.ReadInt32(); }), ArchiveException::generic);
    const auto four = Bytes().u32(0).v;
    Archive in(four);
    EXPECT_EQ(CauseOf([&] { in.WriteInt32(1); }), ArchiveException::generic);
}

TEST_F(ArchiveTest, StringLengthPrefixes)
{
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> prefix;
    };
    const Case cases[] = {
        {0, Bytes().u8(0).v},
        {254, Bytes().u8(254).v},
        {255, Bytes().u8(0xFF).u16(255).v},
        {0xFFFD, Bytes().u8(0xFF).u16(0xFFFD).v},
        {0xFFFE, Bytes().u8(0xFF).u16(0xFFFF).u32(0xFFFE).v},
        {0x12345, Bytes().u8(0xFF).u16(0xFFFF).u32(0x12345).v},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        Archive out;
        out.WriteString(text);
        auto expected = c.prefix;
        expected.insert(expected.end(), text.begin(), text.end());
        EXPECT_EQ(out.GetBuffer(), expected) << c.length;
        Archive in(expected);
        EXPECT_EQ(in.ReadString(), text) << c.length;
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
}

TEST_F(ArchiveTest, StringsOutsideTheCodePageUseUtf16)
{
    // Czech and the degree sign fit the 8-bit code page; Greek and CJK do not.
    Archive out;
    out << std::string("\u00B0C \u017D") << std::string("\u03A9\u65E5");
    const auto expected = Bytes()
                              .u8(4)
                              .text("\xB0"
                                    "C \x8E")
                              .u8(0xFF)
                              .u16(0xFFFE)
                              .u8(2)
                              .u16(0x03A9)
                              .u16(0x65E5)
                              .v;
    EXPECT_EQ(out.GetBuffer(), expected);
    Archive in(expected);
    EXPECT_EQ(in.ReadString(), "\u00B0C \u017D");
    EXPECT_EQ(in.ReadString(), "\u03A9\u65E5");

    // A UTF-16 string with a 16-bit length, as another writer may produce for plain text.
    Bytes wide;
    wide.u8(0xFF).u16(0xFFFE).u8(0xFF).u16(300);
    for (int i = 0; i < 300; ++i)
        wide.u16('a' + i % 26);
    Archive wideIn(wide.v);
    const std::string text = wideIn.ReadString();
    ASSERT_EQ(text.size(), 300u);
    EXPECT_EQ(text.substr(0, 3), "abc");
    EXPECT_EQ(wideIn.BytesLeft(), 0u);
}

TEST_F(ArchiveTest, StringLengthsBeyondTheDataAreRefused)
{
    const std::vector<std::uint8_t> streams[] = {
        Bytes().u8(5).text("abcd").v,                                 // one byte short
        Bytes().u8(0xFF).u16(0xFFFF).u32(0xFFFFFFF0).text("abc").v,   // 4 GB claimed
        Bytes().u8(0xFF).u16(0xFFFE).u8(3).u16('a').u16('b').u8(0).v, // odd byte for the last unit
        Bytes().u8(0xFF).u16(0xFFFE).u8(0xFF).u16(0xFFFF).u32(0x7FFFFFFF).v,
        Bytes().u8(0xFF).u16(0xFFFE).v, // marker without length
    };
    for (const auto& bytes : streams) {
        EXPECT_EQ(CauseOf([&] {
                      Archive in(bytes);
                      in.ReadString();
                  }),
                  ArchiveException::endOfFile);
    }
}

TEST_F(ArchiveTest, CountsBelowZeroOrBeyondTheBytesLeftAreRefused)
{
    // A count, then 12 bytes: room for 3 items of 4 bytes, not for 4. Each reader answers the
    // count, or "E" (endOfFile) or "S" (badSchema).
    struct Case {
        std::int32_t count;
        std::size_t itemBytes;
        std::string read;
        std::string orNone;
    } cases[] = {
        {0, 4, "0", "0"},          {3, 4, "3", "3"},  {4, 4, "E", "E"},         {12, 1, "12", "12"},
        {0x7FFFFFFF, 1, "E", "E"}, {-1, 4, "S", "0"}, {INT32_MIN, 4, "S", "0"},
    };
    using Reader = std::int32_t (Archive::*)(std::size_t);
    auto answer = [](std::int32_t count, std::size_t itemBytes, Reader reader) -> std::string {
        const std::vector<std::uint8_t> bytes =
            Bytes().u32(static_cast<std::uint32_t>(count)).u32(0).u32(0).u32(0).v;
        Archive in(bytes);
        try {
            return std::to_string((in.*reader)(itemBytes));
        } catch (const ArchiveException& e) {
            return e.GetCause() == ArchiveException::endOfFile   ? "E"
                   : e.GetCause() == ArchiveException::badSchema ? "S"
                                                                 : "?";
        }
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer(c.count, c.itemBytes, &Archive::ReadCount), c.read) << c.count;
        EXPECT_EQ(answer(c.count, c.itemBytes, &Archive::ReadCountOrNone), c.orNone) << c.count;
    }
}

TEST_F(ArchiveTest, LogFontRecord)
{
    LOGFONT font;
    font.lfHeight = -13;
    font.lfWidth = 2;
    font.lfEscapement = 900;
    font.lfOrientation = 450;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfUnderline = 0;
    font.lfStrikeOut = 1;
    font.lfCharSet = 238;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 34;
    std::strcpy(font.lfFaceName, "Arial CE");

    Archive out;
    plat::SerializeLogFont(out, font);
    const auto expected = Bytes()
                              .u32(static_cast<std::uint32_t>(-13))
                              .u32(2)
                              .u32(900)
                              .u32(450)
                              .u32(700)
                              .u8(1)
                              .u8(0)
                              .u8(1)
                              .u8(238)
                              .u8(3)
                              .u8(2)
                              .u8(1)
                              .u8(34)
                              .u8(8)
                              .text("Arial CE")
                              .v;
    EXPECT_EQ(out.GetBuffer(), expected);

    LOGFONT read;
    std::memset(read.lfFaceName, 'z', sizeof read.lfFaceName);
    Archive in(expected);
    plat::SerializeLogFont(in, read);
    EXPECT_EQ(read.lfHeight, -13);
    EXPECT_EQ(read.lfOrientation, 450);
    EXPECT_EQ(read.lfWeight, FW_BOLD);
    EXPECT_EQ(read.lfCharSet, 238);
    EXPECT_EQ(read.lfPitchAndFamily, 34);
    EXPECT_STREQ(read.lfFaceName, "Arial CE");
    EXPECT_EQ(read.lfFaceName[31], '\0');
}

TEST_F(ArchiveTest, LogFontSizesNoDeviceDrawsAreRefused)
{
    struct Case {
        std::int32_t height;
        std::int32_t width;
        bool read;
    } cases[] = {
        {32767, 0, true},      {-32767, -32767, true},  {32768, 0, false},
        {-32768, 0, false},    {225'000'000, 0, false}, {INT32_MIN, 0, false},
        {INT32_MAX, 0, false}, {10, 40000, false},      {10, INT32_MIN, false},
    };
    for (const auto& c : cases) {
        const auto bytes = Bytes()
                               .u32(static_cast<std::uint32_t>(c.height))
                               .u32(static_cast<std::uint32_t>(c.width))
                               .u32(0)
                               .u32(0)
                               .u32(400)
                               .u32(0)
                               .u32(0)
                               .u8(5)
                               .text("Arial")
                               .v;
        if (c.read) {
            LOGFONT font;
            Archive in(bytes);
            plat::SerializeLogFont(in, font);
            EXPECT_EQ(font.lfHeight, c.height);
            EXPECT_EQ(font.lfWidth, c.width);
        } else {
            EXPECT_EQ(CauseOf([&] {
                          LOGFONT font;
                          Archive in(bytes);
                          plat::SerializeLogFont(in, font);
                      }),
                      ArchiveException::badSchema)
                << c.height << " " << c.width;
        }
    }
}

TEST_F(ArchiveTest, LogFontFaceNameIsCutTo31Bytes)
{
    struct Case {
        std::string face;
        std::string kept;
    };
    const Case cases[] = {
        {std::string(40, 'F'), std::string(31, 'F')},
        {std::string(31, 'F'), std::string(31, 'F')},
        // A two-byte character across the cut is left out whole.
        {std::string(30, 'F') + "\u017D" + "abc", std::string(30, 'F')},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        for (int i = 0; i < 5; ++i)
            bytes.u32(0);
        for (int i = 0; i < 8; ++i)
            bytes.u8(0);
        Archive text;
        text.WriteString(c.face);
        bytes.v.insert(bytes.v.end(), text.GetBuffer().begin(), text.GetBuffer().end());
        LOGFONT font;
        Archive in(bytes.v);
        plat::SerializeLogFont(in, font);
        EXPECT_EQ(std::string(font.lfFaceName), c.kept);
    }
}

TEST_F(ArchiveTest, ClassAndObjectIndices)
{
    TestLeaf a;
    a.value = 7;
    TestLeaf b;
    b.value = 8;
    Archive out;
    out.WriteObject(&a);
    out.WriteObject(&b);
    out.WriteObject(&a);
    out.WriteObject(nullptr);
    // Class index 1, object index 2; the second object of the class is tagged 0x8001 and takes
    // index 3; the repeated object is the 16-bit back reference 2.
    const auto expected = Bytes().newClass("TestLeaf").u32(7).u16(0x8001).u32(8).u16(2).u16(0).v;
    EXPECT_EQ(out.GetBuffer(), expected);

    Archive in(expected);
    std::unique_ptr<TestLeaf> first = in.ReadObjectOf<TestLeaf>();
    std::unique_ptr<TestLeaf> second = in.ReadObjectOf<TestLeaf>();
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(second->value, 8);
    EXPECT_EQ(in.ReadReference(), first.get());
    EXPECT_EQ(in.ReadObject(), nullptr);
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST_F(ArchiveTest, ObjectsReferToObjectsStillBeingRead)
{
    // root -> child -> link back to root; root links to its own child.
    TestNode root;
    root.value = 1;
    root.child = std::make_unique<TestNode>();
    root.child->value = 2;
    root.child->link = &root;
    root.link = root.child.get();

    Archive out;
    out.WriteObject(&root);
    const auto expected =
        Bytes().newClass("TestNode").u32(1).u32(1).u16(0x8001).u32(2).u32(0).u32(1).u16(2).u32(1).u16(3).v;
    EXPECT_EQ(out.GetBuffer(), expected);

    Archive in(expected);
    auto read = in.ReadObjectOf<TestNode>();
    ASSERT_TRUE(read->child);
    EXPECT_EQ(read->child->value, 2);
    EXPECT_EQ(read->child->link, read.get());
    EXPECT_EQ(read->link, read->child.get());
}

TEST_F(ArchiveTest, IndicesFrom0x7FFFUseTheLongForm)
{
    // 0x8000 leaves take the object indices 2..0x8001; the node class then takes 0x8002.
    std::vector<TestLeaf> leaves(0x8000);
    TestNode node1;
    TestNode node2;
    Archive out;
    for (TestLeaf& leaf : leaves)
        out.WriteObject(&leaf);
    const std::size_t tail = out.GetBuffer().size();
    out.WriteObject(&leaves[0x7FFD]); // index 0x7FFF
    out.WriteObject(&leaves[0x7FFC]); // index 0x7FFE
    out.WriteObject(&node1);          // class 0x8002, object 0x8003
    out.WriteObject(&node2);          // class reference in the long form
    out.WriteObject(&node1);
    const auto expected = Bytes()
                              .u16(0x7FFF)
                              .u32(0x7FFF)
                              .u16(0x7FFE)
                              .newClass("TestNode")
                              .u32(0)
                              .u32(0)
                              .u32(0)
                              .u16(0x7FFF)
                              .u32(0x80008002)
                              .u32(0)
                              .u32(0)
                              .u32(0)
                              .u16(0x7FFF)
                              .u32(0x8003)
                              .v;
    EXPECT_EQ(std::vector<std::uint8_t>(out.GetBuffer().begin() + tail, out.GetBuffer().end()), expected);

    Archive in(out.GetBuffer());
    std::vector<std::unique_ptr<plat::Object>> read;
    for (int i = 0; i < 0x8000; ++i)
        read.push_back(in.ReadObjectOf<TestLeaf>());
    EXPECT_EQ(in.ReadReference(), read[0x7FFD].get());
    EXPECT_EQ(in.ReadReference(), read[0x7FFC].get());
    auto readNode1 = in.ReadObjectOf<TestNode>();
    auto readNode2 = in.ReadObjectOf<TestNode>();
    EXPECT_EQ(in.ReadReferenceOf<TestNode>(), readNode1.get());
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST_F(ArchiveTest, ClassRecordsAreChecked)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ArchiveException::Cause cause;
    };
    const Case cases[] = {
        {"unknown class", Bytes().newClass("CChartOnlyLabel").u32(0).v, ArchiveException::badClass},
        {"other schema", Bytes().newClass("TestLeaf", 2).u32(0).v, ArchiveException::badSchema},
        {"class without schema", Bytes().newClass("CObject", 0xFFFF).v, ArchiveException::badClass},
        {"name of 64 bytes", Bytes().newClass(std::string(64, 'N')).v, ArchiveException::badClass},
        {"name beyond the data", Bytes().u16(0xFFFF).u16(1).u16(40).text("Test").v,
         ArchiveException::endOfFile},
        {"object index never defined", Bytes().u16(5).v, ArchiveException::badIndex},
        {"class index never defined", Bytes().u16(0x8001).v, ArchiveException::badIndex},
        {"class index 0", Bytes().u16(0x8000).v, ArchiveException::badIndex},
        {"long index never defined", Bytes().u16(0x7FFF).u32(0x12345678).v, ArchiveException::badIndex},
        {"long index 0", Bytes().u16(0x7FFF).u32(0).v, ArchiveException::badIndex},
        {"class index used as object", Bytes().newClass("TestNode").u32(0).u32(1).u16(1).v,
         ArchiveException::badIndex},
        {"object index used as class", Bytes().newClass("TestNode").u32(0).u32(1).u16(0x8002).v,
         ArchiveException::badIndex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadObjectCause(c.bytes), c.cause) << c.what;
    // A class name of 63 bytes is still looked up (and here not found).
    EXPECT_EQ(ReadObjectCause(Bytes().newClass(std::string(63, 'N')).v), ArchiveException::badClass);
}

TEST_F(ArchiveTest, ExpectedClassesAndOwnership)
{
    const auto leafTwice = Bytes().newClass("TestLeaf").u32(3).u16(2).v;
    const auto none = Bytes().u16(0).v;
    // An object of another class where a particular one is expected.
    EXPECT_EQ(CauseOf([&] {
                  Archive in(leafTwice);
                  in.ReadObjectOf<TestNode>();
              }),
              ArchiveException::badSchema);
    // "No object" where an object is required.
    EXPECT_EQ(CauseOf([&] {
                  Archive in(none);
                  in.ReadObjectOf<TestLeaf>();
              }),
              ArchiveException::badSchema);
    EXPECT_EQ(CauseOf([&] {
                  Archive in(none);
                  in.ReadReferenceOf<TestLeaf>();
              }),
              ArchiveException::badSchema);
    // An owned object claimed a second time.
    EXPECT_EQ(CauseOf([&] {
                  Archive in(leafTwice);
                  auto owned = in.ReadObject();
                  in.ReadObject();
              }),
              ArchiveException::badSchema);
    // A node that would own itself.
    EXPECT_EQ(ReadObjectCause(Bytes().newClass("TestNode").u32(0).u32(1).u16(2).v),
              ArchiveException::badSchema);
    // A present flag followed by no object.
    EXPECT_EQ(ReadObjectCause(Bytes().newClass("TestNode").u32(0).u32(1).u16(0).v),
              ArchiveException::badSchema);

    // An object first met as a link is owned by the archive until an owner claims it.
    {
        Archive in(leafTwice);
        plat::Object* link = in.ReadReference(TestLeaf::Class());
        std::unique_ptr<plat::Object> owned = in.ReadObject(TestLeaf::Class());
        EXPECT_EQ(owned.get(), link);
        EXPECT_TRUE(in.TakeLooseObjects().empty());
    }
    {
        Archive in(leafTwice);
        plat::Object* link = in.ReadReference();
        EXPECT_EQ(in.ReadReference(), link);
        auto loose = in.TakeLooseObjects();
        ASSERT_EQ(loose.size(), 1u);
        EXPECT_EQ(loose[0].get(), link);
    }
}

TEST_F(ArchiveTest, NothingIsReadAfterAFailedRecord)
{
    // A leaf, then a node whose child is of an unknown class, then a back reference to the leaf.
    const auto bytes =
        Bytes().newClass("TestLeaf").u32(5).newClass("TestNode").u32(0).u32(1).newClass("Unknown").u16(2).v;
    Archive in(bytes);
    auto leaf = in.ReadObjectOf<TestLeaf>();
    EXPECT_EQ(CauseOf([&] { in.ReadObject(); }), ArchiveException::badClass);
    EXPECT_EQ(CauseOf([&] { in.ReadReference(); }), ArchiveException::generic);
}

TEST_F(ArchiveTest, OptionalObjectsAndVersionBytes)
{
    TestLeaf leaf;
    leaf.value = 4;
    Archive out;
    out.WriteOptionalObject(nullptr);
    out.WriteOptionalObject(&leaf);
    out.WriteVersionByte(3);
    const auto expected = Bytes().u32(0).u32(1).newClass("TestLeaf").u32(4).u8(3).v;
    EXPECT_EQ(out.GetBuffer(), expected);

    Archive in(expected);
    EXPECT_EQ(in.ReadOptionalObjectOf<TestLeaf>(), nullptr);
    EXPECT_EQ(in.ReadOptionalObjectOf<TestLeaf>()->value, 4);
    EXPECT_EQ(in.ReadVersionByte(2, 3), 3);

    const auto version = Bytes().u8(2).v;
    for (auto [lowest, highest, accepted] :
         {std::tuple{1, 1, false}, {2, 2, true}, {0, 255, true}, {3, 9, false}}) {
        Archive versionIn(version);
        if (accepted)
            EXPECT_EQ(versionIn.ReadVersionByte(lowest, highest), 2);
        else
            EXPECT_EQ(CauseOf([&] { versionIn.ReadVersionByte(lowest, highest); }),
                      ArchiveException::badSchema);
    }
}

TEST_F(ArchiveTest, NestingDepthIsCapped)
{
    auto deep = Chain(Archive::kMaxDepth);
    Archive out;
    out.WriteObject(deep.get());
    Archive in(out.GetBuffer());
    EXPECT_NE(in.ReadObjectOf<TestNode>(), nullptr);

    auto tooDeep = Chain(Archive::kMaxDepth + 1);
    Archive outDeep;
    outDeep.WriteObject(tooDeep.get());
    EXPECT_EQ(ReadObjectCause(outDeep.GetBuffer()), ArchiveException::generic);
}

TEST_F(ArchiveTest, EveryTruncationEndsCleanly)
{
    TestNode root;
    root.value = 1;
    root.child = std::make_unique<TestNode>();
    root.child->link = &root;
    TestLeaf leaf;
    root.link = &leaf;
    Archive out;
    out.WriteObject(&root);
    out.WriteString("\u03A9 and some text");
    const auto& full = out.GetBuffer();
    for (std::size_t size = 0; size < full.size(); ++size) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(CauseOf([&] {
                      Archive in(cut);
                      in.ReadObject();
                      in.ReadString();
                  }),
                  ArchiveException::endOfFile)
            << size;
    }
}

TEST_F(ArchiveTest, WritesOnlyArchivedClasses)
{
    plat::Object plain;
    Archive out;
    EXPECT_EQ(CauseOf([&] { out.WriteObject(&plain); }), ArchiveException::generic);
}

TEST_F(ArchiveTest, SharesAByteArray)
{
    TestLeaf leaf;
    leaf.value = 42;
    Archive out;
    out << &leaf;
    Archive in(out.ToByteArray()); // a temporary: the archive keeps its own reference
    EXPECT_EQ(in.ReadObjectOf<TestLeaf>()->value, 42);
}
