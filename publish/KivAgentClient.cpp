/*
 * Talks to a display's agent over two TCP connections: one for requests and file bytes, one for
 * status, keep-alive and cancel. Requests leave as frames from BuildAgentFrame and answers come
 * back through ReadReply, one reply per request. Connect opens both connections and starts the
 * keep-alive thread; Disconnect sends a pending cancel, takes leave and joins the thread. In
 * between run the publish steps (count, file details, bytes, acknowledgement) or the firmware
 * steps (info, version check, upgrade request, bytes). The control connection is shared by two
 * threads, and m_controlLock keeps each exchange on it whole.
 */
#include "KivAgentClient.h"
#include "KivAgentLog.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <QFile>
#include <QFileInfo>
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivLog.h"
#include "core/KivTextUtil.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "platform/KivDelay.h"
#include "platform/KivDownload.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivProfile.h"
#include "platform/KivReadFile.h"
#include "platform/KivShellFolders.h"

namespace {

constexpr int kSharingWaitMs = 7000;
constexpr int kSharingRetryMs = 100;
constexpr int kKeepAliveIntervalMs = 3000;
// Keep-alives never follow each other closer than this, so a cancel that
// waits for the control connection always gets it.
constexpr int kKeepAliveMinimumMs = 10;
// File bytes go out this many to a send call, with a cancel check before each.
constexpr std::int64_t kSendChunk = 256 * 1024;

// The leading decimal number of a text (0 when there is none).
int LeadingNumber(const QByteArray& text)
{
    // Reading stops at the first character that is no digit, after blanks and a sign. Base 10
    // reads "0x6001" as 0, so texts in that form need AgentCodeFromText.
    return static_cast<int>(std::strtol(text.constData(), nullptr, 10));
}

std::int64_t LeadingNumber64(const QByteArray& text)
{
    return std::strtoll(text.constData(), nullptr, 10);
}

// Waits while another program holds the file, up to 7000 ms in 100 ms steps;
// stop() ends the wait early.
template <typename Stop>
CKivReadFile::OpenResult OpenSharedFile(CKivReadFile& file, const QString& path, Stop stop)
{
    // Counts the planned steps, not measured time: at most 70 sleeps and 71 tries. A result other
    // than Locked returns at once, and a stopped wait returns Locked.
    int waited = 0;
    for (;;) {
        const CKivReadFile::OpenResult result = file.Open(path);
        if (result != CKivReadFile::OpenResult::Locked || waited >= kSharingWaitMs || stop())
            return result;
        KivDelay::Sleep(kSharingRetryMs);
        waited += kSharingRetryMs;
    }
}

// Used by ReceiveReply as a format with one int argument, so a text passed there must hold a
// single %d.
constexpr char kReceiveFailed[] = "Receiving failed. Socket Error Code: %d";
constexpr char kReceiveError[] = "Receiving error. Socket Error Code: %d";

// Writes the frame on the socket: its size, or 0 with *error set.
int TransmitFrame(const AgentSocket& socket, int command, const QByteArray& body, int timeoutMs, int* error)
{
    const QByteArray frame = BuildAgentFrame(command, body);
    // Even a frame without a body has 10 bytes, so an empty one can only mean that BuildAgentFrame
    // refused the body as too long.
    if (frame.isEmpty()) {
        *error = EMSGSIZE;
        return 0;
    }
    return socket.s.SendAll(frame.constData(), frame.size(), timeoutMs, error) ? static_cast<int>(frame.size()) : 0;
}

bool IsReplyKind(char kind)
{
    return kind == 'A' || kind == 'N';
}

// Behind a body that did not end in NUL: takes a NUL that is already waiting
// (1), or notes on the socket that one may still come (0).
int TakeTrailingNul(AgentSocket& socket, int* error)
{
    // Starts as something other than NUL, so a peek that fails without filling it is not taken for
    // a NUL.
    char next = 1;
    if (socket.s.PeekWaiting(&next, 1) == 0) {
        socket.pendingNul = true;
        return 0;
    }
    // The byte is taken only when it is a NUL; any other belongs to the next reply and stays in
    // the socket. The timeout is 0 because the byte has already come.
    return next == '\0' && socket.s.Receive(&next, 1, 0, error) == 1 ? 1 : 0;
}

// Reads one reply and nothing of what follows it: the 12 header bytes, the
// body its length field gives (within AGENT_MAX_REPLY) and the NUL behind the
// body when that has already come. Displays end a body with no NUL, with one
// it does not count, or with one it counts. A NUL that may still be on the
// way is noted on the socket; the next read drops a 0x00 that comes first
// when a reply kind follows it where a header's kind would be.
// > 0 the bytes read; 0 when the agent closed first (*error 0); -1 on failure.
int ReadReply(AgentSocket& socket, AgentReply* reply, int timeoutMs, int* error)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole reply. A fresh timeout for each receive would let an agent
    // that sends a byte now and then hold the caller far longer.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[AGENT_MAX_REPLY];
    std::int64_t have = 0;
    std::int64_t need = AGENT_REPLY_HEADER;
    // The note is taken over and cleared at once, so it holds for this reply alone.
    bool nulMayLead = socket.pendingNul;
    socket.pendingNul = false;
    reply->bytes.clear();
    while (have < need) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Asks for no more than is still needed, which is what leaves the bytes of a following
        // reply in the socket.
        const std::int64_t count
            = socket.s.Receive(buffer + have, need - have, static_cast<int>(std::max<std::int64_t>(left, 0)), error);
        if (count <= 0)
            return static_cast<int>(count);
        have += count;
        if (have < AGENT_REPLY_HEADER)
            continue;
        // Tested once, when the first 12 bytes are in. A stray NUL in front puts the kind one
        // place late; moving the bytes down leaves 11, and the loop reads one more to complete the
        // header.
        if (nulMayLead) {
            nulMayLead = false;
            if (buffer[0] == '\0' && IsReplyKind(buffer[AGENT_REPLY_KIND + 1])) {
                std::memmove(buffer, buffer + 1, --have);
                continue;
            }
        }
        const AgentReply header{QByteArray(buffer, AGENT_REPLY_HEADER)};
        const std::int64_t body = std::max(header.BodyLength(), 0); // 64-bit: no overflow near INT_MAX
        // A negative length counts as 0, and a longer body stops at AGENT_MAX_REPLY, so the
        // receive cannot run past the buffer.
        need = std::min<std::int64_t>(AGENT_REPLY_HEADER + body, AGENT_MAX_REPLY);
    }
    const AgentReply header{QByteArray(buffer, AGENT_REPLY_HEADER)};
    // A NUL can follow uncounted only behind a body that was read in full and does not itself end
    // in NUL; a counted one is already among the bytes.
    const bool wholeBody = header.HasBody() && AGENT_REPLY_HEADER + std::int64_t(header.BodyLength()) == have;
    const int trailingNul = wholeBody && buffer[have - 1] != '\0' ? TakeTrailingNul(socket, error) : 0;
    reply->bytes = QByteArray(buffer, have);
    // The trailing NUL is in the returned count but not in reply->bytes.
    return static_cast<int>(have) + trailingNul;
}

} // namespace

// Layout: AD, the command high byte first, AF, NUL, the body's length in four bytes high byte
// first, NUL, then the body and a NUL the length does not count. Command 0x0102 with the body
// "true" becomes AD 01 02 AF 00 00 00 00 04 00 74 72 75 65 00, 15 bytes. Without a body the last
// NUL is left out too. An empty result means the body is longer than AGENT_MAX_BODY.
QByteArray BuildAgentFrame(int command, const QByteArray& body)
{
    if (body.size() > AGENT_MAX_BODY)
        return {};
    const auto length = static_cast<std::uint32_t>(body.size());
    QByteArray frame;
    frame.reserve(11 + body.size());
    frame.append(char(0xAD));
    frame.append(char((command >> 8) & 0xFF));
    frame.append(char(command & 0xFF));
    frame.append(char(0xAF));
    frame.append('\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(char((length >> shift) & 0xFF));
    frame.append('\0');
    if (!body.isEmpty()) {
        frame.append(body);
        frame.append('\0');
    }
    return frame;
}

// Bytes 6 to 9 hold the length, high byte first: 00 00 01 04 gives 260. A set top bit makes the
// result negative, which ReadReply treats as no body.
int AgentReply::BodyLength() const
{
    if (bytes.size() < AGENT_REPLY_HEADER)
        return 0;
    std::uint32_t length = 0;
    for (int i = 6; i < 10; ++i)
        length = (length << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<std::int32_t>(length);
}

char AgentReply::Kind() const
{
    // A reply too short to have a kind gives NUL, which matches neither 'A' nor 'N'.
    return bytes.size() > AGENT_REPLY_KIND ? bytes[AGENT_REPLY_KIND] : '\0';
}

QByteArray AgentReply::Body() const
{
    if (!HasBody())
        return {};
    const QByteArray rest = bytes.mid(AGENT_REPLY_HEADER);
    // The text ends at the first NUL, so a body whose NUL is counted reads the same as one
    // without.
    const qsizetype end = rest.indexOf('\0');
    return end < 0 ? rest : rest.left(end);
}

QList<QByteArray> SplitAgentFields(const QByteArray& body, char separator)
{
    QList<QByteArray> fields;
    // Splitting at a single '>' turns "a>>>>b" into a, three empty fields and b. Dropping the
    // empty ones leaves a and b, so positions count only fields that hold text.
    for (const QByteArray& field : body.split(separator)) {
        if (!field.isEmpty())
            fields.append(field);
    }
    return fields;
}

int AgentCodeFromText(const QByteArray& text)
{
    static const struct {
        const char* text;
        int code;
    } codes[] = {{"0x6007", 0x6007}, {"0x6001", 0x6001}, {"0x6005", 0x6005}, {"0x6006", 0x6006}, {"0X6009", 0x6009},
                 {"0x6002", 0x6002}, {"0x6003", 0x6003}, {"0x6004", 0x6004}, {"0x6008", 0x6008}};
    // The comparison ignores case, so the mixed "0X" and "0x" entries match either spelling. An
    // empty text or one outside the table gives AGENT_ERR_UNKNOWN.
    for (const auto& entry : codes) {
        if (text.compare(entry.text, Qt::CaseInsensitive) == 0)
            return entry.code;
    }
    return AGENT_ERR_UNKNOWN;
}

int ConnectTcp(AgentSocket& socket, const char* ip, int port, int timeoutMs)
{
    if (!ip || !*ip || port < 0)
        return 0;
    int error = 0;
    socket.s = CKivSocket::Connect(ip, port, timeoutMs, &error);
    if (!socket.s.IsOpen())
        return 0;
    CopyUtf8(QByteArray(ip), sizeof socket.ip, socket.ip);
    socket.port = port;
    // A note left from an earlier connection says nothing about the bytes of this one.
    socket.pendingNul = false;
    return 1;
}

int GetAgentFileType(const QString& path)
{
    if (path.isEmpty())
        return AGENT_FILE_OTHER;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // "Clip.MP4" gives ".mp4". A path without a dot is compared whole and matches nothing, since
    // each entry starts with a dot.
    const QString extension = (dot < 0 ? path : path.mid(dot)).toLower();
    static const struct {
        const char* extension;
        int type;
    } types[] = {{".jpg", AGENT_FILE_PICTURE},  {".bmp", AGENT_FILE_PICTURE},  {".jpeg", AGENT_FILE_PICTURE},
                 {".png", AGENT_FILE_PICTURE},  {".3gpp", AGENT_FILE_VIDEO},   {".avi", AGENT_FILE_VIDEO},
                 {".asf", AGENT_FILE_VIDEO},    {".mkv", AGENT_FILE_VIDEO},    {".mp4", AGENT_FILE_VIDEO},
                 {".ps", AGENT_FILE_VIDEO},     {".ts", AGENT_FILE_VIDEO},     {".vob", AGENT_FILE_VIDEO},
                 {".vro", AGENT_FILE_VIDEO},    {".3gp", AGENT_FILE_VIDEO},    {".flv", AGENT_FILE_VIDEO},
                 {".mov", AGENT_FILE_VIDEO},    {".wmv", AGENT_FILE_VIDEO},    {".sch", AGENT_FILE_SCHEDULE},
                 {".lfd", AGENT_FILE_CONTENT}};
    for (const auto& entry : types) {
        if (extension == QLatin1String(entry.extension))
            return entry.type;
    }
    return AGENT_FILE_OTHER;
}

std::int64_t GetFileSize64(const QString& path)
{
    CKivReadFile file;
    // Nothing stops this wait early, so a file held by another program can keep the caller for the
    // full time. An empty file gives 0; -1 means it could not be opened.
    if (OpenSharedFile(file, path, [] { return false; }) != CKivReadFile::OpenResult::Opened) {
        AgentLog("Unable to open file. ErrorCode: %d", file.Error());
        return -1;
    }
    const std::int64_t size = file.Size();
    AgentLog("File size: %lld", static_cast<long long>(size));
    return size;
}

void JoinAgentPath(const QString& a, const QString& b, char* out, int outSize)
{
    // The conversion gets outSize as its limit, so out must have room for that many bytes.
    ConvertToUtf8(a + QLatin1Char('/') + b, outSize, out);
}

void LogFileNotFound(const QString& path)
{
    AgentLog("File not found: %s", path.toUtf8().constData());
}

CKivAgentClient::CKivAgentClient()
{
    ClearFirmwareInfo();
}

// The thread must be joined before its std::thread is destroyed, or the program ends; CloseControl
// does that. No disconnect request goes to the display here.
CKivAgentClient::~CKivAgentClient()
{
    CloseData();
    CloseControl();
    FreeUpdateCheckResult();
}

void CKivAgentClient::SetPorts(int dataPort, int controlPort)
{
    m_dataPort = dataPort;
    m_controlPort = controlPort;
}

void CKivAgentClient::SetReceiveTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
}

void CKivAgentClient::SetServiceFreeHook(KivServiceFreeHook hook)
{
    m_serviceFree = hook;
}

void CKivAgentClient::SetUpdateService(const KivUpdateService& service)
{
    m_service = service;
    // The strings checkUpdate hands out are released with the free function of the same service,
    // so both are set together.
    SetServiceFreeHook(service.free);
}

void CKivAgentClient::SetTrustedCaFile(const QString& path)
{
    m_caFile = path;
    // The path is kept for the package download too; here it also goes to the service, when that
    // has a setter. An empty path is passed as null.
    if (m_service.setCaFile)
        m_service.setCaFile(path.isEmpty() ? nullptr : QFile::encodeName(path).constData());
}

void CKivAgentClient::FreeUpdateCheckResult()
{
    for (char** text : {&m_newVersion, &m_downloadUrl, &m_fileSize})
        FreeServiceString(text);
}

void CKivAgentClient::FreeServiceString(char** text)
{
    // The pointer becomes null even when no hook is set, so calling this again for the same string
    // does nothing.
    if (*text && m_serviceFree)
        m_serviceFree(*text, "KivSoftwareUpdate", 198);
    *text = nullptr;
}

// Mode -1 is neither publish (1) nor update (0): IsCancelled then gives false and Disconnect sends
// no cancel.
void CKivAgentClient::ResetTransferState()
{
    m_freeSpace = 0;
    m_packageSize = 0;
    m_uploadToken.clear();
    m_keepAlive = false;
    m_mode = -1;
    m_ip[0] = '\0';
}

void CKivAgentClient::ClearFirmwareInfo()
{
    for (char* text : {m_firmwareInfo, m_infoField2, m_productId, m_infoField4, m_modelName, m_modelNo,
                       m_firmwareVersion, m_version, m_extension})
        text[0] = '\0';
}

// Each mode has its own progress object with its own flag. SendFileData serves both and depends on
// m_mode being set before the bytes go out.
bool CKivAgentClient::IsCancelled() const
{
    if (m_mode == 1)
        return m_publishProgress.m_cancelled != 0;
    if (m_mode == 0)
        return m_updateProgress.m_cancelled != 0;
    return false;
}

int CKivAgentClient::SendRequest(AgentSocket& socket, int command, const QByteArray& body, const char* successLine)
{
    // Tested here ahead of TransmitFrame, so a name that is too long is reported as a file error
    // rather than as a failed connection.
    if (body.size() > AGENT_MAX_BODY) {
        AgentLog("Request not sent: the name or folder is too long (%lld bytes).", static_cast<long long>(body.size()));
        m_errorCode = AGENT_ERR_FILE;
        return 0;
    }
    int error = 0;
    const int sent = TransmitFrame(socket, command, body, m_timeoutMs, &error);
    if (sent <= 0) {
        m_socketError = error;
        AgentLog("Sending failed. Socket Error Code: %d", error);
        m_errorCode = AGENT_ERR_SOCKET;
        return 0;
    }
    AgentLog("%s", successLine);
    return sent;
}

// An orderly close by the agent, a count of 0, is a failure here as well, logged with error 0.
// startLine and successLine may be null; failLine may not.
int CKivAgentClient::ReceiveReply(AgentSocket& socket, AgentReply* reply, const char* startLine, const char* failLine,
                                  const char* successLine)
{
    if (startLine)
        AgentLog("%s", startLine);
    int error = 0;
    const int count = ReadReply(socket, reply, m_timeoutMs, &error);
    if (count <= 0) {
        m_socketError = error;
        AgentLog(failLine, error);
        m_errorCode = AGENT_ERR_SOCKET;
        return 0;
    }
    if (successLine)
        AgentLog("%s", successLine);
    return count;
}

// Returns 0 when no reply came and -1 when the display refused. A refusal's body is read as a
// decimal error code, and one without a body leaves m_errorCode as it was.
int CKivAgentClient::ReceiveFirmwareReply(AgentReply* reply)
{
    const int count
        = ReceiveReply(m_dataSocket, reply, "Receiving firmware info response.", kReceiveError, "Receiving success.");
    if (count <= 0)
        return 0;
    if (reply->Kind() == 'N') {
        if (reply->HasBody())
            m_errorCode = LeadingNumber(reply->Body());
        AgentLog("Returning NAK error.");
        return -1;
    }
    return count;
}

// Leaves the display's reply to the connect request unread, so ReadConnectionResponse has to be
// the next read on the data connection; otherwise a later step would take that reply for its own.
int CKivAgentClient::Connect()
{
    // A connection that was never disconnected is closed first.
    CloseData();
    CloseControl();
    AgentLog("Connecting to Agent.");
    bool inUse = false;
    // The control connection comes first because its answer tells whether the display is already
    // in use. If so, no data connection is opened.
    if (ConnectControl() <= 0 || ReadControlResponse(&inUse) <= 0) {
        AgentLog("Connection error. returning.");
        CloseControl();
        m_errorCode = AGENT_ERR_CONNECT;
        return 0;
    }
    if (inUse) {
        AgentLog("LFD device is already connected. returning.");
        CloseControl();
        m_errorCode = AGENT_ERR_ALREADY_CONNECTED;
        return 0;
    }
    if (!ConnectTcp(m_dataSocket, m_ip, m_dataPort, m_timeoutMs)) {
        AgentLog("Connection error. returning...");
        CloseControl();
        m_errorCode = AGENT_ERR_CONNECT;
        return 0;
    }
    AgentLog("Connection success. Sending connection request.");
    const int sent = SendRequest(m_dataSocket, AGENT_CMD_CONNECT, {}, "Sending success. Creating keep-Alive Thread.");
    if (sent <= 0) {
        Disconnect();
        m_errorCode = AGENT_ERR_SOCKET;
        return 0;
    }
    // Set before the thread starts; KeepAliveProc ends at once when it finds the flag false.
    m_keepAlive = true;
    m_keepAliveThread = std::thread(&CKivAgentClient::KeepAliveProc, this);
    return sent;
}

int CKivAgentClient::ConnectControl()
{
    AgentLog("Connecting to Agent on control port.");
    if (!ConnectTcp(m_controlSocket, m_ip, m_controlPort, m_timeoutMs)) {
        AgentLog("Control connection error. returning.");
        m_errorCode = AGENT_ERR_CONNECT;
        return 0;
    }
    AgentLog("Connection success. Sending connection status request.");
    return SendRequest(m_controlSocket, AGENT_CMD_STATUS, {}, "Sending success.");
}

int CKivAgentClient::ReadControlResponse(bool* inUse)
{
    AgentReply reply;
    const int count = ReceiveReply(m_controlSocket, &reply, "Receiving control connection response from Agent...",
                                   kReceiveFailed, "Receiving success.");
    if (count <= 0)
        return 0;
    // Without a body nothing tells whether the display is in use, so this counts as a failure
    // rather than as free.
    if (!reply.HasBody()) {
        AgentLog("Body not received.");
        m_errorCode = AGENT_ERR_SOCKET;
        return 0;
    }
    const QByteArray body = reply.Body();
    AgentLog("Recv from Agent: %s", body.constData());
    *inUse = body.compare("true", Qt::CaseInsensitive) == 0;
    AgentLog("Returning success...");
    return count;
}

// Returns 0 when no reply came and -1 on a refusal. The first field of the body goes to name and
// the second to type; a field that is missing leaves its buffer untouched.
int CKivAgentClient::ReadConnectionResponse(bool parseBody, char* name, int nameSize, char* type, int typeSize)
{
    AgentReply reply;
    const int count = ReceiveReply(m_dataSocket, &reply, "Receiving connection response from Agent.",
                                   kReceiveFailed, "Receiving success.");
    if (count <= 0)
        return 0;
    if (reply.Kind() == 'N') {
        AgentLog("NAK received from Agent. Body size: %d", reply.BodyLength());
        if (reply.HasBody())
            m_errorCode = LeadingNumber(reply.Body());
        return -1;
    }
    if (parseBody && reply.HasBody()) {
        const QList<QByteArray> fields = SplitAgentFields(reply.Body());
        if (name && nameSize > 0 && !fields.isEmpty())
            CopyUtf8(fields[0], nameSize, name);
        if (type && typeSize > 0 && fields.size() > 1)
            CopyUtf8(fields[1], typeSize, type);
    }
    AgentLog("Returning success...");
    return count;
}

void CKivAgentClient::KeepAliveProc()
{
    for (;;) {
        {
            // Held from the request until its reply is read. Otherwise SendCancel could slip its
            // request in between and each side could read the other's answer. It is released
            // before the pause, so a cancel need not wait that out.
            std::lock_guard lock(m_controlLock);
            if (!m_keepAlive)
                return;
            int error = 0;
            if (!TransmitFrame(m_controlSocket, AGENT_CMD_KEEP_ALIVE, {}, m_timeoutMs, &error)) {
                // Once the flag is off, a failure is expected, because CloseControl shuts the
                // socket down while this thread may be receiving. Only an unexpected one is
                // logged.
                if (m_keepAlive)
                    AgentLog("Keep Alive request failed. Returning.");
                return;
            }
            AgentReply reply;
            if (ReadReply(m_controlSocket, &reply, m_timeoutMs, &error) <= 0) {
                if (m_keepAlive)
                    AgentLog("Keep Alive response failed. Returning.");
                return;
            }
        }
        // A scale of 0.5 gives a pause of 1500 ms; a scale of 0.001 would give 3 ms and is raised
        // to 10.
        const double wait = std::max<double>(kKeepAliveIntervalMs * KivDelay::Scale(), kKeepAliveMinimumMs);
        std::unique_lock lock(m_sleepLock);
        // The condition is tested before waiting too, so a stop that came during the exchange ends
        // the loop without a pause.
        if (m_sleepWake.wait_for(lock, std::chrono::duration<double, std::milli>(wait), [this] { return !m_keepAlive; }))
            return;
    }
}

void CKivAgentClient::StopKeepAlive()
{
    {
        // Changing the flag under m_sleepLock keeps it from falling between the thread's test and
        // its wait, where the wake-up would be lost and the thread would sleep out its interval.
        std::lock_guard lock(m_sleepLock);
        m_keepAlive = false;
    }
    m_sleepWake.notify_all();
}

void CKivAgentClient::CloseData()
{
    m_dataSocket.s.Close();
    m_dataSocket.ip[0] = '\0';
    m_dataSocket.port = 0;
    m_dataSocket.pendingNul = false;
}

void CKivAgentClient::CloseControl()
{
    // Shut down first: that wakes a keep-alive blocked in its receive.
    StopKeepAlive();
    m_controlSocket.s.Shutdown();
    if (m_keepAliveThread.joinable())
        m_keepAliveThread.join();
    // Closed only after the join, since until then the thread may still be using the socket.
    m_controlSocket.s.Close();
    m_controlSocket.ip[0] = '\0';
    m_controlSocket.port = 0;
    m_controlSocket.pendingNul = false;
}

// A cancel has to go out before SendDisconnect, which closes the control connection it needs. The
// mode picks the flag to look at and the text to send, "1" for publish and "0" for update.
int CKivAgentClient::Disconnect()
{
    bool cancelSent = false;
    if (m_mode == 1 && m_publishProgress.m_cancelled) {
        AgentLog("Sending Cancel command for Publish.");
        SendCancel("1");
        cancelSent = true;
    } else if (m_mode == 0 && m_updateProgress.m_cancelled) {
        AgentLog("Sending Cancel command for Software Update.");
        SendCancel("0");
        cancelSent = true;
    }
    const int result = SendDisconnect();
    // Posted after SendDisconnect, so the window gets its buttons back once both connections are
    // closed.
    if (cancelSent)
        m_exportWindow.Post(WM_KIV_ENABLE_BUTTONS, 1, 1);
    // With the mode back at -1, a second call sends no second cancel.
    m_mode = -1;
    return result;
}

int CKivAgentClient::SendCancel(const char* text)
{
    // Waits for a keep-alive under way to finish its exchange, so the reply read below is the one
    // to the cancel.
    std::lock_guard lock(m_controlLock);
    AgentLog("Sending cancel command.");
    if (!SendRequest(m_controlSocket, AGENT_CMD_CANCEL, QByteArray(text), "Sending success. Recv response from Agent."))
        return 0;
    AgentReply reply;
    return ReceiveReply(m_controlSocket, &reply, nullptr,
                        "Recv failed. Socket Error Code: %d", "Recv response success.");
}

// Both connections are closed on every way out. The frame and the reply go through TransmitFrame
// and ReadReply directly, so a failure here does not replace the m_errorCode an earlier step left;
// m_socketError does change.
int CKivAgentClient::SendDisconnect()
{
    StopKeepAlive();
    AgentLog("Sending disconnection request...");
    int error = 0;
    if (!TransmitFrame(m_dataSocket, AGENT_CMD_DISCONNECT, {}, m_timeoutMs, &error)) {
        m_socketError = error;
        AgentLog("Sending failed.");
        CloseData();
        CloseControl();
        return 0;
    }
    AgentLog("Sending success. Disconnecting Agent (socket)...");
    AgentReply reply;
    const int count = ReadReply(m_dataSocket, &reply, m_timeoutMs, &error);
    // An orderly close by the agent counts as success.
    if (count <= 0 && error > 0) {
        m_socketError = error;
        AgentLog("Recv failed. Socket Error Code: %d", error);
        CloseData();
        CloseControl();
        return 0;
    }
    AgentLog("Recv response success.");
    CloseData();
    CloseControl();
    AgentLog("Disconnection Done.");
    // A result of 0 does not tell a failure from an agent that closed without replying; the log
    // does.
    return std::max(count, 0);
}

int CKivAgentClient::QueryDisplayIdentity(const char* ip, char* name, int nameSize, char* type, int typeSize)
{
    CopyUtf8(QByteArray(ip ? ip : ""), sizeof m_ip, m_ip);
    if (Connect() <= 0)
        return 0;
    // The connect reply itself carries the name and the type, so no further request is needed
    // before disconnecting.
    const int result = ReadConnectionResponse(true, name, nameSize, type, typeSize);
    Disconnect();
    return result;
}

int CKivAgentClient::SendUploadCount(int count, std::int64_t total)
{
    m_packageSize = total;
    AgentLog("Sending content upload count...");
    // Three files of 1048576 bytes together are announced as "3>>>>1048576".
    const QByteArray body = QByteArray::number(count) + ">>>>" + QByteArray::number(static_cast<qint64>(total));
    return SendRequest(m_dataSocket, AGENT_CMD_UPLOAD_COUNT, body, "Sending success.");
}

// An accepting reply has the free space as its whole body. A refusal has the code first and the
// space second: "0x6003>>>>2048" sets m_errorCode to 0x6003 and m_freeSpace to 2048, and gives -1.
// Without a code, m_errorCode stays as it was.
int CKivAgentClient::ReadUploadCountResponse()
{
    AgentReply reply;
    const int count = ReceiveReply(m_dataSocket, &reply, "Receiving content count response...",
                                   kReceiveError, "Receiving success.");
    if (count <= 0)
        return 0;
    if (reply.Kind() == 'N') {
        AgentLog("NAK received. Body size: %d", reply.BodyLength());
        const QList<QByteArray> fields = SplitAgentFields(reply.Body());
        const QByteArray code = fields.value(0).left(259);
        if (!code.isEmpty())
            m_errorCode = AgentCodeFromText(code);
        if (fields.size() > 1)
            m_freeSpace = LeadingNumber64(fields[1].left(259));
        AgentLog("Agent error code: %s", code.constData());
        AgentLog("Agent available size: %lld", static_cast<long long>(m_freeSpace));
        AgentLog("Returning NAK error. Available space on LFD: %lld", static_cast<long long>(m_freeSpace));
        return -1;
    }
    if (reply.Kind() == 'A' && reply.HasBody())
        m_freeSpace = LeadingNumber64(reply.Body());
    AgentLog("Returning success. Available space on LFD: %lld", static_cast<long long>(m_freeSpace));
    return count;
}

// Returns 1 when the display acknowledged the file, 0 on a failed connection or a cancel between
// steps, and -1 when the display refused the details. It returns -2 when the file cannot be sent,
// was not sent whole, which includes a cancel among its bytes, or got the wrong acknowledgement.
int CKivAgentClient::SendFile(const char* folder, const QString& path, int type, std::int64_t size, int fifth,
                              bool* skipped, const QString& name)
{
    *skipped = false;
    // The name is cut from the path before conversion, so it stays whole.
    const QString fileName = name.isEmpty() ? path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) : name;
    const QByteArray pathUtf8 = path.toUtf8();
    const QByteArray nameUtf8 = fileName.toUtf8();
    if (m_publishProgress.m_cancelled)
        return 0;
    // Tested before anything is sent, so the display is never left waiting for the bytes of a file
    // that was announced.
    if (HoldsSeparator(QByteArray(folder ? folder : "")) || HoldsSeparator(nameUtf8))
        return -2;
    // The display would acknowledge a file without bytes at once; it is not sent.
    if (size <= 0) {
        AgentLog("File not sent: it has no bytes (%s).", pathUtf8.constData());
        m_errorCode = AGENT_ERR_FILE;
        return -2;
    }
    if (SendFileDetails(size, type, folder, nameUtf8, fifth) <= 0 || m_publishProgress.m_cancelled)
        return 0;
    bool refusedWithCode = false;
    const int details = ReadFileDetailsResponse(&refusedWithCode);
    if (details == 0)
        return 0;
    if (details < 0) {
        *skipped = refusedWithCode;
        return -1;
    }
    // A failed file is not sent again on the same connection: the display
    // has taken its bytes as far as they went.
    const std::int64_t before = m_bytesSent;
    int result = SendFileData(pathUtf8.constData(), path, true, size);
    // The acknowledgement is read only after all bytes went out; a cancel that came during the
    // last of them skips it and gives 0.
    if (result == 1)
        result = m_publishProgress.m_cancelled ? 0 : ReadUploadAck();
    // Takes the bytes of a failed file back out of the running total, so the progress shown counts
    // files that arrived.
    if (result != 1 && m_bytesSent != before) {
        m_bytesSent = before;
        ReportProgress(true);
    }
    return result;
}

// Fields in a request are set apart by ">>>>". A '>' inside a name would shift where the display
// sees the next field begin, so such a text is refused with AGENT_ERR_FILE.
bool CKivAgentClient::HoldsSeparator(const QByteArray& text)
{
    if (!text.contains('>'))
        return false;
    AgentLog("Not sent: the name or folder holds '>' (%s).", text.constData());
    m_errorCode = AGENT_ERR_FILE;
    return true;
}

// A file a.jpg of 2048 bytes, type 2, for folder F and with a fifth value of 0 gives
// "2048>>>>2>>>>F>>>>a.jpg>>>>0". A null folder becomes an empty field and keeps its separators.
int CKivAgentClient::SendFileDetails(std::int64_t size, int type, const char* folder, const QByteArray& name, int fifth)
{
    AgentLog("Sending file details for Agent.");
    const QByteArray body = QByteArray::number(static_cast<qint64>(size)) + ">>>>" + QByteArray::number(type) + ">>>>"
        + QByteArray(folder ? folder : "") + ">>>>" + name + ">>>>" + QByteArray::number(fifth);
    return SendRequest(m_dataSocket, AGENT_CMD_FILE_DETAILS, body, "Sending success.");
}

int CKivAgentClient::ReadFileDetailsResponse(bool* refusedWithCode)
{
    *refusedWithCode = false;
    AgentReply reply;
    const int count = ReceiveReply(m_dataSocket, &reply, "Receiving file details response...",
                                   kReceiveFailed, "Receiving success...");
    if (count <= 0)
        return 0;
    if (reply.Kind() == 'A') {
        // Kept because the display must send the same text again once it has the bytes;
        // ReadUploadAck compares against it.
        m_uploadToken = reply.Body().left(519);
        AgentLog("Returning success..");
        return count;
    }
    // A refusal without any field leaves refusedWithCode false and m_errorCode unchanged, so
    // SendFile does not report the file as skipped.
    const QList<QByteArray> fields = SplitAgentFields(reply.Body());
    if (!fields.isEmpty()) {
        // A code text longer than 9 bytes is no code of the table.
        m_errorCode = fields[0].size() > 9 ? AGENT_ERR_UNKNOWN : AgentCodeFromText(fields[0]);
        *refusedWithCode = true;
        AgentLog("Agent error code: %s", fields[0].left(9).constData());
    }
    if (fields.size() > 1)
        m_uploadToken.clear();
    AgentLog("Returning NAK error...");
    return -1;
}

// Both modes show the one counter m_bytesSent, each in its own progress object. A total of 0 would
// mean a division by zero or a meaningless bar, so nothing is drawn then.
void CKivAgentClient::ReportProgress(bool publishMode)
{
    if (publishMode) {
        m_publishProgress.m_bytesSent = m_bytesSent;
        if (m_publishProgress.m_packageSize > 0)
            m_publishProgress.UpdateProgress();
        return;
    }
    m_updateProgress.m_currentBytes = m_bytesSent;
    const std::int64_t total = m_updateProgress.m_totalBytes;
    // Whole percents, rounded down by the integer division: 1536 of 4096 bytes gives 37.
    if (total > 0)
        m_updateProgress.SetProgress(static_cast<double>(m_bytesSent * 100 / total));
}

// size was announced to the display beforehand and is the most this sends: a file that has grown
// is cut there, and one that has shrunk ends with -2. Returns 1 when all bytes went out and 0 when
// the socket failed.
int CKivAgentClient::SendFileData(const char* nameForLog, const QString& path, bool publishMode, std::int64_t size)
{
    CKivReadFile file;
    const CKivReadFile::OpenResult opened = OpenSharedFile(file, path, [this] { return IsCancelled(); });
    if (opened != CKivReadFile::OpenResult::Opened) {
        // A wait for a file in use that the cancel ended leaves no code.
        if (opened == CKivReadFile::OpenResult::Failed || !IsCancelled())
            m_errorCode = AGENT_ERR_FILE;
        return -2;
    }
    AgentLog("File to send: %s", nameForLog);
    // Holds unless the last byte goes out or the socket fails, so a cancel, a short file and a
    // size of 0 all end as -2.
    int result = -2;
    std::int64_t count = 0;
    std::vector<char> buffer(kSendChunk);
    while (count < size) {
        if (IsCancelled()) {
            AgentLog("Sending canceled. Returning.");
            break;
        }
        // The last piece is smaller: a file of 600 KiB goes out as 256, 256 and 88 KiB.
        const std::int64_t read = file.Read(buffer.data(), std::min(kSendChunk, size - count));
        if (read <= 0)
            break; // the file ended before its size
        int error = 0;
        if (!m_dataSocket.s.SendAll(buffer.data(), read, m_timeoutMs, &error)) {
            m_socketError = error;
            AgentLog("Sending failed. Socket Error Code: %d", error);
            m_errorCode = AGENT_ERR_SOCKET;
            result = 0;
            break;
        }
        count += read;
        // Goes on across files and is not reset here; SendFile and UpdateFirmware see to its
        // starting value.
        m_bytesSent += read;
        ReportProgress(publishMode);
        if (count == size) {
            AgentLog("Sending success (%s).", nameForLog);
            result = 1;
        }
    }
    AgentLog("Total bytes sent on socket for this file: %lld", static_cast<long long>(count));
    return result;
}

int CKivAgentClient::ReadUploadAck()
{
    AgentReply reply;
    const int count = ReceiveReply(m_dataSocket, &reply, "Receiving upload acknowledgement...",
                                   kReceiveFailed, nullptr);
    if (count <= 0)
        return 0;
    const QByteArray body = reply.Body();
    // The test for an empty body matters when the token is empty too: the two would be equal, yet
    // nothing was acknowledged.
    if (!body.isEmpty() && body == m_uploadToken) {
        AgentLog("Returning success (%s).", m_uploadToken.constData());
        return 1;
    }
    m_errorCode = AGENT_ERR_UNKNOWN;
    AgentLog("Returning error...");
    return -2;
}

int CKivAgentClient::SendFirmwareInfoRequest()
{
    AgentLog("Sending Firmware info request.");
    return SendRequest(m_dataSocket, AGENT_CMD_FIRMWARE_INFO, {}, "Sending success.");
}

int CKivAgentClient::ReadFirmwareInfoResponse()
{
    // Cleared before reading, so a failed request leaves no values of an earlier display behind.
    ClearFirmwareInfo();
    AgentReply reply;
    const int count = ReceiveFirmwareReply(&reply);
    if (count <= 0)
        return count;
    const QByteArray body = reply.Body();
    if (body.isEmpty())
        AgentLog("Body size is 0");
    else
        AgentLog("Recv from server: %s", body.constData());
    // QByteArray::split keeps empty parts, so the position of each ';' part is fixed even when one
    // before it is blank. A part that is missing reads as empty.
    const QList<QByteArray> parts = body.split(';');
    CopyUtf8(parts.value(0), sizeof m_firmwareInfo, m_firmwareInfo);
    const QList<QByteArray> fields = SplitAgentFields(m_firmwareInfo);
    // Without the model name, number and firmware version there is nothing to check.
    if (reply.Kind() != 'A' || fields.size() < 3) {
        ClearFirmwareInfo();
        AgentLog("Returning error: incomplete firmware info.");
        m_errorCode = AGENT_ERR_SOCKET;
        return 0;
    }
    CopyUtf8(parts.value(1), sizeof m_infoField2, m_infoField2);
    const QByteArray productId = parts.value(2);
    // A display that names no product id gets this fixed one, so the update check has a value to
    // send.
    CopyUtf8(productId.isEmpty() ? QByteArray("042QMB") : productId, sizeof m_productId, m_productId);
    CopyUtf8(parts.value(3), sizeof m_infoField4, m_infoField4);
    CopyUtf8(fields.value(0), sizeof m_modelName, m_modelName);
    CopyUtf8(fields.value(1), sizeof m_modelNo, m_modelNo);
    CopyUtf8(fields.value(2), sizeof m_firmwareVersion, m_firmwareVersion);
    SplitFirmwareVersion(m_firmwareVersion);
    AgentLog("Returning success. Model Name: %s, Model No: %s, Firmware Ver: %s, Version: %s", m_modelName, m_modelNo,
             m_firmwareVersion, m_version);
    return count;
}

// Cuts at the last dash: "AB-C-1015.2" gives the extension "AB-C" and the version "1015.2".
// Without a dash the whole text becomes the extension, m_version keeps its value and the result is
// 0.
int CKivAgentClient::SplitFirmwareVersion(const char* firmwareVersion)
{
    if (!firmwareVersion || !*firmwareVersion)
        return 0;
    const QByteArray text(firmwareVersion); // may be one of our own fields
    CopyUtf8(text, sizeof m_extension, m_extension);
    const qsizetype dash = text.lastIndexOf('-');
    if (dash < 0)
        return 0;
    CopyUtf8(text.mid(dash + 1), sizeof m_version, m_version);
    CopyUtf8(text.left(dash), sizeof m_extension, m_extension);
    return 1;
}

int CKivAgentClient::SendFirmwareUpgradeRequest(const char* name, std::int64_t size)
{
    if (HoldsSeparator(QByteArray(name ? name : "")))
        return 0;
    AgentLog("Sending Firmware upgrade request.");
    const QByteArray body
        = QByteArray("FirmwareFile>>>>") + QByteArray(name ? name : "") + ">>>>" + QByteArray::number(static_cast<qint64>(size));
    return SendRequest(m_dataSocket, AGENT_CMD_FIRMWARE_UPGRADE, body, "Sending success.");
}

int CKivAgentClient::ReadFirmwareUpgradeResponse()
{
    AgentReply reply;
    return ReceiveFirmwareReply(&reply);
}

// A version check is stopped through the publish progress and an update through the update
// progress, so the caller has to say which one is running.
bool CKivAgentClient::IsUpdateCancelled(bool versionCheck) const
{
    return (versionCheck ? m_publishProgress.m_cancelled : m_updateProgress.m_cancelled) != 0;
}

// Does one of two jobs over a fresh connection. With versionCheck it asks the display and the
// update service whether a newer package exists. Without it, it sends the file DownloadSoftware
// left in m_downloadedFile, so that must have succeeded first. serviceFailed becomes 1 only when
// the service was at fault, not the display. The cancel flag is looked at again after each network
// step.
int CKivAgentClient::UpdateFirmware(int* serviceFailed, const char* ip, bool versionCheck)
{
    *serviceFailed = 0;
    m_mode = 0;
    CopyUtf8(QByteArray(ip ? ip : ""), sizeof m_ip, m_ip);
    AgentLog("UpdateFirmware called with versionchk: %d. Send connection request.", versionCheck ? 1 : 0);
    if (IsUpdateCancelled(versionCheck))
        return 0;
    if (Connect() <= 0) {
        AgentLog("Connection request failed. Returning.");
        return 0;
    }
    // Every later failure and cancel disconnects first.
    const auto fail = [this] {
        Disconnect();
        return 0;
    };
    if (IsUpdateCancelled(versionCheck))
        return fail();
    AgentLog("Read Connection response.");
    if (ReadConnectionResponse(false, nullptr, 0, nullptr, 0) <= 0) {
        Disconnect();
        AgentLog("Connection response read failed. Returning.");
        return 0;
    }
    if (IsUpdateCancelled(versionCheck))
        return fail();
    // CheckVersion disconnects by itself on each of its returns.
    if (versionCheck)
        return CheckVersion(serviceFailed);
    AgentLog("Starting software update.");
    // The bytes sent are counted on top of those downloaded: for a package of 1000 bytes the count
    // runs from 1000 to 2000 during the upload.
    if (m_fileSize)
        m_bytesSent = LeadingNumber64(m_fileSize);
    const int result = SendFirmwareFile(m_downloadedFile);
    Disconnect();
    AgentLog("Disconnection returns...");
    return result;
}

// Returns 1 when the check was carried out, also when nothing newer exists; m_updateAvailable
// tells the two apart. The result strings stay in the members after the disconnect, for the
// download that may follow.
int CKivAgentClient::CheckVersion(int* serviceFailed)
{
    AgentLog("Getting Agent firmware info.");
    if (SendFirmwareInfoRequest() <= 0 || ReadFirmwareInfoResponse() <= 0) {
        Disconnect();
        AgentLog("Agent firmware info read failed. Returning.");
        return 0;
    }
    AgentLog("Reading values from file (TEST)...");
    // Comes after the display's values are in place, since those serve as the defaults for keys
    // the file does not have.
    ReadOverrideFile();
    AgentLog("Values read from file. ProductId: %s, Extension: %s, Version: %s", m_productId, m_extension, m_version);
    if (qstricmp(m_productId, "XXXXXX") == 0) {
        AgentLog("Problem in retrieving the Model Code. Please check SET version.");
        m_errorCode = AGENT_ERR_MODEL_CODE;
        Disconnect();
        return 0;
    }
    if (IsUpdateCancelled(true)) {
        Disconnect();
        return 0;
    }
    AgentLog("Checking latest software available for download.");
    // Releases the strings of an earlier check before their pointers are handed out to be filled
    // again.
    FreeUpdateCheckResult();
    char* errorText = nullptr;
    m_updateAvailable = false;
    const bool ok = m_service.checkUpdate
        && CheckLatestSoftware(m_service, m_serverAddress, m_productId, m_extension, m_version, &m_newVersion,
                               &m_downloadUrl, &m_fileSize, &errorText, &m_updateAvailable);
    // Looked at before the result, so a check the user cancelled is not reported as a failure of
    // the service. An error text may have been set by then and is released first.
    if (IsUpdateCancelled(true)) {
        FreeServiceString(&errorText);
        Disconnect();
        return 0;
    }
    if (!ok) {
        *serviceFailed = 1;
        Disconnect();
        AgentLog("Failed to check the latest version of software. Error: %s", errorText ? errorText : "");
        FreeServiceString(&errorText);
        return 0;
    }
    if (!m_updateAvailable)
        AgentLog("No latest version available for download.");
    else
        AgentLog("Latest version check complete. NewVersion: %s, Size: %s, DownloadURL: %s", m_newVersion,
                 m_fileSize ? m_fileSize : "", m_downloadUrl);
    Disconnect();
    return 1;
}

void CKivAgentClient::ReadOverrideFile()
{
    const QString path = KivShellFolders::InstallFolder() + QStringLiteral("/DRAV_UPSW_08.ini");
    const struct {
        const char* key;
        char* field; // 50 bytes
    } values[] = {{"ProductId", m_productId}, {"Extension", m_extension}, {"Version", m_version}};
    // Each field's present value is passed along as the default, copied first because the field
    // itself is then written.
    for (const auto& value : values)
        CopyUtf8(KivGetProfileString(path, "General", value.key, QByteArray(value.field)), 50, value.field);
}

// Gives -1 for a missing text, for anything but a whole number and for 0 or less. "5000" gives
// 5000, while "5000 bytes", from which LeadingNumber64 would take 5000, gives -1.
std::int64_t CKivAgentClient::ServiceFileSize() const
{
    if (!m_fileSize)
        return -1;
    bool ok = false;
    const std::int64_t size = QByteArray(m_fileSize).trimmed().toLongLong(&ok);
    return ok && size > 0 ? size : -1;
}

// Reports two things: path stays empty when the parts cannot form a file name, and the result
// tells whether the complete package is already there. DownloadSoftware therefore tests path even
// after a false.
bool CKivAgentClient::GetDownloadPath(const QString& url, QString& path)
{
    path.clear();
    const QByteArray extension(m_extension);
    const QByteArray version(m_newVersion ? m_newVersion : "");
    const QByteArray fileName = UrlFileName(url.toUtf8());
    // The three parts come from the display and the update service and are joined into one name,
    // so each is checked before any path is built. The parts "AB", "12" and "p.zip" give
    // AB12p.zip.
    if (!IsSafePathPart(extension) || !IsSafePathPart(version) || !IsSafePathPart(fileName)) {
        AgentLog("The package's extension, version or file name cannot name a file.");
        return false;
    }
    path = GetDocumentsTempFolder() + QLatin1Char('/') + QString::fromLatin1(extension + version + fileName);
    const QFileInfo info(path);
    // An interrupted or outdated file has another size and is fetched again. An unknown size is -1
    // here, which no file matches.
    return info.isFile() && !info.isSymLink() && info.size() == ServiceFileSize();
}

// Leaves m_downloadedFile set only when it returns 1. It is emptied at the start and again after a
// failure, so UpdateFirmware cannot send a package from an earlier or failed download.
int CKivAgentClient::DownloadSoftware()
{
    const QString url = QString::fromUtf8(m_downloadUrl ? m_downloadUrl : "");
    m_downloadedFile.clear();
    if (m_updateProgress.m_cancelled)
        return 0;
    if (ServiceFileSize() < 0) {
        AgentLog("Download file size is not correct.");
        return 0;
    }
    QString path;
    const bool present = GetDownloadPath(url, path);
    if (path.isEmpty())
        return 0;
    m_downloadedFile = path;
    m_updateProgress.SetDetailText(GetLangString(4312) + path);
    if (present) {
        AgentLog("Software file already present. File Path: %s", path.toUtf8().constData());
        // Brings the progress to the full size, as a real download would have left it.
        m_updateProgress.m_currentBytes = ServiceFileSize();
        m_updateProgress.SetDownloadProgress();
        return 1;
    }
    AgentLog("Starting software file download.");
    if (m_updateProgress.m_cancelled || !DownloadSoftwareFile(url, path)) {
        AgentLog("Software download failed.");
        m_downloadedFile.clear();
        return 0;
    }
    AgentLog("Software download completed. File Path: %s", path.toUtf8().constData());
    return 1;
}

bool CKivAgentClient::DownloadSoftwareFile(const QString& url, const QString& target)
{
    KivDownloadOptions options;
    options.caFile = m_caFile;
    // DownloadSoftware has already turned away an unknown size, so the transfer gets a real one to
    // hold the byte count against.
    options.expectedSize = ServiceFileSize();
    options.connectTimeoutMs = m_timeoutMs;
    options.stallTimeoutMs = m_timeoutMs;
    // The temporary file lies in the target's own folder and so on the same file system. Its name
    // is fixed, so two downloads into that folder at once would share it.
    const QString temp = target.left(target.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("temp.msd");
    QString error;
    const KivDownloadResult result = KivDownloadFile(
        url, target, temp, options, [this](std::int64_t bytes) { return OnDownloadProgress(bytes); }, &error);
    if (result == KivDownloadResult::WrongSize)
        AgentLog("Download file size is not correct.");
    // A cancel is the user's wish and is not logged as an error, though the result is still false.
    if (result != KivDownloadResult::Done && result != KivDownloadResult::Cancelled)
        AgentLog("Download error: %s", error.toUtf8().constData());
    return result == KivDownloadResult::Done;
}

bool CKivAgentClient::OnDownloadProgress(std::int64_t bytes)
{
    m_updateProgress.m_currentBytes = bytes;
    m_updateProgress.SetDownloadProgress();
    // False ends the transfer: the libcurl progress callback takes it as a cancel.
    return !m_updateProgress.m_cancelled;
}

// Returns 1 once all bytes went out, 0 on a cancel or a failed connection, -1 when the display
// refused the upgrade, and -2 when the file could not be read to its end. The caller does the
// disconnecting.
int CKivAgentClient::SendFirmwareFile(const QString& path)
{
    AgentLog("Firmware Update file: %s", path.toUtf8().constData());
    char name[260];
    CopyUtf8(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8(), sizeof name, name);
    RemoveTestTagFromName(name);
    // Measured once and used twice: the display is told this size and SendFileData sends no more
    // than that.
    const std::int64_t size = GetFileSize64(path);
    AgentLog("Firmware file size: %lld", static_cast<long long>(size));
    if (size <= 0) {
        AgentLog("Firmware file size not valid. Returning.");
        return 0;
    }
    AgentLog("Sending firmware update request.");
    if (m_updateProgress.m_cancelled)
        return 0;
    int result = SendFirmwareUpgradeRequest(name, size);
    if (result <= 0) {
        AgentLog("Sending firmware update request failed. Returning.");
        return result;
    }
    AgentLog("Receiving firmware update response.");
    if (m_updateProgress.m_cancelled)
        return 0;
    result = ReadFirmwareUpgradeResponse();
    if (result <= 0) {
        AgentLog("Receiving failed. Returning.");
        return result;
    }
    AgentLog("Sending file..");
    // No acknowledgement is read after the bytes, unlike in SendFile, so success here means that
    // they were sent.
    result = SendFileData(path.toUtf8().constData(), path, false, size);
    AgentLog(result == 1 ? "Sending success." : "Sending failure. Returning.");
    return result;
}
