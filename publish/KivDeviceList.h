#pragma once
// The device list file: one line "name,address" per display added by hand,
// UTF-8, in the Documents temp folder. The address is the text after a
// line's last comma, so a name may hold commas; a line without a comma is
// skipped when read and dropped when rewritten. Names are written without
// CR, LF or NUL. Rewrites go through DeviceListTemp.txt, renamed over the list.
//
// Every file operation holds the list's lock, so a rewrite never replaces
// the file while another thread reads or appends to it. Any thread.
#include <functional>
#include <mutex>
#include <vector>
#include <QByteArray>
#include <QString>

class CKivAppState;

// The type rule for displays from the file or added by address: "0x01",
// or "0x03" / "0x04" while their switch is on, ignoring letter case. The
// switches are read at each call.
bool IsSupportedDeviceType(const QString& type);

class CKivDeviceList {
public:
    struct Line {
        QByteArray name;
        QByteArray ip;
    };
    // Asks a display at ip for its name and type; false (or an empty name)
    // when it does not answer.
    using IdentityQuery = std::function<bool(const QByteArray& ip, QByteArray* name, QByteArray* type)>;

    static constexpr int kMaxAddress = 19;

    // The list in folder (DeviceList.txt, DeviceListTemp.txt).
    explicit CKivDeviceList(const QString& folder);

    QString FilePath() const { return m_path; }
    std::vector<Line> ReadLines();
    void AppendDeviceToFile(const QByteArray& name, const QByteArray& ip);
    // Every line of that name and address, compared ignoring letter case.
    void RemoveDeviceFromFile(const QByteArray& name, const QByteArray& ip);
    // Merges the file into the state's map: a display that announced itself
    // keeps its entry (and a file line under another name is renamed); the
    // others are asked with query. Renamed lines move to the end of the file.
    void LoadDeviceListFile(CKivAppState& state, const IdentityQuery& query);

private:
    std::vector<Line> ReadLinesLocked() const;

    QString m_path;
    QString m_tempPath;
    std::mutex m_fileLock;
};

// Inserts the entry unless its address is known already.
void AddDeviceToMap(CKivAppState& state, const QString& name, const QString& ip, int status, const QString& type);
// Erases the first entry (in key order) with that name and address.
void RemoveDeviceFromMap(CKivAppState& state, const QString& name, const QString& ip);
