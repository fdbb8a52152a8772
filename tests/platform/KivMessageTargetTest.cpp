#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include "platform/KivMessageTarget.h"

namespace {

class Receiver : public QObject, public CKivMessageTarget {
public:
    std::atomic<int> calls{0};
    std::atomic<bool> ranOnOwnThread{false};
    UINT lastMsg = 0;
    WPARAM lastW = 0;
    LPARAM lastL = 0;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        ranOnOwnThread = QThread::currentThread() == thread();
        lastMsg = msg;
        lastW = wParam;
        lastL = lParam;
        ++calls;
        return static_cast<LRESULT>(wParam) * 2 + lParam;
    }
};

// Runs the UI event loop until done is set (or a generous limit passes).
void SpinUntil(const std::atomic<bool>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(MessageTarget, SendFromWorkerRunsOnUiThreadAndReturnsResult)
{
    Receiver receiver;
    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::thread worker([&] {
        result = SendMessage(&receiver, WM_KIV_OPERATION_RESULT, 20, 3);
        done = true;
    });
    SpinUntil(done);
    worker.join();
    EXPECT_EQ(result, 43);
    EXPECT_TRUE(receiver.ranOnOwnThread);
    EXPECT_EQ(receiver.lastMsg, WM_KIV_OPERATION_RESULT);
}

TEST(MessageTarget, SendOnOwnThreadRunsAtOnce)
{
    Receiver receiver;
    EXPECT_EQ(SendMessage(&receiver, WM_USER + 1, 1, 1), 3);
    EXPECT_EQ(receiver.calls, 1);
}

TEST(MessageTarget, PostIsQueuedAndKeepsParameters)
{
    Receiver receiver;
    std::thread worker([&] { EXPECT_TRUE(PostMessage(&receiver, WM_KIV_EXPORT_REFRESH, 7, -5)); });
    worker.join();
    EXPECT_EQ(receiver.calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.lastW, 7u);
    EXPECT_EQ(receiver.lastL, -5);
}

TEST(MessageTarget, PostToTargetGoneBeforeDeliveryIsDropped)
{
    auto* receiver = new Receiver;
    EXPECT_TRUE(PostMessage(receiver, WM_CLOSE, 1, 0));
    delete receiver;
    QCoreApplication::processEvents(); // must not reach the deleted object
    SUCCEED();
}

TEST(MessageTarget, NullOrPlainObjectTargets)
{
    QObject plain;
    EXPECT_FALSE(PostMessage(nullptr, WM_CLOSE));
    EXPECT_FALSE(PostMessage(&plain, WM_CLOSE));
    EXPECT_EQ(SendMessage(nullptr, WM_CLOSE, 1, 1), 0);
    EXPECT_EQ(SendMessage(&plain, WM_CLOSE, 1, 1), 0);
}

TEST(MessageTarget, RunOnUiThreadFromWorkerBlocksUntilDone)
{
    std::atomic<bool> done{false};
    bool onUi = false;
    std::thread worker([&] {
        RunOnUiThread([&] { onUi = QThread::currentThread() == QCoreApplication::instance()->thread(); });
        done = true;
    });
    SpinUntil(done);
    worker.join();
    EXPECT_TRUE(onUi);
}

TEST(TargetHandle, PostsAndSendsWhileTheTargetLives)
{
    Receiver receiver;
    const CKivTargetHandle handle(&receiver);
    std::atomic<bool> done{false};
    LRESULT sent = 0;
    std::thread worker([&] {
        EXPECT_TRUE(handle.Post(WM_KIV_ENABLE_BUTTONS, 1, 1));
        sent = handle.Send(WM_KIV_OPERATION_RESULT, 20, 3);
        done = true;
    });
    SpinUntil(done);
    worker.join();
    EXPECT_EQ(sent, 43);
    EXPECT_EQ(receiver.calls, 2);
    EXPECT_TRUE(handle.IsAlive());
    EXPECT_EQ(handle.Send(WM_USER, 1, 0), 2); // on the target's thread: at once
}

TEST(TargetHandle, NoTargetOrAPlainObject)
{
    QObject plain;
    for (const CKivTargetHandle& handle : {CKivTargetHandle(), CKivTargetHandle(nullptr), CKivTargetHandle(&plain)}) {
        EXPECT_FALSE(handle.IsAlive());
        EXPECT_FALSE(handle.Post(WM_CLOSE));
        EXPECT_EQ(handle.Send(WM_CLOSE, 1, 1), 0);
    }
}

TEST(TargetHandle, WorkerPostingWhileTheTargetIsDestroyed)
{
    auto* receiver = new Receiver;
    const CKivTargetHandle handle(receiver);
    std::atomic<int> posted{0};
    std::atomic<bool> refused{false};
    std::thread worker([&] {
        while (handle.Post(WM_KIV_EXPORT_REFRESH, 1, 0))
            ++posted;
        refused = true;
    });
    while (posted < 100)
        QCoreApplication::processEvents();
    delete receiver; // the worker is still posting
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(handle.IsAlive());
    QCoreApplication::processEvents(); // what was queued went with the target
}

TEST(TargetHandle, SendWaitingWhenTheTargetIsDestroyedReturnsZero)
{
    auto* receiver = new Receiver;
    const CKivTargetHandle handle(receiver);
    std::atomic<bool> started{false};
    LRESULT sent = -1;
    std::thread worker([&] {
        started = true;
        sent = handle.Send(WM_KIV_OPERATION_RESULT, 20, 3);
    });
    while (!started)
        std::this_thread::yield();
    delete receiver; // before the UI thread ran the handler
    worker.join();
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(handle.Post(WM_CLOSE));
    QCoreApplication::processEvents();
}

TEST(MessageTarget, WordPacking)
{
    const WPARAM w = MAKEWPARAM(7019, 0);
    EXPECT_EQ(LOWORD(w), 7019);
    EXPECT_EQ(HIWORD(MAKEWPARAM(1, 0xBEEF)), 0xBEEF);
}
