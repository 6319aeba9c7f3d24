// The game scene's layout, built in parts from the bottom of the picture to the top.
#pragma once

namespace rt {
class Object;
}

namespace scenes {

// The top bar: date, AUTO badge, album and title buttons, status panel; tall enough for buttons
// of the layout kit's minimum.
inline constexpr float kUpperBarH = 124;
inline constexpr float kUpperBarY = 540 - kUpperBarH / 2;

// The column of side buttons at the right of the dialogue: settings, skip, hide and the
// backlog, top down, each a comfortable press above the layout kit's minimum.
inline constexpr float kSideColumnX = 848;
inline constexpr float kSideColumnTop = 405;
inline constexpr float kSideButtonW = 184, kSideButtonH = 108, kSideButtonPitch = 122;
inline constexpr float SideButtonY(int i) { return kSideColumnTop - kSideButtonH / 2 - kSideButtonPitch * i; }
// The dialogue text's area, its full type size and line spacing, and the smallest size it
// shrinks to for a long line; past that the line overflows (the writers' linter warns of it).
inline constexpr float kDialogueTextW = 1600, kDialogueTextH = 230;
inline constexpr int kDialogueFontSize = 44;
inline constexpr float kDialogueLineSpacing = 1.1f;
inline constexpr int kDialogueFontFloor = 32;

// Background, dimmer, characters, object/SD/event pictures, curtain, weather.
void BuildStageLayers(rt::Object& canvas);
// Dialogue box, name tag, text, "next" marker, side buttons, top bar, date labels.
void BuildDialogueUi(rt::Object& canvas);
// Transition panels, white flash, objection banner: above the dialogue interface.
void BuildStageOverlays(rt::Object& canvas);
// Stamina and mental bars, the money counter, the notice boxes and the phone's trait list.
void BuildStatusDisplay(rt::Object& canvas);
// The choice panel, the fake exam choice and the ad glue.
void BuildChoicePanels(rt::Object& canvas);
// The trait gacha with the glue of its reroll ad.
void BuildGatchaPanel(rt::Object& canvas);
// The part-time job board.
void BuildPartTimeJobPanel(rt::Object& canvas);
// The messenger, the Wednesday message board, the phone hub and its button.
void BuildPhoneUi(rt::Object& canvas);
// The backlog panel, the skip cover, the next-day panel with its button and curtain.
void BuildDayUi(rt::Object& canvas);
// The settings panel with its backdrop.
void BuildSettingsPanel(rt::Object& canvas);
// The full-screen loading cover that hides the stage until it is restored; topmost.
void BuildLoadingCover(rt::Object& canvas);

}  // namespace scenes
