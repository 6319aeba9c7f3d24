/*
 * Loads a conversation, slides the phone up, adds one bubble per tap and then hands the story
 * back. C_OpenDialogueCellphone fills dialogue, resets index and starts the first message itself;
 * after that each MessageTalk shows the message at index and moves it on. b_readyToClick lets one
 * message run at a time, and b_drawing keeps opening and closing apart. Past the last message the
 * phone is closed before C_GiveStoryBack opens the choice file or moves the story to its next
 * line. Bubbles are found again after each wait, since they can be destroyed meanwhile.
 */
#include "phone/dialogue_cellphone_manager.h"

#include <algorithm>
#include <utility>

#include "runtime/guard.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "script/scenario_catalogue.h"

namespace {

constexpr double kSlide = 0.5;
// Pause in seconds before the story goes on at its next line; a choice panel opens without it.
constexpr double kBeforeStory = 0.3;
// Seconds a message stands before the next tap counts.
constexpr double kPace = 0.5;
constexpr float kOwnGap = 40, kHeroineGap = 20;
constexpr float kOwnPadding = 40, kHeroinePadding = 30, kVerticalPadding = 40;

// The balloon of a bubble and the message text inside it, by the templates' child order.
rt::Object* BalloonOf(rt::Object& bubble, bool own) {
  // A heroine's bubble has the picture and the name as children 0 and 1, so its balloon holder is
  // child 2. The player's own bubble has neither, and the holder is child 0.
  rt::Object* holder = bubble.child(own ? 0 : 2);
  return holder ? holder->child(0) : nullptr;
}
rt::Text* MessageTextOf(rt::Object& bubble, bool own) {
  rt::Object* balloon = BalloonOf(bubble, own);
  rt::Object* text = balloon ? balloon->child(0) : nullptr;
  return text ? text->Get<rt::Text>() : nullptr;
}

// A text's preferred width is that of its longest row; a row longer than the text's box wraps,
// so the box's width is the widest a balloon grows.
float PreferredWidth(const rt::Text& t) { return std::min(t.PreferredWidth(), t.object().size.x); }

}  // namespace

// The -1 marks the player's own bubble and must not be used as an index into profileSprite. An
// unlisted sender gets the shared last picture.
int DialogueCellphoneManager::ProfileOf(const std::string& charName) {
  if (charName == kOwnSender) return -1;
  if (charName == "김지유") return kProfileJiyoo;
  if (charName == "강한나") return kProfileHannah;
  if (charName == "이루리") return kProfileRuli;
  if (charName == "엄마") return kProfileMom;
  return kProfileOther;
}

std::string DialogueCellphoneManager::AddressOf(const std::string& name) {
  return "Assets/CellphoneDialogue/" + name + ".json";
}

void DialogueCellphoneManager::Update() {
  if (rt::Button* b = autoplayTap.get()) b->interactable = b_readyToClick;
}

void DialogueCellphoneManager::SetFrameHeight(float y) {
  if (rt::Object* f = Frame()) f->position = {0, y, 0};
}

// ---- Opening ---------------------------------------------------------------------------------

bool DialogueCellphoneManager::OpenDialogueCellphone(const std::string& _fileName) {
  const rt::Object* f = Frame();
  if (!f) {
    rt::Debug("문자 화면이 없어 대화를 열 수 없습니다: " + _fileName);
    return false;
  }
  // An active frame at height 0 is a conversation on show. It is checked here as well as in the
  // routine, because the routine just ends and could not tell the caller that nothing will open.
  if (b_drawing || (f->activeSelf() && f->position.y == 0)) {
    rt::Debug("문자 화면이 다른 대화 중이라 열지 않습니다: " + _fileName);
    return false;
  }
  rt::StartRoutine(*this, C_OpenDialogueCellphone(_fileName, true));
  return true;
}

// The name is taken by value because the routine outlives the call and still needs it after the
// load.
rt::Routine DialogueCellphoneManager::C_OpenDialogueCellphone(std::string _fileName, bool _moving) {
  if (b_drawing) co_return;
  rt::FlagGuard drawing(*this, b_drawing);
  b_openFailed = false;

  if (rt::Object* f = Frame()) f->SetActive(true);
  DialogueManager* story = DialogueManager::FindInstance();
  if (story) {
    // The story's name box and line are blanked and its tap is taken, so the script stands still
    // behind the messenger.
    if (rt::Object* box = story->nameBox.get())
      if (auto* group = box->Get<rt::FadeGroup>()) group->alpha = 0;
    if (rt::Text* t = story->dialogueText.get()) t->text.clear();
    story->b_readyToClick = false;
  }
  // A frame already fully up ends the routine before any loading, so dialogue and index keep their
  // values.
  if (rt::Object* f = Frame(); f && f->position.y == 0) co_return;

  const std::string address = AddressOf(_fileName);
  bool ok = false;
  std::string error;
  // A name that is not plain never becomes part of a load; it takes the same way out as a file
  // that cannot be read.
  if (scenario::IsPlainName(_fileName)) {
    auto handle = rt::E().assets().LoadText(address);
    co_await handle;
    if (handle.Succeeded()) {
      핸드폰스크립트 parsed;
      ok = rt::ParseRecord(handle.Result()->text, parsed, &error);
      // The current conversation is replaced only after the whole record has been read, so a
      // failed read leaves it untouched.
      if (ok) dialogue = std::move(parsed);
    } else {
      error = handle.error();
    }
    // Released only after the text has been parsed, since the parser reads it from the handle's
    // result.
    handle.Release();
  } else {
    error = "파일 이름이 아닙니다";
  }
  if (!ok) {
    rt::Debug("문자 대화를 읽을 수 없어 다음 줄로 넘어갑니다: " + address + (error.empty() ? "" : " (" + error + ")"));
    // Stays set until the next open starts. The Wednesday board reads it to decide whether the
    // message counts as read.
    b_openFailed = true;
    SetFrameHeight(kClosedHeight);
    if (rt::Object* f = Frame()) f->SetActive(false);
    drawing.Release();
    // The empty name means no choice file, so the story goes on at its next line after the short
    // pause.
    rt::StartRoutine(*this, C_GiveStoryBack(""));
    co_return;
  }
  index = 0;
  rt::Report("conversation", rt::Json{{"file", _fileName}, {"messages", dialogue.mail.size()}, {"choice", dialogue.choiceFileName}});

  if (!_moving) {
    if (rt::Object* f = Frame()) f->position = {0, 0, 0};
  } else {
    co_await rt::Fade(kSlide, [this](float t) { SetFrameHeight(rt::Lerp(kClosedHeight, 0, t)); }, object().ref());
  }
  // The slide is over before the first message starts: a conversation with no messages closes
  // the phone at once, and that close must not find the phone still sliding.
  drawing.Release();
  // MessageTalk does nothing without this flag, so it is set first and the opening message appears
  // without a tap.
  b_readyToClick = true;
  MessageTalk();
}

// ---- Messages --------------------------------------------------------------------------------

void DialogueCellphoneManager::MessageTalk() { rt::StartRoutine(*this, C_MessageTalk()); }

rt::Routine DialogueCellphoneManager::C_MessageTalk() {
  if (!b_readyToClick) co_return;
  // Taken before the first wait, so further taps end at the check above until this message is
  // done.
  b_readyToClick = false;

  // Covers the tap after the last message as well as a conversation without messages. The close is
  // awaited first, so the phone is gone before a choice or the next line appears.
  if (index < 0 || index >= static_cast<int>(dialogue.mail.size())) {
    co_await rt::StartRoutine(*this, C_CloseDialogueCellphone());
    co_await C_GiveStoryBack(dialogue.choiceFileName);
    co_return;
  }
  rt::Object* content = screenTransform.get();
  // A copy, because the report below needs the sender and text after several waits, when dialogue
  // may hold something else.
  const 문자 message = dialogue.mail[static_cast<std::size_t>(index)];
  const int profile = ProfileOf(message.charName);
  const bool own = profile < 0;
  const rt::Object* tmpl = own ? ownBubbleTemplate.get() : heroineBubbleTemplate.get();
  if (!content || !tmpl) {
    rt::Debug("말풍선을 만들 수 없어 메시지를 건너뜁니다: " + message.sentence);
    // Without a template or content the message is dropped, but the next tap still moves on to the
    // one after it.
    b_readyToClick = true;
    ++index;
    co_return;
  }

  // Ends up as the last bubble that will stay. Bubbles already marked for destruction are skipped,
  // so after the screen is emptied the first new one starts at the template's own height.
  const MessageBoxInfo* previous = nullptr;
  for (const auto& c : content->children())
    if (auto* info = c->Get<MessageBoxInfo>(); info && !c->pendingDestroy()) previous = info;
  rt::Object& bubble = rt::E().Instantiate(*tmpl, *content);
  if (!own) {
    if (rt::Object* image = bubble.child(0))
      if (auto* img = image->Get<rt::Image>()) profileSprite[static_cast<std::size_t>(profile)].ApplyTo(*img);
    if (rt::Object* name = bubble.child(1))
      if (auto* t = name->Get<rt::Text>()) t->text = message.charName;
  }
  // Heights grow downwards as negative numbers, so the positive gap pulls the bubble up towards
  // the previous one. A previous bottom of -300, the own gap of 40 and a template height of -100
  // give -360.
  if (previous) bubble.position.y = previous->bottom + (own ? kOwnGap : kHeroineGap) + bubble.position.y;
  if (rt::Text* t = MessageTextOf(bubble, own)) t->text = message.sentence;
  const rt::ObjectRef ref = bubble.ref();
  co_await rt::EndOfFrame();
  co_await C_SizeBubble(ref, own);

  // A bubble destroyed during the waits is not reported, but the conversation still moves on
  // below.
  if (rt::Object* b = ref.get()) {
    const auto* info = b->Get<MessageBoxInfo>();
    rt::Report("message", rt::Json{{"file", dialogue.fileName},
                                   {"index", index},
                                   {"sender", message.charName},
                                   {"text", message.sentence},
                                   {"own", own},
                                   {"profile", own ? rt::Json(nullptr) : rt::Json(profile)},
                                   {"top", rt::detail::JsonFloat(b->position.y)},
                                   {"bottom", rt::detail::JsonFloat(info ? info->bottom : 0)}});
  }
  co_await rt::Seconds(kPace);
  // The flag and the index change with no wait between them, so the next tap cannot show the same
  // message twice.
  b_readyToClick = true;
  ++index;
  co_await rt::NextFrame();
}

// Measures the text, sizes the balloon, records the bubble's lower edge and stretches the content
// to it. The next bubble's place depends on that edge, so this must finish before another message
// starts.
rt::Routine DialogueCellphoneManager::C_SizeBubble(rt::ObjectRef ref, bool own) {
  // The text is measured once a frame, as its layout settles: first its width, then its height
  // at that width.
  float width = 0, height = 0;
  if (rt::Object* b = ref.get())
    if (rt::Text* t = MessageTextOf(*b, own)) width = PreferredWidth(*t) + (own ? kOwnPadding : kHeroinePadding);
  co_await rt::EndOfFrame();
  if (rt::Object* b = ref.get())
    if (rt::Text* t = MessageTextOf(*b, own)) height = t->PreferredHeight() + kVerticalPadding;
  co_await rt::EndOfFrame();
  rt::Object* b = ref.get();
  if (!b) co_return;
  if (rt::Object* balloon = BalloonOf(*b, own)) balloon->size = {width, height};

  auto& info = b->GetOrAdd<MessageBoxInfo>();
  info.b_choibum = own;
  // The three steps come to y - 73 - height. With y = -100 and a height of 120 the edge goes -186,
  // -173, -293, and the content becomes 293 high.
  info.bottom = b->position.y - 86;
  info.bottom += 13;
  info.bottom -= height;
  float contentHeight = 0;
  if (rt::Object* content = screenTransform.get()) {
    contentHeight = -info.bottom;
    content->size = {kContentWidth, contentHeight};
  }
  co_await rt::EndOfFrame();
  if (!own) co_await rt::EndOfFrame();

  // The bubble is made fully visible only now, after its size has been set.
  if (rt::Object* bubble = ref.get())
    if (auto* group = bubble->Get<rt::FadeGroup>()) group->alpha = 1;
  // A content height of 900 moves the content to 96.2; up to 800 it stays where it is.
  if (rt::Object* content = screenTransform.get(); content && contentHeight > kScrollFrom)
    content->position = {0, contentHeight - kScrollOffset, content->position.z};
}

// ---- Closing and the story after it ----------------------------------------------------------

rt::Routine DialogueCellphoneManager::C_CloseDialogueCellphone() {
  // Ends at once while the phone is still sliding, which is why the opening gives up b_drawing
  // before its first message.
  if (b_drawing) co_return;
  b_readyToClick = false;
  rt::FlagGuard drawing(*this, b_drawing);
  rt::Object* f = Frame();
  // A frame already down needs no slide and is only switched off.
  if (f && f->position.y != kClosedHeight)
    co_await rt::Fade(kSlide, [this](float t) { SetFrameHeight(rt::Lerp(0, kClosedHeight, t)); }, object().ref());
  drawing.Release();
  if (rt::Object* frame = Frame()) frame->SetActive(false);
}

rt::Routine DialogueCellphoneManager::C_GiveStoryBack(std::string choiceFile) {
  if (!choiceFile.empty()) {
    // When the panel opens, the story belongs to it, so neither the pause nor the next line
    // follows.
    if (OpenChoiceAfterConversation(choiceFile)) co_return;
    rt::Debug("대화 끝의 선택지를 열 수 없어 다음 줄로 넘어갑니다: " + choiceFile);
  }
  co_await rt::Seconds(kBeforeStory);
  GoOnAtNextLine();
}

void DialogueCellphoneManager::GoOnAtNextLine() {
  DialogueManager* story = DialogueManager::FindInstance();
  if (!story) return;
  // The index moves first, so Click starts from the line after the one that opened the
  // conversation.
  ++story->index;
  story->b_readyToClick = true;
  story->Click();
}

bool DialogueCellphoneManager::OpenChoiceAfterConversation(const std::string& file) {
  DialogueManager* story = DialogueManager::FindInstance();
  return story && story->OpenChoicePanel(file);
}

void DialogueCellphoneManager::DeleteAllDialogueCellphoneScreen() {
  rt::Object* content = screenTransform.get();
  if (!content) return;
  for (const auto& c : content->children()) rt::Destroy(*c);
  // Size and scroll go back to the start, or the next day's first bubble would appear at the old
  // scroll offset.
  content->size = {kContentWidth, 0};
  content->position = {0, 0, 0};
}
