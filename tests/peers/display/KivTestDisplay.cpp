/*
 * Plays a display for tests: it accepts connections on a data port and a control port, answers
 * framed commands and takes in uploaded files. Start opens both listeners with an accept thread
 * each, and an accepted connection gets a thread of its own that reads a frame, records it and
 * replies as the current Behaviour says. After an accepted file request the data connection
 * carries raw file bytes until the announced size is reached, then frames again. m_lock guards the
 * behaviour, the records and the counts, while m_gate wakes threads held back on purpose. Stop
 * ends the accept threads first and the connections after them. Announcements go out separately,
 * as multicast datagrams.
 */
#include "KivTestDisplay.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kConnect = 0x1004;
constexpr int kStatus = 0x1005;
constexpr int kDisconnect = 0x1008;
constexpr int kKeepAlive = 0x100C;
constexpr int kFileDetails = 0x2001;
constexpr int kUploadCount = 0x2004;
constexpr int kCancel = 0x2014;
constexpr int kFirmwareInfo = 0x4004;
constexpr int kFirmwareUpgrade = 0x4008;
// A longer announced body ends the connection. With its closing NUL a body takes at most 1024
// bytes.
constexpr std::uint32_t kMaxBody = 1023;

// One receive may bring only part of the data, so it loops until size bytes are in. A closed
// connection and an error both give false, and the buffer may then be partly filled.
bool ReceiveExact(const CKivSocket& socket, char* buffer, std::int64_t size)
{
    while (size > 0) {
        int error = 0;
        const std::int64_t count = socket.Receive(buffer, size, -1, &error);
        if (count <= 0)
            return false;
        buffer += count;
        size -= count;
    }
    return true;
}

std::uint32_t BigEndian32(const char* bytes)
{
    std::uint32_t value = 0;
    // Without the cast a byte of 0x80 or more would be sign-extended where char is signed. The
    // bytes 00 00 01 80 give 256 + 128 = 384.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// A folder below the root: relative, with no empty, "." or ".." part.
bool IsSafeFolder(const QByteArray& folder)
{
    if (folder.isEmpty() || folder.startsWith('/') || folder.contains('\\') || folder.contains('\0'))
        return false;
    // A doubled or trailing slash yields an empty part, so "a//b" and "a/" are refused as well.
    for (const QByteArray& part : folder.split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

// A body's fields, each ended by ">>>>" or by the end of the body.
QList<QByteArray> SplitFields(const QByteArray& body)
{
    QList<QByteArray> fields;
    qsizetype from = 0;
    for (;;) {
        // "a>>>>b" gives two fields, "a>>>>" gives "a" and an empty one, and an empty body gives
        // one empty field. Callers that check the number of fields rely on this.
        const qsizetype at = body.indexOf(">>>>", from);
        fields.append(body.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            return fields;
        from = at + 4;
    }
}

// Accepts a single path part only, since the name is appended to a folder to form the target path.
bool IsSafeName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
        && !name.contains('\0');
}

} // namespace

CKivTestDisplay::CKivTestDisplay(const QString& root) : m_root(root) {}

CKivTestDisplay::~CKivTestDisplay()
{
    Stop();
}

// Opens both listeners or neither: if one fails, both are closed and no thread is started.
bool CKivTestDisplay::Start(int dataPort, int controlPort, const char* address)
{
    int error = 0;
    m_dataListener = CKivSocket::Listen(address, dataPort, 16, &error);
    m_controlListener = CKivSocket::Listen(address, controlPort, 16, &error);
    if (!m_dataListener.IsOpen() || !m_controlListener.IsOpen()) {
        m_dataListener.Close();
        m_controlListener.Close();
        return false;
    }
    // Read back from the sockets, because the system picks the number when port 0 is asked for.
    m_dataPort = m_dataListener.LocalPort();
    m_controlPort = m_controlListener.LocalPort();
    // Cleared before the threads exist, otherwise Listen would return at its first connection when
    // the display is started again after a Stop.
    m_stopping = false;
    m_dataThread = std::thread(&CKivTestDisplay::Listen, this, &m_dataListener, false);
    m_controlThread = std::thread(&CKivTestDisplay::Listen, this, &m_controlListener, true);
    return true;
}

// The order matters: release waiting threads, wake and join the accept threads, then shut down and
// join the connections. The destructor calls it too; after an earlier Stop it finds no thread to
// join and an empty list.
void CKivTestDisplay::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
        // A thread holding back a keep-alive answer would otherwise wait for ever, and the join
        // below with it.
        m_holdKeepAlives = false;
    }
    m_gate.notify_all();
    // Shutdown wakes the blocked Accept while the thread still uses the socket; Close waits until
    // that thread has been joined.
    m_dataListener.Shutdown();
    m_controlListener.Shutdown();
    if (m_dataThread.joinable())
        m_dataThread.join();
    if (m_controlThread.joinable())
        m_controlThread.join();
    m_dataListener.Close();
    m_controlListener.Close();
    // The listeners are gone, so the list no longer grows.
    for (const auto& connection : m_connections) {
        // Serve closes the socket under the same lock, so Shutdown and Close cannot overlap.
        std::lock_guard lock(connection->lock);
        connection->socket.Shutdown();
    }
    // Joins only after all sockets are shut down, and without the connection lock, which Serve
    // needs in order to finish.
    for (const auto& connection : m_connections) {
        if (connection->thread.joinable())
            connection->thread.join();
    }
    m_connections.clear();
}

// The callback runs while m_lock is held, so it must not call methods here that take that lock.
void CKivTestDisplay::Change(const std::function<void(Behaviour&)>& change)
{
    std::lock_guard lock(m_lock);
    change(m_behaviour);
}

// While held, keep-alives are counted but not answered. Releasing them wakes the waiting
// connections, which then send their replies.
void CKivTestDisplay::HoldKeepAlives(bool hold)
{
    {
        std::lock_guard lock(m_lock);
        m_holdKeepAlives = hold;
    }
    m_gate.notify_all();
}

std::vector<CKivTestDisplay::FileRecord> CKivTestDisplay::Files() const
{
    std::lock_guard lock(m_lock);
    return m_files;
}

std::vector<CKivTestDisplay::Frame> CKivTestDisplay::Frames() const
{
    std::lock_guard lock(m_lock);
    return m_frames;
}

// One count per control connection, in the order they were accepted.
std::vector<int> CKivTestDisplay::KeepAliveCounts() const
{
    std::lock_guard lock(m_lock);
    return m_keepAlives;
}

// Hands out a copy. ServeData, ReceiveFile and Reply each take their own, so a Change made during
// a request can still affect its later steps.
CKivTestDisplay::Behaviour CKivTestDisplay::Current() const
{
    std::lock_guard lock(m_lock);
    return m_behaviour;
}

void CKivTestDisplay::Record(const Frame& frame)
{
    std::lock_guard lock(m_lock);
    m_frames.push_back(frame);
}

// Returns the index for UpdateFile. It stays valid because records are only appended.
size_t CKivTestDisplay::AddFile(const FileRecord& file)
{
    std::lock_guard lock(m_lock);
    m_files.push_back(file);
    return m_files.size() - 1;
}

void CKivTestDisplay::UpdateFile(size_t record, std::int64_t received, bool complete)
{
    std::lock_guard lock(m_lock);
    m_files[record].received = received;
    m_files[record].complete = complete;
}

void CKivTestDisplay::Listen(CKivSocket* listener, bool control)
{
    for (;;) {
        int error = 0;
        CKivSocket socket = listener->Accept(&error);
        // Held until the thread is stored. A connection accepted while Stop is beginning is thus
        // either dropped by the m_stopping check or complete in the list when Stop walks it.
        std::lock_guard lock(m_lock);
        if (!socket.IsOpen() || m_stopping)
            return;
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        if (control) {
            // The size before the push is the new index: the first control connection gets 0. Data
            // connections get no index and no count.
            connection->index = static_cast<int>(m_keepAlives.size());
            m_keepAlives.push_back(0);
        }
        // The unique_ptr is moved into the list on the next line. The object itself stays where it
        // is when the list grows, so the thread can keep this pointer.
        Connection* served = connection.get();
        m_connections.push_back(std::move(connection));
        served->thread = std::thread(&CKivTestDisplay::Serve, this, served, control);
    }
}

void CKivTestDisplay::Serve(Connection* connection, bool control)
{
    ServeFrames(connection, control);
    // Pairs with the lock in Stop. The Connection stays in the list after its socket is closed, so
    // that Stop can join the thread.
    std::lock_guard lock(connection->lock);
    connection->socket.Close();
}

void CKivTestDisplay::ServeFrames(Connection* connection, bool control)
{
    for (;;) {
        char header[10];
        if (!ReceiveExact(connection->socket, header, sizeof header))
            return;
        Frame frame;
        frame.control = control;
        // Bytes 1 and 2, high byte first: 0x10 0x05 is kStatus. The length follows in bytes 5 to
        // 8; bytes 4 and 9 are not looked at.
        frame.command = (static_cast<unsigned char>(header[1]) << 8) | static_cast<unsigned char>(header[2]);
        const std::uint32_t length = BigEndian32(header + 5);
        if (static_cast<unsigned char>(header[0]) != 0xAD || static_cast<unsigned char>(header[3]) != 0xAF
            || length > kMaxBody)
            return; // not a frame: the stream cannot be followed
        frame.size = sizeof header;
        if (length > 0) {
            // The length leaves out the closing NUL: for 4, five bytes are read and the frame
            // counts 10 + 5 = 15. A length of 0 means no NUL either.
            QByteArray body(length + 1, '\0');
            if (!ReceiveExact(connection->socket, body.data(), body.size()) || body.back() != '\0')
                return;
            body.chop(1);
            frame.body = body;
            frame.size += body.size() + 1;
        }
        // Recorded before the reply, so a test that has its answer will find the frame in
        // Frames(), even if the command was refused.
        Record(frame);
        const bool goOn = control ? ServeControl(connection, frame.command, frame.body)
                                  : ServeData(connection, frame.command, frame.body);
        if (!goOn)
            return;
    }
}

bool CKivTestDisplay::ServeControl(Connection* connection, int command, const QByteArray& body)
{
    Q_UNUSED(body);
    if (command == kStatus)
        return Reply(connection, command, 'A', Current().statusBody);
    if (command == kKeepAlive) {
        std::unique_lock lock(m_lock);
        // Counted before the wait, so a test can see that a held keep-alive has arrived. The wait
        // gives up m_lock while it sleeps.
        ++m_keepAlives[connection->index];
        m_gate.wait(lock, [this] { return !m_holdKeepAlives; });
        // Reply takes m_lock itself through Current, so it must be free by then.
        lock.unlock();
        return Reply(connection, command, 'A', {});
    }
    return Reply(connection, command, command == kCancel ? 'A' : 'N', {});
}

bool CKivTestDisplay::ServeData(Connection* connection, int command, const QByteArray& body)
{
    const Behaviour behaviour = Current();
    switch (command) {
    case kConnect:
        // An accepted connect with no body set is answered with name and type; a refusal sends its
        // body as it is, even when empty.
        return Reply(connection, command, behaviour.connectKind,
                     behaviour.connectBody.isEmpty() && behaviour.connectKind == 'A'
                         ? behaviour.name + ">>>>" + behaviour.type
                         : behaviour.connectBody);
    case kUploadCount:
        // countLength goes into the length field; a negative value means the true size.
        return Reply(connection, command, behaviour.countKind, behaviour.countBody, behaviour.countLength);
    case kFileDetails: {
        const QList<QByteArray> values = SplitFields(body);
        if (values.size() != 5)
            return Reply(connection, command, 'N', "0x6007");
        FileRecord file;
        // Text that is not a number becomes 0, which counts as an empty file.
        file.size = values[0].toLongLong();
        file.type = values[1].toInt();
        file.folder = values[2];
        file.name = values[3];
        file.fifth = values[4].toInt();
        // Checked ahead of the folder and name rules, so a test's chosen refusal wins over the
        // general one.
        if (behaviour.refusedFiles.contains(file.name))
            return Reply(connection, command, 'N', behaviour.refusedFiles.value(file.name));
        if (!IsSafeFolder(file.folder) || !IsSafeName(file.name) || file.size < 0)
            return Reply(connection, command, 'N', "0x6007");
        QByteArray token;
        {
            // The counter is shared by the data connections, so no two uploads get the same token.
            std::lock_guard lock(m_lock);
            token = "upload-" + QByteArray::number(m_nextToken++);
        }
        const size_t record = AddFile(file);
        // The first reply tells the sender to go on. The file's bytes follow on this connection
        // without a frame, and a second reply with the same command confirms them.
        if (!Reply(connection, command, 'A', token))
            return false;
        const QString folder = m_root + QLatin1Char('/') + QString::fromUtf8(file.folder);
        if (!ReceiveFile(connection, record, folder + QLatin1Char('/') + QString::fromUtf8(file.name)))
            return false;
        return Reply(connection, kFileDetails, 'A', behaviour.ackOverride.isEmpty() ? token : behaviour.ackOverride);
    }
    case kDisconnect:
        if (behaviour.closeOnDisconnect)
            return false;
        return Reply(connection, command, 'A', {});
    case kFirmwareInfo:
        return Reply(connection, command, behaviour.firmwareInfoKind, behaviour.firmwareInfoBody);
    case kFirmwareUpgrade: {
        const QList<QByteArray> values = SplitFields(body);
        FileRecord file;
        file.firmware = true;
        file.folder = "Firmware";
        file.name = values.value(1);
        // Expects exactly three fields, as in "FirmwareFile>>>>a.bin>>>>100". Any other number
        // sets the size to -1, which the next check refuses; value() gives an empty field where
        // one is absent.
        file.size = values.size() == 3 ? values[2].toLongLong() : -1;
        if (values.value(0) != "FirmwareFile" || !IsSafeName(file.name) || file.size < 0)
            return Reply(connection, command, 'N', "24583");
        if (!Reply(connection, command, behaviour.upgradeKind, behaviour.upgradeBody))
            return false;
        // After a refusal no file bytes follow, so the connection goes on with the next frame.
        if (behaviour.upgradeKind == 'N')
            return true;
        // Added after the reply, unlike for kFileDetails, so the sender may have its answer before
        // the record shows up. No second reply follows the file.
        const size_t record = AddFile(file);
        return ReceiveFile(connection, record, m_root + QStringLiteral("/Firmware/") + QString::fromUtf8(file.name));
    }
    default:
        return Reply(connection, command, 'N', {});
    }
}

bool CKivTestDisplay::ReceiveFile(Connection* connection, size_t record, const QString& target)
{
    const Behaviour behaviour = Current();
    if (behaviour.stopReadingFiles) {
        std::unique_lock lock(m_lock);
        // Reads nothing until Stop, so the sender stalls once the socket buffers are full. A
        // wake-up from HoldKeepAlives does not end this wait.
        m_gate.wait(lock, [this] { return m_stopping; });
        return false;
    }
    const std::int64_t size = Files()[record].size;
    // The data goes to a ".part" file first, so the final name appears only once the file is
    // whole.
    QFile part(target + QStringLiteral(".part"));
    if (behaviour.storeFiles) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    }
    std::vector<char> buffer(256 * 1024);
    std::int64_t received = 0;
    while (received < size) {
        // Never asks for more than the file has left, as the next frame may follow directly. For
        // 300000 bytes the limits are 262144 and then, if that came in full, 37856. Size 0 skips
        // the loop and completes at once.
        std::int64_t want = std::min<std::int64_t>(buffer.size(), size - received);
        // With dropAfterBytes 1000 the loop takes 1000 bytes, then want becomes 0 and the
        // connection ends. A file no larger than that arrives whole; a negative value turns this
        // off.
        if (behaviour.dropAfterBytes >= 0)
            want = std::min(want, behaviour.dropAfterBytes - received);
        if (want <= 0) {
            // Drop in the middle of the file: closing with unread bytes resets the connection.
            part.remove();
            return false;
        }
        int error = 0;
        const std::int64_t count = connection->socket.Receive(buffer.data(), want, -1, &error);
        if (count <= 0) {
            part.remove();
            return false;
        }
        if (behaviour.storeFiles && part.write(buffer.data(), count) != count)
            return false;
        received += count;
        UpdateFile(record, received, false);
        // Runs on the connection's thread without m_lock, so the observer may call Files() and
        // will find the new count there.
        if (behaviour.byteObserver)
            behaviour.byteObserver(received);
    }
    if (behaviour.storeFiles) {
        part.close();
        // QFile's rename does not replace an existing file, so an older upload has to go first.
        QFile::remove(target);
        if (!part.rename(target))
            return false;
    }
    // Marked complete only after the rename, so a test that sees the mark can open the stored
    // file.
    UpdateFile(record, received, true);
    return true;
}

bool CKivTestDisplay::Reply(Connection* connection, int command, char kind, const QByteArray& body,
                            std::int64_t lengthField)
{
    const Behaviour behaviour = Current();
    QByteArray payload = body;
    // A given lengthField is sent as it stands, even if it does not match the body; a negative one
    // means the body's size.
    std::uint32_t length = static_cast<std::uint32_t>(lengthField < 0 ? body.size() : lengthField);
    // For the six bytes of "0x6007", None sends length 6 and no NUL, Counted sends 7 with the NUL,
    // and the remaining form sends 6 with the NUL. An empty body never gets one.
    if (!body.isEmpty() && behaviour.nulForm != NulForm::None) {
        payload.append('\0');
        if (behaviour.nulForm == NulForm::Counted && lengthField < 0)
            ++length;
    }
    QByteArray frame;
    // A reply's header has 12 bytes against the request's 10: the length starts at byte 6, then
    // come the kind and a zero.
    frame.append(char(0xAD)).append(char((command >> 8) & 0xFF)).append(char(command & 0xFF)).append(char(0xAF));
    frame.append('\0').append('\0');
    // High byte first: 300 goes out as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(char((length >> shift) & 0xFF));
    frame.append(kind).append('\0').append(payload);

    if (behaviour.replyDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(behaviour.replyDelayMs));
    int error = 0;
    // Sends single bytes with pauses, so the client has to assemble the reply from many reads. It
    // takes precedence over splitReplies.
    if (behaviour.bytePerSend) {
        for (const char byte : frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!connection->socket.SendAll(&byte, 1, -1, &error))
                return false;
        }
        return true;
    }
    if (behaviour.splitReplies) {
        // Cuts inside the length field, which takes bytes 6 to 9: only its first byte is in the
        // first part.
        constexpr int kFirstPart = 7;
        if (!connection->socket.SendAll(frame.constData(), kFirstPart, -1, &error))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return connection->socket.SendAll(frame.constData() + kFirstPart, frame.size() - kFirstPart, -1, &error);
    }
    return connection->socket.SendAll(frame.constData(), frame.size(), -1, &error);
}

bool CKivTestDisplay::Announce(const QByteArray& name, const QByteArray& type, const QByteArray& value, int port,
                               const char* from)
{
    // Twelve header bytes, zero apart from the three set below. Unlike in Reply no length is
    // filled in; the value simply runs to the datagram's end.
    QByteArray datagram(12, '\0');
    datagram[0] = char(0xAD);
    datagram[2] = char(0x10);
    datagram[3] = char(0x01);
    datagram += name + ">>>>" + type + ">>>>" + value;
    return SendToGroup(datagram, port, from);
}

// Sends one datagram to the group, with from as the sender's address. That must be an address of
// this machine, otherwise bind fails and the result is false.
bool CKivTestDisplay::SendToGroup(const QByteArray& datagram, int port, const char* from)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    in_addr loopback{};
    inet_pton(AF_INET, "127.0.0.1", &loopback);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    const unsigned char loop = 1;
    const unsigned char ttl = 1;
    // Sends through the loopback interface, so the datagram stays on this machine; the loop option
    // lets receivers on the same host get it.
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "235.5.5.5", &group.sin_addr);
    // The source port is left at 0, so the system picks one and several senders do not collide.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        ::close(fd);
        return false;
    }
    const ssize_t sent = ::sendto(fd, datagram.constData(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&group),
                                  sizeof group);
    ::close(fd);
    return sent == datagram.size();
}
