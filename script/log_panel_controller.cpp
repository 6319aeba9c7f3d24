#include "script/log_panel_controller.h"

#include <vector>

#include "runtime/guard.h"
#include "runtime/log.h"
#include "script/dialogue_manager.h"
#include "script/typing_text.h"
#include "state/data_manager.h"

namespace {

constexpr double kAnimationSeconds = 0.5;
constexpr float kTravel = 1920;
constexpr float kBackdropAlpha = 0.5f;
// The content's layout: entry width and height, and the offset that brings its end into view.
constexpr float kContentWidth = 1600;
constexpr float kEntryHeight = 200;
constexpr float kScrollToEnd = 745;
constexpr int kEntriesBeforeScroll = 4;

}  // namespace

int LogPanelController::EntryCount() const {
  const rt::Object* content = screenTransform.get();
  if (!content) return 0;
  int n = 0;
  for (const auto& c : content->children())
    if (!c->pendingDestroy()) ++n;
  return n;
}

rt::Text* LogPanelController::SentenceText(rt::Object& entry) const {
  rt::Object* name = entry.child(0);
  rt::Object* text = name ? name->child(0) : nullptr;
  return text ? text->Get<rt::Text>() : nullptr;
}

rt::Object* LogPanelController::NewEntry(const std::string& name) {
  rt::Object* content = screenTransform.get();
  if (!content || !unitTemplate) {
    rt::Debug("백로그의 항목 틀이나 내용 영역이 없어 기록하지 못했습니다");
    return nullptr;
  }
  rt::Object& entry = rt::E().Instantiate(*unitTemplate, *content);
  if (rt::Object* nameObject = entry.child(0))
    if (auto* t = nameObject->Get<rt::Text>()) t->text = name;
  if (rt::Text* t = SentenceText(entry)) t->text.clear();
  return &entry;
}

void LogPanelController::AddLog() {
  const DialogueManager* found = DialogueManager::FindInstance();
  if (!found) return;
  const DialogueManager& story = *found;
  const int count = static_cast<int>(story.dialogue.단위.size());
  if (story.index < 0 || story.index >= count) return;
  const 단위& line = story.dialogue.단위[static_cast<std::size_t>(story.index)];
  if (line.대사.empty()) return;

  rt::Object* content = screenTransform.get();
  // From the back: a long day's list is long, and its last entry is almost always the newest.
  rt::Object* last = nullptr;
  if (content)
    for (auto it = content->children().rbegin(); it != content->children().rend() && !last; ++it)
      if (!(*it)->pendingDestroy()) last = it->get();

  // A continuation with no entry before it (the first line of a day) starts one of its own.
  if (line.대사연결 && last) {
    sentence = line.대사;
    for (char& ch : sentence)
      if (ch == '/') ch = '\n';
    if (rt::Text* t = SentenceText(*last)) t->text += sentence;
    return;
  }
  charName = line.이름;
  sentence = line.대사;
  rt::Object* entry = NewEntry(line.이름);
  if (!entry) return;
  // The colour of the line is not carried over: the backlog shows plain text.
  if (rt::Text* t = SentenceText(*entry))
    for (const std::string& piece : typing::Pieces(line.대사, 색깔::검정, true)) t->text += piece;
}

void LogPanelController::SetOpenAmount(float f) {
  if (rt::Image* backdrop = rectBox.get()) backdrop->color = rt::Color::White(kBackdropAlpha * f);
  if (rt::FadeGroup* panel = logPanel.get()) {
    panel->alpha = f;
    panel->object().position = {-kTravel + kTravel * f, 0, 0};
  }
}

void LogPanelController::OpenLogPanel() { rt::StartRoutine(*this, C_OpenLogPanel()); }

rt::Routine LogPanelController::C_OpenLogPanel() {
  if (DataManager::InGameScene()) DialogueManager::GetInstance().b_readyToClick = false;
  const int entries = EntryCount();
  rt::Object* content = screenTransform.get();
  if (content) content->size = {kContentWidth, kEntryHeight * static_cast<float>(entries)};
  if (b_animating) co_return;
  const rt::FlagGuard animating(*this, b_animating);
  if (rt::Image* backdrop = rectBox.get()) backdrop->object().SetActive(true);
  co_await rt::Fade(kAnimationSeconds, [this](float f) { SetOpenAmount(f); });
  // From four entries on the newest ones are brought into view.
  if (rt::Object* c = screenTransform.get(); c && entries >= kEntriesBeforeScroll)
    c->position = {0, c->size.y + kScrollToEnd, 0};
}

void LogPanelController::CloseLogPanel() { rt::StartRoutine(*this, C_CloseLogPanel()); }

rt::Routine LogPanelController::C_CloseLogPanel() {
  if (b_animating) co_return;
  rt::FlagGuard animating(*this, b_animating);
  co_await rt::Fade(kAnimationSeconds, [this](float f) { SetOpenAmount(1 - f); });
  animating.Release();
  if (rt::Image* backdrop = rectBox.get()) backdrop->object().SetActive(false);
  DialogueManager& story = DialogueManager::GetInstance();
  if (DataManager::InGameScene()) story.b_readyToClick = true;
  story.DialogueAuto();
}

void LogPanelController::DeleteLogData() { rt::StartRoutine(*this, C_DeleteLogData()); }

// Only the entries of the day that ended: when a long day's backlog is still being emptied
// as the new day's first lines arrive, those stay.
rt::Routine LogPanelController::C_DeleteLogData() {
  std::vector<rt::ObjectRef> old;
  if (rt::Object* content = screenTransform.get())
    for (const auto& c : content->children())
      if (!c->pendingDestroy()) old.push_back(c->ref());
  for (const rt::ObjectRef& entry : old) {
    rt::Object* e = entry.get();
    if (!e || e->pendingDestroy()) continue;
    rt::Destroy(*e);
    co_await rt::NextFrame();
  }
}
