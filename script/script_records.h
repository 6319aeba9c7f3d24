// A scenario script and its lines, in the form the script files hold them: one JSON object per
// file, keys in declaration order, the colour as its number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/json_record.h"

// Colour of a whole line's text. Files may hold other numbers; such a line shows no text.
enum class 색깔 : std::int32_t { 검정 = 0, 빨강 = 1, 초록 = 2 };

// One line of a script.
struct 단위 {
  // Continuation: the box is not cleared, the text is typed after what is already there.
  bool 대사연결 = false;
  // Speaker; "" for narration.
  std::string 이름;
  색깔 글자색 = 색깔::검정;
  // "/" is a line break; "" means the line shows nothing and chains to the next one.
  std::string 대사;
  // Run before the text; "" for none.
  std::string 명령어;
};
RT_RECORD(단위, 대사연결, 이름, 글자색, 대사, 명령어)

struct 스크립트 {
  // Only the authoring tools read it: a script plays under the name it was loaded by.
  std::string 현재스크립트;
  // Carried in every file; whether a script may be skipped is its read mark's business.
  bool 스킵가능 = false;
  std::vector<::단위> 단위;
};
RT_RECORD(스크립트, 현재스크립트, 스킵가능, 단위)
