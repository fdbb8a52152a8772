// Draws the shared list controls into PNGs to look at: scroll bars in their
// states and a scroll container, combo boxes (closed, hover, disabled, small,
// open with a hovered row, a font list) and the split buttons with their
// lists open. Writes into the folder given as the first argument, else
// KIV_SHEET_DIR.
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QPainter>
#include "ControlsTestSupport.h"
#include "KivSheetApp.h"
#include "controls/KivComboBox.h"
#include "controls/KivCustomScrollBarContainer.h"
#include "controls/KivDropDownListBox.h"
#include "controls/KivSaveButtonControl.h"
#include "platform/KivWindow.h"

namespace {

// A sheet: a light page with captions, pictures placed on it by hand.
class Sheet {
public:
    // Everything is painted into this image, so the sheet itself never needs a window. The fill is
    // needed because a new QImage starts with undefined pixels.
    Sheet(int w, int h) : m_image(w, h, QImage::Format_ARGB32)
    {
        m_image.fill(QColor(247, 247, 247));
        m_font.setPixelSize(12);
    }
    void Caption(int x, int y, const QString& text)
    {
        QPainter p(&m_image);
        p.setFont(m_font);
        p.setPen(QColor(90, 90, 90));
        p.drawText(x, y, text);
    }
    // Stretches the picture by a whole factor. No smooth scaling is asked for, so single pixels
    // stay sharp when enlarged.
    void Put(int x, int y, const QPixmap& picture, int scale = 1)
    {
        QPainter p(&m_image);
        p.drawPixmap(QRect(x, y, picture.width() * scale, picture.height() * scale), picture);
    }
    bool Save(const QString& path) const { return m_image.save(path); }

private:
    QImage m_image;
    QFont m_font;
};

// Builds a list and a larger page inside scroll containers, brings their bars up to date, then
// copies the bars between simulated mouse steps. The grabs depend on that order, since each shows
// the state the previous mouse call left.
bool ScrollBars(const QDir& out)
{
    Sheet sheet(620, 420);
    QWidget host;
    host.resize(600, 400);
    auto* list = new QListWidget(&host);
    list->setGeometry(20, 30, 180, 150);
    // Thirty rows are far more than fit into 150 pixels, so the vertical bar has a range to show.
    for (int i = 1; i <= 30; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    auto* box = new CKivCustomScrollBarContainer;
    box->AttachWindow(list);
    auto* area = new QScrollArea(&host);
    area->setGeometry(240, 30, 180, 150);
    auto* page = new QLabel(QStringLiteral("A page larger than its view"));
    page->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Larger than the 180 by 150 view in both directions, so both bars and the corner between them
    // are needed.
    page->setFixedSize(500, 400);
    area->setWidget(page);
    auto* both = new CKivCustomScrollBarContainer;
    both->AttachWindow(area);
    host.show();
    RunPosted();
    // Sends the sync timer's message by hand, so the bars match the attached windows now instead
    // of when the timer next fires. The events are run before it, to settle the layout, and after
    // it, to apply the changes.
    SendMessage(box, WM_TIMER, CKivCustomScrollBarContainer::kSyncTimer);
    SendMessage(both, WM_TIMER, CKivCustomScrollBarContainer::kSyncTimer);
    RunPosted();
    sheet.Caption(20, 20, QStringLiteral("Container, vertical bar"));
    sheet.Put(20, 30, box->grab());
    sheet.Caption(240, 20, QStringLiteral("Container, both bars and the corner"));
    sheet.Put(240, 30, both->grab());

    // One bar in each look, three times enlarged.
    CKivCustomScrollBar& bar = box->VertBar();
    // Three pixels past the start of the thumb, so the pointer is on the thumb and not on the
    // track before it.
    const int thumb = bar.Geometry().ThumbStart() + 3;
    sheet.Caption(20, 215, QStringLiteral("Vertical x3: normal, hot, dragging"));
    // Taken before the pointer touches the bar, so this is the normal look. At three times the
    // size, 60 pixels become 180 and end at y = 405, inside the 420 high sheet.
    sheet.Put(20, 225, bar.grab(QRect(0, 0, bar.width(), 60)), 3);
    MouseMove(&bar, QPoint(4, thumb));
    sheet.Put(70, 225, bar.grab(QRect(0, 0, bar.width(), 60)), 3);
    MousePress(&bar, QPoint(4, thumb));
    // The left button is passed along, so the move counts as a drag. The grab must come before the
    // release to catch the dragging look.
    MouseMove(&bar, QPoint(4, thumb + 15), Qt::LeftButton);
    sheet.Put(120, 225, bar.grab(QRect(0, 0, bar.width(), 60)), 3);
    MouseRelease(&bar, QPoint(4, thumb + 15));

    CKivCustomScrollBar& horz = both->HorzBar();
    const int hthumb = horz.Geometry().ThumbStart() + 3;
    sheet.Caption(240, 215, QStringLiteral("Horizontal x3: normal, hot, dragging"));
    // Only the first 110 pixels are taken: enlarged they are 330 wide and reach from x = 240 to
    // 570 on a sheet of 620.
    sheet.Put(240, 225, horz.grab(QRect(0, 0, 110, horz.height())), 3);
    MouseMove(&horz, QPoint(hthumb, 4));
    sheet.Put(240, 270, horz.grab(QRect(0, 0, 110, horz.height())), 3);
    MousePress(&horz, QPoint(hthumb, 4));
    MouseMove(&horz, QPoint(hthumb + 20, 4), Qt::LeftButton);
    sheet.Put(240, 315, horz.grab(QRect(0, 0, 110, horz.height())), 3);
    MouseRelease(&horz, QPoint(hthumb + 20, 4));
    return sheet.Save(out.filePath(QStringLiteral("scrollbars.png")));
}

// Creates the window before setting up its drop list. The small flag goes to both the constructor
// and the list, so the two agree.
CKivComboBox* Combo(QWidget* parent, const RECT& r, bool small, bool fontList, int listHeight)
{
    auto* combo = new CKivComboBox(small);
    combo->Create(WS_CHILD | WS_VISIBLE, r, parent, 2501);
    combo->InitDropList(listHeight, false, fontList, small, false);
    return combo;
}

// The selection is set last because it is an index into the rows just added; for "AM", "PM" the
// index 1 selects "PM".
void Rows(CKivComboBox* combo, std::initializer_list<const char*> rows, int selected)
{
    for (const char* row : rows)
        combo->AddString(QString::fromUtf8(row));
    combo->SetCurSel(selected);
}

// The combo box with its open list under it.
QPixmap Opened(CKivComboBox* combo, int hoverY)
{
    combo->ShowDropList(true);
    // Lets the list finish opening before the pointer is moved over it; the second run lets the
    // hover be painted before the grab.
    RunPosted();
    CKivDropDownListBox* list = combo->GetDropList().GetList();
    MouseMove(list->viewport(), QPoint(30, hoverY));
    RunPosted();
    const QPixmap face = combo->grab();
    const QPixmap drop = combo->GetDropList().grab();
    // As wide as the wider of the two and as high as both together. With a face 30 high, the list
    // starts at y = 30.
    QPixmap both(std::max(face.width(), drop.width()), face.height() + drop.height());
    both.fill(QColor(247, 247, 247));
    QPainter p(&both);
    p.drawPixmap(0, 0, face);
    p.drawPixmap(0, face.height(), drop);
    // Ends the painter before the pixmap is returned, so no painter is still active on it.
    p.end();
    combo->ShowDropList(false);
    return both;
}

bool Combos(const QDir& out)
{
    Sheet sheet(640, 420);
    QWidget host;
    host.resize(600, 400);
    host.setStyleSheet(QString());
    // A named initializer list keeps its array alive as long as the variable, so the rows can be
    // used for several combo boxes.
    const auto zoneRows = {"Picture", "Video", "Text", "Input Source"};
    CKivComboBox* normal = Combo(&host, RECT{0, 0, 160, 30}, false, false, 110);
    Rows(normal, zoneRows, 0);
    CKivComboBox* hover = Combo(&host, RECT{0, 40, 160, 70}, false, false, 110);
    Rows(hover, zoneRows, 1);
    CKivComboBox* disabled = Combo(&host, RECT{0, 80, 160, 110}, false, false, 110);
    Rows(disabled, zoneRows, 2);
    // Disabled only after its rows and selection are set, so the picture shows a chosen text in
    // the disabled look.
    disabled->setEnabled(false);
    CKivComboBox* small = Combo(&host, RECT{0, 120, 70, 150}, true, false, 70);
    Rows(small, {"AM", "PM"}, 1);
    CKivComboBox* open = Combo(&host, RECT{200, 0, 360, 30}, false, false, 110);
    Rows(open, zoneRows, 0);
    CKivComboBox* fonts = Combo(&host, RECT{400, 0, 600, 30}, false, true, 166);
    Rows(fonts, {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans", "DejaVu Serif",
                 "Nanum Gothic", "Arial"},
         1);
    host.show();
    RunPosted();
    // The point is relative to the combo box, near the right end of its 160 pixels. Its grab has
    // to follow while the pointer still counts as being there.
    MouseMove(hover, QPoint(150, 10));

    sheet.Caption(20, 20, QStringLiteral("Normal, hover, disabled, small"));
    sheet.Put(20, 30, normal->grab());
    sheet.Put(20, 70, hover->grab());
    sheet.Put(20, 110, disabled->grab());
    sheet.Put(20, 150, small->grab());
    sheet.Caption(220, 20, QStringLiteral("Open, row 3 hovered"));
    // Opened runs only now, after the closed boxes have been grabbed, because it moves the pointer
    // onto another widget.
    sheet.Put(220, 30, Opened(open, 75));
    sheet.Caption(420, 20, QStringLiteral("Font list, open"));
    sheet.Put(420, 30, Opened(fonts, 40));
    return sheet.Save(out.filePath(QStringLiteral("combos.png")));
}

bool SplitButtons(const QDir& out)
{
    Sheet sheet(460, 220);
    QWidget host;
    host.resize(420, 200);
    // Without this the host would not be sure to paint the Window colour set below.
    host.setAutoFillBackground(true);
    QPalette band = host.palette();
    band.setColor(QPalette::Window, QColor(3, 78, 162));
    host.setPalette(band);
    // Both buttons are declared after the host, so they are destroyed before it.
    CKivSaveButtonControl save;
    save.Create(RECT{10, 10, 140, 51}, &host, 9400);
    save.AddMenuItem(GetLangString(4152), 1001);
    save.AddMenuItem(GetLangString(4158), 1002);
    CKivOpenButtonControl openButton;
    openButton.Create(RECT{200, 10, 330, 51}, &host, 9410);
    openButton.AddMenuItem(GetLangString(4115), 1003);
    host.show();
    RunPosted();
    MouseMove(&openButton.GetMainButton(), QPoint(30, 20));
    // The pointer goes onto the other button first and the list opens after that, so one picture
    // can show both states.
    save.ShowMenu(true);
    RunPosted();
    MouseMove(save.GetMenuList().GetList()->viewport(), QPoint(30, 40));
    RunPosted();
    sheet.Caption(20, 20, QStringLiteral("Save with its list open; Open with the pointer on it"));
    QPixmap picture = host.grab(QRect(0, 0, 420, 200));
    {
        QPainter p(&picture);
        // The list's position is in screen coordinates and has to be turned into the host's. With
        // the host at (100, 100), a list at (110, 151) is drawn at (10, 51).
        const QPoint at = host.mapFromGlobal(save.GetMenuList().pos());
        p.drawPixmap(at, save.GetMenuList().grab());
    }
    sheet.Put(20, 30, picture);
    save.ShowMenu(false);
    return sheet.Save(out.filePath(QStringLiteral("splitbuttons.png")));
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    const QDir& out = app.Out();
    // Stops at the first sheet that fails, so later pictures may be absent or left from an earlier
    // run.
    return app.Exit(ScrollBars(out) && Combos(out) && SplitButtons(out));
}
