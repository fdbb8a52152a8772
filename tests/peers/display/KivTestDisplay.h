#pragma once
// A display for tests: the display side of the agent protocol on a loopback address.
// It answers the control port (status, keep-alive, cancel) and the data port
// (connect, upload count, file details and bytes with their acknowledgement,
// disconnect, firmware info and upgrade), stores the files it receives below
// its root folder, and can be told to refuse, to answer slowly or split, or
// to drop the connection in the middle of a file or stop reading it. It keeps its own frame
// code, independent of the client's.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <QByteArray>
#include <QMap>
#include <QString>
#include "platform/KivSocket.h"

class CKivTestDisplay {
public:
    // Where the NUL behind a reply body goes.
    enum class NulForm { None, Uncounted, Counted };

    struct Behaviour {
        QByteArray name = "Test Display";
        QByteArray type = "0x01";
        QByteArray statusBody = "false"; // "TRUE": in use; empty: no body
        char connectKind = 'A';
        QByteArray connectBody; // empty: name>>>>type
        char countKind = 'A';
        QByteArray countBody = "107374182400"; // free space
        std::int64_t countLength = -1; // length field of the count reply; -1: the body's size
        QMap<QByteArray, QByteArray> refusedFiles; // file name -> refusal body
        QByteArray ackOverride; // acknowledge with this text instead of the token
        char firmwareInfoKind = 'A';
        QByteArray firmwareInfoBody = "TestModel>>>>TM-100>>>>T-TEST-1200.5;f2;PRODID;f4";
        char upgradeKind = 'A';
        QByteArray upgradeBody;
        int replyDelayMs = 0; // answer slowly
        bool splitReplies = false; // send each reply in two parts, 20 ms apart
        bool bytePerSend = false; // send each byte of a reply alone, NUL included, 1 ms apart
        NulForm nulForm = NulForm::Uncounted;
        std::int64_t dropAfterBytes = -1; // close the data connection after this many bytes of a file
        bool closeOnDisconnect = false; // close without a reply
        bool storeFiles = true; // false: read the bytes and drop them
        bool stopReadingFiles = false; // take a file's details, then read none of its bytes
        std::function<void(std::int64_t)> byteObserver; // bytes of the current file so far
    };

    struct FileRecord {
        QByteArray folder;
        QByteArray name;
        int type = 0;
        std::int64_t size = 0;
        int fifth = 0;
        std::int64_t received = 0;
        bool complete = false;
        bool firmware = false;
    };

    struct Frame {
        bool control = false;
        int command = 0;
        QByteArray body;
        int size = 0; // bytes on the wire
    };

    explicit CKivTestDisplay(const QString& root);
    ~CKivTestDisplay();
    CKivTestDisplay(const CKivTestDisplay&) = delete;
    CKivTestDisplay& operator=(const CKivTestDisplay&) = delete;

    // Listens on address (a loopback address in tests); port 0 picks a free port.
    bool Start(int dataPort = 0, int controlPort = 0, const char* address = "127.0.0.1");
    void Stop();
    int DataPort() const { return m_dataPort; }
    int ControlPort() const { return m_controlPort; }
    QString Root() const { return m_root; }

    void Change(const std::function<void(Behaviour&)>& change);
    // While held, keep-alive replies wait.
    void HoldKeepAlives(bool hold);

    std::vector<FileRecord> Files() const;
    std::vector<Frame> Frames() const;
    // Keep-alives received on each control connection, in connection order.
    std::vector<int> KeepAliveCounts() const;

    // One announcement datagram to 235.5.5.5:port on the loopback interface,
    // sent from the address given.
    static bool Announce(const QByteArray& name, const QByteArray& type, const QByteArray& value, int port = 58581,
                         const char* from = "127.0.0.1");
    // A datagram as it is, to the group from the address given.
    static bool SendToGroup(const QByteArray& datagram, int port, const char* from = "127.0.0.1");

private:
    struct Connection {
        CKivSocket socket;
        std::mutex lock; // guards closing against Stop's shutdown
        std::thread thread;
        int index = 0; // control connections: position in the keep-alive counts
    };

    void Listen(CKivSocket* listener, bool control);
    void Serve(Connection* connection, bool control);
    void ServeFrames(Connection* connection, bool control);
    bool ServeData(Connection* connection, int command, const QByteArray& body);
    bool ServeControl(Connection* connection, int command, const QByteArray& body);
    bool ReceiveFile(Connection* connection, size_t record, const QString& target);
    // lengthField: the length to send; -1 for the body's size.
    bool Reply(Connection* connection, int command, char kind, const QByteArray& body, std::int64_t lengthField = -1);
    Behaviour Current() const;
    void Record(const Frame& frame);
    size_t AddFile(const FileRecord& file);
    void UpdateFile(size_t record, std::int64_t received, bool complete);

    QString m_root;
    int m_dataPort = 0;
    int m_controlPort = 0;
    CKivSocket m_dataListener;
    CKivSocket m_controlListener;
    std::thread m_dataThread;
    std::thread m_controlThread;
    bool m_stopping = false;

    mutable std::mutex m_lock;
    Behaviour m_behaviour;
    std::vector<FileRecord> m_files;
    std::vector<Frame> m_frames;
    std::vector<int> m_keepAlives;
    int m_nextToken = 1;
    bool m_holdKeepAlives = false;
    std::condition_variable m_gate; // held keep-alives and stopped readers wait here
    std::list<std::unique_ptr<Connection>> m_connections;
};
