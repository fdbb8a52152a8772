// The plain parts of the USB export: the stick's layout, the record refresh,
// the free-space rule, the shortened failure paths and the result table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include "KivTestEnv.h"
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleFiles.h"
#include "documents/schedule/KivScheduleProgram.h"
#include "screens/schedule/KivScheduleExportPlan.h"

namespace {

// The path must contain a slash: without one, left(-1) returns the whole string and a folder would
// be made under the file's own name.
void WriteBytes(const QString& path, int size)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test goes on and fails later at its own
    // checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

} // namespace

TEST(KivUsbLayout, PathsUnderTheRootWithOrWithoutItsSlash)
{
    // Both spellings of the root must give the same paths, with no doubled slash.
    for (const char* root : {"/media/stick", "/media/stick/"}) {
        const KivUsbLayout layout(QString::fromLatin1(root));
        EXPECT_EQ(layout.TestFile(), "/media/stick/test.dat");
        EXPECT_EQ(layout.ScheduleFile("p1", "localsch.sch"), "/media/stick/Schedules/p1/localsch.sch");
        EXPECT_EQ(layout.Marker(), "/media/stick/Schedules/schsanity.inf");
        EXPECT_EQ(layout.EntryFile("f1", "a.jpg"), "/media/stick/Contents/f1/a.jpg");
    }
}

TEST(KivScheduleExportPlan, ShownFailurePathKeepsAt52AndCutsNamesTo49)
{
    const QString name52(52, QLatin1Char('n'));
    const QString name53(53, QLatin1Char('n'));
    // The prefix is 15 characters long, so 37 more reach the limit of 52 exactly.
    const QString dest52 = QStringLiteral("/m/Contents/id/") + QString(37, QLatin1Char('a'));
    ASSERT_EQ(dest52.size(), 52);
    // The destination is shown whole up to 52 characters; past that the bare name takes its place.
    // A name of 52 still stays whole, while one of 53 becomes 49 characters plus three dots, which
    // is 52 again.
    struct Case {
        QString destination, name, shown;
    } cases[] = {
        {"/m/Contents/id/a.jpg", "a.jpg", "/m/Contents/id/a.jpg"},
        {dest52, "x", dest52},
        {dest52 + "b", "short.jpg", "short.jpg"},
        {"/m/Contents/id/" + name52, name52, name52},
        {"/m/Contents/id/" + name53, name53, QString(49, QLatin1Char('n')) + "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownFailurePath(c.destination, c.name), c.shown) << c.destination.toStdString();
    EXPECT_EQ(ExportFailureText("a.jpg"), GetLangString(4213) + "a.jpg");
}

TEST(KivScheduleExportPlan, ExportFitsCountsWhatTheOldExportFrees)
{
    // An unknown amount of free space does not block the export.
    EXPECT_TRUE(ExportFits(std::nullopt, 0, 1'000'000));
    EXPECT_FALSE(ExportFits(99, 0, 100));
    EXPECT_TRUE(ExportFits(100, 0, 100));
    // Free space and the old export's bytes are added: 60 + 40 just reaches 100, and the next
    // line's 60 + 39 = 99 falls one short.
    EXPECT_TRUE(ExportFits(60, 40, 100));
    EXPECT_FALSE(ExportFits(60, 39, 100));
    // Guards against overflow: added in 64 unsigned bits these two would wrap to INT64_MAX - 1,
    // one less than needed, and the export would be refused.
    EXPECT_TRUE(ExportFits(UINT64_MAX, INT64_MAX, INT64_MAX));
}

TEST(KivScheduleExportPlan, FolderBytesSumsTheTree)
{
    KivTestEnv::ResetHome();
    const QString root = QDir::homePath() + "/old";
    WriteBytes(root + "/a/one", 10);
    WriteBytes(root + "/a/b/two", 5);
    WriteBytes(root + "/three", 1);
    // 10 + 5 + 1 bytes, so the nested folder b must be counted too.
    EXPECT_EQ(FolderBytes(root), 16);
    // A folder that does not exist counts as zero, as on a stick that has no old export.
    EXPECT_EQ(FolderBytes(root + "/missing"), 0);
}

TEST(KivScheduleExportPlan, OutcomeOfEachCode)
{
    // The code alone does not settle the outcome: 0 and 8 ask for cleaning only in the second
    // phase. Codes 5, 7 and 10 expect the default-constructed outcome.
    struct Case {
        int code;
        bool secondPhase;
        KivExportOutcome outcome;
    } cases[] = {
        {0, false, {4224, true, false}}, // the write test: nothing of ours to remove
        {0, true, {4224, true, true}},
        {1, true, {4213, true, true}},
        {2, true, {-1, true, true}},
        {3, true, {-1, true, true}},
        {4, true, {4207, true, false}},
        {8, false, {4208, true, false}}, // the old export stays
        {8, true, {4208, true, true}},   // no half export stays
        {9, true, {0, false, true}},
        {5, false, {}},
        {7, false, {}},
        {10, true, {}},
    };
    for (const Case& c : cases) {
        const KivExportOutcome got = ExportOutcome(c.code, c.secondPhase);
        // On failure the code and the phase print without a gap, so 81 means code 8 in the second
        // phase.
        EXPECT_EQ(got.textId, c.outcome.textId) << c.code << c.secondPhase;
        EXPECT_EQ(got.forward, c.outcome.forward) << c.code << c.secondPhase;
        EXPECT_EQ(got.cleanDrive, c.outcome.cleanDrive) << c.code << c.secondPhase;
    }
}

TEST(KivScheduleExportPlan, CalculateStepRenewsEveryRecordUpTo24Blocks)
{
    KivTestEnv::ResetHome();
    const QString file = QDir::homePath() + "/pic.jpg";
    WriteBytes(file, 123);
    // One block, the last count that still gets its files renewed, and the first count beyond it.
    for (int blocks : {1, 24, 25}) {
        CKivScheduleProgram program;
        std::vector<CKivScheduleContent*> entries;
        for (int b = 0; b < blocks; ++b) {
            CKivFrameSchedule* block = program.MakeFrameSchedule();
            // Only the first block has its playlist switched off, so entries 0 and 1 are the ones
            // that must keep their old id at every block count.
            block->m_bUsePlaylist = b == 0 ? 0 : 1;
            for (int k = 0; k < 2; ++k) {
                CKivScheduleContent* entry = program.MakeContent();
                entry->m_file.SetFilePath(file);
                // A known starting id makes an untouched entry recognisable after the step.
                entry->m_file.m_strFileID = "old";
                block->m_playlist.m_contents.push_back(entry);
                entries.push_back(entry);
            }
            program.m_screen.m_frame.m_frameSchedules.push_back(block);
        }
        program.m_screen.m_frame.m_defaultContent.m_file.SetFilePath(file);
        CalculateStep(program);
        const CKivFileItem& own = program.m_screen.m_frame.m_defaultContent.m_file;
        // A set drops duplicates, so its size shows whether the new ids differ from each other,
        // even though every entry points at the same file.
        QSet<QString> ids;
        for (std::size_t i = 2; i < entries.size(); ++i) // the first block plays its own content
            ids << entries[i]->m_file.m_strFileID;
        if (blocks > kMaxBlocksWithFiles) {
            // With 25 blocks the set shrinks to the single starting id, which proves that no entry
            // was renewed.
            EXPECT_EQ(ids, QSet<QString>{"old"});
            EXPECT_EQ(own.m_nFileSize, 0);
            continue;
        }
        EXPECT_EQ(entries[0]->m_file.m_strFileID, "old") << "a block without a playlist keeps its entries";
        // The frame's default content is renewed along with the playlists, getting its size and a
        // hash.
        EXPECT_EQ(own.m_nFileSize, 123);
        EXPECT_FALSE(own.m_strFileHashValue.isEmpty());
        // 24 blocks give 48 entries, and less the first two 46 different ids are expected. With
        // one block the set is empty and 2 - 2 = 0 holds as well.
        EXPECT_EQ(ids.size(), static_cast<int>(entries.size()) - 2) << blocks;
        EXPECT_FALSE(ids.contains("old"));
        for (std::size_t i = 2; i < entries.size(); ++i)
            EXPECT_EQ(entries[i]->m_file.m_nFileSize, 123);
    }
}
