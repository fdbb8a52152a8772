#pragma once
// The template gallery pane of the content-creation step: ten category
// rows, the orientation and input-source boxes, "Open My templates" and the
// thumbnail list that the template scan fills. UI thread only.
#include <QPointer>
#include <QString>
#include <QWidget>
#include "guilib/KivCheckBox.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivNotify.h"
#include "screens/template/KivThumbnailList.h"

class CKivAppState;
class CKivCustomScrollBarContainer;
class CKivLabelPainter;
class CKivTemplate;
class CKivTemplateThumbScanner;

// The category row under a point: rows k = 0..9 span x 34-235 and
// y 85 + 41k to 126 + 41k; a point on a shared line is the upper row's. -1 for none.
int HitTestCategory(QPoint point);
// The category folder below the templates folder; empty for All (and any k outside 1-9).
QString CategoryFolder(int k);

class CKivSelectTemplate : public QWidget, public CKivMessageTarget {
public:
    enum {
        IDC_LIST = 3001,
        IDC_MY_TEMPLATES = 2005,
        IDC_LANDSCAPE = 11021,
        IDC_PORTRAIT = 11022,
        IDC_INPUT_SOURCE = 11023,
        IDC_BLOCK = 786
    };
    static constexpr int kCategories = 10;
    static constexpr int kCaptionWidth = 164;
    static const QRect kToolRect;

    CKivSelectTemplate(CKivTemplate& step, CKivAppState& state, CKivTemplateThumbScanner& scanner);
    ~CKivSelectTemplate() override;

    void AddGalleryItem(int index);
    void SetCategory(int k);
    void SetOrientation(bool portrait);
    void ClearGallery();
    // The gallery picture of an entry: the thumbnail, the badge for "_tv_"
    // names and the caption (cut with "..." beyond 164 pixels).
    QImage DrawThumbnail(const QImage& image, const QString& caption) const;

    int GetCategory() const { return m_nCategory; }
    int GetHoveredCategory() const { return m_nHoveredCategory; }
    bool IsPortrait() const { return m_bPortrait; }
    bool IsInputSourceOnly() const { return m_bInputSourceOnly; }
    CKivThumbnailList& GetList() { return *m_pList; }
    const CKivThumbnailList& GetList() const { return *m_pList; }
    QWidget* GetScrollContainer() const;
    QString GetTipText() const { return m_strTip; }
    bool IsTipShown() const { return m_bTipShown; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    CKivImageList& CurrentImages() { return m_bPortrait ? m_portraitImages : m_landscapeImages; }
    void OnNotify(const NMLISTVIEW& nm);
    void OnFilterCommand(int id);
    void OnOpenMyTemplates();
    void OnTemplateDblClk(int item);
    void OnCategoryHover(QPoint point);
    void UpdateThumbTip();
    void ShowTip(const QString& text, QPoint point);
    void HideTip();

    CKivTemplate& m_step;
    CKivAppState& m_state;
    CKivTemplateThumbScanner& m_scanner;
    CKivImageList m_landscapeImages{QSize(170, 122)};
    CKivImageList m_portraitImages{QSize(168, 196)};
    CKivThumbnailList* m_pList;
    QPointer<CKivCustomScrollBarContainer> m_pContainer;
    CKivSkinButton m_btnMyTemplates;
    std::unique_ptr<CKivLabelPainter> m_pCategoryPainter;
    CKivCheckBox m_boxes[3];
    QWidget* m_pBlock;
    QString m_strTip;
    bool m_bTipShown = false;
    QPoint m_mouse;
    QBasicTimer m_hoverTimer;
    int m_nHoveredCategory = -1;
    int m_nCategory = 0;
    bool m_bPortrait = false;
    bool m_bInputSourceOnly = false;
    int m_nOrientation = 2; // 2 landscape, 1 portrait
};
