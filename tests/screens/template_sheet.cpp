// Writes PNGs of the content-creation step for a person to look at: the
// gallery in landscape, with the input-source filter, in portrait, with a
// hovered thumbnail, and the canvas page with an opened template. The
// folder is the first argument, else KIV_SHEET_DIR.
#include <cstdio>
#include <QTest>
#include "KivSheetApp.h"
#include "app/KivMainWnd.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"
#include "platform/KivWindow.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"

namespace {

// Waits until the scan has ended and every entry is shown.
void WaitForGallery(CKivTemplateThumbScanner& scanner, CKivAppState& state, CKivSelectTemplate& gallery)
{
    // The scan comes first, because the number of entries to compare with is settled only when it
    // has ended. A timeout just prints a line, so the pictures are still written.
    if (!QTest::qWaitFor([&] { return !scanner.IsRunning(); }, 60000))
        std::fprintf(stderr, "template_sheet: the scan did not end\n");
    const bool shown = QTest::qWaitFor(
        [&] {
            // Taken anew for each poll and released between polls, so other users of the entries
            // are not blocked during the wait.
            std::lock_guard lock(state.m_galleryLock);
            return gallery.GetList().GetItemCount() == static_cast<int>(state.m_galleryItems.size());
        },
        10000);
    if (!shown)
        std::fprintf(stderr, "template_sheet: not every entry is shown\n");
}

void Click(QWidget* parent, int id)
{
    // The cast yields a widget for mouseClick, which needs one; the point lies just inside its
    // corner.
    auto* box = qobject_cast<QWidget*>(KivFindControl(parent, id));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    KivSheetApp app(argc, argv, KIV_SHEET_DIR);
    const QDir& out = app.Out();
    CKivXmlStore store;
    store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>");
    CKivXmlTemplatesInstall installTemplates(store.m_templates);
    CKivAppState& state = app.State();
    // Set before the gallery is opened; the template shown at the end is found under the same
    // folder.
    state.m_strTemplateFolder = QStringLiteral(KIV_TEMPLATE_DIR);
    // Declared before frame, which is given a reference to it, so frame is destroyed first.
    CKivTemplateThumbScanner scanner(state);
    CKivMainWnd frame(state, scanner);
    frame.show();
    frame.OnCreateContent();
    // Read only after OnCreateContent, which opens the step.
    auto* step = static_cast<CKivTemplate*>(state.m_pTemplateWnd);
    CKivSelectTemplate& gallery = *step->GetGalleryPane();
    WaitForGallery(scanner, state, gallery);
    KivSheetShot(frame, out, QStringLiteral("gallery_landscape.png"));

    QTest::mouseMove(&gallery.GetList(), QPoint(200, 60));
    // Lets the events that follow the mouse move be handled before the shot.
    QTest::qWait(50);
    KivSheetShot(frame, out, QStringLiteral("gallery_hover.png"));

    gallery.GetList().SelectItem(4);
    KivSheetShot(frame, out, QStringLiteral("gallery_selection.png"));

    Click(&gallery, CKivSelectTemplate::IDC_INPUT_SOURCE);
    // The filter changes which entries are shown, so the wait is repeated before the shot.
    WaitForGallery(scanner, state, gallery);
    KivSheetShot(frame, out, QStringLiteral("gallery_input_source.png"));

    Click(&gallery, CKivSelectTemplate::IDC_PORTRAIT);
    WaitForGallery(scanner, state, gallery);
    KivSheetShot(frame, out, QStringLiteral("gallery_portrait.png"));

    step->OpenTemplate(state.m_strTemplateFolder + QStringLiteral("/E_Retail_Restaurant/restaurant_01.lfd"));
    QCoreApplication::processEvents();
    KivSheetShot(frame, out, QStringLiteral("canvas.png"));
    // Stops the scanner while the window and the state it was given still exist.
    scanner.Stop();
    return 0;
}
