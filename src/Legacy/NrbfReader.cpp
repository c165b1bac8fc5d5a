/*
 * Turns the bytes of a serialized object stream into a Document of linked values. Document::Read
 * creates the Storage and runs a Parser over it, which reads the records in one forward pass,
 * keeps each object in a deque and indexes it by id. A reference may name an object that comes
 * later, so it stays a placeholder until the last record is read; only then are references patched
 * and the root looked up. Values hold plain pointers into the Storage, so they are usable only
 * while the Document that owns it lives. Malformed input ends in a FormatError.
 */
#include "Legacy/NrbfReader.h"

#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

namespace Nrbf {

namespace {

// The value whose bits are those of `bits` (std::bit_cast, which older libc++ lacks).
template <class To, class From>
To BitsAs(From bits) {
    // The copy below takes sizeof value bytes from bits, so a smaller source type would be read
    // past its end.
    static_assert(sizeof(To) == sizeof(From));
    To value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// These numbers are the bytes found in the stream and also the indexes into RECORD_NAMES, so they
// cannot be renumbered.
enum RecordType : std::uint8_t {
    SERIALIZED_STREAM_HEADER = 0,
    CLASS_WITH_ID = 1,
    SYSTEM_CLASS_WITH_MEMBERS = 2,
    CLASS_WITH_MEMBERS = 3,
    SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES = 4,
    CLASS_WITH_MEMBERS_AND_TYPES = 5,
    BINARY_OBJECT_STRING = 6,
    BINARY_ARRAY = 7,
    MEMBER_PRIMITIVE_TYPED = 8,
    MEMBER_REFERENCE = 9,
    OBJECT_NULL = 10,
    MESSAGE_END = 11,
    BINARY_LIBRARY = 12,
    OBJECT_NULL_MULTIPLE_256 = 13,
    OBJECT_NULL_MULTIPLE = 14,
    ARRAY_SINGLE_PRIMITIVE = 15,
    ARRAY_SINGLE_OBJECT = 16,
    ARRAY_SINGLE_STRING = 17,
};

// Indexed by the record byte. The three empty names hold places 18 to 20, so that MethodCall stays
// at 21 and MethodReturn at 22.
constexpr std::array<std::string_view, 23> RECORD_NAMES{
    "SerializationHeader",
    "ClassWithId",
    "SystemClassWithMembers",
    "ClassWithMembers",
    "SystemClassWithMembersAndTypes",
    "ClassWithMembersAndTypes",
    "BinaryObjectString",
    "BinaryArray",
    "MemberPrimitiveTyped",
    "MemberReference",
    "ObjectNull",
    "MessageEnd",
    "BinaryLibrary",
    "ObjectNullMultiple256",
    "ObjectNullMultiple",
    "ArraySinglePrimitive",
    "ArraySingleObject",
    "ArraySingleString",
    "",
    "",
    "",
    "MethodCall",
    "MethodReturn",
};

// "ClassWithId ..." for a known kind, "unknown record kind 99" for another byte.
std::string Misplaced(std::uint8_t type, std::string_view where) {
    // The size test must come before the lookup. A byte such as 19 is within the table but has an
    // empty name, so it is reported as unknown too.
    if (type < RECORD_NAMES.size() && !RECORD_NAMES[type].empty()) {
        return std::string(RECORD_NAMES[type]) + " " + std::string(where);
    }
    return "unknown record kind " + std::to_string(type);
}

// True for the records that define an object with an id of its own. ReadObjectRecord relies on
// this test having passed, because it treats whatever is not a string or an array as a class.
bool IsObjectRecord(std::uint8_t type) {
    switch (type) {
        case CLASS_WITH_ID:
        case SYSTEM_CLASS_WITH_MEMBERS:
        case CLASS_WITH_MEMBERS:
        case SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES:
        case CLASS_WITH_MEMBERS_AND_TYPES:
        case BINARY_OBJECT_STRING:
        case BINARY_ARRAY:
        case ARRAY_SINGLE_PRIMITIVE:
        case ARRAY_SINGLE_OBJECT:
        case ARRAY_SINGLE_STRING:
            return true;
        default:
            return false;
    }
}

// Types in the order of the PrimitiveValue variant's alternatives.
constexpr std::array<PrimitiveType, std::variant_size_v<PrimitiveValue>> VARIANT_TYPES{
    PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::Char,     PrimitiveType::Decimal,
    PrimitiveType::Double,  PrimitiveType::Int16,  PrimitiveType::Int32,    PrimitiveType::Int64,
    PrimitiveType::SByte,   PrimitiveType::Single, PrimitiveType::TimeSpan, PrimitiveType::DateTime,
    PrimitiveType::UInt16,  PrimitiveType::UInt32, PrimitiveType::UInt64};

// Guards the cast to PrimitiveType in ReadPrimitiveTypeCode: 0, 4 and everything above 16 are
// refused.
bool IsPrimitiveTypeCode(std::uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

// Fewest bytes a value of the type takes in the stream.
std::size_t MinWidth(PrimitiveType type) {
    // ReadArray divides the bytes left by this width, so it must not exceed what a value can
    // really take, or valid arrays would be refused. Char and Decimal vary in length and count as
    // one byte: an ASCII character, or the length byte of an empty text.
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 1;
    }
}

}  // namespace

PrimitiveType TypeOf(const PrimitiveValue& primitive) {
    // Works only while VARIANT_TYPES lists the types in the variant's own order; a new alternative
    // needs its entry at the same position.
    return VARIANT_TYPES[primitive.index()];
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
    }
    return "unknown primitive";
}

// ---- Values and objects ----

Value::Kind Value::GetKind() const {
    // The numbers are positions in the data_ variant, so reordering its alternatives would change
    // the kinds. Whatever is outside 1 to 4, including a Reference not yet resolved, counts as
    // null.
    switch (data_.index()) {
        case 1:
            return Kind::Primitive;
        case 2:
            return Kind::String;
        case 3:
            return Kind::Object;
        case 4:
            return Kind::Array;
        default:
            return Kind::Null;
    }
}

const std::string* Value::AsString() const {
    // The variant's alternative is itself a pointer, so get_if yields a pointer to a pointer.
    // Another kind gives nullptr rather than an exception.
    const auto* p = std::get_if<const std::string*>(&data_);
    return p != nullptr ? *p : nullptr;
}

const ClassObject* Value::AsObject() const {
    const auto* p = std::get_if<const ClassObject*>(&data_);
    return p != nullptr ? *p : nullptr;
}

const ArrayObject* Value::AsArray() const {
    const auto* p = std::get_if<const ArrayObject*>(&data_);
    return p != nullptr ? *p : nullptr;
}

// Supplies the wording for error messages, so a primitive gives its type name and an object its
// class name, as in "an object of class Save".
std::string Value::Describe() const {
    switch (GetKind()) {
        case Kind::Primitive:
            return std::string(PrimitiveTypeName(TypeOf(*AsPrimitive())));
        case Kind::String:
            return "a string";
        case Kind::Object:
            return "an object of class " + AsObject()->Name();
        case Kind::Array:
            return "an array";
        case Kind::Null:
            break;
    }
    return "null";
}

// Names come from the metadata, which objects of one class share, and values from this object; the
// same index joins them. If a name occurs twice, the first wins. A missing member gives nullptr,
// while a member that holds null gives a pointer to a null Value.
const Value* ClassObject::FindMember(std::string_view name) const {
    const std::vector<std::string>& names = metadata->memberNames;
    for (std::size_t i = 0; i < names.size() && i < members.size(); ++i) {
        if (names[i] == name) {
            return &members[i];
        }
    }
    return nullptr;
}

const Value& ClassObject::GetMember(std::string_view name) const {
    if (const Value* value = FindMember(name)) {
        return *value;
    }
    throw FormatError(Name() + " has no member " + std::string(name));
}

// Leaves by throwing, which is why the getters can end with a call to it and no return. For a
// class Save whose level is an Int32, asking for a string gives "Save.level holds Int32, not a
// string".
void ClassObject::ThrowKind(std::string_view name, std::string_view expected,
                            const Value& actual) const {
    throw FormatError(Name() + "." + std::string(name) + " holds " + actual.Describe() + ", not " +
                      std::string(expected));
}

// A null member is an error here; GetStringOrNull is the getter that accepts one.
const std::string& ClassObject::GetString(std::string_view name) const {
    const Value& value = GetMember(name);
    if (const std::string* text = value.AsString()) {
        return *text;
    }
    ThrowKind(name, "a string", value);
}

// A nullptr result means the member exists and is null. A member that is absent still throws,
// through GetMember.
const std::string* ClassObject::GetStringOrNull(std::string_view name) const {
    const Value& value = GetMember(name);
    if (value.IsNull()) {
        return nullptr;
    }
    if (const std::string* text = value.AsString()) {
        return text;
    }
    ThrowKind(name, "a string or null", value);
}

const ClassObject& ClassObject::GetObject(std::string_view name) const {
    const Value& value = GetMember(name);
    if (const ClassObject* object = value.AsObject()) {
        return *object;
    }
    ThrowKind(name, "an object", value);
}

// ---- The document ----

struct Document::Storage {
    // Deques, so that values may point at objects while more are added.
    std::deque<ClassObject> classes;
    std::deque<ArrayObject> arrays;
    // Text of the string records; a Value of kind String points at an entry here, so records that
    // refer to one string share it.
    std::deque<std::string> strings;
    // Strings, classes and arrays share this one id space. The entries hold pointers into the
    // deques above, not the objects themselves.
    std::unordered_map<std::int32_t, Value> objects;
    Value root;
    std::size_t bytesRead = 0;
};

// The constructor, moves and destructor are defined here, where Storage is a complete type, as
// unique_ptr needs to delete it. A move passes on the pointer and leaves the Storage in place, so
// values taken earlier stay valid, but the moved-from Document has no Storage and must not be
// queried.
Document::Document(std::unique_ptr<Storage> storage) : storage_(std::move(storage)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

const Value& Document::Root() const {
    return storage_->root;
}

// A root that is null, a string or an array is legal in the stream but throws here; Root() returns
// it as it is.
const ClassObject& Document::RootObject() const {
    if (const ClassObject* object = storage_->root.AsObject()) {
        return *object;
    }
    throw FormatError("the root is " + storage_->root.Describe() + ", not an object");
}

// Counts up to and including the MessageEnd record. Bytes after it are neither read nor refused,
// so a caller can compare this with the input size.
std::size_t Document::BytesRead() const {
    return storage_->bytesRead;
}

// The pointer leads to the map's own entry and lives as long as the Document's storage. An unknown
// id gives nullptr.
const Value* Document::FindObject(std::int32_t id) const {
    const auto found = storage_->objects.find(id);
    return found != storage_->objects.end() ? &found->second : nullptr;
}

std::size_t Document::ObjectCount() const {
    return storage_->objects.size();
}

// ---- The parser ----

namespace Detail {

// Serves one pass over one stream: the position, the budget and the tables are not reset, so each
// Document gets a new Parser. Methods consume bytes in exactly the order in which the stream holds
// them, so swapping two reads would misread everything after them.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, Document::Storage& storage)
        : in_(bytes),
          storage_(storage),
          // Runs of nulls make few bytes into many values; this bounds the memory a stream
          // can ask for by its size.
          valueBudget_(4096 + 8 * bytes.size()) {}

    void ReadStream() {
        // The empty test comes first so that empty input gets this message and not the truncation
        // error from U8.
        if (in_.empty() || U8() != SERIALIZED_STREAM_HEADER) {
            Fail("not a binary object stream: no header record", 0);
        }
        // Only remembered here, since the root object is defined by a later record.
        const std::int32_t rootId = I32();
        I32();  // header id, unused
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) {
            Fail("unsupported format version " + std::to_string(major) + "." +
                 std::to_string(minor));
        }
        for (;;) {
            // Without this test, U8 would report a truncated number and hide that the end record
            // is missing.
            if (pos_ >= in_.size()) {
                Fail("the stream ends before its MessageEnd record");
            }
            // Kept before the record byte is read, so that an error points at the record and not
            // past it.
            const std::size_t start = pos_;
            const std::uint8_t type = U8();
            if (type == MESSAGE_END) {
                break;
            }
            if (type == BINARY_LIBRARY) {
                ReadLibrary();
            } else if (IsObjectRecord(type)) {
                ReadObjectRecord(type, 0);
            } else {
                Fail(Misplaced(type, "cannot stand at the top level"), start);
            }
        }
        // Here pos_ stands just after the MessageEnd byte.
        storage_.bytesRead = pos_;
        // Has to wait for the end of the loop, because a reference may name an object defined
        // after it.
        ResolveReferences();
        const auto root = objects_.find(rootId);
        if (root == objects_.end()) {
            Fail("the root object " + std::to_string(rootId) + " is not in the stream", pos_);
        }
        storage_.root = root->second;
    }

private:
    // A value record where a member or an element is expected; a run of nulls is a count.
    struct Item {
        // A single null and a run differ: one null is an empty value with nullRun 0, while a run
        // has nullRun above 0 and its value is ignored.
        Value value;
        std::int64_t nullRun = 0;
    };

    // ---- Bytes ----

    [[noreturn]] void Fail(const std::string& what) const { Fail(what, pos_); }
    [[noreturn]] static void Fail(const std::string& what, std::size_t at) {
        throw FormatError(what + " (at byte " + std::to_string(at) + ")");
    }

    // Cannot wrap below zero, because pos_ moves forward only after Need has confirmed the bytes
    // are there.
    std::size_t Remaining() const { return in_.size() - pos_; }

    void Need(std::size_t count, const char* what) const {
        // Compares with what is left instead of adding count to pos_, a sum that could overflow.
        if (count > Remaining()) {
            Fail(std::string("truncated stream: ") + what + " needs " + std::to_string(count) +
                 " bytes, " + std::to_string(Remaining()) + " left");
        }
    }

    // Builds the number from its lowest byte up, so the result does not depend on the machine's
    // byte order. The bytes 2C 01 give 0x2C + (0x01 << 8) = 300. The width must not exceed 8.
    std::uint64_t Unsigned(std::size_t width) {
        Need(width, "a number");
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
        }
        pos_ += width;
        return value;
    }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::int32_t I32() {
        // Narrowing to 32 unsigned bits first keeps the sign bit in place: FF FF FF FF becomes -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unsigned(4)));
    }

    // A count that is not negative and whose items, each at least minBytesEach long, fit in
    // what is left of the stream.
    std::int32_t Count(const char* what, std::size_t minBytesEach) {
        // Remembered so that both errors name the byte where the count begins.
        const std::size_t at = pos_;
        const std::int32_t count = I32();
        if (count < 0) {
            Fail(std::string(what) + " is negative: " + std::to_string(count), at);
        }
        // The product is taken in 64 bits so that it cannot overflow. Callers that pass 0 bytes
        // each switch this test off and rely on the value budget instead.
        if (static_cast<std::uint64_t>(count) * minBytesEach > Remaining()) {
            Fail(std::string(what) + " " + std::to_string(count) + " exceeds the " +
                     std::to_string(Remaining()) + " bytes left",
                 at);
        }
        return count;
    }

    std::string LengthPrefixedString() {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        // Seven bits a byte, low bits first, at most five bytes.
        for (int i = 0;; ++i) {
            const std::uint8_t byte = U8();
            // The fifth byte supplies bits 28 to 30, so it may be at most 7. That also rules out
            // its continuation bit, which ends the loop at five bytes.
            if (i == 4 && byte > 0x07) {
                Fail("a string length beyond 2^31 - 1", at);
            }
            // For AC 02, the first byte gives 0x2C = 44 and asks for more, and the second adds 2
            // << 7 = 256, which makes a length of 300.
            length |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        // Checked before the string is built, so a false length cannot cause a large allocation.
        Need(length, "a string");
        std::string text(reinterpret_cast<const char*>(in_.data() + pos_), length);
        pos_ += length;
        return text;
    }

    // Charges one unit for each class member or array element. It must run before the vector is
    // sized, since it is what limits the allocation.
    void Spend(std::uint64_t values) {
        // Testing before subtracting keeps the budget from wrapping round to a huge number.
        if (values > valueBudget_) {
            Fail("more values than a stream of " + std::to_string(in_.size()) + " bytes can hold");
        }
        valueBudget_ -= static_cast<std::size_t>(values);
    }

    // ---- Primitives and types ----

    PrimitiveType ReadPrimitiveTypeCode() {
        const std::size_t at = pos_;
        const std::uint8_t code = U8();
        if (!IsPrimitiveTypeCode(code)) {
            Fail("unknown primitive type " + std::to_string(code), at);
        }
        return static_cast<PrimitiveType>(code);
    }

    // Decodes one character of one to four bytes, where the lead byte tells how many follow. C3 A9
    // keeps 3 from the lead, then (3 << 6) | 0x29 = 0xE9. Lead bytes 80 to C1 and F5 upwards are
    // refused.
    char32_t Utf8Char() {
        const std::size_t at = pos_;
        const std::uint8_t lead = U8();
        int more = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            return lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code = lead & 0x07;
        } else {
            Fail("a Char that is not UTF-8", at);
        }
        for (int i = 0; i < more; ++i) {
            const std::uint8_t next = U8();
            // A following byte must have 10 as its top two bits; the other six are the part added
            // to the code.
            if ((next & 0xC0) != 0x80) {
                Fail("a Char that is not UTF-8", at);
            }
            code = (code << 6) | (next & 0x3F);
        }
        return code;
    }

    // The type of each returned expression selects the variant's alternative, and TypeOf later
    // reads the type back from it. Dropping the cast for Int64, for example, would store the value
    // as a UInt64.
    PrimitiveValue ReadPrimitive(PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Boolean:
                return U8() != 0;
            case PrimitiveType::Byte:
                return U8();
            case PrimitiveType::Char:
                return Utf8Char();
            case PrimitiveType::Decimal:
                // The stream carries a Decimal as text, and it is kept as text, with no conversion
                // or check of its digits.
                return Decimal{LengthPrefixedString()};
            case PrimitiveType::Double:
                return BitsAs<double>(Unsigned(8));
            case PrimitiveType::Int16:
                return static_cast<std::int16_t>(static_cast<std::uint16_t>(Unsigned(2)));
            case PrimitiveType::Int32:
                return I32();
            case PrimitiveType::Int64:
                return static_cast<std::int64_t>(Unsigned(8));
            case PrimitiveType::SByte:
                return static_cast<std::int8_t>(U8());
            case PrimitiveType::Single:
                return BitsAs<float>(static_cast<std::uint32_t>(Unsigned(4)));
            case PrimitiveType::TimeSpan:
                return TimeSpan{static_cast<std::int64_t>(Unsigned(8))};
            case PrimitiveType::DateTime:
                // The 64 bits are stored just as read, without being split or interpreted.
                return DateTime{Unsigned(8)};
            case PrimitiveType::UInt16:
                return static_cast<std::uint16_t>(Unsigned(2));
            case PrimitiveType::UInt32:
                return static_cast<std::uint32_t>(Unsigned(4));
            case PrimitiveType::UInt64:
                return Unsigned(8);
        }
        Fail("unknown primitive type");
    }

    BinaryType ReadBinaryTypeCode() {
        const std::size_t at = pos_;
        const std::uint8_t code = U8();
        // Checked before the cast, so no code above PrimitiveArray gets into a MemberType.
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail("unknown member type " + std::to_string(code), at);
        }
        return static_cast<BinaryType>(code);
    }

    // Reads the extra data that only these four member types have. The others must consume
    // nothing, or the reads after them would be out of step.
    void ReadAdditionalInfo(MemberType& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                type.primitiveType = ReadPrimitiveTypeCode();
                break;
            case BinaryType::SystemClass:
                type.className = LengthPrefixedString();
                break;
            case BinaryType::Class:
                type.className = LengthPrefixedString();
                type.libraryId = I32();
                break;
            default:
                break;
        }
    }

    // ---- Records ----

    void ReadLibrary() {
        const std::size_t at = pos_;
        const std::int32_t id = I32();
        std::string name = LengthPrefixedString();
        // emplace leaves an existing entry alone and reports false, which is how a repeated id is
        // noticed.
        if (!libraries_.emplace(id, std::move(name)).second) {
            Fail("library " + std::to_string(id) + " defined twice", at);
        }
    }

    // Makes an object known by its id. Strings, classes and arrays all pass through here, so an id
    // can be used once across all three.
    void Register(std::int32_t id, const Value& value, std::size_t at) {
        if (!objects_.emplace(id, value).second) {
            Fail("object " + std::to_string(id) + " defined twice", at);
        }
    }

    // Reads one record in a member or element position. It loops because library records may stand
    // before the value; they are stored and skipped.
    Item ReadValueRecord(int depth) {
        for (;;) {
            const std::size_t start = pos_;
            const std::uint8_t type = U8();
            Item item;
            switch (type) {
                case BINARY_LIBRARY:
                    ReadLibrary();
                    // Goes on with the surrounding loop, not the switch, to read the record after
                    // the library.
                    continue;
                case OBJECT_NULL:
                    return item;
                case OBJECT_NULL_MULTIPLE_256:
                    item.nullRun = U8();
                    break;
                case OBJECT_NULL_MULTIPLE:
                    item.nullRun = I32();
                    break;
                case MEMBER_REFERENCE:
                    // Only a placeholder with the target's id. ReadSlots notes the slot it lands
                    // in, and ResolveReferences fills that slot later.
                    item.value.data_ = Value::Reference{I32()};
                    return item;
                case MEMBER_PRIMITIVE_TYPED:
                    item.value.data_ = ReadPrimitive(ReadPrimitiveTypeCode());
                    return item;
                default:
                    if (!IsObjectRecord(type)) {
                        Fail(Misplaced(type, "where a value was expected"), start);
                    }
                    // Nested objects are read by recursion through ReadObjectRecord and ReadSlots,
                    // so this limit bounds the call stack. Top-level records have depth 0 and each
                    // level adds one.
                    if (depth > Document::MAX_DEPTH) {
                        Fail("records nested deeper than " + std::to_string(Document::MAX_DEPTH),
                             start);
                    }
                    item.value = ReadObjectRecord(type, depth);
                    return item;
            }
            // A run of 0 must be refused, because ReadSlots would take nullRun 0 for a single
            // value; the signed 32-bit count can also be negative.
            if (item.nullRun <= 0) {
                Fail("a run of " + std::to_string(item.nullRun) + " nulls", start);
            }
            return item;
        }
    }

    // Fills slots in order. typeOf(i) is the declared type of slot i, or nullptr when the
    // stream declares none (every slot then holds a record).
    template <class TypeOf>
    void ReadSlots(std::vector<Value>& slots, TypeOf typeOf, int depth) {
        // Nulls from the last run that still have slots to cover. With five slots and a run of 3
        // read at slot 1, this becomes 2, slots 2 and 3 are passed over, and slot 4 reads the next
        // record.
        std::int64_t pendingNulls = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const MemberType* type = typeOf(i);
            if (type != nullptr && type->binaryType == BinaryType::Primitive) {
                // A declared primitive has no record byte, just its bare value, so a run of nulls
                // cannot stand in for it.
                if (pendingNulls > 0) {
                    Fail("a run of nulls covers a primitive member");
                }
                slots[i].data_ = ReadPrimitive(type->primitiveType);
                continue;
            }
            if (pendingNulls > 0) {
                --pendingNulls;
                // Nothing is written, since the slots were created as null values.
                continue;
            }
            Item item = ReadValueRecord(depth);
            if (item.nullRun > 0) {
                pendingNulls = item.nullRun - 1;
                continue;
            }
            // The value has to be in its slot before the address is noted. That address stays good
            // because the vector got its full size beforehand and does not grow.
            slots[i] = std::move(item.value);
            if (std::holds_alternative<Value::Reference>(slots[i].data_)) {
                pendingReferences_.push_back(&slots[i]);
            }
        }
        // A run must end within the object or array in which it began; it does not carry over to
        // the next one.
        if (pendingNulls > 0) {
            Fail("a run of nulls is longer than the values left");
        }
    }

    Value ReadObjectRecord(std::uint8_t type, int depth) {
        // The record byte has already been read, so its position is one back.
        const std::size_t start = pos_ - 1;
        switch (type) {
            case BINARY_OBJECT_STRING: {
                const std::int32_t id = I32();
                // The reference stays valid when more strings are added, because appending to a
                // deque does not move its elements.
                const std::string& text = storage_.strings.emplace_back(LengthPrefixedString());
                Value value;
                value.data_ = &text;
                Register(id, value, start);
                return value;
            }
            case BINARY_ARRAY:
            case ARRAY_SINGLE_PRIMITIVE:
            case ARRAY_SINGLE_OBJECT:
            case ARRAY_SINGLE_STRING:
                return ReadArray(type, depth, start);
            default:
                return ReadClass(type, depth, start);
        }
    }

    // Reads a full class description and hands the object's id back through the parameter. When
    // the record carries no member types, memberTypes stays empty, and ReadClass then expects a
    // record for every member.
    std::shared_ptr<const ClassMetadata> ReadClassInfo(std::uint8_t type, std::int32_t& id) {
        auto metadata = std::make_shared<ClassMetadata>();
        id = I32();
        metadata->name = LengthPrefixedString();
        // Each name takes at least its length byte, so a count above the bytes left is refused
        // before space is reserved.
        const std::int32_t count = Count("member count", 1);
        metadata->memberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            metadata->memberNames.push_back(LengthPrefixedString());
        }
        if (type == SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES || type == CLASS_WITH_MEMBERS_AND_TYPES) {
            Need(static_cast<std::size_t>(count), "the member types");
            metadata->memberTypes.resize(static_cast<std::size_t>(count));
            for (MemberType& member : metadata->memberTypes) {
                member.binaryType = ReadBinaryTypeCode();
            }
            // A second loop is needed because the stream lists all the type codes first and their
            // extra data afterwards.
            for (MemberType& member : metadata->memberTypes) {
                ReadAdditionalInfo(member);
            }
        }
        // Only these two kinds end with a library id, and the library must already have been read;
        // for system classes libraryName is left unset.
        if (type == CLASS_WITH_MEMBERS || type == CLASS_WITH_MEMBERS_AND_TYPES) {
            const std::size_t at = pos_;
            const std::int32_t libraryId = I32();
            const auto library = libraries_.find(libraryId);
            if (library == libraries_.end()) {
                Fail("class " + metadata->name + " names library " + std::to_string(libraryId) +
                         ", which no earlier record defines",
                     at);
            }
            metadata->libraryName = library->second;
        }
        return metadata;
    }

    Value ReadClass(std::uint8_t type, int depth, std::size_t start) {
        std::int32_t id = 0;
        std::shared_ptr<const ClassMetadata> metadata;
        if (type == CLASS_WITH_ID) {
            id = I32();
            const std::int32_t metadataId = I32();
            // The key is the id of the earlier object that carried the full description. An object
            // that was itself read from a ClassWithId record is not a key here.
            const auto found = metadata_.find(metadataId);
            if (found == metadata_.end()) {
                Fail("ClassWithId " + std::to_string(id) + " reuses the class of object " +
                         std::to_string(metadataId) + ", which no earlier record defines",
                     start);
            }
            metadata = found->second;
        } else {
            metadata = ReadClassInfo(type, id);
            // Entered before the members are read, so that an object nested in this one can
            // already reuse the class. A repeated id does not replace the first entry, and
            // Register then rejects it.
            metadata_.emplace(id, metadata);
        }
        Spend(metadata->memberNames.size());
        // Nested objects are added to the same deque while this one is being filled; the reference
        // survives that, as it would not in a vector.
        ClassObject& object = storage_.classes.emplace_back();
        object.id = id;
        object.metadata = metadata;
        // The only sizing of this vector, done before ReadSlots stores addresses of its elements.
        object.members.resize(metadata->memberNames.size());
        Value value;
        value.data_ = static_cast<const ClassObject*>(&object);
        Register(id, value, start);
        const std::vector<MemberType>& types = metadata->memberTypes;
        // An empty type list makes the function return nullptr for every member, which tells
        // ReadSlots to read a record for each.
        ReadSlots(
            object.members, [&types](std::size_t i) { return types.empty() ? nullptr : &types[i]; },
            depth + 1);
        return value;
    }

    Value ReadArray(std::uint8_t type, int depth, std::size_t start) {
        ArrayObject& array = storage_.arrays.emplace_back();
        array.id = I32();
        std::uint64_t total = 0;
        if (type == BINARY_ARRAY) {
            const std::size_t at = pos_;
            const std::uint8_t shape = U8();
            if (shape > 5) {
                Fail("unknown array shape " + std::to_string(shape), at);
            }
            // Each dimension needs a four-byte length, so the rank is checked against the bytes
            // left as well as the range 1 to 32.
            const std::int32_t rank = Count("array rank", 4);
            if (rank < 1 || rank > 32) {
                // The rank follows the one-byte shape, hence at + 1.
                Fail("array rank " + std::to_string(rank), at + 1);
            }
            for (std::int32_t i = 0; i < rank; ++i) {
                // No minimum size can be asked for here, since a short run of nulls may fill many
                // elements; the budget limits them instead.
                array.lengths.push_back(Count("array length", 0));
            }
            total = ElementCount(array.lengths);
            // Shapes 3 to 5 store a lower bound for each dimension, after all the lengths. For the
            // others nothing is read and the bounds are 0.
            const bool withBounds = shape >= 3;
            for (std::int32_t i = 0; i < rank; ++i) {
                array.lowerBounds.push_back(withBounds ? I32() : 0);
            }
            array.elementType.binaryType = ReadBinaryTypeCode();
            ReadAdditionalInfo(array.elementType);
        } else {
            total = static_cast<std::uint64_t>(Count("array length", 0));
            array.lengths.push_back(static_cast<std::int32_t>(total));
            array.lowerBounds.push_back(0);
            if (type == ARRAY_SINGLE_PRIMITIVE) {
                array.elementType.binaryType = BinaryType::Primitive;
                array.elementType.primitiveType = ReadPrimitiveTypeCode();
            } else {
                array.elementType.binaryType =
                    type == ARRAY_SINGLE_STRING ? BinaryType::String : BinaryType::Object;
            }
        }
        if (total > valueBudget_) {
            Spend(total);  // refused here, so that no message shows a saturated product
        }
        const bool primitive = array.elementType.binaryType == BinaryType::Primitive;
        // Dividing avoids the overflow that multiplying total by the width could cause. With 10
        // bytes left, Int32 allows 10 / 4 = 2 elements, so an array of 3 is refused before any
        // memory is taken.
        if (primitive && total > Remaining() / MinWidth(array.elementType.primitiveType)) {
            Fail("array of " + std::to_string(total) + " " +
                 std::string(PrimitiveTypeName(array.elementType.primitiveType)) +
                 " values exceeds the " + std::to_string(Remaining()) + " bytes left");
        }
        Spend(total);
        array.elements.resize(static_cast<std::size_t>(total));
        Value value;
        value.data_ = static_cast<const ArrayObject*>(&array);
        Register(array.id, value, start);
        const MemberType* elementType = &array.elementType;
        // All elements share one declared type. An array of several dimensions is filled as one
        // flat list, in stream order.
        ReadSlots(
            array.elements, [elementType](std::size_t) { return elementType; }, depth + 1);
        return value;
    }

    // The product of the lengths, or a count the budget refuses when it would overflow.
    std::uint64_t ElementCount(const std::vector<std::int32_t>& lengths) const {
        // Zero lengths are handled first: they would divide by zero below, and lengths of two
        // billion, two billion and 0 really mean an empty array.
        for (const std::int32_t length : lengths) {
            if (length == 0) {
                return 0;
            }
        }
        std::uint64_t total = 1;
        for (const std::int32_t length : lengths) {
            const auto factor = static_cast<std::uint64_t>(length);
            // Tests for total * factor above the budget without multiplying. With a budget of 4896
            // and lengths 100 and 50, total is 100 at the second length and 4896 / 50 is 97, so
            // the maximum is returned.
            if (total > valueBudget_ / factor) {
                return std::numeric_limits<std::uint64_t>::max();
            }
            total *= factor;
        }
        return total;
    }

    // One pass is enough, because objects_ holds only direct pointers to strings, classes and
    // arrays, not references. Objects that refer to each other in a circle need no special care,
    // since only pointers are copied.
    void ResolveReferences() {
        for (Value* slot : pendingReferences_) {
            const std::int32_t id = std::get<Value::Reference>(slot->data_).id;
            const auto target = objects_.find(id);
            if (target == objects_.end()) {
                // Thrown without a byte position, because only the slot was noted and not where
                // its record stood.
                throw FormatError("a member refers to object " + std::to_string(id) +
                                  ", which the stream does not hold");
            }
            *slot = target->second;
        }
    }

    // A view of the caller's bytes, needed only during the parse, since text and numbers are
    // copied out.
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    Document::Storage& storage_;
    // Values that may still be created. A stream of 100 bytes starts with 4096 + 800 = 4896.
    std::size_t valueBudget_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // Keyed by object id. The metadata is shared with the objects, so it outlives the parser.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassMetadata>> metadata_;
    // Another name for the map in storage_. Members are initialised in order of declaration, so
    // this must stay below storage_.
    std::unordered_map<std::int32_t, Value>& objects_{storage_.objects};
    // Slots inside members and elements vectors that still hold a Reference; resizing one of those
    // vectors before ResolveReferences would leave these pointers dangling.
    std::vector<Value*> pendingReferences_;
};

}  // namespace Detail

Document Document::Read(std::span<const std::uint8_t> bytes) {
    auto storage = std::make_unique<Storage>();
    // The parser fills the Storage through a reference and is gone after this line. If it throws,
    // unique_ptr frees the half-filled Storage and no Document is made.
    Detail::Parser(bytes, *storage).ReadStream();
    return Document(std::move(storage));
}

}  // namespace Nrbf
