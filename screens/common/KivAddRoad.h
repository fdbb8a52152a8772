#pragma once
// The road that adds chosen or dropped files on a worker under the busy
// spinner, shared by every place that takes pictures and clips: the message
// of a file of the wrong kind, the image check and the files of a drop.
//
// The worker only checks and probes files and waits on message boxes; every
// change of the target, and the spinner's hiding and showing, runs on the UI
// thread (RunOnUiThread), so painting never sees a half-made change.
#include <array>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include "controls/KivCircularProgress.h"

class QMimeData;

// A file the worker accepted, with what the UI thread needs to show it.
struct KivCheckedFile {
    QString path;
    QImage frame;   // clips: the probe's frame
    int failed = 0; // clips: the probe gave no frame
};

// The first slot whose path is still the empty marker, -1 when none is left.
template <std::size_t N>
int KivFirstEmptySlot(const std::array<QString, N>& paths, const QString& empty)
{
    for (std::size_t i = 0; i < N; ++i)
        if (paths[i] == empty)
            return static_cast<int>(i);
    return -1;
}

// The taking side of the road. CheckFile runs on the worker; the others on the UI thread.
class CKivMediaAddTarget {
public:
    virtual ~CKivMediaAddTarget() = default;
    // The first empty slot, -1 when none is left.
    virtual int FirstFreeSlot() const = 0;
    // true: accepted into file; false: message says why not.
    virtual bool CheckFile(const QString& path, KivCheckedFile& file, QString& message) = 0;
    virtual void AddFile(int slot, const KivCheckedFile& file) = 0;
    // After the last file when at least one was added; slot is the last one added.
    virtual void FinishAdding(int slot) = 0;
    // The message when files were left out for want of slots; none when empty.
    virtual QString LimitMessage() const = 0;
};

struct KivAddRoad {
    QStringList files;
    // The add dialog: the setting that remembers the first file's folder,
    // and its value when the dialog opened. Empty for drops.
    QString folderSetting;
    QString lastFolder;
    // Pauses (ms): before the first file, after an accepted one, after each one.
    int startPause = 0;
    int acceptedPause = 0;
    int eachPause = 0;
};

// Starts the road on a worker thread, runs the spinner (centred on centreOn)
// until the panel's WM_KIV_OPERATION_RESULT closes it, and joins the worker.
// The panel answers that message with KivCloseSpinner.
void KivRunAddRoad(CKivMediaAddTarget& target, const KivAddRoad& road, CKivCircularProgress& spinner, QWidget* panel,
                   QWidget* centreOn);
// Asks the spinner to close its current run; a close before the run shows
// is kept, so it still ends; a late one ends no later run.
void KivCloseSpinner(CKivCircularProgress& spinner);

// The file's name, cut to 60 characters and "..." when longer, a line break and text 4055.
QString KivUnsupportedFileMessage(const QString& path);
// The image check: true for a picture within the limits, else false with the message to show.
bool KivCheckImage(const QString& path, QString& message);

// The local files of a drop, in order.
QStringList KivDroppedFiles(const QMimeData* data);
