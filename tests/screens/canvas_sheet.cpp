// Draws the customisation canvas into PNGs to look at: a landscape content
// with a hovered zone and its size caption, a selected picture zone, a text
// zone in editing with its panel, then portrait and square contents.
// Writes into the folder given as the first argument, else KIV_SHEET_DIR.
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivSheetApp.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "documents/richtext/KivRichEditCtrl.h"
#include "screens/template/KivEditTemplate.h"

namespace {

// Builds contents from short zone lists and shows them one after the other in a single canvas,
// saving a picture after each step. MakeContent turns the list into a page, Picture paints the
// image files it refers to, and Move plays the mouse. The steps depend on their order, since
// hovering, clicking and typing act on the content set last. Zones are addressed by their place in
// the list. After a failed shot the later ones are skipped, though the steps between them still
// run.
struct Zone {
    int type;
    RECT rect;
    QString file; // picture file, or the text for a text zone
};

// Works in two passes: elements get their type and rectangle and are added to the page, BuildZones
// makes zones of them, and only then are files and texts set through GetZone. The second pass
// pairs zone i with zones[i], so the zones must keep the order of the list.
std::unique_ptr<CKivContent> MakeContent(int width, int height, const std::vector<Zone>& zones, const QString& bg)
{
    auto content = std::make_unique<CKivContent>();
    content->m_nDisplayWidth = width;
    content->m_nDisplayHeight = height;
    content->GetGlobalPage().m_bgColor = {236, 240, 246};
    content->GetLocalPage().SetBackgroundImage(bg, false);
    CKivPage& page = content->GetLocalPage();
    for (const Zone& z : zones) {
        std::unique_ptr<CKivElement> element;
        switch (z.type) {
        case KIV_ELEMENT_IMAGE: element = std::make_unique<CKivXImage>(); break;
        case KIV_ELEMENT_VIDEO: element = std::make_unique<CKivXVideo>(); break;
        case KIV_ELEMENT_TEXT: element = std::make_unique<CKivText>(); break;
        // Types not named above become an input source; main relies on this when it casts zone 2.
        default: element = std::make_unique<CKivInSrc>(); break;
        }
        element->SetType(z.type);
        element->SetRect(z.rect);
        page.AddReadElement(std::move(element));
    }
    page.BuildZones();
    for (std::size_t i = 0; i < zones.size(); ++i) {
        CKivElement* zone = page.GetZone(i);
        zone->m_bIsMutable = 1;
        // A picture zone with an empty file name is left without a picture, as the third portrait
        // zone shows.
        if (zones[i].type == KIV_ELEMENT_IMAGE && !zones[i].file.isEmpty())
            zone->SetFile(zones[i].file, 0, false);
        // The cast picks out the text zones, for which the file field holds markup and not a path.
        if (auto* text = dynamic_cast<CKivText*>(zone))
            text->SetMarkup(zones[i].file);
    }
    return content;
}

// Paints a gradient from the top left to the bottom right corner with a white ring in the middle.
// The radius is a quarter of the height: 800 by 600 gives a ring of radius 150 around (400, 300).
// A ring that comes out oval shows that the picture was stretched.
QString Picture(const QTemporaryDir& dir, const QString& name, QColor a, QColor b, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 6));
    p.drawEllipse(QPoint(w / 2, h / 2), h / 4, h / 4);
    p.end();
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// Waits twice the hover time, so that whatever the canvas does after a hover has happened before
// the next shot.
void Move(QWidget* w, QPoint p)
{
    MouseMove(w, p);
    QTest::qWait(2 * CKivEditTemplate::kHoverTime);
}

const QString kMarkup = QStringLiteral("<font face=\"Arial\" size=\"60\" color=\"#ffffff\"><p align=\"center\"><b>Spring sale</b></font>");

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    const QDir& out = app.Out();
    // Removes its folder when destroyed, so it has to live as long as the contents that use the
    // pictures; here that is to the end of main.
    QTemporaryDir dir;
    const QString bg = Picture(dir, "bg.png", QColor(40, 70, 120), QColor(120, 170, 210), 1920, 1080);
    const QString bgTall = Picture(dir, "bgp.png", QColor(90, 40, 110), QColor(220, 140, 120), 1080, 1920);
    const QString photo = Picture(dir, "photo.png", QColor(240, 160, 40), QColor(200, 60, 60), 800, 600);

    QWidget frame;
    frame.resize(1024, 560);
    // The frame is the parent and deletes the canvas.
    auto* canvas = new CKivEditTemplate(&frame);
    canvas->setGeometry(0, 0, 1024, 560);
    frame.show();
    bool ok = KivSheetShot(frame, out, "empty.png");

    // Rectangles are left, top, right, bottom in content pixels. The picture zone is 960 by 540
    // and the video zone 720 by 405, both 16:9, while the photo is 4:3.
    const std::vector<Zone> landscape = {{KIV_ELEMENT_IMAGE, {80, 80, 1040, 620}, photo},
                                         {KIV_ELEMENT_VIDEO, {1120, 80, 1840, 485}, {}},
                                         {KIV_ELEMENT_INPUTSOURCE, {1120, 540, 1840, 945}, {}},
                                         {KIV_ELEMENT_TEXT, {80, 700, 1040, 1000}, kMarkup}};
    auto content = MakeContent(1920, 1080, landscape, bg);
    // Zone 2 is the input source. It is set up before the content is moved into the canvas, after
    // which this pointer is empty.
    content->GetLocalPage().GetZone(2)->SetFile(QString(), 0, false);
    static_cast<CKivInSrc*>(content->GetLocalPage().GetZone(2))->m_nSourceType = 7;
    canvas->SetTemplate(std::move(content));
    // GetZoneRects gives the places of the zones on the canvas, which is where the mouse has to
    // go; the rectangles in the list are in content pixels and would miss.
    Move(canvas, canvas->GetZoneRects().at(1).ToQRect().center());
    ok = ok && KivSheetShot(frame, out, "landscape_hover.png");
    Move(canvas, QPoint(900, 300));
    ok = ok && KivSheetShot(frame, out, "landscape_selected_picture.png");
    // The click on the text zone has to come first, as it opens the editor that the next line
    // types into.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->GetZoneRects().at(3).ToQRect().center());
    QTest::keyClicks(canvas->GetZoneEditor(3), " now");
    ok = ok && KivSheetShot(frame, out, "landscape_text_editing.png");

    const std::vector<Zone> portrait = {{KIV_ELEMENT_IMAGE, {60, 80, 1020, 800}, photo},
                                        {KIV_ELEMENT_TEXT, {60, 900, 1020, 1300}, kMarkup},
                                        {KIV_ELEMENT_IMAGE, {60, 1400, 1020, 1840}, {}}};
    // Nothing has ended the text editing by now, so this also replaces a content whose editor is
    // still open.
    canvas->SetTemplate(MakeContent(1080, 1920, portrait, bgTall));
    ok = ok && KivSheetShot(frame, out, "portrait.png");
    const std::vector<Zone> square = {{KIV_ELEMENT_IMAGE, {60, 60, 1020, 700}, photo},
                                      {KIV_ELEMENT_TEXT, {60, 760, 1020, 1020}, kMarkup}};
    // The square content reuses the 1920 by 1080 background, so a wide picture has to fill a
    // square page.
    canvas->SetTemplate(MakeContent(1080, 1080, square, bg));
    ok = ok && KivSheetShot(frame, out, "square.png");
    return app.Exit(ok);
}
