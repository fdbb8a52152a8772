// Content files made to hurt: numbers at the ends of their types and media
// paths that point outside the content or at things that are no media.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "KivContentFixture.h"
#include "KivContentFolderTest.h"
#include "documents/content/KivContentExportState.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"

using namespace KivContentFixture;

namespace {

// Never cancels and drops the progress, so the result of Export in these tests comes from the
// media alone and not from a user stopping it.
class NoCancel : public CKivContentExportState {
public:
    bool IsCancelled() const override { return false; }
    void SetProgress(double) override {}
};

// The names of the files opened in some folders while it lives.
class OpenWatch {
public:
    // Non-blocking, because Opened reads until the queue is empty and a blocking read would then
    // wait for an event that may never come. A watch covers the direct entries of its folder and
    // not those of its subfolders, so callers list each folder they care about.
    explicit OpenWatch(const QStringList& folders) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& folder : folders)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() { ::close(m_fd); }
    // A copy would hold the same descriptor and close it a second time.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Drains the queued events into m_opened, so a later call returns the earlier names too. Only
    // the bare name is kept: files of one name in two watched folders count as one entry.
    std::set<QString> Opened()
    {
        // The buffer is read as inotify_event records, so it needs their alignment. The kernel
        // puts whole events in it, so none is split between two reads.
        alignas(inotify_event) char buffer[65536];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event about the watched folder itself, such as listing it, has no name and a
                // len of 0.
                if (event->len > 0)
                    m_opened.insert(QString::fromUtf8(event->name));
                // Records vary in length, as len counts the name with its padding zeros. For
                // "h.lfd" that is 16 bytes after the 16 of the struct, so the next record starts
                // 32 bytes on.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return m_opened;
    }

private:
    int m_fd;
    std::set<QString> m_opened;
};

// Replaces what the path held, so a loop can use one file name for all its cases. The function
// must return void for ASSERT_TRUE to compile, and a failed open leaves this function but not the
// test that called it.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class ContentHostileTest : public KivContentFolderTest {
protected:
    void SetUp() override
    {
        KivContentFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Path("c")));
    }
};

// Writes a tiny content for each pair of field and value, reads it back and compares the field
// with the value held first to an int and then to the field's own range.
TEST_F(ContentHostileTest, EveryNumberIsHeldToItsFieldsRange)
{
    struct Field {
        const char* name;
        const char* element; // its element's type; null for a content field
        // The result is widened to 64 bits, so fields of different types compare with the limits
        // without wrapping.
        std::function<std::int64_t(CKivContent&)> get;
        std::int64_t low;
        std::int64_t high;
        bool hours; // a time: the value stands for hours
    };
    // The element as read, before it joins a zone.
    const auto zone = [](CKivContent& c) -> CKivElement& { return *c.GetLocalPage().GetReadElements().at(0); };
    // A cast to a reference throws when the element was read as another type, so a wrong type
    // fails the test instead of reading another class's memory.
    const auto picture = [zone](CKivContent& c) -> CKivXImage& { return dynamic_cast<CKivXImage&>(zone(c)); };
    const auto clip = [zone](CKivContent& c) -> CKivXVideo& { return dynamic_cast<CKivXVideo&>(zone(c)); };
    const auto text = [zone](CKivContent& c) -> CKivText& { return dynamic_cast<CKivText&>(zone(c)); };
    const auto source = [zone](CKivContent& c) -> CKivInSrc& { return dynamic_cast<CKivInSrc&>(zone(c)); };
    const Field fields[] = {
        {"DisplayWidth", nullptr, [](CKivContent& c) { return c.m_nDisplayWidth; }, 0, 8192, false},
        {"DisplayHeight", nullptr, [](CKivContent& c) { return c.m_nDisplayHeight; }, 0, 8192, false},
        {"ClipLeft", "Image", [&](CKivContent& c) { return picture(c).GetClipRect().left; }, 0, 65535, false},
        {"ClipBottom", "Image", [&](CKivContent& c) { return picture(c).GetClipRect().bottom; }, 0, 65535, false},
        {"PositionX", "Image", [&](CKivContent& c) { return zone(c).GetRect().left; }, -8192, 8192, false},
        {"Width", "Image", [&](CKivContent& c) { return zone(c).GetRect().Width(); }, 0, 8192, false},
        {"OrginalWidth", "Image", [&](CKivContent& c) { return picture(c).m_nOrginalWidth; }, 0, 65535, false},
        {"Duration", "Image", [&](CKivContent& c) { return picture(c).GetDuration(); }, 0, 1000000000, true},
        {"Interval", "Image", [&](CKivContent& c) { return picture(c).m_nInterval; }, 0, 1000000000, true},
        {"Start", "Video", [&](CKivContent& c) { return clip(c).m_nStart; }, 0, 1000000000, true},
        {"RepeatPeriod", "Video", [&](CKivContent& c) { return clip(c).m_nRepeatPeriod; }, 0, 1000000000, true},
        {"OriginalHeight", "Video", [&](CKivContent& c) { return clip(c).m_nFrameHeight; }, 0, 65535, false},
        {"FillOpacity", "Text", [&](CKivContent& c) { return text(c).m_nFillOpacity; }, 0, 100, false},
        {"TextSpeed", "Text", [&](CKivContent& c) { return text(c).m_nTextSpeed; }, 0, 1000, false},
        {"TextFontSize", "Text", [&](CKivContent& c) { return text(c).m_nFontSize; }, 0, 1761, false},
        {"Channel", "InputSource", [&](CKivContent& c) { return source(c).m_nChannel; }, 0, 65535, false},
        {"AirCable", "InputSource", [&](CKivContent& c) { return source(c).m_nAirCable; }, 0, 255, false},
    };
    // The last value does not fit in 32 bits. It is expected to stop at INT_MAX and not to wrap to
    // some number that happens to be in range.
    const std::int64_t values[] = {INT_MIN, INT_MAX, -1, 0, 99999999999999LL};
    const QString file = Path("c/n.lfd");
    for (const Field& f : fields) {
        for (std::int64_t v : values) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(v));
            const QString number = QString::number(v) + (f.hours ? ":00:00" : "");
            const QString field = QStringLiteral("<%1><KeyFrame>%2</KeyFrame></%1>").arg(f.name, number);
            // The field under test comes last in the element. For "Width" the element therefore
            // holds two of them, and the expected result is that of the later one, not 64. The
            // picture a.png is not made in this test, as the numbers are read without it.
            const QString body = f.element ? QStringLiteral("<Page type=\"Local\"><Element type=\"%1\">"
                                                            "<FilePath><KeyFrame>%3</KeyFrame></FilePath>"
                                                            "<Width><KeyFrame>64</KeyFrame></Width>"
                                                            "<Height><KeyFrame>36</KeyFrame></Height>%2</Element></Page>")
                                                 .arg(f.element, field, Path("c/a.png"))
                                           : field;
            WriteText(file, ("<Content>" + body + "</Content>").toUtf8());
            CKivContent content;
            ASSERT_EQ(content.GetXml().LoadFile(file), S_OK);
            // Reads through the exchange and not through Load, so the element is still in the list
            // of read elements that the getters look in.
            content.GetXml().ExchangeData(&content, CKivContentXml::ModeRead);
            // Hours become seconds in 64 bits after the hold to int. INT_MAX hours are
            // 7730941129200 seconds, which the range then cuts to 1000000000, and -1 hour is
            // -3600, which becomes 0. PositionX allows negatives, so there -1 stays -1 and INT_MIN
            // becomes -8192.
            const std::int64_t saturated = std::clamp<std::int64_t>(v, INT_MIN, INT_MAX) * (f.hours ? 3600 : 1);
            EXPECT_EQ(f.get(content), std::clamp(saturated, f.low, f.high));
        }
    }
}

// Puts one extreme number in several places of a file at once, then takes it through loading,
// drawing and saving. The pixels are not compared: what counts is that each step ends with its
// normal result.
TEST_F(ContentHostileTest, ExtremeClipsAndZonesRenderAndSave)
{
    MakePicture(Path("c/a.png"), 40, 30, Qt::red);
    const char* clips[] = {"-2147483648", "2147483647", "-1", "0", "99999999999"};
    for (const char* value : clips) {
        SCOPED_TRACE(value);
        const QString number = QString::fromLatin1(value);
        // ClipLeft and ClipRight get the same number, so the file asks for a clip without width,
        // and ClipTop is negative. With "0" the content itself has no width either.
        WriteText(Path("c/x.lfd"),
                  QStringLiteral("<Content><DisplayWidth><KeyFrame>%1</KeyFrame></DisplayWidth>"
                                 "<DisplayHeight><KeyFrame>200</KeyFrame></DisplayHeight><Page type=\"Local\">"
                                 "<Element type=\"Image\"><FilePath><KeyFrame>%2</KeyFrame></FilePath>"
                                 "<PositionX><KeyFrame>%1</KeyFrame></PositionX><Width><KeyFrame>100</KeyFrame></Width>"
                                 "<Height><KeyFrame>50</KeyFrame></Height>"
                                 "<ClipLeft><KeyFrame>%1</KeyFrame></ClipLeft><ClipRight><KeyFrame>%1</KeyFrame></ClipRight>"
                                 "<ClipTop><KeyFrame>-5</KeyFrame></ClipTop><ClipBottom><KeyFrame>%1</KeyFrame></ClipBottom>"
                                 "</Element></Page></Content>")
                      .arg(number, Path("c/a.png"))
                      .toUtf8());
        CKivContent content;
        ASSERT_EQ(content.Load(Path("c/x.lfd"), false), S_OK);
        EXPECT_EQ(content.RenderThumbnail(false), 1);
        EXPECT_EQ(content.SaveAsTemplate(Path("c/saved.lfd")), S_OK);
    }
}

TEST_F(ContentHostileTest, MediaPathsOutsideTheContentOrOfNoMediaAreNeverOpened)
{
    // Outside the content's folder, and in the current folder only.
    MakePicture(Path("secret.png"), 8, 8, Qt::red);
    ASSERT_TRUE(QDir().mkpath(Path("cwd")));
    MakePicture(Path("cwd/here.png"), 8, 8, Qt::red);
    WriteText(Path("c/notes.txt"), "not media");
    ASSERT_TRUE(QDir().mkpath(Path("c/folder.png")));
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here.
    // Code that opened one in the plain way would hang and not just fail a check.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("c/pipe.jpg")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("c/pipe.mp4")).constData(), 0600), 0);
    // The current folder belongs to the whole process, so it is kept here and put back after the
    // cases. Inside cwd the relative name here.png does exist, which makes a lookup there show up.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path("cwd")));

    // An empty clip means that the content gets no clip zone.
    struct Case {
        const char* name;
        QString picture;
        QString clip;
        QString background;
    };
    const Case cases[] = {
        {"stepping up", "../secret.png", "", "../secret.png"},
        {"stepping up the other way", "..\\secret.png", "", "..\\secret.png"},
        {"absolute, not media", "/etc/passwd", Path("c/notes.txt"), Path("c/notes.txt")},
        {"a device", "/dev/zero", "/dev/zero", "/dev/zero"},
        {"named pipes", Path("c/pipe.jpg"), Path("c/pipe.mp4"), "pipe.jpg"},
        {"a folder named like a picture", Path("c/folder.png"), "", "folder.png"},
        {"in the current folder only", "here.png", "here.mp4", "here.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT zone{0, 0, 64, 36};
        Builder builder(400, 200);
        builder.Pictures(zone, {c.picture}).Backgrounds(c.background, {});
        if (!c.clip.isEmpty())
            builder.Clips({100, 0, 164, 36}, {c.clip});
        auto made = builder.Build();
        ASSERT_EQ(Write(*made, Path("c/h.lfd")), S_OK);

        // The watch starts after h.lfd is written, so an open of that name comes from the reading.
        // Paths such as /dev/zero lie outside the watched folders, and for them the results of the
        // calls are the check.
        OpenWatch watch({m_dir.path(), Path("c"), Path("cwd")});
        CKivContent content;
        ASSERT_EQ(content.Load(Path("c/h.lfd"), false), S_OK);
        EXPECT_EQ(content.RenderThumbnail(false), 1);
        EXPECT_EQ(content.SaveAsTemplate(Path("c/saved.lfd")), S_OK);
        ASSERT_TRUE(QDir().mkpath(Path("out")));
        NoCancel state;
        // Drawing and saving go on without the media, but an export has to carry the files along
        // and so refuses. It must also leave no file behind in the folder, which the next case
        // uses again.
        EXPECT_EQ(content.Export(Path("out/h.lfd"), state), CKivContent::kExportMediaUnreadable);
        EXPECT_TRUE(QDir(Path("out")).entryList(QDir::Files).isEmpty());
        const std::set<QString> opened = watch.Opened();
        // The names are a set, so 1 means opened at least once. Without this check the zeros below
        // would also pass when the watch did not work at all. The folder out is not watched, so an
        // h.lfd there cannot be mistaken for this one.
        EXPECT_EQ(opened.count(QStringLiteral("h.lfd")), 1u); // the watch sees the file itself read
        for (const char* name : {"secret.png", "here.png", "notes.txt", "pipe.jpg", "pipe.mp4", "folder.png"})
            EXPECT_EQ(opened.count(QString::fromLatin1(name)), 0u) << name;
    }
    QDir::setCurrent(before);
}

namespace {

// The memory this process has in RAM, or 0 when it cannot be read. The second number in statm
// counts resident pages: 1200 pages of 4096 bytes give 4915200.
std::int64_t ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

TEST_F(ContentHostileTest, WhatAFileClaimsSizesNoMemoryWhenItLoads)
{
    // 1 MB of the largest input-source zones: once, 256 MiB of preview each.
    QByteArray file = "<Content><DisplayWidth><KeyFrame>8192</KeyFrame></DisplayWidth>"
                      "<DisplayHeight><KeyFrame>8192</KeyFrame></DisplayHeight><Page type=\"Local\">";
    const QByteArray element = "<Element type=\"InputSource\"><InputSourceType><KeyFrame>7</KeyFrame></InputSourceType>"
                               "<Width><KeyFrame>8192</KeyFrame></Width><Height><KeyFrame>8192</KeyFrame></Height>"
                               "</Element>";
    // The 32 bytes spared leave room for the closing tags, which take 17, so the file stays below
    // 1 MiB. At 177 bytes an element, about 5900 fit.
    while (file.size() + element.size() < 1024 * 1024 - 32)
        file += element;
    file += "</Page></Content>";
    WriteText(Path("c/big.lfd"), file);
    // Taken after the file's text is built, so that text is not counted as growth.
    const std::int64_t before = ResidentBytes();
    CKivContent content;
    ASSERT_EQ(content.Load(Path("c/big.lfd"), false), S_OK);
    // Shows that the elements did become zones. A load that dropped them would pass the memory
    // check for the wrong reason.
    EXPECT_GT(content.GetLocalPage().GetZoneCount(), 1000u);
    // The limit equals two full previews of 8192 x 8192 at 4 bytes a pixel. That leaves room for
    // the parsed file, but one preview for each zone would exceed it at once.
    EXPECT_LT(ResidentBytes() - before, std::int64_t(512) << 20);
    // A preview is made when asked for, once for all the zones of its kind and size.
    const QImage first = content.GetLocalPage().GetZone(0)->GetPreviewBitmap();
    EXPECT_EQ(first.size(), QSize(8192, 8192));
    // Images have the same key when they share their pixels, so this shows one bitmap in use,
    // where equal sizes or colours would not.
    EXPECT_EQ(content.GetLocalPage().GetZone(1)->GetPreviewBitmap().cacheKey(), first.cacheKey());
}
