// The stage of the game scene: everything drawn below the dialogue interface (the picture
// layers, the characters, the weather) and the effects drawn above it (the transition panels,
// the white flash). The stage managers sit here with their scene content: templates, layer
// references and the preset picture lists, which are loaded from the content when the scene
// starts.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/game_layout.h"
#include "app/scenes/layout_kit.h"
#include "app/scenes/scene_pictures.h"
#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/object.h"
#include "stage/camera_shaker.h"
#include "stage/character_info.h"
#include "stage/emoticon_controller.h"
#include "stage/letter_anim_controller.h"
#include "stage/sound_manager.h"
#include "stage/sprite_manager.h"
#include "stage/transition_controller.h"
#include "stage/weather_controller.h"

namespace scenes {

namespace {

// Builds the stage from back to front, gives the stage managers their layers and templates, and
// queues the pictures they use. BuildStageLayers must run before BuildStageOverlays, which finds
// the transition controller, the shaker and the picture loader by name and leaves unconnected what
// it does not find. Picture lists are sized with empty slots at once and filled by callbacks as
// files arrive, in whatever order. The callbacks check their target first, so a picture that comes
// after its manager is gone is dropped.
constexpr rt::Vec2 kFull{rt::kCanvasWidth, rt::kCanvasHeight};
// Bodies are drawn with the character's centre at their own centre, so that the face offsets
// of the stage land on the face of the body picture.
constexpr rt::Vec2 kBodySize{800, 1600};
constexpr rt::Vec2 kFaceSize{320, 320};
constexpr rt::Vec2 kIconSize{160, 160};
// Wide enough that its solid middle covers the canvas while it rests at x = 0.
constexpr rt::Vec2 kPanelSize{2880, rt::kCanvasHeight};
// Both the length of each expression list and the number of files asked for, so raising it needs
// pictures for every heroine in both poses.
constexpr int kExpressionsPerPose = 8;
constexpr int kEmoticonFrames = 6;
constexpr int kExtras = 24;
const char* const kRectBox = "Assets/Images/Background/RectBox.jpg";


// A heroine (with a face) or an extra: body picture, the face as first child, the emotion icon
// after it, invisible until a draw fades it in.
std::unique_ptr<rt::Object> CharacterTemplate(const char* name, bool withFace) {
  auto t = std::make_unique<rt::Object>(name);
  t->size = kBodySize;
  t->Add<rt::Image>().preserveAspect = true;
  t->Add<rt::FadeGroup>().alpha = 0;
  t->Add<CharacterInfo>();
  // Added before the icon, so the icon is child 1 on a heroine but child 0 on an extra.
  if (withFace) {
    rt::Object& face = t->AddChild("Expression");
    face.size = kFaceSize;
    face.Add<rt::Image>().preserveAspect = true;
  }
  rt::Object& icon = t->AddChild("Emoticon");
  icon.size = kIconSize;
  auto& img = icon.Add<rt::Image>();
  img.enabled = false;
  img.preserveAspect = true;
  return t;
}

// Takes n from zero while the files count from one: n = 0 with code "jy" and front set gives
// SCG_jyface1a.png, and the side pose ends in b.
std::string Expression(const char* folder, const char* code, int n, bool front) {
  return std::string("Assets/Images/Characters/") + folder + "/Face/SCG_" + code + "face" + std::to_string(n + 1) +
         (front ? "a" : "b") + ".png";
}

// Expects a live manager, since the lists are sized through it without a check; only the
// callbacks, which run later, test the reference. It queues 3 heroines x 2 poses x 8 faces, then
// the 24 extras.
void PresetCharacterPictures(ScenePictures& loader, const rt::Ref<SpriteManager>& sm) {
  struct Set {
    const char* folder;
    const char* code;
    std::vector<rt::Picture> SpriteManager::*front;
    std::vector<rt::Picture> SpriteManager::*side;
  };
  const Set sets[] = {
      {"Jiyoo", "jy", &SpriteManager::f_jyExpression, &SpriteManager::s_jyExpression},
      {"Hannah", "hn", &SpriteManager::f_hnExpression, &SpriteManager::s_hnExpression},
      {"Ruli", "rl", &SpriteManager::f_rlExpression, &SpriteManager::s_rlExpression},
  };
  for (const Set& s : sets) {
    for (auto [list, front] : {std::pair{s.front, true}, std::pair{s.side, false}}) {
      ((*sm).*list).assign(kExpressionsPerPose, nullptr);
      for (int n = 0; n < kExpressionsPerPose; ++n)
        loader.Add(Expression(s.folder, s.code, n, front), [sm, list, n](const rt::Picture& p) {
          // The list was sized before the request, so the index is valid in any order of arrival,
          // as long as the list is not shortened meanwhile.
          if (sm) ((*sm).*list)[static_cast<std::size_t>(n)] = p;
        });
    }
  }
  // In the order of the extras' table: 불량아, 반장, 소년1 ... 불량여자.
  sm->extraBody.assign(kExtras, nullptr);
  for (int i = 0; i < kExtras; ++i) {
    // Two digits, counted from one: i = 0 gives 01, i = 8 gives 09 and i = 9 gives 10.
    const std::string num = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    loader.Add("Assets/Images/Characters/Extra/SCG_extra" + num + ".png", [sm, i](const rt::Picture& p) {
      if (sm) sm->extraBody[static_cast<std::size_t>(i)] = p;
    });
  }
}

// Works like the character lists, with eight lists of six frames. The file numbers start at 0
// here, so the frame index and the number in the name are the same.
void PresetEmoticons(ScenePictures& loader, const rt::Ref<EmoticonController>& ec) {
  const std::pair<const char*, std::vector<rt::Picture> EmoticonController::*> lists[] = {
      {"complex", &EmoticonController::complex}, {"effectline", &EmoticonController::effectline},
      {"heart", &EmoticonController::heart},     {"mad", &EmoticonController::mad},
      {"nothing", &EmoticonController::nothing}, {"point", &EmoticonController::point},
      {"question", &EmoticonController::question}, {"sweatSplash", &EmoticonController::sweatSplash},
  };
  for (const auto& [name, list] : lists) {
    ((*ec).*list).assign(kEmoticonFrames, nullptr);
    for (int i = 0; i < kEmoticonFrames; ++i)
      loader.Add(std::string("Assets/Images/Emoticon/") + name + "_" + std::to_string(i) + ".png",
                 [ec, list, i](const rt::Picture& p) {
                   if (ec) ((*ec).*list)[static_cast<std::size_t>(i)] = p;
                 });
  }
}

// Seven floats in a row share one type, so two swapped values still compile; check the order
// against the assignments below when adding a kind. The effect starts inactive.
rt::Object& Weather(rt::Object& parent, const char* name, rt::WeatherKind kind, rt::Color tint, float density,
                    float speed, float direction, float size, float streak, float darkening, float follow,
                    bool noise) {
  rt::Object& o = parent.AddChild(name);
  o.size = kFull;
  auto& w = o.Add<rt::WeatherEffect>();
  w.kind = kind;
  w.tint = tint;
  w.density = density;
  w.speed = speed;
  w.direction = direction;
  w.size = size;
  w.streakLength = streak;
  w.darkening = darkening;
  w.cameraFollow = follow;
  w.noise = noise;
  o.SetActive(false);
  return o;
}

}  // namespace

void BuildStageLayers(rt::Object& canvas) {
  auto& loader = canvas.AddChild("StagePictures").Add<ScenePictures>();

  // Everything the shakes move.
  rt::Object& stage = canvas.AddChild("Stage");
  stage.size = kFull;

  // The colour of an empty stage until its "RectBox" arrives, so it never flashes white.
  rt::Object& background = FillScreen(Box(stage, "Background", {}, kFull, {0.20f, 0.22f, 0.28f, 1}));
  // Sits between the background and the characters, so it darkens the background and leaves the
  // characters bright.
  rt::Object& dimmer = FillScreen(Box(stage, "BackgroundFade", {}, kFull, rt::Color::Black(0)));
  dimmer.SetActive(false);
  rt::Object& characters = stage.AddChild("Characters");
  characters.size = kFull;
  characters.Add<rt::FadeGroup>();
  rt::Object& extra = stage.AddChild("ExtraImage");
  extra.size = kFull;
  rt::Object& objectImage = Box(extra, "ObjectImage", {}, kFull, rt::Color::White(0));
  rt::Object& sdImage = Box(extra, "SDImage", {}, kFull, rt::Color::White(0));
  rt::Object& eventImage = FillScreen(Box(extra, "EventImage", {}, kFull, rt::Color::White(0)));
  // Each starts transparent and inactive, so showing one takes both a colour with alpha and
  // switching the object on.
  for (rt::Object* o : {&objectImage, &sdImage, &eventImage}) {
    o->Get<rt::Image>()->preserveAspect = true;
    o->SetActive(false);
  }
  // Letters are written over whatever picture the stage shows.
  rt::Object& letters = stage.AddChild("LetterAnimLayer");
  letters.size = kFull;

  // A sibling of the stage and not its child, so the weather does not move when the stage is
  // shaken.
  rt::Object& weatherRoot = canvas.AddChild("WeatherController");
  weatherRoot.size = kFull;
  auto& weather = weatherRoot.Add<WeatherController>();
  // The shower is a stronger rain: twice the density (3.2 against 1.6), faster, with longer
  // streaks and more darkening. Smoke alone uses noise, and it does not follow the camera.
  weather.weather = {
      Weather(weatherRoot, "Snow", rt::WeatherKind::Snow, {1, 1, 1, 0.9f}, 0.6f, 90, 262, 1.0f, 0, 0.05f, 0.3f, false)
          .ref(),
      Weather(weatherRoot, "Rain", rt::WeatherKind::Rain, {0.78f, 0.83f, 0.92f, 0.55f}, 1.6f, 1400, 258, 1.0f, 38,
              0.18f, 0.2f, false)
          .ref(),
      Weather(weatherRoot, "Shower", rt::WeatherKind::Shower, {0.72f, 0.78f, 0.88f, 0.7f}, 3.2f, 1900, 252, 1.1f,
              70, 0.35f, 0.2f, false)
          .ref(),
      Weather(weatherRoot, "Smoke", rt::WeatherKind::Smoke, {0.86f, 0.86f, 0.88f, 0.35f}, 0.25f, 28, 80, 6.0f, 0,
              0.1f, 0, true)
          .ref(),
  };

  // The curtain covers the whole stage, characters and weather included.
  rt::Object& curtain = FillScreen(Box(canvas, "FadeBox", {}, kFull, rt::Color::White(0)));
  curtain.SetActive(false);

  auto& sm = canvas.AddChild("SpriteManager").Add<SpriteManager>();
  sm.characterTransform = characters.ref();
  // The manager owns the four templates. Near and far ones are built alike, so nothing here makes
  // a far character smaller.
  sm.c_charTemplate = CharacterTemplate("CharacterNear", true);
  sm.n_charTemplate = CharacterTemplate("CharacterFar", true);
  sm.c_extraTemplate = CharacterTemplate("ExtraNear", false);
  sm.n_extraTemplate = CharacterTemplate("ExtraFar", false);
  sm.backgroundImage = background.Get<rt::Image>();
  sm.backgroundFadeRect = dimmer.Get<rt::Image>();
  sm.obj = objectImage.Get<rt::Image>();
  sm.sd = sdImage.Get<rt::Image>();
  sm.ev = eventImage.Get<rt::Image>();
  sm.fadeBox = curtain.Get<rt::Image>();
  const rt::Ref<SpriteManager> smRef = &sm;
  loader.Add(kRectBox, [smRef](const rt::Picture& p) {
    // Without a picture the flat colour of the empty stage stays.
    if (!smRef || !p) return;
    if (smRef->fadeBox) smRef->fadeBox->picture = p;
    // Unless a background was drawn meanwhile, the empty stage shows the placeholder.
    if (rt::Image* bg = smRef->backgroundImage.get(); bg && !bg->picture) {
      // The colour goes to white together with the picture, or the dark placeholder tint would
      // still colour it. The curtain above gets only the picture, because its colour and alpha
      // belong to the fade.
      bg->picture = p;
      bg->color = rt::Color::White();
    }
  });
  PresetCharacterPictures(loader, smRef);

  canvas.AddChild("SoundManager").Add<SoundManager>();

  auto& ec = canvas.AddChild("EmoticonController").Add<EmoticonController>();
  PresetEmoticons(loader, &ec);

  auto& letter = canvas.AddChild("LetterAnimController").Add<LetterAnimController>();
  letter.backgroundTransform = letters.ref();
  letter.letterAnim = std::make_unique<rt::Object>("LetterAnim");
  letter.letterAnim->size = {900, 300};
  auto& frame = letter.letterAnim->Add<rt::Image>();
  frame.enabled = false;
  frame.preserveAspect = true;
  letter.letter = "letter_hello";

  auto& shaker = canvas.AddChild("CameraShaker").Add<CameraShaker>();
  // The whole stage object, so one shake moves the background, characters, pictures and letters
  // together.
  shaker.bgObj = stage.ref();
  shaker.igiari = std::make_unique<rt::Object>("Igiari");
  shaker.igiari->size = {1400, 360};
  shaker.igiari->Add<rt::Image>().color = {0.78f, 0.1f, 0.14f, 0.94f};
  // Must stay the first child: the picture's callback below hides the text by index.
  rt::Object& shout = shaker.igiari->AddChild("IgiariText");
  shout.size = {1400, 360};
  auto& text = shout.Add<rt::Text>();
  text.text = "이의 있소!";
  text.fontSize = 150;
  text.bold = true;
  text.alignment = rt::TextAnchor::MiddleCenter;
  const rt::Ref<CameraShaker> shakerRef = &shaker;
  loader.Add("Assets/Images/Effect/igiari.png", [shakerRef](const rt::Picture& p) {
    // If the file cannot be had, the red plate with its written text remains as the banner.
    if (!shakerRef || !shakerRef->igiari || !p) return;
    auto* img = shakerRef->igiari->Get<rt::Image>();
    img->picture = p;
    img->color = rt::Color::White();
    // The picture needs more height than the plate, 560 instead of 360, at the same width.
    shakerRef->igiari->size = {1400, 560};
    // The picture carries its own lettering.
    if (rt::Object* t = shakerRef->igiari->child(0)) t->SetActive(false);
  });

  // Created without its panels. They have to draw above the dialogue interface, which is built in
  // between, so BuildStageOverlays adds them and connects them here.
  canvas.AddChild("TransitionController").Add<TransitionController>();
}

void BuildStageOverlays(rt::Object& canvas) {
  rt::Object* managers = canvas.Find("TransitionController");
  rt::Object* stagePictures = canvas.Find("StagePictures");
  auto* transitions = managers ? managers->Get<TransitionController>() : nullptr;
  auto* loader = stagePictures ? stagePictures->Get<ScenePictures>() : nullptr;

  // Waits off the canvas to the left: at x = -4500 and 2880 wide its right edge is at -3060, while
  // the canvas begins at -960.
  rt::Object& wipe = Box(canvas, "Transition", {-4500, 0, 0}, kPanelSize, {0.07f, 0.07f, 0.11f, 1});
  wipe.Get<rt::Image>()->raycastTarget = true;
  wipe.SetActive(false);
  rt::Object& reveal = Box(canvas, "EventSceneTransition", {}, kPanelSize, rt::Color::White(0));
  reveal.Get<rt::Image>()->raycastTarget = true;
  reveal.SetActive(false);
  // Opaque white from the start, so only its being inactive keeps it from covering the scene.
  rt::Object& flash = FillScreen(Box(canvas, "WhiteRectBox", {}, kFull, rt::Color::White()));
  flash.SetActive(false);

  // The panels exist either way; without a controller they stay inactive and unconnected.
  if (transitions) {
    transitions->transition = wipe.ref();
    transitions->eventSceneTransition = reveal.Get<rt::Image>();
  }
  if (rt::Object* o = canvas.Find("CameraShaker"))
    if (auto* shaker = o->Get<CameraShaker>()) shaker->whiteRectBox = flash.ref();
  if (loader) {
    const rt::ObjectRef wipeRef = wipe.ref();
    loader->Add("Assets/Images/Transition/transition.png", [wipeRef](const rt::Picture& p) {
      if (!wipeRef || !p) return;
      auto* img = wipeRef->Get<rt::Image>();
      img->picture = p;
      img->color = rt::Color::White();
    });
    const rt::ObjectRef revealRef = reveal.ref();
    loader->Add("Assets/Images/Transition/event_transition.png", [revealRef](const rt::Picture& p) {
      // Only the picture is set. This panel starts as transparent white, and resetting the colour
      // as the wipe does would make it opaque, perhaps in the middle of a transition.
      if (revealRef && p) revealRef->Get<rt::Image>()->picture = p;
    });
  }
}

}  // namespace scenes
