#pragma once
// The document of one content file (.lfd): its name, player type and display
// size, its two pages with their zones, the files it uses, and the exchange
// object through which it is read and written. It draws itself into a
// canvas of its display size, keeps a small preview, and collects, copies
// or sends its media files when it is saved, exported or published.
// Whoever makes a content owns it alone; no lock: one thread at a time.
#include <cstdint>
#include <memory>
#include <vector>
#include <QImage>
#include <QString>
#include "KivContentXml.h"
#include "KivFileItem.h"
#include "KivMediaWalk.h"
#include "KivPage.h"
#include "KivThumbGen.h"

class CKivContentExportState;
class CKivContentSender;

class CKivContent {
public:
    // Identifiers of written files come from createGuid.
    explicit CKivContent(KivGuidSource createGuid = CreateGuidString);
    virtual ~CKivContent();
    CKivContent(const CKivContent&) = delete;
    CKivContent& operator=(const CKivContent&) = delete;

    // Reads the file at path (kept as the content's path also when the read
    // fails), groups the local page into zones and frees the file's tree.
    // Nothing is decoded, probed or opened but the file: pictures, clips and
    // backgrounds are read on first use. Without skipBitmaps the zones'
    // video-allowed flags are set.
    // The reader's result: negative when the file cannot be read or parsed.
    HRESULT Load(const QString& path, bool skipBitmaps);

    QString GetPlayerType() const { return m_strPlayerType; }
    void SetPlayerType(const QString& playerType) { m_strPlayerType = playerType; }
    QString GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const QString& path) { m_strFilePath = path; }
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
    CKivThumbGen& GetCanvas() { return m_canvas; }
    bool IsPortrait() const { return m_nDisplayHeight > m_nDisplayWidth; }
    // The folder of the file path; empty when the path has none.
    QString GetFolder() const;

    // ---- Rendering ----
    static constexpr int kPreviewWidth = 322;
    static constexpr int kPreviewHeight = 181;
    static constexpr int kSmallWidth = 124;
    static constexpr int kSmallHeight = 70;
    static constexpr int kMaxPictureName = 260;
    // The render after loading: finds moved media in the content's folder,
    // draws everything over the background colour and keeps the preview;
    // with savePicture the full picture goes beside the file. 0 when the
    // content was rendered before (nothing done), else 1.
    int RenderThumbnail(bool savePicture);
    // The render before saving and sending: the canvas at display size,
    // transparent where nothing is drawn, texts above everything else. The
    // canvas stays for the save that follows.
    void GeneratePNG();
    // Saves the canvas as path + ".png", hides it and frees the canvas. 0 on
    // success; 1 when the name is longer than 260 characters (the canvas
    // stays) or there is no canvas; 7 when it could not be written. A
    // failure removes an older picture of that name.
    int SavePNG(const QString& path);
    // Saves the canvas as path + ".png" (path gets the ending), waits until
    // the file shows and sets *done. 0 on success; no canvas: 0, *done unset.
    int SaveThumb(QString& path, bool* done);
    // New pictures of the preview: the gallery's, and the media browser's
    // with the badge in its top right corner.
    void CreateTemplateThumbnail(QImage& out) const;
    void CreateSmallThumbnail(QImage& out, const QImage* badge) const;

    // ---- Media files ----
    // Rebuilds the file items from the zones and pages, writing the
    // pictures scaled to their zones into the working folder. With
    // exportFlag every media file and the text pictures go into
    // exportFolder, read with state's cancel flag and moving its bar; no
    // name of a file already in exportFolder is used. 1 when the walk ended
    // or was cancelled, 0 when a file could not be read or copied or the
    // scratch folder not made; failure (when given) tells which.
    int ReloadFileItem(bool exportFlag, const QString& exportFolder, CKivContentExportState* state,
                       KivMediaFailure* failure = nullptr);
    // The same walk for a publish: counts (send false) or sends every file
    // into remoteFolder "/" remoteName; the text pictures are made in the
    // walk's scratch folder and gone when it returns. 1 when the walk ended;
    // 0 when cancelled or a file cannot be read (error code 101); else the
    // failing send's result.
    int SendFileItems(CKivContentSender& sender, bool send, const QString& remoteName, const QString& remoteFolder,
                      int& count, std::int64_t& total);
    // True when a file item already holds this file name (case-folded).
    bool FindFileItem(const QString& name) const;
    // The picture scaled to zone as a PNG at path, with n and "_" put in
    // front of its name when n > 0, and for a portrait content a copy turned
    // by 270 degrees as "90_<n>_<name>" beside it. Both targets are removed
    // first. True when every file was written.
    bool SaveImageVariants(const QImage& bitmap, QString& path, int n, const RECT& zone) const;

    // ---- Saving, exporting, publishing ----
    // The local save; 1 for an empty path, E_FAIL when the media walk
    // fails, else the writer's result. The picture is written only beside
    // a written file.
    HRESULT SaveAsTemplate(const QString& path);
    // Into the folder of path, with its media: 0 on success; kExportCancelled;
    // kExportCopyFailed when a file (or the scratch folder) could not be
    // written; kExportMediaUnreadable when a picture, clip or background is
    // no readable media file; else the writer's failure.
    static constexpr HRESULT kExportCancelled = 1;
    static constexpr HRESULT kExportCopyFailed = 2;
    static constexpr HRESULT kExportMediaUnreadable = 3;
    HRESULT Export(const QString& path, CKivContentExportState& state);
    // Counts or sends the content picture, the media and the .lfd (written
    // as workingPath + ".tmp" for the time of the send). 1 on success; 0
    // when the picture or the .lfd cannot be read (error code 101); else the
    // failing result of the media walk or of the send.
    int PublishToDisplay(CKivContentSender& sender, bool send, int& count, std::int64_t& total,
                         const QString& remoteName, const QString& workingPath, const QString& remoteFolder);
    // Counts or sends one file, stored on the display as typeSource. 1 when
    // counted, sent or declined with an error code; 0 when the file cannot be
    // read (error code 101); else the failing send's result, and the local
    // file is removed.
    int SendFile(CKivContentSender& sender, std::int64_t& total, bool send, int& count, const QString& remoteName,
                 const QString& localPath, const QString& remoteFolder, const QString& typeSource);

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
    friend class CKivMediaWalk;

    // Draws the zones of the local page: texts last when textsLast, in zone
    // order otherwise.
    void DrawZones(bool rebuildInputPreviews, bool textsLast);
    // Resolves the stored media paths of both pages and every slot.
    void ResolveMediaPaths();
    // Writes the tree of the content to path through the exchange.
    HRESULT WriteContent(const QString& path, bool omitPath);

    std::unique_ptr<CKivContentXml> m_xml;
    CKivThumbGen m_canvas;

public:
    bool m_bRendered = false;
    int m_nNodeId = -1; // the Content element in the exchange object's tree; -1 none
};
