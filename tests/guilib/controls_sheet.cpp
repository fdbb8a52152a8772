// Draws the skinned controls in their looks and writes one PNG per kind for a
// person to look at: buttons, check boxes, both tab strips, windowless
// buttons and the IP address control. The folder is the first argument, else
// KIV_SHEET_DIR.
#include <memory>
#include <vector>
#include <QPainter>
#include <QTemporaryDir>
#include "ControlsTestSupport.h"
#include "KivSheetApp.h"
#include "guilib/KivCheckBox.h"
#include "guilib/KivIPAddressCtrl.h"
#include "guilib/KivMemDC.h"
#include "guilib/KivSkinButton.h"
#include "guilib/KivTabWnd.h"
#include "guilib/KivVirtualWindow.h"
#include "platform/KivWindow.h"

namespace {

const QColor kPage(247, 247, 247);
const QColor kInk(69, 69, 69);

// A plain window the controls sit on, with a caption over each one.
class Page : public QWidget {
public:
    Page(int w, int h) { resize(w, h); }
    // y is the text's baseline, not its top, because drawText takes a point here. Captions 8 above
    // a control therefore sit clear of it.
    void Caption(int x, int y, const QString& text) { m_captions.push_back({QPoint(x, y), text}); }
    // Windowless buttons cannot paint themselves, so the page draws them through this agent.
    VWAgentEx agent;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter target(this);
        // Declared after the painter it is given, so it is destroyed first, while that painter is
        // still valid.
        CKivMemDC dc(&target, RECT{0, 0, width(), height()});
        dc.fillRect(rect(), kPage);
        dc.setPen(QColor(120, 128, 140));
        QFont font = dc.font();
        font.setPixelSize(11);
        dc.setFont(font);
        for (const auto& [at, text] : m_captions)
            dc.drawText(at, text);
        // Comes last, so that the buttons lie over the background fill.
        agent.DrawButtons(&dc);
    }

private:
    std::vector<std::pair<QPoint, QString>> m_captions;
};

// Showing the page and running the pending events lets layout, state changes and painting settle
// before the picture is taken. The result tells whether the shot succeeded.
bool Save(QWidget& page, const QDir& out, const char* name)
{
    page.show();
    QApplication::processEvents();
    return KivSheetShot(page, out, name);
}

// Creates a button 39 high with the shared skins and colours. The vector owns it; the returned
// pointer stays valid when the vector grows, because only the unique_ptr moves, not the button.
CKivSkinButton* DialogButton(Page& page, std::vector<std::unique_ptr<CKivSkinButton>>& keep, int x, int y,
                             const QString& text, DWORD style = 0, int width = 120)
{
    auto button = std::make_unique<CKivSkinButton>();
    button->Create(text, WS_CHILD | WS_VISIBLE | style, RECT{x, y, x + width, y + 39}, &page, 100);
    button->SetNormalSkin(152, 153, 154);
    button->SetOverSkin(155, 156, 157);
    button->SetSelectedSkin(221, 222, 223);
    button->SetTextColor(RGB(69, 69, 69), RGB(20, 90, 170), RGB(10, 60, 130), RGB(172, 168, 153));
    keep.push_back(std::move(button));
    return keep.back().get();
}

bool Buttons(const QDir& out)
{
    Page page(760, 300);
    // Declared after the page, so the buttons are destroyed first and detach from it. The other
    // way round, the page would delete its children and the vector would delete them again.
    std::vector<std::unique_ptr<CKivSkinButton>> keep;
    const int row1 = 30, row2 = 110, row3 = 190;
    page.Caption(20, row1 - 8, "normal");
    DialogButton(page, keep, 20, row1, "Cancel");
    page.Caption(160, row1 - 8, "hover");
    MouseMove(DialogButton(page, keep, 160, row1, "Cancel"), QPoint(10, 10));
    page.Caption(300, row1 - 8, "pushed");
    DialogButton(page, keep, 300, row1, "Cancel")->SetState(true);
    page.Caption(440, row1 - 8, "check button, checked");
    // The check style has to go in at creation, since DialogButton passes it to Create, and the
    // check is set afterwards.
    DialogButton(page, keep, 440, row1, "Bold", BS_AUTOCHECKBOX)->SetCheck(1);
    page.Caption(580, row1 - 8, "keep pressed, hovered");
    CKivSkinButton* kept = DialogButton(page, keep, 580, row1, "Monday");
    kept->KeepPressed(true);
    MouseMove(kept, QPoint(10, 10));

    page.Caption(20, row2 - 8, "disabled");
    DialogButton(page, keep, 20, row2, "Publish")->setEnabled(false);
    page.Caption(160, row2 - 8, "focus rectangle");
    CKivSkinButton* focused = DialogButton(page, keep, 160, row2, "Next");
    // The tab stop is added to the existing bits; setting it alone would drop the child and
    // visible styles.
    KivSetWindowStyle(focused, KivWindowStyle(focused) | WS_TABSTOP);
    page.Caption(300, row2 - 8, "icon left of text (5)");
    CKivSkinButton* iconText = DialogButton(page, keep, 300, row2, "Delete", 0, 120);
    iconText->SetIcon(7004, 0, QPoint(-40, 9), CKivSkinButton::Layout5);
    page.Caption(440, row2 - 8, "ellipsis (6)");
    DialogButton(page, keep, 440, row2, "A caption that is much too long")->SetTextOffset(QPoint(), CKivSkinButton::Layout6);
    page.Caption(580, row2 - 8, "left (1), background");
    CKivSkinButton* left = DialogButton(page, keep, 580, row2, "  Add Manually");
    left->SetTextOffset(QPoint(6, 0), CKivSkinButton::Layout1);
    left->SetBkgrndColor(RGB(223, 220, 217));

    page.Caption(20, row3 - 8, "icon over wrapped text (4)");
    CKivSkinButton* wrap = DialogButton(page, keep, 20, row3, "Select a template", 0, 90);
    // Raises the height from the helper's 39 to 70, which makes room for the icon above the
    // wrapped text.
    wrap->setGeometry(20, row3, 90, 70);
    // Replaces only the normal skin; the hover and selected skins from the helper stay.
    wrap->SetNormalSkin(146, 147, 148);
    wrap->SetIcon(7005, 0, QPoint(-1, 8), CKivSkinButton::Layout4);
    wrap->SetTextOffset(QPoint(0, 12), CKivSkinButton::Layout4);
    page.Caption(180, row3 - 8, "disabled icon (7)");
    CKivSkinButton* icon = DialogButton(page, keep, 180, row3, "hidden text", 0, 60);
    icon->SetIcon(7005, 0, QPoint(0, 9), CKivSkinButton::NoText);
    icon->setEnabled(false);
    page.Caption(300, row3 - 8, "home button, any width");
    // Built without the helper: it is 220 x 70 and gets a normal skin only.
    auto home = std::make_unique<CKivSkinButton>();
    home->Create("Schedule Content", WS_CHILD | WS_VISIBLE, RECT{300, row3, 520, row3 + 70}, &page, 101);
    home->SetNormalSkin(146, 147, 148);
    home->SetTextColor(RGB(52, 66, 86), 0, 0, 0);
    keep.push_back(std::move(home));
    // The page is shown before focus is set, so that the focus goes to a visible control. The
    // second show in Save then has no effect.
    page.show();
    focused->setFocus();
    return Save(page, out, "controls_buttons.png");
}

bool CheckBoxes(const QDir& out)
{
    Page page(470, 110);
    std::vector<std::unique_ptr<CKivCheckBox>> keep;
    struct Box {
        const char* text;
        bool checked, enabled, radio;
    };
    const Box boxes[] = {
        {"Monday", false, true, false},     {"Tuesday", true, true, false}, {"Wednesday", false, false, false},
        {"Thursday", true, false, false},   {"Landscape", true, true, true}, {"Portrait", false, true, true},
    };
    int i = 0;
    for (const Box& b : boxes) {
        auto box = std::make_unique<CKivCheckBox>();
        // Three boxes to a row: box 4 goes to column 1, row 1, at x = 20 + 150 = 170 and y = 20 +
        // 45 = 65.
        const int x = 20 + (i % 3) * 150, y = 20 + (i / 3) * 45;
        box->Create(WS_CHILD | WS_VISIBLE, RECT{x, y, x + 130, y + 25}, &page, 200 + i);
        // Only the two picture ids differ between the branches; the spacing arguments are the
        // same.
        if (b.radio)
            box->SetCheckboxProperties(194, 193, b.text, 2, 2, 6);
        else
            box->SetCheckboxProperties(7004, 7005, b.text, 2, 2, 6);
        box->SetRadioBtn(b.radio);
        box->SetCheck(b.checked);
        box->setEnabled(b.enabled);
        keep.push_back(std::move(box));
        ++i;
    }
    return Save(page, out, "controls_checkboxes.png");
}

// The three strips are locals declared after the page, so they are destroyed before it and the
// page never tries to delete them.
bool Tabs(const QDir& out)
{
    Page page(1024, 200);
    page.Caption(10, 14, "publish tabs (text mode): tab 0 selected, tab 1 hovered");
    // The constructor without arguments selects text mode; the six ids passed to the strips below
    // select image mode.
    CKivTabWnd publish;
    publish.InitTabControl(QPoint(0, 0), 260, 0, 1607, 1607, 1607, 1654, 1654, 1654, 1608, 1608, 1608);
    publish.SetBkgrndColor(RGB(232, 235, 238));
    publish.SetEdgeColor(RGB(232, 235, 238));
    publish.Create(WS_CHILD | WS_VISIBLE, RECT{10, 22, 10, 22}, &page, 1);
    publish.AddTabElement("Signage TV");
    publish.AddTabElement("USB device");
    publish.SetSelectedIndex(0);
    // In the strip's own coordinates: tab 1 starts at 260, and half its width of 260 brings the
    // pointer to 390.
    MouseMove(&publish, QPoint(390, 18));

    page.Caption(10, 84, "daily-schedule tabs (image mode): tab 1 selected with its delete button, tab 2 hovered, add tab");
    CKivTabWnd schedule(322, 341, 340, 1908, 1909, 1917);
    schedule.InitTabControl(QPoint(0, 0), 140, 6, 1880, 1880, 1880, 1882, 1882, 1882, 1881, 1881, 1881);
    schedule.SetTextColor(RGB(112, 121, 135), RGB(112, 121, 135), RGB(0, 109, 229));
    schedule.SetBkgrndColor(RGB(232, 235, 238));
    schedule.SetEdgeColor(RGB(232, 235, 238));
    schedule.Create(WS_CHILD | WS_VISIBLE, RECT{4, 91, 4, 91}, &page, 7022);
    for (const char* title : {"Daily Schedule 1", "Daily Schedule 2", "Daily Schedule 3", "Add daily schedule"})
        schedule.AddTabElement(title);
    // Index 1 of four tabs is selected and not last, so its delete button shows.
    schedule.SetSelectedIndex(1);
    // Tab 2 starts at 2 * 146 = 292, and 70 more is its middle. A single move is enough because no
    // tab was hovered before.
    MouseMove(&schedule, QPoint(2 * 146 + 70, 16));

    page.Caption(10, 150, "one daily schedule and the add tab: no delete button");
    CKivTabWnd single(322, 341, 340, 1908, 1909, 1917);
    single.InitTabControl(QPoint(0, 0), 140, 6, 1880, 1880, 1880, 1882, 1882, 1882, 1881, 1881, 1881);
    single.SetTextColor(RGB(112, 121, 135), RGB(112, 121, 135), RGB(0, 109, 229));
    single.Create(WS_CHILD | WS_VISIBLE, RECT{4, 157, 4, 157}, &page, 7023);
    single.AddTabElement("Daily Schedule 1");
    single.AddTabElement("Add daily schedule");
    // Selected, but with only two tabs in the strip the delete button stays hidden.
    single.SetSelectedIndex(0);
    return Save(page, out, "controls_tabs.png");
}

// A four-frame icon strip (normal, hover, pressed, disabled) in a temporary
// file. Pictures from files carry no alpha, so each frame is laid on the
// colour of its button look.
QString IconStrip(const QTemporaryDir& dir)
{
    // Paired by index with the backgrounds below, one pair per frame. Normal and disabled share a
    // background and differ only in the glyph.
    const QColor glyphs[] = {QColor(52, 66, 86), QColor(40, 132, 212), QColor(20, 80, 150), QColor(190, 196, 202)};
    const QColor backs[] = {QColor(246, 247, 249), QColor(234, 243, 253), QColor(215, 228, 244),
                            QColor(246, 247, 249)};
    // Four frames of 16 x 16 stacked downwards, so frame i starts at y = 16 * i and the pressed
    // frame at 32.
    QImage strip(16, 64, QImage::Format_RGB32);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRect(0, i * 16, 16, 16), backs[i]);
        p.setPen(QPen(glyphs[i], 2));
        p.drawEllipse(QRectF(3, i * 16 + 3, 10, 10));
        p.drawLine(QPointF(8, i * 16 + 5), QPointF(8, i * 16 + 8));
    }
    // The painter must let go of the image before it is saved, so that all drawing has reached it.
    p.end();
    const QString path = dir.filePath("icon.png");
    strip.save(path);
    return path;
}

bool Windowless(const QDir& out)
{
    // Declared before the page so that it outlives it: the directory and the icon file in it are
    // removed when this object is destroyed.
    QTemporaryDir dir;
    const QString icon = IconStrip(dir);
    Page page(640, 170);
    using V = CKivVirtualWindow;
    struct Item {
        const char* caption;
        const char* text;
        int type, state;
    };
    // Each look comes from the state given at construction, so no mouse events are needed.
    const Item items[] = {
        {"normal", "Rotate", V::TypePush, 0},
        {"hover", "Rotate", V::TypePush, V::StateHover},
        {"pressed", "Rotate", V::TypePush, V::StatePressed},
        {"disabled", "Rotate", V::TypePush, V::StateDisabled},
        {"check, checked", "Fit", V::TypeCheck, V::StatePressed},
    };
    // Three ids for each look, the same nine that DialogButton sets as normal, hover and selected
    // skins.
    const UINT parts[9] = {152, 153, 154, 155, 156, 157, 221, 222, 223};
    page.Caption(20, 102, "radio buttons laid out in a grid, the second checked");
    for (int i = 0; i < 4; ++i) {
        const int state = i == 1 ? V::StatePressed : 0;
        // The rectangle gives only the size, 90 x 39; the grid layout sets the position.
        auto* button = new V(&page, parts, RECT{0, 0, 90, 39}, 400 + i, V::TypeRadio, state, 0);
        button->SetText(QString("Option %1").arg(i + 1), V::AlignLeft, 10);
        button->SetTextColor(RGB(69, 69, 69));
        page.agent.Add(button);
    }
    // Must run before the buttons below are added, or they would be pulled into the grid too. The
    // 400-wide area in one row of four gives cells 100 wide, so the buttons start at x = 20, 120,
    // 220 and 320.
    page.agent.SetGridLayout(RECT{20, 110, 420, 150}, 1, 4);
    int x = 20;
    for (const Item& item : items) {
        page.Caption(x, 22, item.caption);
        auto* button = new V(&page, parts, RECT{x, 30, x + 110, 69}, 300, item.type, item.state, 0);
        button->SetText(item.text, V::AlignCentre, 0);
        button->SetTextColor(RGB(69, 69, 69));
        button->SetHoverTextColor(RGB(20, 90, 170));
        button->SetButtonIcon(icon, 8, -1, 4);
        page.agent.Add(button);
        // Buttons are 110 wide, which leaves a gap of 10. The fifth runs from 500 to 610 and still
        // fits the 640-wide page.
        x += 120;
    }
    return Save(page, out, "controls_windowless.png");
}

bool IPAddress(const QDir& out)
{
    Page page(420, 90);
    page.Caption(20, 22, "192.168.0.10");
    CKivIPAddressCtrl filled;
    filled.Create(WS_CHILD | WS_VISIBLE, RECT{20, 30, 200, 56}, &page, 1);
    filled.SetBackGroundImage(7012);
    filled.SetAddress(192, 168, 0, 10);
    page.Caption(220, 22, "blank");
    // Never given an address, so this one shows the empty fields beside the filled control.
    CKivIPAddressCtrl blank;
    blank.Create(WS_CHILD | WS_VISIBLE, RECT{220, 30, 400, 56}, &page, 2);
    blank.SetBackGroundImage(7012);
    return Save(page, out, "controls_ip.png");
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform when it is constructed.
    KivSheetOffscreen();
    QApplication app(argc, argv);
    const QDir out(KivSheetFolder(argc, argv, KIV_SHEET_DIR));
    // Stops at the first sheet that cannot be saved: the later ones are not drawn, and the exit
    // code is 1.
    const bool ok = Buttons(out) && CheckBoxes(out) && Tabs(out) && Windowless(out) && IPAddress(out);
    return ok ? 0 : 1;
}
