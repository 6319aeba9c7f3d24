// The stage manager: the heroines and extras on the character layer, and the picture layers
// around them (background with its dimmer, object, SD and event pictures, the curtain).
//
// Every draw, move, nod and layer change holds the stage busy flag for as long as it works, so
// two of them never change the stage at once; character removals run beside them, counted in
// b_RemovingCharacter. A tap on the dialogue is refused while either is held. Both are held by
// guards in the routines' frames, so a routine stopped part-way (a skip, its owner destroyed)
// lets go of them as it goes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class CharacterInfo;

class SpriteManager : public rt::Behaviour {
 public:
  static SpriteManager& GetInstance() { return rt::GetInstance<SpriteManager>("SpriteManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static SpriteManager* FindInstance() { return rt::FindInstance<SpriteManager>(); }

  bool b_StageBusy = false;
  // Removals in flight: overlapping removals each hold one, so the stage is clear only once the
  // last of them has ended.
  int b_RemovingCharacter = 0;
  // True while a tap on the dialogue must wait for the stage.
  bool StageBusy() const { return b_StageBusy || b_RemovingCharacter > 0; }

  // --- Characters: set by the layout ---
  // Heroines: c_ when `distance` is 0, n_ otherwise; the same for the extras.
  std::unique_ptr<rt::Object> c_charTemplate, n_charTemplate, c_extraTemplate, n_extraTemplate;
  // The "Characters" layer; its fade group serves remove-all.
  rt::ObjectRef characterTransform;
  // Expression pictures by number: f_ for pose 0, s_ for every other pose.
  std::vector<rt::Picture> f_jyExpression, s_jyExpression, f_hnExpression, s_hnExpression, f_rlExpression,
      s_rlExpression;
  // The 24 extras, in the order of ExtraIndex().
  std::vector<rt::Picture> extraBody;

  // Where and how near the next character is drawn; kept until changed.
  int distance = 1;
  float posX = 0;
  // Fade-out of an extra replaced by a new extra of the same name.
  float drawingTime = 0.5f;

  // Body pictures, loaded on first use: slot c for pose 0, 4 + c otherwise (c = clothes 0..3).
  std::vector<rt::Picture> jyBody = std::vector<rt::Picture>(8), rlBody = std::vector<rt::Picture>(8),
                           hnBody = std::vector<rt::Picture>(8);
  std::vector<rt::AssetHandle<rt::Picture>> jyBodyHandle = std::vector<rt::AssetHandle<rt::Picture>>(8),
                                            rlBodyHandle = std::vector<rt::AssetHandle<rt::Picture>>(8),
                                            hnBodyHandle = std::vector<rt::AssetHandle<rt::Picture>>(8);

  // --- Picture layers: set by the layout ---
  rt::Ref<rt::Image> backgroundImage;     // "Background"
  rt::Ref<rt::Image> backgroundFadeRect;  // the dimmer over the background
  rt::Ref<rt::Image> obj, sd, ev;         // "ObjectImage", "SDImage", "EventImage" under "ExtraImage"
  rt::Ref<rt::Image> fadeBox;             // the curtain; its picture is the placeholder "RectBox"
  rt::Picture backgroundSprite;
  rt::AssetHandle<rt::Picture> backgroundHandle, objectHandle, sdHandle, evHandle;

  // --- Characters ---
  rt::Routine C_DrawCharacter(std::string _charName, int _pose, int _clothe, int _expression, float _drawingTime);
  rt::Routine C_DrawExtraCharacter(std::string _charName, float _drawingTime);
  rt::Routine C_DeleteCharacter(std::string _charName, float deleteTime);
  // Fades a character out and leaves the invisible object in place.
  rt::Routine C_FadeCharacter(std::string _charName, float deleteTime);
  rt::Routine C_DeleteAllCharacter(float _targetTime);
  // _speed in layer units per second; _fade "1" fades the character out on the way and removes it.
  rt::Routine C_MoveCharacter(std::string _charName, float _targetPosX, float _speed, std::string _fade);
  rt::Routine C_NodCharacter(std::string _charName);

  // The cached body picture; none for a name that is not a heroine or clothes outside 0..4.
  rt::Picture GetBodySprite(const std::string& _charName, int _pose, int _clothe) const;
  // An extra's picture.
  rt::Picture GetBodySprite(const std::string& _charName) const;
  rt::Picture GetExpressionSprite(const std::string& _charName, int _pose, int _expressionNumber) const;
  void InitBodySprite();
  void ReleaseAllHandles();

  // --- Picture layers ---
  rt::Routine C_DrawBackground(std::string _fileName, float _drawingTime);
  rt::Routine C_RemoveBackground(float _drawingTime, bool _b_fullRectBox);
  rt::Routine C_FadeBackground(bool _open, float _drawingTime);
  rt::Routine C_DrawEvScene(std::string _fileName, float _drawingTime);
  rt::Routine C_DeleteEvScene(float _drawingTime);
  rt::Routine C_DrawSdScene(std::string _fileName, float _drawingTime);
  rt::Routine C_DeleteSdScene(float _drawingTime);
  rt::Routine C_DrawObject(std::string _fileName, float _drawingTime);
  rt::Routine C_DeleteObject(float _drawingTime);
  rt::Routine C_GameOverFade();

  // --- Look-ups shared with the rest of the stage ---
  // The character shown under `name` on the character layer; objects already being destroyed
  // do not count.
  rt::Object* FindCharacter(std::string_view name) const;
  // A picture's name: its file name without folder and extension ("" for none).
  static std::string PictureName(const rt::Picture& picture);
  // The background counts as empty while it shows the curtain's "RectBox" (or nothing).
  bool BackgroundIsEmpty() const;
  // The index of an extra in extraBody, -1 when the name is not an extra.
  static int ExtraIndex(std::string_view name);
  // Empties the dialogue text and hides the name box.
  static void ClearDialogue();
  // Body picture address of a heroine ("" when the name or the clothes have none).
  static std::string BodyAddress(std::string_view name, int pose, int clothe);
  static bool IsHeroine(std::string_view name);
  // Sets a layer's tint; a layer left without its picture (no asset at its address) shows a
  // plain rectangle in a colour of its own rather than a glaring white one.
  void Tint(const rt::Ref<rt::Image>& layer, rt::Color c) const;

 private:
  struct HeroineSet {
    std::vector<rt::Picture>* body = nullptr;  // null: not a heroine
    std::vector<rt::AssetHandle<rt::Picture>>* handles = nullptr;
    const std::vector<rt::Picture>* front = nullptr;  // pose 0
    const std::vector<rt::Picture>* side = nullptr;   // other poses
    rt::Vec2 frontOffset, sideOffset;                 // of the expression child
  };
  HeroineSet Heroine(std::string_view name) const;
  static int BodySlot(int pose, int clothe);

  // Waits until no other stage change runs, then takes the busy flag for the awaiting routine:
  // `rt::FlagGuard busy = co_await TakeStage();`.
  rt::detail::TakeFlagAwaiter TakeStage() { return rt::TakeFlag(*this, b_StageBusy); }
  bool TestMode() const;
  void DestroyAllCharacters();
  // Creates a character from a template at (posX, height) with its record filled.
  rt::Object* MakeCharacter(const std::unique_ptr<rt::Object>& tmpl, float height, const std::string& name, int pose,
                            int clothe, int expression, float x, int dist);
  static void SetAlpha(const rt::ObjectRef& o, float a);
  static float Alpha(const rt::ObjectRef& o);
  void UnlockAlbum(std::string_view name, bool eventPicture);
  // A finished layer-picture load that brought nothing gets a clear line of its own.
  static void NoteMissing(const rt::AssetHandle<rt::Picture>& load, const std::string& address);
  static void Show(const rt::Ref<rt::Image>& layer, bool on);
  static bool Shown(const rt::Ref<rt::Image>& layer);
  static void TintMissing(rt::Object& character, std::string_view name);
};
