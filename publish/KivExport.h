#pragma once
// The window of the publish step ("Export Wnd", 2010). Made once, hidden, by
// the main frame. Two tabs: the displays on the network (discovery and the
// device list file) and the USB drives. It owns the discovery, the agent
// client and the add-display dialog.
//
// UI thread, except the workers: the refresh worker (restarts discovery,
// merges the device list) and the add-display worker. Both are joined before
// each start and when the window goes; they reach the window through posted
// calls or, for the add worker, the blocking RunOnUiThread.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <QWidget>
#include "KivAddDeviceDlg.h"
#include "KivAgentClient.h"
#include "KivDeviceDiscovery.h"
#include "KivDeviceList.h"
#include "KivProgressBarDlg.h"
#include "KivSoftwareUpdateDialog.h"
#include "KivSoftwareUpdateWorkers.h"
#include "controls/KivCircularProgress.h"
#include "controls/KivCustomGridControl.h"
#include "guilib/KivSkinButton.h"
#include "guilib/KivTabWnd.h"
#include "platform/KivDrives.h"
#include "platform/KivMessageTarget.h"

class CKivAppState;
class CKivLabelPainter;
class CKivMainFrame;
class CKivSchedulePublish;
class CKivSkinPainter;
class CKivWndPainter;

class CKivExport : public QWidget, public CKivMessageTarget {
public:
    enum {
        IDC_DEVICE_GRID = 2000,
        IDC_USB_GRID = 2001,
        IDC_HOME = 8005,
        IDC_BACK = 8006,
        IDC_TABS = 8007,
        IDC_PUBLISH = 8008,
        IDC_REFRESH = 8009,
        IDC_ADD_MANUALLY = 8010,
        IDC_DELETE = 8011,
        IDC_SOFTWARE_UPDATE = 8012,
    };
    enum { LIST_DEVICES = 0, LIST_USB = 1 };
    enum RowStatus { StatusConnected = 0, StatusFailed = 1, StatusCompleted = 2, StatusUnreachable = 3 };
    static constexpr int kAnnouncementWaitMs = 6000;
    static constexpr int kWideButtonText = 181; // "Software Update" this wide or wider widens the lower buttons

    CKivExport(QWidget* parent, CKivMainFrame& frame, CKivAppState& state);
    ~CKivExport() override;

    // The add-display dialog shows; the main frame does not move meanwhile.
    bool IsAddDeviceDialogVisible() const { return m_pAddDeviceDlg->isVisible(); }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Refills the list of the selected tab; on the network tab a refresh of
    // the discovery and the device list (under the spinner when shown).
    void RefreshDevices(bool reportEmpty);
    // The display grid from the map, in address order; returns the entries.
    int RefreshDeviceGrid();
    int RefreshUsbList();
    // The first removable drive after a 2000 ms pause under the busy
    // indicator, which the caller closes (WM_CLOSE); empty when none.
    // Worker threads only.
    QString FindRemovableDrive();
    void AddDeviceRow(int list, const QString& name, const QString& address, int status);
    void SetRowStatus(int list, int row, int status);
    // Mode 0 a publish, 1 a version check of deviceName.
    void PrepareProgressDialog(int mode, const QString& deviceName);

    // What tests and the program set up before the next refresh.
    CKivDeviceDiscovery& Discovery() { return m_discovery; }
    CKivAgentClient& AgentClient() { return m_agent; }
    CKivDeviceList& DeviceList() { return m_deviceList; }
    void SetDrives(const CKivDrives& drives) { m_drives = drives; }
    // The schedule to the display at ip: 1 published, else failed.
    int ExportToDevice(const QString& name, const QString& ip);
    // Waits for the refresh, add and publish workers to end.
    void JoinWorkers();

    CCustomGridControl& DeviceGrid() { return m_deviceGrid; }
    CCustomGridControl& UsbGrid() { return m_usbGrid; }
    CKivTabWnd& Tabs() { return m_tabs; }
    CKivAddDeviceDlg& AddDeviceDlg() { return *m_pAddDeviceDlg; }
    CKivCircularProgress& Busy() { return m_busy; }
    CKivProgressBarDlg& PublishProgressDialog() { return *m_pProgressDlg; }
    CKivSoftwareUpdateDialog& UpdateDialog() { return *m_pUpdateDlg; }
    bool IsPublished() const { return m_bPublished; }
    bool IsRefreshing() const { return m_refreshing; }
    // The publish worker runs (its boxes may still come after the dialog ended).
    bool IsPublishing() const { return m_publishing; }
    int GetSelectedTab() const { return m_selectedTab; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateButtons();
    void CreateGrid(CCustomGridControl& grid, UINT id, int captionId, int emptyId);
    void InitTabs();
    void OnSize();
    void OnHome();
    void OnBack();
    void OnTabChanged();
    void OnAddManually();
    void OnDeleteDevice();
    void OnAddDeviceRequest(WPARAM wParam);
    void OnPublish();
    void OnSoftwareUpdate();
    // The job of the update workers for the display of m_updateRow.
    void PrepareUpdateJob(const QString& name);
    // The package onto the first removable drive, found under the spinner.
    bool CopySoftwareToUsb(const QString& source);
    void RunUpdateWorker(int (*worker)(KivSoftwareUpdateJob&), CKivLayeredPanel& dialog);
    void PublishToDisplays();
    void PublishToUsb();
    // One row of the display grid, as the publish worker reads it.
    struct TickedRow {
        int row;
        QString name;
        QString ip;
    };
    void PublishThreadProc(std::vector<TickedRow> rows);
    void SetRowStatusFromWorker(int row, int status);
    void OnOperationResult(WPARAM code, LPARAM row);
    void OnEnableButtons(bool publish, bool softwareUpdate);
    void OnGridItemChanged(UINT id);
    void EnableDeviceButtons(bool enable);
    void ShowBox(int textId, int type = 0, QWidget* parent = nullptr);
    int AskBox(int textId, bool tall = false);
    void PaintHelpColumn(QPainter& p);

    void StartRefresh(bool waitForAnnouncements);
    void DiscoveryRefreshThreadProc();
    void OnRefreshDone();
    // Waits ms (scaled like every fixed wait); false when the window is going.
    bool WaitUnlessClosing(int ms);
    bool QueryIdentity(const QByteArray& ip, QByteArray* name, QByteArray* type);
    void AddDeviceThreadProc();
    void CloseAddBusy();

    CKivMainFrame& m_frame;
    CKivAppState& m_state;
    std::atomic<bool> m_refreshing{false};
    CKivDeviceDiscovery m_discovery;
    CKivDeviceList m_deviceList;
    CKivDrives m_drives;
    std::unique_ptr<CKivLabelPainter> m_pLabelPainter;
    std::unique_ptr<CKivWndPainter> m_pHeaderPainter;
    std::unique_ptr<CKivWndPainter> m_pFooterPainter;
    CKivSkinButton m_btnHome, m_btnBack, m_btnPublish, m_btnRefresh, m_btnAddManually, m_btnSoftwareUpdate,
        m_btnDelete;
    CKivTabWnd m_tabs;
    CCustomGridControl m_deviceGrid{true, false};
    CCustomGridControl m_usbGrid{false, true};
    std::atomic<int> m_selectedTab{0};
    CKivCircularProgress m_busy;
    CKivTargetHandle m_busyHandle{&m_busy};
    std::atomic<bool> m_busyWaits{false}; // the spinner runs for the refresh under way
    CKivAgentClient m_agent;
    std::unique_ptr<CKivProgressBarDlg> m_pProgressDlg;
    std::atomic<int> m_tickedCount{0};
    std::atomic<int> m_bPublished{0};
    std::unique_ptr<CKivSkinPainter> m_pNetworkPicture;
    std::unique_ptr<CKivSkinPainter> m_pUsbPicture;
    std::unique_ptr<CKivSkinPainter> m_pPageIcon;
    std::unique_ptr<CKivAddDeviceDlg> m_pAddDeviceDlg;
    QString m_pendingIp; // written before the add worker starts, read by it only
    std::atomic<bool> m_waitForAnnouncements{false};

    // The refresh worker: one at a time; a refresh asked for while one runs
    // makes it run once more (m_refreshLock guards the two flags).
    std::mutex m_refreshLock;
    bool m_refreshAgain = false;
    std::thread m_refreshThread;
    std::thread m_addThread;
    std::thread m_publishThread;
    std::atomic<bool> m_publishing{false};
    std::unique_ptr<CKivSoftwareUpdateDialog> m_pUpdateDlg;
    std::thread m_updateThread;
    KivSoftwareUpdateJob m_updateJob; // read by the update worker while it runs
    int m_updateRow = -1;
    std::atomic<int> m_updateAccepted{0};
    CKivTargetHandle m_selfHandle{this}; // the workers' way back to this window
    CKivSchedulePublish* m_pSchedule = nullptr; // set before the publish worker starts
    std::mutex m_agentLock; // one identity query at a time
    std::mutex m_closingLock;
    std::condition_variable m_closingWake;
    bool m_closing = false;
};
