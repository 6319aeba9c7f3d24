// The phone of the game scene: the messenger's sliding phone with its two bubble templates, the
// Wednesday message board with its four entries, and the phone hub with its frame and four
// screens, plus the phone button beside the dialogue. Positions in 1920x1080 canvas units from
// the parent's centre, y up. Nothing clips on this canvas: the views below hide what has
// scrolled out of sight, and opaque bars cover what is half in view.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "app/scenes/scene_pictures.h"
#include "phone/cellphone_controller.h"
#include "phone/cellphone_script.h"
#include "phone/dialogue_cellphone_click.h"
#include "phone/dialogue_cellphone_manager.h"
#include "phone/wednesday_manager.h"
#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/object.h"

namespace scenes {

namespace {

// Puts the phone hub, the messenger and the Wednesday board on the canvas and wires each manager
// to the objects it later drives. BuildPhoneUi makes one shared picture loader and runs the three
// builders in turn, so later phones draw over earlier ones. Flat tints stand in until the loader's
// callbacks deliver the pictures. After that, small behaviours work every frame: they fit balloons
// to their size, scroll the bubbles and hide what has left the screen. Button presses go straight
// to methods of the managers.
constexpr rt::Vec2 kPhoneSize{720, 1010};
constexpr float kContentWidth = DialogueCellphoneManager::kContentWidth;
// The messenger's viewport: its top edge, and the height the content is scrolled against.
constexpr float kViewportTop = 400;
// Taken from the manager instead of being set here, so the scroll range, the hit area and the
// footer all move together when the manager's value changes.
constexpr float kViewportHeight = DialogueCellphoneManager::kScrollOffset;
// Canvas units moved per unit of wheel input: a wheel value of 2 moves the bubbles by 240.
constexpr float kWheelStep = 120;
// Bubble geometry: the balloon's top edge below the bubble's own height, the widest message row.
constexpr float kBalloonTop = -73;
constexpr float kMessageWidth = 440;
constexpr float kOwnTemplateY = -20, kHeroineTemplateY = -40;

const rt::Color kBody{0.06f, 0.06f, 0.09f, 1};
const rt::Color kScreen{0.93f, 0.94f, 0.97f, 1};
const rt::Color kScreenText{0.12f, 0.13f, 0.18f, 1};
const rt::Color kOwnBalloon{1.0f, 0.89f, 0.35f, 1};
const rt::Color kTheirBalloon{1, 1, 1, 1};
const rt::Color kEntry{0.99f, 0.99f, 1, 1};
const rt::Color kEntrySelected{1.0f, 0.93f, 0.96f, 1};
// Placeholder tints of the profile pictures: 지유, 한나, 루리, 엄마, anyone else.
const rt::Color kProfile[5] = {{0.92f, 0.46f, 0.62f, 1}, {0.95f, 0.56f, 0.26f, 1}, {0.56f, 0.46f, 0.88f, 1},
                               {0.45f, 0.75f, 0.55f, 1}, {0.60f, 0.63f, 0.70f, 1}};
// Runs parallel to kProfile: index i must mean the same person in both, since the messenger and
// the board use one index for the tint and the file name.
const char* const kProfileName[5] = {"jiyoo", "hannah", "ruli", "mom", "other"};
const std::string kPictures = "Assets/Images/Cellphone/";

rt::Text& Label(rt::Object& parent, const char* name, const std::string& text, int fontSize, rt::Vec3 pos,
                rt::Vec2 size, rt::TextAnchor alignment, rt::Color color = kScreenText, bool bold = false) {
  return AddText(parent, name, text, fontSize, pos, size, alignment, color, bold, true);
}

// A button only the headless player presses: no pointer reaches it (it blocks no raycast and
// has no size), so a drag over the phone never counts as its click.
rt::Button& AutoplayButton(rt::Object& parent, const char* name, const char* role, std::function<void()> onClick) {
  rt::Object& o = parent.AddChild(name);
  o.size = {0, 0};
  o.Add<rt::FadeGroup>().blocksRaycasts = false;
  auto& b = o.Add<rt::Button>();
  b.SetAutoplayRole(role);
  b.AddListener(std::move(onClick));
  return b;
}


// The callback keeps a plain reference to the sprite slot, so the slot must stay at the same
// address until its picture arrives. Do not resize or move the list that holds it after calling
// this.
void LoadInto(ScenePictures& loader, const std::string& address, UiSprite& sprite) {
  loader.Add(address, [&sprite](const rt::Picture& p) { sprite.picture = p; });
}
void LoadInto(ScenePictures& loader, const std::string& address, rt::Image& image) {
  // A checked reference: if the image is destroyed before its picture arrives, the callback does
  // nothing. Only the picture is replaced; the image's colour stays as the layout set it.
  rt::Ref<rt::Image> ref = &image;
  loader.Add(address, [ref](const rt::Picture& p) {
    if (ref) ref->picture = p;
  });
}

// How a bubble follows its size: the balloon keeps its top edge and its
// outer side where the template puts them as the manager resizes it, and the message text
// stays inside it with the padding the manager measured for.
class BubbleLook : public rt::Behaviour {
 public:
  bool own = false;
  void Update() override {
    rt::Object& bubble = object();
    // The holder is found by position. A player's bubble has only the holder (child 0); the other
    // kind has the profile, the name and then the holder (child 2). Adding a child before the
    // holder in BubbleTemplate means changing these indices.
    rt::Object* holder = bubble.child(own ? 0 : 2);
    rt::Object* balloon = holder ? holder->child(0) : nullptr;
    rt::Object* text = balloon ? balloon->child(0) : nullptr;
    if (!balloon || !text) return;
    const float w = balloon->size.x, h = balloon->size.y;
    const float side = own ? 20 : 15;
    // The outer edge is fixed and the centre is derived from the width. With w = 200, an own
    // balloon ends 16 short of the right edge, so its centre is 116 from that edge; the other kind
    // starts 100 from the left edge, so its centre is 200 from it.
    const float x = own ? kContentWidth / 2 - 16 - w / 2 : -kContentWidth / 2 + 100 + w / 2;
    // Subtracting half the height pins the top edge. A height of 60 puts the centre at -103 and a
    // height of 100 at -123, and both tops stay at -73.
    balloon->position = {x, kBalloonTop - h / 2, 0};
    // Leaves 20 units above and below the text. The floor of 1 keeps the height positive for a
    // balloon of 40 or less.
    text->size.y = std::max(1.0f, h - 40);
    // The text box keeps its full 440 width whatever the balloon's, so it is placed by its left
    // edge. For an own balloon with w = 200 the centre is -100 + 20 + 220 = 140, which puts the
    // left edge at -80, 20 inside the balloon.
    text->position = {-w / 2 + side + kMessageWidth / 2, 0, 0};
  }
  // The copy carries the own flag, so a bubble cloned from a template keeps to its own side.
  std::unique_ptr<rt::Component> Clone() const override { return std::make_unique<BubbleLook>(*this); }
};

// Returns a detached object that the caller owns; BuildMessenger hands one of each kind to the
// manager. The order in which children are added matters, because BubbleLook finds them by index.
std::unique_ptr<rt::Object> BubbleTemplate(bool own) {
  auto t = std::make_unique<rt::Object>(own ? "MyMessageBox" : "HeroineMessageBox");
  t->position = {0, own ? kOwnTemplateY : kHeroineTemplateY, 0};
  // The row has no height: its position is the bubble's top, and everything inside hangs below it
  // at negative y.
  t->size = {kContentWidth, 0};
  t->Add<rt::FadeGroup>().alpha = 0;
  // The same flag goes to the manager's info and to BubbleLook below. They must agree, or the
  // balloon is laid out for the wrong side.
  t->Add<MessageBoxInfo>().b_choibum = own;
  t->Add<BubbleLook>().own = own;
  if (!own) {
    rt::Object& profile = Box(*t, "Profile", {-kContentWidth / 2 + 50, -40, 0}, {80, 80}, kProfile[4]);
    profile.Get<rt::Image>()->preserveAspect = true;
    // The name's left edge is 100 from the content's left edge (its centre is 150 further on, half
    // its width), in line with the left edge of the balloon under it.
    Label(*t, "NameText", "", 30, {-kContentWidth / 2 + 100 + 150, -20, 0}, {300, 36}, rt::TextAnchor::MiddleLeft,
          kScreenText, true);
  }
  rt::Object& holder = t->AddChild("Holder");
  holder.size = {kContentWidth, 0};
  // The size is only a start value. The position already matches what BubbleLook computes for a
  // height of 60, apart from x.
  rt::Object& balloon = Box(holder, "Balloon", {0, kBalloonTop - 30, 0}, {100, 60}, own ? kOwnBalloon : kTheirBalloon);
  rt::Text& text = Label(balloon, "MessageText", "", 30, {0, 0, 0}, {kMessageWidth, 40}, rt::TextAnchor::UpperLeft);
  text.lineSpacing = 1.1f;
  return t;
}

// The messenger's scroll view: a drag that starts over the viewport (or the mouse wheel over
// it) moves the bubble list
// within its range, and bubbles out of the viewport are not drawn.
class MessengerScroll : public rt::Behaviour {
 public:
  rt::ObjectRef viewport, content;
  void Update() override {
    rt::Object* v = viewport.get();
    rt::Object* c = content.get();
    if (!v || !c) return;
    const rt::Input& input = rt::E().input();
    const rt::Vec2 p = input.pointer();
    if (input.pointerDown() && !dragging_) {
      const rt::Vec2 top = v->WorldCenter();
      // The viewport object has no height and sits on the top edge, so its centre is the middle of
      // that edge. The hit area reaches kViewportHeight down from there.
      dragging_ = p.x >= top.x - kContentWidth / 2 && p.x <= top.x + kContentWidth / 2 && p.y <= top.y &&
                  p.y >= top.y - kViewportHeight;
      startPointer_ = p.y;
      startContent_ = c->position.y;
    } else if (!input.pointerDown()) {
      dragging_ = false;
    }
    // How far the content can move up: its height beyond the viewport's. A list 300 taller than
    // the viewport scrolls from 0 to 300; a shorter one gives 0 and stays put.
    const float end = std::max(0.0f, c->size.y - kViewportHeight);
    if (dragging_) {
      // Works from the position at the press, not from the last frame, so rounding does not add
      // up. y points up: moving the pointer up by 50 from a start of 100 gives 150 and shows later
      // bubbles.
      c->position.y = std::clamp(startContent_ + (p.y - startPointer_), 0.0f, end);
    } else if (input.wheel() != 0 && v->activeInHierarchy()) {
      // A notch of the wheel over the bubbles moves them as a short drag would; up goes back.
      const rt::Vec2 w = input.wheelPosition(), top = v->WorldCenter();
      // The same area as for a drag, tested at the wheel's own position. A wheel value of 1 takes
      // the content from 300 to 180, and from 60 it stops at 0.
      if (w.x >= top.x - kContentWidth / 2 && w.x <= top.x + kContentWidth / 2 && w.y <= top.y &&
          w.y >= top.y - kViewportHeight)
        c->position.y = std::clamp(c->position.y - input.wheel() * kWheelStep, 0.0f, end);
    }
    for (const auto& b : c->children()) {
      const auto* info = b->Get<MessageBoxInfo>();
      if (!info) continue;
      // Both edges are put in viewport terms, where 0 is the top edge and -kViewportHeight the
      // bottom one.
      const float top = b->position.y + c->position.y;
      // A bubble whose bottom is not yet set (not negative) counts as 200 high. One at -500 with
      // the content moved up by 800 has its top at 300 and its bottom at 100, above the viewport,
      // so it is hidden.
      const float bottom = (info->bottom < 0 ? info->bottom : b->position.y - 200) + c->position.y;
      // The margin of 10 switches bubbles just outside the edges. This runs on the phone's frame
      // and not on the bubbles, so a hidden bubble can be shown again.
      b->SetActive(top > -kViewportHeight - 10 && bottom < 10);
    }
  }

 private:
  // Stays set until the pointer is released, so a drag goes on when the pointer leaves the
  // viewport.
  bool dragging_ = false;
  float startPointer_ = 0, startContent_ = 0;
};

void BuildMessenger(rt::Object& canvas, ScenePictures& pictures) {
  rt::Object& owner = canvas.AddChild("DialogueCellphoneManager");
  auto& messenger = owner.Add<DialogueCellphoneManager>();
  owner.Add<DialogueCellphoneClick>().manager = &messenger;

  rt::Object& frame = Box(canvas, "DialogueCellphone", {0, DialogueCellphoneManager::kClosedHeight, 0}, kPhoneSize, kBody);
  frame.Get<rt::Image>()->raycastTarget = true;
  LoadInto(pictures, kPictures + "messenger_frame.png", *frame.Get<rt::Image>());
  frame.SetActive(false);
  messenger.dialogueCellphone = frame.ref();

  Box(frame, "ScreenBack", {0, -2, 0}, {kContentWidth + 20, 1000 - 100 - 6}, kScreen);
  rt::Object& viewport = frame.AddChild("Viewport");
  // Placed on the top edge with zero height, which is what MessengerScroll's hit test and its
  // hiding of bubbles count on.
  viewport.position = {0, kViewportTop, 0};
  viewport.size = {kContentWidth, 0};
  rt::Object& content = viewport.AddChild("Content");
  content.size = {kContentWidth, 0};
  messenger.screenTransform = content.ref();
  auto& scroll = frame.Add<MessengerScroll>();
  scroll.viewport = viewport.ref();
  scroll.content = content.ref();

  // Drawn after the content, so a bubble half out of view is covered by them.
  rt::Object& header = Box(frame, "MessengerHeader", {0, kViewportTop + 50, 0}, {kContentWidth + 20, 100}, kHeader);
  Label(header, "MessengerTitle", "메시지", 36, {0, 0, 0}, {400, 80}, rt::TextAnchor::MiddleCenter, kUiText, true);
  // Half the footer's height of 96 below the viewport's bottom edge, so the footer's top meets
  // that edge with no gap.
  const float footerY = kViewportTop - kViewportHeight - 48;
  rt::Object& footer = Box(frame, "MessengerFooter", {0, footerY, 0}, {kContentWidth + 20, 96}, kHeader);
  Label(footer, "MessengerHint", "화면을 탭하면 다음 메시지", 30, {0, 0, 0}, {500, 60}, rt::TextAnchor::MiddleCenter, kSubtle);

  // Runs over the manager's slots but reads kProfile and kProfileName, so the manager must not
  // have more than five.
  for (std::size_t i = 0; i < messenger.profileSprite.size(); ++i) {
    messenger.profileSprite[i].color = kProfile[i];
    LoadInto(pictures, kPictures + "Profile/profile_" + kProfileName[i] + ".png", messenger.profileSprite[i]);
  }
  messenger.ownBubbleTemplate = BubbleTemplate(true);
  messenger.heroineBubbleTemplate = BubbleTemplate(false);
  messenger.autoplayTap = &AutoplayButton(frame, "AutoplayTap", "messenger", [&messenger] { messenger.MessageTalk(); });
}

// ---- The Wednesday board ---------------------------------------------------------------------

// The highlight of a selected entry: its plate breathes between two tints while selected.
void EntryAnimator(rt::Animator& a) {
  a.states.push_back({"Idle", 0, false, [](rt::Object& o, float) {
                        if (auto* img = o.Get<rt::Image>()) img->color = kEntry;
                      }, ""});
  a.states.push_back({"Selected", 1.2f, true, [](rt::Object& o, float t) {
                        // A triangle wave over one cycle: t = 0 gives 0, 0.25 gives 0.5, 0.5 gives
                        // 1, and t = 1 is back at 0, so the loop has no jump. The factor 0.6 keeps
                        // the plate from fading all the way to the unselected tint.
                        const float wave = t < 0.5f ? t * 2 : (1 - t) * 2;
                        if (auto* img = o.Get<rt::Image>()) img->color = rt::Lerp(kEntrySelected, kEntry, wave * 0.6f);
                      }, ""});
  // The b_Clicked flag alone picks the state, so whoever selects an entry must also clear the flag
  // on the one that was selected before.
  a.transitions.push_back({"", "b_Clicked", true, "Selected"});
  a.transitions.push_back({"", "b_Clicked", false, "Idle"});
  a.defaultState = "Idle";
}

void BuildBoard(rt::Object& canvas, ScenePictures& pictures) {
  auto& board = canvas.AddChild("WednesdayManager").Add<WednesdayManager>();
  // Starts far below the canvas: its top edge is at -1920 + 505 = -1415, while the canvas ends at
  // -540. It is also transparent and inactive, so showing it takes all three changes.
  rt::Object& panel = Box(canvas, "WednesdayCellphone", {0, -1920, 0}, kPhoneSize, kBody);
  panel.Get<rt::Image>()->raycastTarget = true;
  LoadInto(pictures, kPictures + "board_frame.png", *panel.Get<rt::Image>());
  panel.Add<rt::FadeGroup>().alpha = 0;
  panel.SetActive(false);
  board.wednesDayCellphone = panel.Get<rt::FadeGroup>();

  Box(panel, "BoardBack", {0, -2, 0}, {kContentWidth + 20, 1000 - 100 - 6}, kScreen);
  rt::Object& header = Box(panel, "BoardHeader", {0, 400, 0}, {kContentWidth + 20, 100}, kHeader);
  Label(header, "BoardTitle", "새 메시지", 36, {0, 0, 0}, {400, 80}, rt::TextAnchor::MiddleCenter, kUiText, true);
  Label(panel, "BoardHint", "읽을 메시지를 골라 한 번 더 누르세요", 30, {0, -440, 0}, {660, 50},
        rt::TextAnchor::MiddleCenter, kScreenText);

  // One row of the board. The pointers lead to the manager's own fields, which the loop fills with
  // what it builds, so a new entry needs its fields and handler in WednesdayManager first.
  struct Entry {
    const char* key;
    const char* name;
    int profile;
    rt::Ref<rt::Text>* headline;
    rt::Ref<rt::Text>* qty;
    rt::ObjectRef* frame;
    rt::Ref<rt::Animator>* animator;
    void (WednesdayManager::*onClick)();
  };
  const Entry entries[] = {
      {"Jy", "김지유", 0, &board.jyHeadline, &board.jyMailQty, &board.jyFrame, &board.jyAnimator, &WednesdayManager::OnClickJyButton},
      {"Hn", "강한나", 1, &board.hnHeadline, &board.hnMailQty, &board.hnFrame, &board.hnAnimator, &WednesdayManager::OnClickHnButton},
      {"Rl", "이루리", 2, &board.rlHeadline, &board.rlMailQty, &board.rlFrame, &board.rlAnimator, &WednesdayManager::OnClickRlButton},
      {"Etc", "우리반 단톡방", 4, &board.etcHeadline, &board.etcMailQty, &board.etcFrame, &board.etcAnimator, &WednesdayManager::OnClickEtcButton},
  };
  constexpr rt::Vec2 kEntrySize{630, 170};
  // Centres run 255, 65, -125, -315, one plate height plus 20 apart. The last plate ends at -400,
  // just above the hint, whose top is at -415; a fifth entry would not fit.
  float y = 255;
  for (const Entry& e : entries) {
    const std::string k = e.key;
    rt::Object& plate = Box(panel, (k + "Button").c_str(), {0, y, 0}, kEntrySize, kEntry);
    auto& button = plate.Add<rt::Button>();
    // The handler is copied out of the entry because the table is local and gone by the time the
    // button is pressed.
    button.AddListener([&board, fn = e.onClick] { (board.*fn)(); });
    EntryAnimator(plate.Add<rt::Animator>());
    *e.animator = plate.Get<rt::Animator>();
    rt::Object& profile = Box(plate, (k + "Profile").c_str(), {-kEntrySize.x / 2 + 75, 0, 0}, {110, 110}, kProfile[e.profile]);
    profile.Get<rt::Image>()->preserveAspect = true;
    LoadInto(pictures, kPictures + "Profile/profile_" + kProfileName[e.profile] + ".png", *profile.Get<rt::Image>());
    Label(plate, (k + "Name").c_str(), e.name, 30, {-40, 40, 0}, {360, 44}, rt::TextAnchor::MiddleLeft, kScreenText, true);
    *e.headline = &Label(plate, (k + "Headline").c_str(), "", 30, {-40, -22, 0}, {360, 70}, rt::TextAnchor::UpperLeft);
    rt::Object& badge = Box(plate, (k + "Badge").c_str(), {kEntrySize.x / 2 - 60, 0, 0}, {60, 60}, kAccent);
    *e.qty = &Label(badge, (k + "MailQty").c_str(), "", 30, {0, 0, 0}, {60, 60}, rt::TextAnchor::MiddleCenter, kUiText, true);
    // The selection frame: four edges around the plate.
    rt::Object& frame = plate.AddChild((k + "Frame").c_str());
    frame.size = kEntrySize;
    // Each edge is set in by half its thickness, so the frame stays within the plate: this one
    // covers y 79 to 85 of a plate that ends at 85.
    Box(frame, "Top", {0, kEntrySize.y / 2 - 3, 0}, {kEntrySize.x, 6}, kAccent);
    Box(frame, "Bottom", {0, -kEntrySize.y / 2 + 3, 0}, {kEntrySize.x, 6}, kAccent);
    Box(frame, "Left", {-kEntrySize.x / 2 + 3, 0, 0}, {6, kEntrySize.y}, kAccent);
    Box(frame, "Right", {kEntrySize.x / 2 - 3, 0, 0}, {6, kEntrySize.y}, kAccent);
    frame.SetActive(false);
    *e.frame = frame.ref();
    y -= kEntrySize.y + 20;
  }
  board.autoplayPick = &AutoplayButton(panel, "AutoplayPick", "board", [&board] { board.AutoplayPress(); });
}

// ---- The phone hub ---------------------------------------------------------------------------

// The trait list grows downwards from a fixed top edge as the player-state part resizes it;
// boxes below the screen are not drawn.
class TraitListView : public rt::Behaviour {
 public:
  // Both are heights in the parent screen's coordinates: the fixed top edge and the lowest point a
  // box may reach.
  float top = 0, lowest = 0;
  void Update() override {
    rt::Object& list = object();
    // With top = 310 and a height of 400 the centre is 110; at a height of 600 it drops to 10, and
    // the top edge stays at 310.
    list.position.y = top - list.size.y / 2;
    // A box shows only if its whole height is above the limit. With the list at 110, a 60 high box
    // at -500 ends at -420, below -415, and is hidden. The active state is set anew on each
    // update, so hiding a box elsewhere does not last.
    for (const auto& box : list.children()) box->SetActive(list.position.y + box->position.y - box->size.y / 2 >= lowest);
  }
};


// Makes a screen with its title bar flush at the top and, except on the main screen, a home
// button. The name doubles as the prefix for child names and decides about that button, so
// renaming "MainScreen" would give the main screen one too.
rt::Object& PhoneScreen(rt::Object& phone, const char* name, const char* title, CellphoneController& hub) {
  // Room below the screen for a close button a finger can press.
  rt::Object& screen = Box(phone, name, {0, 25, 0}, {kContentWidth + 10, 850}, kScreen);
  rt::Object& bar = Box(screen, (std::string(name) + "Bar").c_str(), {0, 373, 0}, {kContentWidth + 10, 104}, kHeader);
  Label(bar, (std::string(name) + "Title").c_str(), title, 32, {0, 0, 0}, {400, 70}, rt::TextAnchor::MiddleCenter, kUiText, true);
  if (std::string(name) != "MainScreen")
    CaptionButton(bar, (std::string(name) + "Home").c_str(), "〈 홈", {-kContentWidth / 2 + 75, 0, 0}, {140, 104}, kHeader,
                  [&hub] { hub.GoMain(); }, 30);
  // Screens start hidden; BuildHub switches the main one back on.
  screen.SetActive(false);
  return screen;
}

void BuildHub(rt::Object& canvas, ScenePictures& pictures) {
  rt::Object& owner = canvas.AddChild("CellphoneController");
  auto& hub = owner.Add<CellphoneController>();
  // Uses a phone that was put on the canvas earlier, with the trait list inside, and otherwise
  // makes an empty one. The code that creates it must therefore run before this, or the ability
  // screen gets no list.
  rt::Object* existing = canvas.Find("Cellphone");
  rt::Object& phone = existing ? *existing : canvas.AddChild("Cellphone");
  rt::Object* traitList = phone.Find("CellphoneScreen");
  phone.position = {0, CellphoneController::kClosedHeight, 0};
  phone.size = kPhoneSize;
  hub.cellphone = phone.ref();

  rt::Object& frame = Box(phone, "CellphoneFrame", {0, 0, 0}, kPhoneSize, kBody);
  frame.Get<rt::Image>()->raycastTarget = true;
  LoadInto(pictures, kPictures + "phone_frame.png", *frame.Get<rt::Image>());
  hub.closeButton = &CaptionButton(frame, "CloseButton", "닫기", {0, -455, 0}, {260, 104}, kHeader, [&hub] { hub.CloseCellphone(); }, 32);

  rt::Object& main = PhoneScreen(phone, "MainScreen", "최범의 휴대폰", hub);
  main.SetActive(true);
  struct App {
    const char* name;
    const char* caption;
    float y;
    rt::Ref<rt::Button>* ref;
    void (CellphoneController::*go)();
  };
  const App apps[] = {{"AbilityButton", "특성", 200, &hub.abilityButton, &CellphoneController::GoAbility},
                      {"KatokButton", "채팅", 20, &hub.katokButton, &CellphoneController::GoChatting},
                      {"ScoreButton", "성적", -160, &hub.scoreButton, &CellphoneController::GoScore}};
  for (const App& a : apps)
    *a.ref = &CaptionButton(main, a.name, a.caption, {0, a.y, 0}, {420, 140}, kAccent, [&hub, go = a.go] { (hub.*go)(); }, 40);

  rt::Object& ability = PhoneScreen(phone, "AbilityScreen", "특성", hub);
  if (traitList) {
    // Moved under the ability screen so that it shows and hides with it. Left in the phone, it
    // would be covered by the frame added above.
    traitList->SetParent(ability);
    traitList->SetActive(true);
    auto& view = traitList->Add<TraitListView>();
    // Just below the title bar, whose lower edge is at 373 - 52 = 321; the limit below is 10 above
    // the screen's bottom edge at -425.
    view.top = 310;
    view.lowest = -415;
  }

  rt::Object& chat = PhoneScreen(phone, "ChattingScreen", "채팅", hub);
  struct Friend {
    const char* name;
    const char* code;
    int tint;
    rt::Ref<rt::Image>* image;
    std::array<UiSprite, 6>* sprites;
    rt::Ref<rt::Text>* status;
  };
  const Friend friends[] = {
      {"김지유", "jiyoo", 0, &hub.jyProfileImage, &hub.jyProfileSprite, &hub.jyConditionText},
      {"강한나", "hannah", 1, &hub.hnProfileImage, &hub.hnProfileSprite, &hub.hnConditionText},
      {"이루리", "ruli", 2, &hub.rlProfileImage, &hub.rlProfileSprite, &hub.rlConditionText},
  };
  float y = 210;
  for (const Friend& f : friends) {
    rt::Object& row = Box(chat, (std::string(f.code) + "Row").c_str(), {0, y, 0}, {620, 200}, kEntry);
    rt::Object& picture = Box(row, (std::string(f.code) + "Profile").c_str(), {-230, 0, 0}, {150, 150}, kProfile[f.tint]);
    picture.Get<rt::Image>()->preserveAspect = true;
    *f.image = picture.Get<rt::Image>();
    // The slot number is part of the file name, jiyoo_0 to jiyoo_5, so the order of the hub's six
    // sprites is fixed by the files.
    for (std::size_t s = 0; s < f.sprites->size(); ++s) {
      (*f.sprites)[s].color = rt::Color::White();
      LoadInto(pictures, kPictures + "Profile/profile_" + f.code + "_" + std::to_string(s) + ".png", (*f.sprites)[s]);
    }
    Label(row, (std::string(f.code) + "Name").c_str(), f.name, 32, {70, 40, 0}, {420, 50}, rt::TextAnchor::MiddleLeft, kScreenText, true);
    *f.status = &Label(row, (std::string(f.code) + "Condition").c_str(), "", 30, {70, -30, 0}, {420, 70},
                       rt::TextAnchor::MiddleLeft, {0.35f, 0.37f, 0.45f, 1});
    y -= 225;
  }
  hub.normalProfileSprite.color = kProfile[4];
  LoadInto(pictures, kPictures + "Profile/profile_blank.png", hub.normalProfileSprite);

  rt::Object& score = PhoneScreen(phone, "ScoreScreen", "성적", hub);
  Label(score, "OrderCaption", "예상 전국 등수", 30, {-140, 240, 0}, {300, 50}, rt::TextAnchor::MiddleLeft);
  hub.orderText = &Label(score, "OrderText", "", 64, {150, 240, 0}, {260, 90}, rt::TextAnchor::MiddleRight, kScreenText, true);
  Label(score, "GradeCaption", "예상 등급", 30, {-140, 110, 0}, {300, 50}, rt::TextAnchor::MiddleLeft);
  hub.gradeText = &Label(score, "GradeText", "", 64, {150, 110, 0}, {260, 90}, rt::TextAnchor::MiddleRight, kScreenText, true);
  Box(score, "ScoreDivider", {0, 20, 0}, {560, 2}, {0, 0, 0, 0.12f});
  hub.d_DayText = &Label(score, "DDayText", "", 80, {0, -90, 0}, {560, 110}, rt::TextAnchor::MiddleCenter, kAccent, true);
  hub.nextSchedule = &Label(score, "NextSchedule", "", 32, {0, -190, 0}, {600, 60}, rt::TextAnchor::MiddleCenter);

  // The phone button sits under the side buttons, so hiding the interface hides it too.
  rt::Object* side = canvas.Find("SideUI");
  // The fifth slot of the side column, y = 405 - 54 - 488 = -137. Inside SideUI x is 0, because
  // that object is taken to stand at the column's centre; directly on the canvas the column's own
  // x is needed.
  hub.phoneButton = &CaptionButton(side ? *side : canvas, "CellphoneButton", "휴대폰",
                                   {side ? 0.0f : kSideColumnX, SideButtonY(4), 0}, {kSideButtonW, kSideButtonH},
                                   {0.05f, 0.06f, 0.11f, 0.80f}, [&hub] { hub.OpenCellphone(); });
  Box(hub.phoneButton->object(), "Accent", {-kSideButtonW / 2 + 3, 0, 0}, {6, kSideButtonH}, kAccent);
  // Starts the visit as a routine on the hub, since it runs over several frames, while the other
  // autoplay buttons make a plain call.
  hub.autoplayVisit = &AutoplayButton(owner, "AutoplayVisit", "phone", [&hub] { rt::StartRoutine(hub, hub.C_Visit()); });
}

}  // namespace

// Cellphone, SideUI and SystemTransform are looked up by name, so the parts that create them must
// be built first. The notices are raised only above what is on the canvas at that moment; anything
// added later draws over them.
void BuildPhoneUi(rt::Object& canvas) {
  auto& pictures = canvas.AddChild("PhonePictures").Add<ScenePictures>();
  BuildHub(canvas, pictures);
  BuildMessenger(canvas, pictures);
  BuildBoard(canvas, pictures);
  // The notices (지유 cannot be written to, a trait gained meanwhile) show over the phone.
  if (rt::Object* notices = canvas.Find("SystemTransform")) notices->SetAsLastSibling();
}

}  // namespace scenes
