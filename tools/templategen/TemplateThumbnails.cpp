/*
 * Loads the content XML once, then walks the folder tree and renders each template to a PNG beside
 * it. The first failure ends the walk, and pictures already written stay.
 */
#include "tools/templategen/TemplateThumbnails.h"

#include <cstdio>
#include <QDirIterator>
#include <QImage>
#include "documents/content/KivContent.h"
#include "documents/xml/KivXmlStore.h"

namespace {

bool WriteThumbnail(const QString& path)
{
    CKivContent content;
    QImage thumbnail;
    // A failed load or render leaves the image null, so the check below catches both.
    if (content.Load(path, false) >= 0 && content.RenderThumbnail(false) >= 0)
        content.CreateTemplateThumbnail(thumbnail);
    if (!thumbnail.isNull() && thumbnail.save(path + QStringLiteral(".png"), "PNG"))
        return true;
    std::fprintf(stderr, "kivtemplategen: cannot make the picture of %s\n", qPrintable(path));
    return false;
}

} // namespace

bool WriteTemplateThumbnails(const QString& folder, const QByteArray& contentXml)
{
    CKivXmlStore store;
    CKivXmlTemplatesInstall install(store.m_templates);
    if (store.LoadTemplates(contentXml, "<ROOT/>") < 0) {
        std::fprintf(stderr, "kivtemplategen: the content XML template does not load\n");
        return false;
    }
    // The filter does not match the .lfd.png files written during the walk. A folder without
    // templates counts as success.
    QDirIterator it(folder, {QStringLiteral("*.lfd")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (!WriteThumbnail(it.next()))
            return false;
    return true;
}
