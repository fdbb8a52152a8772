#pragma once
// Generated pictures and clips and the owner window of the media panel tests.
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "core/KivAppState.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"

// A w x h picture file of one colour in dir; the name's ending picks the format.
QString MakePicture(const QTemporaryDir& dir, const QString& name, int w, int h, QColor colour = QColor(200, 60, 40));

// Answers every message box with answer and counts the texts asked.
struct MessageBoxScript {
    explicit MessageBoxScript(int answer = IDOK);
    ~MessageBoxScript();
    QStringList texts;
    int answer;
};

// A mouse move with the left button held and these keys down.
void MouseDragWithKeys(QWidget* w, QPoint p, Qt::KeyboardModifiers keys);

// A list panel with control id Id on a zone file panel that records its
// messages, on a canvas; the file dialog answers with chosen.
template <class Panel, int Id>
class MediaPanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        canvas.resize(900, 700);
        zonePanel.setGeometry(560, 0, 330, 480);
        panel.Create(&zonePanel, {0, 0, 328, 480}, WS_CHILD | WS_VISIBLE, Id);
        panel.m_pOwner = &zonePanel;
        canvas.show();
        KivSetFileDialogHook([this](const KivFileDialogRequest& request) {
            requests.push_back(request);
            return chosen;
        });
    }
    void TearDown() override { KivSetFileDialogHook({}); }

    std::vector<std::pair<int, int>> Pairs(UINT msg) const
    {
        std::vector<std::pair<int, int>> pairs;
        for (const SpyMessage& m : zonePanel.Of(msg))
            pairs.emplace_back(int(m.wParam), int(m.lParam));
        return pairs;
    }

    CKivAppState state;
    CKivAppStateInstall install{state};
    QTemporaryDir dir;
    QWidget canvas;
    SpyOwner zonePanel{&canvas};
    Panel panel;
    QStringList chosen;
    std::vector<KivFileDialogRequest> requests;
};
