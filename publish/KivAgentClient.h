#pragma once
// The client of a display's agent: a control connection (status, keep-alive,
// cancel) and a data connection (publish, file transfer, firmware).
//
// Results: positive on success (bytes sent or received, or 1), 0 on a
// connection or socket failure, -1 when the agent refused, -2 when a file
// cannot be opened, ends early, is cancelled during its bytes or is not
// acknowledged. The error code of the failure stays in m_errorCode.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <QByteArray>
#include <QList>
#include <QString>
#include "platform/KivMessageTarget.h"
#include "platform/KivSocket.h"
#include "KivProgressBar.h"
#include "KivSoftwareUpdate.h"
#include "KivSoftwareUpdateProgressBar.h"

constexpr int AGENT_DATA_PORT = 48484;
constexpr int AGENT_CONTROL_PORT = 58585;

constexpr int AGENT_CMD_CONNECT = 0x1004;
constexpr int AGENT_CMD_STATUS = 0x1005;
constexpr int AGENT_CMD_DISCONNECT = 0x1008;
constexpr int AGENT_CMD_KEEP_ALIVE = 0x100C;
constexpr int AGENT_CMD_FILE_DETAILS = 0x2001;
constexpr int AGENT_CMD_UPLOAD_COUNT = 0x2004;
constexpr int AGENT_CMD_CANCEL = 0x2014;
constexpr int AGENT_CMD_FIRMWARE_INFO = 0x4004;
constexpr int AGENT_CMD_FIRMWARE_UPGRADE = 0x4008;

constexpr int AGENT_ERR_CONNECT = 100;
constexpr int AGENT_ERR_FILE = 101;
constexpr int AGENT_ERR_NO_SPACE = 102;
constexpr int AGENT_ERR_SOCKET = 103;
constexpr int AGENT_ERR_MEMORY_FULL = 0x6001;
constexpr int AGENT_ERR_ALREADY_CONNECTED = 0x6005;
constexpr int AGENT_ERR_UNKNOWN = 0x6007;
constexpr int AGENT_ERR_NO_USB = 0x6009;
constexpr int AGENT_ERR_MODEL_CODE = 0x6010;

constexpr int AGENT_FILE_OTHER = -1;
constexpr int AGENT_FILE_PICTURE = 1;
constexpr int AGENT_FILE_VIDEO = 2;
constexpr int AGENT_FILE_GENERATED_PICTURE = 3;
constexpr int AGENT_FILE_SCHEDULE = 4;
constexpr int AGENT_FILE_CONTENT = 5;

constexpr int AGENT_MAX_BODY = 1023; // request body, without its NUL
constexpr int AGENT_MAX_REPLY = 1036; // reply header and body
constexpr int AGENT_REPLY_HEADER = 12;
constexpr int AGENT_REPLY_KIND = 10; // offset of 'A' or 'N'
constexpr int AGENT_RECEIVE_TIMEOUT_MS = 10000;

// A request frame: 0xAD, command (2, big-endian), 0xAF, 0, body length
// (4, big-endian), 0, then the body and a NUL when there is a body.
// Empty when the body is longer than AGENT_MAX_BODY.
QByteArray BuildAgentFrame(int command, const QByteArray& body = {});

// A reply as received: the body length at offset 6, 'A' or 'N' at 10, the
// body text from 12 up to its first NUL.
struct AgentReply {
    QByteArray bytes;

    int BodyLength() const;
    bool HasBody() const { return BodyLength() > 0; }
    char Kind() const;
    QByteArray Body() const; // empty when there is no body
};

// The fields of a body; every run of separator characters separates two
// fields, so no field is empty.
QList<QByteArray> SplitAgentFields(const QByteArray& body, char separator = '>');
// The agent code named by a refusal's first field; 0x6007 for any other text.
int AgentCodeFromText(const QByteArray& text);

// One connection to the agent.
struct AgentSocket {
    CKivSocket s;
    char ip[20] = {}; // the dotted IP text the connection was made to
    int port = 0;
    // The last reply's body ended without a NUL that may still come.
    bool pendingNul = false;
};

// Connects the record to ip:port; 1, or 0 when the connection cannot be made.
int ConnectTcp(AgentSocket& socket, const char* ip, int port, int timeoutMs = AGENT_RECEIVE_TIMEOUT_MS);

int GetAgentFileType(const QString& path);
// The file's size, -1 when it cannot be opened (waits up to 7000 ms while
// another program holds it) or its size cannot be read.
std::int64_t GetFileSize64(const QString& path);
// a + "/" + b in UTF-8, cut at a character boundary to fit outSize.
void JoinAgentPath(const QString& a, const QString& b, char* out, int outSize);
void LogFileNotFound(const QString& path);

class CKivScheduleProgram;
class CKivSchedulePublish;
class CKivLayeredPanel;
class QWidget;

// The update-service library's free hook: (pointer, source file name, line).
using KivServiceFreeHook = void (*)(void*, const char*, int);

class CKivAgentClient {
public:
    CKivAgentClient();
    ~CKivAgentClient();
    CKivAgentClient(const CKivAgentClient&) = delete;
    CKivAgentClient& operator=(const CKivAgentClient&) = delete;

    // The agent's ports (AGENT_DATA_PORT and AGENT_CONTROL_PORT unless set)
    // and the longest wait for a connection, a reply or a send to make progress.
    void SetPorts(int dataPort, int controlPort);
    void SetReceiveTimeout(int milliseconds);
    // How the service texts below are released when the client ends.
    void SetServiceFreeHook(KivServiceFreeHook hook);
    // The update-service library; its free hook also releases the texts below.
    void SetUpdateService(const KivUpdateService& service);
    // The certificates that the service check and the package download trust
    // instead of the system's store; empty: the store.
    void SetTrustedCaFile(const QString& path);
    // The window told when a cancelled transfer has ended (WM_KIV_ENABLE_BUTTONS
    // 1, 1). Set before the client's worker starts; a closed window is not told.
    void SetExportWindow(const CKivTargetHandle& window) { m_exportWindow = window; }

    void ResetTransferState();
    void ClearFirmwareInfo();
    // The cancel flag of the current mode: publish (1) or software update (0).
    bool IsCancelled() const;

    // Control check, data connection, connection request, keep-alive worker.
    int Connect();
    int ConnectControl();
    int ReadControlResponse(bool* inUse);
    int ReadConnectionResponse(bool parseBody, char* name, int nameSize, char* type, int typeSize);
    // Pending cancel request, disconnection request, both connections closed.
    int Disconnect();
    int SendCancel(const char* text);
    int SendDisconnect();
    // Connects to ip, reads the display's name and type, disconnects.
    int QueryDisplayIdentity(const char* ip, char* name, int nameSize, char* type, int typeSize);

    int SendUploadCount(int count, std::int64_t total);
    int ReadUploadCountResponse();
    // Sends one file into the display folder (UTF-8). *skipped tells that the
    // display refused this one file with an agent code. An empty name sends
    // the file under its own name. A folder or name holding '>' and a file of
    // no bytes fail with -2 and AGENT_ERR_FILE before anything is sent.
    int SendFile(const char* folder, const QString& path, int type, std::int64_t size, int fifth, bool* skipped,
                 const QString& name = {});
    int SendFileDetails(std::int64_t size, int type, const char* folder, const QByteArray& name, int fifth);
    // -1 on a refusal; *refusedWithCode when the refusal named an agent code.
    int ReadFileDetailsResponse(bool* refusedWithCode);
    // The size bytes of the file, as announced to the display.
    int SendFileData(const char* nameForLog, const QString& path, bool publishMode, std::int64_t size);
    int ReadUploadAck();

    // Publish to one display (m_mode 1): the working copy of the schedule,
    // the count and size announced, then every file. 1 published; 0 failed
    // or cancelled (the error code stays); else the send walk's result.
    int ExportToLFD(const char* ip, CKivSchedulePublish& schedule);
    // The schedule's program into its working copy, m_scheduleFile (the
    // publish form, without paths); an empty program writes nothing.
    void PreProcessSchedule(CKivSchedulePublish& schedule);
    // Counts (sendMode false: *count and *size grow) or sends the .sch at
    // schedulePath and every file the program plays, in one order. 1 done, 0 failed.
    int NetworkPublish(const CKivScheduleProgram& program, const QString& schedulePath, int* count,
                       std::int64_t* size, bool sendMode);
    // The windows that the publish's boxes use: the publish window, and the
    // progress dialog with the run that OnPublish began.
    void SetPublishWindows(QWidget* exportWindow, CKivLayeredPanel* progressDialog);
    void SetPublishRun(LPARAM run)
    {
        m_publishRun = run;
        m_publishDialogClosed = false;
    }
    bool IsPublishDialogClosed() const { return m_publishDialogClosed; }
    // The box of a failed display (position of total, 1-based); *goOn tells
    // whether the run goes on. Publish worker only.
    void ShowPublishError(int code, const QString& name, int position, int total, bool* goOn);
    // Ends the publish progress dialog's run (WM_CLOSE 1) and pauses 100 ms.
    void ClosePublishDialog();

    int SendFirmwareInfoRequest();
    // 0 with AGENT_ERR_SOCKET for a reply that is no refusal and lacks the
    // model name, model number or firmware version.
    int ReadFirmwareInfoResponse();
    int SplitFirmwareVersion(const char* firmwareVersion);
    int SendFirmwareUpgradeRequest(const char* name, std::int64_t size);
    int ReadFirmwareUpgradeResponse();

    // Software update. One connection for a version check (firmware info,
    // DRAV_UPSW_08.ini beside the program, the update service) or for sending
    // the downloaded package: 1, or 0 on a failure or cancel; *serviceFailed
    // is 1 only when the update service call itself failed.
    int UpdateFirmware(int* serviceFailed, const char* ip, bool versionCheck);
    void FreeUpdateCheckResult();
    void FreeServiceString(char** text);
    // The package into the Documents Temp folder, unless it is there already: 1 or 0.
    int DownloadSoftware();
    // The package's path in the Temp folder; true when it is there already
    // (a regular file of the service's size). An empty path when the
    // extension, version or URL's file name cannot name a file.
    bool GetDownloadPath(const QString& url, QString& path);
    // url into target through "temp.msd" beside it; false on a failure, a
    // cancel or a size other than the service's.
    bool DownloadSoftwareFile(const QString& url, const QString& target);
    // The download's progress; false when the update was cancelled.
    bool OnDownloadProgress(std::int64_t bytes);
    QString GetDownloadedFile() const { return m_downloadedFile; }
    // 1 sent, 0 or less failed.
    int SendFirmwareFile(const QString& path);

    // Firmware information of the current display.
    char m_firmwareInfo[260] = {};
    char m_infoField2[50] = {};
    char m_productId[50] = {};
    char m_infoField4[50] = {};
    char m_modelName[50] = {};
    char m_modelNo[50] = {};
    char m_firmwareVersion[50] = {};
    char m_version[50] = {};
    char m_extension[50] = {};
    // Texts of the update service, owned by its library; null when none.
    char* m_newVersion = nullptr;
    char* m_downloadUrl = nullptr;
    char* m_fileSize = nullptr;
    QString m_downloadedFile;
    CKivProgressBar m_publishProgress;
    std::unique_ptr<CKivScheduleProgram> m_program; // the last program published
    QString m_scheduleFile; // its working copy; empty for an empty program
    CKivSoftwareUpdateProgressBar m_updateProgress;
    std::int64_t m_freeSpace = 0; // reported by the display
    std::int64_t m_bytesSent = 0; // over all files of the current display
    std::int64_t m_packageSize = 0; // announced for the current publish
    QByteArray m_uploadToken; // the agent's token for the file being sent
    char m_ip[20] = {}; // the display being served
    int m_errorCode = 0;
    int m_socketError = 0; // errno of the last socket failure
    int m_mode = -1; // -1 idle, 1 publish, 0 software update
    std::atomic<bool> m_keepAlive{false};
    bool m_updateAvailable = false;

private:
    // A body over AGENT_MAX_BODY fails with AGENT_ERR_FILE (a name or folder too long).
    int SendRequest(AgentSocket& socket, int command, const QByteArray& body, const char* successLine);
    // True, with AGENT_ERR_FILE and a log line, when text holds the field separator '>'.
    bool HoldsSeparator(const QByteArray& text);
    // Logs startLine, reads a reply and logs successLine (each when given):
    // the reply's size, or 0 after a failure logged with failLine.
    int ReceiveReply(AgentSocket& socket, AgentReply* reply, const char* startLine, const char* failLine,
                     const char* successLine);
    // The firmware reply: its size, 0 on a failure, -1 on a refusal.
    int ReceiveFirmwareReply(AgentReply* reply);
    void ReportProgress(bool publishMode);
    void KeepAliveProc();
    void StopKeepAlive();
    void CloseData();
    void CloseControl();
    // The cancel flag of the dialog in charge of an update call.
    bool IsUpdateCancelled(bool versionCheck) const;
    int CheckVersion(int* serviceFailed);
    void ReadOverrideFile();
    // The service's package size; -1 when it gave none or no number.
    std::int64_t ServiceFileSize() const;

    AgentSocket m_dataSocket;
    AgentSocket m_controlSocket;
    int m_dataPort = AGENT_DATA_PORT;
    int m_controlPort = AGENT_CONTROL_PORT;
    std::atomic<int> m_timeoutMs{AGENT_RECEIVE_TIMEOUT_MS}; // read by the keep-alive worker too
    KivServiceFreeHook m_serviceFree = nullptr;
    KivUpdateService m_service;
    CKivUpdateServerAddress m_serverAddress;
    QString m_caFile;
    CKivTargetHandle m_exportWindow;
    QWidget* m_pExportWindow = nullptr;
    CKivLayeredPanel* m_pPublishDialog = nullptr;
    LPARAM m_publishRun = 0;
    std::atomic<bool> m_publishDialogClosed{false};

    // Every exchange on the control connection holds this lock, so a reply
    // is read by the thread that sent the request.
    std::mutex m_controlLock;
    // The keep-alive worker of the current connection; joined before its
    // socket is closed, so it never talks on a later connection.
    std::thread m_keepAliveThread;
    std::mutex m_sleepLock;
    std::condition_variable m_sleepWake;
};
