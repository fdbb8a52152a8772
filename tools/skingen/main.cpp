// Writes every skin of the table as <id>.png into the output folder, with
// kivskins.qrc listing them under the prefix /PNG.
#include <cstdio>
#include <set>
#include <QDir>
#include <QSaveFile>
#include "tools/skingen/SkinTable.h"

// Returns 2 for a wrong argument count, 1 when a step fails and 0 on success. The resource list is
// written last, so a run that fails on a skin leaves its earlier PNGs behind but no new list.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivskingen <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "kivskingen: cannot create %s\n", argv[1]);
        return 1;
    }
    QByteArray qrc = "<RCC>\n  <qresource prefix=\"/PNG\">\n";
    // A repeated id would overwrite the first row's PNG and list the same name twice, so it stops
    // the run.
    std::set<int> ids;
    for (const SkinRow& row : SkinTable()) {
        if (!ids.insert(row.id).second) {
            std::fprintf(stderr, "kivskingen: skin %d is listed twice\n", row.id);
            return 1;
        }
        const QString name = QStringLiteral("%1.png").arg(row.id);
        if (!DrawSkin(row).save(out.filePath(name), "PNG")) {
            std::fprintf(stderr, "kivskingen: cannot write %s\n", qPrintable(out.filePath(name)));
            return 1;
        }
        qrc += "    <file>" + name.toUtf8() + "</file>\n";
    }
    qrc += "  </qresource>\n</RCC>\n";
    // QSaveFile replaces the old list only at commit(), so a failed write leaves that one intact.
    QSaveFile list(out.filePath(QStringLiteral("kivskins.qrc")));
    if (!list.open(QIODevice::WriteOnly) || list.write(qrc) != qrc.size() || !list.commit()) {
        std::fprintf(stderr, "kivskingen: cannot write the resource list\n");
        return 1;
    }
    return 0;
}
