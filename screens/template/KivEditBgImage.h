#pragma once
// The side panel of the canvas for the page background: the picture in a
// tile whose change button opens a file dialog, a dropped file, and the
// tile's delete button. Each accepted change is posted to the canvas (the
// parent) as WM_KIV_BACKGROUND_CHANGED; the canvas reads GetImagePath.
// UI thread only.
#include <memory>
#include <QString>
#include "platform/KivMessageTarget.h"
#include "KivSidePanel.h"
#include "KivTemplateMediaObject.h"

class CKivLabelPainter;

// The background picture dialog of an orientation, opening in the folder
// last used for it (else Background Images/portrait or /landscape, created
// when missing). The chosen file's folder is remembered whatever the file
// is. Empty when cancelled.
QString KivRunBackgroundDialog(QWidget* owner, bool portrait);
// The image check of a background picture: true when it is taken, else
// false after a message box (parent) says why not.
bool KivAcceptBackgroundFile(QWidget* parent, const QString& path);

class CKivEditBgImage : public CKivSidePanel, public CKivMessageTarget {
public:
    enum { ID_TILE = 8501 };

    explicit CKivEditBgImage(QWidget* parent);
    ~CKivEditBgImage() override;

    // Empties the tile, then shows path in it.
    void SetBackground(const QString& path, bool portrait);
    // Shows path without telling the canvas.
    void SetImagePath(const QString& path);
    QString GetImagePath() const { return m_strImagePath; }
    bool IsPortrait() const { return m_bPortrait; }
    void OpenImageDialog();
    void OnDropFiles(const QStringList& files);
    CKivTemplateMediaObject& Tile() { return m_tile; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void TakeFile(const QString& path);

    std::unique_ptr<CKivLabelPainter> m_pLabelPainter;
    CKivTemplateMediaObject m_tile;
    QString m_strImagePath;
    bool m_bPortrait = false;
};
