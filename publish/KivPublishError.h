#pragma once
// The boxes that turn an agent client's error code into words: for a
// display that failed during a publish, and for a failed version check.
#include <QString>

class CKivAgentClient;
class QWidget;

// What a publish failure shows. A code without a text of its own shows
// 4209, so a run never ends with its dialog still turning.
struct KivPublishErrorBox {
    QString text;
    int type = 0; // 0 OK, 4 Yes/No (go on?)
    bool tall = false;
    bool hideDialog = false; // the progress dialog steps out of sight while the box asks
    bool boxOverDialog = false; // the box's parent is the progress dialog
    bool goOn = false; // the run goes on without asking
};

// remain: displays are left after this one.
KivPublishErrorBox PublishErrorBox(int code, const QString& name, bool remain, int socketError);

// The version check's text for code; empty for a code that shows nothing.
struct KivUpdateErrorText {
    QString text;
    bool tall = false;
};
KivUpdateErrorText UpdateErrorText(int code, int socketError);
// The version check's box for code over parent (nothing for a code without text). Any thread.
void ShowUpdateError(int code, const CKivAgentClient& client, QWidget* parent);
