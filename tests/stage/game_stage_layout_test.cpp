/*
 * Loads the real game scene and checks the order in which its parts are stacked under Canvas, then
 * the character templates and picture tables held by SpriteManager. Objects at different depths
 * are compared through the sibling index of their ancestor directly below Canvas.
 */
#include "tests/stage/stage_fixture.h"

namespace stage_test {
namespace {

// The stage as the game scene builds it, around the dialogue interface of the real layout.
class GameSceneStage : public testing_support::GameTest {};

// Climbs until the parent is Canvas and returns the index there. A null object gives -1; an object
// with no Canvas above it ends at its root and gives the root's index.
int IndexUnderCanvas(rt::Object* o) {
  while (o && o->parent() && o->parent()->name != "Canvas") o = o->parent();
  return o ? o->SiblingIndex() : -1;
}

TEST_F(GameSceneStage, LayersLieBelowTheDialogueAndEffectsAboveIt) {
  LoadScene(rt::kSceneGame);
  rt::Object* stage = rt::FindObject("Stage");
  ASSERT_NE(stage, nullptr);
  std::vector<std::string> layers;
  for (const auto& c : stage->children()) layers.push_back(c->name);
  EXPECT_EQ(layers, (std::vector<std::string>{"Background", "BackgroundFade", "Characters", "ExtraImage",
                                               "LetterAnimLayer"}));
  rt::Object* extra = rt::FindObject("ExtraImage");
  ASSERT_EQ(extra->childCount(), 3u);
  EXPECT_EQ(extra->child(0)->name, "ObjectImage");
  EXPECT_EQ(extra->child(1)->name, "SDImage");
  EXPECT_EQ(extra->child(2)->name, "EventImage");

  const int dialogueUi = IndexUnderCanvas(DialogueManager::GetInstance().dialogueText ?
                                              &DialogueManager::GetInstance().dialogueText->object() : nullptr);
  ASSERT_GE(dialogueUi, 0) << "the dialogue layout gives the interpreter its text";
  const int stageAt = IndexUnderCanvas(stage);
  const int weather = IndexUnderCanvas(rt::FindObject("WeatherController"));
  const int curtain = IndexUnderCanvas(rt::FindObject("FadeBox"));
  // From the bottom up the order is stage, weather, curtain, dialogue, so the curtain can cover
  // the picture while the text stays in front.
  EXPECT_LT(stageAt, weather);
  EXPECT_LT(weather, curtain);
  EXPECT_LT(curtain, dialogueUi);
  // An overlay that is not found gives -1 and fails the comparison too.
  for (const char* overlay : {"Transition", "EventSceneTransition", "WhiteRectBox"})
    EXPECT_GT(IndexUnderCanvas(rt::FindObject(overlay)), dialogueUi) << overlay;

  SpriteManager& sm = SpriteManager::GetInstance();
  EXPECT_EQ(&sm.object(), rt::FindObject("SpriteManager"));
  EXPECT_EQ(sm.characterTransform.get(), rt::FindObject("Characters"));
  // A template waits invisible, with alpha 0 and its icon switched off. Its two children are the
  // face and the icon, which other code reaches by index, so their order matters.
  for (const auto* t : {&sm.c_charTemplate, &sm.n_charTemplate}) {
    ASSERT_TRUE(*t);
    EXPECT_EQ((*t)->childCount(), 2u);
    EXPECT_FLOAT_EQ((*t)->Get<rt::FadeGroup>()->alpha, 0);
    EXPECT_NE((*t)->Get<CharacterInfo>(), nullptr);
    EXPECT_FALSE((*t)->child(1)->Get<rt::Image>()->enabled);
  }
  EXPECT_EQ(sm.extraBody.size(), 24u);
  EXPECT_EQ(sm.f_jyExpression.size(), 8u);
  EXPECT_EQ(sm.s_rlExpression.size(), 8u);
}

}  // namespace
}  // namespace stage_test
