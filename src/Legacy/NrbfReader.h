#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// A reader of the .NET binary object-graph serialization format (MS-NRBF), in which the
// earlier version of the game kept its data. It reads a whole stream into an object graph:
// class objects with named members, arrays, strings, primitives and nulls, every member
// reference resolved. Standard library only, so that it can be fuzzed on its own.
namespace Nrbf {

// The stream is damaged, or holds something this reader does not read. The message says
// what and at which byte.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// How the stream declares the type of a member or of an array's elements.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

struct Decimal {
    std::string text;  // as written, "4310865659943.575646355933126"
    bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
    std::int64_t ticks = 0;  // 100 ns units
    bool operator==(const TimeSpan&) const = default;
};
struct DateTime {
    std::uint64_t raw = 0;  // ticks in the low 62 bits, the kind in the top two
    bool operator==(const DateTime&) const = default;
};

// One C++ type per primitive type, in the order of PrimitiveType.
using PrimitiveValue = std::variant<bool, std::uint8_t, char32_t, Decimal, double, std::int16_t,
                                    std::int32_t, std::int64_t, std::int8_t, float, TimeSpan,
                                    DateTime, std::uint16_t, std::uint32_t, std::uint64_t>;

PrimitiveType TypeOf(const PrimitiveValue& primitive);
std::string_view PrimitiveTypeName(PrimitiveType type);

template <class T>
constexpr PrimitiveType PrimitiveTypeOf();

struct ClassObject;
struct ArrayObject;
namespace Detail {
class Parser;
}

// One value of the graph: null, a primitive, a string, a class object or an array. Objects
// and strings belong to their Document and are shared by every value that refers to them.
class Value {
public:
    enum class Kind { Null, Primitive, String, Object, Array };

    Value() = default;

    Kind GetKind() const;
    bool IsNull() const { return GetKind() == Kind::Null; }
    // Each answers nullptr when the value is of another kind.
    const PrimitiveValue* AsPrimitive() const { return std::get_if<PrimitiveValue>(&data_); }
    template <class T>
    const T* As() const {
        const PrimitiveValue* p = AsPrimitive();
        return p != nullptr ? std::get_if<T>(p) : nullptr;
    }
    const std::string* AsString() const;
    const ClassObject* AsObject() const;
    const ArrayObject* AsArray() const;

    // What the value is, for messages: "null", "Int32", "a string", "an object of class X".
    std::string Describe() const;

private:
    friend class Detail::Parser;
    struct Reference {
        std::int32_t id;
    };
    std::variant<std::monostate, PrimitiveValue, const std::string*, const ClassObject*,
                 const ArrayObject*, Reference>
        data_;
};

// The declared type of one member or of an array's elements.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitiveType{};  // for Primitive and PrimitiveArray
    std::string className;          // for SystemClass and Class
    std::int32_t libraryId = 0;     // for Class
};

// Name, library and members of a class, shared by every object written with it.
struct ClassMetadata {
    std::string name;         // "SaveGameData", "HighScores+SaveData"
    std::string libraryName;  // empty for system classes
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // empty when the stream gave no types
};

struct ClassObject {
    std::int32_t id = 0;
    std::shared_ptr<const ClassMetadata> metadata;
    std::vector<Value> members;  // in the order of metadata->memberNames

    const std::string& Name() const { return metadata->name; }
    // The first member of that name, or nullptr.
    const Value* FindMember(std::string_view name) const;

    // Lookups that throw FormatError naming the class, the member and what it holds when the
    // member is missing or of another kind.
    const Value& GetMember(std::string_view name) const;
    const std::string& GetString(std::string_view name) const;  // a string, not null
    const std::string* GetStringOrNull(std::string_view name) const;
    const ClassObject& GetObject(std::string_view name) const;
    template <class T>
    T GetPrimitive(std::string_view name) const;

private:
    [[noreturn]] void ThrowKind(std::string_view name, std::string_view expected,
                                const Value& actual) const;
};

struct ArrayObject {
    std::int32_t id = 0;
    std::vector<std::int32_t> lengths;      // one per dimension
    std::vector<std::int32_t> lowerBounds;  // one per dimension, zeros unless the stream gave them
    MemberType elementType;
    std::vector<Value> elements;  // the last index varies fastest
};

// A whole stream, read from its header to its MessageEnd record.
class Document {
public:
    // Deepest nesting of records inside records.
    static constexpr int MAX_DEPTH = 64;

    // Throws FormatError on a damaged stream. Bytes after MessageEnd are not read.
    static Document Read(std::span<const std::uint8_t> bytes);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // The object the header names as the root.
    const Value& Root() const;
    // The root as a class object; throws FormatError when it is something else.
    const ClassObject& RootObject() const;
    // Bytes read, MessageEnd included.
    std::size_t BytesRead() const;
    // The class object, array or string of that object id, or nullptr.
    const Value* FindObject(std::int32_t id) const;
    // Class objects, arrays and strings that carry an object id.
    std::size_t ObjectCount() const;

private:
    struct Storage;
    friend class Detail::Parser;
    explicit Document(std::unique_ptr<Storage> storage);
    std::unique_ptr<Storage> storage_;
};

template <class T>
constexpr PrimitiveType PrimitiveTypeOf() {
    using P = PrimitiveType;
    if constexpr (std::is_same_v<T, bool>) {
        return P::Boolean;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return P::Byte;
    } else if constexpr (std::is_same_v<T, char32_t>) {
        return P::Char;
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return P::Decimal;
    } else if constexpr (std::is_same_v<T, double>) {
        return P::Double;
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return P::Int16;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return P::Int32;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return P::Int64;
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return P::SByte;
    } else if constexpr (std::is_same_v<T, float>) {
        return P::Single;
    } else if constexpr (std::is_same_v<T, TimeSpan>) {
        return P::TimeSpan;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return P::DateTime;
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return P::UInt16;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return P::UInt32;
    } else {
        static_assert(std::is_same_v<T, std::uint64_t>, "not a primitive of the format");
        return P::UInt64;
    }
}

template <class T>
T ClassObject::GetPrimitive(std::string_view name) const {
    const Value& value = GetMember(name);
    if (const T* p = value.As<T>()) {
        return *p;
    }
    ThrowKind(name, PrimitiveTypeName(PrimitiveTypeOf<T>()), value);
}

}  // namespace Nrbf
