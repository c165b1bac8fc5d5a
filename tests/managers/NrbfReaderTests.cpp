/*
 * Tests a reader that turns binary object streams into a Document of linked class objects, arrays
 * and strings. Input comes from two sources: recorded fixture files, and streams assembled byte by
 * byte with the chainable Stream helper. Recorded payloads with a text description are walked line
 * by line and compared with the parsed objects, while the other tests query members directly
 * through GetObject, GetString and GetPrimitive. Identity is compared by pointer, because
 * references in a stream must resolve to the same object and not to an equal copy. Damaged or
 * truncated bytes are expected to surface as FormatError, often with a checked message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "Legacy/NrbfReader.h"

using Nrbf::Document;
using Nrbf::FormatError;
using Nrbf::Value;

namespace {

// Goes up from tests/managers to tests, then down into data/legacy. The path comes from where this
// source was compiled, so the source tree must still be reachable there when the tests run.
const std::filesystem::path LEGACY_DATA =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "legacy";

// A file that cannot be opened records a failure but does not stop the test; the caller then gets
// an empty vector.
std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(LEGACY_DATA / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hand-made streams, record by record.
struct Stream {
    // Grows as calls are chained. Every writer appends and returns the same object, so the order
    // of the calls is the order of the bytes.
    std::vector<std::uint8_t> bytes;

    Stream& Byte(int b) {
        bytes.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }
    // Writes the low 32 bits, least significant byte first. Going through an unsigned type makes
    // the shifts well defined for negative ids: -1 becomes FF FF FF FF, and 5 becomes 05 00 00 00.
    Stream& Int(std::int64_t v) {
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<int>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    Stream& Raw(std::initializer_list<int> raw) {
        for (int b : raw) {
            Byte(b);
        }
        return *this;
    }
    Stream& Str(std::string_view text) {  // 7-bit length prefix
        std::size_t n = text.size();
        // Low seven bits go first, with the high bit set while more follow: length 300 is written
        // as AC 02. The loop tests at the end so that an empty string still gets its one zero
        // length byte.
        do {
            Byte(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n != 0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The root id names the object that RootObject later looks up, so it must match the id of a
    // record in the stream. The last two numbers are the major and minor format version, 1.0.
    Stream& Header(int rootId = 1) { return Byte(0).Int(rootId).Int(-1).Int(1).Int(0); }
    Stream& Library(int id = 2, std::string_view name = "Lib") {
        return Byte(12).Int(id).Str(name);
    }
    Stream& String(int id, std::string_view text) { return Byte(6).Int(id).Str(text); }
    Stream& End() { return Byte(11); }

    // One member of a class declaration. The info bytes are present only for types that need them:
    // INT_MEMBER carries an 8, which the reader reports as Int32, while the string and object
    // members carry none.
    struct Member {
        std::string name;
        int binaryType;
        std::vector<std::uint8_t> info;  // the type's additional information
    };
    // A ClassWithMembersAndTypes record up to its member values.
    Stream& Class(int id, std::string_view name, const std::vector<Member>& members,
                  int library = 2) {
        // The count is followed by three separate passes, since the format stores all names, then
        // all types, then all additional information. Writing one member completely before the
        // next would shift everything after it. The library id comes last, and the caller must
        // append the member values in the declared order.
        Byte(5).Int(id).Str(name).Int(static_cast<std::int64_t>(members.size()));
        for (const Member& m : members) {
            Str(m.name);
        }
        for (const Member& m : members) {
            Byte(m.binaryType);
        }
        for (const Member& m : members) {
            bytes.insert(bytes.end(), m.info.begin(), m.info.end());
        }
        return Int(library);
    }
};

const Stream::Member INT_MEMBER{"n", 0, {8}};
const Stream::Member STRING_MEMBER{"s", 1, {}};
const Stream::Member OBJECT_MEMBER{"o", 2, {}};

// A small well-formed stream: class C { int n = 7; string s = "x"; }.
Stream Simple() {
    // Deliberately left without End(), so that callers can append either the end record or a
    // faulty one. The stream is 59 bytes long: header 17, library 9, class 22, the integer 4 and
    // the string record 7. The unknown kind test relies on that offset.
    Stream s;
    s.Header().Library().Class(1, "C", {INT_MEMBER, STRING_MEMBER}).Int(7).String(3, "x");
    return s;
}

// Whether two values designate the same object of the document.
bool SameObject(const Value& a, const Value& b) {
    return (a.AsObject() != nullptr && a.AsObject() == b.AsObject()) ||
           (a.AsArray() != nullptr && a.AsArray() == b.AsArray()) ||
           (a.AsString() != nullptr && a.AsString() == b.AsString());
}

// Checks one member value against its text in a .decoded.txt description.
void ExpectDecoded(const Document& doc, const Value& value, const std::string& text) {
    static const std::regex REF(R"(\('ref', (-?\d+)\))");
    std::smatch m;
    if (text == "None") {
        EXPECT_TRUE(value.IsNull()) << value.Describe();
    } else if (std::regex_match(text, m, REF)) {
        // The reference names an id, while the value has already been resolved to an object.
        // Looking the id up again and comparing identity shows that the link leads to the right
        // record.
        const Value* target = doc.FindObject(std::stoi(m[1]));
        ASSERT_NE(target, nullptr) << text;
        EXPECT_TRUE(SameObject(value, *target)) << text;
    } else if (text.size() >= 2 && text.front() == '\'') {
        const std::string quoted = text.substr(1, text.size() - 2);
        // Descriptions put decimals in quotes just like strings, so the decimal type has to be
        // tried first; otherwise the string assertion below would fail on it.
        if (const auto* decimal = value.As<Nrbf::Decimal>()) {
            EXPECT_EQ(decimal->text, quoted);
        } else {
            ASSERT_NE(value.AsString(), nullptr) << value.Describe();
            EXPECT_EQ(*value.AsString(), quoted);
        }
    } else if (text == "True" || text == "False") {
        ASSERT_NE(value.As<bool>(), nullptr) << value.Describe();
        EXPECT_EQ(*value.As<bool>(), text == "True");
    } else {
        ASSERT_NE(value.AsPrimitive(), nullptr) << value.Describe();
        std::visit(
            [&text](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // A float is widened exactly and compared without tolerance. The text must
                // therefore give the widened value: 2.5 matches as it is, but 0.1 would not equal
                // the float nearest to 0.1.
                if constexpr (std::is_floating_point_v<T>) {
                    EXPECT_EQ(static_cast<double>(v), std::stod(text));
                } else if constexpr (std::is_same_v<T, Nrbf::TimeSpan>) {
                    EXPECT_EQ(std::to_string(v.ticks), text);
                } else if constexpr (std::is_same_v<T, Nrbf::DateTime>) {
                    EXPECT_EQ(std::to_string(v.raw), text);
                } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                     !std::is_same_v<T, char32_t>) {
                    // Small integer types are promoted to int here, so a byte of 65 is compared as
                    // "65" and not as a letter. Booleans were handled before the visit and are
                    // kept out of this branch.
                    EXPECT_EQ(std::to_string(v), text);
                } else {
                    ADD_FAILURE() << "unexpected primitive for " << text;
                }
            },
            *value.AsPrimitive());
    }
}

// Reads a fixture and checks every record its description lists: class names, member values,
// strings, array lengths and elements, and the bytes read. Counts the checks made.
void CheckAgainstDescription(const std::string& name, int& checks) {
    const std::vector<std::uint8_t> bytes = ReadFixture(name + ".dat");
    const Document doc = Document::Read(bytes);
    std::ifstream description(LEGACY_DATA / (name + ".decoded.txt"));
    EXPECT_TRUE(description.good());

    static const std::regex RECORD(R"(^( *)0x[0-9a-f]+ (\w+) ?(.*)$)");
    static const std::regex MEMBER(R"(^( *)(\w+) = (.*)$)");
    static const std::regex CONSUMED(R"(^consumed (\d+) of (\d+)$)");
    static const std::regex CLASS(R"(^(-?\d+) (.*?) lib \S+ \[.*$)");
    static const std::regex CLASS_WITH_ID(R"(^(-?\d+) meta -?\d+ (.*)$)");
    static const std::regex STRING(R"(^(-?\d+) '(.*)'$)");
    static const std::regex BINARY_ARRAY(R"(^(-?\d+) arrtype \d+ rank \d+ \[([0-9, ]+)\].*$)");
    static const std::regex SINGLE_ARRAY(R"(^(-?\d+) (\d+)$)");
    static const std::regex FIRST_NUMBER(R"(^(-?\d+))");

    // An array whose elements are still being listed. The index next is the element that the
    // following record one level deeper must match; the pointer leads into the parsed document,
    // which lives until the walk ends.
    struct OpenArray {
        const Nrbf::ArrayObject* array;
        std::size_t next = 0;
    };
    // Nesting in the description is shown by indentation, so the current class and array are kept
    // per indent. A member line that follows a nested record still finds its own class, since the
    // nested one was stored under a deeper indent.
    std::map<std::size_t, const Nrbf::ClassObject*> classAtIndent;
    std::map<std::size_t, OpenArray> arrayAtIndent;
    // Ends the arrays at this indent or deeper. Each must have had all its elements matched by
    // then, which catches an array that the reader filled with more elements than the description
    // lists.
    auto closeArraysFrom = [&arrayAtIndent](std::size_t indent) {
        for (auto it = arrayAtIndent.lower_bound(indent); it != arrayAtIndent.end();) {
            EXPECT_EQ(it->second.next, it->second.array->elements.size()) << "array elements";
            it = arrayAtIndent.erase(it);
        }
    };

    std::string line;
    std::smatch m;
    std::smatch r;
    while (std::getline(description, line)) {
        if (line.empty()) {
            continue;
        }
        SCOPED_TRACE(name + ": " + line);
        if (std::regex_match(line, m, CONSUMED)) {
            // Two numbers are compared: the bytes the reader used up to the end of the stream, and
            // the size of the file. They may differ when a file has bytes after its payload.
            EXPECT_EQ(doc.BytesRead(), std::stoul(m[1]));
            EXPECT_EQ(bytes.size(), std::stoul(m[2]));
            ++checks;
            continue;
        }
        // Lines without a hexadecimal offset must be members; anything else stops the walk, so
        // that a change in the description's format cannot be skipped unnoticed.
        if (!std::regex_match(line, m, RECORD)) {
            ASSERT_TRUE(std::regex_match(line, m, MEMBER)) << "unread description line";
            // Members are indented four spaces more than their class record, so a member at indent
            // 6 belongs to the class at indent 2. With fewer than four spaces the key wraps to a
            // huge number and the lookup fails at the assertion.
            const auto owner = classAtIndent.find(m[1].length() - 4);
            ASSERT_NE(owner, classAtIndent.end());
            ExpectDecoded(doc, owner->second->GetMember(m[2].str()), m[3]);
            ++checks;
            continue;
        }
        const std::size_t indent = m[1].length();
        const std::string kind = m[2];
        const std::string rest = m[3];
        // Must run before the record is handled: a record at the same indent as an open array is
        // its sibling, so that array is complete. An array at a smaller indent stays open, as this
        // record may be one of its elements.
        closeArraysFrom(indent);

        const Value* record = nullptr;  // the object this record defines or refers to
        if ((kind == "ClassWithMembersAndTypes" || kind == "SystemClassWithMembersAndTypes") &&
            std::regex_match(rest, r, CLASS)) {
            record = doc.FindObject(std::stoi(r[1]));
            EXPECT_EQ(record->AsObject()->Name(), r[2].str());
        } else if (kind == "ClassWithId" && std::regex_match(rest, r, CLASS_WITH_ID)) {
            record = doc.FindObject(std::stoi(r[1]));
            EXPECT_EQ(record->AsObject()->Name(), r[2].str());
        } else if (kind == "BinaryObjectString" && std::regex_match(rest, r, STRING)) {
            record = doc.FindObject(std::stoi(r[1]));
            EXPECT_EQ(*record->AsString(), r[2].str());
        } else if (kind == "BinaryArray" && std::regex_match(rest, r, BINARY_ARRAY)) {
            record = doc.FindObject(std::stoi(r[1]));
            std::vector<std::int32_t> lengths;
            std::stringstream list(r[2].str());
            for (std::string part; std::getline(list, part, ',');) {
                lengths.push_back(std::stoi(part));
            }
            EXPECT_EQ(record->AsArray()->lengths, lengths);
        } else if (kind.starts_with("ArraySingle") && std::regex_match(rest, r, SINGLE_ARRAY)) {
            record = doc.FindObject(std::stoi(r[1]));
            EXPECT_EQ(record->AsArray()->elements.size(), std::stoul(r[2]));
        } else if (kind == "MemberReference") {
            // Only the id at the start matters. The record then points to the referenced object,
            // so that a reference used as an array element is checked for identity like a
            // definition.
            std::regex_search(rest, r, FIRST_NUMBER);
            record = doc.FindObject(std::stoi(r[1]));
        }
        if (kind == "ClassWithMembersAndTypes" || kind == "SystemClassWithMembersAndTypes" ||
            kind == "ClassWithId") {
            ASSERT_NE(record, nullptr);
            // Replaces an earlier class at the same indent, so member lines always go to the
            // latest one.
            classAtIndent[indent] = record->AsObject();
        }
        ++checks;

        // A record directly inside an array is its next element (or run of elements).
        const auto parent = indent >= 2 ? arrayAtIndent.find(indent - 2) : arrayAtIndent.end();
        // Elements stand two spaces deeper than their array: with the array at indent 2, a record
        // at indent 4 is an element. The guard on indent above keeps the subtraction from wrapping
        // for top-level records.
        if (parent != arrayAtIndent.end()) {
            OpenArray& open = parent->second;
            // One null-run record stands for several elements, so a run of 3 moves the index on by
            // three. The name prefix covers the variants of the record kind.
            const std::size_t count = kind.starts_with("ObjectNullMultiple") ? std::stoul(rest) : 1;
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_LT(open.next, open.array->elements.size());
                const Value& element = open.array->elements[open.next++];
                if (record != nullptr) {
                    EXPECT_TRUE(SameObject(element, *record)) << element.Describe();
                } else {
                    EXPECT_TRUE(element.IsNull()) << element.Describe();
                }
            }
        }
        // Only a definition opens an array. A reference to one lists no elements beneath it, so
        // opening it would make the closing check find zero matched elements.
        if (record != nullptr && record->AsArray() != nullptr && kind != "MemberReference") {
            arrayAtIndent[indent] = OpenArray{record->AsArray()};
        }
    }
    // Arrays still open when the description ends have no later record to close them, so their
    // element counts are checked here.
    closeArraysFrom(0);
}

}  // namespace

// ---- Real payloads ----

TEST(NrbfReader, ReadsFrameworkPayloadsAsTheirDescriptionsSay) {
    const std::vector<std::pair<std::string, int>> cases{
        // Enough checks that a description read wrongly cannot pass by checking nothing.
        {"tv_primitives", 16},
        {"tv_empty_string", 6},
        {"tv_string_array", 10},
        {"tv_game_data", 300},
    };
    for (const auto& [name, minChecks] : cases) {
        SCOPED_TRACE(name);
        int checks = 0;
        CheckAgainstDescription(name, checks);
        EXPECT_GE(checks, minChecks);
    }
}

// Besides values, this checks how objects are shared. The 10 by 10 array is stored flat as 100
// elements, and the comparisons of metadata, entities and names are made on pointers, so equal
// copies would fail.
TEST(NrbfReader, ResolvesForwardReferencesAndSharesStrings) {
    const Document doc = Document::Read(ReadFixture("tv_game_data.dat"));
    const Nrbf::ClassObject& root = doc.RootObject();
    const Nrbf::ClassObject& map = root.GetObject("map");  // defined after the root
    EXPECT_EQ(map.GetPrimitive<std::uint32_t>("width"), 10u);
    const Nrbf::ArrayObject* tiles = map.GetMember("tiles").AsArray();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->lengths, (std::vector<std::int32_t>{10, 10}));
    ASSERT_EQ(tiles->elements.size(), 100u);
    EXPECT_EQ(tiles->elements[9].AsObject()->GetPrimitive<std::int32_t>("tile_id"), 6);
    // Tiles reuse the first tile's class through ClassWithId records with negative ids.
    EXPECT_EQ(tiles->elements[0].AsObject()->metadata, tiles->elements[99].AsObject()->metadata);

    // A tile's entity and the list's first item are the same object, defined at the end.
    const Nrbf::ClassObject& tile = *tiles->elements[23].AsObject();
    // The list is reached through its backing array, which has at least one null slot after the
    // items in use.
    const Nrbf::ArrayObject* items = root.GetObject("entities").GetMember("_items").AsArray();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(&tile.GetObject("entity"), items->elements[0].AsObject());
    EXPECT_EQ(items->elements[0].AsObject()->id, 31);
    EXPECT_TRUE(items->elements[3].IsNull());
    // Both entities' names are the one string object.
    EXPECT_EQ(items->elements[0].AsObject()->GetStringOrNull("entityName"),
              items->elements[1].AsObject()->GetStringOrNull("entityName"));
}

TEST(NrbfReader, ReadsMonoRecordsOfTheEarlierVersion) {
    const Document game = Document::Read(ReadFixture("savegame.bin"));
    const Nrbf::ClassObject& save = game.RootObject();
    EXPECT_EQ(save.Name(), "SaveGameData");
    EXPECT_EQ(save.metadata->libraryName,
              "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(save.metadata->memberNames,
              (std::vector<std::string>{"soundEnabled", "lastLevelPlayed", "lastDifficulty",
                                        "enableHints", "penMode", "restartTime", "pencilSaved",
                                        "penSaved"}));
    EXPECT_TRUE(save.GetPrimitive<bool>("soundEnabled"));
    EXPECT_EQ(save.GetPrimitive<std::int32_t>("lastLevelPlayed"), 42);
    // An enumeration is an inline record with a negative id and its integer in value__.
    const Nrbf::ClassObject& diff = save.GetObject("lastDifficulty");
    EXPECT_EQ(diff.Name(), "PexiloDifficultyType");
    EXPECT_LT(diff.id, 0);
    EXPECT_EQ(diff.GetPrimitive<std::int32_t>("value__"), 3);
    EXPECT_EQ(save.GetPrimitive<float>("restartTime"), 2.5f);
    EXPECT_EQ(save.GetString("pencilSaved"), "pencil-grid");
    EXPECT_EQ(save.GetString("penSaved"), "pen-grid");

    const Document shared = Document::Read(ReadFixture("savegame_shared.bin"));
    EXPECT_EQ(shared.RootObject().GetPrimitive<float>("restartTime"), -0.125f);
    // GetString returns a reference, so comparing addresses proves that both members lead to one
    // string record; comparing text alone would also pass for two copies.
    EXPECT_EQ(&shared.RootObject().GetString("penSaved"),
              &shared.RootObject().GetString("pencilSaved"));

    const Document scores = Document::Read(ReadFixture("highscores.bin"));
    const Nrbf::ClassObject& data = scores.RootObject();
    EXPECT_EQ(data.Name(), "HighScores+SaveData");
    EXPECT_EQ(data.GetString("easyScores"), "10,20,30");
    // Both calls return pointers, so this checks for a shared string. The next check shows the
    // other use of this lookup: a null member gives nullptr instead of an error.
    EXPECT_EQ(data.GetStringOrNull("challengingScores"), data.GetStringOrNull("hardScores"));
    EXPECT_EQ(data.GetStringOrNull("extremeScores"), nullptr);

    // A nested value record and a second enumeration reusing the first one's class.
    const Document wrapper = Document::Read(ReadFixture("wrapper.bin"));
    const Nrbf::ClassObject& w = wrapper.RootObject();
    EXPECT_EQ(w.GetObject("scores").GetString("mediumScores"), "5");
    EXPECT_EQ(w.GetObject("a").GetPrimitive<std::int32_t>("value__"), 2);
    EXPECT_EQ(w.GetObject("b").GetPrimitive<std::int32_t>("value__"), 1);
    EXPECT_EQ(w.GetObject("a").metadata, w.GetObject("b").metadata);
    EXPECT_EQ(w.GetPrimitive<std::int32_t>("tail"), 7);
    // The end record must be the last byte of this file, which shows that the nested inline
    // records left the read position exactly right.
    EXPECT_EQ(wrapper.BytesRead(), ReadFixture("wrapper.bin").size());
}

// ---- Record kinds the payloads do not show ----

TEST(NrbfReader, ReadsUntypedClassesLibrariesInsideMembersAndArraysOfEveryShape) {
    {  // Members without types each hold a record; a library may precede any record.
        Stream s;
        s.Header().Library().Byte(3).Int(1).Str("U").Int(3).Str("a").Str("b").Str("c").Int(2);
        // With no declared types, each value brings its own record. The first 8 is the record kind
        // and the second the Int32 type code, followed by the value 5. The library record then
        // stands between two member values and must not be taken as the value of c.
        s.Raw({8, 8}).Int(5).String(2, "t").Library(3, "Other");
        s.Class(-4, "I", {INT_MEMBER}, 3).Int(9).End();
        const Document doc = Document::Read(s.bytes);
        const Nrbf::ClassObject& u = doc.RootObject();
        EXPECT_EQ(u.metadata->libraryName, "Lib");
        EXPECT_EQ(u.GetPrimitive<std::int32_t>("a"), 5);
        EXPECT_EQ(u.GetString("b"), "t");
        EXPECT_EQ(u.GetObject("c").metadata->libraryName, "Other");
        EXPECT_EQ(u.GetObject("c").GetPrimitive<std::int32_t>("n"), 9);
    }
    {  // Primitive arrays, UTF-8 chars among them.
        Stream s;
        // The length 3 counts characters, not bytes: the six bytes split into one, two and three
        // for A, U+00E9 and U+20AC. A reader that took one byte per element would stop too early.
        s.Header().Byte(15).Int(1).Int(3).Byte(3).Raw({'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}).End();
        const Document doc = Document::Read(s.bytes);
        const auto& chars = doc.Root().AsArray()->elements;
        ASSERT_EQ(chars.size(), 3u);
        EXPECT_EQ(*chars[0].As<char32_t>(), U'A');
        EXPECT_EQ(*chars[1].As<char32_t>(), U'\u00E9');
        EXPECT_EQ(*chars[2].As<char32_t>(), U'\u20AC');
    }
    {  // A single-dimension array with a lower bound, of Int16.
        Stream s;
        // Rank 1, length 2 and lower bound 5 come before the element type. The bound is only
        // recorded: elements are still indexed from 0. The bytes FE FF are read as 0xFFFE, which
        // is -2 as a signed 16-bit number.
        s.Header().Byte(7).Int(1).Byte(3).Int(1).Int(2).Int(5).Byte(0).Byte(7);
        s.Raw({0xFE, 0xFF, 0x02, 0x00}).End();
        const Document doc = Document::Read(s.bytes);
        const Nrbf::ArrayObject& a = *doc.Root().AsArray();
        EXPECT_EQ(a.lowerBounds, std::vector<std::int32_t>{5});
        EXPECT_EQ(*a.elements[0].As<std::int16_t>(), -2);
        EXPECT_EQ(*a.elements[1].As<std::int16_t>(), 2);
    }
    {  // Object arrays: boxed primitives, a run of nulls, strings; an empty rectangular array.
        Stream s;
        // Five elements come from three records: the boxed float 0x3FC00000, which is 1.5, a run
        // of three nulls, and a nested array with lengths 0 and 4, so no elements. Only the two
        // arrays count as objects of the document.
        s.Header().Byte(16).Int(1).Int(5).Raw({8, 11}).Raw({0, 0, 0xC0, 0x3F});
        s.Raw({13, 3}).Byte(7).Int(2).Byte(2).Int(2).Int(0).Int(4).Byte(1).End();
        const Document doc = Document::Read(s.bytes);
        const auto& e = doc.Root().AsArray()->elements;
        ASSERT_EQ(e.size(), 5u);
        EXPECT_EQ(*e[0].As<float>(), 1.5f);
        EXPECT_TRUE(e[1].IsNull() && e[2].IsNull() && e[3].IsNull());
        EXPECT_TRUE(e[4].AsArray()->elements.empty());
        EXPECT_EQ(doc.ObjectCount(), 2u);
    }
}

// Object 1 refers forward to object 2, which is defined later with the class of object 1 and
// refers back. Links therefore cannot all be resolved while a record is being read, and a reader
// that followed them recursively would not finish.
TEST(NrbfReader, ObjectsMayReferToEachOtherInCircles) {
    Stream s;
    s.Header()
        .Library()
        .Class(1, "C", {OBJECT_MEMBER, STRING_MEMBER})
        .Byte(9)
        .Int(2)
        .Byte(9)
        .Int(1);
    s.Byte(1).Int(2).Int(1).Byte(9).Int(1).Byte(10).End();
    const Document doc = Document::Read(s.bytes);
    const Nrbf::ClassObject& a = doc.RootObject();
    const Nrbf::ClassObject& b = a.GetObject("o");
    EXPECT_EQ(&b.GetObject("o"), &a);
    // A member that should hold text but refers back to its own object is an error to read.
    try {
        a.GetString("s");
        ADD_FAILURE() << "read";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "C.s holds an object of class C, not a string");
    }
}

TEST(NrbfReader, LookupsSayWhatIsMissingOrOfAnotherKind) {
    Stream s = Simple();
    const Document doc = Document::Read(s.End().bytes);
    const Nrbf::ClassObject& c = doc.RootObject();
    // FindMember reports a missing name with nullptr, while the Get functions in the table below
    // throw for the same name.
    EXPECT_EQ(c.FindMember("zz"), nullptr);
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[&c] { c.GetMember("zz"); }, "C has no member zz"},
        {[&c] { c.GetPrimitive<float>("n"); }, "C.n holds Int32, not Single"},
        {[&c] { c.GetString("n"); }, "C.n holds Int32, not a string"},
        {[&c] { c.GetObject("s"); }, "C.s holds a string, not an object"},
    };
    for (const auto& [lookup, message] : cases) {
        try {
            lookup();
            ADD_FAILURE() << message;
        } catch (const FormatError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    Stream strings;
    // Here the root is an array of strings with a single null element, so there is no class object
    // to return and the typed access must throw.
    strings.Header().Byte(17).Int(1).Int(1).Byte(10).End();
    EXPECT_THROW(Document::Read(strings.bytes).RootObject(), FormatError);
}

// ---- Damaged input ----

TEST(NrbfReader, EveryTruncationOfARealPayloadIsAFormatError) {
    for (const char* name :
         {"savegame.bin", "savegame_shared.bin", "highscores.bin", "wrapper.bin",
          "tv_primitives.dat", "tv_empty_string.dat", "tv_string_array.dat", "tv_game_data.dat"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadFixture(name);
        // Cuts are made only inside the payload. Removing bytes that follow the end record would
        // leave a complete stream, which reads without error. The loop starts at 0, so empty input
        // is covered, and it ends one byte short of the payload.
        const std::size_t payload = Document::Read(bytes).BytesRead();
        for (std::size_t size = 0; size < payload; ++size) {
            EXPECT_THROW(Document::Read(std::span(bytes.data(), size)), FormatError) << size;
        }
    }
}

// Each case breaks one rule of the format and checks how the error text begins, leaving out
// details such as the byte position unless the case names them. Several declare huge sizes in a
// few bytes, which must be refused by comparison with the input and not by trying to allocate.
TEST(NrbfReader, DamagedStreamsGiveAClearError) {
    struct Case {
        const char* what;
        Stream stream;
        std::string message;  // the start of the error's text
    };
    auto simple = [] { return Simple(); };
    // Builds a root plus depth further records, each the value of member o in the one before. Ids
    // run -2, -3 and so on, so none repeats. The innermost o is null. The return type is deduced
    // as a value, so the local stream is copied out and not referred to.
    auto nested = [](int depth) {
        Stream s;
        s.Header().Library().Class(1, "N", {OBJECT_MEMBER});
        for (int k = 1; k <= depth; ++k) {
            s.Byte(1).Int(-k - 1).Int(1);  // ClassWithId reusing N
        }
        return s.Byte(10).End();
    };
    std::vector<Case> cases;
    // The chained calls return a reference to a temporary, which is copied into the Case before
    // the statement ends. Keeping the reference itself would leave it dangling.
    cases.push_back({"empty", Stream{}, "not a binary object stream"});
    cases.push_back({"no header", Stream{}.Byte(12), "not a binary object stream"});
    cases.push_back({"version", Stream{}.Byte(0).Int(1).Int(-1).Int(2).Int(0),
                     "unsupported format version 2.0"});
    cases.push_back({"no end", simple(), "the stream ends before its MessageEnd record"});
    cases.push_back({"unknown kind", simple().Byte(99), "unknown record kind 99 (at byte 59)"});
    cases.push_back({"method call", simple().Byte(21), "MethodCall cannot stand at the top level"});
    cases.push_back({"null at top", simple().Byte(10), "ObjectNull cannot stand at the top level"});
    // Four FF bytes give 28 one bits and the final 7 adds three more, which makes 2^31 - 1, the
    // largest length allowed. The next case keeps the continuation bit set through a fifth byte,
    // so its sixth byte would add a bit at position 35.
    cases.push_back({"huge string",
                     Stream{}.Header().Byte(6).Int(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 7}),
                     "truncated stream: a string needs 2147483647 bytes"});
    cases.push_back({"long length",
                     Stream{}.Header().Byte(6).Int(1).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 1}),
                     "a string length beyond 2^31 - 1"});
    cases.push_back({"negative member count", Stream{}.Header().Byte(4).Int(1).Str("C").Int(-1),
                     "member count is negative"});
    cases.push_back({"huge member count", Stream{}.Header().Byte(4).Int(1).Str("C").Int(1 << 30),
                     "member count 1073741824 exceeds"});
    // The 1000 values would need 8000 bytes while 4 remain, so the check can be made before any
    // element is read.
    cases.push_back({"huge primitive array",
                     Stream{}.Header().Byte(15).Int(1).Int(1000).Byte(9).Int(0),
                     "array of 1000 Int64 values exceeds the 4 bytes left"});
    // A run of nulls takes five bytes whatever its count, so the bytes left do not bound the
    // number of elements. A separate limit on values is needed to refuse two billion of them.
    cases.push_back({"null run as values",
                     Stream{}.Header().Byte(16).Int(1).Int(2000000000).Byte(14).Int(2000000000),
                     "more values than a stream of"});
    // Each length fits in 32 bits, but their product is 2^32, which would wrap to 0 in 32-bit
    // arithmetic and make the array look empty.
    cases.push_back(
        {"huge rectangle",
         Stream{}.Header().Byte(7).Int(1).Byte(2).Int(2).Int(1 << 16).Int(1 << 16).Byte(0).Byte(8),
         "more values than a stream of"});
    cases.push_back(
        {"rank", Stream{}.Header().Byte(7).Int(1).Byte(2).Int(0).Byte(0).Byte(8), "array rank 0"});
    cases.push_back({"primitive type", Stream{}.Header().Byte(15).Int(1).Int(1).Byte(18),
                     "unknown primitive type 18"});
    cases.push_back({"member type", Stream{}.Header().Library().Class(1, "C", {{"m", 9, {}}}),
                     "unknown member type 9"});
    cases.push_back(
        {"dangling reference",
         Stream{}.Header().Library().Class(1, "C", {STRING_MEMBER}).Byte(9).Int(9).End(),
         "a member refers to object 9, which the stream does not hold"});
    cases.push_back({"missing root",
                     Stream{}.Header(5).Library().Class(1, "C", {INT_MEMBER}).Int(1).End(),
                     "the root object 5 is not in the stream"});
    cases.push_back({"unknown metadata", Stream{}.Header().Byte(1).Int(1).Int(42),
                     "ClassWithId 1 reuses the class of object 42"});
    cases.push_back(
        {"unknown library", Stream{}.Header().Class(1, "C", {}, 7), "class C names library 7"});
    cases.push_back({"duplicate id", simple().String(3, "again").End(), "object 3 defined twice"});
    // Kind 13 holds its count in one byte and kind 14 in four. Here a run of 2 meets a class with
    // one member.
    cases.push_back({"null run too long",
                     Stream{}.Header().Library().Class(1, "C", {STRING_MEMBER}).Raw({13, 2}).End(),
                     "a run of nulls is longer than the values left"});
    cases.push_back({"empty null run",
                     Stream{}.Header().Library().Class(1, "C", {STRING_MEMBER}).Raw({13, 0}).End(),
                     "a run of 0 nulls"});
    // The run of 2 fills s and then reaches n, whose value is a bare integer without a record of
    // its own and so cannot be null.
    cases.push_back(
        {"nulls over a primitive",
         Stream{}.Header().Library().Class(1, "C", {STRING_MEMBER, INT_MEMBER}).Byte(14).Int(2),
         "a run of nulls covers a primitive member"});
    cases.push_back({"end as a value",
                     Stream{}.Header().Library().Class(1, "C", {STRING_MEMBER}).End(),
                     "MessageEnd where a value was expected"});
    // C3 starts a two-byte sequence, but 41 is not a continuation byte, which would lie between 80
    // and BF.
    cases.push_back({"bad char",
                     Stream{}.Header().Byte(15).Int(1).Int(1).Byte(3).Byte(0xC3).Byte(0x41),
                     "a Char that is not UTF-8"});
    cases.push_back({"too deep", nested(Document::MAX_DEPTH + 1), "records nested deeper than 64"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Document::Read(c.stream.bytes);
            ADD_FAILURE() << "read";
        } catch (const FormatError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
    }
    // The other side of the limit: 64 records below the root still read, while the last case
    // above, with 65, is refused.
    EXPECT_NO_THROW(Document::Read(nested(Document::MAX_DEPTH).bytes));
}
