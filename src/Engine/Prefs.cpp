#include "Engine/Prefs.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "Engine/DataOwnership.h"
#include "Engine/Files.h"
#include "Engine/Log.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// What one file gave: its values, and whether it was read whole. A file that is not a JSON
// object, is cut short or is too large is damaged; what it held before the damage is kept.
struct Contents {
    enum class State { Missing, Whole, Damaged };
    State state = State::Missing;
    std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>> values;
    std::string damage;
    std::vector<std::string> ignored;  // keys whose values are neither int32 nor string
};

// Takes the top-level object's scalar members one by one, so that a bad member costs only
// itself. Nested values are skipped whole.
class Reader final : public nlohmann::json_sax<Json> {
public:
    explicit Reader(Contents& out) : out_(out) {}

    bool null() override { return Ignore(); }
    bool boolean(bool) override { return Ignore(); }
    bool number_integer(number_integer_t value) override {
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return Ignore();
        }
        return Store(static_cast<std::int32_t>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (value > static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max())) {
            return Ignore();
        }
        return Store(static_cast<std::int32_t>(value));
    }
    bool number_float(number_float_t, const string_t&) override { return Ignore(); }
    bool string(string_t& value) override { return Store(std::move(value)); }
    bool binary(binary_t&) override { return Ignore(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (depth_ == 1) {
            key_ = std::move(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        out_.damage = error.what();
        return false;
    }

private:
    bool Store(std::variant<std::int32_t, std::string> value) {
        if (depth_ == 0) {
            return NotAnObject();
        }
        if (depth_ == 1) {
            out_.values[key_] = std::move(value);
        }
        return true;
    }
    bool Ignore() {
        if (depth_ == 0) {
            return NotAnObject();
        }
        if (depth_ == 1) {
            out_.ignored.push_back(key_);
        }
        return true;
    }
    bool Open(bool object) {
        if (depth_ == 0 && !object) {
            return NotAnObject();
        }
        if (depth_ == 1) {
            out_.ignored.push_back(key_);
        }
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    bool NotAnObject() {
        out_.damage = "the file is not a JSON object";
        return false;
    }

    Contents& out_;
    int depth_ = 0;
    std::string key_;
};

Contents Read(Files& files, std::string_view name) {
    Contents contents;
    try {
        if (!files.Exists(name)) {
            return contents;
        }
        const std::vector<std::uint8_t> bytes = files.ReadAllBytes(name);
        contents.state = Contents::State::Damaged;
        if (bytes.size() > Prefs::MAX_FILE_BYTES) {
            contents.damage = "the file is too large (" + std::to_string(bytes.size()) + " bytes)";
            return contents;
        }
        Reader reader(contents);
        if (Json::sax_parse(bytes, &reader) && contents.damage.empty()) {
            contents.state = Contents::State::Whole;
        }
    } catch (const std::exception& error) {
        contents.state = Contents::State::Damaged;
        contents.damage = error.what();
    }
    return contents;
}

std::string Quoted(const std::vector<std::string>& keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size() && i < 5; ++i) {
        out += (i == 0 ? "\"" : ", \"") + keys[i] + "\"";
    }
    if (keys.size() > 5) {
        out += " and " + std::to_string(keys.size() - 5) + " more";
    }
    return out;
}

}  // namespace

Prefs::Prefs(Files& files, const DataOwnership* ownership) : files_(files), ownership_(ownership) {
    Load();
}

bool Prefs::Writable() const {
    return ownership_ == nullptr || ownership_->IsHeld();
}

void Prefs::Touched(std::string_view key) {
    changed_ = true;
    if (!Writable()) {
        heldChanges_.emplace(key);
    }
}

void Prefs::TakeOver() {
    const auto mine = std::move(values_);
    Load();
    if (heldClearedAll_) {
        values_.clear();
    }
    for (const auto& key : heldChanges_) {
        if (const auto it = mine.find(key); it != mine.end()) {
            values_[key] = it->second;
        } else {
            values_.erase(key);
        }
    }
    changed_ = heldClearedAll_ || !heldChanges_.empty();
    heldChanges_.clear();
    heldClearedAll_ = false;
}

void Prefs::Load() {
    Contents chosen = Read(files_, FILE_NAME);
    if (chosen.state == Contents::State::Damaged) {
        LogError(std::string(FILE_NAME) + " is damaged: " + chosen.damage);
    }
    if (chosen.state != Contents::State::Whole) {
        // The previous file is one save older, but whole: better than a damaged or lost file.
        Contents backup = Read(files_, BACKUP_NAME);
        if (backup.state == Contents::State::Whole) {
            LogWarning(std::string("Preferences restored from ") + std::string(BACKUP_NAME));
            chosen = std::move(backup);
        }
    }
    if (!chosen.ignored.empty()) {
        LogWarning("Preferences: ignored the values of " + Quoted(chosen.ignored) +
                   ", which are neither 32-bit integers nor strings");
    }
    values_ = std::move(chosen.values);
    changed_ = false;
    if (Writable()) {
        try {
            files_.Delete(TEMP_NAME);  // left by a run that ended in the middle of a save
        } catch (const std::exception& error) {
            LogWarning(std::string("Preferences: ") + error.what());
        }
    }
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void Prefs::Set(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second != value) {
        it->second = std::move(value);
    } else {
        return;
    }
    Touched(key);
}

bool Prefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        Touched(key);
    }
}

void Prefs::DeleteAll() {
    if (!values_.empty()) {
        values_.clear();
        changed_ = true;
        if (!Writable()) {
            heldClearedAll_ = true;
            heldChanges_.clear();
        }
    }
}

bool Prefs::Save() {
    if (!Writable()) {
        changed_ = true;  // written once this run holds the folder
        return false;
    }
    Json json = Json::object();
    for (const auto& [key, value] : values_) {
        std::visit([&json, &key = key](const auto& v) { json[key] = v; }, value);
    }
    // Strings are kept as given; bytes that are not UTF-8 are written as U+FFFD.
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    try {
        files_.WriteAllText(TEMP_NAME, text);
        if (files_.Exists(FILE_NAME)) {
            files_.Replace(TEMP_NAME, FILE_NAME, BACKUP_NAME);
        } else {
            files_.Move(TEMP_NAME, FILE_NAME);
        }
    } catch (const std::exception& error) {
        changed_ = true;
        if (error.what() != lastError_) {
            lastError_ = error.what();
            LogError(std::string("Could not save the preferences: ") + lastError_);
        }
        try {
            files_.Delete(TEMP_NAME);
        } catch (const std::exception&) {
            // The temporary file is rewritten whole by the next save anyway.
        }
        return false;
    }
    changed_ = false;
    lastError_.clear();
    return true;
}

bool Prefs::SaveIfChanged() {
    return !changed_ || Save();
}

}  // namespace Engine
