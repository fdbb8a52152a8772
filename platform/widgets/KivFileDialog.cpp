/*
 * Turns a dialog request into a configured QFileDialog and returns the chosen paths. A request
 * goes first to the installed hook, and a dialog is built only when there is none. The request's
 * filter is rewritten into Qt's form, its mode decides what can be picked, and a save takes its
 * path from the text in the name box rather than from Qt's reading of it. The hook is one value
 * shared by all callers, with no lock around it.
 */
#include "KivFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// The static inside the function is built on first use, so the hook exists however early it is
// set.
KivFileDialogHook& Hook()
{
    static KivFileDialogHook hook;
    return hook;
}

// "*.jpg;*.png" as Qt's space-separated patterns, each also in capitals,
// since names on Linux match case by case.
QString QtPatterns(const QString& patterns)
{
    QStringList out;
    for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        out << trimmed;
        // A pattern without small letters, such as "*.*", equals its capitals and is listed once.
        if (trimmed.toUpper() != trimmed)
            out << trimmed.toUpper();
    }
    return out.join(QLatin1Char(' '));
}

// The shown name without its own "(...)" list of patterns.
QString FilterTitle(const QString& name)
{
    // "Pictures (*.jpg)" gives "Pictures". A name that starts with its only bracket, such as
    // "(*.jpg)", is kept whole, as cutting it would leave nothing to show.
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    return (open > 0 && name.endsWith(QLatin1Char(')')) ? name.left(open) : name).trimmed();
}

// Qt's save dialog reads quoted parts of a typed name as a list of names;
// the name the user typed is the text of its name box.
QString TypedSavePath(const QFileDialog& dialog, const QString& defaultSuffix)
{
    const auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList selected = dialog.selectedFiles();
    // Without a name box, or with a blank one, Qt's first selected file is the answer; value(0)
    // gives an empty string when there is none.
    if (!edit || edit->text().trimmed().isEmpty())
        return selected.value(0);
    QString path = dialog.directory().absoluteFilePath(edit->text());
    // With the suffix "sch", "plan" becomes "plan.sch", while "plan.v2" already has an ending and
    // stays. The name of an existing folder gets no suffix.
    if (!defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

} // namespace

QString KivQtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Parts are taken in pairs of name and patterns. The condition i + 1 < size drops a last name
    // without patterns: "A|*.a|B" gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << FilterTitle(parts.at(i)) + QStringLiteral(" (") + QtPatterns(parts.at(i + 1)) + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

bool KivIsFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A backslash passes, since on Linux it is an ordinary character in a name.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

void KivSetFileDialogHook(KivFileDialogHook hook)
{
    Hook() = std::move(hook);
}

QStringList KivRunFileDialog(const KivFileDialogRequest& request)
{
    // The hook gets the request as it came, with its filter still in the "|" form.
    if (Hook())
        return Hook()(request);
    QFileDialog dialog(request.parent, QString(), request.initialFolder, KivQtFileFilter(request.filter));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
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
    if (request.mode == KivFileDialogRequest::Save)
        return {TypedSavePath(dialog, request.defaultSuffix)};
    return dialog.selectedFiles();
}
