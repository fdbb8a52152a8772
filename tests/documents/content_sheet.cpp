// Draws sheets of contents for a person to look at: the previews made after
// loading, the gallery and media-browser thumbnails, and the full pictures
// made before saving, over a checkerboard so that their transparent parts
// show. Writes PNGs into the folder given as the first argument, else
// KIV_SHEET_DIR.
#include <cstdio>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include "KivContentFixture.h"
#include "KivSheet.h"
#include "core/KivResourceBitmap.h"
#include "documents/content/KivElement.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

using namespace KivContentFixture;

namespace {

// Move-only, because the content is held by unique_ptr: the vector takes temporaries or moved
// values. The caption outlives the swap from built to loaded content at the end of MakeFixtures.
struct Fixture {
    QString caption;
    std::unique_ptr<CKivContent> content;
};

// The result is Format_RGB32, which has no alpha, so any transparency left in the picture turns
// into visible squares here and nothing see-through reaches the sheet.
QImage OverCheckerboard(const QImage& picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    QPainter p(&out);
    // x and y step by 40, so (x + y) / 40 is exact and its parity picks the shade: (0, 0) gives 0
    // and white, (40, 0) gives 1 and grey, (40, 40) gives 2 and white again. Squares at the right
    // and bottom edges are clipped by the painter.
    for (int y = 0; y < out.height(); y += 40)
        for (int x = 0; x < out.width(); x += 40)
            p.fillRect(x, y, 40, 40, ((x + y) / 40) % 2 ? QColor(200, 200, 200) : QColor(255, 255, 255));
    p.drawImage(0, 0, picture);
    return out;
}

// The fixture contents, written to folder and read back as a screen would.
std::vector<Fixture> MakeFixtures(const QString& folder)
{
    const QString headline =
        QStringLiteral("<font face=\"Arial\" size=\"48\" color=\"#FFE060\"><b>Welcome</b> to the lobby</font>");
    const QString ticker = QStringLiteral("<font face=\"Arial\" size=\"28\" color=\"#FFD000\">News at noon</font>");
    // The media must be on disk before the contents that name them are loaded and drawn. Sizes
    // differ on purpose from the zones: wide.jpg is 4:1 and tall.jpg 1:4, while the zones below
    // have other proportions.
    MakePicture(folder + "/sky.png", 1920, 1080, QColor(40, 90, 160));
    MakePicture(folder + "/strip.png", 1920, 1080, QColor(20, 20, 30));
    MakePicture(folder + "/wide.jpg", 800, 200, QColor(220, 60, 60));
    MakePicture(folder + "/tall.jpg", 200, 800, QColor(60, 160, 80));
    MakePicture(folder + "/tower.png", 1080, 1920, QColor(120, 60, 140));
    MakeClip(folder + "/promo.mp4", QColor(230, 190, 50));

    std::vector<Fixture> fixtures;
    fixtures.push_back({"colour only", Builder(1920, 1080).Color(QColor(30, 140, 120)).Build()});
    fixtures.push_back({"backgrounds, picture, clip, text",
                        Builder(1920, 1080)
                            .Color(Qt::black)
                            .Backgrounds(folder + "/sky.png", {})
                            .Pictures({100, 300, 900, 1000}, {folder + "/wide.jpg"})
                            .Clips({1000, 300, 1820, 760}, {folder + "/promo.mp4"})
                            .Text({100, 60, 1820, 260}, headline)
                            .Build()});
    fixtures.push_back({"text over a picture and a clip",
                        Builder(1920, 1080)
                            .Color(QColor(60, 60, 60))
                            .Pictures({0, 0, 960, 1080}, {folder + "/tall.jpg"})
                            .Clips({960, 0, 1920, 1080}, {folder + "/promo.mp4"})
                            .Text({200, 800, 1720, 1000}, ticker)
                            .Build()});
    fixtures.push_back({"portrait, both backgrounds",
                        Builder(1080, 1920)
                            .Color(Qt::darkBlue)
                            .Backgrounds(folder + "/tower.png", folder + "/strip.png")
                            .Pictures({90, 200, 990, 800}, {folder + "/wide.jpg"})
                            .Text({90, 1000, 990, 1300}, headline)
                            .Build()});
    // Neither gone.jpg nor gone.mp4 is made above, so both zones point at files that do not exist
    // and the sheet shows what is drawn then.
    fixtures.push_back({"missing media: background only",
                        Builder(1920, 1080)
                            .Color(QColor(200, 120, 40))
                            .Pictures({100, 100, 900, 900}, {folder + "/gone.jpg"})
                            .Clips({1000, 100, 1800, 550}, {folder + "/gone.mp4"})
                            .Build()});
    // This zone is put together by hand. The element is filled in before std::move, which leaves
    // input null, and BuildZones runs after the element has joined the page so that the zones take
    // it in.
    auto source = Builder(1920, 1080).Color(QColor(90, 90, 90)).Build();
    auto input = std::make_unique<CKivInSrc>();
    input->SetType(KIV_ELEMENT_INPUTSOURCE);
    input->m_nSourceType = 7;
    input->SetRect(560, 240, 1360, 690);
    source->GetLocalPage().AddReadElement(std::move(input));
    source->GetLocalPage().BuildZones();
    fixtures.push_back({"input source zone", std::move(source)});

    // Each content goes through a file, so the sheets show what survives saving and loading rather
    // than what the builder held. The index keeps names apart: fixture0.lfd, fixture1.lfd and so
    // on. Assigning the loaded content destroys the built one.
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const QString path = folder + QStringLiteral("/fixture%1.lfd").arg(i);
        Write(*fixtures[i].content, path);
        auto loaded = std::make_unique<CKivContent>();
        loaded->Load(path, true);
        fixtures[i].content = std::move(loaded);
    }
    return fixtures;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this call has
    // to come first.
    KivSheetOffscreen();
    QGuiApplication app(argc, argv);
    const QString out = KivSheetFolder(argc, argv, KIV_SHEET_DIR);
    // Declared before the fixtures, so it is destroyed after them: QTemporaryDir deletes its
    // folder, with the media and content files in it, when it goes out of scope.
    QTemporaryDir work;
    CKivXmlStore store;
    CKivXmlTemplatesInstall install(store.m_templates);
    // The tests run left to right, so the template is loaded only when both folders are usable. It
    // has to be loaded before MakeFixtures, which writes and loads contents.
    if (!QDir(out).exists() || !work.isValid()
        || store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>") != S_OK) {
        std::fprintf(stderr, "content_sheet: cannot make %s or read the content template\n", qPrintable(out));
        return 1;
    }
    std::vector<Fixture> fixtures = MakeFixtures(work.path());
    // Integer division rounded up for three columns: the six fixtures give (6 + 2) / 3 = 2 rows,
    // and a seventh would give 3.
    const int rows = static_cast<int>(fixtures.size() + 2) / 3;
    KivSheet previews(3, rows, 181);
    // Each fixture adds two pictures here, gallery and browser, so a row of four holds two
    // fixtures: (6 + 1) / 2 = 3 rows. A fixture that adds another picture needs this sum changed.
    KivSheet thumbnails(4, static_cast<int>(fixtures.size() + 1) / 2, 181);
    KivSheet full(3, rows, 320);
    const QImage badge = LoadPngResource(1575);
    for (Fixture& f : fixtures) {
        CKivContent& content = *f.content;
        content.RenderThumbnail(false);
        previews.Add(content.m_preview, f.caption);
        QImage gallery;
        content.CreateTemplateThumbnail(gallery);
        thumbnails.Add(gallery, f.caption + " (gallery)");
        QImage small;
        // A badge that failed to load is passed as a null pointer, not as an empty image.
        content.CreateSmallThumbnail(small, badge.isNull() ? nullptr : &badge);
        thumbnails.Add(small, f.caption + " (browser)");
        content.GeneratePNG();
        // The pointer refers to the canvas's own bitmap and may be null, in which case an empty
        // image keeps the fixture's place in the sheet. OverCheckerboard makes a separate copy, so
        // Free must stay after this use.
        const QImage* picture = content.GetCanvas().Bitmap();
        full.Add(picture ? OverCheckerboard(*picture) : QImage(), f.caption);
        content.GetCanvas().Free();
    }
    previews.Save(out + "/content_previews.png");
    thumbnails.Save(out + "/content_thumbnails.png");
    full.Save(out + "/content_full.png");
    std::printf("content_sheet: PNGs written to %s\n", qPrintable(out));
    return 0;
}
