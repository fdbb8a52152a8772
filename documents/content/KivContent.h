#pragma once
// The document of one content file (.lfd): its name, player type and display
// size, its two pages with their zones, the files it uses, and the exchange
// object through which it is read and written. Whoever makes a content owns
// it alone; no lock: one thread at a time.
#include <memory>
#include <vector>
#include <QImage>
#include <QString>
#include "KivContentXml.h"
#include "KivFileItem.h"
#include "KivPage.h"

class CKivContent {
public:
    // Identifiers of written files come from createGuid.
    explicit CKivContent(KivGuidSource createGuid = CreateGuidString);
    virtual ~CKivContent();
    CKivContent(const CKivContent&) = delete;
    CKivContent& operator=(const CKivContent&) = delete;

    // Reads the file at path (kept as the content's path also when the read
    // fails), groups the local page into zones and frees the file's tree.
    // With skipBitmaps pictures are not decoded and clips not probed.
    // The reader's result: negative when the file cannot be read or parsed.
    HRESULT Load(const QString& path, bool skipBitmaps);

    QString GetPlayerType() const { return m_strPlayerType; }
    void SetPlayerType(const QString& playerType) { m_strPlayerType = playerType; }
    QString GetFilePath() const { return m_strFilePath; }
    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    QString GetBGMusicFilePath() const { return m_strBGMusicFilePath; }
    void SetBGMusicFilePath(const QString& path) { m_strBGMusicFilePath = path; }

    // Appends an item and takes ownership of it.
    void AddFileItem(std::unique_ptr<CKivFileItem> item);
    const std::vector<std::unique_ptr<CKivFileItem>>& GetFileItems() const { return m_fileItems; }

    CKivPage& GetLocalPage() { return m_localPage; }
    CKivPage& GetGlobalPage() { return m_globalPage; }
    CKivContentXml& GetXml() { return *m_xml; }

private:
    QString m_strName;
    QString m_strFilePath;

public:
    QString m_strFileId;    // FileID as read
    QString m_strContentId; // the id attribute as read

private:
    QString m_strBGMusicFilePath;
    QString m_strPlayerType;

public:
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;

private:
    std::vector<std::unique_ptr<CKivFileItem>> m_fileItems;
    CKivPage m_localPage;
    CKivPage m_globalPage; // destroyed before the local page

public:
    QImage m_preview; // made by the first render; null before

private:
    std::unique_ptr<CKivContentXml> m_xml;

public:
    bool m_bRendered = false;
    int m_nNodeId = -1; // the Content element in the exchange object's tree; -1 none
};
