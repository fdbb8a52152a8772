#pragma once
// The state of the application object that the documents, the libraries
// and the screens read. The application object owns one; tests make their
// own. No window is needed to make it.
#include <memory>
#include <mutex>
#include <vector>
#include <QByteArray>
#include <QString>
#include "KivLanguage.h"

class QWidget;
class CKivGalleryItem;

class CKivAppState {
public:
    CKivAppState();
    ~CKivAppState();
    CKivAppState(const CKivAppState&) = delete;
    CKivAppState& operator=(const CKivAppState&) = delete;

    // The embedded content (1511) and schedule (1512) XML templates, as 8-bit text.
    QByteArray m_strContentTemplateXml;
    QByteArray m_strScheduleTemplateXml;

    QString m_strTemplateFolder;
    float m_fDpiScale = 1.0f; // 96 / the screen's pixels per inch; never 0
    int m_nLocation = 2;
    int m_b24HourClock = 1;
    std::unique_ptr<CKivLanguage> m_pLanguage;

    // Gallery entries of the thumbnail scan; every access holds m_galleryLock.
    std::vector<CKivGalleryItem*> m_galleryItems;
    std::mutex m_galleryLock;

    // Step windows, null until the main frame has made them.
    QWidget* m_pMainWnd = nullptr;
    QWidget* m_pTemplateWnd = nullptr;
    QWidget* m_pScheduleWnd = nullptr;
    QWidget* m_pExportWnd = nullptr;
};

// The current application state: the most recently made one while it
// lives, else a process-wide default.
CKivAppState& KivApp();
