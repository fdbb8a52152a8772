#include "KivFileDialog.h"

#include <QFileDialog>

namespace {

KivFileDialogHook& Hook()
{
    static KivFileDialogHook hook;
    return hook;
}

} // namespace

QString KivQtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList names;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        names << parts.at(i);
    return names.join(QStringLiteral(";;"));
}

void KivSetFileDialogHook(KivFileDialogHook hook)
{
    Hook() = std::move(hook);
}

QStringList KivRunFileDialog(const KivFileDialogRequest& request)
{
    if (Hook())
        return Hook()(request);
    QFileDialog dialog(request.parent, QString(), request.initialFolder, KivQtFileFilter(request.filter));
    if (request.mode == KivFileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(request.defaultSuffix);
    } else if (request.mode == KivFileDialogRequest::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(request.mode == KivFileDialogRequest::OpenMany ? QFileDialog::ExistingFiles
                                                                          : QFileDialog::ExistingFile);
    }
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
