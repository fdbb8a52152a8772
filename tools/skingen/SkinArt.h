#pragma once
// The drawings behind the skins, in one flat style: slate title bands, white
// panels and light buttons with an azure accent. Each draws a whole control
// into r (transparent where it leaves the image untouched); `state` selects
// the look where a control has several (0 normal, 1 hover, 2 pressed).
#include <QPainter>
#include <QRect>

using SkinArtFn = void (*)(QPainter& p, const QRect& r, int state);

namespace SkinArt {

// Title bands and the home screen.
void HomeBand(QPainter& p, const QRect& r, int state);
void StepBand(QPainter& p, const QRect& r, int state);
void HomePanel(QPainter& p, const QRect& r, int state);
// state: 0 select template, 1 customise template, 2 schedule content, 3 publish.
void StepPicture(QPainter& p, const QRect& r, int state);
void StepArrow(QPainter& p, const QRect& r, int state);
void Logo(QPainter& p, const QRect& r, int state);
void Bullet(QPainter& p, const QRect& r, int state);
void NoticeBubble(QPainter& p, const QRect& r, int state);

// Title buttons on the band.
void HelpButton(QPainter& p, const QRect& r, int state);
void LocationButton(QPainter& p, const QRect& r, int state);
void MinimiseButton(QPainter& p, const QRect& r, int state);
void CloseButton(QPainter& p, const QRect& r, int state);

// The house on the step windows' Home buttons.
void HomeIcon(QPainter& p, const QRect& r, int state);

// Light command buttons (cut into caps and middles).
void CommandButton(QPainter& p, const QRect& r, int state);

// Message box frame (cut into caps and middles).
void MessageFrame(QPainter& p, const QRect& r, int state);

// The body of the small layered dialogs: a rounded panel in the dialogs'
// light grey with an accent strip at the top (cut into caps and middles).
void DialogFrame(QPainter& p, const QRect& r, int state);
// The busy panel behind the wheel and its text (cut into caps and middles).
void BusyPanel(QPainter& p, const QRect& r, int state);
// One of 18 pictures of the turning wheel: state is the picture, 0 to 17.
void BusyWheel(QPainter& p, const QRect& r, int state);
// The progress bar's track (state 0) and fill (state 1), cut into caps and middles.
void ProgressBar(QPainter& p, const QRect& r, int state);
// Round arrow buttons: state 0 to 2 point right, 3 to 5 left (normal, hover, pressed).
void RoundArrow(QPainter& p, const QRect& r, int state);

// 21 x 21 choice marks: state 0 off, 1 on.
void RadioMark(QPainter& p, const QRect& r, int state);
void CheckMark(QPainter& p, const QRect& r, int state);

// Scroll bar track and thumb (state 0 normal, 1 hot), drawn vertically (cut into ends and middles).
void ScrollTrack(QPainter& p, const QRect& r, int state);
void ScrollThumb(QPainter& p, const QRect& r, int state);

// Drop-down list: the frame of the pop-up (cut into corners and edges) and the bar behind the selected row.
void ListFrame(QPainter& p, const QRect& r, int state);
void ListSelection(QPainter& p, const QRect& r, int state);

// Combo box: the field (cut into a left cap and a middle) and the arrow at its
// right end (state 0 normal, 1 hover, 2 open).
void ComboField(QPainter& p, const QRect& r, int state);
void ComboArrow(QPainter& p, const QRect& r, int state);

// Spin button beside a number box: both arrow halves, closing the field at
// its right (state 0 normal, 1 hover; cut into an upper and a lower half).
void SpinButton(QPainter& p, const QRect& r, int state);

// Check-list grid header strip: state 0 the plain middle, 1 the separator at
// an item's left edge, 2 the strip's left end.
void GridHeader(QPainter& p, const QRect& r, int state);

// Split command buttons on the blue step band: the main button (cut into a
// left cap and a middle) and the arrow beside it; state 0 normal, 1 hover, 2 pressed.
void SplitButton(QPainter& p, const QRect& r, int state);
void SplitArrow(QPainter& p, const QRect& r, int state);

// The main frame's soft shadow, the frame 23 pixels in from every side (cut into pieces).
void FrameShadow(QPainter& p, const QRect& r, int state);

// The picture behind input-source zones and unplayable clips.
void VideoPlaceholder(QPainter& p, const QRect& r, int state);
// The corner badge of a content in the media browser: a page with a folded corner.
void ContentBadge(QPainter& p, const QRect& r, int state);
// Media browser of the schedule step: the picture and video badges of its
// thumbnails, its background band and its close bar (0 normal, 1 hover, 2 pressed).
void PictureBadge(QPainter& p, const QRect& r, int state);
void VideoBadge(QPainter& p, const QRect& r, int state);
void BrowserBackground(QPainter& p, const QRect& r, int state);
void BrowserCloseBar(QPainter& p, const QRect& r, int state);
// Input-source icons on a light tile.
void ComponentIcon(QPainter& p, const QRect& r, int state);
void AvIcon(QPainter& p, const QRect& r, int state);
void PcIcon(QPainter& p, const QRect& r, int state);
void DviIcon(QPainter& p, const QRect& r, int state);
void HdmiIcon(QPainter& p, const QRect& r, int state);
void DisplayPortIcon(QPainter& p, const QRect& r, int state);
void TvIcon(QPainter& p, const QRect& r, int state);

// Tab strips: a tab (0 normal, 1 hover, 2 selected, 3 disabled), its delete button (0
// normal, 1 over, 2 pressed), the add-tab sign and the line under the strip.
void Tab(QPainter& p, const QRect& r, int state);
void DeleteButton(QPainter& p, const QRect& r, int state);
void AddTab(QPainter& p, const QRect& r, int state);
void TabStripOverlay(QPainter& p, const QRect& r, int state);

// Media panels: the tile buttons (0 normal, 1 hover, 2 pressed) with their
// glyph, the strip's slot, background, frames and add tile, the crop handle,
// the tile placeholders with their icons and the info bar.
enum MediaGlyph { GlyphCrop, GlyphRotate, GlyphChange, GlyphCancel, GlyphSave };
void MediaToolButton(QPainter& p, const QRect& r, int state); // state = glyph * 3 + look
void MediaDeleteButton(QPainter& p, const QRect& r, int state);
void StripSlot(QPainter& p, const QRect& r, int state);
void StripBackground(QPainter& p, const QRect& r, int state);
void StripEmptySlot(QPainter& p, const QRect& r, int state);
void StripAddTile(QPainter& p, const QRect& r, int state);
void StripCurrentFrame(QPainter& p, const QRect& r, int state); // 1: hovered
void CropHandle(QPainter& p, const QRect& r, int state);
void TilePlaceholder(QPainter& p, const QRect& r, int state);
void PictureIcon(QPainter& p, const QRect& r, int state);
void FilmIcon(QPainter& p, const QRect& r, int state); // 1: crossed out (no preview)
void InfoBar(QPainter& p, const QRect& r, int state);

// Customisation canvas: the selection frame and the hover frame (drawn as a
// whole ring, cut into bars and sides), the size caption's bar, the panel
// caption bar, the swatch frame, the alignment icons (0 left, 1 centre, 2
// right), the Preview and Background icons, the hint icons (0 portrait, 1
// landscape).
void SelectionRing(QPainter& p, const QRect& r, int state);
void HoverRing(QPainter& p, const QRect& r, int state);
void SizeBar(QPainter& p, const QRect& r, int state);
void PanelCaption(QPainter& p, const QRect& r, int state);
void SwatchFrame(QPainter& p, const QRect& r, int state);
void AlignIcon(QPainter& p, const QRect& r, int state);
void PreviewIcon(QPainter& p, const QRect& r, int state);
void BackgroundIcon(QPainter& p, const QRect& r, int state);
void HintIcon(QPainter& p, const QRect& r, int state);

// The template step: header and footer band middles, the step icons (0
// gallery, 1 canvas), the accent command button (0 normal, 1 over, 2
// pressed; cut into caps and middle), thumbnail frames (0 selected, 1
// hover; cut into caps and middle), the input-source badge and the
// disabled check mark.
void TemplateHeader(QPainter& p, const QRect& r, int state);
void TemplateFooter(QPainter& p, const QRect& r, int state);
void TemplateStepIcon(QPainter& p, const QRect& r, int state);
void AccentButton(QPainter& p, const QRect& r, int state);
void ThumbFrame(QPainter& p, const QRect& r, int state);
void InputSourceBadge(QPainter& p, const QRect& r, int state);
void CheckMarkDisabled(QPainter& p, const QRect& r, int state);

// The schedule step: the time bar (0 the empty bar, c + 1 block colour c;
// cut into ends and a middle) and its header with the hour labels (0 24-hour,
// 1 12-hour), a block's header frame (0 neutral, c + 1 colour c; cut into caps
// and a middle), the block card (cut into corners, edges and bars) and its
// back, the row's background, the colon and dash between the time inputs,
// the selection handles, the step icon, the timer button's clock (0 normal,
// 1 alternative), the expander's tab and icon, the browser backdrop, the
// copy button and the swap button (0 normal, 1 over, 2 pressed).
void TimeBar(QPainter& p, const QRect& r, int state);
void TimeBarHeader(QPainter& p, const QRect& r, int state);
void BlockHeader(QPainter& p, const QRect& r, int state);
void BlockCard(QPainter& p, const QRect& r, int state);
void BlockBack(QPainter& p, const QRect& r, int state);
void RowBack(QPainter& p, const QRect& r, int state);
void TimeColon(QPainter& p, const QRect& r, int state);
void TimeRangeDash(QPainter& p, const QRect& r, int state);
void SelectionHandle(QPainter& p, const QRect& r, int state);
void ScheduleStepIcon(QPainter& p, const QRect& r, int state);
void ClockIcon(QPainter& p, const QRect& r, int state);
void ExpanderTab(QPainter& p, const QRect& r, int state);
void ExpanderIcon(QPainter& p, const QRect& r, int state);
void BrowserBackdrop(QPainter& p, const QRect& r, int state);
void CopyButton(QPainter& p, const QRect& r, int state);
void SwapButton(QPainter& p, const QRect& r, int state);

// The publish step: its step icon, the tab pictures (0 network, 1 USB),
// the refresh button (0 normal, 1 hover, 2 pressed) and the small icons of
// the delete and software update buttons.
void PublishStepIcon(QPainter& p, const QRect& r, int state);
void PublishTabPicture(QPainter& p, const QRect& r, int state);
void RefreshButton(QPainter& p, const QRect& r, int state);
void DeleteIcon(QPainter& p, const QRect& r, int state);
void UpdateIcon(QPainter& p, const QRect& r, int state);

// The software update dialog: the arrow between two stations (0 idle, 1
// running, 2 done), the server, computer and display stations, the close
// mark (0 normal, 1 hover, 2 pressed).
void UpdateArrow(QPainter& p, const QRect& r, int state);
void ServerStation(QPainter& p, const QRect& r, int state);
void ComputerStation(QPainter& p, const QRect& r, int state);
void DisplayStation(QPainter& p, const QRect& r, int state);
void CloseMark(QPainter& p, const QRect& r, int state);

// Playlists: the add areas' frame (state 0 normal, 1 hover, 2 pressed; cut
// into caps and a middle), the plus sign of an add area, the slot's change
// button (normal, pressed, hover) and the backdrop behind an input's icon.
void AddAreaFrame(QPainter& p, const QRect& r, int state);
void AddSign(QPainter& p, const QRect& r, int state);
void ChangeButton(QPainter& p, const QRect& r, int state);
void SourceBackdrop(QPainter& p, const QRect& r, int state);
// A display on its stand: the input-source area's icon.
void InputSign(QPainter& p, const QRect& r, int state);

} // namespace SkinArt
