// Writes PNGs of the content-creation step for a person to look at: the
// gallery in landscape, with the input-source filter, in portrait, with a
// hovered thumbnail, and the canvas page with an opened template. The
// folder is the first argument, else KIV_SHEET_DIR.
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QTest>
#include "app/KivAppState.h"
#include "app/KivMainWnd.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"
#include "platform/KivWindow.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"

namespace {

QString g_folder;

void Save(QWidget* widget, const QString& name)
{
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Waits until the scan has ended and every entry is shown.
void WaitForGallery(CKivTemplateThumbScanner& scanner, CKivAppState& state, CKivSelectTemplate& gallery)
{
    if (!QTest::qWaitFor([&] { return !scanner.IsRunning(); }, 60000))
        std::fprintf(stderr, "template_sheet: the scan did not end\n");
    const bool shown = QTest::qWaitFor(
        [&] {
            std::lock_guard lock(state.m_galleryLock);
            return gallery.GetList().GetItemCount() == static_cast<int>(state.m_galleryItems.size());
        },
        10000);
    if (!shown)
        std::fprintf(stderr, "template_sheet: not every entry is shown\n");
}

void Click(QWidget* parent, int id)
{
    auto* box = qobject_cast<QWidget*>(KivFindControl(parent, id));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KIV_SHEET_DIR);
    QDir().mkpath(g_folder);

    CKivXmlStore store;
    store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>");
    CKivXmlTemplatesInstall installTemplates(store.m_templates);
    CKivAppState state;
    CKivAppStateInstall installState(state);
    state.m_strTemplateFolder = QStringLiteral(KIV_TEMPLATE_DIR);
    CKivTemplateThumbScanner scanner(state);
    CKivMainWnd frame(state, scanner);
    frame.show();
    frame.OnCreateContent();
    auto* step = static_cast<CKivTemplate*>(state.m_pTemplateWnd);
    CKivSelectTemplate& gallery = *step->GetGalleryPane();
    WaitForGallery(scanner, state, gallery);
    Save(&frame, QStringLiteral("gallery_landscape"));

    QTest::mouseMove(&gallery.GetList(), QPoint(200, 60));
    QTest::qWait(50);
    Save(&frame, QStringLiteral("gallery_hover"));

    gallery.GetList().SelectItem(4);
    Save(&frame, QStringLiteral("gallery_selection"));

    Click(&gallery, CKivSelectTemplate::IDC_INPUT_SOURCE);
    WaitForGallery(scanner, state, gallery);
    Save(&frame, QStringLiteral("gallery_input_source"));

    Click(&gallery, CKivSelectTemplate::IDC_PORTRAIT);
    WaitForGallery(scanner, state, gallery);
    Save(&frame, QStringLiteral("gallery_portrait"));

    step->OpenTemplate(state.m_strTemplateFolder + QStringLiteral("/E_Retail_Restaurant/restaurant_01.lfd"));
    QCoreApplication::processEvents();
    Save(&frame, QStringLiteral("canvas"));
    scanner.Stop();
    return 0;
}
