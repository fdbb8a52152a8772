#pragma once
// What the Save and Save As of both step screens share: the proposed file
// name, the extension and overwrite rule of a chosen path, the last folder
// of a file dialog, and the run of a save worker under the busy spinner.
// UI thread only, except where a function says otherwise.
#include <functional>
#include <thread>
#include <QString>
#include <QWidget>
#include "platform/KivTypes.h"

class CKivCircularProgress;


// The first of "<base><ext>", "<base> 1<ext>", "<base> 2<ext>", ... of which
// nothing exists in folder, without the folder; a folder that cannot be
// read holds nothing.
QString MakeUniqueFileName(const QString& folder, const QString& base, const QString& extension);
// path with extension appended unless it already ends with it (in any case).
QString WithExtension(const QString& path, const QString& extension);
// The path Save As writes: the extension appended, then, when that file
// exists, the overwrite question (text 4156); empty when the user says No.
QString ConfirmSavePath(QWidget* parent, const QString& path, const QString& extension);
// The folder a file dialog's setting names when it still holds an entry,
// else empty; setting gets the stored value.
QString LastFolder(const QString& name, QString& setting);
// Stores the chosen path's folder in the setting when it differs from before.
void RememberFolder(const QString& name, const QString& path, const QString& before);

// One save at a time: the worker runs while the spinner shows "Saving..."
// (text 4154) modally; it reports the write's result with Saved (from the
// worker) and the window ends the run with Finish (on the UI thread).
class CKivSaveRun {
public:
    explicit CKivSaveRun(CKivCircularProgress& spinner);
    ~CKivSaveRun();
    CKivSaveRun(const CKivSaveRun&) = delete;
    CKivSaveRun& operator=(const CKivSaveRun&) = delete;

    // Starts work on a thread and runs the spinner over centreOn until Finish closes it.
    void Run(QWidget* centreOn, std::function<void()> work);
    // Worker: after a good write the spinner shows "Saved successfully." (4155) a moment.
    void Saved(HRESULT result, const QString& savedText);
    // UI thread, from the worker's result message: joins it, keeps the notice
    // up a second after a good write or shows text 4157 after a failed one,
    // and closes the spinner. True when the write succeeded.
    bool Finish(QWidget* boxParent, HRESULT result);
    void Join();

private:
    CKivCircularProgress& m_spinner;
    std::thread m_worker;
};
