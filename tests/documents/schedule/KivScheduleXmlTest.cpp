/*
 * Checks that a schedule program survives the trip between its C++ objects and its XML file, in
 * both directions. A write builds a node tree from prototype elements in an XML resource, stores
 * node ids in the objects, then saves and drops the tree; a read loads a tree, fills a program
 * from it and marks what it took, and the tree stays until it is deleted. The two helper structs
 * hold a program together with the records it points to, and the fixture supplies the templates
 * and a temporary directory. Expected results come from fixture files, from inline XML or from a
 * second write of the same data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "KivTestEnv.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"

namespace {

// File bytes as std::string, so that a failed comparison shows the text.
std::string ReadAll(const QString& path)
{
    // A file that cannot be opened gives the same empty text as an empty file, so tests that care
    // whether a file was made ask QFile::exists instead.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

QString Fixture(const char* name)
{
    return KivTestEnv::DataPath(QStringLiteral("schedule/") + QString::fromLatin1(name));
}

// Ids 00000000-0000-4000-8000-000000000001, ...2, ... in the order they are made.
KivGuidMaker SequentialGuids()
{
    // The counter lives in the closure, so each call of SequentialGuids starts again at 1 and a
    // test can predict ids from the order of creation. The number is padded to 12 hexadecimal
    // digits: the tenth id ends in 00000000000a, not in 10.
    return [next = 0](QString& text) mutable {
        text = QStringLiteral("00000000-0000-4000-8000-%1").arg(++next, 12, 16, QLatin1Char('0'));
    };
}

// Gives the text that the n-th call of a fresh SequentialGuids maker produces. Both must keep the
// same format, since the tests compare these texts exactly.
QString Guid(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 16, QLatin1Char('0'));
}

// Playlist ids are new in every write.
std::string WithoutPlaylistIds(const std::string& text)
{
    // The pattern stops at the quote that closes the id, so the other attributes and the contents
    // of the playlist still take part in a comparison. It matches only while id is the first
    // attribute of the element.
    static const QRegularExpression id(QStringLiteral("<playlist id=\"[^\"]*\""));
    return QString::fromStdString(text).replace(id, QStringLiteral("<playlist id=\"\"")).toStdString();
}

// A program that a read fills, with the timer record that the schedule
// window links.
struct ReadSchedule {
    // With false the program has no timer record to fill, while the timer member still exists and
    // can show that it was left alone.
    explicit ReadSchedule(bool linkTimer = true)
    {
        if (linkTimer)
            program.m_pOnOffTimer = &timer;
    }

    // The exchange runs only after a successful load. On failure the caller gets the load's result
    // and the program keeps its initial values.
    HRESULT Read(const QString& path)
    {
        const HRESULT hr = program.m_xml.LoadFile(path);
        if (SUCCEEDED(hr))
            program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeRead);
        return hr;
    }
    // Removes the loaded nodes but not the values already read from them, so the program can still
    // be checked or written afterwards.
    void DeleteTree() { program.m_xml.DeleteNode(program.m_xml.m_nFileRootId, false); }
    const std::vector<CKivFrameSchedule*>& Blocks() const { return program.m_screen.m_frame.m_frameSchedules; }

    // Declared before the program because the program keeps a pointer to it: members are destroyed
    // in reverse order, so the record outlives its user.
    OnOffTimerInfo timer;
    CKivScheduleProgram program;
};

// A program as the schedule window builds it: the window owns the parts.
struct BuiltSchedule {
    BuiltSchedule()
    {
        program.m_pOnOffTimer = &timer;
        program.SetProgramName(QStringLiteral("Lobby"));
        timer.m_bUse = 1;
        // 27000 seconds after midnight is 07:30:00.
        timer.m_nOnTime = 27000;
        // The writer has its own flag for the power schedules and does not take it from the timer,
        // so whoever starts a write copies it over first.
        program.m_xml.m_bWritePowerSchedules = timer.m_bUse;

        control.m_nTab = 1;
        control.m_strWeekdays = QStringLiteral("Sat,Sun");
        control.m_nStartTime = 12 * 3600;
        control.m_nDuration = 1800;
        control.m_controlItem.SetInputSource(QStringLiteral("HDMI1"));
        program.m_hwControls.push_back(&control);

        // This item has a file id, but the default content around it has no content id. The write
        // therefore has to make one for the content and leave the file's id as it is.
        CKivFileItem& idle = program.m_screen.m_frame.m_defaultContent.m_file;
        idle.m_strFileID = QStringLiteral("def-file");
        idle.SetFileName(QStringLiteral("idle.png"));
        idle.SetFilePath(QStringLiteral("/media/idle.png"));
        idle.m_nFileSize = 2048;

        morning.m_nTab = 0;
        morning.m_strWeekdays = QStringLiteral("Mon,Tue,Wed");
        // Times of day are seconds since midnight: 8 * 60 + 30 is 510 minutes, and times 60 that
        // gives 30600 for 08:30:00.
        morning.m_nStartTime = (8 * 60 + 30) * 60;
        morning.m_nDuration = 3600;
        morning.m_nPriority = 1;
        morning.m_playlist.m_bShuffle = 1;
        // The two contents have opposite gaps: the first has a content id but no file id, the
        // second a file id but no content id. This shows which of the made ids is kept after a
        // write.
        first.SetContentId(QStringLiteral("c-1"));
        first.m_nDuration = 10;
        first.m_file.SetFileName(QStringLiteral("a.lfd"));
        first.m_file.SetFilePath(QStringLiteral("/home/user/a.lfd"));
        first.m_file.m_nFileSize = 100;
        first.m_file.m_strFileHashValue = QStringLiteral("h1");
        second.m_nDuration = 20;
        second.m_file.m_strFileID = QStringLiteral("f-2");
        // The ampersand and the angle brackets have to be escaped in the file and come back
        // unchanged when it is read.
        second.m_file.SetFileName(QStringLiteral("b & <c>.mp4"));
        // Larger than 4294967295, the highest unsigned 32-bit value, so the size is cut off if any
        // step handles it in 32 bits.
        second.m_file.m_nFileSize = 5000000000LL;
        second.m_file.m_strFileHashValue = QStringLiteral("h2");
        morning.m_playlist.m_contents = {&first, &second};

        // This block has dates and a length but no contents. The length alone is enough to get it
        // written, with a playlist that holds nothing.
        weekend.m_nTab = 1;
        weekend.m_strWeekdays = QStringLiteral("Sat,Sun");
        weekend.m_strStartDate = QStringLiteral("2024-01-01");
        weekend.m_strStopDate = QStringLiteral("2024-12-31");
        weekend.m_nDuration = 600;

        // Not exchanged: the file keeps the template's texts.
        timer.m_strDays = QStringLiteral("Mon");
        control.m_controlItem.m_nVolume = 7;
        program.m_screen.m_frame.m_defaultContent.m_nDuration = 45;
        morning.m_playlist.m_strName = QStringLiteral("Morning");

        // Nothing to play and no length: left out.
        program.m_screen.m_frame.m_frameSchedules = {&morning, &weekend, &empty};
    }

    // The exchange builds the tree and puts its root id in m_nNodeId, which WriteXML needs, so the
    // order is fixed. The final false keeps the path elements in the file; true leaves them out.
    HRESULT Write(const QString& path)
    {
        program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeWrite);
        return program.m_xml.WriteXML(path, program.m_nNodeId, false);
    }

    OnOffTimerInfo timer;
    CKivHWControl control;
    CKivScheduleContent first;
    CKivScheduleContent second;
    CKivFrameSchedule morning;
    CKivFrameSchedule weekend;
    CKivFrameSchedule empty;
    // Declared last so that it is destroyed first, while the timer, control and blocks it points
    // to still exist.
    CKivScheduleProgram program{SequentialGuids()};
};

} // namespace

class KivScheduleXmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The prototypes must be in the store before a test writes anything. A failed assertion
        // here keeps the test body from running.
        ASSERT_EQ(m_store.LoadTemplates("<ROOT/>", LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512))), S_OK);
    }

    QString Temp(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Reads a file, writes it back from a fresh program and returns the bytes.
    std::string ReadAndWrite(const QString& source, const QString& target)
    {
        // EXPECT is used throughout this helper because the ASSERT macros need a function that
        // returns void. After a failure the helper goes on and returns whatever the target file
        // holds.
        ReadSchedule read;
        EXPECT_EQ(read.Read(source), S_OK);
        // The read tree goes before the write builds its own, so the output can come only from the
        // values held in the program.
        read.DeleteTree();
        read.program.m_xml.m_bWritePowerSchedules = read.timer.m_bUse;
        read.program.m_xml.ExchangeData(&read.program, CKivScheduleXml::ModeWrite);
        EXPECT_EQ(read.program.m_xml.WriteXML(target, read.program.m_nNodeId, false), S_OK);
        return ReadAll(target);
    }

    // Has to come before m_install, which is initialised from its templates.
    CKivXmlStore m_store;
    // Constructed before SetUp loads anything, so it must refer to the store's own templates, not
    // to a snapshot: the tests rely on what SetUp loads later, and on FreeTemplates taking effect
    // at once.
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
    QTemporaryDir m_dir;
};

TEST_F(KivScheduleXmlTest, TemplateResourceHoldsThePrototypesAndTheIndentTexts)
{
    // Each pair is an element name and the key of its prototype. Both go into the lookup, and a
    // result above 0 means the prototype was found.
    const char* prototypes[][2] = {
        {"program", "SCH_PRGM"},         {"power_on_schedule", "SCH_ONTIMER"}, {"power_off_schedule", "SCH_OFFTIMER"},
        {"hardware_control", "SCH_HW"},  {"control_item", "SCH_CTRL_ITEM"},   {"screen", "SCH_SCR"},
        {"frame", "SCH_FRM"},            {"default_content", "SCH_DEF_CON"},  {"frame_schedule", "SCH_FRM_SCH"},
        {"repeat", "SCH_REPEAT"},        {"playlist", "SCH_PL"},              {"content", "SCH_CON"},
        {"file", "SCH_FILE"}};
    for (const auto& [name, t] : prototypes)
        EXPECT_GT(FindTemplateNode(QString::fromLatin1(name), QString::fromLatin1(t)), 0) << name;
    // Indentation comes from the templates too, as text nodes of one line break and 0 to 6 tabs.
    // Without one of these texts the writer has no line start for that depth.
    for (int tabs = 0; tabs <= 6; ++tabs)
        EXPECT_GT(FindTemplateNode(QStringLiteral("#text"), QLatin1Char('\n') + QString(tabs, QLatin1Char('\t'))), 0)
            << tabs;
}

TEST_F(KivScheduleXmlTest, WritesTheGoldenFileAndKeepsOnlyProgramAndFileIds)
{
    BuiltSchedule built;
    const QString path = Temp("golden.sch");
    ASSERT_EQ(built.Write(path), S_OK);
    EXPECT_EQ(ReadAll(path), ReadAll(Fixture("golden.sch")));
    // A successful write also drops the tree, so a further write needs a new exchange first.
    EXPECT_EQ(built.program.m_xml.NodeCount(), 0u);

    // The first write draws six ids: for the program, the default content, two playlists, the
    // first file and the second content. Only the program and the first file store theirs; the
    // content objects stay without an id.
    EXPECT_EQ(built.program.GetProgramId(), Guid(1));
    EXPECT_EQ(built.first.m_file.m_strFileID, Guid(4));
    EXPECT_TRUE(built.second.GetContentId().isEmpty());
    EXPECT_TRUE(built.program.m_screen.m_frame.m_defaultContent.GetContentId().isEmpty());

    // A second write repeats the kept ids and makes the others anew.
    ASSERT_EQ(built.Write(path), S_OK);
    const QString again = QString::fromStdString(ReadAll(path));
    EXPECT_TRUE(again.contains(QStringLiteral("<program_id>") + Guid(1) + QStringLiteral("</program_id>")));
    EXPECT_TRUE(again.contains(QStringLiteral("<id>") + Guid(4) + QStringLiteral("</id>")));
    // With two of the six ids kept, the second write draws four new ones, and the counter goes on
    // from 6 to 10. The last of them appears in the file as 00000000000a.
    for (int renewed = 7; renewed <= 10; ++renewed) // default content, two playlists, second content
        EXPECT_TRUE(again.contains(Guid(renewed))) << renewed;
    // These went into the first file only. Finding one here would mean that an object had stored
    // an id which should be renewed.
    for (int replaced : {2, 3, 5, 6})
        EXPECT_FALSE(again.contains(Guid(replaced))) << replaced;
}

// Power schedules need both the flag and a linked timer record. Each case lacks one of them, and
// both must give the same bytes.
TEST_F(KivScheduleXmlTest, WritesAnEmptyProgramWithoutTimerOrBlocks)
{
    struct Case {
        const char* name;
        int writeFlag;
        bool linkTimer;
    };
    for (const Case& c : {Case{"flag off", 0, true}, Case{"flag on, no timer", 1, false}}) {
        OnOffTimerInfo timer;
        // Every case gets its own maker, so the ids start at 1 again and one expected file serves
        // both.
        CKivScheduleProgram program(SequentialGuids());
        if (c.linkTimer)
            program.m_pOnOffTimer = &timer;
        program.m_xml.m_bWritePowerSchedules = c.writeFlag;
        program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeWrite);
        const QString path = Temp("empty.sch");
        ASSERT_EQ(program.m_xml.WriteXML(path, program.m_nNodeId, false), S_OK) << c.name;
        EXPECT_EQ(ReadAll(path), ReadAll(Fixture("empty.sch"))) << c.name;
        // A fresh program has an empty name. The write fills in this default and leaves it in the
        // object.
        EXPECT_EQ(program.GetProgramName(), QStringLiteral("localsch"));
        // The default content is written even when nothing was set in it, and its file takes the
        // third id made. That id is stored in the object, as for any other file without one.
        EXPECT_EQ(program.m_screen.m_frame.m_defaultContent.m_file.m_strFileID, Guid(3));
    }
}

// A block is written if its playlist has contents or its length is above 0. A negative length
// counts as none, so -5 without contents is left out while a length of 1 is enough.
TEST_F(KivScheduleXmlTest, WritesOnlyBlocksThatPlaySomethingOrLast)
{
    struct Case {
        const char* name;
        int contents;
        std::int64_t duration;
        bool written;
    };
    // The last two cases each meet just one of the conditions, which shows that they are joined by
    // "or".
    for (const Case& c : {Case{"empty, no length", 0, 0, false}, Case{"empty, negative length", 0, -5, false},
                          Case{"empty with a length", 0, 1, true}, Case{"contents, no length", 1, 0, true}}) {
        CKivScheduleContent content;
        CKivFrameSchedule block;
        if (c.contents)
            block.m_playlist.m_contents.push_back(&content);
        block.m_nDuration = c.duration;
        CKivScheduleProgram program;
        program.m_screen.m_frame.m_frameSchedules.push_back(&block);
        program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeWrite);
        const QString path = Temp("block.sch");
        ASSERT_EQ(program.m_xml.WriteXML(path, program.m_nNodeId, false), S_OK);
        EXPECT_EQ(ReadAll(path).find("<frame_schedule") != std::string::npos, c.written) << c.name;
        // A block that is left out never gets a node id, so the id tells from the object's side
        // whether it was written.
        EXPECT_EQ(block.m_nNodeId > 0, c.written) << c.name;
        // Without the test seam new ids are GUID texts.
        static const QRegularExpression guid(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"));
        EXPECT_TRUE(guid.match(program.GetProgramId()).hasMatch()) << program.GetProgramId().toStdString();
    }
}

TEST_F(KivScheduleXmlTest, WritesNothingWithoutTemplatesOrForOtherModes)
{
    CKivScheduleProgram program;
    // A null program and a mode that is neither read nor write are both ignored: no node is made
    // and the program keeps its initial node id of -1.
    program.m_xml.ExchangeData(nullptr, CKivScheduleXml::ModeWrite);
    program.m_xml.ExchangeData(&program, 1);
    EXPECT_EQ(program.m_xml.NodeCount(), 0u);
    EXPECT_EQ(program.m_nNodeId, -1);

    // The install object still stands but its store is now empty. The exchange makes no partial
    // tree, and the id of -1 it leaves behind is then refused by WriteXML without creating a file.
    m_store.FreeTemplates();
    program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeWrite);
    EXPECT_EQ(program.m_xml.NodeCount(), 0u);
    EXPECT_EQ(program.m_nNodeId, -1);
    const QString path = Temp("none.sch");
    EXPECT_TRUE(FAILED(program.m_xml.WriteXML(path, program.m_nNodeId, false)));
    EXPECT_FALSE(QFile::exists(path));
}

// Write, read into a fresh program, write again: only the playlist ids are new.
TEST_F(KivScheduleXmlTest, RoundTripGivesTheSameFileApartFromPlaylistIds)
{
    BuiltSchedule built;
    ASSERT_EQ(built.Write(Temp("built.sch")), S_OK);
    // The hand-written file has a daily block and direct contents.
    ReadAndWrite(Fixture("mixed.sch"), Temp("mixed.sch"));
    // The first written file serves as the baseline, not the hand-written one, because reading
    // moves direct contents into playlists and the text changes with that. From the first write
    // on, the form has to be stable.
    for (const char* written : {"built.sch", "mixed.sch"}) {
        const std::string first = ReadAll(Temp(written));
        const std::string again = ReadAndWrite(Temp(written), Temp("again.sch"));
        EXPECT_EQ(WithoutPlaylistIds(first), WithoutPlaylistIds(again)) << written;
        // Proves that the playlist ids really differ, so the comparison above depends on blanking
        // them out.
        EXPECT_NE(first, again) << written;
    }
}

TEST_F(KivScheduleXmlTest, ReadsEveryKindOfElement)
{
    int code = 0;
    // The check has two results, the return value and the code it stores. Both are 0 for a file it
    // accepts.
    ASSERT_EQ(CKivXmlDoc().ValidateFile(&code, Fixture("mixed.sch"), false), 0);
    EXPECT_EQ(code, 0);

    ReadSchedule read;
    ASSERT_EQ(read.Read(Fixture("mixed.sch")), S_OK);
    const CKivScheduleProgram& program = read.program;
    EXPECT_EQ(program.GetProgramId(), QStringLiteral("prog-7"));
    EXPECT_EQ(program.GetProgramName(), QStringLiteral("Mixed"));
    EXPECT_EQ(program.m_nVersion, 3);
    EXPECT_EQ(program.m_bMusicWithContent, 1);
    EXPECT_EQ(program.m_backgroundMusic.m_strFileID, QStringLiteral("music-1"));
    EXPECT_EQ(program.m_backgroundMusic.GetFileName(), QStringLiteral("song.mp3"));
    EXPECT_EQ(program.m_backgroundMusic.m_nFileSize, 77);

    EXPECT_EQ(read.timer.m_bUse, 1);
    // The text is split into hours, minutes and seconds: 21600 + 900 + 30 gives 22530.
    EXPECT_EQ(read.timer.m_nOnTime, 6 * 3600 + 15 * 60 + 30);
    EXPECT_EQ(read.timer.m_nOffTime, 23 * 3600);

    ASSERT_EQ(program.m_hwControls.size(), 1u);
    const CKivHWControl& control = *program.m_hwControls[0];
    EXPECT_EQ(control.m_nTab, 2);
    EXPECT_EQ(control.m_strWeekdays, QStringLiteral("Fri"));
    EXPECT_EQ(control.m_nStartTime, 18 * 3600);
    EXPECT_EQ(control.m_nDuration, 7200);
    EXPECT_EQ(control.m_controlItem.GetInputSource(), QStringLiteral("AV1"));
    // The volume takes no part in the exchange, so it keeps its initial value.
    EXPECT_EQ(control.m_controlItem.m_nVolume, -1);

    EXPECT_EQ(program.m_screen.m_nScreenIndex, 1);
    const CKivFrame& frame = program.m_screen.m_frame;
    EXPECT_EQ(frame.m_bMainFrame, 0);
    EXPECT_EQ(frame.m_nFrameIndex, 2);
    EXPECT_EQ(frame.m_strName, QStringLiteral("main"));
    EXPECT_EQ(frame.m_nX, 10);
    EXPECT_EQ(frame.m_nY, 20);
    EXPECT_EQ(frame.m_nWidth, 1920);
    EXPECT_EQ(frame.m_nHeight, 1080);
    EXPECT_EQ(frame.m_defaultContent.GetContentId(), QStringLiteral("def"));
    // Like the volume, the length of the default content is not exchanged, and it stays 0 even if
    // the file has one.
    EXPECT_EQ(frame.m_defaultContent.m_nDuration, 0);
    EXPECT_EQ(frame.m_defaultContent.m_file.GetFilePath(), QStringLiteral("/media/idle.png"));
    EXPECT_EQ(frame.m_defaultContent.m_file.m_strFileHashValue, QStringLiteral("hd"));

    // One row for each block in file order. Repeat type 1 is daily and has no weekdays; type 2 is
    // by day of week and takes its weekdays from the repeat element.
    struct Block {
        int tab;
        std::int64_t start;
        std::int64_t duration;
        int repeatType;
        const char* weekdays;
        int shuffle;
        std::vector<const char*> contents;
    };
    const Block expected[] = {
        {0, 6 * 3600, 1800, 1, "", 1, {"A"}},
        {1, 7 * 3600, 900, 2, "Mon,Tue", 0, {"D1", "D2"}}, // its own weekdays, not the daily block's
        {0, 21 * 3600, 60, 2, "Wed", 0, {"B"}},            // its own playlist, not one made for D1 or D2
    };
    // The loop below indexes the blocks by the expected count, so a wrong count has to end the
    // test here.
    ASSERT_EQ(read.Blocks().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const CKivFrameSchedule& block = *read.Blocks()[i];
        EXPECT_EQ(block.m_nTab, expected[i].tab) << i;
        EXPECT_EQ(block.m_nStartTime, expected[i].start) << i;
        EXPECT_EQ(block.m_nDuration, expected[i].duration) << i;
        EXPECT_EQ(block.m_nRepeatType, expected[i].repeatType) << i;
        EXPECT_EQ(block.m_strWeekdays, QString::fromLatin1(expected[i].weekdays)) << i;
        // Also holds for the block with direct contents: after a read they are in its playlist
        // like any others.
        EXPECT_EQ(block.m_bUsePlaylist, 1) << i;
        EXPECT_EQ(block.m_playlist.m_bShuffle, expected[i].shuffle) << i;
        ASSERT_EQ(block.m_playlist.m_contents.size(), expected[i].contents.size()) << i;
        for (std::size_t j = 0; j < expected[i].contents.size(); ++j)
            EXPECT_EQ(block.m_playlist.m_contents[j]->GetContentId(), QString::fromLatin1(expected[i].contents[j]));
    }
    const CKivFrameSchedule& direct = *read.Blocks()[1];
    EXPECT_EQ(direct.m_strStartDate, QStringLiteral("2024-03-01"));
    EXPECT_EQ(direct.m_nPriority, 4);
    EXPECT_EQ(direct.m_playlist.m_contents[1]->m_nDuration, 6);
    EXPECT_EQ(direct.m_playlist.m_contents[1]->m_file.GetFileName(), QStringLiteral("d2.mp4"));

    // Each direct content sits in a taken "default" playlist of its block.
    std::vector<int> playlists;
    // The search is limited to the nodes below this block. Reading wraps its two direct contents
    // in one new playlist node each, although the block object ends up with a single playlist
    // holding both.
    read.program.m_xml.FindNodes(playlists, QStringLiteral("playlist"), direct.m_nNodeId);
    ASSERT_EQ(playlists.size(), 2u);
    for (int id : playlists) {
        const CKivXmlNode& made = *read.program.m_xml.GetNode(id);
        EXPECT_TRUE(made.m_bConsumed);
        EXPECT_EQ(*made.FindAttribute(QStringLiteral("name")), QStringLiteral("default"));
        EXPECT_EQ(*made.FindAttribute(QStringLiteral("id")), QStringLiteral("default"));
        ASSERT_EQ(made.m_children.size(), 1u);
        EXPECT_EQ(made.m_children[0]->m_strName, QStringLiteral("content"));
    }
    // A second read of the same tree finds nothing more to take.
    CKivScheduleProgram again;
    // The tree belongs to the first program's m_xml, while the values would go to the second
    // program. Nodes taken by the first read are marked as consumed and are passed over, so the
    // second program stays as constructed.
    read.program.m_xml.ExchangeData(&again, CKivScheduleXml::ModeRead);
    EXPECT_TRUE(again.GetProgramId().isEmpty());
    EXPECT_TRUE(again.m_screen.m_frame.m_frameSchedules.empty());

    read.DeleteTree();
    EXPECT_EQ(read.program.m_xml.NodeCount(), 0u);
}

// Each case is one short document and a check of what it reads as. All of them must load, because
// odd input falls back to plain values and does not make the read fail.
TEST_F(KivScheduleXmlTest, ReadingEdgeCases)
{
    using Check = std::function<void(const ReadSchedule&)>;
    struct Case {
        const char* name;
        const char* body;
        Check check;
    };
    // Returns a default block when the index is out of range, so that a missing block shows up as
    // failed comparisons and not as an access past the end.
    const auto block = [](const ReadSchedule& read, std::size_t i) -> const CKivFrameSchedule& {
        static const CKivFrameSchedule none;
        return i < read.Blocks().size() ? *read.Blocks()[i] : none;
    };
    const Case cases[] = {
        {"no program element", "<other><program_name>x</program_name></other>",
         [](const ReadSchedule& r) {
             // Without a program element nothing is read, not even a matching name inside another
             // element. The version keeps its initial 1.
             EXPECT_TRUE(r.program.GetProgramName().isEmpty());
             EXPECT_EQ(r.program.m_nVersion, 1);
         }},
        {"only the first program is read",
         "<r><program><program_name>one</program_name></program><program><program_name>two</program_name>"
         "<version>5</version></program></r>",
         [](const ReadSchedule& r) {
             // The version element is in the second program only. A result of 5 would mean that
             // fields were picked up across the border between the two.
             EXPECT_EQ(r.program.GetProgramName(), QStringLiteral("one"));
             EXPECT_EQ(r.program.m_nVersion, 1);
         }},
        {"a document type named program is no program",
         "<!DOCTYPE program><program><program_name>kept</program_name></program>",
         [](const ReadSchedule& r) { EXPECT_EQ(r.program.GetProgramName(), QStringLiteral("kept")); }},
        {"an instruction named program is no program",
         "<?program name=\"x\"?><program><program_name>kept</program_name><?screen x?><screen>"
         "<screen_index>4</screen_index></screen></program>",
         [](const ReadSchedule& r) {
             // Instructions also have a name in the tree, so the search must look at the kind of
             // node. Otherwise the instruction would be taken as the program or the screen and the
             // real element lost.
             EXPECT_EQ(r.program.GetProgramName(), QStringLiteral("kept"));
             EXPECT_EQ(r.program.m_screen.m_nScreenIndex, 4);
         }},
        {"a comment before the program", "<!--program--><program><program_name>kept</program_name></program>",
         [](const ReadSchedule& r) { EXPECT_EQ(r.program.GetProgramName(), QStringLiteral("kept")); }},
        {"one power time sets the use flag",
         "<program><power_off_schedule><time>20:30:00</time></power_off_schedule></program>",
         [](const ReadSchedule& r) {
             // 20:30:00 is 72000 + 1800, so 73800. The on time has no element here and keeps its
             // default of 28800, which is 08:00:00.
             EXPECT_EQ(r.timer.m_bUse, 1);
             EXPECT_EQ(r.timer.m_nOffTime, 73800);
             EXPECT_EQ(r.timer.m_nOnTime, 28800);
         }},
        {"texts that are not numbers read as 0",
         "<program><version>x</version><screen><frame><X>abc</X><Y>12px</Y><frame_schedule><start_time>late"
         "</start_time><duration>long</duration><priority>7x</priority></frame_schedule></frame></screen></program>",
         [&](const ReadSchedule& r) {
             // Leading digits count and the rest is dropped: "12px" gives 12 and "7x" gives 7,
             // while "abc" gives 0. An unreadable version becomes 0 and does not fall back to the
             // initial 1.
             EXPECT_EQ(r.program.m_nVersion, 0);
             EXPECT_EQ(r.program.m_screen.m_frame.m_nX, 0);
             EXPECT_EQ(r.program.m_screen.m_frame.m_nY, 12);
             EXPECT_EQ(block(r, 0).m_nStartTime, 0);
             EXPECT_EQ(block(r, 0).m_nDuration, 0);
             EXPECT_EQ(block(r, 0).m_nPriority, 7);
         }},
        {"is_main_frame only for exactly true or false", "<program><screen><frame is_main_frame=\"TRUE\"/></screen></program>",
         [](const ReadSchedule& r) { EXPECT_EQ(r.program.m_screen.m_frame.m_bMainFrame, 0); }},
        {"shuffle is a boolean text",
         "<program><screen><frame>"
         "<frame_schedule><playlist><shuffle>TRUE</shuffle></playlist></frame_schedule>"
         "<frame_schedule><playlist><shuffle>T</shuffle></playlist></frame_schedule>"
         "<frame_schedule><playlist><shuffle>1</shuffle></playlist></frame_schedule>"
         "</frame></screen></program>",
         [&](const ReadSchedule& r) {
             // The short form "T" counts as true, but the digit 1 does not.
             EXPECT_EQ(block(r, 0).m_playlist.m_bShuffle, 1);
             EXPECT_EQ(block(r, 1).m_playlist.m_bShuffle, 1);
             EXPECT_EQ(block(r, 2).m_playlist.m_bShuffle, 0);
         }},
        {"every repeat is taken by its own block",
         "<program><screen><frame>"
         "<frame_schedule tab=\"3\"><repeat type=\"weekly\"><weekday>Sun</weekday></repeat></frame_schedule>"
         "<frame_schedule><repeat><weekday>Mon</weekday></repeat></frame_schedule>"
         "<frame_schedule tab=\"x\"><repeat type=\"daily\"><weekday>Tue</weekday></repeat></frame_schedule>"
         "<frame_schedule tab=\"1\"><repeat type=\"DAY_OF_WEEK\"><weekday>Fri</weekday></repeat></frame_schedule>"
         // A Kelvin sign is no letter k.
         "<frame_schedule><repeat type=\"day_of_wee\u212a\"><weekday>Sat</weekday></repeat></frame_schedule>"
         "</frame></screen></program>",
         [&](const ReadSchedule& r) {
             // Only daily (1) and day_of_week (2) are known, in either letter case. A missing or
             // other type gives 0, yet its repeat node is still taken, as the node id check shows.
             // The tab "x" reads as 0.
             const int types[] = {0, 0, 1, 2, 0};
             const int tabs[] = {3, 0, 0, 1, 0};
             for (std::size_t i = 0; i < 5; ++i) {
                 EXPECT_EQ(block(r, i).m_nRepeatType, types[i]) << i;
                 EXPECT_EQ(block(r, i).m_nTab, tabs[i]) << i;
                 EXPECT_GT(block(r, i).m_nRepeatNodeId, 0) << i;
             }
             // This block's repeat has a weekday, but the type is daily, so the weekday is not
             // carried over.
             EXPECT_TRUE(block(r, 2).m_strWeekdays.isEmpty());
             EXPECT_EQ(block(r, 3).m_strWeekdays, QStringLiteral("Fri"));
         }},
        {"fields in foreign elements are passed over",
         "<program><screen><frame><frame_schedule><start_date>2001-01-01</start_date>"
         "<repeat type=\"day_of_week\"><weekday>Sat</weekday><start_date>1999-09-09</start_date>"
         "<duration>5</duration></repeat>"
         "<playlist><content><start_time>01:00:00</start_time><weekday>Sun</weekday></content></playlist>"
         "</frame_schedule><default_content><duration>40</duration></default_content></frame></screen></program>",
         [&](const ReadSchedule& r) {
             // A field counts only in the element it belongs to. The date inside the repeat must
             // not replace the block's own, and the length there must not become the block's
             // length.
             EXPECT_EQ(block(r, 0).m_strStartDate, QStringLiteral("2001-01-01"));
             EXPECT_EQ(block(r, 0).m_nDuration, 0);
             EXPECT_EQ(block(r, 0).m_nStartTime, 0);
             // Weekdays belong to the repeat, so Sat is taken from there, while the Sun inside the
             // content is ignored.
             EXPECT_EQ(block(r, 0).m_strWeekdays, QStringLiteral("Sat"));
             EXPECT_EQ(block(r, 0).m_playlist.m_contents.size(), 1u);
             EXPECT_EQ(r.program.m_screen.m_frame.m_defaultContent.m_nDuration, 0);
         }},
        {"a content around its own block stays outside the made playlist",
         "<program><screen><frame><content><content_id>outer</content_id><frame_schedule>"
         "<content><content_id>inner</content_id></content></frame_schedule></content>"
         "<frame_schedule/><frame_schedule/></frame></screen></program>",
         [&](const ReadSchedule& r) {
             // The document has three frame_schedule elements, one of them inside the outer
             // content, but gives two blocks. The first holds just the outer content, and the
             // inner one does not appear in it.
             ASSERT_EQ(r.Blocks().size(), 2u);
             ASSERT_EQ(block(r, 0).m_playlist.m_contents.size(), 1u);
             EXPECT_EQ(block(r, 0).m_playlist.m_contents[0]->GetContentId(), QStringLiteral("outer"));
             EXPECT_EQ(block(r, 0).m_bUsePlaylist, 1);
         }},
    };
    for (const Case& c : cases) {
        const QString path = Temp("case.sch");
        {
            // The inner scope closes the file, which flushes the text to disk before the read
            // opens the same path. All cases share one path, and truncating it keeps the tail of a
            // longer case out of a shorter one.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("<?xml version=\"1.0\"?>\n") + c.body);
        }
        // A new program for each case, so no value from an earlier document can satisfy a check.
        ReadSchedule read;
        ASSERT_EQ(read.Read(path), S_OK) << c.name;
        SCOPED_TRACE(c.name);
        c.check(read);
        read.DeleteTree();
        // Nodes that the read itself made have to go with the loaded ones, which a count of 0
        // confirms.
        EXPECT_EQ(read.program.m_xml.NodeCount(), 0u);
    }
}

// The fixture file has power times, but with no record linked there is nowhere to put them. The
// rest must still be read in full.
TEST_F(KivScheduleXmlTest, ReadingWithoutATimerRecordPassesThePowerSchedulesOver)
{
    ReadSchedule read(false);
    ASSERT_EQ(read.Read(Fixture("mixed.sch")), S_OK);
    EXPECT_EQ(read.program.GetProgramName(), QStringLiteral("Mixed"));
    EXPECT_EQ(read.Blocks().size(), 3u);
    EXPECT_EQ(read.timer.m_bUse, 0);
    read.DeleteTree();
}

// Tabs run from 0 to 6. The check before loading and the read itself must map other values in the
// same way, or they would group the same schedule differently.
TEST_F(KivScheduleXmlTest, TabsOutsideTheDailySchedulesReadAsTheFirstInTheCheckAndTheRead)
{
    // Only the last one is kept as it stands, as 6. The others all end at 0: negative, above 6, or
    // with a leading space, where " 2" does not count as 2.
    const char* tabs[] = {"-3", "0", " 2", "7", "8", "99999", "6"};
    QByteArray xml = "<?xml version=\"1.0\"?>\n<program><screen><frame>";
    for (const char* tab : tabs)
        xml += QByteArray("<frame_schedule tab=\"") + tab + "\"><repeat type=\"day_of_week\"><weekday>" + tab +
               "</weekday></repeat></frame_schedule>";
    xml += "</frame></screen><hardware_control tab=\"12\"><weekday>hw</weekday></hardware_control></program>";
    const QString path = Temp("tabs.sch");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    CKivScheduleXml check;
    int code = 0;
    ASSERT_EQ(check.ValidateFile(&code, path, false), 0);
    // Several elements fall into group 0 and one text remains. It is that of the hardware control,
    // whose tab 12 also becomes 0 and which stands last in the document.
    const std::map<int, QString> groups = {{0, QStringLiteral("hw")}, {6, QStringLiteral("6")}};
    EXPECT_EQ(check.m_weekdaysByTab, groups);

    ReadSchedule read;
    ASSERT_EQ(read.Read(path), S_OK);
    ASSERT_EQ(read.Blocks().size(), std::size(tabs));
    for (std::size_t i = 0; i < std::size(tabs); ++i)
        EXPECT_EQ(read.Blocks()[i]->m_nTab, i + 1 == std::size(tabs) ? 6 : 0) << tabs[i];
    ASSERT_EQ(read.program.m_hwControls.size(), 1u);
    EXPECT_EQ(read.program.m_hwControls[0]->m_nTab, 0);
}

// The file has no power schedules, so nothing in it would overwrite the old times. The read itself
// must restore the defaults, or the settings of an earlier schedule would stay in force.
TEST_F(KivScheduleXmlTest, AReadResetsATimerThatWasInUse)
{
    ReadSchedule read;
    read.timer.m_bUse = 1;
    read.timer.m_nOnTime = 100;
    read.timer.m_nOffTime = 200;
    ASSERT_EQ(read.Read(Fixture("empty.sch")), S_OK);
    EXPECT_EQ(read.timer.m_bUse, 0);
    EXPECT_EQ(read.timer.m_nOnTime, OnOffTimerInfo().m_nOnTime);
    EXPECT_EQ(read.timer.m_nOffTime, OnOffTimerInfo().m_nOffTime);
    EXPECT_EQ(read.timer.m_nNodeId, -1);
    read.DeleteTree();

    // The next save of what was read writes no power schedules.
    read.program.m_xml.m_bWritePowerSchedules = read.timer.m_bUse;
    // The cleared use flag was copied to the writer above, so although a timer is still linked,
    // the power elements are left out.
    read.program.m_xml.ExchangeData(&read.program, CKivScheduleXml::ModeWrite);
    ASSERT_EQ(read.program.m_xml.WriteXML(Temp("again.sch"), read.program.m_nNodeId, false), S_OK);
    EXPECT_EQ(ReadAll(Temp("again.sch")).find("power_on_schedule"), std::string::npos);
}

// A write is all or nothing. If any element it needs has no prototype, it fails, drops the nodes
// made so far and leaves the existing file untouched.
TEST_F(KivScheduleXmlTest, AWriteWithAPrototypeMissingFailsAndKeepsTheOldFile)
{
    const QByteArray schedule = LoadKivResource(FindKivResource(QStringLiteral("XML"), 1512));
    const QString path = Temp("kept.sch");
    // These elements sit at different places in the tree, and the built schedule uses all of them,
    // so each missing prototype is really met during the write.
    for (const char* t : {"SCH_FILE", "SCH_REPEAT", "SCH_CTRL_ITEM", "SCH_OFFTIMER"}) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("previous");
        }
        const QByteArray marker = QByteArray("T=\"") + t + "\"";
        // Makes sure that the replacement below changes something; without it the write would
        // succeed for the wrong reason.
        ASSERT_TRUE(schedule.contains(marker)) << t;
        CKivXmlStore store;
        // The element stays in the resource under another key, so the templates load normally and
        // only the lookup fails. The copy is needed because replace changes the array in place.
        ASSERT_EQ(store.LoadTemplates("<ROOT/>", QByteArray(schedule).replace(marker, "T=\"REMOVED\"")), S_OK);
        BuiltSchedule built;
        {
            // Puts the incomplete templates in front of the fixture's own until the end of this
            // scope. After that the fixture's full set is in use again for the last write of the
            // loop.
            CKivXmlTemplatesInstall install(store.m_templates);
            EXPECT_TRUE(FAILED(built.Write(path))) << t;
        }
        EXPECT_EQ(built.program.m_xml.NodeCount(), 0u) << t;
        EXPECT_EQ(ReadAll(path), "previous") << t;
        // With every prototype the next write of the same program is whole again.
        EXPECT_EQ(built.Write(path), S_OK) << t;
    }
}

TEST_F(KivScheduleXmlTest, APublishedWriteLeavesOutEveryPathAlsoInALargeFile)
{
    // Enough blocks for a file of a few megabytes, so that path elements
    // fall on every part of the written bytes.
    BuiltSchedule built;
    // Owns the added blocks, as the program gets only plain pointers. They have to stay alive
    // through both writes.
    std::vector<std::unique_ptr<CKivFrameSchedule>> blocks;
    for (int i = 0; i < 4000; ++i) {
        auto block = std::make_unique<CKivFrameSchedule>();
        block->m_nDuration = 60;
        // All the blocks share one content object. The first write stores an id for its file, so
        // later file ids are equal in both outputs.
        block->m_playlist.m_contents = {&built.first};
        built.program.m_screen.m_frame.m_frameSchedules.push_back(block.get());
        blocks.push_back(std::move(block));
    }
    const QString full = Temp("full.sch");
    const QString published = Temp("published.sch");
    ASSERT_EQ(built.Write(full), S_OK);
    // The previous write used up its tree, so a new one is built from the same objects before the
    // published file can be written.
    built.program.m_xml.ExchangeData(&built.program, CKivScheduleXml::ModeWrite);
    ASSERT_EQ(built.program.m_xml.WriteXML(published, built.program.m_nNodeId, true), S_OK);

    // The lazy match ends at the nearest closing tag, so one match cannot swallow everything up to
    // the last path. The option lets a path text contain line breaks.
    static const QRegularExpression path(QStringLiteral("<path>.*?</path>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const std::string withPaths = WithoutPlaylistIds(ReadAll(full));
    // 2u << 20 is 2097152 bytes. The assertion keeps the test from passing on a file too small to
    // show anything about large output.
    ASSERT_GT(withPaths.size(), 2u << 20);
    // Only the element itself is cut out, so the published file is expected to keep the
    // indentation that stood around each path.
    const std::string expected = QString::fromStdString(withPaths).remove(path).toStdString();
    const std::string written = WithoutPlaylistIds(ReadAll(published));
    EXPECT_EQ(written.find("<path>"), std::string::npos);
    // Content ids left empty are new in every write.
    static const QRegularExpression contentId(QStringLiteral("<content_id>[^<]*</content_id>"));
    // Removes the elements whole, since the default content and the second content get a new id in
    // each write. Everything else has to match exactly.
    const auto withoutContentIds = [](const std::string& text) {
        return QString::fromStdString(text).remove(contentId).toStdString();
    };
    EXPECT_EQ(withoutContentIds(written), withoutContentIds(expected));
}

// An exchange for writing replaces the tree of the one before, so there is only one tree that can
// be saved, and the id in m_nNodeId is good for one successful write.
TEST_F(KivScheduleXmlTest, TheWrittenTreeIsTheLastOneUntilWrittenOrDeleted)
{
    BuiltSchedule built;
    built.program.m_xml.ExchangeData(&built.program, CKivScheduleXml::ModeWrite);
    // Copied to a local because the next exchange overwrites m_nNodeId.
    const int first = built.program.m_nNodeId;
    built.program.m_xml.ExchangeData(&built.program, CKivScheduleXml::ModeWrite);
    const int second = built.program.m_nNodeId;
    ASSERT_GT(first, 0);
    // Ids go on rising and are not used again, so an old id cannot point to a node of the newer
    // tree by accident.
    ASSERT_GT(second, first);
    // The block's elements got ids of their own.
    EXPECT_GT(built.morning.m_nNodeId, second);

    // An earlier tree is gone; the last one is written once.
    EXPECT_EQ(built.program.m_xml.WriteXML(Temp("first.sch"), first, false), E_INVALIDARG);
    // A stale root id is refused without leaving an empty file at the target path.
    EXPECT_FALSE(QFile::exists(Temp("first.sch")));
    EXPECT_EQ(built.program.m_xml.WriteXML(Temp("second.sch"), second, false), S_OK);
    EXPECT_EQ(built.program.m_xml.WriteXML(Temp("again.sch"), second, false), E_INVALIDARG);

    // A tree deleted without writing is not written.
    built.program.m_xml.ExchangeData(&built.program, CKivScheduleXml::ModeWrite);
    const int third = built.program.m_nNodeId;
    EXPECT_TRUE(built.program.m_xml.DeleteNode(third, false));
    // The second call finds no such node and reports false, which is harmless for a caller that
    // deletes twice.
    EXPECT_FALSE(built.program.m_xml.DeleteNode(third, false));
    EXPECT_EQ(built.program.m_xml.WriteXML(Temp("third.sch"), third, false), E_INVALIDARG);
    EXPECT_FALSE(QFile::exists(Temp("third.sch")));
}
