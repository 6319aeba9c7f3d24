/*
 * Turns the edited pool into text once and passes that same text to both the check and the write,
 * keeping them in agreement.
 */
#include "script/authoring/gatcha_maker.h"

#include "script/authoring/content_lint.h"

authoring::Outcome GatchaMaker::MakeGatchaPool() {
  const std::string& name = gatchaPool.gatchaPoolName;
  const std::string text = rt::DumpRecord(gatchaPool);
  return authoring::WriteCheckedRecord(
      dataDir, "GatchaData", name, "gatchaPoolName", text,
      [&] { return authoring::CheckPoolRecord(name + ".json", name, text); }, "가챠 풀이");
}
