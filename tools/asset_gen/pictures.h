// The placeholder pictures. Each shows its own file name and draws what the game will put
// there, at the size the stage shows it: heroines as coloured figures whose heads sit exactly
// under their expression overlays, extras as grey figures, backgrounds as scenes named in
// large type, event, SD and album pictures, objects, icons, letters, wipe panels, name tags.
#pragma once

#include <string>

#include "tools/asset_gen/canvas.h"
#include "tools/asset_gen/tables.h"

namespace asset_gen {

// Draws the placeholder an address stands for. `seriesCount` is how many pictures share its
// series (frames of an icon or a letter, pictures of an album slot).
Canvas DrawPlaceholder(const std::string& address, int seriesCount, Fonts& fonts);

// True when the picture of an address changes with the size of its series (a letter frame
// shows how far the writing has got, an album picture its place in the series), so it must
// be drawn again when a list adds to the series.
bool DependsOnSeries(const std::string& address);

// ---- shared by the drawing files ----

std::string StemOf(const std::string& address);
// The folder part right below "Assets/Images/" ("Characters", "Background", ...), or "".
std::string ImageFolderOf(const std::string& address);
bool Contains(const std::string& s, const std::string& part);

Color Skin();
Color Ink();

// Eyes, brows, mouth and cheeks of an expression, centred on a head at (cx, cy) whose radius
// is 112 * scale; lookX moves the pupils sideways.
void DrawFace(Canvas& c, float cx, float cy, float scale, Expression::Kind kind, float lookX, Color iris);

// A name plate: a translucent dark band with a bold title and smaller lines under it.
void LabelBlock(Canvas& c, Fonts& f, float cx, float top, const std::string& title, int titleSize,
                const std::vector<std::string>& lines, int lineSize, float maxWidth, bool band = true);

// A super-deformed figure standing on groundY, `height` tall.
void DrawChibi(Canvas& c, float cx, float groundY, float height, Color outfit, Color hair, Expression::Kind face,
               bool longHair, bool armsUp);

// A heroine seen close: head of radius r at (cx, cy), hair, shoulders in her outfit colour.
void DrawPortrait(Canvas& c, const Heroine& h, float cx, float cy, float r, Expression::Kind face, Color outfit);

// A place drawn over the whole canvas; `stem` chooses the place and the time of day. Returns
// the place's Korean name ("교실 (저녁)"), or "" when the stem names no known place.
std::string DrawScene(Canvas& c, const std::string& stem);

Canvas DrawHeroineBody(const std::string& stem, const Heroine& h, Fonts& f);
Canvas DrawHeroineFace(const std::string& stem, const Heroine& h, Fonts& f);
Canvas DrawExtra(const std::string& stem, Fonts& f);
Canvas DrawBackground(const std::string& stem, Fonts& f);
Canvas DrawEventPicture(const std::string& stem, Fonts& f, int variant = 0);
Canvas DrawSdPicture(const std::string& stem, Fonts& f, bool opaque = false, int variant = 0);
Canvas DrawAlbumPicture(const std::string& stem, int seriesCount, Fonts& f);
Canvas DrawObjectPicture(const std::string& stem, Fonts& f);
Canvas DrawEmoticon(const std::string& stem, int seriesCount, Fonts& f);
Canvas DrawLetterFrame(const std::string& stem, int seriesCount, Fonts& f);
Canvas DrawTransitionPanel(const std::string& stem, Fonts& f);
Canvas DrawEffectBanner(const std::string& stem, Fonts& f);
Canvas DrawNameTag(const std::string& stem, Fonts& f);
Canvas DrawGeneric(const std::string& address, Fonts& f);
// The logo, caution, title, loading and album art under "Assets/Images/Shell/".
Canvas DrawShellPicture(const std::string& address, Fonts& f);

}  // namespace asset_gen
