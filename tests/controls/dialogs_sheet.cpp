// Draws the dialogs into PNGs to look at: the location dialog, the help
// window with a page and with a missing page, the busy spinner in its
// states, the progress dialog at 0, 1, 50 and 100 % and cancelled, the
// frame's shadow and the arrow buttons in their looks. Writes into the
// folder given as the first argument, else KIV_SHEET_DIR.
#include <cstdio>
#include <vector>
#include <QPainter>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivSheetApp.h"
#include "controls/KivCircularProgress.h"
#include "controls/KivHelpDlg.h"
#include "controls/KivLocationDlg.h"
#include "controls/KivProgressDialog.h"
#include "controls/KivShadow.h"
#include "controls/KivTransArrow.h"

namespace {

// Set by main before the first page is saved, as Save builds its paths from it.
QDir g_out;
// Goes false on the first failed save or wait and stays so. Drawing continues regardless, and main
// turns it into the exit result at the end.
bool g_ok = true;

// Pictures stacked on a mid-grey page, so that outlines and shadows show.
class Page {
public:
    void Add(const QString& caption, const QPixmap& picture) { m_rows.push_back({caption, picture}); }
    // Lays the rows out twice, first to measure and then to draw, so both loops must advance by
    // the same picture height plus 40. Two pictures 100 high give 10 + 140 + 140 = 290. At least
    // one row is needed: with none the width stays 0, and a QImage without width can't be saved.
    void Save(const QString& name) const
    {
        int width = 0, height = 10;
        for (const Row& row : m_rows) {
            width = std::max(width, row.picture.width() + 40);
            height += row.picture.height() + 40;
        }
        QImage page(width, height, QImage::Format_ARGB32);
        page.fill(QColor(176, 184, 194));
        QPainter p(&page);
        QFont font;
        font.setPixelSize(12);
        p.setFont(font);
        int y = 10;
        for (const Row& row : m_rows) {
            p.setPen(QColor(30, 30, 30));
            // Of the 40 extra pixels 22 lie above the picture for the caption and 18 below it. The
            // y given to drawText is the baseline of the text, not its top.
            p.drawText(20, y + 14, row.caption);
            p.drawPixmap(20, y + 22, row.picture);
            y += row.picture.height() + 40;
        }
        p.end();
        const QString path = g_out.filePath(name + QStringLiteral(".png"));
        // The save stands on the left of &&, so it runs even when an earlier page has failed.
        g_ok = page.save(path) && g_ok;
        std::printf("%s\n", qPrintable(path));
    }

private:
    struct Row {
        QString caption;
        QPixmap picture;
    };
    std::vector<Row> m_rows;
};

void Location(CKivAppState& state)
{
    Page page;
    for (const int location : {1, 0}) {
        // Set before the dialog is made, so each round opens with its own location.
        state.m_nLocation = location;
        CKivLocationDlg dialog(nullptr, state);
        RunWith(dialog, [&page, location](CKivLocationDlg& d) {
            // Waits for the fade to end so that the picture shows the finished dialog. After two
            // seconds the run counts as failed, but the picture is still taken.
            g_ok = QTest::qWaitFor([&d] { return !d.IsFading(); }, 2000) && g_ok;
            page.Add(QStringLiteral("Location %1").arg(location), d.grab());
            // The callback has to end the dialog itself, or the run would not go on to the next
            // location.
            QTest::keyClick(&d, Qt::Key_Escape);
        });
    }
    page.Save(QStringLiteral("location"));
}

void Help(CKivAppState& state)
{
    CKivHelpDlg help(nullptr, QStringLiteral("Language_English.xml"), state, QStringLiteral(KIV_PROGRAM_DIR));
    help.show();
    // Each index gets a Page of its own and so a separate PNG.
    for (const int index : {0, 2}) {
        help.ShowPage(index);
        QApplication::processEvents();
        Page page;
        page.Add(help.GetShownPage(), help.grab());
        page.Save(QStringLiteral("help_page%1").arg(index));
    }
    // Given the output folder where the first dialog got the program folder, which is how its page
    // comes to be missing.
    CKivHelpDlg missing(nullptr, QStringLiteral("Language_English.xml"), state, g_out.path());
    missing.show();
    QApplication::processEvents();
    Page page;
    page.Add(QStringLiteral("A missing page"), missing.grab());
    page.Save(QStringLiteral("help_missing"));
}

void Spinner()
{
    Page page;
    CKivCircularProgress spinner;
    // The two numbers choose the look: 0, 0 shows the wheel, 1, 1 a wide text without it, and 1, 0
    // a notice without it.
    spinner.SetMessage(QStringLiteral("Loading the template..."), 0, 0);
    RunWith(spinner, [&page](CKivCircularProgress& s) {
        page.Add(QStringLiteral("Wheel, picture %1").arg(s.GetFrameIndex()), s.grab());
        // Lets the animation run on to picture 9 or later, so that the second picture differs from
        // the first.
        g_ok = QTest::qWaitFor([&s] { return s.GetFrameIndex() >= 9; }, 2000) && g_ok;
        page.Add(QStringLiteral("Wheel, picture %1").arg(s.GetFrameIndex()), s.grab());
        s.SetMessage(QStringLiteral("The content has been saved."), 1, 1);
        page.Add(QStringLiteral("Done message: no wheel, wide text"), s.grab());
        SendMessage(&s, WM_CLOSE, 1);
    });
    // The same object is run a second time, so the new message has to be set before it is shown
    // again.
    spinner.SetMessage(QStringLiteral("No USB stick was found."), 1, 0);
    RunWith(spinner, [&page](CKivCircularProgress& s) {
        page.Add(QStringLiteral("Notice without the wheel"), s.grab());
        SendMessage(&s, WM_CLOSE, 1);
    });
    page.Save(QStringLiteral("spinner"));
}

void Progress()
{
    Page page;
    CKivProgressDialog dialog;
    dialog.SetMessage(QStringLiteral("Publishing..."));
    RunWith(dialog, [&page](CKivProgressDialog& d) {
        QTest::qWait(30);
        for (const double percent : {0.0, 1.0, 50.0, 100.0}) {
            d.SetProgress(percent);
            // Lets the dialog take in the new value before it is grabbed.
            QApplication::processEvents();
            page.Add(QStringLiteral("%1 %").arg(percent), d.grab());
        }
        // Esc only marks the dialog as cancelled and leaves it open, so it can still be grabbed.
        // The WM_CLOSE below is what ends it.
        QTest::keyClick(&d, Qt::Key_Escape);
        page.Add(QStringLiteral("Cancelled (Esc), waiting for the owner"), d.grab());
        SendMessage(&d, WM_CLOSE, 1);
    });
    page.Save(QStringLiteral("progress"));
}

// A plain white frame with its shadow behind it.
void Shadow()
{
    // The result is not needed: it tells only whether this was the first call.
    CKivShadow::Initialize();
    QWidget frame(nullptr, Qt::Window | Qt::FramelessWindowHint);
    frame.setFixedSize(1024, 738);
    frame.setStyleSheet(QStringLiteral("background: white"));
    frame.move(200, 150);
    frame.show();
    CKivShadow shadow;
    shadow.Create(&frame);
    QApplication::processEvents();
    // grab draws one widget with its children, and the shadow is a window of its own. The frame is
    // therefore grabbed separately and painted in at the shadow's margin.
    QPixmap picture = shadow.GetWindow()->grab();
    QPainter p(&picture);
    p.drawPixmap(CKivShadow::kSize, CKivShadow::kSize, frame.grab());
    // The painter must let go of the pixmap before it is copied into the page.
    p.end();
    Page page;
    page.Add(QStringLiteral("Frame and shadow, %1 x %2").arg(picture.width()).arg(picture.height()), picture);
    page.Save(QStringLiteral("shadow"));
}

// The arrows over a picture of their owner, in their three looks.
void Arrows()
{
    QWidget owner;
    owner.resize(260, 150);
    owner.setAutoFillBackground(true);
    QPalette palette;
    QLinearGradient gradient(0, 0, 260, 150);
    gradient.setColorAt(0, QColor(41, 59, 84));
    gradient.setColorAt(1, QColor(214, 233, 250));
    palette.setBrush(QPalette::Window, gradient);
    owner.setPalette(palette);
    owner.show();
    struct Skins {
        UINT normal, hover, pressed;
    };
    const Skins skins[] = {{168, 344, 342}, {169, 345, 343}, {129, 7009, 7008}};
    // Keeps the arrows alive until the owner is grabbed. Declared after the owner, so the arrows
    // are destroyed first.
    std::vector<std::unique_ptr<CKivTransArrow>> arrows;
    for (int row = 0; row < 3; ++row) {
        for (int look = 0; look < 3; ++look) {
            const Skins& s = skins[row];
            auto arrow = std::make_unique<CKivTransArrow>(s.normal, s.hover, s.pressed);
            // Columns are 80 apart and rows 45, so row 2, look 1 sits at (110, 105) in the owner.
            // Create wants screen coordinates, hence the mapping.
            arrow->Create(&owner, QRect(owner.mapToGlobal(QPoint(30 + 80 * look, 15 + 45 * row)), QSize(31, 32)));
            arrow->show();
            // The look follows from the mouse state: no move leaves the normal picture, a move
            // without buttons gives hover, and one with the left button held gives pressed.
            if (look > 0)
                MouseMove(arrow.get(), QPoint(5, 5), look == 1 ? Qt::NoButton : Qt::LeftButton);
            arrows.push_back(std::move(arrow));
        }
    }
    QApplication::processEvents();
    Page page;
    page.Add(QStringLiteral("Left, right, close: normal, hover, pressed"), owner.grab());
    page.Save(QStringLiteral("arrows"));
}

} // namespace

// The application object comes first, as Qt needs it before any widget or pixmap. The language and
// the output folder follow, before the first dialog is drawn.
int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    app.LoadLanguage(QStringLiteral(KIV_PROGRAM_DIR "/Language_English.xml"));
    g_out = app.Out();
    Location(app.State());
    Help(app.State());
    Spinner();
    Progress();
    Shadow();
    Arrows();
    return app.Exit(g_ok);
}
