// What the character and layer halves of the stage share: look-ups by name, picture names and
// the dialogue clearing that every full-stage change does.
#include "stage/sprite_manager.h"

#include "script/dialogue_manager.h"
#include "stage/character_info.h"

namespace {

// Table order of the extras; the index is the slot in extraBody.
constexpr std::string_view kExtras[] = {
    "불량아", "반장",   "소년1",    "소년2",        "찬은",   "소녀1",      "소녀2",    "환준",
    "남자",   "불량남자", "문규1",   "문규2",        "할아버지", "불량할아버지", "할머니",   "불량할머니",
    "루리엄마", "여선생", "학생주임", "양호선생",     "남선생", "담임선생",   "여자",     "불량여자",
};

}  // namespace

// Without a dialogue manager this is false. The drawing and removing routines use it to cut their
// fade times to 0.
bool SpriteManager::TestMode() const {
  const DialogueManager* story = DialogueManager::FindInstance();
  return story && story->b_testMode;
}

// Searches direct children only, and the first match wins. The pointer is good for immediate use;
// routines that wait turn it into an ObjectRef first.
rt::Object* SpriteManager::FindCharacter(std::string_view name) const {
  rt::Object* layer = characterTransform.get();
  if (!layer) return nullptr;
  for (const auto& c : layer->children())
    if (c->name == name && !c->pendingDestroy()) return c.get();
  return nullptr;
}

std::string SpriteManager::PictureName(const rt::Picture& picture) {
  if (!picture) return "";
  std::string_view a = picture->address;
  if (auto slash = a.find_last_of('/'); slash != std::string_view::npos) a.remove_prefix(slash + 1);
  // Only the last extension goes: "a/b.c.png" gives "b.c". A name whose only dot comes first is
  // kept whole.
  if (auto dot = a.find_last_of('.'); dot != std::string_view::npos && dot > 0) a = a.substr(0, dot);
  return std::string(a);
}

bool SpriteManager::BackgroundIsEmpty() const {
  const rt::Image* bg = backgroundImage.get();
  return !bg || !bg->picture || PictureName(bg->picture) == "RectBox";
}

int SpriteManager::ExtraIndex(std::string_view name) {
  // The position in the table is the slot in extraBody, so "남자" gives 8. Inserting a name in the
  // middle would shift the pictures of those after it.
  for (int i = 0; i < static_cast<int>(std::size(kExtras)); ++i)
    if (kExtras[i] == name) return i;
  return -1;
}

bool SpriteManager::IsHeroine(std::string_view name) { return name == "지유" || name == "루리" || name == "한나"; }

void SpriteManager::ClearDialogue() {
  DialogueManager* dialogue = DialogueManager::FindInstance();
  if (!dialogue) return;
  if (rt::Text* text = dialogue->dialogueText.get()) text->text.clear();
  if (dialogue->nameBox)
    if (auto* group = dialogue->nameBox->Get<rt::FadeGroup>()) group->alpha = 0;
}

void SpriteManager::SetAlpha(const rt::ObjectRef& o, float a) {
  if (!o) return;
  if (auto* g = o->Get<rt::FadeGroup>()) g->alpha = a;
}

// A missing object counts as invisible, while an object without a fade group counts as fully
// visible.
float SpriteManager::Alpha(const rt::ObjectRef& o) {
  if (!o) return 0;
  const auto* g = o->Get<rt::FadeGroup>();
  return g ? g->alpha : 1;
}

void SpriteManager::Show(const rt::Ref<rt::Image>& layer, bool on) {
  if (layer) layer->object().SetActive(on);
}

bool SpriteManager::Shown(const rt::Ref<rt::Image>& layer) { return layer && layer->object().activeSelf(); }

void SpriteManager::Tint(const rt::Ref<rt::Image>& layer, rt::Color c) const {
  rt::Image* img = layer.get();
  if (!img) return;
  // With a picture present the tint is used as given; the colours below are for bare layers.
  if (img->picture) {
    img->color = c;
    return;
  }
  // A layer not listed below, such as the dimmer, keeps the caller's colour.
  rt::Color base{c.r, c.g, c.b, 1};
  if (img == backgroundImage.get()) base = {0.20f, 0.22f, 0.28f, 1};
  else if (img == fadeBox.get()) base = {0, 0, 0, 1};
  else if (img == obj.get()) base = {0.92f, 0.88f, 0.76f, 0.9f};
  else if (img == sd.get()) base = {0.55f, 0.72f, 0.86f, 0.9f};
  else if (img == ev.get()) base = {0.30f, 0.26f, 0.40f, 1};
  // The black of the blackout and of the dimmer is kept; the rest takes the layer's colour.
  if (c.r == 0 && c.g == 0 && c.b == 0) base = {0, 0, 0, 1};
  // The alphas multiply, so a bare layer still follows its fade: the object layer's 0.9 at a tint
  // alpha of 0.5 gives 0.45.
  img->color = {base.r, base.g, base.b, base.a * c.a};
}

void SpriteManager::TintMissing(rt::Object& character, std::string_view name) {
  // Characters that have their body picture keep their colour. The face is checked separately,
  // since either picture can be missing without the other.
  if (auto* body = character.Get<rt::Image>(); body && !body->picture) {
    body->color = name == "지유"   ? rt::Color{0.96f, 0.74f, 0.80f, 1}
                  : name == "한나" ? rt::Color{0.70f, 0.78f, 0.95f, 1}
                  : name == "루리" ? rt::Color{0.98f, 0.89f, 0.62f, 1}
                                   : rt::Color{0.74f, 0.75f, 0.79f, 1};
  }
  // Child 0 is the face that C_DrawCharacter fills; extras are drawn without one.
  if (IsHeroine(name))
    if (rt::Object* face = character.child(0))
      if (auto* img = face->Get<rt::Image>(); img && !img->picture) img->color = {1, 0.92f, 0.84f, 1};
}
