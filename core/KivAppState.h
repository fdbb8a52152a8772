#pragma once
// The state of the application object that the documents, the libraries
// and the screens read. The application object owns one and installs it for
// its lifetime (KivScopedInstall<CKivAppState>); tests make and install
// their own. No window is needed to make it.
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include "KivLanguage.h"
#include "platform/KivScopedInstall.h"

class QWidget;

// One template of the gallery, made by the thumbnail scan.
struct CKivGalleryItem {
    QImage m_thumbnail; // 322 x 181
    QString m_strPath;
    QString m_strCaption; // the file name in lower case
    int m_nWidth = 0; // the content's display size
    int m_nHeight = 0;
};

// One file of the folder that the schedule screens' media browser shows.
struct MediaFolderItem {
    enum Kind { Content = 1, Image = 2, Video = 4, None = 6 };
    QImage m_thumbnail;
    QString m_strPath;
    int m_nKind = None;
};

// A known display, keyed by its address in CKivAppState::m_deviceMap.
struct DeviceRecord {
    enum Status { Connected = 0, Unreachable = 3 };
    QString name;
    QString ip; // dotted IPv4 text, the map's key
    QString type; // "0x01", "0x03" or "0x04"
    int status = Connected;
};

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
    bool m_bStarted = false; // set once the main frame has been shown
    bool m_bTutorialPending = false; // the first-run tutorial was asked for
    std::unique_ptr<CKivLanguage> m_pLanguage;

    // The shared fonts, made by the main frame.
    QFont m_font48Bold, m_font20Bold, m_font12, m_font12Bold, m_font14, m_font14Bold, m_font16, m_font16Bold,
        m_font17, m_font17Bold, m_font11, m_font18Bold, m_font10, m_font11Gulim;

    // Gallery entries of the thumbnail scan; every access holds m_galleryLock.
    std::vector<std::unique_ptr<CKivGalleryItem>> m_galleryItems;
    std::mutex m_galleryLock;
    int m_nSelectedTemplate = -1; // selected gallery entry, -1 when none

    // Files of the media browser's folder, kept by its folder watcher. Changed
    // only on the UI thread, under m_mediaFolderLock; other threads read under it.
    std::vector<std::unique_ptr<MediaFolderItem>> m_mediaFolderItems;
    std::mutex m_mediaFolderLock;
    void ClearMediaFolderItems();
    // Removes and deletes that entry; one not in the list is left alone.
    void DeleteMediaFolderItem(const MediaFolderItem* item);

    // Step windows, null until the main frame has made them.
    QWidget* m_pMainWnd = nullptr;
    QWidget* m_pTemplateWnd = nullptr;
    QWidget* m_pScheduleWnd = nullptr;
    QWidget* m_pExportWnd = nullptr;

    // Known displays by address (plain text order); every access holds
    // m_deviceMapLock, never across a window call, a box or the network.
    std::map<QString, DeviceRecord> m_deviceMap;
    std::mutex m_deviceMapLock;
};

using CKivAppStateInstall = KivScopedInstall<CKivAppState>;

// The installed application state, else a process-wide default.
CKivAppState& KivApp();
