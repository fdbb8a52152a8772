#pragma once
// Open and save dialogs over QFileDialog. Tests install a hook that answers
// in place of the dialog. UI thread only.
#include <functional>
#include <QString>
#include <QStringList>

class QWidget;

struct KivFileDialogRequest {
    // Folder: one existing folder, started in initialFolder.
    enum Mode { Open, OpenMany, Save, Folder };
    Mode mode = Open;
    QWidget* parent = nullptr;
    QString initialFolder;
    QString initialName;
    // Filter pairs as "Name (*.ext)|*.ext||"; only the names are shown.
    QString filter;
    // Appended to a typed name without an ending (save only), without the dot.
    QString defaultSuffix;
};

// The chosen files (or folder); empty when the dialog was cancelled. The save
// dialog gives the name as typed (quotes and all) and never asks about
// overwriting: its caller does.
QStringList KivRunFileDialog(const KivFileDialogRequest& request);

// Answers every dialog with the hook while it is set; an empty hook restores the dialog.
using KivFileDialogHook = std::function<QStringList(const KivFileDialogRequest&)>;
void KivSetFileDialogHook(KivFileDialogHook hook);

// "A (*.a;*.b)|*.a;*.b||" as the Qt filter list "A (*.a *.A *.b *.B)": Qt
// reads the patterns between the brackets, separated by spaces.
QString KivQtFileFilter(const QString& filter);

// false for a name no file can have here: empty, "." or "..", or holding
// '/' or a control character.
bool KivIsFileName(const QString& name);
