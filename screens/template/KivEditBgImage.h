#pragma once
// The side panel of the canvas for the page background. UI thread only.
#include <QString>
#include "KivSidePanel.h"

class CKivEditBgImage : public CKivSidePanel {
public:
    explicit CKivEditBgImage(QWidget* parent);

    void SetBackground(const QString& path, bool portrait);
    const QString& GetBackground() const { return m_strPath; }
    bool IsPortrait() const { return m_bPortrait; }

private:
    QString m_strPath;
    bool m_bPortrait = false;
};
