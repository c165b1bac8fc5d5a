#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class Files;
class DataOwnership;

// Persistent preferences: 32-bit integers and strings by key, kept in prefs.json in the
// data folder. A key holds one type; reading it as the other type gives the default.
class Prefs {
public:
    static constexpr std::string_view FILE_NAME = "prefs.json";
    static constexpr std::string_view TEMP_NAME = "prefs_temp.json";
    static constexpr std::string_view BACKUP_NAME = "prefs_prev.json";
    // A larger file is damaged and not read.
    static constexpr std::size_t MAX_FILE_BYTES = 1 << 20;

    // Loads the file; a missing or damaged one gives what can be read (logged), never throws.
    // While `ownership` says another run holds the folder, nothing is written: changes wait
    // in memory for TakeOver.
    explicit Prefs(Files& files, const DataOwnership* ownership = nullptr);
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value atomically now. A failure is logged (a repeat of the same failure
    // once only), keeps the values and leaves them changed, so the next save writes them all.
    // Returns whether the write succeeded.
    bool Save();
    // Save() if a value changed since the last successful write; true when nothing is owed.
    bool SaveIfChanged();
    bool IsChanged() const { return changed_; }
    // This run holds the folder now: reads what the other run left and lays this run's own
    // changes over it, to be written by the next save.
    void TakeOver();

private:
    using Value = std::variant<std::int32_t, std::string>;

    void Load();
    void Set(std::string_view key, Value value);
    bool Writable() const;
    void Touched(std::string_view key);

    Files& files_;
    const DataOwnership* ownership_;
    // What changed while another run held the folder: keys, or everything.
    std::set<std::string, std::less<>> heldChanges_;
    bool heldClearedAll_ = false;
    std::map<std::string, Value, std::less<>> values_;
    bool changed_ = false;
    std::string lastError_;  // the last save failure logged, so a repeat is not logged again
};

}  // namespace Engine
