// The backlog: every line of text shown since the day began, one entry per speaker turn, in a
// scrolling panel that slides in from the left. Opening it stops the story; closing it gives
// control back. The next-day flow empties it.
#pragma once

#include <memory>
#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"

class LogPanelController : public rt::Behaviour {
 public:
  static LogPanelController& GetInstance() { return rt::GetInstance<LogPanelController>("LogPanelController"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static LogPanelController* FindInstance() { return rt::FindInstance<LogPanelController>(); }

  // Set by the scene layout. The panel root slides horizontally and fades.
  rt::Ref<rt::FadeGroup> logPanel;
  // One entry: its first child is the name text, the first child of that the sentence text.
  std::unique_ptr<rt::Object> unitTemplate;
  // The scrolling content; entries are its children, oldest first.
  rt::ObjectRef screenTransform;
  // The dimming backdrop behind the panel.
  rt::Ref<rt::Image> rectBox;

  // Speaker of the last new entry and text of the last logged line.
  std::string charName;
  std::string sentence;
  bool b_animating = false;

  // Logs the line at the interpreter's index; called when the line starts.
  void AddLog();
  void OpenLogPanel();
  rt::Routine C_OpenLogPanel();
  void CloseLogPanel();
  rt::Routine C_CloseLogPanel();
  void DeleteLogData();
  rt::Routine C_DeleteLogData();

  // The entries on the content, oldest first; ones already being removed do not count.
  int EntryCount() const;

 private:
  void SetOpenAmount(float f);
  rt::Text* SentenceText(rt::Object& entry) const;
  rt::Object* NewEntry(const std::string& name);
};
