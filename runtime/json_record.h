// JSON records: each record serialises its fields under their own names, in declaration
// order (nlohmann's ordered_json keeps insertion order); enumerations are numbers; a key that
// is missing keeps the record's default. RT_RECORD(Type, field, ...) declares both directions.
#pragma once

#include <charconv>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/log.h"

namespace rt {

using Json = nlohmann::ordered_json;

namespace detail {
// A float is written by its shortest decimal form, so 0.7f is saved as 0.7 and not as the
// double nearest to it (0.699999988079071); reading it back gives the same float.
// Both directions go through <charconv>, which knows no locale: under a locale that writes a
// decimal comma, strtod would read "0.7" as 0.
inline double JsonFloat(float f) {
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, written.ptr, d);
  return d;
}
template <class T>
decltype(auto) ToJsonValue(const T& v) {
  return v;
}
inline double ToJsonValue(const float& v) { return JsonFloat(v); }
inline std::vector<double> ToJsonValue(const std::vector<float>& v) {
  std::vector<double> out;
  out.reserve(v.size());
  for (float f : v) out.push_back(JsonFloat(f));
  return out;
}
}  // namespace detail

#define RT_JSON_TO_FIELD(f) j[#f] = ::rt::detail::ToJsonValue(t.f);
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
