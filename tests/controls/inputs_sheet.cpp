// Draws the edit boxes, spin buttons and both publish grids in their looks
// and writes PNGs for a person to look at. The folder is the first argument,
// else KIV_SHEET_DIR.
#include <memory>
#include <vector>
#include <QPainter>
#include "ControlsTestSupport.h"
#include "KivSheetApp.h"
#include "controls/KivCustomGridControl.h"
#include "controls/KivEditCtrl.h"
#include "controls/KivSpinCtrl.h"
#include "core/KivLanguage.h"
#include "platform/KivScroll.h"
#include "platform/KivWindow.h"

namespace {

// A plain window with a caption over each control.
class Page : public QWidget {
public:
    // The size is fixed here and the controls are placed by hand, so a control that reaches past w
    // or h is cut off in the picture.
    Page(int w, int h) { resize(w, h); }
    // Only records the text and asks for no repaint, so a caption added after show() appears with
    // the next paint. The y is the text's baseline, which is why callers pass a value 8 pixels
    // above the control.
    void Caption(int x, int y, const QString& text) { m_captions.push_back({QPoint(x, y), text}); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(223, 220, 217));
        p.setPen(QColor(80, 86, 96));
        QFont font = p.font();
        font.setPixelSize(11);
        p.setFont(font);
        for (const auto& [at, text] : m_captions)
            p.drawText(at, text);
    }

private:
    std::vector<std::pair<QPoint, QString>> m_captions;
};

bool Save(QWidget& page, const QDir& out, const char* name, int zoom = 1)
{
    // The page must be visible and its waiting events handled before the shot, or the picture
    // could miss late layout and painting.
    page.show();
    QApplication::processEvents();
    return KivSheetShot(page, out, name, zoom);
}

// Owns both controls although the page is their Qt parent too. Boxes must be destroyed before the
// page, or the page would delete them first. Members go in reverse order, so the spin that points
// at its buddy edit goes before the edit.
struct NumberBox {
    std::unique_ptr<CKivEditCtrl> edit;
    std::unique_ptr<CKivSpinCtrl> spin;
};

// A number box with its spin, as the panels make them.
NumberBox MakeNumberBox(QWidget* page, int x, int y, const QString& text, int id)
{
    // The edit takes id and the spin id + 1, so callers leave gaps between the ids they pass.
    NumberBox box{std::make_unique<CKivEditCtrl>(), std::make_unique<CKivSpinCtrl>(false)};
    box.edit->m_rcBorder = {0, 0, 48, 28};
    // The rectangle holds edges, not a size: for x = 120 the edit covers 120 to 168, and the spin
    // follows without a gap from 168 to 191.
    box.edit->Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER, {x, y, x + 48, y + 28}, page, id);
    // Three characters are just enough for 100, the top of the spin's range.
    box.edit->SetLimitText(3);
    box.edit->InitSkin();
    box.edit->setText(text);
    box.spin->Create(WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                     {x + 48, y, x + 71, y + 28}, page, id + 1);
    box.spin->LoadSkinImages();
    box.spin->SetRange(1, 100);
    box.spin->SetBuddy(box.edit.get());
    return box;
}

bool Inputs(const QDir& out)
{
    Page page(420, 170);
    // Declared after the page so that the controls are destroyed before their parent.
    std::vector<NumberBox> boxes;
    const int row1 = 30, row2 = 110;
    page.Caption(20, row1 - 8, "normal");
    boxes.push_back(MakeNumberBox(&page, 20, row1, "24", 100));
    page.Caption(120, row1 - 8, "focused");
    boxes.push_back(MakeNumberBox(&page, 120, row1, "36", 110));
    page.Caption(220, row1 - 8, "disabled");
    boxes.push_back(MakeNumberBox(&page, 220, row1, "12", 120));
    // back() is the box just made, so these calls must come before the next push_back.
    boxes.back().edit->setEnabled(false);
    boxes.back().spin->setEnabled(false);
    page.Caption(320, row1 - 8, "text hidden");
    boxes.push_back(MakeNumberBox(&page, 320, row1, "59", 130));
    boxes.back().edit->m_bHideTextWhenDisabled = 1;
    boxes.back().edit->setEnabled(false);
    boxes.back().spin->setEnabled(false);

    page.Caption(20, row2 - 8, "spin: hover up");
    boxes.push_back(MakeNumberBox(&page, 20, row2, "8", 140));
    page.Caption(150, row2 - 8, "spin: hover down");
    boxes.push_back(MakeNumberBox(&page, 150, row2, "9", 150));
    page.Caption(280, row2 - 8, "long text, limit 3");
    boxes.push_back(MakeNumberBox(&page, 280, row2, "100", 160));

    // Focus takes effect only in a shown, active window, so this comes before setFocus. The hover
    // moves also come last, once all the boxes stand in place.
    page.show();
    page.activateWindow();
    boxes[1].edit->setFocus();
    // Puts the cursor between the 3 and the 6 of "36".
    boxes[1].edit->setCursorPosition(1);
    // Boxes 4 and 5 are the first two of the lower row. The spins are 28 high, so y = 4 falls in
    // the upper half and y = 20 in the lower half.
    MouseMove(boxes[4].spin.get(), QPoint(10, 4));
    MouseMove(boxes[5].spin.get(), QPoint(10, 20));
    return Save(page, out, "inputs.png", 2);
}

// Builds either grid from one flag: multi chooses the constructor arguments, the id and the texts.
// The caller must let the returned grid go before its page.
std::unique_ptr<CCustomGridControl> MakeGrid(QWidget* page, int x, int y, bool multi)
{
    auto grid = std::make_unique<CCustomGridControl>(multi, !multi);
    grid->Create(WS_CHILD | WS_VISIBLE, {x, y, x + 446, y + 309}, page, multi ? 2000 : 2001);
    grid->InitGrid();
    // The three widths add up to the grid's own width, 44 + 260 + 142 = 446. Fill relies on this
    // column order, with the name in column 1 and the state in column 2.
    grid->AddColumn("", 44);
    grid->AddColumn(GetLangString(multi ? 4166 : 4191), 260);
    grid->AddColumn(GetLangString(4192), 142);
    grid->PrepareHeader();
    grid->m_bLockColumns = true;
    grid->m_header.m_bArrowCursorOnly = true;
    grid->m_strEmptyText = GetLangString(multi ? 4186 : 4197);
    return grid;
}

// Appends one row per name to an empty grid and repeats the states when they run out: with three
// states, row 3 gets states[0] again. A non-empty name list needs at least one state, since the
// index is taken modulo their count.
void Fill(CCustomGridControl& grid, const QStringList& names, const QStringList& states)
{
    for (int i = 0; i < names.size(); ++i) {
        grid.InsertItem(i, "");
        grid.SetItemText(i, 1, names[i]);
        grid.SetItemText(i, 2, states[i % states.size()]);
    }
}

// Each block has its own page, and its grids are declared after it so that they are destroyed
// first. The first picture that cannot be saved ends the run.
bool Grids(const QDir& out)
{
    {
        Page page(940, 350);
        page.Caption(20, 22, "display grid, empty");
        auto displays = MakeGrid(&page, 20, 30, true);
        page.Caption(480, 22, "USB grid, empty");
        auto drives = MakeGrid(&page, 480, 30, false);
        if (!Save(page, out, "grids_empty.png"))
            return false;
    }
    const QStringList names{"Lobby (192.168.0.21)", "Cafeteria (192.168.0.22)", "Meeting room 3 (192.168.0.40)",
                            "Entrance hall, north side, big display (192.168.0.41)", "Store front (192.168.0.57)",
                            "Warehouse (192.168.0.58)", "Parking (192.168.0.60)"};
    {
        Page page(940, 350);
        page.Caption(20, 22, "display grid: row 1 current, row 3 hover, rows 1, 2, 4 checked");
        auto displays = MakeGrid(&page, 20, 30, true);
        Fill(*displays, names, {"Ready", "Busy", "Not connected"});
        page.Caption(480, 22, "USB grid: drive 2 chosen");
        auto drives = MakeGrid(&page, 480, 30, false);
        Fill(*drives, {"USB DISK (/media/usb0)", "KINGSTON (/media/usb1)"}, {"Ready"});
        page.show();
        // The order matters: row 1 is clicked last so that it ends up as the current row, while
        // the earlier clicks leave 2 and 4 checked.
        displays->ClickItem(2);
        displays->ClickItem(4);
        displays->ClickItem(1);
        drives->ClickItem(1);
        // Counts 50 pixels per row, so y = 170 lies 20 pixels inside row 3, with rows counted from
        // 0.
        MouseMove(displays->viewport(), QPoint(150, 3 * 50 + 20));
        if (!Save(page, out, "grids_rows.png"))
            return false;

        Page all(940, 350);
        all.Caption(20, 22, "all checked, scrolled sideways (the check column stays)");
        auto wide = MakeGrid(&all, 20, 30, true);
        Fill(*wide, names, {"Ready"});
        // Widening the name column makes the columns 44 + 420 + 142 = 606 wide in a grid of 446,
        // which leaves something to scroll sideways.
        wide->SetColumnWidth(1, 420);
        all.show();
        // A click on the header of the check column checks all rows at once, so no row has to be
        // clicked singly.
        wide->OnColumnClick(0, 20);
        wide->OnMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
        all.Caption(480, 22, "all checked, scrolled down two rows");
        auto down = MakeGrid(&all, 480, 30, true);
        Fill(*down, names, {"Ready", "Busy"});
        all.show();
        down->OnColumnClick(0, 20);
        // The position sent with the thumb is 2, counted in rows as the caption says.
        down->OnMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), 0);
        if (!Save(all, out, "grids_scrolled.png"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    // The language must be loaded before Grids runs, as MakeGrid takes its column titles and empty
    // texts from it.
    app.LoadLanguage(QStringLiteral(KIV_LANGUAGE_DIR "/Language_English.xml"));
    // Grids is skipped when Inputs fails, and the exit code comes from the joint result.
    return app.Exit(Inputs(app.Out()) && Grids(app.Out()));
}
