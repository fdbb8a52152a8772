#pragma once
// One entry of a time block's playlist: a 263 x 70 window with the entry's
// picture, name and play duration, change and delete buttons shown while the
// mouse is over it, and for an input source a combo box of the inputs. It
// owns the entry's model. A tile or one file dropped on it replaces its
// content. UI thread only.
#include <array>
#include <memory>
#include <QImage>
#include <QString>
#include <QWidget>
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"

class CKivAppState;
class CKivComboBox;
class CKivEditTimeControl;
class CKivHWControl;
class CKivScheduleContent;
class CKivScheduleTemplateObject;
class QFontMetrics;

// What a slot shows of a file: picture, name and, for a video, its length.
struct KivSlotMedia {
    QImage picture;
    QString name;
    double videoLength = 600.0;
};

// Loads the file of a change or a replace as kind (1 content, 2 picture, 4
// video). False with the message to show when the slot must stay as it is.
bool KivLoadSlotMedia(const QString& path, int kind, bool keepVideoExtension, KivSlotMedia& media, QString& message);
// The kind of a file by its extension: 1, 2, 4, or 0 when unsupported.
int KivSlotKindOf(const QString& path);
// The name cut by four characters at a time and "..." until it fits the slot's name width.
QString KivShortenSlotName(const QString& name, int nameWidth, const QFontMetrics& metrics);
// The default play time of a new entry of that kind, in seconds.
std::int64_t KivDefaultDuration(int kind, double videoLength);

class CKivSchedulerContentWnd : public QWidget, public CKivMessageTarget {
public:
    enum {
        IDC_HOURS = 5001,
        IDC_MINUTES = 5001,
        IDC_SECONDS = 5002,
        IDC_DELETE = 5004,
        IDC_CHANGE = 5005,
        IDC_INPUT_SOURCE = 9960,
    };
    enum Kind { Content = 1, Picture = 2, Video = 4, InputSource = 5, FromList = 6 };
    enum Field { Hours, Minutes, Seconds };
    static constexpr int kWidth = 263;
    static constexpr int kHeight = 70;
    static constexpr int kNameWidth = 120;
    static constexpr int kHoverNameWidth = 85;

    // An item of the media list.
    CKivSchedulerContentWnd(CKivAppState& state, QObject* panel, int index);
    // A file (index -1) or the input source (empty path, kind 5).
    CKivSchedulerContentWnd(CKivAppState& state, QObject* panel, const QString& path, int kind, int index = -1);
    ~CKivSchedulerContentWnd() override;

    // The fields and buttons are made when the slot is first shown or asked for them.
    void Create(QWidget* parent, const RECT& rect, UINT id);
    // Selects the input whose text equals text, else the first; the stored text stays.
    void SelectInputSource(const QString& text);
    void InvalidateControls();
    // Places, shows and enables the duration fields for the kind.
    void PlaceDurationFields();
    void SetDuration(std::int64_t seconds);
    // Enables or locks the fields of a non-video slot.
    void EnableDurationFields(bool enable);
    // The fields' duration in seconds, "05" written back below 5 s.
    std::int64_t CommitDuration();
    // A duration field, made when missing.
    CKivEditTimeControl* GetField(Field field);
    // What a field shows, also before it is made; SetFieldText as the field's SetTime.
    QString FieldText(Field field) const;
    void SetFieldText(Field field, const QString& text);

    int Kind() const { return m_nKind; }
    bool IsVideo() const { return m_nKind == Video; }
    const QString& GetPath() const { return m_strPath; }
    const QString& GetName() const { return m_strName; }
    int ListIndex() const { return m_nIndex; }
    double VideoLength() const { return m_dVideoLength; }
    // The thumbnail, decoded from its file on first use.
    const QImage& GetPicture() const;
    QString ShortName() const;
    int NameWidth() const { return m_nNameWidth; }
    CKivComboBox* GetInputCombo() const { return m_pCombo; }
    CKivSkinButton& DeleteButton();
    CKivSkinButton& ChangeButton();
    QString ToolTipText(int id) const;

    std::unique_ptr<CKivScheduleContent> m_pContent;
    std::unique_ptr<CKivHWControl> m_pHWControl;
    bool m_bSingleSlot = false;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void MakeControls();
    void CreateFields();
    void CreateButtons();
    void ApplyFieldState();
    void LoadPicture();
    void SetPicture(const QImage& picture);
    void CreateInputCombo();
    void OnInputSourceChosen();
    void ShowHover(bool over);
    void OnChange();
    void OnReplace(const CKivScheduleTemplateObject* carrier);
    // Takes the loaded file as the slot's content and tells the panel.
    void TakeMedia(const QString& path, int kind, const KivSlotMedia& media, const QString& fileName);
    void ShowMessage(const QString& text);
    void SetSourceIcon(const QString& text);

    CKivAppState& m_state;
    QObject* m_pPanel;
    bool m_bControlsMade = false;
    std::unique_ptr<CKivSkinButton> m_pBtnDelete; // child windows once made
    std::unique_ptr<CKivSkinButton> m_pBtnChange;
    std::array<CKivEditTimeControl*, 3> m_fields{}; // child windows once made
    std::array<QString, 3> m_fieldTexts;            // what the fields show until they are made
    bool m_bFieldsEnabled = true;                    // minutes and seconds; hours never are
    mutable QImage m_picture;
    mutable bool m_bPictureDue = false; // the picture is read from m_strPath when first used
    QString m_strPath;
    QString m_strName;
    int m_nIndex;
    int m_nKind;
    double m_dVideoLength = 600.0;
    QImage m_sourcePicture;
    CKivComboBox* m_pCombo = nullptr; // a child window
    int m_nNameWidth = kNameWidth;
};
