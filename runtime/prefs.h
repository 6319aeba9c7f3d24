// The key-value preference store: ints and strings in an SQLite database in the persistent data
// folder. Every set is committed before it returns, so a crash never loses a written key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

class Prefs {
 public:
  using Value = std::variant<int, std::string>;

  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) the database; false with a log line when it cannot. Until it is open
  // the store keeps values in memory only.
  bool Open(const std::string& path);
  void Close();
  bool isOpen() const { return db_ != nullptr; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool HasKey(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  const std::map<std::string, Value>& all() const { return values_; }

 private:
  void Write(const std::string& key, const Value& v);
  std::map<std::string, Value> values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
};

}  // namespace rt
