// Draws sheets of formatted text for a person to look at: a table of
// markup (sizes, effects, alignment, bullets, colours, CJK, wrapping)
// rendered as text zones on a checkerboard and on black, the text-zone
// editor with typed and formatted text, and the two pictures of a portrait
// export. Writes PNGs into the folder given as the first argument, else
// KIV_SHEET_DIR.
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include "KivSheetFolder.h"
#include "documents/content/KivText.h"
#include "documents/richtext/KivRichEditCtrl.h"
#include "platform/KivImageFile.h"
#include "platform/KivMessageTarget.h"

namespace {

// One line of the table: the label is read as Latin-1 and the markup as UTF-8, and width and
// height are the zone's size in pixels.
struct Row {
    const char* label;
    const char* markup;
    int width;
    int height;
};

// A row may be at most 640 wide, the width MarkupTable leaves for zones. Font tags are mostly left
// open when the next begins, so the rows also show one font taking over from another. The colours
// row mixes notations: "#00f" is the short form of blue, and the decimal 16753920 equals 0xFFA500,
// orange with red in the high byte.
const Row kRows[] = {
    {"sizes 10 20 35 60",
     "<font face=\"arial\" size=\"10\">ten <font face=\"arial\" size=\"20\">twenty "
     "<font face=\"arial\" size=\"35\">thirty-five <font face=\"arial\" size=\"60\">60</font>",
     640, 90},
    {"effects",
     "<font face=\"arial\" size=\"35\"><b>bold</b> <i>italic</i> <u>under</u> <s>strike</s> "
     "x<sup>2</sup> H<sub>2</sub>O <b><i><u>all</u></i></b></font>",
     640, 60},
    {"alignment", "<font face=\"arial\" size=\"25\"><p align=\"left\">left\r<p align=\"center\">centre\r"
                  "<p align=\"right\">right</font>",
     640, 110},
    {"bullets", "<font face=\"arial\" size=\"25\">items:\r<li>first\rsecond\rthird</font>", 640, 140},
    {"colours",
     "<font face=\"arial\" color=\"#ff0000\" size=\"35\">red <font face=\"arial\" color=\"#00aa00\" size=\"35\">"
     "green <font face=\"arial\" color=\"#00f\" size=\"35\">blue <font face=\"arial\" color=\"#ffffff\" "
     "size=\"35\">white <font face=\"arial\" color=\"16753920\" size=\"35\">orange</font>",
     640, 60},
    {"CJK", "<font face=\"gulim\" charset=\"129\" size=\"35\">\uC548\uB155\uD558\uC138\uC694 "
            "<font face=\"malgun gothic\" charset=\"129\" size=\"35\">\uD55C\uAE00 &amp; \u6F22\u5B57</font>",
     640, 60},
    {"wrap", "<font face=\"arial\" size=\"22\"><p align=\"center\">A long sentence that does not fit on one "
             "line of this narrow zone wraps onto the next lines.</font>",
     260, 170},
    {"escapes and entities", "<font face=\"arial\" size=\"28\">&lt;tag&gt; &amp; &quot;quoted&quot; "
                             "&euro;5 &copy; &alpha;&beta;&gamma; a&nbsp;b</font>",
     640, 50},
};

// Also the x position at which the zones begin; a label gets the space from kGap up to here.
constexpr int kLabelWidth = 190;
constexpr int kGap = 12;

// Squares are counted from the area's own corner, so the top left one is light wherever the zone
// lies. They are painted whole: an area whose sides are not multiples of 10 would get squares
// sticking out past its right and bottom edges.
void Checkerboard(QPainter& p, const QRect& area)
{
    for (int y = area.top(); y < area.top() + area.height(); y += 10) {
        for (int x = area.left(); x < area.left() + area.width(); x += 10) {
            const bool dark = ((x - area.left()) / 10 + (y - area.top()) / 10) % 2;
            p.fillRect(QRect(x, y, 10, 10), dark ? QColor(200, 200, 200) : QColor(250, 250, 250));
        }
    }
}

// Every row as a text zone drawn at its own size beside its label.
QImage MarkupTable(bool checkerboard)
{
    // Adds up the same steps that y takes in the drawing loop below, so the last row ends one gap
    // above the bottom of the sheet.
    int height = kGap;
    for (const Row& row : kRows)
        height += row.height + kGap;
    QImage sheet(kLabelWidth + 640 + 2 * kGap, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(checkerboard ? QColor(255, 255, 255) : QColor(0, 0, 0));
    QPainter p(&sheet);
    int y = kGap;
    for (const Row& row : kRows) {
        const QRect zone(kLabelWidth, y, row.width, row.height);
        if (checkerboard)
            Checkerboard(p, zone);
        p.setPen(checkerboard ? Qt::black : Qt::white);
        p.drawText(QRect(kGap, y, kLabelWidth - kGap, row.height), Qt::AlignVCenter, QString::fromLatin1(row.label));
        p.setPen(QColor(255, 0, 255));
        // A one pixel outline covers one column and row more than the rectangle's size, so this
        // one runs just outside the zone. For a zone from x 190 and 640 wide it falls on columns
        // 189 and 830, while the text has 190 to 829.
        p.drawRect(zone.adjusted(-1, -1, 0, 0));
        CKivText text;
        text.SetType(KIV_ELEMENT_TEXT);
        // Right and bottom are position plus size; QRect::right() and bottom() would each be one
        // less.
        text.SetRect(zone.x(), zone.y(), zone.x() + zone.width(), zone.y() + zone.height());
        QString markup = QString::fromUtf8(row.markup);
        // On black, the rows written in black are shown in white.
        if (!checkerboard && !markup.contains(QLatin1StringView("color=")))
            markup.replace(QLatin1StringView(" size=\""), QLatin1StringView(" color=\"#ffffff\" size=\""));
        text.SetMarkup(markup);
        text.RenderForPreview(&p);
        y += row.height + kGap;
    }
    return sheet;
}

// A parent for the editor that counts the notices it gets for typed characters, shown later in the
// caption.
class SheetCanvas : public QWidget, public CKivMessageTarget {
public:
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override
    {
        ++m_nChars;
        return 0;
    }
    int m_nChars = 0;
};

// The editor over a zone, with text typed and formatted as a user would.
QImage Editor()
{
    SheetCanvas canvas;
    canvas.resize(520, 200);
    canvas.setAutoFillBackground(true);
    QPalette palette = canvas.palette();
    palette.setColor(QPalette::Window, QColor(40, 90, 140));
    canvas.setPalette(palette);
    // Owned by the canvas, which deletes it when this function returns.
    auto* editor = new CKivRichEditCtrl(&canvas, 1.0f);
    editor->setGeometry(20, 20, 480, 160);
    editor->SetZoom(0.5f);
    // The window is shown and the editor focused before any key is sent, as for a user typing.
    canvas.show();
    editor->setFocus();
    // Set before the first key, so that the typed text takes on this font, size and colour.
    editor->ApplyDefaultFont({QStringLiteral("Arial"), 0, 0, 0, 60, RGB(255, 255, 255), 1});
    QTest::keyClicks(editor, QStringLiteral("Grand "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(255, 210, 0));
    // Merging changes just the properties set in the given format, so the font and size from the
    // default stay while weight and colour change for what is typed next.
    editor->mergeCurrentCharFormat(bold);
    QTest::keyClicks(editor, QStringLiteral("opening"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTextCharFormat plain;
    // Weight and colour have to be set back by name, since a merge with an otherwise empty format
    // would leave the bold and the yellow in force.
    plain.setFontWeight(QFont::Normal);
    plain.setFontItalic(true);
    plain.setForeground(QColor(255, 255, 255));
    editor->mergeCurrentCharFormat(plain);
    QTest::keyClicks(editor, QStringLiteral("Saturday 10:00"));
    // Grabs the canvas with the editor inside it; the caption is then painted on the picture, in
    // the 20 pixel strip below the editor, and does not touch the widgets.
    QImage image = canvas.grab().toImage();
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 180, 480, 20), Qt::AlignLeft,
               QStringLiteral("%1 characters heard; markup %2 characters")
                   .arg(canvas.m_nChars)
                   .arg(editor->GetMarkupText(0.5f).size()));
    std::printf("%s\n", editor->GetMarkupText(0.5f).toUtf8().constData());
    return image;
}

// A portrait export: the upright picture and its turned copy side by side.
QImage PortraitPair()
{
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(30, 60, 30));
    QPainter pagePainter(&page);
    pagePainter.fillRect(QRect(40, 40, 16, 16), QColor(255, 0, 0)); // marks the zone's top-left corner
    CKivText text;
    text.SetType(KIV_ELEMENT_TEXT);
    text.SetRect(40, 40, 340, 170);
    text.SetMarkup(QStringLiteral("<font face=\"arial\" color=\"#ffffff\" size=\"40\"><p align=\"center\">"
                                  "<b>Portrait</b>\rturned copy</font>"));
    text.RenderForPreview(&pagePainter);
    // Ends painting before the page is handed on, because an image can have only one active
    // painter at a time.
    pagePainter.end();
    text.RenderForCanvas(nullptr, 0, 0, 0, 0);

    // The folder and both files vanish when this function returns, so the pictures are loaded into
    // memory first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("3_textImage.png"));
    text.ExportTextImage(&page, path, true);
    const QImage upright = KivLoadImage(path);
    // The text object gives the name of the turned copy, which is looked up in the same folder
    // after the export has run.
    const QImage turned = KivLoadImage(dir.filePath(text.GetRotatedTextImage()));
    // Room for two pictures with a gap before, between and after them; the taller one sets the
    // height.
    QImage sheet(upright.width() + turned.width() + 3 * kGap, std::max(upright.height(), turned.height()) + 2 * kGap,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawImage(kGap, kGap, upright);
    p.drawImage(2 * kGap + upright.width(), kGap, turned);
    return sheet;
}

// Reports the outcome on the console and returns false on a failed write, which makes the program
// exit with 1.
bool Save(const QImage& image, const QDir& dir, const char* name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!KivSavePng(image, path)) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    std::printf("wrote %s\n", path.toLocal8Bit().constData());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication, whose constructor settles which platform Qt runs on.
    KivSheetOffscreen();
    QApplication app(argc, argv);
    const QDir dir(KivSheetFolder(argc, argv, KIV_SHEET_DIR));
    // Each picture is drawn as the argument of its own Save, so after a failed write the remaining
    // sheets are neither drawn nor saved.
    const bool ok = Save(MarkupTable(true), dir, "richtext_checker.png") &&
                    Save(MarkupTable(false), dir, "richtext_black.png") && Save(Editor(), dir, "richtext_editor.png") &&
                    Save(PortraitPair(), dir, "richtext_portrait.png");
    return ok ? 0 : 1;
}
