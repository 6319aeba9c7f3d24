// JSON records: each record serialises its fields under their own names, in declaration
// order (nlohmann's ordered_json keeps insertion order); enumerations are numbers; a key that
// is missing keeps the record's default. RT_RECORD(Type, field, ...) declares both directions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/log.h"

namespace rt {

using Json = nlohmann::ordered_json;

#define RT_JSON_TO_FIELD(f) j[#f] = t.f;
#define RT_JSON_FROM_FIELD(f) \
  if (auto it = j.find(#f); it != j.end() && !it->is_null()) it->get_to(t.f);

#define RT_RECORD(Type, ...)                                                                   \
  template <class BasicJson>                                                                    \
  inline void to_json(BasicJson& j, const Type& t) {                                            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RT_JSON_TO_FIELD, __VA_ARGS__))                    \
  }                                                                                             \
  template <class BasicJson>                                                                    \
  inline void from_json(const BasicJson& j, Type& t) {                                          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RT_JSON_FROM_FIELD, __VA_ARGS__))                  \
  }

// Parses text into a record; false (with the reason in `error`) when it is not valid JSON or a
// field has the wrong type. `out` is left as it was on failure.
template <class T>
bool ParseRecord(std::string_view text, T& out, std::string* error = nullptr) {
  try {
    Json j = Json::parse(text);
    if (!j.is_object()) {
      if (error) *error = "not a JSON object";
      return false;
    }
    T tmp = out;
    j.get_to(tmp);
    out = std::move(tmp);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// indent < 0 writes compact JSON.
template <class T>
std::string DumpRecord(const T& r, int indent = -1) {
  Json j = r;
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace rt
