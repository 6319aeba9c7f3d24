/*
 * Takes edited content files into the running game. Update polls the watcher, and Changed sorts
 * each path: the playing scenario waits in pendingScenario_, pictures and sounds in use are
 * decoded again through redecodes_, and other files get a log line at most. Update then finishes
 * whatever is ready, which may be frames later. A scenario, picture or sound that cannot be read
 * leaves the old one in place.
 */
#include "app/content_reload.h"

#include <functional>
#include <limits>
#include <optional>

#include "runtime/audio.h"
#include "runtime/engine.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/authoring/authoring_files.h"
#include "script/authoring/content_lint.h"
#include "script/dialogue_manager.h"
#include "script/scenario_catalogue.h"

namespace app {

namespace {

// Searching backwards from position 0 can only match at the start, so the rest of the string is
// never scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}
bool IsPictureFile(const std::string& f) { return EndsWith(f, ".png") || EndsWith(f, ".jpg"); }
bool IsSoundFile(const std::string& f) { return EndsWith(f, ".mp3") || EndsWith(f, ".wav") || EndsWith(f, ".ogg"); }

// The files a panel or a new run reads whenever it opens them: nothing of them stays in memory.
const char* ReadWhenOpened(const std::string& f) {
  // Null tells Changed that the file is of another kind and has to go through its later tests.
  if (!EndsWith(f, ".json") && !EndsWith(f, ".txt")) return nullptr;
  if (StartsWith(f, "Assets/ChoiceData/")) return "선택지 파일";
  if (StartsWith(f, "Assets/GatchaData/")) return "가챠 풀";
  if (StartsWith(f, "Assets/CellphoneDialogue/")) return "문자 대화";
  if (StartsWith(f, "Assets/PartTimeData/")) return "알바 목록";
  return nullptr;
}

// Goes through the components one by one because an object may carry more than one source.
void ForEachSource(rt::Object& o, const std::function<void(rt::AudioSource&)>& f) {
  for (std::size_t i = 0; i < o.componentCount(); ++i)
    if (auto* s = dynamic_cast<rt::AudioSource*>(o.component(i))) f(*s);
  for (const auto& c : o.children()) ForEachSource(*c, f);
}

}  // namespace

bool ContentReloader::Watch(std::string& why) {
  watch_ = rt::WatchFolder(engine_.assets().root(), why);
  if (!watch_) {
    rt::Debug("콘텐츠 폴더를 지켜볼 수 없어 --watch 없이 진행합니다: " + why);
    return false;
  }
  rt::Debug("콘텐츠 폴더의 변경을 지켜봅니다: " + engine_.assets().root().string());
  return true;
}

double ContentReloader::SecondsUntilDue() const {
  // Queued work makes the wait 0: a decode that finishes, or a dialogue that becomes ready, is no
  // file change and would not wake the watcher.
  if (!pendingScenario_.empty() || !redecodes_.empty()) return 0;
  return watch_ ? watch_->SecondsUntilDue() : std::numeric_limits<double>::max();
}

void ContentReloader::Wait(double seconds) {
  if (watch_) watch_->Wait(seconds);
}

void ContentReloader::ReloadPlayingScenario() {
  const DialogueManager* dialogue = DialogueManager::FindInstance();
  if (!dialogue || dialogue->nowScenarioName.empty()) {
    rt::Debug("재생 중인 시나리오가 없어 다시 읽을 것이 없습니다");
    return;
  }
  // Only queued here. Update applies it, so a reload by hand passes the same checks as a changed
  // file, and asking twice before then still gives one reload.
  pendingScenario_ = scenario::AddressOf(dialogue->nowScenarioName);
}

void ContentReloader::Report(const std::string& file, bool ok) const {
  const DialogueManager* d = DialogueManager::FindInstance();
  // The line given is the one on show, or the dialogue's current index when none is shown; -1
  // means there is no dialogue.
  const int index = !d ? -1 : d->shownIndex() >= 0 ? d->shownIndex() : d->index;
  rt::ReportReload(file, d ? d->nowScenarioName : std::string(), index, ok);
}

void ContentReloader::Changed(const std::string& file) {
  if (StartsWith(file, "Assets/Scenario/") && EndsWith(file, ".json")) {
    const DialogueManager* dialogue = DialogueManager::FindInstance();
    if (dialogue && !dialogue->nowScenarioName.empty() && scenario::AddressOf(dialogue->nowScenarioName) == file)
      pendingScenario_ = file;
    else
      rt::Debug("재생 중이 아닌 시나리오가 바뀌었습니다. 다음에 불러올 때 새로 읽습니다: " + file);
    return;
  }
  if (const char* what = ReadWhenOpened(file)) {
    rt::Debug(std::string(what) + "이(가) 바뀌었습니다. 다음에 열 때 새로 읽습니다: " + file);
    return;
  }
  if (file == "Resources/AllEvent.txt") {
    rt::Debug("이벤트 목록이 바뀌었습니다. 새 회차의 이벤트 목록을 만들 때 새로 읽습니다: " + file);
    return;
  }
  if (!IsPictureFile(file) && !IsSoundFile(file)) return;  // a save's temporary file, say
  const auto held = engine_.assets().HeldFrom(file);
  if (held.empty()) {
    rt::Debug("쓰이고 있지 않은 파일이 바뀌었습니다. 다음에 불러올 때 새로 읽습니다: " + file);
    return;
  }
  // One file may stand behind several held assets, and each gets a decode of its own. The held
  // handle is kept beside the new one because Replace writes the result into it.
  for (const auto& h : held) {
    Redecode r{file, h, {}, {}};
    if (h.picture) r.picture = engine_.assets().LoadPictureAgain(h.address);
    else r.audio = engine_.assets().LoadAudioAgain(h.address);
    redecodes_.push_back(std::move(r));
  }
}

bool ContentReloader::Update() {
  if (watch_)
    for (const std::string& file : watch_->Poll()) Changed(file);
  bool acted = false;
  // The request stays pending while the dialogue cannot take a script, or while ApplyScenario
  // returns false. Without a dialogue it is dropped.
  if (!pendingScenario_.empty()) {
    DialogueManager* dialogue = DialogueManager::FindInstance();
    if (!dialogue) {
      pendingScenario_.clear();
    } else if (dialogue->CanReplaceScript() && ApplyScenario(*dialogue)) {
      pendingScenario_.clear();
      acted = true;
    }
  }
  for (auto it = redecodes_.begin(); it != redecodes_.end();) {
    // Just one of the two handles is valid in an entry, and that tells a picture from a sound.
    // Unfinished decodes stay in the list for a later frame, so a slow one does not hold up those
    // behind it.
    if (!(it->picture.valid() ? it->picture.IsDone() : it->audio.IsDone())) {
      ++it;
      continue;
    }
    Replace(*it);
    acted = true;
    it = redecodes_.erase(it);
  }
  // A window asleep on a still picture must still see a saved file within its settle time.
  engine_.WakeWithin(SecondsUntilDue());
  return acted;
}

bool ContentReloader::ApplyScenario(DialogueManager& dialogue) {
  const std::string file = pendingScenario_;
  // The story may have moved to another scenario while the request waited. Replacing the script
  // now would put the wrong one under the line on show, so the request ends here.
  if (scenario::AddressOf(dialogue.nowScenarioName) != file) {
    rt::Debug("재생 중이 아닌 시나리오가 바뀌었습니다. 다음에 불러올 때 새로 읽습니다: " + file);
    return true;
  }
  rt::Assets& assets = engine_.assets();
  std::filesystem::path path;
  std::string why;
  std::optional<std::string> text;
  if (assets.Resolve(file, path)) text = authoring::ReadSource(path, why);
  if (!text) {
    rt::Debug("시나리오를 다시 읽을 수 없어 그대로 둡니다: " + file + (why.empty() ? "" : " (" + why + ")"));
    Report(file, false);
    return true;
  }
  const authoring::LintReport lint = authoring::LintScenarioFile(assets.root(), file);
  // The linter read the file on its own; what it passed must be what is taken.
  std::string whyAgain;
  const auto second = authoring::ReadSource(path, whyAgain);
  if (!second || *second != *text) {
    rt::Debug("검사하는 사이에 시나리오가 바뀌어 다음 프레임에 다시 읽습니다: " + file);
    // False keeps pendingScenario_ set, and the next Update starts again from a fresh read.
    return false;
  }
  // Looked at only after the two reads agree, so the errors logged belong to the text in hand and
  // not to a half-saved one.
  if (!lint.clean()) {
    rt::Debug("시나리오에 오류가 " + std::to_string(lint.errors.size()) + "개 있어 예전 스크립트를 그대로 씁니다: " + file);
    for (const auto& e : lint.errors) rt::Debug(e.file + ":" + std::to_string(e.line) + ": " + e.message);
    Report(file, false);
    return true;
  }
  스크립트 script;
  std::string error;
  // Parsed into a local script first, so a failure leaves the one being played untouched.
  if (!rt::ParseRecord(*text, script, &error)) {
    rt::Debug("시나리오를 읽을 수 없어 예전 스크립트를 그대로 씁니다: " + file + " (" + error + ")");
    Report(file, false);
    return true;
  }
  dialogue.ReplaceScript(std::move(script));
  // Reported before the line is shown again, so anything that showing it writes comes after the
  // reload in the transcript.
  Report(file, true);
  dialogue.ShowLineAgain();
  rt::Debug("시나리오를 다시 읽었습니다: " + file + " (" + std::to_string(dialogue.shownIndex()) + "번째 줄)");
  return true;
}

void ContentReloader::Replace(const Redecode& r) {
  if (r.picture.valid()) {
    const rt::Picture fresh = r.picture.Result();
    if (!fresh || !r.held.picture) {
      rt::Debug("바뀐 그림을 읽을 수 없어 예전 그림을 그대로 둡니다: " + r.file);
      Report(r.file, false);
      return;
    }
    // In place: every holder of the picture (the stage, a kept draw list) shows the new pixels,
    // and the version tells a renderer to upload them again.
    rt::PictureData& p = *r.held.picture;
    p.width = fresh->width;
    p.height = fresh->height;
    p.pixels = fresh->pixels;
    ++p.version;
    rt::Debug("그림을 다시 읽었습니다: " + r.file);
    Report(r.file, true);
    return;
  }
  const rt::AudioClip fresh = r.audio.Result();
  if (!fresh || !r.held.audio) {
    rt::Debug("바뀐 소리를 읽을 수 없어 예전 소리를 그대로 둡니다: " + r.file);
    Report(r.file, false);
    return;
  }
  ReplaceClip(r.held.audio, fresh);
  rt::Debug("소리를 다시 읽었습니다: " + r.file);
  Report(r.file, true);
}

void ContentReloader::ReplaceClip(const rt::AudioClip& held, const rt::AudioClip& fresh) {
  // The sound device may be playing the old samples: every channel on the clip is stopped before
  // they are let go, then what was playing starts again on the new ones.
  std::vector<rt::AudioSource*> playing;
  for (rt::Object* root : engine_.roots()) {
    if (!root) continue;
    ForEachSource(*root, [&](rt::AudioSource& s) {
      // Compares the handles, so sources on other clips play on undisturbed.
      if (s.clip() != held) return;
      // Has to be asked before Stop, which ends the state it reads. A source that holds the clip
      // but is not playing is stopped as well, yet not started again.
      if (s.isPlaying()) playing.push_back(&s);
      s.Stop();
    });
  }
  // The clip object stays the same and only its contents change, so whoever holds the handle gets
  // the new sound without being told.
  held->length = fresh->length;
  held->samples = fresh->samples;
  for (rt::AudioSource* s : playing) {
    s->SetClip(held);
    s->Play();
  }
}

}  // namespace app
