// Draws a sheet of the generated skins with the library's painters: the home
// screen of the main frame with its shadow, the step title band, message
// boxes, buttons in their states, choice marks and labels. Writes a PNG for a
// person to look at (the path is the first argument, else KIV_SHEET_PATH).
#include <cstdio>
#include <memory>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include "KivSheetFolder.h"
#include "core/KivLanguage.h"
#include "guilib/KivFont.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivMemDC.h"
#include "guilib/KivSkinPainter.h"
#include "guilib/KivWndPainter.h"

namespace {

QString Text(int id)
{
    return GetLangString(nullptr, id);
}

// The face follows the current language, so a width measured with a font from here matches text
// drawn with a font of the same size and weight.
QFont Font(int size, int weight)
{
    QFont font;
    CKivFont::GetKivFont(font, size, CKivFont::LanguageFace(CKivFont::LanguageId()), weight,
                         CKivFont::ClearTypeNaturalQuality);
    return font;
}

void Skin(QPainter& p, UINT id, int x, int y, int frames = 1, int frame = 0)
{
    CKivSkinPainter(id, frames).Draw(&p, x, y, frame);
}

// A three-part button with its text centred, as the skinned buttons draw it.
void Button(QPainter& p, const RECT& r, UINT left, UINT right, UINT middle, const QString& text, const QFont& font,
            QColor fill = QColor())
{
    // Fill goes down before the skin so that it lies behind it. The default QColor() is not valid,
    // which is how DialogButton leaves the background alone.
    if (fill.isValid())
        p.fillRect(r.ToQRect(), fill);
    // The painter takes the middle part last: 152, 153, 154 mean left, right, middle. Ids need not
    // run in that order, as the 1921, 1923, 1922 of the notice bubble show.
    CKivWndPainter(left, right, middle, CKivWndPainter::CaptionBar).Draw(&p, r, 0);
    p.setFont(font);
    p.setPen(QColor(69, 69, 69));
    p.drawText(r.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine, text);
}

// The look picks a row of parts: 0 normal, 1 hover, 2 pressed. It indexes the table unchecked, so
// it must stay within 0 to 2.
void DialogButton(QPainter& p, int x, int y, int look, const QString& text, const QFont& font)
{
    static const UINT parts[3][3] = {{152, 153, 154}, {155, 156, 157}, {221, 222, 223}};
    // RECT holds edges, not sizes, so adding 138 and 39 to the corner gives a button 138 wide and
    // 39 high.
    Button(p, RECT{x, y, x + 138, y + 39}, parts[look][0], parts[look][1], parts[look][2], text, font);
}

// The home screen of the 1024 x 738 main frame, its corner at the painter's origin.
void HomeScreen(QPainter& frame, CKivLabelPainter& label)
{
    // From here on everything is drawn through p, in the same 0 to 1024 by 0 to 738 coordinates;
    // frame itself is not used again.
    CKivMemDC p(&frame, RECT{0, 0, 1024, 738});
    p.fillRect(QRect(0, 0, 1024, 738), QColor(247, 247, 247));
    p.setPen(QColor(227, 219, 212));
    // A one-pixel outline reaches one pixel past the given size, so 1023 x 737 puts the right and
    // bottom lines on the last pixels of the 1024 x 738 area.
    p.drawRect(QRect(0, 0, 1023, 737));
    CKivWndPainter(0, 0, 1619, CKivWndPainter::CaptionBar).Draw(p, RECT{0, 0, 1024, 224}, 0);
    // Starts at 1 and is 1022 wide to keep the side borders at x = 0 and x = 1023 visible. It
    // overlaps the last row of the band, so it has to come after it.
    p.fillRect(QRect(1, 223, 1022, 2), QColor(190, 196, 202));
    CKivWndPainter panel(0, 0, 7012, CKivWndPainter::CaptionBar);
    // Both panels are 446 x 416 and leave 45 pixels to the frame's sides: 1024 - 979 = 45.
    panel.Draw(p, RECT{45, 259, 491, 675}, 0);
    panel.Draw(p, RECT{533, 259, 979, 675}, 0);
    // One image lies in the gap between the panels (491 to 533), and one inside each panel.
    for (int x : {499, 255, 743})
        Skin(p, 1604, x, 477);
    // Each panel holds two images side by side, the second starting half a panel width later: 45 +
    // 223 = 268, and 533 + 223 = 756.
    Skin(p, 1617, 45, 300);
    Skin(p, 1618, 268, 300);
    Skin(p, 137, 533, 300);
    Skin(p, 138, 756, 300);
    Skin(p, 8056, 37, 37);
    Skin(p, 8050, 902, 5);
    Skin(p, 8039, 932, 5); // help under the pointer
    Skin(p, 131, 962, 5);
    Skin(p, 129, 992, 5);

    // Sets colour and font before each draw, because the label is shared with main and keeps what
    // the last user set. A temporary font passed here lives until the call ends, which covers the
    // Draw; whoever draws with the label next must set a font of its own.
    const auto say = [&](const QString& text, QColor colour, const QFont& font, int x, int y) {
        label.SetTextColor(RGB(colour.red(), colour.green(), colour.blue()), RGB(172, 168, 153));
        label.SetLabelFont(&font);
        label.Draw(p, text, x, y, false, false, 0);
    };
    const QFont font12 = Font(12, 400);
    say(Text(4001), Qt::white, Font(20, 700), 60, 35);
    say("Signage Studio", Qt::white, Font(48, 700), 30, 52);
    say("Make it, schedule it, show it.", QColor(162, 178, 194), Font(14, 400), 440, 90);
    const QFontMetrics metrics(font12);
    // Pairs of string id and centre x. Half the measured width is taken off the centre, so a text
    // 60 pixels wide centred on 154 starts at 124. It is measured in the font it is drawn in.
    for (const auto& [id, centre] : {std::pair{4004, 154}, {4030, 377}, {4110, 647}, {4200, 865}})
        say(Text(id), QColor(131, 134, 138), font12, centre - metrics.horizontalAdvance(Text(id)) / 2, 484);
    // The loop above left its lighter grey in the label, so the body text sets its own colour
    // first.
    label.SetTextColor(RGB(39, 39, 39), RGB(172, 168, 153));
    label.SetLabelFont(&font12);
    // The text boxes sit 20 pixels in from the left edge of their panel and 30 from the right: 45
    // + 20 = 65, 491 - 30 = 461.
    label.DrawMultiline(p, Text(4003), RECT{65, 533, 461, 593}, false, true, false, 0);
    label.DrawMultiline(p, Text(4006), RECT{553, 533, 949, 593}, false, true, false, 0);
    say("Corvanta signage studio", QColor(173, 173, 173), Font(11, 400), 353, 710);

    const QFont font14Bold = Font(14, 700);
    // The buttons stay 3 pixels inside the panel's sides: 45 + 3 = 48 and 491 - 3 = 488.
    Button(p, RECT{48, 588, 488, 658}, 146, 147, 148, Text(4009), font14Bold, QColor(240, 238, 237));
    Button(p, RECT{536, 588, 976, 658}, 149, 150, 151, Text(4110), font14Bold, QColor(240, 238, 237));

    // The notice bubble under the help button.
    const QFont font16 = Font(16, 400);
    const QString notice = "Tutorial";
    // A text wider than 92 pixels gets the wide bubble. The right edge stays at 957 and the bubble
    // grows to the left. A text 60 wide gives width 126, a bubble from 831 to 957 and a text start
    // of 949 - 126 + 33 = 856, so its centre lies 8 pixels left of the bubble's.
    const int width = QFontMetrics(font16).horizontalAdvance(notice) > 92 ? 162 : 126;
    CKivWndPainter(1921, 1923, 1922, CKivWndPainter::CaptionBar).Draw(p, RECT{957 - width, 32, 957, 95}, 0);
    say(notice, QColor(162, 78, 3), font16,
        949 - width + (width - QFontMetrics(font16).horizontalAdvance(notice)) / 2, 52);
}

void Shadow(QPainter& p, int x, int y)
{
    struct Piece {
        UINT id;
        int x, y;
    };
    // Offsets are from the shadow's corner, which lies 23 pixels up and left of the frame's. The
    // right pieces therefore start at 23 + 1024 = 1047 and the bottom ones at 23 + 738 = 761; a
    // change of the frame's size must move them too.
    static const Piece pieces[] = {
        {8057, 0, 0},    {8058, 23, 0},     {8059, 60, 0},    {8060, 1010, 0},  {8061, 1047, 0},  {8067, 0, 23},
        {8069, 0, 60},   {8071, 0, 724},    {8068, 1047, 23}, {8070, 1047, 60}, {8072, 1047, 724}, {8062, 0, 761},
        {8063, 23, 761}, {8064, 60, 761},   {8065, 1010, 761}, {8066, 1047, 761},
    };
    for (const Piece& piece : pieces)
        Skin(p, piece.id, x + piece.x, y + piece.y);
}

// The tall form has one centred button and ignores hoverButton. The other form has Yes (0) and No
// (1); any other number leaves both normal.
void MessageBox(QPainter& p, const RECT& box, bool tall, const QString& text, int buttonsTop, int hoverButton)
{
    const QFont font12 = Font(12, 400);
    if (tall)
        CKivWndPainter(1640, 1646, 1644, CKivWndPainter::CaptionBar).Draw(&p, box, 0);
    else
        CKivWndPainter(272, 274, 273, CKivWndPainter::CaptionBar).Draw(&p, box, 0);
    p.setFont(font12);
    p.setPen(Qt::black);
    p.drawText(QRect(box.left + 30, box.top + 10, box.Width() - 60, tall ? 100 : 60),
               Qt::AlignCenter | Qt::TextWordWrap, text);
    if (tall) {
        // 69 is half of the button's 138, so a box 550 wide puts the button 275 - 69 = 206 pixels
        // in.
        DialogButton(p, box.left + box.Width() / 2 - 69, box.top + buttonsTop, 0, Text(4125), font12);
        return;
    }
    // 37 + 138 leaves a gap of 10 before the second button at 185. The pair is centred only in a
    // box 360 wide, where 37 pixels remain on the right as well.
    DialogButton(p, box.left + 37, box.top + buttonsTop, hoverButton == 0 ? 1 : 0, "Yes", font12);
    DialogButton(p, box.left + 185, box.top + buttonsTop, hoverButton == 1 ? 1 : 0, "No", font12);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before QGuiApplication, because Qt chooses its platform plugin while that object is
    // built.
    KivSheetOffscreen();
    QGuiApplication app(argc, argv);
    // KIV_SHEET_PATH has to be a string literal, as QStringLiteral accepts nothing else.
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KIV_SHEET_PATH);

    // The width is the 1024 of the frame plus 46 on each side. The lowest item, the tall message
    // box, ends at 1120 + 229 = 1349.
    QImage sheet(1116, 1400, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(214, 219, 225));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing);
    CKivLabelPainter label(133, QPoint(0, 0), QPoint(7, 0), 100, 40);

    // The main frame on the desktop, with its shadow.
    Shadow(p, 23, 23);
    // HomeScreen draws from 0, 0, so the origin moves to the frame's corner and back again;
    // without the way back everything below would be shifted by 46.
    p.translate(46, 46);
    HomeScreen(p, label);
    p.translate(-46, -46);

    // The title band of a step window with its title buttons.
    const int top = 850;
    CKivWndPainter stepBand(0, 0, 158, CKivWndPainter::CaptionBar);
    stepBand.Draw(&p, RECT{46, top, 1070, top + 37}, 0);
    label.SetTextColor(RGB(255, 255, 255), RGB(172, 168, 153));
    const QFont font16Bold = Font(16, 700);
    label.SetLabelFont(&font16Bold);
    label.Draw(&p, Text(4001) + " Signage Studio", 46 + 19, top + 10, false, false, 0);
    Skin(p, 8037, 46 + 932, top + 5);
    Skin(p, 131, 46 + 962, top + 5);
    Skin(p, 129, 46 + 992, top + 5);

    // Title buttons normal, hover and pressed; dialog buttons the same.
    const int row = top + 60;
    stepBand.Draw(&p, RECT{46, row, 466, row + 37}, 0);
    // Columns are normal, hover, pressed, which is not the order of the ids: 8052 is the hover
    // image and 8051 the pressed one.
    const UINT titleButtons[4][3] = {{8050, 8052, 8051}, {8037, 8039, 8038}, {131, 7011, 7010}, {129, 7009, 7008}};
    for (int look = 0; look < 3; ++look) {
        for (int b = 0; b < 4; ++b)
            Skin(p, titleButtons[b][look], 56 + look * 140 + b * 30, row + 5);
    }
    const QFont font12 = Font(12, 400);
    for (int look = 0; look < 3; ++look)
        DialogButton(p, 500 + look * 148, row - 1, look, QStringList{"Normal", "Hover", "Pressed"}[look], font12);

    // A status bar: the dialog button's parts at the bottom of a taller box;
    // a standard message box with Yes / No (No under the pointer).
    const int boxes = row + 60;
    const RECT status{46, boxes, 346, boxes + 60};
    p.fillRect(status.ToQRect(), QColor(240, 242, 245));
    CKivWndPainter(152, 153, 154, CKivWndPainter::StatusBar).Draw(&p, status, 0);
    MessageBox(p, RECT{380, boxes, 740, boxes + 121}, false, Text(4225), 66, 1);

    // Choice marks with labels; the last one disabled.
    const struct {
        UINT box;
        const char* text;
        int state;
    } marks[] = {{194, "Radio off", 0}, {193, "Radio on", 0}, {7004, "Check off", 0}, {7005, "Check on", 1}};
    for (int i = 0; i < 4; ++i) {
        CKivLabelPainter mark(marks[i].box, QPoint(0, 0), QPoint(27, 3), 120, 21);
        mark.SetLabelFont(&font12);
        mark.SetTextColor(RGB(39, 39, 39), RGB(172, 168, 153));
        // The second flag is the one the "Label, bold" line below sets, so "Radio on" alone gets
        // it here.
        mark.Draw(&p, marks[i].text, 780 + (i % 2) * 150, boxes + 10 + (i / 2) * 34, true, i == 1, marks[i].state);
    }

    // A tall message box; labels normal, bold, disabled, cut with an ellipsis, and wrapped.
    const int tall = boxes + 150;
    MessageBox(p, RECT{46, tall, 596, tall + 229}, true,
               "A tall message box, 550 pixels wide, for longer messages that need more than one or two lines.", 105,
               -1);
    // The label still has the white bold font settings of the step title, so both are set again.
    label.SetLabelFont(&font12);
    label.SetTextColor(RGB(39, 39, 39), RGB(172, 168, 153));
    label.Draw(&p, "Label, normal", 640, tall + 10, false, false, 0);
    label.Draw(&p, "Label, bold", 790, tall + 10, false, true, 0);
    label.Draw(&p, "Label, disabled", 920, tall + 10, false, false, 1);
    label.DrawTextW(&p, "A label far too long for its box is cut", 633, tall + 40, 830, 20, false, false, 0);
    label.DrawMultiline(&p, Text(4006), RECT{633, tall + 70, 1060, tall + 120}, false, false, false, 0);
    // Painting on the sheet has to be finished before save reads it.
    p.end();

    // Saving fails, for example, when the target folder does not exist. The error goes to stderr,
    // so stdout carries the path only after a successful write.
    if (!sheet.save(path, "PNG")) {
        std::fprintf(stderr, "skin_sheet: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
