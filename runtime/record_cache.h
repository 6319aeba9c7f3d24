// Records parsed from texts that come back: a year plays the same weekend and Wednesday scenes
// dozens of times, and the same text always gives the same record, so a text seen before is not
// parsed again. The text itself is the key's proof: a file edited on disk is parsed anew.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "runtime/json_record.h"

namespace rt {

template <class T>
class RecordCache {
 public:
  explicit RecordCache(std::size_t capacity = 32) : capacity_(capacity) {}

  // The record `text` gives, parsed from scratch (from a default T), or the one it gave before
  // under `key`; false with ParseRecord's reason when it is no such record, `out` untouched.
  bool Parse(const std::string& key, std::string_view text, T& out, std::string* error = nullptr) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->key != key) continue;
      if (it->text == text) {
        out = it->record;
        return true;
      }
      entries_.erase(it);
      break;
    }
    T parsed{};
    if (!ParseRecord(text, parsed, error)) return false;
    if (capacity_ == 0) {
      out = std::move(parsed);
      return true;
    }
    // The oldest goes first.
    if (entries_.size() >= capacity_) entries_.pop_front();
    entries_.push_back(Entry{key, std::string(text), std::move(parsed)});
    out = entries_.back().record;
    return true;
  }

  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string key;
    std::string text;
    T record;
  };
  std::size_t capacity_;
  std::deque<Entry> entries_;
};

}  // namespace rt
