#include "SkinTable.h"

#include <algorithm>
#include <QPainter>

namespace {

using namespace SkinArt;

SkinRow Whole(int id, int w, int h, SkinArtFn art, int state = 0)
{
    return {id, QSize(w, h), 1, art, state, QSize(), QPoint()};
}

// The caps and the middle of a control drawn sampleWidth wide.
SkinRow LeftCap(int id, int w, int h, int sampleWidth, SkinArtFn art, int state = 0)
{
    return {id, QSize(w, h), 1, art, state, QSize(sampleWidth, h), QPoint(0, 0)};
}

SkinRow Middle(int id, int w, int h, int sampleWidth, SkinArtFn art, int state = 0)
{
    return {id, QSize(w, h), 1, art, state, QSize(sampleWidth, h), QPoint((sampleWidth - w) / 2, 0)};
}

SkinRow RightCap(int id, int w, int h, int sampleWidth, SkinArtFn art, int state = 0)
{
    return {id, QSize(w, h), 1, art, state, QSize(sampleWidth, h), QPoint(sampleWidth - w, 0)};
}

// A w x h piece at (x, y) of a sample.
SkinRow Piece(int id, int w, int h, QSize sample, int x, int y, SkinArtFn art, int state = 0)
{
    return {id, QSize(w, h), 1, art, state, sample, QPoint(x, y)};
}

const QSize kShadow(1070, 784); // the 1024 x 738 frame and 23 pixels on every side
const QSize kScrollSample(10, 40);
const QSize kListFrame(40, 40);
const QSize kSpin(23, 28);
const QSize kRing(40, 40);
const QSize kBlock(296, 320);

std::vector<SkinRow> MakeTable()
{
    std::vector<SkinRow> table{
        // Main frame: title bands, home panels and pictures.
        Whole(1619, 1024, 224, HomeBand),
        Whole(158, 1024, 37, StepBand),
        Whole(7012, 446, 416, HomePanel),
        Whole(1617, 223, 170, StepPicture, 0),
        Whole(1618, 223, 170, StepPicture, 1),
        Whole(137, 223, 170, StepPicture, 2),
        Whole(138, 223, 170, StepPicture, 3),
        Whole(1604, 26, 20, StepArrow),
        Whole(8056, 20, 20, Logo),
        // The program's icons, big and small.
        Whole(324, 48, 48, Logo),
        Whole(128, 16, 16, Logo),
        Whole(133, 6, 6, Bullet),
        // Notice bubble under the help button (caption bar 63 high).
        LeftCap(1921, 10, 63, 126, NoticeBubble),
        Middle(1922, 4, 63, 126, NoticeBubble),
        RightCap(1923, 24, 63, 126, NoticeBubble),
        // Title buttons, 28 x 27: normal, pressed, hover.
        Whole(8037, 28, 27, HelpButton, 0),
        Whole(8038, 28, 27, HelpButton, 2),
        Whole(8039, 28, 27, HelpButton, 1),
        Whole(8050, 28, 27, LocationButton, 0),
        Whole(8051, 28, 27, LocationButton, 2),
        Whole(8052, 28, 27, LocationButton, 1),
        Whole(131, 28, 27, MinimiseButton, 0),
        Whole(7010, 28, 27, MinimiseButton, 2),
        Whole(7011, 28, 27, MinimiseButton, 1),
        Whole(129, 28, 27, CloseButton, 0),
        Whole(7008, 28, 27, CloseButton, 2),
        Whole(7009, 28, 27, CloseButton, 1),
        // Home icon of the step windows' Home buttons.
        Whole(1861, 24, 22, HomeIcon),
        // Home screen buttons, 70 high: normal, over, selected (left, right, middle).
        LeftCap(146, 12, 70, 120, CommandButton, 0),
        RightCap(147, 12, 70, 120, CommandButton, 0),
        Middle(148, 4, 70, 120, CommandButton, 0),
        LeftCap(149, 12, 70, 120, CommandButton, 1),
        RightCap(150, 12, 70, 120, CommandButton, 1),
        Middle(151, 4, 70, 120, CommandButton, 1),
        LeftCap(218, 12, 70, 120, CommandButton, 2),
        RightCap(219, 12, 70, 120, CommandButton, 2),
        Middle(220, 4, 70, 120, CommandButton, 2),
        // Dialog buttons, 39 high: normal, hover, pressed (left, right, middle).
        LeftCap(152, 12, 39, 120, CommandButton, 0),
        RightCap(153, 12, 39, 120, CommandButton, 0),
        Middle(154, 3, 39, 120, CommandButton, 0),
        LeftCap(155, 12, 39, 120, CommandButton, 1),
        RightCap(156, 12, 39, 120, CommandButton, 1),
        Middle(157, 3, 39, 120, CommandButton, 1),
        LeftCap(221, 12, 39, 120, CommandButton, 2),
        RightCap(222, 12, 39, 120, CommandButton, 2),
        Middle(223, 3, 39, 120, CommandButton, 2),
        // Message box frames: standard 121 high, tall 229 high (left, middle, right).
        LeftCap(272, 12, 121, 360, MessageFrame),
        Middle(273, 4, 121, 360, MessageFrame),
        RightCap(274, 12, 121, 360, MessageFrame),
        LeftCap(1640, 12, 229, 360, MessageFrame),
        Middle(1644, 4, 229, 360, MessageFrame),
        RightCap(1646, 12, 229, 360, MessageFrame),
        // Location dialog body, 215 high (left, right, middle).
        LeftCap(1910, 22, 215, 360, DialogFrame),
        RightCap(1911, 22, 215, 360, DialogFrame),
        Middle(1912, 22, 215, 360, DialogFrame),
        // On/off timer dialog body, 289 high (left, middle, right); its close button is 1903-1905 below.
        LeftCap(1900, 22, 289, 360, DialogFrame),
        Middle(1901, 22, 289, 360, DialogFrame),
        RightCap(1902, 22, 289, 360, DialogFrame),
        // Busy panel, 91 high (left, middle, right), and the 18 pictures of its wheel.
        LeftCap(269, 20, 91, 400, BusyPanel),
        Middle(270, 20, 91, 400, BusyPanel),
        RightCap(271, 20, 91, 400, BusyPanel),
        Whole(281, 42, 42, BusyWheel, 0),
        Whole(282, 42, 42, BusyWheel, 1),
        Whole(283, 42, 42, BusyWheel, 2),
        Whole(284, 42, 42, BusyWheel, 3),
        Whole(285, 42, 42, BusyWheel, 4),
        Whole(286, 42, 42, BusyWheel, 5),
        Whole(287, 42, 42, BusyWheel, 6),
        Whole(288, 42, 42, BusyWheel, 7),
        Whole(289, 42, 42, BusyWheel, 8),
        Whole(290, 42, 42, BusyWheel, 9),
        Whole(291, 42, 42, BusyWheel, 10),
        Whole(292, 42, 42, BusyWheel, 11),
        Whole(293, 42, 42, BusyWheel, 12),
        Whole(294, 42, 42, BusyWheel, 13),
        Whole(295, 42, 42, BusyWheel, 14),
        Whole(296, 42, 42, BusyWheel, 15),
        Whole(297, 42, 42, BusyWheel, 16),
        Whole(298, 42, 42, BusyWheel, 17),
        // Progress bar, 9 high: track (left, right, middle), fill (left, right, middle).
        LeftCap(275, 6, 9, 217, ProgressBar, 0),
        RightCap(276, 6, 9, 217, ProgressBar, 0),
        Middle(277, 4, 9, 217, ProgressBar, 0),
        LeftCap(278, 6, 9, 217, ProgressBar, 1),
        RightCap(279, 6, 9, 217, ProgressBar, 1),
        Middle(280, 4, 9, 217, ProgressBar, 1),
        // Round arrow buttons, 31 x 32: right and left (normal, hover, pressed).
        Whole(169, 31, 32, RoundArrow, 0),
        Whole(345, 31, 32, RoundArrow, 1),
        Whole(343, 31, 32, RoundArrow, 2),
        Whole(168, 31, 32, RoundArrow, 3),
        Whole(344, 31, 32, RoundArrow, 4),
        Whole(342, 31, 32, RoundArrow, 5),
        // Radio and check marks, 21 x 21: off, on.
        Whole(194, 21, 21, RadioMark, 0),
        Whole(193, 21, 21, RadioMark, 1),
        Whole(7004, 21, 21, CheckMark, 0),
        Whole(7005, 21, 21, CheckMark, 1),
        // Scroll bars, drawn vertical: track ends and middle, thumb caps and middle (normal, hot).
        Piece(8003, 10, 5, kScrollSample, 0, 0, ScrollTrack),
        Piece(8004, 10, 4, kScrollSample, 0, 18, ScrollTrack),
        Piece(8005, 10, 5, kScrollSample, 0, 35, ScrollTrack),
        Piece(8001, 10, 5, kScrollSample, 0, 0, ScrollThumb, 0),
        Piece(8000, 10, 4, kScrollSample, 0, 18, ScrollThumb, 0),
        Piece(8002, 10, 5, kScrollSample, 0, 35, ScrollThumb, 0),
        Piece(7998, 10, 5, kScrollSample, 0, 0, ScrollThumb, 1),
        Piece(7997, 10, 4, kScrollSample, 0, 18, ScrollThumb, 1),
        Piece(7999, 10, 5, kScrollSample, 0, 35, ScrollThumb, 1),
        // Drop-down list frame: top (left, middle, right), bottom, left and right edges; selected row bar.
        Piece(325, 10, 10, kListFrame, 0, 0, ListFrame),
        Piece(326, 10, 10, kListFrame, 15, 0, ListFrame),
        Piece(327, 10, 10, kListFrame, 30, 0, ListFrame),
        Piece(328, 10, 10, kListFrame, 0, 30, ListFrame),
        Piece(329, 10, 10, kListFrame, 15, 30, ListFrame),
        Piece(330, 10, 10, kListFrame, 30, 30, ListFrame),
        Piece(331, 10, 10, kListFrame, 0, 15, ListFrame),
        Piece(332, 10, 10, kListFrame, 30, 15, ListFrame),
        LeftCap(333, 10, 28, 120, ListSelection),
        Middle(334, 4, 28, 120, ListSelection),
        RightCap(335, 10, 28, 120, ListSelection),
        // Combo box field (left cap, middle) and arrow: normal, open, hover; 28 high, small 23 high.
        LeftCap(159, 9, 28, 120, ComboField),
        Middle(161, 9, 28, 120, ComboField),
        LeftCap(251, 7, 23, 120, ComboField),
        Middle(252, 7, 23, 120, ComboField),
        Whole(234, 23, 28, ComboArrow, 0),
        Whole(233, 23, 28, ComboArrow, 2),
        Whole(232, 23, 28, ComboArrow, 1),
        Whole(8043, 17, 23, ComboArrow, 0),
        Whole(8044, 17, 23, ComboArrow, 2),
        Whole(8045, 17, 23, ComboArrow, 1),
        // Spin button halves, 23 x 14: up, down, each normal and hover.
        Piece(206, 23, 14, kSpin, 0, 0, SpinButton, 0),
        Piece(205, 23, 14, kSpin, 0, 14, SpinButton, 0),
        Piece(248, 23, 14, kSpin, 0, 0, SpinButton, 1),
        Piece(247, 23, 14, kSpin, 0, 14, SpinButton, 1),
        // Check-list grid header, 5 x 52: left end, middle, item separator.
        Whole(1554, 5, 52, GridHeader, 2),
        Whole(1553, 5, 52, GridHeader, 0),
        Whole(1555, 5, 52, GridHeader, 1),
        // Split command buttons, 39 high: main button (left cap, middle) normal, pressed, hover; arrow.
        LeftCap(1585, 12, 39, 120, SplitButton, 0),
        Middle(1645, 12, 39, 120, SplitButton, 0),
        LeftCap(1649, 12, 39, 120, SplitButton, 2),
        Middle(1647, 12, 39, 120, SplitButton, 2),
        LeftCap(1587, 12, 39, 120, SplitButton, 1),
        Middle(1648, 12, 39, 120, SplitButton, 1),
        Whole(1582, 37, 39, SplitArrow, 0),
        Whole(1583, 37, 39, SplitArrow, 1),
        Whole(1584, 37, 39, SplitArrow, 2),
        // Template step: title bullet, header and footer middles, step icons, Schedule button right caps.
        Whole(132, 6, 6, Bullet),
        Whole(1797, 4, 83, TemplateHeader),
        Whole(8034, 4, 57, TemplateFooter),
        Whole(7014, 76, 66, TemplateStepIcon, 0),
        Whole(1794, 76, 66, TemplateStepIcon, 1),
        RightCap(1586, 12, 39, 120, AccentButton, 0),
        RightCap(1588, 12, 39, 120, AccentButton, 1),
        RightCap(1650, 12, 39, 120, AccentButton, 2),
        // Gallery: thumbnail frames landscape (170 x 122) and portrait (168 x 196), selected and
        // hover (left, middle, right); input-source badge; disabled check mark.
        LeftCap(8027, 8, 122, 170, ThumbFrame, 0),
        Middle(8028, 4, 122, 170, ThumbFrame, 0),
        RightCap(8029, 8, 122, 170, ThumbFrame, 0),
        LeftCap(8030, 8, 122, 170, ThumbFrame, 1),
        Middle(8031, 4, 122, 170, ThumbFrame, 1),
        RightCap(8032, 8, 122, 170, ThumbFrame, 1),
        LeftCap(240, 8, 196, 168, ThumbFrame, 0),
        Middle(241, 4, 196, 168, ThumbFrame, 0),
        RightCap(242, 8, 196, 168, ThumbFrame, 0),
        LeftCap(243, 8, 196, 168, ThumbFrame, 1),
        Middle(244, 4, 196, 168, ThumbFrame, 1),
        RightCap(245, 8, 196, 168, ThumbFrame, 1),
        Whole(7025, 30, 26, InputSourceBadge),
        Whole(1927, 21, 21, CheckMarkDisabled),
        // The main frame's shadow.
        Piece(8057, 23, 23, kShadow, 0, 0, FrameShadow),
        Piece(8058, 37, 23, kShadow, 23, 0, FrameShadow),
        Piece(8059, 950, 23, kShadow, 60, 0, FrameShadow),
        Piece(8060, 37, 23, kShadow, 1010, 0, FrameShadow),
        Piece(8061, 23, 23, kShadow, 1047, 0, FrameShadow),
        Piece(8067, 23, 37, kShadow, 0, 23, FrameShadow),
        Piece(8069, 23, 664, kShadow, 0, 60, FrameShadow),
        Piece(8071, 23, 37, kShadow, 0, 724, FrameShadow),
        Piece(8068, 23, 37, kShadow, 1047, 23, FrameShadow),
        Piece(8070, 23, 664, kShadow, 1047, 60, FrameShadow),
        Piece(8072, 23, 37, kShadow, 1047, 724, FrameShadow),
        Piece(8062, 23, 23, kShadow, 0, 761, FrameShadow),
        Piece(8063, 37, 23, kShadow, 23, 761, FrameShadow),
        Piece(8064, 950, 23, kShadow, 60, 761, FrameShadow),
        Piece(8065, 37, 23, kShadow, 1010, 761, FrameShadow),
        Piece(8066, 23, 23, kShadow, 1047, 761, FrameShadow),
        // Media panels: tile buttons 21 x 20 (normal, hover, pressed): crop, rotate, change, cancel and save crop.
        Whole(141, 21, 20, MediaToolButton, GlyphCrop * 3 + 0),
        Whole(299, 21, 20, MediaToolButton, GlyphCrop * 3 + 1),
        Whole(303, 21, 20, MediaToolButton, GlyphCrop * 3 + 2),
        Whole(142, 21, 20, MediaToolButton, GlyphRotate * 3 + 0),
        Whole(300, 21, 20, MediaToolButton, GlyphRotate * 3 + 1),
        Whole(304, 21, 20, MediaToolButton, GlyphRotate * 3 + 2),
        Whole(143, 21, 20, MediaToolButton, GlyphChange * 3 + 0),
        Whole(301, 21, 20, MediaToolButton, GlyphChange * 3 + 1),
        Whole(305, 21, 20, MediaToolButton, GlyphChange * 3 + 2),
        Whole(6510, 21, 20, MediaToolButton, GlyphCancel * 3 + 0),
        Whole(6511, 21, 20, MediaToolButton, GlyphCancel * 3 + 1),
        Whole(6512, 21, 20, MediaToolButton, GlyphCancel * 3 + 2),
        Whole(6513, 21, 20, MediaToolButton, GlyphSave * 3 + 0),
        Whole(6514, 21, 20, MediaToolButton, GlyphSave * 3 + 1),
        Whole(6515, 21, 20, MediaToolButton, GlyphSave * 3 + 2),
        // The tiles' delete button 26 x 26, the crop handle, the placeholders and their icons, the info bar.
        Whole(8099, 26, 26, MediaDeleteButton, 0),
        Whole(8100, 26, 26, MediaDeleteButton, 1),
        Whole(8101, 26, 26, MediaDeleteButton, 2),
        Whole(7017, 12, 12, CropHandle),
        Whole(1932, 328, 241, TilePlaceholder),
        Whole(1933, 65, 65, PictureIcon),
        Whole(1934, 65, 65, FilmIcon, 0),
        Whole(1855, 128, 128, FilmIcon, 1),
        Whole(8042, 328, 20, InfoBar),
        // Media strip: slot and background middles, empty slot, add tile, current frames.
        Whole(6507, 4, 49, StripSlot),
        Whole(6508, 4, 94, StripBackground),
        Whole(6509, 54, 39, StripEmptySlot),
        Whole(8033, 54, 39, StripAddTile),
        Whole(208, 63, 47, StripCurrentFrame, 0),
        Whole(1928, 63, 47, StripCurrentFrame, 1),
        // Input-source zones and unplayable clips: the placeholder and the source icons.
        Whole(8053, 328, 241, VideoPlaceholder),
        // The badge of a content's thumbnail in the schedule's media browser.
        Whole(1575, 22, 18, ContentBadge),
        Whole(8007, 128, 96, ComponentIcon),
        Whole(8006, 128, 96, AvIcon),
        Whole(8011, 128, 96, PcIcon),
        Whole(8009, 128, 96, DviIcon),
        Whole(8010, 128, 96, HdmiIcon),
        Whole(8008, 128, 96, DisplayPortIcon),
        Whole(8012, 128, 96, TvIcon),
        // Customisation canvas: selection frame 4 wide (top left, middle, right;
        // bottom left, middle, right; left and right edges), hover frame 2 wide
        // (top left, right, middle; left and right edges; bottom left, right,
        // middle), the size caption's bar, the panels' caption bar (left,
        // middle, right), the swatch frame, alignment icons (left, right,
        // centre), Preview and Background icons, hint icons (portrait,
        // landscape) and the picture placeholder's centre.
        Piece(210, 8, 4, kRing, 0, 0, SelectionRing),
        Piece(211, 4, 4, kRing, 18, 0, SelectionRing),
        Piece(212, 8, 4, kRing, 32, 0, SelectionRing),
        Piece(213, 8, 4, kRing, 0, 36, SelectionRing),
        Piece(214, 4, 4, kRing, 18, 36, SelectionRing),
        Piece(215, 8, 4, kRing, 32, 36, SelectionRing),
        Piece(216, 4, 8, kRing, 0, 16, SelectionRing),
        Piece(217, 4, 8, kRing, 36, 16, SelectionRing),
        Piece(314, 8, 4, kRing, 0, 0, HoverRing),
        Piece(315, 8, 4, kRing, 32, 0, HoverRing),
        Piece(316, 4, 4, kRing, 18, 0, HoverRing),
        Piece(317, 4, 8, kRing, 0, 16, HoverRing),
        Piece(318, 4, 8, kRing, 36, 16, HoverRing),
        Piece(319, 8, 4, kRing, 0, 36, HoverRing),
        Piece(320, 8, 4, kRing, 32, 36, HoverRing),
        Piece(321, 4, 4, kRing, 18, 36, HoverRing),
        Whole(1916, 4, 22, SizeBar),
        LeftCap(237, 8, 44, 120, PanelCaption),
        Middle(238, 8, 44, 120, PanelCaption),
        RightCap(239, 8, 44, 120, PanelCaption),
        Whole(313, 40, 32, SwatchFrame),
        Whole(195, 50, 20, AlignIcon, 0),
        Whole(196, 50, 20, AlignIcon, 2),
        Whole(197, 50, 20, AlignIcon, 1),
        Whole(209, 20, 20, PreviewIcon),
        Whole(7006, 20, 20, BackgroundIcon),
        Whole(7007, 16, 16, HintIcon, 0),
        Whole(8040, 16, 16, HintIcon, 1),
        Whole(1856, 65, 65, PictureIcon),
        // Tab strips: publish tabs 260 x 36 and daily-schedule tabs 140 x 33
        // (normal, hover, selected), the tabs' delete button 15 x 15 (normal,
        // selected, over), the add tab's sign and its spare, the strip's overlay.
        Whole(1607, 260, 36, Tab, 0),
        Whole(1654, 260, 36, Tab, 1),
        Whole(1608, 260, 36, Tab, 2),
        Whole(1880, 140, 33, Tab, 0),
        Whole(1882, 140, 33, Tab, 1),
        Whole(1881, 140, 33, Tab, 2),
        Whole(322, 15, 15, DeleteButton, 0),
        Whole(341, 15, 15, DeleteButton, 2),
        Whole(340, 15, 15, DeleteButton, 1),
        Whole(1908, 32, 33, AddTab, 0),
        Whole(1909, 32, 33, AddTab, 1),
        Whole(1917, 1020, 33, TabStripOverlay),
        // Type buttons of the zone file panel, 106 x 38: normal, selected, over, disabled.
        Whole(336, 106, 38, Tab, 0),
        Whole(337, 106, 38, Tab, 2),
        Whole(7022, 106, 38, Tab, 1),
        Whole(7013, 106, 38, Tab, 3),
        // Schedule step: combo field right caps, the time bar's cells (empty
        // ends and middle, then the 24 block colours), its two headers, the
        // block header frames (neutral, then the 24 colours), the block card
        // (corners, edges, bars) and back, the row background, colon and
        // dash, selection handles, step icon, timer clock, expander tabs and
        // icon, browser backdrop, copy and swap buttons.
        RightCap(160, 9, 28, 120, ComboField),
        RightCap(253, 7, 23, 120, ComboField),
        LeftCap(1101, 6, 15, 40, TimeBar, 0),
        Middle(1103, 7, 15, 40, TimeBar, 0),
        RightCap(1102, 6, 15, 40, TimeBar, 0),
        Whole(8049, 1024, 50, TimeBarHeader, 0),
        Whole(8035, 1024, 50, TimeBarHeader, 1),
        LeftCap(1611, 8, 82, 120, BlockHeader, 0),
        RightCap(1612, 8, 82, 120, BlockHeader, 0),
        Middle(1613, 4, 82, 120, BlockHeader, 0),
        Piece(259, 8, 8, kBlock, 0, 0, BlockCard),
        Piece(265, 4, 8, kBlock, 146, 0, BlockCard),
        Piece(262, 8, 8, kBlock, 288, 0, BlockCard),
        Piece(260, 8, 4, kBlock, 0, 160, BlockCard),
        Piece(263, 8, 4, kBlock, 288, 160, BlockCard),
        Piece(261, 8, 8, kBlock, 0, 312, BlockCard),
        Piece(266, 4, 8, kBlock, 146, 312, BlockCard),
        Piece(264, 8, 8, kBlock, 288, 312, BlockCard),
        Whole(8098, 4, 320, BlockBack),
        Whole(8036, 4, 340, RowBack),
        Whole(8046, 6, 28, TimeColon),
        Whole(8047, 10, 28, TimeRangeDash),
        Whole(338, 18, 15, SelectionHandle, 0),
        Whole(1907, 18, 15, SelectionHandle, 1),
        Whole(1627, 76, 66, ScheduleStepIcon),
        Whole(1658, 20, 20, ClockIcon, 0),
        Whole(1657, 20, 20, ClockIcon, 1),
        LeftCap(1918, 12, 26, 270, ExpanderTab),
        RightCap(1919, 12, 26, 270, ExpanderTab),
        Middle(1920, 4, 26, 270, ExpanderTab),
        LeftCap(1924, 12, 26, 384, ExpanderTab),
        RightCap(1925, 12, 26, 384, ExpanderTab),
        Middle(1926, 4, 26, 384, ExpanderTab),
        Whole(1895, 20, 26, ExpanderIcon),
        Whole(1899, 1024, 82, BrowserBackdrop),
        Whole(6516, 15, 15, CopyButton, 0),
        Whole(6517, 15, 15, CopyButton, 1),
        Whole(6518, 15, 15, CopyButton, 2),
        Whole(6526, 18, 18, SwapButton, 0),
        Whole(6527, 18, 18, SwapButton, 1),
        Whole(6528, 18, 18, SwapButton, 2),
        // Media browser of the schedule step: picture and video badges, the
        // background band and the close bar (normal, pressed, hover).
        Whole(1573, 22, 18, PictureBadge),
        Whole(246, 22, 18, VideoBadge),
        Whole(1884, 8, 143, BrowserBackground),
        Whole(1898, 270, 26, BrowserCloseBar, 0),
        Whole(1896, 270, 26, BrowserCloseBar, 2),
        Whole(1897, 270, 26, BrowserCloseBar, 1),
        // Playlists: the add areas' frames (left, right, middle for normal,
        // hover and pressed), their icons, the slots' change and swap buttons,
        // and each input's icon on the input-source backdrop.
        LeftCap(8090, 10, 68, 254, AddAreaFrame, 0),
        RightCap(8089, 10, 68, 254, AddAreaFrame, 0),
        Middle(8091, 4, 68, 254, AddAreaFrame, 0),
        LeftCap(8093, 10, 68, 254, AddAreaFrame, 1),
        RightCap(8092, 10, 68, 254, AddAreaFrame, 1),
        Middle(8094, 4, 68, 254, AddAreaFrame, 1),
        LeftCap(8096, 10, 68, 254, AddAreaFrame, 2),
        RightCap(8095, 10, 68, 254, AddAreaFrame, 2),
        Middle(8097, 4, 68, 254, AddAreaFrame, 2),
        Whole(6524, 32, 32, AddSign, 0),
        Whole(190, 30, 30, AddSign, 1),
        Whole(1860, 36, 32, InputSign),
        Whole(207, 15, 15, ChangeButton, 0),
        Whole(7018, 15, 15, ChangeButton, 1),
        Whole(7019, 15, 15, ChangeButton, 2),
        Whole(6521, 20, 20, SwapButton, 0),
        Whole(6522, 20, 20, SwapButton, 1),
        Whole(6523, 20, 20, SwapButton, 2),
        Whole(8054, 124, 70, SourceBackdrop),
        Whole(8013, 128, 96, AvIcon),
        Whole(8014, 128, 96, ComponentIcon),
        Whole(8015, 128, 96, DisplayPortIcon),
        Whole(8016, 128, 96, DviIcon),
        Whole(8017, 128, 96, HdmiIcon),
        Whole(8018, 128, 96, PcIcon),
        Whole(8019, 128, 96, TvIcon),
        // Publish step: step icon, tab pictures (network, USB), refresh button (normal, hover,
        // pressed), delete and software update icons, the add-display dialog's body (left,
        // right, middle) and the two-bar progress frame (left, middle, right).
        Whole(0x654, 76, 66, PublishStepIcon),
        Whole(0x645, 340, 170, PublishTabPicture, 0),
        Whole(0x646, 340, 160, PublishTabPicture, 1),
        Whole(0x64E, 30, 30, RefreshButton, 0),
        Whole(0x64F, 30, 30, RefreshButton, 1),
        Whole(0x650, 30, 30, RefreshButton, 2),
        Whole(0x1B5B, 16, 16, DeleteIcon),
        Whole(0x1F69, 16, 16, UpdateIcon),
        LeftCap(0x779, 22, 165, 385, DialogFrame),
        RightCap(0x77A, 22, 165, 385, DialogFrame),
        Middle(0x77B, 22, 165, 385, DialogFrame),
        LeftCap(1513, 12, 229, 360, MessageFrame),
        Middle(1514, 4, 229, 360, MessageFrame),
        RightCap(1515, 12, 229, 360, MessageFrame),
        // Software update dialog: frame 277 high (left, right, middle), the
        // arrows (idle, running, done), server, computer and display, the
        // close mark (normal, pressed, hover).
        LeftCap(0x746, 12, 277, 420, MessageFrame),
        RightCap(0x747, 12, 277, 420, MessageFrame),
        Middle(0x748, 4, 277, 420, MessageFrame),
        Whole(0x749, 43, 41, UpdateArrow, 0),
        Whole(0x74A, 43, 41, UpdateArrow, 1),
        Whole(0x74B, 43, 41, UpdateArrow, 2),
        Whole(0x74C, 45, 41, ServerStation),
        Whole(0x74D, 64, 41, ComputerStation),
        Whole(0x74E, 78, 41, DisplayStation),
        Whole(0x76F, 15, 15, CloseMark, 0),
        Whole(0x770, 15, 15, CloseMark, 2),
        Whole(0x771, 15, 15, CloseMark, 1),
    };
    for (int c = 0; c < 24; ++c) {
        table.push_back(LeftCap(1111 + 10 * c, 6, 15, 40, TimeBar, c + 1));
        table.push_back(RightCap(1112 + 10 * c, 6, 15, 40, TimeBar, c + 1));
        table.push_back(Middle(1113 + 10 * c, 7, 15, 40, TimeBar, c + 1));
        table.push_back(LeftCap(1621 + 10 * c, 8, 82, 120, BlockHeader, c + 1));
        table.push_back(RightCap(1622 + 10 * c, 8, 82, 120, BlockHeader, c + 1));
        table.push_back(Middle(1623 + 10 * c, 4, 82, 120, BlockHeader, c + 1));
    }
    return table;
}

// The whole control; the last one is kept, since neighbouring rows cut from the same drawing.
const QImage& Sample(SkinArtFn art, int state, QSize size)
{
    struct Cached {
        SkinArtFn art = nullptr;
        int state = 0;
        QSize size;
        QImage image;
    };
    static Cached cached;
    if (cached.art != art || cached.state != state || cached.size != size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        art(painter, QRect(QPoint(0, 0), size), state);
        painter.end();
        cached = {art, state, size, image};
    }
    return cached.image;
}

} // namespace

const std::vector<SkinRow>& SkinTable()
{
    static const std::vector<SkinRow> table = MakeTable();
    return table;
}

QImage DrawSkin(const SkinRow& row)
{
    const int frames = std::max(row.frames, 1);
    QImage image(row.frame.width(), row.frame.height() * frames, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QSize sample = row.sample.isEmpty() ? row.frame : row.sample;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < frames; ++i) {
        painter.drawImage(QPoint(0, i * row.frame.height()), Sample(row.art, row.state + i, sample),
                          QRect(row.cut, row.frame));
    }
    return image;
}
