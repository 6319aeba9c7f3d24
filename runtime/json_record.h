// JSON records: each record serialises its fields under their own names, in declaration
// order (nlohmann's ordered_json keeps insertion order); enumerations are numbers; a key that
// is missing keeps the record's default. RT_RECORD(Type, field, ...) declares both directions.
#pragma once

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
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
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return d;
}

// Numbers are read range-checked: an int field takes only a whole number that fits (1e300 or 0.5
// is a damaged field, never a wrapped or truncated value), a float field only a finite number
// that fits. A damaged field fails the record's parse, and its owner handles the file as damaged.
template <class BasicJson>
void ReadNumber(const BasicJson& j, int& out) {
  if (j.is_number_integer() || j.is_number_unsigned()) {
    if (j.is_number_unsigned() ? j.template get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                               : (j.template get<std::int64_t>() >= INT_MIN && j.template get<std::int64_t>() <= INT_MAX)) {
      out = static_cast<int>(j.template get<std::int64_t>());
      return;
    }
    throw std::out_of_range("whole number out of range: " + j.dump());
  }
  if (j.is_number_float()) {
    const double d = j.template get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) {
      out = static_cast<int>(d);
      return;
    }
    throw std::out_of_range("not a whole number in range: " + j.dump());
  }
  j.get_to(out);  // the library's own type error
}
template <class BasicJson>
void ReadNumber(const BasicJson& j, float& out) {
  if (j.is_number()) {
    const double d = j.template get<double>();
    if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX)) {
      out = static_cast<float>(d);
      return;
    }
    throw std::out_of_range("number out of range: " + j.dump());
  }
  j.get_to(out);
}
template <class BasicJson, class T>
void ReadNumber(const BasicJson& j, std::vector<T>& out) {
  if (!j.is_array()) {
    j.get_to(out);
    return;
  }
  std::vector<T> v(j.size());
  for (std::size_t i = 0; i < v.size(); ++i) ReadNumber(j[i], v[i]);
  out = std::move(v);
}
template <class BasicJson, class T>
void ReadField(const BasicJson& j, T& out) {
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::vector<int>> ||
                std::is_same_v<T, std::vector<float>>)
    ReadNumber(j, out);
  else
    j.get_to(out);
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
  if (auto it = j.find(#f); it != j.end() && !it->is_null()) ::rt::detail::ReadField(*it, t.f);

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
