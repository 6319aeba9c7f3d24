// JSON records: each record serialises its fields under their own names, in declaration
// order (nlohmann's ordered_json keeps insertion order); enumerations are numbers; a key that
// is missing keeps the record's default. RT_RECORD(Type, field, ...) declares both directions.
// Text is read straight into the fields (runtime/json_reader.h); the library's tree stays the
// reference, and reads whatever the direct reader leaves to it.
#pragma once

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <optional>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/json_reader.h"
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
// The library casts a float straight to an enumeration's integer, which is undefined outside
// the integer's range ("글자색": 1e10): such a field is damaged. A float within the range keeps
// the library's truncation.
template <class BasicJson, class T>
void ReadEnum(const BasicJson& j, T& out) {
  using U = std::underlying_type_t<T>;
  if (j.is_number_float()) {
    const double d = j.template get<double>();
    constexpr double kBelow = static_cast<double>(std::numeric_limits<U>::min()) - 1.0;
    constexpr double kAbove = static_cast<double>(std::numeric_limits<U>::max()) + 1.0;
    if (!(d > kBelow && d < kAbove)) throw std::out_of_range("number out of range: " + j.dump());
  }
  j.get_to(out);
}
template <class BasicJson, class T>
void ReadField(const BasicJson& j, T& out) {
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::vector<int>> ||
                std::is_same_v<T, std::vector<float>>) {
    ReadNumber(j, out);
  } else if constexpr (std::is_enum_v<T>) {
    ReadEnum(j, out);
  } else if constexpr (IsVector<T>::value) {
    if constexpr (std::is_enum_v<typename T::value_type>) {
      if (!j.is_array()) {
        j.get_to(out);
        return;
      }
      T v(j.size());
      for (std::size_t i = 0; i < v.size(); ++i) ReadEnum(j[i], v[i]);
      out = std::move(v);
    } else {
      j.get_to(out);
    }
  } else {
    j.get_to(out);
  }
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

// Text written straight from the record, byte for byte what dumping the tree built by to_json
// gives (compact, or indented by `indent` spaces), without building the tree: a day change saves
// the whole event catalogue.
void WriteJsonString(std::string& out, std::string_view s);

struct JsonWriter {
  std::string& out;
  int indent = -1;  // < 0: compact
  int depth = 0;
  void Break() {
    if (indent < 0) return;
    static constexpr char kSpaces[] = "                                                                ";
    out += '\n';
    for (std::size_t n = static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth); n > 0;) {
      const std::size_t step = std::min(n, sizeof kSpaces - 1);
      out.append(kSpaces, step);
      n -= step;
    }
  }
  // Opens the object on its first field; `first` is cleared. `quoted` is the name in quotes
  // followed by ": ", as the record macro spells it; compact text drops the space. A saved
  // catalogue has thousands of fields: each is put together here and appended once.
  void Key(std::string_view quoted, bool& first) {
    char buf[160];
    std::size_t n = 0;
    buf[n++] = first ? '{' : ',';
    if (first) ++depth;
    first = false;
    const std::size_t spaces = indent < 0 ? 0 : static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth);
    const std::size_t name = indent < 0 ? quoted.size() - 1 : quoted.size();
    if (n + 1 + spaces + name > sizeof buf) {
      out.append(buf, n);
      Break();
      out.append(quoted.data(), name);
      return;
    }
    if (indent >= 0) {
      buf[n++] = '\n';
      std::memset(buf + n, ' ', spaces);
      n += spaces;
    }
    std::memcpy(buf + n, quoted.data(), name);
    out.append(buf, n + name);
  }
  void EndObject(bool empty) {
    if (empty) {
      out += "{}";
      return;
    }
    --depth;
    Break();
    out += '}';
  }
};

template <class T>
void WriteJsonValue(JsonWriter& w, const T& v);
template <class T>
void WriteJsonNumber(std::string& out, T v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
template <class T>
void WriteJsonArray(JsonWriter& w, const T& items) {
  if (items.empty()) {
    w.out += "[]";
    return;
  }
  w.out += '[';
  ++w.depth;
  bool first = true;
  for (const auto& item : items) {
    if (!std::exchange(first, false)) w.out += ',';
    w.Break();
    WriteJsonValue(w, static_cast<const typename T::value_type&>(item));
  }
  --w.depth;
  w.Break();
  w.out += ']';
}
template <class T>
void WriteJsonValue(JsonWriter& w, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    w.out += v ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    WriteJsonNumber(w.out, static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_integral_v<T>) {
    WriteJsonNumber(w.out, v);
  } else if constexpr (std::is_floating_point_v<T>) {
    // The tree's own number format (exponents, a ".0" on whole numbers), from the same double.
    w.out += Json(ToJsonValue(v)).dump();
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    WriteJsonString(w.out, v);
  } else if constexpr (IsVector<T>::value) {
    WriteJsonArray(w, v);
  } else {
    WriteRecordJson(w, v);  // a record's own, declared by RT_RECORD and found by its namespace
  }
}
}  // namespace detail

#define RT_JSON_WRITE_FIELD(f)                                            \
  w.Key(std::string_view("\"" #f "\": ", sizeof("\"" #f "\": ") - 1), first); \
  ::rt::detail::WriteJsonValue(w, t.f);

#define RT_JSON_TO_FIELD(f) j[#f] = ::rt::detail::ToJsonValue(t.f);
#define RT_JSON_FROM_FIELD(f) \
  if (auto it = j.find(#f); it != j.end() && !it->is_null()) ::rt::detail::ReadField(*it, t.f);
// The reader's table: each field's name and how its value is read into it.
#define RT_JSON_READ_FIELD(f)                                                      \
  ::rt::detail::FieldReader<RtRecord>{std::string_view(#f, sizeof(#f) - 1),         \
                                      [](::rt::detail::JsonReader& r, RtRecord& t) { \
                                        return ::rt::detail::ReadValue(r, t.f);      \
                                      }},

#define RT_RECORD(Type, ...)                                                                   \
  template <class BasicJson>                                                                    \
  inline void to_json(BasicJson& j, const Type& t) {                                            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RT_JSON_TO_FIELD, __VA_ARGS__))                    \
  }                                                                                             \
  template <class BasicJson>                                                                    \
  inline void from_json(const BasicJson& j, Type& t) {                                          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RT_JSON_FROM_FIELD, __VA_ARGS__))                  \
  }                                                                                             \
  inline void WriteRecordJson(::rt::detail::JsonWriter& w, const Type& t) {                      \
    bool first = true;                                                                          \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RT_JSON_WRITE_FIELD, __VA_ARGS__))                 \
    w.EndObject(first);                                                                         \
  }                                                                                             \
  inline bool ReadRecordJson(::rt::detail::JsonReader& r, Type& t) {                             \
    using RtRecord = Type;                                                                      \
    static constexpr ::rt::detail::FieldReader<RtRecord> kFields[] = {                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RT_JSON_READ_FIELD, __VA_ARGS__))};            \
    return ::rt::detail::ReadObject(r, t, kFields);                                             \
  }

namespace detail {
// The reference reading: the library's tree, then each field from it. ParseRecord gives what
// this gives for every text; it runs whenever the direct reader leaves a text to it.
template <class T>
bool ParseRecordByTree(std::string_view text, T& out, std::string* error) {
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
}  // namespace detail

// Parses text into a record; false (with the reason in `error`) when it is not valid JSON or a
// field has the wrong type. `out` is left as it was on failure. A key that is missing keeps the
// value `out` had.
template <class T>
bool ParseRecord(std::string_view text, T& out, std::string* error = nullptr) {
  T tmp = out;
  if (detail::ReadRecordText(text, tmp)) {
    out = std::move(tmp);
    return true;
  }
  return detail::ParseRecordByTree(text, out, error);
}

// indent < 0 writes compact JSON.
template <class T>
std::string DumpRecord(const T& r, int indent = -1) {
  std::string out;
  out.reserve(256);
  detail::JsonWriter w{out, indent};
  WriteRecordJson(w, r);
  return out;
}

}  // namespace rt
