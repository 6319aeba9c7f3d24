#include "runtime/prefs.h"

#include <sqlite3.h>

#include "runtime/log.h"

namespace rt {

Prefs::~Prefs() { Close(); }

void Prefs::Close() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (remove_) sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool Prefs::Open(const std::string& path) {
  Close();
  values_.clear();
  auto fail = [&](const char* what) {
    Debug(std::string("preferences: ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : path));
    Close();
    return false;
  };
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK)
    return fail("cannot open");
  sqlite3_busy_timeout(db_, 2000);
  // WAL with full sync: each set is one durable transaction, and a crash mid-write rolls back.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot set up");

  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, ival, sval FROM prefs", -1, &q, nullptr) != SQLITE_OK)
    return fail("cannot read");
  while (sqlite3_step(q) == SQLITE_ROW) {
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    if (sqlite3_column_type(q, 2) != SQLITE_NULL)
      values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)));
    else
      values_[key] = static_cast<int>(sqlite3_column_int64(q, 1));
  }
  sqlite3_finalize(q);
  if (sqlite3_prepare_v2(db_, "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK)
    return fail("cannot prepare");
  return true;
}

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::Write(const std::string& key, const Value& v) {
  values_[key] = v;
  if (!db_) return;
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&v)) {
    sqlite3_bind_int64(upsert_, 2, *i);
    sqlite3_bind_null(upsert_, 3);
  } else {
    const auto& s = std::get<std::string>(v);
    sqlite3_bind_null(upsert_, 2);
    sqlite3_bind_text(upsert_, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE) Debug("preferences: cannot write " + key + ": " + sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
}

void Prefs::SetInt(const std::string& key, int value) { Write(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void Prefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (!db_) return;
  sqlite3_reset(remove_);
  sqlite3_bind_text(remove_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(remove_) != SQLITE_DONE) Debug("preferences: cannot delete " + key + ": " + sqlite3_errmsg(db_));
  sqlite3_reset(remove_);
}

void Prefs::DeleteAll() {
  values_.clear();
  if (db_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
    Debug(std::string("preferences: cannot clear: ") + sqlite3_errmsg(db_));
}

}  // namespace rt
