#pragma once
// An add area of a playlist panel: the compact area under the last slot
// (kind 0), the large content area of an empty playlist (kind 1) and the
// input-source area (kind 2). A click opens the add dialog (or asks the
// panel for an input source); files and media tiles can be dropped on kinds
// 0 and 1. Chosen and dropped files go through the add road on a worker
// under the busy spinner; each accepted file becomes a carrier tile that
// the panel turns into a slot. UI thread only, but for CheckFile.
#include <memory>
#include <QString>
#include <QStringList>
#include <QWidget>
#include "controls/KivCircularProgress.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivMessageTarget.h"
#include "screens/common/KivAddRoad.h"

class CKivScheduleContentWndHolder;
class CKivWndPainter;

// The add dialog's filter: contents, videos and pictures.
extern const QString kKivAddContentFilter;

class CKivDragContentWnd : public QWidget, public CKivMessageTarget, public CKivMediaAddTarget {
public:
    enum AreaKind { AddArea = 0, ContentArea = 1, InputSourceArea = 2 };

    explicit CKivDragContentWnd(int areaKind);
    ~CKivDragContentWnd() override;

    void Create(QWidget* panel, UINT id);
    // False (after its notice) when the owner's block has no room for a first content.
    bool CanAddToBlock();
    int AreaKind() const { return m_nAreaKind; }
    bool IsHover() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    CKivCircularProgress& Spinner() { return m_spinner; }

    CKivScheduleContentWndHolder* m_pOwner = nullptr;

    // CKivMediaAddTarget: the files of one add, one at a time.
    int FirstFreeSlot() const override;
    bool CheckFile(const QString& path, KivCheckedFile& file, QString& message) override;
    void AddFile(int slot, const KivCheckedFile& file) override;
    void FinishAdding(int) override {}
    QString LimitMessage() const override { return m_strStopMessage; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void OnClick();
    void AddChosenFiles();
    // Runs the add road over the files; chosen: the dialog's batch, else a drop.
    void RunAdd(const QStringList& files, bool chosen, const QString& lastFolder);
    void DropTile(const QMimeData* data);
    void DropFiles(const QStringList& files);
    void ShowNotice(const QString& text);
    void SetLook(bool hover, bool pressed);
    QObject* Schedule() const;

    int m_nAreaKind;
    CKivSkinImage m_icon;
    std::unique_ptr<CKivWndPainter> m_pNormal;
    std::unique_ptr<CKivWndPainter> m_pHover;
    std::unique_ptr<CKivWndPainter> m_pPressed;
    CKivCircularProgress m_spinner;
    bool m_bHover = false;
    bool m_bPressed = false;
    // The add under way: chosen files or a drop, and why it stopped.
    bool m_bChosen = false;
    bool m_bStopped = false;
    int m_nLastResult = 0;
    QString m_strStopMessage;
};
